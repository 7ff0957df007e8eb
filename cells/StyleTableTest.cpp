/*
 * Checks StyleTable both as a table in memory and against byte images built by hand. The stream
 * tests run once for each byte order in kOrders: image builders assemble the expected bytes, and
 * the table must write exactly those and read them back. The remaining tests cover ids, names,
 * missing entries and a failed allocation. Small helpers wrap C strings and exports so that the
 * tests can compare standard types.
 */
#include "cells/StyleTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace style_table_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;

// The 63-character string carries the 45-character test name uncut, so any cutting to 40 is the
// table's own work.
uint16_t Add(StyleTable& table, const char16_t* name) {
  VUniStr63 text;
  text.SetFromUniCString(name);
  return table.AddByName(text);
}

uint16_t Find(StyleTable& table, const char16_t* name) {
  VUniStr63 text;
  text.SetFromUniCString(name);
  return table.FindByName(text);
}

// The string is filled beforehand, so an answer of "(unchanged)" shows that GetName found no style
// and left its argument alone.
std::u16string NameOf(StyleTable& table, uint16_t id) {
  VUniStr63 name;
  name.SetFromUniCString(u"(unchanged)");
  table.GetName(id, name);
  return Text(name);
}

struct Exported {
  std::vector<std::u16string> names;
  std::vector<int32_t> ids;
};

Exported Export(StyleTable& table) {
  // Both arrays start with sizes unrelated to the table, 3 and 1, so matching counts afterwards
  // show that ExportNames resized them.
  VTextArray names(3);  // resized by the export
  VLongArray ids(1);
  table.ExportNames(names, &ids);
  Exported exported;
  EXPECT_EQ(ids.Count(), names.Count());
  for (int32_t i = 1; i <= names.Count(); ++i) {
    exported.names.push_back(Text(*names.ElementAt(i)));
    exported.ids.push_back(ids.GetLong(i));
  }
  return exported;
}

// A style's attributes as they go into the image below.
CellAttributes HeadAttributes() {
  CellAttributes a;
  a.size = 14;
  a.face = 0x6AA8;
  a.horizontal = 2;
  return a;
}

// The attributes' 62 bytes: everything unset but size 14, bold and centred.
Bytes HeadAttributesImage(int16_t order) {
  Image image(order);
  // The parts add up to 62 bytes: 18 in this line, then 6 for three words, 24 repeated bytes, 4
  // single bytes and 10 repeated ones.
  image.Repeat(2, 5).Byte(0).Word(0xFFFF).Word(0xFFFF).Long(0xFFFFFFFF).Long(0xFFFFFFFF);
  image.Word(0xFFFF).Word(14).Word(0x6AA8).Repeat(0xFF, 24);
  image.Byte(2).Byte(0xFF).Byte(0xFF).Byte(0).Repeat(0xFF, 10);
  return image.bytes();
}

Bytes EntryImage(int16_t order, uint16_t id, std::u16string_view name, const Bytes& attributes) {
  // The id takes 2 bytes, the counted name 84 and the attributes 62, so an entry is 148 bytes.
  return Image(order).Word(id).Counted(name, StyleEntry::kNameUnits).Append(attributes).bytes();
}

// Version, next id, count, entries.
Bytes TableImage(int16_t order, uint16_t version, uint16_t nextId, int32_t count,
                 const std::vector<Bytes>& entries) {
  // The header before the entries is 2 + 2 + 4 = 8 bytes long.
  Image image(order);
  image.Word(version).Word(nextId).Long(static_cast<uint32_t>(count));
  for (const Bytes& entry : entries) image.Append(entry);
  return image.bytes();
}

class StyleTableStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
  // The all-unset attributes, field by field.
  Bytes UnsetAttributes() {
    Image image(order());
    // This has the same 62-byte layout as the head image; it differs in the words 255 and 0xAAA8
    // and in the first byte after the 24 repeated ones.
    image.Repeat(2, 5).Byte(0).Repeat(0xFF, 12).Word(0xFFFF).Word(255).Word(0xAAA8);
    image.Repeat(0xFF, 24).Repeat(0xFF, 3).Byte(0).Repeat(0xFF, 10);
    return image.bytes();
  }
};

