/*
 * Reads and writes a host field through a memory handle, keeping position, data length and handle
 * capacity apart. Opening for reading locks a handle fetched from the host; opening for writing
 * starts an empty one that grows with the writes and reaches the host only on closing. The writing
 * flag decides who owns the handle, so it must be right whenever the handle is dropped. The data
 * pointer is valid only while the handle is locked, so each resize unlocks first and locks again
 * afterwards.
 */
#include "host/VHostFieldStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

namespace {

// Room added beyond each overflowing write, so a run of small writes
// resizes about once per kilobyte.
constexpr int64_t kGrowthSlack = 1024;

}  // namespace

VHostFieldStream::VHostFieldStream(int16_t table, int16_t field, bool numbering)
    : table_(table), field_(field), numbering_(numbering) {}

VHostFieldStream::~VHostFieldStream() { DropHandle(); }

// --- Host calls -------------------------------------------------------------

bool VHostFieldStream::IsStreamableField() const {
  const int32_t kind = VHostBridge::GetFieldKind(table_, field_, numbering_);
  return kind == kHostTextKind || kind == kHostFieldPictureKind || kind == kHostBlobKind;
}

// Dropping first also clears the writing flag, so the host's handle taken below will not be freed
// as the stream's own.
bool VHostFieldStream::FetchField() {
  DropHandle();
  if (!IsStreamableField()) return false;
  VHostCallBlock block;
  PutField(block, table_, field_, numbering_);
  VHostBridge::Call(kReadFieldSelector, &block);
  const ToolboxHandle handle = block.GetU32(VHostCallBlock::kTextHandle);
  if (block.Failed() || handle == 0 || block.GetI16(VHostCallBlock::kHandleLength) == 0)
    return false;
  handle_ = handle;
  // The size is taken from the handle, not from the 16-bit length in the block, which cannot
  // express data longer than 32767 bytes.
  capacity_ = tbport::GetHandleSize(handle);
  length_ = capacity_;
  position_ = 0;
  return true;
}

// Leaves the stream's state alone: on true the caller must forget the handle, on false it still
// owns it.
bool VHostFieldStream::StoreField() {
  if (!IsStreamableField()) return false;
  VHostCallBlock block;
  PutField(block, table_, field_, numbering_);
  block.SetU32(VHostCallBlock::kTextHandle, handle_);
  PutFieldDataLength(block, length_);
  VHostBridge::Call(kWriteFieldSelector, &block);
  return !block.Failed();
}

// --- Opening and closing ----------------------------------------------------

int32_t VHostFieldStream::OpenForReading() {
  // The status is left unchanged here, so a stream already in use goes on working.
  if (handle_ != 0) return kStreamAlreadyOpen;
  if (!IsStreamableField() || !FetchField()) {
    SetStatus(kFieldStreamNotFetched);
    return kFieldStreamNotFetched;
  }
  Lock();
  writing_ = false;
  SetStatus(kStreamOK);
  return kStreamOK;
}

int32_t VHostFieldStream::OpenForWriting() {
  if (handle_ != 0) return kStreamAlreadyOpen;
  // Starts with no bytes, so the first write that has data always takes the growing path.
  handle_ = tbport::NewHandle(0);
  if (handle_ == 0) {
    SetStatus(kStreamCannotGrow);
    return kStreamCannotGrow;
  }
  Lock();
  position_ = 0;
  length_ = 0;
  capacity_ = 0;
  writing_ = true;
  SetStatus(kStreamOK);
  return kStreamOK;
}

int32_t VHostFieldStream::CloseReading() {
  const int32_t before = GetStatus();
  if (handle_ == 0) return before;
  if (writing_) return kFieldStreamReadingWhileWriting;
  // After an error the handle is kept and the stream stays open; the destructor then lets go of
  // it.
  if (before > kStreamEndOfData) return before;
  // The field's data is the host's: it is let go, never freed.
  DropHandle();
  SetStatus(kStreamNotOpen);
  return before;
}

int32_t VHostFieldStream::CloseWriting(bool setSize) {
  if (handle_ == 0) return GetStatus();
  if (!writing_) return kFieldStreamNotWriting;
  if (GetStatus() > kStreamEndOfData) return GetStatus();
  // The handle is resized and given away unlocked. The position plays no part: everything up to
  // the data length is stored.
  Unlock();
  // "The whole handle" must mean the data, not the room beyond it.
  if (setSize || length_ > kLongestFieldLength) tbport::SetHandleSize(handle_, length_);
  int32_t answer = kStreamOK;
  if (StoreField()) {
    // The host owns the handle now.
    handle_ = 0;
  } else {
    answer = kFieldStreamNotStored;
  }
  // After a successful store the handle is already 0 and only the fields are reset; after a failed
  // one the writing flag is still set, so the handle is freed here.
  DropHandle();
  SetStatus(kStreamNotOpen);
  return answer;
}

