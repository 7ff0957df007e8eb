/*
 * Keeps booleans packed eight to a byte in the array's storage handle, addressed by positions that
 * start at 1. The single-element getters read through Element and the setters write through Store,
 * which both resolve the index and then lock the storage around the bit access. Searching,
 * permuting, moving and streaming lock the storage themselves and work on many bits under one
 * lock. Capacity is counted in bits and rounded to whole bytes, so it converts exactly to a
 * storage size. Sorting and reversing leave the bits as they are.
 */
#include "foundation/arrays/VBooleanArray.h"

#include <algorithm>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"

namespace {

constexpr int32_t kBitsPerByte = 8;

// The sum is made in 64 bits, so adding 7 to the largest 32-bit count cannot overflow. 0 bits need
// 0 bytes, 8 need 1 and 9 need 2.
int64_t BytesForBits(int64_t bits) { return (bits + kBitsPerByte - 1) / kBitsPerByte; }

}  // namespace

VBooleanArray::VBooleanArray(int32_t count) { SetCount(count, false); }

VValue* VBooleanArray::Clone() { return new VBooleanArray(*this); }

// --- Bits --------------------------------------------------------------------

bool VBooleanArray::Bit(const uint8_t* data, int32_t position) {
  // Bits fill each byte from the lowest up: position 10 is bit 9, found in byte 1 after a shift by
  // 1. The position is not checked here, so callers must have done it.
  const int32_t bit = position - 1;
  return (data[bit / kBitsPerByte] >> (bit % kBitsPerByte) & 1) != 0;
}

void VBooleanArray::PutBit(uint8_t* data, int32_t position, bool value) {
  const int32_t bit = position - 1;
  const auto mask = static_cast<uint8_t>(1U << (bit % kBitsPerByte));
  uint8_t& byte = data[bit / kBitsPerByte];
  byte = value ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// An index that does not resolve and a storage that cannot be locked both read as false, which the
// numeric getters turn into 0.
bool VBooleanArray::Element(int32_t index) {
  if (!ResolveIndex(index)) return false;
  LockedStorage storage(*this);
  return storage && Bit(storage.Data(), index);
}

void VBooleanArray::Store(int32_t index, bool value) {
  if (!ResolveIndex(index)) return;
  {
    LockedStorage storage(*this);
    if (!storage) return;
    PutBit(storage.Data(), index, value);
  }
  // The block above has released the lock by now. A bad index or a failed lock returns earlier, so
  // no change is reported for a bit that was not written.
  ElementChanged(false);
}

// --- Storage -----------------------------------------------------------------

// Rounding up to whole bytes must not take the capacity past 32 bits.
int64_t VBooleanArray::CapacityFor(int32_t count) {
  // A count of 9 gives 16. A count of 2147483647 rounds up to 2147483648, one past the 32-bit
  // limit, and gives -1.
  const int64_t capacity = BytesForBits(count) * kBitsPerByte;
  return capacity > INT32_MAX ? -1 : capacity;
}

int64_t VBooleanArray::StorageBytesFor(int64_t capacity) { return capacity / kBitsPerByte; }

int64_t VBooleanArray::MinimumStreamBytes(int32_t count) { return BytesForBits(count); }

void VBooleanArray::Sort(bool) {}
void VBooleanArray::Reverse() {}
int32_t VBooleanArray::CompareElements(const void*, const void*) { return 0; }

void VBooleanArray::Permute(const int32_t* order, int32_t count) {
  if (!IsPermutation(order, count)) return;
  // The order holds positions from 0: {2, 0, 1} turns the bits 1, 0, 0 into 0, 1, 0. Reading from
  // a duplicate is needed because writing in place would overwrite bits that are still to be read.
  // Without a duplicate the array stays as it was.
  const VMemoryHandle copy = gMemoryManager->DuplicateHandle(storage_);
  if (copy == 0) return;
  {
    LockedStorage storage(*this);
    LockedStorage old(copy, *this);
    if (storage && old) {
      for (int32_t i = 0; i < count; ++i) PutBit(storage.Data(), i + 1, Bit(old.Data(), order[i] + 1));
    }
  }
  // Both locks end with the block above, before the copy is disposed of, and the copy goes even
  // when a lock failed.
  gMemoryManager->DisposeHandle(copy);
  ForgetOrder();
}

void VBooleanArray::MoveElements(int32_t from, int32_t to, int32_t count) {
  if (from < 1 || from > count_ || to < 1 || to > count_ || from == to || count < 1) return;
  // The moved run may pass the count but not the capacity. The 64-bit sum keeps a huge count from
  // wrapping round and slipping under the limit.
  if (int64_t{std::max(from, to)} - 1 + count > capacity_) return;
  LockedStorage storage(*this);
  if (!storage) return;
  uint8_t* data = storage.Data();
  // Ranges may overlap, so a move up copies from the last bit down and a move down from the first
  // bit up. Moving 3 bits from 2 to 4 fills 6, 5, 4 and then clears 2 and 3; moving them from 4 to
  // 2 fills 2, 3, 4 and then clears 5 and 6.
  if (from < to) {
    for (int32_t i = count - 1; i >= 0; --i) PutBit(data, to + i, Bit(data, from + i));
    for (int32_t i = from; i < to; ++i) PutBit(data, i, false);
  } else {
    for (int32_t i = 0; i < count; ++i) PutBit(data, to + i, Bit(data, from + i));
    for (int32_t i = to + count; i < from + count; ++i) PutBit(data, i, false);
  }
  ForgetOrder();
}

// --- Value -------------------------------------------------------------------

bool VBooleanArray::GetBoolean(int32_t index) { return Element(index); }
int16_t VBooleanArray::GetShort(int32_t index) { return Element(index) ? 1 : 0; }
int32_t VBooleanArray::GetLong(int32_t index) { return Element(index) ? 1 : 0; }
int32_t VBooleanArray::GetTime(int32_t index) { return Element(index) ? 1 : 0; }
double VBooleanArray::GetReal(int32_t index) { return Element(index) ? 1.0 : 0.0; }

// The destination receives the number 1 or 0 here, but a boolean in CopyTo, so a text destination
// can render the two differently.
void VBooleanArray::ConvertTo(VValue& destination, int32_t index) {
  destination.SetLong(Element(index) ? 1 : 0, -1);
}

void VBooleanArray::CopyTo(VValue& destination, int32_t index) {
  destination.SetBoolean(Element(index), -1);
}

int32_t VBooleanArray::Compare(VValue& other, bool, int32_t index) {
  const bool element = Element(index);
  if (element == other.GetBoolean(-1)) return 0;
  return element ? 1 : -1;
}

void VBooleanArray::SetBoolean(bool value, int32_t index) { Store(index, value); }
void VBooleanArray::SetShort(int16_t value, int32_t index) { Store(index, value != 0); }
void VBooleanArray::SetLong(int32_t value, int32_t index) { Store(index, value != 0); }
void VBooleanArray::SetTime(int32_t seconds, int32_t index) { Store(index, seconds != 0); }
// Both comparisons are false for a NaN, so it is stored as false; a plain != 0.0 would store true.
void VBooleanArray::SetReal(double value, int32_t index) { Store(index, value < 0.0 || value > 0.0); }

void VBooleanArray::AssignFromValue(VValue& source, int32_t index) {
  Store(index, source.GetLong(-1) != 0);
}

void VBooleanArray::SetFromString(VString& text, int32_t index) {
  Store(index, text.GetBoolean(-1));
}

void VBooleanArray::AssignFrom(VValue& source, int32_t index) {
  Store(index, source.GetBoolean(-1));
}

int32_t VBooleanArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  return Find(value.GetBoolean(-1), from, forward, kind);
}