TEST_P(StyleTableStream, ATableWritesAndReadsItsHandWrittenImage) {
  const Bytes image =
      TableImage(order(), 1, 5, 1, {EntryImage(order(), 3, u"Head", HeadAttributesImage(order()))});
  // One entry behind the header: 8 + 148 = 156.
  ASSERT_EQ(image.size(), 156u);
  // The literal bytes below have the high byte first, so they fit the big-endian image alone.
  if (order() == kBigEndian) {
    const Bytes nameStart = {0x00, 0x04, 0x00, 0x48, 0x00, 0x65, 0x00, 0x61, 0x00, 0x64};
    // The name starts at offset 10, after the 8-byte header and the 2-byte id: a count of 4, then
    // the four letters.
    EXPECT_EQ(Bytes(image.begin() + 10, image.begin() + 20), nameStart);
    // The name field has 42 units: 1 for the count, 4 for the letters and 37 of zero padding,
    // which is 74 bytes.
    EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + 94), Bytes(74, 0)) << "37 zero units";
  }

  // Four styles, three of them removed: one style id 3, next id 5.
  StyleTable written;
  // The additions use ids 1 to 4 and leave the counter at 5; the removals below do not turn it
  // back, which gives the image's next id.
  for (const char16_t* name : {u"x", u"y", u"Head", u"z"}) Add(written, name);
  written.RemoveById(1);
  written.RemoveById(2);
  written.RemoveById(4);
  written.SetAttributes(3, HeadAttributes());
  EXPECT_EQ(cell_tables_test::Written(order(), [&](VStream& s) { written.Write(s); }), image);

  StyleTable read;
  EXPECT_EQ(cell_tables_test::ReadBack(image, order(), [&](VStream& s) { read.Read(s); }),
            kStreamOK);
  EXPECT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetNextId(), 5);
  EXPECT_EQ(NameOf(read, 3), u"Head");
  CellAttributes attributes;
  ASSERT_TRUE(read.GetAttributes(3, attributes));
  EXPECT_TRUE(attributes.Equals(HeadAttributes()));
  // Writing the table that was read must give the same bytes, which would expose a field lost on
  // the way in.
  EXPECT_EQ(cell_tables_test::Written(order(), [&](VStream& s) { read.Write(s); }), image);
}

TEST_P(StyleTableStream, ANewerVersionIsRefusedBeforeAnythingElseIsRead) {
  const Bytes image = TableImage(order(), 2, 5, 0, {});
  StyleTable table;
  stream_test::Reading reading(image, order());
  EXPECT_TRUE(cell_tables_test::ThrowsVersionTooNew([&] { table.Read(reading.stream()); }));
  // Position 2 means that just the version word was consumed; the counter is still 1, although the
  // image holds 5.
  EXPECT_EQ(reading.stream().GetPosition(), 2);
  EXPECT_EQ(table.GetNextId(), 1);
}