// The order matters: unlocking needs the handle, and the writing flag must be read before it is
// cleared.
void VHostFieldStream::DropHandle() {
  Unlock();
  if (writing_ && handle_ != 0) tbport::DisposeHandle(handle_);
  handle_ = 0;
  writing_ = false;
  position_ = 0;
  length_ = 0;
  capacity_ = 0;
}

void VHostFieldStream::Lock() {
  // An empty handle has no address and is not locked.
  data_ = static_cast<uint8_t*>(tbport::HLock(handle_));
}

// A null pointer means nothing is locked, so a second call does nothing.
void VHostFieldStream::Unlock() {
  if (data_ == nullptr) return;
  tbport::HUnlock(handle_);
  data_ = nullptr;
}

// --- Transfers --------------------------------------------------------------

int32_t VHostFieldStream::WriteData(const void* bytes, int32_t length) {
  if (GetStatus() != kStreamOK) return GetStatus();
  if (!writing_) return kFieldStreamNotWriting;
  length = std::max(length, 0);
  // Added in 64 bits, because a position near the 32-bit limit plus the length would overflow.
  const int64_t end = int64_t{position_} + length;
  // A first write of 10 bytes asks for 1034, and later writes ending at or before 1034 need no
  // resize.
  if (end > capacity_) {
    Unlock();
    const int64_t size = end + kGrowthSlack;
    if (size <= INT32_MAX) tbport::SetHandleSize(handle_, static_cast<int32_t>(size));
    Lock();
    // The real size tells whether the resize worked. If it did not, the length and position are
    // untouched, but the status set below stops further writes.
    capacity_ = tbport::GetHandleSize(handle_);
    if (end > capacity_ || data_ == nullptr) {
      SetStatus(kStreamCannotGrow);
      return kStreamCannotGrow;
    }
  }
  // Bytes between the end of the data and a position set beyond it would
  // otherwise be whatever the allocation left there.
  if (position_ > length_) std::memset(data_ + length_, 0, position_ - length_);
  // Copying from a null pointer is undefined even for no bytes, so an empty write skips it. It
  // still extends the data when the position lies beyond the end.
  if (length > 0) std::memcpy(data_ + position_, bytes, length);
  position_ = static_cast<int32_t>(end);
  // Overwriting bytes inside the data must not shorten it.
  length_ = std::max(length_, position_);
  return kStreamOK;
}

int32_t VHostFieldStream::ReadData(void* buffer, int32_t* length) {
  // The wanted count is saved before the same variable is cleared, so every early return reports 0
  // bytes read.
  const int32_t wanted = std::max(*length, 0);
  *length = 0;
  if (GetStatus() != kStreamOK) return GetStatus();
  if (writing_) return kFieldStreamReadingWhileWriting;
  return ReadFromBuffer(data_, length_, &position_, buffer, wanted, length);
}

// --- Length and position ----------------------------------------------------

int32_t VHostFieldStream::GetPosition() {
  if (handle_ == 0 || GetStatus() > kStreamEndOfData) return -1;
  return position_;
}

// Growing only reserves room: with 10 bytes written, a length of 100 leaves the data length at 10.
// A negative length skips the resize and can never match the handle's size, so it ends as "cannot
// grow".
int32_t VHostFieldStream::SetLength(int32_t length) {
  if (GetStatus() != kStreamOK) return GetStatus();
  if (!writing_) return kFieldStreamCannotResize;
  Unlock();
  if (length >= 0) tbport::SetHandleSize(handle_, length);
  capacity_ = tbport::GetHandleSize(handle_);
  if (capacity_ != length) {
    SetStatus(kStreamCannotGrow);
    return kStreamCannotGrow;
  }
  Lock();
  // Bytes past a shorter size are gone: neither the length nor the store
  // may bring them back as undefined bytes.
  length_ = std::min(length_, length);
  return kStreamOK;
}

int32_t VHostFieldStream::SetPosition(int32_t position) {
  return SetBufferPosition(&position_, position);
}

int32_t VHostFieldStream::Skip(int32_t delta) { return SkipFrom(position_, delta); }

// --- Search -----------------------------------------------------------------

int32_t VHostFieldStream::Find(const void* pattern, int32_t width) {
  return FindInBuffer(data_, position_, length_, pattern, width);
}

int32_t VHostFieldStream::FindByte(uint8_t byte) { return Find(&byte, 1); }
// The value's bytes are sought as this machine holds them in memory.
int32_t VHostFieldStream::FindShort(int16_t value) { return Find(&value, 2); }
int32_t VHostFieldStream::FindLong(int32_t value) { return Find(&value, 4); }
