#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "grid/VGridColumn.h"
#include "host/VHostBridge.h"
#include "host/VHostWatchOwner.h"
#include "panes/VPane.h"
#include "sheet/ColumnSource.h"
#include "sheet/FieldColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaStructureTestSupport.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/WatchingColumnSource.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"
#include "testing/host/WatchModel.h"

namespace sheet_area_table_link_test {

namespace {

using standin::HostKind;
using standin::HostValue;
using structure_test::Entry;
using structure_test::Type;

constexpr int32_t kWindowId = SheetArea::kTaloWindowId + 1;
constexpr int16_t kTable = 5;
constexpr int16_t kField = 3;
constexpr int32_t kStopWatching = standin::WatchModel::kStopWatching;

/// An area of 8 columns and 20 rows in a document window, so that the
/// host's reports reach it through the window's watch owner, beside a host
/// table of 9 records of which the selection shows the first 3.
class SheetAreaTableLinkTest : public ::testing::Test {
 protected:
  SheetAreaTableLinkTest() {
    Area().SetDoubleClickFitsRow(false);
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Items");
    tables.AddField(kTable, kField, HostKind::kReal, "Price");
    for (int32_t i = 0; i < 9; ++i) tables.AddRecord(kTable);
    tables.SetSelection(kTable, {0, 1, 2});
    // Members are built before this body runs, so whatever the session's opening and the table's
    // setup recorded is dropped here and a test starts counting from zero.
    host_.ClearCalls();
  }

  SheetArea& Area() { return session_.GetArea(); }
  TableLink* Link() { return Area().GetTableLink(); }

  /// Gives the area a link to the table at the row.
  TableLink& MakeLink(int32_t firstRow, int16_t table = kTable) {
    // The area takes the link over and deletes it when it lets it go, so the reference returned is
    // good until then. No rows are inserted yet: that takes the first RefreshTableLink.
    auto* link = new TableLink(firstRow);
    link->SetTable(table);
    Area().SetTableLink(link);
    return *link;
  }

  /// A source installed in the column.
  WatchingColumnSource* Install(const std::string& name, int32_t column) {
    // Once installed, the source belongs to the column's item. The pointer returned dangles as
    // soon as the column or its source is deleted, unless an undo step keeps the source.
    auto* source = new WatchingColumnSource(journal_, name, column, kTable, kField);
    EXPECT_TRUE(Area().SetColumnSource(source));
    return source;
  }

  /// The host's watches in force of the watcher.
  size_t WatchesOf(const VHostWatcher& watcher) {
    // Counted by the watcher's token, so watches of the link or of other sources don't mix in. The
    // watcher must still exist; tests whose source is deleted save its token first.
    const auto& watches = host_.Watches().Watches();
    return static_cast<size_t>(std::count_if(watches.begin(), watches.end(), [&](const auto& w) {
      return w.watcher == watcher.GetWatchToken();
    }));
  }
  size_t SelectionWatches() {
    // Counted by target and not by watcher: a selection watch left behind by a link that is
    // already deleted still shows up here.
    const auto& watches = host_.Watches().Watches();
    return static_cast<size_t>(std::count_if(watches.begin(), watches.end(), [](const auto& w) {
      return w.target == standin::WatchModel::Target::kSelection;
    }));
  }
  size_t CallsOf(int32_t selector) {
    const auto& calls = host_.Calls();
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [&](const auto& call) { return call.selector == selector; }));
  }
  bool Journal(const std::string& entry) {
    return std::find(journal_.begin(), journal_.end(), entry) != journal_.end();
  }

  /// Texts in column 1 from row 1 to 12, so that the rows a refresh deletes
  /// or inserts show in where they went.
  void MarkRows() {
    // Call this before the first refresh. With a link at row 4 and 3 selected records, that
    // refresh inserts 3 rows at 4, so "m4" moves from row 4 to 7 while "m3" stays at 3.
    for (int32_t row = 1; row <= 12; ++row) Type(Area(), 1, row, "m" + std::to_string(row));
  }
  /// The row whose mark is the text, 0 when none.
  int32_t RowOf(const std::string& mark) {
    // The row count is read anew on each pass through the area as it is now, so marks pushed down
    // by inserted rows are still found.
    for (int32_t row = 1; row <= Area().RowCount(); ++row) {
      if (Entry(Area(), 1, row) == mark) return row;
    }
    // Rows count from 1, so 0 can't be mistaken for a place.
    return 0;
  }

