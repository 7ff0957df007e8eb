/*
 * Keeps the pixels of a bitmap in a byte buffer at 1 to 32 bits each and converts between them and
 * COLORREF values. Allocate lays out the buffer and the colour table; Get, Set and IndexAt then
 * check the position, find the row through RowOffset and decode it. Depths up to 8 store a table
 * index, so a write goes through NearestIndex, while deeper ones store the channels themselves.
 * RowPixel decodes a bare row without a bounds check, which is left to its caller.
 */
#include "platform/win32/GdiPrivate.h"

namespace w32::gdi {
namespace {

// Pixel buffers past this many bytes are refused rather than attempted.
constexpr int64_t kLargestSurface = int64_t{256} * 1024 * 1024;

// Bits 0, 1 and 2 of entries 0 to 6 switch red, green and blue on at 128; entries 9 to 15 repeat
// the pattern at 255, with two greys between.
constexpr COLORREF kFourBitColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

/// The colours of a new indexed bitmap: black and white for one bit, a grey
/// ramp for two, the sixteen standard colours for four, and red-green-blue in
/// 3-3-2 bits for eight.
std::vector<COLORREF> DefaultColors(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return {RGB(0, 0, 0), RGB(255, 255, 255)};
    case 2:
      return {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
    case 4:
      return std::vector<COLORREF>(std::begin(kFourBitColors), std::end(kFourBitColors));
    case 8: {
      std::vector<COLORREF> colors;
      for (uint32_t i = 0; i < 256; ++i)
        colors.push_back(RGB(static_cast<uint8_t>((i >> 5) * 255 / 7),
                             static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                             static_cast<uint8_t>((i & 3) * 255 / 3)));
      return colors;
    }
    default:
      return {};
  }
}

// Copies the top bits into the empty low ones so that the ends stay exact: 31 becomes 248 | 7 =
// 255, and 0 stays 0.
uint8_t Expand5(uint32_t value) { return static_cast<uint8_t>(value << 3 | value >> 2); }

/// Where pixel x of a packed row sits: the byte and the shift of its bits.
struct PackedSpot {
  size_t byte;
  uint32_t shift;
  uint32_t mask;
};

PackedSpot SpotOf(int32_t x, int32_t bitsPerPixel) {
  const auto bits = static_cast<size_t>(bitsPerPixel);
  const size_t bit = static_cast<size_t>(x) * bits;
  // The leftmost pixel takes the highest bits: at 2 bits, x = 3 starts at bit 6 and gets shift 0.
  // Depths 1, 2, 4 and 8 divide a byte evenly, so no pixel straddles two.
  return {bit / 8, static_cast<uint32_t>(8 - bits - bit % 8), (1u << bits) - 1};
}

uint32_t PackedIndex(const uint8_t* row, int32_t x, int32_t bitsPerPixel) {
  const PackedSpot spot = SpotOf(x, bitsPerPixel);
  return row[spot.byte] >> spot.shift & spot.mask;
}

int32_t Distance(COLORREF a, COLORREF b) {
  const int32_t dr = GetRValue(a) - GetRValue(b);
  const int32_t dg = GetGValue(a) - GetGValue(b);
  const int32_t db = GetBValue(a) - GetBValue(b);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

bool SupportedDepth(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

COLORREF RowPixel(const uint8_t* row, int32_t x, int32_t bitsPerPixel,
                  const std::vector<COLORREF>& colors) {
  const auto ux = static_cast<size_t>(x);
  switch (bitsPerPixel) {
    case 16: {
      const uint32_t v = row[ux * 2] | row[ux * 2 + 1] << 8;
      return RGB(Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31));
    }
    case 24:
      return RGB(row[ux * 3 + 2], row[ux * 3 + 1], row[ux * 3]);
    case 32:
      return RGB(row[ux * 4 + 2], row[ux * 4 + 1], row[ux * 4]);
    default: {
      const uint32_t index = PackedIndex(row, x, bitsPerPixel);
      // A table may hold fewer colours than the depth can index; such pixels read as black.
      return index < colors.size() ? colors[index] : RGB(0, 0, 0);
    }
  }
}

bool Surface::Allocate(int32_t w, int32_t h, int32_t bits, int32_t rowAlignment) {
  if (w <= 0 || h <= 0 || !SupportedDepth(bits)) return false;
  const int64_t alignBits = int64_t{rowAlignment} * 8;
  // Rounds the row up to whole alignment units: 3 pixels of 24 bits are 72 bits, which at 4-byte
  // alignment take 3 units, 12 bytes.
  const int64_t rowBytes = (int64_t{w} * bits + alignBits - 1) / alignBits * rowAlignment;
  if (rowBytes * h > kLargestSurface) return false;
  // The fields change only past the checks, so a refused call leaves the surface as it was.
  width = w;
  height = h;
  bitsPerPixel = bits;
  stride = static_cast<int32_t>(rowBytes);
  bytes.assign(static_cast<size_t>(rowBytes * h), 0);
  colors = DefaultColors(bits);
  return true;
}

size_t Surface::RowOffset(int32_t y) const {
  // A bottom-up surface stores y = 0 last: with height 2 and a stride of 12 its offset is 12.
  const int32_t row = topDown ? y : height - 1 - y;
  return static_cast<size_t>(row) * static_cast<size_t>(stride);
}

uint32_t Surface::NearestIndex(COLORREF color) const {
  uint32_t best = 0;
  // The strict comparison lets the lowest index win a tie, and an empty table answers 0.
  for (uint32_t i = 0; i < colors.size(); ++i)
    if (Distance(colors[i], color) < Distance(colors[best], color)) best = i;
  return best;
}

COLORREF Surface::Get(int32_t x, int32_t y) const {
  if (!Inside(x, y)) return CLR_INVALID;
  return RowPixel(bytes.data() + RowOffset(y), x, bitsPerPixel, colors);
}

uint32_t Surface::IndexAt(int32_t x, int32_t y) const {
  if (!Inside(x, y) || bitsPerPixel > 8) return 0;
  return PackedIndex(bytes.data() + RowOffset(y), x, bitsPerPixel);
}

COLORREF Surface::Set(int32_t x, int32_t y, COLORREF color) {
  if (!Inside(x, y)) return CLR_INVALID;
  uint8_t* row = bytes.data() + RowOffset(y);
  const auto ux = static_cast<size_t>(x);
  const uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  switch (bitsPerPixel) {
    case 16: {
      const uint32_t v = uint32_t{r} >> 3 << 10 | uint32_t{g} >> 3 << 5 | uint32_t{b} >> 3;
      row[ux * 2] = static_cast<uint8_t>(v);
      row[ux * 2 + 1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    case 24:
      row[ux * 3] = b;
      row[ux * 3 + 1] = g;
      row[ux * 3 + 2] = r;
      break;
    case 32:
      row[ux * 4] = b;
      row[ux * 4 + 1] = g;
      row[ux * 4 + 2] = r;
      row[ux * 4 + 3] = 0;
      break;
    default: {
      const PackedSpot spot = SpotOf(x, bitsPerPixel);
      const uint32_t mask = spot.mask << spot.shift;
      uint8_t& byte = row[spot.byte];
      // Below 8 bits neighbours share this byte, so only the pixel's own bits are replaced.
      byte = static_cast<uint8_t>((byte & ~mask) | (NearestIndex(color) << spot.shift & mask));
      break;
    }
  }
  // Reading back answers the colour really stored, such as black for red on a black and white
  // surface.
  return Get(x, y);
}

}  // namespace w32::gdi
