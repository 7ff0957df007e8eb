#include "services/pictures/VEmfData.h"

#include <cmath>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "platform/tbport/PictToMetafile.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Windows.h"

namespace {

constexpr double kHundredthsPerMillimetre = 100.0;

// Hundredths of a millimetre to pixels, rounded up; 0 for a screen that
// reports no physical size.
int32_t FrameToPixels(int32_t hundredths, int32_t resolution, int32_t millimetres) {
  if (millimetres <= 0) return 0;
  const double pixels =
      hundredths * static_cast<double>(resolution) / (millimetres * kHundredthsPerMillimetre);
  return static_cast<int32_t>(std::ceil(pixels));
}

// The porting layer draws the picture, as it keeps it, into a metafile.
w32::HENHMETAFILE MetafileOfPict(VMemoryHandle pict) {
  const uint32_t size = gMemoryManager->GetHandleSize(pict);
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(pict));
  if (bytes == nullptr) return w32::HENHMETAFILE();
  const w32::HENHMETAFILE metafile = tbport::PictToEnhMetaFile(bytes, size);
  gMemoryManager->UnlockHandle(pict);
  return metafile;
}

}  // namespace

VEmfData::VEmfData(w32::HENHMETAFILE metafile, bool owned) : metafile_(metafile), owned_(owned) {}

VEmfData::VEmfData(VPictureData& source) { SetFromValue(source); }

VEmfData::VEmfData(const VEmfData& other) : VPictureData() {
  if (!other.metafile_) return;
  metafile_ = w32::CopyEnhMetaFileA(other.metafile_, nullptr);
  owned_ = static_cast<bool>(metafile_);
}

VEmfData::~VEmfData() { Release(); }

void VEmfData::Release() {
  if (owned_ && metafile_) w32::DeleteEnhMetaFile(metafile_);
  metafile_ = w32::HENHMETAFILE();
  owned_ = false;
  DropConvertedPicture();
}

VValue* VEmfData::Clone() { return new VEmfData(*this); }

void VEmfData::GetSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  w32::ENHMETAHEADER header;
  if (!metafile_ || w32::GetEnhMetaFileHeader(metafile_, sizeof(header), &header) == 0) return;
  const w32::HDC screen = w32::GetDC(0);
  if (!screen) return;
  const w32::RECT& frame = header.rclFrame;
  *width = FrameToPixels(frame.right - frame.left, w32::GetDeviceCaps(screen, w32::HORZRES),
                         w32::GetDeviceCaps(screen, w32::HORZSIZE));
  *height = FrameToPixels(frame.bottom - frame.top, w32::GetDeviceCaps(screen, w32::VERTRES),
                          w32::GetDeviceCaps(screen, w32::VERTSIZE));
  w32::ReleaseDC(0, screen);
}

uint32_t VEmfData::DetachHandle() {
  const w32::HENHMETAFILE metafile = metafile_;
  metafile_ = w32::HENHMETAFILE();
  owned_ = false;
  DropConvertedPicture();
  return metafile.value;
}

void VEmfData::SetBytes(const void* bytes, int32_t length) {
  Release();
  if (bytes == nullptr || length <= 0) return;
  metafile_ = w32::SetEnhMetaFileBits(static_cast<w32::UINT>(length),
                                      static_cast<const uint8_t*>(bytes));
  owned_ = static_cast<bool>(metafile_);
}

void VEmfData::SetFromValue(VPictureData& source) {
  Release();
  const uint32_t handle = source.NativeHandle();
  if (handle == 0) return;
  switch (source.Format()) {
    case kEmfFormat:
      metafile_ = w32::CopyEnhMetaFileA(w32::HENHMETAFILE(handle), nullptr);
      break;
    case kPictFormat:
      metafile_ = MetafileOfPict(handle);
      break;
    default:
      break;
  }
  owned_ = static_cast<bool>(metafile_);
}

int32_t VEmfData::WriteTo(VStream& stream, int32_t tag) {
  PutKindAndFormat(stream, tag);
  const w32::UINT size = metafile_ ? w32::GetEnhMetaFileBits(metafile_, 0, nullptr) : 0;
  uint8_t* buffer = nullptr;
  if (size != 0) buffer = static_cast<uint8_t*>(gMemoryManager->NewPointer(size));
  // Without a buffer the size goes out as 0, so that a reader still finds
  // the next record where it should be.
  stream.PutLong(buffer != nullptr ? static_cast<int32_t>(size) : 0);
  if (buffer == nullptr) return size == 0 ? stream.GetStatus() : kMemOutOfMemory;
  w32::GetEnhMetaFileBits(metafile_, size, buffer);
  stream.PutBytes(buffer, static_cast<int32_t>(size));
  gMemoryManager->DisposePointer(buffer);
  return stream.GetStatus();
}

int32_t VEmfData::ReadFrom(VStream& stream, int32_t) {
  Release();
  if (ReadBody(stream) == BodyRead::kNoBuffer) return kMemOutOfMemory;
  return stream.GetStatus();
}
