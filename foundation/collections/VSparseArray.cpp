/*
 * Keeps item pointers in a trie of 256-slot nodes, where shift_ is the root's shift and each level
 * consumes one byte of the key, index - 1. Stores and clears descend through StoreIn, which makes
 * nodes on the way down and frees emptied ones on the way up, so an array without items has no
 * root. Ordered searches rest on SearchFrom and SearchBefore, which the iterator shares.
 * Operations that move indices or change the depth of a filled array build a second trie in
 * Rebuild and swap it in only when complete.
 */
#include "foundation/collections/VSparseArray.h"

#include <new>
#include <utility>

#include "foundation/memory/VMemoryManager.h"

namespace {

constexpr int32_t kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;
constexpr int32_t kLeafShift = 0;
constexpr int32_t kLargestIndex = INT32_MAX;

// Picks the byte of the key that a level is indexed by: key 300 (0x012C) gives slot 1 at shift 8
// and slot 44 at shift 0.
int32_t SlotOf(uint32_t key, int32_t shift) {
  return static_cast<int32_t>((key >> shift) & kByteMask);
}

}  // namespace

VSparseArray::VSparseArray(int32_t capacity) : shift_(ShiftFor(static_cast<uint32_t>(capacity))) {}

VSparseArray::VSparseArray(const VSparseArray& other) : VCollection(other), shift_(other.shift_) {
  if (!other.root_) return;
  root_ = CopyTree(other.root_, shift_);
  // After a failed copy root_ is null and count_ keeps its initial 0, so the two still agree.
  if (root_) count_ = other.count_;
}

VSparseArray::~VSparseArray() { RemoveAll(true); }

// The highest non-zero byte of the capacity sets the depth: 200 gives 0, 300 gives 8, 65536 gives
// 16. A negative capacity arrives as a large unsigned value and gives 24.
int32_t VSparseArray::ShiftFor(uint32_t capacity) {
  if (capacity & 0xFF000000u) return 24;
  if (capacity & 0x00FF0000u) return 16;
  if (capacity & 0x0000FF00u) return 8;
  return 0;
}

VSparseArray::Node* VSparseArray::NewNode() {
  void* block = gMemoryManager->NewPointerClear(static_cast<uint32_t>(sizeof(Node)));
  // Value initialisation leaves each slot null and used at 0. StoreIn counts on that, and so does
  // CopyTree when it has to free a half-filled node.
  return block ? ::new (block) Node{} : nullptr;
}

void VSparseArray::FreeNode(Node* node) { gMemoryManager->DisposePointer(node); }

// Leaves are visited in slot order; each item goes before its leaf.
void VSparseArray::FreeTree(Node* node, int32_t shift, bool deleteItems) {
  for (int32_t s = 0; s < kSlots; ++s) {
    void* slot = node->slots[s];
    if (!slot) continue;
    // A slot holds a child node or an item, and only the shift tells which, so the shift passed
    // down must match the depth the trie was built with.
    if (shift != kLeafShift) {
      FreeTree(static_cast<Node*>(slot), shift - kByteBits, deleteItems);
    } else if (deleteItems) {
      delete static_cast<VStreamable*>(slot);
    }
  }
  FreeNode(node);
}

// Answers null, having freed what it made, when a node cannot be had.
VSparseArray::Node* VSparseArray::CopyTree(const Node* node, int32_t shift) {
  Node* copy = NewNode();
  if (!copy) return nullptr;
  copy->used = node->used;
  for (int32_t s = 0; s < kSlots; ++s) {
    void* slot = node->slots[s];
    if (!slot || shift == kLeafShift) {
      copy->slots[s] = slot;
      continue;
    }
    Node* child = CopyTree(static_cast<const Node*>(slot), shift - kByteBits);
    if (!child) {
      // Slots not reached yet are null, so this frees just what was made. The items stay, since
      // the source array still holds them.
      FreeTree(copy, shift, false);
      return nullptr;
    }
    copy->slots[s] = child;
  }
  return copy;
}

void VSparseArray::Set(VStreamable* item, int32_t index) { Store(item, index); }

bool VSparseArray::Store(VStreamable* item, int32_t index) {
  if (!InRange(index)) return false;
  return StoreIn(root_, shift_, static_cast<uint32_t>(index - 1), item);
}

