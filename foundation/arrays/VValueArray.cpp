/*
 * Manages equally sized elements in one memory handle, with positions counted from 1. SetCount
 * resizes the block, and insertion and deletion combine it with MoveElements to shift the rest.
 * Sort rearranges the locked block in place and, for linked arrays, records the order so that
 * Permute can repeat it on the other members. While sorted_ asks for sorting after changes,
 * ascending_ records whether the elements are known to be in ascending order, and operations that
 * may disturb that clear it. Appending relies on current_, which BeginAppend points at the new
 * element so that setters can address it as -1.
 */
#include "foundation/arrays/VValueArray.h"

#include <algorithm>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"

namespace {

// The storage grows in units of this many bytes.
constexpr uint16_t kStorageGranularity = 64;
// No block of the memory manager is larger.
constexpr int64_t kMaxStorageBytes = INT32_MAX;
// Sorting always defers the larger part, so each pending range is at most
// half the one worked on before it: a count below 2^31 never has more than
// 32 waiting.
constexpr int32_t kMaxPendingRanges = 64;

// LinkTo stores members as void pointers made from VValueArray pointers, so this cast back
// matches.
VValueArray* MemberAt(PointerList* group, int32_t position) {
  return static_cast<VValueArray*>(group->GetAt(position));
}

}  // namespace

// --- Storage lock ------------------------------------------------------------

VValueArray::LockedStorage::LockedStorage(const VValueArray& array)
    : LockedStorage(array.storage_, array) {}

// The handle need not be the layout's own, which lets Permute view a duplicate of its storage. A
// null data_ marks a failed lock, and the destructor then skips the unlock.
VValueArray::LockedStorage::LockedStorage(VMemoryHandle handle, const VValueArray& layout)
    : handle_(handle),
      data_(static_cast<uint8_t*>(gMemoryManager->LockHandle(handle))),
      headerSize_(layout.headerSize_),
      elementSize_(layout.elementSize_) {}

VValueArray::LockedStorage::~LockedStorage() {
  if (data_) gMemoryManager->UnlockHandle(handle_);
}

// --- Life --------------------------------------------------------------------

VValueArray::VValueArray() : VCollection(kNoCollectionTag) {
  storage_ = gMemoryManager->NewHandleClear(0, kStorageGranularity);
}

// The copy takes over the sorted setting but does not join the other array's link group.
VValueArray::VValueArray(const VValueArray& other)
    : VCollection(other), sorted_(other.sorted_) {
  storage_ = DuplicateStorage(other.storage_);
  if (storage_ == 0) {
    // An empty copy rather than one whose count its storage does not hold.
    storage_ = gMemoryManager->NewHandleClear(0, kStorageGranularity);
    // The sizes are still needed, because later growth computes its bytes from them.
    headerSize_ = other.headerSize_;
    elementSize_ = other.elementSize_;
    return;
  }
  TakeLayoutOf(other);
  // The last element becomes current, whereas CopyFrom keeps the source's current position.
  current_ = other.count_;
  ascending_ = other.ascending_;
}

VValueArray& VValueArray::operator=(const VValueArray& other) {
  if (this == &other) return *this;
  // Duplicating before anything is released means a failure leaves this array untouched.
  const VMemoryHandle copy = DuplicateStorage(other.storage_);
  if (copy == 0) return *this;
  VCollection::operator=(other);
  // The new contents may have another count, and Sort refuses to work on a group whose counts
  // differ.
  LinkTo(nullptr);
  gMemoryManager->DisposeHandle(storage_);
  storage_ = copy;
  TakeLayoutOf(other);
  current_ = other.count_;
  sorted_ = other.sorted_;
  ascending_ = other.ascending_;
  return *this;
}

VValueArray::~VValueArray() {
  // Leaving the group first keeps the remaining members from reaching a destroyed array through
  // their list.
  LinkTo(nullptr);
  if (storage_ != 0) gMemoryManager->DisposeHandle(storage_);
}

// The capacity and count are taken unchecked, so storage_ must already hold a duplicate of the
// other array's block.
void VValueArray::TakeLayoutOf(const VValueArray& other) {
  headerSize_ = other.headerSize_;
  elementSize_ = other.elementSize_;
  capacity_ = other.capacity_;
  count_ = other.count_;
}

VMemoryHandle VValueArray::DuplicateStorage(VMemoryHandle handle) const {
  return handle != 0 ? gMemoryManager->DuplicateHandle(handle) : 0;
}

