/*
 * Checks RowBytesForDepth and RotateBitmap against worked tables, round trips and plain geometry.
 * Image gives pixel access at the depths the tests rotate and takes its row length from
 * RowBytesForDepth. Rotate wraps the raw call: it copies the returned block into a new Image and
 * gives the block back to gMemoryManager, so tests using it own no raw memory. The tests for
 * failed allocation and for an unsupported depth call RotateBitmap directly and handle the pointer
 * themselves.
 */
#include "graphics/port/VBitmapRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "platform/win32/GlobalMemory.h"

namespace vbitmap_rotation_test {

namespace {

/// A pixel buffer with its geometry: rows top down, packed MSB first.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t rowBytes = 0;
  std::vector<uint8_t> bytes;

  // rowBytes must stay declared ahead of bytes: members are initialised in declaration order, and
  // the buffer size is computed from it.
  Image(int32_t w, int32_t h, int32_t d, int32_t alignment, uint8_t fill)
      : width(w), height(h), depth(d), rowBytes(RowBytesForDepth(w, d, alignment)),
        bytes(static_cast<size_t>(rowBytes * h), fill) {}

  // Whole-byte depths are read most significant byte first, so at depth 24 pixel 2 is bytes 6 to
  // 8. Smaller depths count from the top bit: at depth 2, pixel 5 starts at bit 10, which is byte
  // 1 shifted right by 8 - 2 - 2 = 4. Coordinates are not range-checked.
  uint32_t Get(int32_t x, int32_t y) const {
    const uint8_t* row = bytes.data() + y * rowBytes;
    if (depth >= 8) {
      uint32_t value = 0;
      for (int32_t i = 0; i < depth / 8; ++i) value = value << 8 | row[x * depth / 8 + i];
      return value;
    }
    const int32_t bit = x * depth;
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1U << depth) - 1);
  }

  // The inverse of Get. Below depth 8 the value must already fit the depth: only the pixel's own
  // bits are masked out, so a larger value would spill into its neighbours in the byte.
  void Set(int32_t x, int32_t y, uint32_t value) {
    uint8_t* row = bytes.data() + y * rowBytes;
    if (depth >= 8) {
      for (int32_t i = depth / 8 - 1; i >= 0; --i, value >>= 8) {
        row[x * depth / 8 + i] = static_cast<uint8_t>(value);
      }
      return;
    }
    const int32_t bit = x * depth;
    const int32_t shift = 8 - depth - bit % 8;
    const uint32_t mask = ((1U << depth) - 1) << shift;
    row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | (value << shift));
  }
};

struct Rotated {
  Image image;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t width = 0;
  int16_t height = 0;
};

/// Rotates the image about the origin at its top-left corner, alignment 2.
Rotated Rotate(const Image& source, float angle, uint8_t fill = 0, int16_t left = 0,
               int16_t top = 0) {
  constexpr int16_t kAlignment = 2;
  Rotated r{Image(0, 0, source.depth, kAlignment, 0)};
  uint8_t* bytes = RotateBitmap(angle, source.bytes.data(), source.rowBytes, left, top,
                                static_cast<int16_t>(source.width),
                                static_cast<int16_t>(source.height), &r.offsetX, &r.offsetY,
                                &r.width, &r.height, static_cast<int16_t>(source.depth),
                                kAlignment, fill);
  EXPECT_NE(bytes, nullptr);
  if (!bytes) return r;
  // The copy length follows from the reported size and the alignment passed in, so it relies on
  // RotateBitmap laying out its rows as RowBytesForDepth counts them.
  r.image = Image(r.width, r.height, source.depth, kAlignment, 0);
  std::copy(bytes, bytes + r.image.bytes.size(), r.image.bytes.begin());
  gMemoryManager->DisposePointer(bytes);
  return r;
}

/// Pixels only; row padding plays no part.
bool SamePixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      if (a.Get(x, y) != b.Get(x, y)) return false;
    }
  }
  return true;
}

/// Every pixel different from its neighbours, in the depth's range.
Image Pattern(int32_t width, int32_t height, int32_t depth) {
  Image image(width, height, depth, 2, 0);
  // The largest value of the depth, held in 64 bits so that range + 1 does not wrap to 0 at depth
  // 32. With the fixed seed, a given size and depth yields the same picture on each run.
  const uint64_t range = depth >= 32 ? 0xFFFFFFFFULL : (1ULL << depth) - 1;
  uint32_t seed = 12345;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      seed = seed * 1103515245U + 12345U;
      image.Set(x, y, static_cast<uint32_t>((seed >> 8) % (range + 1)));
    }
  }
  return image;
}

/// The 10 x 3 fixture at depth 8: pixel (x, y) holds 10 y + x + 1.
Image TenByThree() {
  Image image(10, 3, 8, 2, 0);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 10; ++x) image.Set(x, y, static_cast<uint32_t>(10 * y + x + 1));
  }
  return image;
}

