/*
 * Exercises the bridge's table, field, record and variable wrappers against a simulated host,
 * checking both what a call sends and what the wrapper makes of the answer. A fixture fills the
 * host's table model and starts the bridge; a test then adjusts the model, calls a wrapper and
 * inspects the recorded host calls. LastCall() follows the latest call, so its checks must stand
 * directly behind the wrapper they concern. Failures are switched on per selector with
 * FailSelector and stay on until set back to 0, while Override supplies a hand-written answer for
 * block-level checks.
 */
#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/ToolboxTypes.h"
#include "testing/host/BlockImage.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/TableModel.h"

namespace vhost_bridge_data_test {

namespace {

using namespace host_value_test;
using standin::BlockImage;
using standin::BlockView;
using standin::HostKind;
using standin::HostValue;
using standin::TableModel;

// The int16_t base lets these names go straight into the wrappers' number parameters. 9 is never
// added to the model, so a lookup with kNoTable has to fail in the host.
enum Table : int16_t { kCustomers = 1, kOrders = 2, kNoTable = 9 };
// Field numbers count within a table, so kName and kTotal are both 1 and mean something only
// together with their table.
enum Field : int16_t { kName = 1, kBalance = 2, kNotes = 3, kTotal = 1, kNoField = 9 };

// Two tables: Customers (listed) with a string, a real and a text field
// that differ in listing and attributes, and Orders (not listed).
class VHostBridgeData : public HostValueTest {
 protected:
  // The fields are chosen to differ from one another, so a wrapper that reads the wrong attribute
  // gives a wrong answer for at least one of them.
  void SetUp() override {
    TableModel& tables = host_.Tables();
    tables.AddTable(kCustomers, "Customers");
    tables.AddField(kCustomers, kName, HostKind::kString, "Name", TableModel::kAttribute800);
    tables.AddField(kCustomers, kBalance, HostKind::kReal, "Balance", TableModel::kAttribute400);
    // Notes is the one field that is not listed and the one for which IsFieldFlag100Clear must
    // answer false.
    tables.AddField(kCustomers, kNotes, HostKind::kText, "Notes",
                    TableModel::kHiddenFromMenus | TableModel::kAttribute400, false);
    tables.AddTable(kOrders, "Orders", false);
    tables.AddField(kOrders, kTotal, HostKind::kLong, "Total");
    // Tests that count calls without ClearCalls(), such as Service306MakesNoCallForALocalVariable,
    // rely on the call list still being empty when SetUp ends.
    StartBridge();
  }
};

// Starts from a new string, so an empty result does not show that the wrapper cleared old text;
// tests that need this proof put "stale" in first.
std::u16string TableName(int16_t table, bool numbering = false) {
  VUniStr255 name;
  VHostBridge::GetTableName(name, table, numbering);
  return Text(name);
}

std::u16string FieldName(int16_t table, int16_t field, bool numbering = false) {
  VUniStr255 name;
  VHostBridge::GetFieldName(name, table, field, numbering);
  return Text(name);
}

// The stale text makes an empty result meaningful: the wrapper must have cleared the name itself
// when one of its lookups failed.
std::u16string DisplayName(int16_t table, int16_t field, bool numbering = false) {
  VUniStr255 name;
  Put(name, u"stale");
  VHostBridge::GetFieldDisplayName(name, table, field, numbering);
  return Text(name);
}

TEST_F(VHostBridgeData, NamesComeFromTheHostsStructure) {
  EXPECT_EQ(TableName(kCustomers), u"Customers");
  EXPECT_EQ(host_.LastCall().selector, -11);
  // at0 holds the table, at2 the field and at284 the numbering flag, at the same offsets the block
  // test further down writes with Put16 and Put32.
  EXPECT_EQ(host_.LastCall().fields.at0, kCustomers);
  EXPECT_EQ(host_.LastCall().fields.at284, 0);
  // No numbering map is active here, so passing true changes at284 to 911 but table 2 is still
  // found by its stored number.
  EXPECT_EQ(TableName(kOrders, true), u"Orders");
  EXPECT_EQ(host_.LastCall().fields.at284, 911);

  EXPECT_EQ(FieldName(kCustomers, kBalance), u"Balance");
  EXPECT_EQ(host_.LastCall().selector, -12);
  EXPECT_EQ(host_.LastCall().fields.at2, kBalance);
  EXPECT_EQ(FieldName(kOrders, kTotal, true), u"Total");
  EXPECT_EQ(host_.LastCall().fields.at284, 911);

  // The display name is put together from two host answers, the table's name (selector -11) in
  // brackets and the field's name (-12).
  EXPECT_EQ(DisplayName(kCustomers, kName), u"[Customers]Name");
  EXPECT_EQ(DisplayName(kOrders, kTotal), u"[Orders]Total");
}

TEST_F(VHostBridgeData, NamesAreEmptyWhenTheHostFails) {
  EXPECT_EQ(TableName(kNoTable), u"");
  EXPECT_EQ(FieldName(kCustomers, kNoField), u"");
  EXPECT_EQ(DisplayName(kNoTable, kName), u"");
  EXPECT_EQ(DisplayName(kCustomers, kNoField), u"");

  // With only the table lookup failing, the display name must come out empty as a whole and not as
  // a bare field name.
  host_.FailSelector(-11, 1);
  VUniStr255 name;
  Put(name, u"stale");
  VHostBridge::GetTableName(name, kCustomers, false);
  EXPECT_EQ(Text(name), u"");
  EXPECT_EQ(DisplayName(kCustomers, kName), u"");
  // The table lookup has to work again before the field lookup is made to fail; otherwise the last
  // display name check would pass because of -11 and prove nothing about -12.
  host_.FailSelector(-11, 0);
  host_.FailSelector(-12, 1);
  Put(name, u"stale");
  VHostBridge::GetFieldName(name, kCustomers, kName, false);
  EXPECT_EQ(Text(name), u"");
  EXPECT_EQ(DisplayName(kCustomers, kName), u"");
}

// Stored table 1 shows as 4 and its field 2 as 7; table 2 has no pair.
TEST_F(VHostBridgeData, NumberingMapsConvertInPlaceOnlyWhileAMapIsActive) {
  host_.Tables().MapTable(kCustomers, 4);
  host_.Tables().MapField(kCustomers, kBalance, 7);
  // back selects the direction: false goes from stored to shown numbers, true from shown to
  // stored. table and field are the input of the call.
  struct Case {
    bool active;
    bool back;
    int16_t table, field;
    bool ok;
    int16_t mappedTable, mappedField;
  };
  // Without an active map both directions succeed and leave the numbers alone. With one, 1,2
  // becomes 4,7 and 4,7 becomes 1,2, while field 0 stays 0 and just the table is converted. Stored
  // numbers 1,2 sent backwards are refused, because no table is shown as 1.
  const Case kCases[] = {
      {false, false, kCustomers, kBalance, true, kCustomers, kBalance},
      {false, true, 4, 7, true, 4, 7},
      {true, false, kCustomers, kBalance, true, 4, 7},
      {true, true, 4, 7, true, kCustomers, kBalance},
      {true, false, kCustomers, 0, true, 4, 0},
      {true, false, kOrders, kTotal, false, kOrders, kTotal},
      {true, true, kCustomers, kBalance, false, kCustomers, kBalance},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.active << c.back << " " << c.table << "," << c.field);
    host_.Tables().SetNumberingActive(c.active);
    host_.ClearCalls();
    // The wrappers convert through the pointers, so they work on copies; the row's own numbers are
    // needed below to check what was sent.
    int16_t table = c.table;
    int16_t field = c.field;
    const bool ok = c.back ? VHostBridge::MapFieldNumbersBack(&table, &field)
                           : VHostBridge::MapFieldNumbers(&table, &field);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(table, c.mappedTable);
      EXPECT_EQ(field, c.mappedField);
    }
    // The first call (-301) asks whether a map is active, and only a yes leads to the second,
    // which converts. The assertion also guards the index 1 used below.
    ASSERT_EQ(host_.Calls().size(), c.active ? 2u : 1u);
    EXPECT_EQ(host_.Calls()[0].selector, -301);
    if (!c.active) continue;
    EXPECT_EQ(host_.Calls()[1].selector, c.back ? -303 : -383);
    // The host must receive the numbers as they were before conversion.
    EXPECT_EQ(host_.Calls()[1].fields.at0, c.table);
    EXPECT_EQ(host_.Calls()[1].fields.at2, c.field);
  }
}

