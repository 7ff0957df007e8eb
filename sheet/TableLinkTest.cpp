#include "sheet/TableLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "formula/FormulaContent.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridPane.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "host/VHostWatchOwner.h"
#include "platform/tbport/Memory.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/StubColumnSource.h"

namespace table_link_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using Host = VHostValue;

constexpr int16_t kTable = 7;
constexpr int16_t kRealField = 1;
constexpr int16_t kTextField = 2;

/// A field column as the link sees one: it takes part in the request with
/// its pair, watches its field and counts how often it left the link.
class FieldSource : public StubColumnSource {
 public:
  FieldSource(int32_t column, int16_t table, int16_t field, bool* deleted = nullptr)
      : StubColumnSource(column), table_(table), field_(field), deleted_(deleted) {}
  ~FieldSource() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }

  bool IsFieldSource() const override { return true; }
  // Reading the count right after adding gives the pair's index from 1: the first field source
  // registered gets 1, the next 2. The same number selects the column of the field results.
  void Register(TableLink& link) override {
    link.GetRequest().AddField(table_, field_);
    pairIndex = link.GetRequest().GetCount();
  }
  // The watch is made under the source's own token; StopWatching has to pass the same token with
  // the same watch id to end it.
  void StartWatching(uint32_t watchId, uint32_t callBack) override {
    VHostBridge::WatchField(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                            table_, field_);
  }
  void StopWatching(uint32_t watchId) override { VHostBridge::StopWatching(watchId, GetWatchToken()); }
  // Only sources that stay alive can be asked for this count, so the tests read it on those
  // expected to remain and want 0.
  void LeftLink(TableLink&) override { ++leftLink; }

  int32_t pairIndex = 0;
  int32_t leftLink = 0;

 private:
  int16_t table_;
  int16_t field_;
  bool* deleted_;
};

/// An array column: it has its own count and takes no part in the request.
class ArraySource : public StubColumnSource {
 public:
  ArraySource(int32_t column, int32_t count) : StubColumnSource(column), count_(count) {}
  bool IsArraySource() const override { return true; }
  // An array may answer 0, which the link passes over when it looks for a row count among its
  // arrays.
  int32_t GetCount() override { return count_; }

 private:
  int32_t count_;
};

/// An expression column: it takes an expression index and computes
/// record r as 1000 x its index + r, logging the runs it was asked for.
class ExpressionSource : public StubColumnSource {
 public:
  explicit ExpressionSource(int32_t column) : StubColumnSource(column) {}
  bool IsExpressionSource() const override { return true; }
  void Register(TableLink& link) override { index = link.NextExpressionIndex(); }
  void Evaluate(SheetArea&, VMemoryHandle& results, int32_t first, int32_t count) override;

  int32_t index = 0;
  // Pairs of first record and count, in the order of the calls. Tests compare them with the gap
  // the cache should have left.
  std::vector<std::pair<int32_t, int32_t>> runs;
};

/// Appends a real array of the values to a results handle (made when 0),
/// as the plug-in lays expression results out.
void AppendRealColumn(VMemoryHandle& results, const std::vector<double>& values) {
  using Request = VFieldListRequest;
  // Stays 0 for a new handle: that one is cleared and ends at kFirstResult, so it has no column
  // yet.
  int16_t count = 0;
  if (results == 0) {
    results = gMemoryManager->NewHandleClear(Request::kFirstResult, 0);
  } else {
    // The lock is given up again before the handle is resized, since resizing may move its bytes;
    // the pointer is fetched anew further down.
    count = Host::GetI16(static_cast<uint8_t*>(gMemoryManager->LockHandle(results)), 0);
    gMemoryManager->UnlockHandle(results);
  }
  // Room for one more column record: with one column present the size becomes kFirstResult + 2 x
  // kResultSize. A failed assertion leaves only this function, not the test that called it.
  ASSERT_TRUE(gMemoryManager->SetHandleSizeClear(
      results, static_cast<uint32_t>(Request::kFirstResult + (count + 1) * Request::kResultSize)));
  const auto last = static_cast<int32_t>(values.size());
  // Host arrays have an element 0 in front of the values, so three values take four elements.
  // Values start at index 1 and the stored last index equals their number.
  const ToolboxHandle elements = tbport::NewHandle((last + 1) * Host::kRealElementSize);
  auto* data = static_cast<uint8_t*>(tbport::HLock(elements));
  Host::SetReal(data, 0, 0);
  for (int32_t i = 1; i <= last; ++i) Host::SetReal(data, i * Host::kRealElementSize, values[static_cast<size_t>(i - 1)]);
  tbport::HUnlock(elements);
  auto* bytes = static_cast<uint8_t*>(gMemoryManager->LockHandle(results));
  Host::SetI16(bytes, Request::kResultCount, static_cast<int16_t>(count + 1));
  // The old count is the offset of the new column: with one column present, the new one starts one
  // kResultSize past kFirstResult.
  uint8_t* column = bytes + Request::kFirstResult + count * Request::kResultSize;
  Host::SetI16(column, Request::kResultKind, kHostRealArrayKind);
  Host::SetI32(column, Request::kResultLast, last);
  // The elements are not freed here: from now on the column record refers to them, and they live
  // as long as the results do.
  Host::SetU32(column, Request::kResultHandle, elements);
  gMemoryManager->UnlockHandle(results);
}

// Values are built from the record number and not from the position in the run, so a block pieced
// together from cached and newly computed runs can still be checked: index 2 at record 7 gives
// 2007 whichever run produced it. A column is appended on each call, which makes the order of the
// calls the order of the columns.
void ExpressionSource::Evaluate(SheetArea&, VMemoryHandle& results, int32_t first, int32_t count) {
  runs.emplace_back(first, count);
  std::vector<double> values;
  for (int32_t r = first; r < first + count; ++r) values.push_back(1000.0 * index + r);
  AppendRealColumn(results, values);
}

/// The value of record r of the real field is 10 r; of the text field "t<r>".
double RealOf(int32_t record) { return 10.0 * record; }
std::string TextOf(int32_t record) { return "t" + std::to_string(record); }

/// An area alone of 8 columns and 60 rows, 300 x 400 pixels, over a host
/// table whose selection holds the given number of records.
class LinkFixture {
 public:
  // The selection is made before the link exists, and the log is cleared last so that no set-up
  // call shows up in a test's counts.
  explicit LinkFixture(int32_t selected = 30) : session_(host_, 8, 60) {
    Area().SetSize(300, 400, 0);
    host_.Tables().AddTable(kTable, "Items");
    host_.Tables().AddField(kTable, kRealField, standin::HostKind::kReal, "Price");
    host_.Tables().AddField(kTable, kTextField, standin::HostKind::kText, "Name");
    Select(selected);
    host_.ClearCalls();
  }
  // Release has to run while the area and the host still exist, because it ends the selection
  // watch with the host. The link is not deleted here, as Link handed it to the area.
  ~LinkFixture() {
    if (link_ != nullptr) link_->Release(Area());
  }
  LinkFixture(const LinkFixture&) = delete;
  LinkFixture& operator=(const LinkFixture&) = delete;

