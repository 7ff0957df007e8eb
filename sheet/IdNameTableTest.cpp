/*
 * Checks the table's behaviour in memory and its stream image byte for byte. The stream tests run
 * once per byte order: they build an image by hand, read it into a table, and compare the entries,
 * the next id, the stream's state or the bytes written back. The other tests call the table
 * directly to check id assignment, lookup, order, copies and a failed allocation. Small helpers
 * turn string views into the string class and build images without going through the table's own
 * Write, so a mistake there cannot hide itself.
 */
#include "sheet/IdNameTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace id_name_table_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;

// The string holds up to 255 characters, so a text over 60 reaches the table whole and is cut
// there.
uint16_t Add(IdNameTable& table, std::u16string_view text) {
  VUniStr255 string;
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return table.AddByName(string);
}

uint16_t Find(IdNameTable& table, std::u16string_view text) {
  VUniStr255 string;
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return table.FindIdByName(string);
}

// The text is filled beforehand. An answer of "(unchanged)" therefore means that LookupName found
// no entry and left its argument alone, which an empty string could not tell from an empty filter.
std::u16string TextOf(IdNameTable& table, uint16_t id) {
  VUniStr255 text;
  text.SetFromUniCString(u"(unchanged)");
  table.LookupName(id, text);
  return Text(text);
}

// Element 0 holds the length and the characters follow from element 1. The text is not cut here,
// so it must fit the 61 units behind the length.
IdNameEntry Entry(uint16_t id, std::u16string_view text) {
  IdNameEntry entry = ZeroItemOf<IdNameEntry>();
  entry.id = id;
  entry.text[0] = static_cast<char16_t>(text.size());
  text.copy(entry.text + 1, text.size());
  return entry;
}

Bytes EntryImage(int16_t order, uint16_t id, std::u16string_view text) {
  return Image(order).Word(id).Counted(text, IdNameEntry::kTextUnits).bytes();
}

// The count is given apart from the entries, so that a test can promise more or fewer than it
// supplies.
Bytes TableImage(int16_t order, uint16_t version, uint16_t nextId, int32_t count,
                 const std::vector<Bytes>& entries) {
  Image image(order);
  image.Word(version).Word(nextId).Long(static_cast<uint32_t>(count));
  for (const Bytes& entry : entries) image.Append(entry);
  return image.bytes();
}

Bytes Written(IdNameTable& table, int16_t order) {
  return cell_tables_test::Written(order, [&](VStream& out) { table.Write(out); });
}

/// Reads the image into the table; answers the stream's status.
int32_t ReadInto(IdNameTable& table, const Bytes& image, int16_t order) {
  return cell_tables_test::ReadBack(image, order, [&](VStream& in) { table.Read(in); });
}

class IdNameTableStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
};

TEST_P(IdNameTableStream, FiltersWriteTheirImageAndReadBackEqual) {
  const std::u16string longest(IdNameEntry::kTextRoom, u'9');
  // The second table covers both ends of the length range, 60 characters and none. The empty text
  // is an entry like the others and gets id 4.
  const std::vector<std::vector<std::u16string>> kTables = {
      {u"###"},
      {u"###", u"(###) ###-####", longest, u""},
  };
  for (const std::vector<std::u16string>& texts : kTables) {
    SCOPED_TRACE(texts.size());
    IdNameTable written;
    std::vector<Bytes> entries;
    for (const std::u16string& text : texts) {
      const uint16_t id = Add(written, text);
      EXPECT_EQ(id, entries.size() + 1);
      entries.push_back(EntryImage(order(), id, text));
    }
    const auto count = static_cast<int32_t>(texts.size());
    const Bytes image = TableImage(order(), 1, static_cast<uint16_t>(count + 1), count, entries);
    // The head takes 2 + 2 + 4 = 8 bytes and each entry 2 + 2 * 62 = 126, so four filters make 512
    // bytes.
    ASSERT_EQ(image.size(), 8u + 126u * texts.size());
    EXPECT_EQ(Written(written, order()), image);

    IdNameTable read;
    EXPECT_EQ(ReadInto(read, image, order()), kStreamOK);
    EXPECT_EQ(read.Count(), count);
    EXPECT_EQ(read.GetNextId(), count + 1);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(read.IndexOf(static_cast<uint16_t>(i + 1)), i + 1);
      EXPECT_EQ(TextOf(read, static_cast<uint16_t>(i + 1)), texts[i]);
    }
    // Writing the table just read shows that nothing the image holds was lost on the way in.
    EXPECT_EQ(Written(read, order()), image);
  }
}

