/*
 * Checks the font table in two groups. The stream tests run once for each byte order and compare
 * the table against images built by hand, so a mistake made alike in Write and Read would still
 * show. The plain tests follow how ids are given out, cached, copied and cleared. The
 * environment's request counter and the allocation failures are shared hooks outside the table, so
 * the order of calls within those tests matters.
 */
#include "cells/FontTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/tbport/Fonts.h"

namespace font_table_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;

uint16_t Add(FontTable& table, const char16_t* name) {
  VUniStr255 text;
  text.SetFromUniCString(name);
  return table.AddByName(text);
}

uint16_t Find(FontTable& table, const char16_t* name) {
  VUniStr255 text;
  text.SetFromUniCString(name);
  return table.FindByName(text);
}

// The text set beforehand comes back when GetFont finds no entry, which tells a missing id from a
// font whose name is empty.
std::u16string NameOf(FontTable& table, uint16_t id) {
  VUniStr255 name;
  name.SetFromUniCString(u"(unchanged)");
  table.GetFont(id, name);
  return Text(name);
}

Bytes EntryImage(int16_t order, uint16_t id, std::u16string_view name) {
  return Image(order).Word(id).Counted(name, FontEntry::kNameUnits).bytes();
}

// The version, next id and count are free to disagree with the entries, so the tests can build
// damaged or unusual tables.
Bytes TableImage(int16_t order, uint16_t version, uint16_t nextId, int32_t count,
                 const std::vector<Bytes>& entries) {
  Image image(order);
  image.Word(version).Word(nextId).Long(static_cast<uint32_t>(count));
  for (const Bytes& entry : entries) image.Append(entry);
  return image.bytes();
}

class FontTableStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
};

TEST_P(FontTableStream, ATableWritesAndReadsItsHandWrittenImage) {
  const Bytes image = TableImage(order(), 1, 2, 1, {EntryImage(order(), 1, u"Arial")});
  // 2 bytes of version, 2 of next id, 4 of count and one entry of 126 make 134.
  ASSERT_EQ(image.size(), 134u);
  FontTable written;
  EXPECT_EQ(Add(written, u"Arial"), 1);
  EXPECT_EQ(cell_tables_test::Written(order(), [&](VStream& s) { written.Write(s); }), image);

  FontTable read;
  EXPECT_EQ(cell_tables_test::ReadBack(image, order(), [&](VStream& s) { read.Read(s); }),
            kStreamOK);
  EXPECT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetNextId(), 2);
  EXPECT_EQ(NameOf(read, 1), u"Arial");
  EXPECT_EQ(cell_tables_test::Written(order(), [&](VStream& s) { read.Write(s); }), image);
}

TEST_P(FontTableStream, ANewerVersionIsRefusedBeforeAnythingElseIsRead) {
  const Bytes image = TableImage(order(), 2, 2, 1, {EntryImage(order(), 1, u"Arial")});
  FontTable table;
  stream_test::Reading reading(image, order());
  EXPECT_TRUE(cell_tables_test::ThrowsVersionTooNew([&] { table.Read(reading.stream()); }));
  // Only the two bytes of the version have been taken when the exception leaves.
  EXPECT_EQ(reading.stream().GetPosition(), 2);
  EXPECT_EQ(table.Count(), 0);
}