// Shown numbers with the flag set reach the stored table and field.
TEST_F(VHostBridgeData, TheFlagAsksForShownNumbers) {
  host_.Tables().MapTable(kCustomers, 4);
  host_.Tables().MapField(kCustomers, kBalance, 7);
  host_.Tables().SetNumberingActive(true);
  // 4,7 are shown numbers and resolve to stored 1,2. The next check reaches the same field by its
  // stored numbers with the flag off, even though the map is active.
  EXPECT_EQ(DisplayName(4, 7, true), u"[Customers]Balance");
  EXPECT_EQ(DisplayName(kCustomers, kBalance, false), u"[Customers]Balance");
  // With the flag set, 1 is taken as a shown number, and no table is shown as 1, so the lookup
  // fails and the name is empty.
  EXPECT_EQ(DisplayName(kCustomers, kBalance, true), u"");
}

TEST_F(VHostBridgeData, TheStructureWalksTablesFieldsKindsListingAndAttributes) {
  // The three values test widths and sign: -7 must survive as a negative 16-bit number, and 70000
  // does not fit in 16 bits.
  host_.Tables().SetFieldProperties(kCustomers, kBalance, 5, -7, 70000);
  // Unlisted tables count too: Orders is not listed, yet the answer is 2. The same holds for the
  // unlisted Notes among the 3 fields of Customers.
  EXPECT_EQ(VHostBridge::CountTables(false), 2);
  EXPECT_EQ(host_.LastCall().selector, -9);
  EXPECT_EQ(host_.LastCall().fields.at284, 0);
  EXPECT_EQ(VHostBridge::CountTables(true), 2);
  EXPECT_EQ(host_.LastCall().fields.at284, 911);
  EXPECT_EQ(VHostBridge::CountFields(kCustomers, false), 3);
  EXPECT_EQ(host_.LastCall().selector, -10);
  EXPECT_EQ(host_.LastCall().fields.at0, kCustomers);
  EXPECT_EQ(VHostBridge::CountFields(kOrders, true), 1);
  EXPECT_EQ(host_.LastCall().fields.at284, 911);

  EXPECT_TRUE(VHostBridge::IsTableListed(kCustomers, false));
  EXPECT_FALSE(VHostBridge::IsTableListed(kOrders, false));

  // hasNo100 is the inverted flag: true means the field does not carry it. The other two attribute
  // columns are true when the flag is set.
  struct Case {
    int16_t table, field;
    int32_t kind;
    bool listed, hasNo100, has400, has800;
  };
  // Kind 0 is a real answer, the string field's. GetFieldKind reports failure as -1, so a caller
  // must not take 0 for an error.
  const Case kCases[] = {
      {kCustomers, kName, 0, true, true, false, true},
      {kCustomers, kBalance, 1, true, true, true, false},
      {kCustomers, kNotes, 2, false, false, true, false},
      {kOrders, kTotal, 9, true, true, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.table << "," << c.field);
    EXPECT_EQ(VHostBridge::GetFieldKind(c.table, c.field, false), c.kind);
    EXPECT_EQ(VHostBridge::IsFieldListed(c.table, c.field, false), c.listed);
    EXPECT_EQ(VHostBridge::IsFieldFlag100Clear(c.table, c.field, false), c.hasNo100);
    EXPECT_EQ(VHostBridge::IsFieldFlag400Set(c.table, c.field, false), c.has400);
    // This call alone passes true and must stay the last of the five, because the checks below
    // read LastCall() and expect 911.
    EXPECT_EQ(VHostBridge::IsFieldFlag800Set(c.table, c.field, true), c.has800);
    EXPECT_EQ(host_.LastCall().selector, -12);
    EXPECT_EQ(host_.LastCall().fields.at0, c.table);
    EXPECT_EQ(host_.LastCall().fields.at2, c.field);
    EXPECT_EQ(host_.LastCall().fields.at284, 911);
  }

  int16_t a = 0, b = 0;
  int32_t c = 0;
  VHostBridge::GetFieldProperties(kCustomers, kBalance, &a, &b, &c, false);
  EXPECT_EQ(host_.LastCall().selector, -131);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, -7);
  EXPECT_EQ(c, 70000);
}