TEST_P(IdNameTableStream, ANewerVersionIsRefusedBeforeAnythingElseIsRead) {
  const Bytes image = TableImage(order(), 2, 9, 1, {EntryImage(order(), 1, u"###")});
  IdNameTable table;
  stream_test::Reading reading(image, order());
  EXPECT_TRUE(cell_tables_test::ThrowsVersionTooNew([&] { table.Read(reading.stream()); }));
  // Only the 16-bit version has been taken. The next id of 9 and the entry behind it have left no
  // trace in the table.
  EXPECT_EQ(reading.stream().GetPosition(), 2);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.GetNextId(), 1);
}

// A count the bytes cannot hold allocates nothing for the entries that are
// not there and leaves the stream at its end.
TEST_P(IdNameTableStream, ACountBeyondTheBytesLeftKeepsTheWholeEntries) {
  const Bytes entry = EntryImage(order(), 4, u"Kept");
  // Fewer than the 126 bytes of an entry, so these can never count as a whole one.
  const Bytes tenBytes(10, 0x41);
  struct Case {
    const char* name;
    int32_t count;
    std::vector<Bytes> behind;
    int32_t kept;
    int32_t status;
  };
  // The status tells a short stream from a negative count: a missing entry ends the data, while a
  // count below zero asks for no entries and leaves the status OK even with an entry behind it.
  const Case kCases[] = {
      {"the largest count, ten bytes", INT32_MAX, {tenBytes}, 0, kStreamEndOfData},
      {"the largest count, one entry and ten bytes", INT32_MAX, {entry, tenBytes}, 1,
       kStreamEndOfData},
      {"two entries promised, one there", 2, {entry}, 1, kStreamEndOfData},
      {"a negative count reads as none", INT32_MIN, {entry}, 0, kStreamOK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IdNameTable table;
    EXPECT_EQ(ReadInto(table, TableImage(order(), 1, 9, c.count, c.behind), order()), c.status);
    EXPECT_EQ(table.Count(), c.kept);
    EXPECT_EQ(TextOf(table, 4), c.kept > 0 ? u"Kept" : u"(unchanged)");
    // The stored 9 lies past the only id, 4, and stays as it is.
    EXPECT_EQ(table.GetNextId(), 9);
  }
}

// Every entry takes its 62 units whatever its stored length says, and the
// length counts within 0..60.
TEST_P(IdNameTableStream, AStoredLengthIsTakenWithinTheEntry) {
  std::u16string units;
  // 61 units fill the entry behind its length, so characters lie there whatever length is stored.
  for (int32_t i = 0; i < IdNameEntry::kTextUnits - 1; ++i) units.push_back(u'A' + i % 26);
  struct Case {
    int16_t length;
    int32_t kept;
  };
  // The pairs on both sides of each limit matter: 61 is cut to 60 and 60 stays, 0 stays and -1
  // becomes 0.
  const Case kCases[] = {{200, 60}, {61, 60}, {60, 60}, {3, 3}, {0, 0}, {-1, 0}, {INT16_MIN, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    Image image(order());
    // The head stores version 1, next id 3 and two entries; then come id 1 and the length under
    // test.
    image.Word(1).Word(3).Long(2).Word(1).Word(static_cast<uint16_t>(c.length));
    for (const char16_t unit : units) image.Word(unit);
    image.Append(EntryImage(order(), 2, u"next"));
    IdNameTable table;
    stream_test::Reading reading(image.bytes(), order());
    table.Read(reading.stream());
    EXPECT_EQ(reading.stream().GetStatus(), kStreamOK);
    // The end of the image is reached only if the first entry took all its units. A reader that
    // skipped by the stored length would also misread "next".
    EXPECT_EQ(reading.stream().GetPosition(), static_cast<int32_t>(image.bytes().size()));
    ASSERT_EQ(table.Count(), 2);
    const std::u16string text = units.substr(0, static_cast<size_t>(c.kept));
    EXPECT_EQ(TextOf(table, 1), text);
    EXPECT_EQ(TextOf(table, 2), u"next");
    EXPECT_EQ(Find(table, text), 1);
    // The image expected holds only the characters within the length. With length 3 that is "ABC"
    // and then zeros, so the units left over from the first image must not be written back.
    EXPECT_EQ(Written(table, order()),
              TableImage(order(), 1, 3, 2,
                         {EntryImage(order(), 1, text), EntryImage(order(), 2, u"next")}));
  }
}

// A damaged or hand-made document may store a next id that is already an
// entry's: a new text must not take it, or cells naming the old filter
// would get the new one's mask.
TEST_P(IdNameTableStream, ANextIdBelowAStoredIdIsRaisedPastTheLargest) {
  struct Case {
    const char* name;
    uint16_t storedNextId;
    std::vector<uint16_t> ids;
    int32_t count;  // the count stored, which may promise more than is there
    uint16_t nextId;
  };
  // With ids 1, 2 and 5, a stored 2, 5 or 0 is raised to 6, while 9 is kept. In the fifth case
  // three entries are promised and two are there, and the correction still has to follow, from 4
  // to 5. Without entries there is nothing to raise past, so even 0 stays.
  const Case kCases[] = {
      {"below an id in use", 2, {1, 2, 5}, 3, 6},
      {"the largest id itself", 5, {1, 2, 5}, 3, 6},
      {"zero", 0, {1, 2, 5}, 3, 6},
      {"past the largest id, kept", 9, {1, 2, 5}, 3, 9},
      {"the entries read before the bytes end", 1, {3, 4}, 3, 5},
      {"the last id in use, ids used up", 3, {1, IdNameTable::kLastId}, 2, IdNameTable::kLastId + 1},
      {"no entries, kept", 4, {}, 0, 4},
      {"zero without entries, no id to give", 0, {}, 0, 0},
  };
  // Each entry's text tells its id.
  const auto textOf = [](uint16_t id) { return u"#" + std::u16string(id % 7, u'9'); };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> entries;
    for (const uint16_t id : c.ids) entries.push_back(EntryImage(order(), id, textOf(id)));
    IdNameTable table;
    // The status is not checked, because the case with a missing entry ends the stream early.
    ReadInto(table, TableImage(order(), 1, c.storedNextId, c.count, entries), order());
    ASSERT_EQ(table.Count(), static_cast<int32_t>(c.ids.size()));
    EXPECT_EQ(table.GetNextId(), c.nextId);

    const uint16_t added = Add(table, u"new");
    // Past 32767 the answer is 0 and no entry is made.
    EXPECT_EQ(added, c.nextId <= IdNameTable::kLastId ? c.nextId : 0);
    // The old ids must still lead to their own texts after the addition.
    for (const uint16_t id : c.ids) {
      EXPECT_EQ(TextOf(table, id), textOf(id)) << id;
    }
  }
}

// Runs every stream test for each byte order and names the runs by it.
INSTANTIATE_TEST_SUITE_P(Orders, IdNameTableStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           return info.param.code == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

// The image a document written here holds, byte for byte.
TEST(IdNameTableTest, DocumentsHoldTheLittleEndianImage) {
  IdNameTable table;
  EXPECT_EQ(Add(table, u"###"), 1);
  // In order: version 1, next id 2, count 1 in 32 bits, id 1, length 3, three units of 0x23 for
  // "#", and the first zero unit.
  Bytes expected = {0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                    0x03, 0x00, 0x23, 0x00, 0x23, 0x00, 0x23, 0x00, 0x00, 0x00};
  // The length, three characters and one zero make 5 units, so 57 more complete the 62. The whole
  // is 20 + 114 = 134 bytes.
  expected.insert(expected.end(), 57 * 2, 0x00);
  ASSERT_EQ(expected.size(), 134u);
  EXPECT_EQ(Written(table, kLittleEndian), expected);
}

// In order on one table: the text, the id found before adding it, the id
// adding it answers. Texts compare case-blind; "@" is only itself.
TEST(IdNameTableTest, TextsGetIdsFromOneAndAreFoundCaseBlindAndLiterally) {
  // 62 characters, two more than an entry holds.
  const std::u16string longText = std::u16string(IdNameEntry::kTextRoom, u'x') + u"yz";
  struct Case {
    std::u16string text;
    uint16_t foundBefore;
    uint16_t id;
  };
  // The rows build on each other, so their order counts. The 62-character text is stored as 60 and
  // then found by its first 60. The first 59 are a different text and get a new id, just as "ab"
  // is not taken for "abc" or "a@".
  const Case kCases[] = {
      {u"###", 0, 1},
      {u"###", 1, 1},
      {u"abc", 0, 2},
      {u"ABC", 2, 2},
      {u"a@", 0, 3},
      {u"A@", 3, 3},
      {u"ab", 0, 4},
      {longText, 0, 5},
      {longText.substr(0, IdNameEntry::kTextRoom), 5, 5},
      {longText.substr(0, IdNameEntry::kTextRoom - 1), 0, 6},
  };
  IdNameTable table;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Find(table, c.text), c.foundBefore);
    EXPECT_EQ(Add(table, c.text), c.id);
  }
  EXPECT_EQ(table.Count(), 6);
  EXPECT_EQ(table.GetNextId(), 7);
  EXPECT_EQ(TextOf(table, 2), u"abc");
  EXPECT_EQ(TextOf(table, 5), longText.substr(0, IdNameEntry::kTextRoom));
}

