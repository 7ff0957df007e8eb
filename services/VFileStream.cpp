/*
 * Moves typed data between callers and a file item through one buffer, which holds either bytes
 * read ahead or bytes waiting to be written. The buffer covers the file from bufferStart_ for
 * extent_ bytes, while position_ is where the next transfer happens. ReadData and WriteData serve
 * what fits the buffer and leave the rest to ReadGeneral and WriteGeneral. The item's own file
 * position is shared with searches and other streams, so each transfer sets it first. An open must
 * come before transfers, and CloseWriting is what flushes the last bytes and gives the file its
 * final length.
 */
#include "services/VFileStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"

namespace {

constexpr uint32_t kDefaultCapacity = 0x10000;
constexpr uint32_t kSearchWindow = 1024;
// Kept in 64 bits, like the sums compared with it, so that a sum past 32 bits shows as too large
// instead of wrapping round to a small position.
constexpr uint64_t kLastPosition = 0xFFFFFFFF;

// Stream statuses of this class beyond those of the file item.
constexpr int32_t kReadingWhileWriting = kStreamReadingWhileWriting;
constexpr int32_t kWritingWhileReading = kStreamNotWriting;
constexpr int32_t kNoItem = kFileMissing;

// Typed transfers are 1 to 8 bytes: copied in place of a call.
void CopyBytes(void* to, const void* from, uint32_t count) {
  switch (count) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, count); break;
  }
}

}  // namespace

VFileStream::VFileStream(VFileItem& item, bool openFlag) : item_(&item), openFlag_(openFlag) {
  SetStatus(kStreamNotOpen);
}

// The item must outlive a stream that is still open, since it is used here. Bytes waiting in the
// buffer are dropped, not written: call CloseWriting or FlushBuffer before that.
VFileStream::~VFileStream() {
  FreeBuffer();
  if (open_ && writing_ && item_->GetAttachedStream() == this) item_->AttachStream(nullptr);
  if (open_ && ownsOpen_) item_->Close(true);
}

// Stores any result as the status, success included, and hands it back, so a caller can set and
// return in one step.
int32_t VFileStream::Fail(int32_t status) {
  SetStatus(status);
  return status;
}

void VFileStream::TakeBuffer() {
  FreeBuffer();
  if (capacity_ == 0) return;
  // A reader needs no more room than the file has bytes: 65536 becomes 150 for a file of 150
  // bytes. For an empty file it becomes 0 and no buffer is taken.
  if (!writing_) capacity_ = std::min(capacity_, size_);
  // A stream opens even when memory is short: halve until a block comes.
  while (capacity_ > 0) {
    buffer_ = static_cast<uint8_t*>(gMemoryManager->NewPointer(capacity_));
    if (buffer_) break;
    capacity_ /= 2;
  }
  bufferStart_ = 0;
  extent_ = 0;
  // An empty file works without a buffer, so only a file with bytes in it turns the lack of one
  // into an error.
  if (size_ != 0 && !buffer_) SetStatus(kFileOutOfMemory);
}

void VFileStream::FreeBuffer() {
  if (buffer_) gMemoryManager->DisposePointer(buffer_);
  buffer_ = nullptr;
}

int32_t VFileStream::OpenForReading() {
  if (open_) return kStreamAlreadyOpen;
  if (!item_) return kNoItem;
  ownsOpen_ = false;
  // States up to kExists mean that the file is not open. An item that is already open is used as
  // it is, and ownsOpen_ stays false so that closing the stream leaves it open.
  if (item_->GetState() <= VFileSystemItem::kExists)
    ownsOpen_ = item_->Open(1, openFlag_) == kFileOK;
  if (item_->GetState() <= VFileSystemItem::kExists) return kFileCannotOpen;
  SetStatus(kStreamOK);
  open_ = true;
  writing_ = false;
  position_ = 0;
  bufferStart_ = 0;
  extent_ = 0;
  size_ = static_cast<uint32_t>(std::max(item_->GetSize(), 0));
  // A capacity of 0 set before opening means the default here; only on an open stream does 0 mean
  // working without a buffer.
  if (capacity_ == 0) capacity_ = kDefaultCapacity;
  TakeBuffer();
  return GetStatus();
}

