/*
 * Stands for a picture without content, refusing both stream directions.
 */
#include "services/pictures/VEmptyPictureData.h"

namespace {

constexpr int32_t kNotSupported = -2;

}  // namespace

int32_t VEmptyPictureData::ReadFrom(VStream&, int32_t) { return kNotSupported; }

int32_t VEmptyPictureData::WriteTo(VStream&, int32_t) { return kNotSupported; }

void VEmptyPictureData::GetSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
}

uint32_t VEmptyPictureData::DetachHandle() {
  // Kept before clearing, so a second detach answers 0 unless SetHandle comes between.
  const uint32_t handle = handle_;
  handle_ = 0;
  return handle;
}
