/*
 * Checks a store of cell rectangles and their attributes by comparing its entries, position by
 * position, with hand-written lists. Most tests run a table of cases: a store is filled, changed
 * through its public calls and read back as plain Entry values, so a wrong order of pieces fails
 * as surely as a wrong attribute. A random run compares the store with a model of single cells and
 * the indexed lookup with the linear one. Queries are watched through an area that records the
 * pieces it is handed. The stream tests compare bytes with an image built field by field, in each
 * byte order listed.
 */
#include "cells/RangeAttributeStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "cells/CellAreaTestSupport.h"
#include "cells/CellRectTestSupport.h"
#include "cells/CellTablesTestSupport.h"
#include "foundation/strings/VUniStr.h"

namespace range_attribute_store_test {

namespace {

using cell_area_test::TestCellArea;
using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::ReadBack;
using cell_tables_test::ThrowsVersionTooNew;
using cell_tables_test::Written;
using Attr = CellAttributes;

constexpr uint16_t kMaskFace = Attr::kClearFace;
constexpr uint16_t kMaskSize = Attr::kClearSize;

// Cells by letter and row, as users name them: A1 is column 1, row 1.
CellRect R(int32_t c1, int32_t r1, int32_t c2, int32_t r2) { return CellRect(c1, r1, c2, r2); }
CellRect Cell(int32_t c, int32_t r) { return CellRect(c, r, c, r); }

// Works on its own copy, so calls can be stacked: kBoldItalic is kBold with one more face field
// switched on, and kBold itself stays as it was.
Attr WithFace(Attr a, int32_t shift) {
  a.face = Attr::WithFaceField(a.face, shift, Attr::kFaceOn);
  return a;
}
Attr WithSize(Attr a, uint16_t size) {
  a.size = size;
  return a;
}
Attr WithStyle(Attr a, uint16_t style) {
  a.style = style;
  return a;
}
// The order of these definitions matters: objects of one source file are initialized from top to
// bottom, so kBold has to stand before kBoldItalic and kBoldSized, which are built from it.
const Attr kUnset;
const Attr kBold = WithFace(Attr(), Attr::kBoldShift);
const Attr kItalic = WithFace(Attr(), Attr::kItalicShift);
const Attr kBoldItalic = WithFace(kBold, Attr::kItalicShift);
const Attr kBoldSized = WithSize(kBold, 12);
const Attr kSized = WithSize(Attr(), 12);

// A stand-alone pair for expected lists. Being a type of this namespace, it can have its own
// operator== and PrintTo here, which gtest finds by argument-dependent lookup when it compares and
// prints vectors of entries.
struct Entry {
  CellRect rect;
  Attr attributes;
};

bool operator==(const Entry& a, const Entry& b) {
  return a.rect == b.rect && a.attributes.Equals(b.attributes);
}

// Sets the stream back to decimal after the face, so that size and style, and whatever is printed
// next, do not come out in hexadecimal.
void PrintTo(const Entry& e, std::ostream* out) {
  PrintTo(e.rect, out);
  *out << " face " << std::hex << e.attributes.face << " size " << std::dec << e.attributes.size
       << " style " << e.attributes.style;
}

// Reads through GetAt, whose positions start at 1, and leaves the index alone. A test can
// therefore list the entries before or after asking HasIndex.
std::vector<Entry> Entries(RangeAttributeStore& store) {
  std::vector<Entry> all;
  for (int32_t i = 1; i <= store.Count(); ++i) {
    const RangeEntry e = store.GetAt(i);
    all.push_back({e.rect, e.attributes});
  }
  return all;
}

// Appends without going through Apply, so nothing is cut, merged or dropped and the entries keep
// exactly the order given. The caller must keep the rectangles apart itself. Each Append also
// drops the index, so BuildIndex has to come after Fill.
void Fill(RangeAttributeStore& store, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) store.Append(RangeEntry{e.rect, e.attributes});
}

// What a Lookup finds, as an entry, or a zero rectangle for none.
Entry Found(RangeAttributeStore& store, int32_t column, int32_t row) {
  // An entry found is still locked and points into the store's memory, so it is copied before
  // UnlockEntries. A null answer has already left nothing locked, and unlocking then would be one
  // unlock too many.
  const RangeEntry* entry = store.Lookup(column, row);
  if (entry == nullptr) return {};
  const Entry copy{entry->rect, entry->attributes};
  store.UnlockEntries();
  return copy;
}

// --- Apply and ClearFields -------------------------------------------------

struct Step {
  bool clear;  // ClearFields with mask, else Apply with attributes
  CellRect rect;
  Attr attributes;
  uint16_t mask;
};
Step Apply(CellRect rect, Attr attributes) { return {false, rect, attributes, 0}; }
Step Clear(CellRect rect, uint16_t mask) { return {true, rect, Attr(), mask}; }

// The steps run on the same store, so a later step meets the pieces that earlier ones left behind.
void RunSteps(RangeAttributeStore& store, const Attr& reference, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.clear) {
      store.ClearFields(reference, s.rect, s.mask);
    } else {
      store.Apply(reference, s.rect, s.attributes);
    }
  }
}