// --- Count and positions -----------------------------------------------------

int64_t VValueArray::CapacityFor(int32_t count) { return count; }

// The 64-bit product lets SetCount see an oversized request: 2^30 elements of 4 bytes need 2^32
// bytes, which would wrap to 0 in 32 bits.
int64_t VValueArray::StorageBytesFor(int64_t capacity) {
  return headerSize_ + capacity * elementSize_;
}

// Without exact, the block is resized only when the count exceeds the capacity, so shrinking keeps
// the room. With exact it is fitted to the new count. A refused or failed resize returns with
// count_ unchanged, which is how callers detect it.
void VValueArray::SetCount(int32_t count, bool exact) {
  if (count == count_) return;
  count = std::max(count, 0);
  if (count > capacity_ || exact) {
    const int64_t capacity = CapacityFor(count);
    if (capacity < 0) return;
    const int64_t bytes = StorageBytesFor(capacity);
    if (bytes > kMaxStorageBytes) return;
    if (!gMemoryManager->SetHandleSizeClear(storage_, static_cast<uint32_t>(bytes))) return;
    capacity_ = static_cast<int32_t>(capacity);
  }
  // Added elements may not fit the order, while cutting off the end cannot disturb it.
  if (count > count_) ascending_ = false;
  count_ = count;
  current_ = std::min(current_, count_);
}

// An index of -1 means the current element, and an index that names no element becomes -1. With
// three elements and current_ at 0, -1 turns into 0, fails the range check and ends as -1 with a
// false result.
bool VValueArray::ResolveIndex(int32_t& index) const {
  if (index == -1) index = current_;
  if (index < 1 || index > count_) index = -1;
  return index != -1;
}

// Zero is allowed and means that no element is current.
void VValueArray::SetCurrent(int32_t index) { current_ = std::clamp(index, 0, count_); }

// Switching on sorts at once; switching off leaves the elements where they are.
void VValueArray::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (sorted_) Sort(false);
}

void VValueArray::ElementChanged(bool resorts) {
  ascending_ = false;
  if (resorts && sorted_) Sort(false);
}

// --- Ranges ------------------------------------------------------------------

void VValueArray::InsertElements(int32_t position, int32_t count, bool keepUnsorted) {
  // Inserting 2 elements at position 3 of 5 raises the count to 7, moves elements 3 to 5 up to 5
  // to 7 and clears 3 and 4.
  const int32_t old = count_;
  if (count < 1 || int64_t{old} + count > INT32_MAX) return;
  SetCount(old + count, false);
  // If growth failed, moving elements up would run past the old count.
  if (count_ != old + count) return;
  // Elsewhere than 1..old the new elements simply stay at the end.
  if (position >= 1 && position <= old) MoveElements(position, position + count, old - position + 1);
  // BeginAppend passes keepUnsorted, since sorting now could carry the empty element away from its
  // position before a value is stored.
  if (sorted_ && !keepUnsorted) Sort(false);
}

// The range is cut to the elements there are, so a range reaching outside
// never disposes of what is not an element nor drives the count negative.
void VValueArray::DeleteElements(int32_t position, int32_t count) {
  // Deleting 3 elements from position 0 covers 0 to 2, so only elements 1 and 2 are removed.
  const int64_t first = std::max<int64_t>(position, 1);
  const int64_t last = std::min<int64_t>(int64_t{position} + count - 1, count_);
  if (last < first) return;
  const auto from = static_cast<int32_t>(first);
  const auto removed = static_cast<int32_t>(last - first + 1);
  const int32_t remaining = count_ - removed;
  // Taking elements out leaves the rest in their order.
  const bool wasAscending = ascending_;
  // Must come before the move, which overwrites the elements being removed.
  DisposeElements(from, removed);
  // With 10 elements, removing 3 from position 4 leaves 10 - 4 - 3 + 1 = 4 to move, from 7 to 10
  // down to 4 to 7.
  const int32_t rest = count_ - from - removed + 1;
  if (rest > 0) MoveElements(from + removed, from, rest);
  SetCount(remaining, true);
  // MoveElements has cleared the flag. It is restored only if the count really dropped, since
  // otherwise cleared elements at the end would still be counted.
  if (count_ == remaining) ascending_ = wasAscending;
}

// Both ends are checked: a move down reads from, and clears, elements past
// the destination's end.
bool VValueArray::CanMove(int32_t from, int32_t to, int32_t count) {
  if (from < 1 || from > count_ || to < 1 || to > count_ || from == to || count < 1) return false;
  const int64_t end = headerSize_ + (int64_t{std::max(from, to)} - 1 + count) * elementSize_;
  return end <= int64_t{gMemoryManager->GetHandleSize(storage_)};
}

