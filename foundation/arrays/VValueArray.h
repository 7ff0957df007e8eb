#pragma once

#include <cstdint>

#include "foundation/collections/VCollection.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/values/VValue.h"

class PointerList;
class VStream;
class VString;

/// The base of the typed value arrays: elements of one kind at 1-based
/// positions in one memory-manager handle, with a count, a capacity, a
/// current element, an optional link group of arrays sorted as one table,
/// and a sorted flag that keeps the array in ascending order.
///
/// Element accessors take -1 for the current element; an invalid index makes
/// a getter answer a zero value and a setter do nothing.
///
/// The sorted flag is a mode: only SetSorted(false) clears it. Beside it the
/// array keeps a mark of being known to be in ascending order, which an
/// ascending sort sets and anything that may disturb the order clears; the
/// searches bisect only when both are set.
class VValueArray : public VCollection {
 public:
  /// The widest element: the size of the exchange buffer of sorting and
  /// reversing.
  static constexpr int32_t kMaxElementSize = 256;

  ~VValueArray() override;

  // --- Value -------------------------------------------------------------
  bool IsData() override { return false; }
  bool IsArray() override { return true; }
  int32_t Count() override { return count_; }

  // --- Array -------------------------------------------------------------
  /// Grows at the end (zero where the storage grows; within the capacity the
  /// bytes the storage holds there) or drops from the end. Exact, or growth
  /// past the capacity, resizes the storage to the count; when that fails
  /// nothing changes. A negative count counts as 0.
  virtual void SetCount(int32_t count, bool exact);
  /// The first element from position from, walking forward or backward,
  /// that stands in the comparison kind's relation to the value; -1 when
  /// none.
  virtual int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) = 0;
  /// Makes this array a copy of another of the same kind; current comes
  /// along, the link group and the sorted flag stay. Nothing for another
  /// kind or for the array itself, or when the storage cannot be copied.
  virtual void CopyFrom(VValueArray& source);
  /// Sorts with CompareElements; the linked arrays are permuted the same
  /// way and the current element follows its element. Nothing when a linked
  /// array's count differs or the order table cannot be had.
  virtual void Sort(bool descending);
  virtual void Reverse();
  virtual VValueKind ElementKind() = 0;
  /// New element i + 1 is old element order[i] + 1. Nothing unless order
  /// holds count entries that are a permutation of 0..count - 1.
  virtual void Permute(const int32_t* order, int32_t count);
  /// Moves count elements so that the one at from lands at to, as a memory
  /// move of overlapping ranges; the elements left behind become zero.
  /// Nothing unless from and to lie in 1..count, differ, count >= 1 and the
  /// destination ends within the storage.
  virtual void MoveElements(int32_t from, int32_t to, int32_t count);
  /// Runs after the storage was copied from another array.
  virtual void AfterRawCopy();
  /// Releases what the elements from..from + count - 1 own.
  virtual void DisposeElements(int32_t from, int32_t count);
  /// -1, 0 or 1 for two elements' storage.
  virtual int32_t CompareElements(const void* a, const void* b) = 0;

  /// -1 becomes the current element; anything outside 1..count becomes -1.
  /// True when the result is a position.
  bool ResolveIndex(int32_t& index) const;
  /// Clamped to 0..count.
  void SetCurrent(int32_t index);
  int32_t GetCurrent() const { return current_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetElementSize() const { return elementSize_; }
  VMemoryHandle GetStorage() const { return storage_; }
  /// The arrays linked with this one, this one included; null when none.
  PointerList* GetLinkGroup() const { return group_; }

  bool IsSorted() const { return sorted_; }
  /// Turning the flag on sorts ascending at once; storing the flag it
  /// already has does nothing.
  void SetSorted(bool sorted);

  /// Opens a gap of count zero elements at position; a position outside
  /// 1..count + 1 adds them at the end. A sorted array is sorted afterwards
  /// unless keepUnsorted.
  void InsertElements(int32_t position, int32_t count, bool keepUnsorted);
  /// Removes the elements of position..position + count - 1 that lie in
  /// 1..count and fits the storage to the new count.
  void DeleteElements(int32_t position, int32_t count);
  /// Leaves the current group, dissolving it when one member is left, and
  /// joins the other's group (made when it has none). Null, or the array
  /// itself, only leaves.
  void LinkTo(VValueArray* other);

  // The append family: a new element at count + 1, stored through the
  // setter of the value's kind, which may re-sort a sorted array. With
  // alsoLinked every other linked array gets an element at the same
  // position. Each answers the position it inserted at; when the array
  // could not grow it stores nothing.
  int32_t AppendBoolean(bool value, bool alsoLinked);
  int32_t AppendShort(int16_t value, bool alsoLinked);
  int32_t AppendLong(int32_t value, bool alsoLinked);
  int32_t AppendTime(int32_t seconds, bool alsoLinked);
  int32_t AppendReal(double value, bool alsoLinked);
  int32_t AppendDate(const VDateRecord& date, bool alsoLinked);
  int32_t AppendValue(VValue& value, bool alsoLinked);
  int32_t AppendText(VString& text, bool alsoLinked);

 protected:
  /// The storage locked for the life of the object.
  class LockedStorage {
   public:
    explicit LockedStorage(const VValueArray& array);
    LockedStorage(VMemoryHandle handle, const VValueArray& layout);
    LockedStorage(const LockedStorage&) = delete;
    LockedStorage& operator=(const LockedStorage&) = delete;
    ~LockedStorage();

    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* Data() const { return data_; }
    /// The element at a position in 1..capacity.
    uint8_t* At(int32_t position) const {
      return data_ + headerSize_ + int64_t{position - 1} * elementSize_;
    }

   private:
    VMemoryHandle handle_;
    uint8_t* data_;
    int32_t headerSize_;
    int32_t elementSize_;
  };

  /// Empty, with an empty storage handle; the typed constructors set the
  /// element size and then the count.
  VValueArray();
  /// A copy of the other's storage whose current element is its last; it
  /// belongs to no link group and takes the sorted flag.
  VValueArray(const VValueArray& other);
  /// As the copy constructor; this array leaves its link group.
  VValueArray& operator=(const VValueArray& other);

  void SetElementSize(int32_t size) { elementSize_ = size; }

  /// The capacity that holds count elements; -1 when none can.
  virtual int64_t CapacityFor(int32_t count);
  /// The storage bytes of a capacity.
  virtual int64_t StorageBytesFor(int64_t capacity);
  /// The fewest stream bytes count elements take: a count the stream cannot
  /// hold is refused before anything is allocated.
  virtual int64_t MinimumStreamBytes(int32_t count) = 0;

  /// The kind under the tag "VVAL", then the count; answers the status.
  int32_t WriteEnvelope(VStream& stream, int32_t tag);
  /// Reads the count and sets it. Answers 0, with *count, when that many
  /// elements follow; 200 for a count the stream cannot hold (refused, the
  /// array unchanged); the memory manager's error when the count could not
  /// be set; else the stream's status.
  int32_t ReadCount(VStream& stream, int32_t* count);

  /// After an element was written: a sorted array re-sorts when resorts,
  /// and the array is no longer known to be ascending otherwise.
  void ElementChanged(bool resorts);
  /// The elements changed as a whole, in no known order.
  void ForgetOrder() { ascending_ = false; }
  /// Searches may bisect: the array is sorted and known to be ascending.
  bool CanBisect() const { return sorted_ && ascending_; }
  /// The checks MoveElements makes before it moves anything.
  bool CanMove(int32_t from, int32_t to, int32_t count);
  /// True when order holds count entries, a permutation of 0..count - 1.
  bool IsPermutation(const int32_t* order, int32_t count);

  /// The append family's steps around storing the value at the new position
  /// through the current element.
  template <typename Store>
  int32_t AppendThrough(bool alsoLinked, Store store) {
    const int32_t saved = current_;
    const int32_t position = BeginAppend(alsoLinked);
    store();
    current_ = saved;
    return position;
  }

  int32_t headerSize_ = 0;
  int32_t elementSize_ = 0;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t current_ = 0;
  VMemoryHandle storage_ = 0;

 private:
  /// Makes count + 1 current and inserts there (and, with alsoLinked, in the
  /// linked arrays); answers the position.
  int32_t BeginAppend(bool alsoLinked);
  /// Exchanges two elements (0-based), their order-table entries and the
  /// current element that stands on one of them.
  void Exchange(const LockedStorage& storage, int32_t a, int32_t b, int32_t* order);
  /// The quicksort over the locked storage; sign is 1 ascending, -1
  /// descending.
  void QuickSort(const LockedStorage& storage, int32_t sign, int32_t* order);
  /// Partitions lo..hi around the element at hi; answers its final place.
  int32_t Partition(const LockedStorage& storage, int32_t lo, int32_t hi, int32_t sign,
                    int32_t* order);
  /// True when every linked array has this array's count.
  bool LinkedCountsMatch();
  /// Duplicates the storage handle; 0 when it cannot.
  VMemoryHandle DuplicateStorage(VMemoryHandle handle) const;
  void TakeLayoutOf(const VValueArray& other);

  PointerList* group_ = nullptr;
  bool sorted_ = false;
  bool ascending_ = false;
};
