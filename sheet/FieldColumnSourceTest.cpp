#include "sheet/FieldColumnSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "formula/FormulaContent.h"
#include "host/VHostBridge.h"
#include "graphics/port/VBitmapPort.h"
#include "grid/VGridPane.h"
#include "host/VHostWatchOwner.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace field_column_source_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using standin::HostKind;
using standin::HostValue;
using standin::TableModel;

constexpr int16_t kOrdersTable = 5;
// A second table, so that a source's own table, or its master table, can differ from the table the
// link runs over.
constexpr int16_t kClientsTable = 6;
// Fields of the orders table.
constexpr int16_t kPrice = 1;     // real
constexpr int16_t kName = 2;      // string
constexpr int16_t kQuantity = 3;  // long integer
constexpr int16_t kStarted = 4;   // time
constexpr int16_t kReserved = 7;  // the host's kind 7
constexpr int16_t kBlob = 8;

// Both flags an editable field needs on a stored record. The editing cases clear one at a time by
// adding the field again with only the other flag.
constexpr uint32_t kEditable = TableModel::kAttribute400 | TableModel::kAttribute800;

constexpr int32_t kLinkColumn = 2;
// Record n therefore sits in row n + 1: records 1 to 4 fill rows 2 to 5, which is the range B2:B5
// that the formula test sums.
constexpr int32_t kFirstRow = 2;

// Host calls the source makes.
constexpr int32_t kGotoSelected = -5;
constexpr int32_t kWriteField = -18;
constexpr int32_t kService2 = -2;
constexpr int32_t kTouchField = -512;
// The next two selectors tell the aggregate paths apart. A field query lets the host compute the
// aggregate, while a field list fetches the records' values, so tests count both and expect one of
// them to stay at 0.
constexpr int32_t kFieldQuery = -510;
constexpr int32_t kFieldList = 504;
constexpr int32_t kWatchField = 501;
constexpr int32_t kStopWatching = 503;

// The prices of the four selected records: any sum of them says which
// records were read.
const double kPrices[] = {1, 10, 100, 1000};

// An area of 6 x 20, 300 x 400 pixels, over the stand-in host, whose orders table has four
// records, all selected.
class FieldColumnSourceTest : public ::testing::Test {
 protected:
  // The host and the session are already built when this body runs, so the tables are added to a
  // host that the area is using. The tests that need the host scripted before the area exists
  // therefore don't use this fixture.
  FieldColumnSourceTest() {
    // Its first pane shows every row of the link.
    Area().SetSize(300, 400, 0);
    TableModel& tables = host_.Tables();
    tables.AddTable(kOrdersTable, "Orders");
    tables.AddField(kOrdersTable, kPrice, HostKind::kReal, "Price", kEditable);
    tables.AddField(kOrdersTable, kName, HostKind::kString, "Name", kEditable);
    tables.AddField(kOrdersTable, kQuantity, HostKind::kLong, "Quantity", kEditable);
    tables.AddField(kOrdersTable, kStarted, HostKind::kTime, "Started", kEditable);
    tables.AddField(kOrdersTable, kReserved, static_cast<HostKind>(7), "Reserved", kEditable);
    tables.AddTable(kClientsTable, "Clients");
    // The clients table has this field but no records, so a count of 4 for a source that shows it
    // can only come from the orders table.
    tables.AddField(kClientsTable, kPrice, HostKind::kReal, "Limit", kEditable);
    std::vector<int32_t> selection;
    for (double price : kPrices) {
      const int32_t record = tables.AddRecord(kOrdersTable);
      tables.SetRecordField(kOrdersTable, record, kPrice, HostValue::Real(price));
      // Quantities are twice the prices (2, 20, 200, 2000), so a value read from the wrong one of
      // these two fields would not pass for the right one.
      tables.SetRecordField(kOrdersTable, record, kQuantity,
                            HostValue::Long(static_cast<int32_t>(price) * 2));
      // The host numbers its records from 0 while the source counts from 1. The name carries the
      // source's number: host record 0 is "n1", host record 3 is "n4".
      tables.SetRecordField(kOrdersTable, record, kName,
                            HostValue::String("n" + std::to_string(record + 1)));
      selection.push_back(record);
    }
    tables.SetSelection(kOrdersTable, selection);
    host_.ClearCalls();
  }

  SheetArea& Area() { return session_.GetArea(); }

