/*
 * Keeps a drag's type names, accepted kinds and margins in one movable memory block and reads or
 * writes each field at its fixed offset. The constructors and Assign bring a block in by copying
 * or adopting it, and on that way its count and capacity are cut to what its size can hold; the
 * other methods rely on that and do not check again. Names pass through NameOf before they are
 * searched or stored, so both sides are cut alike. Bytes are touched only under a LockedBlock, and
 * the block is resized only while this code holds no lock on it.
 */
#include "panes/VDragTypeList.h"

#include <algorithm>
#include <cstring>

#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"

namespace {

// Holds a block locked for as long as its bytes are touched.
class LockedBlock {
 public:
  // Bytes() is null for a null block or a failed lock, so callers test it before use.
  explicit LockedBlock(VMemoryHandle block)
      : block_(block),
        bytes_(block ? static_cast<uint8_t*>(gMemoryManager->LockHandle(block)) : nullptr) {}
  // A copy would unlock the block a second time when it went out of scope.
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  ~LockedBlock() {
    if (bytes_) gMemoryManager->UnlockHandle(block_);
  }
  uint8_t* Bytes() const { return bytes_; }

 private:
  VMemoryHandle block_;
  uint8_t* bytes_;
};

// Also gives the size of a block with that many entries: index 2 starts at 26 + 2 * 70 = 166,
// which is where a block of two entries ends.
int32_t EntryOffset(int32_t index) {
  return VDragTypeList::kHeaderSize + index * VDragTypeList::kEntrySize;
}

// A block that cannot be locked reads as 0, which the callers see as no entries, no margins or no
// kinds. The writers below drop the value silently in the same case.
int16_t ReadI16(VMemoryHandle block, int32_t offset) {
  LockedBlock locked(block);
  return locked.Bytes() ? LoadNative<int16_t>(locked.Bytes() + offset) : 0;
}

int32_t ReadI32(VMemoryHandle block, int32_t offset) {
  LockedBlock locked(block);
  return locked.Bytes() ? LoadNative<int32_t>(locked.Bytes() + offset) : 0;
}

void WriteI16(VMemoryHandle block, int32_t offset, int16_t value) {
  LockedBlock locked(block);
  if (locked.Bytes()) StoreNative(locked.Bytes() + offset, value);
}

void WriteI32(VMemoryHandle block, int32_t offset, int32_t value) {
  LockedBlock locked(block);
  if (locked.Bytes()) StoreNative(locked.Bytes() + offset, value);
}

}  // namespace

VDragTypeList::VDragTypeList() : block_(NewBlock()) {}

VDragTypeList::VDragTypeList(const VDragTypeList& other)
    : VStreamable(other), block_(CopyBlock(other.block_)) {
  if (!block_) block_ = NewBlock();
}

VDragTypeList::VDragTypeList(VMemoryHandle block) : block_(CopyBlock(block)) {
  if (!block_) block_ = NewBlock();
}

VDragTypeList::VDragTypeList(VMemoryHandle block, bool adopt) {
  if (adopt) {
    Adopt(block);
    return;
  }
  block_ = CopyBlock(block);
  if (!block_) block_ = NewBlock();
}

VDragTypeList::~VDragTypeList() {
  if (block_) gMemoryManager->DisposeHandle(block_);
}

// Overwrites block_ without freeing it, so it suits only a list that holds no block yet, as in the
// adopting constructor. Sanitize corrects the block in place, so the handle stays the same.
void VDragTypeList::Adopt(VMemoryHandle block) {
  if (block && Sanitize(block)) {
    block_ = block;
    return;
  }
  // Ownership came with it, so a refused block goes here.
  if (block) gMemoryManager->DisposeHandle(block);
  block_ = NewBlock();
}

void VDragTypeList::Assign(VMemoryHandle block) {
  // Without this the block would be freed first and then copied from.
  if (block == block_) return;
  // The old contents are gone before the copy is tried, so a refused block leaves an empty list,
  // not the former one.
  if (block_) gMemoryManager->DisposeHandle(block_);
  block_ = CopyBlock(block);
  if (!block_) block_ = NewBlock();
}

