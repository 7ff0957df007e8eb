/*
 * Tests that the undo record brings range entries and the cells' own holders back exactly, through
 * Undo, Redo and a second Undo. Each scenario builds a small sheet, describes it as text or as a
 * snapshot, adds a record, changes formats and compares the descriptions after the steps.
 * Reference counts of shared holders show who keeps them alive in between. The last test runs one
 * such round over a table of selections and commands, with the snapshot helpers pointing to the
 * first difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "foundation/values/VScalarValues.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "sheet/CellAttributesList.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace range_attributes_undo_action_test {

namespace {

using Attr = CellAttributes;

// The other fields keep their defaults, so a single number tells one format from another in the
// tests.
Attr Sized(uint16_t size) {
  Attr a;
  a.size = size;
  return a;
}

// The range entries and every cell's own size, as text, so that two states
// compare at a glance.
std::string Describe(SheetArea& area) {
  // Range entries come first, then the stored cells. A cell without a holder gets no size, so
  // losing a holder changes the text even when the cell itself stays.
  std::ostringstream out;
  RangeAttributeStore& store = area.GetRangeAttributes();
  for (int32_t i = 1; i <= store.Count(); ++i) {
    const RangeEntry entry = store.GetAt(i);
    out << "range " << entry.rect.firstColumn << "," << entry.rect.firstRow << "-"
        << entry.rect.lastColumn << "," << entry.rect.lastRow << " size " << entry.attributes.size
        << "; ";
  }
  CellRangeIterator cells(area);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    CellContent* content = item->AsContent();
    out << "cell " << cells.CurrentColumn() << "," << cells.CurrentRow()
        << (content->IsConstant() ? " value" : " empty");
    if (const SharedAttributes* holder = content->GetAttributes()) {
      out << " size " << holder->GetAttributes().size;
    }
    out << "; ";
  }
  return out.str();
}

// Null stands for a missing cell as well as for a cell without attributes, so a test that cares
// which it is asks GetCell. No reference is added for the caller.
SharedAttributes* OwnHolder(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  return item != nullptr ? item->AsContent()->GetAttributes() : nullptr;
}

// A cell that is not stored yet is made as an empty one; a stored cell keeps its content and
// changes its holder alone. The cell gets a reference of its own, so callers still release the one
// they created the holder with.
void GiveOwn(SheetArea& area, int32_t column, int32_t row, SharedAttributes* holder) {
  VGridItem* item = area.GetCell(column, row);
  if (item == nullptr) {
    area.SetCell(column, row, new EmptyContent(holder), true);
  } else {
    item->AsContent()->SetAttributes(holder);
  }
}

}  // namespace

// The state before: a range entry; A1 and A2 sharing one holder; B1 a
// value with a holder of its own; C3 a value without attributes. The change
// replaces the range, gives A1 another holder, drops A2, formats C3 and
// adds D4.
TEST(RangeAttributesUndoActionTest, UndoAndRedoExchangeTheRangesAndTheCellsOwn) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 2, 2), Sized(10));
  auto* shared = new SharedAttributes(Sized(11));
  GiveOwn(area, 1, 1, shared);
  GiveOwn(area, 1, 2, shared);
  // Gives up the creator's reference, leaving the two of A1 and A2. The record's entries for these
  // cells then raise the count from 2 to 4.
  SharedAttributes::Release(shared);
  area.SetCell(2, 1, new ConstantContent(new VReal(1)), true);
  auto* own = new SharedAttributes(Sized(12));
  GiveOwn(area, 2, 1, own);
  SharedAttributes::Release(own);
  area.SetCell(3, 3, new ConstantContent(new VReal(2)), true);
  const std::string before = Describe(area);

  auto* action = new RangeAttributesUndoAction(area);
  EXPECT_EQ(action->GetKind(), 5);
  EXPECT_EQ(shared->GetRefCount(), 4) << "the two cells and the action's two entries";
  area.GetUndoManager().AddAction(area, action);

  // Clearing before the new Apply takes out the old entry, so Undo has to bring back a range that
  // is gone and drop one that was not there.
  area.GetRangeAttributes().Clear();
  area.GetRangeAttributes().Apply(Attr(), CellRect(5, 5, 6, 6), Sized(13));
  auto* other = new SharedAttributes(Sized(14));
  GiveOwn(area, 1, 1, other);
  GiveOwn(area, 3, 3, other);
  GiveOwn(area, 4, 4, other);
  SharedAttributes::Release(other);
  // Null takes A2 off the sheet. As A1 has already moved to the other holder, shared is left with
  // 2 references, both in the record, and these keep it alive until Undo.
  area.SetCell(1, 2, nullptr, true);
  const std::string after = Describe(area);
  // If the changes left no trace in the text, the comparisons below would pass without proving
  // anything.
  ASSERT_NE(before, after);

  // Resets the flag that the edits may have set, so that IsChanged further down answers for the
  // Undo alone.
  area.ClearChanged();
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_TRUE(area.IsChanged());
  EXPECT_EQ(OwnHolder(area, 1, 1), shared) << "the captured holder itself comes back";
  EXPECT_EQ(OwnHolder(area, 1, 2), shared) << "a cell that was gone is made again";
  EXPECT_EQ(OwnHolder(area, 2, 1), own);
  EXPECT_EQ(area.GetCell(4, 4), nullptr) << "a cell that was only formatted goes";
  // A1 and A2 took their references back, and the record's two went with its old list when the
  // exchange ended: 2 + 2 - 2 = 2.
  EXPECT_EQ(shared->GetRefCount(), 2) << "only the cells hold it";
  EXPECT_EQ(other->GetRefCount(), 3) << "the action holds the later state once per cell";

  area.GetUndoManager().Redo(area);
  EXPECT_EQ(Describe(area), after);
  EXPECT_EQ(OwnHolder(area, 1, 1), other);
  EXPECT_EQ(shared->GetRefCount(), 2) << "the action holds the state before again";
  // The same number as after Undo, but held by the other side: now A1, C3 and D4 hold the three
  // references, and the record's list of them is gone.
  EXPECT_EQ(other->GetRefCount(), 3);

  // Once more round: the action still holds the state before.
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(Describe(area), before);
  // After this Undo the record alone holds the other holder, so that pointer is not used once the
  // manager is cleared. The holder shared by A1 and A2 lives on through the cells.
  area.GetUndoManager().Clear();
  EXPECT_EQ(shared->GetRefCount(), 2);
}

TEST(RangeAttributesUndoActionTest, ACapturedListHoldsItsHoldersUntilItGoes) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  // The creator's reference is kept to the end here, so it counts as one in the sums below.
  auto* holder = new SharedAttributes(Sized(11));
  GiveOwn(area, 3, 1, holder);
  GiveOwn(area, 1, 5, holder);
  GiveOwn(area, 1, 2, holder);
  area.SetCell(2, 2, new EmptyContent(), true);  // no attributes: not listed
  {
    CellAttributesList list;
    area.CaptureCellAttributes(list);
    ASSERT_EQ(list.Count(), 3);
    // The list runs column by column and by row within a column: A2, A5, C1, although the cells
    // were filled as C1, A5, A2.
    const int32_t expected[][2] = {{1, 2}, {1, 5}, {3, 1}};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(list.Entries()[static_cast<size_t>(i)].column, expected[i][0]);
      EXPECT_EQ(list.Entries()[static_cast<size_t>(i)].row, expected[i][1]);
    }
    // One for the creator, three for the cells and three for the list's entries.
    EXPECT_EQ(holder->GetRefCount(), 7);
  }
  // Leaving the block destroyed the list and its three references: 7 - 3 = 4.
  EXPECT_EQ(holder->GetRefCount(), 4);
  SharedAttributes::Release(holder);
}

// Formatting as the dialogs do it, one step for a few cells and a column,
// comes back whole.
TEST(RangeAttributesUndoActionTest, FormattingIsUndoneAndRedoneWhole) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  auto* own = new SharedAttributes(Sized(11));
  GiveOwn(area, 2, 2, own);
  GiveOwn(area, 4, 4, own);
  SharedAttributes::Release(own);
  area.SetCell(3, 3, new ConstantContent(new VReal(2)), true);
  const std::string before = Describe(area);

  UndoManager& undo = area.GetUndoManager();
  // One record made ahead of both changes, so that a single Undo takes back the two together.
  undo.AddAction(area, new RangeAttributesUndoAction(area));
  // B2 has a holder, C3 is a value without one, and C2 and B3 are not stored, so Undo has three
  // kinds of cells to put right.
  area.ApplyAttributesToRect(CellRect(2, 2, 3, 3), Sized(14));   // four cells
  // Rows 1 to 10 of column D, which take in D4 with the holder it shares with B2.
  area.ApplyAttributesToRect(CellRect(4, 1, 4, 10), Sized(15));  // a column
  const std::string after = Describe(area);
  ASSERT_NE(before, after);

  undo.Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(area.GetCell(3, 2), nullptr) << "cells made only to hold the format go";
  undo.Redo(area);
  EXPECT_EQ(Describe(area), after);
  // Works from the state that Redo captured, not from the one taken when the record was built.
  undo.Undo(area);
  EXPECT_EQ(Describe(area), before);
}

namespace {

// Every range entry and every stored cell with its kind and its own
// attributes, compared field by field.
struct Snapshot {
  struct Range {
    CellRect rect;
    Attr attributes;
  };
  struct Cell {
    int32_t column;
    int32_t row;
    bool constant;
    // Tells a cell without a holder from a cell whose holder has default attributes; the
    // attributes field is the same for both.
    bool own;
    Attr attributes;
  };
  std::vector<Range> ranges;
  std::vector<Cell> cells;
};

// Copies the attribute values instead of keeping holder pointers, so a snapshot stays valid after
// holders are replaced or freed. Which cells share a holder is therefore not part of the
// comparison.
Snapshot Take(SheetArea& area) {
  Snapshot shot;
  RangeAttributeStore& store = area.GetRangeAttributes();
  // Positions in the store run from 1 to Count(), unlike the vector they are copied into.
  for (int32_t i = 1; i <= store.Count(); ++i) {
    const RangeEntry entry = store.GetAt(i);
    shot.ranges.push_back({entry.rect, entry.attributes});
  }
  CellRangeIterator cells(area);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    CellContent* content = item->AsContent();
    const SharedAttributes* holder = content->GetAttributes();
    shot.cells.push_back({cells.CurrentColumn(), cells.CurrentRow(), content->IsConstant(),
                          holder != nullptr, holder != nullptr ? holder->GetAttributes() : Attr()});
  }
  return shot;
}

// Empty when the two agree; else where they first part.
std::string Difference(const Snapshot& want, const Snapshot& got) {
  std::ostringstream out;
  // Equal sizes are settled first because the loop below indexes both vectors by the length of the
  // first.
  if (want.ranges.size() != got.ranges.size()) {
    out << want.ranges.size() << " range entries, not " << got.ranges.size();
    return out.str();
  }
  for (size_t i = 0; i < want.ranges.size(); ++i) {
    const CellRect& a = want.ranges[i].rect;
    const CellRect& b = got.ranges[i].rect;
    if (a.firstColumn != b.firstColumn || a.firstRow != b.firstRow ||
        a.lastColumn != b.lastColumn || a.lastRow != b.lastRow ||
        !want.ranges[i].attributes.Equals(got.ranges[i].attributes)) {
      out << "range entry " << i + 1 << " differs";
      return out.str();
    }
  }
  // Runs to the end of the longer list, so a differing cell in the common part is reported before
  // a difference in length. With 5 cells wanted and 6 found, the first five are compared and i = 5
  // reports the counts.
  for (size_t i = 0; i < want.cells.size() || i < got.cells.size(); ++i) {
    if (i >= want.cells.size() || i >= got.cells.size()) {
      out << want.cells.size() << " cells, not " << got.cells.size();
      return out.str();
    }
    const Snapshot::Cell& a = want.cells[i];
    const Snapshot::Cell& b = got.cells[i];
    // Cells are paired by their place in the lists, so one extra cell early on shows up as a
    // mismatch of positions, which is why the message gives both.
    if (a.column != b.column || a.row != b.row || a.constant != b.constant || a.own != b.own ||
        !a.attributes.Equals(b.attributes)) {
      out << "cell " << a.column << "," << a.row << " (found " << b.column << "," << b.row
          << ") differs";
      return out.str();
    }
  }
  return "";
}

// Touches the face and leaves the size at its default, so the cases also cover a format other than
// the size.
Attr Bold() {
  Attr a;
  a.face = Attr::StyleToFace(Attr::kStyleBold);
  return a;
}

// Extends the selection instead of replacing it, so several calls in a row build a selection of
// several ranges.
void Add(SheetArea& area, int32_t firstColumn, int32_t firstRow, int32_t lastColumn,
         int32_t lastRow) {
  area.Select(VCellRange(firstColumn, firstRow, lastColumn, lastRow), VGridArea::kSelectAdd,
              firstColumn, firstRow, false);
}

}  // namespace

// A format command on the selection, recorded as the commands record it,
// or the formats cleared from it, comes back exactly on Undo and again on
// Redo, whatever it covers: the cells' own attributes (shared, alone, on
// values, on empty cells), cells without any, a range entry under them,
// and cells made only for a format. An applied format's record holds the
// selected cells only.
TEST(RangeAttributesUndoActionTest, AFormatCommandOnTheSelectionComesBackExactly) {
  enum Command { kApply, kClearFormats };
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> select;
    Command command;
    Attr applied;
  };
  const auto one = [](int32_t column, int32_t row) {
    // Column and row are captured by value because the inner lambda is kept in the table and runs
    // long after the outer one has returned.
    return [column, row](SheetArea& a) { Add(a, column, row, column, row); };
  };
  // B2 lies in both ranges. The cells with holders in the two are A1, A2 and B1, so the record
  // should list three.
  const auto overlapping = [](SheetArea& a) {
    Add(a, 1, 1, 2, 2);
    Add(a, 2, 2, 3, 3);
  };
  // F6 has a holder of its own, while none of the ten cells in A8:E9 is stored beforehand.
  const auto apart = [](SheetArea& a) {
    Add(a, 6, 6, 6, 6);
    Add(a, 1, 8, 5, 9);
  };
  const auto column = [](SheetArea& a) { a.SelectColumns(1, 1, 0, 1, 1, false); };
  const auto rows = [](SheetArea& a) { a.SelectRows(1, 3, 0, 1, 1, false); };
  const auto all = [](SheetArea& a) { a.SelectAll(1, 1, false); };
  // The names describe the sheet that the loop below builds. D3, for example, has size 12 of its
  // own above a range entry of size 10, so giving it size 10 must still count as a change.
  const Case kCases[] = {
      {"a cell sharing its own holder", one(1, 1), kApply, Bold()},
      {"a value with its own", one(2, 1), kApply, Sized(20)},
      {"a value without its own", one(3, 3), kApply, Sized(20)},
      {"an empty cell with its own", one(6, 6), kApply, Bold()},
      {"a cell not stored", one(7, 7), kApply, Bold()},
      {"a cell given the range's own size", one(4, 3), kApply, Sized(10)},
      {"a rectangle of a few cells", [](SheetArea& a) { Add(a, 1, 1, 2, 2); }, kApply, Sized(20)},
      {"a rectangle made a range", [](SheetArea& a) { Add(a, 2, 2, 4, 4); }, kApply, Sized(20)},
      {"a whole column", column, kApply, Bold()},
      {"whole rows", rows, kApply, Sized(20)},
      {"the whole sheet", all, kApply, Bold()},
      {"two ranges that overlap", overlapping, kApply, Sized(20)},
      {"a few cells and a range apart", apart, kApply, Sized(21)},
      {"formats cleared from a cell", one(6, 6), kClearFormats, Attr()},
      {"formats cleared from a range", [](SheetArea& a) { Add(a, 2, 2, 4, 4); }, kClearFormats,
       Attr()},
      {"formats cleared from a column", column, kClearFormats, Attr()},
      {"formats cleared from two ranges",
       [](SheetArea& a) {
         // B2:D4 is exactly the rectangle of the range entry; the second range adds A1 and B1,
         // which have holders outside it.
         Add(a, 2, 2, 4, 4);
         Add(a, 1, 1, 2, 1);
       },
       kClearFormats, Attr()},
      {"formats cleared from the sheet", all, kClearFormats, Attr()},
  };
  // Host and session are made anew for every case, so no formats, selection or undo steps carry
  // over from the one before.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    area.GetRangeAttributes().Apply(Attr(), CellRect(2, 2, 4, 4), Sized(10));
    auto* shared = new SharedAttributes(Sized(11));
    GiveOwn(area, 1, 1, shared);
    GiveOwn(area, 1, 2, shared);
    SharedAttributes::Release(shared);
    area.SetCell(2, 1, new ConstantContent(new VReal(1)), true);
    area.SetCell(3, 3, new ConstantContent(new VReal(2)), true);
    auto* own = new SharedAttributes(Sized(12));
    // One holder serves a value outside the range entry (B1), an empty cell within it (D3) and an
    // empty cell away from it (F6).
    GiveOwn(area, 2, 1, own);
    GiveOwn(area, 4, 3, own);
    GiveOwn(area, 6, 6, own);
    SharedAttributes::Release(own);
    // Formats far from most selections, which their records need not hold.
    auto* far = new SharedAttributes(Sized(13));
    for (int32_t row = 1; row <= 10; ++row) GiveOwn(area, 9, row, far);
    SharedAttributes::Release(far);
    // The cases add to whatever is selected, so the selection is reset before they run.
    area.ClearSelection(1, 1, false);
    c.select(area);
    // Taken ahead of the command; it serves both as the state Undo must restore and as the source
    // of the expected record size.
    const Snapshot before = Take(area);

    UndoManager& undo = area.GetUndoManager();
    if (c.command == kApply) {
      // Declared outside the block because its cells are counted after the group has closed. They
      // have to be read before Undo, which swaps the later state into the record.
      RangeAttributesUndoAction* action = nullptr;
      {
        UndoManager::GroupScope group(undo, area, RangeAttributesUndoAction::kKind);
        // The record captures the area as it is built, so it has to come before the formats are
        // applied.
        action = RangeAttributesUndoAction::OverSelection(area);
        undo.AddAction(area, action);
        area.ApplyAttributesToSelection(c.applied);
      }
      int32_t selectedOwn = 0;
      for (const Snapshot::Cell& cell : before.cells) {
        if (cell.own && area.IsCellSelected(cell.column, cell.row)) ++selectedOwn;
      }
      EXPECT_EQ(action->GetCells().Count(), selectedOwn) << "the record holds the selected cells";
    } else {
      const int32_t steps = undo.UndoCount();
      // This overload acts on the cells instead of the selection's extent. It records its own
      // step, so the test adds none and checks that the number of steps grew by exactly one.
      ASSERT_TRUE(area.ClearSelection(false, false, true, false));
      ASSERT_EQ(undo.UndoCount(), steps + 1);
    }
    const Snapshot after = Take(area);
    // A command without effect would let the three comparisons below pass for nothing.
    ASSERT_NE(Difference(before, after), "") << "the command changed nothing";

    undo.Undo(area);
    EXPECT_EQ(Difference(before, Take(area)), "") << "Undo";
    undo.Redo(area);
    EXPECT_EQ(Difference(after, Take(area)), "") << "Redo";
    // The second Undo depends on Redo having stored the earlier state again, which a single round
    // would not show.
    undo.Undo(area);
    EXPECT_EQ(Difference(before, Take(area)), "") << "Undo again";
  }
}

}  // namespace range_attributes_undo_action_test
