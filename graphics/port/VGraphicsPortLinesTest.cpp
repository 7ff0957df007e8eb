/*
 * Draws through a port onto the fixture's device context and checks the result in pixels or in
 * captured GDI calls. The pixel tests take a snapshot, draw, and compare the number and bounding
 * box of the changed pixels with worked-out values. The line tests compare the strokes sent to GDI
 * with expected device coordinates. The inversion tests draw a second time and expect the first
 * picture back. Scale, origin and colours are set before the snapshot or capture that the drawing
 * is measured against.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace vgraphics_port_lines_test {

namespace {

using w32::RECT;

using VGraphicsPortLines = PortDrawingTest;

// Only pixels whose colour differs from before are counted. The picture shown on failure is 12
// wide and high, so a fill that reaches too far is visible past the expected edge.
TEST_F(VGraphicsPortLines, PaintingTenByTenChangesExactlyAHundredPixels) {
  VGraphicsPort port(dc_);
  const std::vector<w32::COLORREF> before = Snapshot();
  port.PaintRect(0, 0, 10, 10);
  const Changes changes = ChangesSince(before);
  EXPECT_EQ(changes.count, 100) << Art(RECT{0, 0, 12, 12});
  EXPECT_EQ(changes.box, (RECT{0, 0, 10, 10}));
}

// The box each primitive lays pixels in, and what it lays inside.
TEST_F(VGraphicsPortLines, RectanglesCoverTheirBoxOnTheDevice) {
  enum class Draw { kPaint, kFrame, kFillFrame, kErase };
  // The box is in device pixels with right and bottom excluded, and changed counts the altered
  // pixels within it. A 10 by 10 frame one pixel wide alters 100 - 64 = 36. At scale 2 the 4 by 4
  // frame becomes 8 by 8 with a pen 2 wide, so 64 - 16 = 48.
  struct Case {
    const char* name;
    Draw draw;
    double scale;
    int32_t originX, originY;
    int32_t left, top, width, height;
    RECT box;
    int32_t changed;
  };
  const Case kCases[] = {
      {"paint", Draw::kPaint, 1.0, 0, 0, 0, 0, 10, 10, {0, 0, 10, 10}, 100},
      {"paint at an origin", Draw::kPaint, 1.0, 5, 7, 1, 1, 4, 3, {6, 8, 10, 11}, 12},
      {"frame", Draw::kFrame, 1.0, 0, 0, 0, 0, 10, 10, {0, 0, 10, 10}, 36},
      {"fill and frame", Draw::kFillFrame, 1.0, 0, 0, 2, 2, 6, 6, {2, 2, 8, 8}, 36},
      {"erase", Draw::kErase, 1.0, 0, 0, 3, 4, 5, 6, {3, 4, 8, 10}, 30},
      {"erase at scale 2", Draw::kErase, 2.0, 0, 0, 1, 2, 5, 6, {2, 4, 12, 16}, 120},
      {"erase at scale 1.5", Draw::kErase, 1.5, 0, 0, 1, 1, 3, 3, {1, 1, 6, 6}, 25},
      {"paint at scale 2 and an origin", Draw::kPaint, 2.0, 3, 3, 1, 1, 2, 2, {8, 8, 12, 12}, 16},
      // Scale 2 makes the pen 2 wide, inward from the outline.
      {"frame at scale 2", Draw::kFrame, 2.0, 0, 0, 1, 1, 4, 4, {2, 2, 10, 10}, 48},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case needs fresh paper, or pixels already in the drawing colour from the case before
    // would not count as changed.
    Fill(kPaper);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    // Pushed after the scale, and scaled with it: origin 3 at scale 2 is 6 on the device, so a
    // rectangle at 1 starts at 6 + 2 = 8.
    port.PushOrigin(c.originX, c.originY);
    port.SetPaintColorRGB(kRed);
    port.SetLineColorRGB(kBlue);
    port.SetBackColorRGB(kGreen);
    const std::vector<w32::COLORREF> before = Snapshot();
    switch (c.draw) {
      case Draw::kPaint:
        // The shape forms hand over to the coordinate forms, so these calls exercise both.
        port.PaintRectShape(VRectShape(c.left, c.top, c.width, c.height));
        break;
      case Draw::kFrame:
        port.FrameRectShape(VRectShape(c.left, c.top, c.width, c.height));
        break;
      case Draw::kFillFrame:
        port.FillFrameRectShape(VRectShape(c.left, c.top, c.width, c.height));
        break;
      case Draw::kErase:
        port.EraseRectShape(VRectShape(c.left, c.top, c.width, c.height));
        break;
    }
    const Changes changes = ChangesSince(before);
    EXPECT_EQ(changes.box, c.box) << Art(RECT{0, 0, 20, 20});
    EXPECT_EQ(changes.count, c.changed) << Art(RECT{0, 0, 20, 20});
  }
}

TEST_F(VGraphicsPortLines, FrameOutlinesAndFillFrameFillsInside) {
  VGraphicsPort port(dc_);
  port.SetLineColorRGB(kBlue);
  port.SetPaintColorRGB(kRed);
  port.FrameRect(0, 0, 10, 10);
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(Pixel(i, 0), kBlue) << i;
    EXPECT_EQ(Pixel(i, 9), kBlue) << i;
    EXPECT_EQ(Pixel(0, i), kBlue) << i;
    EXPECT_EQ(Pixel(9, i), kBlue) << i;
  }
  // The 8 by 8 inside must still be paper, which shows that the frame was drawn with a null brush.
  EXPECT_EQ(Count(kPaper, RECT{1, 1, 9, 9}), 64) << Art(RECT{0, 0, 11, 11});

  // Placed 20 to the right, clear of the first frame. The 36 outline pixels and 64 inner ones make
  // up the whole 10 by 10 box.
  port.FillFrameRect(20, 0, 10, 10);
  EXPECT_EQ(Count(kBlue, RECT{20, 0, 30, 10}), 36) << Art(RECT{19, 0, 31, 11});
  EXPECT_EQ(Count(kRed, RECT{21, 1, 29, 9}), 64);
}

TEST_F(VGraphicsPortLines, LinesMapEachCoordinateThenAddTheOrigin) {
  enum class Draw { kLine, kLineBy, kLines, kLinesStopAtZeros, kLinesUnended };
  struct Case {
    const char* name;
    Draw draw;
    double zoom;
    int32_t originX, originY;
    // Device coordinates in the order x1, y1, x2, y2. For DrawLineBy at zoom 1.5 the start is 6 +
    // 1 = 7, and the delta of 5 becomes 7, which ends the stroke at 14.
    std::vector<Stroke> strokes;
  };
  const Case kCases[] = {
      {"DrawLine", Draw::kLine, 1.0, 4, 6, {{5, 8, 9, 6}}},
      // The zoom takes the origin to (6, 9).
      {"DrawLine zoomed", Draw::kLine, 1.5, 4, 6, {{7, 12, 13, 9}}},
      {"DrawLineBy", Draw::kLineBy, 1.0, 4, 6, {{5, 8, 10, 8}}},
      {"DrawLineBy zoomed", Draw::kLineBy, 1.5, 4, 6, {{7, 12, 14, 12}}},
      {"DrawLines right then down", Draw::kLines, 1.0, 0, 0, {{0, 0, 10, 0}, {10, 0, 10, 10}}},
      {"DrawLines zoomed", Draw::kLines, 1.5, 0, 0, {{0, 0, 15, 0}, {15, 0, 15, 15}}},
      {"DrawLines stops at zeros", Draw::kLinesStopAtZeros, 1.0, 0, 0, {{0, 0, 10, 0}}},
      {"DrawLines without the zeros", Draw::kLinesUnended, 1.0, 0, 0, {{0, 0, 3, 0}, {3, 0, 3, 4}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.PushOrigin(c.originX, c.originY);
    port.PushZoom(c.zoom, c.zoom);
    // Created after the port is set up, so it holds the calls of the drawing only.
    w32::hooks::GdiCallCapture capture;
    switch (c.draw) {
      case Draw::kLine:
        port.DrawLine(1, 2, 5, 0);
        break;
      case Draw::kLineBy:
        port.DrawLineBy(1, 2, 5, 0);
        break;
      case Draw::kLines:
        port.DrawLines(0, 0, 10, 0, 0, 10, 0, 0);
        break;
      case Draw::kLinesStopAtZeros:
        // The 5, 5 after the zeros must not become a stroke.
        port.DrawLines(0, 0, 10, 0, 0, 0, 5, 5);
        break;
      case Draw::kLinesUnended:
        // Here the number of arguments alone ends the list.
        port.DrawLines(0, 0, 3, 0, 0, 4);
        break;
    }
    // A fatal failure inside a helper only leaves that helper; this wrapper makes it stop the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectStrokes(capture, c.strokes));
  }
}

TEST_F(VGraphicsPortLines, InversionIgnoresScaleAndUndoesItself) {
  ProbePort port(dc_);
  port.SetPortScale(2.0, 2.0);
  port.PushOrigin(3, 4);  // 6, 8 on the device
  port.PaintRect(0, 0, 3, 3);
  const std::vector<w32::COLORREF> painted = Snapshot();
  // From the device origin 6, 8 the unscaled rectangle runs from 8, 9 to 14, 14, which is 6 * 5 =
  // 30 pixels. The painted square ends at column 12, so the inversion covers both paint and bare
  // ground, and the two pixels checked below are one of each.
  port.InvertRect(2, 1, 6, 5);
  const Changes changes = ChangesSince(painted);
  EXPECT_EQ(changes.box, (RECT{8, 9, 14, 14})) << Art(RECT{0, 0, 16, 16});
  EXPECT_EQ(changes.count, 30);
  EXPECT_EQ(Pixel(8, 9), kWhite);
  EXPECT_EQ(Pixel(13, 13), w32::RGB(5, 15, 25));
  port.InvertRectShape(VRectShape(2, 1, 6, 5));
  EXPECT_EQ(ChangesSince(painted).count, 0);
}

TEST_F(VGraphicsPortLines, RegionInversionMovesByTheOriginAndBack) {
  ProbePort port(dc_);
  port.SetPortScale(3.0, 3.0);
  port.PushOrigin(2, 2);  // 6, 6 on the device
  VRegionShape region(1, 1, 4, 4);
  // The second rectangle touches the first without overlapping, so the region has 16 + 16 pixels
  // and its box is 1, 1, 7, 9. Moved by 6 that is 7, 7, 13, 15.
  region.UnionRectLTWH(5, 1, 2, 8);
  const std::vector<w32::COLORREF> before = Snapshot();
  port.DoInvertRegion(region);
  const Changes changes = ChangesSince(before);
  EXPECT_EQ(changes.box, (RECT{7, 7, 13, 15})) << Art(RECT{0, 0, 16, 16});
  EXPECT_EQ(changes.count, 16 + 16);
  // Both the position that the shape reports and the box of its GDI region must be back where they
  // were.
  EXPECT_EQ(region.GetLeft(), 1);
  EXPECT_EQ(region.GetTop(), 1);
  RECT box{};
  w32::GetRgnBox(region.GetHandle(false), &box);
  EXPECT_EQ(box, (RECT{1, 1, 7, 9}));
  port.InvertRegion(region);
  EXPECT_EQ(ChangesSince(before).count, 0);
}

// What inverting the polygon of these device points gives.
class VGraphicsPortPolygons : public PortDrawingTest {
 protected:
  // Gives the expected picture and then inverts again, so the caller goes on from the pixels it
  // had before.
  std::vector<w32::COLORREF> InvertedThrough(const std::vector<w32::POINT>& points) {
    const std::vector<w32::COLORREF> before = Snapshot();
    InvertDirect(points);
    const std::vector<w32::COLORREF> inverted = Snapshot();
    InvertDirect(points);
    EXPECT_EQ(Snapshot(), before);
    return inverted;
  }

  // Goes straight to GDI with finished device points, so the expectation does not depend on the
  // port's own mapping. The fill mode has to match that of InvertPolygon.
  void InvertDirect(const std::vector<w32::POINT>& points) const {
    const auto count = static_cast<int32_t>(points.size());
    const w32::HRGN region = w32::CreatePolygonRgn(points.data(), count, w32::ALTERNATE);
    w32::InvertRgn(dc_, region);
    w32::DeleteObject(region);
  }
};

TEST_F(VGraphicsPortPolygons, PolygonInversion) {
  struct Case {
    const char* name;
    double scale;
    int32_t originX, originY;
    std::vector<w32::POINT> device;
  };
  const Case kCases[] = {
      {"moved by the origin", 1.0, -5, 3, {{5, 13}, {15, 13}, {15, 23}}},
      // Scaled about the polygon's own corner, without the origin (100, 100).
      {"scale 2", 2.0, 50, 50, {{10, 10}, {30, 10}, {30, 30}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushOrigin(c.originX, c.originY);
    VPolygonShape polygon;
    polygon.AddPoint(10, 10);
    polygon.AddPoint(20, 10);
    polygon.AddPoint(20, 20);
    const std::vector<w32::COLORREF> before = Snapshot();
    const std::vector<w32::COLORREF> expected = InvertedThrough(c.device);
    port.InvertPolygon(polygon);
    EXPECT_EQ(Snapshot(), expected) << Art(RECT{0, 0, 34, 34});
    // Guards against an empty success: the two pictures would also agree if neither inversion
    // touched a pixel.
    EXPECT_GT(ChangesSince(before).count, 40);
    port.InvertPolygon(polygon);
    EXPECT_EQ(ChangesSince(before).count, 0);
    // The polygon is where it was.
    int32_t x = 0;
    int32_t y = 0;
    polygon.GetPoint(1, &x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(polygon.GetLeft(), 10);
    EXPECT_EQ(polygon.GetWidth(), 10);
  }

  // Two points are below the minimum of three, so not a single GDI call may be made.
  VGraphicsPort port(dc_);
  VPolygonShape line;
  line.AddPoint(1, 1);
  line.AddPoint(20, 20);
  w32::hooks::GdiCallCapture capture;
  port.InvertPolygon(line);
  EXPECT_TRUE(capture.Calls().empty());
}

}  // namespace

}  // namespace vgraphics_port_lines_test
