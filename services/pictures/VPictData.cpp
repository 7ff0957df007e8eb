#include "services/pictures/VPictData.h"

#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/VStream.h"

namespace {

constexpr int32_t kHeadWords = kPictHeadSize / 2;
// The body's size comes before its bytes.
constexpr int32_t kPictSizeWidth = 4;
// Offsets of the frame's edges in the head.
constexpr int32_t kFrameTop = 2;
constexpr int32_t kFrameLeft = 4;
constexpr int32_t kFrameBottom = 6;
constexpr int32_t kFrameRight = 8;

// The head is in host order, which is little-endian here.
int32_t HostWordAt(const uint8_t* data, int32_t offset) {
  return static_cast<int16_t>(data[offset] | data[offset + 1] << 8);
}

}  // namespace

void ReversePictHead(uint8_t* head) { SwapBytes16Array(head, kHeadWords); }

VPictData::VPictData(VMemoryHandle handle, bool owned) : handle_(handle), owned_(owned) {}

VPictData::VPictData(const VPictData& other) : VPictureData() {
  if (other.handle_ == 0) return;
  handle_ = gMemoryManager->DuplicateHandle(other.handle_);
  owned_ = handle_ != 0;
}

VPictData::~VPictData() { Release(); }

void VPictData::Release() {
  if (owned_ && handle_ != 0) gMemoryManager->DisposeHandle(handle_);
  handle_ = 0;
  owned_ = false;
  DropConvertedPicture();
}

VValue* VPictData::Clone() { return new VPictData(*this); }

void VPictData::GetSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  if (handle_ == 0 || gMemoryManager->GetHandleSize(handle_) < kPictHeadSize) return;
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle_));
  *width = HostWordAt(data, kFrameRight) - HostWordAt(data, kFrameLeft);
  *height = HostWordAt(data, kFrameBottom) - HostWordAt(data, kFrameTop);
  gMemoryManager->UnlockHandle(handle_);
}

uint32_t VPictData::DetachHandle() {
  const VMemoryHandle handle = handle_;
  handle_ = 0;
  owned_ = false;
  // A conversion kept after the picture left would go on drawing it.
  DropConvertedPicture();
  return handle;
}

void VPictData::SetBytes(const void* bytes, int32_t length) {
  Release();
  if (bytes == nullptr || length < kPictHeadSize) return;
  handle_ = gMemoryManager->NewHandleFromData(bytes, static_cast<uint32_t>(length));
  owned_ = handle_ != 0;
}

void VPictData::SetFromValue(VPictureData& source) {
  Release();
  if (source.NativeHandle() == 0 || source.Format() != kPictFormat) return;
  handle_ = gMemoryManager->DuplicateHandle(source.NativeHandle());
  owned_ = handle_ != 0;
}

int32_t VPictData::WriteTo(VStream& stream, int32_t tag) {
  PutKindAndFormat(stream, tag);
  const uint32_t size = handle_ != 0 ? gMemoryManager->GetHandleSize(handle_) : 0;
  if (size < static_cast<uint32_t>(kPictHeadSize)) {
    stream.PutLong(0);
    return stream.GetStatus();
  }
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle_));
  // The head is turned in a copy: the handle is never left half-converted.
  uint8_t head[kPictHeadSize];
  std::memcpy(head, data, kPictHeadSize);
  ReversePictHead(head);
  stream.PutLong(static_cast<int32_t>(size));
  stream.PutBytes(head, kPictHeadSize);
  stream.PutBytes(data + kPictHeadSize, static_cast<int32_t>(size) - kPictHeadSize);
  gMemoryManager->UnlockHandle(handle_);
  return stream.GetStatus();
}

int32_t VPictData::ReadFrom(VStream& stream, int32_t) {
  const int32_t start = stream.GetPosition();
  const BodyRead read = ReadBody(stream);
  // Without memory the bytes are skipped; the answer says they were lost,
  // as the metafile's does.
  if (read == BodyRead::kNoBuffer) return kMemOutOfMemory;
  if (read != BodyRead::kRead) return stream.GetStatus();
  if (handle_ == 0) {
    // A whole head that found no handle was lost for memory; a shorter body
    // is no picture at all.
    const int32_t bodyBytes = stream.GetPosition() - start - kPictSizeWidth;
    const bool lost = stream.GetStatus() == kStreamOK && bodyBytes >= kPictHeadSize;
    return lost ? kMemOutOfMemory : stream.GetStatus();
  }
  ReversePictHead(static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_)));
  gMemoryManager->UnlockHandle(handle_);
  return stream.GetStatus();
}
