/*
 * Checks a name-sorted table of cell names from insertion to stream form. Most tests fill the
 * fixture's table through Add or Fill, act on it and compare Contents, a plain list of name,
 * column and row in stored order, with the list expected. Deletions are seen through CountedCell,
 * whose static counter goes up as an entry is destroyed and is zeroed before every test. Expected
 * stream bytes are put together by hand from Field16, Field32 and EntryImage, and the stream tests
 * run in both byte orders.
 */
#include "cells/NamedCellTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"

namespace named_cell_table_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using stream_test::Reading;
using stream_test::Writing;

using Entry = std::tuple<std::string, int32_t, int32_t>;  // name, column, row
using Entries = std::vector<Entry>;

// Characters are read at 1-based positions and each is narrowed to one char, so the result is
// faithful only for plain ASCII names such as those used here.
std::string Ascii(VString& text) {
  std::string ascii;
  for (int32_t i = 1; i <= text.GetLength(); ++i) ascii.push_back(char(text.GetCharAt(i)));
  return ascii;
}

// The table's methods take a VString&, which cannot bind to a temporary, so callers keep the
// result in a variable of their own first.
VUniHandleString Text(const std::string& ascii) {
  VUniHandleString name;
  name.SetFromCString8(ascii.c_str(), 1);
  return name;
}

// Counts the entries deleted, so that a test sees who deletes them.
class CountedCell : public NamedCell {
 public:
  CountedCell(int32_t column, int32_t row, VString& name) : NamedCell(column, row, name) {}
  // The base destructor is virtual, so a delete through a NamedCell pointer is counted too.
  ~CountedCell() override { ++deleted; }
  // Outlives the cells it counts and keeps rising across the cases of one test, so looping tests
  // either zero it again or compare with a saved value.
  static inline int32_t deleted = 0;
};

// The caller owns the raw pointer until a table takes it.
NamedCell* NewCell(const std::string& name, int32_t column, int32_t row) {
  VUniHandleString text = Text(name);
  return new CountedCell(column, row, text);
}

class NamedCellTableTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedCell::deleted = 0; }
  // The table's own destructor deletes no entry, so what a test leaves in it is deleted here.
  void TearDown() override { table_.RemoveAll(false); }

  // Append places the entry by name, so the order of the calls matters only between equal names.
  void Add(const std::string& name, int32_t column, int32_t row) {
    table_.Append(NewCell(name, column, row));
  }
  void Fill(const Entries& entries) {
    for (const auto& [name, column, row] : entries) Add(name, column, row);
  }
  // Since positions run from 1 to Count, the list shows order as well as content; entries of equal
  // name stay apart by their coordinates.
  static Entries Contents(NamedCellTable& table) {
    Entries entries;
    for (int32_t i = 1; i <= table.Count(); ++i) {
      NamedCell* cell = table.GetAt(i);
      entries.emplace_back(Ascii(cell->Name()), cell->Column(), cell->Row());
    }
    return entries;
  }

  NamedCellTable table_;
};

TEST_F(NamedCellTableTest, InsertionsGoInNameOrderBeforeAnEqualName) {
  Fill({{"Sum", 1, 1}, {"Total", 2, 2}});
  // Held as a pointer to show that this very object moves from position 2 to 4, rather than being
  // replaced by the later equal name.
  NamedCell* oldTotal = table_.GetAt(2);
  Add("total", 3, 3);  // case-blind: equal to "Total", so in front of it
  Add("Alpha", 4, 4);
  Add("Zeta", 5, 5);
  EXPECT_EQ(
      Contents(table_),
      (Entries{{"Alpha", 4, 4}, {"Sum", 1, 1}, {"total", 3, 3}, {"Total", 2, 2}, {"Zeta", 5, 5}}));
  EXPECT_EQ(table_.GetAt(4), oldTotal);

  // Positions and neighbours given to the insertions are ignored.
  NamedCellTable other;
  VUniHandleString beta = Text("Beta"), gamma = Text("Gamma"), delta = Text("Delta");
  NamedCell* betaCell = new NamedCell(1, 1, beta);
  other.Append(betaCell);
  // Position 1 is asked for, but Gamma sorts after Beta: the answer is the position really taken.
  EXPECT_EQ(other.InsertAt(new NamedCell(2, 2, gamma), 1), 2);
  // Nothing is replaced: Delta goes between the two others, the count rises to 3 and Beta's entry
  // keeps position 1.
  other.SetAt(new NamedCell(3, 3, delta), 1);
  EXPECT_EQ(other.Count(), 3);
  EXPECT_EQ(other.GetAt(1), betaCell);
  EXPECT_EQ(Contents(other), (Entries{{"Beta", 1, 1}, {"Delta", 3, 3}, {"Gamma", 2, 2}}));
  // Both positions just outside 1..3 answer null.
  EXPECT_EQ(other.GetAt(0), nullptr);
  EXPECT_EQ(other.GetAt(4), nullptr);
  other.RemoveAll(false);
}