VMemoryHandle VDragTypeList::NewBlock() {
  // The block comes zeroed, so count, margins and kinds need no writing. With a kind mask of 0 the
  // list accepts no drag until kinds are set.
  const VMemoryHandle block = gMemoryManager->NewHandleClear(kNewBlockSize, 0);
  if (!block) return 0;
  WriteI16(block, kVersionOffset, kBlockVersion);
  WriteI16(block, kCapacityOffset, 1);
  return block;
}

int32_t VDragTypeList::EntriesHeld(uint32_t size) {
  // Must come before the subtraction, which is unsigned and would wrap to a huge number for a size
  // below 26.
  if (size < static_cast<uint32_t>(kHeaderSize)) return 0;
  // Partial entries do not count: 165 bytes hold (165 - 26) / 70 = 1 entry and 166 hold 2. The
  // upper limit is what the 16-bit count field can express.
  return static_cast<int32_t>(std::min<uint32_t>((size - kHeaderSize) / kEntrySize, INT16_MAX));
}

bool VDragTypeList::Sanitize(VMemoryHandle block) {
  const uint32_t size = gMemoryManager->GetHandleSize(block);
  if (size < static_cast<uint32_t>(kHeaderSize)) return false;
  const int32_t held = EntriesHeld(size);
  // The count is settled first because it is the lower limit for the capacity. With 166 bytes, a
  // claimed count of 5 becomes 2 and a capacity of 0 is raised to 2; a negative count becomes 0.
  const int32_t count = std::clamp<int32_t>(ReadI16(block, kCountOffset), 0, held);
  const int32_t capacity = std::clamp<int32_t>(ReadI16(block, kCapacityOffset), count, held);
  WriteI16(block, kCountOffset, static_cast<int16_t>(count));
  WriteI16(block, kCapacityOffset, static_cast<int16_t>(capacity));
  return true;
}

VMemoryHandle VDragTypeList::CopyBlock(VMemoryHandle block) {
  if (!block) return 0;
  const uint32_t size = gMemoryManager->GetHandleSize(block);
  if (size < static_cast<uint32_t>(kHeaderSize)) return 0;
  const int32_t count = std::clamp<int32_t>(ReadI16(block, kCountOffset), 0, EntriesHeld(size));
  // Spare room is left behind: the copy of a new 96-byte list has only the 26 bytes of the header
  // and capacity 0, so its first new type makes it grow.
  const uint32_t copySize = static_cast<uint32_t>(EntryOffset(count));
  LockedBlock source(block);
  if (!source.Bytes()) return 0;
  const VMemoryHandle copy = gMemoryManager->NewHandleFromData(source.Bytes(), copySize);
  if (!copy) return 0;
  // The copied header still carries the source's own claims, so both fields are set to the entries
  // really taken over.
  WriteI16(copy, kCountOffset, static_cast<int16_t>(count));
  WriteI16(copy, kCapacityOffset, static_cast<int16_t>(count));
  return copy;
}

void VDragTypeList::GetMargins(int32_t* left, int32_t* top, int32_t* right,
                               int32_t* bottom) const {
  *left = ReadI32(block_, kLeftOffset);
  *top = ReadI32(block_, kTopOffset);
  *right = ReadI32(block_, kRightOffset);
  *bottom = ReadI32(block_, kBottomOffset);
}

void VDragTypeList::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  WriteI32(block_, kLeftOffset, left);
  WriteI32(block_, kTopOffset, top);
  WriteI32(block_, kRightOffset, right);
  WriteI32(block_, kBottomOffset, bottom);
}

int32_t VDragTypeList::GetKinds() const { return ReadI32(block_, kKindsOffset); }

void VDragTypeList::SetKinds(int32_t mask) { WriteI32(block_, kKindsOffset, mask); }

int32_t VDragTypeList::GetCount() const { return ReadI16(block_, kCountOffset); }

VDragTypeList::Name VDragTypeList::NameOf(VString& text) {
  Name name;
  // One more unit than kept shows nothing; the rest is cut.
  char16_t units[kMaxNameLength + 1] = {};
  const int32_t length = std::min<int32_t>(text.GetLength(), kMaxNameLength);
  // The length returned is bounded again because it drives the copy here and the loops that store
  // and compare names.
  name.length = std::clamp<int32_t>(text.GetUniChars(units, length), 0, length);
  std::copy_n(units, name.length, name.units);
  return name;
}

