#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "host/VHostValueTestSupport.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/TableModel.h"

namespace {

using namespace host_value_test;
using standin::HostKind;
using standin::TableModel;

enum Table : int16_t { kCustomers = 1, kOrders = 2, kNoTable = 9 };
enum Field : int16_t { kName = 1, kBalance = 2, kNotes = 3, kTotal = 1, kNoField = 9 };

// Two tables: Customers (listed) with a string, a real and a text field
// that differ in listing and attributes, and Orders (not listed).
class VHostBridgeData : public HostValueTest {
 protected:
  void SetUp() override {
    TableModel& tables = host_.Tables();
    tables.AddTable(kCustomers, "Customers");
    tables.AddField(kCustomers, kName, HostKind::kString, "Name", TableModel::kAttribute800);
    tables.AddField(kCustomers, kBalance, HostKind::kReal, "Balance", TableModel::kAttribute400);
    tables.AddField(kCustomers, kNotes, HostKind::kText, "Notes",
                    TableModel::kHiddenFromMenus | TableModel::kAttribute400, false);
    tables.AddTable(kOrders, "Orders", false);
    tables.AddField(kOrders, kTotal, HostKind::kLong, "Total");
    StartBridge();
  }
};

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

std::u16string DisplayName(int16_t table, int16_t field, bool numbering = false) {
  VUniStr255 name;
  Put(name, u"stale");
  VHostBridge::GetFieldDisplayName(name, table, field, numbering);
  return Text(name);
}

TEST_F(VHostBridgeData, NamesComeFromTheHostsStructure) {
  EXPECT_EQ(TableName(kCustomers), u"Customers");
  EXPECT_EQ(host_.LastCall().selector, -11);
  EXPECT_EQ(host_.LastCall().fields.at0, kCustomers);
  EXPECT_EQ(host_.LastCall().fields.at284, 0);
  EXPECT_EQ(TableName(kOrders, true), u"Orders");
  EXPECT_EQ(host_.LastCall().fields.at284, 911);

  EXPECT_EQ(FieldName(kCustomers, kBalance), u"Balance");
  EXPECT_EQ(host_.LastCall().selector, -12);
  EXPECT_EQ(host_.LastCall().fields.at2, kBalance);
  EXPECT_EQ(FieldName(kOrders, kTotal, true), u"Total");
  EXPECT_EQ(host_.LastCall().fields.at284, 911);

  EXPECT_EQ(DisplayName(kCustomers, kName), u"[Customers]Name");
  EXPECT_EQ(DisplayName(kOrders, kTotal), u"[Orders]Total");
}

TEST_F(VHostBridgeData, NamesAreEmptyWhenTheHostFails) {
  EXPECT_EQ(TableName(kNoTable), u"");
  EXPECT_EQ(FieldName(kCustomers, kNoField), u"");
  EXPECT_EQ(DisplayName(kNoTable, kName), u"");
  EXPECT_EQ(DisplayName(kCustomers, kNoField), u"");

  host_.FailSelector(-11, 1);
  VUniStr255 name;
  Put(name, u"stale");
  VHostBridge::GetTableName(name, kCustomers, false);
  EXPECT_EQ(Text(name), u"");
  EXPECT_EQ(DisplayName(kCustomers, kName), u"");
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
  struct Case {
    bool active;
    bool back;
    int16_t table, field;
    bool ok;
    int16_t mappedTable, mappedField;
  };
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
    int16_t table = c.table;
    int16_t field = c.field;
    const bool ok = c.back ? VHostBridge::MapFieldNumbersBack(&table, &field)
                           : VHostBridge::MapFieldNumbers(&table, &field);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(table, c.mappedTable);
      EXPECT_EQ(field, c.mappedField);
    }
    ASSERT_EQ(host_.Calls().size(), c.active ? 2u : 1u);
    EXPECT_EQ(host_.Calls()[0].selector, -301);
    if (!c.active) continue;
    EXPECT_EQ(host_.Calls()[1].selector, c.back ? -303 : -383);
    EXPECT_EQ(host_.Calls()[1].fields.at0, c.table);
    EXPECT_EQ(host_.Calls()[1].fields.at2, c.field);
  }
}

// Shown numbers with the flag set reach the stored table and field.
TEST_F(VHostBridgeData, TheFlagAsksForShownNumbers) {
  host_.Tables().MapTable(kCustomers, 4);
  host_.Tables().MapField(kCustomers, kBalance, 7);
  host_.Tables().SetNumberingActive(true);
  EXPECT_EQ(DisplayName(4, 7, true), u"[Customers]Balance");
  EXPECT_EQ(DisplayName(kCustomers, kBalance, false), u"[Customers]Balance");
  EXPECT_EQ(DisplayName(kCustomers, kBalance, true), u"");
}

}  // namespace