int32_t VFileStream::OpenForWriting() {
  if (open_) return kStreamAlreadyOpen;
  if (!item_) return kFileCannotOpen;
  if (item_->GetAttachedStream()) return kStreamAlreadyOpen;
  // A file opened for reading by someone else is refused rather than reopened; only an item that
  // is not open yet is opened here.
  if (item_->GetState() == VFileSystemItem::kOpenForReading) return kFileNotWritable;
  ownsOpen_ = false;
  if (item_->GetState() <= VFileSystemItem::kOpenForReading)
    ownsOpen_ = item_->Open(2, openFlag_) == kFileOK;
  if (item_->GetState() <= VFileSystemItem::kOpenForReading) return kFileCannotOpen;
  SetStatus(kStreamOK);
  open_ = true;
  writing_ = true;
  position_ = 0;
  size_ = static_cast<uint32_t>(std::max(item_->GetSize(), 0));
  // From here on other streams on this item find the writer through it, and a second writer is
  // turned away.
  item_->AttachStream(this);
  if (capacity_ == 0) capacity_ = kDefaultCapacity;
  TakeBuffer();
  return GetStatus();
}

int32_t VFileStream::CloseReading() {
  if (!open_) return GetStatus();
  if (writing_) return kReadingWhileWriting;
  FreeBuffer();
  open_ = false;
  int32_t result = GetStatus();
  // When the stream opened the file, the result of closing it replaces the stream's status, so a
  // reader that stopped at the end of data still closes with success.
  if (ownsOpen_) result = item_->Close(true);
  ownsOpen_ = false;
  SetStatus(kStreamNotOpen);
  return result;
}

int32_t VFileStream::CloseWriting(bool setSize) {
  if (!open_) return GetStatus();
  if (!writing_) return kWritingWhileReading;
  // The flush needs the buffer and the writing flag, so it precedes everything that takes them
  // down.
  FlushBuffer();
  const int32_t flushed = GetStatus();
  item_->AttachStream(nullptr);
  FreeBuffer();
  open_ = false;
  if (setSize) item_->SetEndOfFile(static_cast<int32_t>(size_));
  int32_t result = flushed;
  // The last bytes may not have reached the disk: that outranks a clean
  // close of the file.
  if (ownsOpen_) {
    const int32_t closed = item_->Close(true);
    if (result == kStreamOK) result = closed;
  }
  ownsOpen_ = false;
  SetStatus(kStreamNotOpen);
  return result;
}

void VFileStream::FlushBuffer() {
  // A positive status blocks the write, while kFileFailed (-1) does not.
  if (GetStatus() > 0 || !writing_ || extent_ == 0) return;
  int32_t result = item_->SetPosition(static_cast<int32_t>(bufferStart_));
  if (result == kFileOK) result = item_->Write(buffer_, static_cast<int32_t>(extent_));
  SetStatus(result);
  // The callers have already set position_ to where the next bytes go, so the emptied buffer
  // starts there.
  bufferStart_ = position_;
  extent_ = 0;
}

int32_t VFileStream::WriteData(const void* bytes, int32_t length) {
  // Most writes land in the buffer after the bytes already there.
  if (GetStatus() == kStreamOK && writing_ && buffer_ && extent_ != 0 && length > 0 &&
      position_ >= bufferStart_) {
    const uint64_t end = uint64_t{position_} + static_cast<uint32_t>(length);
    if (end <= uint64_t{bufferStart_} + capacity_ && end <= kLastPosition) {
      CopyBytes(buffer_ + (position_ - bufferStart_), bytes, static_cast<uint32_t>(length));
      position_ = static_cast<uint32_t>(end);
      extent_ = std::max(extent_, position_ - bufferStart_);
      size_ = std::max(size_, position_);
      return kStreamOK;
    }
  }
  return WriteGeneral(bytes, length);
}