  /// A link of the orders table from row 2 over its four records, with the
  /// source in column 2, registered in the link's request.
  TableLink& Link(FieldColumnSource* source) {
    // The steps run in order: the link gets its table, rows and source, the source's pair enters
    // the request, and only then does the area get the link and the column its source. Nothing
    // here deletes the link or the source. A later call gives the area a new link, so a test must
    // go on with the newest source and link.
    auto* link = new TableLink(kFirstRow);
    link->SetTable(kOrdersTable);
    link->SetRowCount(4);
    link->AddSource(source);
    source->Register(*link);
    Area().SetTableLink(link);
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(source->GetColumn()))
        ->SetLinkSource(source, true);
    // Brings the link up to date, so that a test starts with NeedsRecount false. The calls made
    // for this are then dropped from the log, and the counts in a test begin at 0.
    link->Update(Area());
    host_.ClearCalls();
    return *link;
  }

  /// What the source shows for the record in the area's first pane, whose
  /// pane row caches a block of the records it shows.
  std::u16string Shown(FieldColumnSource& source, int32_t record) {
    CellAttributes attributes;
    // The attributes are those of the record's own cell: record 1 is row 2, record 4 is row 5. The
    // text is asked for with a pane, unlike GetValue, so it goes through the block cached for the
    // pane row and repeated calls need not reach the host.
    Area().GetCellAttributes(attributes, source.GetColumn(), kFirstRow + record - 1, true);
    VUniHandleString text;
    source.GetDisplayText(text, Area(), *Area().GetTableLink(), Area().PaneAt(1, 1), record,
                          attributes);
    return cell_tables_test::Text(text);
  }

  int32_t Calls(int32_t selector) const {
    int32_t count = 0;
    for (const standin::HostCall& call : host_.Calls()) count += call.selector == selector;
    return count;
  }

  // The host must stay declared before the session. Members are built in this order and destroyed
  // in reverse, so the session has a living host from its first call to its last.
  standin::StandInHost host_;
  SheetSession session_{host_, 6, 20};
};

VValue* NewText(const char* text) {
  auto* value = new VUniHandleString;
  value->SetFromWinCString(text);
  return value;
}

// --- Editing -------------------------------------------------------------------