TEST(RangeAttributeStoreTest, ApplyCutsAndMergesInEntryOrder) {
  struct Case {
    const char* name;
    Attr reference;
    std::vector<Entry> before;
    std::vector<Step> steps;
    std::vector<Entry> after;
  };
  // Apply keeps its open pieces on a stack. Italic over A1:C3 with bold at B2 first stores B2 as
  // bold italic, then pushes the strips left, right, above, below and pops them in reverse: B3,
  // B1, column C, column A. Where the merge equals the new record, as with bold on bold, the old
  // entry is taken out and the piece goes back whole; with nothing left to meet, it is stored in
  // one part at the end.
  const Case kCases[] = {
      {"italic inside bold: four strips, then the merged cell", kUnset,
       {},
       {Apply(R(1, 1, 3, 3), kBold), Apply(Cell(2, 2), kItalic)},
       {{R(1, 1, 1, 3), kBold}, {R(3, 1, 3, 3), kBold}, {Cell(2, 1), kBold}, {Cell(2, 3), kBold},
        {Cell(2, 2), kBoldItalic}}},
      {"a repeated record keeps its coverage", kUnset,
       {},
       {Apply(R(1, 1, 3, 3), kBold), Apply(R(1, 1, 3, 3), kBold)},
       {{R(1, 1, 3, 3), kBold}}},
      {"a repeat inside cuts and stores the same again", kUnset,
       {{R(1, 1, 3, 3), kBold}},
       {Apply(Cell(2, 2), kBold)},
       {{R(1, 1, 1, 3), kBold}, {R(3, 1, 3, 3), kBold}, {Cell(2, 1), kBold}, {Cell(2, 3), kBold},
        {Cell(2, 2), kBold}}},
      {"an all-unset record over an empty store stores nothing", kUnset,
       {}, {Apply(R(1, 1, 3, 3), kUnset)}, {}},
      {"a record matching the reference stores nothing", kBold,
       {}, {Apply(R(1, 1, 3, 3), kBold)}, {}},
      {"bold beyond the reference is stored", kBold, {}, {Apply(Cell(1, 1), kBoldSized)},
       {{Cell(1, 1), kBoldSized}}},
      {"a piece around an entry: its strips go back last in, first out", kUnset,
       {{Cell(2, 2), kBold}},
       {Apply(R(1, 1, 3, 3), kItalic)},
       {{Cell(2, 2), kBoldItalic}, {Cell(2, 3), kItalic}, {Cell(2, 1), kItalic},
        {R(3, 1, 3, 3), kItalic}, {R(1, 1, 1, 3), kItalic}}},
      {"entries beside the rectangle keep their places", kUnset,
       {{Cell(5, 5), kBold}, {Cell(1, 1), kBold}, {Cell(6, 6), kItalic}},
       {Apply(Cell(1, 1), kItalic)},
       {{Cell(5, 5), kBold}, {Cell(6, 6), kItalic}, {Cell(1, 1), kBoldItalic}}},
      {"an empty rectangle changes nothing", kUnset,
       {{Cell(1, 1), kBold}}, {Apply(R(2, 2, 1, 1), kItalic)}, {{Cell(1, 1), kBold}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RangeAttributeStore store;
    // The starting entries are put in directly, not with Apply, so a case can begin with an order
    // or a split that Apply would not have produced.
    Fill(store, c.before);
    RunSteps(store, c.reference, c.steps);
    EXPECT_EQ(Entries(store), c.after);
  }
}

// With an owner, a style it knows replaces every field of what it meets,
// and one it does not know is dropped from the record.
TEST(RangeAttributeStoreTest, ApplyWithAnOwnerHonoursItsStyles) {
  TestCellArea area;
  VUniStr63 name;
  name.SetFromWinCString("Heading");
  const uint16_t known = area.GetStyleTable().AddByName(name);
  // An id the style table must not hold: only one style is added here, and the gap of 7 keeps the
  // id away from it. If the test area came with more styles, this id would have to stay clear of
  // those too.
  const uint16_t missing = known + 7;
  struct Case {
    const char* name;
    bool owned;
    Attr applied;
    Entry merged;
  };
  // All three cases start from bold at A1. A known style first unsets the old fields, so bold is
  // lost and only italic and the style remain. With an unknown style the piece loses its style
  // field and merges as plain italic, giving bold italic. Without an owner there is no table to
  // ask, so the style is kept and bold survives beside it.
  const Case kCases[] = {
      {"a known style replaces the old fields", true, WithStyle(kItalic, known),
       {Cell(1, 1), WithStyle(kItalic, known)}},
      {"a missing style is dropped", true, WithStyle(kItalic, missing), {Cell(1, 1), kBoldItalic}},
      {"without an owner the style merges as any field", false, WithStyle(kItalic, known),
       {Cell(1, 1), WithStyle(kBoldItalic, known)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RangeAttributeStore store(c.owned ? &area : nullptr);
    store.Apply(kUnset, R(1, 1, 2, 1), kBold);
    store.Apply(kUnset, Cell(1, 1), c.applied);
    // The second Apply cuts A1 out of the bold pair. The remainder B1 is stored while the old
    // entry is being cut, before the merged cell, and so comes first.
    EXPECT_EQ(Entries(store), (std::vector<Entry>{{Cell(2, 1), kBold}, c.merged}));
  }
}

TEST(RangeAttributeStoreTest, ClearFieldsCutsInTheOrderOfTheRecursiveClearing) {
  struct Case {
    const char* name;
    Attr reference;
    std::vector<Entry> before;
    Step step;
    std::vector<Entry> after;
  };
  // In the case of the entry cut for one piece, B2 is met first and its cleared part waits on the
  // stack. The left strip then meets A1:C1, stores B1:C1 back at the end and clears A1. The right
  // strip finds B1:C1, returns B1 and clears C1; the strip above clears B1. Only then is B2
  // stored, hence the order A1, C1, B1, B2. A search that ended at the original entries would miss
  // the parts put back.
  const Case kCases[] = {
      {"clearing the face of a face-only entry removes it", kUnset,
       {{R(1, 1, 3, 3), kBold}}, Clear(R(1, 1, 3, 3), kMaskFace), {}},
      {"a part inside keeps what the mask leaves, after the strips", kUnset,
       {{R(1, 1, 3, 3), kBoldSized}},
       Clear(Cell(2, 2), kMaskFace),
       {{R(1, 1, 1, 3), kBoldSized}, {R(3, 1, 3, 3), kBoldSized}, {Cell(2, 1), kBoldSized},
        {Cell(2, 3), kBoldSized}, {Cell(2, 2), kSized}}},
      {"entries met beside the first are cleared before it is stored", kUnset,
       {{Cell(2, 2), kBoldSized}, {R(1, 1, 1, 3), kBoldSized}, {R(3, 1, 3, 3), kBoldSized}},
       Clear(R(1, 1, 3, 3), kMaskFace),
       {{R(1, 1, 1, 3), kSized}, {R(3, 1, 3, 3), kSized}, {Cell(2, 2), kSized}}},
      {"the parts of an entry cut for one piece are cleared in the others", kUnset,
       {{Cell(2, 2), kBoldSized}, {R(1, 1, 3, 1), kBoldSized}},
       Clear(R(1, 1, 3, 3), kMaskFace),
       {{Cell(1, 1), kSized}, {Cell(3, 1), kSized}, {Cell(2, 1), kSized}, {Cell(2, 2), kSized}}},
      {"a later entry in a part beside the first is found", kUnset,
       {{Cell(1, 1), kBold}, {Cell(3, 1), kBold}}, Clear(R(1, 1, 3, 1), kMaskFace), {}},
      {"a cleared part that matches the reference is dropped", kBold,
       {{R(1, 1, 2, 1), kBoldSized}}, Clear(R(1, 1, 2, 1), kMaskSize), {}},
      {"entries outside keep their places", kUnset,
       {{Cell(4, 4), kBold}, {Cell(1, 1), kBold}, {Cell(5, 5), kBold}},
       Clear(Cell(1, 1), kMaskFace), {{Cell(4, 4), kBold}, {Cell(5, 5), kBold}}},
      {"a mask that clears nothing there keeps the coverage", kUnset,
       {{R(1, 1, 2, 1), kBold}}, Clear(Cell(1, 1), kMaskSize),
       {{Cell(2, 1), kBold}, {Cell(1, 1), kBold}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RangeAttributeStore store;
    Fill(store, c.before);
    RunSteps(store, c.reference, {c.step});
    EXPECT_EQ(Entries(store), c.after);
  }
}

// Random merges and clears on a small sheet against a model of every
// cell: the entries never overlap, every cell holds what the model says,
// and the index finds what the linear search finds.
TEST(RangeAttributeStoreTest, RandomChangesKeepEntriesApartAndLookupsExact) {
  constexpr int32_t kSide = 10;
  constexpr int32_t kSteps = 200;
  const std::array<Attr, 6> kRecords = {kBold, kItalic, kSized, kBoldSized, kUnset,
                                        WithSize(kItalic, 9)};
  // Face and size are cleared singly, together, and through the font group, so that clears
  // sometimes empty an entry and sometimes leave part of it.
  const std::array<uint16_t, 4> kMasks = {kMaskFace, kMaskSize, kMaskFace | kMaskSize,
                                          Attr::kClearFontGroup};
  // The fixed seed makes a failure repeatable with the same build; the step number traced below
  // then tells how far to run.
  std::mt19937 random(20261215);
  // Both bounds are included, so pick(0, 2) gives 0, 1 or 2.
  const auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  RangeAttributeStore store;
  std::vector<Attr> model(kSide * kSide);
  // The model is stored column after column and takes coordinates from 1: column 3, row 4 is
  // element 2 * 10 + 3 = 23. Coordinates outside 1..kSide must not be passed, as nothing checks
  // them.
  const auto cellOf = [&](int32_t c, int32_t r) -> Attr& {
    return model[static_cast<size_t>((c - 1) * kSide + r - 1)];
  };
  for (int32_t step = 0; step < kSteps; ++step) {
    const int32_t c1 = pick(1, kSide);
    const int32_t r1 = pick(1, kSide);
    // The far corner is drawn from the near one upwards, so the rectangle is never empty and never
    // leaves the model's grid.
    const CellRect rect(c1, r1, pick(c1, kSide), pick(r1, kSide));
    // One step in three clears on average; the others apply a record, so the sheet fills up enough
    // for entries to be cut repeatedly.
    const bool clear = pick(0, 2) == 0;
    const Attr record = kRecords[static_cast<size_t>(pick(0, static_cast<int32_t>(kRecords.size()) - 1))];
    const uint16_t mask = kMasks[static_cast<size_t>(pick(0, static_cast<int32_t>(kMasks.size()) - 1))];
    if (clear) {
      store.ClearFields(kUnset, rect, mask);
    } else {
      store.Apply(kUnset, rect, record);
    }
    // The model changes cell by cell with the attribute operations the store uses on whole pieces,
    // but knows nothing of rectangles. A difference therefore points to the cutting or the
    // searching.
    for (int32_t c = rect.firstColumn; c <= rect.lastColumn; ++c) {
      for (int32_t r = rect.firstRow; r <= rect.lastRow; ++r) {
        if (clear) {
          cellOf(c, r).ClearByMask(mask);
        } else {
          cellOf(c, r).Overwrite(record);
        }
      }
    }

    SCOPED_TRACE(step);
    const std::vector<Entry> entries = Entries(store);
    for (size_t i = 0; i < entries.size(); ++i) {
      ASSERT_FALSE(entries[i].rect.IsEmpty());
      // The reference is kUnset throughout, so a piece without any field set matches it and must
      // have been dropped instead of stored.
      ASSERT_FALSE(entries[i].attributes.IsAllUnset());
      for (size_t j = i + 1; j < entries.size(); ++j) {
        ASSERT_FALSE(entries[i].rect.Intersects(entries[j].rect)) << i << " meets " << j;
      }
    }
    std::vector<Entry> linear;
    // Goes one column and one row past the grid, 11 by 11 cells, so that lookups which must find
    // nothing are tried as well.
    for (int32_t c = 1; c <= kSide + 1; ++c) {
      for (int32_t r = 1; r <= kSide + 1; ++r) {
        // A cell that no entry covers keeps this default value, whose rectangle counts as empty.
        // Found answers a miss the same way, which lets the lists be compared directly.
        Entry first{};
        for (const Entry& e : entries) {
          if (e.rect.Intersects(Cell(c, r))) {
            first = e;
            break;
          }
        }
        linear.push_back(first);
        const bool inside = c <= kSide && r <= kSide;
        // Holds in both directions: a cell with a field set must have an entry, and a cell without
        // one, or beyond the grid, must have none.
        ASSERT_EQ(first.rect.IsEmpty(), !inside || cellOf(c, r).IsAllUnset()) << c << ", " << r;
        if (inside && !first.rect.IsEmpty()) {
          ASSERT_TRUE(first.attributes.Equals(cellOf(c, r))) << c << ", " << r;
        }
      }
    }
    // Visits the cells in the same order as the loop that filled the linear list; the vectors are
    // compared by position, so both loops have to change together.
    const auto lookups = [&](RangeAttributeStore& searched) {
      std::vector<Entry> found;
      for (int32_t c = 1; c <= kSide + 1; ++c) {
        for (int32_t r = 1; r <= kSide + 1; ++r) found.push_back(Found(searched, c, r));
      }
      return found;
    };
    // The store may still hold an index from the step before, since a change that met nothing
    // keeps it. CopyFrom takes the entries but no index, which makes sure that this pass searches
    // linearly.
    RangeAttributeStore plain;
    plain.CopyFrom(store);
    ASSERT_FALSE(plain.HasIndex());
    ASSERT_EQ(lookups(plain), linear) << "without an index";
    // Does nothing if the index survived the step. The lookups below then also check that an index
    // kept this way still fits the entries.
    store.BuildIndex();
    ASSERT_TRUE(store.HasIndex());
    ASSERT_EQ(lookups(store), linear) << "with the index";
  }
}

// --- Query -----------------------------------------------------------------

// An area that records the pieces a query hands it and stops when told.
class RecordingArea : public TestCellArea {
 public:
  struct Piece {
    CellRect rect;
    enum Base { kNone, kDefaults, kEntry } base;
    uint16_t face;  // the base's
    bool withDefaults;

    // Compares the face for every kind of piece. It is filled in for entries only, so expected
    // pieces of the other kinds must give 0.
    bool operator==(const Piece&) const = default;
  };

  bool CollectCellAttributes(const CellRect& rect, const CellAttributes* base,
                             CellAttributes&, bool&, bool withDefaults) override {
    Piece piece{rect, Piece::kNone, 0, withDefaults};
    // Recognized by address, not by value: Query passes the address of the area's own defaults for
    // a gap, while an entry with equal attributes would still be an entry.
    if (base == &GetDefaultAttributes()) {
      piece.base = Piece::kDefaults;
    } else if (base != nullptr) {
      piece.base = Piece::kEntry;
      piece.face = base->face;
    }
    pieces.push_back(piece);
    // Counted after the piece is recorded, so the piece that asks to stop is itself in the list.
    // The size is at least 1 here, which is why a stopAt of 0 never stops.
    return static_cast<int32_t>(pieces.size()) == stopAt;
  }

  std::vector<Piece> pieces;
  int32_t stopAt = 0;  // the piece that asks to stop, 1-based; 0 none
};

void PrintTo(const RecordingArea::Piece& p, std::ostream* out) {
  PrintTo(p.rect, out);
  *out << " base " << p.base << " face " << std::hex << p.face << std::dec << " with defaults "
       << p.withDefaults;
}

TEST(RangeAttributeStoreTest, QueryHandsOutPiecesInTheOrderOfTheRecursiveWalk) {
  using Piece = RecordingArea::Piece;
  const uint16_t bold = kBold.face;
  const uint16_t italic = kItalic.face;
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    CellRect rect;
    bool withDefaults;
    int32_t stopAt;
    std::vector<Piece> pieces;
    bool stopped;
  };
  // Query pushes the entry's own part before the strips, so it is handed out after them. For A1:B2
  // with bold at B2 and italic at A1, the left strip A1:A2 meets A1 and gives A2 as a gap, then
  // A1; after that come the gap B1 and finally B2. Gaps are passed on with the flag false, entry
  // parts with the caller's flag. An empty store ignores the area's answer, so stopAt 1 still
  // gives false.
  const Case kCases[] = {
      {"strips left, right, above, below with the defaults, then the entry",
       {{R(2, 2, 3, 3), kBold}}, R(1, 1, 4, 4), true, 0,
       {{R(1, 1, 1, 4), Piece::kDefaults, 0, false},
        {R(4, 1, 4, 4), Piece::kDefaults, 0, false},
        {R(2, 1, 3, 1), Piece::kDefaults, 0, false},
        {R(2, 4, 3, 4), Piece::kDefaults, 0, false},
        {R(2, 2, 3, 3), Piece::kEntry, bold, true}},
       false},
      {"without defaults only the entries' parts",
       {{R(2, 2, 3, 3), kBold}}, R(1, 1, 4, 4), false, 0,
       {{R(2, 2, 3, 3), Piece::kEntry, bold, false}}, false},
      {"a strip meets a later entry, walked before the first entry's part",
       {{Cell(2, 2), kBold}, {Cell(1, 1), kItalic}}, R(1, 1, 2, 2), true, 0,
       {{Cell(1, 2), Piece::kDefaults, 0, false},
        {Cell(1, 1), Piece::kEntry, italic, true},
        {Cell(2, 1), Piece::kDefaults, 0, false},
        {Cell(2, 2), Piece::kEntry, bold, true}},
       false},
      {"a piece that asks to stop ends the walk",
       {{R(2, 2, 3, 3), kBold}}, R(1, 1, 4, 4), true, 2,
       {{R(1, 1, 1, 4), Piece::kDefaults, 0, false}, {R(4, 1, 4, 4), Piece::kDefaults, 0, false}},
       true},
      {"the entry's part asking to stop is answered",
       {{Cell(1, 1), kBold}}, Cell(1, 1), false, 1,
       {{Cell(1, 1), Piece::kEntry, bold, false}}, true},
      {"a store without entries hands out the rectangle and never stops",
       {}, R(1, 1, 4, 4), true, 1, {{R(1, 1, 4, 4), Piece::kNone, 0, true}}, false},
      {"an empty rectangle hands out nothing", {{Cell(1, 1), kBold}}, R(3, 3, 2, 2), true, 0, {},
       false},
      {"nothing met, without defaults: nothing", {{Cell(9, 9), kBold}}, R(1, 1, 4, 4), false, 0,
       {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingArea area;
    area.stopAt = c.stopAt;
    RangeAttributeStore store(&area);
    Fill(store, c.entries);
    // Needed for the call only: the recording area leaves both this and the flag untouched.
    CellAttributes accumulated;
    bool first = true;
    EXPECT_EQ(store.Query(area, c.rect, accumulated, first, c.withDefaults), c.stopped);
    EXPECT_EQ(area.pieces, c.pieces);
  }
}

// --- Shifts and entry operations -------------------------------------------

TEST(RangeAttributeStoreTest, ShiftsFollowTheGridAndDropEmptiedEntries) {
  struct Case {
    const char* name;
    // A member pointer, so one loop can run the four shifts, which share the same signature.
    void (RangeAttributeStore::*shift)(int32_t, int32_t);
    int32_t position;
    int32_t count;
    std::vector<Entry> after;
  };
  // Column 1 only, columns 1..3, rows 2..3, and one cell at C5.
  const std::vector<Entry> kBefore = {{R(1, 1, 1, 4), kBold},
                                      {R(2, 5, 3, 6), kItalic},
                                      {R(4, 2, 6, 3), kSized},
                                      {Cell(3, 8), kBold}};
  // Deleting columns 3 and 4 narrows B:C to B, turns D:F into C:D and empties the entry in column
  // C, which is dropped. Inserting two columns at 3 widens a rectangle that ends there, so C
  // becomes C:E, and moves one that begins after it, D:F to F:H. Rows behave alike.
  const Case kCases[] = {
      {"deleting the only column of an entry removes it", &RangeAttributeStore::DeleteColumns, 1,
       1, {{R(1, 5, 2, 6), kItalic}, {R(3, 2, 5, 3), kSized}, {Cell(2, 8), kBold}}},
      {"deleting some columns shrinks", &RangeAttributeStore::DeleteColumns, 3, 2,
       {{R(1, 1, 1, 4), kBold}, {R(2, 5, 2, 6), kItalic}, {R(3, 2, 4, 3), kSized}}},
      {"deleting rows removes the entries inside", &RangeAttributeStore::DeleteRows, 5, 4,
       {{R(1, 1, 1, 4), kBold}, {R(4, 2, 6, 3), kSized}}},
      {"inserted columns move and grow", &RangeAttributeStore::InsertColumns, 3, 2,
       {{R(1, 1, 1, 4), kBold}, {R(2, 5, 5, 6), kItalic}, {R(6, 2, 8, 3), kSized},
        {R(3, 8, 5, 8), kBold}}},
      {"inserted rows move and grow", &RangeAttributeStore::InsertRows, 3, 1,
       {{R(1, 1, 1, 5), kBold}, {R(2, 6, 3, 7), kItalic}, {R(4, 2, 6, 4), kSized},
        {Cell(3, 9), kBold}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RangeAttributeStore store;
    Fill(store, kBefore);
    // Built before the shift, as an index of the old rectangles would give wrong answers
    // afterwards; without it the HasIndex check below would prove nothing.
    store.BuildIndex();
    (store.*c.shift)(c.position, c.count);
    EXPECT_FALSE(store.HasIndex());
    EXPECT_EQ(Entries(store), c.after);
    const Entry& last = c.after.back();
    // Asks for the far corner of the last entry, a cell whose position the shift has usually
    // changed. The index is gone by now, so this is the linear search.
    EXPECT_EQ(Found(store, last.rect.lastColumn, last.rect.lastRow), last);
  }
}

TEST(RangeAttributeStoreTest, EveryChangeOfTheEntriesDropsTheIndex) {
  RangeAttributeStore other;
  Fill(other, {{Cell(7, 7), kItalic}});
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. The second store is
    // handed in as a parameter for that reason.
    void (*change)(RangeAttributeStore&, RangeAttributeStore& other);
    std::vector<Entry> after;
  };
  const Case kCases[] = {
      {"append", [](RangeAttributeStore& s, RangeAttributeStore&) {
         s.Append({Cell(5, 5), kSized});
       }, {{Cell(1, 1), kBold}, {Cell(2, 2), kBold}, {Cell(5, 5), kSized}}},
      {"remove at", [](RangeAttributeStore& s, RangeAttributeStore&) { s.RemoveAt(1); },
       {{Cell(2, 2), kBold}}},
      {"clear", [](RangeAttributeStore& s, RangeAttributeStore&) { s.Clear(); }, {}},
      {"copy", [](RangeAttributeStore& s, RangeAttributeStore& o) { s.CopyFrom(o); },
       {{Cell(7, 7), kItalic}}},
      {"apply", [](RangeAttributeStore& s, RangeAttributeStore&) {
         s.Apply(kUnset, Cell(1, 1), kItalic);
       }, {{Cell(2, 2), kBold}, {Cell(1, 1), kBoldItalic}}},
      {"clear fields", [](RangeAttributeStore& s, RangeAttributeStore&) {
         s.ClearFields(kUnset, Cell(2, 2), kMaskFace);
       }, {{Cell(1, 1), kBold}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RangeAttributeStore store;
    Fill(store, {{Cell(1, 1), kBold}, {Cell(2, 2), kBold}});
    store.BuildIndex();
    // Shows that the index answers correctly before the change, so a wrong lookup later can be put
    // down to the change.
    EXPECT_EQ(Found(store, 2, 2), (Entry{Cell(2, 2), kBold}));
    c.change(store, other);
    EXPECT_FALSE(store.HasIndex());
    EXPECT_EQ(Entries(store), c.after);
    for (const Entry& e : c.after) EXPECT_EQ(Found(store, e.rect.firstColumn, e.rect.firstRow), e);
  }
  // Nothing met: nothing changes, and the index stays.
  RangeAttributeStore store;
  Fill(store, {{Cell(1, 1), kBold}});
  store.BuildIndex();
  // C3 meets no entry, so ClearFields returns before it assigns the entries and drops the index.
  // An index rebuilt for nothing would be costly on a sheet with many entries.
  store.ClearFields(kUnset, Cell(3, 3), kMaskFace);
  EXPECT_TRUE(store.HasIndex());
  EXPECT_EQ(Found(store, 3, 3), Entry{});
  // The copy case above must have left its source as it was.
  EXPECT_EQ(other.Count(), 1);
}

// --- Stream form -----------------------------------------------------------

class RangeAttributeStoreStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }

  // Bold, size 12, horizontal 2 over (2, 3, 4, 5), the rest unset, laid out
  // field by field.
  Bytes EntryImage() const {
    Image image(order());
    image.Long(2).Long(3).Long(4).Long(5);
    image.Repeat(2, 5).Byte(0);
    image.Word(0xFFFF).Word(0xFFFF).Long(0xFFFFFFFF).Long(0xFFFFFFFF);
    image.Word(0xFFFF).Word(12).Word(0x6AA8);
    for (int32_t i = 0; i < 6; ++i) image.Long(0xFFFFFFFF);
    image.Byte(2).Byte(0xFF).Byte(0xFF).Byte(0);
    for (int32_t i = 0; i < 5; ++i) image.Word(0xFFFF);
    return image.bytes();
  }
  static Attr EntryAttributes() {
    Attr a = kBoldSized;
    a.horizontal = 2;
    return a;
  }
  // The count is given apart from the entries, so that an image can claim more entries than it
  // carries, or a negative number.
  Bytes StoreImage(uint16_t version, uint32_t count, const std::vector<Bytes>& entries) const {
    Image image(order());
    image.Word(version).Long(count);
    for (const Bytes& e : entries) image.Append(e);
    return image.bytes();
  }
};

TEST_P(RangeAttributeStoreStream, OneEntryWritesAndReadsItsHandWrittenImage) {
  // Checked first: Read hands kStreamSize to the counted read as the size of one entry, so the
  // constant must equal the bytes really laid out.
  ASSERT_EQ(EntryImage().size(), size_t{RangeEntry::kStreamSize});
  const Bytes image = StoreImage(1, 1, {EntryImage()});
  RangeAttributeStore store;
  Fill(store, {{R(2, 3, 4, 5), EntryAttributes()}});
  EXPECT_EQ(Written(order(), [&](VStream& s) { store.Write(s); }), image);

  RangeAttributeStore read;
  Fill(read, {{Cell(9, 9), kItalic}});  // reading appends
  read.BuildIndex();
  EXPECT_EQ(ReadBack(image, order(), [&](VStream& s) { read.Read(s); }), kStreamOK);
  EXPECT_FALSE(read.HasIndex());
  EXPECT_EQ(Entries(read),
            (std::vector<Entry>{{Cell(9, 9), kItalic}, {R(2, 3, 4, 5), EntryAttributes()}}));
}

TEST_P(RangeAttributeStoreStream, ReadingRefusesNewerVersionsAndCutsDamagedCounts) {
  {
    RangeAttributeStore store;
    Fill(store, {{Cell(9, 9), kItalic}});
    // The version is looked at before the count and the entries, so the throw leaves the existing
    // entry in place.
    EXPECT_TRUE(ThrowsVersionTooNew([&] {
      ReadBack(StoreImage(2, 1, {EntryImage()}), order(), [&](VStream& s) { store.Read(s); });
    }));
    EXPECT_EQ(Entries(store), (std::vector<Entry>{{Cell(9, 9), kItalic}}));
  }
  struct Case {
    const char* name;
    Bytes image;
    size_t entries;
    int32_t status;
  };
  // In the first case one whole entry is followed by 10 bytes, too few for a second: the first is
  // kept, the fragment dropped, and the status says the data ended. 0x80000000 is negative as a
  // signed 32-bit count, so no entry is read, and that alone is no stream error.
  const Case kCases[] = {
      {"a count beyond the bytes keeps the whole entries",
       StoreImage(1, 0x7FFFFFFF, {EntryImage(), Bytes(10, 0)}), 1, kStreamEndOfData},
      {"a negative count reads none", StoreImage(1, 0x80000000, {EntryImage()}), 0, kStreamOK},
      {"a count of two with one and a half entries",
       StoreImage(1, 2, {EntryImage(), Bytes(40, 0)}), 1, kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RangeAttributeStore store;
    EXPECT_EQ(ReadBack(c.image, order(), [&](VStream& s) { store.Read(s); }), c.status);
    ASSERT_EQ(static_cast<size_t>(store.Count()), c.entries);
    // The case without entries has no element 0 to look at.
    if (c.entries > 0) {
      EXPECT_EQ(Entries(store)[0], (Entry{R(2, 3, 4, 5), EntryAttributes()}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, RangeAttributeStoreStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           // gtest wants names that are unique and made of letters, digits or
                           // underscores. A further order that is not big-endian would get the
                           // name LittleEndian a second time and needs a branch of its own.
                           return info.param.code == kBigEndian ? std::string("BigEndian")
                                                                : std::string("LittleEndian");
                         });

}  // namespace

}  // namespace range_attribute_store_test