int32_t VBooleanArray::Find(bool flag, int32_t from, bool forward, int32_t) {
  // A start outside the array, a failed lock and a flag that is not found all answer -1. The
  // element at from is itself tested first.
  if (from < 1 || from > count_) return -1;
  LockedStorage storage(*this);
  if (!storage) return -1;
  const int32_t step = forward ? 1 : -1;
  for (int32_t i = from; i >= 1 && i <= count_; i += step) {
    if (Bit(storage.Data(), i) == flag) return i;
  }
  return -1;
}

// --- Stream ------------------------------------------------------------------

// The bits go to the stream's raw operations as they are stored, in no byte
// order.
int32_t VBooleanArray::ReadFrom(VStream& stream, int32_t) {
  int32_t count = 0;
  const int32_t answer = ReadCount(stream, &count);
  // An empty array has no bits after its count, so the read ends before locking any storage.
  if (answer != kStreamOK || count == 0) return answer;
  int32_t result = kStreamOK;
  {
    LockedStorage storage(*this);
    if (!storage) return kStreamCannotLock;
    int32_t length = static_cast<int32_t>(BytesForBits(count));
    result = stream.ReadData(storage.Data(), &length);
  }
  ForgetOrder();
  return result != kStreamOK ? result : stream.GetStatus();
}

int32_t VBooleanArray::WriteTo(VStream& stream, int32_t tag) {
  // The envelope is written for an empty array too; only the bits are left out.
  if (WriteEnvelope(stream, tag) != kStreamOK || count_ == 0) return stream.GetStatus();
  LockedStorage storage(*this);
  if (!storage) {
    // The failure is put into the stream's status as well as returned, whereas ReadFrom only
    // returns it.
    stream.SetStatus(kStreamCannotLock);
    return stream.GetStatus();
  }
  // Whole bytes go out: 9 elements give two, the second with only its lowest bit in use.
  const int32_t result = stream.WriteData(storage.Data(), static_cast<int32_t>(BytesForBits(count_)));
  return result != kStreamOK ? result : stream.GetStatus();
}