// The ids a table reads its next id as, and what adding four new texts
// answers from there: ids end at 32767, so a 16-bit counter never reaches
// -1 (no filter) nor gives an id twice.
TEST(IdNameTableTest, IdsEndAt32767) {
  struct Case {
    uint16_t nextId;
    std::vector<uint16_t> ids;
    uint16_t nextIdAfter;
  };
  // Starting from 32766, two texts get ids, the counter stops at 32768 and the other two get 0. In
  // the last row the stored 0 is raised past the entry with id 7, so the first new text gets 8.
  const Case kCases[] = {
      {32766, {32766, 32767, 0, 0}, 32768},
      {32767, {32767, 0, 0, 0}, 32768},
      {32768, {0, 0, 0, 0}, 32768},
      {0xFFFF, {0, 0, 0, 0}, 0xFFFF},
      // A next id below the one read is raised past it.
      {0, {8, 9, 10, 11}, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.nextId);
    IdNameTable table;
    ASSERT_EQ(ReadInto(table,
                       TableImage(kLittleEndian, 1, c.nextId, 1, {EntryImage(kLittleEndian, 7, u"#")}),
                       kLittleEndian),
              kStreamOK);
    const std::u16string texts[] = {u"a", u"b", u"c", u"d"};
    int32_t added = 0;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(Add(table, texts[i]), c.ids[i]) << i;
      if (c.ids[i] != 0) ++added;
    }
    EXPECT_EQ(table.Count(), 1 + added);
    EXPECT_EQ(table.GetNextId(), c.nextIdAfter);
    // This holds in the rows without free ids too, because the text is looked up before the
    // counter is checked.
    EXPECT_EQ(Add(table, u"#"), 7) << "a text there keeps its id";
    EXPECT_EQ(TextOf(table, 0), u"(unchanged)");
  }
}

