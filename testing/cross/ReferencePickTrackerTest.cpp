/*
 * Tests how a cell reference picked with the mouse gets into a formula being edited. One test
 * calls InsertReference directly on a text editor and compares the text for many caret positions.
 * The other builds a sheet area in a window, plays a press and a drag, and checks the anchor and
 * corner cells that the tracker reports. It also compares the window's pixels before and after,
 * since whatever is drawn while picking must be gone at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formula/FormulaFunctionList.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VUniStr.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "panes/VTextEditPane.h"
#include "sheet/ReferencePickTracker.h"
#include "sheet/SheetArea.h"
#include "testing/panes/PaneHarness.h"

namespace reference_pick_tracker_test {

namespace {

// Copies the editor's text into a standard string; characters are counted from 1.
std::u16string TextOf(VTextEditPane& editor) {
  VUniStr255 text;
  editor.GetText(text, false);
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// Function lists of the test's own, whose item 17 tells which was read.
class FunctionListsInPlace {
 public:
  // The old global pointers are saved in the initializers, before the body replaces them. The
  // destructor puts them back, so the lists are in force only while this object lives.
  FunctionListsInPlace() : taloBefore_(gTaloFunctionList), lumoBefore_(gLumoFunctionList) {
    gTaloFunctionList = &talo_;
    gLumoFunctionList = &lumo_;
  }
  ~FunctionListsInPlace() {
    gTaloFunctionList = taloBefore_;
    gLumoFunctionList = lumoBefore_;
  }
  // A copy would restore the same saved pointers a second time, so copying is ruled out.
  FunctionListsInPlace(const FunctionListsInPlace&) = delete;
  FunctionListsInPlace& operator=(const FunctionListsInPlace&) = delete;

 private:
  // Sixteen fillers put the wanted function in place 17. If another item were read, the text would
  // show F and not TOTAL or SUMME.
  static std::vector<std::u16string> Items(const char16_t* seventeenth) {
    std::vector<std::u16string> items(16, u"F()");
    items.push_back(seventeenth);
    return items;
  }
  FormulaFunctionList talo_{Items(u"TOTAL()")};
  FormulaFunctionList lumo_{Items(u"SUMME()")};
  FormulaFunctionList* taloBefore_;
  FormulaFunctionList* lumoBefore_;
};

TEST(ReferencePickTrackerTest, TheReferenceJoinsTheTextAtTheCaret) {
  struct Case {
    const char* name;
    int32_t identifier;
    const char16_t* text;
    int32_t selectionStart;
    int32_t selectionEnd;
    int32_t anchorColumn;
    int32_t anchorRow;
    int32_t cornerColumn;
    int32_t cornerRow;
    const char16_t* after;
  };
  // From caret position 3 on, a "+" is put in unless the character before the caret is an
  // operator, an opening bracket or a separator: "=A1" at 3 gives "=A1+C5", while "=A" at 2 gives
  // "=AC5". A block of several cells after "=" alone goes between the brackets of function 17.
  // Column 28 is 26 + 2, so it is written AB.
  const Case kCases[] = {
      {"a drag up and left keeps its order", 1, u"", 0, 0, 3, 5, 1, 1, u"C5:A1"},
      {"one cell alone", 1, u"=", 1, 1, 2, 2, 2, 2, u"=B2"},
      {"two-letter columns", 1, u"=", 1, 1, 28, 10, 28, 10, u"=AB10"},
      {"after an operand, from position 3", 1, u"=A1", 3, 3, 3, 5, 3, 5, u"=A1+C5"},
      {"after an operand in the middle", 1, u"=A1-", 3, 3, 3, 5, 3, 5, u"=A1+C5-"},
      {"after an operator", 1, u"=A1*", 4, 4, 3, 5, 3, 5, u"=A1*C5"},
      {"after an opening bracket", 1, u"=IF(", 4, 4, 3, 5, 3, 5, u"=IF(C5"},
      {"after a separator", 1, u"=IF(A1;", 7, 7, 3, 5, 3, 5, u"=IF(A1;C5"},
      {"after a negation sign", 1, u"=A1\u00AC", 4, 4, 3, 5, 3, 5, u"=A1\u00ACC5"},
      {"after a division sign", 1, u"=A1\u00F7", 4, 4, 3, 5, 3, 5, u"=A1\u00F7C5"},
      {"before position 3 nothing joins", 1, u"=A", 2, 2, 3, 5, 3, 5, u"=AC5"},
      {"a block after \"=\" goes into the function", 1, u"=", 1, 1, 1, 1, 2, 3,
       u"=TOTAL(A1:B3)"},
      {"the other areas' list", 2, u"=", 1, 1, 1, 1, 2, 3, u"=SUMME(A1:B3)"},
      {"a block after more than \"=\"", 1, u"=1", 2, 2, 1, 1, 2, 3, u"=1A1:B3"},
      {"one cell after \"=\" alone", 1, u"=", 1, 1, 2, 3, 2, 3, u"=B3"},
      {"the reference replaces the selection", 1, u"=X1+Y2", 1, 6, 1, 1, 1, 2, u"=A1:A2"},
  };
  FunctionListsInPlace lists;
  pane_testing::PaneHarness h;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The identifier decides which function list is read: 1 takes the Talo list, 2 the Lumo one.
    SheetArea area(nullptr, c.identifier);
    auto editor = std::make_unique<VTextEditPane>(&h.Window(), false, false, true);
    editor->SetSize(200, 20, kRedrawNone);
    VUniStr255 text;
    text.SetFromUniCString(c.text);
    editor->SetText(text, true);
    editor->SetSelection(c.selectionStart, c.selectionEnd);
    // Cleared after the text and selection are set, so that a raised flag at the end can only come
    // from InsertReference.
    editor->SetModified(false);

    ReferencePickTracker::InsertReference(area, *editor, c.anchorColumn, c.anchorRow,
                                          c.cornerColumn, c.cornerRow);

    EXPECT_TRUE(TextOf(*editor) == std::u16string(c.after));
    EXPECT_TRUE(editor->GetModified());
  }
}

// A sheet area of 20 columns by 30 rows in the harness's window at
// (10, 10), 400 x 300.
struct ScreenArea {
  ScreenArea() {
    area = new SheetArea(&h.Window(), SheetArea::kTaloWindowId);
    area->MoveTo(10, 10, kRedrawNone);
    area->SetSize(400, 300, kRedrawNone);
    area->SetColumnCount(20, false);
    area->SetRowCount(30, false);
  }
  // Runs before the harness is destroyed, so the window can still be asked. Each port taken during
  // the test must have been given back.
  ~ScreenArea() { EXPECT_EQ(h.Window().PortsOut(), 0); }

  VCellsPane* Cells() const {
    return dynamic_cast<VCellsPane*>(area->PaneAt(1, 1)->GetScrolledPane());
  }
  /// The view-local point in the middle of the cell as the view shows it.
  void CellMiddle(int32_t column, int32_t row, int32_t& x, int32_t& y) const {
    // Column and row edges are measured in the content, so the scroll position is taken off. A
    // column from 240 to 320 in a pane scrolled by 80 has its middle at 280 - 80 = 200.
    int32_t sx = 0, sy = 0;
    Cells()->GetScrollPosition(&sx, &sy);
    x = (area->ColumnLeft(column, true) + area->ColumnRight(column, true)) / 2 - sx;
    y = (area->RowTop(row, true) + area->RowBottom(row, true)) / 2 - sy;
  }

  pane_testing::PaneHarness h;
  SheetArea* area = nullptr;  // the window deletes it
};

TEST(ReferencePickTrackerTest, ADragPicksTheCellsUnderTheMouseAndLeavesTheScreenAsItWas) {
  struct Case {
    const char* name;
    int32_t scrollX;
    int32_t scrollY;
  };
  const Case kCases[] = {{"unscrolled", 0, 0}, {"in a scrolled pane", 80, 40}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScreenArea screen;
    SheetArea& area = *screen.area;
    // Scrolled before the window is painted and its pixels are taken, so the scroll itself does
    // not count as a difference.
    if (c.scrollX != 0 || c.scrollY != 0) area.ScrollPanes(c.scrollX, c.scrollY, 1, 1, kRedrawNone);
    screen.h.Update();
    const std::vector<uint32_t> before = pane_testing::PaneHarness::WindowPixels(screen.h.Window());
    VCellsPane* view = screen.Cells();
    int32_t x = 0, y = 0, toX = 0, toY = 0;
    // The drag runs up and to the left, from (4, 6) to (2, 3). A tracker that sorted its two cells
    // would swap them and fail.
    screen.CellMiddle(4, 6, x, y);
    screen.CellMiddle(2, 3, toX, toY);

    VEventState press = screen.h.PressAt(*view, x, y);
    // The mouse moves are prepared before Track is called, as Track follows them to their end
    // before it returns.
    screen.h.DragTo(*view, toX, toY, 3);
    // The grid hands clicks on in the view's content.
    press.Offset(c.scrollX, c.scrollY);
    ReferencePickTracker tracker(&area, view, press);
    // The anchor comes from the press alone, so it is already known before Track runs.
    EXPECT_EQ(tracker.AnchorColumn(), 4);
    EXPECT_EQ(tracker.AnchorRow(), 6);
    tracker.Track();

    EXPECT_EQ(tracker.CornerColumn(), 2);
    EXPECT_EQ(tracker.CornerRow(), 3);
    // The whole window is compared, not only the picked cells, so that a trace left along the way
    // is found too.
    EXPECT_EQ(pane_testing::PaneHarness::WindowPixels(screen.h.Window()), before);
  }
}

}  // namespace

}  // namespace reference_pick_tracker_test