  // The order of these three matters, since members are destroyed in reverse. The session goes
  // first, while the host is still there to take its calls, and the journal goes last because
  // sources still write "deleted" entries into it as the area lets them go.
  std::vector<std::string> journal_;
  standin::StandInHost host_;
  SheetSession session_{host_, 8, 20, InDocumentWindow(kWindowId)};
};

// --- Installing sources ---------------------------------------------------------------

TEST_F(SheetAreaTableLinkTest, ASourceInstalledWatchesForTheAreaAndFeedsTheLink) {
  MakeLink(3);
  // Cleared after the link is set, so that the modified mark checked at the end comes from
  // installing the source.
  Area().SetDocumentModified(false);
  WatchingColumnSource* source = Install("a", 2);

  EXPECT_EQ(Area().GetColumnSource(2), source);
  EXPECT_EQ(Link()->FindSource(2), source);
  EXPECT_EQ(WatchesOf(*source), 1u);
  ASSERT_FALSE(host_.Watches().Watches().empty());
  // No refresh has run, so the newest watch is the one the install started. It must carry the
  // area's watch id and the owner's call-back token, by which a report finds its way back to this
  // area.
  EXPECT_EQ(host_.Watches().Watches().back().owner, Area().GetWatchId());
  EXPECT_EQ(host_.Watches().Watches().back().callBack, VHostWatchOwner::GetCallBackToken());
  EXPECT_TRUE(Area().IsWatchedReference(source));
  EXPECT_TRUE(Area().IsDocumentModified());
}

TEST_F(SheetAreaTableLinkTest, SetColumnSourceOverAColumnWithASourceStopsTheOldOneTellsItAndDeletesIt) {
  MakeLink(3);
  WatchingColumnSource* old = Install("old", 2);
  // Saved now because the replacement deletes the old source, and asking it for its token
  // afterwards would read freed memory.
  const uint32_t oldToken = old->GetWatchToken();
  host_.ClearCalls();
  journal_.clear();

  WatchingColumnSource* replacement = Install("new", 2);

  // The order follows SetColumnSource: detaching stops the watch and then takes the source out of
  // the link, the column's item deletes it when it takes the new one, and the new source starts
  // watching last.
  EXPECT_EQ(journal_, (std::vector<std::string>{"stop old", "left old", "deleted old", "start new"}));
  ASSERT_EQ(CallsOf(kStopWatching), 1u);
  const auto& watches = host_.Watches().Watches();
  EXPECT_TRUE(std::none_of(watches.begin(), watches.end(),
                           [&](const auto& w) { return w.watcher == oldToken; }));
  EXPECT_EQ(WatchesOf(*replacement), 1u);
  EXPECT_EQ(Link()->SourceCount(), 1);
  EXPECT_EQ(Link()->GetSource(1), replacement);
  EXPECT_EQ(Area().GetColumnSource(2), replacement);

  // The same source again changes nothing: listed once, watching once.
  EXPECT_TRUE(Area().SetColumnSource(replacement));
  EXPECT_EQ(Link()->SourceCount(), 1);
  EXPECT_EQ(WatchesOf(*replacement), 1u);
}

TEST_F(SheetAreaTableLinkTest, WithoutALinkASourceIsRefusedAndStaysTheCallers) {
  // Held by the test because a refused source is not taken over; if the area took it all the same,
  // it would be deleted twice.
  std::unique_ptr<WatchingColumnSource> source(
      new WatchingColumnSource(journal_, "a", 2, kTable, kField));
  EXPECT_FALSE(Area().SetColumnSource(source.get()));
  // The refusal comes before the column's item is created, so the column is left without one.
  EXPECT_EQ(Area().GetColumnItem(2), nullptr);
  EXPECT_TRUE(journal_.empty());
  EXPECT_TRUE(host_.Watches().Watches().empty());
}

// --- Following the host ---------------------------------------------------------------