[[gnu::noinline]] int32_t VFileStream::WriteGeneral(const void* bytes, int32_t length) {
  if (GetStatus() != kStreamOK) return GetStatus();
  if (!writing_) return kWritingWhileReading;
  if (length <= 0) return kStreamOK;
  const uint64_t end = uint64_t{position_} + static_cast<uint64_t>(length);
  if (end > kLastPosition) return Fail(kFileFailed);
  // Waiting bytes go out before a write that lies ahead of the buffer or passes its end. With 10
  // bytes held from 0 and a capacity of 65536, a write of 70000 ends at 70010: the 10 are flushed,
  // and since 10 + 65536 is still below 70010, the 70000 go straight to the file.
  if (position_ < bufferStart_ || uint64_t{bufferStart_} + capacity_ < end) {
    FlushBuffer();
    if (GetStatus() != kStreamOK) return GetStatus();
  }
  if (extent_ == 0) bufferStart_ = position_;
  if (uint64_t{bufferStart_} + capacity_ < end || !buffer_) {
    int32_t result = item_->SetPosition(static_cast<int32_t>(position_));
    if (result == kFileOK) result = item_->Write(bytes, length);
    if (result != kFileOK) return Fail(result);
  } else {
    std::memcpy(buffer_ + (position_ - bufferStart_), bytes, static_cast<size_t>(length));
    extent_ = std::max(extent_, static_cast<uint32_t>(end - bufferStart_));
  }
  position_ = static_cast<uint32_t>(end);
  size_ = std::max(size_, position_);
  // After a direct write nothing is held, so the buffer start follows the position.
  if (extent_ == 0) bufferStart_ = position_;
  return GetStatus();
}

int32_t VFileStream::ReadDirect(void* buffer, int32_t* length) {
  const int32_t result = item_->SetPosition(static_cast<int32_t>(position_));
  if (result != kFileOK) {
    *length = 0;
    return Fail(result);
  }
  const int32_t read = item_->Read(buffer, length);
  SetStatus(read);
  // The item puts the count it really read into length, and the position moves by that count.
  if (read == kFileOK) position_ += static_cast<uint32_t>(*length);
  return read;
}

int32_t VFileStream::ReadData(void* buffer, int32_t* length) {
  // Most reads find their bytes in the buffer, with no writer of the file.
  if (GetStatus() == kStreamOK && !writing_ && buffer_ && *length > 0 &&
      position_ >= bufferStart_ && !item_->GetAttachedStream()) {
    const auto wanted = static_cast<uint32_t>(*length);
    if (uint64_t{position_} + wanted <= uint64_t{bufferStart_} + extent_) {
      CopyBytes(buffer, buffer_ + (position_ - bufferStart_), wanted);
      position_ += wanted;
      return kStreamOK;
    }
  }
  return ReadGeneral(buffer, length);
}

[[gnu::noinline]] int32_t VFileStream::ReadGeneral(void* buffer, int32_t* length) {
  if (GetStatus() != kStreamOK) {
    *length = 0;
    return GetStatus();
  }
  if (writing_) {
    *length = 0;
    return kReadingWhileWriting;
  }
  if (*length <= 0) {
    *length = 0;
    return kStreamOK;
  }
  const auto wanted = static_cast<uint32_t>(*length);
  const uint64_t end = uint64_t{position_} + wanted;
  if (VFileStream* writer = item_->GetAttachedStream()) {
    // Another stream writes this file: its bytes go to the disk first.
    writer->FlushBuffer();
    item_->SetEndOfFile(static_cast<int32_t>(writer->size_));
    size_ = static_cast<uint32_t>(std::max(item_->GetSize(), 0));
    return ReadDirect(buffer, length);
  }
  if (buffer_ && position_ >= bufferStart_ && uint64_t{bufferStart_} + extent_ >= end) {
    std::memcpy(buffer, buffer_ + (position_ - bufferStart_), wanted);
    position_ += wanted;
    return kStreamOK;
  }
  if (wanted > capacity_ || !buffer_) return ReadDirect(buffer, length);
  int32_t result = item_->SetPosition(static_cast<int32_t>(position_));
  if (result != kFileOK) {
    extent_ = 0;
    *length = 0;
    return Fail(result);
  }
  bufferStart_ = position_;
  auto count = static_cast<int32_t>(capacity_);
  result = item_->Read(buffer_, &count);
  // Reaching the end of the file is normal here, since the read asks for a whole buffer and not
  // just for the wanted bytes.
  if (result != kFileOK && result != kFileEndOfFile) {
    // The buffer may be partly overwritten by now, so nothing in it may be served again.
    extent_ = 0;
    *length = 0;
    return Fail(result);
  }
  extent_ = static_cast<uint32_t>(count);
  uint32_t given = wanted;
  // Fewer bytes than wanted are still delivered. At 90 in a file of 150, a request for 100 gives
  // 60, moves the position to 150 and sets the end-of-data status.
  if (extent_ < wanted) {
    given = extent_;
    SetStatus(kStreamEndOfData);
  }
  std::memcpy(buffer, buffer_, given);
  *length = static_cast<int32_t>(given);
  position_ += given;
  return GetStatus();
}

