/*
 * Converts a Mac picture held in a handle into metafile bytes in a new handle. Both forms share
 * one path: the porting layer builds an enhanced metafile, a getter extracts its bits, and the
 * metafile is deleted. A conversion that fails yields handle 0.
 */
#include "testing/host/PictureService.h"

#include "platform/tbport/Memory.h"
#include "platform/tbport/PictToMetafile.h"
#include "platform/win32/MapModes.h"

namespace standin {
namespace {

constexpr int32_t kPictureOffset = 266;
constexpr int32_t kAnswerOffset = 272;
constexpr int32_t kFormOffset = 276;

constexpr uint32_t kEnhancedMetafileForm = 0x454D4620;  // 'EMF '
constexpr uint32_t kWindowsMetafileForm = 0x574D4620;   // 'WMF '

// The metafile's bits, from GetEnhMetaFileBits or GetWinMetaFileBits, in a
// new porting-layer handle; 0 when there are none.
template <typename Get>
ToolboxHandle BitsToHandle(w32::HENHMETAFILE metafile, Get get) {
  // The getter is called twice: without a buffer it tells the size, then it fills the locked
  // handle.
  const w32::UINT size = get(metafile, 0, nullptr);
  ToolboxHandle handle = size > 0 ? tbport::NewHandle(static_cast<int32_t>(size)) : 0;
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  if (bytes != nullptr) {
    get(metafile, size, bytes);
    tbport::HUnlock(handle);
  } else if (handle != 0) {
    // The handle exists but could not be locked, so it is disposed here; the caller sees only 0
    // and could not free it.
    tbport::DisposeHandle(handle);
    handle = 0;
  }
  return handle;
}

// Gives GetWinMetaFileBits the three-argument shape of GetEnhMetaFileBits, so BitsToHandle can
// call either.
w32::UINT WinBits(w32::HENHMETAFILE metafile, w32::UINT size, uint8_t* out) {
  return w32::GetWinMetaFileBits(metafile, size, out, w32::MM_ANISOTROPIC, w32::HDC());
}

// The picture's enhanced metafile handed to the maker of the answer.
template <typename Get>
ToolboxHandle Convert(ToolboxHandle picture, Get get) {
  if (picture == 0) return 0;
  const w32::HENHMETAFILE metafile = tbport::PictHandleToEnhMetaFile(picture);
  if (!metafile) return 0;
  const ToolboxHandle handle = BitsToHandle(metafile, get);
  // The metafile belongs to this function and goes once its bits are copied, also when no handle
  // came of it.
  w32::DeleteEnhMetaFile(metafile);
  return handle;
}

}  // namespace

bool PictureService::Answer(int32_t selector, BlockView block) {
  if (selector != kConvertSelector) return false;
  const ToolboxHandle picture = block.U32(kPictureOffset);
  const uint32_t form = block.U32(kFormOffset);
  // Stays 0 when the form matches neither constant. The answer at 272 is written in each case, so
  // a stale value there is not taken for a handle.
  ToolboxHandle converted = 0;
  if (form == kEnhancedMetafileForm) converted = ConvertToMetafile(picture);
  if (form == kWindowsMetafileForm) converted = ConvertToWindowsMetafile(picture);
  block.SetU32(kAnswerOffset, converted);
  return true;
}

ToolboxHandle PictureService::ConvertToMetafile(ToolboxHandle picture) {
  return Convert(picture, w32::GetEnhMetaFileBits);
}

ToolboxHandle PictureService::ConvertToWindowsMetafile(ToolboxHandle picture) {
  return Convert(picture, WinBits);
}

}  // namespace standin