int32_t VDragTypeList::FindName(const Name& name) const {
  LockedBlock locked(block_);
  if (!locked.Bytes()) return -1;
  const int32_t count = LoadNative<int16_t>(locked.Bytes() + kCountOffset);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = locked.Bytes() + EntryOffset(i) + kEntryNameOffset;
    // A length written by someone else may exceed the entry. Cut to 32 units, the name ends 68
    // bytes into the 70, so the comparison stays inside it.
    const int32_t length = std::min<int32_t>(LoadNative<uint16_t>(entry), kMaxNameLength);
    if (length != name.length) continue;
    bool same = true;
    for (int32_t u = 0; u < length && same; ++u) {
      same = LoadNative<char16_t>(entry + kNameLengthSize + 2 * u) == name.units[u];
    }
    // Names match unit by unit, case included. Should a block from outside hold a name twice, the
    // first entry wins.
    if (same) return i;
  }
  return -1;
}

bool VDragTypeList::AddType(bool offered, bool accepted, VString& text) {
  const Name name = NameOf(text);
  int32_t index = FindName(name);
  if (index < 0) {
    index = GetCount();
    // The count is stored in 16 bits, so an entry beyond 32767 could not be counted.
    if (index >= INT16_MAX) return false;
    if (index + 1 > ReadI16(block_, kCapacityOffset)) {
      const auto grown = static_cast<uint32_t>(EntryOffset(index + 1));
      // Resizing may move the block, so no pointer into it is held here and the lock below is
      // taken afterwards. On failure nothing has been written and the list is unchanged.
      if (!gMemoryManager->SetHandleSizeClear(block_, grown)) return false;
      WriteI16(block_, kCapacityOffset, static_cast<int16_t>(index + 1));
    }
    LockedBlock locked(block_);
    if (!locked.Bytes()) return false;
    uint8_t* entry = locked.Bytes() + EntryOffset(index);
    // The slot may be spare room of an adopted block with old bytes in it; clearing it resets the
    // flags and the units behind the name.
    std::memset(entry, 0, kEntrySize);
    StoreNative(entry + kEntryNameOffset, static_cast<uint16_t>(name.length));
    for (int32_t u = 0; u < name.length; ++u) {
      StoreNative(entry + kEntryNameOffset + kNameLengthSize + 2 * u, name.units[u]);
    }
    // Written last, so the entry is counted only once its name is in place.
    StoreNative(locked.Bytes() + kCountOffset, static_cast<int16_t>(index + 1));
  }
  LockedBlock locked(block_);
  if (!locked.Bytes()) return false;
  uint8_t* entry = locked.Bytes() + EntryOffset(index);
  // Flags are only set here, never cleared, so adding a known name with false leaves its flag as
  // it was.
  if (offered) entry[kEntryOfferedOffset] = 1;
  if (accepted) entry[kEntryAcceptedOffset] = 1;
  return true;
}

bool VDragTypeList::AddTypes(bool offered, bool accepted, VTextArray& names) {
  // The array counts from 1. Names added before a failure stay in the list.
  for (int32_t i = 1; i <= names.Count(); ++i) {
    VUniStr63 name;
    names.GetText(name, nullptr, i);
    if (!AddType(offered, accepted, name)) return false;
  }
  return true;
}

void VDragTypeList::RemoveType(bool clearOffered, bool clearAccepted, VString& text) {
  const int32_t index = FindName(NameOf(text));
  if (index < 0) return;
  {
    LockedBlock locked(block_);
    if (!locked.Bytes()) return;
    uint8_t* entry = locked.Bytes() + EntryOffset(index);
    if (clearOffered) entry[kEntryOfferedOffset] = 0;
    if (clearAccepted) entry[kEntryAcceptedOffset] = 0;
  }
  // This sweeps the whole list, not just the entry changed above.
  RemoveEntriesWithoutFlags();
}

void VDragTypeList::ClearFlagEverywhere(int32_t flagOffset) {
  {
    LockedBlock locked(block_);
    if (!locked.Bytes()) return;
    const int32_t count = LoadNative<int16_t>(locked.Bytes() + kCountOffset);
    for (int32_t i = 0; i < count; ++i) locked.Bytes()[EntryOffset(i) + flagOffset] = 0;
  }
  RemoveEntriesWithoutFlags();
}

