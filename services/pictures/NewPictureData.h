#pragma once

#include <cstdint>

class VPictureData;

/// A new, empty picture value of the class for the picture format code, for
/// the stream reader to fill. No picture class exists yet, so every code
/// answers null and a picture in a stream reads as null.
VPictureData* NewPictureData(int32_t formatCode);