// A reference text names a table and a field; a table name alone goes in
// brackets. The shown numbers come back with the flag.
TEST_F(VHostBridgeData, ReferenceTextsParseToNumbers) {
  host_.Tables().MapTable(kCustomers, 4);
  host_.Tables().MapField(kCustomers, kBalance, 7);
  host_.Tables().SetNumberingActive(true);
  struct Case {
    std::u16string text;
    bool numbering;
    int32_t error;
    int16_t table, field;
  };
  // A bracketed table without a field is accepted and gives field 0. An unknown field or a table
  // name without brackets gives -1 and zeroes both numbers. Names are the same in either
  // numbering; the flag changes just the numbers that come back, 1,2 or 4,7.
  const Case kCases[] = {
      {u"[Customers]Balance", false, 0, kCustomers, kBalance},
      {u"[Customers]Balance", true, 0, 4, 7},
      {u"[Orders]Total", false, 0, kOrders, kTotal},
      {u"[Orders]", false, 0, kOrders, 0},
      {u"[Orders]Nothing", false, -1, 0, 0},
      {u"Orders", false, -1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    VUniStr255 text;
    Put(text, c.text);
    // 99 is no expected result, so the zeros in the failing rows prove that the wrapper writes
    // both outputs even on an error.
    int16_t table = 99, field = 99;
    EXPECT_EQ(VHostBridge::ParseFieldReference(text, &table, &field, c.numbering), c.error);
    EXPECT_EQ(host_.LastCall().selector, -50);
    EXPECT_EQ(host_.LastCall().fields.at284, c.numbering ? 911 : 0);
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(field, c.field);
  }

  VUniStr255 name;
  Put(name, u"Orders");
  EXPECT_EQ(VHostBridge::ParseTableName(name, false), kOrders);
  // ParseTableName takes the plain name and adds the brackets itself, since the host refuses
  // "Orders" without them, as the table above shows.
  EXPECT_EQ(host_.LastCall().fields.text10, "[Orders]");
  Put(name, u"Customers");
  EXPECT_EQ(VHostBridge::ParseTableName(name, true), 4);
  Put(name, u"Nobody");
  // An unknown name gives 0, so table numbers must start at 1 for callers to tell the two apart.
  EXPECT_EQ(VHostBridge::ParseTableName(name, false), 0);

  // Only the first 80 characters reach the host.
  Put(name, std::u16string(100, u'x'));
  int16_t table = 0, field = 0;
  VHostBridge::ParseFieldReference(name, &table, &field, false);
  // 100 characters go in and 80 arrive. The result of the parse does not matter here, only the
  // text that was sent.
  EXPECT_EQ(host_.LastCall().fields.text10, std::string(80, 'x'));
}

TEST_F(VHostBridgeData, PickFieldAsksForOneTableOnlyWhenItIsTheHosts) {
  host_.Tables().SetPick(kOrders, kTotal);
  struct Case {
    int16_t table;
    int32_t selector;
    int16_t sent;
  };
  // Two tables exist, so only 1 and 2 can be asked for singly, with selector 48. 0, -1 and 3, one
  // past the end, fall back to selector 49 with table 0 sent.
  const Case kCases[] = {{kOrders, 48, kOrders}, {0, 49, 0}, {3, 49, 0}, {-1, 49, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.table);
    // field starts as 5 while at2 must arrive as 0: the caller's field is output only and is not
    // passed on as a preselection.
    int16_t table = c.table, field = 5;
    EXPECT_TRUE(VHostBridge::PickField(ToolboxPoint{120, -30}, &table, &field, true));
    const standin::HostCall& call = host_.LastCall();
    EXPECT_EQ(call.selector, c.selector);
    EXPECT_EQ(call.fields.at0, c.sent);
    EXPECT_EQ(call.fields.at2, 0);
    EXPECT_EQ(call.fields.at272, 120);
    EXPECT_EQ(call.fields.at276, -30);
    EXPECT_EQ(call.fields.at284, 911);
    // The outputs are the host's pick, whatever table was asked for: the row with 3 comes back as
    // table 2.
    EXPECT_EQ(table, kOrders);
    EXPECT_EQ(field, kTotal);
  }
  // Cancelled: nothing changes.
  host_.Tables().ClearPick();
  int16_t table = kCustomers, field = 5;
  EXPECT_FALSE(VHostBridge::PickField(ToolboxPoint{1, 2}, &table, &field, false));
  EXPECT_EQ(table, kCustomers);
  EXPECT_EQ(field, 5);
}

TEST_F(VHostBridgeData, TableQueriesAnswerTheHostsFlags) {
  host_.Tables().SetDefaultTable(kOrders);
  EXPECT_EQ(VHostBridge::GetDefaultTable(), kOrders);
  EXPECT_EQ(host_.LastCall().selector, -523);

  host_.Tables().SetTableQuery40(kOrders, 1);
  // The answer 2 must read as false, so TableQuery40 compares with 1 and does not accept just any
  // nonzero value.
  host_.Tables().SetTableQuery40(kCustomers, 2);
  EXPECT_TRUE(VHostBridge::TableQuery40(kOrders));
  EXPECT_EQ(host_.LastCall().fields.at0, kOrders);
  EXPECT_FALSE(VHostBridge::TableQuery40(kCustomers));

  // Only the answer for code 2 is set to 0. TableQuery533 sends 2 and gets false, while
  // TableQuery533One sends 1 and still gets true, so the two cannot be swapped unnoticed.
  host_.Tables().SetTableQuery533(kOrders, 2, 0);
  EXPECT_FALSE(VHostBridge::TableQuery533(kOrders));
  EXPECT_EQ(host_.LastCall().fields.at272, 2);
  EXPECT_TRUE(VHostBridge::TableQuery533One(kOrders));
  EXPECT_EQ(host_.LastCall().selector, -533);
  EXPECT_EQ(host_.LastCall().fields.at272, 1);

  VHostBridge::TouchField(kCustomers, kBalance);
  EXPECT_EQ(host_.LastCall().selector, -512);
  // The assertion stops the test before an empty list is indexed, and also shows that one wrapper
  // call leaves exactly one entry.
  ASSERT_EQ(host_.Tables().TouchedFields().size(), 1u);
  EXPECT_EQ(host_.Tables().TouchedFields()[0].first, kCustomers);
  EXPECT_EQ(host_.Tables().TouchedFields()[0].second, kBalance);
  VHostBridge::Notify65();
  EXPECT_EQ(host_.LastCall().selector, -65);
  EXPECT_EQ(host_.Tables().Notices65(), 1);
}

// Three customers, of which the first and the last are selected, the last
// first.
class VHostBridgeRecords : public VHostBridgeData {
 protected:
  // The base SetUp must run first, because records can be added only to a table that exists. The
  // records therefore reach the model after the bridge has started.
  void SetUp() override {
    VHostBridgeData::SetUp();
    TableModel& tables = host_.Tables();
    const double balances[] = {10.5, -2.0, 4.0};
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t record = tables.AddRecord(kCustomers);
      tables.SetRecordField(kCustomers, record, kBalance, HostValue::Real(balances[i]));
    }
    // The selection holds record numbers from 0 in selection order: position 1 is record 2 with
    // 4.0, position 2 is record 0 with 10.5. Record 1 with -2.0 stays outside.
    tables.SetSelection(kCustomers, {2, 0});
  }
  // Reads the current record's balance through the bridge, which shows where a GotoSelectedRecord
  // really landed. NewValueFromField may return null; -999.0 is no record's balance, so a failed
  // read fails the comparison instead of being dereferenced.
  double Balance() {
    Value value(VHostBridge::NewValueFromField(kCustomers, kBalance, false));
    return value ? value->GetReal(-1) : -999.0;
  }
};