TEST_F(NamedCellTableTest, FindComparesNamesCaseBlindAndLiterally) {
  Fill({{"Abc", 1, 2}, {"AB@", 3, 4}, {"x", 5, 6}});
  struct Case {
    const char* sought;
    bool found;
    int32_t column, row;
  };
  // Were a trailing "@" a wildcard, "A@" and "@" would find entries here; "Ab" shows that the
  // start of a name is not enough either.
  const Case kCases[] = {
      {"abc", true, 1, 2}, {"ab@", true, 3, 4}, {"X", true, 5, 6},
      {"A@", false, 0, 0}, {"@", false, 0, 0},  {"Ab", false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sought);
    VUniHandleString sought = Text(c.sought);
    // Set anew for each case, so that the coordinates of an earlier hit cannot show up in a miss,
    // which expects 0, 0.
    int32_t column = 0, row = 0;
    EXPECT_EQ(table_.Find(sought, &column, &row), c.found);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
}

// Remove and Lookup go by name: the entry of equal name goes, not the object
// handed in, and it is deleted unless kept.
TEST_F(NamedCellTableTest, RemovingByNameDeletesTheStoredEntry) {
  Fill({{"Alpha", 1, 1}, {"Beta", 2, 2}});
  VUniHandleString beta = Text("BETA");
  // Lives on the stack and names another cell, so only its name can match, and the table must
  // never delete it.
  NamedCell probe(9, 9, beta);
  NamedCell* const sought = &probe;
  EXPECT_EQ(table_.IndexOf(sought), 2);
  // A hit answers the item handed in, not the stored entry of equal name; a miss answers null.
  EXPECT_EQ(table_.Lookup(sought), sought);
  table_.Remove(sought, false);
  // The probe is a plain NamedCell and would not be counted, so the 1 can only be the stored
  // "Beta".
  EXPECT_EQ(CountedCell::deleted, 1);
  EXPECT_EQ(Contents(table_), (Entries{{"Alpha", 1, 1}}));
  EXPECT_EQ(table_.Lookup(sought), nullptr);
}

TEST_F(NamedCellTableTest, DestroyingATableOrItsCopyDeletesNoEntry) {
  // On the heap, so that the test decides when the table is destroyed.
  auto table = std::make_unique<NamedCellTable>();
  std::vector<NamedCell*> cells = {NewCell("One", 1, 1), NewCell("Two", 2, 2)};
  for (NamedCell* cell : cells) table->Append(cell);
  {
    NamedCellTable copy(*table);  // shares the entries, as the undo of names does
    EXPECT_EQ(copy.GetAt(1), cells[0]);
  }
  table.reset();
  EXPECT_EQ(CountedCell::deleted, 0);

  // Takes the same two cells again, which works only because neither the copy nor the first table
  // deleted them.
  NamedCellTable owner;
  for (NamedCell* cell : cells) owner.Append(cell);
  owner.Append(NewCell("Three", 3, 3));
  // The names sort as One, Three, Two, so position 1 is "One".
  owner.RemoveAt(1, true);  // kept: "One" is the caller's again
  EXPECT_EQ(CountedCell::deleted, 0);
  owner.RemoveAll(false);
  EXPECT_EQ(CountedCell::deleted, 2);
  EXPECT_EQ(owner.Count(), 0);
  // A kept entry belongs to no table any more and has to be deleted by hand.
  delete cells[0];
}

TEST_F(NamedCellTableTest, ACopyHoldsEntriesOfItsOwnInTheSameOrder) {
  // Stored as Alpha, total, Total. Copying front to back by plain insertion would put "Total" in
  // front of "total", so the copy needs another way to keep equal names in order.
  Fill({{"Total", 2, 2}, {"total", 3, 3}, {"Alpha", 4, 4}});
  // The copy has to take over this setting and still hold both equal names.
  table_.SetNoDuplicates(true);
  NamedCellTable copy;
  copy.Append(NewCell("Old", 9, 9));
  copy.CopyFrom(table_);
  EXPECT_EQ(CountedCell::deleted, 1) << "the copy's own entries went";
  EXPECT_EQ(Contents(copy), Contents(table_)) << "equal names keep their order";
  EXPECT_TRUE(copy.GetNoDuplicates());
  for (int32_t i = 1; i <= copy.Count(); ++i) EXPECT_NE(copy.GetAt(i), table_.GetAt(i));

  // Deleting the original's entries leaves the copy whole.
  const Entries copied = Contents(copy);
  // Had the copy shared any entry, it would now hold a pointer to a deleted cell.
  table_.RemoveAll(false);
  EXPECT_EQ(Contents(copy), copied);
  // Deleting the entries before reading the source would leave nothing to copy when both are the
  // same table.
  copy.CopyFrom(copy);
  EXPECT_EQ(Contents(copy), copied) << "a copy of itself changes nothing";
  copy.RemoveAll(false);
}

TEST_F(NamedCellTableTest, ShiftsFollowInsertedAndDeletedBands) {
  enum class Op { kInsert, kDelete };
  struct Case {
    const char* name;
    Op op;
    int32_t first, count;
    Entries before;  // coordinates on the shifted axis; the other axis is 9
    Entries after;
  };
  // In the first case 3 and 4 fall in the band and go, 5 becomes 3, 7 becomes 5 and 2 stays. The
  // large values guard against 32-bit overflow: a band of 2 from 2147483646 ends past the largest
  // int32_t, and 2147483640 + 10 has to stop at 2147483647 instead of wrapping negative.
  const Case kCases[] = {
      {"delete 3..4",
       Op::kDelete,
       3,
       2,
       {{"a", 3, 9}, {"b", 7, 9}, {"c", 2, 9}, {"d", 4, 9}, {"e", 5, 9}},
       {{"b", 5, 9}, {"c", 2, 9}, {"e", 3, 9}}},
      // "A" sorts first and moves into the band before "B" is met there: the
      // scan goes on from B's place, so A stays with its cell.
      {"a name moved into the band survives",
       Op::kDelete,
       3,
       2,
       {{"A", 5, 9}, {"B", 3, 9}},
       {{"A", 3, 9}}},
      {"delete the last coordinates", Op::kDelete, 2147483646, 2, {{"a", 2147483647, 9}}, {}},
      {"insert 2 before 5",
       Op::kInsert,
       5,
       2,
       {{"a", 5, 9}, {"b", 4, 9}, {"c", 6, 9}},
       {{"a", 7, 9}, {"b", 4, 9}, {"c", 8, 9}}},
      {"insert beyond the largest coordinate",
       Op::kInsert,
       1,
       10,
       {{"a", 2147483640, 9}},
       {{"a", 2147483647, 9}}},
  };
  for (const Case& c : kCases) {
    for (const bool columns : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (columns ? " (columns)" : " (rows)"));
      // Puts the case's coordinate on the axis under test and the 9 on the other, so one case list
      // serves columns and rows and a shift of the wrong axis shows.
      auto place = [columns](const Entries& entries) {
        Entries placed;
        for (const auto& [name, at, other] : entries) {
          placed.emplace_back(name, columns ? at : other, columns ? other : at);
        }
        return placed;
      };
      // The RemoveAll that ends each round raises the counter as well, so only the difference
      // within this round counts.
      const int32_t deletedBefore = CountedCell::deleted;
      Fill(place(c.before));
      if (c.op == Op::kInsert) {
        columns ? table_.InsertColumns(c.first, c.count) : table_.InsertRows(c.first, c.count);
      } else {
        columns ? table_.DeleteColumns(c.first, c.count) : table_.DeleteRows(c.first, c.count);
      }
      EXPECT_EQ(Contents(table_), place(c.after));
      // Entries missing from the after list must have been deleted, not merely dropped; for
      // insertions the difference is 0.
      EXPECT_EQ(CountedCell::deleted - deletedBefore,
                static_cast<int32_t>(c.before.size() - c.after.size()));
      table_.RemoveAll(false);
    }
  }
}

