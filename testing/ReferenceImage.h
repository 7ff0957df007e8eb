#pragma once

// Drawings checked pixel for pixel against reviewed images kept in the
// tree (testing/fixtures/reference/<name>.png). The stand-in draws the same
// pixels on every machine, so any difference is a change to look at.
//
// After an intended change, run the tests with SHEETPACK_REWRITE_REFERENCES=1
// to write the new images, look at them, and check them in. On a mismatch
// the drawing and a picture of the differences (changed pixels red, the rest
// faded) go to reference-failures/ in the build folder.
//
// The references are 8-bit RGB PNG files, compressed with fixed-code deflate
// so they stay small in the tree; the reader takes any deflate blocks and
// any row filter, so a file saved by another tool still reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/GdiObjects.h"

namespace testimages {

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<w32::COLORREF> pixels;  // row by row, top down

  w32::COLORREF At(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

/// The image of the bitmap selected into the device context; empty when
/// there is none.
Image ImageOfDc(w32::HDC dc);

/// An 8-bit RGB PNG file of the image, compressed.
std::vector<uint8_t> EncodeCompressedPng(const Image& image);
/// Reads an 8-bit RGB, non-interlaced PNG file; false for anything else or
/// for a damaged file.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& image);

/// The image of differences: red where the two differ, the expected image
/// faded elsewhere. Both must have the same size.
Image DifferenceImage(const Image& expected, const Image& actual);

/// Whether the drawing matches the reference of that name; rewrites the
/// reference instead when SHEETPACK_REWRITE_REFERENCES is set.
::testing::AssertionResult MatchesReference(w32::HDC dc, const std::string& name);
/// The same for an image, with <name>.png in `folder`; a mismatch writes
/// <name>-drawn.png and <name>-difference.png into `failureFolder`.
::testing::AssertionResult MatchesReferenceIn(const Image& actual, const std::string& name,
                                              const std::string& folder,
                                              const std::string& failureFolder);

}  // namespace testimages
