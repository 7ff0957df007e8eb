/*
 * Draws ovals, rounded rectangles, polygons, regions and joined lines through VGraphicsPort and
 * checks them in two ways: by the log of GDI calls and by the pixels that change. The table tests
 * build a fresh port for each case on the fixture's shared context, set the scale, then push the
 * origin or zoom, draw and compare. Where the log is checked, the capture begins after this setup,
 * so setup calls are not in it. Pixels outlive the port of a case, so the pixel tests repaint the
 * paper or take a snapshot just before drawing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VLineShape.h"
#include "graphics/shapes/VOvalShape.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "graphics/shapes/VRoundRectShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Regions.h"

namespace vgraphics_port_shapes_test {

namespace {

using w32::RECT;
using w32::hooks::GdiCallEntry;

class VGraphicsPortShapes : public PortDrawingTest {
 protected:
  // Compares by handle, so two states are equal when the very same pen and brush objects are
  // selected, not merely similar ones.
  struct Selected {
    w32::HGDIOBJ pen;
    w32::HGDIOBJ brush;
    bool operator==(const Selected&) const = default;
  };

  Selected Current() const {
    return {w32::GetCurrentObject(dc_, w32::OBJ_PEN), w32::GetCurrentObject(dc_, w32::OBJ_BRUSH)};
  }

  /// The pen and brush selected into the context when the first call of
  /// `name` came, replaying the log from `start`.
  Selected SelectedAt(const std::vector<GdiCallEntry>& calls, const std::string& name,
                      Selected start) const {
    for (const GdiCallEntry& entry : calls) {
      // The name is tested before the selection is applied, so the result is the state in force as
      // the call came. Later selections, such as those that restore the old objects, don't count.
      if (entry.name == name) return start;
      // Selections into other contexts are skipped, since the log is not limited to dc_.
      if (entry.name != "SelectObject" || entry.args[0] != dc_.value) continue;
      const auto object = static_cast<uint32_t>(entry.args[1]);
      // The handle's kind tells which of the two slots it replaces. Objects of other kinds change
      // neither.
      if (w32::KindOfHandle(object) == w32::GdiKind::Pen) start.pen = w32::HGDIOBJ(object);
      if (w32::KindOfHandle(object) == w32::GdiKind::Brush) start.brush = w32::HGDIOBJ(object);
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so a value must still be returned.
    ADD_FAILURE() << "no call of " << name;
    return start;
  }

  // Fills the caller's polygon and hands the same pointer back, so that it can be used inside an
  // expression. Ownership stays with the caller.
  static VPolygonShape* Triangle(VPolygonShape* polygon) {
    polygon->AddPoint(10, 10);
    polygon->AddPoint(20, 10);
    polygon->AddPoint(20, 20);
    return polygon;
  }
};

// The test's own list, used to pick the public method to call and the objects to expect.
enum class Manner { kFrame, kPaint, kErase, kFillFrame };

// Which objects the call is drawn with, and the device coordinates it gets.
TEST_F(VGraphicsPortShapes, EachMannerSelectsItsObjectsAroundOneCall) {
  enum class Shape { kOval, kOvalLTWH, kRoundRect, kRegion };
  struct Case {
    const char* name;
    Shape shape;
    Manner manner;
    double scale;
    int32_t originX, originY;
    int32_t left, top, width, height;
    const char* call;
    // The numbers after the context argument. Left empty for the region cases, because PaintRgn
    // receives a handle rather than coordinates; those check the number of calls and the selected
    // objects.
    std::vector<int64_t> coordinates;
  };
  // Edges are scaled and then cut: at 1.5, a rounded rectangle at 1 of width 10 has edges 1.5 and
  // 16.5, giving 1 and 16, and its corners of 4 become 6. At scale 2, an oval at 3 of width 10
  // ends at 13 * 2 = 26.
  const Case kCases[] = {
      {"PaintOval", Shape::kOval, Manner::kPaint, 1.0, 10, 20, 0, 0, 5, 5, "Ellipse",
       {10, 20, 15, 25}},
      {"FillFrameOval", Shape::kOval, Manner::kFillFrame, 1.0, 10, 20, 0, 0, 5, 5, "Ellipse",
       {10, 20, 15, 25}},
      {"FrameOval scaled", Shape::kOval, Manner::kFrame, 2.0, 0, 0, 3, 4, 10, 10, "Ellipse",
       {6, 8, 26, 28}},
      {"EraseOval", Shape::kOval, Manner::kErase, 1.0, 0, 0, 1, 2, 3, 4, "Ellipse", {1, 2, 4, 6}},
      {"FrameOvalLTWH at 1.5", Shape::kOvalLTWH, Manner::kFrame, 1.5, 0, 0, 1, 1, 3, 3, "Ellipse",
       {1, 1, 6, 6}},
      {"PaintOvalLTWH", Shape::kOvalLTWH, Manner::kPaint, 1.0, 2, 2, 1, 1, 3, 3, "Ellipse",
       {3, 3, 6, 6}},
      {"PaintRoundRect scaled", Shape::kRoundRect, Manner::kPaint, 2.0, 0, 0, 0, 0, 10, 10,
       "RoundRect", {0, 0, 20, 20, 8, 8}},
      {"FrameRoundRect", Shape::kRoundRect, Manner::kFrame, 1.0, 10, 20, 0, 0, 10, 10, "RoundRect",
       {10, 20, 20, 30, 4, 4}},
      {"EraseRoundRect", Shape::kRoundRect, Manner::kErase, 1.0, 0, 0, 1, 1, 10, 10, "RoundRect",
       {1, 1, 11, 11, 4, 4}},
      {"FillFrameRoundRect at 1.5", Shape::kRoundRect, Manner::kFillFrame, 1.5, 0, 0, 1, 1, 10, 10,
       "RoundRect", {1, 1, 16, 16, 6, 6}},
      {"PaintRegion", Shape::kRegion, Manner::kPaint, 1.0, 0, 0, 1, 1, 4, 4, "PaintRgn", {}},
      {"EraseRegion", Shape::kRegion, Manner::kErase, 2.0, 0, 0, 1, 1, 4, 4, "PaintRgn", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushOrigin(c.originX, c.originY);
    // The pen, paint brush and back brush the port draws with.
    port.SelectBackBrush();
    // The back brush is read while it is selected and released again, because the steady state
    // below needs the paint brush in that slot.
    const w32::HGDIOBJ backBrush = Current().brush;
    port.DeselectBackBrush();
    port.SelectLinePen(false);
    port.SelectPaintBrush(false);
    // Line pen and paint brush stay selected on purpose. This gives known handles to compare with
    // and a state that each drawing has to return to.
    const Selected steady = Current();

    const VOvalShape oval(c.left, c.top, c.width, c.height);
    const VRoundRectShape roundRect(c.left, c.top, c.width, c.height, 4, 4);
    VRegionShape region(c.left, c.top, c.width, c.height);
    // The log starts from the steady state, which is why SelectedAt is given that state to begin
    // its replay.
    w32::hooks::GdiCallCapture capture;
    // A shape and manner without a branch here would draw nothing and fail the count of one call
    // below.
    switch (c.shape) {
      case Shape::kOval:
        if (c.manner == Manner::kFrame) port.FrameOval(oval);
        if (c.manner == Manner::kPaint) port.PaintOval(oval);
        if (c.manner == Manner::kErase) port.EraseOval(oval);
        if (c.manner == Manner::kFillFrame) port.FillFrameOval(oval);
        break;
      case Shape::kOvalLTWH:
        if (c.manner == Manner::kFrame) port.FrameOvalLTWH(c.left, c.top, c.width, c.height);
        if (c.manner == Manner::kPaint) port.PaintOvalLTWH(c.left, c.top, c.width, c.height);
        break;
      case Shape::kRoundRect:
        if (c.manner == Manner::kFrame) port.FrameRoundRect(roundRect);
        if (c.manner == Manner::kPaint) port.PaintRoundRect(roundRect);
        if (c.manner == Manner::kErase) port.EraseRoundRect(roundRect);
        if (c.manner == Manner::kFillFrame) port.FillFrameRoundRect(roundRect);
        break;
      case Shape::kRegion:
        if (c.manner == Manner::kPaint) port.PaintRegion(region);
        if (c.manner == Manner::kErase) port.EraseRegion(region);
        break;
    }
    const auto calls = capture.Calls(c.call);
    // The assertion ends the test here if the count is wrong, so calls[0] is never read from an
    // empty list.
    ASSERT_EQ(calls.size(), 1u);
    // Skips the context handle, which is the first argument.
    const std::vector<int64_t> coordinates(calls[0].args.begin() + 1, calls[0].args.end());
    if (!c.coordinates.empty()) {
      EXPECT_EQ(coordinates, c.coordinates);
    }

    const Selected during = SelectedAt(capture.Calls(), c.call, steady);
    const w32::HGDIOBJ nullPen = w32::GetStockObject(w32::NULL_PEN);
    switch (c.manner) {
      case Manner::kFrame:
        // Framing keeps the line pen but takes the null brush, so the inside is left as it was.
        // Painting and erasing do the reverse: a null pen with the paint or back brush.
        EXPECT_EQ(during, (Selected{steady.pen, w32::GetStockObject(w32::NULL_BRUSH)}));
        break;
      case Manner::kPaint:
        EXPECT_EQ(during, (Selected{nullPen, steady.brush}));
        break;
      case Manner::kErase:
        EXPECT_EQ(during, (Selected{nullPen, backBrush}));
        break;
      case Manner::kFillFrame:
        // Fill and frame needs both steady objects, so the state at the call equals the one before
        // it.
        EXPECT_EQ(during, steady);
        break;
    }
    EXPECT_EQ(Current(), steady);
  }
}

// Two points are not enough for an area. The log must be wholly empty, which also shows that no
// pen or brush was selected before the port gave up.
TEST_F(VGraphicsPortShapes, PolygonsOfFewerThanThreePointsAreNotDrawnAtAll) {
  ProbePort port(dc_);
  port.PushOrigin(4, 4);
  VPolygonShape polygon;
  polygon.AddPoint(1, 1);
  polygon.AddPoint(30, 9);
  w32::hooks::GdiCallCapture capture;
  port.FramePolygon(polygon);
  port.PaintPolygon(polygon);
  port.ErasePolygon(polygon);
  port.FillFramePolygon(polygon);
  EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(VGraphicsPortShapes, ShapesAreWhereTheyWereAfterDrawing) {
  struct Case {
    const char* name;
    double scale;
  };
  // Both scales are needed because PaintRegion moves the caller's region when unscaled but works
  // on a copy when scaled.
  const Case kCases[] = {{"unscaled", 1.0}, {"scaled", 2.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushOrigin(3, 5);
    VPolygonShape polygon;
    Triangle(&polygon);
    VRegionShape region(2, 3, 4, 5);
    // The second rectangle spans 8 to 10 across and 3 to 5 down, so the region's bounds grow to 2,
    // 3, 10, 8 and its width to 8.
    region.UnionRectLTWH(8, 3, 2, 2);
    port.FramePolygon(polygon);
    port.PaintPolygon(polygon);
    port.ErasePolygon(polygon);
    port.FillFramePolygon(polygon);
    port.PaintRegion(region);
    port.EraseRegion(region);
    port.FrameRegion(region);
    port.InvertRegion(region);
    int32_t x = 0;
    int32_t y = 0;
    // Points are counted from 0, so index 2 is the last corner of the triangle.
    polygon.GetPoint(2, &x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(polygon.GetLeft(), 10);
    EXPECT_EQ(polygon.GetTop(), 10);
    EXPECT_EQ(region.GetLeft(), 2);
    EXPECT_EQ(region.GetTop(), 3);
    EXPECT_EQ(region.GetWidth(), 8);
    RECT box{};
    // Asks GDI for the box of the handle itself, so a region whose handle stayed at the device
    // position would be caught as well.
    w32::GetRgnBox(region.GetHandle(false), &box);
    EXPECT_EQ(box, (RECT{2, 3, 10, 8}));
  }
}

// Painted through the stand-in directly: the same pixels are expected of the
// port.
TEST_F(VGraphicsPortShapes, PolygonsArePaintedAtTheirDevicePoints) {
  struct Case {
    const char* name;
    double scale;
    int32_t originX, originY;
    std::vector<w32::POINT> device;
  };
  // Unscaled, the origin is added to each point: (10, 10) and (5, -3) give (15, 7). At scale 2 the
  // first corner stays at 10 and 20 becomes 10 + 10 * 2 = 30.
  const Case kCases[] = {
      {"moved by the origin", 1.0, 5, -3, {{15, 7}, {25, 7}, {25, 17}}},
      // Scaled about the polygon's own corner, without the origin (100, 100).
      {"scale 2", 2.0, 50, 50, {{10, 10}, {30, 10}, {30, 30}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    const w32::HGDIOBJ pen = w32::SelectObject(dc_, w32::GetStockObject(w32::NULL_PEN));
    const w32::HGDIOBJ brush = w32::SelectObject(dc_, w32::GetStockObject(w32::BLACK_BRUSH));
    w32::Polygon(dc_, c.device.data(), static_cast<int32_t>(c.device.size()));
    // The context's former pen and brush go back before the port is made, so it doesn't start with
    // the objects used for the expected picture.
    w32::SelectObject(dc_, pen);
    w32::SelectObject(dc_, brush);
    const std::vector<w32::COLORREF> expected = Snapshot();
    Fill(kPaper);

    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushOrigin(c.originX, c.originY);
    VPolygonShape polygon;
    port.PaintPolygon(*Triangle(&polygon));
    EXPECT_EQ(Snapshot(), expected) << Art(RECT{0, 0, 34, 34});
    // Two blank pictures would also be equal, so a minimum number of black pixels proves that
    // something was painted.
    EXPECT_GT(Count(kBlack, RECT{0, 0, kSize, kSize}), 40);
  }
}

TEST_F(VGraphicsPortShapes, RegionsAreMovedNeverResized) {
  enum class Draw { kPaint, kErase };
  struct Case {
    const char* name;
    Draw draw;
    double scale;
    int32_t originX, originY;
    RECT box;
  };
  // At scale 2 a pushed origin of 3 counts as 6 device units. Painting then starts at 6 + 2 * 2 =
  // 10, while erasing leaves the region's own position unscaled and starts at 6 + 2 = 8.
  const Case kCases[] = {
      {"paint, moved by the origin", Draw::kPaint, 1.0, 5, 5, {7, 7, 11, 11}},
      {"paint, scaled: placed by the scale, its own size", Draw::kPaint, 2.0, 0, 0, {4, 4, 8, 8}},
      {"paint, scaled with an origin", Draw::kPaint, 2.0, 3, 3, {10, 10, 14, 14}},
      {"erase, scaled: moved by the origin only", Draw::kErase, 2.0, 3, 3, {8, 8, 12, 12}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushOrigin(c.originX, c.originY);
    VRegionShape region(2, 2, 4, 4);
    const std::vector<w32::COLORREF> before = Snapshot();
    if (c.draw == Draw::kPaint) port.PaintRegion(region);
    if (c.draw == Draw::kErase) port.EraseRegion(region);
    const Changes changes = ChangesSince(before);
    EXPECT_EQ(changes.box, c.box) << Art(RECT{0, 0, 16, 16});
    // 4 by 4 pixels at either scale; a region resized by 2 would change 64.
    EXPECT_EQ(changes.count, 16);
  }
}

TEST_F(VGraphicsPortShapes, FramingARegionTwiceRestoresThePixels) {
  ProbePort port(dc_);
  port.PushOrigin(2, 3);
  port.SetLineWidth(2);
  port.SetPaintColorRGB(kRed);
  // Gives the frame a red ground to work on, covering 2 to 22 across and 3 to 23 down, so
  // restoring is tested on more than bare paper.
  port.PaintRect(0, 0, 20, 20);
  VRegionShape region(4, 4, 10, 8);
  region.UnionRectLTWH(10, 10, 6, 6);
  const std::vector<w32::COLORREF> before = Snapshot();

  w32::hooks::GdiCallCapture capture;
  port.FrameRegion(region);
  const Changes framed = ChangesSince(before);
  EXPECT_GT(framed.count, 40) << Art(RECT{0, 0, 24, 24});
  // The two rectangles together span 4 to 16 both ways, and the origin (2, 3) moves that to 6, 7,
  // 18, 19. The border lies inside the region, so the box doesn't grow by the line width.
  EXPECT_EQ(framed.box, (RECT{6, 7, 18, 19}));
  ASSERT_EQ(capture.Count("FrameRgn"), 1u);
  const auto args = capture.Calls("FrameRgn")[0].args;
  // Arguments 3 and 4 follow the context, region and brush, and are the stroke width and height.
  EXPECT_EQ(args[3], 2);
  EXPECT_EQ(args[4], 2);
  EXPECT_EQ(port.GetTransferMode(), 0);

  port.FrameRegion(region);
  EXPECT_EQ(ChangesSince(before).count, 0) << Art(RECT{0, 0, 24, 24});
  // The capture spans both framings, so one creation shows that the second reused the brush.
  EXPECT_EQ(capture.Count("CreateSolidBrush"), 1u) << "the frame brush is made once";

  // A new line colour makes the kept brush stale, so the next framing builds a second one.
  port.SetLineColorRGB(kBlue);
  port.FrameRegion(region);
  EXPECT_EQ(capture.Count("CreateSolidBrush"), 2u);
  // Removes the blue frame again by drawing it a second time.
  port.FrameRegion(region);

  // Copy mode is back for the next drawing.
  port.PaintRect(30, 30, 2, 2);
  // The origin (2, 3) moves (30, 30) to (32, 33). In the framing mode the red would have been
  // mixed with the paper instead of replacing it.
  EXPECT_EQ(Pixel(32, 33), kRed);
}

TEST_F(VGraphicsPortShapes, FramingARegionDrawsNothingWhenZoomedOrScaled) {
  struct Case {
    const char* name;
    double zoom;
    double scale;
  };
  // Zoom and port scale each count as a factor on their own, and either one is enough to stop the
  // framing.
  const Case kCases[] = {{"zoomed", 2.0, 1.0}, {"scaled", 1.0, 3.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushZoom(c.zoom, c.zoom);
    VRegionShape region(2, 2, 10, 10);
    const std::vector<w32::COLORREF> before = Snapshot();
    w32::hooks::GdiCallCapture capture;
    port.FrameRegion(region);
    EXPECT_EQ(capture.Count("FrameRgn"), 0u);
    EXPECT_EQ(ChangesSince(before).count, 0);
  }
}

TEST_F(VGraphicsPortShapes, JoinedLinesMapEachValueOnItsOwn) {
  enum class Draw { kLine2, kPolyline3, kLineShapeRising, kLineShapeFalling };
  struct Case {
    const char* name;
    Draw draw;
    double scale;
    int32_t origin;
    std::vector<Stroke> strokes;
  };
  // At 1.5, DrawLine2 cuts its start 1.5 to 1 and adds the offset 10 * 1.5 = 15, ending at 16.
  // DrawPolyline3 maps the absolute 10 to 15, so the same kind of corner lands one pixel earlier.
  const Case kCases[] = {
      {"DrawLine2", Draw::kLine2, 1.0, 5, {{6, 6, 16, 6}, {16, 6, 16, 16}}},
      {"DrawLine2 at 1.5", Draw::kLine2, 1.5, 0, {{1, 1, 16, 1}, {16, 1, 16, 16}}},
      {"DrawPolyline3", Draw::kPolyline3, 1.0, 5, {{6, 6, 15, 6}, {15, 6, 15, 15}}},
      {"DrawPolyline3 at 1.5", Draw::kPolyline3, 1.5, 0, {{1, 1, 15, 1}, {15, 1, 15, 15}}},
      {"rising line shape", Draw::kLineShapeRising, 1.0, 2, {{2, 22, 12, 7}}},
      {"falling line shape", Draw::kLineShapeFalling, 1.0, 2, {{2, 7, 12, 22}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushOrigin(c.origin, c.origin);
    w32::hooks::GdiCallCapture capture;
    switch (c.draw) {
      case Draw::kLine2:
        port.DrawLine2(1, 1, 10, 0, 0, 10);
        break;
      case Draw::kPolyline3:
        port.DrawPolyline3(1, 1, 10, 1, 10, 10);
        break;
      case Draw::kLineShapeRising:
        port.DrawLineShape(VLineShape(0, 20, 10, 5));
        break;
      case Draw::kLineShapeFalling:
        // The ends are given right to left, yet the stroke starts from the left one: (0, 5) and
        // (10, 20) with origin 2 become (2, 7) and (12, 22).
        port.DrawLineShape(VLineShape(10, 20, 0, 5));
        break;
    }
    // A fatal failure inside the helper returns from the helper alone; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectStrokes(capture, c.strokes));
  }
}

TEST_F(VGraphicsPortShapes, AdvancePenXCarriesTheFraction) {
  ProbePort port(dc_);
  struct Step {
    double penX;
    float remainder;
  };
  // The remainder goes negative when the pen was rounded up: 0.8 moves it to 1 and leaves -0.2,
  // which the third step takes into account.
  const Step kSteps[] = {{0.0, 0.4F}, {1.0, -0.2F}, {1.0, 0.2F}};
  for (const Step& step : kSteps) {
    port.AdvancePenX(0.4F);
    EXPECT_EQ(port.PenX(), step.penX);
    EXPECT_NEAR(port.WidthRemainder(), step.remainder, 1e-6);
  }

  // A second port starts without a remainder. Each step of 4.5 is cut to 4, so two steps reach 8
  // rather than 9, and the remainder stays at 0.
  ProbePort scaled(dc_);
  scaled.SetPortScale(1.5, 1.5);
  scaled.AdvancePenX(3.0F);
  scaled.AdvancePenX(3.0F);
  EXPECT_EQ(scaled.PenX(), 8.0);
  EXPECT_EQ(scaled.WidthRemainder(), 0.0F);
}

}  // namespace

}  // namespace vgraphics_port_shapes_test
