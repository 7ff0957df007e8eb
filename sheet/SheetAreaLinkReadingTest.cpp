#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cells/CellTablesTestSupport.h"
#include "foundation/streams/VStream.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaStructureTestSupport.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"
#include "testing/host/WatchModel.h"

namespace sheet_area_link_reading_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using standin::HostKind;
using standin::HostValue;

constexpr int32_t kWindowId = SheetArea::kTaloWindowId + 1;
constexpr uint32_t kFieldTag = 0x44594E46;  // 'DYNF'
constexpr int16_t kTable = 5;
constexpr int16_t kPrice = 3;
constexpr int16_t kName = 4;

/// The link section of a document in the order: first row 4, a stored row
/// count of 7, table 5, and field sources of price in its column (2
/// unless given) and of the name in column 3.
Bytes LinkSection(int16_t order, int32_t priceColumn = 2) {
  // The same order code must go to this image and to ReadBack, or the tag would not be recognised
  // and no link would be read.
  Image image(order);
  image.Long(TableLink::kDocumentTag).Word(1).Long(4).Long(7).Long(kTable).Long(2);
  // Only the column varies: passing 0 leaves the record well formed, so it is the column check in
  // ReadTableLinkPart that rejects it, not the parsing.
  image.Long(kFieldTag).Word(1).Long(priceColumn).Word(kTable).Word(kTable).Word(kPrice).Word(1);
  image.Long(kFieldTag).Word(1).Long(3).Word(kTable).Word(kTable).Word(kName).Word(2);
  return image.bytes();
}

class SheetAreaLinkReadingTest : public ::testing::TestWithParam<cell_tables_test::Order> {
 protected:
  SheetAreaLinkReadingTest() {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Items");
    tables.AddField(kTable, kPrice, HostKind::kReal, "Price");
    tables.AddField(kTable, kName, HostKind::kText, "Name");
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // Name and price both derive from i, so a displayed value identifies its record: i = 8 gives
    // "i" and 18.
    for (int32_t i = 0; i < 9; ++i) {
      const int32_t record = tables.AddRecord(kTable);
      tables.SetRecordField(kTable, record, kPrice, HostValue::Real(10.0 + i));
      tables.SetRecordField(kTable, record, kName, HostValue::Text(names[i]));
    }
    // The document was stored with 7 records; the host shows 4 now.
    tables.SetSelection(kTable, {8, 1, 5, 2});
    // Row r holds "m" and its number, so "m4" found in row 8 means that four rows went in above
    // it.
    for (int32_t row = 1; row <= 6; ++row) {
      structure_test::Type(Area(), 1, row, "m" + std::to_string(row));
    }
    host_.ClearCalls();
  }

  SheetArea& Area() { return session_.GetArea(); }
  std::string Shown(int32_t column, int32_t row) { return structure_test::Shown(Area(), column, row); }

  // The session takes the host by reference, so the host must be declared first: it is then built
  // before the session and destroyed after it.
  standin::StandInHost host_;
  SheetSession session_{host_, 6, 12, InDocumentWindow(kWindowId)};
};

TEST_P(SheetAreaLinkReadingTest, AStoredLinkShowsTheHostsCurrentSelection) {
  const int32_t status = cell_tables_test::ReadBack(
      LinkSection(GetParam().code), GetParam().code,
      [&](VStream& in) { Area().ReadTableLinkPart(in); });
  EXPECT_EQ(status, kStreamOK);

  TableLink* link = Area().GetTableLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetFirstRow(), 4);
  EXPECT_EQ(link->GetTable(), kTable);
  // Four is the size of the current selection; the stored 7 has been replaced.
  EXPECT_EQ(link->GetRowCount(), 4);
  EXPECT_EQ(link->SourceCount(), 2);
  // The linked rows were inserted above the row that was 4.
  EXPECT_EQ(structure_test::Entry(Area(), 1, 3), "m3");
  // 4 + 4 inserted rows = 8; with the stored count of 7 the marker would be in row 11.
  EXPECT_EQ(structure_test::Entry(Area(), 1, 8), "m4");
  // Selection order, not record order: 8, 1, 5, 2 gives 10 + 8 = 18, then 11, 15 and 12.
  const char* kPrices[] = {"18", "11", "15", "12"};
  const char* kNames[] = {"i", "b", "f", "c"};
  for (int32_t record = 1; record <= 4; ++record) {
    SCOPED_TRACE(record);
    EXPECT_EQ(Shown(2, 3 + record), kPrices[record - 1]);
    EXPECT_EQ(Shown(3, 3 + record), kNames[record - 1]);
  }
  // Both sources watch their fields for the area, the link its selection.
  const auto& watches = host_.Watches().Watches();
  EXPECT_EQ(watches.size(), 3u);
  for (const auto& watch : watches) EXPECT_EQ(watch.owner, Area().GetWatchId());
}

TEST_P(SheetAreaLinkReadingTest, ASourceForNoColumnIsDroppedAndTheOtherIsLinked) {
  const int32_t status = cell_tables_test::ReadBack(
      LinkSection(GetParam().code, 0), GetParam().code,
      [&](VStream& in) { Area().ReadTableLinkPart(in); });
  EXPECT_EQ(status, kStreamOK);

  TableLink* link = Area().GetTableLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->SourceCount(), 1);
  // Neither the stored column 0 nor the usual column 2 may have a source.
  EXPECT_EQ(link->FindSource(0), nullptr);
  EXPECT_EQ(link->FindSource(2), nullptr);
  EXPECT_NE(link->FindSource(3), nullptr);
  EXPECT_EQ(link->GetRowCount(), 4);
  const char* kNames[] = {"i", "b", "f", "c"};
  for (int32_t record = 1; record <= 4; ++record) {
    SCOPED_TRACE(record);
    // The linked rows 4 to 7 are still inserted, but without a source column 2 stays blank in
    // them.
    EXPECT_EQ(Shown(2, 3 + record), "");
    EXPECT_EQ(Shown(3, 3 + record), kNames[record - 1]);
  }
  // The dropped source watches nothing: the name's field and the
  // selection are all that is watched.
  EXPECT_EQ(host_.Watches().Watches().size(), 2u);
}

TEST_P(SheetAreaLinkReadingTest, AnAreaWithoutALinkStoresALongZero) {
  Image image(GetParam().code);
  image.Long(0);
  // The zero is not the link's tag, so reading returns before any link is made.
  cell_tables_test::ReadBack(image.bytes(), GetParam().code,
                             [&](VStream& in) { Area().ReadTableLinkPart(in); });
  EXPECT_EQ(Area().GetTableLink(), nullptr);
  // The marker is still in its own row, so no rows were inserted.
  EXPECT_EQ(structure_test::Entry(Area(), 1, 4), "m4");
}

// Each test above runs once for each entry of kOrders.
INSTANTIATE_TEST_SUITE_P(Orders, SheetAreaLinkReadingTest,
                         ::testing::ValuesIn(cell_tables_test::kOrders));

}  // namespace

}  // namespace sheet_area_link_reading_test
