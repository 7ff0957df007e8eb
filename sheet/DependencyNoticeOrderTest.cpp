/*
 * Pins down the exact order in which a change travels through dependent formulas. The area and the
 * formulas log into one shared list before they pass a call on to their base class, so the list
 * shows nested notices in the order they are entered. For each case the fixture enters the
 * formulas, may report a band of inserted or deleted rows to them, clears the list, makes the
 * change and compares the whole list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cells/DependencyWave.h"
#include "cells/NextChangeStamp.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace dependency_notice_order_test {

namespace {

/// What happened, in order: "heard B2" for every notice a formula got
/// (repeats too), "notify B2" for every change the area was told of.
using Events = std::vector<std::string>;

// One letter is made for the column, so this works for columns 1 to 26: column 2, row 12 gives
// "B12".
std::string Named(int32_t column, int32_t row) {
  return std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row);
}

/// "B12" as column 2, row 12.
std::pair<int32_t, int32_t> Place(const std::string& name) {
  // 'B' - 'A' + 1 is 2. The rest of the name has to be a number, or std::stoi throws.
  return {name[0] - 'A' + 1, std::stoi(name.substr(1))};
}

class RecordingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  // The entry is written before the base call, because the readers are told inside that call;
  // written afterwards, "notify A1" would follow "heard A2".
  bool NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) override {
    // The list is attached in the fixture's constructor body, after the session has built the
    // area, so until then there is nothing to write to.
    if (events) events->push_back("notify " + Named(column, row));
    return SheetArea::NotifyCellChanged(column, row, stamp);
  }
  Events* events = nullptr;
};

/// A formula that writes every notice it gets into the events.
class HeardFormula : public FormulaContent {
 public:
  explicit HeardFormula(Events& events) : events_(events) {}
  void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) override {
    // A "heard" with no "notify" of the same cell after it is a formula that did not pass the
    // change on, as when it hears the same stamp again.
    events_.push_back("heard " + Named(column, row));
    FormulaContent::DependencyNotice(area, column, row, stamp);
  }

 private:
  Events& events_;
};

struct Formula {
  const char* cell;
  const char* text;
};

class DependencyNoticeOrderTest : public ::testing::Test {
 public:
  /// Every formula placed hears of the band, where it stands.
  void Band(bool inserted, int32_t first, int32_t last) {
    // Only the contents are told; this loop moves no cells. Calling them at their recorded places
    // works because the bands in the cases start at row 3, below the formulas, which stand in rows
    // 1 and 2.
    for (const Placed& at : placed_) {
      if (inserted) {
        at.content->RowsInserted(Area(), at.column, at.row, first, last);
      } else {
        at.content->RowsDeleted(Area(), at.column, at.row, first, last);
      }
    }
  }

 protected:
  DependencyNoticeOrderTest() : session_(host_, 12, 30) { Area().events = &events_; }
  ~DependencyNoticeOrderTest() override {
    // Checked after the test body: a wave still running or a scan left open would mean that some
    // notice did not unwind fully.
    EXPECT_FALSE(DependencyWave::IsRunning());
    EXPECT_EQ(DependencyWave::OpenScans(), 0u);
  }

  RecordingArea& Area() { return session_.GetArea(); }

  // The text is compiled for the place where the formula will stand, and the content goes into its
  // cell only if that succeeds. A failed assertion leaves this method but not the calling test.
  void Enter(const Formula& formula) {
    const auto [column, row] = Place(formula.cell);
    auto* content = new HeardFormula(events_);
    VUniHandleString text;
    text.SetFromCString8(formula.text, 1);
    ASSERT_TRUE(content->CompileText(Area(), text, column, row)) << formula.text;
    Area().SetCell(column, row, content, true);
    placed_.push_back({column, row, content});
  }

  // Keeps a bare pointer to content that sits in a cell, so the entry has to go when the cell is
  // emptied; the loop over the cases does both together.
  struct Placed {
    int32_t column;
    int32_t row;
    FormulaContent* content;
  };

  standin::StandInHost host_;
  SheetSessionOf<RecordingArea> session_;
  Events events_;
  std::vector<Placed> placed_;
};

// Draws a new stamp per call, so a reader that passed on one change passes on the next as well. In
// the deletion case C1 hears of A3, A4 and A5 and notifies three times.
void ChangeCell(RecordingArea& area, const char* cell) {
  const auto [column, row] = Place(cell);
  area.NotifyCellChanged(column, row, NextChangeStamp());
}

// The notices of one change, in order: the readers of a cell by reader
// (column, then row), a reader once per reference, then range readers,
// then column readers; each reader's own readers hear before the next
// reader of the change.
TEST_F(DependencyNoticeOrderTest, AChangeIsToldInTheSameOrder) {
  struct Case {
    const char* name;
    std::vector<Formula> formulas;
    std::function<void(DependencyNoticeOrderTest&)> edit;  // before the change, may be empty
    std::function<void(RecordingArea&)> change;
    Events expected;
  };
  const auto cell = [](const char* name) {
    return [name](RecordingArea& area) { ChangeCell(area, name); };
  };
  // In "=A1+A1" B2 hears twice of A1 but notifies once, as the second notice carries a stamp it
  // has already passed on. The same rule ends the cycle: the change notifies A1, B1 hears and
  // notifies, A1 hears and notifies once itself, and B1's second notice goes no further. E3 with
  // "=A2+SUM(A1:A2)" is heard first among the cell readers and again, last, among the range
  // readers.
  const Case cases[] = {
      {"a chain down a column",
       {{"A2", "=A1+1"}, {"A3", "=A2+1"}, {"A4", "=A3+1"}},
       nullptr,
       cell("A1"),
       {"notify A1", "heard A2", "notify A2", "heard A3", "notify A3", "heard A4", "notify A4"}},
      {"rows reading two columns",
       {{"C1", "=A1*2+B1"}, {"C2", "=A2*2+B2"}, {"C3", "=A3*2+B3"}},
       nullptr,
       cell("B2"),
       {"notify B2", "heard C2", "notify C2"}},
      {"readers by column then row, a repeat kept",
       {{"D5", "=A1"}, {"B7", "=A1"}, {"B2", "=A1+A1"}, {"C1", "=A1"}, {"E1", "=B2"}},
       nullptr,
       cell("A1"),
       {"notify A1", "heard B2", "notify B2", "heard E1", "notify E1", "heard B2", "heard B7",
        "notify B7", "heard C1", "notify C1", "heard D5", "notify D5"}},
      {"cells before ranges, ranges by reader",
       {{"E3", "=A2+SUM(A1:A2)"}, {"E1", "=SUM(A1:A3)"}, {"E2", "=SUM(B4:A2)"},
        {"F1", "=SUM(A3:A9)"}, {"F2", "=E1"}},
       nullptr,
       cell("A2"),
       {"notify A2", "heard E3", "notify E3", "heard E1", "notify E1", "heard F2", "notify F2",
        "heard E2", "notify E2", "heard E3"}},
      {"the same range twice in one reader",
       {{"C1", "=SUM(A1:B2)+SUM(A1:B2)"}, {"C2", "=SUM(B1:B1)"}},
       nullptr,
       cell("B1"),
       {"notify B1", "heard C1", "notify C1", "heard C1", "heard C2", "notify C2"}},
      {"a cycle stops at the stamp",
       {{"A1", "=B1+1"}, {"B1", "=A1+1"}},
       nullptr,
       cell("A1"),
       {"notify A1", "heard B1", "notify B1", "heard A1", "notify A1", "heard B1"}},
      {"a range of cells changed",
       {{"D1", "=B2"}, {"D2", "=A1+C3"}, {"D3", "=SUM(C1:C9)"}, {"D4", "=C5"}},
       nullptr,
       [](RecordingArea& area) {
         // Covers columns 1 to 3 and rows 1 to 3. D2 reads A1 and C3, so it hears twice and
         // notifies once; D3 hears because C1:C9 overlaps the range; D4 reads C5, outside it, and
         // hears nothing. No "notify" is logged for the range's own cells.
         area.NotifyRangeChanged(VCellRange(1, 1, 3, 3), NextChangeStamp());
       },
       {"heard D1", "notify D1", "heard D2", "notify D2", "heard D2", "heard D3", "notify D3"}},
      {"a column changed: cells, ranges, then column readers",
       {{"D1", "=$A{1}"}, {"D2", "=SUM(A{1}:B{1})"}, {"D3", "=A5"}, {"C4", "=SUM(A1:A2)"},
        {"C5", "=B5"}},
       nullptr,
       [](RecordingArea& area) { area.NotifyColumnsChanged(1, 1); },
       {"heard D3", "notify D3", "heard C4", "notify C4", "heard D1", "notify D1", "heard D2",
        "notify D2"}},
      {"a row changed: every column reader",
       {{"D1", "=$A{1}"}, {"D2", "=SUM(A{1}:B{1})"}, {"D3", "=A5+B5"}, {"C4", "=SUM(A4:B6)"},
        {"C5", "=B6"}},
       nullptr,
       [](RecordingArea& area) { area.NotifyRowsChanged(5, 1); },
       {"heard D3", "notify D3", "heard D3", "heard C4", "notify C4", "heard D1", "notify D1",
        "heard D2", "notify D2"}},
      {"after a deletion of rows",
       {{"B1", "=A5"}, {"B2", "=A3+A6"}, {"C1", "=SUM(A4:A8)"}, {"C2", "=A4"}},
       [](DependencyNoticeOrderTest& test) { test.Band(false, 3, 3); },
       [](RecordingArea& area) {
         // With row 3 gone, C2's A4 is now A3, B1's A5 is A4 and C1's range starts at A3. B2 read
         // the deleted A3 and hears nothing, not even of A5, where its A6 would now be.
         ChangeCell(area, "A3");
         ChangeCell(area, "A4");
         ChangeCell(area, "A5");
       },
       {"notify A3", "heard C2", "notify C2", "heard C1", "notify C1", "notify A4", "heard B1",
        "notify B1", "heard C1", "notify C1", "notify A5", "heard C1", "notify C1"}},
      {"after an insertion of rows",
       {{"B1", "=A5"}, {"B2", "=A2+A6"}, {"C1", "=SUM(A4:A8)"}},
       [](DependencyNoticeOrderTest& test) { test.Band(true, 3, 4); },
       [](RecordingArea& area) {
         // Two rows went in at 3, so B1's A5 is now A7 and C1's range starts at A6: nobody hears
         // of A5. B2 still hears of A2, which lies above the band.
         ChangeCell(area, "A5");
         ChangeCell(area, "A7");
         ChangeCell(area, "A2");
       },
       {"notify A5", "notify A7", "heard B1", "notify B1", "heard C1", "notify C1", "notify A2",
        "heard B2", "notify B2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the formulas of the case before, so that they do not hear this one's changes; on the
    // first pass the list is empty.
    for (const Placed& at : placed_) Area().SetCell(at.column, at.row, nullptr, true);
    placed_.clear();
    for (const Formula& formula : c.formulas) Enter(formula);
    if (c.edit) c.edit(*this);
    // Entering formulas and reporting the band may log events too, and the expected lists hold
    // those of the change alone.
    events_.clear();
    c.change(Area());
    EXPECT_EQ(events_, c.expected);
  }
}

}  // namespace

}  // namespace dependency_notice_order_test
