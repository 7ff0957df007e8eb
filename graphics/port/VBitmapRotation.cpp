#include "graphics/port/VBitmapRotation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/memory/VMemoryManager.h"

namespace {

constexpr double kFullTurn = 360.0;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// A turn within this many degrees of a quarter is made exactly.
constexpr double kQuarterTolerance = 0.01;
constexpr uint8_t kAllSet = 0xFF;
constexpr int32_t kBitsPerByte = 8;

enum class Turn { kQuarter, kHalf, kThreeQuarters, kGeneral };

/// Row bytes without the 16-bit limit of the answer, so buffers are sized
/// right even where RowBytesForDepth would wrap.
int32_t RowBytes(int32_t width, int32_t depth, int32_t alignment) {
  if (width < 0) width = 0;
  const int64_t w = width;
  int64_t bytes = 0;
  switch (depth) {
    case 1: bytes = (w + 7) >> 3; break;
    case 2: bytes = (w + 3) >> 2; break;
    case 4: bytes = (w + 1) >> 1; break;
    case 8: bytes = w; break;
    case 16: bytes = 2 * w; break;
    case 24: bytes = 3 * w; break;
    case 32: bytes = 4 * w; break;
    default: return 0;
  }
  if (alignment == 2 || alignment == 4 || alignment == 8 || alignment == 16) {
    bytes = (bytes + alignment - 1) / alignment * alignment;
  }
  return static_cast<int32_t>(std::min<int64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

/// The Part's loop subtracted 360 while the angle was above 360, which never
/// ends for angles where 360 is below one step of a float; fmod gives the
/// same results (450 gives 90, 720 gives 360, 360 stays 360).
double NormalizeAngle(float angle) {
  double a = angle;
  if (a > kFullTurn) {
    a = std::fmod(a, kFullTurn);
    if (a == 0.0) a = kFullTurn;
  }
  if (a < 0.0) a += kFullTurn;
  return a;
}

Turn KindOfTurn(double angle) {
  auto near = [angle](double quarter) {
    return angle > quarter - kQuarterTolerance && angle < quarter + kQuarterTolerance;
  };
  if (near(90.0)) return Turn::kQuarter;
  if (near(180.0)) return Turn::kHalf;
  if (near(270.0)) return Turn::kThreeQuarters;
  return Turn::kGeneral;
}

/// Half away from zero; a value beyond 32 bits (or not a number) is held
/// at a limit rather than converted out of range.
int32_t RoundAway(double value) {
  if (std::isnan(value)) return 0;
  const double r = value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
  return static_cast<int32_t>(std::clamp<double>(r, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

int16_t ToInt16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

struct Placement {
  int16_t offsetX;
  int16_t offsetY;
  int16_t width;
  int16_t height;
};

/// The corners of the source rectangle turned in a y-up system and rounded;
/// their bounds give where the rotated rectangle lies.
Placement PlaceRotated(double c, double s, int16_t left, int16_t top, int16_t width,
                       int16_t height) {
  const double xs[] = {static_cast<double>(left), static_cast<double>(left) + width};
  const double ys[] = {static_cast<double>(top), static_cast<double>(top) + height};
  int32_t minX = std::numeric_limits<int32_t>::max();
  int32_t maxX = std::numeric_limits<int32_t>::min();
  int32_t minY = minX;
  int32_t maxY = maxX;
  for (const double x : xs) {
    for (const double yDown : ys) {
      const double y = -yDown;
      const int32_t rx = RoundAway(x * c - y * s);
      const int32_t ry = RoundAway(x * s + y * c);
      minX = std::min(minX, rx);
      maxX = std::max(maxX, rx);
      minY = std::min(minY, ry);
      maxY = std::max(maxY, ry);
    }
  }
  return {ToInt16(minX), ToInt16(-int64_t{maxY}), ToInt16(int64_t{maxX} - minX),
          ToInt16(int64_t{maxY} - minY)};
}

/// One pixel buffer: rows of rowBytes, pixels of depth bits.
struct Pixels {
  uint8_t* bytes;
  int32_t rowBytes;
  int32_t depth;

  uint8_t* Row(int32_t y) const { return bytes + static_cast<int64_t>(y) * rowBytes; }
};

/// A pixel of depth 1, 2 or 4: its value, right-aligned.
uint32_t PackedValue(const Pixels& p, int32_t x, int32_t y) {
  const int64_t bit = int64_t{x} * p.depth;
  const uint8_t byte = p.Row(y)[bit / kBitsPerByte];
  const int32_t shift = kBitsPerByte - p.depth - static_cast<int32_t>(bit % kBitsPerByte);
  return (byte >> shift) & ((1U << p.depth) - 1);
}

/// Copies one pixel as the depth's rule says: at depth 1 only a clear
/// source bit is transferred.
void CopyPixel(const Pixels& from, int32_t sx, int32_t sy, const Pixels& to, int32_t dx,
               int32_t dy) {
  if (from.depth >= kBitsPerByte) {
    const int32_t size = from.depth / kBitsPerByte;
    std::memcpy(to.Row(dy) + int64_t{dx} * size, from.Row(sy) + int64_t{sx} * size,
                static_cast<size_t>(size));
    return;
  }
  const uint32_t value = PackedValue(from, sx, sy);
  const int64_t bit = int64_t{dx} * to.depth;
  uint8_t& byte = to.Row(dy)[bit / kBitsPerByte];
  const int32_t shift = kBitsPerByte - to.depth - static_cast<int32_t>(bit % kBitsPerByte);
  const auto mask = static_cast<uint8_t>(((1U << to.depth) - 1) << shift);
  if (to.depth == 1) {
    if (value == 0) byte = static_cast<uint8_t>(byte & ~mask);
    return;
  }
  byte = static_cast<uint8_t>((byte & ~mask) | (value << shift));
}

bool SupportedDepth(int32_t depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 ||
         depth == 32;
}

/// Quarter turns copy pixel for pixel; W and H are the source's size.
void CopyTurned(Turn turn, const Pixels& from, int32_t W, int32_t H, const Pixels& to) {
  const int32_t destWidth = turn == Turn::kHalf ? W : H;
  const int32_t destHeight = turn == Turn::kHalf ? H : W;
  for (int32_t dy = 0; dy < destHeight; ++dy) {
    for (int32_t dx = 0; dx < destWidth; ++dx) {
      switch (turn) {
        case Turn::kQuarter: CopyPixel(from, destHeight - 1 - dy, dx, to, dx, dy); break;
        case Turn::kHalf: CopyPixel(from, W - 1 - dx, H - 1 - dy, to, dx, dy); break;
        case Turn::kThreeQuarters: CopyPixel(from, dy, H - 1 - dx, to, dx, dy); break;
        case Turn::kGeneral: break;
      }
    }
  }
}

/// Every destination pixel takes the source pixel its centre maps back to,
/// the two rectangles sharing their centres. The source position steps by
/// additions along a row and is derived afresh at the start of each row.
void CopyGeneral(double c, double s, const Pixels& from, int32_t W, int32_t H, const Pixels& to,
                 int32_t destWidth, int32_t destHeight) {
  // Destination pixel centre (dx + 0.5, dy + 0.5), y-up about the centre,
  // turned back by the angle, then y-down about the source's centre.
  const double x0 = 0.5 - destWidth / 2.0;
  const double y0 = destHeight / 2.0 - 0.5;
  for (int32_t dy = 0; dy < destHeight; ++dy) {
    const double y = y0 - dy;
    double fx = x0 * c + y * s + W / 2.0;
    double fy = H / 2.0 - (-x0 * s + y * c);
    for (int32_t dx = 0; dx < destWidth; ++dx, fx += c, fy += s) {
      if (!(fx >= 0.0 && fx < W && fy >= 0.0 && fy < H)) continue;
      CopyPixel(from, static_cast<int32_t>(fx), static_cast<int32_t>(fy), to, dx, dy);
    }
  }
}

}  // namespace

int16_t RowBytesForDepth(int32_t width, int32_t depth, int32_t alignment) {
  return static_cast<int16_t>(RowBytes(width, depth, alignment));
}

uint8_t* RotateBitmap(float angle, const uint8_t* source, int32_t sourceRowBytes, int16_t left,
                      int16_t top, int16_t width, int16_t height, int16_t* offsetX,
                      int16_t* offsetY, int16_t* newWidth, int16_t* newHeight, int16_t depth,
                      int16_t alignment, uint8_t fill) {
  const double normalized = NormalizeAngle(angle);
  const Turn turn = KindOfTurn(normalized);
  // Quarter turns take their exact sine and cosine, so that the rectangle
  // reported and the pixels copied agree to the pixel.
  double c = 0.0;
  double s = 0.0;
  switch (turn) {
    case Turn::kQuarter: s = 1.0; break;
    case Turn::kHalf: c = -1.0; break;
    case Turn::kThreeQuarters: s = -1.0; break;
    case Turn::kGeneral: {
      const double r = normalized * kDegreesToRadians;
      c = std::cos(r);
      s = std::sin(r);
      break;
    }
  }
  const int16_t w = std::max<int16_t>(width, 0);
  const int16_t h = std::max<int16_t>(height, 0);
  const Placement placed = PlaceRotated(c, s, left, top, w, h);
  *offsetX = placed.offsetX;
  *offsetY = placed.offsetY;
  *newWidth = placed.width;
  *newHeight = placed.height;

  // The destination is the rectangle just reported, which the caller blits.
  int32_t destWidth = placed.width;
  int32_t destHeight = placed.height;
  if (turn == Turn::kQuarter || turn == Turn::kThreeQuarters) {
    destWidth = h;
    destHeight = w;
  } else if (turn == Turn::kHalf) {
    destWidth = w;
    destHeight = h;
  }
  const int32_t rowBytes = RowBytes(destWidth, depth, alignment);
  const int64_t size = int64_t{rowBytes} * destHeight;
  if (size > std::numeric_limits<uint32_t>::max()) return nullptr;
  // An empty rectangle still answers a buffer the caller can dispose of.
  auto* bytes = static_cast<uint8_t*>(gMemoryManager->NewPointer(
      static_cast<uint32_t>(std::max<int64_t>(size, 1))));
  if (!bytes) return nullptr;
  std::memset(bytes, depth == 1 ? kAllSet : fill, static_cast<size_t>(size));
  if (!SupportedDepth(depth) || !source) return bytes;

  const Pixels from{const_cast<uint8_t*>(source), sourceRowBytes, depth};
  const Pixels to{bytes, rowBytes, depth};
  if (turn == Turn::kGeneral) {
    CopyGeneral(c, s, from, w, h, to, destWidth, destHeight);
  } else {
    CopyTurned(turn, from, w, h, to);
  }
  return bytes;
}