// Each case has a host of its own, scripted before the area is made.
TEST(FieldColumnSourceEditing, ReadOnlyFollowsTheTableTheKindAndTheHostsAnswers) {
  // In goesToRecord a case says whether the source had to make the host move to the record. The
  // table, the field number and the field kind settle the answer without that; the host's two
  // queries and the field flags are judged after the move.
  struct Case {
    const char* name;
    int16_t master;
    int16_t field;
    std::function<void(standin::StandInHost&)> script;
    bool readOnly;
    bool goesToRecord;
  };
  const auto none = [](standin::StandInHost&) {};
  const Case kCases[] = {
      {"another table than the master", kClientsTable, kPrice, none, true, false},
      {"field 0", kOrdersTable, 0, none, true, false},
      {"host kind 7", kOrdersTable, kReserved, none, true, false},
      {"host kind above time (blob)", kOrdersTable, kBlob, none, true, false},
      {"editable: -40 false, -533 true, 0x400 and 0x800 set", kOrdersTable, kPrice, none, false,
       true},
      {"-40 answers true", kOrdersTable, kPrice,
       [](standin::StandInHost& host) { host.Tables().SetTableQuery40(kOrdersTable, 1); }, true,
       true},
      {"-533 answers false", kOrdersTable, kPrice,
       [](standin::StandInHost& host) { host.Tables().SetTableQuery533(kOrdersTable, 2, 0); },
       true, true},
      {"flag 0x400 clear", kOrdersTable, kQuantity,
       [](standin::StandInHost& host) {
         // Adding the field again under the same number replaces its flags, here leaving out
         // 0x400. This works because the script runs after the common fields are set up.
         host.Tables().AddField(kOrdersTable, kQuantity, HostKind::kLong, "Quantity",
                                TableModel::kAttribute800);
       },
       true, true},
      {"flag 0x800 clear on a stored record", kOrdersTable, kQuantity,
       [](standin::StandInHost& host) {
         host.Tables().AddField(kOrdersTable, kQuantity, HostKind::kLong, "Quantity",
                                TableModel::kAttribute400);
       },
       true, true},
      {"flag 0x800 clear on a new record", kOrdersTable, kQuantity,
       [](standin::StandInHost& host) {
         // Same flags as in the case before, but the opposite answer is expected. The override
         // turns the move to the record into a call that does nothing, so the host's current
         // record is not a stored one, and a clear 0x800 then doesn't make the field read-only.
         host.Tables().AddField(kOrdersTable, kQuantity, HostKind::kLong, "Quantity",
                                TableModel::kAttribute400);
         // The record stays the new one the host is making.
         host.Override(kGotoSelected, [](standin::BlockView) {});
       },
       false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    TableModel& tables = host.Tables();
    tables.AddField(kOrdersTable, kPrice, HostKind::kReal, "Price", kEditable);
    tables.AddField(kOrdersTable, kReserved, static_cast<HostKind>(7), "Reserved", kEditable);
    tables.AddField(kOrdersTable, kQuantity, HostKind::kLong, "Quantity", kEditable);
    tables.AddField(kOrdersTable, kBlob, HostKind::kBlob, "Attachment", kEditable);
    for (int i = 0; i < 3; ++i) tables.AddRecord(kOrdersTable);
    tables.SetSelection(kOrdersTable, {0, 1, 2});
    // Runs after the common tables are filled, so it can change them, and before the session is
    // made, so the area sees the scripted host from the start.
    c.script(host);
    SheetSession session(host, 6, 20);
    FieldColumnSource source(kLinkColumn, c.master, kOrdersTable, c.field);
    TableLink link(kFirstRow);

    // The link is neither filled nor given to the area: the answer has to come from the source's
    // own numbers and from the host. Record 3 is asked for, which the host must receive as 2.
    EXPECT_EQ(source.IsReadOnly(3, link), c.readOnly);
    int32_t gone = 0;
    for (const standin::HostCall& call : host.Calls()) {
      if (call.selector != kGotoSelected) continue;
      ++gone;
      EXPECT_EQ(call.fields.at0, kOrdersTable);
      EXPECT_EQ(call.fields.at4, 2);  // the host counts from 0
    }
    // Checks the exact number of moves, since a needless one would change the host's current
    // record just to answer a question about editing.
    EXPECT_EQ(gone, c.goesToRecord ? 1 : 0);
  }
}

// --- The link's request and the count ------------------------------------------

TEST_F(FieldColumnSourceTest, SourcesRegisterTheirPairsInTurn) {
  TableLink link(kFirstRow);
  link.SetTable(kOrdersTable);
  FieldColumnSource price(2, kOrdersTable, kOrdersTable, kPrice);
  FieldColumnSource limit(3, kOrdersTable, kClientsTable, kPrice);

  // Each call appends one pair, and the position in the request, counted from 1, becomes the
  // result index. The second pair names the clients table, yet the request itself stays on the
  // link's orders table.
  price.Register(link);
  limit.Register(link);

  EXPECT_EQ(price.GetResultIndex(), 1);
  EXPECT_EQ(limit.GetResultIndex(), 2);
  EXPECT_EQ(link.GetRequest().GetCount(), 2);
  EXPECT_EQ(link.GetRequest().GetTable(), kOrdersTable);
}

TEST_F(FieldColumnSourceTest, TheCountIsTheMasterTablesSelection) {
  // Master and shown table differ on purpose: the count follows the master's selection, so it is 4
  // at first and drops to 1 as soon as the host's selection holds one record. No link takes part.
  FieldColumnSource source(kLinkColumn, kOrdersTable, kClientsTable, kPrice);
  EXPECT_EQ(source.GetCount(), 4);
  host_.Tables().SetSelection(kOrdersTable, {1});
  EXPECT_EQ(source.GetCount(), 1);
}

// --- Reading and writing the host ------------------------------------------------

TEST_F(FieldColumnSourceTest, ValuesComeFromTheLinksBlockOfTheirPair) {
  auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kName);
  Link(source);
  EXPECT_EQ(Shown(*source, 1), u"n1");
  EXPECT_EQ(Shown(*source, 4), u"n4");
  // Two records were shown with a single fetch, because the first call filled the block and the
  // second found its element there.
  EXPECT_EQ(Calls(kFieldList), 1) << "the pane row's block holds every record it shows";

  // GetValue hands back a new value that the caller must delete, hence the unique_ptr. Without a
  // pane it reads through a temporary block rather than the one cached above.
  std::unique_ptr<VValue> value(source->GetValue(Area(), 3, *Area().GetTableLink()));
  VUniHandleString text;
  value->GetText(text, nullptr);
  EXPECT_EQ(cell_tables_test::Text(text), u"n3");

  double number = 0;
  auto* price = new FieldColumnSource(3, kOrdersTable, kOrdersTable, kPrice);
  Link(price);
  ASSERT_TRUE(price->GetNumber(number, 3, *Area().GetTableLink()));
  EXPECT_EQ(number, 100);
  // Record 9 lies beyond the four selected ones. The false return is the sign that there is no
  // number, so a caller must check it before using the output.
  EXPECT_FALSE(price->GetNumber(number, 9, *Area().GetTableLink())) << "no such record";
}

