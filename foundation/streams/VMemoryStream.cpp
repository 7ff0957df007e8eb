#include "foundation/streams/VMemoryStream.h"

#include <algorithm>

// Without a block there is nothing to read, whatever length came with it.
VMemoryStream::VMemoryStream(const void* data, int32_t length)
    : data_(static_cast<const uint8_t*>(data)),
      length_(data == nullptr ? 0 : std::max(length, 0)) {}

int32_t VMemoryStream::OpenForReading() {
  if (open_) return kStreamAlreadyOpen;
  open_ = true;
  position_ = 0;
  SetStatus(kStreamOK);
  return kStreamOK;
}

// An open stream always closes, a stopped one too, or it could never be
// opened again; a stopped one answers the status it stopped with.
int32_t VMemoryStream::CloseReading() {
  if (!open_) return GetStatus();
  const int32_t before = GetStatus();
  open_ = false;
  position_ = 0;
  SetStatus(kStreamNotOpen);
  return before > kStreamEndOfData ? before : kStreamOK;
}

int32_t VMemoryStream::ReadData(void* buffer, int32_t* length) {
  const int32_t wanted = std::max(*length, 0);
  *length = 0;
  if (GetStatus() > kStreamOK) return GetStatus();
  if (!open_) return kStreamNotOpen;
  return ReadFromBuffer(data_, length_, &position_, buffer, wanted, length);
}

int32_t VMemoryStream::GetPosition() {
  if (!open_ || GetStatus() > kStreamEndOfData) return -1;
  return position_;
}

int32_t VMemoryStream::SetPosition(int32_t position) {
  if (GetStatus() > kStreamEndOfData) return GetStatus();
  // A position before the block would make the next read copy from outside it.
  if (position < 0) {
    SetStatus(kStreamEndOfData);
    return kStreamEndOfData;
  }
  position_ = position;
  SetStatus(position > length_ ? kStreamEndOfData : kStreamOK);
  return GetStatus();
}

int32_t VMemoryStream::Skip(int32_t delta) { return SkipFrom(position_, delta); }

int32_t VMemoryStream::Find(const void* pattern, int32_t width) {
  if (!open_) return 0;
  return FindInBuffer(data_, position_, length_, pattern, width);
}

int32_t VMemoryStream::FindByte(uint8_t byte) { return Find(&byte, 1); }
int32_t VMemoryStream::FindShort(int16_t value) { return Find(&value, 2); }
int32_t VMemoryStream::FindLong(int32_t value) { return Find(&value, 4); }