TEST_P(FontTableStream, ACountBeyondTheBytesLeftKeepsTheWholeEntries) {
  const Bytes entry = EntryImage(order(), 4, u"Kept");
  const Bytes tenBytes(10, 0x41);
  struct Case {
    const char* name;
    int32_t count;
    std::vector<Bytes> behind;
    int32_t kept;
    int32_t status;
  };
  // Ten bytes are less than the 126 of an entry, so they add none, with or without a whole entry
  // before them. The negative count ends well although an entry's bytes follow it.
  const Case kCases[] = {
      {"the largest count, ten bytes", INT32_MAX, {tenBytes}, 0, kStreamEndOfData},
      {"the largest count, one entry and ten bytes", INT32_MAX, {entry, tenBytes}, 1,
       kStreamEndOfData},
      {"a negative count reads as none", INT32_MIN, {entry}, 0, kStreamOK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FontTable table;
    EXPECT_EQ(cell_tables_test::ReadBack(TableImage(order(), 1, 9, c.count, c.behind), order(),
                                         [&](VStream& s) { table.Read(s); }),
              c.status);
    EXPECT_EQ(table.Count(), c.kept);
    EXPECT_EQ(NameOf(table, 4), c.kept > 0 ? u"Kept" : u"(unchanged)");
  }
}

// The stored next id holds even above every stored id.
TEST_P(FontTableStream, TheStoredNextIdIsKept) {
  // The entries are stored with id 2 before id 1, out of the order the table keeps.
  const Bytes image = TableImage(order(), 1, 9, 2,
                                 {EntryImage(order(), 2, u"Symbol"), EntryImage(order(), 1, u"Arial")});
  FontTable table;
  EXPECT_EQ(cell_tables_test::ReadBack(image, order(), [&](VStream& s) { table.Read(s); }),
            kStreamOK);
  // The lower-case name finds the stored font 1 and uses no id, so the stored 9 is still there for
  // the next new name.
  EXPECT_EQ(Add(table, u"arial"), 1);
  EXPECT_EQ(Add(table, u"Wingdings"), 9);
  // The lookup bisects by id, so it relies on reading having sorted the entries in.
  EXPECT_EQ(table.EntryById(2)->id, 2);
}

INSTANTIATE_TEST_SUITE_P(Orders, FontTableStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, hence no space or hyphen.
                           return info.param.code == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

TEST(FontTableTest, NamesGetIdsFromOneAndAreFoundCutToSixty) {
  FontTable table;
  EXPECT_EQ(Find(table, u"Arial"), 0);
  EXPECT_EQ(Add(table, u"Arial"), 1);
  EXPECT_EQ(Add(table, u"ARIAL"), 1);
  EXPECT_EQ(table.GetNextId(), 2);
  EXPECT_FALSE(table.EntryById(2).has_value());
  EXPECT_EQ(NameOf(table, 2), u"(unchanged)");

  // Five characters over the room: the name is stored as 60, and adding all 65 again must find
  // that entry instead of making a third.
  const std::u16string longName(65, u'F');
  const uint16_t id = Add(table, longName.c_str());
  EXPECT_EQ(id, 2);
  EXPECT_EQ(NameOf(table, id), longName.substr(0, 60));
  EXPECT_EQ(Add(table, longName.c_str()), id);
  EXPECT_EQ(table.Count(), 2);

  // Were "@" a wildcard, "A@" would match the stored "Arial" and return 1.
  EXPECT_EQ(Find(table, u"A@"), 0) << "\"@\" is no wildcard here";
  EXPECT_EQ(Add(table, u"A@"), 3);
}

// The cache asks the environment once per system font number.
TEST(FontTableTest, SystemFontNumbersAskTheEnvironmentOnce) {
  // The request counter outlives a single table, so it is reset before the exact counts below and
  // again at the end for later tests.
  tbport::hooks::ResetFontNumbers();
  FontTable table;
  const uint16_t arial = table.IdForSystemFont(1);  // the application face
  EXPECT_EQ(arial, 1);
  EXPECT_EQ(tbport::hooks::FontNameRequestCount(), 1);
  EXPECT_EQ(table.IdForSystemFont(1), arial);
  EXPECT_EQ(tbport::hooks::FontNameRequestCount(), 1);
  EXPECT_EQ(NameOf(table, arial), u"Arial");

  EXPECT_EQ(table.IdForSystemFont(0), 2);
  EXPECT_EQ(NameOf(table, 2), u"MS Sans Serif");
  // The number reaches the environment as -32768. The nameless result still takes an entry and an
  // id like any other font.
  EXPECT_EQ(table.IdForSystemFont(0x8000), 3) << "an unknown number names no face";
  EXPECT_EQ(NameOf(table, 3), u"");
  EXPECT_EQ(table.IdForSystemFont(1), arial);
  // One request each for the numbers 1, 0 and 0x8000; the repeats of 1 were answered from the
  // cache.
  EXPECT_EQ(tbport::hooks::FontNameRequestCount(), 3);

  // A copy forgets its own cache, whose ids named its old entries.
  FontTable copy;
  // This is the fourth request, and it leaves number 2 cached as id 1 in the copy.
  EXPECT_EQ(copy.IdForSystemFont(2), 1);
  EXPECT_EQ(NameOf(copy, 1), u"Times New Roman");
  copy.CopyFrom(table);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.GetNextId(), 4);
  EXPECT_EQ(NameOf(copy, 1), u"Arial");
  // After the copy, id 1 names Arial, so a cache entry left over would give the wrong font.
  // Instead the name is asked for a fifth time and added under 4, the next id taken over from the
  // other table.
  EXPECT_EQ(copy.IdForSystemFont(2), 4);
  EXPECT_EQ(tbport::hooks::FontNameRequestCount(), 5);
  EXPECT_EQ(table.Count(), 3) << "the copy has entries of its own";

  // Clearing empties the cache too.
  table.Clear(false);
  EXPECT_EQ(table.Count(), 0);
  // The number had id 1 before. With the cache empty it is asked for again, and the next id, which
  // clearing leaves at 4, goes to the new entry.
  EXPECT_EQ(table.IdForSystemFont(1), 4) << "the name is added again";
  EXPECT_EQ(tbport::hooks::FontNameRequestCount(), 6);
  tbport::hooks::ResetFontNumbers();
}

// A handle that cannot grow makes no entry and uses no id.
TEST(FontTableTest, AFontThatFindsNoRoomIsNotAdded) {
  FontTable table;
  // Only the next allocation fails, so the first Add meets the failure and the second does not.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(Add(table, u"Arial"), 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.GetNextId(), 1);
  // The failed try left id 1 unused, so the same name gets it now.
  EXPECT_EQ(Add(table, u"Arial"), 1);
}

}  // namespace

}  // namespace font_table_test