void VValueArray::MoveElements(int32_t from, int32_t to, int32_t count) {
  if (!CanMove(from, to, count)) return;
  LockedStorage storage(*this);
  if (!storage) return;
  // The source comes first. The ranges overlap whenever count is larger than the distance, so this
  // relies on BlockMove handling overlap.
  BlockMove(storage.At(from), storage.At(to), count * elementSize_);
  if (from < to) {
    VMemoryManager::FillBytes(storage.At(from), static_cast<uint32_t>((to - from) * elementSize_), 0);
  } else {
    // Moving 4 elements from 7 to 4 leaves old contents in 8 to 10, which are cleared here.
    VMemoryManager::FillBytes(storage.At(to + count),
                              static_cast<uint32_t>((from - to) * elementSize_), 0);
  }
  ascending_ = false;
}

// Accepts an order that names each old position from 0 to count - 1 exactly once. In {1, 0, 1} the
// last entry fails because position 1 is already marked. An empty array or a failed allocation
// also gives false, so Permute then does nothing.
bool VValueArray::IsPermutation(const int32_t* order, int32_t count) {
  if (!order || count != count_ || count < 1) return false;
  auto* seen = static_cast<uint8_t*>(gMemoryManager->NewPointerClear(static_cast<uint32_t>(count)));
  if (!seen) return false;
  bool valid = true;
  for (int32_t i = 0; i < count && valid; ++i) {
    const int32_t old = order[i];
    valid = old >= 0 && old < count && seen[old] == 0;
    if (valid) seen[old] = 1;
  }
  gMemoryManager->DisposePointer(seen);
  return valid;
}

void VValueArray::Permute(const int32_t* order, int32_t count) {
  if (!IsPermutation(order, count)) return;
  // Elements are read from a duplicate, because writing in place would overwrite some before they
  // were moved.
  const VMemoryHandle copy = DuplicateStorage(storage_);
  if (copy == 0) return;
  {
    // The inner block releases both locks before the duplicate is disposed of.
    LockedStorage storage(*this);
    LockedStorage old(copy, *this);
    if (storage && old) {
      for (int32_t i = 0; i < count; ++i) {
        // Each entry is the old zero-based position of the element that belongs here: 10, 20, 30
        // with {2, 0, 1} becomes 30, 10, 20.
        BlockMove(old.At(order[i] + 1), storage.At(i + 1), elementSize_);
      }
    }
  }
  gMemoryManager->DisposeHandle(copy);
  ascending_ = false;
}

void VValueArray::Reverse() {
  if (count_ < 2) return;
  LockedStorage storage(*this);
  if (!storage) return;
  // An element must fit this buffer, so elementSize_ may not exceed kMaxElementSize.
  uint8_t buffer[kMaxElementSize];
  // With an odd count the ends meet at the middle element, which stays: five elements swap 1 with
  // 5 and 2 with 4.
  for (int32_t front = 1, back = count_; front < back; ++front, --back) {
    BlockMove(storage.At(front), buffer, elementSize_);
    BlockMove(storage.At(back), storage.At(front), elementSize_);
    BlockMove(buffer, storage.At(back), elementSize_);
  }
  ascending_ = false;
}

void VValueArray::CopyFrom(VValueArray& source) {
  // The storage is taken over byte for byte, so both arrays must be of the same kind.
  if (&source == this || source.GetKind() != GetKind()) return;
  // The copy is made first, so that a failure leaves this array as it was.
  const VMemoryHandle copy = DuplicateStorage(source.storage_);
  if (copy == 0) return;
  if (count_ > 0) DisposeElements(1, count_);
  gMemoryManager->DisposeHandle(storage_);
  storage_ = copy;
  TakeLayoutOf(source);
  current_ = source.current_;
  ascending_ = source.ascending_;
  // Until this call the elements are plain byte copies, so anything they point to is shared with
  // the source.
  AfterRawCopy();
}

void VValueArray::AfterRawCopy() {}
void VValueArray::DisposeElements(int32_t, int32_t) {}

// --- Sorting -----------------------------------------------------------------

bool VValueArray::LinkedCountsMatch() {
  for (int32_t i = 1; i <= group_->Count(); ++i) {
    if (MemberAt(group_, i)->Count() != count_) return false;
  }
  return true;
}

