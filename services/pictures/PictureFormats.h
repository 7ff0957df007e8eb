#pragma once

#include <cstdint>

// File types and picture format codes. The two maps are not inverse: 'BMP '
// reads as 100 while 100 gives back 'BMPf', 'QTIM' reads as 105 while 105
// gives back nothing, and 107 and 108 are only ever given back.

/// The format code of a four-character file type; 0 for any other type.
int32_t PictureFormatFromType(uint32_t fileType);
/// The file type a format code gives back; 0 for any other code.
uint32_t PictureTypeFromFormat(int32_t format);
