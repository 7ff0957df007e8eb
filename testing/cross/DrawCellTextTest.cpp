/*
 * Draws text into cells of a Talo and a Lumo area through DrawCellText and checks the GDI calls
 * that come out. Each test sets up attributes and a cell size, opens a GdiCallCapture, draws, and
 * reads pen moves, clips, strokes or text calls back from it. The expected numbers are built from
 * fixed font metrics, which a test of their own confirms. Both areas have the same grid, so a
 * different result for the same input comes from the kind of window.
 */
#include "cells/DrawCellText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "grid/VGridItem.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/GdiObjects.h"
#include "sheet/SheetArea.h"

namespace draw_cell_text_test {

namespace {

using w32::hooks::GdiCallCapture;
using w32::hooks::GdiCallEntry;

// The port's own font (8 points of the stand-in's sans face) has these
// fixed metrics; "Hello" is this wide in it.
constexpr int32_t kAscent = 9;
constexpr int32_t kDescent = 3;
constexpr int32_t kHelloWidth = 26;

// The corner is off the origin and differs in x and y, so a dropped or swapped offset shows in the
// results.
constexpr int32_t kLeft = 110;
constexpr int32_t kTop = 40;
constexpr int32_t kTaloWindow = 1;
constexpr int32_t kLumoWindow = 2;
// Column and row 3 sit in the middle of this grid, with two neighbours on every side to overflow
// into.
constexpr int32_t kGridSize = 5;

// The measuring call of a text block carries DT_CALCRECT; drawing ones do not.
size_t BlockDrawings(const GdiCallCapture& capture) {
  size_t count = 0;
  for (const GdiCallEntry& call : capture.Calls("DrawTextExA")) {
    // The captured arguments do not follow the API's parameter list: 2 and 4 hold the rectangle's
    // left and right edges, and 6 the format flags.
    if ((call.args[6] & w32::DT_CALCRECT) == 0) ++count;
  }
  return count;
}

// The clip a drawing intersected with, as (left, top, right, bottom).
struct Edges {
  int64_t left, top, right, bottom;
  bool operator==(const Edges&) const = default;
};

// Argument 0 is the device context, so the edges start at 1. An empty result means the drawing set
// no clip.
std::vector<Edges> ClipRects(const GdiCallCapture& capture) {
  std::vector<Edges> rects;
  for (const GdiCallEntry& call : capture.Calls("IntersectClipRect")) {
    rects.push_back({call.args[1], call.args[2], call.args[3], call.args[4]});
  }
  return rects;
}

class DrawCellTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the port and its context exist, so that TearDown can expect the same number
    // once both are gone.
    objects_ = w32::hooks::LiveObjectCount();
    port_ = std::make_unique<VGraphicsPort>(contexts_.Make(400, 200));
    for (SheetArea* area : {&talo_, &lumo_}) {
      area->SetColumnCount(kGridSize, false);
      area->SetRowCount(kGridSize, false);
    }
    hello_.SetFromWinCString("Hello");
  }

  void TearDown() override {
    // The port goes before the context it draws on, and the count is read before ResetGdi clears
    // the hooks' state.
    port_.reset();
    contexts_.DeleteAll();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "GDI objects leaked";
    w32::hooks::ResetGdi();
  }

  // As the tables below use them, horizontal 1, 2, 3 is left, centre, right and vertical 1, 2, 3
  // is top, middle, bottom. Rotation 1, 2, 3 is -90, 180 and 90 degrees. Other attributes keep
  // their defaults.
  static CellAttributes Aligned(uint8_t horizontal, uint8_t vertical, uint8_t rotation) {
    CellAttributes attributes;
    attributes.horizontal = horizontal;
    attributes.vertical = vertical;
    attributes.rotation = rotation;
    return attributes;
  }

  // Draws at (kLeft, kTop); the caller's capture records the calls.
  void Draw(SheetArea& area, const CellAttributes& attributes, VString& text, int32_t kind,
            int32_t width, int32_t height, int32_t column = 3, int32_t row = 3) {
    // The width and height given here are the cell's size, whatever the area's own column and row
    // say; the area's sizes matter only for the neighbours a text runs over.
    DrawCellText(attributes, area, column, row, *port_, text, kind, kLeft, kTop, width, height);
  }

  size_t objects_ = 0;
  MemoryContexts contexts_;
  std::unique_ptr<VGraphicsPort> port_;
  SheetArea talo_{nullptr, kTaloWindow};
  SheetArea lumo_{nullptr, kLumoWindow};
  VUniStr255 hello_;
};

