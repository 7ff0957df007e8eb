/*
 * Checks how a sheet area gives, looks up, exports, removes and copies cell names, and how undo
 * brings them back. A test first fills the named cell table through Hold, which goes past
 * SetCellName and so records no undo step and notifies no formula. It then calls the area and
 * compares the whole table, order included, through Contents. The expected order is by name, not
 * by insertion: "beta" held before "alpha" comes out second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/NamedCell.h"
#include "cells/NextChangeStamp.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VHandleString.h"
#include "sheet/NamedCellsUndoAction.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/WaveContent.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_names_test {

namespace {

using wavetest::Heard;
using wavetest::WaveContent;

using Entry = std::tuple<std::string, int32_t, int32_t>;  // name, column, row
using Entries = std::vector<Entry>;

// Given for both column and row of a FormulaRef, so that {2, 2} means B2 itself and not a distance
// from the reading cell.
constexpr uint8_t kAbsolute = 1;

// Character positions count from 1. The cast to char keeps one byte, which is enough for the plain
// ASCII names used here.
std::string Ascii(VString& text) {
  std::string ascii;
  for (int32_t i = 1; i <= text.GetLength(); ++i) ascii.push_back(char(text.GetCharAt(i)));
  return ascii;
}

VUniHandleString Text(const std::string& ascii) {
  VUniHandleString text;
  text.SetFromCString8(ascii.c_str(), 1);
  return text;
}

Entries Contents(NamedCellTable& table) {
  Entries entries;
  for (int32_t i = 1; i <= table.Count(); ++i) {
    NamedCell* cell = table.GetAt(i);
    entries.emplace_back(Ascii(cell->Name()), cell->Column(), cell->Row());
  }
  return entries;
}

class SheetAreaNamesTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }
  void Name(int32_t column, int32_t row, const std::string& name) {
    VUniHandleString text = Text(name);
    Area().SetCellName(column, row, text);
  }
  /// Straight into the table, as a document brings it.
  void Hold(int32_t column, int32_t row, const std::string& name) {
    VUniHandleString text = Text(name);
    Area().GetNamedCells().InsertAt(new NamedCell(column, row, text), 0);
  }
  // Starts from "stale" so that a cell without a name must have the string emptied; a lookup that
  // left it untouched would show up as "stale".
  std::string NameOf(int32_t column, int32_t row) {
    VUniHandleString name = Text("stale");
    Area().GetCellName(column, row, name);
    return Ascii(name);
  }

  // Declared before the session, which is built on it and has to be destroyed first.
  standin::StandInHost host_;
  SheetSession session_{host_, 10, 10};
};

TEST_F(SheetAreaNamesTest, ANameAnotherCellHoldsStaysThere) {
  Hold(1, 1, "x");
  Hold(2, 2, "old");
  Hold(2, 2, "older");
  // (5, 5) reads B2.
  Area().AddCellDependency(5, 5, FormulaRef{2, 2, kAbsolute, kAbsolute});
  std::vector<Heard> heard;
  Area().SetCell(5, 5, new WaveContent(&heard), true);
  // Drawing a stamp here uses it up, so the notification inside SetCellName carries the next one:
  // if this call returns 7, the formula hears 8.
  const int64_t stamp = NextChangeStamp() + 1;

  // "X" matches the held "x", so case does not make a name free. B2's names are removed before the
  // search, which is why they go although nothing replaces them.
  Name(2, 2, "X");
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"x", 1, 1}}))
      << "B2's own names went and the taken name was not given";
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (Heard{&Area(), 5, 5, stamp, true}));
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 1);
}

TEST_F(SheetAreaNamesTest, ANewNameReplacesTheCellsNamesAndAnEmptyOneOnlyRemoves) {
  Hold(3, 3, "first");
  Hold(3, 3, "second");
  Hold(4, 4, "other");
  Name(3, 3, "total");
  EXPECT_EQ(NameOf(3, 3), "total");
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"other", 4, 4}, {"total", 3, 3}}));
  // Works because SetCellName removes the cell's names before it searches. Searching first would
  // find "total" on this very cell, and the removal would then leave it nameless.
  Name(3, 3, "total");
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"other", 4, 4}, {"total", 3, 3}}))
      << "the cell's own name comes back once";
  Name(3, 3, "");
  EXPECT_EQ(NameOf(3, 3), "");
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"other", 4, 4}}));
  // One step for each Name call, the repeated and the empty name included.
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 3);
}

TEST_F(SheetAreaNamesTest, NamesUndoAndRedoAsOneStep) {
  Hold(1, 1, "a");
  Hold(2, 2, "b");
  const Entries before = Contents(Area().GetNamedCells());
  Name(2, 2, "c");
  const Entries after = Contents(Area().GetNamedCells());
  ASSERT_NE(after, before);
  UndoManager& undo = Area().GetUndoManager();
  undo.Undo(Area());
  EXPECT_EQ(Contents(Area().GetNamedCells()), before);
  undo.Redo(Area());
  EXPECT_EQ(Contents(Area().GetNamedCells()), after);
  // Names given later do not reach what the step holds.
  Name(1, 1, "d");
  // The first Undo takes back "d", the second takes back "c".
  undo.Undo(Area());
  undo.Undo(Area());
  EXPECT_EQ(Contents(Area().GetNamedCells()), before);
}

TEST_F(SheetAreaNamesTest, TheNamesActionExchangesWithEachReplay) {
  Hold(1, 1, "a");
  Hold(2, 2, "b");
  const Entries before = Contents(Area().GetNamedCells());
  // The action copies the table as it stands now; it is replayed by hand and does not pass through
  // the undo manager.
  NamedCellsUndoAction action(Area());
  EXPECT_EQ(action.GetKind(), 11);
  Area().RemoveNamedCell(1);
  Hold(3, 3, "c");
  const Entries after = Contents(Area().GetNamedCells());

  Area().ClearChanged();
  Area().SetDocumentModified(false);
  action.Undo(Area());
  EXPECT_EQ(Contents(Area().GetNamedCells()), before);
  EXPECT_EQ(Contents(action.GetStored()), after);
  EXPECT_FALSE(Area().IsChanged()) << "names set no flag";
  EXPECT_FALSE(Area().IsDocumentModified());

  // The area's entries are its own: removing them leaves the action whole.
  Area().GetNamedCells().RemoveAll(false);
  EXPECT_EQ(Contents(action.GetStored()), after);
  // Redo exchanges just as Undo does: the area gets the stored entries, and the action keeps the
  // table emptied above.
  action.Redo(Area());
  EXPECT_EQ(Contents(Area().GetNamedCells()), after);
  EXPECT_EQ(Contents(action.GetStored()), Entries{}) << "what the area held just before";
}

TEST_F(SheetAreaNamesTest, SettingTheTableCopiesEntriesAndSettingsOnly) {
  Hold(9, 9, "gone");
  NamedCellTable table;
  VUniHandleString one = Text("one");
  VUniHandleString two = Text("two");
  table.InsertAt(new NamedCell(1, 2, one), 0);
  table.InsertAt(new NamedCell(3, 4, two), 0);
  table.SetNoDuplicates(true);
  Area().ClearChanged();
  Area().SetDocumentModified(false);

  Area().SetNamedCellTable(table);
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"one", 1, 2}, {"two", 3, 4}}));
  EXPECT_TRUE(Area().GetNamedCells().GetNoDuplicates());
  EXPECT_FALSE(Area().IsChanged());
  EXPECT_FALSE(Area().IsDocumentModified());
  // Emptying the source afterwards proves that the area holds entries of its own.
  table.RemoveAll(false);
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"one", 1, 2}, {"two", 3, 4}}));
}

TEST_F(SheetAreaNamesTest, ExportAndRemovalByPosition) {
  Hold(2, 3, "beta");
  Hold(4, 5, "alpha");
  VTextArray names(0);
  VLongArray columns(0);
  VLongArray rows(0);
  Area().ExportNamedCells(names, columns, rows);
  ASSERT_EQ(names.Count(), 2);
  VUniHandleString name;
  names.GetText(name, nullptr, 1);
  EXPECT_EQ(Ascii(name), "alpha");
  EXPECT_EQ(columns.GetLong(2), 2);
  EXPECT_EQ(rows.GetLong(2), 3);

  // Positions run from 1 to 2 here, so 0 and 3 are the nearest ones outside.
  Area().RemoveNamedCell(0);
  Area().RemoveNamedCell(3);
  EXPECT_EQ(Area().GetNamedCells().Count(), 2) << "outside the table nothing goes";
  Area().RemoveNamedCell(1);
  EXPECT_EQ(Contents(Area().GetNamedCells()), (Entries{{"beta", 2, 3}}));
}

}  // namespace

}  // namespace sheet_area_names_test
