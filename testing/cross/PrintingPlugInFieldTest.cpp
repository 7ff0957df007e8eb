// The sheet's printing instance as the host opens it: made by the package
// for the area routine, bound to the field of the area's name in the table
// the opening event gives, and loaded from it.

#include <gtest/gtest.h>

#include <cstdint>

#include "document/AreaFieldLink.h"
#include "document/DocumentWindow.h"
#include "document/printing/PrintingPlugIn.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/VHostAreaBlock.h"
#include "testing/cross/FieldDocumentFixture.h"
#include "testing/host/AreaDriver.h"
#include "testing/host/StandInHost.h"

namespace printing_plug_in_field_test {

namespace {

using field_test::Document;
using field_test::Join;
using field_test::Preview;
using standin::AreaEvent;
using standin::HostKind;

constexpr int16_t kTable = 3;
constexpr int16_t kSheetField = 2;  // "Sheet_", a picture field
// The selector that makes a sheet area; the last case below sends 2 instead and expects no
// instance.
constexpr int32_t kSheetRoutine = 1;

// Builds a host with three tables, of which only the third has fields. That lets the cases open an
// area on table 2 and find no field to bind, while table 3 offers one whose name matches the
// area's.
class PrintingPlugInFieldTest : public field_test::FieldDocumentFixture {
 protected:
  PrintingPlugInFieldTest() : FieldDocumentFixture(kTable, kSheetField) {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(1, "Customers");
    tables.AddTable(2, "Invoices");
    tables.AddTable(kTable, "Orders");
    tables.AddField(kTable, 1, HostKind::kReal, "Total");
    tables.AddField(kTable, kSheetField, HostKind::kFieldPicture, "Sheet_");
    // The record is made current before the document is put into the field below, so that the
    // field has a record to hold it.
    tables.SetCurrentRecord(kTable, tables.AddRecord(kTable));
    // The real 1.5 at (2, 3).
    PutField(kSheetField, Join(Preview(100, 100), Document(100)));
    // Events sent to the host's areas go straight to the package's dispatcher, which makes and
    // deletes the instances under test.
    host_.Areas().SetDelivery([this](int32_t selector, void* block) {
      Package().DispatchAreaEvent(selector, block, nullptr);
    });
    host_.ClearCalls();
  }

  /// The printing instance the area's slot names; null for none.
  SheetPrintingPlugIn* Instance(const standin::PlugInArea& area) {
    // The token resolves to a plain pointer, so it is first taken as the pane its kind promises.
    // The dynamic cast then gives null both for a null pointer and for a pane of another class.
    return dynamic_cast<SheetPrintingPlugIn*>(static_cast<VPane*>(
        standin::Tokens().Resolve(area.SlotToken(), standin::TokenKind::kPane)));
  }
};

// The opening event that carries the table in its when value. A whereV of 1 marks the area as
// interprocess, and such an area binds no field even if the table and name match.
AreaEvent PrintingOpen(int16_t table, bool interprocess) {
  AreaEvent event = AreaEvent::Open(1);
  event.when = table;
  event.whereV = interprocess ? 1 : 0;
  return event;
}

AreaEvent PrintingOpenWithRecord(int16_t table) {
  AreaEvent event = AreaEvent::OpenWithRecord(false, true);
  // The table number goes in low byte first: table 3 is stored as 3, then 0.
  event.openingRecord[kOpeningTable] = static_cast<uint8_t>(table);
  event.openingRecord[kOpeningTable + 1] = static_cast<uint8_t>(table >> 8);
  return event;
}

TEST_F(PrintingPlugInFieldTest, TheHostsPrintingAreaShowsTheDocumentOfItsField) {
  struct Case {
    const char* name;
    int32_t selector;
    const char* areaName;
    AreaEvent event;
    bool made;
    int16_t field;
  };
  const Case kCases[] = {
      {"event 16, the table in its value at 6", kSheetRoutine, "Sheet",
       PrintingOpen(kTable, false), true, kSheetField},
      {"event 602, the table in its record at 28", kSheetRoutine, "Sheet",
       PrintingOpenWithRecord(kTable), true, kSheetField},
      {"an interprocess area binds no field", kSheetRoutine, "Sheet", PrintingOpen(kTable, true),
       true, 0},
      {"another table", kSheetRoutine, "Sheet", PrintingOpen(2, false), true, 0},
      {"no field of the area's name", kSheetRoutine, "Other", PrintingOpen(kTable, false), true,
       0},
      {"another area routine", 2, "Sheet", PrintingOpen(kTable, false), false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::PlugInArea& area = host_.Areas().Add(c.selector, c.areaName);
    host_.Areas().Send(area, c.event);
    SheetPrintingPlugIn* instance = Instance(area);
    // With another routine's selector the package makes nothing, and the area's slot keeps its
    // zero token.
    if (!c.made) {
      EXPECT_EQ(area.SlotToken(), 0u);
      continue;
    }
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Package().GetInstanceKind(instance), kPrintingKind);
    auto* link = dynamic_cast<AreaFieldLink*>(instance->GetHostBinding());
    // The link is there even when no field matched; its field number is then 0, so the link alone
    // does not prove a binding.
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetView(), instance->GetWindow());
    EXPECT_EQ(link->field, c.field);

    // Routines that name the printing area reach the window's area.
    SheetArea* printed = Package().AreaFromReference(area.SlotToken());
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed, static_cast<DocumentWindow*>(instance->GetWindow())->GetArea());
    // The caller owns the value that GetCellValue returns, hence the unique pointer. Cell (2, 3)
    // holds 1.5 only if the document was loaded from the field; in an unbound area it gives null.
    std::unique_ptr<VValue> value(printed->GetCellValue(2, 3));
    if (c.field != 0) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->GetReal(), 1.5);
    } else {
      EXPECT_EQ(value, nullptr);
    }

    // The host closes the area; the package deletes the instance.
    const uint32_t token = area.SlotToken();
    host_.Areas().Send(area, AreaEvent::Close());
    EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kPane), nullptr);
  }
}

}  // namespace

}  // namespace printing_plug_in_field_test