// When this fails, the font has changed and the expected positions in the other tests no longer
// mean anything.
TEST_F(DrawCellTextTest, TheFixedMetricsHold) {
  int32_t width = 0;
  int32_t height = 0;
  port_->MeasureTextBlock(hello_, &width, &height);
  EXPECT_EQ(width, kHelloWidth);
  EXPECT_EQ(port_->GetFontAscent(), kAscent);
  EXPECT_EQ(port_->GetFontDescent(), kDescent);
}

TEST_F(DrawCellTextTest, UnrotatedTextStartsWhereTheAlignmentPutsThePen) {
  constexpr uint8_t kStandard = CellAttributes::kAlignStandard;
  constexpr uint8_t kUnset = CellAttributes::kUnsetAlignment;
  struct Case {
    const char* name;
    uint8_t horizontal, vertical;
    int32_t kind;
    int32_t width, height;
    int32_t column;  // 0: a heading, so a text that does not fit is only clipped
    int32_t x, y;    // the pen, from the cell's corner
  };
  // Left and right keep 2 pixels from the edge: right puts the pen at 100 - 26 - 2 = 72. Centre
  // gives (100 - 26) / 2 = 37, middle 9 + 7 / 2 = 12 and bottom 20 - 3 - 1 = 16. In the narrow
  // heading 25 - 26 = -1 stays -1 when shifted; in the low one 10 - 3 - 9 - 1 = -3 becomes -2, so
  // the pen is at 7.
  const Case kCases[] = {
      {"left top", 1, 1, kTextKind, 100, 20, 3, 2, kAscent},
      {"centre", 2, 1, kTextKind, 100, 20, 3, (100 - kHelloWidth) / 2, kAscent},
      {"right", 3, 1, kTextKind, 100, 20, 3, 100 - kHelloWidth - 2, kAscent},
      {"other horizontal", 4, 1, kTextKind, 100, 20, 3, 100, kAscent},
      {"middle", 1, 2, kTextKind, 100, 20, 3, 2, kAscent + (20 - kDescent - kAscent - 1) / 2},
      {"bottom", 1, 3, kTextKind, 100, 20, 3, 2, 20 - kDescent - 1},
      {"other vertical is the width", 1, 4, kTextKind, 100, 20, 3, 2, 100},
      {"standard vertical is bottom", 1, kStandard, kTextKind, 100, 20, 3, 2, 16},
      {"unset vertical is bottom", 1, kUnset, kTextKind, 100, 20, 3, 2, 16},
      {"standard number ends 2 from the right", kStandard, 1, kRealKind, 100, 20, 3,
       100 - kHelloWidth - 2, kAscent},
      {"unset 64-bit integer is right aligned", kUnset, 1, kLongLongKind, 100, 20, 3,
       100 - kHelloWidth - 2, kAscent},
      {"standard text starts 2 from the left", kStandard, 1, kTextKind, 100, 20, 3, 2, kAscent},
      {"standard boolean starts 2 from the left", kStandard, 1, kBooleanKind, 100, 20, 3, 2,
       kAscent},
      // Halving shifts right: a negative half rounds down, not toward zero.
      {"centred in a narrower heading", 2, 1, kTextKind, 25, 20, 0, -1, kAscent},
      {"middle of a low heading", 1, 2, kTextKind, 100, 10, 0, 2, kAscent - 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GdiCallCapture capture;
    Draw(lumo_, Aligned(c.horizontal, c.vertical, 0), hello_, c.kind, c.width, c.height,
         c.column);
    const auto moves = capture.Calls("MoveToEx");
    // Stops the test here if there is no move, since the next lines index the first one.
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves[0].args[1], kLeft + c.x);
    EXPECT_EQ(moves[0].args[2], kTop + c.y);
    EXPECT_EQ(capture.Count("TextOutW"), 1U);
    EXPECT_EQ(port_->GetTextAngle(), 0.0F);
  }
}