// The caller makes the record current before it writes, as the area does.
TEST_F(FieldColumnSourceTest, AWriteTheHostTakesShowsAtOnceAndIsTouched) {
  auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kName);
  TableLink& link = Link(source);
  // Fills the pane row's block before the write. Without this the later check would prove nothing
  // about the cache, since the text would be fetched fresh from the host.
  ASSERT_EQ(Shown(*source, 2), u"n2");
  // The source writes into whatever record is current in the host, so skipping this step would put
  // the text in the wrong place. The move's own calls are cleared from the log right after it.
  VHostBridge::GotoSelectedRecord(kOrdersTable, 2, 0, 0);
  host_.ClearCalls();

  source->SetValue(NewText("written"), 2, link);

  std::vector<int32_t> made;
  for (const standin::HostCall& call : host_.Calls()) {
    if (call.selector == kWriteField || call.selector == kService2 || call.selector == kTouchField)
      made.push_back(call.selector);
  }
  // The order counts as well as the set: the field is written first, and it is touched only at the
  // end, once the host has taken the value.
  EXPECT_EQ(made, (std::vector<int32_t>{kWriteField, kService2, kTouchField}));
  EXPECT_EQ(host_.Tables().TouchedFields(),
            (std::vector<std::pair<int16_t, int16_t>>{{kOrdersTable, kName}}));
  // Record 2 of the link is record 1 in the host's own numbering.
  EXPECT_EQ(host_.Tables().RecordField(kOrdersTable, 1, kName).text, "written");
  EXPECT_FALSE(link.NeedsRecount());
  host_.ClearCalls();
  EXPECT_EQ(Shown(*source, 2), u"written") << "the cached block took the value";
  EXPECT_EQ(Calls(kFieldList), 0);
}

TEST_F(FieldColumnSourceTest, AWriteTheHostRefusesLeavesTheHostsValueShowing) {
  auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kName);
  TableLink& link = Link(source);
  ASSERT_EQ(Shown(*source, 2), u"n2");
  VHostBridge::GotoSelectedRecord(kOrdersTable, 2, 0, 0);
  // Makes the host refuse the write itself, while the move to the record, made before this line,
  // has succeeded. The source must then stop after one call.
  host_.FailSelector(kWriteField, -1);
  host_.ClearCalls();

  source->SetValue(NewText("refused"), 2, link);

  EXPECT_EQ(Calls(kWriteField), 1);
  EXPECT_EQ(Calls(kService2), 0);
  EXPECT_EQ(Calls(kTouchField), 0);
  EXPECT_TRUE(host_.Tables().TouchedFields().empty());
  EXPECT_EQ(Shown(*source, 2), u"n2") << "the cache kept the host's value";
  // A refusal marks the link for a recount but fetches nothing by itself. The old block goes on
  // serving "n2" until Update runs, and the draw after that makes the one field list call checked
  // below.
  EXPECT_TRUE(link.NeedsRecount());
  link.Update(Area());
  host_.ClearCalls();
  EXPECT_EQ(Shown(*source, 2), u"n2");
  EXPECT_EQ(Calls(kFieldList), 1) << "the next draw asks the host again";
}

// --- Aggregates ---------------------------------------------------------------

TEST_F(FieldColumnSourceTest, AggregatesOverTheWholeLinkAskTheHostOnce) {
  struct Case {
    const char* name;
    // Points at the base class's virtual methods, so one loop can run all the aggregates and each
    // call still reaches the field source's override.
    bool (ColumnSource::*aggregate)(SheetArea&, double&, int32_t, int32_t);
    double expected;
    int32_t code;
  };
  const Case kCases[] = {
      {"sum", &ColumnSource::Sum, 1111, TableModel::kSum},
      {"min", &ColumnSource::Min, 1, TableModel::kMinimum},
      {"max", &ColumnSource::Max, 1000, TableModel::kMaximum},
  };
  auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kPrice);
  Link(source);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    double out = -1;
    // Records 1 to 4 are the whole link, which is the condition for letting the host compute the
    // result. Each price is a different power of ten, so 1 + 10 + 100 + 1000 = 1111 holds only if
    // all four were counted once.
    EXPECT_TRUE((source->*c.aggregate)(Area(), out, 1, 4));
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(Calls(kFieldQuery), 1);
    EXPECT_EQ(Calls(kFieldList), 0);
    for (const standin::HostCall& call : host_.Calls()) {
      if (call.selector != kFieldQuery) continue;
      EXPECT_EQ(call.fields.at0, kOrdersTable);
      EXPECT_EQ(call.fields.at2, kPrice);
    }
  }
}