TEST_F(NamedCellTableTest, NamesOfCellsAndPositions) {
  // "Alpha" and "beta" both name cell 2, 3, and NameOf has to answer the first in name order.
  Fill({{"beta", 2, 3}, {"Gamma", 4, 4}, {"Alpha", 2, 3}});
  // Starts with other text, so that a failed call is seen to empty the string rather than leave it
  // alone.
  VUniHandleString name = Text("stale");
  EXPECT_TRUE(table_.NameOf(2, 3, name));
  EXPECT_EQ(Ascii(name), "Alpha");
  // No entry has the swapped coordinates, so mixing up column and row would be noticed.
  EXPECT_FALSE(table_.NameOf(3, 2, name));
  EXPECT_EQ(Ascii(name), "");

  const struct {
    int32_t position;
    bool found;
    const char* name;
  } kPositions[] = {{0, false, ""}, {1, true, "Alpha"}, {3, true, "Gamma"}, {4, false, ""}};
  for (const auto& c : kPositions) {
    SCOPED_TRACE(c.position);
    name.SetFromCString8("stale", 1);
    EXPECT_EQ(table_.NameAt(c.position, name), c.found);
    EXPECT_EQ(Ascii(name), c.name);
  }

  // Five elements and one element against three entries: the export has to shrink one array and
  // grow another.
  VTextArray names(5);
  VLongArray columns(1), rows;
  table_.ExportNames(names, columns, rows);
  ASSERT_EQ(names.Count(), 3);
  ASSERT_EQ(columns.Count(), 3);
  ASSERT_EQ(rows.Count(), 3);
  const Entries kExported = {{"Alpha", 2, 3}, {"beta", 2, 3}, {"Gamma", 4, 4}};
  for (int32_t i = 1; i <= 3; ++i) {
    names.GetText(name, nullptr, i);
    EXPECT_EQ(Entry(Ascii(name), columns.GetLong(i), rows.GetLong(i)), kExported[i - 1]);
  }

  table_.RemoveCell(2, 3);
  EXPECT_EQ(Contents(table_), (Entries{{"Gamma", 4, 4}}));
  // Both names of the cell went, not just the first one found.
  EXPECT_EQ(CountedCell::deleted, 2);
}