TEST(SheetAreaTableLinkCasesTest, TheRefreshFollowsTheSelectionsCount) {
  // The link starts at row 4, so the first refresh puts "m12" at 12 plus the first count. From 3
  // to 5 records, 2 rows are appended at 4 + 3 = 7 and the mark goes from 15 to 17; from 3 to
  // none, rows 4 to 6 are deleted and it returns to 12.
  struct Case {
    const char* name;
    std::vector<int32_t> before;  // the selection the link counted first
    std::vector<int32_t> after;
    int32_t lastMarkAt;           // where row 12's mark lands: 12 + after
  };
  const Case kCases[] = {
      {"3 records, then none: the linked rows go", {0, 1, 2}, {}, 12},
      {"3 records, then 5: 2 rows appended", {0, 1, 2}, {0, 1, 2, 3, 4}, 17},
      {"none, then 4: 4 rows inserted", {}, {3, 4, 5, 6}, 16},
      {"3 records, then 3 others: no row moves", {0, 1, 2}, {6, 7, 8}, 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> journal;  // outlives the sources
    standin::StandInHost host;
    host.Tables().AddTable(kTable, "Items");
    for (int32_t i = 0; i < 9; ++i) host.Tables().AddRecord(kTable);
    host.Tables().SetSelection(kTable, c.before);
    SheetSession session(host, 8, 20, kWindowId);
    SheetArea& area = session.GetArea();
    for (int32_t row = 1; row <= 12; ++row) Type(area, 1, row, "m" + std::to_string(row));
    auto* link = new TableLink(4);
    link->SetTable(kTable);
    area.SetTableLink(link);
    ASSERT_TRUE(area.SetColumnSource(new WatchingColumnSource(journal, "a", 2, kTable, kField)));
    // Brings the rows in line with the first selection: 3 rows are inserted at row 4, or none when
    // the selection is empty, where old and new count are both 0.
    area.RefreshTableLink();
    ASSERT_EQ(link->GetRowCount(), static_cast<int32_t>(c.before.size()));
    // Drops what the typing above may have recorded, so that the count of 0 at the end speaks for
    // the refresh.
    area.GetUndoManager().Clear();

    // The host's report refreshes the link; one more refresh finds nothing
    // new.
    host.Tables().SetSelection(kTable, c.after);
    link->SetRecount();
    area.RefreshTableLink();

    EXPECT_EQ(link->GetRowCount(), static_cast<int32_t>(c.after.size()));
    EXPECT_EQ(Entry(area, 1, c.lastMarkAt), "m12");
    EXPECT_EQ(Entry(area, 1, 3), "m3");  // above the link nothing moves
    // RefreshTableLink holds a replay scope while it changes rows. Without it, an undo could take
    // back rows that the host's selection still asks for.
    EXPECT_EQ(area.GetUndoManager().UndoCount(), 0);
  }
}

TEST_F(SheetAreaTableLinkTest, AnEmptyLinkIsReleasedAndDeletedWithItsRows) {
  MarkRows();
  MakeLink(4);
  WatchingColumnSource* source = Install("a", 2);
  Area().RefreshTableLink();
  ASSERT_EQ(Link()->GetRowCount(), 3);
  ASSERT_EQ(SelectionWatches(), 1u);
  ASSERT_EQ(RowOf("m4"), 7);
  // Detaching ends the watch and takes the source off the link's list but doesn't delete it; the
  // column's item still owns it. The link now has no source, which makes the next refresh drop it.
  Area().DetachColumnSource(*source);  // what a deletion's capture leaves

  Area().RefreshTableLink();

  EXPECT_EQ(Link(), nullptr);
  EXPECT_EQ(SelectionWatches(), 0u);
  EXPECT_EQ(RowOf("m3"), 3);
  // The 3 linked rows go although the link is gone by then, because the refresh notes the first
  // row and the count before dropping it: it deletes 3 rows at 4, and the mark returns from 7 to
  // 4.
  EXPECT_EQ(RowOf("m4"), 4);
}

TEST_F(SheetAreaTableLinkTest, LinkChangesAreToldLastFirstAndRefreshOnce) {
  MakeLink(4);
  WatchingColumnSource* a = Install("a", 2);
  WatchingColumnSource* b = Install("b", 3);
  Area().RefreshTableLink();
  journal_.clear();
  host_.ClearCalls();
  host_.Tables().SetSelection(kTable, {0, 1, 2, 3});  // not told: the test applies it
  // Cleared again after the selection changed, so that the single count expected below is the one
  // made inside ApplyLinkChanges.
  host_.ClearCalls();
  Area().SetDocumentModified(false);

  HostWatcher* changes[] = {a, b};
  Area().ApplyLinkChanges(changes, 2);

  // The list is walked from its end, so b hears of the change before a, though a stands first in
  // the array.
  EXPECT_EQ(journal_, (std::vector<std::string>{"changed b", "changed a"}));
  // The refresh follows the loop and is not part of it: two changes cost one count of the
  // selection.
  EXPECT_EQ(CallsOf(kCountSelectedRecordsSelector), 1u);
  EXPECT_EQ(Link()->GetRowCount(), 4);
  EXPECT_TRUE(Area().IsDocumentModified());
}

TEST_F(SheetAreaTableLinkTest, AChangeOfTheWatchedSelectionRefreshesTheRows) {
  MarkRows();
  MakeLink(4);
  Install("a", 2);
  Area().RefreshTableLink();
  ASSERT_EQ(RowOf("m4"), 7);

  // Through the host's watch, the window's watch owner and the area's
  // call-back.
  host_.Tables().SetSelection(kTable, {0, 1, 2, 3, 4, 5});

  EXPECT_EQ(Link()->GetRowCount(), 6);
  EXPECT_EQ(RowOf("m4"), 10);
}

TEST_F(SheetAreaTableLinkTest, AHostChangeOfASourcesFieldReachesItThroughTheLink) {
  MakeLink(4);
  Install("a", 2);
  Area().RefreshTableLink();
  journal_.clear();
  host_.ClearCalls();

  host_.Tables().SetField(kTable, kField, HostValue::Real(2.5));

  EXPECT_EQ(journal_, std::vector<std::string>{"changed a"});
  // A change of a field also leads to one recount, even though the selection still holds 3
  // records.
  EXPECT_EQ(CallsOf(kCountSelectedRecordsSelector), 1u);
}

// --- Columns --------------------------------------------------------------------------

TEST_F(SheetAreaTableLinkTest, InsertingColumnsLeftOfTheLinkedOnesMovesTheirSources) {
  MakeLink(4);
  WatchingColumnSource* left = Install("left", 2);
  WatchingColumnSource* right = Install("right", 5);

  // Two columns go in before column 3: the source in column 2 lies left of them and stays, the one
  // in column 5 moves to 7. The column's item and the link must agree on the new place, so both
  // are asked.
  Area().InsertColumns(3, 2, true);

  EXPECT_EQ(left->GetColumn(), 2);
  EXPECT_EQ(right->GetColumn(), 7);
  EXPECT_EQ(Area().GetColumnSource(7), right);
  EXPECT_EQ(Link()->FindSource(7), right);
}

TEST_F(SheetAreaTableLinkTest, DeletingALinkedColumnRemovesItsSource) {
  MakeLink(4);
  Install("gone", 3);
  WatchingColumnSource* kept = Install("kept", 5);
  Area().RefreshTableLink();
  Area().GetUndoManager().SetLimit(0);  // the source is deleted, not kept for an undo
  host_.ClearCalls();
  journal_.clear();

  Area().DeleteColumns(3, 1, true, true);

  // One call, for the deleted column's source. The link keeps its other source and therefore
  // stays, along with its watch on the selection.
  EXPECT_EQ(CallsOf(kStopWatching), 1u);
  EXPECT_TRUE(Journal("stop gone"));
  EXPECT_TRUE(Journal("left gone"));
  EXPECT_TRUE(Journal("deleted gone"));
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(Link()->SourceCount(), 1);
  // Column 5 closes up by one when column 3 goes, and its source must carry the new number.
  EXPECT_EQ(kept->GetColumn(), 4);
  EXPECT_EQ(Area().GetColumnSource(4), kept);
}

TEST_F(SheetAreaTableLinkTest, DeletingTheLastSourcesColumnLeavesAnEmptyLinkTheRefreshDeletes) {
  MarkRows();
  MakeLink(4);
  Install("only", 3);
  Area().RefreshTableLink();
  ASSERT_EQ(RowOf("m4"), 7);

  // The test calls no refresh after this: the deletion itself must lead to the one that drops the
  // empty link and its 3 rows. The marks stand in column 1, left of the deleted column, so they
  // still tell the rows.
  Area().DeleteColumns(3, 1, true, true);

  EXPECT_EQ(Link(), nullptr);
  EXPECT_EQ(SelectionWatches(), 0u);
  EXPECT_EQ(RowOf("m4"), 4);
}

// --- Letting the link go --------------------------------------------------------------

TEST(SheetAreaTableLinkCasesTest, ResetCloseAndASecondLinkReleaseTheLink) {
  // The lambdas capture nothing, so they convert to plain function pointers, and a further way of
  // letting the link go needs just one more entry in the table.
  struct Case {
    const char* name;
    void (*letGo)(SheetArea&);
  };
  const Case kCases[] = {
      {"ResetToEmpty", [](SheetArea& area) { area.ResetToEmpty(); }},
      {"Close", [](SheetArea& area) { area.Close(); }},
      {"a second SetTableLink", [](SheetArea& area) { area.SetTableLink(new TableLink(1)); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> journal;  // outlives the sources
    standin::StandInHost host;
    host.Tables().AddTable(kTable, "Items");
    for (int32_t i = 0; i < 3; ++i) host.Tables().AddRecord(kTable);
    host.Tables().SetSelection(kTable, {0, 1, 2});
    SheetSession session(host, 8, 20, InDocumentWindow(kWindowId));
    SheetArea& area = session.GetArea();
    auto* link = new TableLink(4);
    link->SetTable(kTable);
    area.SetTableLink(link);
    ASSERT_TRUE(area.SetColumnSource(new WatchingColumnSource(journal, "a", 2, kTable, kField)));
    area.RefreshTableLink();
    ASSERT_EQ(host.Watches().Watches().size(), 2u);  // the selection and the field
    host.ClearCalls();

    c.letGo(area);

    const auto& calls = host.Calls();
    // A lower bound, as the ways of letting go need not stop the same number of watches. What all
    // of them must end is the watch on the selection, checked next.
    EXPECT_GE(std::count_if(calls.begin(), calls.end(),
                            [](const auto& call) { return call.selector == kStopWatching; }),
              1);
    const auto& watches = host.Watches().Watches();
    EXPECT_TRUE(std::none_of(watches.begin(), watches.end(), [](const auto& w) {
      return w.target == standin::WatchModel::Target::kSelection;
    }));
    // A report now names nothing the area still lists.
    host.Tables().SetSelection(kTable, {0});
  }
}

TEST_F(SheetAreaTableLinkTest, ColumnsThatGoWithTheAreaStopTheirSourcesWatches) {
  MakeLink(4);
  WatchingColumnSource* source = Install("a", 2);
  // Taken before the reset, which deletes the source.
  const uint32_t token = source->GetWatchToken();
  host_.ClearCalls();

  Area().ResetToEmpty();

  const auto& watches = host_.Watches().Watches();
  EXPECT_TRUE(std::none_of(watches.begin(), watches.end(),
                           [&](const auto& w) { return w.watcher == token; }));
  EXPECT_TRUE(Journal("stop a"));
  EXPECT_TRUE(Journal("deleted a"));
}

// --- Undo -----------------------------------------------------------------------------

/// The column's width, visibility, title and the entry of its row 1, as
/// one text.
std::string ColumnState(SheetArea& area, int32_t column) {
  VGridColumn* record = area.GetColumnRecord(column);
  VUniHandleString title;
  bool flag = false;
  area.GetColumnTitle(column, title, flag);
  // A column 90 wide, visible, titled "Price" with the flag set and "x" in row 1 reads "90 shown
  // Price+ x". A column without a record has width -1, and a missing cell in row 1 reads "-".
  return std::to_string(record ? record->width : -1) + (area.IsColumnVisible(column) ? " shown " : " hidden ") +
         structure_test::Ascii(title) + (flag ? "+" : "") + " " + Entry(area, column, 1);
}

TEST_F(SheetAreaTableLinkTest, UndoingALinkedColumnsDeletionBringsItBackWithItsSourceWatching) {
  MakeLink(4);
  // This source doesn't write to the journal, so the journal entries of this test all come from
  // the source in column 6.
  auto* price = new FieldColumnSource(3, kTable, kTable, kField);
  ASSERT_TRUE(Area().SetColumnSource(price));
  WatchingColumnSource* later = Install("later", 6);
  Area().RefreshTableLink();
  Area().SetColumnWidth(90, 3, kRedrawLater);
  Area().SetColumnTitle(3, structure_test::NewText("Price"), true, true);
  Type(Area(), 3, 1, "x");
  Area().SetColumnWidth(70, 4, kRedrawLater);
  Area().SetColumnVisible(4, false, kRedrawLater);
  Type(Area(), 4, 2, "y");
  const std::string before3 = ColumnState(Area(), 3);
  const std::string before4 = ColumnState(Area(), 4);
  // Leaves the deletion as the step that Undo takes back, not one of the edits above.
  Area().GetUndoManager().Clear();

  // Columns 3 and 4 go together, one with a source and one without, and the source in column 6
  // moves to 4. Column 3 is then the former column 5, which has no source.
  Area().DeleteColumns(3, 2, true, true);
  ASSERT_EQ(Area().GetColumnSource(3), nullptr);
  ASSERT_EQ(Link()->SourceCount(), 1);
  EXPECT_EQ(WatchesOf(*price), 0u);  // kept by the undo step, not watching
  EXPECT_EQ(later->GetColumn(), 4);
  host_.ClearCalls();
  journal_.clear();

  Area().GetUndoManager().Undo(Area());

  EXPECT_EQ(ColumnState(Area(), 3), before3);
  EXPECT_EQ(ColumnState(Area(), 4), before4);
  // Asked for separately because ColumnState reads row 1, and this text is in row 2.
  EXPECT_EQ(Entry(Area(), 4, 2), "y");
  // The same object comes back, not a copy: the undo step owned it in the meantime.
  EXPECT_EQ(Area().GetColumnSource(3), price);
  EXPECT_EQ(Link()->FindSource(3), price);
  EXPECT_EQ(Link()->SourceCount(), 2);
  EXPECT_EQ(later->GetColumn(), 6);
  EXPECT_EQ(Area().GetColumnSource(6), later);
  EXPECT_EQ(CallsOf(standin::WatchModel::kWatchField), 1u);
  EXPECT_EQ(WatchesOf(*price), 1u);
  EXPECT_TRUE(Area().IsWatchedReference(price));
  // The source in column 6 moved to 4 and back without its watch being stopped or started again.
  EXPECT_TRUE(journal_.empty()) << "the other source is left alone";
}

TEST_F(SheetAreaTableLinkTest, UndoingADeletionThatEmptiedTheLinkRecreatesTheLink) {
  MakeLink(4);
  WatchingColumnSource* only = Install("only", 3);
  Area().RefreshTableLink();
  Area().GetUndoManager().Clear();

  Area().DeleteColumns(3, 1, true, true);
  // The deleted column held the link's last source, so the link went too. The undo has to make a
  // new one with the old first row and table before the source can be installed again.
  ASSERT_EQ(Link(), nullptr);

  Area().GetUndoManager().Undo(Area());
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(Link()->GetFirstRow(), 4);
  EXPECT_EQ(Link()->GetTable(), kTable);
  EXPECT_EQ(Link()->FindSource(3), only);
  EXPECT_EQ(Area().GetColumnSource(3), only);
  EXPECT_EQ(WatchesOf(*only), 1u);

  // Redo takes the source and the link again; a second undo brings both.
  host_.ClearCalls();
  Area().GetUndoManager().Redo(Area());
  EXPECT_EQ(Link(), nullptr);
  // Reading the source here is valid because the redone deletion hands it back to an undo step,
  // which keeps it alive.
  EXPECT_EQ(WatchesOf(*only), 0u);
  EXPECT_EQ(CallsOf(kStopWatching), 1u);
  Area().GetUndoManager().Undo(Area());
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(Link()->GetTable(), kTable);
  EXPECT_EQ(Area().GetColumnSource(3), only);
  EXPECT_EQ(WatchesOf(*only), 1u);
}

TEST_F(SheetAreaTableLinkTest, AnUndoStepDroppedWithItsSourceDeletesIt) {
  MakeLink(4);
  Install("a", 3);
  Install("b", 5);
  Area().GetUndoManager().Clear();
  Area().DeleteColumns(3, 1, true, true);
  // The step still owns the source, since an undo would need it.
  ASSERT_FALSE(Journal("deleted a"));

  // Clearing the steps ends the last ownership of the source, so it must be deleted now and not
  // when the area closes.
  Area().GetUndoManager().Clear();

  EXPECT_TRUE(Journal("deleted a"));
}

}  // namespace

}  // namespace sheet_area_table_link_test