  SheetArea& Area() { return session_.GetArea(); }
  standin::StandInHost& HostModel() { return host_; }

  /// Records 1..count of the selection, made as needed.
  void Select(int32_t count) {
    std::vector<int32_t> records;
    for (int32_t r = 1; r <= count; ++r) {
      // Records are made once and reused. After Select(3), Select(5) makes only records 4 and 5,
      // and a smaller selection leaves the extra ones in the table. Since r rises by one, r is
      // also the number of the record being made, which gives it its values.
      while (made_ < r) {
        const int32_t number = host_.Tables().AddRecord(kTable);
        host_.Tables().SetRecordField(kTable, number, kRealField, standin::HostValue::Real(RealOf(r)));
        host_.Tables().SetRecordField(kTable, number, kTextField, standin::HostValue::Text(TextOf(r)));
        numbers_.push_back(number);
        ++made_;
      }
      records.push_back(numbers_[static_cast<size_t>(r - 1)]);
    }
    // With a count of 0 this sets an empty selection rather than leaving the old one. Once a link
    // watches the table, this call is also what makes the host report a change.
    host_.Tables().SetSelection(kTable, records);
  }

  /// The area's link from the first row over the table.
  TableLink& Link(int32_t firstRow, int16_t table = kTable) {
    // The area receives the link as a plain pointer; the fixture keeps its own copy only to
    // install sources and to release the link at the end.
    link_ = new TableLink(firstRow);
    link_->SetTable(table);
    Area().SetTableLink(link_);
    return *link_;
  }
  /// Installs the source in its column, watching.
  template <typename Source>
  Source* Install(Source* source) {
    // The column's item gets the source first, as sources belong to their columns; the link's list
    // and the area's watched references only point to it. AddSource appends, so the order of the
    // Install calls fixes the pair and expression indexes given out later by Update.
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(source->GetColumn()))->SetLinkSource(source, true);
    link_->AddSource(source);
    // Watches are made under the area's watch id, the one the area must use to stop them when the
    // column goes.
    source->StartWatching(Area().GetWatchId(), VHostWatchOwner::GetCallBackToken());
    Area().AddWatchedReference(source);
    return source;
  }

  /// The host's number of record r of the selection.
  int32_t RecordNumber(int32_t r) const { return numbers_[static_cast<size_t>(r - 1)]; }

  int32_t CallsOf(int32_t selector) const {
    int32_t count = 0;
    for (const standin::HostCall& call : host_.Calls()) count += call.selector == selector ? 1 : 0;
    return count;
  }

 private:
  // Must stay ahead of session_: members are built in the order declared and the session's
  // constructor takes the host, and on destruction the session goes first while the host is still
  // there.
  standin::StandInHost host_;
  SheetSession session_;
  TableLink* link_ = nullptr;
  int32_t made_ = 0;
  std::vector<int32_t> numbers_;
};

double RealElement(const LinkElement& element, int32_t index) {
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be used
  // in a function that returns one.
  EXPECT_EQ(element.kind, kHostRealArrayKind);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(element.data));
  // The index is used as it stands, without subtracting 1, because element 0 comes ahead of the
  // first value.
  const double value = Host::GetReal(data, index * Host::kRealElementSize);
  tbport::HUnlock(element.data);
  return value;
}

std::string TextElement(const LinkElement& element, int32_t index) {
  EXPECT_EQ(element.kind, kHostTextArrayKind);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(element.data));
  const uint8_t* slot = data + index * Host::kTextElementSize;
  // A text slot holds a length and a handle of the characters. Both are copied out before the
  // array is unlocked, as the slot pointer must not be used afterwards.
  const int16_t length = Host::GetI16(slot, Host::kTextSlotLength);
  const ToolboxHandle handle = Host::GetU32(slot, Host::kTextSlotHandle);
  tbport::HUnlock(element.data);
  // A slot without a handle stands for an empty text, so there is nothing to lock.
  if (handle == 0) return {};
  const auto* chars = static_cast<const char*>(tbport::HLock(handle));
  std::string text(chars, static_cast<size_t>(length));
  tbport::HUnlock(handle);
  return text;
}

// --- Counting and watching ------------------------------------------------------------------

