/*
 * Tests the colour and pattern grid menus: their sizes, which cell lies under a point, what is
 * painted, and what a choice stores and sends. Most tests build a menu, measure it on an
 * off-screen canvas, then draw, track or choose directly and release it. Others open a popup with
 * a scripted mouse and look at the command and the messages the window received. Short or absent
 * resources are simulated by swapping the plug-in's resource file, which the menus read when they
 * are built, so the swap has to come before Build.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/PaletteResource.h"
#include "panes/menus/PatternList.h"
#include "panes/menus/PopupMenuWindowProc.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VPatternMenu.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Windows.h"
#include "testing/panes/TemplateFile.h"

namespace vgrid_menu_test {

namespace {

using namespace menu_testing;
using pane_testing::ShotMatchesReference;
using pane_testing::TemplateFile;
using w32::hooks::CursorStep;
using w32::hooks::MenuChoice;

// Canvases are filled with this colour, so a pixel that still has it was not painted.
constexpr uint32_t kBackground = 0xFF00FF;

/// A 'pltt' as stored: the count, then one entry of red, green and blue
/// (16 bits each, big-endian) per colour given.
Bytes PaletteImage(int16_t count, const std::vector<std::vector<uint16_t>>& entries) {
  // The header is 16 bytes with the count in the first two, high byte first: -5 is stored as FF
  // FB. The count is written as given, so it can disagree with the number of entries.
  Bytes out(16, 0);
  out[0] = static_cast<uint8_t>(static_cast<uint16_t>(count) >> 8);
  out[1] = static_cast<uint8_t>(count);
  for (const std::vector<uint16_t>& entry : entries) {
    for (uint16_t component : entry) PutBE(out, component, 2);
    // Three components take 6 bytes; 10 zero bytes fill the entry up to 16.
    out.resize(out.size() + 10, 0);
  }
  return out;
}

/// A 'PAT#' as stored: the count, then the patterns.
Bytes PatternImage(int16_t count, const std::vector<std::vector<uint8_t>>& patterns) {
  // The count is independent of the patterns passed, so a list can claim more than it holds.
  Bytes out;
  PutBE(out, static_cast<uint16_t>(count), 2);
  for (const std::vector<uint8_t>& pattern : patterns) out.insert(out.end(), pattern.begin(), pattern.end());
  return out;
}

/// The plug-in's resource file is another for a scope.
class ScopedPlugInFile {
 public:
  // The old file is saved in the initializer, before the body replaces it. Declare this object
  // after the TemplateFile it uses: locals are destroyed in reverse order, so the old file is back
  // before the temporary one goes.
  explicit ScopedPlugInFile(VResourceFile* file) : previous_(GetPlugInResourceFile()) {
    SetPlugInResourceFile(file);
  }
  ~ScopedPlugInFile() { SetPlugInResourceFile(previous_); }
  // A copy would put the previous file back a second time, possibly in the middle of another
  // scope.
  ScopedPlugInFile(const ScopedPlugInFile&) = delete;
  ScopedPlugInFile& operator=(const ScopedPlugInFile&) = delete;

 private:
  VResourceFile* previous_;
};

class GridMenuTest : public MenuTest {
 protected:
  /// The colour command's value provider: the names.
  void NameColors(const std::vector<std::string>& names) {
    // An empty list of names still installs a provider, one with no rows.
    auto* texts = new VTextArray();
    for (const std::string& name : names) {
      auto* text = new VUniStr255();
      text->SetFromWinCString(name.c_str());
      texts->AppendOwned(text, false);
    }
    Command(kColour)->SetValueProvider(texts, false);
  }

  /// The menu built (its resources loaded) and measured on the canvas.
  static void Ready(VMenu& menu, Canvas& canvas, int32_t* width, int32_t* height) {
    // Build has to come before any drawing or tracking, because it loads the palette or patterns;
    // measuring a colour menu would work without it.
    menu.Build(&canvas.Port(), true, 0);
    *height = 1000;
    menu.MeasureMenu(&canvas.Port(), width, height);
  }

  /// The cell each point answers, the highlight moving along.
  static std::vector<int32_t> Hits(VMenu& menu, VGraphicsPort* port, int32_t width, int32_t height,
                                   const std::vector<std::pair<int32_t, int32_t>>& points) {
    std::vector<int32_t> hits;
    // No index is -1, so a loaded grid does not take the first point for an unchanged one. After
    // that each answer is passed back as current, which lets the menu erase the highlight it drew
    // last.
    int32_t current = -1;
    for (const auto& [x, y] : points) {
      current = menu.TrackItemAt(port, width, height, x, y, current, nullptr);
      hits.push_back(current);
    }
    return hits;
  }
};

// Checks the measured sizes without building the menus. The colour grid is 16 * 8 + 17 * 2 = 162
// wide and 162 + 32 = 194 high; small, it is 113 wide and 113 + 18 = 131 high. Named rows add to
// the height but not to the width.
TEST_F(GridMenuTest, TheGridsMeasureByTheirSize) {
  Canvas canvas(10, 10, 2);
  struct Case {
    const char* name;
    std::unique_ptr<VMenu> menu;
    bool small;
    int32_t width;
    int32_t height;
  };
  // Font code 0 is the one a menu that is not small measures its named rows with, so the expected
  // row height is taken from the same font.
  canvas.Port().SetFontByCode(0);
  const int32_t row = canvas.Port().GetLineHeight() + 2;  // 15 for a line of 13
  Case cases[] = {
      {"colours", std::make_unique<VColorMenu>(&h_.Window(), nullptr, kColour), false, 162, 194},
      {"small colours", std::make_unique<VColorMenu>(&h_.Window(), nullptr, kColour), true, 113,
       131},
      {"patterns", std::make_unique<VPatternMenu>(&h_.Window(), nullptr, kPattern), false, 158,
       110},
      {"small patterns", std::make_unique<VPatternMenu>(&h_.Window(), nullptr, kPattern), true, 103,
       79},
  };
  for (Case& c : cases) {
    c.menu->SetSmall(c.small);
    int32_t width = 0;
    int32_t height = 1000;
    c.menu->MeasureMenu(&canvas.Port(), &width, &height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
  // Named colours: a gap and a row each.
  NameColors({"Red", "Green", "Blue"});
  VColorMenu named(&h_.Window(), nullptr, kColour);
  int32_t width = 0;
  int32_t height = 1000;
  named.MeasureMenu(&canvas.Port(), &width, &height);
  EXPECT_EQ(width, 162);
  // With rows of 15 this is 194 + 2 + 45 = 241.
  EXPECT_EQ(height, 194 + 2 + 3 * row);
}

// Compares hit testing with points worked out by hand for the large size, where a step is 10.
// Without names, (13, 3) gives column 12 / 10 = 1, cell 2, and (158, 158) gives row and column 15,
// cell 256. (3, 161) would be row 16, (161, 3) is in the right margin, (1, 3) in the left one, and
// (3, 170) on the swatches. With two names, rows of 15 start at y = 196, so y = 212 is in the
// second row, index 258.
TEST_F(GridMenuTest, AColourCellIsUnderTheGridsPointsOnlyInsideItsRowsAndColumns) {
  Canvas canvas(200, 260, 2);
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::pair<int32_t, int32_t>> points;
    std::vector<int32_t> cells;
  };
  const Case cases[] = {
      {"no names",
       {},
       {{3, 3}, {13, 3}, {3, 13}, {3, 170}, {3, 161}, {161, 3}, {1, 3}, {158, 158}},
       {1, 2, 17, 0, 0, 0, 0, 256}},
      {"two names", {"Red", "Blue"}, {{3, 196}, {3, 212}, {3, 170}}, {257, 258, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The provider is replaced on each pass, before the menu is measured, because measuring fixes
    // the number of rows that tracking uses.
    NameColors(c.names);
    VColorMenu menu(&h_.Window(), nullptr, kColour);
    int32_t width = 0;
    int32_t height = 0;
    Ready(menu, canvas, &width, &height);
    EXPECT_EQ(Hits(menu, &canvas.Port(), width, height, c.points), c.cells);
    menu.ReleaseNative(1);
  }
}

// Cells are 26 by 18 apart and six to a row, so (1, 19) is cell 7 and (150, 100) is row 5, column
// 5: 5 * 6 + 5 + 1 = 36. Points on the outer edges, such as x = 0, x = 157 and y = 109, must hit
// nothing.
TEST_F(GridMenuTest, APatternCellIsUnderTheGridsPointsOnlyInsideItsRowsAndColumns) {
  Canvas canvas(200, 200, 2);
  VPatternMenu menu(&h_.Window(), nullptr, kPattern);
  int32_t width = 0;
  int32_t height = 0;
  Ready(menu, canvas, &width, &height);
  EXPECT_EQ(Hits(menu, &canvas.Port(), width, height,
                 {{1, 1}, {27, 1}, {1, 19}, {157, 50}, {50, 109}, {0, 5}, {150, 100}}),
            (std::vector<int32_t>{1, 2, 7, 0, 0, 0, 36}));
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  for (const bool small : {false, true}) {
    menu.SetSmall(small);
    // Item 8 is the second cell of the second row: x = 1 + 26 = 27, y = 1 + 18 = 19.
    menu.GetItemRect(8, &x, &y, &w, &h);
    EXPECT_EQ(x, 27) << small;
    EXPECT_EQ(y, 19) << small;
    EXPECT_EQ(w, 26) << small;
    EXPECT_EQ(h, 18) << small;
  }
  menu.ReleaseNative(1);
}

TEST_F(GridMenuTest, TheNoPatternCellHasAnIconForEachSize) {
  struct Case {
    int16_t id;
    int32_t width;
    int32_t height;
  };
  for (const Case& c : {Case{9016, 16, 12}, Case{9017, 12, 10}}) {
    // Loading is asserted before the sizes are compared, as the sizes of an icon that failed to
    // load would say nothing.
    const VColorIcon icon(nullptr, GetPlugInResourceFile(), c.id);
    ASSERT_TRUE(icon.IsLoaded()) << c.id;
    EXPECT_EQ(icon.GetWidth(), c.width) << c.id;
    EXPECT_EQ(icon.GetHeight(), c.height) << c.id;
  }
  // The small menu draws the small one, centred in its 16 x 12 cell.
  Canvas canvas(110, 80, 2, kBackground);
  VPatternMenu menu(&h_.Window(), nullptr, kPattern);
  menu.SetSmall(true);
  int32_t width = 0;
  int32_t height = 0;
  Ready(menu, canvas, &width, &height);
  menu.DrawItems(&canvas.Port(), width, height);
  // Colours keep red in the lowest byte.
  const uint32_t red = 0x0000FF;
  EXPECT_FALSE(canvas.PointsOf(red, 1, 1, 16, 12).empty()) << "the icon's red stroke";
  // Cell 2 starts at x = 1 + 16 + 1 = 18; red there would mean that the icon had spilled over or
  // been drawn twice.
  EXPECT_TRUE(canvas.PointsOf(red, 18, 1, 16, 12).empty());
  menu.ReleaseNative(1);
}

// Runs ChooseItem on both menus through one table whose rows depend on their order: each starts
// from the value the row before it left in the command. A repeated choice must send nothing, and
// so must index 0, with the stored value unchanged.
TEST_F(GridMenuTest, ChoosingStoresTheCellsColourOrIndexAndSendsOnlyAChange) {
  VColorMenu colors(&h_.Window(), nullptr, kColour);
  VPatternMenu patterns(&h_.Window(), nullptr, kPattern);
  // The grid's Build does not use its port, so null will do; it is called for the palette and
  // patterns, without which a colour cell cannot be chosen.
  colors.Build(nullptr, true, 0);
  patterns.Build(nullptr, true, 0);
  const PaletteResource palette(GetPlugInResourceFile());
  uint32_t fourth = 0;
  ASSERT_TRUE(palette.ColorAt(4, &fourth));
  VUniStr255 text;
  text.SetFromWinCString("x");
  struct Case {
    const char* name;
    VMenu* menu;
    int32_t command;
    bool textFirst;
    int32_t index;
    bool sent;
    int32_t value;
  };
  const Case cases[] = {
      {"a cell over a text", &colors, kColour, true, 4, true, static_cast<int32_t>(fourth)},
      {"the same colour again", &colors, kColour, false, 4, false, static_cast<int32_t>(fourth)},
      {"named row 1", &colors, kColour, false, 257, true, static_cast<int32_t>(0xFF000001)},
      {"below the first cell", &colors, kColour, false, 0, false, static_cast<int32_t>(0xFF000001)},
      {"a pattern over a text", &patterns, kPattern, true, 5, true, 5},
      {"the same pattern again", &patterns, kPattern, false, 5, false, 5},
      {"another pattern", &patterns, kPattern, false, 1, true, 1},
      {"below the first pattern", &patterns, kPattern, false, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text value makes the command hold another kind than a long, so the choice has to replace
    // it rather than compare with it.
    if (c.textFirst) Command(c.command)->SetTextValue(nullptr, text, 0);
    // Cleared after the text is set, so that what is counted comes from ChooseItem.
    h_.Window().messages.clear();
    c.menu->ChooseItem(c.index);
    // Asserted rather than expected, because the lines below index the first message.
    ASSERT_EQ(h_.Window().messages.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(h_.Window().messages[0].sender, c.menu);
      EXPECT_EQ(h_.Window().messages[0].code, c.command);
      EXPECT_EQ(h_.Window().messages[0].argument, 0);
    }
    ASSERT_NE(Command(c.command)->GetValue(), nullptr);
    EXPECT_EQ(Command(c.command)->GetValue()->GetKind(), kLongKind);
    // Checked for refused choices as well: the value must be the one from before.
    EXPECT_EQ(Command(c.command)->GetLongValue(), c.value);
  }
  colors.ReleaseNative(1);
  patterns.ReleaseNative(1);
}

// Draws the menu with the command holding the second entry and reads single pixels. Cell 1 fills x
// and y from 2 to 9, 64 pixels in all, while the gap before it keeps the background.
TEST_F(GridMenuTest, AColourCellIsPaintedInItsPaletteEntry) {
  Canvas canvas(162, 194, 2, kBackground);
  const PaletteResource palette(GetPlugInResourceFile());
  uint32_t first = 0;
  uint32_t second = 0;
  ASSERT_TRUE(palette.ColorAt(1, &first));
  ASSERT_TRUE(palette.ColorAt(2, &second));
  // With the second entry as the command's colour the frame goes round cell 2, beginning at x =
  // 10, and stays clear of the cell 1 pixels counted below.
  Command(kColour)->SetLongValue(nullptr, static_cast<int32_t>(second), 0);
  VColorMenu menu(&h_.Window(), nullptr, kColour);
  int32_t width = 0;
  int32_t height = 0;
  Ready(menu, canvas, &width, &height);
  menu.DrawItems(&canvas.Port(), width, height);
  EXPECT_EQ(canvas.PointsOf(first, 2, 2, 8, 8).size(), 64u);
  EXPECT_EQ(canvas.Pixel(1, 5), kBackground);
  EXPECT_EQ(canvas.Pixel(5, 1), kBackground);
  // The left swatch shows the command's colour.
  EXPECT_EQ(canvas.Pixel(10, 180), second);
  menu.ReleaseNative(1);
}

// Uses a palette of three entries under three different counts. The menu may show no more cells
// than both the count and the data allow, yet its size stays that of the full grid.
TEST_F(GridMenuTest, AShortPaletteShowsAndChoosesOnlyTheEntriesItHolds) {
  // Big-endian components: the high bytes are the colour.
  const std::vector<std::vector<uint16_t>> three = {
      {0x1234, 0x0000, 0x0000}, {0x0000, 0x5678, 0x0000}, {0x0000, 0x0000, 0x9ABC}};
  struct Case {
    const char* name;
    int16_t count;
    int32_t cells;
  };
  // A count of 256 over three entries must give 3 cells, and a negative count none.
  const Case cases[] = {{"three of three", 3, 3}, {"a count past the data", 256, 3},
                        {"a negative count", -5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateFile file(kPaletteType, {{kPaletteId, PaletteImage(c.count, three)}});
    const ScopedPlugInFile plugIn(file.File());
    Canvas canvas(162, 194, 2, kBackground);
    VColorMenu menu(&h_.Window(), nullptr, kColour);
    int32_t width = 0;
    int32_t height = 0;
    Ready(menu, canvas, &width, &height);
    EXPECT_EQ(width, 162);
    EXPECT_EQ(menu.CellCount(), c.cells);
    menu.DrawItems(&canvas.Port(), width, height);
    // The high byte of each component remains, with red lowest: 0x1234 in red becomes 0x000012 and
    // 0x9ABC in blue 0x9A0000.
    const uint32_t colours[] = {0x000012, 0x005600, 0x9A0000};
    for (int32_t cell = 1; cell <= 4; ++cell) {
      // A point inside each cell: x = 6, 16, 26 and 36. The fourth is past the palette in every
      // case and must keep the background.
      const uint32_t shown = canvas.Pixel(2 + (cell - 1) * 10 + 4, 6);
      EXPECT_EQ(shown, cell <= c.cells ? colours[cell - 1] : kBackground) << cell;
    }
    // x = 33 is column 32 / 10 = 3, cell 4, which is never held here; x = 23 is cell 3, which
    // counts if the palette has three entries.
    EXPECT_EQ(Hits(menu, &canvas.Port(), width, height, {{33, 3}, {23, 3}}),
              (std::vector<int32_t>{0, c.cells >= 3 ? 3 : 0}));
    h_.Window().messages.clear();
    // The fourth cell has no colour, so the choice must end before the command is changed or sent.
    menu.ChooseItem(4);
    EXPECT_TRUE(h_.Window().messages.empty());
    menu.ReleaseNative(1);
  }
}

// Points the menus at a file without a palette or pattern list. They must still measure their full
// size, but leave the canvas untouched and answer 0 everywhere.
TEST_F(GridMenuTest, WithoutTheirResourceTheGridsDrawNothingAndHaveNoCells) {
  TemplateFile bare(kPatternListType, {});
  const ScopedPlugInFile plugIn(bare.File());
  Canvas canvas(170, 200, 2, kBackground);
  struct Case {
    const char* name;
    std::unique_ptr<VMenu> menu;
    int32_t width;
    int32_t height;
  };
  Case cases[] = {
      {"patterns", std::make_unique<VPatternMenu>(&h_.Window(), nullptr, kPattern), 158, 110},
      {"colours", std::make_unique<VColorMenu>(&h_.Window(), nullptr, kColour), 162, 194},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t width = 0;
    int32_t height = 0;
    Ready(*c.menu, canvas, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // Taken before drawing and compared after tracking, so it covers both the drawing and any
    // highlight.
    const std::vector<uint32_t> before = canvas.Pixels(0, 0, 170, 200);
    c.menu->DrawItems(&canvas.Port(), width, height);
    std::vector<std::pair<int32_t, int32_t>> points;
    // Points 7 apart from edge to edge cross the cells, the gaps and, for the colour menu, the
    // swatches.
    for (int32_t y = 0; y <= height; y += 7) {
      for (int32_t x = 0; x <= width; x += 7) points.emplace_back(x, y);
    }
    EXPECT_EQ(Hits(*c.menu, &canvas.Port(), width, height, points),
              std::vector<int32_t>(points.size(), 0));
    EXPECT_EQ(canvas.Pixels(0, 0, 170, 200), before);
    c.menu->ReleaseNative(1);
  }
}

// The list claims 35 patterns but holds two, which makes three cells, as the cell for no pattern
// comes first. The cells after them must be blank, without a frame, and not be hit.
TEST_F(GridMenuTest, AShortPatternListShowsOnlyThePatternsItHolds) {
  // The swap procedure leaves the bytes as stored: a pattern is its rows.
  const std::vector<uint8_t> stripes = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  TemplateFile file(kPatternListType, {{kPatternListId, PatternImage(35, {stripes, stripes})}});
  const ScopedPlugInFile plugIn(file.File());
  VPatternMenu menu(&h_.Window(), nullptr, kPattern);
  Canvas canvas(170, 120, 2, kBackground);
  int32_t width = 0;
  int32_t height = 0;
  Ready(menu, canvas, &width, &height);
  EXPECT_EQ(menu.CellCount(), 3);
  menu.DrawItems(&canvas.Port(), width, height);
  // Cell 2: rows of ink and paper by the pattern, inside the frame.
  EXPECT_EQ(canvas.Pixel(2 + 26 + 5, 2 + 4), 0x000000u);
  // One pixel row below the ink checked above; the stripes alternate, so this row must be paper.
  EXPECT_EQ(canvas.Pixel(2 + 26 + 5, 2 + 5), 0xFFFFFFu);
  // Cell 4 is blank: paper without a frame.
  EXPECT_EQ(canvas.Pixel(2 + 3 * 26 + 5, 2 + 4), 0xFFFFFFu);
  // The corner of cell 4 at x = 2 + 3 * 26 = 80, where a frame would be black, as it is at x = 54
  // for cell 3.
  EXPECT_EQ(canvas.Pixel(2 + 3 * 26, 2), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(2 + 2 * 26, 2), 0x000000u) << "cell 3's frame";
  // x = 55 is in the third column and x = 80 in the fourth, which holds no pattern.
  EXPECT_EQ(Hits(menu, &canvas.Port(), width, height, {{55, 5}, {80, 5}}),
            (std::vector<int32_t>{3, 0}));
  menu.ReleaseNative(1);
}

// Opens a menu, moves the mouse onto a cell of its colour submenu and closes without a native
// choice. The cell under the mouse must then be chosen, exactly once, and the message must name
// the submenu as sender, not the menu that was opened.
TEST_F(GridMenuTest, AHoverOverAColourCellClosedWithoutAChoiceChoosesItsEntry) {
  const PaletteResource palette(GetPlugInResourceFile());
  uint32_t fourth = 0;
  ASSERT_TRUE(palette.ColorAt(4, &fourth));
  auto menu = Menu(kMarksMenu);
  // "Colours" is the sixth item; cell (row 0, column 3) of its grid.
  h_.ChooseMenuItem(MenuChoice::Hover({5}, {CursorStep{1, {36, 6}}}));
  menu->PopUp(20, 20, false);
  ASSERT_NE(h_.LastPopup(), nullptr);
  // Zero means the system reported no chosen item, so the new colour can only come from the
  // hovered cell.
  EXPECT_EQ(h_.LastPopup()->chosen, 0u);
  EXPECT_EQ(h_.LastPopup()->windows.size(), 2u);
  EXPECT_EQ(static_cast<uint32_t>(Command(kColour)->GetLongValue()), fourth);
  ASSERT_EQ(h_.MessagesOf(kColour).size(), 1u);
  EXPECT_EQ(h_.MessagesOf(kColour)[0].sender, menu->FindSubMenu(kColour));
  EXPECT_TRUE(TableIsFree());
}

// Counterpart of the hover test: the mouse enters cell 4 and then leaves all menu windows before
// the popup closes. The command must keep its 77, no message may be sent, and no grid entry may
// remain hovered.
TEST_F(GridMenuTest, AMouseThatLeftTheGridBeforeTheCloseChoosesNothing) {
  VColorMenu menu(&h_.Window(), nullptr, kColour);
  Command(kColour)->SetLongValue(nullptr, 77, 0);
  h_.ChooseMenuItem(MenuChoice::Hover({}, {CursorStep{0, {36, 6}}, CursorStep{-1, {5, 5}}}));
  menu.PopUp(200, 200, false);
  EXPECT_EQ(Command(kColour)->GetLongValue(), 77);
  EXPECT_TRUE(h_.Window().messages.empty());
  EXPECT_EQ(GetHoveredGridEntry(), nullptr);
}

// Compares pictures of both open menus with stored references. The command values and names are
// set first because they are part of the picture, as are the highlights: (66, 26) is row 2, column
// 6 of the colours, cell 2 * 16 + 6 + 1 = 39, and (60, 40) is pattern cell 15.
TEST_F(GridMenuTest, TheGridsMatchTheirReferences) {
  NameColors({"Paper", "Ink"});
  Command(kColour)->SetLongValue(nullptr, 0xFF000002, 0);
  Command(kPattern)->SetLongValue(nullptr, 3, 0);
  struct Case {
    const char* name;
    std::unique_ptr<VMenu> menu;
    CursorStep hover;
  };
  Case cases[] = {
      {"menu-colours-win", std::make_unique<VColorMenu>(&h_.Window(), nullptr, kColour),
       {0, {66, 26}}},
      {"menu-patterns-win", std::make_unique<VPatternMenu>(&h_.Window(), nullptr, kPattern),
       {0, {60, 40}}},
  };
  for (Case& c : cases) {
    h_.ChooseMenuItem(MenuChoice::Hover({}, {c.hover}));
    // The mouse is still on a cell when the popup closes: that cell is
    // chosen, after the picture was taken.
    c.menu->PopUp(10, 10, false);
    ASSERT_NE(h_.LastPopup(), nullptr);
    // A grid opened by itself has one window, and the picture is taken from it.
    ASSERT_EQ(h_.LastPopup()->windows.size(), 1u);
    EXPECT_TRUE(ShotMatchesReference(h_.LastPopup()->windows[0], c.name));
  }
}

// Destroys a menu while its entry is recorded as hovered. The entry is deleted with the menu, so
// the getter must answer null instead of a dangling pointer.
TEST_F(GridMenuTest, AHoveredGridWhoseMenuIsGoneIsNoLongerHovered) {
  auto grid = std::make_unique<VColorMenu>(&h_.Window(), nullptr, kColour);
  grid->Build(nullptr, true, 0);
  SetHoveredGridEntry(grid->GetEntry());
  EXPECT_EQ(GetHoveredGridEntry(), grid->GetEntry());
  grid.reset();
  EXPECT_EQ(GetHoveredGridEntry(), nullptr);
  // The hovered entry is shared state that outlives this test, so it is cleared for the tests that
  // follow.
  SetHoveredGridEntry(nullptr);
}

// Sends two draw messages for different grids into one menu window. The first draw must be silent
// and the second must cause one beep, which is how the test tells that the second grid was
// noticed.
TEST_F(GridMenuTest, ASecondGridDrawnIntoTheSameMenuWindowIsHeardAndIgnored) {
  VColorMenu first(&h_.Window(), nullptr, kColour);
  VPatternMenu second(&h_.Window(), nullptr, kPattern);
  first.Build(nullptr, true, 0);
  second.Build(nullptr, true, 0);
  // "#32768" is the system's window class for menus, so this window stands for an open menu.
  const w32::HWND window = w32::CreateWindowExA(0, "#32768", "", w32::WS_POPUP, 0, 0, 200, 200, 0,
                                                0, w32::HINSTANCE(), nullptr);
  const w32::HDC dc = w32::GetDC(window);
  // The list of beeps may already hold some, so the check is made against this count.
  const size_t beeps = w32::hooks::MessageBeeps().size();
  // Forgets any window recorded earlier, so that the first draw below counts as the first.
  ResetGridTracking();
  for (VGridMenu* grid : {static_cast<VGridMenu*>(&first), static_cast<VGridMenu*>(&second)}) {
    w32::DRAWITEMSTRUCT draw;
    draw.CtlType = w32::ODT_MENU;
    draw.itemAction = w32::ODA_DRAWENTIRE;
    draw.hDC = dc;
    draw.rcItem = {0, 0, 162, 194};
    // Converted to the base class before it becomes an integer, so that the address is that of a
    // VMenuEntry.
    draw.itemData = reinterpret_cast<uintptr_t>(static_cast<VMenuEntry*>(grid->GetEntry()));
    PopupMenuWindowProc(h_.Hwnd(), w32::WM_DRAWITEM, 0, reinterpret_cast<w32::LPARAM>(&draw));
  }
  EXPECT_EQ(w32::hooks::MessageBeeps().size(), beeps + 1);
  // Done before the window is destroyed, so that its handle is not remembered beyond its life.
  ResetGridTracking();
  w32::ReleaseDC(window, dc);
  w32::DestroyWindow(window);
  first.ReleaseNative(1);
  second.ReleaseNative(1);
}

}  // namespace

}  // namespace vgrid_menu_test
