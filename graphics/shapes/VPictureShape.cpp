/*
 * Builds a shape around a picture value it owns and compresses one shape's picture into another's.
 * The constructors obtain a value from a pointer, from bytes or from a resource and hand it to
 * Adopt, which also sizes the shape. CompressPictureShapes works on QuickTime forms of both
 * pictures and passes the result on through ReplacePicture, so most of its care goes into who
 * deletes which copy.
 */
#include "graphics/shapes/VPictureShape.h"

#include "foundation/resources/VResourceFile.h"
#include "services/QuickTimeCompression.h"
#include "services/pictures/NewPictureData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictureData.h"
#include "services/pictures/VQuickTimeData.h"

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
  // An empty name counts as no name and falls back to the id.
  const ResHandle resource = name != nullptr && *name != '\0'
                                 ? file.GetResourceByCName(kPictResourceType, name, nullptr)
                                 : file.GetResource(kPictResourceType, id, nullptr);
  if (resource == kNoResHandle) return;
  const int32_t length = file.GetDataSize(resource);
  const void* data = file.LockData(resource);
  // The picture has to be made while the data is locked; the handle is unlocked and released right
  // after.
  VPictData* picture = data != nullptr ? new VPictData(data, length) : nullptr;
  if (data != nullptr) file.UnlockData(resource);
  file.ReleaseResourceHandle(resource);
  Adopt(picture);
}

VPictureShape::~VPictureShape() { delete picture_; }

void VPictureShape::Adopt(VPictureData* picture) {
  // Does not delete an earlier value, so it suits only a shape that has none yet, as in the
  // constructors.
  picture_ = picture;
  if (picture_ == nullptr) return;
  int32_t width = 0;
  int32_t height = 0;
  picture_->GetSize(&width, &height);
  SetSize(width, height);
}

void VPictureShape::ReplacePicture(VPictureData* picture) {
  // Without this check the value to be kept would be deleted. CompressPictureShapes relies on it
  // when the destination's picture is already a QuickTime one and is handed back.
  if (picture == picture_) return;
  delete picture_;
  picture_ = picture;
}

namespace {

// The picture as QuickTime takes it: itself when it is one, else a new
// copy (the caller's), which *copy names too.
VPictureData* AsQuickTime(VPictureData* picture, VPictureData** copy) {
  *copy = nullptr;
  if (picture != nullptr && picture->Format() == kQuickTimeFormat) return picture;
  *copy = picture != nullptr ? new VQuickTimeData(*picture) : new VQuickTimeData();
  return *copy;
}

}  // namespace

int32_t CompressPictureShapes(VPictureShape& source, VPictureShape& destination,
                              const VCompressionSettings& settings) {
  VPictureData* const sourcePicture = source.GetPicture();
  VPictureData* const destinationPicture = destination.GetPicture();
  VPictureData* sourceCopy = nullptr;
  VPictureData* const from = AsQuickTime(sourcePicture, &sourceCopy);
  // One picture in both shapes: one copy serves for both.
  VPictureData* destinationCopy = nullptr;
  VPictureData* const to = destinationPicture == sourcePicture
                               ? from
                               : AsQuickTime(destinationPicture, &destinationCopy);
  const int32_t status = CompressPictureValues(*from, *to, settings);
  if (status != 0) {
    // At most these two are temporary; a pointer is null where no copy was made, and deleting null
    // does nothing.
    delete sourceCopy;
    delete destinationCopy;
    return status;
  }
  destination.ReplacePicture(to);
  // When one copy served for both, the destination has just taken it over, so it must not be
  // deleted here. A separate destination copy is likewise the destination's now.
  if (sourceCopy != to) delete sourceCopy;
  return status;
}
