#pragma once

#include <cstdint>
#include <functional>

#include "foundation/collections/VCollection.h"

class VSparseArrayIterator;

/// Objects at 1-based indices from 1 to Capacity, for index ranges that are
/// large and mostly empty: a trie of 256-way nodes, one level per byte of the
/// key (index - 1), the top byte first. A null item means the index holds
/// nothing. Indices outside 1..Capacity are refused: reads answer null and
/// stores do nothing, so no index can reach another's slot.
///
/// The array never deletes items on its own: the destructor keeps them, and
/// owners call RemoveAll(false) first.
class VSparseArray : public VCollection {
 public:
  /// Capacity is the largest index expected; it fixes the depth.
  explicit VSparseArray(int32_t capacity);
  /// Copies every node and shares the items. When a node cannot be had the
  /// copy starts empty.
  VSparseArray(const VSparseArray& other);
  VSparseArray& operator=(const VSparseArray&) = delete;
  ~VSparseArray() override;

  int32_t Count() override { return count_; }
  /// A sparse array has no cursor.
  VCollectionCursor* NewCursorObject() override { return nullptr; }

  VStreamable* Get(int32_t index) {
    if (!InRange(index)) return nullptr;
    const uint32_t key = static_cast<uint32_t>(index - 1);
    Node* node = root_;
    for (int32_t shift = shift_; node && shift > 0; shift -= kSlotBits) {
      node = static_cast<Node*>(node->slots[(key >> shift) & (kSlots - 1)]);
    }
    return node ? static_cast<VStreamable*>(node->slots[key & (kSlots - 1)]) : nullptr;
  }
  /// Replaces what was there without deleting it; null clears the index.
  /// Nothing is stored when memory runs out.
  void Set(VStreamable* item, int32_t index);
  /// Clears the index, deleting the item unless keepItem.
  void Remove(int32_t index, bool keepItem);
  /// Frees every node, deleting every item unless keepItems.
  void RemoveAll(bool keepItems);
  /// The lowest index holding the item; 0 when none.
  int32_t IndexOf(VStreamable* item);
  /// The item when it is present, else null.
  VStreamable* Lookup(VStreamable* item);
  void RemoveItem(VStreamable* item, bool keepItem);
  /// Stores item at the index after existing's.
  void SetAfter(VStreamable* item, VStreamable* existing);
  /// Stores item at the index before existing's, when that is 1 or more.
  void SetBefore(VStreamable* item, VStreamable* existing);
  VStreamable* First();
  VStreamable* Last();
  /// The item after item's index; the first item when item is absent.
  VStreamable* NextItem(VStreamable* item);
  /// The item before item's index; null when item is absent.
  VStreamable* PreviousItem(VStreamable* item);
  /// The item at the smallest index >= index, which then receives it; null
  /// and index unchanged when none.
  VStreamable* FindFrom(int32_t& index);
  /// The item at the largest index < index, which then receives it; null
  /// and index unchanged when none.
  VStreamable* FindBefore(int32_t& index);
  /// Moves every item at position or above up by count, first deepening the
  /// array when they would pass its capacity; nothing when they would pass
  /// the largest index.
  void InsertSlots(int32_t position, int32_t count);
  /// Removes the items at position .. position + count - 1 (deleting them
  /// unless keepItems) and moves the items above down by count.
  void DeleteSlots(int32_t position, int32_t count, bool keepItems);
  /// A new depth for the largest index expected; items keep their indices.
  /// Nothing changes when an item would fall outside the new capacity.
  void SetCapacity(int32_t capacity);
  /// 256, 65536, 16777216 or 2147483647.
  int32_t Capacity() const { return shift_ == kTopSlotShift ? INT32_MAX : kSlots << shift_; }
  bool IsEmpty() const { return count_ == 0; }
  /// Owned by the caller.
  VSparseArrayIterator* NewIterator();
  /// Calls visit (item) with every item by increasing index, leaf by leaf
  /// rather than from the root per item. The visit must not change the
  /// array.
  template <typename Visit>
  void ForEach(Visit visit) const {
    ForEachIndexed([&visit](int32_t, VStreamable* item) {
      visit(item);
      return true;
    });
  }
  /// The same with each item's index: visit (index, item) answers false to
  /// stop the walk.
  template <typename Visit>
  void ForEachIndexed(Visit visit) const {
    if (root_) ForEachIndexedIn(root_, shift_, 0, visit);
  }