TEST_F(FieldColumnSourceTest, AggregatesOverPartOfTheLinkFetchThoseRecords) {
  struct Case {
    const char* name;
    bool (ColumnSource::*aggregate)(SheetArea&, double&, int32_t, int32_t);
    int32_t first;
    int32_t last;
    double expected;
  };
  // Each range leaves out at least one end of the link, which forces the fetching path. The sums
  // show which records came back: 2 to 4 gives 10 + 100 + 1000 = 1110, and 1 to 3 gives 1 + 10 +
  // 100 = 111.
  const Case kCases[] = {
      {"sum of rows 2 to the last", &ColumnSource::Sum, 2, 4, 1110},
      {"sum of rows 1 to 3", &ColumnSource::Sum, 1, 3, 111},
      {"min of rows 2 to 3", &ColumnSource::Min, 2, 3, 10},
      {"max of rows 1 to 2", &ColumnSource::Max, 1, 2, 10},
      {"sum of row 3 alone", &ColumnSource::Sum, 3, 3, 100},
  };
  auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kPrice);
  Link(source);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    double out = -1;
    EXPECT_TRUE((source->*c.aggregate)(Area(), out, c.first, c.last));
    EXPECT_EQ(out, c.expected);
    // One fetch covers the whole range, whether it spans one record or three.
    EXPECT_EQ(Calls(kFieldList), 1);
    EXPECT_EQ(Calls(kFieldQuery), 0);
  }

  VRealArray values;
  // Takes the same path as the partial aggregates, but keeps the single numbers. They arrive in
  // record order, and the array counts from 1, so records 2 and 3 become elements 1 and 2.
  EXPECT_TRUE(source->AppendNumbers(Area(), values, 2, 3));
  ASSERT_EQ(values.Count(), 2);
  EXPECT_EQ(values.GetReal(1), 10);
  EXPECT_EQ(values.GetReal(2), 100);
}

TEST_F(FieldColumnSourceTest, AggregatesRefuseBadRangesAndFieldsThatAreNoNumbers) {
  struct Case {
    const char* name;
    int16_t field;
    int32_t first;
    int32_t last;
  };
  // The first three ranges break 1 <= first <= last <= 4 on a numeric field. The last two have a
  // good range but a field kind that is no number; a time is refused too.
  const Case kCases[] = {
      {"first 0", kPrice, 0, 2},
      {"first after last", kPrice, 3, 2},
      {"beyond the selection", kPrice, 2, 5},
      {"a string field", kName, 1, 4},
      {"a time field", kStarted, 1, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, c.field);
    Link(source);
    double out = -1;
    VRealArray values;
    EXPECT_FALSE(source->Sum(Area(), out, c.first, c.last));
    EXPECT_FALSE(source->Min(Area(), out, c.first, c.last));
    EXPECT_FALSE(source->AppendNumbers(Area(), values, c.first, c.last));
    // A refused aggregate leaves the caller's variable as it was, here -1, and is decided before
    // any query or fetch of values reaches the host.
    EXPECT_EQ(out, -1);
    EXPECT_EQ(Calls(kFieldQuery) + Calls(kFieldList), 0);
  }
}

// --- Widths -------------------------------------------------------------------

TEST_F(FieldColumnSourceTest, FixedWidthKindsMeasureTheirSampleInTheCellsFont) {
  VUniStr255 yes;
  VUniStr255 no;
  current_locale::BooleanText(yes, true);
  current_locale::BooleanText(no, false);
  // The sample for a boolean is the longer of the locale's two words, so the column fits both.
  // With equal lengths the first is taken, and a space is added in either case.
  std::u16string longer = cell_tables_test::Text(yes.GetLength() >= no.GetLength() ? yes : no);
  longer += u" ";
  struct Case {
    HostKind kind;
    std::u16string sample;  // empty: measures 0
  };
  const Case kCases[] = {
      {HostKind::kReal, u"999 999 999.99"}, {HostKind::kDate, u" 99/99/9999"},
      {HostKind::kBoolean, longer},         {HostKind::kShort, u"9 999 999"},
      {HostKind::kLong, u"999 999 999"},    {HostKind::kTime, u" 99:99:99"},
      {HostKind::kBlob, u""},               {HostKind::kUndefined, u""},
  };
  constexpr int16_t kMeasured = 9;
  VUniStr255 face;
  face.SetFromWinCString("Arial");
  CellAttributes attributes;
  attributes.font = Area().FontIdByName(face);
  attributes.size = 18;
  attributes.face = 0;
  TableLink link(kFirstRow);
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The same field number is defined anew for each case, so only the host kind changes between
    // the measurements.
    host_.Tables().AddField(kOrdersTable, kMeasured, c.kind, "Measured");
    FieldColumnSource source(kLinkColumn, kOrdersTable, kOrdersTable, kMeasured);
    VBitmapPort port;
    int32_t expected = 0;
    if (!c.sample.empty()) {
      // The expected width is measured on a separate port with the font set by hand. The port
      // passed to the source is left as created, so the source must itself set the font from the
      // cell's attributes for the widths to agree.
      VBitmapPort reference;
      reference.SetFontName(face);
      reference.SetFontSize(18, false);
      VUniStr255 sample;
      sample.SetFromUniChars(c.sample.data(), 0, static_cast<int32_t>(c.sample.size()));
      int32_t height = 0;
      reference.MeasureTextBlock(sample, &expected, &height);
      // One pixel is added to the measured sample. Kinds without a sample skip this and stay at 0,
      // not 1.
      expected += 1;
    }
    EXPECT_EQ(source.MeasureWidth(Area(), link, nullptr, 1, port, attributes), expected);
  }
}

