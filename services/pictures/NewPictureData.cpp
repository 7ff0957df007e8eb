#include "services/pictures/NewPictureData.h"

#include "services/pictures/VEmfData.h"
#include "services/pictures/VEmptyPictureData.h"
#include "services/pictures/VPictData.h"

VPictureData* NewPictureData(int32_t formatCode) {
  switch (formatCode) {
    case kPictFormat: return new VPictData();
    case kEmfFormat: return new VEmfData();
    case kEmptyPictureFormat: return new VEmptyPictureData();
    // The QuickTime holder comes with QuickTime's picture services.
    case kQuickTimeFormat:
    default: return nullptr;
  }
}

VValue* MakePictureValue(int32_t formatCode) { return NewPictureData(formatCode); }