void VValueArray::Sort(bool descending) {
  if (count_ < 2) return;
  int32_t* order = nullptr;
  if (group_) {
    // An order recorded for count_ elements cannot be applied to a member of another length, so
    // nothing is sorted at all.
    if (!LinkedCountsMatch()) return;
    const int64_t bytes = int64_t{count_} * static_cast<int64_t>(sizeof(int32_t));
    if (bytes > kMaxStorageBytes) return;
    order = static_cast<int32_t*>(gMemoryManager->NewPointer(static_cast<uint32_t>(bytes)));
    if (!order) return;
    // The order starts as the identity and Exchange swaps its entries along with the elements, so
    // each entry ends as the old position of the element now there.
    for (int32_t i = 0; i < count_; ++i) order[i] = i;
  }
  bool sorted = false;
  {
    LockedStorage storage(*this);
    if (storage) {
      QuickSort(storage, descending ? -1 : 1, order);
      sorted = true;
    }
  }
  if (sorted) ascending_ = !descending;
  if (!order) return;
  if (sorted) {
    for (int32_t i = 1; i <= group_->Count(); ++i) {
      VValueArray* member = MemberAt(group_, i);
      // This array is skipped because QuickSort has already rearranged it.
      if (member != this) member->Permute(order, count_);
    }
  }
  gMemoryManager->DisposePointer(order);
}

// Takes zero-based positions, while At and current_ count from 1. The current position follows its
// element: exchanging 1 and 3 turns a current_ of 2 into 4.
void VValueArray::Exchange(const LockedStorage& storage, int32_t a, int32_t b, int32_t* order) {
  if (a == b) return;
  uint8_t buffer[kMaxElementSize];
  BlockMove(storage.At(a + 1), buffer, elementSize_);
  BlockMove(storage.At(b + 1), storage.At(a + 1), elementSize_);
  BlockMove(buffer, storage.At(b + 1), elementSize_);
  if (order) std::swap(order[a], order[b]);
  if (current_ == a + 1) {
    current_ = b + 1;
  } else if (current_ == b + 1) {
    current_ = a + 1;
  }
}

// Equal elements count as both before and after the pivot.
int32_t VValueArray::Partition(const LockedStorage& storage, int32_t lo, int32_t hi, int32_t sign,
                               int32_t* order) {
  // The pivot stays at hi until the final exchange, since j never goes above hi - 1. The pointer
  // therefore keeps naming the same value throughout the loop.
  const uint8_t* pivot = storage.At(hi + 1);
  int32_t i = lo;
  int32_t j = hi - 1;
  for (;;) {
    while (i <= j && sign * CompareElements(storage.At(i + 1), pivot) <= 0) ++i;
    while (j >= i && sign * CompareElements(storage.At(j + 1), pivot) >= 0) --j;
    if (i >= j) break;
    Exchange(storage, i, j, order);
  }
  // Position i is the first one after the elements that belong before the pivot. For 3, 1, 2 the
  // loop gives 1, 3, 2, and this exchange gives 1, 2, 3 with 1 returned.
  Exchange(storage, i, hi, order);
  return i;
}

void VValueArray::QuickSort(const LockedStorage& storage, int32_t sign, int32_t* order) {
  struct Range {
    int32_t lo;
    int32_t hi;
  };
  Range pending[kMaxPendingRanges];
  int32_t waiting = 0;
  int32_t lo = 0;
  int32_t hi = count_ - 1;
  // A middle pivot splits a range that is already in order evenly. Ranges of five elements or
  // fewer skip that exchange.
  bool rangeStart = true;
  for (;;) {
    // A range taken from the stack starts with its middle element as pivot;
    // the part worked on at once keeps the element at its end.
    if (rangeStart && hi - lo > 4) Exchange(storage, lo + (hi - lo) / 2, hi, order);
    rangeStart = false;
    // A part with one element or none is finished, so the latest waiting range is taken up, or the
    // sort ends.
    if (hi <= lo) {
      if (waiting == 0) return;
      --waiting;
      lo = pending[waiting].lo;
      hi = pending[waiting].hi;
      rangeStart = true;
      continue;
    }
    const int32_t k = Partition(storage, lo, hi, sign, order);
    // For lo 0, hi 9 and k 3 the parts have 3 and 6 elements, so 4 to 9 waits while 0 to 2 is
    // worked on.
    if (k - lo > hi - k) {
      pending[waiting++] = Range{lo, k - 1};
      lo = k + 1;
    } else {
      pending[waiting++] = Range{k + 1, hi};
      hi = k - 1;
    }
  }
}

