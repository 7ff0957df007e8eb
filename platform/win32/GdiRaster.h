#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/win32/BandedRegion.h"
#include "platform/win32/GdiPrivate.h"

// The rasteriser behind the drawing calls: every primitive becomes a set of
// device pixels (a region), which is clipped and then painted once with an
// ink and the mix mode.
namespace w32::gdi {

/// The colour bits a mix works on; palette flags above them are dropped.
constexpr COLORREF kColorBits = 0x00FFFFFF;
/// Device coordinates beyond this are refused, as GDI's 28-bit space does.
constexpr int32_t kMaxDeviceCoordinate = 0x07FFFFFF;

/// The result of the binary raster operation `rop2` for pen colour `pen` over
/// `pixel`, bit by bit: bit (2 * P + D) of (rop2 - 1).
COLORREF Mix(int32_t rop2, COLORREF pen, COLORREF pixel);

/// A brush fill as it lays down in one device context now.
struct Ink {
  BrushFill fill;
  COLORREF textColor = 0;
  COLORREF backColor = 0;
  bool opaque = true;
  int32_t rop2 = R2_COPYPEN;
};

Ink InkOf(const DcState& state, const BrushFill& fill, int32_t rop2);
/// True when the 8 x 8 hatch `style` has a line at cell position (x, y).
bool HatchBit(int32_t style, int32_t x, int32_t y);
/// The colour the ink mixes in at device (x, y); none where it leaves the
/// pixel alone (a null fill, a transparent hatch gap).
std::optional<COLORREF> InkAt(const Ink& ink, int32_t x, int32_t y);
/// Mixes the ink into the pixels of `area` (device coordinates) that lie in
/// the visible region.
void PaintArea(DcObj& dc, const BandedRegion& area, const Ink& ink);

/// Number of points of a line's walk from a to b, the end excluded.
int64_t WalkLength(POINT a, POINT b);
/// Point `step` of the walk: the major axis moves one pixel a step, the minor
/// axis takes the nearest pixel, an exact half rounding toward the start.
POINT WalkPoint(POINT a, POINT b, int64_t step);

/// Collects pixel spans row by row, keeping only those inside a window (the
/// visible box), and turns them into a region.
class RowCollector {
 public:
  explicit RowCollector(const RECT& window) : window_(window) {}
  /// The pixels [left, right) of row y.
  void AddSpan(int64_t y, int64_t left, int64_t right);
  /// The walk of a line from a to b, without b.
  void AddWalk(POINT a, POINT b);
  struct Vec {
    double x;
    double y;
  };
  /// The pixels whose centres lie in the convex polygon: rows y with
  /// top <= y < bottom, columns x with left <= x < right.
  void AddConvex(const std::vector<Vec>& polygon);
  /// The pixels whose centres lie in the disc, by the same rule.
  void AddDisc(Vec centre, double radius);
  BandedRegion Region() const;

 private:
  RECT window_;
  std::map<int32_t, std::vector<BandedRegion::RowSpan>> rows_;
};

/// The pixels a pen of width 2 or more covers along the figure through
/// `points` (device pixels), with the pen's caps at the ends of an open
/// figure and its joins at the inner vertices (every vertex when closed).
BandedRegion StrokeFigure(const std::vector<POINT>& points, bool closed, const PenObj& pen,
                          const RECT& window);

/// Pixels of the region whose four neighbours are all in it.
BandedRegion Erode4(const BandedRegion& region);
/// The pixels of the region less than `width` columns or `height` rows from
/// its outside; empty for a width or height below 1.
BandedRegion FrameOf(const BandedRegion& region, int32_t width, int32_t height);

}  // namespace w32::gdi
