/*
 * Maps file types to picture format codes and back by scanning one table, in which 0 marks a
 * direction that a row does not serve.
 */
#include "services/pictures/PictureFormats.h"

namespace {

// The first character lands in the highest byte, so "PICT" gives 0x50494354; the fifth element is
// the terminating null.
constexpr uint32_t Code(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 |
         uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

// One row per format code: the type read as it, the type given back.
struct FormatRow {
  int32_t format;
  uint32_t typeRead;
  uint32_t typeGivenBack;
};

constexpr FormatRow kFormats[] = {
    {1, Code("PICT"), Code("PICT")},
    {2, Code("EMF "), 0},
    {3, Code("WMF "), 0},
    {4, Code("DXF "), 0},
    {5, Code("EPSF"), 0},
    {100, Code("BMP "), Code("BMPf")},
    {101, Code("GIF "), Code("GIFf")},
    {102, Code("PCX "), 0},
    {103, Code("JPEG"), Code("JPEG")},
    {104, Code("TIFF"), Code("TIFF")},
    {105, Code("QTIM"), 0},
    {107, 0, Code("PNGf")},
    {108, 0, Code("8BPS")},
};

}  // namespace

int32_t PictureFormatFromType(uint32_t fileType) {
  // Without this test a type of 0 would match the row of 107, whose typeRead is 0.
  if (fileType == 0) return 0;
  for (const FormatRow& row : kFormats) {
    if (row.typeRead == fileType) return row.format;
  }
  return 0;
}

uint32_t PictureTypeFromFormat(int32_t format) {
  for (const FormatRow& row : kFormats) {
    if (row.format == format) return row.typeGivenBack;
  }
  return 0;
}