TEST(TableLinkUpdateTest, CountsTheTablesSelectionAndWatchesIt) {
  struct Case {
    const char* name;
    int32_t selected;
  };
  const Case cases[] = {{"four records", 4}, {"no record", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(c.selected);
    TableLink& link = f.Link(3);
    FieldSource* source = f.Install(new FieldSource(2, kTable, kRealField));
    // A count that neither case expects. Without it, the case with no record could pass on the
    // initial 0 even if Update never counted.
    link.SetRowCount(7);
    f.HostModel().ClearCalls();

    link.Update(f.Area());

    EXPECT_EQ(link.GetRowCount(), c.selected);
    EXPECT_FALSE(link.NeedsRecount());
    EXPECT_EQ(link.GetRequest().GetCount(), 1);
    EXPECT_EQ(source->pairIndex, 1);
    EXPECT_EQ(f.CallsOf(standin::TableModel::kCountSelected), 1);
    EXPECT_EQ(f.CallsOf(standin::WatchModel::kWatchSelection), 1);
    EXPECT_EQ(link.GetSelectionWatcher().GetTable(), kTable);
    EXPECT_TRUE(f.Area().IsWatchedReference(&link.GetSelectionWatcher()));
    // Both ids have to match: the watch must be owned by the area and carry the token of the
    // link's selection watcher, since a report is routed by them.
    bool watched = false;
    for (const auto& watch : f.HostModel().Watches().Watches()) {
      if (watch.target == standin::WatchModel::Target::kSelection && watch.table == kTable) {
        watched = watch.owner == f.Area().GetWatchId() &&
                  watch.watcher == link.GetSelectionWatcher().GetWatchToken();
      }
    }
    EXPECT_TRUE(watched) << "the selection is watched for the area";

    // The first Update cleared the recount and fields-changed flags, so a second one must not
    // reach the host at all.
    f.HostModel().ClearCalls();
    link.Update(f.Area());
    EXPECT_EQ(f.HostModel().Calls().size(), 0u) << "nothing changed: nothing asked";
  }
}

// Array sources add no pair to the request. Once the request is rebuilt empty, the link has no
// table left to count or watch, and the row count comes from the arrays instead: of 0, 6 and 9 the
// first that is not 0 is taken, not the largest.
TEST(TableLinkUpdateTest, WithoutFieldsTheTableGoesAndTheArraysGiveTheCount) {
  LinkFixture f;
  TableLink& link = f.Link(1);
  f.Install(new ArraySource(2, 0));
  f.Install(new ArraySource(3, 6));
  f.Install(new ArraySource(4, 9));
  // Makes Update rebuild the request from the sources; adding an array source by itself asks only
  // for a recount.
  link.SetFieldsChanged();
  f.HostModel().ClearCalls();

  link.Update(f.Area());

  EXPECT_EQ(link.GetTable(), 0);
  EXPECT_EQ(link.GetRowCount(), 6) << "the first count that is not 0";
  EXPECT_EQ(f.CallsOf(standin::TableModel::kCountSelected), 0);
  EXPECT_EQ(f.CallsOf(standin::WatchModel::kWatchSelection), 0);
  EXPECT_FALSE(f.Area().IsWatchedReference(&link.GetSelectionWatcher()));
}

TEST(TableLinkReleaseTest, StopsTheSelectionWatchAndDropsTheBlocks) {
  LinkFixture f;
  TableLink& link = f.Link(1);
  f.Install(new FieldSource(2, kTable, kRealField));
  link.Update(f.Area());
  std::unique_ptr<RowBlock> temporary;
  // Puts a block into the cache, so that Release has one to drop as well as a watch to stop.
  ASSERT_NE(link.GetRowBlock(f.Area(), f.Area().PaneAt(1, 1), 1, temporary), nullptr);
  f.HostModel().ClearCalls();

  link.Release(f.Area());

  EXPECT_EQ(f.CallsOf(standin::WatchModel::kStopWatching), 1);
  EXPECT_FALSE(f.Area().IsWatchedReference(&link.GetSelectionWatcher()));
  EXPECT_EQ(link.GetSelectionWatcher().GetTable(), 0);
  // Looks at the host's own list too: a stop call with a wrong id or token would be counted above
  // and yet leave the watch in place.
  for (const auto& watch : f.HostModel().Watches().Watches()) {
    EXPECT_NE(watch.target, standin::WatchModel::Target::kSelection) << "no selection watch is left";
  }
  f.HostModel().ClearCalls();
  // The link can still fetch after Release. The pane and record are those cached before, so the
  // one request counted next shows that the block had been dropped.
  ASSERT_NE(link.GetRowBlock(f.Area(), f.Area().PaneAt(1, 1), 1, temporary), nullptr);
  EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), 1) << "the cached block went";
}

TEST(TableLinkWatchTest, AHostSelectionChangeSetsRecountAndTellsTheLinkedColumns) {
  LinkFixture f(3);
  TableLink& link = f.Link(1);
  f.Install(new FieldSource(2, kTable, kRealField));
  link.Update(f.Area());
  // Keeps the formula from being computed again on its own, so that a result dropped by the change
  // is still missing when it is checked.
  f.Area().SetAutoRecalculate(false);
  auto* formula = new FormulaContent();
  VUniHandleString text;
  // B2 is column 2, row 2: inside the linked column, and within the link's three records as the
  // link starts at row 1.
  const std::u16string source = u"=B2";
  text.SetFromUniChars(source.data(), 0, static_cast<int32_t>(source.size()));
  ASSERT_TRUE(formula->CompileText(f.Area(), text, 6, 1));
  f.Area().SetCell(6, 1, formula, true);
  // Asking for the kind evaluates the formula, which fills the cached result the test then expects
  // to lose.
  formula->GetValueKind(f.Area(), 6, 1);
  ASSERT_TRUE(formula->HasCachedResult());
  ASSERT_FALSE(link.NeedsRecount());

  // The whole chain runs inside this call: the host reports the new selection, the watcher sets
  // recount and tells the linked columns, and the area updates its link.
  f.Select(5);

  // The area refreshes its link on the host's report: the recount the
  // watcher asked for has run.
  EXPECT_FALSE(link.NeedsRecount());
  EXPECT_FALSE(formula->HasCachedResult()) << "the formula over the linked column is told";
  EXPECT_EQ(link.GetRowCount(), 5);
}

// --- Blocks ---------------------------------------------------------------------------------

TEST(TableLinkBlockTest, PanesOfOnePaneRowShareOneRequest) {
  struct Case {
    const char* name;
    bool splitRows;
    int32_t requests;
  };
  const Case cases[] = {{"two panes of one pane row", false, 1}, {"two pane rows", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(60);
    TableLink& link = f.Link(1);
    f.Install(new FieldSource(2, kTable, kRealField));
    link.Update(f.Area());
    ASSERT_TRUE(f.Area().SplitRowOrColumn(c.splitRows, 1, 150, false, false));
    VGridPane* second = c.splitRows ? f.Area().PaneAt(1, 2) : f.Area().PaneAt(2, 1);
    ASSERT_NE(second, nullptr);
    // Moves the lower pane row well away from the upper one, so its records are not already in the
    // upper block and a request of its own is needed.
    if (c.splitRows) f.Area().ScrollPanes(0, 600, 1, 2, 0);
    // The link starts at row 1, so the row number is also the record number: row - 1 + 1.
    const int32_t secondRecord = f.Area().FirstVisibleRow(second->PaneRow());
    f.HostModel().ClearCalls();

    std::unique_ptr<RowBlock> temporary;
    RowBlock* first = link.GetRowBlock(f.Area(), f.Area().PaneAt(1, 1), 1, temporary);
    RowBlock* other = link.GetRowBlock(f.Area(), second, secondRecord, temporary);

    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(temporary, nullptr) << "pane blocks stay in the cache";
    EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), c.requests);
    // Blocks are cached by pane row and not by pane, so two panes side by side get the very same
    // object while panes one above the other get two.
    EXPECT_EQ(first == other, !c.splitRows);
    EXPECT_TRUE(other->Covers(secondRecord));
  }
}

