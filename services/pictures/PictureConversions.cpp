/*
 * Turns PICT pictures held in memory-manager handles into enhanced or Windows metafiles, and
 * records an enhanced metafile into a toolbox picture. Both conversions share one pointer to the
 * installed converter: with it, the picture is copied into a toolbox handle, converted to a handle
 * of metafile bits and made into a metafile. Without it only the enhanced form can be had. The
 * toolbox handles used on the way are disposed of here, so the caller is left with the result
 * alone.
 */
#include "services/pictures/PictureConversions.h"

#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/PictToMetafile.h"
#include "platform/tbport/Pictures.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "services/pictures/VPictureData.h"

namespace {

// The largest frame edge a PICT can hold.
constexpr int32_t kLargestPictureEdge = 32767;

PictureConversions* installed = nullptr;

// The picture's bytes in a new toolbox handle; 0 when it cannot be had.
ToolboxHandle ToolboxCopy(VMemoryHandle data) {
  const uint32_t size = gMemoryManager->GetHandleSize(data);
  // The toolbox takes a signed size, so a larger one is turned away before the cast could make it
  // negative.
  if (size == 0 || size > static_cast<uint32_t>(INT32_MAX)) return 0;
  const ToolboxHandle copy = tbport::NewHandle(static_cast<int32_t>(size));
  if (copy == 0) return 0;
  auto* to = static_cast<uint8_t*>(tbport::HLock(copy));
  const void* from = gMemoryManager->LockHandle(data);
  if (to != nullptr && from != nullptr) std::memcpy(to, from, size);
  if (from != nullptr) gMemoryManager->UnlockHandle(data);
  tbport::HUnlock(copy);
  // Both handles are unlocked by now, so a failed lock on either side leaves only the copy to
  // dispose of.
  if (to != nullptr && from != nullptr) return copy;
  tbport::DisposeHandle(copy);
  return 0;
}

// Bytes of a toolbox handle handed to a maker of metafiles; the handle is
// disposed of.
template <typename Make>
auto FromToolboxBytes(ToolboxHandle bytes, Make make) -> decltype(make(0u, nullptr)) {
  using Result = decltype(make(0u, nullptr));
  if (bytes == 0) return Result();
  const int32_t size = tbport::GetHandleSize(bytes);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(bytes));
  Result result;
  if (data != nullptr && size > 0) result = make(static_cast<w32::UINT>(size), data);
  if (data != nullptr) tbport::HUnlock(bytes);
  // The bytes can go only after the maker has run, because data points into them.
  tbport::DisposeHandle(bytes);
  return result;
}

// The current port's clip, saved for the life of the object.
class SavedPortClip {
 public:
  SavedPortClip() : region_(w32::CreateRectRgn(0, 0, 0, 0)) {
    if (region_) tbport::GetClip(region_);
  }
  ~SavedPortClip() {
    if (!region_) return;
    // The clip goes back before the region is deleted, since SetClip still has to read it.
    tbport::SetClip(region_);
    w32::DeleteObject(region_);
  }
  SavedPortClip(const SavedPortClip&) = delete;
  SavedPortClip& operator=(const SavedPortClip&) = delete;

 private:
  w32::HRGN region_;
};

}  // namespace

void SetPictureConversions(PictureConversions* conversions) { installed = conversions; }

PictureConversions* GetPictureConversions() { return installed; }

w32::HENHMETAFILE EnhancedMetafileOfPict(VMemoryHandle pict) {
  if (pict == 0) return w32::HENHMETAFILE();
  if (installed == nullptr) {
    // Below the host the porting layer converts the picture itself.
    const uint32_t size = gMemoryManager->GetHandleSize(pict);
    const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(pict));
    if (bytes == nullptr) return w32::HENHMETAFILE();
    const w32::HENHMETAFILE metafile = tbport::PictToEnhMetaFile(bytes, size);
    gMemoryManager->UnlockHandle(pict);
    return metafile;
  }
  const ToolboxHandle copy = ToolboxCopy(pict);
  if (copy == 0) return w32::HENHMETAFILE();
  // The picture stays ours during the call, so the copy is disposed of whether or not bits came
  // back.
  const ToolboxHandle bits = installed->PictToEmf(copy);
  tbport::DisposeHandle(copy);
  return FromToolboxBytes(bits, w32::SetEnhMetaFileBits);
}

w32::HMETAFILE WindowsMetafileOfPict(VMemoryHandle pict) {
  if (pict == 0 || installed == nullptr) return w32::HMETAFILE();
  const ToolboxHandle copy = ToolboxCopy(pict);
  if (copy == 0) return w32::HMETAFILE();
  const ToolboxHandle bits = installed->PictToWmf(copy);
  tbport::DisposeHandle(copy);
  return FromToolboxBytes(bits, w32::SetMetaFileBitsEx);
}

ToolboxHandle RecordMetafile(VPictureData& picture) {
  if (picture.Format() != kEmfFormat) return 0;
  const w32::HENHMETAFILE metafile(picture.NativeHandle());
  int32_t width = 0;
  int32_t height = 0;
  picture.GetSize(&width, &height);
  if (!metafile || width <= 0 || height <= 0) return 0;
  // Past this edge the 16-bit casts below would wrap: 32768 would become -32768.
  if (width > kLargestPictureEdge || height > kLargestPictureEdge) return 0;
  ToolboxRect frame;
  frame.bottom = static_cast<int16_t>(height);
  frame.right = static_cast<int16_t>(width);

  // Taken before ClipRect changes the port's clip; its destructor restores the clip on each return
  // below, after the picture is closed.
  const SavedPortClip clip;
  const ToolboxHandle recorded = tbport::OpenPicture(frame);
  if (recorded == 0) return 0;
  tbport::ClipRect(frame);
  tbport::DrawEnhMetaFile(metafile, frame);
  // Any other answer means the recording did not end as the picture opened above, so that handle
  // is given up.
  if (tbport::ClosePicture() == recorded) return recorded;
  tbport::DisposeHandle(recorded);
  return 0;
}
