/*
 * Turns typed values, arrays, handles and text into raw bytes and back on top of the virtual
 * ReadData and WriteData of a concrete stream. A typical transfer passes a gate on the shared
 * status_, asks the watcher, moves the bytes and stores the answer in status_, so one failure
 * makes the later calls do nothing. Two byte-order codes decide the conversion: the first
 * describes the source side and the second the target side, so reading takes the stream's format
 * from the first and writing from the second. The last helpers hold the buffer, position and
 * search rules shared by the streams that sit on a block of memory.
 */
#include "foundation/streams/VStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/ByteOrder.h"

namespace {

constexpr int32_t kExtendedWidth = 10;
constexpr int32_t kDoubleWidth = 8;
// A handle is stored as a 4-byte length followed by its bytes, so 5 bytes of content take 9 in the
// stream.
constexpr int32_t kHandleSizeWidth = 4;

// Single bytes fall to the default and stay as they are, so callers need not treat width 1 apart.
void SwapInteger(void* value, int32_t width) {
  switch (width) {
    case 2: SwapBytes16(value); break;
    case 4: SwapBytes32(value); break;
    case 8: SwapBytes64(value); break;
    default: break;
  }
}

// Only the widths used by the integer arrays are handled; arrays of doubles are swapped
// separately.
void SwapIntegers(void* values, int32_t count, int32_t width) {
  switch (width) {
    case 2: SwapBytes16Array(values, count); break;
    case 4: SwapBytes32Array(values, count); break;
    default: break;
  }
}

// (1, 2) and (2, 1): doubles on both sides, in opposite orders.
bool IsCrossPair(int16_t first, int16_t second) {
  return (first == kBigEndian && second == kLittleEndian) ||
         (first == kLittleEndian && second == kBigEndian);
}

// The 10-byte form is taken whenever the stream's side says so, even with
// equal codes: the caller's side is always an 8-byte double.
void RealFromStream(const uint8_t* bytes, int16_t first, int16_t second, double* value) {
  if (first == kBigEndianExtended) {
    RealFromExtended80(bytes, value);
    // The target side is an 8-byte double in either order, so after widening back from 10 bytes
    // only a big-endian target needs a swap.
    if (second == kBigEndian) SwapDouble(value);
    return;
  }
  std::memcpy(value, bytes, kDoubleWidth);
  if (IsCrossPair(first, second)) SwapDouble(value);
}

// Answers the number of bytes placed in out.
int32_t RealToStream(double value, int16_t first, int16_t second, uint8_t* out) {
  if (second == kBigEndianExtended) {
    // The conversion needs the value in native order, so a big-endian source is swapped first. The
    // value is a local copy, so the caller's double is not touched.
    if (first == kBigEndian) SwapDouble(&value);
    RealToExtended80(&value, out);
    return kExtendedWidth;
  }
  if (IsCrossPair(first, second)) SwapDouble(&value);
  std::memcpy(out, &value, kDoubleWidth);
  return kDoubleWidth;
}

// Native, big and keep are requests, not stored codes: they are resolved here, so the comparisons
// elsewhere need to know only the concrete orders.
int16_t ResolveOrder(int16_t argument, int16_t current) {
  switch (argument) {
    case kByteOrderNative: return kLittleEndian;
    case kByteOrderBig: return kBigEndian;
    case kByteOrderKeep: return current;
    default: return argument;
  }
}

// Byte counts for the watcher, kept inside 32 bits.
int32_t ClampedBytes(int64_t bytes) {
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

}  // namespace

// --- Configuration ----------------------------------------------------------

void VStream::SetByteOrders(int16_t first, int16_t second) {
  // Each side is resolved against its own current code, so one side can be kept while the other
  // changes.
  firstOrder_ = ResolveOrder(first, firstOrder_);
  secondOrder_ = ResolveOrder(second, secondOrder_);
}

// Either pointer may be null when only one code is wanted.
void VStream::GetByteOrders(int16_t* first, int16_t* second) const {
  if (first) *first = firstOrder_;
  if (second) *second = secondOrder_;
}

// Integers are swapped when exactly one side is little-endian. The extended code counts as
// big-endian here: big with extended needs no swap, little with extended does.
bool VStream::NeedsSwap() const {
  return (firstOrder_ == kLittleEndian) != (secondOrder_ == kLittleEndian);
}

void VStream::SetCharSizes(int16_t first, int16_t second) {
  if (first != kCharSizeKeep) firstCharSize_ = first;
  if (second != kCharSizeKeep) secondCharSize_ = second;
}

void VStream::GetCharSizes(int16_t* first, int16_t* second) const {
  if (first) *first = firstCharSize_;
  if (second) *second = secondCharSize_;
}

// --- Common steps -----------------------------------------------------------

bool VStream::Passes(Gate gate) const {
  // The strict gate lets only status 0 through; the other one also accepts a negative status and
  // stops only at a positive one.
  return gate == Gate::kZero ? status_ == kStreamOK : status_ <= kStreamOK;
}

// Asks the watcher before a transfer and stores the abort, so later calls stop too. Without a
// watcher nothing is ever aborted.
bool VStream::Aborted(int32_t bytes) {
  if (watcher_ == nullptr || !watcher_->ShouldAbort(bytes)) return false;
  status_ = kStreamAborted;
  return true;
}

// Reads into a local buffer and touches value only after a complete read. A 4-byte read with 2
// bytes left fails with the end of data, and the caller's variable is not half filled.
bool VStream::ReadInteger(Gate gate, void* value, int32_t width) {
  if (!Passes(gate) || Aborted(width)) return false;
  uint8_t bytes[8] = {};
  int32_t length = width;
  // ReadData's answer becomes the status even on success, so a negative status accepted by the
  // gate is replaced here.
  SetStatus(ReadData(bytes, &length));
  if (status_ > kStreamOK) return false;
  if (NeedsSwap()) SwapInteger(bytes, width);
  std::memcpy(value, bytes, width);
  return true;
}

// Swaps a copy, so the caller's value keeps its order, and answers the status whether the write
// was stopped, aborted or done.
int32_t VStream::WriteInteger(Gate gate, const void* value, int32_t width) {
  if (!Passes(gate) || Aborted(width)) return status_;
  uint8_t bytes[8];
  std::memcpy(bytes, value, width);
  if (NeedsSwap()) SwapInteger(bytes, width);
  SetStatus(WriteData(bytes, width));
  return status_;
}

int16_t VStream::RealWidthOf(int16_t code) const {
  return code == kBigEndianExtended ? kExtendedWidth : kDoubleWidth;
}

bool VStream::ReadRealValue(Gate gate, double* value) {
  // When reading, the stream's side is the first code, which decides whether 10 or 8 bytes are
  // consumed.
  int32_t length = RealWidthOf(firstOrder_);
  if (!Passes(gate) || Aborted(length)) return false;
  // Large enough for either form, 8 or 10 bytes.
  uint8_t bytes[12] = {};
  SetStatus(ReadData(bytes, &length));
  if (status_ > kStreamOK) return false;
  RealFromStream(bytes, firstOrder_, secondOrder_, value);
  return true;
}

int32_t VStream::WriteRealValue(Gate gate, double value) {
  // When writing, the stream's side is the second code, so the watcher is told the width that
  // RealToStream will produce.
  if (!Passes(gate) || Aborted(RealWidthOf(secondOrder_))) return status_;
  uint8_t bytes[12];
  int32_t length = RealToStream(value, firstOrder_, secondOrder_, bytes);
  SetStatus(WriteData(bytes, length));
  return status_;
}

// Gives 0 on failure. A stored 0 looks the same, so a caller who must tell them apart has to check
// the status.
template <typename T>
T VStream::GetInteger() {
  T value = 0;
  return ReadInteger(Gate::kNotPositive, &value, sizeof(T)) ? value : 0;
}

// Leaves the target as it was when the read fails, unlike the Get forms, which answer 0. The gate
// is the caller's choice: strict for the Read forms, the looser one for extraction.
template <typename T>
int32_t VStream::ReadIntegerInto(Gate gate, T* target) {
  T value = 0;
  if (ReadInteger(gate, &value, sizeof(T))) *target = value;
  return status_;
}

// --- Get forms --------------------------------------------------------------

uint8_t VStream::GetByte() { return GetInteger<uint8_t>(); }
int16_t VStream::GetShort() { return GetInteger<int16_t>(); }
int32_t VStream::GetLong() { return GetInteger<int32_t>(); }
uint32_t VStream::GetULong() { return GetInteger<uint32_t>(); }
int64_t VStream::GetLongLong() { return GetInteger<int64_t>(); }
uint64_t VStream::GetULongLong() { return GetInteger<uint64_t>(); }

double VStream::GetReal() {
  double value = 0.0;
  return ReadRealValue(Gate::kNotPositive, &value) ? value : 0.0;
}

// This form uses the strict gate, while the Get forms for numbers also run with a negative status.
VMemoryHandle VStream::GetHandle() { return ReadHandleForm(Gate::kZero); }

// --- Read forms -------------------------------------------------------------

int32_t VStream::ReadByte(int8_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadByte(uint8_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadShort(int16_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadUShort(uint16_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadLong(int32_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadULong(uint32_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadLongLong(int64_t* value) { return ReadIntegerInto(Gate::kZero, value); }
int32_t VStream::ReadLongLong(uint64_t* value) { return ReadIntegerInto(Gate::kZero, value); }

int32_t VStream::ReadReal(double* value) {
  double read = 0.0;
  if (ReadRealValue(Gate::kZero, &read)) *value = read;
  return status_;
}

// A failed read keeps the caller's old handle. A successful one overwrites it without disposing of
// it, so the caller must release an old handle first.
int32_t VStream::ReadHandle(VMemoryHandle* handle) {
  VMemoryHandle read = ReadHandleForm(Gate::kZero);
  if (read != 0) *handle = read;
  return status_;
}

// --- Put forms --------------------------------------------------------------

int32_t VStream::PutByte(uint8_t value) { return WriteInteger(Gate::kZero, &value, 1); }
int32_t VStream::PutShort(int16_t value) { return WriteInteger(Gate::kZero, &value, 2); }
int32_t VStream::PutLong(int32_t value) { return WriteInteger(Gate::kZero, &value, 4); }
int32_t VStream::PutLongLong(int64_t value) { return WriteInteger(Gate::kZero, &value, 8); }
int32_t VStream::PutReal(double value) { return WriteRealValue(Gate::kZero, value); }
int32_t VStream::PutHandle(VMemoryHandle handle) { return WriteHandleForm(Gate::kZero, handle); }

// --- Extraction -------------------------------------------------------------

void VStream::operator>>(int8_t& value) { ReadIntegerInto(Gate::kNotPositive, &value); }
void VStream::operator>>(uint8_t& value) { ReadIntegerInto(Gate::kNotPositive, &value); }
void VStream::operator>>(int16_t& value) { ReadIntegerInto(Gate::kNotPositive, &value); }
void VStream::operator>>(uint16_t& value) { ReadIntegerInto(Gate::kNotPositive, &value); }
// The two 32-bit forms go through the Get functions, so a failed read stores 0 in value; the other
// numeric extractions leave it unchanged.
void VStream::operator>>(int32_t& value) { value = GetLong(); }
void VStream::operator>>(uint32_t& value) { value = GetULong(); }
void VStream::operator>>(int64_t& value) { ReadIntegerInto(Gate::kNotPositive, &value); }
void VStream::operator>>(uint64_t& value) { ReadIntegerInto(Gate::kNotPositive, &value); }

void VStream::operator>>(double& value) {
  double read = 0.0;
  if (ReadRealValue(Gate::kNotPositive, &read)) value = read;
}

void VStream::operator>>(VStreamHandleOperand target) {
  VMemoryHandle read = ReadHandleForm(Gate::kNotPositive);
  if (read != 0) *target.handle = read;
}

// --- Insertion --------------------------------------------------------------

VStream& VStream::operator<<(int8_t value) {
  // The one-byte insertions use the strict gate; the wider ones also run with a negative status.
  WriteInteger(Gate::kZero, &value, 1);
  return *this;
}

VStream& VStream::operator<<(uint8_t value) {
  WriteInteger(Gate::kZero, &value, 1);
  return *this;
}

VStream& VStream::operator<<(int16_t value) {
  WriteInteger(Gate::kNotPositive, &value, 2);
  return *this;
}

VStream& VStream::operator<<(uint16_t value) {
  WriteInteger(Gate::kNotPositive, &value, 2);
  return *this;
}

VStream& VStream::operator<<(int32_t value) {
  WriteInteger(Gate::kNotPositive, &value, 4);
  return *this;
}

VStream& VStream::operator<<(uint32_t value) {
  WriteInteger(Gate::kNotPositive, &value, 4);
  return *this;
}

VStream& VStream::operator<<(int64_t value) {
  WriteInteger(Gate::kNotPositive, &value, 8);
  return *this;
}

VStream& VStream::operator<<(uint64_t value) {
  WriteInteger(Gate::kNotPositive, &value, 8);
  return *this;
}

VStream& VStream::operator<<(double value) {
  WriteRealValue(Gate::kNotPositive, value);
  return *this;
}

VStream& VStream::operator<<(VStreamHandleOperand source) {
  WriteHandleForm(Gate::kNotPositive, *source.handle);
  return *this;
}

VStream& VStream::operator<<(VStreamable& object) {
  // The object writes itself through this same stream, so a failure inside it shows only in the
  // stream's status.
  if (Passes(Gate::kNotPositive)) object.WriteTo(*this, 0);
  return *this;
}

// --- Objects and characters -------------------------------------------------

int32_t VStream::ReadObject(VStreamable& object) {
  // The object's own reads update the status, and the answer is whatever they left.
  if (Passes(Gate::kNotPositive)) object.ReadFrom(*this, 0);
  return status_;
}

int32_t VStream::ReadChar(char16_t* value) {
  // Converting between the sizes is not this stream's business; moving half
  // a character and answering success would lose text quietly.
  if (firstCharSize_ != secondCharSize_) return kStreamNotSupported;
  // Two-byte characters go through the integer path and so follow the byte orders; a size other
  // than 2 moves a single byte.
  if (firstCharSize_ == 2) {
    uint16_t unit = 0;
    if (ReadUShort(&unit) == kStreamOK) *value = unit;
    return status_;
  }
  uint8_t byte = 0;
  if (ReadByte(&byte) == kStreamOK) *value = byte;
  return status_;
}

// A size mismatch is answered but not stored, so the stream can still be used for other values.
int32_t VStream::PutChar(char16_t value) {
  if (firstCharSize_ != secondCharSize_) return kStreamNotSupported;
  if (firstCharSize_ == 2) return PutShort(static_cast<int16_t>(value));
  return PutByte(static_cast<uint8_t>(value));
}

// --- Handles ----------------------------------------------------------------

VMemoryHandle VStream::ReadHandleForm(Gate gate) {
  // Reads the 4-byte length, checks it against the bytes left, then fills a new handle. The caller
  // owns the result; 0 means failure, with the reason in the status.
  int32_t length = 0;
  if (!ReadInteger(gate, &length, kHandleSizeWidth)) return 0;
  // A damaged document must not turn into a huge allocation: the bytes have
  // to be there before any memory is asked for.
  if (length < 0 || length > GetLength() - GetPosition()) {
    // The length has already been consumed, so the position now stands after it and not at the
    // start of the stored handle.
    status_ = kStreamEndOfData;
    return 0;
  }
  // The watcher was already asked about the 4 length bytes; this time it hears the total. The sum
  // is made in 64 bits because a length near INT32_MAX plus 4 would overflow.
  if (Aborted(ClampedBytes(int64_t{length} + kHandleSizeWidth))) return 0;
  VMemoryHandle handle = gMemoryManager->NewHandle(static_cast<uint32_t>(length), 0);
  if (handle == 0) {
    status_ = kStreamOutOfMemory;
    return 0;
  }
  void* data = gMemoryManager->LockHandle(handle);
  // An empty handle may lock to null. That is no error, and the read of 0 bytes that follows
  // copies nothing.
  if (data == nullptr && length > 0) {
    status_ = kStreamOutOfMemory;
  } else {
    int32_t read = length;
    SetStatus(ReadData(data, &read));
  }
  gMemoryManager->UnlockHandle(handle);
  // Only a complete read hands the handle over. A short or failed one disposes of it, so a partly
  // filled handle never reaches the caller.
  if (status_ == kStreamOK) return handle;
  gMemoryManager->DisposeHandle(handle);
  return 0;
}

// A handle of 0 is written like an empty one, as a length of 0 and no bytes, so it reads back as a
// new empty handle rather than as 0.
int32_t VStream::WriteHandleForm(Gate gate, VMemoryHandle handle) {
  if (!Passes(gate)) return status_;
  int32_t size = handle == 0 ? 0 : static_cast<int32_t>(gMemoryManager->GetHandleSize(handle));
  if (Aborted(ClampedBytes(int64_t{size} + kHandleSizeWidth))) return status_;
  // The length follows the byte orders, while the contents below go out unchanged. An empty handle
  // is finished here and is never locked.
  if (WriteInteger(gate, &size, kHandleSizeWidth) != kStreamOK || size == 0) return status_;
  void* data = gMemoryManager->LockHandle(handle);
  if (data == nullptr) {
    status_ = kStreamCannotLock;
    return status_;
  }
  SetStatus(WriteData(data, size));
  // The lock is released whether or not the write succeeded.
  gMemoryManager->UnlockHandle(handle);
  return status_;
}

int32_t VStream::ReadHandles(VMemoryHandle* handles, int32_t* count) {
  if (status_ != kStreamOK) {
    *count = 0;
    return status_;
  }
  // Each result is stored before the status is checked again, so the handle that fails is counted
  // too: if the second of three fails, count becomes 2 and the second entry is 0.
  int32_t filled = 0;
  while (filled < *count && status_ == kStreamOK) handles[filled++] = GetHandle();
  *count = filled;
  return status_;
}

// --- Raw bytes --------------------------------------------------------------

int32_t VStream::ReadRaw(void* buffer, int32_t* length, bool clearOnAbort) {
  // Shared by ReadBytes and ReadBlock, which differ only after an abort: the first sets the length
  // to 0, the second leaves the requested length in place.
  if (status_ != kStreamOK) {
    *length = 0;
    return status_;
  }
  if (Aborted(*length)) {
    if (clearOnAbort) *length = 0;
    return status_;
  }
  // ReadData replaces the requested length with the number of bytes delivered, which can be
  // smaller at the end of the data.
  SetStatus(ReadData(buffer, length));
  return status_;
}

int32_t VStream::WriteRaw(const void* bytes, int32_t length) {
  if (!Passes(Gate::kZero) || Aborted(length)) return status_;
  SetStatus(WriteData(bytes, length));
  return status_;
}

int32_t VStream::ReadBytes(void* buffer, int32_t* length) { return ReadRaw(buffer, length, true); }
int32_t VStream::ReadBlock(void* buffer, int32_t* length) { return ReadRaw(buffer, length, false); }
int32_t VStream::PutBytes(const void* bytes, int32_t length) { return WriteRaw(bytes, length); }
int32_t VStream::PutBlock(const void* bytes, int32_t length) { return WriteRaw(bytes, length); }

// --- Arrays -----------------------------------------------------------------

namespace {

// The byte size of count elements, or -1 when it does not fit a stream.
int32_t ArrayBytes(int32_t count, int32_t width) {
  // Divides instead of multiplying first, so the test itself cannot overflow: with width 4 the
  // largest count is 536870911, and one more answers -1.
  if (count > INT32_MAX / width) return -1;
  return count * width;
}

}  // namespace

int32_t VStream::ReadIntegers(void* values, int32_t* count, int32_t width) {
  // After this, 0 means nothing was asked for and -1 means the size does not fit. The request has
  // to be taken now, because count is cleared before the first return.
  int32_t bytes = *count > 0 ? ArrayBytes(*count, width) : 0;
  *count = 0;
  if (status_ != kStreamOK || bytes == 0) return status_;
  if (bytes < 0) {
    status_ = kStreamEndOfData;
    return status_;
  }
  if (Aborted(bytes)) return status_;
  // The call changes bytes to what really arrived, and the count is rounded down: 7 bytes of
  // shorts make 3 values.
  SetStatus(ReadData(values, &bytes));
  *count = bytes / width;
  // Whole values that did arrive before the end are still usable.
  if (status_ <= kStreamEndOfData && NeedsSwap()) SwapIntegers(values, *count, width);
  return status_;
}

int32_t VStream::WriteIntegers(const void* values, int32_t count, int32_t width) {
  if (status_ != kStreamOK || count <= 0) return status_;
  int32_t bytes = ArrayBytes(count, width);
  if (bytes < 0) {
    status_ = kStreamCannotGrow;
    return status_;
  }
  if (Aborted(bytes)) return status_;
  // Without a swap the caller's array can go out directly and no memory is needed.
  if (!NeedsSwap()) {
    SetStatus(WriteData(values, bytes));
    return status_;
  }
  // The caller's values stay as they are: reverse a copy.
  void* copy = gMemoryManager->NewPointer(static_cast<uint32_t>(bytes));
  if (copy == nullptr) {
    status_ = kStreamOutOfMemory;
    return status_;
  }
  std::memcpy(copy, values, bytes);
  SwapIntegers(copy, count, width);
  SetStatus(WriteData(copy, bytes));
  // The copy is released before returning, whatever the write answered.
  gMemoryManager->DisposePointer(copy);
  return status_;
}

int32_t VStream::ReadShorts(int16_t* values, int32_t* count) { return ReadIntegers(values, count, 2); }
int32_t VStream::ReadUniChars(char16_t* values, int32_t* count) { return ReadIntegers(values, count, 2); }
int32_t VStream::ReadLongs(int32_t* values, int32_t* count) { return ReadIntegers(values, count, 4); }
int32_t VStream::PutShorts(const int16_t* values, int32_t count) { return WriteIntegers(values, count, 2); }
int32_t VStream::PutLongs(const int32_t* values, int32_t count) { return WriteIntegers(values, count, 4); }

int32_t VStream::ReadReals(double* values, int32_t* count) {
  // The width comes from the stream's side, 10 bytes for extended and 8 otherwise, and the size
  // check depends on it.
  const int32_t width = RealWidthOf(firstOrder_);
  int32_t bytes = *count > 0 ? ArrayBytes(*count, width) : 0;
  *count = 0;
  if (!Passes(Gate::kNotPositive) || bytes == 0) return status_;
  if (bytes < 0) {
    status_ = kStreamEndOfData;
    return status_;
  }
  if (Aborted(bytes)) return status_;
  // Doubles have the same size on both sides here, so they are read straight into the caller's
  // array and swapped in place.
  if (width == kDoubleWidth) {
    SetStatus(ReadData(values, &bytes));
    *count = bytes / width;
    if (status_ == kStreamOK && IsCrossPair(firstOrder_, secondOrder_)) SwapDoubleArray(values, *count);
    return status_;
  }
  // Extended values are larger than the doubles they become: 100 of them take 1000 bytes while the
  // caller's array holds 800, so they need a block of their own.
  void* block = gMemoryManager->NewPointer(static_cast<uint32_t>(bytes));
  if (block == nullptr) {
    status_ = kStreamOutOfMemory;
    return status_;
  }
  SetStatus(ReadData(block, &bytes));
  *count = bytes / width;
  if (status_ == kStreamOK) {
    RealsFromExtended80(block, values, *count);
    if (secondOrder_ == kBigEndian) SwapDoubleArray(values, *count);
  }
  gMemoryManager->DisposePointer(block);
  return status_;
}

int32_t VStream::PutReals(const double* values, int32_t count) {
  if (status_ != kStreamOK || count <= 0) return status_;
  const int32_t width = RealWidthOf(secondOrder_);
  int32_t bytes = ArrayBytes(count, width);
  if (bytes < 0) {
    status_ = kStreamCannotGrow;
    return status_;
  }
  if (Aborted(bytes)) return status_;
  // The caller's array can be written as it is only when the width and the order both match;
  // otherwise the values are converted into a block.
  if (width == kDoubleWidth && !IsCrossPair(firstOrder_, secondOrder_)) {
    SetStatus(WriteData(values, bytes));
    return status_;
  }
  uint8_t* block = static_cast<uint8_t*>(gMemoryManager->NewPointer(static_cast<uint32_t>(bytes)));
  if (block == nullptr) {
    status_ = kStreamOutOfMemory;
    return status_;
  }
  // RealToStream fills exactly width bytes at each step, because both follow from the second code.
  // It gets each double by value, so the caller's array stays unchanged.
  for (int32_t i = 0; i < count; ++i) RealToStream(values[i], firstOrder_, secondOrder_, block + i * width);
  SetStatus(WriteData(block, bytes));
  gMemoryManager->DisposePointer(block);
  return status_;
}

// --- Text -------------------------------------------------------------------

int32_t VStream::PutHex(const void* bytes, int32_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The digits go out a block at a time: a picture's text runs to megabytes.
  static constexpr int32_t kBlockBytes = 2048;
  // The watcher is asked once for the whole text, two digits per byte, and not again for each
  // block.
  if (Aborted(ClampedBytes(int64_t{length} * 2))) return status_;
  const uint8_t* source = static_cast<const uint8_t*>(bytes);
  char block[kBlockBytes * 2];
  for (int32_t done = 0; done < length && status_ == kStreamOK;) {
    // A length of 5000 goes out as 2048, 2048 and 904 bytes, and a failed write ends the loop
    // before the next block.
    const int32_t count = std::min(length - done, kBlockBytes);
    for (int32_t i = 0; i < count; ++i) {
      // The high half comes first, so 0x3F becomes "3F".
      block[2 * i] = kDigits[source[done + i] >> 4];
      block[2 * i + 1] = kDigits[source[done + i] & 0x0F];
    }
    SetStatus(WriteData(block, count * 2));
    done += count;
  }
  return status_;
}

// Writes the characters without the closing zero and nothing at all for null. WriteData is called
// directly, so the watcher is not asked and the answer is not stored here.
int32_t VStream::PutCString(const char* text) {
  if (text == nullptr) return status_;
  return WriteData(text, static_cast<int32_t>(std::strlen(text)));
}

// --- Buffer-backed streams --------------------------------------------------

int32_t VStream::ReadFromBuffer(const uint8_t* data, int32_t length, int32_t* position,
                                void* buffer, int32_t wanted, int32_t* count) {
  *count = 0;
  // A position exactly at the end is allowed and leaves 0 bytes to copy. One beyond it must stop
  // here, or the subtraction below would give a negative count.
  if (*position > length) {
    SetStatus(kStreamEndOfData);
    return kStreamEndOfData;
  }
  const int32_t copied = std::min(wanted, length - *position);
  if (copied > 0) std::memcpy(buffer, data + *position, copied);
  *position += copied;
  *count = copied;
  // A full read leaves the status alone, and so does a read of 0 bytes at the end. A short read
  // still delivers its bytes and moves the position before reporting the end.
  if (copied == wanted) return kStreamOK;
  SetStatus(kStreamEndOfData);
  return kStreamEndOfData;
}

int32_t VStream::SetBufferPosition(int32_t* position, int32_t target) {
  // A stopped stream cannot be repositioned, but one that only reached the end of data can, and
  // the new position clears that status. There is no upper limit here; a later read or write deals
  // with a position past the end.
  if (status_ > kStreamEndOfData) return status_;
  // A position before the data would make the next copy land outside it.
  if (target < 0) {
    SetStatus(kStreamEndOfData);
    return kStreamEndOfData;
  }
  *position = target;
  SetStatus(kStreamOK);
  return kStreamOK;
}

int32_t VStream::SkipFrom(int32_t position, int32_t delta) {
  // The sum is made in 64 bits, since 2147483647 + 1 would overflow 32. It is then clamped and
  // passed to the virtual SetPosition, so each stream applies its own rules to negative and far
  // positions.
  const int64_t target = int64_t{position} + delta;
  return SetPosition(static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)));
}

// --- Search -----------------------------------------------------------------

int32_t VStream::FindInBuffer(const uint8_t* data, int32_t position, int32_t length,
                              const void* pattern, int32_t width) const {
  // Any status other than 0, the end of data included, finds nothing, and so does a stream without
  // a locked block.
  if (status_ != kStreamOK || data == nullptr || position < 0) return 0;
  // The last possible start is length - width, so the comparison never reads past the data; with
  // less than width left the loop does not run.
  for (int32_t offset = position; offset <= length - width; ++offset) {
    // The offset is answered plus one, so that 0 can mean not found. The bytes are compared as
    // they lie in memory, without regard to the stream's byte orders.
    if (std::memcmp(data + offset, pattern, width) == 0) return offset + 1;
  }
  return 0;
}