TEST_F(VHostBridgeRecords, GotoSelectedRecordTakesPositionsFromOne) {
  EXPECT_EQ(VHostBridge::CountSelectedRecords(kCustomers), 2);
  EXPECT_EQ(host_.LastCall().selector, -6);

  // Positions count from 1 for the caller and from 0 for the host, so 1 arrives as 0 in at4. The
  // last two arguments arrive separately in at8 and at9.
  EXPECT_EQ(VHostBridge::GotoSelectedRecord(kCustomers, 1, 3, 4), 0);
  // The checks through this reference come before Balance(), which makes a host call of its own.
  const standin::HostCall& call = host_.LastCall();
  EXPECT_EQ(call.selector, -5);
  EXPECT_EQ(call.fields.at0, kCustomers);
  EXPECT_EQ(call.fields.at4, 0);
  EXPECT_EQ(call.fields.at8, 3);
  EXPECT_EQ(call.fields.at9, 4);
  EXPECT_EQ(Balance(), 4.0);
  EXPECT_EQ(VHostBridge::GetRecordNumber(kCustomers), 2);
  EXPECT_EQ(host_.LastCall().selector, -73);
  // Service51 answers 3 while record 2 is current and 1 while record 0 is, one more than
  // GetRecordNumber in both cases.
  EXPECT_EQ(VHostBridge::Service51(kCustomers), 3);

  EXPECT_EQ(VHostBridge::GotoSelectedRecord(kCustomers, 2, 0, 0), 0);
  EXPECT_EQ(host_.LastCall().fields.at4, 1);
  EXPECT_EQ(Balance(), 10.5);
  EXPECT_EQ(VHostBridge::Service51(kCustomers), 1);

  // The selection has two records, so position 3 is refused with -1 and the current record stays
  // 0, where the previous step left it.
  EXPECT_EQ(VHostBridge::GotoSelectedRecord(kCustomers, 3, 0, 0), -1);
  EXPECT_EQ(VHostBridge::GetRecordNumber(kCustomers), 0);

  host_.Tables().SetCurrentRecord(kCustomers, TableModel::kNewRecord);
  // A new record has its own number, -3, distinct from the -1 that GetRecordNumber gives when the
  // host call fails.
  EXPECT_EQ(VHostBridge::GetRecordNumber(kCustomers), -3);
}

