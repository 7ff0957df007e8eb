/*
 * Tests the display format table against byte images built by hand and through plain calls in
 * memory. The stream tests run once for each byte order; the others check how ids are given, how
 * texts match and what a failed allocation leaves behind. The helpers turn literals into table
 * calls and table contents into standard strings. The images are built without the table's own
 * Write, so a mistake shared by Read and Write still shows.
 */
#include "cells/DisplayFormatTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace display_format_table_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;

uint16_t Add(DisplayFormatTable& table, const char16_t* text) {
  VUniStr63 string;
  string.SetFromUniCString(text);
  return table.AddByText(string);
}

uint16_t Find(DisplayFormatTable& table, const char16_t* text) {
  VUniStr63 string;
  string.SetFromUniCString(text);
  return table.FindByText(string);
}

std::u16string TextOf(DisplayFormatTable& table, uint16_t id) {
  VUniStr63 text;
  // The marker stays in place when GetFormat finds no such id, so a test can tell a missing format
  // from an empty text.
  text.SetFromUniCString(u"(unchanged)");
  table.GetFormat(id, text);
  return Text(text);
}

std::vector<std::u16string> Exported(DisplayFormatTable& table) {
  VTextArray texts(2);
  VUniStr63 stale;
  stale.SetFromUniCString(u"stale");
  // The list starts with a stale text, so each use also checks that ExportNames empties it first.
  texts.SetFromString(stale, 1);
  table.ExportNames(texts);
  std::vector<std::u16string> all;
  for (int32_t i = 1; i <= texts.Count(); ++i) all.push_back(Text(*texts.ElementAt(i)));
  return all;
}

Bytes EntryImage(int16_t order, uint16_t id, std::u16string_view text) {
  return Image(order).Word(id).Counted(text, DisplayFormatEntry::kTextUnits).bytes();
}

// The count is passed apart from the entries, so an image can claim more or fewer entries than
// follow it.
Bytes TableImage(int16_t order, uint16_t version, uint16_t nextId, int32_t count,
                 const std::vector<Bytes>& entries) {
  Image image(order);
  image.Word(version).Word(nextId).Long(static_cast<uint32_t>(count));
  for (const Bytes& entry : entries) image.Append(entry);
  return image.bytes();
}

class DisplayFormatTableStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
};

TEST_P(DisplayFormatTableStream, ATableWritesAndReadsItsHandWrittenImage) {
  const Bytes image = TableImage(order(), 1, 257, 1, {EntryImage(order(), 256, u"0.00")});
  // 94 bytes: 2 for the version, 2 for the next id and 4 for the count, then one entry of 2 for
  // its id and 42 * 2 for its text.
  ASSERT_EQ(image.size(), 94u);
  DisplayFormatTable written;
  EXPECT_EQ(Add(written, u"0.00"), 256);
  EXPECT_EQ(cell_tables_test::Written(order(), [&](VStream& s) { written.Write(s); }), image);

  DisplayFormatTable read;
  EXPECT_EQ(cell_tables_test::ReadBack(image, order(), [&](VStream& s) { read.Read(s); }),
            kStreamOK);
  EXPECT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetNextId(), 257);
  EXPECT_EQ(TextOf(read, 256), u"0.00");
  // Writing the table that was read must give the same bytes again, which shows that reading lost
  // nothing.
  EXPECT_EQ(cell_tables_test::Written(order(), [&](VStream& s) { read.Write(s); }), image);
}

TEST_P(DisplayFormatTableStream, ANewerVersionIsRefusedBeforeAnythingElseIsRead) {
  const Bytes image = TableImage(order(), 2, 257, 1, {EntryImage(order(), 256, u"0.00")});
  DisplayFormatTable table;
  stream_test::Reading reading(image, order());
  EXPECT_TRUE(cell_tables_test::ThrowsVersionTooNew([&] { table.Read(reading.stream()); }));
  // Only the two bytes of the version are consumed, so the next id, the count and the entry were
  // not touched.
  EXPECT_EQ(reading.stream().GetPosition(), 2);
  EXPECT_EQ(table.Count(), 0);
}

