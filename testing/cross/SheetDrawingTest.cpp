/*
 * Checks the pixels and GDI calls a sheet produces when it is drawn: backgrounds, grid lines,
 * text, headers, selection, borders, pictures and page breaks. The fixture builds a small sheet in
 * a test window with known cell sizes. Redraw first paints that window red, then has the sheet
 * drawn over it, so anything the sheet leaves out shows up as red. Tests then read single pixels,
 * look for ink in a cell, or go through captured GDI calls where pixels cannot tell how something
 * was drawn. A capture has to be alive before the drawing starts, since it is read for the calls
 * made during it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/PictureObject.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellsPane.h"
#include "graphics/port/VOffscreenPort.h"
#include "grid/VGridPane.h"
#include "platform/win32/FontModel.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"
#include "services/VEnvironment.h"
#include "services/pictures/VPictureData.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "testing/RecordingColumnSource.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_drawing_test {

namespace {

using w32::hooks::GdiCallCapture;

// Colours are 0x00BBGGRR, with red in the lowest byte as in a Windows COLORREF; yellow, red plus
// green, is therefore 0x0000FFFF.
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;

// Widens each char to one UTF-16 unit without decoding, so it suits plain ASCII text only.
VUniHandleString Text(const std::string& narrow) {
  const std::u16string wide(narrow.begin(), narrow.end());
  VUniHandleString out;
  out.SetFromUniChars(wide.data(), 0, static_cast<int32_t>(wide.size()));
  return out;
}

/// A text constant that counts its drawings.
class CountingContent : public ConstantContent {
 public:
  // The counter is held by reference, so the test can read and reset it after the sheet has taken
  // the content. It has to be alive whenever the cell is drawn.
  CountingContent(const std::string& text, int32_t& draws)
      : ConstantContent(new VUniHandleString(Text(text))), draws_(draws) {}
  void Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
            const CellAttributes& attributes, bool evenRow, bool showReferences, int32_t left,
            int32_t top, int32_t width, int32_t height, bool zoomed) override {
    ++draws_;
    ConstantContent::Draw(area, column, row, port, attributes, evenRow, showReferences, left, top,
                          width, height, zoomed);
  }

 private:
  int32_t& draws_;
};

/// A metafile picture of 100 x 50 pixels painted all in one colour.
VPictureData* FilledPicture(uint32_t color) {
  // A null DC asks for one compatible with the screen; the metafile port records against it, and
  // it is deleted once the picture data has been taken.
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  VMetafilePort port(dc, 0, 0, 100, 50);
  port.SetPaintColorRGB(color);
  port.PaintRect(0, 0, 100, 50);
  VPictureData* picture = port.CloseToPictureData();
  w32::DeleteDC(dc);
  return picture;
}

/// Where a text went: the pen's x when it was drawn and its width in the
/// font model of the font created last before it.
struct PlacedText {
  // Both stay at -1 when the text was not drawn, which callers test before they use the position.
  int64_t x = -1;
  int32_t width = -1;
};

// Replays the calls in order, keeping the last pen position and the last font created, and pairs
// them with the text when its TextOutW comes by. If the same text is drawn more than once, the
// last drawing counts.
PlacedText PlacementOf(const GdiCallCapture& capture, const std::u16string& text) {
  PlacedText placed;
  int64_t pen = -1;
  w32::LOGFONTA font{};
  for (const auto& call : capture.Calls()) {
    if (call.name == "MoveToEx") {
      pen = call.args[1];
    } else if (call.name == "CreateFontIndirectA") {
      font = w32::LOGFONTA{};
      // The logged arguments follow the order of LOGFONTA's fields: 0 height, 1 width, 4 weight, 5
      // italic, 8 character set, 12 pitch and family. The fields not copied stay zero.
      font.lfHeight = static_cast<int32_t>(call.args[0]);
      font.lfWidth = static_cast<int32_t>(call.args[1]);
      font.lfWeight = static_cast<int32_t>(call.args[4]);
      font.lfItalic = static_cast<w32::BYTE>(call.args[5]);
      font.lfCharSet = static_cast<w32::BYTE>(call.args[8]);
      font.lfPitchAndFamily = static_cast<w32::BYTE>(call.args[12]);
      const std::u16string face = w32::hooks::LoggedText(call);
      // Stops one short of the array, so the zero from the reset above still ends a long face
      // name.
      for (size_t i = 0; i < face.size() && i + 1 < sizeof font.lfFaceName; ++i) {
        font.lfFaceName[i] = static_cast<char>(face[i]);
      }
    } else if (call.name == "TextOutW" && w32::hooks::LoggedText(call) == text) {
      placed.x = pen;
      placed.width = w32::fonts::Extent(w32::fonts::ModelOf(font), text.data(),
                                        static_cast<int32_t>(text.size()));
    }
  }
  return placed;
}

/// The sheet fixture with five columns of 60 and rows of 20, no headers,
/// the window painted red before each drawing so that what the sheet does
/// not paint shows.
class SheetDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new document's font and colours, without its headers and zoom.
    CellAttributes defaults;
    VBitmapPort port;
    defaults.FromSystemFont(Area(), port);
    Area().SetDefaultAttributes(defaults);
    Area().SetHeaderAttributes(defaults);
    Area().SetColumnWidth(60, 0, 0);
    Area().SetRowHeight(20, 0, 0);
    Area().ShowCurrentCell(true);
    Area().ShowSelection(true);
  }
  void TearDown() override {
    // The image is named after the running test, so the tests do not overwrite each other's.
    h_.WriteImage(std::string("SheetDrawingTest.") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                  false);
  }

  SheetArea& Area() { return session_.GetArea(); }
  VCellsPane& View() {
    return *dynamic_cast<VCellsPane*>(Area().PaneAt(1, 1)->GetScrolledPane());
  }
  w32::RECT Cell(int32_t column, int32_t row) {
    return pane_testing::CellRectInWindow(Area(), View(), column, row);
  }
  /// Paints the window red, then has the whole tree drawn.
  void Redraw() {
    // Red must go on before the invalidation is carried out; painted afterwards it would cover the
    // sheet. Update then draws at once, so that pixels can be read on return.
    h_.Paint({0, 0, pane_testing::PaneHarness::kClientWidth,
              pane_testing::PaneHarness::kClientHeight},
             kRed);
    h_.Window().Invalidate(kRedrawLater);
    h_.Update();
  }
  // The default offset of 5, 5 keeps clear of the grid lines, which take the cell's last column
  // and last row.
  uint32_t Inside(int32_t column, int32_t row, int32_t dx = 5, int32_t dy = 5) {
    const w32::RECT r = Cell(column, row);
    return h_.Pixel(r.left + dx, r.top + dy);
  }
  void Put(int32_t column, int32_t row, const std::string& text) {
    Area().SetCell(column, row, new ConstantContent(new VUniHandleString(Text(text))), true);
  }
  // Creates the cell if the position is empty, so attributes can be given without a value. The
  // holder starts with the test's reference, which is released once the cell has its own.
  void Own(int32_t column, int32_t row, const CellAttributes& attributes) {
    auto* holder = new SharedAttributes(attributes);
    Area().GetOrCreateCell(column, row)->AsContent()->SetAttributes(holder);
    SharedAttributes::Release(holder);
  }
  static CellAttributes Background(uint32_t even, uint32_t odd) {
    CellAttributes attributes;
    attributes.backgroundEven = even;
    attributes.backgroundOdd = odd;
    return attributes;
  }
  /// The columns of a row of pixels across the cell that hold something
  /// other than the background.
  std::vector<int32_t> Ink(int32_t column, int32_t row, uint32_t background) {
    const w32::RECT r = Cell(column, row);
    // The rectangle is trimmed at the right and at the bottom, as grid lines there would otherwise
    // count as ink in an empty cell.
    return h_.InkColumns({r.left, r.top + 1, r.right - 1, r.bottom - 2}, background);
  }

  pane_testing::PaneHarness h_;
  standin::StandInHost host_;
  // Declared last because it is built from the harness and the host; members are destroyed in
  // reverse order, so the sheet goes before the two it uses. It has 5 columns and 8 rows.
  SheetSession session_{h_, host_, 5, 8};
};

TEST_F(SheetDrawingTest, BackgroundsTakeTheRowParityAndRowsPastTheCount) {
  CellAttributes defaults = Area().GetDefaultAttributes();
  defaults.backgroundOdd = kGreen;
  defaults.backgroundEven = kBlue;
  Area().SetDefaultAttributes(defaults);
  auto* holder = new SharedAttributes(Background(kWhite, kYellow));
  // Column 2 gets colours that differ from the defaults in both parities, so a wrong choice of
  // source or of parity shows as a different colour.
  Area().GetColumnAttributes().Set(2, holder);
  SharedAttributes::Release(holder);
  Area().SetRowsPastEnd(true);
  Redraw();

  EXPECT_EQ(Inside(1, 1), kGreen) << "row 1 is odd";
  EXPECT_EQ(Inside(1, 2), kBlue) << "row 2 is even";
  // Rows 9 and 10 lie past the count of 8, at y = 160 and 180.
  EXPECT_EQ(h_.Pixel(65, 165), kYellow) << "past the row count: the column's odd colour";
  // Row 10 is even, and by parity would take the column's white; yellow shows that the odd colour
  // is used past the end.
  EXPECT_EQ(h_.Pixel(65, 185), kYellow) << "whatever the row's parity";
  // Column 1 takes neither default past the end, though its rows 1 and 2 were green and blue.
  EXPECT_EQ(h_.Pixel(5, 185), kWhite) << "a column without attributes";
}

TEST_F(SheetDrawingTest, GridLinesAreLeftOutOnlyBetweenTwoJoinedCells) {
  CellAttributes joined;
  joined.joined = 1;
  struct Case {
    const char* name;
    bool leftJoined;
    bool rightJoined;
    bool line;
  };
  const Case kCases[] = {
      {"both joined", true, true, false},
      {"only the left one", true, false, true},
      {"only the right one", false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Removes both cells, so the joined attribute of the case before does not carry over to a side
    // that should be without it.
    Area().SetCell(2, 2, nullptr, true);
    Area().SetCell(3, 2, nullptr, true);
    if (c.leftJoined) Own(2, 2, joined);
    if (c.rightJoined) Own(3, 2, joined);
    Redraw();
    const w32::RECT left = Cell(2, 2);
    // The line between the two cells is the last pixel column of the left one; ten pixels down is
    // well away from the horizontal lines.
    const uint32_t between = h_.Pixel(left.right - 1, left.top + 10);
    EXPECT_EQ(between != kWhite, c.line) << h_.Art(left);
    EXPECT_NE(h_.Pixel(left.left + 10, left.bottom - 1), kWhite) << "the bottom line stays";
  }
}

TEST_F(SheetDrawingTest, AHiddenCellShowsItsBackgroundAndGridLinesOnly) {
  Put(2, 2, "WWWW");
  CellAttributes hidden = Background(kYellow, kYellow);
  hidden.hidden = 1;
  // The shown case comes first and proves that the text leaves ink at all; without it, a missing
  // text in the hidden case would prove nothing.
  for (const bool isHidden : {false, true}) {
    SCOPED_TRACE(isHidden ? "hidden" : "shown");
    hidden.hidden = isHidden ? 1 : 0;
    Own(2, 2, hidden);
    Redraw();
    EXPECT_EQ(Inside(2, 2, 2, 2), kYellow);
    const w32::RECT r = Cell(2, 2);
    EXPECT_NE(h_.Pixel(r.right - 1, r.top + 10), kYellow) << "the right grid line";
    EXPECT_EQ(Ink(2, 2, kYellow).empty(), isHidden) << h_.Art(r);
  }
}

TEST_F(SheetDrawingTest, PassOneLeavesAWhiteBackgroundUnpainted) {
  // Drawn straight into the window's port, as a pass-1 drawing of the
  // cells would: only a colour other than 0xFFFFFF is painted, inside
  // the grid lines.
  Area().SetShowGridLines(false);
  struct Case {
    uint32_t color;
    uint32_t expected;
  };
  for (const Case& c : {Case{kWhite, kRed}, Case{kGreen, kGreen}}) {
    SCOPED_TRACE(c.color);
    // White is expected to leave the red window as it was, while green must cover it.
    Own(2, 3, Background(c.color, c.color));
    h_.Paint({0, 0, 200, 200}, kRed);
    VGraphicsPort& port = h_.Window().Port();
    // The cell is drawn at 20, 30 with a size of 60 x 20, so its last column is x = 79 and its
    // last row y = 49. Both stay red even with the grid lines switched off.
    Area().DrawCell(&port, nullptr, nullptr, 2, 3, 20, 30, 60, 20, false, 1, false);
    EXPECT_EQ(h_.Pixel(25, 35), c.expected);
    EXPECT_EQ(h_.Pixel(20 + 59, 30 + 10), kRed) << "the last column is the grid line's";
    EXPECT_EQ(h_.Pixel(25, 30 + 19), kRed) << "the last row is the grid line's";
  }
}

TEST_F(SheetDrawingTest, ALongTextRunsOverEmptyNeighboursAndIsDrawnOncePerCycle) {
  int32_t draws = 0;
  // 24 wide letters need far more than A1's 60 pixels, and B1 and C1 are empty, so the text can
  // run on over both.
  Area().SetCell(1, 1, new CountingContent("WWWWWWWWWWWWWWWWWWWWWWWW", draws), true);
  Redraw();
  EXPECT_EQ(draws, 1);
  EXPECT_FALSE(Ink(2, 1, kWhite).empty()) << "over B1";
  EXPECT_FALSE(Ink(3, 1, kWhite).empty()) << "over C1";

  // B1 alone: the empty position pulls in A1, whose text shows over it.
  draws = 0;
  const w32::RECT b1 = Cell(2, 1);
  h_.Paint(b1, kRed);
  // Only B1 is invalidated: x from 60, 60 wide and 20 high. A1 itself lies outside, so a count of
  // 1 shows that it was fetched for its overflowing text.
  View().InvalidateRect(60, 0, 60, 20, kRedrawLater);
  h_.Update();
  EXPECT_EQ(draws, 1);
  EXPECT_FALSE(Ink(2, 1, kWhite).empty()) << h_.Art(b1);
}

TEST_F(SheetDrawingTest, ALinkedCellIsDrawnByItsSource) {
  auto* source = new RecordingColumnSource(2);  // the column's item owns it
  source->fill = kYellow;
  auto* link = new TableLink(3);
  // The link covers rows 3 and 4, which are records 1 and 2; row 5 is the first row below it.
  link->SetRowCount(2);
  link->AddSource(source);
  Area().SetTableLink(link);
  static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(2))->SetLinkSource(source, true);
  Put(2, 3, "own");  // under the link: the source draws instead
  Redraw();
  // An exact list: each linked record is drawn once, in order, and no record outside the link is
  // asked for.
  EXPECT_EQ(source->drawn, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Inside(2, 3), kYellow);
  EXPECT_EQ(Inside(2, 5), kWhite) << "below the link";
}

TEST_F(SheetDrawingTest, HeaderCellsOfATaloAreaAreFramedInColourTen) {
  Area().ShowColumnHeaders(true, false);
  Area().ShowRowHeaders(true, false);
  CellAttributes header = Area().GetHeaderAttributes();
  // The two parities get different colours so that a green pixel would betray a header drawn by
  // its row's or column's parity.
  header.backgroundEven = kYellow;
  header.backgroundOdd = kGreen;
  header.vertical = CellAttributes::kAlignStart;
  Area().SetHeaderAttributes(header);
  Redraw();
  const w32::RECT a1 = Cell(1, 1);
  const w32::RECT b1 = Cell(2, 1);
  const w32::RECT a2 = Cell(1, 2);
  // The top byte is masked off, as the pixels are compared as plain 24-bit colours.
  const uint32_t frame = StandardColor(10) & 0xFFFFFF;
  // The column headers lie above the cells, the row headers left of them.
  const int32_t columnHeaderY = a1.top / 2;
  const int32_t rowHeaderX = 3;
  EXPECT_EQ(h_.Pixel(a1.left + 30, 2), kYellow) << "erased in the header's even colour"
                                                << h_.Art({0, 0, 200, 60});
  EXPECT_EQ(h_.Pixel(b1.left - 1, columnHeaderY), frame)
      << "B's frame one pixel left of its header";
  EXPECT_EQ(h_.Pixel(rowHeaderX, a2.top - 1), frame) << "row 2's frame one pixel above it";
  EXPECT_EQ(h_.Pixel(rowHeaderX, a1.top + 10), kYellow) << "the row headers too";

  // The headers' text goes to the top; a row's number is centred all the
  // same.
  auto ink_rows = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Finds the first and the last pixel row holding something other than the header's yellow;
    // both stay -1 when the area is blank.
    std::pair<int32_t, int32_t> rows{-1, -1};
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) {
        if (h_.Pixel(x, y) == kYellow) continue;
        if (rows.first < 0) rows.first = y;
        rows.second = y;
      }
    }
    return rows;
  };
  // The edges are drawn in by a pixel or two, so the frames around the headers are not taken for
  // ink.
  const auto number = ink_rows(1, a1.top, a1.left - 2, a1.bottom - 1);
  const auto letter = ink_rows(b1.left + 1, 0, b1.right - 2, a1.top - 1);
  ASSERT_GE(number.first, 0) << "the number is drawn";
  ASSERT_GE(letter.first, 0) << "the letter is drawn";
  EXPECT_LE(letter.first, 3) << "the letter at the top";
  // Free rows above and below the digits, with the cell's last row left to the line. In a cell of
  // rows 0 to 19 with ink from 5 to 13, above is 5 and below is 18 - 13 = 5. A difference of up to
  // 3 is allowed, since digits need not fill their line evenly.
  const int32_t above = number.first - a1.top;
  const int32_t below = (a1.bottom - 2) - number.second;
  EXPECT_GE(above, 4) << "the number not at the top";
  EXPECT_LE(std::abs(above - below), 3) << "from " << number.first << " to " << number.second;
}

TEST_F(SheetDrawingTest, TheSelectionInvertsWhiteCellsByRegionAndColouredOnesDirectly) {
  struct Case {
    const char* name;
    bool colored;
    size_t regionInversions;
    size_t directInversions;
  };
  const Case kCases[] = {
      {"white cells", false, 1, 0},
      {"one coloured cell", true, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Empties C3 first, so that its colour depends on the current case alone.
    Area().SetCell(3, 3, nullptr, true);
    if (c.colored) Own(3, 3, Background(kGreen, kGreen));
    Area().SelectBlock(2, 2, 2, 2, VGridArea::kSelectReplace, 2, 2, false);
    h_.Window().Invalidate(kRedrawLater);
    // The capture starts after the selection and the invalidation, so it counts the inversions of
    // this one drawing only.
    GdiCallCapture capture;
    h_.Update();
    EXPECT_EQ(capture.Count("InvertRgn"), c.regionInversions);
    EXPECT_EQ(capture.Count("InvertRect"), c.directInversions);
    EXPECT_EQ(Inside(2, 3), kBlack) << "white inverted";
    // Inverting flips all 24 bits: green 0x00FF00 becomes 0xFF00FF, and white becomes black. A
    // cell inverted both by region and directly would be back to green.
    EXPECT_EQ(Inside(3, 3), c.colored ? (kGreen ^ kWhite) : kBlack);
  }
}

TEST_F(SheetDrawingTest, TheCurrentCellFrameNeedsTheFocusAndNoSelectedPicture) {
  Area().SelectBlock(2, 1, 2, 1, VGridArea::kSelectReplace, 2, 2, false);
  Area().Show(true);
  struct Case {
    const char* name;
    bool focusFlag;
    bool pictureSelected;
    bool frame;
  };
  const Case kCases[] = {
      {"no focus", false, false, false},
      {"the focus flag", true, false, true},
      {"a selected picture", true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().SetFocusFlag(c.focusFlag);
    Area().GetPictures().RemoveAll();
    if (c.pictureSelected) {
      // The cast picks the constructor that takes picture data. The picture needs no content, as
      // only its being selected matters, and it stands away from B2, where the pixels are read.
      auto* picture = new PictureObject(4, 5, static_cast<VPictureData*>(nullptr));
      picture->SetSize(10, 10);
      picture->SetSelected(true);
      Area().GetPictures().Append(picture);
    }
    Redraw();
    // The selection inverts the cell; the frame inverts its inside once
    // more, leaving a ring two pixels wide.
    const w32::RECT r = Cell(2, 2);
    // One pixel in from the left lies within the ring; twenty pixels in lies well inside it.
    const uint32_t ring = h_.Pixel(r.left + 1, r.top + 5);
    const uint32_t middle = h_.Pixel(r.left + 20, r.top + 10);
    // Counted in inversions of a white cell: one gives black, two give white. Without focus ring
    // and middle get one each; with the frame the middle gets a second. With a selected picture
    // both are white, so the selection is not shown inverted either.
    EXPECT_EQ(ring, c.pictureSelected ? kWhite : kBlack) << h_.Art(r);
    EXPECT_EQ(middle, c.frame || c.pictureSelected ? kWhite : kBlack) << h_.Art(r);
  }
}

TEST_F(SheetDrawingTest, TheFrameInvertsTheWholeCellWhileAnEditorIsInIt) {
  // Without the focus flag no frame is drawn, and the cell would stay black from the selection
  // alone.
  Area().SetFocusFlag(true);
  Area().SelectBlock(2, 1, 2, 1, VGridArea::kSelectReplace, 2, 2, false);
  Area().StartCellEditor(true);
  ASSERT_NE(Area().GetActiveEditor(), nullptr);
  // Hidden, so that the pixels are the grid's own.
  Area().GetCellView(2, 2, nullptr)->Show(false);
  Redraw();
  // Selected and inverted whole once more: back to white, ring included.
  const w32::RECT r = Cell(2, 2);
  EXPECT_EQ(h_.Pixel(r.left + 1, r.top + 5), kWhite) << h_.Art(r);
  EXPECT_EQ(h_.Pixel(r.left + 20, r.top + 10), kWhite);
  // Ends the editing before the fixture takes the sheet down.
  Area().EndEditing(true);
}

TEST_F(SheetDrawingTest, BordersAreDrawnOverTheCells) {
  BorderSet sides;
  // Every side but the bottom is marked unchanged, so the blue line looked for below can only be
  // the bottom one.
  sides.left = sides.right = sides.top = sides.innerVertical = sides.innerHorizontal =
      BorderSpec::Unchanged();
  sides.bottom = BorderSpec(1, 0, 0, 255);
  Area().GetBorders().SetRectBorder(CellRect(2, 2, 2, 2), sides);
  Own(2, 2, Background(kYellow, kYellow));
  Redraw();
  const w32::RECT r = Cell(2, 2);
  bool found = false;
  // A border lies on the edge between two cells, so the line is looked for in the four pixel rows
  // around the bottom of B2.
  for (int32_t y = r.bottom - 2; y <= r.bottom + 1; ++y) found |= h_.Pixel(r.left + 20, y) == kBlue;
  EXPECT_TRUE(found) << "over the background of pass 1" << h_.Art(r);
}

TEST_F(SheetDrawingTest, ValuesLandWhereTheirAlignmentAndTheFontModelPutThem) {
  enum class Place { kEnd, kCentre };
  struct Case {
    const char* name;
    VValue* value;
    uint8_t horizontal;
    std::u16string text;
    Place place;
  };
  const Case kCases[] = {
      {"a right-aligned number", new VLong(1234), CellAttributes::kAlignEnd, u"1234", Place::kEnd},
      {"a centred text", new VUniHandleString(Text("abc")), CellAttributes::kAlignCentre, u"abc",
       Place::kCentre},
      // Left to the standard alignment, a real goes right in this area.
      {"a real, standard", new VReal(2.5), CellAttributes::kAlignStandard, u"2.5", Place::kEnd},
  };
  int32_t row = 1;
  for (const Case& c : kCases) {
    // The content takes the value over, and each case has a row of its own, so that one drawing
    // serves all of them.
    Area().SetCell(2, row, new ConstantContent(c.value), true);
    CellAttributes own;
    own.horizontal = c.horizontal;
    Own(2, row, own);
    ++row;
  }
  GdiCallCapture capture;
  Redraw();
  row = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const w32::RECT r = Cell(2, row++);
    const PlacedText placed = PlacementOf(capture, c.text);
    // The width is still -1 if the text was not drawn, and the sums below would then be
    // meaningless.
    ASSERT_GT(placed.width, 0) << "drawn in a font of the model";
    // The text's rectangle leaves the cell's last column to the grid line,
    // and an end-aligned text 2 pixels from it.
    const int32_t inner = r.right - r.left - 1;
    // With a cell at x = 60 that is 60 wide, inner is 59. A text 24 wide goes to 60 + 59 - 24 - 2
    // = 93 when aligned to the end, and to 60 + (35 >> 1) = 77 when centred; the shift drops the
    // odd half pixel.
    const int64_t expected = c.place == Place::kEnd
                                 ? r.left + inner - placed.width - 2
                                 : r.left + ((inner - placed.width) >> 1);
    EXPECT_EQ(placed.x, expected) << h_.Art(r);
  }
}

TEST_F(SheetDrawingTest, APictureValueIsDrawnAsAPicture) {
  // The picture is an ordinary constant in the cell here, not an object of the picture list.
  Area().SetCell(2, 2, new ConstantContent(FilledPicture(kGreen)), true);
  Redraw();
  EXPECT_EQ(Inside(2, 2), kGreen) << h_.Art(Cell(2, 2));
}

TEST_F(SheetDrawingTest, PicturesBehindAreUnderTheCellsAndOthersOverThem) {
  // The picture covers B2:C3; B2 has a background of its own, C2 is white
  // and so not painted.
  Own(2, 2, Background(kYellow, kYellow));
  struct Case {
    const char* name;
    bool behind;
    uint32_t overBackground;
  };
  const Case kCases[] = {
      {"behind the cells", true, kYellow},
      {"in front", false, kGreen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Takes away the picture of the case before; left in place, it would still show green under or
    // over the cells.
    Area().GetPictures().RemoveAll();
    auto* picture = new PictureObject(2, 2, FilledPicture(kGreen));
    // 100 x 30 reaches over two columns of 60 and two rows of 20, so one picture lies over both a
    // coloured and a white cell.
    picture->SetSize(100, 30);
    picture->SetBehind(c.behind);
    Area().GetPictures().Append(picture);
    Redraw();
    EXPECT_EQ(Inside(2, 2), c.overBackground) << h_.Art(Cell(2, 2));
    EXPECT_EQ(Inside(3, 2), kGreen) << "a white cell leaves the picture be";
  }
}

// The third pass draws the page breaks over the cells, here those of the
// marks before column 3 and row 4, and only while the option is on.
TEST_F(SheetDrawingTest, PageBreaksShowOnlyWhileTheOptionIsOn) {
  // Grid lines run along the same edges, so they are switched off to keep them from being taken
  // for a break.
  Area().SetShowGridLines(false);
  static_cast<LineInfo*>(Area().GetOrCreateColumnItem(3))->SetDocumentMark(1);
  static_cast<LineInfo*>(Area().GetOrCreateRowItem(4))->SetDocumentMark(1);
  // True if any pixel of the rectangle is black, both corners included, so the break may lie
  // anywhere within the narrow band searched.
  auto blackAcross = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    for (int32_t y = y1; y <= y2; ++y) {
      for (int32_t x = x1; x <= x2; ++x) {
        if (h_.Pixel(x, y) == kBlack) return true;
      }
    }
    return false;
  };
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    Area().SetShowPageBreaks(shown);
    if (!shown) {
      GdiCallCapture capture;
      // Called directly as well, because pixels alone would not show calls that happen to leave no
      // trace; with the option off not one GDI call may be made.
      Area().DrawPageBreaks(h_.Window().Port(), 0, 0, 400, 300, true);
      EXPECT_TRUE(capture.Calls().empty());
    }
    Redraw();
    const w32::RECT column = Cell(3, 1);
    const w32::RECT row = Cell(1, 4);
    // A band three pixels wide around the left edge of column 3, along rows 2 and 3, both empty
    // here.
    EXPECT_EQ(blackAcross(column.left - 1, Cell(3, 2).top, column.left + 1, Cell(3, 3).bottom - 1),
              shown);
    // The same for the top edge of row 4, along columns 1 and 2.
    EXPECT_EQ(blackAcross(Cell(1, 4).left + 2, row.top - 1, Cell(2, 4).right - 1, row.top + 1),
              shown);
  }
}

/// The check mark of a boolean formatted as code 18, drawn by the sheet
/// fixture: the symbol face's "a" when the face is listed, else U+221A.
TEST(SheetCheckGlyphTest, TheFontLogShowsTheSymbolFaceOnlyWhenItIsListed) {
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    pane_testing::PaneHarness h;
    // The order matters: the face is listed first, then the environment loads its fonts, and only
    // then is the sheet created, which is why this test builds its own harness and session instead
    // of using the fixture.
    if (listed) w32::hooks::AddFontFace({"Webdings"});
    gEnvironment->LoadFontsAndPrinter();
    standin::StandInHost host;
    SheetSession session(h, host, 3, 3);
    SheetArea& area = session.GetArea();
    // Confirms that the sheet found the face as listed before the drawing is judged by it.
    ASSERT_EQ(area.HasSymbolFont(), listed);
    CellAttributes defaults;
    VBitmapPort port;
    defaults.FromSystemFont(area, port);
    area.SetDefaultAttributes(defaults);
    area.SetColumnWidth(60, 0, 0);
    area.SetRowHeight(20, 0, 0);
    VUniHandleString format;
    // Two parts split by a semicolon: code 18, the check mark, is drawn for true and the dash is
    // for false. The cell holds true, so the mark is expected.
    const char16_t check[] = {18, u';', u'-'};
    format.SetFromUniChars(check, 0, 3);
    CellAttributes own;
    own.booleanFormat = area.GetDisplayFormatTable().AddByText(format);
    area.SetCell(2, 2, new ConstantContent(new VBoolean(1)), true);
    auto* holder = new SharedAttributes(own);
    area.GetCell(2, 2)->AsContent()->SetAttributes(holder);
    SharedAttributes::Release(holder);

    GdiCallCapture capture;
    h.Window().Invalidate(kRedrawLater);
    h.Update();
    // The names of all fonts created and the texts drawn are gathered apart, as the mark must have
    // the right character as well as the right face.
    std::vector<std::u16string> faces;
    for (const auto& call : capture.Calls("CreateFontIndirectA")) {
      faces.push_back(w32::hooks::LoggedText(call));
    }
    std::vector<std::u16string> texts;
    for (const auto& call : capture.Calls("TextOutW")) texts.push_back(w32::hooks::LoggedText(call));
    const bool symbolFace = std::find(faces.begin(), faces.end(), u"Webdings") != faces.end();
    EXPECT_EQ(symbolFace, listed);
    const std::u16string mark = listed ? u"a" : u"\u221A";
    EXPECT_NE(std::find(texts.begin(), texts.end(), mark), texts.end());
    // Drops the added face, so that the second round really runs without it.
    w32::hooks::ResetFontFaces();
  }
}

}  // namespace

}  // namespace sheet_drawing_test