std::vector<uint32_t> Rows(const Image& image) {
  std::vector<uint32_t> values;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) values.push_back(image.Get(x, y));
  }
  return values;
}

TEST(RowBytesForDepth, CountsBytesAndRoundsToTheAlignment) {
  struct Case {
    int32_t width, depth, alignment;
    int16_t bytes;
  };
  // Bits round up to bytes, then bytes to the alignment: 13 pixels of 24 bits are 39 bytes, 40 at
  // alignment 4. Depth 3 answers 0, and an alignment of 3 leaves 7 bytes as they are.
  const Case kCases[] = {
      {13, 1, 2, 2},  {13, 24, 4, 40}, {5, 3, 2, 0},   {9, 1, 1, 2},  {9, 1, 4, 4},
      {5, 2, 1, 2},   {6, 2, 2, 2},    {3, 4, 1, 2},   {3, 4, 8, 8},  {7, 8, 2, 8},
      {7, 8, 3, 7},   {3, 16, 16, 16}, {5, 16, 1, 10}, {1, 24, 2, 4}, {3, 32, 1, 12},
      {0, 8, 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.depth) + " / " +
                 std::to_string(c.alignment));
    EXPECT_EQ(RowBytesForDepth(c.width, c.depth, c.alignment), c.bytes);
  }
}

