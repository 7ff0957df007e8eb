#include "host/VHostBridge.h"

#include <cstdint>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "host/VHostCallBlock.h"
#include "platform/tbport/Memory.h"
#include "services/pictures/PictureConversions.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictureRecorder.h"

namespace {

// Selector 254: the form the host is asked to convert a picture into.
constexpr uint32_t kEnhancedMetafileType = 0x454D4620;  // 'EMF '
constexpr uint32_t kWindowsMetafileType = 0x574D4620;   // 'WMF '

// Picture arguments and fields carry six zero bytes after the data.
constexpr int32_t kTrailerSize = 6;

ToolboxHandle AskConversion(ToolboxHandle picture, uint32_t type) {
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, picture);
  block.SetU32(VHostCallBlock::kSecondLong, type);
  block.SetU32(VHostCallBlock::kFirstLong, 0);
  VHostBridge::Call(kConvertPictureSelector, &block);
  // A failed call leaves 272 undefined.
  if (block.Failed()) return 0;
  return block.GetU32(VHostCallBlock::kFirstLong);
}

// A new porting-layer handle with the data and `extra` zero bytes after it;
// 0 when it cannot be had.
ToolboxHandle CopyToPortingHandle(VMemoryHandle data, int32_t extra) {
  const uint32_t size = gMemoryManager->GetHandleSize(data);
  if (size > static_cast<uint32_t>(INT32_MAX - extra)) return 0;
  const int32_t length = static_cast<int32_t>(size);
  const ToolboxHandle copy = tbport::NewHandle(length + extra);
  if (copy == 0 || length + extra == 0) return copy;
  auto* to = static_cast<uint8_t*>(tbport::HLock(copy));
  const void* from = length > 0 ? gMemoryManager->LockHandle(data) : nullptr;
  const bool copied = to != nullptr && (length == 0 || from != nullptr);
  if (copied) {
    if (length > 0) std::memcpy(to, from, static_cast<size_t>(length));
    std::memset(to + length, 0, static_cast<size_t>(extra));
  }
  if (from != nullptr) gMemoryManager->UnlockHandle(data);
  tbport::HUnlock(copy);
  if (copied) return copy;
  tbport::DisposeHandle(copy);
  return 0;
}

// Grows the handle by the zeroed trailer; a handle that cannot grow is
// freed, since the host would read its last bytes as the trailer.
ToolboxHandle AppendTrailer(ToolboxHandle handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  if (size > INT32_MAX - kTrailerSize || !tbport::SetHandleSize(handle, size + kTrailerSize)) {
    tbport::DisposeHandle(handle);
    return 0;
  }
  auto* data = static_cast<uint8_t*>(tbport::HLock(handle));
  if (data == nullptr) {
    tbport::DisposeHandle(handle);
    return 0;
  }
  std::memset(data + size, 0, kTrailerSize);
  tbport::HUnlock(handle);
  return handle;
}

// A Mac picture's data in a new handle. Without keep the value gives its
// data up, and the data is freed once copied.
ToolboxHandle PictToHandle(VPictureData& picture, bool keep) {
  const VMemoryHandle data = picture.NativeHandle();
  if (data == 0) return 0;
  const ToolboxHandle copy = CopyToPortingHandle(data, 0);
  // A value whose copy failed keeps its picture rather than lose it.
  if (keep || copy == 0) return copy;
  // A value over a handle it does not own gives it up without freeing it:
  // its owner frees it.
  const auto* pict = dynamic_cast<VPictData*>(&picture);
  const bool owned = pict == nullptr || pict->IsOwned();
  picture.DetachHandle();
  if (owned) gMemoryManager->DisposeHandle(data);
  return copy;
}

// The host's conversions, for the picture values below the bridge.
class HostPictureConversions : public PictureConversions {
 public:
  ToolboxHandle PictToEmf(ToolboxHandle picture) override {
    return VHostBridge::ConvertPicture(picture);
  }
  ToolboxHandle PictToWmf(ToolboxHandle picture) override {
    return VHostBridge::ConvertPictureToWmf(picture);
  }
};

HostPictureConversions hostConversions;

}  // namespace

ToolboxHandle VHostBridge::ConvertPicture(ToolboxHandle picture) {
  return AskConversion(picture, kEnhancedMetafileType);
}

ToolboxHandle VHostBridge::ConvertPictureToWmf(ToolboxHandle picture) {
  return AskConversion(picture, kWindowsMetafileType);
}

void VHostBridge::InstallPictureConversions() { SetPictureConversions(&hostConversions); }

void VHostBridge::RemovePictureConversions() {
  if (GetPictureConversions() == &hostConversions) SetPictureConversions(nullptr);
}

ToolboxHandle VHostBridge::ValueToHandle(VPictureData& picture, bool keep) {
  switch (picture.Format()) {
    case kPictFormat:
      return PictToHandle(picture, keep);
    case kEmfFormat:
      return RecordMetafile(picture);
    default:
      return 0;
  }
}

ToolboxHandle VHostBridge::ValueToSizedHandle(VPictureData& picture, int32_t* length,
                                              bool extra) {
  *length = 0;
  if (picture.Format() != kPictFormat) {
    const ToolboxHandle handle = ValueToHandle(picture, false);
    *length = tbport::GetHandleSize(handle);
    return handle;
  }
  const VMemoryHandle data = picture.NativeHandle();
  if (data == 0) return 0;
  const ToolboxHandle copy = CopyToPortingHandle(data, extra ? kTrailerSize : 0);
  if (copy != 0) *length = static_cast<int32_t>(gMemoryManager->GetHandleSize(data));
  return copy;
}

ToolboxHandle VHostBridge::ValueToHandleWithTrailer(VPictureData& picture, bool keep) {
  const ToolboxHandle handle = ValueToHandle(picture, keep);
  if (handle == 0) return 0;
  return AppendTrailer(handle);
}

ToolboxHandle VHostBridge::MetafilePortToPicture(VPictureRecorder& port) {
  VPictureData* picture = port.CloseToPictureData();
  if (picture == nullptr) return 0;
  const ToolboxHandle handle = ValueToHandle(*picture, false);
  delete picture;
  return handle;
}
