#include "testing/host/PictureService.h"

#include "platform/tbport/Memory.h"
#include "platform/tbport/PictToMetafile.h"

namespace standin {
namespace {

constexpr int32_t kPictureOffset = 266;
constexpr int32_t kAnswerOffset = 272;
constexpr int32_t kFormOffset = 276;

constexpr uint32_t kEnhancedMetafileForm = 0x454D4620;  // 'EMF '

}  // namespace

bool PictureService::Answer(int32_t selector, BlockView block) {
  if (selector != kConvertSelector) return false;
  const ToolboxHandle picture = block.U32(kPictureOffset);
  const uint32_t form = block.U32(kFormOffset);
  // Windows metafiles are a form this host never makes.
  const ToolboxHandle converted = form == kEnhancedMetafileForm ? ConvertToMetafile(picture) : 0;
  block.SetU32(kAnswerOffset, converted);
  return true;
}

ToolboxHandle PictureService::ConvertToMetafile(ToolboxHandle picture) {
  if (picture == 0) return 0;
  const w32::HENHMETAFILE metafile = tbport::PictHandleToEnhMetaFile(picture);
  if (!metafile) return 0;
  const w32::UINT size = w32::GetEnhMetaFileBits(metafile, 0, nullptr);
  ToolboxHandle handle = size > 0 ? tbport::NewHandle(static_cast<int32_t>(size)) : 0;
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  if (bytes != nullptr) {
    w32::GetEnhMetaFileBits(metafile, size, bytes);
    tbport::HUnlock(handle);
  } else if (handle != 0) {
    tbport::DisposeHandle(handle);
    handle = 0;
  }
  w32::DeleteEnhMetaFile(metafile);
  return handle;
}

}  // namespace standin