TEST(IdNameTableTest, EntriesStandInIdOrder) {
  IdNameTable table;
  // Inserted out of order, with "x" and "X" equal when case is ignored. Insert does not look for
  // equal texts, so both stay, and the counter plays no part in the ids.
  EXPECT_EQ(table.Insert(Entry(5, u"x")), 1);
  EXPECT_EQ(table.Insert(Entry(2, u"X")), 2);
  EXPECT_EQ(table.Insert(Entry(9, std::u16string(50, u'n'))), 3);
  struct Case {
    uint16_t id;
    int32_t index;
  };
  // 7 lies between two ids in use and 0 below them all; both must answer position 0 and no entry.
  for (const Case& c : {Case{2, 1}, Case{5, 2}, Case{9, 3}, Case{7, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(table.IndexOf(c.id), c.index);
    EXPECT_EQ(table.GetEntry(c.id).has_value(), c.index != 0);
    if (c.index != 0) {
      EXPECT_EQ(table.GetEntry(c.id)->id, c.id);
    }
  }
  EXPECT_EQ(TextOf(table, 7), u"(unchanged)");
  EXPECT_EQ(Find(table, u"x"), 2) << "the first in id order";

  VTextArray texts;
  VLongArray ids;
  // More elements than there are entries, so the list has to shrink from 7 to 3.
  texts.SetCount(7, true);
  table.ListInto(texts, &ids);
  ASSERT_EQ(texts.Count(), 3);
  ASSERT_EQ(ids.Count(), 3);
  // The third text has 50 characters in the table and is listed with 40.
  const std::u16string listed[] = {u"X", u"x", std::u16string(IdNameTable::kListedRoom, u'n')};
  const int32_t listedIds[] = {2, 5, 9};
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Text(*texts.ElementAt(i)), listed[i - 1]);
    EXPECT_EQ(ids.GetLong(i), listedIds[i - 1]);
  }
  VTextArray alone;
  // The list of ids may be left out.
  table.ListInto(alone, nullptr);
  EXPECT_EQ(alone.Count(), 3);
}

