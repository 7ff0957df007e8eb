/*
 * Checks how a SheetArea works out the attributes of one cell from its layers, and what the cells
 * of a rectangle have in common. Tables of cases describe the layers, Build puts them into the
 * area of a session, and the size and face that come out are compared with the expected ones. The
 * folding queries share an accumulated record and a first flag that starts out true, and they
 * return true once nothing in common is left. The last test swaps in an area that counts the
 * pieces it is handed, to walk twenty thousand range entries and as many border lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cells/BorderStore.h"
#include "cells/CellContent.h"
#include "cells/CellTablesTestSupport.h"
#include "cells/EmptyContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_attributes_test {

namespace {

using Attr = CellAttributes;

constexpr uint16_t kUnsetSize = Attr::kUnsetSize;
constexpr uint16_t kUnsetFace = Attr::kUnsetFace;
constexpr int32_t kOtherWindowId = SheetArea::kTaloWindowId + 1;

// Leaves the other fields as a new record has them, so a case built from this alone expects
// kUnsetFace beside its size.
Attr Sized(uint16_t size) {
  Attr a;
  a.size = size;
  return a;
}
// Works on its own copy and changes just the bold field of the face word, so calls can be nested
// around Sized without touching the size.
Attr WithFace(Attr a, uint16_t value) {
  a.face = Attr::WithFaceField(a.face, Attr::kBoldShift, value);
  return a;
}
// Made with the same helper as the test records, so the tests can compare the whole face word:
// bold on, the other face fields still unset.
const uint16_t kBoldFace = WithFace(Attr(), Attr::kFaceOn).face;

// One layer of a cell's attributes as the area keeps it.
struct Layer {
  enum Kind {
    kCell,            // the cell's own
    kRow,
    kColumn,
    kColumnHeader,    // the column heading's, for row -1
    kColumnBand,      // the column band's, for row -2
    kRange,           // a range entry over the whole sheet
    kStyle,           // the style the other layers may name by kStyleName
    kInnerStyle,      // a second style, named by kInnerStyleName
    kDefaults,
    kHeaderDefaults,
  };
  Kind kind;
  Attr attributes;
};

// The style a layer names when its record's style is this.
constexpr uint16_t kStyleName = 0xFFFE;
// Like kStyleName, a marker that Build swaps for the real id. The case tables are filled before an
// area exists, so the ids its style table will hand out are not known yet. Neither marker may be
// 0xFFFF, which stands for no style.
constexpr uint16_t kInnerStyleName = 0xFFFD;

// The layers are put at column 2, row 3 (and that column's headings).
constexpr int32_t kColumn = 2;
constexpr int32_t kRow = 3;

// The holder is released after the map has been given it, so it is still alive when the map takes
// it. Releasing first could leave the map with a dead holder.
void Give(BandAttributeMap& map, int32_t key, const Attr& attributes) {
  auto* holder = new SharedAttributes(attributes);
  map.Set(key, holder);
  SharedAttributes::Release(holder);
}

// Takes the layers by value because it overwrites the style markers in them, while the case tables
// stay const. Each kind goes to its own place in the area, so a case that uses a kind once may
// list its layers in any order.
void Build(SheetArea& area, std::vector<Layer> layers) {
  VUniStr63 name;
  name.SetFromWinCString("Named");
  // Both styles are added before the loop, and for cases that use neither, so that each marker has
  // an id to be swapped for when a layer names a style listed after it.
  const uint16_t style = area.GetStyleTable().AddByName(name);
  name.SetFromWinCString("Inner");
  const uint16_t innerStyle = area.GetStyleTable().AddByName(name);
  for (Layer& layer : layers) {
    Attr& a = layer.attributes;
    // The swap is done for style layers as well, which lets one style name the other and so form a
    // chain or a ring.
    if (a.style == kStyleName) a.style = style;
    if (a.style == kInnerStyleName) a.style = innerStyle;
    switch (layer.kind) {
      case Layer::kCell: {
        auto* holder = new SharedAttributes(a);
        // The content is built on the holder before the release below, in the same order as in
        // Give.
        area.SetCell(kColumn, kRow, new EmptyContent(holder), true);
        SharedAttributes::Release(holder);
        break;
      }
      case Layer::kRow:
        Give(area.GetRowAttributes(), kRow, a);
        break;
      case Layer::kColumn:
        Give(area.GetColumnAttributes(), kColumn, a);
        break;
      case Layer::kColumnHeader:
        Give(area.GetColumnHeaderAttributes(), kColumn, a);
        break;
      case Layer::kColumnBand:
        Give(area.GetColumnBandAttributes(), kColumn, a);
        break;
      case Layer::kRange:
        // The rectangle starts at column 1, row 1 and is open at the other end, so the heading
        // rows -1 and -2 lie outside it.
        area.GetRangeAttributes().Append({CellRect(1, 1, kCellRectOpenEnd, kCellRectOpenEnd), a});
        break;
      case Layer::kStyle:
        area.GetStyleTable().SetAttributes(style, a);
        break;
      case Layer::kInnerStyle:
        area.GetStyleTable().SetAttributes(innerStyle, a);
        break;
      case Layer::kDefaults:
        area.SetDefaultAttributes(a);
        break;
      case Layer::kHeaderDefaults:
        area.SetHeaderAttributes(a);
        break;
    }
  }
}

// Each case states the layers, the cell asked for and the result. A layer sets just the fields
// still unset: with bold from the cell and size 11, not bold, from the row, the answer is size 11
// and bold, because the cell had already settled the bold field.
TEST(SheetAreaAttributesTest, CellAttributesResolveThroughTheirLayersInOrder) {
  Attr namesStyle;
  namesStyle.style = kStyleName;
  // Sets a size and names a style that has a size too. The layer's own 13 must win over the
  // style's 14, while bold, which the range leaves unset, comes from the style.
  Attr rangeNamingStyle = Sized(13);
  rangeNamingStyle.style = kStyleName;
  const Attr boldOnly = WithFace(Attr(), Attr::kFaceOn);
  const Attr styleBoldSized = WithFace(Sized(14), Attr::kFaceOn);
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    int32_t column;
    int32_t row;
    // Whether the defaults, or the header defaults for headings, may fill what is left. Without it
    // an unset field stays unset.
    bool complete;
    uint16_t size;
    uint16_t face;
  };
  // Each layer has a size of its own, so the size alone tells which layer won. Dropping entries
  // from the front uncovers the next one: without the cell the answer is 11, without the row as
  // well it is 12, then 13.
  const std::vector<Layer> kAll = {{Layer::kCell, Sized(10)},   {Layer::kRow, Sized(11)},
                                   {Layer::kColumn, Sized(12)}, {Layer::kRange, Sized(13)},
                                   {Layer::kDefaults, Sized(15)}};
  // The case for another cell asks for column 3, row 4, where the cell, row and column layers at 2
  // and 3 do not reach, so the range's 13 is the nearest. Row -1 and column -1 are headings and
  // use the header defaults; row -2 is the band and falls back on the cell defaults.
  const Case kCases[] = {
      {"the cell's own attributes come first", kAll, kColumn, kRow, true, 10, kUnsetFace},
      {"the row beats the column", {kAll.begin() + 1, kAll.end()}, kColumn, kRow, true, 11,
       kUnsetFace},
      {"the column beats the range", {kAll.begin() + 2, kAll.end()}, kColumn, kRow, true, 12,
       kUnsetFace},
      {"the range beats the defaults", {kAll.begin() + 3, kAll.end()}, kColumn, kRow, true, 13,
       kUnsetFace},
      {"a layer fills only what is unset",
       {{Layer::kCell, boldOnly}, {Layer::kRow, WithFace(Sized(11), Attr::kFaceOff)}}, kColumn,
       kRow, false, 11, kBoldFace},
      {"a style named below fills only unset fields",
       {{Layer::kRange, rangeNamingStyle}, {Layer::kStyle, styleBoldSized}}, kColumn, kRow, false,
       13, kBoldFace},
      {"the style named by the cell comes after the range",
       {{Layer::kCell, namesStyle}, {Layer::kRange, Sized(13)}, {Layer::kStyle, Sized(14)}},
       kColumn, kRow, false, 13, kUnsetFace},
      {"a style fills what no layer set",
       {{Layer::kCell, namesStyle}, {Layer::kStyle, Sized(14)}, {Layer::kDefaults, Sized(15)}},
       kColumn, kRow, true, 14, kUnsetFace},
      {"no defaults unless complete", {{Layer::kDefaults, Sized(15)}}, kColumn, kRow, false,
       kUnsetSize, kUnsetFace},
      {"the defaults when complete", {{Layer::kDefaults, Sized(15)}}, kColumn, kRow, true, 15,
       kUnsetFace},
      {"another cell takes none of the cell's, row's or column's",
       kAll, kColumn + 1, kRow + 1, true, 13, kUnsetFace},
      {"a row header takes the header defaults, not the row's",
       {{Layer::kRow, Sized(11)},
        {Layer::kDefaults, Sized(15)},
        {Layer::kHeaderDefaults, Sized(16)}},
       -1, kRow, true, 16, kUnsetFace},
      {"a column heading takes its own attributes before the header defaults",
       {{Layer::kColumn, Sized(12)}, {Layer::kColumnHeader, Sized(17)},
        {Layer::kHeaderDefaults, Sized(16)}},
       kColumn, -1, true, 17, kUnsetFace},
      {"a column heading without its own: the header defaults",
       {{Layer::kColumn, Sized(12)}, {Layer::kHeaderDefaults, Sized(16)}}, kColumn, -1, true, 16,
       kUnsetFace},
      {"headings take nothing without complete",
       {{Layer::kHeaderDefaults, Sized(16)}}, kColumn, -1, false, kUnsetSize, kUnsetFace},
      {"a band cell takes the band's attributes",
       {{Layer::kColumnBand, Sized(18)}, {Layer::kColumnHeader, Sized(17)},
        {Layer::kDefaults, Sized(15)}},
       kColumn, -2, true, 18, kUnsetFace},
      {"a band cell is no heading: the cell defaults",
       {{Layer::kDefaults, Sized(15)}, {Layer::kHeaderDefaults, Sized(16)}}, kColumn, -2, true, 15,
       kUnsetFace},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new session for each case keeps the layers of one case out of the next.
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    Build(area, c.layers);
    // Size 99 and bold off appear in no expected result, so a field the call failed to reset would
    // show up, above all in the cases that expect unset values.
    Attr out = WithFace(Sized(99), Attr::kFaceOff);  // whatever out held is gone
    area.GetCellAttributes(out, c.column, c.row, c.complete);
    EXPECT_EQ(out.size, c.size);
    EXPECT_EQ(out.face, c.face);
  }
}

// A style that names another style: the area's layers take the chain as
// Resolve does, the nearer style winning where both set a field and a ring
// of styles ending. The cell's own record names the style, so both paths
// start from it.
TEST(SheetAreaAttributesTest, AStyleNamingAStyleCountsAlikeForTheAreaAndResolve) {
  // Takes the record by value, so the same constant can be used with and without a style name.
  auto naming = [](Attr a, uint16_t style) {
    a.style = style;
    return a;
  };
  Attr namesStyle;
  namesStyle.style = kStyleName;
  const Attr boldOnly = WithFace(Attr(), Attr::kFaceOn);
  struct Case {
    const char* name;
    Attr outer;  // the style the cell names
    Attr inner;  // the style it names
    uint16_t size;
    uint16_t face;
  };
  // In the ring the outer style gives 14 and names the inner one, which gives bold and names the
  // outer again. The answer is 14 and bold, and the walk has to end there. In the last case the
  // outer style sets nothing itself and just leads on to the inner one's 19.
  const Case kCases[] = {
      {"the nearer style wins; the one it names fills the rest",
       naming(Sized(14), kInnerStyleName), WithFace(Sized(19), Attr::kFaceOn), 14, kBoldFace},
      {"a ring back to the first style ends", naming(Sized(14), kInnerStyleName),
       naming(boldOnly, kStyleName), 14, kBoldFace},
      {"the inner style alone sets the size", naming(Attr(), kInnerStyleName), Sized(19), 19,
       kUnsetFace},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    // No row, column, range or defaults are given and complete is false below, so what comes out
    // can come from the two styles alone.
    Build(area, {{Layer::kCell, namesStyle},
                 {Layer::kStyle, c.outer},
                 {Layer::kInnerStyle, c.inner}});
    Attr out;
    area.GetCellAttributes(out, kColumn, kRow, false);
    EXPECT_EQ(out.size, c.size) << "the area";
    EXPECT_EQ(out.face, c.face) << "the area";

    // The grid hands back a general item, and the attributes hang on CellContent. The assertion
    // after the cast ends the test before a null pointer would be used.
    const auto* content = dynamic_cast<const CellContent*>(area.GetCell(kColumn, kRow));
    ASSERT_NE(content, nullptr);
    Attr resolved;
    // Starts from the stored record, in which Build has already put the real style id, so Resolve
    // follows the same chain as the area did above.
    content->GetAttributes()->GetAttributes().Resolve(area, resolved, false, false);
    EXPECT_EQ(resolved.size, c.size) << "Resolve";
    EXPECT_EQ(resolved.face, c.face) << "Resolve";
  }
}

// A Talo area lays values out as its own kind does: the defaults' alignment
// is not taken; any other area takes it. The heading defaults give theirs.
TEST(SheetAreaAttributesTest, TaloAreasTakeTheDefaultsWithoutTheirAlignment) {
  // Each alignment gets a set value, so a field that comes back unset was held back and not merely
  // missing from the defaults.
  Attr aligned = Sized(15);
  aligned.horizontal = Attr::kAlignEnd;
  aligned.vertical = Attr::kAlignCentre;
  aligned.rotation = Attr::kAlignStart;
  struct Case {
    const char* name;
    int32_t windowId;
    int32_t row;
    uint8_t horizontal;
    uint8_t rotation;
  };
  // For a cell in a Talo area the alignment stays unset. The heading of the same area takes it,
  // since row -1 draws on the header defaults.
  const Case kCases[] = {
      {"a Talo area", SheetArea::kTaloWindowId, kRow, Attr::kUnsetAlignment,
       Attr::kUnsetAlignment},
      {"another area", kOtherWindowId, kRow, Attr::kAlignEnd, Attr::kAlignStart},
      {"a Talo area's heading", SheetArea::kTaloWindowId, -1, Attr::kAlignEnd, Attr::kAlignStart},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, 10, 10, c.windowId);
    SheetArea& area = session.GetArea();
    // Both defaults hold the same record, so the cases differ by the rule applied and not by the
    // data.
    Build(area, {{Layer::kDefaults, aligned}, {Layer::kHeaderDefaults, aligned}});
    Attr out;
    area.GetCellAttributes(out, kColumn, c.row, true);
    // The size arrives in each case, which shows that a Talo area drops the alignment and not the
    // defaults as a whole.
    EXPECT_EQ(out.size, 15);
    EXPECT_EQ(out.horizontal, c.horizontal);
    EXPECT_EQ(out.rotation, c.rotation);
  }
}

// --- Common attributes -------------------------------------------------------

TEST(SheetAreaAttributesTest, CollectFoldsTheCellsAndOnceTheRest) {
  // The first two agree on bold and differ in size, so folding them leaves bold alone. The third
  // differs from both in size and in bold, so folding it in as well leaves nothing.
  const Attr bold10 = WithFace(Sized(10), Attr::kFaceOn);
  const Attr bold12 = WithFace(Sized(12), Attr::kFaceOn);
  const Attr plain20 = WithFace(Sized(20), Attr::kFaceOff);
  struct Case {
    const char* name;
    CellRect rect;
    // When given, it fills what the cells leave unset and also stands for the cells of the
    // rectangle that have no attributes.
    const Attr* base;
    bool withDefaults;
    // The expected return value: true when the fold has nothing in common left and the caller may
    // stop.
    bool stopped;
    uint16_t size;
    uint16_t face;
  };
  // Rectangles are first column, first row, last column, last row, and the cells with attributes
  // are in column 1, rows 1 and 2. Rows 1 to 3 therefore take in one cell without any, the rest.
  // With bold10 as base the sizes are 10, 12 and 10, which leaves the size unset and keeps bold.
  // With plain20 as base, or as the defaults, the rest is 20 and not bold, so nothing is left and
  // the call returns true.
  const Case kCases[] = {
      {"cells that all have their own keep what they agree on", CellRect(1, 1, 1, 2), nullptr,
       false, false, kUnsetSize, kBoldFace},
      {"a base fills the cells and stands for the rest", CellRect(1, 1, 1, 3), &bold10, false,
       false, kUnsetSize, kBoldFace},
      {"the rest without base or defaults is left out", CellRect(1, 1, 1, 3), nullptr, false,
       false, kUnsetSize, kBoldFace},
      {"a rest that agrees on nothing stops", CellRect(1, 1, 1, 3), &plain20, false, true,
       kUnsetSize, kUnsetFace},
      {"with defaults the rest is the defaults", CellRect(1, 1, 1, 3), nullptr, true, true,
       kUnsetSize, kUnsetFace},
      {"one cell alone is copied", CellRect(1, 2, 1, 2), nullptr, true, false, 12, kBoldFace},
      {"no cell with attributes: the base alone", CellRect(5, 5, 6, 6), &bold12, false, false, 12,
       kBoldFace},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    area.SetDefaultAttributes(plain20);
    // Puts bold10 in row 1 and bold12 in row 2 of column 1; the rectangles in the table count on
    // these places.
    for (const auto& [row, record] : {std::pair{1, bold10}, std::pair{2, bold12}}) {
      auto* holder = new SharedAttributes(record);
      area.SetCell(1, row, new EmptyContent(holder), true);
      SharedAttributes::Release(holder);
    }
    area.SetCell(1, 4, new EmptyContent(), true);  // no attributes of its own
    Attr accumulated;
    // True means that nothing has been folded yet, so the first record is copied instead of
    // compared. It must be false afterwards, even if the base was all there was.
    bool first = true;
    EXPECT_EQ(area.CollectCellAttributes(c.rect, c.base, accumulated, first, c.withDefaults),
              c.stopped);
    EXPECT_FALSE(first);
    EXPECT_EQ(accumulated.size, c.size);
    EXPECT_EQ(accumulated.face, c.face);
  }
}

TEST(SheetAreaAttributesTest, RangeQueriesFoldTheirPiecesThroughTheArea) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Sized(9));
  // Sets bold alone on columns 2 to 3, rows 2 to 3. The size of those cells still has to come from
  // the defaults.
  area.GetRangeAttributes().Apply(Attr(), CellRect(2, 2, 3, 3), WithFace(Attr(), Attr::kFaceOn));
  struct Case {
    const char* name;
    CellRect rect;
    bool stopped;
    uint16_t size;
    uint16_t face;
  };
  // Inside the range the one piece gives 9 from the defaults and bold from the entry. The larger
  // square adds pieces that are 9 with the face unset, so the size survives and bold does not. A
  // size in common is enough to keep the walk going.
  const Case kCases[] = {
      {"inside the range", CellRect(2, 2, 3, 3), false, 9, kBoldFace},
      {"over the range and beside it", CellRect(1, 1, 4, 4), false, 9, kUnsetFace},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Attr accumulated;
    bool first = true;
    EXPECT_EQ(area.GetRangeAttributes().Query(area, c.rect, accumulated, first, true), c.stopped);
    EXPECT_EQ(accumulated.size, c.size);
    EXPECT_EQ(accumulated.face, c.face);
  }
  // Nothing in common: the walk stops early.
  area.SetDefaultAttributes(Attr());
  // The defaults are now empty, so the bold piece and the pieces beside it share no set field.
  Attr accumulated;
  bool first = true;
  EXPECT_TRUE(
      area.GetRangeAttributes().Query(area, CellRect(1, 1, 4, 4), accumulated, first, true));
}

// --- A sheet formatted cell by cell ----------------------------------------

// Counts what a query hands out, and never stops it.
class CountingArea : public SheetArea {
 public:
  CountingArea(VContainerPane* parent, int32_t windowId) : SheetArea(parent, windowId) {}

  // Leaves the accumulated record and the first flag alone; returning false is what keeps the
  // query going to its last piece.
  bool CollectCellAttributes(const CellRect& rect, const CellAttributes* base, CellAttributes&,
                             bool&, bool) override {
    // Widened to 64 bits before the subtraction, so neither a wide rectangle nor the product can
    // overflow.
    cells += (int64_t{rect.lastColumn} - rect.firstColumn + 1) *
             (int64_t{rect.lastRow} - rect.firstRow + 1);
    // Tells the piece of a range entry from the parts beside the entries by the address of its
    // base: those parts come with no base or with the area's own defaults object.
    if (base != nullptr && base != &GetDefaultAttributes()) {
      entryColumns.push_back(rect.firstColumn);
    }
    return false;
  }

  int64_t cells = 0;
  // The first column of each entry's piece, in the order handed out. On the diagonal the column
  // identifies the entry.
  std::vector<int32_t> entryColumns;
};

// Twenty thousand one-cell entries and lines on the diagonal, as a document
// formatted cell by cell brings them: the walks over the whole sheet take
// them one by one without recursing once per entry.
TEST(SheetAreaAttributesTest, ASheetFormattedCellByCellIsWalkedWhole) {
  constexpr int32_t kCells = 20000;
  standin::StandInHost host;
  SheetSessionOf<CountingArea> session(host, kCells, kCells);
  CountingArea& area = session.GetArea();
  RangeAttributeStore& store = area.GetRangeAttributes();
  BorderStore& borders = area.GetBorders();
  const Attr boldSized = WithFace(Sized(12), Attr::kFaceOn);

  // The entries are read from a stream image, which loads them in one go with their order and
  // their separate rectangles as given.
  cell_tables_test::Image image(kLittleEndian);
  image.Word(RangeAttributeStore::kStreamVersion).Long(kCells);
  for (int32_t i = 1; i <= kCells; ++i) {
    // Four equal numbers make a rectangle of one cell on the diagonal: entry 3 covers column 3,
    // row 3.
    image.Long(uint32_t(i)).Long(uint32_t(i)).Long(uint32_t(i)).Long(uint32_t(i));
    // Bold, size 12, the rest unset.
    image.Repeat(2, 5).Byte(0).Repeat(0xFF, 12);
    image.Word(0xFFFF).Word(12).Word(kBoldFace).Repeat(0xFF, 24);
    image.Repeat(0xFF, 3).Byte(0).Repeat(0xFF, 10);
  }
  ASSERT_EQ(cell_tables_test::ReadBack(image.bytes(), kLittleEndian,
                                       [&](VStream& stream) { store.Read(stream); }),
            kStreamOK);
  ASSERT_EQ(store.Count(), kCells);
  // Checking the last entry shows that the read kept in step with the image across all the records
  // before it.
  ASSERT_TRUE(store.GetAt(kCells).attributes.Equals(boldSized));
  // The lines alternate between the two arrays, so both passes meet them.
  const BorderSpec line(1, 0, 0, 0);
  for (int32_t i = 1; i <= kCells; ++i) {
    if (i % 2 == 1) {
      borders.AddHorizontal({line, CellRect(i, i, i, i)});
    } else {
      borders.AddVertical({line, CellRect(i, i, i, i)});
    }
  }
  const CellRect sheet(1, 1, kCells, kCells);

  Attr accumulated;
  bool first = true;
  EXPECT_FALSE(store.Query(area, sheet, accumulated, first, true));
  // 20000 times 20000 is 400000000 cells. A piece left out or handed out twice would change the
  // sum.
  EXPECT_EQ(area.cells, int64_t{kCells} * kCells);
  // Asserted and not just expected, because the loop below indexes the vector up to this size.
  ASSERT_EQ(area.entryColumns.size(), size_t{kCells});
  // Each entry's part comes after the parts beside it, the last entry's first.
  for (int32_t i = 0; i < kCells; ++i) EXPECT_EQ(area.entryColumns[size_t(i)], kCells - i);

  store.BuildIndex();
  Attr cell;
  // Looks up the last diagonal cell through the index just built. Complete is false, so the 12 has
  // to come from the range entry.
  area.GetCellAttributes(cell, kCells, kCells, false);
  EXPECT_EQ(cell.size, 12);

  // Clears the face over the whole sheet. Size 12 remains, so the entries stay, but in reverse
  // order: position 1 now holds cell 20000 and position 20000 holds cell 1.
  store.ClearFields(Attr(), sheet, Attr::kClearFace);
  ASSERT_EQ(store.Count(), kCells);
  for (int32_t i = 1; i <= kCells; ++i) {
    const RangeEntry entry = store.GetAt(i);
    const int32_t diagonal = kCells - i + 1;
    ASSERT_EQ(entry.rect, CellRect(diagonal, diagonal, diagonal, diagonal));
    ASSERT_TRUE(entry.attributes.Equals(Sized(12)));
  }
  // Takes the size, the last field set. Entries with nothing left are dropped, so the store ends
  // up empty.
  store.ClearFields(Attr(), sheet, Attr::kClearFontGroup);
  EXPECT_EQ(store.Count(), 0);

  BorderSet sides;
  // Starts with no line on any side, which is also the result expected below. The first flag
  // turning false is therefore what shows that lines were folded at all.
  sides.SetNone();
  bool firstBorders = true;
  EXPECT_TRUE(borders.GetRangeBorders(sheet, sides, firstBorders));
  BorderSet mixed;
  mixed.SetNone();
  EXPECT_TRUE(sides == mixed);
  EXPECT_FALSE(firstBorders);
}

}  // namespace

}  // namespace sheet_area_attributes_test