// Selected are 4.0 and 10.5, which gives 14.5, 10.5 and 4.0. Had the unselected -2.0 been counted,
// the sum would be 12.5 and the minimum -2.0. The codes sent are 1, 3 and 4, with no 2 between
// them.
TEST_F(VHostBridgeRecords, FieldQueriesAggregateTheSelection) {
  EXPECT_EQ(VHostBridge::FieldQuery510(kCustomers, kBalance, VHostBridge::kFieldSumCode), 14.5);
  EXPECT_EQ(host_.LastCall().selector, -510);
  EXPECT_EQ(host_.LastCall().fields.at272, 1);
  EXPECT_EQ(VHostBridge::FieldQuery510(kCustomers, kBalance, VHostBridge::kFieldMaximumCode), 10.5);
  EXPECT_EQ(host_.LastCall().fields.at272, 3);
  EXPECT_EQ(VHostBridge::FieldQuery510(kCustomers, kBalance, VHostBridge::kFieldMinimumCode), 4.0);
  EXPECT_EQ(host_.LastCall().fields.at272, 4);
}

// Each wrapper's answer when the host sets the error field (and leaves junk
// everywhere else).
TEST_F(VHostBridgeRecords, EveryWrapperAnswersItsFailureForm) {
  // Without an active map the mapping wrappers would stop after -301 and never reach the selectors
  // that are to fail. The pick below likewise ensures that PickField fails because of the error
  // and not for want of a pick.
  host_.Tables().SetNumberingActive(true);
  host_.Tables().SetPick(kCustomers, kName);
  // check runs while selector fails; a selector used by several wrappers has a row for each of
  // them.
  struct Case {
    int32_t selector;
    std::function<void()> check;
  };
  const Case kCases[] = {
      {-9, [] { EXPECT_EQ(VHostBridge::CountTables(false), 0); }},
      {-10, [] { EXPECT_EQ(VHostBridge::CountFields(kCustomers, false), 0); }},
      {-11, [] { EXPECT_FALSE(VHostBridge::IsTableListed(kCustomers, false)); }},
      {-11, [] { EXPECT_EQ(TableName(kCustomers), u""); }},
      {-12, [] { EXPECT_FALSE(VHostBridge::IsFieldListed(kCustomers, kName, false)); }},
      {-12, [] { EXPECT_FALSE(VHostBridge::IsFieldFlag100Clear(kCustomers, kName, false)); }},
      {-12, [] { EXPECT_FALSE(VHostBridge::IsFieldFlag400Set(kCustomers, kNotes, false)); }},
      {-12, [] { EXPECT_FALSE(VHostBridge::IsFieldFlag800Set(kCustomers, kName, false)); }},
      {-12, [] { EXPECT_EQ(FieldName(kCustomers, kName), u""); }},
      {-12, [] { EXPECT_EQ(DisplayName(kCustomers, kName), u""); }},
      {-131,
       [] {
         // Starting from 1 makes the zeros below proof that the wrapper resets its outputs on
         // failure.
         int16_t a = 1, b = 1;
         int32_t c = 1;
         VHostBridge::GetFieldProperties(kCustomers, kName, &a, &b, &c, false);
         EXPECT_EQ(a, 0);
         EXPECT_EQ(b, 0);
         EXPECT_EQ(c, 0);
       }},
      {-50,
       [] {
         VUniStr255 text;
         Put(text, u"[Customers]Name");
         int16_t table = 1, field = 1;
         // The host's own error number is returned, here the 1 given to FailSelector, where an
         // unknown name gave -1. Both outputs are still zeroed.
         EXPECT_EQ(VHostBridge::ParseFieldReference(text, &table, &field, false), 1);
         EXPECT_EQ(table, 0);
         EXPECT_EQ(field, 0);
         Put(text, u"Customers");
         EXPECT_EQ(VHostBridge::ParseTableName(text, false), 0);
       }},
      {49,
       [] {
         // Table 0 is what makes PickField use selector 49. Unlike the parser, it leaves both
         // numbers as they were on failure.
         int16_t table = 0, field = 3;
         EXPECT_FALSE(VHostBridge::PickField(ToolboxPoint{}, &table, &field, false));
         EXPECT_EQ(table, 0);
         EXPECT_EQ(field, 3);
       }},
      {-523, [] { EXPECT_EQ(VHostBridge::GetDefaultTable(), 0); }},
      {-40, [] { EXPECT_FALSE(VHostBridge::TableQuery40(kCustomers)); }},
      {-533, [] { EXPECT_FALSE(VHostBridge::TableQuery533(kCustomers)); }},
      {-533, [] { EXPECT_FALSE(VHostBridge::TableQuery533One(kCustomers)); }},
      {-510, [] { EXPECT_EQ(VHostBridge::FieldQuery510(kCustomers, kBalance, VHostBridge::kFieldSumCode), 0.0); }},
      {-510, [] { EXPECT_EQ(VHostBridge::FieldQuery510(kCustomers, kBalance, VHostBridge::kFieldMaximumCode), 0.0); }},
      {-510, [] { EXPECT_EQ(VHostBridge::FieldQuery510(kCustomers, kBalance, VHostBridge::kFieldMinimumCode), 0.0); }},
      {-6, [] { EXPECT_EQ(VHostBridge::CountSelectedRecords(kCustomers), 0); }},
      {-5, [] { EXPECT_EQ(VHostBridge::GotoSelectedRecord(kCustomers, 1, 0, 0), 1); }},
      {-73, [] { EXPECT_EQ(VHostBridge::GetRecordNumber(kCustomers), -1); }},
      {-51, [] { EXPECT_EQ(VHostBridge::Service51(kCustomers), 0); }},
      {-383,
       [] {
         // Stored 1,2 would become 4,7 if the call succeeded, so unchanged numbers show that
         // nothing was written back.
         int16_t table = kCustomers, field = kBalance;
         EXPECT_FALSE(VHostBridge::MapFieldNumbers(&table, &field));
         EXPECT_EQ(table, kCustomers);
         EXPECT_EQ(field, kBalance);
       }},
      {-303,
       [] {
         int16_t table = 4, field = 7;
         EXPECT_FALSE(VHostBridge::MapFieldNumbersBack(&table, &field));
         EXPECT_EQ(table, 4);
         EXPECT_EQ(field, 7);
       }},
      {-382,
       [] {
         int16_t table = kCustomers;
         EXPECT_FALSE(VHostBridge::MapTableNumber(&table));
         EXPECT_EQ(table, kCustomers);
       }},
      {-302,
       [] {
         int16_t table = 4;
         EXPECT_FALSE(VHostBridge::MapTableNumberBack(&table));
         EXPECT_EQ(table, 4);
       }},
      {-301,
       [] {
         // A failed question about the map counts as no map: the wrapper reports success and
         // leaves the numbers alone, unlike the two failing conversions above.
         int16_t table = kCustomers, field = kBalance;
         EXPECT_TRUE(VHostBridge::MapFieldNumbers(&table, &field));
         EXPECT_EQ(table, kCustomers);
         EXPECT_EQ(field, kBalance);
       }},
      {532,
       [] {
         // The text is in and out, so a failure must leave the caller's text in place instead of
         // clearing it.
         VUniStr255 text;
         Put(text, u"Total");
         VHostBridge::Service532(text, kProcessScope);
         EXPECT_EQ(Text(text), u"Total");
       }},
  };
  // With these pairs the mapping checks would convert successfully if nothing failed, so their
  // false results must come from the forced error.
  host_.Tables().MapTable(kCustomers, 4);
  host_.Tables().MapField(kCustomers, kBalance, 7);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selector);
    host_.FailSelector(c.selector, 1);
    host_.ClearCalls();
    c.check();
    // Switched off again before the next row, so that one selector fails at a time and a result
    // cannot stem from an earlier row.
    host_.FailSelector(c.selector, 0);
    bool made = false;
    // Searches the whole list, since a wrapper such as MapFieldNumbers makes more than one call.
    // Without this a wrapper that returned its failure form without asking the host would pass.
    for (const standin::HostCall& call : host_.Calls()) made = made || call.selector == c.selector;
    EXPECT_TRUE(made);
  }
}