// --- Kinds, names and copies ------------------------------------------------------

TEST_F(FieldColumnSourceTest, KindsFollowTheHostFieldKind) {
  struct Case {
    int16_t field;
    int32_t hostKind;
    int32_t elementKind;
    int32_t arrayKind;
  };
  // The host's kind number, the kind of a single element and the kind of an array of them are
  // three separate numberings, so each has its own column here.
  const Case kCases[] = {
      {kPrice, 1, kRealKind, kRealArrayKind},
      {kName, 0, kTextKind, kTextArrayKind},
      {kQuantity, 9, kLongKind, kLongArrayKind},
      {kStarted, 11, kTimeKind, kTimeArrayKind},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field);
    FieldColumnSource source(kLinkColumn, kOrdersTable, kOrdersTable, c.field);
    EXPECT_EQ(source.GetHostKind(), c.hostKind);
    EXPECT_EQ(source.GetElementKind(), c.elementKind);
    EXPECT_EQ(source.GetArrayKind(), c.arrayKind);
    EXPECT_TRUE(source.IsFieldSource());
    EXPECT_FALSE(source.IsArraySource());
    EXPECT_FALSE(source.IsExpressionSource());
  }
}

TEST_F(FieldColumnSourceTest, TheReferenceTextIsTheFieldsShownName) {
  FieldColumnSource source(kLinkColumn, kOrdersTable, kOrdersTable, kQuantity);
  VUniStr255 text;
  source.GetReferenceText(text);
  EXPECT_EQ(cell_tables_test::Text(text), u"[Orders]Quantity");

  // With the host's other numbering on, the shown numbers still name the
  // same field, though as stored numbers they name another.
  TableModel& tables = host_.Tables();
  // Maps table 5 to 9 and field 3 to 4, and gives that other pair names of its own. An answer of
  // "[Shown]Count" would mean that mapped numbers had been taken for stored ones.
  tables.AddTable(9, "Shown");
  tables.AddField(9, 4, HostKind::kLong, "Count");
  tables.MapTable(kOrdersTable, 9);
  tables.MapField(kOrdersTable, kQuantity, 4);
  tables.SetNumberingActive(true);
  // Empties the text so that the second check can't pass on what the first call left there.
  text.SetEmpty(false);
  source.GetReferenceText(text);
  EXPECT_EQ(cell_tables_test::Text(text), u"[Orders]Quantity");
}

TEST_F(FieldColumnSourceTest, AClonesSettingsAndItsTimeFlagComeFromTheHost) {
  // Every setting differs from what a default would give, the result index 3 included, so a value
  // that the clone failed to take over would show.
  FieldColumnSource source(4, kOrdersTable, kOrdersTable, kStarted, 3);
  std::unique_ptr<ColumnSource> clone(source.Clone());
  auto* field = dynamic_cast<FieldColumnSource*>(clone.get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetColumn(), 4);
  EXPECT_EQ(field->GetMasterTable(), kOrdersTable);
  EXPECT_EQ(field->GetTable(), kOrdersTable);
  EXPECT_EQ(field->GetField(), kStarted);
  EXPECT_EQ(field->GetResultIndex(), 3);
  EXPECT_TRUE(field->IsTime());

  FieldColumnSource price(4, kOrdersTable, kOrdersTable, kPrice);
  // Sets a time flag that contradicts the host's real field. The clone comes out without it,
  // because the flag is derived again from the host's kind and not copied.
  price.SetTime(true);
  std::unique_ptr<ColumnSource> priceClone(price.Clone());
  EXPECT_FALSE(priceClone->IsTime());
}

// --- Watching -------------------------------------------------------------------