// Turned text reaches the device as one bitmap; where the port puts it
// tells where the pen was: at -90 degrees (pen x - D, pen y), at 90
// (pen x - A, pen y - W), at 180 (pen x - W, pen y - D).
TEST_F(DrawCellTextTest, RotatedTextStartsWhereItsTablePutsThePen) {
  constexpr int32_t kWidth = 100;
  constexpr int32_t kHeight = 60;
  struct Case {
    uint8_t rotation, horizontal, vertical;
    int32_t x, y;  // the pen, from the cell's corner
  };
  // The 2-pixel margin lies along the run of the text, so it is on y for the quarter turns and on
  // x for 180 degrees. For rotation 1 centred, x is 3 + (100 - 3 - 9) / 2 = 47 and y is (60 - 26)
  // / 2 = 17.
  const Case kCases[] = {
      {1, 1, 1, kWidth - kAscent, 2},
      {1, 2, 2, kDescent + (kWidth - kDescent - kAscent) / 2, (kHeight - kHelloWidth) / 2},
      {1, 3, 3, kDescent, kHeight - kHelloWidth - 2},
      {1, 4, 4, kWidth, kWidth},
      {2, 1, 1, kWidth - 2, kHeight - kAscent},
      {2, 2, 2, (kWidth + kHelloWidth) / 2, kDescent + (kHeight - kDescent - kAscent) / 2},
      {2, 3, 3, kHelloWidth + 2, kDescent},
      {2, 4, 4, kWidth, kWidth},
      {3, 1, 1, kAscent, kHeight - 2},
      {3, 2, 2, (kDescent + kAscent + kWidth) / 2 - kDescent, (kHeight + kHelloWidth) / 2},
      {3, 3, 3, kWidth - kDescent, kHelloWidth + 2},
      {3, 4, 4, kWidth, kWidth},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("rotation " + std::to_string(c.rotation) + ", " + std::to_string(c.horizontal) +
                 "/" + std::to_string(c.vertical));
    GdiCallCapture capture;
    Draw(lumo_, Aligned(c.horizontal, c.vertical, c.rotation), hello_, kTextKind, kWidth,
         kHeight);
    // Indexed by the rotation attribute, so a case may only use 0 to 3.
    constexpr float kAngles[] = {0.0F, -90.0F, 180.0F, 90.0F};
    EXPECT_EQ(port_->GetTextAngle(), kAngles[c.rotation]);
    EXPECT_TRUE(ClipRects(capture).empty()) << "it fits";
    const auto blits = capture.Calls("BitBlt");
    ASSERT_FALSE(blits.empty());
    // Only the last copy to the device is read as the text's position.
    int64_t x = blits.back().args[1];
    int64_t y = blits.back().args[2];
    // Undoes the port's offset to get the pen back. For rotation 1, left and top, the pen is at
    // 110 + 91 = 201 and the bitmap at 198; adding the descent of 3 gives 201 again.
    if (c.rotation == 1) x += kDescent;
    if (c.rotation == 2) {
      x += kHelloWidth;
      y += kDescent;
    }
    if (c.rotation == 3) {
      x += kAscent;
      y += kHelloWidth;
    }
    EXPECT_EQ(x, kLeft + c.x);
    EXPECT_EQ(y, kTop + c.y);
  }
}