TEST_F(VHostBridgeData, TableNumbersMapBothWays) {
  host_.Tables().MapTable(kCustomers, 4);
  int16_t table = kCustomers;
  EXPECT_TRUE(VHostBridge::MapTableNumber(&table));
  EXPECT_EQ(table, kCustomers);
  // The single call is the question whether a map is active; the answer no means success with the
  // number unchanged.
  ASSERT_EQ(host_.Calls().size(), 1u);

  host_.Tables().SetNumberingActive(true);
  EXPECT_TRUE(VHostBridge::MapTableNumber(&table));
  EXPECT_EQ(table, 4);
  EXPECT_EQ(host_.LastCall().selector, -382);
  // Continues from the 4 that the previous call left in table, completing the round trip 1 to 4 to
  // 1.
  EXPECT_TRUE(VHostBridge::MapTableNumberBack(&table));
  EXPECT_EQ(table, kCustomers);
  EXPECT_EQ(host_.LastCall().selector, -302);
  EXPECT_EQ(host_.LastCall().fields.at0, 4);
}

// The wrappers whose effect is the host's: each case's block as it must
// arrive (written byte by byte from the layout), what the host answers and
// what the wrapper makes of it.
TEST_F(VHostBridgeData, WrappersWhoseEffectIsTheHostsPassAndReadTheirFields) {
  // expected writes the block as it must be sent, answer fills in the host's reply, and call runs
  // the wrapper and checks its result where it has one.
  struct Case {
    const char* name;
    int32_t selector;
    std::function<void(BlockImage&)> expected;
    std::function<void(BlockView)> answer;
    std::function<void()> call;
  };
  const auto none = [](BlockView) {};
  const Case kCases[] = {
      {"Service2", -2, [](BlockImage& b) { b.Put16(0, kOrders); }, none,
       [] { VHostBridge::Service2(kOrders); }},
      {"Service13", -13, [](BlockImage& b) { b.Put16(0, kOrders); }, none,
       [] { VHostBridge::Service13(kOrders); }},
      {"Service14", -14, [](BlockImage& b) { b.Put16(0, kCustomers); }, none,
       [] { VHostBridge::Service14(kCustomers); }},
      {"GetFieldProperties", -131,
       [](BlockImage& b) {
         b.Put16(0, kCustomers);
         b.Put16(2, kNotes);
         b.Put32(284, 911);
       },
       [](BlockView b) {
         b.SetU32(272, 0x7FFF0005);  // only the low half counts
         // The low half FFF9 is -7 as a signed 16-bit number; the 1 above it must be dropped. The
         // third value below uses its full 32 bits.
         b.SetU32(276, 0x0001FFF9);
         b.SetI32(280, -123456);
       },
       [] {
         int16_t a = 0, b = 0;
         int32_t c = 0;
         VHostBridge::GetFieldProperties(kCustomers, kNotes, &a, &b, &c, true);
         EXPECT_EQ(a, 5);
         EXPECT_EQ(b, -7);
         EXPECT_EQ(c, -123456);
       }},
      {"FieldQuery510 sum", -510,
       [](BlockImage& b) {
         b.Put16(0, kOrders);
         b.Put16(2, kTotal);
         b.Put32(272, 1);
       },
       [](BlockView b) { standin::WriteReal(b.Bytes() + 288, 2.5); },
       [] {
         EXPECT_EQ(VHostBridge::FieldQuery510(kOrders, kTotal, VHostBridge::kFieldSumCode), 2.5);
       }},
      {"FieldQuery510 maximum", -510,
       [](BlockImage& b) {
         b.Put16(0, kOrders);
         b.Put16(2, kTotal);
         b.Put32(272, 3);
       },
       [](BlockView b) { standin::WriteReal(b.Bytes() + 288, -1.0); },
       [] {
         EXPECT_EQ(VHostBridge::FieldQuery510(kOrders, kTotal, VHostBridge::kFieldMaximumCode), -1.0);
       }},
      {"FieldQuery510 minimum", -510,
       [](BlockImage& b) {
         b.Put16(0, kOrders);
         b.Put16(2, kTotal);
         b.Put32(272, 4);
       },
       [](BlockView b) { standin::WriteReal(b.Bytes() + 288, 1e300); },
       [] {
         EXPECT_EQ(VHostBridge::FieldQuery510(kOrders, kTotal, VHostBridge::kFieldMinimumCode), 1e300);
       }},
      {"Service306 process", -306, [](BlockImage& b) { b.PutText(10, "Count"); }, none,
       [] {
         VUniStr255 name;
         Put(name, u"Count");
         VHostBridge::Service306(name, kScopeFromPrefix);
       }},
      {"Service306 interprocess", -306,
       [](BlockImage& b) {
         b.PutText(10, "Count");
         b.Put32(272, 1);
       },
       none,
       [] {
         // The prefix <> marks the interprocess scope: it is stripped from the name and sent as 1
         // at 272, where the plain name above sends nothing.
         VUniStr255 name;
         Put(name, u"<>Count");
         VHostBridge::Service306(name, kScopeFromPrefix);
       }},
      {"Service514", -514,
       [](BlockImage& b) {
         // The <> is stripped here as well, but 272 carries the number, and the scope shows up
         // nowhere else in the block.
         b.PutText(10, "Count");
         b.Put32(272, -70000);
       },
       none,
       [] {
         VUniStr255 name;
         Put(name, u"<>Count");
         VHostBridge::Service514(-70000, name, kScopeFromPrefix);
       }},
      {"VariableOperation511", -511, [](BlockImage& b) { b.PutText(10, "Count"); }, none,
       [] {
         VUniStr255 name;
         Put(name, u"Count");
         VHostBridge::VariableOperation511(name, kProcessScope);
       }},
      {"Service532", 532,
       [](BlockImage& b) {
         b.PutText(10, "Count");
         // This call marks the interprocess scope in the byte at 8, not at 272 as Service306 does.
         b.bytes[8] = 1;
       },
       [](BlockView b) { b.SetText(10, "caf\xE9", 255); },
       [] {
         VUniStr255 text;
         Put(text, u"<>Count");
         VHostBridge::Service532(text, kScopeFromPrefix);
         EXPECT_EQ(Text(text), u"caf\u00E9");  // read in the Windows set
       }},
      {"WatchVariable", 500,
       [](BlockImage& b) {
         b.PutText(10, "Count");
         b.bytes[8] = 1;
         // The arguments do not go out in order: the first lands at 266, the second at 276, the
         // third at 280 and the fourth at 272. Four different values make a swap visible.
         b.Put32(266, 0x11);
         b.Put32(272, 0x33);
         b.Put32(276, 0x22);
         b.Put32(280, 7);
       },
       none,
       [] {
         VUniStr255 name;
         Put(name, u"<>Count");
         VHostBridge::WatchVariable(0x11, 0x22, 7, 0x33, name, kScopeFromPrefix);
       }},
      {"WatchField", 501,
       [](BlockImage& b) {
         b.Put16(0, kCustomers);
         b.Put16(2, kNotes);
         b.Put32(266, 0x11);
         b.Put32(272, 0x33);
         b.Put32(276, 0x22);
         b.Put32(280, 7);
       },
       none, [] { VHostBridge::WatchField(0x11, 0x22, 7, 0x33, kCustomers, kNotes); }},
      {"WatchWithCallback", 502,
       [](BlockImage& b) {
         b.Put16(0, kOrders);
         b.Put32(266, 0x11);
         b.Put32(272, 0x33);
         b.Put32(276, 0x22);
         b.Put32(280, 7);
       },
       none, [] { VHostBridge::WatchWithCallback(0x11, 0x22, 7, 0x33, kOrders); }},
      {"StopWatching", 503,
       [](BlockImage& b) {
         // Takes the same first two values as the Watch wrappers, but the second goes to 272 here
         // and not to 276.
         b.Put32(266, 0x11);
         b.Put32(272, 0x22);
       },
       none, [] { VHostBridge::StopWatching(0x11, 0x22); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.Override(c.selector, c.answer);
    host_.ClearCalls();
    c.call();
    // An empty function removes the answer, so that it does not linger for a later case with the
    // same selector; -510 alone has three.
    host_.Override(c.selector, {});
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, c.selector);
    BlockImage expected;
    c.expected(expected);
    // Compares the whole block, so a stray byte the case did not list also fails. arrived is the
    // block before the host's answer, which is why expected leaves out the replied values.
    EXPECT_EQ(host_.LastCall().arrived, expected.bytes);
  }
}

TEST_F(VHostBridgeData, Service306MakesNoCallForALocalVariable) {
  VUniStr255 name;
  // The $ prefix makes the variable local, and the wrapper must then return before it reaches the
  // host.
  Put(name, u"$Count");
  VHostBridge::Service306(name, kScopeFromPrefix);
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace

}  // namespace vhost_bridge_data_test
