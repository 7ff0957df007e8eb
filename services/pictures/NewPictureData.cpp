#include "services/pictures/NewPictureData.h"

VPictureData* NewPictureData(int32_t) { return nullptr; }
