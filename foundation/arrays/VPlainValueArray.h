#pragma once

#include <cstdint>

#include "foundation/arrays/VValueArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VScalarRef.h"

/// How the plain arrays order, compare and stream an element type.
template <typename T>
struct VElementTraits {
  /// -1, 0 or 1; an unordered pair (a NaN) is equal.
  static int32_t Order(const T& a, const T& b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
  }
  /// False only for an unordered pair.
  static bool Ordered(const T& a, const T& b) { return a < b || b < a || a == b; }
};

template <>
struct VElementTraits<VDateRecord> {
  /// By year, then month, then day.
  static int32_t Order(const VDateRecord& a, const VDateRecord& b) {
    if (a.year != b.year) return a.year < b.year ? -1 : 1;
    if (a.month != b.month) return a.month < b.month ? -1 : 1;
    if (a.day != b.day) return a.day < b.day ? -1 : 1;
    return 0;
  }
  static bool Ordered(const VDateRecord&, const VDateRecord&) { return true; }
};

/// The comparison kinds of the searches: which element is sought, the
/// element against the value.
enum VFindKind : int32_t {
  kFindEqual = 0,
  kFindSmaller = 1,
  kFindSmallerOrEqual = 2,
  kFindGreater = -1,
  kFindGreaterOrEqual = -2,
};

/// The arrays whose elements are plain values of type T, stored in memory
/// order: element access, ordering, the searches, bulk filling and the
/// stream form.
template <typename T>
class VPlainValueArray : public VValueArray {
 public:
  /// The count, then the elements; whatever the tag, the kind was read
  /// before.
  int32_t ReadFrom(VStream& stream, int32_t /*tag*/) override {
    int32_t count = 0;
    const int32_t answer = ReadCount(stream, &count);
    if (answer != kStreamOK || count == 0) return answer;
    {
      LockedStorage storage(*this);
      if (!storage) return kStreamCannotLock;
      ReadElements(stream, storage.Data(), count);
    }
    ForgetOrder();
    return stream.GetStatus();
  }

  int32_t WriteTo(VStream& stream, int32_t tag) override {
    if (WriteEnvelope(stream, tag) != kStreamOK || count_ == 0) return stream.GetStatus();
    LockedStorage storage(*this);
    if (!storage) {
      // A count without its elements would put every reader out of step.
      stream.SetStatus(kStreamCannotLock);
      return stream.GetStatus();
    }
    WriteElements(stream, storage.Data(), count_);
    return stream.GetStatus();
  }

  int32_t CompareElements(const void* a, const void* b) override {
    return VElementTraits<T>::Order(Read(a), Read(b));
  }

  /// The first element from position from, forward or backward, in the
  /// kind's relation to the value (VFindKind; any other kind takes the start
  /// element itself); -1 when none. A sorted array looking forward from 1 for
  /// an equal element bisects.
  int32_t Find(const T& value, int32_t from, bool forward, int32_t kind) {
    if (count_ == 0 || from < 1 || from > count_) return -1;
    if (CanBisect() && from == 1 && forward && kind == kFindEqual) return BinarySearch(value);
    LockedStorage storage(*this);
    if (!storage) return -1;
    const int32_t step = forward ? 1 : -1;
    for (int32_t i = from; i >= 1 && i <= count_; i += step) {
      if (Meets(Read(storage.At(i)), value, kind)) return i;
    }
    return -1;
  }

  /// Some element equal to the value in an ascending array, not necessarily
  /// the first; -1 when none.
  int32_t BinarySearch(const T& value) {
    LockedStorage storage(*this);
    if (!storage) return -1;
    int32_t lo = 0;
    int32_t hi = count_ - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const int32_t order = VElementTraits<T>::Order(value, Read(storage.At(mid + 1)));
      if (order == 0) return mid + 1;
      if (order < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    return -1;
  }

 protected:
  explicit VPlainValueArray(int32_t count) {
    SetElementSize(VFlatForm<T>::kSize);
    SetCount(count, false);
  }
  VPlainValueArray(const VPlainValueArray&) = default;
  VPlainValueArray& operator=(const VPlainValueArray&) = default;

  int64_t MinimumStreamBytes(int32_t count) override {
    return int64_t{count} * VFlatForm<T>::kSize;
  }

  /// Transfers count elements between the stream and the storage.
  virtual void ReadElements(VStream& stream, uint8_t* data, int32_t count) = 0;
  virtual void WriteElements(VStream& stream, const uint8_t* data, int32_t count) = 0;

  /// The element at the index (-1 current); zero for an invalid index.
  T Element(int32_t index) {
    if (!ResolveIndex(index)) return T{};
    LockedStorage storage(*this);
    return storage ? Read(storage.At(index)) : T{};
  }

  /// Stores at the index (-1 current) and, when resorts, re-sorts a sorted
  /// array; nothing for an invalid index.
  void Store(int32_t index, const T& value, bool resorts) {
    if (!ResolveIndex(index)) return;
    {
      LockedStorage storage(*this);
      if (!storage) return;
      VFlatForm<T>::Write(storage.At(index), value);
    }
    ElementChanged(resorts);
  }

  /// count elements copied from memory as they stand, after the first
  /// keep elements; a sorted array is sorted afterwards. Nothing when the
  /// count cannot be had.
  void FillFromBuffer(const T* values, int32_t count, int32_t keep) {
    if (count < 0 || int64_t{keep} + count > INT32_MAX) return;
    const int32_t total = keep + count;
    SetCount(total, true);
    if (count_ != total) return;
    if (count > 0 && values) {
      LockedStorage storage(*this);
      if (!storage) return;
      BlockMove(values, storage.At(keep + 1), count * VFlatForm<T>::kSize);
    }
    ElementChanged(true);
  }

  static T Read(const void* at) { return VFlatForm<T>::Read(static_cast<const uint8_t*>(at)); }

 private:
  static bool Meets(const T& element, const T& value, int32_t kind) {
    const int32_t order = VElementTraits<T>::Order(element, value);
    const bool ordered = VElementTraits<T>::Ordered(element, value);
    switch (kind) {
      case kFindEqual: return order == 0;
      case kFindSmaller: return ordered && order < 0;
      case kFindSmallerOrEqual: return ordered && order <= 0;
      case kFindGreater: return ordered && order > 0;
      case kFindGreaterOrEqual: return ordered && order >= 0;
      default: return true;
    }
  }
};
