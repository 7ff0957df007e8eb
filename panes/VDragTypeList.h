#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

class VString;
class VTextArray;

/// What a drag offers and what a pane accepts: typed names, an accepted-kind
/// mask and the margins that widen a pane's drop zone. It is one memory
/// block of a fixed layout in the machine's order, the same block the host
/// hands over when it reports a drag:
///
///   0  int16  1, set when the block is made
///   2  int32  left margin    6 top margin   10 right margin   14 bottom
///   18 int32  accepted-kind mask
///   22 int16  capacity in entries
///   24 int16  entry count
///   26 + 70 i entries: offered byte, accepted byte, name (uint16 length
///             and 32 UTF-16 units), 2 bytes unused
///
/// A block from outside is never trusted: one shorter than the header is
/// refused (the list starts empty), and its count and capacity are cut to
/// the entries its size holds. Names longer than 32 units are cut.
class VDragTypeList : public VStreamable {
 public:
  enum Layout : int32_t {
    kVersionOffset = 0,
    kLeftOffset = 2,
    kTopOffset = 6,
    kRightOffset = 10,
    kBottomOffset = 14,
    kKindsOffset = 18,
    kCapacityOffset = 22,
    kCountOffset = 24,
    kHeaderSize = 26,
    kEntrySize = 70,
    kEntryOfferedOffset = 0,
    kEntryAcceptedOffset = 1,
    kEntryNameOffset = 2,
    kNameLengthSize = 2,
    kMaxNameLength = 32,
    kNewBlockSize = kHeaderSize + kEntrySize,
  };
  static constexpr int16_t kBlockVersion = 1;

  /// A new list: one empty entry's room, no types, no margins, no kinds.
  VDragTypeList();
  /// A copy of the other list's block, sized to its entries.
  VDragTypeList(const VDragTypeList& other);
  /// A copy of a block from outside, sized to its entries.
  explicit VDragTypeList(VMemoryHandle block);
  /// With adopt the block itself is kept (and freed with the list); a
  /// refused block is freed at once.
  VDragTypeList(VMemoryHandle block, bool adopt);
  VDragTypeList& operator=(const VDragTypeList&) = delete;
  ~VDragTypeList() override;

  /// Frees the own block, then copies the given one.
  void Assign(VMemoryHandle block);
  VMemoryHandle GetBlock() const { return block_; }

  void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);

  int32_t GetKinds() const;
  void SetKinds(int32_t mask);
  void ClearKinds() { SetKinds(0); }
  void AddKinds(int32_t mask) { SetKinds(GetKinds() | mask); }
  void RemoveKinds(int32_t mask) { SetKinds(GetKinds() & ~mask); }
  /// Whether the mask has a bit in common with the accepted kinds.
  bool HasKind(int32_t mask) const { return (GetKinds() & mask) != 0; }

  /// ORs the flags into the entry of that name, or appends a new entry;
  /// false when the block cannot grow.
  bool AddType(bool offered, bool accepted, VString& name);
  /// AddType for each text of the array, stopping at the first failure.
  bool AddTypes(bool offered, bool accepted, VTextArray& names);
  /// Clears the chosen flags; an entry left with neither goes.
  void RemoveType(bool clearOffered, bool clearAccepted, VString& name);
  void ClearOffered();
  void ClearAccepted();
  bool IsOffered(VString& name) const;
  bool IsAccepted(VString& name) const;
  /// The 1-based entry of the name; 0 when absent.
  int32_t IndexOfType(VString& name) const;
  /// Entries that are offered (when asked) or accepted (when asked).
  int32_t CountTypes(bool offered, bool accepted) const;
  /// The names CountTypes counts, in order, in the emptied array.
  void ListTypes(bool offered, bool accepted, VTextArray& names) const;
  bool IsEmpty() const { return GetCount() == 0; }
  /// Whether a drag of that kind offering those types may drop here: the
  /// kind meets the mask and some accepted type is offered.
  bool Accepts(const VDragTypeList& offered, int32_t kind) const;

  /// A test left to derived lists; the framework's own classes never ask.
  virtual bool IsSpecialList() const { return false; }

 private:
  struct Name {
    int32_t length = 0;
    char16_t units[kMaxNameLength] = {};
  };

  static Name NameOf(VString& text);
  static VMemoryHandle NewBlock();
  /// A copy sized to the block's entries; 0 when the block is refused or
  /// memory fails.
  static VMemoryHandle CopyBlock(VMemoryHandle block);
  /// Entries the block's size holds.
  static int32_t EntriesHeld(uint32_t size);
  /// Cuts count and capacity to what the block holds; false for a block
  /// shorter than its header.
  static bool Sanitize(VMemoryHandle block);

  int32_t GetCount() const;
  int32_t FindName(const Name& name) const;  // 0-based, -1 when absent
  Name EntryName(int32_t index) const;
  bool EntryFlag(int32_t index, int32_t flagOffset) const;
  void RemoveEntriesWithoutFlags();
  void ClearFlagEverywhere(int32_t flagOffset);
  void Adopt(VMemoryHandle block);

  VMemoryHandle block_ = 0;
};