TEST(IdNameTableTest, ACopyHasEntriesOfItsOwn) {
  IdNameTable table;
  Add(table, u"a");
  Add(table, u"b");
  IdNameTable copy(table);
  IdNameTable assigned;
  // An entry that the assignment has to replace, not keep beside the new ones.
  Add(assigned, u"gone");
  assigned = table;
  // Made after both copies, so neither may see "c" nor have its counter moved by it.
  EXPECT_EQ(Add(table, u"c"), 3);
  for (IdNameTable* other : {&copy, &assigned}) {
    EXPECT_EQ(other->Count(), 2);
    EXPECT_EQ(other->GetNextId(), 3);
    EXPECT_EQ(TextOf(*other, 2), u"b");
    EXPECT_EQ(Find(*other, u"c"), 0);
    EXPECT_EQ(Find(*other, u"gone"), 0);
    // Each copy gives out 3 from its own counter, although the first table has already used that
    // id for "c".
    EXPECT_EQ(Add(*other, u"d"), 3);
  }
  EXPECT_EQ(Find(table, u"d"), 0);
  EXPECT_EQ(table.Count(), 3);
}

// A handle that cannot grow makes no entry and uses no id.
TEST(IdNameTableTest, AFilterThatFindsNoRoomIsNotAdded) {
  IdNameTable table;
  // Set after the table is built, so the failure falls on the allocation for the first entry.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(Add(table, u"###"), 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.GetNextId(), 1);
  // The same text now gets in, with the id that the failed attempt left unused.
  EXPECT_EQ(Add(table, u"###"), 1);
}

}  // namespace

}  // namespace id_name_table_test