// --- Stream form ------------------------------------------------------------

struct Order {
  const char* name;
  int16_t order;
};
const Order kOrders[] = {{"little-endian", kLittleEndian}, {"big-endian", kBigEndian}};

// Bytes are placed by shifting instead of through a stream, so an error in the stream's byte order
// cannot cancel itself out in the comparison.
Bytes Field16(uint16_t v, const Order& o) {
  return o.order == kBigEndian ? Bytes{uint8_t(v >> 8), uint8_t(v)}
                               : Bytes{uint8_t(v), uint8_t(v >> 8)};
}
Bytes Field32(uint32_t v, const Order& o) {
  // For example 70000 is 00 01 11 70 here and 70 11 01 00 once reversed.
  const Bytes be{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return o.order == kBigEndian ? be : Bytes(be.rbegin(), be.rend());
}
// An entry: column, row, the name's length, charset 2 and its UTF-16 units
// with a 0 unit; an empty name is its length alone.
Bytes EntryImage(const Entry& entry, const Order& o) {
  // "Be" takes 22 bytes: four 32-bit fields, two characters and the closing 0 unit.
  const auto& [name, column, row] = entry;
  Bytes image = Concat({Field32(column, o), Field32(row, o), Field32(uint32_t(name.size()), o)});
  if (name.empty()) return image;
  image = Concat({image, Field32(2, o)});
  for (const char c : name) image = Concat({image, Field16(uint8_t(c), o)});
  return Concat({image, Field16(0, o)});
}

TEST_F(NamedCellTableTest, WritesAndReadsItsImageInNameOrder) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    // The documented layout of a 3-name table, as a document may hold it:
    // not in name order.
    const Bytes stored = Concat({Field16(2, o), Field32(3, o), EntryImage({"Gamma", 30, 7}, o),
                                 EntryImage({"alpha", 1, 1}, o), EntryImage({"Be", 2, 70000}, o)});
    // An entry that Read has to delete; it accounts for the single deletion checked below.
    Fill({{"stale", 5, 5}});
    Reading in(stored, o.order);
    table_.Read(in.stream());
    EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
    // Every byte is used up, the 0 unit after the last name included.
    EXPECT_EQ(in.stream().GetPosition(), static_cast<int32_t>(stored.size()));
    EXPECT_EQ(CountedCell::deleted, 1);  // reading emptied the table first
    const Entries kSorted = {{"alpha", 1, 1}, {"Be", 2, 70000}, {"Gamma", 30, 7}};
    EXPECT_EQ(Contents(table_), kSorted);

    Writing out(o.order);
    table_.Write(out.stream());
    Bytes written = Concat({Field16(2, o), Field32(3, o)});
    for (const Entry& e : kSorted) written = Concat({written, EntryImage(e, o)});
    // The entries come out sorted, so the bytes written differ from the ones read.
    EXPECT_EQ(out.Close(), written);
    table_.RemoveAll(false);
    CountedCell::deleted = 0;
  }
}

