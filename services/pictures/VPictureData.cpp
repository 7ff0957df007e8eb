/*
 * Carries what picture holders share: the size-and-bytes stream form, the first and latest error
 * codes, and ownership of one cached conversion. Size, format, handle and storage come from the
 * derived holder through virtual calls, so WriteTo pulls bytes through NativeHandle and ReadBody
 * pushes them back through SetBytes. Reading starts at the size, so a kind and format written
 * under the tag must already have been consumed.
 */
#include "services/pictures/VPictureData.h"

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"

VPictureData::~VPictureData() { delete cached_; }

int32_t VPictureData::Compare(VValue&, bool, int32_t) { return kNotComparable; }

int32_t VPictureData::Width() {
  // Zeroed first, so a GetSize that leaves its outputs alone answers 0.
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return width;
}

int32_t VPictureData::Height() {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return height;
}

void VPictureData::LoadFile(VFileItem&) {}

void VPictureData::WriteHex(VStream&) {}

void VPictureData::ReadHex(VStream&, char) {}

void VPictureData::SetError(int32_t code) {
  if (firstError_ == 0) firstError_ = code;
  // A zero code erases nothing: 600, 0, 100 in turn leave first 600 and last 100.
  if (code != 0) lastError_ = code;
}

void VPictureData::SetConvertedPicture(VPictureData* picture) {
  // Without this test, setting the same picture again would delete it and keep the dead pointer.
  if (picture == cached_) return;
  delete cached_;
  cached_ = picture;
}

void VPictureData::PutKindAndFormat(VStream& stream, int32_t tag) {
  if (tag != kValueStreamTag) return;
  stream.PutLong(kPictureKind);
  stream.PutLong(Format());
}

int32_t VPictureData::WriteTo(VStream& stream, int32_t tag) {
  PutKindAndFormat(stream, tag);
  const uint32_t handle = NativeHandle();
  // Treats the handle as a memory-manager handle; a holder with another kind must override
  // WriteTo.
  const uint32_t size = handle != 0 ? gMemoryManager->GetHandleSize(handle) : 0;
  const void* data = size > 0 ? gMemoryManager->LockHandle(handle) : nullptr;
  // A failed lock writes size 0, so the size still matches the bytes that follow.
  stream.PutLong(data != nullptr ? static_cast<int32_t>(size) : 0);
  if (data == nullptr) return stream.GetStatus();
  stream.PutBytes(data, static_cast<int32_t>(size));
  gMemoryManager->UnlockHandle(handle);
  return stream.GetStatus();
}

int32_t VPictureData::ReadFrom(VStream& stream, int32_t) {
  ReadBody(stream);
  return stream.GetStatus();
}

namespace {

// A damaged size must turn into neither a huge allocation nor a skip
// backwards: a negative size, or one past what the stream still holds when
// it knows that, is refused.
bool SizeFits(VStream& stream, int32_t size) {
  if (size < 0) return false;
  const int32_t position = stream.GetPosition();
  const int32_t length = stream.GetLength();
  // These positions mean the length is unknown, so the size is accepted.
  if (position < 0 || length < position) return true;
  // At position 10 of 30, a size of 20 fits and 21 does not; subtracting avoids overflowing
  // position + size.
  return size <= length - position;
}

}  // namespace

int32_t VPictureData::ReadBodySize(VStream& stream) {
  const int32_t size = stream.GetLong();
  if (stream.GetStatus() != kStreamOK) return 0;
  if (SizeFits(stream, size)) return size;
  // The status tells a refused size from a genuine 0, as both answer 0.
  stream.SetStatus(kStreamEndOfData);
  return 0;
}

VPictureData::BodyRead VPictureData::ReadBody(VStream& stream) {
  const int32_t size = ReadBodySize(stream);
  if (size == 0) return BodyRead::kNone;
  void* buffer = gMemoryManager->NewPointer(static_cast<uint32_t>(size));
  if (buffer == nullptr) {
    stream.Skip(size);
    return BodyRead::kNoBuffer;
  }
  int32_t count = size;
  stream.ReadBytes(buffer, &count);
  // The buffer is freed next, so SetBytes must take a copy.
  SetBytes(buffer, count);
  gMemoryManager->DisposePointer(buffer);
  return BodyRead::kRead;
}
