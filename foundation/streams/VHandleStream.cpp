#include "foundation/streams/VHandleStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"

namespace {

// Room added beyond each overflowing write. The room also grows by at
// least half of what the handle holds, so a long run of small writes
// resizes the handle a logarithmic number of times: each resize may copy
// the whole block.
constexpr int64_t kGrowthSlack = 1024;
constexpr int64_t kGrowthDivisor = 2;

int32_t HandleSize(VMemoryHandle handle) {
  if (handle == 0) return 0;
  return static_cast<int32_t>(gMemoryManager->GetHandleSize(handle));
}

}  // namespace

VHandleStream::VHandleStream(VMemoryHandle* handle) {
  if (handle == nullptr) return;
  if (*handle == 0) *handle = gMemoryManager->NewEmptyHandle();
  handle_ = *handle;
  length_ = HandleSize(handle_);
  allocated_ = length_;
}

// --- Opening and closing ----------------------------------------------------

int32_t VHandleStream::OpenForReading() {
  if (open_) return kStreamAlreadyOpen;
  if (handle_ == 0) return kStreamNoHandle;
  if (!Relock()) {
    SetStatus(kStreamCannotLock);
    return kStreamCannotLock;
  }
  open_ = true;
  writing_ = false;
  length_ = HandleSize(handle_);
  allocated_ = length_;
  writtenEnd_ = 0;
  position_ = 0;
  SetStatus(kStreamOK);
  return kStreamOK;
}

int32_t VHandleStream::OpenForWriting() {
  if (open_) return kStreamAlreadyOpen;
  if (handle_ == 0) return kStreamNoHandle;
  if (gMemoryManager->IsLocked(handle_)) return kStreamLockedElsewhere;
  length_ = HandleSize(handle_);
  if (length_ > 0 && !Relock()) {
    SetStatus(kStreamOutOfMemory);
    return kStreamOutOfMemory;
  }
  allocated_ = length_;
  writtenEnd_ = 0;
  position_ = 0;
  open_ = true;
  writing_ = true;
  SetStatus(kStreamOK);
  return kStreamOK;
}

int32_t VHandleStream::CloseReading() {
  if (!open_) return GetStatus();
  if (writing_) return kStreamReadingWhileWriting;
  const int32_t before = GetStatus();
  Unlock();
  Clear();
  SetStatus(kStreamNotOpen);
  return before;
}

int32_t VHandleStream::CloseWriting(bool setSize) {
  if (!open_) return GetStatus();
  if (!writing_) return kStreamNotWriting;
  const int32_t before = GetStatus();
  int32_t answer = before;
  // The stream's own lock goes in every case, or the handle could never be
  // resized again; a stopped stream (above 200) keeps the handle's size.
  Unlock();
  const bool resize = setSize && before <= kStreamEndOfData;
  if (resize && !gMemoryManager->SetHandleSize(handle_, static_cast<uint32_t>(writtenEnd_)) &&
      answer == kStreamOK) {
    answer = kStreamCannotGrow;
  }
  Clear();
  SetStatus(kStreamNotOpen);
  return answer;
}

// --- Transfers --------------------------------------------------------------

int32_t VHandleStream::WriteData(const void* bytes, int32_t length) {
  if (GetStatus() != kStreamOK) return GetStatus();
  if (!writing_) return kStreamNotWriting;
  length = std::max(length, 0);
  const int64_t end = int64_t{position_} + length;
  if (data_ == nullptr || end > allocated_) {
    const int32_t grown = Grow(end);
    if (grown != kStreamOK) return grown;
  }
  // Bytes between the old end and a position set beyond it would otherwise
  // be whatever the allocation left there.
  if (position_ > length_) std::memset(data_ + length_, 0, position_ - length_);
  if (length > 0) std::memcpy(data_ + position_, bytes, length);
  position_ = static_cast<int32_t>(end);
  length_ = std::max(length_, position_);
  writtenEnd_ = std::max(writtenEnd_, position_);
  return kStreamOK;
}

int32_t VHandleStream::ReadData(void* buffer, int32_t* length) {
  const int32_t wanted = std::max(*length, 0);
  *length = 0;
  if (GetStatus() != kStreamOK) return GetStatus();
  if (writing_) return kStreamReadingWhileWriting;
  if (!open_) return kStreamNotOpen;
  return ReadFromBuffer(data_, length_, &position_, buffer, wanted, length);
}

int32_t VHandleStream::Grow(int64_t needed) {
  const int64_t geometric =
      std::min<int64_t>(int64_t{allocated_} + allocated_ / kGrowthDivisor, INT32_MAX);
  const int64_t size = std::max(needed + kGrowthSlack, geometric);
  Unlock();
  if (size > INT32_MAX || !gMemoryManager->SetHandleSize(handle_, static_cast<uint32_t>(size))) {
    SetStatus(kStreamCannotGrow);
    return kStreamCannotGrow;
  }
  allocated_ = static_cast<int32_t>(size);
  if (!Relock()) {
    SetStatus(kStreamCannotGrow);
    return kStreamCannotGrow;
  }
  return kStreamOK;
}

// --- Length and position ----------------------------------------------------

int32_t VHandleStream::GetPosition() {
  if (!open_ || GetStatus() > kStreamEndOfData) return -1;
  return position_;
}

int32_t VHandleStream::SetLength(int32_t length) {
  if (GetStatus() != kStreamOK) return GetStatus();
  if (!writing_) return kStreamNotWriting;
  Unlock();
  if (length < 0 || !gMemoryManager->SetHandleSize(handle_, static_cast<uint32_t>(length))) {
    SetStatus(kStreamCannotGrow);
    return kStreamCannotGrow;
  }
  allocated_ = length;
  // An empty handle stays unlocked until the next write grows it.
  if (length > 0 && !Relock()) {
    SetStatus(kStreamCannotGrow);
    return kStreamCannotGrow;
  }
  // Bytes past a shorter size are gone: neither the length nor the cut at
  // closing may bring them back as undefined bytes.
  length_ = std::min(length_, length);
  writtenEnd_ = std::min(writtenEnd_, length);
  return kStreamOK;
}

int32_t VHandleStream::SetPosition(int32_t position) {
  return SetBufferPosition(&position_, position);
}

int32_t VHandleStream::Skip(int32_t delta) { return SkipFrom(position_, delta); }

// --- Search -----------------------------------------------------------------

int32_t VHandleStream::Find(const void* pattern, int32_t width) {
  if (!open_) return 0;
  return FindInBuffer(data_, position_, length_, pattern, width);
}

int32_t VHandleStream::FindByte(uint8_t byte) { return Find(&byte, 1); }
int32_t VHandleStream::FindShort(int16_t value) { return Find(&value, 2); }
int32_t VHandleStream::FindLong(int32_t value) { return Find(&value, 4); }

// --- Lock -------------------------------------------------------------------

bool VHandleStream::Relock() {
  data_ = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_));
  return data_ != nullptr;
}

void VHandleStream::Unlock() {
  if (data_ == nullptr) return;
  gMemoryManager->UnlockHandle(handle_);
  data_ = nullptr;
}

void VHandleStream::Clear() {
  open_ = false;
  writing_ = false;
  data_ = nullptr;
  position_ = 0;
  length_ = 0;
  writtenEnd_ = 0;
  allocated_ = 0;
}