TEST_F(NamedCellTableTest, OlderVersionsReadAlikeAndANewerOneIsRefused) {
  for (const Order& o : kOrders) {
    for (const int16_t version : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(o.name) + ", version " + std::to_string(version));
      const Bytes image =
          Concat({Field16(version, o), Field32(1, o), EntryImage({"Name", 4, 5}, o)});
      Reading in(image, o.order);
      NamedCellTable table;
      if (version <= NamedCellTable::kStreamVersion) {
        table.Read(in.stream());
        EXPECT_EQ(Contents(table), (Entries{{"Name", 4, 5}}));
      } else {
        try {
          table.Read(in.stream());
          ADD_FAILURE() << "no exception";
        } catch (const LumoLanguageErrorKind& error) {
          EXPECT_EQ(error.kind, LumoLanguageErrorKind::kVersionTooNew);
        }
        EXPECT_EQ(table.Count(), 0);
        // Only the 16-bit version has been read when the exception leaves, and the table is still
        // empty.
        EXPECT_EQ(in.stream().GetPosition(), 2);
      }
      table.RemoveAll(false);
    }
  }
}

// A damaged count neither spins nor allocates for entries the stream cannot
// have; a name whose charset is corrupt ends the record, since nothing
// tells where the next entry starts.
TEST_F(NamedCellTableTest, DamagedRecordsKeepTheWholeEntriesBeforeTheDamage) {
  enum class Damage { kStrayBytes, kCutName, kCorruptCharset };
  struct Case {
    const char* name;
    int32_t count;
    Entries entries;  // whole entries before the damage
    Damage damage;
    Entries kept;
    int32_t status;
  };
  const Case kCases[] = {
      {"the largest count, ten bytes behind it",
       INT32_MAX,
       {},
       Damage::kStrayBytes,
       {},
       kStreamEndOfData},
      {"the largest count, two short entries and ten bytes",
       INT32_MAX,
       // Equal names: the later entry goes in front.
       {{"", 1, 1}, {"", 2, 2}},
       Damage::kStrayBytes,
       {{"", 2, 2}, {"", 1, 1}},
       kStreamEndOfData},
      {"a negative count reads as none", -1, {{"a", 1, 1}}, Damage::kStrayBytes, {}, kStreamOK},
      {"a cut name", 2, {{"a", 1, 1}}, Damage::kCutName, {{"a", 1, 1}}, kStreamEndOfData},
      {"a corrupt charset",
       3,
       {{"a", 1, 1}},
       Damage::kCorruptCharset,
       {{"a", 1, 1}},
       kStreamEndOfData},
  };
  for (const Order& o : kOrders) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(o.name) + ": " + c.name);
      // A count of -1 is written as FFFFFFFF and comes back negative when read as a signed number.
      Bytes image = Concat({Field16(2, o), Field32(uint32_t(c.count), o)});
      for (const Entry& e : c.entries) image = Concat({image, EntryImage(e, o)});
      if (c.damage == Damage::kCutName) {
        // An entry whose name claims 40 characters with 3 of them there.
        image = Concat({image, Field32(2, o), Field32(2, o), Field32(40, o), Field32(2, o),
                        Field16('x', o), Field16('y', o), Field16('z', o)});
      } else if (c.damage == Damage::kCorruptCharset) {
        // A whole entry "b" follows the damaged one and must not turn up among those kept.
        image = Concat({image, Field32(2, o), Field32(2, o), Field32(1, o), Field32(7, o),
                        Field16('x', o), Field16(0, o), EntryImage({"b", 3, 3}, o)});
      } else {
        // The shortest entry, one with an empty name, takes 12 bytes, so ten can never pass for
        // another entry.
        image.resize(image.size() + 10, 0xEE);
      }
      Reading in(image, o.order);
      NamedCellTable table;
      table.Read(in.stream());
      EXPECT_EQ(Contents(table), c.kept);
      EXPECT_EQ(in.stream().GetStatus(), c.status);
      table.RemoveAll(false);
    }
  }
}

}  // namespace

}  // namespace named_cell_table_test