void VDragTypeList::ClearOffered() { ClearFlagEverywhere(kEntryOfferedOffset); }

void VDragTypeList::ClearAccepted() { ClearFlagEverywhere(kEntryAcceptedOffset); }

void VDragTypeList::RemoveEntriesWithoutFlags() {
  LockedBlock locked(block_);
  if (!locked.Bytes()) return;
  uint8_t* bytes = locked.Bytes();
  const int32_t count = LoadNative<int16_t>(bytes + kCountOffset);
  int32_t kept = 0;
  // Kept entries slide up in order and kept never passes i, so nothing unread is overwritten. If
  // only the first of three has no flags, entries 1 and 2 move to 0 and 1 and slot 2 is zeroed.
  // Size and capacity stay, leaving room for later additions.
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* entry = bytes + EntryOffset(i);
    if (!entry[kEntryOfferedOffset] && !entry[kEntryAcceptedOffset]) continue;
    if (kept != i) std::memmove(bytes + EntryOffset(kept), entry, kEntrySize);
    ++kept;
  }
  // What moved up leaves no stale entry behind it.
  if (kept < count) std::memset(bytes + EntryOffset(kept), 0, (count - kept) * kEntrySize);
  StoreNative(bytes + kCountOffset, static_cast<int16_t>(kept));
}

// The index must be between 0 and the count less one, as it is not checked. A failed lock gives an
// empty name.
VDragTypeList::Name VDragTypeList::EntryName(int32_t index) const {
  Name name;
  LockedBlock locked(block_);
  if (!locked.Bytes()) return name;
  const uint8_t* entry = locked.Bytes() + EntryOffset(index) + kEntryNameOffset;
  name.length = std::min<int32_t>(LoadNative<uint16_t>(entry), kMaxNameLength);
  for (int32_t u = 0; u < name.length; ++u) {
    name.units[u] = LoadNative<char16_t>(entry + kNameLengthSize + 2 * u);
  }
  return name;
}

bool VDragTypeList::EntryFlag(int32_t index, int32_t flagOffset) const {
  // Lets callers pass on FindName's -1 for an absent name and get false.
  if (index < 0) return false;
  LockedBlock locked(block_);
  return locked.Bytes() && locked.Bytes()[EntryOffset(index) + flagOffset] != 0;
}

bool VDragTypeList::IsOffered(VString& name) const {
  return EntryFlag(FindName(NameOf(name)), kEntryOfferedOffset);
}

bool VDragTypeList::IsAccepted(VString& name) const {
  return EntryFlag(FindName(NameOf(name)), kEntryAcceptedOffset);
}

int32_t VDragTypeList::IndexOfType(VString& name) const { return FindName(NameOf(name)) + 1; }

int32_t VDragTypeList::CountTypes(bool offered, bool accepted) const {
  int32_t found = 0;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    // An entry with both flags counts once when both are asked for; asking for neither finds
    // nothing.
    if ((offered && EntryFlag(i, kEntryOfferedOffset)) ||
        (accepted && EntryFlag(i, kEntryAcceptedOffset))) {
      ++found;
    }
  }
  return found;
}

void VDragTypeList::ListTypes(bool offered, bool accepted, VTextArray& names) const {
  names.SetCount(0, true);
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!((offered && EntryFlag(i, kEntryOfferedOffset)) ||
          (accepted && EntryFlag(i, kEntryAcceptedOffset)))) {
      continue;
    }
    const Name name = EntryName(i);
    auto* text = new VUniStr63;
    text->SetFromUniChars(name.units, 0, name.length);
    names.AppendOwned(text, false);
  }
}

// This list is the pane's side and the argument the drag's, so accepted flags are read here and
// offered flags there. Mask 3 meets kind 1, as 3 & 1 is not 0, while mask 2 does not.
bool VDragTypeList::Accepts(const VDragTypeList& offered, int32_t kind) const {
  if (!HasKind(kind)) return false;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!EntryFlag(i, kEntryAcceptedOffset)) continue;
    const Name name = EntryName(i);
    if (offered.EntryFlag(offered.FindName(name), kEntryOfferedOffset)) return true;
  }
  return false;
}