int32_t VFileStream::GetPosition() {
  if (!open_) return -1;
  const int32_t status = GetStatus();
  if (status != kStreamOK && status != kStreamEndOfData) return -1;
  return static_cast<int32_t>(position_);
}

int32_t VFileStream::SetLength(int32_t length) {
  if (GetStatus() != kStreamOK) return GetStatus();
  if (!writing_) return kWritingWhileReading;
  size_ = static_cast<uint32_t>(length);
  // Cuts waiting bytes beyond the new length. With a buffer start of 100 and 50 bytes held, a
  // length of 120 keeps 20 and a length of 80 keeps none; the comparison stops the unsigned
  // difference from wrapping.
  extent_ = size_ < bufferStart_ ? 0 : std::min(extent_, size_ - bufferStart_);
  return Fail(item_->SetEndOfFile(length));
}

int32_t VFileStream::SetPosition(int32_t position) {
  // An end of data does not block moving; anything worse does.
  if (GetStatus() > kStreamEndOfData) return GetStatus();
  position_ = static_cast<uint32_t>(position);
  if (writing_) {
    // Moving past the held bytes writes them out first, so the buffer gets no gap. Moving back
    // within them keeps them, and later writes overwrite them in place.
    if (uint64_t{position_} > uint64_t{bufferStart_} + extent_) FlushBuffer();
    if (size_ < position_ && item_->SetEndOfFile(position) == kFileOK) size_ = position_;
  } else {
    // Standing exactly at the end is fine; one byte further is the end of data. Moving back clears
    // that status again.
    SetStatus(position_ > size_ ? kStreamEndOfData : kStreamOK);
  }
  return GetStatus();
}

int32_t VFileStream::Skip(int32_t delta) {
  if (GetStatus() > kStreamEndOfData) return GetStatus();
  const int64_t target = int64_t{position_} + delta;
  if (target < 0 || target > static_cast<int64_t>(kLastPosition)) return Fail(kFileFailed);
  // The cast through uint32_t keeps targets above 0x7FFFFFFF intact, since SetPosition reads its
  // argument as unsigned.
  return SetPosition(static_cast<int32_t>(static_cast<uint32_t>(target)));
}

// The answer counts from the start of the file, not from the position: a byte at offset 2500 gives
// 2501 wherever the search began. Neither position_ nor the buffer changes.
int32_t VFileStream::Find(const uint8_t* bytes, uint32_t width) {
  if (GetStatus() != kStreamOK || writing_ || !open_) return 0;
  uint8_t window[kSearchWindow];
  uint64_t windowStart = 0;
  uint64_t windowCount = 0;
  for (uint64_t offset = position_; offset + width <= size_; ++offset) {
    const uint8_t* here = nullptr;
    if (buffer_ && offset >= bufferStart_ && offset + width <= uint64_t{bufferStart_} + extent_) {
      here = buffer_ + (offset - bufferStart_);
    } else {
      // The window is reloaded at the current offset, not at its old end, so a value lying across
      // the edge is found. With 1024 bytes from 0 and a width of 4, offset 1021 needs 1025 bytes
      // and starts the next window.
      if (offset < windowStart || offset + width > windowStart + windowCount) {
        if (item_->SetPosition(static_cast<int32_t>(offset)) != kFileOK) return 0;
        int32_t count = kSearchWindow;
        const int32_t result = item_->Read(window, &count);
        if (result != kFileOK && result != kFileEndOfFile) return 0;
        windowStart = offset;
        windowCount = static_cast<uint32_t>(count);
        if (windowCount < width) return 0;
      }
      here = window + (offset - windowStart);
    }
    if (std::memcmp(here, bytes, width) == 0) return static_cast<int32_t>(offset + 1);
  }
  return 0;
}

// The values are compared as they lie in memory.
int32_t VFileStream::FindByte(uint8_t byte) { return Find(&byte, 1); }

int32_t VFileStream::FindShort(int16_t value) {
  uint8_t bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  return Find(bytes, sizeof value);
}

int32_t VFileStream::FindLong(int32_t value) {
  uint8_t bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  return Find(bytes, sizeof value);
}

int32_t VFileStream::SetBufferSize(uint32_t capacity) {
  // Flushing comes before freeing, or the waiting bytes would be lost with the old buffer.
  if (open_ && writing_) FlushBuffer();
  FreeBuffer();
  extent_ = 0;
  capacity_ = capacity;
  if (open_ && capacity_ != 0) TakeBuffer();
  return GetStatus();
}