// A node whose last slot empties is freed and its reference cleared, so
// emptiness travels up to the root; so is a node made for a store that then
// failed below it.
bool VSparseArray::StoreIn(Node*& node, int32_t shift, uint32_t key, VStreamable* item) {
  if (!node) {
    // Clearing an index whose path has no nodes is already done; making nodes for it would only
    // mean freeing them again.
    if (!item) return true;
    node = NewNode();
    if (!node) return false;
  }
  const int32_t slot = SlotOf(key, shift);
  void* const before = node->slots[slot];
  bool stored = true;
  if (shift == kLeafShift) {
    node->slots[slot] = item;
    // Two separate steps, so that replacing one item by another leaves the count as it was.
    if (before) --count_;
    if (item) ++count_;
  } else {
    // The recursive call may create or free the child through its reference, so the slot is
    // written back from this local whatever the result.
    Node* child = static_cast<Node*>(before);
    stored = StoreIn(child, shift - kByteBits, key, item);
    node->slots[slot] = child;
  }
  // Only a change between null and non-null moves used. Clearing a lone item at index 300 under
  // shift 8 empties its leaf, which is freed; that nulls slot 1 of the root, whose used also falls
  // to 0, and root_ ends up null.
  const void* after = node->slots[slot];
  if (!before && after) ++node->used;
  if (before && !after) --node->used;
  if (node->used == 0) {
    FreeNode(node);
    node = nullptr;
  }
  return stored;
}

// The item leaves the array before it is deleted.
void VSparseArray::Remove(int32_t index, bool keepItem) {
  VStreamable* item = Get(index);
  // Null covers both an empty index and one outside the range.
  if (!item) return;
  Store(nullptr, index);
  if (!keepItem) delete item;
}

void VSparseArray::RemoveAll(bool keepItems) {
  // The array is emptied before the first item is deleted, so a destructor that looks at it finds
  // no root and a count of 0.
  Node* root = root_;
  root_ = nullptr;
  count_ = 0;
  if (root) FreeTree(root, shift_, !keepItems);
}

int32_t VSparseArray::IndexOf(VStreamable* item) {
  if (!item || !root_) return 0;
  // The key after an index is the index itself.
  int32_t index = 0;
  // Compares pointers in index order, so an item stored twice is found at its lower index. Each
  // step searches again from the root.
  for (VStreamable* found = SearchFrom(0, &index); found;
       found = SearchFrom(static_cast<uint32_t>(index), &index)) {
    if (found == item) return index;
    if (index == kLargestIndex) break;
  }
  return 0;
}

VStreamable* VSparseArray::Lookup(VStreamable* item) { return IndexOf(item) > 0 ? item : nullptr; }

void VSparseArray::RemoveItem(VStreamable* item, bool keepItem) {
  const int32_t index = IndexOf(item);
  if (index > 0) Remove(index, keepItem);
}

void VSparseArray::SetAfter(VStreamable* item, VStreamable* existing) {
  const int32_t index = IndexOf(existing);
  // An absent neighbour has index 0 and stores nothing; the upper test keeps index + 1 from
  // overflowing.
  if (index >= 1 && index < kLargestIndex) Set(item, index + 1);
}

void VSparseArray::SetBefore(VStreamable* item, VStreamable* existing) {
  const int32_t index = IndexOf(existing);
  if (index >= 2) Set(item, index - 1);
}

VStreamable* VSparseArray::First() {
  int32_t index = 0;
  return SearchFrom(0, &index);
}

VStreamable* VSparseArray::Last() {
  int32_t index = 0;
  // One past the largest key makes the search start from the very end.
  return SearchBefore(uint64_t{LargestKey()} + 1, &index);
}

// The key of the item's successor is the item's index itself.
VStreamable* VSparseArray::NextItem(VStreamable* item) {
  int32_t index = 0;
  return SearchFrom(static_cast<uint32_t>(IndexOf(item)), &index);
}

VStreamable* VSparseArray::PreviousItem(VStreamable* item) {
  const int32_t at = IndexOf(item);
  if (at <= 1) return nullptr;
  int32_t index = 0;
  // The item's own key is at - 1, and the search takes only keys strictly below it.
  return SearchBefore(static_cast<uint32_t>(at - 1), &index);
}

VStreamable* VSparseArray::FindFrom(int32_t& index) {
  const int32_t from = index < 1 ? 1 : index;
  int32_t found = 0;
  VStreamable* item = SearchFrom(static_cast<uint32_t>(from - 1), &found);
  if (item) index = found;
  return item;
}

