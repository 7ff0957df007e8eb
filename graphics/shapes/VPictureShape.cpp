#include "graphics/shapes/VPictureShape.h"

#include "foundation/resources/VResourceFile.h"
#include "services/pictures/NewPictureData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictureData.h"

namespace {

constexpr uint32_t kPictResourceType = 0x50494354;  // 'PICT'

}  // namespace

VPictureShape::VPictureShape(VPictureData* picture) { Adopt(picture); }

VPictureShape::VPictureShape(const void* bytes, int32_t length, int32_t format) {
  VPictureData* picture = NewPictureData(format);
  if (picture != nullptr) picture->SetBytes(bytes, length);
  Adopt(picture);
}

VPictureShape::VPictureShape(VResourceFile& file, int16_t id, const char* name) {
  const ResHandle resource = name != nullptr && *name != '\0'
                                 ? file.GetResourceByCName(kPictResourceType, name, nullptr)
                                 : file.GetResource(kPictResourceType, id, nullptr);
  if (resource == kNoResHandle) return;
  const int32_t length = file.GetDataSize(resource);
  const void* data = file.LockData(resource);
  VPictData* picture = data != nullptr ? new VPictData(data, length) : nullptr;
  if (data != nullptr) file.UnlockData(resource);
  file.ReleaseResourceHandle(resource);
  Adopt(picture);
}

VPictureShape::~VPictureShape() { delete picture_; }

void VPictureShape::Adopt(VPictureData* picture) {
  picture_ = picture;
  if (picture_ == nullptr) return;
  int32_t width = 0;
  int32_t height = 0;
  picture_->GetSize(&width, &height);
  SetSize(width, height);
}