TEST_P(StyleTableStream, ACountBeyondTheBytesLeftKeepsTheWholeEntries) {
  const Bytes entry = EntryImage(order(), 7, u"Kept", UnsetAttributes());
  const Bytes tenBytes(10, 0x41);
  struct Case {
    const char* name;
    int32_t count;
    std::vector<Bytes> behind;
    int32_t kept;
    int32_t status;
  };
  // Ten bytes are fewer than the 148 of an entry, so the first case keeps none. In the second, 158
  // bytes follow the header and hold one whole entry. The negative count leaves the entry behind
  // it unread and the status good.
  const Case kCases[] = {
      {"the largest count, ten bytes", INT32_MAX, {tenBytes}, 0, kStreamEndOfData},
      {"the largest count, one entry and ten bytes", INT32_MAX, {entry, tenBytes}, 1,
       kStreamEndOfData},
      {"a negative count reads as none", -1, {entry}, 0, kStreamOK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StyleTable table;
    EXPECT_EQ(cell_tables_test::ReadBack(TableImage(order(), 1, 9, c.count, c.behind), order(),
                                         [&](VStream& s) { table.Read(s); }),
              c.status);
    EXPECT_EQ(table.Count(), c.kept);
    // The next id precedes the entries in the stream, so it arrives even when they are cut short.
    EXPECT_EQ(table.GetNextId(), 9);
    if (c.kept > 0) {
      EXPECT_EQ(NameOf(table, 7), u"Kept");
    }
  }
}

// Ids compare unsigned, and an id read twice goes before the one there.
TEST_P(StyleTableStream, ReadEntriesAreSortedByUnsignedId) {
  const Bytes attributes = UnsetAttributes();
  // Taken as signed, 0x8001 would be -32767 and sort ahead of 2; it is stored first here and must
  // come out last.
  const Bytes image = TableImage(order(), 1, 3, 3,
                                 {EntryImage(order(), 0x8001, u"High", attributes),
                                  EntryImage(order(), 2, u"First", attributes),
                                  EntryImage(order(), 2, u"Second", attributes)});
  StyleTable table;
  EXPECT_EQ(cell_tables_test::ReadBack(image, order(), [&](VStream& s) { table.Read(s); }),
            kStreamOK);
  const Exported exported = Export(table);
  EXPECT_EQ(exported.ids, (std::vector<int32_t>{2, 2, 0x8001}));
  // "Second" was read later with the same id 2, so it stands in front of "First".
  EXPECT_EQ(exported.names, (std::vector<std::u16string>{u"Second", u"First", u"High"}));
  EXPECT_TRUE(table.FindById(0x8001).has_value());
  EXPECT_EQ(NameOf(table, 0x8001), u"High");
  EXPECT_EQ(table.GetNextId(), 3) << "the stored next id, even below a stored id";
}

INSTANTIATE_TEST_SUITE_P(Orders, StyleTableStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           // The suffix tells the two runs of a test apart in the results.
                           return info.param.code == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

TEST(StyleTableTest, IdsAreNeverGivenTwice) {
  StyleTable table;
  EXPECT_EQ(Find(table, u"A"), StyleTable::kNoStyle);
  EXPECT_EQ(Add(table, u"A"), 1);
  EXPECT_EQ(Add(table, u"B"), 2);
  EXPECT_EQ(Add(table, u"C"), 3);
  table.RemoveById(2);
  EXPECT_FALSE(table.FindById(2).has_value());
  // Id 2 is free again but not reused; the counter had already reached 4.
  EXPECT_EQ(Add(table, u"D"), 4);
  // This finds "A" and uses no id, which is why the next id below is 5 and not 6.
  EXPECT_EQ(Add(table, u"a"), 1) << "names compare without case";
  EXPECT_EQ(table.GetNextId(), 5);
  EXPECT_EQ(table.Count(), 3);
  table.RemoveById(99);
  EXPECT_EQ(table.Count(), 3);

  CellAttributes attributes;
  ASSERT_TRUE(table.GetAttributes(4, attributes));
  EXPECT_TRUE(attributes.IsAllUnset()) << "a new style sets nothing";

  table.Clear(false);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(Add(table, u"E"), 5) << "clearing keeps the counter";
}

TEST(StyleTableTest, MissingIdsLeaveTheOutputsAlone) {
  StyleTable table;
  Add(table, u"Only");
  CellAttributes out;
  // A size of 33 marks the record, so a lookup that wrote to it would show.
  out.size = 33;
  EXPECT_FALSE(table.GetAttributes(9, out));
  EXPECT_EQ(out.size, 33);
  // Setting attributes for a missing id must not create a style.
  table.SetAttributes(9, out);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(NameOf(table, 9), u"(unchanged)");
  EXPECT_FALSE(table.FindById(9).has_value());
}

TEST(StyleTableTest, NamesAreStoredAndFoundCutToFortyCharacters) {
  StyleTable table;
  // The alphabet's 26 capitals and 19 small letters make 45 characters; the cut to 40 ends at "n".
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
  ASSERT_EQ(longName.size(), 45u);
  const uint16_t id = Add(table, longName.c_str());
  EXPECT_EQ(NameOf(table, id), longName.substr(0, 40));
  // The lookup has to cut the name as storing did; comparing all 45 characters with the stored 40
  // would add a second style.
  EXPECT_EQ(Add(table, longName.c_str()), id) << "the same long name twice is one style";
  EXPECT_EQ(Find(table, longName.substr(0, 40).c_str()), id);
  EXPECT_EQ(table.Count(), 1);
}

// "@" is an ordinary character in style names.
TEST(StyleTableTest, AtSignsMatchOnlyThemselves) {
  StyleTable table;
  const uint16_t abc = Add(table, u"Abc");
  // Searched while "Abc" is the sole style, so a wildcard reading of "@" would find it.
  EXPECT_EQ(Find(table, u"A@"), StyleTable::kNoStyle);
  EXPECT_EQ(Find(table, u"@"), StyleTable::kNoStyle);
  const uint16_t aAt = Add(table, u"A@");
  const uint16_t at = Add(table, u"@");
  EXPECT_NE(aAt, abc);
  EXPECT_NE(at, abc);
  EXPECT_NE(at, aAt);
  EXPECT_EQ(Find(table, u"a@"), aAt);
  EXPECT_EQ(Find(table, u"@"), at);
  EXPECT_EQ(Find(table, u"abc"), abc);
}

// A handle that cannot grow makes no style and uses no id.
TEST(StyleTableTest, AStyleThatFindsNoRoomIsNotAdded) {
  StyleTable table;
  // Set right before the first Add, the failure hits that insertion and is used up by it; the
  // second Add succeeds and still gets id 1.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(Add(table, u"A"), StyleTable::kNoStyle);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.GetNextId(), 1);
  EXPECT_EQ(Add(table, u"A"), 1);
}

}  // namespace

}  // namespace style_table_test