TEST_P(DisplayFormatTableStream, ACountBeyondTheBytesLeftKeepsTheWholeEntries) {
  const Bytes entry = EntryImage(order(), 300, u"#,##0");
  const Bytes tenBytes(10, 0x41);
  struct Case {
    const char* name;
    int32_t count;
    std::vector<Bytes> behind;
    int32_t kept;
    int32_t status;
  };
  // In the second case 86 + 10 bytes follow the count: one whole entry is kept, and the ten bytes
  // left are too few for another. In the first case the ten bytes alone make no entry.
  const Case kCases[] = {
      {"the largest count, ten bytes", INT32_MAX, {tenBytes}, 0, kStreamEndOfData},
      {"the largest count, one entry and ten bytes", INT32_MAX, {entry, tenBytes}, 1,
       kStreamEndOfData},
      {"a negative count reads as none", -2, {entry}, 0, kStreamOK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DisplayFormatTable table;
    EXPECT_EQ(cell_tables_test::ReadBack(TableImage(order(), 1, 301, c.count, c.behind), order(),
                                         [&](VStream& s) { table.Read(s); }),
              c.status);
    EXPECT_EQ(table.Count(), c.kept);
    EXPECT_EQ(TextOf(table, 300), c.kept > 0 ? u"#,##0" : u"(unchanged)");
  }
}

// Ids compare unsigned: 0x8001 sorts after 2.
TEST_P(DisplayFormatTableStream, PositionsFollowTheUnsignedIdOrder) {
  // The entries are stored out of order, as 0x8001, 2, 256, and must end at positions 3, 1 and 2.
  // Compared as signed numbers, 0x8001 would be -32767 and come first.
  const Bytes image =
      TableImage(order(), 1, 0x8002, 3,
                 {EntryImage(order(), 0x8001, u"High"), EntryImage(order(), 2, u"Low"),
                  EntryImage(order(), 256, u"Mid")});
  DisplayFormatTable table;
  EXPECT_EQ(cell_tables_test::ReadBack(image, order(), [&](VStream& s) { table.Read(s); }),
            kStreamOK);
  struct Case {
    int32_t position;
    uint16_t id;
  };
  // Positions 0, 4 and -1 lie outside 1..3 and give id 0, which the loop then leaves out of the
  // reverse lookup.
  const Case kCases[] = {{0, 0}, {1, 2}, {2, 256}, {3, 0x8001}, {4, 0}, {-1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(table.IdAt(c.position), c.id);
    if (c.id != 0) {
      EXPECT_EQ(table.PositionOfId(c.id), c.position);
    }
  }
  EXPECT_EQ(table.PositionOfId(0), 0);
  // 3 falls between the stored ids 2 and 256, so a search that answered with the nearest position
  // would fail here.
  EXPECT_EQ(table.PositionOfId(3), 0);
  EXPECT_EQ(Exported(table), (std::vector<std::u16string>{u"Low", u"Mid", u"High"}));
}

// Names each run after its byte order, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Orders, DisplayFormatTableStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           return info.param.code == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

TEST(DisplayFormatTableTest, CustomFormatsGetIdsFrom256) {
  DisplayFormatTable table;
  EXPECT_EQ(Exported(table), std::vector<std::u16string>{}) << "the list is emptied first";
  EXPECT_EQ(Find(table, u"0.00"), 0);
  EXPECT_EQ(Add(table, u"0.00"), 256);
  EXPECT_EQ(Add(table, u"#,##0"), 257);
  // The repeated text gets its first id back and uses none: after two different texts the next id
  // is 258.
  EXPECT_EQ(Add(table, u"0.00"), 256);
  EXPECT_EQ(table.GetNextId(), 258);
  // 255 is just below the first custom id, so both lookups must miss.
  EXPECT_EQ(TextOf(table, 255), u"(unchanged)");
  EXPECT_FALSE(table.EntryById(255).has_value());

  const std::optional<DisplayFormatEntry> entry = table.EntryById(257);
  ASSERT_TRUE(entry.has_value());
  VUniStr63 text;
  DisplayFormatTable::EntryText(*entry, text);
  EXPECT_EQ(Text(text), u"#,##0");

  // 45 characters are stored as 40. Adding the full text again must still find that entry, so the
  // search has to cut its text in the same way as the insert.
  const std::u16string longText(45, u'0');
  const uint16_t id = Add(table, longText.c_str());
  EXPECT_EQ(TextOf(table, id), longText.substr(0, 40));
  EXPECT_EQ(Add(table, longText.c_str()), id);
  EXPECT_EQ(Exported(table), (std::vector<std::u16string>{u"0.00", u"#,##0", longText.substr(0, 40)}));
}

// The text format "@" is a format of its own, not a pattern for every text.
TEST(DisplayFormatTableTest, AtSignsMatchOnlyThemselves) {
  DisplayFormatTable table;
  const uint16_t number = Add(table, u"0.00");
  // Only "0.00" is stored at this point, so an "@" taken as a pattern would wrongly return the id
  // of the number format.
  EXPECT_EQ(Find(table, u"@"), 0);
  const uint16_t text = Add(table, u"@");
  EXPECT_NE(text, number);
  EXPECT_EQ(Find(table, u"@"), text);
  EXPECT_EQ(Find(table, u"0.00"), number);
  // Shares characters with both stored texts but equals neither, so no partial match may count.
  EXPECT_EQ(Find(table, u"0.@"), 0);
}

// A handle that cannot grow makes no entry and uses no id.
TEST(DisplayFormatTableTest, AFormatThatFindsNoRoomIsNotAdded) {
  DisplayFormatTable table;
  // Set after the table exists, so the failure hits the first Add; the last Add then succeeds and
  // still gets 256.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(Add(table, u"0.00"), 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.GetNextId(), 256);
  EXPECT_EQ(Add(table, u"0.00"), 256);
}

}  // namespace

}  // namespace display_format_table_test