 private:
  friend class VSparseArrayIterator;

  static constexpr int32_t kSlots = 256;
  static constexpr int32_t kSlotBits = 8;
  static constexpr int32_t kTopSlotShift = 24;
  struct Node {
    void* slots[kSlots];  // items in a leaf, child nodes above
    int32_t used;         // non-null slots
  };

  template <typename Visit>
  static bool ForEachIndexedIn(const Node* node, int32_t shift, uint32_t base, Visit& visit) {
    for (int32_t s = 0; s < kSlots; ++s) {
      void* slot = node->slots[s];
      if (!slot) continue;
      const uint32_t key = base | (static_cast<uint32_t>(s) << shift);
      const bool more =
          shift == 0
              ? visit(static_cast<int32_t>(key + 1), static_cast<VStreamable*>(slot))
              : ForEachIndexedIn(static_cast<const Node*>(slot), shift - kSlotBits, key, visit);
      if (!more) return false;
    }
    return true;
  }

  static int32_t ShiftFor(uint32_t capacity);
  static Node* NewNode();
  static void FreeNode(Node* node);
  static void FreeTree(Node* node, int32_t shift, bool deleteItems);
  static Node* CopyTree(const Node* node, int32_t shift);

  uint32_t LargestKey() const { return static_cast<uint32_t>(Capacity()) - 1; }
  bool InRange(int32_t index) const { return index >= 1 && index <= Capacity(); }
  /// Set that answers false when a node could not be had.
  bool Store(VStreamable* item, int32_t index);
  bool StoreIn(Node*& node, int32_t shift, uint32_t key, VStreamable* item);

  /// The item at the smallest key >= key, its index in *index.
  VStreamable* SearchFrom(uint32_t key, int32_t* index);
  /// The item at the largest key < key, its index in *index.
  VStreamable* SearchBefore(uint64_t key, int32_t* index);
  static VStreamable* Forward(Node* node, int32_t shift, uint32_t key, bool fromStart,
                              uint32_t base, uint32_t* found);
  static VStreamable* Backward(Node* node, int32_t shift, uint32_t key, bool fromEnd,
                               uint32_t base, uint32_t* found);

  /// Builds the trie of the given depth aside, each item at the index the
  /// map gives it (0 drops it), and swaps it in only when every item found
  /// its place. The old trie is handed to dropped, then freed.
  bool Rebuild(int32_t shift, const std::function<int64_t(int32_t)>& map,
               const std::function<void(VSparseArray& old)>& dropped = nullptr);

  int32_t shift_ = 0;
  int32_t count_ = 0;
  Node* root_ = nullptr;
};

/// Walks a sparse array in index order: position -1 before the start, 0
/// when finished, else the current index. It keeps only the index, so the
/// array may change between steps, the current item may even be removed.
class VSparseArrayIterator : public VStreamable {
 public:
  explicit VSparseArrayIterator(VSparseArray* array) { Attach(array); }

  void Attach(VSparseArray* array);
  VStreamable* First();
  VStreamable* Last();
  VStreamable* Next();
  VStreamable* Previous();
  /// The item at the position, null before the start or when finished.
  VStreamable* Current();
  /// The position, with -1 answered as 0.
  int32_t CurrentIndex() const { return position_ == -1 ? 0 : position_; }

 private:
  VSparseArray* array_ = nullptr;
  int32_t position_ = -1;
};
