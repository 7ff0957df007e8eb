#include "services/pictures/VPictureData.h"

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"

VPictureData::~VPictureData() { delete cached_; }

int32_t VPictureData::Compare(VValue&, bool, int32_t) { return kNotComparable; }

int32_t VPictureData::Width() {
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

void VPictureData::SetConvertedPicture(VPictureData* picture) {
  if (picture == cached_) return;
  delete cached_;
  cached_ = picture;
}

void VPictureData::PutKindAndFormat(VStream& stream, int32_t tag) {
  if (tag != kValueStreamTag) return;
  stream.PutLong(kPictureKind);
  stream.PutLong(Format());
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
  if (position < 0 || length < position) return true;
  return size <= length - position;
}

}  // namespace

VPictureData::BodyRead VPictureData::ReadBody(VStream& stream) {
  const int32_t size = stream.GetLong();
  if (stream.GetStatus() != kStreamOK || size == 0) return BodyRead::kNone;
  if (!SizeFits(stream, size)) {
    stream.SetStatus(kStreamEndOfData);
    return BodyRead::kNone;
  }
  void* buffer = gMemoryManager->NewPointer(static_cast<uint32_t>(size));
  if (buffer == nullptr) {
    stream.Skip(size);
    return BodyRead::kNoBuffer;
  }
  int32_t count = size;
  stream.ReadBytes(buffer, &count);
  SetBytes(buffer, count);
  gMemoryManager->DisposePointer(buffer);
  return BodyRead::kRead;
}