VStreamable* VSparseArray::FindBefore(int32_t& index) {
  if (index <= 1) return nullptr;
  int32_t found = 0;
  VStreamable* item = SearchBefore(static_cast<uint32_t>(index - 1), &found);
  if (item) index = found;
  return item;
}

VStreamable* VSparseArray::SearchFrom(uint32_t key, int32_t* index) {
  // A key past the capacity has to stop here, because SlotOf would drop its upper bytes: in a
  // one-level array key 300 would start at slot 44.
  if (!root_ || key > LargestKey()) return nullptr;
  uint32_t found = 0;
  VStreamable* item = Forward(root_, shift_, key, false, 0, &found);
  if (item) *index = static_cast<int32_t>(found + 1);
  return item;
}

VStreamable* VSparseArray::SearchBefore(uint64_t key, int32_t* index) {
  if (!root_ || key == 0) return nullptr;
  // The bound is exclusive, so beyond the largest key the whole trie qualifies; the key is then
  // unused, hence the 0.
  const bool all = key > LargestKey();
  uint32_t found = 0;
  VStreamable* item = Backward(root_, shift_, static_cast<uint32_t>(all ? 0 : key), all, 0, &found);
  if (item) *index = static_cast<int32_t>(found + 1);
  return item;
}

// On the path of the key each level starts at the key's byte; beside it,
// from slot 0. The leaf includes the key's own slot.
VStreamable* VSparseArray::Forward(Node* node, int32_t shift, uint32_t key, bool fromStart,
                                   uint32_t base, uint32_t* found) {
  const int32_t start = fromStart ? 0 : SlotOf(key, shift);
  for (int32_t s = start; s < kSlots; ++s) {
    void* slot = node->slots[s];
    if (!slot) continue;
    const uint32_t here = base | (static_cast<uint32_t>(s) << shift);
    if (shift == kLeafShift) {
      *found = here;
      return static_cast<VStreamable*>(slot);
    }
    // Only the child in the starting slot is still on the key's path. With keys 5 and 300 stored,
    // a search from 6 enters slot 0 at leaf slot 6 and finds nothing, then enters slot 1 from its
    // slot 0 and meets 300.
    VStreamable* item = Forward(static_cast<Node*>(slot), shift - kByteBits, key,
                                fromStart || s != start, here, found);
    if (item) return item;
  }
  return nullptr;
}

// On the path of the key each level starts at the key's byte, the leaf at
// the slot below it; beside the path, from slot 255.
VStreamable* VSparseArray::Backward(Node* node, int32_t shift, uint32_t key, bool fromEnd,
                                    uint32_t base, uint32_t* found) {
  const int32_t keySlot = SlotOf(key, shift);
  int32_t start = fromEnd ? kSlots - 1 : keySlot;
  // May give -1, which skips the leaf and lets the caller move to a lower slot: before key 256,
  // the leaf under slot 1 yields nothing and the one under slot 0 is searched from 255.
  if (!fromEnd && shift == kLeafShift) --start;
  for (int32_t s = start; s >= 0; --s) {
    void* slot = node->slots[s];
    if (!slot) continue;
    const uint32_t here = base | (static_cast<uint32_t>(s) << shift);
    if (shift == kLeafShift) {
      *found = here;
      return static_cast<VStreamable*>(slot);
    }
    VStreamable* item = Backward(static_cast<Node*>(slot), shift - kByteBits, key,
                                 fromEnd || s != keySlot, here, found);
    if (item) return item;
  }
  return nullptr;
}

bool VSparseArray::Rebuild(int32_t shift, const std::function<int64_t(int32_t)>& map,
                           const std::function<void(VSparseArray& old)>& dropped) {
  VSparseArray fresh(0);
  fresh.shift_ = shift;
  int32_t index = 1;
  for (VStreamable* item = FindFrom(index); item; item = FindFrom(index)) {
    const int64_t target = map(index);
    // Target 0 drops the item. The limit is tested before the narrowing cast, and Store refuses a
    // target beyond the new depth.
    const bool placed =
        target == 0 || (target <= kLargestIndex && fresh.Store(item, static_cast<int32_t>(target)));
    if (!placed) return false;  // fresh frees what it built; the items stay here
    if (index == kLargestIndex) break;
    ++index;
  }
  // Depth travels with the root, as neither can be read without the other. From here fresh holds
  // the old trie, and its destructor frees the nodes but keeps the items, so deleting dropped ones
  // is left to the callback.
  std::swap(root_, fresh.root_);
  std::swap(count_, fresh.count_);
  std::swap(shift_, fresh.shift_);
  if (dropped) dropped(fresh);
  return true;
}

