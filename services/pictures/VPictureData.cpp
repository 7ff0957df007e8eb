#include "services/pictures/VPictureData.h"

#include <algorithm>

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

void VPictureData::SetCachedPicture(VPictureData* picture) {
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

// A damaged size must not turn into a huge allocation: no more is taken
// than the stream still holds, when it knows that.
int32_t BytesWorthTaking(VStream& stream, int32_t size) {
  const int32_t position = stream.GetPosition();
  const int32_t length = stream.GetLength();
  if (position < 0 || length < position) return size;
  return std::min(size, length - position);
}

}  // namespace

VPictureData::BodyRead VPictureData::ReadBody(VStream& stream) {
  const int32_t size = stream.GetLong();
  if (stream.GetStatus() != kStreamOK || size <= 0) return BodyRead::kNone;
  int32_t count = BytesWorthTaking(stream, size);
  if (count <= 0) {
    stream.SetStatus(kStreamEndOfData);
    return BodyRead::kNone;
  }
  void* buffer = gMemoryManager->NewPointer(static_cast<uint32_t>(count));
  if (buffer == nullptr) {
    stream.Skip(size);
    return BodyRead::kNoBuffer;
  }
  stream.ReadBytes(buffer, &count);
  // Cut short, as a read past the end would have been.
  if (count < size && stream.GetStatus() == kStreamOK) stream.SetStatus(kStreamEndOfData);
  SetBytes(buffer, count);
  gMemoryManager->DisposePointer(buffer);
  return BodyRead::kRead;
}
