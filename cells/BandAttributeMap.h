#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/collections/VValueList.h"
#include "foundation/memory/VStreamable.h"

class SharedAttributes;

/// A column or row number with the holder of its attributes.
struct BandAttributePair {
  int32_t key;
  SharedAttributes* holder;  // one reference held by the map
};

static_assert(std::is_trivially_copyable_v<BandAttributePair>, "pairs are kept by value");

/// The attribute holders of whole columns or rows (or of the column
/// headings or band cells), sorted by key. The map holds one reference on
/// each holder and drops it when the pair goes or the map does.
class BandAttributeMap : public VStreamable {
 public:
  BandAttributeMap() = default;
  BandAttributeMap(const BandAttributeMap&) = delete;
  BandAttributeMap& operator=(const BandAttributeMap&) = delete;
  ~BandAttributeMap() override;

  /// The holder of the key, or null.
  SharedAttributes* Find(int32_t key);
  /// The key takes the holder (retained); the holder it had is released.
  /// Null removes the pair.
  void Set(int32_t key, SharedAttributes* holder);
  /// Drops the pairs whose key lies in first .. first + count - 1,
  /// releasing their holders. Later keys keep their numbers: the area
  /// renumbers nothing when a band goes.
  void RemoveRange(int32_t first, int32_t count);
  /// Drops every pair.
  void Clear();

  int32_t Count() { return pairs_.Count(); }
  /// The pair at the 1-based position, in key order.
  BandAttributePair GetAt(int32_t position) { return pairs_.GetAt(position); }

 private:
  /// The position of the first pair whose key is at least key; Count() + 1
  /// when none is.
  int32_t LowerBound(int32_t key);

  VValueList<BandAttributePair> pairs_;
};
