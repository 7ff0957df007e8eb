/*
 * Checks the drawing side of SheetArea against simulated GDI calls and real pixels. The first
 * tests need only an area and, for the symbol font, a loaded environment; the others share a
 * fixture whose port draws into a memory context. Most of those record the GDI calls of one
 * DrawCellValue and compare positions, colours and counts, while the last draws a block of cells
 * and reads its pixels. Order matters throughout: font faces are added before the environment
 * loads them, areas are made after it, and measuring is done before a capture starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/DrawCellText.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "platform/win32/Text.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/PngWriter.h"
#include "services/VEnvironment.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"

namespace {

using w32::hooks::GdiCallCapture;

constexpr int32_t kGridColorCode = 3;

// An environment with the stand-in's fonts loaded, set back when done.
class LoadedEnvironment {
 public:
  // The global is saved before it is replaced, so environments made one after another each put
  // back what they found.
  LoadedEnvironment() : saved_(gEnvironment) {
    gEnvironment = new VEnvironment();
    gEnvironment->LoadFontsAndPrinter();
  }
  // Also drops every font face added by the test, including those added before this object was
  // made, so the next environment starts from the standard fonts.
  ~LoadedEnvironment() {
    delete gEnvironment;
    gEnvironment = saved_;
    w32::hooks::ResetFontFaces();
  }
  // A copy would delete the same environment twice.
  LoadedEnvironment(const LoadedEnvironment&) = delete;
  LoadedEnvironment& operator=(const LoadedEnvironment&) = delete;

 private:
  VEnvironment* saved_;
};

TEST(SheetAreaDrawingTest, GridColoursAreStandardAndTheSymbolFontIsLookedFor) {
  {
    // The inner block ends this environment, and with it the font list without the symbol font,
    // before the second one is loaded.
    LoadedEnvironment environment;
    SheetArea area;
    EXPECT_EQ(area.GetHorizontalGridColor(), StandardColor(kGridColorCode));
    EXPECT_EQ(area.GetVerticalGridColor(), StandardColor(kGridColorCode));
    EXPECT_FALSE(area.HasSymbolFont());
  }
  // Added before the environment is made, because the font list is filled when it loads.
  w32::hooks::AddFontFace({"webdings"});
  LoadedEnvironment environment;
  EXPECT_TRUE(SheetArea().HasSymbolFont()) << "names compare without regard to case";
  w32::hooks::RemoveFontFace("webdings");
  EXPECT_TRUE(SheetArea().HasSymbolFont()) << "the environment's list, as loaded, decides";
}

TEST(SheetAreaDrawingTest, TextRunsOverNeighboursUpToTheGridsEdges) {
  SheetArea area;
  area.SetColumnCount(3, false);
  area.SetRowCount(3, false);
  // Column 1 and row 3 get sizes of their own, 30 and 15, so that a result shows which neighbour
  // was added. The others keep the default 80 by 20.
  area.SetColumnWidth(30, 1, 0);
  area.SetRowHeight(15, 3, 0);
  struct Case {
    const char* name;
    bool left, right, up, down;
    VRectShape grown;
  };
  // Expected rectangles are worked out from the start at 100, 100 sized 80 by 20. Going every way,
  // x is 100 - 30 = 70 and the width 30 + 80 + 80 = 190, while y is 100 - 20 = 80 and the height
  // 20 + 20 + 15 = 55.
  const Case kCases[] = {
      {"left stops at column 1", true, false, false, false, VRectShape(70, 100, 110, 20)},
      {"right stops at the column count", false, true, false, false,
       VRectShape(100, 100, 80 + 80, 20)},
      {"up stops at row 1", false, false, true, false, VRectShape(100, 80, 80, 40)},
      {"down stops at the row count", false, false, false, true, VRectShape(100, 100, 80, 35)},
      {"every way, each with the whole need", true, true, true, true,
       VRectShape(70, 80, 190, 55)},
      {"no way", false, false, false, false, VRectShape(100, 100, 80, 20)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VRectShape rect(100, 100, 80, 20);
    // A need of 500 is more than the whole grid offers, so only its edges can stop the growth.
    area.ExtendTextRect(2, 2, rect, 500, c.left, c.right, c.up, c.down);
    EXPECT_TRUE(rect.Equals(c.grown)) << rect.GetLeft() << ", " << rect.GetTop() << ", "
                                      << rect.GetWidth() << ", " << rect.GetHeight();
  }
  // Nothing needed, nothing grows.
  VRectShape rect(100, 100, 80, 20);
  // With no need left, each direction ends before its first step, even with empty neighbours all
  // round.
  area.ExtendTextRect(2, 2, rect, 0, true, true, true, true);
  EXPECT_TRUE(rect.Equals(VRectShape(100, 100, 80, 20)));
}

class SheetAreaValueDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the port and its context exist, so TearDown can expect the very same number
    // once both are gone.
    objects_ = w32::hooks::LiveObjectCount();
    port_ = std::make_unique<ProbePort>(contexts_.Make(300, 100));
    area_.SetColumnCount(5, false);
    area_.SetRowCount(5, false);
  }

  void TearDown() override {
    // The port goes before the context it draws into, and the objects are counted after both.
    // ResetGdi comes last, so that it cannot change that count.
    port_.reset();
    contexts_.DeleteAll();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "GDI objects leaked";
    w32::hooks::ResetGdi();
  }

  size_t objects_ = 0;
  MemoryContexts contexts_;
  std::unique_ptr<ProbePort> port_;
  SheetArea area_;
};

// Resolved attributes as the grid hands them over: every colour its own.
CellAttributes Resolved(SheetArea& area) {
  CellAttributes attributes;
  VUniStr63 font;
  font.SetFromWinCString("MS Sans Serif");
  // The id is asked of this area, so the attributes are meant for drawing in the same one.
  attributes.font = area.FontIdByName(font);
  attributes.size = 8;
  attributes.face = 0;
  // The left digit tells the sign and the right one the row: 0x11 is a positive value in an even
  // row, 0x32 a negative one in an odd row. A wrong pick therefore shows which way it went wrong.
  attributes.textEven = 0x000011;
  attributes.textOdd = 0x000012;
  attributes.zeroEven = 0x000021;
  attributes.zeroOdd = 0x000022;
  attributes.minusEven = 0x000031;
  attributes.minusOdd = 0x000032;
  attributes.vertical = 1;
  attributes.rotation = 0;
  return attributes;
}

std::u16string DrawnText(const GdiCallCapture& capture) {
  const auto outs = capture.Calls("TextOutW");
  // No text, or more than one, gives a marker that matches no expected text, so the caller's
  // comparison fails with a readable reason.
  if (outs.size() != 1) return u"(not one text)";
  return w32::hooks::LoggedText(outs[0]);
}

TEST_F(SheetAreaValueDrawingTest, RawTextStartsLeftWithTheDefaultVerticalAndKeepsTheFont) {
  CellAttributes defaults;
  defaults.vertical = 1;
  defaults.rotation = 0;
  area_.SetDefaultAttributes(defaults);
  CellAttributes attributes;
  // Alignment and size here all differ from what is expected, as raw drawing must ignore them.
  attributes.horizontal = 3;
  attributes.vertical = 3;
  attributes.size = 20;
  port_->SetFontSize(12.0, false);
  // Taken before the capture starts, so measuring adds nothing to the recorded calls.
  const int32_t ascent = port_->GetFontAscent();
  VUniStr255 text;
  text.SetFromWinCString("=A1+1");
  GdiCallCapture capture;
  area_.DrawCellValue(*port_, text, attributes, 2, 2, VRectShape(10, 20, 100, 21), true, false);
  EXPECT_EQ(port_->GetFontSize(), 12.0);
  const auto moves = capture.Calls("MoveToEx");
  ASSERT_EQ(moves.size(), 1U);
  // Raw text starts 2 pixels inside the left edge, although the attributes ask for another
  // alignment.
  EXPECT_EQ(moves[0].args[1], 10 + 2);
  EXPECT_EQ(moves[0].args[2], 20 + ascent) << "top, from the defaults";
  EXPECT_EQ(capture.Count("TextOutW"), 1U);
}

TEST_F(SheetAreaValueDrawingTest, AFormattedValueTakesTheColourOfItsSignAndRow) {
  struct Case {
    double value;
    int32_t row;
    uint32_t color;
  };
  // Negative zero has to count as zero and not as a negative value, in the odd row as well.
  const Case kCases[] = {
      {5.0, 2, 0x000011},  {5.0, 3, 0x000012},  {0.0, 2, 0x000021},
      {-0.0, 3, 0x000022}, {-5.0, 2, 0x000031}, {-5.0, 3, 0x000032},
  };
  const CellAttributes attributes = Resolved(area_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " in row " + std::to_string(c.row));
    VReal value(c.value);
    // A colour that no case expects, so a drawing that leaves the colour alone cannot pass on what
    // the case before it set.
    port_->SetTextColorRGB(0xABCDEF);
    GdiCallCapture capture;
    area_.DrawCellValue(*port_, value, attributes, 2, c.row, VRectShape(10, 20, 100, 21), false,
                        false);
    EXPECT_EQ(port_->StoredTextColor(), c.color);
    EXPECT_EQ(capture.Count("TextOutW"), 1U);
  }
}

// The text goes into the rectangle less its last column and row.
TEST_F(SheetAreaValueDrawingTest, NumbersAreRightAlignedInTaloAreasAndUnsetBytesTakeTheDefaults) {
  // A second area of another kind, given the same defaults as the Talo one: left and bottom. Only
  // the kind of area can then make the results differ.
  SheetArea lumo(nullptr, 2);
  for (SheetArea* area : {&area_, &lumo}) {
    CellAttributes defaults;
    defaults.horizontal = 1;
    defaults.vertical = 3;
    area->SetDefaultAttributes(defaults);
  }
  struct Case {
    const char* name;
    SheetArea* area;
    uint8_t horizontal;
    bool right;
  };
  // In the Talo area an unset number goes right in spite of the left default, while in the other
  // area it takes that default. Standard alignment ends on the right in both, since DrawCellText
  // gets the value's kind and places numbers itself.
  const Case kCases[] = {
      {"Talo, unset", &area_, CellAttributes::kUnsetAlignment, true},
      {"Talo, standard", &area_, 0, true},
      {"Lumo, unset takes the default", &lumo, CellAttributes::kUnsetAlignment, false},
      {"Lumo, standard", &lumo, 0, true},
      {"Talo, left", &area_, 1, false},
  };
  VUniStr15 shown;
  shown.SetFromWinCString("12.5");
  int32_t width = 0;
  int32_t height = 0;
  // Measured once, before any case sets a font, so the expected positions count on the port's
  // starting font giving this text the same width as the cells' font.
  port_->MeasureTextBlock(shown, &width, &height);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CellAttributes attributes = Resolved(*c.area);
    attributes.horizontal = c.horizontal;
    attributes.vertical = CellAttributes::kUnsetAlignment;
    VReal value(12.5);
    GdiCallCapture capture;
    c.area->DrawCellValue(*port_, value, attributes, 2, 2, VRectShape(10, 20, 101, 21), false,
                          false);
    EXPECT_EQ(DrawnText(capture), u"12.5");
    const auto moves = capture.Calls("MoveToEx");
    ASSERT_EQ(moves.size(), 1U);
    // The rectangle is 101 by 21 at 10, 20, and the text gets 100 by 20 of it. Right alignment
    // therefore ends 2 pixels before 110, and the bottom is counted from 40.
    EXPECT_EQ(moves[0].args[1], c.right ? 10 + 100 - width - 2 : 10 + 2);
    EXPECT_EQ(moves[0].args[2], 20 + 20 - port_->GetFontDescent() - 1) << "bottom, the default";
  }
}

TEST_F(SheetAreaValueDrawingTest, AnEmptyTextDrawsNothing) {
  VUniStr15 empty;
  // An empty text returns before a font or colour is set, so neither a position nor a text may be
  // recorded.
  GdiCallCapture capture;
  area_.DrawCellValue(*port_, empty, Resolved(area_), 2, 2, VRectShape(10, 20, 100, 21), false,
                      false);
  EXPECT_EQ(capture.Count("TextOutW"), 0U);
  EXPECT_EQ(capture.Count("MoveToEx"), 0U);
}

TEST_F(SheetAreaValueDrawingTest, TheCheckCodeBecomesAMarkInTheSymbolFontOrARootSign) {
  for (const bool symbolFont : {true, false}) {
    SCOPED_TRACE(symbolFont ? "with the symbol font" : "without");
    // Must come before the environment loads its fonts. The environment's destructor removes the
    // face again, which is why the second pass runs without it.
    if (symbolFont) w32::hooks::AddFontFace({"Webdings"});
    LoadedEnvironment environment;
    SheetArea area;
    ASSERT_EQ(area.HasSymbolFont(), symbolFont);
    CellAttributes attributes = Resolved(area);
    // Bold and underline are switched on so that it shows when the symbol font turns them off, and
    // that the root sign keeps bold.
    attributes.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold |
                                                  CellAttributes::kStyleUnderline);
    VUniStr15 format;
    // The part before the semicolon is the check code, which the value 1 below selects; the dash
    // is for the other value.
    const char16_t check[] = {18, u';', u'-'};
    format.SetFromUniChars(check, 0, 3);
    attributes.booleanFormat = area.GetDisplayFormatTable().AddByText(format);
    VBoolean value(1);
    GdiCallCapture capture;
    area.DrawCellValue(*port_, value, attributes, 2, 2, VRectShape(10, 20, 100, 21), false,
                       false);
    EXPECT_EQ(DrawnText(capture), symbolFont ? u"a" : u"\u221A");
    if (symbolFont) {
      VUniStr63 name;
      port_->GetFontName(name);
      // Length and first letter are enough to tell the symbol font from the cell's own, MS Sans
      // Serif.
      EXPECT_EQ(name.GetLength(), 8);
      EXPECT_EQ(name.GetCharAt(1), u'W');
      EXPECT_EQ(port_->GetFontSize(), 13.0);
      EXPECT_TRUE(port_->IsItalic());
      EXPECT_FALSE(port_->IsBold());
      EXPECT_FALSE(port_->IsUnderline());
    } else {
      EXPECT_EQ(port_->GetFontSize(), 8.0);
      EXPECT_TRUE(port_->IsBold());
    }
  }
}

TEST_F(SheetAreaValueDrawingTest, APictureIsDrawnClippedToTheCell) {
  // A picture made without data is enough, as only the clipping around it is checked.
  VPictData picture;
  ASSERT_EQ(picture.GetKind(), kPictureKind);
  GdiCallCapture capture;
  area_.DrawCellValue(*port_, picture, Resolved(area_), 2, 2, VRectShape(10, 20, 100, 21), false,
                      false);
  const auto clips = capture.Calls("IntersectClipRect");
  ASSERT_EQ(clips.size(), 1U);
  EXPECT_EQ(clips[0].args[1], 10);
  EXPECT_EQ(clips[0].args[2], 20);
  // The clip covers the whole cell, 10 + 100 = 110 and 20 + 21 = 41, not the rectangle less its
  // last column and row that the picture is fitted to.
  EXPECT_EQ(clips[0].args[3], 110);
  EXPECT_EQ(clips[0].args[4], 41);
  EXPECT_EQ(capture.Count("SelectClipRgn"), 1U) << "the clip is given back";
  EXPECT_EQ(capture.Count("TextOutW"), 0U);
}

// Three by three cells of a Talo area, drawn the way the grid will draw
// them: numbers on the right, a text running into its empty neighbour and
// a number too wide for its cell crossed out. SHEETPACK_WRITE_IMAGES names
// the folder for the picture.
TEST_F(SheetAreaValueDrawingTest, ABlockOfCellsLooksRight) {
  constexpr int32_t kWidth = 80;
  constexpr int32_t kHeight = 20;
  constexpr int32_t kOrigin = 10;
  constexpr uint32_t kWhite = 0xFFFFFF;
  constexpr uint32_t kBlack = 0;
  area_.SetColumnCount(3, false);
  area_.SetRowCount(3, false);
  struct Cell {
    int32_t column, row;
    const char* text;
    int32_t kind;
  };
  const Cell kCells[] = {
      {1, 1, "1", kRealKind},      {1, 2, "22.5", kRealKind},  {1, 3, "-333", kRealKind},
      {2, 1, "A text that runs on", kTextKind},
      {2, 2, "123456789012345", kRealKind},                     {3, 3, "4.75", kRealKind},
  };
  // Only fills the grid, so that the area knows which cells are taken; the text drawn later comes
  // from the table above. Column 3 of row 1 is left without content, which the long text needs to
  // run on.
  for (const Cell& cell : kCells) area_.SetCell(cell.column, cell.row, new ConstantContent(nullptr), true);

  // The top byte is masked off here and on each pixel read, so that only the colour itself is
  // compared.
  const uint32_t grid = area_.GetHorizontalGridColor() & kWhite;
  port_->SetBackColorRGB(kWhite);
  port_->EraseRect(0, 0, 300, 100);
  port_->SetTextColorRGB(kBlack);
  port_->SetLineColorRGB(grid);
  port_->SetLineWidth(1);
  // Four lines each way for three cells, each one pixel before the cell that follows. The line
  // after column 1 is at 10 + 80 - 1 = 89, the pixel column that the cell's text width of 79
  // leaves free.
  for (int32_t i = 0; i <= 3; ++i) {
    port_->DrawLine(kOrigin + i * kWidth - 1, kOrigin - 1, kOrigin + i * kWidth - 1,
                    kOrigin + 3 * kHeight - 1);
    port_->DrawLine(kOrigin - 1, kOrigin + i * kHeight - 1, kOrigin + 3 * kWidth - 1,
                    kOrigin + i * kHeight - 1);
  }
  CellAttributes standard;
  // Standard alignment leaves the side to the kind of value, which is what puts the numbers on the
  // right.
  standard.horizontal = 0;
  standard.vertical = 2;
  standard.rotation = 0;
  const w32::HDC dc = port_->GetDC();
  for (const Cell& cell : kCells) {
    VUniStr255 text;
    text.SetFromWinCString(cell.text);
    // Called directly and not through DrawCellValue, so font and text colour are the port's own as
    // set above.
    DrawCellText(standard, area_, cell.column, cell.row, *port_, text, cell.kind,
                 kOrigin + (cell.column - 1) * kWidth, kOrigin + (cell.row - 1) * kHeight,
                 kWidth - 1, kHeight - 1);
  }

  // The ink of a row band between two x positions.
  const auto ink = [&](int32_t row, int32_t fromX, int32_t toX, uint32_t color) {
    // Holds one entry for each matching pixel, so an x may appear several times. The last pixel
    // row of the cell is left out because the grid line runs there.
    std::vector<int32_t> xs;
    const int32_t top = kOrigin + (row - 1) * kHeight;
    for (int32_t y = top; y < top + kHeight - 1; ++y) {
      for (int32_t x = fromX; x < toX; ++x) {
        if ((w32::GetPixel(dc, x, y) & kWhite) == color) xs.push_back(x);
      }
    }
    return xs;
  };
  for (int32_t row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const std::vector<int32_t> xs = ink(row, kOrigin, kOrigin + kWidth - 1, kBlack);
    ASSERT_FALSE(xs.empty());
    const int32_t rightmost = *std::max_element(xs.begin(), xs.end());
    // The text area of column 1 ends before 89, so the last ink must lie from 85 to 87. The range
    // allows for the blank edge that differs from digit to digit.
    EXPECT_LE(rightmost, kOrigin + kWidth - 1 - 2) << "2 pixels from the right edge";
    EXPECT_GE(rightmost, kOrigin + kWidth - 1 - 4);
  }
  EXPECT_FALSE(ink(1, kOrigin + 2 * kWidth, kOrigin + 3 * kWidth - 1, kBlack).empty())
      << "the text runs into the empty cell on its right";
  EXPECT_TRUE(ink(2, kOrigin + kWidth, kOrigin + 2 * kWidth - 1, kBlack).empty())
      << "the crossed-out number shows no text";
  const int32_t crossLeft = kOrigin + kWidth;
  const int32_t crossTop = kOrigin + kHeight;
  // One point is near the top left corner, at 94, 31, and the other near the bottom left, at 94,
  // 48, so a single diagonal line would not pass. The cross has the colour of the grid, which
  // keeps it apart from black text.
  EXPECT_EQ(w32::GetPixel(dc, crossLeft + 4, crossTop + 1) & kWhite, grid);
  EXPECT_EQ(w32::GetPixel(dc, crossLeft + 4, crossTop + kHeight - 2) & kWhite, grid);
  // Comes last because it passes on whether any check before it has failed.
  w32::WriteTestImage(dc, "SheetArea.CellBlock", HasFailure());
}

}  // namespace
