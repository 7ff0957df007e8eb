#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/GdiObjects.h"

// Device contexts written out as PNG images, so a person can look at what
// was drawn. The images are 8-bit RGB, one IDAT chunk of stored (not
// compressed) deflate blocks: no compression library is needed.
namespace w32 {

uint32_t Crc32(const uint8_t* bytes, size_t count);
uint32_t Adler32(const uint8_t* bytes, size_t count);

/// A PNG file's bytes for width x height pixels given row by row, top down.
std::vector<uint8_t> EncodePng(int32_t width, int32_t height, const std::vector<COLORREF>& pixels);
/// The PNG file of the bitmap selected into the device context (clipping
/// plays no part); empty for an invalid device context.
std::vector<uint8_t> EncodeDcAsPng(HDC dc);
bool WritePng(HDC dc, const std::string& path);

/// The folder SHEETPACK_WRITE_IMAGES names, where tests write their images
/// when asked; empty when unset.
std::string TestImageFolder();
/// Writes <name>.png into TestImageFolder(); when that is unset and `always`
/// (a pixel test failed), into "sheetpack-images" in the temporary folder.
/// Answers the path written, empty when none.
std::string WriteTestImage(HDC dc, const std::string& name, bool always);

}  // namespace w32
