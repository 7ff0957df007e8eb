#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"
#include "foundation/memory/VStreamable.h"

class VString;
class VValue;

/// The sort block of host calls 13, 518 and 553: a long block (VHostBridge's
/// NewLongBlock) of 402 bytes and 50 a sort item.
enum SortBlockField : int32_t {
  kSortBlockTable = 0,
  kSortBlockForeignTable = 8,  // set when an item's table is not the request's
  kSortBlockSpare = 9,
  kSortBlockFormReference = 272,
  kSortBlockItemCount = 400,
  kSortBlockFirstItem = 402,
  kSortBlockItemSize = 50,
};

/// An item of the sort block.
enum SortItemField : int32_t {
  kSortItemMark = 0,
  kSortItemField = 2,       // call 13: the field; 518 and 553: the scope
  kSortItemTable = 4,       // call 13: the table; 518: the braced value
  kSortItemDirection = 6,
  kSortItemName = 8,        // 518: the counted name; 553: its length
  kSortItemNameChars = 9,   // 553: the name's bytes
};

/// The direction byte of an item.
enum SortDirectionCode : uint8_t {
  kSortNoDirection = 0,
  kSortAscending = 3,
  kSortDescending = 5,
};

/// Sort criteria of table fields, sent to the host with call 13, which
/// sorts the table's selection.
class VSortRequest : public VStreamable {
 public:
  static constexpr int32_t kSelector = 13;

  explicit VSortRequest(int16_t table);
  ~VSortRequest() override = default;
  VSortRequest(const VSortRequest&) = delete;
  VSortRequest& operator=(const VSortRequest&) = delete;

  void AddItem(int16_t table, int16_t field, bool ascending);
  void Clear();
  int32_t GetCount() { return items_.Count(); }
  /// Host call 13 with the items in order; no call without items.
  void Send();

  /// An item as the list keeps it; never stored.
  struct Item {
    int16_t table;
    int16_t field;
    uint8_t ascending;
    uint8_t spare;
  };

 private:
  int16_t table_;
  VValueList<Item> items_;
};

/// Sort criteria of host variables (host call 518): each a variable name
/// with its scope and direction, the name's braced part evaluated by the
/// host. With a result array the host answers the sorted order in it.
class VExpressionSortRequest : public VStreamable {
 public:
  static constexpr int32_t kSelector = 518;
  /// Characters a name keeps, and the room the block gives it.
  static constexpr int32_t kNameMax = 31;
  static constexpr int32_t kNameCapacity = 40;
  /// The scope of the result item.
  static constexpr int16_t kResultScope = -1;

  VExpressionSortRequest() = default;
  ~VExpressionSortRequest() override = default;
  VExpressionSortRequest(const VExpressionSortRequest&) = delete;
  VExpressionSortRequest& operator=(const VExpressionSortRequest&) = delete;

  /// The text is split into the variable's name and scope; the direction
  /// keeps only its sign (-1, 0 or 1).
  void AddItem(VString& text, int32_t scope, int32_t direction);
  void Clear();
  int32_t GetCount() { return items_.Count(); }
  /// Host call 518 (none without items); with a result array (or null)
  /// the longs the host answers after the first become its elements.
  void Send(VValue* resultArray);

  /// An item as the list keeps it; never stored.
  struct Item {
    uint8_t name[kNameMax + 1];  // counted
    int32_t scope;
    int16_t direction;
  };

 private:
  VValueList<Item> items_;
};
