/*
 * Obtains a Windows metafile from a PICT picture's handle through the conversion helper, and
 * writes the metafile's bits out as hexadecimal.
 */
#include "services/pictures/VWmfData.h"

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "services/pictures/PictureConversions.h"

VWmfData::VWmfData(VPictureData& source) {
  if (source.Format() != kPictFormat || !source.HasData()) return;
  metafile_ = WindowsMetafileOfPict(source.NativeHandle());
}

VWmfData::~VWmfData() {
  if (metafile_) w32::DeleteMetaFile(metafile_);
}

void VWmfData::WriteHex(VStream& stream) {
  // Without a buffer the call just answers the size needed; the second call fills the buffer, and
  // its count decides how much is written.
  const w32::UINT size = metafile_ ? w32::GetMetaFileBitsEx(metafile_, 0, nullptr) : 0;
  if (size == 0) return;
  auto* bits = static_cast<uint8_t*>(gMemoryManager->NewPointer(size));
  if (bits == nullptr) return;
  const w32::UINT copied = w32::GetMetaFileBitsEx(metafile_, size, bits);
  stream.PutHex(bits, static_cast<int32_t>(copied));
  gMemoryManager->DisposePointer(bits);
}
