/*
 * Checks the drop feedback that a sheet area draws while something is dragged over it. A test
 * passes a point in area coordinates, a set of kinds and a phase to the area, then compares the
 * rectangle it returns, the drag state it records and, in several tests, the window's pixels.
 * Feedback is drawn by inverting, so drawing it a second time takes it off; that is why tests save
 * the screen first and expect it back after an erase. The last tests cover a drop after the
 * feedback and the drag record that an area takes over, which may refer to another area's window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/geometry/VPoint.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VDragTypeList.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/GdiObjects.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetDragRecord.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_drop_feedback_test {

namespace {

using pane_testing::PaneHarness;
using w32::hooks::GdiCallCapture;
using w32::hooks::GdiCallEntry;

// Kinds are single bits that can be combined in one mask. When several are set, the highest one
// decides the feedback: cells and columns together (4 | 256) behave as columns.
constexpr int32_t kColumnKind = 256;
constexpr int32_t kRowKind = 32;
constexpr int32_t kCellKind = 4;
constexpr int32_t kAreaKind = 1024;
// Bits 1 to 10, so the four kinds above are all included. Bit 0 is left out, which lets a test
// pass kinds = 1 as a drag that no kind accepts.
constexpr int32_t kEveryKind = 0x7FE;

// A start draws without removing anything, a move replaces the feedback shown last, and an erase
// inverts the given place again without recording it as the last feedback.
constexpr int32_t kStart = SheetArea::kDropPhaseStart;
constexpr int32_t kErase = SheetArea::kDropPhaseErase;
constexpr int32_t kMove = SheetArea::kDropPhaseMove;

/// A drag record as the window hands it over: 64 bytes, little-endian on
/// this machine, written here field by field from the layout.
struct RecordImage {
  int32_t type = 0;
  // Takes up bytes 4 to 39 of the record. A text of 36 or more characters fills the field and
  // leaves no terminating zero.
  std::string description;
  int32_t first = 0;
  int32_t second = 0;
  uint32_t sourceArea = 0;
  uint32_t sourceWindow = 0;
  int32_t startX = 0;
  int32_t startY = 0;

  // Builds the record by offset instead of copying the struct, whose std::string member has
  // nothing to do with the layout. The sizes add up to 4 for the type, 36 for the description and
  // six values of 4 bytes: 64.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes(64, 0);
    const auto put = [&](size_t at, uint32_t value) {
      // Shifting fixes the byte order whatever the compiler does with the struct. A type of 256
      // (0x100) becomes the bytes 00 01 00 00.
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, static_cast<uint32_t>(type));
    // The limit of 36 keeps a long description from running into the value at offset 40; a shorter
    // one is padded by the zeros already there.
    std::copy_n(description.begin(), std::min<size_t>(description.size(), 36), bytes.begin() + 4);
    put(40, static_cast<uint32_t>(first));
    put(44, static_cast<uint32_t>(second));
    put(48, sourceArea);
    put(52, sourceWindow);
    put(56, static_cast<uint32_t>(startX));
    put(60, static_cast<uint32_t>(startY));
    return bytes;
  }
};

std::string Description(const SheetDragState& state) {
  // Takes the whole array by its size first, because a full field has no terminator to stop at. If
  // no zero is found, find returns npos and substr keeps the entire text.
  std::string text(reinterpret_cast<const char*>(state.description), sizeof state.description);
  return text.substr(0, text.find('\0'));
}

// A plain rectangle that gtest can compare and print. The default value, all zeros, stands for no
// feedback in the expectations and for no changed pixels in Changed().
struct Box {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const Box&) const = default;
};

Box BoxOf(const VRectShape& rect) {
  return {rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight()};
}

// Has to stay in the same namespace as Box, where gtest finds it by argument-dependent lookup;
// otherwise a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.left << ", " << box.top << ", " << box.width << " x " << box.height
             << ")";
}

/// A Talo area of 20 x 30 cells (80 x 20 pixels each) in a document window
/// that fills the harness's window, so that the window's pixels are the
/// area's; the window accepts every kind.
class SheetDropFeedbackTest : public ::testing::Test {
 protected:
  SheetDropFeedbackTest() : session_(h_, host_, 20, 30) {
    // The kinds are set before the list goes to the window. Tests that change the margins later
    // reach the list through Types(), which asks the window for it.
    auto* types = new VDragTypeList();
    types->SetKinds(kEveryKind);
    Window().SetDropTypes(types);
    h_.Update();
  }

  SheetArea& Area() { return session_.GetArea(); }
  DocumentWindow& Window() { return *session_.GetWindow(); }
  VDragTypeList* Types() { return Window().GetDropSpec(); }
  VPane* Cells() { return Area().PaneAt(1, 1)->GetScrolledPane(); }

  /// A view's box in the area's coordinates.
  Box BoxInArea(const VPane& view) {
    // Both origins are measured from the same point, so their difference is the view's place
    // within the area. Changed() subtracts the area's origin in the same way, which makes the
    // boxes of the two directly comparable.
    int32_t ax = 0, ay = 0, vx = 0, vy = 0, width = 0, height = 0;
    Area().GetOrigin(&ax, &ay);
    view.GetOrigin(&vx, &vy);
    view.GetSize(&width, &height);
    return {vx - ax, vy - ay, width, height};
  }
  /// A point (area coordinates) at (dx, dy) from the cell's top-left corner.
  VPoint InCell(int32_t column, int32_t row, int32_t dx, int32_t dy) {
    return VPoint(ColumnX(column) + dx, RowY(row) + dy);
  }
  // The x of a column's left edge in area coordinates, with the scroll position taken off: after
  // scrolling right by 20, the column lies 20 pixels further left. Column 1 has no column before
  // it, so its own left edge is used.
  int32_t ColumnX(int32_t column) {
    const Box cells = BoxInArea(*Cells());
    int32_t sx = 0, sy = 0;
    Cells()->GetScrollPosition(&sx, &sy);
    // The edge after the column before: a column just past the last one
    // has a place too.
    return cells.left - sx +
           (column > 1 ? Area().ColumnRight(column - 1, true) : Area().ColumnLeft(1, true));
  }
  int32_t RowY(int32_t row) {
    const Box cells = BoxInArea(*Cells());
    int32_t sx = 0, sy = 0;
    Cells()->GetScrollPosition(&sx, &sy);
    return cells.top - sy + (row > 1 ? Area().RowBottom(row - 1, true) : Area().RowTop(1, true));
  }

  // Gives the feedback one point and returns the rectangle reported. The rectangle starts as (-1,
  // -1, 1 x 1), a value no real feedback has here, so a point that no view takes (left untouched)
  // can be told from a place with no feedback (all zeros).
  Box Show(int32_t kinds, const VPoint& point, int32_t phase) {
    VRectShape out(-1, -1, 1, 1);
    Area().DrawDropFeedback(kinds, point, Types(), &out, phase, false);
    return BoxOf(out);
  }

  std::vector<uint32_t> Pixels() { return PaneHarness::WindowPixels(h_.Window()); }
  /// The smallest box (area coordinates) around the pixels that differ;
  /// every one of them must be the other's inverse. Empty when none differ.
  Box Changed(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    int32_t ax = 0, ay = 0;
    Area().GetOrigin(&ax, &ay);
    // The limits start reversed, beyond the opposite edges, so the first differing pixel sets all
    // four. If right is still -1 after the loops, nothing differed.
    int32_t left = PaneHarness::kClientWidth, top = PaneHarness::kClientHeight, right = -1,
            bottom = -1;
    for (int32_t y = 0; y < PaneHarness::kClientHeight; ++y) {
      for (int32_t x = 0; x < PaneHarness::kClientWidth; ++x) {
        const size_t at = static_cast<size_t>(y) * PaneHarness::kClientWidth + x;
        if (before[at] == after[at]) continue;
        // The XOR flips the 24 colour bits and leaves the top byte alone, so white must turn black
        // and the reverse. A pixel painted in some other colour fails here even if the box comes
        // out right.
        EXPECT_EQ(after[at], before[at] ^ 0xFFFFFFu) << "not inverted at " << x << ", " << y;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return {};
    // Both limits are inclusive, hence the + 1: changed pixels from x = 238 to 241 make a width of
    // 4.
    return {left - ax, top - ay, right - left + 1, bottom - top + 1};
  }

  // The order of these members matters: the session is built from the harness and the host, so
  // both must be constructed before it and destroyed after it.
  PaneHarness h_;
  standin::StandInHost host_;
  SheetSession session_;
};

// Follows one column drag through start, move and erase. Offset 70 in a column 80 wide lies in the
// last quarter, which begins at 60, so the bar marks the border between columns 3 and 4 and the
// state records column 4, the one after the border.
TEST_F(SheetDropFeedbackTest, AColumnDragOverTheRightQuarterShowsTheBarAfterTheColumn) {
  const Box cells = BoxInArea(*Cells());
  const std::vector<uint32_t> screen = Pixels();
  const int32_t border = ColumnX(4);  // between columns 3 and 4
  // The bar is 4 pixels wide and centred on the border, two pixels to each side, and runs the full
  // height of the cells.
  const Box bar{border - 2, cells.top, 4, cells.height};

  Box out;
  {
    GdiCallCapture capture;
    out = Show(kColumnKind, InCell(3, 5, 70, 10), kStart);
    // The first argument of SetROP2 is the device context and the second the mix mode.
    // R2_NOTXORPEN is its own undoing, which the erase phase depends on.
    const std::vector<GdiCallEntry> mixes = capture.Calls("SetROP2");
    EXPECT_TRUE(std::any_of(mixes.begin(), mixes.end(), [](const GdiCallEntry& call) {
      return call.args.size() > 1 && call.args[1] == w32::R2_NOTXORPEN;
    })) << "drawn inverting";
  }
  const std::vector<uint32_t> shown = Pixels();
  EXPECT_EQ(Changed(screen, shown), bar);
  EXPECT_EQ(out, bar);
  const SheetDragState& state = Area().GetDragState();
  EXPECT_EQ(state.windowMode, SheetArea::kDropBetweenColumns);
  EXPECT_EQ(state.column, 4);
  EXPECT_EQ(state.lastMode, SheetArea::kDropBetweenColumns);
  EXPECT_EQ(BoxOf(state.lastRect), bar);

  // Elsewhere in the same quarter nothing is drawn, not even twice over.
  {
    GdiCallCapture capture;
    EXPECT_EQ(Show(kColumnKind, InCell(3, 9, 75, 3), kMove), bar);
    // The point has moved to row 9, but it leads to the same border. Drawing again would invert
    // the bar a second time and make it vanish, so the area must notice that nothing changed and
    // not draw at all.
    EXPECT_EQ(capture.Count("SetROP2"), 0u);
  }
  EXPECT_EQ(Pixels(), shown);

  // Into the middle: the bar goes and the column is framed.
  EXPECT_EQ(Show(kColumnKind, InCell(3, 5, 40, 10), kMove),
            (Box{ColumnX(3), cells.top, 80, cells.height}));
  // Compared with the screen from before the drag, not with the one showing the bar: if the bar
  // had not been removed, its right half would widen the changed box beyond the column.
  EXPECT_EQ(Changed(screen, Pixels()), (Box{ColumnX(3), cells.top, 80, cells.height}));
  EXPECT_EQ(Area().GetDragState().windowMode, SheetArea::kDropOnColumn);
  EXPECT_EQ(Area().GetDragState().column, 3);

  // Erasing where it was shown leaves the screen as it was.
  Show(kColumnKind, InCell(3, 5, 40, 10), kErase);
  EXPECT_EQ(Pixels(), screen);
  EXPECT_EQ(Area().GetDragState().lastMode, SheetArea::kDropOnColumn) << "erasing stores nothing";

  // Erasing elsewhere: the window hears of the new place, the previous
  // feedback stays the one shown last.
  const VRectShape cell(ColumnX(2), RowY(2), 80, 20);
  // Erasing only inverts, so erasing a cell frame that was never shown makes it appear. The next
  // check finds it on the screen, and the second identical call takes it off again.
  Area().ShowDropFeedback(SheetArea::kDropOnCell, kErase, cell, 2, 2);
  const SheetDragState& state2 = Area().GetDragState();
  EXPECT_EQ(state2.windowMode, SheetArea::kDropOnCell);
  EXPECT_EQ(state2.column, 2);
  EXPECT_EQ(state2.lastMode, SheetArea::kDropOnColumn);
  EXPECT_EQ(BoxOf(state2.lastRect), (Box{ColumnX(3), cells.top, 80, cells.height}));
  EXPECT_EQ(Changed(screen, Pixels()), BoxOf(cell));
  Area().ShowDropFeedback(SheetArea::kDropOnCell, kErase, cell, 2, 2);
  EXPECT_EQ(Pixels(), screen);
}

// A table of points and the feedback they lead to. Each case draws with a start, checks the
// returned box and the state, and erases.
TEST_F(SheetDropFeedbackTest, ThePositionKindAndPreferenceChooseTheFeedback) {
  // With 5 columns and 10 rows, column 6 and row 11 are the places just past the end that several
  // cases aim at.
  Area().SetColumnCount(5, false);
  Area().SetRowCount(10, false);
  const Box cells = BoxInArea(*Cells());
  const int32_t c3 = ColumnX(3), c4 = ColumnX(4), c6 = ColumnX(6);
  const int32_t r5 = RowY(5), r6 = RowY(6), r11 = RowY(11);
  const int32_t kNone = SheetArea::kDropNowhere;
  // Preference 0 chooses by position, 1 inserts and 2 replaces. For a bar, column or row is the
  // one after the border, so a bar behind the last of 5 columns has column 6. Where nothing can be
  // dropped the box is empty, and a column past the end is recorded as 0.
  struct Case {
    const char* name;
    int32_t kinds;
    int32_t preference;
    VPoint point;
    int32_t mode;
    Box rect;
    int32_t column;
    int32_t row;
  };
  // The offsets sit right at the limits. In a cell of 80 x 20 the quarters are 20 and 5 pixels: x
  // = 19 is still left, 20 is the middle and 60 begins the right quarter; y = 4 is top, 5 middle
  // and 15 bottom. The halves used for inserting change at x = 40 and y = 10.
  const Case kCases[] = {
      // Columns: quarters by position, halves when inserting.
      {"column, left quarter", kColumnKind, 0, InCell(3, 5, 19, 2),
       7, {c3 - 2, cells.top, 4, cells.height}, 3, 5},
      {"column, middle", kColumnKind, 0, InCell(3, 5, 20, 2),
       8, {c3, cells.top, 80, cells.height}, 3, 5},
      {"column, right quarter starts", kColumnKind, 0, InCell(3, 5, 60, 2),
       7, {c4 - 2, cells.top, 4, cells.height}, 4, 5},
      {"column inserted, left half", kColumnKind, 1, InCell(3, 5, 39, 2),
       7, {c3 - 2, cells.top, 4, cells.height}, 3, 5},
      {"column inserted, right half", kColumnKind, 1, InCell(3, 5, 40, 2),
       7, {c4 - 2, cells.top, 4, cells.height}, 4, 5},
      {"column replaced", kColumnKind, 2, InCell(3, 5, 5, 2),
       8, {c3, cells.top, 80, cells.height}, 3, 5},
      {"column replaced, past the last", kColumnKind, 2, InCell(6, 5, 5, 2), kNone, {}, 0, 5},
      // Rows.
      {"row, top quarter", kRowKind, 0, InCell(3, 5, 40, 4),
       5, {cells.left, r5 - 2, cells.width, 4}, 3, 5},
      {"row, middle", kRowKind, 0, InCell(3, 5, 40, 5), 6, {cells.left, r5, cells.width, 20}, 3, 5},
      {"row, bottom quarter", kRowKind, 0, InCell(3, 5, 40, 15),
       5, {cells.left, r6 - 2, cells.width, 4}, 3, 6},
      {"row inserted, lower half", kRowKind, 1, InCell(3, 5, 40, 10),
       5, {cells.left, r6 - 2, cells.width, 4}, 3, 6},
      {"row inserted, the last row's lower half", kRowKind, 1, InCell(3, 10, 40, 19),
       5, {cells.left, RowY(10) - 2, cells.width, 4}, 3, 10},
      {"row replaced", kRowKind, 2, InCell(3, 5, 40, 1),
       6, {cells.left, r5, cells.width, 20}, 3, 5},
      // Cells: left and right quarters before top and bottom ones.
      {"cell, left quarter", kCellKind, 0, InCell(3, 5, 10, 1), 3, {c3 - 2, r5, 4, 20}, 3, 5},
      {"cell, right quarter", kCellKind, 0, InCell(3, 5, 70, 19), 3, {c4 - 2, r5, 4, 20}, 4, 5},
      {"cell, top quarter", kCellKind, 0, InCell(3, 5, 40, 4), 2, {c3, r5 - 2, 80, 4}, 3, 5},
      {"cell, bottom quarter", kCellKind, 0, InCell(3, 5, 40, 15), 2, {c3, r6 - 2, 80, 4}, 3, 6},
      {"cell, middle", kCellKind, 0, InCell(3, 5, 40, 10), 4, {c3, r5, 80, 20}, 3, 5},
      {"cell inserted, middle left", kCellKind, 1, InCell(3, 5, 39, 10),
       3, {c3 - 2, r5, 4, 20}, 3, 5},
      {"cell inserted, middle right", kCellKind, 1, InCell(3, 5, 40, 10),
       3, {c4 - 2, r5, 4, 20}, 4, 5},
      {"cell, past the last column", kCellKind, 0, InCell(6, 5, 30, 10),
       3, {c6 - 2, r5, 4, 20}, 6, 5},
      {"cell, past the last row", kCellKind, 0, InCell(3, 11, 40, 10),
       2, {c3, r11 - 2, 80, 4}, 3, 11},
      {"cell, past both", kCellKind, 0, InCell(6, 11, 40, 10), kNone, {}, 0, 0},
      {"cell replaced", kCellKind, 2, InCell(3, 5, 1, 1), 4, {c3, r5, 80, 20}, 3, 5},
      {"cell replaced, past the last column", kCellKind, 2, InCell(6, 5, 30, 10), kNone, {}, 0, 5},
      // The highest kind wins; the whole area frames the pane.
      {"cells and columns: columns", kCellKind | kColumnKind, 0, InCell(3, 5, 40, 10),
       8, {c3, cells.top, 80, cells.height}, 3, 5},
      {"the whole area", kAreaKind | kCellKind, 2, InCell(3, 5, 40, 10), 1, cells, 0, 0},
      {"no kind accepted", 1, 0, InCell(3, 5, 40, 10), kNone, {}, 3, 5},
  };
  // A start does not remove earlier feedback, so a case has to take its own off before the next
  // one begins.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().SetInsertionPreference(c.preference);
    const Box out = Show(c.kinds, c.point, kStart);
    const SheetDragState& state = Area().GetDragState();
    EXPECT_EQ(state.windowMode, c.mode);
    EXPECT_EQ(state.column, c.column);
    EXPECT_EQ(state.row, c.row);
    EXPECT_EQ(out, c.rect);
    EXPECT_EQ(BoxOf(state.lastRect), c.rect);
    // Take it off again.
    Show(c.kinds, c.point, kErase);
  }
}

// Compares the same point past the last column under two preferences. Replacing needs an existing
// cell and so shows nothing there, while choosing by position still offers the border behind
// column 5.
TEST_F(SheetDropFeedbackTest, ACellDragFramesTheCellOrMarksTheRightBorderByPreference) {
  Area().SetColumnCount(5, false);
  // Paints the area with its new column count before the reference picture is taken, so that a
  // repaint is not mistaken for feedback.
  h_.Update();
  const std::vector<uint32_t> screen = Pixels();
  const VPoint overCell = InCell(2, 3, 40, 10);
  const VPoint pastLastColumn = InCell(6, 3, 40, 10);

  Area().SetInsertionPreference(SheetArea::kAlwaysReplace);
  Show(kCellKind, overCell, kStart);
  EXPECT_EQ(Area().GetDragState().windowMode, SheetArea::kDropOnCell);
  EXPECT_EQ(Changed(screen, Pixels()), (Box{ColumnX(2), RowY(3), 80, 20}));
  // Past the last column the cell's frame goes and nothing takes its place.
  Show(kCellKind, pastLastColumn, kMove);
  EXPECT_EQ(Area().GetDragState().windowMode, SheetArea::kDropNowhere);
  EXPECT_EQ(Pixels(), screen);
  // Nothing is shown at this point, so the erase has nothing to invert. Were the old cell frame
  // still remembered as shown, it would reappear here.
  Show(kCellKind, pastLastColumn, kErase);
  EXPECT_EQ(Pixels(), screen);

  Area().SetInsertionPreference(SheetArea::kInsertByPosition);
  Show(kCellKind, pastLastColumn, kStart);
  EXPECT_EQ(Area().GetDragState().windowMode, SheetArea::kDropBetweenColumnsInRow);
  EXPECT_EQ(Area().GetDragState().column, 6);
  // Past the end the bar keeps the height of one cell and is centred on the right edge of column
  // 5, which is where ColumnX(6) lies.
  EXPECT_EQ(Changed(screen, Pixels()), (Box{ColumnX(6) - 2, RowY(3), 4, 20}));
  Show(kCellKind, pastLastColumn, kErase);
  EXPECT_EQ(Pixels(), screen);
}

// The changed box proves only the outer edges of the frame, so the thickness is checked from both
// sides: nothing changes from the fourth pixel inwards, and each of the three outer columns on the
// left has changes.
TEST_F(SheetDropFeedbackTest, ThePaneFrameIsThreePixelsThick) {
  const std::vector<uint32_t> screen = Pixels();
  const Box cells = BoxInArea(*Cells());
  Show(kAreaKind, InCell(2, 2, 5, 5), kStart);
  const std::vector<uint32_t> shown = Pixels();
  EXPECT_EQ(Changed(screen, shown), cells);
  // Nothing changes inside the frame; every pixel of it is inverted or
  // left by the pattern.
  int32_t ax = 0, ay = 0;
  Area().GetOrigin(&ax, &ay);
  // Turns area coordinates into an index into the row-by-row pixel array of the window.
  const auto at = [&](int32_t x, int32_t y) {
    return static_cast<size_t>(ay + y) * PaneHarness::kClientWidth + (ax + x);
  };
  for (int32_t y = cells.top + 3; y < cells.top + cells.height - 3; ++y) {
    for (int32_t x = cells.left + 3; x < cells.left + cells.width - 3; ++x) {
      // An assertion that stops the test at the first wrong pixel, since a filled pane would
      // otherwise report thousands of failures.
      ASSERT_EQ(shown[at(x, y)], screen[at(x, y)]) << x << ", " << y;
    }
  }
  // Each of the three columns of the left side has inverted pixels.
  for (int32_t x = cells.left; x < cells.left + 3; ++x) {
    int32_t inverted = 0;
    // Leaves out the top and bottom three rows. The horizontal sides of the frame cross them and
    // would supply inverted pixels even if the left side were missing. The frame is patterned, so
    // one inverted pixel per column is enough.
    for (int32_t y = cells.top + 3; y < cells.top + cells.height - 3; ++y) {
      if (shown[at(x, y)] != screen[at(x, y)]) ++inverted;
    }
    EXPECT_GT(inverted, 0) << x;
  }
  Show(kAreaKind, InCell(2, 2, 5, 5), kErase);
  EXPECT_EQ(Pixels(), screen);
}

// A column header accepts columns and the whole area, a row header accepts rows, and the feedback
// covers the header's extent instead of the cells'. A kind of the other direction must leave the
// returned box, the state and the screen alone.
TEST_F(SheetDropFeedbackTest, HeadersTakeOnlyTheKindsOfTheirDirection) {
  Area().ShowColumnHeaders(true, true);
  Area().ShowRowHeaders(true, true);
  // The headers must be in place before any box is measured, because the points and expected boxes
  // below are derived from the header views.
  h_.Update();
  VGridPane* pane = Area().PaneAt(1, 1);
  const Box columnHeader = BoxInArea(*pane->ColumnHeaderView());
  const Box rowHeader = BoxInArea(*pane->RowHeaderView());
  // 70 pixels into column 2 is its last quarter, so the bar belongs before column 3. The point in
  // the row header is 2 pixels into row 4, within its top quarter of 5, so that bar belongs before
  // row 4.
  const VPoint inColumnHeader(ColumnX(2) + 70, columnHeader.top + 3);
  const VPoint inRowHeader(rowHeader.left + 3, RowY(4) + 2);
  struct Case {
    const char* name;
    int32_t kinds;
    VPoint point;
    bool taken;
    int32_t mode;
    Box rect;
    int32_t column;
    int32_t row;
  };
  const Case kCases[] = {
      {"a column in the column header", kColumnKind, inColumnHeader, true, 7,
       {ColumnX(3) - 2, columnHeader.top, 4, columnHeader.height}, 3, 0},
      {"the area in the column header", kAreaKind, inColumnHeader, true, 1, columnHeader, 0, 0},
      {"a row in the column header", kRowKind, inColumnHeader, false, 0, {}, 0, 0},
      {"cells in the column header", kCellKind, inColumnHeader, false, 0, {}, 0, 0},
      {"a row in the row header", kRowKind, inRowHeader, true, 5,
       {rowHeader.left, RowY(4) - 2, rowHeader.width, 4}, 0, 4},
      {"a column in the row header", kColumnKind, inRowHeader, false, 0, {}, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A feedback elsewhere first: a point no view takes leaves it.
    Show(kCellKind, InCell(2, 2, 40, 10), kStart);
    // A copy, not a reference, so that the next call cannot change the values it is compared with.
    const SheetDragState before = Area().GetDragState();
    const std::vector<uint32_t> screen = c.taken ? std::vector<uint32_t>{} : Pixels();
    const Box out = Show(c.kinds, c.point, kMove);
    const SheetDragState& state = Area().GetDragState();
    if (c.taken) {
      EXPECT_EQ(out, c.rect);
      EXPECT_EQ(state.windowMode, c.mode);
      EXPECT_EQ(state.column, c.column);
      EXPECT_EQ(state.row, c.row);
    } else {
      // The untouched starting value shows that no view took the point; a view that took it but
      // had no place to offer would have returned an empty box.
      EXPECT_EQ(out, (Box{-1, -1, 1, 1}));
      EXPECT_EQ(state.windowMode, before.windowMode);
      EXPECT_EQ(Pixels(), screen);
    }
    Show(c.kinds, c.point, kErase);
    Show(kCellKind, InCell(2, 2, 40, 10), kErase);
  }
}

// A point outside the panes but within the margins scrolls by 20 pixels towards it, in one
// direction at a time; in a corner the horizontal one goes first. With margins of 16, a point 16
// above the top still counts, while one at bottom + 16 does not, since bottom itself is already
// the first row outside.
TEST_F(SheetDropFeedbackTest, APointJustOutsideAPaneScrollsThePanesTowardsIt) {
  Types()->SetMargins(16, 16, 16, 16);
  const Box cells = BoxInArea(*Cells());
  const int32_t right = cells.left + cells.width;
  const int32_t bottom = cells.top + cells.height;
  struct Case {
    const char* name;
    // The cases that scroll up or left start at 60, which leaves room to go back by 20; from 0
    // there would be nothing to scroll.
    int32_t startX;  // the scroll position before
    int32_t startY;
    VPoint point;
    int32_t dx;
    int32_t dy;
    bool taken;
  };
  const Case kCases[] = {
      {"just below", 0, 0, VPoint(cells.left + 100, bottom + 3), 0, 20, true},
      {"just right", 0, 0, VPoint(right + 15, cells.top + 100), 20, 0, true},
      {"just above", 0, 60, VPoint(cells.left + 100, cells.top - 16), 0, -20, true},
      {"just left", 60, 0, VPoint(cells.left - 1, cells.top + 100), -20, 0, true},
      {"below and right: right first", 0, 0, VPoint(right + 2, bottom + 2), 20, 0, true},
      {"above and left: left first", 60, 60, VPoint(cells.left - 2, cells.top - 2), -20, 0, true},
      {"past the margins", 0, 0, VPoint(cells.left + 100, bottom + 16), 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // ScrollPanes takes distances, not positions. This reaches the starting position only because
    // the end of the loop scrolls back by whatever position was found, returning to 0.
    Area().ScrollPanes(c.startX, c.startY, 1, 1, kRedrawNone);
    VRectShape out(-1, -1, 1, 1);
    Area().DrawDropFeedback(kCellKind, c.point, Types(), &out, kMove, false);
    int32_t sx = 0, sy = 0;
    Cells()->GetScrollPosition(&sx, &sy);
    EXPECT_EQ(sx, c.startX + c.dx);
    EXPECT_EQ(sy, c.startY + c.dy);
    // A point that causes scrolling reports the box of the whole cells pane, not that of a cell or
    // border.
    EXPECT_EQ(BoxOf(out), c.taken ? cells : (Box{-1, -1, 1, 1}));
    Area().ScrollPanes(-sx, -sy, 1, 1, kRedrawNone);
  }

  // Without margins there is no second pass.
  Types()->SetMargins(0, 0, 0, 0);
  VRectShape out(-1, -1, 1, 1);
  // The same point as the first case, 3 pixels below the pane, which scrolled by 20 while the
  // margins were 16.
  Area().DrawDropFeedback(kCellKind, VPoint(cells.left + 100, bottom + 3), Types(), &out, kMove,
                          false);
  int32_t sx = 0, sy = 0;
  Cells()->GetScrollPosition(&sx, &sy);
  EXPECT_EQ(sy, 0);
}

// Runs a whole drag over the area, from taking the source to the drop, and checks that the
// document, the undo history and the screen are as before.
TEST_F(SheetDropFeedbackTest, ADropAfterTheFeedbackLeavesTheAreaUnchanged) {
  Area().EnterCell(2, 2, new VReal(5));
  // Entering the cell is itself a change, so the flag is cleared and the undo steps are counted
  // only after it. What is checked at the end then comes from the drag alone.
  Area().SetDocumentModified(false);
  const int32_t undoSteps = Area().GetUndoManager().UndoCount();
  Types()->SetMargins(8, 8, 8, 8);
  const std::vector<uint8_t> record =
      RecordImage{kCellKind, "cells", 1, 2, 0, 0, 40, 50}.Bytes();
  ASSERT_TRUE(Area().TakeDragSource(record.data(), record.size()));
  const std::vector<uint32_t> screen = Pixels();
  Show(kCellKind, InCell(2, 2, 40, 10), kStart);
  Show(kCellKind, InCell(3, 4, 40, 10), kMove);
  // The feedback is erased before the drop, at the point of the last move; otherwise the frame
  // would remain and the final pixel comparison would fail.
  Show(kCellKind, InCell(3, 4, 40, 10), kErase);
  Window().ReceiveDrop(Types(), kCellKind, InCell(3, 4, 40, 10));
  EXPECT_FALSE(Area().IsDocumentModified());
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), undoSteps);
  EXPECT_EQ(Pixels(), screen);
}

// When a record's source reference names another window of the same kind, the area takes the
// source values and last feedback from that window's area, but the type and description from the
// record. With any other reference it uses the record's own values.
TEST_F(SheetDropFeedbackTest, ADragFromAnotherAreaTakesThatAreasSourceThroughItsWindow) {
  DocumentWindow other(SheetArea::kTaloWindowId);
  other.InitWithoutArea();
  SheetArea& source = *other.GetArea();
  DocumentWindow lumo(SheetArea::kTaloWindowId + 1);
  lumo.InitWithoutArea();
  uint32_t stale = 0;
  {
    // The token is read while the window lives and used after the scope has destroyed it, so it
    // refers to a window that no longer exists.
    DocumentWindow gone(SheetArea::kTaloWindowId);
    gone.InitWithoutArea();
    stale = gone.GetInstanceToken();
  }

  // The source area's own drag, with a feedback of its own.
  const std::vector<uint8_t> started =
      RecordImage{kCellKind, "source", 11, 12, 0, 77, 5, 6}.Bytes();
  ASSERT_TRUE(source.TakeDragSource(started.data(), started.size()));
  // Gives the source a recognisable last feedback: cell (2, 2) at (80, 20), 80 x 20. The case that
  // refers to this window must find exactly these values in the target.
  source.ShowDropFeedback(SheetArea::kDropOnCell, kStart, VRectShape(80, 20, 80, 20), 2, 2);

  struct Case {
    const char* name;
    uint32_t reference;
    bool fromOther;
  };
  const Case kCases[] = {
      {"another Talo area", other.GetInstanceToken(), true},
      {"this area itself", Window().GetInstanceToken(), false},
      {"a window of another kind", lumo.GetInstanceToken(), false},
      {"a window that is gone", stale, false},
      {"no reference", 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Puts the target's own feedback at cell (4, 4) first. Column 4 afterwards means its state was
    // kept, column 2 that it came from the source, and an empty box that the rectangle was reset.
    Show(kCellKind, InCell(4, 4, 40, 10), kStart);
    const std::vector<uint8_t> entered =
        RecordImage{kRowKind, "target", 21, 22, c.reference, 99, 7, 8}.Bytes();
    ASSERT_TRUE(Area().TakeDragSource(entered.data(), entered.size()));
    const SheetDragState& state = Area().GetDragState();
    EXPECT_EQ(state.dragType, kRowKind);
    EXPECT_EQ(Description(state), "target");
    if (c.fromOther) {
      EXPECT_EQ(state.values[0], 11);
      EXPECT_EQ(state.values[1], 12);
      // Zero is what the source's own record held, not the reference in the record just passed in.
      // The differing numbers, 77 and 99 or 11 and 21, show in the same way which record a value
      // came from.
      EXPECT_EQ(state.sourceArea, 0u);
      EXPECT_EQ(state.sourceWindow, 77u);
      EXPECT_EQ(state.startX, 5);
      EXPECT_EQ(state.startY, 6);
      EXPECT_EQ(state.lastMode, SheetArea::kDropOnCell);
      EXPECT_EQ(BoxOf(state.lastRect), (Box{80, 20, 80, 20}));
      EXPECT_EQ(state.column, 2);
      EXPECT_EQ(state.row, 2);
      // The source gets the description of the area the drag entered.
      EXPECT_EQ(Description(source.GetDragState()), "target");
    } else {
      EXPECT_EQ(state.values[0], 21);
      EXPECT_EQ(state.values[1], 22);
      EXPECT_EQ(state.sourceArea, c.reference);
      EXPECT_EQ(state.sourceWindow, 99u);
      EXPECT_EQ(state.startX, 7);
      EXPECT_EQ(state.startY, 8);
      EXPECT_EQ(BoxOf(state.lastRect), Box{}) << "the feedback rectangle is reset";
      EXPECT_EQ(state.column, 4) << "the rest of the feedback stays";
    }
    Show(kCellKind, InCell(4, 4, 40, 10), kErase);
  }

  // A record shorter than its layout is refused and changes nothing.
  const SheetDragState before = Area().GetDragState();
  std::vector<uint8_t> cut = RecordImage{kCellKind, "short", 31, 32, 0, 0, 0, 0}.Bytes();
  // Leaves 63 bytes, one too few. The call after it tries the opposite: the right length with no
  // data.
  cut.pop_back();
  EXPECT_FALSE(Area().TakeDragSource(cut.data(), cut.size()));
  EXPECT_FALSE(Area().TakeDragSource(nullptr, 64));
  EXPECT_EQ(Area().GetDragState().dragType, before.dragType);
  EXPECT_EQ(Description(Area().GetDragState()), Description(before));
  EXPECT_EQ(Area().GetDragState().values[0], before.values[0]);
}

}  // namespace

}  // namespace sheet_drop_feedback_test