TEST_F(FieldColumnSourceTest, TheSourceWatchesItsFieldForTheArea) {
  FieldColumnSource source(kLinkColumn, kOrdersTable, kOrdersTable, kQuantity);
  const uint32_t watchId = Area().GetWatchId();

  source.StartWatching(watchId, VHostWatchOwner::GetCallBackToken());
  EXPECT_EQ(Calls(kWatchField), 1);
  ASSERT_EQ(host_.Watches().Watches().size(), 1u);
  const auto& watch = host_.Watches().Watches().front();
  // A watch carries two identities: the owner is the area's watch id, while the watcher is the
  // source's own token. StopWatching is given only the owner's id.
  EXPECT_EQ(watch.owner, watchId);
  EXPECT_EQ(watch.watcher, source.GetWatchToken());
  EXPECT_EQ(watch.callBack, VHostWatchOwner::GetCallBackToken());
  EXPECT_EQ(watch.table, kOrdersTable);
  EXPECT_EQ(watch.field, kQuantity);

  source.StopWatching(watchId);
  EXPECT_EQ(Calls(kStopWatching), 1);
  EXPECT_TRUE(host_.Watches().Watches().empty());
}

// --- The host's changes -------------------------------------------------------------

TEST_F(FieldColumnSourceTest, AHostChangeRecountsTheLinkAndTellsTheLinkedRows) {
  auto* source = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kPrice);
  TableLink& link = Link(source);
  auto* formula = new FormulaContent();
  VUniHandleString sum;
  sum.SetFromWinCString("=SUM(B2:B5)");
  ASSERT_TRUE(formula->CompileText(Area(), sum, 4, 8));
  // The formula's cell, column 4 row 8, lies outside the range it sums, so it doesn't refer to
  // itself.
  Area().SetCell(4, 8, formula, true);
  double value = 0;
  // Evaluates once so that the formula holds a cached result; otherwise the later check that it
  // was dropped would be empty.
  ASSERT_TRUE(formula->GetNumber(value, Area(), 4, 8));
  EXPECT_EQ(value, 1111);
  ASSERT_FALSE(link.NeedsRecount());

  // Host record 3 is the link's fourth, so 1000 becomes 5000 and the sum becomes 1 + 10 + 100 +
  // 5000 = 5111. The change reaches the sheet through the OnHostChange call that follows, which
  // stands in for the host's notice.
  host_.Tables().SetRecordField(kOrdersTable, 3, kPrice, HostValue::Real(5000));
  source->OnHostChange(Area());

  EXPECT_TRUE(link.NeedsRecount());
  EXPECT_FALSE(formula->HasCachedResult());
  ASSERT_TRUE(formula->GetNumber(value, Area(), 4, 8));
  EXPECT_EQ(value, 5111);
}

TEST_F(FieldColumnSourceTest, ASourceThatLeftTakesItsPairOutOfTheNextRequest) {
  auto* price = new FieldColumnSource(kLinkColumn, kOrdersTable, kOrdersTable, kPrice);
  TableLink& link = Link(price);
  FieldColumnSource name(3, kOrdersTable, kOrdersTable, kName);
  // Register is not called for this source directly; its pair is in place, at index 2, once the
  // link has been updated.
  link.AddSource(&name);
  link.Update(Area());
  ASSERT_EQ(link.GetRequest().GetCount(), 2);
  ASSERT_EQ(name.GetResultIndex(), 2);

  // The source leaves before it is removed, and the update afterwards builds the request from the
  // sources that remain. The other source thus moves from index 2 to 1, so a result index must not
  // be kept across an update.
  price->LeftLink(link);
  link.RemoveSource(price);
  link.Update(Area());

  EXPECT_EQ(link.GetRequest().GetCount(), 1);
  EXPECT_EQ(name.GetResultIndex(), 1);
  // This source lives on the stack, while the link belongs to the fixture's area and outlives the
  // test body. It must be taken out before it goes.
  link.RemoveSource(&name);
}

// --- The record -------------------------------------------------------------------

class FieldColumnSourceRecordTest : public FieldColumnSourceTest,
                                    public ::testing::WithParamInterface<Order> {};

INSTANTIATE_TEST_SUITE_P(Orders, FieldColumnSourceRecordTest, ::testing::ValuesIn(kOrders));

// Builds the expected image independently of WriteRecord: tag, version, column, master table,
// table, field and result index. Tag and column are longs and the rest words, 18 bytes in all. The
// version is a parameter so that a record too new to read can be made.
Bytes FieldRecord(int16_t order, int16_t version) {
  return Image(order)
      .Long(FieldColumnSource::kRecordTag)
      .Word(static_cast<uint16_t>(version))
      .Long(2)
      .Word(kOrdersTable)
      .Word(kOrdersTable)
      .Word(kStarted)
      .Word(1)
      .bytes();
}

