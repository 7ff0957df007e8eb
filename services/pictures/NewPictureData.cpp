/*
 * Turns a picture format code into a new, empty holder of the matching class, or null for a code
 * without one. MakePictureValue gives the same result as a VValue; the caller owns the object.
 */
#include "services/pictures/NewPictureData.h"

#include "services/pictures/VEmfData.h"
#include "services/pictures/VEmptyPictureData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VQuickTimeData.h"

VPictureData* NewPictureData(int32_t formatCode) {
  switch (formatCode) {
    case kPictFormat: return new VPictData();
    case kEmfFormat: return new VEmfData();
    case kQuickTimeFormat: return new VQuickTimeData();
    case kEmptyPictureFormat: return new VEmptyPictureData();
    // The Windows metafile (3) is only made from a PICT picture.
    default: return nullptr;
  }
}

VValue* MakePictureValue(int32_t formatCode) { return NewPictureData(formatCode); }