TEST(TableLinkBlockTest, APaneAsksOnlyForTheLinksRecords) {
  struct Case {
    const char* name;
    int32_t firstRow;
    int32_t selected;
  };
  // The pane shows some 18 rows from row 1.
  const Case cases[] = {{"a link of 3 records from row 1", 1, 3},
                        {"a link of 2 records from row 4", 4, 2},
                        {"a link without records", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(c.selected);
    TableLink& link = f.Link(c.firstRow);
    f.Install(new FieldSource(2, kTable, kRealField));
    link.Update(f.Area());
    std::vector<std::pair<int32_t, int32_t>> asked;
    // Records the range asked for and then passes the call on, so the link still receives a normal
    // answer.
    f.HostModel().Override(VFieldListRequest::kSelector, [&](standin::BlockView block) {
      // The request handle has to be read before the host answers, because the results handle is
      // returned in the same place of the parameter block.
      const ToolboxHandle request = block.U32(266);
      const auto* data = static_cast<const uint8_t*>(tbport::HLock(request));
      asked.emplace_back(Host::GetI32(data, VFieldListRequest::kFirstRecord),
                         Host::GetI32(data, VFieldListRequest::kRecordCount));
      tbport::HUnlock(request);
      f.HostModel().Requests().Answer(VFieldListRequest::kSelector, block);
    });

    std::unique_ptr<RowBlock> temporary;
    RowBlock* block = link.GetRowBlock(f.Area(), f.Area().PaneAt(1, 1), 1, temporary);

    ASSERT_NE(block, nullptr);
    // No records is not a failure: the link answers a block with a count of 0 and does not trouble
    // the host. A null block is kept for a fetch that failed.
    if (c.selected == 0) {
      EXPECT_TRUE(asked.empty());
      EXPECT_EQ(block->recordCount, 0);
      continue;
    }
    // One request, starting at record 1 and ending at the link's last record although the pane
    // shows more rows. For the link from row 4 with two records that is {1, 2}, covering rows 4
    // and 5.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, c.selected}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(block->firstRecord, 1);
    EXPECT_EQ(block->recordCount, c.selected);
    LinkElement element;
    ASSERT_TRUE(link.GetFieldElement(f.Area(), f.Area().PaneAt(1, 1), c.selected, 1, element, temporary));
    EXPECT_EQ(element.count, c.selected);
    // The index counts from the block's first record. As the block starts at record 1, index and
    // record number agree here.
    EXPECT_EQ(element.index, c.selected);
    EXPECT_EQ(RealElement(element, element.index), RealOf(c.selected));
  }
}

// A pane row's block runs from the record at its top row to the one at its
// bottom row: the last row shown draws its record from the same block.
TEST(TableLinkBlockTest, APaneRowsBlockReachesTheRecordOfItsLastVisibleRow) {
  struct Case {
    const char* name;
    int32_t firstRow;
    int32_t scrolled;  // pixels down
  };
  const Case cases[] = {{"a link from row 1", 1, 0},
                        {"a link from row 4", 4, 0},
                        {"a link from row 4, scrolled", 4, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(60);
    TableLink& link = f.Link(c.firstRow);
    f.Install(new FieldSource(2, kTable, kRealField));
    link.Update(f.Area());
    if (c.scrolled != 0) f.Area().ScrollPanes(0, c.scrolled, 1, 1, 0);
    VGridPane* pane = f.Area().PaneAt(1, 1);
    // Rows above the link have no record. With the link from row 4 and row 1 on top, 1 - 4 + 1 is
    // -2, which is raised to record 1; with row 10 on top it would be record 7.
    const int32_t firstShown = std::max(f.Area().FirstVisibleRow(1) - c.firstRow + 1, 1);
    const int32_t lastShown = f.Area().LastVisibleRow(1) - c.firstRow + 1;
    ASSERT_GT(lastShown, firstShown);
    // Makes sure the pane and not the end of the link sets the end of the block; otherwise the
    // expected count below would not test the last visible row.
    ASSERT_LT(lastShown, 60) << "the link runs on past the pane";
    f.HostModel().ClearCalls();

    std::unique_ptr<RowBlock> temporary;
    // Asks for the last record shown rather than the first, so a block ending one row early would
    // not cover it.
    RowBlock* block = link.GetRowBlock(f.Area(), pane, lastShown, temporary);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->firstRecord, firstShown);
    EXPECT_EQ(block->recordCount, lastShown - firstShown + 1);
    LinkElement element;
    ASSERT_TRUE(link.GetFieldElement(f.Area(), pane, lastShown, 1, element, temporary));
    EXPECT_EQ(RealElement(element, element.index), RealOf(lastShown));
    // One request serves both GetRowBlock and GetFieldElement: the second finds the pane row's
    // block in the cache.
    EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), 1);
  }
}

TEST(TableLinkBlockTest, AFailedFetchGivesNoElementAndDropsTheBlock) {
  LinkFixture f(60);
  TableLink& link = f.Link(1);
  f.Install(new FieldSource(2, kTable, kRealField));
  link.Update(f.Area());
  VGridPane* pane = f.Area().PaneAt(1, 1);
  std::unique_ptr<RowBlock> temporary;
  ASSERT_NE(link.GetRowBlock(f.Area(), pane, 1, temporary), nullptr);
  // From here on each field request fails with -1, while records in blocks already cached can
  // still be had without the host.
  f.HostModel().FailSelector(VFieldListRequest::kSelector, -1);

  // Without a pane, a record outside the cached block needs a fetch of its own. When that fails,
  // both the answer and the caller's temporary must be null, so no half-filled block is handed
  // out.
  EXPECT_EQ(link.GetRowBlock(f.Area(), nullptr, 50, temporary), nullptr) << "one record alone";
  EXPECT_EQ(temporary, nullptr);
  f.Area().ScrollPanes(0, 600, 1, 1, 0);
  const int32_t shown = f.Area().FirstVisibleRow(1);
  // The pane showed some 18 rows from row 1, so a first row beyond 20 means that the cached block
  // cannot supply the record and the host has to be asked.
  ASSERT_GT(shown, 20);
  LinkElement element;
  // A kind no column has, so the 0 checked below must have been written by the failing call.
  element.kind = 99;
  EXPECT_FALSE(link.GetFieldElement(f.Area(), pane, shown, 1, element, temporary));
  EXPECT_EQ(element.kind, 0);

  // A status of 0 lets the requests succeed again.
  f.HostModel().FailSelector(VFieldListRequest::kSelector, 0);
  // Back to the rows whose block was cached before the failure. Had that block been kept, record 1
  // would now be found without a request, so the single request counted below shows that it was
  // dropped.
  f.Area().ScrollPanes(0, -600, 1, 1, 0);
  ASSERT_EQ(f.Area().FirstVisibleRow(1), 1);
  f.HostModel().ClearCalls();
  ASSERT_TRUE(link.GetFieldElement(f.Area(), pane, 1, 1, element, temporary));
  EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), 1) << "the pane row's block went with the failure";
  EXPECT_EQ(RealElement(element, element.index), RealOf(1));
}