void VSparseArray::InsertSlots(int32_t position, int32_t count) {
  if (!root_ || count <= 0) return;
  if (position < 1) position = 1;
  int32_t last = 0;
  SearchBefore(uint64_t{LargestKey()} + 1, &last);
  // With no item at or above position, nothing has to move.
  if (last < position) return;
  const int64_t newLast = int64_t{last} + count;
  if (newLast > kLargestIndex) return;
  int32_t shift = shift_;
  // If the last item is at 200 in a capacity of 256, inserting 100 slots takes it to 300, so the
  // shift goes from 0 to 8.
  if (newLast > Capacity()) shift = ShiftFor(static_cast<uint32_t>(newLast));
  Rebuild(shift, [=](int32_t index) -> int64_t {
    return index < position ? index : int64_t{index} + count;
  });
}

void VSparseArray::DeleteSlots(int32_t position, int32_t count, bool keepItems) {
  if (!root_ || count <= 0 || position < 1) return;
  const int64_t end = int64_t{position} + count;  // first index kept above
  // With position 5 and count 3, end is 8: indices 5 to 7 map to 0 and drop out, while 8 becomes
  // 5. Indices only shrink, so the depth can stay.
  Rebuild(
      shift_,
      [=](int32_t index) -> int64_t {
        if (index < position) return index;
        return index < end ? 0 : index - count;
      },
      [=](VSparseArray& old) {
        if (keepItems) return;
        int32_t index = position;
        // FindFrom may land on an item past the gap, so its index is checked against end before
        // the item is deleted.
        for (VStreamable* item = old.FindFrom(index); item && index < end;
             item = old.FindFrom(index)) {
          delete item;
          if (index == kLargestIndex) break;
          ++index;
        }
      });
}

void VSparseArray::SetCapacity(int32_t capacity) {
  const int32_t shift = ShiftFor(static_cast<uint32_t>(capacity));
  // Capacities of equal byte length share a depth: going from 300 to 60000 changes nothing.
  if (shift == shift_) return;
  if (!root_) {
    shift_ = shift;
    return;
  }
  // Indices map to themselves; when the new depth is too shallow for one, Store refuses it and
  // Rebuild leaves the array as it was.
  Rebuild(shift, [](int32_t index) -> int64_t { return index; });
}

VSparseArrayIterator* VSparseArray::NewIterator() { return new VSparseArrayIterator(this); }

// ---------------------------------------------------------------------------

void VSparseArrayIterator::Attach(VSparseArray* array) {
  array_ = array;
  position_ = array ? -1 : 0;
}

VStreamable* VSparseArrayIterator::First() {
  position_ = -1;
  return Next();
}

VStreamable* VSparseArrayIterator::Last() {
  // The same -1 serves both ends: Next reads it as before the first item, Previous as after the
  // last.
  position_ = -1;
  return Previous();
}

VStreamable* VSparseArrayIterator::Next() {
  // An empty array answers null without moving the position, so a walk still at -1 can begin once
  // items are stored.
  if (!array_ || !array_->root_) return nullptr;
  // Once finished, stepping either way answers null until First, Last or Attach sets the position
  // again.
  if (position_ == 0) return nullptr;
  if (position_ == INT32_MAX) {
    position_ = 0;
    return nullptr;
  }
  // From -1 the search starts at key 0, from a position at the key after it.
  const uint32_t key = position_ == -1 ? 0 : static_cast<uint32_t>(position_);
  int32_t index = 0;
  VStreamable* item = array_->SearchFrom(key, &index);
  position_ = item ? index : 0;
  return item;
}

VStreamable* VSparseArrayIterator::Previous() {
  if (!array_ || !array_->root_) return nullptr;
  if (position_ == 0) return nullptr;
  // Index 1 has key 0, and no key lies below that.
  if (position_ == 1) {
    position_ = 0;
    return nullptr;
  }
  const uint64_t key = position_ == -1 ? uint64_t{array_->LargestKey()} + 1
                                       : static_cast<uint64_t>(position_ - 1);
  int32_t index = 0;
  VStreamable* item = array_->SearchBefore(key, &index);
  position_ = item ? index : 0;
  return item;
}

VStreamable* VSparseArrayIterator::Current() {
  // Looked up afresh on each call, so it answers null once the item at this index has been
  // removed.
  return array_ && position_ >= 1 ? array_->Get(position_) : nullptr;
}
