/*
 * Checks where border pieces and samples put their lines, by replaying logged GDI calls and, for a
 * double frame, by reading pixels back. Drawing code runs through Record, which turns the captured
 * calls into strokes; expected lines take the same route through Expected, so both sides share the
 * port's conversion to device calls. The fixture supplies a paper-coloured surface larger than its
 * 3 x 3 grid, which leaves room for lines on the grid's far edges. The text samples also need a
 * host session, because their strings come from the plug-in's resource file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/BorderStore.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridArea.h"
#include "panes/VPane.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace border_store_drawing_test {

namespace {

using w32::hooks::GdiCallCapture;
using w32::hooks::GdiCallEntry;

// A line as the device drew it: the pen's width and colour, then the
// points MoveToEx and LineTo were given.
struct Stroke {
  int64_t width, color, fromX, fromY, toX, toY;
  // Comparing every member lets EXPECT_EQ on two vectors check width, colour, points and drawing
  // order at once.
  bool operator==(const Stroke&) const = default;
};

// GoogleTest uses this to print strokes readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  return out << "width " << s.width << " colour " << s.color << " (" << s.fromX << ", "
             << s.fromY << ") -> (" << s.toX << ", " << s.toY << ")";
}

// Walks the log in order, remembering the pens made so far and the latest points, and emits one
// stroke per StrokePath. The points carry over between calls, so a path with several LineTo calls
// would report only the last of them as its end.
std::vector<Stroke> StrokesOf(const GdiCallCapture& capture) {
  struct Pen {
    int64_t width, color;
  };
  std::map<uint32_t, Pen> pens;
  std::vector<Stroke> strokes;
  Stroke next{};
  for (const GdiCallEntry& call : capture.Calls()) {
    if (call.name == "ExtCreatePen") {
      // Keyed by the returned handle. If a handle is reused, the newer pen replaces the older one,
      // and earlier strokes have already taken their values by then.
      pens[static_cast<uint32_t>(call.result)] = Pen{call.args[1], call.args[3]};
    } else if (call.name == "MoveToEx") {
      // Argument 0 of MoveToEx and LineTo is the device context, so the coordinates start at 1.
      next.fromX = call.args[1];
      next.fromY = call.args[2];
    } else if (call.name == "LineTo") {
      next.toX = call.args[1];
      next.toY = call.args[2];
    } else if (call.name == "StrokePath") {
      // An unknown handle gets a zeroed entry here, so a stroke made with a pen created before the
      // capture would read as width 0 and colour 0.
      next.width = pens[call.pen].width;
      next.color = pens[call.pen].color;
      strokes.push_back(next);
    }
  }
  return strokes;
}

// A line as the drawing code asks for it.
struct Line {
  int32_t width, x1, y1, x2, y2;
};

// Three different values, so that swapped colour components in the drawing code would show up.
constexpr uint8_t kRed = 200, kGreen = 10, kBlue = 20;

BorderSpec Kind(uint8_t kind) { return BorderSpec(kind, kRed, kGreen, kBlue); }
const BorderSpec kNoBorder;  // kind 255, as a lookup finds nothing

class BorderDrawingTest : public PortSurfaceTest {
 protected:
  static constexpr int32_t kSize = 80;
  static constexpr int32_t kColumnWidth = 20;
  static constexpr int32_t kRowHeight = 12;

  BorderDrawingTest() : PortSurfaceTest(kSize) {}

  void SetUp() override {
    PortSurfaceTest::SetUp();
    // A known background on every pixel lets the probes tell paper from drawn lines.
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) w32::SetPixel(dc_, x, y, kPaper);
    }
    grid_.SetColumnCount(3, false);
    grid_.SetRowCount(3, false);
    grid_.SetColumnWidth(kColumnWidth, 0, kRedrawNone);
    grid_.SetRowHeight(kRowHeight, 0, kRedrawNone);
  }

  // What a port logs for the drawing.
  std::vector<Stroke> Record(const std::function<void(VGraphicsPort&)>& draw) {
    VGraphicsPort port(dc_);
    GdiCallCapture capture;
    draw(port);
    // Flushing before the log is read brings in drawing the port may still be holding back.
    port.Flush();
    return StrokesOf(capture);
  }

  // What the port logs for these lines drawn one by one in the test colour.
  std::vector<Stroke> Expected(const std::vector<Line>& lines) {
    // The colour and width are set anew for each line, and a line's points are both inclusive. An
    // empty list gives an empty log, which is how the cases that draw nothing are checked.
    return Record([&](VGraphicsPort& port) {
      for (const Line& l : lines) {
        port.SetLineColorComponents(kRed, kGreen, kBlue);
        port.SetLineWidth(l.width);
        port.DrawLine(l.x1, l.y1, l.x2, l.y2);
      }
    });
  }

  w32::COLORREF Pixel(int32_t x, int32_t y) const { return w32::GetPixel(dc_, x, y); }

  static constexpr w32::COLORREF kPaper = w32::RGB(250, 240, 230);
  VGridArea grid_;
};

// The ends of one piece against the lines it meets. The horizontal piece
// runs from x 40 to 60 at y 30, the vertical one from y 40 to 60 at x 30.
TEST_F(BorderDrawingTest, PieceEndsFitTheLinesTheyMeet) {
  struct Case {
    const char* name;
    bool vertical;
    BorderSpec spec;
    // The specs are positional: startNear, startFar, start, endNear, endFar, end.
    BorderJoins joins;
    std::vector<Line> lines;
  };
  const BorderSpec n = kNoBorder;
  // Kind 7 has its far line at offset 1, so a single between two of them starts at 40 + 1 = 41;
  // with nothing met at the right the end stays 60 and the last pixel is 59. With kinds 5 and 2 at
  // the end, the larger near end 3 gives 60 + 3 - 1 = 62. A kind-7 piece above kind-4 singles runs
  // its near line from 40 - 2 = 38 to 60 + 2 - 1 = 61, while its far line, with no near
  // neighbours, keeps 40 to 59.
  const Case kCases[] = {
      {"single between doubles above and below starts at their far line",
       false, Kind(1), {Kind(7), Kind(7), n, n, n, n}, {{1, 41, 30, 59, 30}}},
      {"single between two singles starts at the smaller far start",
       false, Kind(1), {Kind(4), Kind(2), n, n, n, n}, {{1, 38, 30, 59, 30}}},
      {"single without neighbours starts at the edge",
       false, Kind(1), {n, n, n, n, n, n}, {{1, 40, 30, 59, 30}}},
      {"single continuing a double leftwards starts past the double above",
       false, Kind(1), {Kind(7), n, Kind(7), n, n, n}, {{1, 42, 30, 59, 30}}},
      {"single continued by a double ends at the outer start of the one above",
       false, Kind(1), {n, n, n, Kind(7), n, Kind(7)}, {{1, 40, 30, 58, 30}}},
      {"single ends past the larger near end at its right",
       false, Kind(3), {n, n, n, Kind(5), Kind(2), n}, {{3, 40, 30, 62, 30}}},
      {"vertical single below two kind-3 lines starts under them",
       true, Kind(1), {Kind(3), Kind(3), n, n, n, n}, {{1, 30, 42, 30, 59}}},
      {"vertical single below kind 3 on one side starts at the boundary",
       true, Kind(1), {Kind(3), n, n, n, n, n}, {{1, 30, 40, 30, 59}}},
      {"vertical single continuing a double upwards starts past the left double",
       true, Kind(1), {Kind(7), n, Kind(7), n, n, n}, {{1, 30, 42, 30, 59}}},
      {"double without neighbours: wide near line above, thin far line below",
       false, Kind(8), {n, n, n, n, n, n}, {{2, 40, 29, 59, 29}, {1, 40, 31, 59, 31}}},
      {"double meeting doubles: near line from the far line of the one above",
       false, Kind(7), {Kind(7), Kind(7), n, Kind(7), Kind(7), n},
       {{1, 41, 29, 59, 29}, {1, 41, 31, 59, 31}}},
      {"double over singles below: the near line reaches across them, the far one not",
       false, Kind(7), {n, Kind(4), n, n, Kind(4), n},
       {{1, 38, 29, 61, 29}, {1, 40, 31, 59, 31}}},
      {"vertical double: near line to the left",
       true, Kind(9), {n, n, n, n, n, n}, {{1, 28, 40, 28, 59}, {2, 31, 40, 31, 59}}},
      {"kind 255 draws nothing", false, kNoBorder, {}, {}},
      {"kind 0 draws nothing", true, Kind(0), {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Stroke> drawn = Record([&](VGraphicsPort& port) {
      if (c.vertical) {
        BorderStore::DrawVerticalSegment(c.spec, port, 30, 40, 30, 60, c.joins);
      } else {
        BorderStore::DrawHorizontalSegment(c.spec, port, 40, 30, 60, 30, c.joins);
      }
    });
    EXPECT_EQ(drawn, Expected(c.lines));
  }
}

// Columns are 20 wide and rows 12 high from (0, 0); the grid has 3 x 3
// cells.
TEST_F(BorderDrawingTest, PositionsAreDrawnOnTheirCellEdgesAndOverlapByAPixel) {
  struct Case {
    const char* name;
    bool vertical;
    // Given as first column, first row, last column, last row, in line positions rather than
    // cells.
    CellRect block;
    std::vector<Line> lines;
  };
  // Row 4 is one past the last row, so its line lies at the bottom of row 3, 24 + 12 = 36. Column
  // 1 gets the extra pixel and ends at 20, where column 2 starts; column 2 is the last one shown
  // and ends at 39. Row 6 lies outside the visible block, which stops at row 4.
  const Case kCases[] = {
      {"bottom edge of the last row", false, {1, 4, 2, 4}, {{1, 0, 36, 20, 36}, {1, 20, 36, 39, 36}}},
      {"two boundaries, rows first", false, {2, 1, 3, 2},
       {{1, 20, 0, 40, 0}, {1, 40, 0, 59, 0}, {1, 20, 12, 40, 12}, {1, 40, 12, 59, 12}}},
      {"right edge of the last column", true, {4, 2, 4, 3}, {{1, 60, 12, 60, 24}, {1, 60, 24, 60, 35}}},
      {"past the grid's cells", false, {1, 6, 1, 6}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BorderStore store;
    if (c.vertical) {
      store.SetVerticalRange(c.block, Kind(1));
    } else {
      store.SetHorizontalRange(c.block, Kind(1));
    }
    const std::vector<Stroke> drawn = Record([&](VGraphicsPort& port) {
      // The 80-pixel area reaches past the 60 x 36 grid, so the block in view extends to the last
      // column and row plus one boundary.
      store.Draw(grid_, port, nullptr, 0, 0, kSize, kSize, false);
    });
    EXPECT_EQ(drawn, Expected(c.lines));
  }
}

TEST_F(BorderDrawingTest, OnlyCellsNearTheClipAreDrawn) {
  BorderStore store;
  store.SetHorizontalRange(CellRect(1, 2, 3, 2), Kind(1));
  // Column 1 ends at 20: its cell grown by 4 reaches the clip at 22;
  // column 3, starting at 40, does not.
  const VRectShape clip(22, 0, 2, 40);
  const std::vector<Stroke> drawn = Record([&](VGraphicsPort& port) {
    store.Draw(grid_, port, &clip, 0, 0, kSize, kSize, false);
  });
  // Column 2 still ends at 40 instead of 39: the overlap pixel is dropped only at the segment's
  // last column in view, which is column 3 even though the clip leaves it out.
  EXPECT_EQ(drawn, Expected({{1, 0, 12, 20, 12}, {1, 20, 12, 40, 12}}));
}

TEST_F(BorderDrawingTest, HorizontalLinesAreDrawnBeforeVerticalOnes) {
  BorderStore store;
  // The vertical line is stored first, so the expected order can come only from Draw and not from
  // the order of the calls here.
  store.SetVerticalRange(CellRect(2, 1, 2, 1), Kind(1));
  store.SetHorizontalRange(CellRect(1, 2, 1, 2), Kind(1));
  const std::vector<Stroke> drawn = Record([&](VGraphicsPort& port) {
    store.Draw(grid_, port, nullptr, 0, 0, kSize, kSize, false);
  });
  // Each line runs one pixel further, to 20 and to 12, because it meets the other one at its end
  // and a kind-1 line has a near end of 1.
  EXPECT_EQ(drawn, Expected({{1, 0, 12, 20, 12}, {1, 20, 0, 20, 12}}));
}

// Cells (2, 2) to (3, 3) framed in kind 7 (red) with kind 1 (blue) inside:
// the frame lies 1 pixel either side of the cell edges at x 20 and 60, y 12
// and 36; the inner lines at x 40 and y 24 stop at the frame's far lines.
TEST_F(BorderDrawingTest, InnerLinesOfADoubleFrameStopAtItsFarLine) {
  const BorderSpec frame(7, 255, 0, 0);
  const BorderSpec inner(1, 0, 0, 255);
  BorderSet sides;
  sides.left = sides.right = sides.top = sides.bottom = frame;
  sides.innerHorizontal = sides.innerVertical = inner;
  BorderStore store;
  store.SetRectBorder(CellRect(2, 2, 3, 3), sides);
  {
    VGraphicsPort port(dc_);
    store.Draw(grid_, port, nullptr, 0, 0, kSize, kSize, false);
    port.Flush();
  }
  const w32::COLORREF red = w32::RGB(255, 0, 0), blue = w32::RGB(0, 0, 255);
  struct Probe {
    const char* name;
    int32_t x, y;
    w32::COLORREF color;
  };
  // Where lines share a pixel, the vertical one wins. At (40, 13) the blue inner vertical covers
  // the red far line of the top frame, while at (21, 24) the red far line of the left frame covers
  // the start of the blue inner horizontal. The inner horizontal's last pixel, 59, is likewise
  // under the right frame's near line, so its end is probed at 58.
  const Probe kProbes[] = {
      {"frame corner, outer line", 19, 11, red},
      {"frame corner, between the lines", 20, 12, kPaper},
      {"frame corner, inner line", 21, 13, red},
      {"outside the frame's corner", 18, 10, kPaper},
      {"inner vertical above the frame", 40, 10, kPaper},
      {"inner vertical on the frame's near line", 40, 11, red},
      {"inner vertical in the frame's gap", 40, 12, kPaper},
      {"inner vertical from the frame's far line", 40, 13, blue},
      {"inner vertical above the bottom frame", 40, 34, blue},
      {"inner vertical below, in the bottom frame's gap", 40, 36, kPaper},
      {"inner horizontal in the left frame's gap", 20, 24, kPaper},
      {"inner horizontal under the left frame's far line", 21, 24, red},
      {"inner horizontal inside", 22, 24, blue},
      {"inner lines crossing", 40, 24, blue},
      {"inner horizontal at its end", 58, 24, blue},
      {"inner horizontal in the right frame's gap", 60, 24, kPaper},
  };
  for (const Probe& p : kProbes) {
    EXPECT_EQ(Pixel(p.x, p.y), p.color) << p.name;
  }
}

TEST_F(BorderDrawingTest, SamplesDrawTheirLinesAcrossTheBox) {
  struct Case {
    const char* name;
    uint8_t kind;
    std::vector<Line> lines;
  };
  // Box (10, 20, 40, 9): the middle row is 24.
  const Case kCases[] = {
      {"kind 1", 1, {{1, 10, 24, 50, 24}}},
      {"kind 6", 6, {{6, 10, 24, 50, 24}}},
      {"kind 8", 8, {{2, 10, 23, 50, 23}, {1, 10, 25, 50, 25}}},
      {"kind 12", 12, {{2, 10, 22, 50, 22}, {2, 10, 27, 50, 27}}},
      {"kind 13", 13, {}},
  };
  // Samples run to x + width inclusive, 10 + 40 = 50, and are not fitted to any neighbours. Kind
  // 12 puts its lines at 24 - 2 = 22 and 24 + 3 = 27; kind 13 is neither a line nor a text kind
  // and draws nothing.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Stroke> drawn =
        Record([&](VGraphicsPort& port) { Kind(c.kind).DrawSample(port, 10, 20, 40, 9); });
    EXPECT_EQ(drawn, Expected(c.lines));
  }
}

TEST_F(BorderDrawingTest, SamplesWithoutALineShowTheirText) {
  struct Case {
    uint8_t kind;
    int16_t item;
  };
  const Case kCases[] = {{0, 17}, {255, 18}};
  // The bridge gives the plug-in its resource file, where the texts are.
  standin::StandInHost host;
  // The session must exist before GetPlugInResourceFile is called, and it has to outlive the loop,
  // since DrawSample fetches the file again and draws no text without one.
  HostSession session(host);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    VUniStr255 text;
    text.LoadFromStringList(*GetPlugInResourceFile(), kStrPackageTexts, c.item, nullptr);
    // An empty string would make the later text comparison meaningless, so the test stops here.
    ASSERT_GT(text.GetLength(), 0);
    ProbePort port(dc_);
    GdiCallCapture capture;
    BorderSpec(c.kind, 1, 2, 3).DrawSample(port, 10, 20, 60, 12);
    EXPECT_EQ(port.FontCode(), 5);
    const auto outs = capture.Calls("TextOutW");
    ASSERT_EQ(outs.size(), 1U);
    const auto* chars = static_cast<const char16_t*>(text.LockChars());
    // Copied while the characters are locked, because the pointer is not to be used after
    // UnlockChars.
    const std::u16string expected(chars, static_cast<size_t>(text.GetLength()));
    text.UnlockChars();
    EXPECT_EQ(w32::hooks::LoggedText(outs[0]), expected);
    // The text stands in place of a line, so no line may be drawn along with it.
    EXPECT_EQ(capture.Count("LineTo"), 0U);
  }
}

}  // namespace

}  // namespace border_store_drawing_test