TEST(TableLinkBlockTest, OneRecordAloneAndAllRecordsUseTemporaryBlocksBuiltOnTheCache) {
  LinkFixture f(30);
  TableLink& link = f.Link(1);
  f.Install(new FieldSource(2, kTable, kRealField));
  f.Install(new FieldSource(3, kTable, kTextField));
  link.Update(f.Area());
  std::unique_ptr<RowBlock> temporary;
  RowBlock* shown = link.GetRowBlock(f.Area(), f.Area().PaneAt(1, 1), 1, temporary);
  ASSERT_NE(shown, nullptr);
  // Copied now because later steps need the number: the cached block holds records 1 to cached,
  // and the gap begins just after it.
  const int32_t cached = shown->recordCount;
  // Both bounds matter: record 2 must be in the cache for the copy without a request, and some of
  // the 30 records must be missing for the fetch of the rest.
  ASSERT_GT(cached, 2);
  ASSERT_LT(cached, 30);
  f.HostModel().ClearCalls();

  LinkElement element;
  // A null pane and a record number give a block of that record alone, so the count and the index
  // are both 1 although the record is 2. The fourth argument is the column: 2 is the text field,
  // installed second.
  ASSERT_TRUE(link.GetFieldElement(f.Area(), nullptr, 2, 2, element, temporary));
  EXPECT_NE(temporary, nullptr);
  EXPECT_EQ(element.count, 1);
  EXPECT_EQ(element.index, 1);
  EXPECT_EQ(TextElement(element, 1), TextOf(2));
  EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), 0) << "copied from the cached block";

  // Record 0 asks for all records: the index is 0, as no single one is meant. The block joins the
  // cached records with one request for those after them, so each record is checked across the
  // seam.
  ASSERT_TRUE(link.GetFieldElement(f.Area(), nullptr, 0, 1, element, temporary));
  EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), 1) << "only the records after the cached ones";
  EXPECT_EQ(element.count, 30);
  EXPECT_EQ(element.index, 0);
  for (int32_t r = 1; r <= 30; ++r) EXPECT_EQ(RealElement(element, r), RealOf(r)) << r;
  ASSERT_TRUE(link.GetFieldElement(f.Area(), nullptr, 0, 2, element, temporary));
  for (int32_t r = 1; r <= 30; ++r) EXPECT_EQ(TextElement(element, r), TextOf(r)) << r;
  // Frees the temporary block with its texts before the cached one is read again. If copying had
  // shared the text handles instead of duplicating them, the cached text would be gone now.
  temporary.reset();
  ASSERT_TRUE(link.GetFieldElement(f.Area(), f.Area().PaneAt(1, 1), 1, 2, element, temporary));
  EXPECT_EQ(TextElement(element, 1), TextOf(1)) << "the cached block keeps its own texts";
}

TEST(TableLinkBlockTest, ExpressionGapsAreComputedByEverySourceInListOrder) {
  LinkFixture f(25);
  TableLink& link = f.Link(1);
  ExpressionSource* first = f.Install(new ExpressionSource(2));
  f.Install(new FieldSource(3, kTable, kRealField));
  ExpressionSource* second = f.Install(new ExpressionSource(4));
  link.Update(f.Area());
  // Indexes are given in list order to expression sources only: the field source between the two
  // takes none, so they get 1 and 2.
  ASSERT_EQ(link.GetExpressionCount(), 2);
  ASSERT_EQ(first->index, 1);
  ASSERT_EQ(second->index, 2);
  std::unique_ptr<RowBlock> temporary;
  RowBlock* shown = link.GetRowBlock(f.Area(), f.Area().PaneAt(1, 1), 1, temporary);
  ASSERT_NE(shown, nullptr);
  const int32_t cached = shown->recordCount;
  const std::vector<std::pair<int32_t, int32_t>> shownRun = {{1, cached}};
  EXPECT_EQ(first->runs, shownRun);
  EXPECT_EQ(second->runs, shownRun);
  first->runs.clear();
  second->runs.clear();

  LinkElement element;
  ASSERT_TRUE(link.GetExpressionElement(f.Area(), nullptr, 0, 2, element, temporary));
  // Only the records behind the cached block are missing: with 18 cached this is {19, 7}, records
  // 19 to 25. Both sources must run although only column 2 was asked for, since the results are
  // appended one column per source and skipping the first would shift the second into its place.
  const std::vector<std::pair<int32_t, int32_t>> gap = {{cached + 1, 25 - cached}};
  EXPECT_EQ(first->runs, gap) << "only what the cache lacks";
  EXPECT_EQ(second->runs, gap);
  EXPECT_EQ(element.count, 25);
  for (int32_t r = 1; r <= 25; ++r) EXPECT_EQ(RealElement(element, r), 2000.0 + r) << r;
  // Record 7 of expression 1 is 1000 x 1 + 7. It has to be read through the element's index, as
  // the block holds this record alone.
  ASSERT_TRUE(link.GetExpressionElement(f.Area(), nullptr, 7, 1, element, temporary));
  EXPECT_EQ(RealElement(element, element.index), 1007.0);
  // The index is one past the expression count of 2, which is answered with false.
  EXPECT_FALSE(link.GetExpressionElement(f.Area(), nullptr, 7, 3, element, temporary))
      << "no third expression";
}

// --- Writing into the cache ------------------------------------------------------------------

/// The host array record of the element's column.
std::vector<uint8_t> ArrayOf(const LinkElement& element) {
  std::vector<uint8_t> array(Host::kArrayRecordSize, 0);
  array[Host::kKind] = static_cast<uint8_t>(element.kind);
  Host::SetI32(array.data(), Host::kLastElement, element.count);
  // The record refers to the element's own handle and copies nothing, so it can be used only while
  // the block behind the element lives.
  Host::SetU32(array.data(), Host::kArrayHandle, element.data);
  return array;
}

/// The element as a text for comparing, by its kind.
std::string ElementText(const LinkElement& element, int32_t index) {
  std::vector<uint8_t> array = ArrayOf(element);
  switch (element.kind) {
    // std::to_string writes six decimals, hence expected texts such as "12.250000" in the cases
    // below.
    case kHostRealArrayKind: return std::to_string(VHostBridge::GetArrayReal(array.data(), index));
    case kHostShortArrayKind: return std::to_string(VHostBridge::GetArrayShort(array.data(), index));
    case kHostLongArrayKind: return std::to_string(VHostBridge::GetArrayLong(array.data(), index));
    case kHostDateArrayKind: {
      VDateRecord date;
      VHostBridge::GetArrayDate(array.data(), index, date);
      return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year);
    }
    case kHostBooleanArrayKind: return VHostBridge::GetArrayBoolean(array.data(), index) ? "true" : "false";
    case kHostTextArrayKind:
    case kHostFixedTextArrayKind: {
      VUniHandleString text;
      VHostBridge::GetArrayText(array.data(), index, text);
      const std::u16string wide = cell_tables_test::Text(text);
      // Cuts each UTF-16 unit to one byte, which is enough for the plain ASCII texts used here.
      return std::string(wide.begin(), wide.end());
    }
    // Puts an unforeseen kind into the text, so a failing comparison shows which kind the column
    // had.
    default: return "kind " + std::to_string(element.kind);
  }
}

VUniHandleString TextValue(const std::u16string& text) {
  VUniHandleString value;
  value.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return value;
}