// The clip tells how far the text was allowed: the cell's own rectangle,
// widened over empty neighbours (columns 80 wide, rows 20 high).
TEST_F(DrawCellTextTest, TextThatDoesNotFitAsksForOverflowInItsDirections) {
  constexpr int32_t kColumnWidth = VGridArea::kDefaultColumnWidth;
  constexpr int32_t kRowHeight = VGridArea::kDefaultRowHeight;
  struct Case {
    const char* name;
    bool talo;
    uint8_t horizontal, rotation;
    int32_t width, height;
    int32_t column;
    std::vector<Edges> clips;
  };
  const int32_t right = kLeft + kHelloWidth;
  // The room needed is text size - cell size + 2. A cell 28 wide needs 0 and sets no clip; one 26
  // wide needs 2 and takes in the whole next column, so the clip ends at 136 + 80 = 216. Centred
  // text splits the need: at 25 wide it is 3, halved to 1, enough to open both sides.
  const Case kCases[] = {
      {"fits with 2 to spare", false, 1, 0, kHelloWidth + 2, 20, 3, {}},
      {"left runs right", false, 1, 0, kHelloWidth, 20, 3,
       {{kLeft, kTop, right + kColumnWidth, kTop + 20}}},
      {"right runs left", false, 3, 0, kHelloWidth, 20, 3,
       {{kLeft - kColumnWidth, kTop, right, kTop + 20}}},
      {"centre runs both ways", false, 2, 0, kHelloWidth - 1, 20, 3,
       {{kLeft - kColumnWidth, kTop, right - 1 + kColumnWidth, kTop + 20}}},
      // 26 - 27 + 2 = 1, halved toward zero: nothing is needed.
      {"centre one short halves to nothing", false, 2, 0, kHelloWidth + 1, 20,
       3, {}},
      {"Talo text runs sideways", true, 1, 0, kHelloWidth, 20, 3,
       {{kLeft, kTop, right + kColumnWidth, kTop + 20}}},
      {"rotated down runs down", false, 1, 1, 20, kHelloWidth, 3,
       {{kLeft, kTop, kLeft + 20, kTop + kHelloWidth + kRowHeight}}},
      {"upside down, left-aligned, runs left", false, 1, 2, kHelloWidth, 20, 3,
       {{kLeft - kColumnWidth, kTop, right, kTop + 20}}},
      {"rotated up runs up", false, 1, 3, 20, kHelloWidth, 3,
       {{kLeft, kTop - kRowHeight, kLeft + 20, kTop + kHelloWidth}}},
      {"rotated Talo text stays in its cell", true, 1, 1, 20, kHelloWidth,
       3, {{kLeft, kTop, kLeft + 20, kTop + kHelloWidth}}},
      {"heading is only clipped", false, 1, 0, kHelloWidth, 20, 0,
       {{kLeft, kTop, right, kTop + 20}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GdiCallCapture capture;
    Draw(c.talo ? talo_ : lumo_, Aligned(c.horizontal, 1, c.rotation), hello_, kTextKind,
         c.width, c.height, c.column);
    EXPECT_EQ(ClipRects(capture), c.clips);
    // A saved clip is given back.
    EXPECT_EQ(capture.Count("SelectClipRgn"), c.clips.size());
    // Turned text ends up as a bitmap but is still written with a single TextOutW.
    EXPECT_EQ(capture.Count("TextOutW"), 1U);
  }
}

TEST_F(DrawCellTextTest, OverflowGrowsOneNeighbourAtATimeAndStopsAtACell) {
  lumo_.SetColumnWidth(10, 4, 0);
  // 12 pixels needed: column 4 gives 10, column 5 the rest. A cell that
  // holds nothing but attributes counts as empty.
  lumo_.SetCell(4, 3, new EmptyContent, true);
  {
    GdiCallCapture capture;
    // The cell is 16 wide, so the need is 26 - 16 + 2 = 12. Column 4 covers 10 of it, and column 5
    // is then added at its full 80, not just the missing 2.
    Draw(lumo_, Aligned(1, 1, 0), hello_, kTextKind, kHelloWidth - 10, 20);
    EXPECT_EQ(ClipRects(capture),
              (std::vector<Edges>{{kLeft, kTop, kLeft + kHelloWidth - 10 + 10 + 80, kTop + 20}}));
  }
  // Content without a value still occupies its cell. Overflow now ends after column 4, and the
  // text is clipped 2 pixels short of its need.
  lumo_.SetCell(5, 3, new ConstantContent(nullptr), true);
  {
    GdiCallCapture capture;
    Draw(lumo_, Aligned(1, 1, 0), hello_, kTextKind, kHelloWidth - 10, 20);
    EXPECT_EQ(ClipRects(capture),
              (std::vector<Edges>{{kLeft, kTop, kLeft + kHelloWidth - 10 + 10, kTop + 20}}));
  }
  // With the nearest neighbour occupied nothing is gained, and the clip is the cell's own
  // rectangle.
  lumo_.SetCell(4, 3, new VGridItem, true);
  {
    GdiCallCapture capture;
    Draw(lumo_, Aligned(1, 1, 0), hello_, kTextKind, kHelloWidth - 10, 20);
    EXPECT_EQ(ClipRects(capture),
              (std::vector<Edges>{{kLeft, kTop, kLeft + kHelloWidth - 10, kTop + 20}}));
  }
}

// A cell 256 pixels wide (low byte 0) lets its text run over like any other.
TEST_F(DrawCellTextTest, AWidthWithALowByteOfZeroStillRunsOver) {
  VUniStr255 wide;
  wide.SetFromWinCString("Hello Hello Hello Hello Hello Hello Hello Hello Hello Hello Hello");
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  port_->MeasureTextBlock(wide, &textWidth, &textHeight);
  // Makes sure the text does not fit: at 255 pixels the need is already 255 - 256 + 2 = 1.
  ASSERT_GT(textWidth, 256 - 2);
  ASSERT_LT(textWidth, 256 + VGridArea::kDefaultColumnWidth);
  GdiCallCapture capture;
  Draw(lumo_, Aligned(1, 1, 0), wide, kTextKind, 256, 20);
  EXPECT_EQ(ClipRects(capture),
            (std::vector<Edges>{{kLeft, kTop, kLeft + 256 + VGridArea::kDefaultColumnWidth,
                                 kTop + 20}}));
}

TEST_F(DrawCellTextTest, ATaloNumberThatDoesNotFitIsCrossedOut) {
  // The top byte is masked off because the pen's colour is compared as 24 bits.
  const uint32_t gridColor = talo_.GetHorizontalGridColor() & 0xFFFFFF;
  GdiCallCapture capture;
  // At 26 wide the cell lacks the 2 spare pixels, so the number counts as not fitting.
  Draw(talo_, Aligned(0, 1, 0), hello_, kRealKind, kHelloWidth, 20);
  EXPECT_EQ(capture.Count("TextOutW"), 0U);
  EXPECT_TRUE(ClipRects(capture).empty());
  // The cross is the cell's two diagonals, (110, 40) to (136, 60) and (110, 60) to (136, 40).
  ExpectStrokes(capture, {{kLeft, kTop, kLeft + kHelloWidth, kTop + 20},
                          {kLeft, kTop + 20, kLeft + kHelloWidth, kTop}});
  const auto pens = capture.Calls("ExtCreatePen");
  ASSERT_FALSE(pens.empty());
  EXPECT_EQ(pens.back().args[1], 1) << "a one-pixel pen";
  EXPECT_EQ(static_cast<uint32_t>(pens.back().args[3]), gridColor);

  // The same number in a heading, or in a Lumo area, is clipped instead.
  for (auto [area, column] : {std::pair{&talo_, 0}, std::pair{&lumo_, 3}}) {
    GdiCallCapture other;
    // Each pair changes one condition only, the column or the kind of area, so both are shown to
    // be required for the cross.
    Draw(*area, Aligned(0, 1, 0), hello_, kRealKind, kHelloWidth, 20, column);
    EXPECT_EQ(other.Count("TextOutW"), 1U);
    EXPECT_EQ(other.Count("LineTo"), 0U);
  }
}

TEST_F(DrawCellTextTest, CarriageReturnsMakeABlockOnlyWhenUnrotated) {
  VUniStr255 lines;
  lines.SetFromWinCString("Hel\rlo");
  {
    SCOPED_TRACE("rotated a quarter down");
    GdiCallCapture capture;
    // With a rotation the carriage return does not split the text: it goes out as one run.
    Draw(lumo_, Aligned(1, 1, 1), lines, kTextKind, 100, 60);
    EXPECT_EQ(port_->GetTextAngle(), -90.0F);
    EXPECT_EQ(capture.Count("TextOutW"), 1U);
    EXPECT_EQ(BlockDrawings(capture), 0U);
  }
  struct Case {
    uint8_t horizontal, vertical;
    int32_t left, width;  // the block's rectangle
    int64_t format;
  };
  // The centred block gets 1000 extra pixels on both sides. Its rectangle runs from -890 for 2100
  // pixels, so its middle is still 160, that of the cell. Left and right blocks keep the cell's
  // own edges.
  const Case kCases[] = {
      {2, 2, kLeft - 1000, 100 + 2000, w32::DT_CENTER},
      {1, 1, kLeft, 100, w32::DT_LEFT},
      {3, 3, kLeft, 100, w32::DT_RIGHT},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.horizontal);
    GdiCallCapture capture;
    Draw(lumo_, Aligned(c.horizontal, c.vertical, 0), lines, kTextKind, 100, 60);
    EXPECT_EQ(capture.Count("TextOutW"), 0U);
    ASSERT_GE(BlockDrawings(capture), 1U);
    const GdiCallEntry block = capture.Calls("DrawTextExA").back();
    // The port lays a block out one pixel inside its rectangle.
    EXPECT_EQ(block.args[2], c.left + 1);
    // The inset applies on the right too: a block from 110 to 210 is laid out from 111 to 209.
    EXPECT_EQ(block.args[4], c.left + c.width - 1);
    // DT_LEFT is zero, so a left-aligned block is recognised by both of these bits being clear.
    EXPECT_EQ(block.args[6] & (w32::DT_CENTER | w32::DT_RIGHT), c.format);
  }
}

TEST_F(DrawCellTextTest, AnUnknownRotationPutsTheTextOutsideItsClippedCell) {
  constexpr uint8_t kUnknownRotation = 7;
  GdiCallCapture capture;
  // The text is 26 wide in a cell of 100 and would fit, so the clip checked below comes from the
  // rotation value and not from a lack of room.
  Draw(lumo_, Aligned(1, 1, kUnknownRotation), hello_, kTextKind, 100, 20);
  const auto moves = capture.Calls("MoveToEx");
  ASSERT_EQ(moves.size(), 1U);
  EXPECT_EQ(moves[0].args[1], kLeft + 100);
  // The pen is 100 below the top of a cell only 20 high, so the clip keeps the text from showing.
  EXPECT_EQ(moves[0].args[2], kTop + 100);
  EXPECT_EQ(ClipRects(capture), (std::vector<Edges>{{kLeft, kTop, kLeft + 100, kTop + 20}}));
}

}  // namespace

}  // namespace draw_cell_text_test
