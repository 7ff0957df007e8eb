#pragma once

#include <cstdint>

#include "services/pictures/VPictureData.h"

/// A new picture value without a picture, of the holder class for the
/// format code: 1 PICT, 2 enhanced metafile, 105 QuickTime picture, 106 the
/// empty holder; null for every other code (3 included).
VPictureData* NewPictureData(int32_t formatCode);

/// NewPictureData as the maker of the picture values streams read
/// (foundation/streams/PictureValueMaker.h); start-up installs it.
VValue* MakePictureValue(int32_t formatCode);