// --- Link groups -------------------------------------------------------------

void VValueArray::LinkTo(VValueArray* other) {
  // An array belongs to one group at most, so it leaves its old one before joining another.
  // Passing nullptr only leaves.
  if (group_) {
    PointerList* group = group_;
    void* self = this;
    group->Remove(self, true);
    group_ = nullptr;
    // A group of one is no group.
    if (group->Count() <= 1) {
      // The last member must forget the group before the list is deleted, or it would keep a
      // dangling pointer.
      if (void* last = group->First()) {
        static_cast<VValueArray*>(last)->group_ = nullptr;
        group->Remove(last, true);
      }
      delete group;
    }
  }
  if (!other || other == this) return;
  // The first link creates the list with the other array as its first member.
  if (!other->group_) {
    auto* group = new PointerList();
    if (group->Append(static_cast<void*>(other)) == 0) {
      delete group;
      return;
    }
    other->group_ = group;
  }
  if (other->group_->Append(static_cast<void*>(this)) == 0) {
    // Without room for this array the other stays as it was: alone when the
    // group was made for it here.
    if (other->group_->Count() <= 1) other->LinkTo(nullptr);
    return;
  }
  // Set only after the append succeeded, so group_ never names a list that lacks this array.
  group_ = other->group_;
}

// --- Append family -----------------------------------------------------------

int32_t VValueArray::BeginAppend(bool alsoLinked) {
  const int32_t position = count_ + 1;
  // If the insertion fails, current_ lies one past the end, so ResolveIndex rejects -1 instead of
  // choosing the old last element.
  current_ = position;
  InsertElements(position, 1, true);
  if (alsoLinked && group_) {
    for (int32_t i = 1; i <= group_->Count(); ++i) {
      VValueArray* member = MemberAt(group_, i);
      // The other members gain an empty element at the same position, so equal counts stay equal
      // and Sort can still work on the group.
      if (member != this) member->InsertElements(position, 1, true);
    }
  }
  return position;
}

int32_t VValueArray::AppendBoolean(bool value, bool alsoLinked) {
  // The setter addresses the current element through -1 and so needs no position passed to it.
  return AppendThrough(alsoLinked, [&] { SetBoolean(value, -1); });
}

int32_t VValueArray::AppendShort(int16_t value, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { SetShort(value, -1); });
}

int32_t VValueArray::AppendLong(int32_t value, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { SetLong(value, -1); });
}

int32_t VValueArray::AppendTime(int32_t seconds, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { SetTime(seconds, -1); });
}

int32_t VValueArray::AppendReal(double value, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { SetReal(value, -1); });
}

int32_t VValueArray::AppendDate(const VDateRecord& date, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { SetDate(date, -1); });
}

int32_t VValueArray::AppendValue(VValue& value, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { AssignFromValue(value, -1); });
}

int32_t VValueArray::AppendText(VString& text, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { SetFromString(text, -1); });
}

// --- Stream envelope ---------------------------------------------------------

int32_t VValueArray::WriteEnvelope(VStream& stream, int32_t tag) {
  // The kind is written only under this tag. ReadCount expects the count first, so a kind word
  // must be consumed before it is called.
  if (tag == kValueStreamTag) stream.PutLong(GetKind());
  stream.PutLong(count_);
  return stream.GetStatus();
}

int32_t VValueArray::ReadCount(VStream& stream, int32_t* count) {
  *count = 0;
  int32_t announced = 0;
  if (stream.ReadLong(&announced) != kStreamOK) return stream.GetStatus();
  // The announced count is checked before storage grows, so a damaged stream cannot force a huge
  // allocation. If 1000 elements need at least 4000 bytes and 40 are left, the read ends here.
  const int64_t left = int64_t{stream.GetLength()} - stream.GetPosition();
  if (announced < 0 || MinimumStreamBytes(announced) > left) {
    stream.SetStatus(kStreamEndOfData);
    return kStreamEndOfData;
  }
  SetCount(announced, false);
  // SetCount returns no status, so the count shows the failure. It can also refuse a size without
  // asking the memory manager, which may then report no error, hence the fallback code.
  if (count_ != announced) {
    const int32_t error = gMemoryManager->GetError();
    return error != kMemNoError ? error : kMemOutOfMemory;
  }
  *count = announced;
  return stream.GetStatus();
}