TEST(TableLinkCacheTest, AWrittenValueGoesIntoTheCachedElementInTheColumnsKind) {
  struct Case {
    const char* name;
    standin::HostKind kind;
    standin::HostValue stored;
    // A maker instead of a value: the cases are of different VValue classes, and
    // UpdateCachedElement takes a reference that is not const, so each run gets a fresh object.
    std::function<std::unique_ptr<VValue>()> value;
    bool time;
    std::string before, after;
  };
  // The column's kind decides what is stored, not the value's: the real 123456.0 ends up as a
  // long, and so does the text "42". With the time flag, "1:02:03" is read as a time and stored as
  // 3600 + 2 x 60 + 3 = 3723 seconds.
  const Case cases[] = {
      {"a real", standin::HostKind::kReal, standin::HostValue::Real(1.5),
       [] { return std::make_unique<VReal>(12.25); }, false, "1.500000", "12.250000"},
      {"an integer", standin::HostKind::kShort, standin::HostValue::Short(4),
       [] { return std::make_unique<VShort>(-7); }, false, "4", "-7"},
      {"a long integer from a real", standin::HostKind::kLong, standin::HostValue::Long(9),
       [] { return std::make_unique<VReal>(123456.0); }, false, "9", "123456"},
      {"a time as seconds", standin::HostKind::kTime, standin::HostValue::Time(60),
       [] { return std::make_unique<VUniHandleString>(TextValue(u"1:02:03")); }, true, "60", "3723"},
      {"a long integer from a text", standin::HostKind::kLong, standin::HostValue::Long(9),
       [] { return std::make_unique<VUniHandleString>(TextValue(u"42")); }, false, "9", "42"},
      {"a date", standin::HostKind::kDate, standin::HostValue::Date(1, 2, 2003),
       [] { return std::make_unique<VDate>(VDateRecord{5, 6, 2024}); }, false, "1/2/2003", "5/6/2024"},
      {"a text", standin::HostKind::kText, standin::HostValue::Text("old"),
       [] { return std::make_unique<VUniHandleString>(TextValue(u"newer")); }, false, "old", "newer"},
      {"a boolean", standin::HostKind::kBoolean, standin::HostValue::Boolean(false),
       [] { return std::make_unique<VBoolean>(1); }, false, "false", "true"},
  };
  // Lies outside the two fields the fixture makes, so each case can add it with a kind of its own.
  constexpr int16_t kField = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(3);
    f.HostModel().Tables().AddField(kTable, kField, c.kind, "Value");
    // All three records hold the same value, so a write that hit the element before or after
    // record 2 would show in the checks of the neighbours.
    for (int32_t r = 1; r <= 3; ++r) f.HostModel().Tables().SetRecordField(kTable, f.RecordNumber(r), kField, c.stored);
    TableLink& link = f.Link(1);
    f.Install(new FieldSource(2, kTable, kField));
    link.Update(f.Area());
    VGridPane* pane = f.Area().PaneAt(1, 1);
    std::unique_ptr<RowBlock> temporary;
    LinkElement element;
    ASSERT_TRUE(link.GetFieldElement(f.Area(), pane, 2, 1, element, temporary));
    ASSERT_EQ(ElementText(element, 2), c.before);
    // The host's table still holds the old value. With no request counted after this point, the
    // new value can only have come from the cached element.
    f.HostModel().ClearCalls();

    std::unique_ptr<VValue> value = c.value();
    link.UpdateCachedElement(2, 1, *value, c.time);

    ASSERT_TRUE(link.GetFieldElement(f.Area(), pane, 2, 1, element, temporary));
    EXPECT_EQ(ElementText(element, 2), c.after);
    EXPECT_EQ(ElementText(element, 1), c.before) << "the others stay";
    EXPECT_EQ(ElementText(element, 3), c.before);
    EXPECT_EQ(f.CallsOf(VFieldListRequest::kSelector), 0);
  }
}

TEST(TableLinkCacheTest, AFixedLengthStringIsCutToItsElementLengthAndNothingUncachedIsWritten) {
  LinkFixture f(3);
  TableLink& link = f.Link(1);
  f.Install(new FieldSource(2, kTable, kRealField));
  link.Update(f.Area());
  // The host answers a fixed-length string array of width 6.
  constexpr int16_t kWidth = 6;
  f.HostModel().Override(VFieldListRequest::kSelector, [&](standin::BlockView block) {
    const int32_t stride = Host::FixedTextStride(kWidth);
    // The width word is followed by four strides: element 0 and the three texts, which start at
    // index 1.
    const ToolboxHandle elements = tbport::NewHandle(Host::kWidthWordSize + 4 * stride);
    auto* data = static_cast<uint8_t*>(tbport::HLock(elements));
    std::memset(data, 0, static_cast<size_t>(Host::kWidthWordSize + 4 * stride));
    Host::SetI16(data, Host::kWidthWord, kWidth);
    const char* texts[] = {"ab", "cd", "ef"};
    for (int32_t i = 1; i <= 3; ++i) {
      uint8_t* at = data + Host::kWidthWordSize + i * stride;
      // The element begins with its length in one byte, and the characters follow.
      at[0] = 2;
      std::memcpy(at + 1, texts[i - 1], 2);
    }
    tbport::HUnlock(elements);
    const ToolboxHandle results = tbport::NewHandle(VFieldListRequest::kFirstResult + VFieldListRequest::kResultSize);
    auto* bytes = static_cast<uint8_t*>(tbport::HLock(results));
    // A single column: the number of columns, then its kind, its last element and its elements'
    // handle, in the order AppendRealColumn writes them.
    Host::SetI16(bytes, 0, 1);
    Host::SetI16(bytes, 2, kHostFixedTextArrayKind);
    Host::SetI32(bytes, 4, 3);
    Host::SetU32(bytes, 8, elements);
    tbport::HUnlock(results);
    // The results go back in the place where the block brought the request's handle.
    block.SetU32(266, results);
  });
  VGridPane* pane = f.Area().PaneAt(1, 1);
  std::unique_ptr<RowBlock> temporary;
  LinkElement element;
  ASSERT_TRUE(link.GetFieldElement(f.Area(), pane, 2, 1, element, temporary));
  EXPECT_EQ(element.kind, kHostFixedTextArrayKind);
  EXPECT_EQ(element.elementLength, kWidth);
  EXPECT_EQ(ElementText(element, 2), "cd");

  // Eight characters for a column of width 6: at most width - 1 = 5 fit, so "abcde" is stored and
  // the next element, "ef", must not be touched.
  VUniHandleString text = TextValue(u"abcdefgh");
  link.UpdateCachedElement(2, 1, text, false);
  // The link has three records, so no cached block covers record 9 and the call must change
  // nothing.
  link.UpdateCachedElement(9, 1, text, false);

  ASSERT_TRUE(link.GetFieldElement(f.Area(), pane, 2, 1, element, temporary));
  EXPECT_EQ(ElementText(element, 2), "abcde");
  EXPECT_EQ(ElementText(element, 1), "ab");
  EXPECT_EQ(ElementText(element, 3), "ef");
  f.HostModel().Override(VFieldListRequest::kSelector, {});
}