TEST(RotateBitmap, QuarterTurnsOfTheTenByThreeFixture) {
  struct Case {
    float angle;
    int16_t offsetX, offsetY, width, height;
    std::vector<uint32_t> pixels;
  };
  // Turns run counter-clockwise: at 90 degrees the right column 10, 20, 30 becomes the top row.
  // The offsets are the turned rectangle's top-left corner, so the 10 pixels of width reach up to
  // y = -10 at 90 degrees.
  const Case kCases[] = {
      {90.0F, 0, -10, 3, 10,
       {10, 20, 30, 9, 19, 29, 8, 18, 28, 7, 17, 27, 6, 16, 26,
        5, 15, 25, 4, 14, 24, 3, 13, 23, 2, 12, 22, 1, 11, 21}},
      {180.0F, -10, -3, 10, 3,
       {30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {270.0F, -3, 0, 3, 10,
       {21, 11, 1, 22, 12, 2, 23, 13, 3, 24, 14, 4, 25, 15, 5,
        26, 16, 6, 27, 17, 7, 28, 18, 8, 29, 19, 9, 30, 20, 10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    const Rotated r = Rotate(TenByThree(), c.angle);
    EXPECT_EQ(r.offsetX, c.offsetX);
    EXPECT_EQ(r.offsetY, c.offsetY);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(Rows(r.image), c.pixels);
  }
}

// Sub-byte packing errors show at depths 1, 2 and 4 as soon as a turn is
// undone by others; odd sizes put pixels at every bit position.
TEST(RotateBitmap, QuarterTurnsComposeToTheIdentityAtEveryDepth) {
  for (const int32_t depth : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const Image source = Pattern(13, 7, depth);
    Image four = source;
    for (int32_t turn = 0; turn < 4; ++turn) four = Rotate(four, 90.0F).image;
    EXPECT_TRUE(SamePixels(four, source)) << "four quarter turns";
    EXPECT_TRUE(SamePixels(Rotate(Rotate(source, 90.0F).image, 270.0F).image, source))
        << "90 then 270";
    EXPECT_TRUE(SamePixels(Rotate(Rotate(source, 180.0F).image, 180.0F).image, source))
        << "two half turns";
    // The round trips would also pass if nothing were turned at all. These two corners pin the
    // direction: top right goes to top left, and bottom left to bottom right.
    const Image quarter = Rotate(source, 90.0F).image;
    EXPECT_EQ(quarter.Get(0, 0), source.Get(12, 0));
    EXPECT_EQ(quarter.Get(6, 12), source.Get(0, 6));
  }
}

TEST(RotateBitmap, AnglesAreReducedToOneTurn) {
  struct Case {
    float angle;
    float same;
  };
  // Whole turns are taken off or added: 450 - 360 = 90, and 1e10 leaves 280. An angle very near a
  // quarter turn, such as 89.995, has to give the same result as the quarter turn itself.
  const Case kCases[] = {
      {450.0F, 90.0F},   {-90.0F, 270.0F},  {810.0F, 90.0F},    {89.995F, 90.0F},
      {720.0F, 360.0F},  {1080.0F, 360.0F}, {1e10F, 280.0F},    {-180.0F, 180.0F},
      {630.0F, 270.0F},  {1e30F, std::fmod(1e30F, 360.0F)},
  };
  const Image source = Pattern(9, 5, 8);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    const Rotated got = Rotate(source, c.angle, 0x77, 2, -3);
    const Rotated want = Rotate(source, c.same, 0x77, 2, -3);
    EXPECT_EQ(got.offsetX, want.offsetX);
    EXPECT_EQ(got.offsetY, want.offsetY);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(SamePixels(got.image, want.image));
  }
}

// 360 is not a quarter turn: it goes the general way and gives the source
// back, its rectangle unmoved.
TEST(RotateBitmap, FullTurnReproducesTheSourceAtEveryDepth) {
  for (const int32_t depth : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const Image source = Pattern(11, 6, depth);
    const Rotated r = Rotate(source, 360.0F, 0, 4, -5);
    EXPECT_EQ(r.offsetX, 4);
    EXPECT_EQ(r.offsetY, -5);
    EXPECT_EQ(r.width, 11);
    EXPECT_EQ(r.height, 6);
    EXPECT_TRUE(SamePixels(r.image, source));
  }
}

TEST(RotateBitmap, GeneralAnglesFillWhatNoSourcePixelCovers) {
  const Image source = Pattern(20, 20, 8);
  const Rotated r = Rotate(source, 45.0F, 0xAB);
  // The bounding box of a 20 x 20 square turned by 45 degrees.
  EXPECT_EQ(r.width, 28);
  EXPECT_EQ(r.height, 28);
  // The square turns about its top-left corner, whose neighbours move to about (14.1, -14.1) and
  // (14.1, 14.1). The box therefore starts at x = 0 and y = -14, and its side is the diagonal, 20
  // x 1.414 = 28.3, cut to 28.
  EXPECT_EQ(r.offsetX, 0);
  EXPECT_EQ(r.offsetY, -14);
  for (const auto& corner : {std::pair{0, 0}, {27, 0}, {0, 27}, {27, 27}}) {
    EXPECT_EQ(r.image.Get(corner.first, corner.second), 0xABU);
  }
}

// Black is a clear bit; the background of a turned picture stays white
// wherever no black source pixel lands.
TEST(RotateBitmap, DepthOneTransfersOnlyBlack) {
  Image white(15, 9, 1, 2, 0xFF);
  for (const float angle : {30.0F, 45.0F, 200.0F}) {
    SCOPED_TRACE(angle);
    // The fill is left at 0, which would read as black at this depth, yet each pixel is expected
    // to be 1.
    const Rotated r = Rotate(white, angle);
    for (int32_t y = 0; y < r.height; ++y) {
      for (int32_t x = 0; x < r.width; ++x) ASSERT_EQ(r.image.Get(x, y), 1U) << x << ", " << y;
    }
  }
  // One black pixel lands at its own place turned about the centre.
  Image dot = white;
  dot.Set(12, 2, 0);
  const double angle = 30.0;
  const Rotated r = Rotate(dot, static_cast<float>(angle));
  const double a = angle * 3.14159265358979323846 / 180.0;
  const double x = 12.5 - 7.5;  // the pixel's centre, y up about the centre
  const double y = 4.5 - 2.5;
  // With x = 5 and y = 2, a turn of 30 degrees gives about 3.33 to the right of the centre and
  // 4.23 above it. The sign of y flips because rows count downwards.
  const double wantX = x * std::cos(a) - y * std::sin(a) + r.width / 2.0;
  const double wantY = r.height / 2.0 - (x * std::sin(a) + y * std::cos(a));
  int32_t black = 0;
  for (int32_t py = 0; py < r.height; ++py) {
    for (int32_t px = 0; px < r.width; ++px) {
      if (r.image.Get(px, py) != 0) continue;
      ++black;
      EXPECT_LT(std::abs(px + 0.5 - wantX), 1.5) << px << ", " << py;
      EXPECT_LT(std::abs(py + 0.5 - wantY), 1.5) << px << ", " << py;
    }
  }
  EXPECT_GE(black, 1);
  EXPECT_LE(black, 2);
}

TEST(RotateBitmap, WithoutMemoryAnswersNoneButPlacesTheRectangle) {
  const Image source = TenByThree();
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t width = 0;
  int16_t height = 0;
  // Rotate is not used here because it records a null result as a failure. The hook is reset
  // straight after the call so that later allocations work again.
  w32::hooks::FailAllocations(1);
  uint8_t* bytes = RotateBitmap(90.0F, source.bytes.data(), source.rowBytes, 0, 0, 10, 3,
                                &offsetX, &offsetY, &width, &height, 8, 2, 0);
  w32::hooks::Reset();
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(offsetY, -10);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 10);
}

TEST(RotateBitmap, UnsupportedDepthCopiesNothing) {
  const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t* bytes =
      RotateBitmap(90.0F, source, 4, 0, 0, 4, 2, &offsetX, &offsetY, &width, &height, 3, 2, 0);
  // Even at depth 3 a block comes back and must be disposed of. The sides are still swapped, from
  // 4 x 2 to 2 x 4.
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 4);
  gMemoryManager->DisposePointer(bytes);
}

}  // namespace

}  // namespace vbitmap_rotation_test