TEST_P(FieldColumnSourceRecordTest, TheRecordIsWrittenFieldByFieldAndReadBack) {
  const int16_t order = GetParam().code;
  FieldColumnSource source(2, kOrdersTable, kOrdersTable, kStarted, 1);
  const Bytes written =
      cell_tables_test::Written(order, [&](VStream& stream) { source.WriteRecord(stream); });
  EXPECT_EQ(written, FieldRecord(order, 1));

  std::unique_ptr<ColumnSource> read;
  const int32_t status = cell_tables_test::ReadBack(written, order, [&](VStream& stream) {
    // The tag is read by the caller, and ReadRecord uses it to pick the kind of source; the stream
    // then stands at the version word.
    const int32_t tag = stream.GetLong();
    read.reset(ColumnSource::ReadRecord(stream, tag));
  });
  EXPECT_EQ(status, kStreamOK);
  auto* field = dynamic_cast<FieldColumnSource*>(read.get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetColumn(), 2);
  EXPECT_EQ(field->GetMasterTable(), kOrdersTable);
  EXPECT_EQ(field->GetTable(), kOrdersTable);
  EXPECT_EQ(field->GetField(), kStarted);
  EXPECT_EQ(field->GetResultIndex(), 1);
  EXPECT_TRUE(field->IsTime());  // the host's field is a time
}

TEST_P(FieldColumnSourceRecordTest, ANewerVersionIsRefusedAndACutRecordReadsNothing) {
  const int16_t order = GetParam().code;
  EXPECT_TRUE(cell_tables_test::ThrowsVersionTooNew([&] {
    cell_tables_test::ReadBack(FieldRecord(order, 2), order, [](VStream& stream) {
      const int32_t tag = stream.GetLong();
      delete ColumnSource::ReadRecord(stream, tag);
    });
  }));

  Bytes cut = FieldRecord(order, 1);
  // One byte less cuts the result index, the last word, in half, so everything before it still
  // reads well and only the end fails.
  cut.resize(cut.size() - 1);
  // Starts from a pointer that isn't null, so the null checked below must have been stored by the
  // read. It is never dereferenced.
  ColumnSource* read = reinterpret_cast<ColumnSource*>(1);
  const int32_t status = cell_tables_test::ReadBack(cut, order, [&](VStream& stream) {
    const int32_t tag = stream.GetLong();
    read = ColumnSource::ReadRecord(stream, tag);
  });
  EXPECT_NE(status, kStreamOK);
  EXPECT_EQ(read, nullptr);
}

// The link's record holds the source's record after its own fields.
TEST_P(FieldColumnSourceRecordTest, TheLinkRecordHoldsTheFieldSource) {
  const int16_t order = GetParam().code;
  // After a leading word the link writes four longs, the row count 3 and the table among them, and
  // then the source's own record with its tag. The link stores its table as a long, the source as
  // a word.
  const Bytes image = Image(order)
                          .Word(1)
                          .Long(1)
                          .Long(3)
                          .Long(kOrdersTable)
                          .Long(1)
                          .Long(FieldColumnSource::kRecordTag)
                          .Word(1)
                          .Long(2)
                          .Word(kOrdersTable)
                          .Word(kOrdersTable)
                          .Word(3)
                          .Word(1)
                          .bytes();
  // The literal bytes are laid out for this order only. They check the image builder itself, which
  // the comparisons in both directions rely on.
  if (order == kLittleEndian) {
    const Bytes documented = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                              0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x46, 0x4E,
                              0x59, 0x44, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00,
                              0x05, 0x00, 0x03, 0x00, 0x01, 0x00};
    ASSERT_EQ(image, documented);
  }
  TableLink link(1);
  link.SetTable(kOrdersTable);
  link.SetRowCount(3);
  FieldColumnSource source(2, kOrdersTable, kOrdersTable, kQuantity, 1);
  link.AddSource(&source);
  EXPECT_EQ(cell_tables_test::Written(order, [&](VStream& stream) { link.Write(stream); }), image);
  // Taken out before the end of the scope, because the source was declared after the link and is
  // therefore destroyed first.
  link.RemoveSource(&source);

  // Starts at row 9 so that the first row of 1 seen after reading must have come from the stream.
  TableLink read(9);
  EXPECT_EQ(cell_tables_test::ReadBack(image, order, [&](VStream& stream) { read.Read(stream); }),
            kStreamOK);
  EXPECT_EQ(read.GetFirstRow(), 1);
  EXPECT_EQ(read.GetRowCount(), 3);
  EXPECT_EQ(read.GetTable(), kOrdersTable);
  ASSERT_EQ(read.SourceCount(), 1);
  auto* field = dynamic_cast<FieldColumnSource*>(read.GetSource(1));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetColumn(), 2);
  EXPECT_EQ(field->GetMasterTable(), kOrdersTable);
  EXPECT_EQ(field->GetTable(), kOrdersTable);
  EXPECT_EQ(field->GetField(), kQuantity);
  EXPECT_EQ(field->GetResultIndex(), 1);
  EXPECT_FALSE(field->IsTime());
}

}  // namespace

}  // namespace field_column_source_test