// --- Columns --------------------------------------------------------------------------------

TEST(TableLinkColumnsTest, InsertedColumnsMoveTheSourcesAtAndAfterThem) {
  struct Case {
    const char* name;
    int32_t first, count;
    std::vector<int32_t> columns;
  };
  // Sources stand at 3, 4 and 6, and those at or after the insertion move by the count. Inserting
  // one column at 4 leaves 3 alone and gives 5 and 7: the source exactly at the insertion moves
  // too.
  const Case cases[] = {{"left of all", 1, 2, {5, 6, 8}},
                        {"at the second", 4, 1, {3, 5, 7}},
                        {"after all", 7, 3, {3, 4, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableLink link(1);
    // The link only points to these objects on the stack; its destructor frees just the blocks and
    // the sources it read itself.
    StubColumnSource a(3), b(4), d(6);
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddSource(&d);
    link.ShiftColumns(c.first, c.count);
    EXPECT_EQ((std::vector<int32_t>{a.GetColumn(), b.GetColumn(), d.GetColumn()}), c.columns);
  }
}

TEST(TableLinkColumnsTest, RemovedColumnsTakeTheirSourcesOutOfTheLinkAndTheirItems) {
  struct Case {
    const char* name;
    int32_t first, count;
    bool shift;
    // Given as columns before the removal, while left holds those after it. Removing 3 and 4 with
    // shift moves the source at 6 to 4; without shift, a source to the right keeps its column.
    std::vector<int32_t> gone;
    std::vector<int32_t> left;  // columns of the sources left, in list order
  };
  // Sources at columns 3, 4 and 6.
  const Case cases[] = {{"one column, shifting", 4, 1, true, {4}, {3, 5}},
                        {"one column, not shifting", 4, 1, false, {4}, {3, 6}},
                        {"a band of two", 3, 2, true, {3, 4}, {4}},
                        {"no linked column", 5, 1, true, {}, {3, 4, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f;
    TableLink& link = f.Link(1);
    bool deleted[3] = {};
    std::vector<FieldSource*> sources = {f.Install(new FieldSource(3, kTable, kRealField, &deleted[0])),
                                         f.Install(new FieldSource(4, kTable, kRealField, &deleted[1])),
                                         f.Install(new FieldSource(6, kTable, kRealField, &deleted[2]))};
    f.HostModel().ClearCalls();

    link.RemoveColumns(f.Area(), c.first, c.count, c.shift);

    // One stop for each source removed. Update has not run, so there is no selection watch that
    // could add to the count.
    EXPECT_EQ(f.CallsOf(standin::WatchModel::kStopWatching), static_cast<int32_t>(c.gone.size()));
    std::vector<int32_t> left;
    for (int32_t i = 1; i <= link.SourceCount(); ++i) left.push_back(link.GetSource(i)->GetColumn());
    EXPECT_EQ(left, c.left);
    // The columns before the removal. RemoveColumns renumbers the sources but does not move the
    // area's items: after the band of two is removed, the remaining source reports column 4 while
    // the item at 4 must have none.
    const int32_t columns[3] = {3, 4, 6};
    for (int32_t i = 0; i < 3; ++i) {
      const bool gone = std::find(c.gone.begin(), c.gone.end(), columns[i]) != c.gone.end();
      EXPECT_EQ(deleted[i], gone) << columns[i];
      auto* item = static_cast<ColumnInfo*>(f.Area().GetColumnItem(columns[i]));
      if (gone) {
        EXPECT_TRUE(item == nullptr || item->LinkSource() == nullptr) << "out of its item";
      } else {
        // The pointer may be followed only on this branch, since the sources that went have been
        // deleted.
        EXPECT_EQ(sources[static_cast<size_t>(i)]->leftLink, 0);
        EXPECT_TRUE(f.Area().IsWatchedReference(sources[static_cast<size_t>(i)]));
      }
    }
  }
}

// Without sources the column bounds cross, the first being the largest integer and the last 0, so
// no column lies between them. IsEmpty also needs an expression count of 0, which a field source
// leaves as it is.
TEST(TableLinkColumnsTest, RemovingTheLastSourceLeavesAnEmptyLink) {
  LinkFixture f;
  TableLink& link = f.Link(1);
  f.Install(new FieldSource(2, kTable, kRealField));
  ASSERT_FALSE(link.IsEmpty());
  link.RemoveColumns(f.Area(), 2, 1, true);
  EXPECT_TRUE(link.IsEmpty());
  EXPECT_EQ(link.FirstColumn(), INT32_MAX);
  EXPECT_EQ(link.LastColumn(), 0);
}

// --- The record -----------------------------------------------------------------------------

class TableLinkRecordTest : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
  // Builds the link's record by hand in the byte order under test: a version word and four longs,
  // 18 bytes in all. The table is stored as a long although the link keeps it in 16 bits.
  Bytes LinkImage(int16_t version, int32_t firstRow, int32_t rowCount, int32_t table,
                  int32_t count) const {
    Image image(order());
    image.Word(static_cast<uint16_t>(version))
        .Long(static_cast<uint32_t>(firstRow))
        .Long(static_cast<uint32_t>(rowCount))
        .Long(static_cast<uint32_t>(table))
        .Long(static_cast<uint32_t>(count));
    return image.bytes();
  }
  /// The kind the read threw; 0 when it threw nothing.
  int32_t ReadThrows(TableLink& link, const Bytes& image, int32_t* status = nullptr) const {
    int32_t kind = 0;
    const int32_t after = cell_tables_test::ReadBack(image, order(), [&](VStream& in) {
      // The exception is caught inside the callback, so ReadBack can finish and still answer the
      // stream's status.
      try {
        link.Read(in);
      } catch (const LumoLanguageErrorKind& error) {
        kind = error.kind;
      }
    });
    if (status != nullptr) *status = after;
    return kind;
  }
};

TEST_P(TableLinkRecordTest, ALinkWithoutSourcesWritesItsImageAndReadsBackEqual) {
  struct Case {
    const char* name;
    int32_t firstRow, rowCount;
    int16_t table;
    uint32_t storedTable;
  };
  // The 16-bit table is widened with its sign: -3 is stored as 0xFFFFFFFD, not as 0x0000FFFD, and
  // must come back as -3.
  const Case cases[] = {{"table 5", 1, 3, 5, 5}, {"a negative table, sign-extended", 12, 0, -3, 0xFFFFFFFD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableLink link(c.firstRow);
    link.SetRowCount(c.rowCount);
    link.SetTable(c.table);
    const Bytes written =
        cell_tables_test::Written(order(), [&](VStream& out) { EXPECT_EQ(link.Write(out), 0); });
    const Bytes expected = LinkImage(1, c.firstRow, c.rowCount, static_cast<int32_t>(c.storedTable), 0);
    EXPECT_EQ(written, expected);

    // Starts from a first row that no case stores, so the value checked below must have been read
    // from the record.
    TableLink back(99);
    int32_t status = -1;
    EXPECT_EQ(ReadThrows(back, written, &status), 0);
    EXPECT_EQ(status, kStreamOK);
    EXPECT_EQ(back.GetFirstRow(), c.firstRow);
    EXPECT_EQ(back.GetRowCount(), c.rowCount) << "read as stored; the document reader ignores it";
    EXPECT_EQ(back.GetTable(), c.table);
    EXPECT_EQ(back.SourceCount(), 0);
    // A count that was read is only what the document stored; the link still has to count the
    // host's selection anew.
    EXPECT_TRUE(back.NeedsRecount());
  }
}

TEST_P(TableLinkRecordTest, RefusedAndCutRecords) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t kind;    // thrown
    int32_t status;  // after the read when nothing was thrown
  };
  Bytes unknownTag = LinkImage(1, 1, 3, 5, 1);
  const Bytes tagged = Image(order()).Long(0x44594E58).Word(1).Long(2).Word(0).Long(0).Long(0).bytes();
  unknownTag.insert(unknownTag.end(), tagged.begin(), tagged.end());
  // Announces the largest count and then supplies two bytes, fewer than a source's tag needs.
  // Reading has to end at the end of the data with the stream's status, so the count must not be
  // relied on for the number of sources that follow.
  Bytes cut = LinkImage(1, 1, 3, 5, INT32_MAX);
  cut.push_back(0);
  cut.push_back(0);
  const Case cases[] = {
      {"version 2", LinkImage(2, 1, 3, 5, 0), LumoLanguageErrorKind::kVersionTooNew, 0},
      {"tag 'DYNX'", unknownTag, LumoLanguageErrorKind::kUnknownTag, 0},
      {"a count of 2,147,483,647 over 20 bytes", cut, 0, kStreamEndOfData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableLink link(1);
    int32_t status = -1;
    EXPECT_EQ(ReadThrows(link, c.image, &status), c.kind);
    // After an exception the status says nothing the test relies on, so it is compared only when
    // nothing was thrown.
    if (c.kind == 0) {
      EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(link.SourceCount(), 0);
  }
}

TEST_P(TableLinkRecordTest, TheSourcesReadBelongToTheLinkUntilTaken) {
  // The source records here each open with a tag, a word of 1 and the column as a long: 3 for this
  // one, 4 for the method and 2 for the field. The tag decides which class of source is made.
  const Bytes array = Image(order())
                          .Long(0x44594E41)
                          .Word(1)
                          .Long(3)
                          .Word(2)
                          .Long(3)
                          .Long(2)
                          .Word(u'a')
                          .Word(u'r')
                          .Word(u'r')
                          .Word(0)
                          .bytes();
  const Bytes method = Image(order())
                           .Long(0x44594E4B)
                           .Word(1)
                           .Long(4)
                           .Long(1)
                           .Long(4)
                           .Long(2)
                           .Word(u'C')
                           .Word(u'a')
                           .Word(u'l')
                           .Word(u'c')
                           .Word(0)
                           .bytes();
  const Bytes field = Image(order()).Long(0x44594E46).Word(1).Long(2).Word(5).Word(5).Word(3).Word(1).bytes();
  const Bytes unknown = Image(order()).Long(0x44594E58).Word(1).Long(2).Word(0).Long(0).Long(0).bytes();
  // The count is given apart from the records, so an image can announce three sources even though
  // the reading stops sooner.
  auto link = [&](int32_t count, const std::vector<Bytes>& records) {
    Bytes image = LinkImage(1, 2, 7, 5, count);
    for (const Bytes& record : records) image.insert(image.end(), record.begin(), record.end());
    return image;
  };

  {
    SCOPED_TRACE("taken");
    TableLink read(1);
    int32_t status = -1;
    ASSERT_EQ(ReadThrows(read, link(3, {array, method, field}), &status), 0);
    EXPECT_EQ(status, kStreamOK);
    ASSERT_EQ(read.SourceCount(), 3);
    // The list order is that of the records and not of the columns, hence columns 3, 4 and 2.
    // After this call the link has given its sources up, so a second call answers an empty vector.
    std::vector<std::unique_ptr<ColumnSource>> taken = read.TakeSources();
    EXPECT_EQ(read.SourceCount(), 0);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_TRUE(taken[0]->IsArraySource());
    EXPECT_EQ(taken[0]->GetColumn(), 3);
    EXPECT_TRUE(taken[1]->IsExpressionSource());
    EXPECT_EQ(taken[1]->GetColumn(), 4);
    EXPECT_TRUE(taken[2]->IsFieldSource());
    EXPECT_EQ(taken[2]->GetColumn(), 2);
    EXPECT_TRUE(read.TakeSources().empty());
  }
  {
    SCOPED_TRACE("freed with the link; the sanitizer finds a leak");
    TableLink read(1);
    ASSERT_EQ(ReadThrows(read, link(2, {array, method}), nullptr), 0);
    EXPECT_EQ(read.SourceCount(), 2);
  }
  {
    SCOPED_TRACE("reading stopped by a tag after a source");
    TableLink read(1);
    // The array source is read before the unknown tag raises kind 25, and the method after it is
    // never reached. The one source made stays in the list and is freed with the link.
    EXPECT_EQ(ReadThrows(read, link(3, {array, unknown, method}), nullptr), 25);
    EXPECT_EQ(read.SourceCount(), 1);
  }
  {
    SCOPED_TRACE("one removed is the caller's");
    TableLink read(1);
    ASSERT_EQ(ReadThrows(read, link(2, {array, method}), nullptr), 0);
    std::unique_ptr<ColumnSource> removed(read.GetSource(1));
    // RemoveSource has to give up the link's ownership as well as the list entry; otherwise the
    // source would be freed twice, once by removed and once by the link or by whoever takes its
    // sources.
    read.RemoveSource(removed.get());
    std::vector<std::unique_ptr<ColumnSource>> taken = read.TakeSources();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0]->IsExpressionSource());
  }
}

// Runs each record test once per byte order, and names the runs after the order so that a failure
// shows which one broke.
INSTANTIATE_TEST_SUITE_P(BothOrders, TableLinkRecordTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<Order>& info) {
                           return info.param.code == kLittleEndian ? std::string("LittleEndian")
                                                                   : std::string("BigEndian");
                         });

}  // namespace

}  // namespace table_link_test
