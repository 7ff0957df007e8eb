/*
 * Checks the cell block a sheet area writes against the block layout, and the area's style
 * accessors alongside. A test fills the area through the fixture's helpers, then selects cells or
 * passes a range list, and WriteBlock returns the bytes written. Decode walks those bytes in
 * layout order with a BlockReader, checking tags, version and offsets on the way, and returns a
 * Block of plain records to compare with expected ones. The first block test compares raw bytes
 * instead, so it does not depend on the decoder. Positions in a decoded block count from its
 * origin, so expected values are grid positions less that origin.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "grid/VGridRow.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "sheet/SheetAreaCellBlockTestSupport.h"
#include "testing/SheetSession.h"
#include "testing/StubColumnSource.h"

namespace sheet_area_cell_block_test {

namespace {

using namespace cell_block_test;

/// Little-endian fields of a block, read from the layout.
class BlockReader {
 public:
  explicit BlockReader(const Bytes& bytes) : bytes_(bytes) {}

  int32_t Position() const { return static_cast<int32_t>(at_); }
  bool AtEnd() const { return at_ == bytes_.size(); }
  // Reading past the end records a failure and yields 0 instead of stopping, so the wider reads
  // built on this stay within the vector even when a count or length is wrong.
  uint8_t Byte() {
    if (at_ >= bytes_.size()) {
      ADD_FAILURE() << "read past the block's end";
      return 0;
    }
    return bytes_[at_++];
  }
  int16_t Short() {
    // The low byte is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation and both reads move the position.
    const uint16_t low = Byte();
    return static_cast<int16_t>(low | (Byte() << 8));
  }
  int32_t Long() {
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i) value |= uint32_t{Byte()} << (8 * i);
    return static_cast<int32_t>(value);
  }
  uint32_t Tag() { return static_cast<uint32_t>(Long()); }
  CellRect Rect() {
    CellRect rect;
    rect.firstColumn = Long();
    rect.firstRow = Long();
    rect.lastColumn = Long();
    rect.lastRow = Long();
    return rect;
  }
  /// The style field of a 62-byte attribute record, the rest skipped.
  uint16_t AttributesStyle() {
    Skip(6);
    const auto style = static_cast<uint16_t>(Short());
    Skip(CellAttributes::kStreamSize - 8);
    return style;
  }
  void Skip(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Byte();
  }

 private:
  // Only a reference, so the bytes must outlive the reader. Decode meets this for a temporary
  // passed to it, which lives until the full expression ends, and its result holds copies.
  const Bytes& bytes_;
  size_t at_ = 0;
};

// Packs the first letter into the top byte, while the block stores longs low byte first, so LUMD
// appears in it as 44 4D 55 4C. The array type admits four letters and their terminator only; the
// casts keep a negative char from spreading its sign bits.
constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 |
         uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

/// What the block says of one cell record, for cells that hold a real, a
/// constant without value or nothing.
struct CellRecord {
  // Column and row are offsets from the origin, so a cell at the origin itself is 0, 0.
  int32_t column;
  int32_t row;
  uint32_t tag;
  double number;  // a real constant's; 0 otherwise
  // 0 means no attributes, 1 means a record follows, and 2 means the cell repeats the last record
  // written. Decode leaves style at 0xFFFF for a repeat and does not copy the earlier index.
  uint8_t flag;
  uint16_t style;  // the record's style index; 0xFFFF also without a record

  bool operator==(const CellRecord&) const = default;
};

// One run of a border line: its place less the origin and the first byte of its four-byte line
// description, which the tests set through BorderSpec's first argument.
struct Edge {
  CellRect rect;
  uint8_t kind;
  bool operator==(const Edge&) const = default;
};

struct RangeStyle {
  CellRect rect;
  uint16_t style;
  bool operator==(const RangeStyle&) const = default;
};

void PrintTo(const CellRect& rect, std::ostream* out) {
  *out << "(" << rect.firstColumn << ", " << rect.firstRow << ", " << rect.lastColumn << ", "
       << rect.lastRow << ")";
}
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of CellRecord. The flag is widened to int because a uint8_t would print as a
// character.
void PrintTo(const CellRecord& cell, std::ostream* out) {
  *out << "{(" << cell.column << ", " << cell.row << ") tag " << std::hex << cell.tag << std::dec
       << " number " << cell.number << " flag " << int{cell.flag} << " style " << cell.style
       << "}";
}
void PrintTo(const Edge& edge, std::ostream* out) {
  PrintTo(edge.rect, out);
  *out << " kind " << int{edge.kind};
}
void PrintTo(const RangeStyle& range, std::ostream* out) {
  PrintTo(range.rect, out);
  *out << " style " << range.style;
}

/// A block taken apart by the layout.
struct Block {
  std::vector<CellRect> ranges;
  std::vector<RangeStyle> rangeStyles;
  std::vector<CellRecord> cells;
  std::vector<Edge> rowEdges;
  std::vector<Edge> columnEdges;
  std::vector<uint16_t> styleIds;       // index M first
  std::vector<std::u16string> styleNames;
};

std::vector<Edge> ReadEdges(BlockReader& in) {
  std::vector<Edge> edges;
  for (int32_t count = in.Long(); count > 0; --count) {
    // Braces evaluate their initializers from left to right, which keeps the rectangle ahead of
    // the kind byte; constructor-style parentheses would not promise that order.
    Edge edge{in.Rect(), in.Byte()};
    in.Skip(3);
    edges.push_back(edge);
  }
  return edges;
}

// Reads the sections strictly in the order the layout has them, so a missing or reordered one
// shows up as a tag mismatch. The checks are EXPECT because GoogleTest's ASSERT macros need a
// function returning void.
Block Decode(const Bytes& bytes) {
  Block block;
  BlockReader in(bytes);
  EXPECT_EQ(in.Tag(), Tag("LUMD"));
  EXPECT_EQ(in.Long(), 9);
  for (int32_t count = in.Long(); count > 0; --count) block.ranges.push_back(in.Rect());
  EXPECT_EQ(in.Tag(), Tag("SPOS"));
  const int32_t stylePosition = in.Long();
  EXPECT_EQ(in.Tag(), Tag("STYL"));
  for (int32_t count = in.Long(); count > 0; --count) {
    const CellRect rect = in.Rect();
    block.rangeStyles.push_back({rect, in.AttributesStyle()});
  }
  EXPECT_EQ(in.Tag(), Tag("DATA"));
  for (int32_t count = in.Long(); count > 0; --count) {
    // Relies on the left-to-right order of braces again: column, row, tag. The style starts as
    // 0xFFFF so that a cell without a record of its own keeps that value.
    CellRecord cell{in.Long(), in.Long(), in.Tag(), 0, 0, 0xFFFF};
    EXPECT_EQ(in.Short(), 1);
    if (cell.tag == Tag("VVAL")) {
      const uint32_t kind = static_cast<uint32_t>(in.Long());
      // A constant of kind NONE has no payload, so number stays 0; for a real, eight bytes follow,
      // low byte first.
      if (kind != Tag("NONE")) {
        EXPECT_EQ(kind, static_cast<uint32_t>(kRealKind));
        uint64_t raw = 0;
        for (int32_t i = 0; i < 8; ++i) raw |= uint64_t{in.Byte()} << (8 * i);
        std::memcpy(&cell.number, &raw, sizeof raw);
      }
    }
    cell.flag = in.Byte();
    if (cell.flag == 1) {
      // A cell's record has a leading short of 1, which the range records under STYL lack, so it
      // must be taken before AttributesStyle counts its bytes.
      EXPECT_EQ(in.Short(), 1);
      cell.style = in.AttributesStyle();
    }
    block.cells.push_back(cell);
  }
  EXPECT_EQ(in.Tag(), Tag("REDG"));
  block.rowEdges = ReadEdges(in);
  EXPECT_EQ(in.Tag(), Tag("CEDG"));
  block.columnEdges = ReadEdges(in);
  EXPECT_EQ(in.Tag(), Tag("SYSH"));
  // The offset given after SPOS must point just behind the SYSH tag, at the long holding the end
  // of the list. In the example block that is 0x5B, or 91, and the end is 0x63, or 99, the block's
  // size.
  EXPECT_EQ(in.Position(), stylePosition);
  EXPECT_EQ(in.Long(), static_cast<int32_t>(bytes.size()));
  for (int32_t count = in.Long(); count > 0; --count) {
    block.styleIds.push_back(static_cast<uint16_t>(in.Short()));
    const int16_t length = in.Short();
    std::u16string name;
    // The name field has a fixed size: the length, then 41 units. All 41 are read whatever the
    // length, and only the first ones up to the length are kept, so the attributes behind the
    // field start at the right place.
    for (int32_t i = 1; i < 42; ++i) {
      const auto unit = static_cast<char16_t>(in.Short());
      if (i <= length) name.push_back(unit);
    }
    block.styleNames.push_back(name);
    in.Skip(CellAttributes::kStreamSize);
  }
  EXPECT_TRUE(in.AtEnd());
  return block;
}

// Each test starts with a new area of 10 columns and 12 rows whose default attributes are neither
// locked nor hidden, so a cell left out of a block is not hidden by the defaults.
class SheetAreaCellBlockTest : public cell_block_test::BlockTest {};

TEST_F(SheetAreaCellBlockTest, WritesTheExampleImageExactly) {
  Area().SetCell(2, 3, new ConstantContent(nullptr), true);
  // WriteBlock gets no range list here, so the selection decides what is written.
  SelectBlock(2, 3, 2, 3);
  EXPECT_EQ(WriteBlock(Area()), kExampleBlock);
}

// One pass over the area: range attributes cut to the ranges, runs of equal
// records, styles as indices listed from the last, lines below and right of
// the ranges, and what is hidden left out.
TEST_F(SheetAreaCellBlockTest, WritesTheRangesCellsRunsStylesAndLines) {
  CellAttributes boldLook;
  boldLook.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold);
  const uint16_t bold = NewStyle(u"Bold", boldLook);
  CellAttributes redLook;
  redLook.textEven = 0x0000FF;
  const uint16_t red = NewStyle(u"Red", redLook);
  // With equal ids the index and order checks below could not tell the two styles apart, so the
  // test stops here.
  ASSERT_NE(bold, red);

  CellAttributes byStyle;
  byStyle.style = bold;
  Area().GetRangeAttributes().Append(RangeEntry{CellRect(1, 1, 3, 2), byStyle});

  CellAttributes own;
  own.style = red;
  own.size = 14;
  // Three cells in a row get equal attributes from separate holders. The first is expected to
  // carry the record, flag 1, and the next two to repeat it, flag 2.
  for (int32_t row = 2; row <= 4; ++row) {
    PlaceNumber(2, row, row);
    GiveAttributes(2, row, own);
  }
  CellAttributes other;
  other.size = 12;
  PlaceNumber(3, 3, 33);
  GiveAttributes(3, 3, other);
  PlaceNumber(3, 4, 34);
  // Left out: a cell whose own attributes hide it, and a hidden row.
  CellAttributes hidden;
  hidden.hidden = 1;
  PlaceNumber(3, 2, 32);
  GiveAttributes(3, 2, hidden);
  PlaceNumber(2, 5, 25);
  Area().SetRowVisible(5, false, 0);

  BorderStore& borders = Area().GetBorders();
  borders.SetHorizontalRange(CellRect(1, 6, 4, 6), BorderSpec(1, 0, 0, 0));  // under row 5
  borders.SetHorizontalRange(CellRect(2, 7, 3, 7), BorderSpec(2, 0, 0, 0));  // beyond it
  borders.SetVerticalRange(CellRect(4, 1, 4, 3), BorderSpec(3, 0, 0, 0));    // right of column 3

  SelectBlock(2, 2, 3, 5);
  const Block block = Decode(WriteBlock(Area()));

  // Rows 2 to 5 less the origin row 2 give 0 to 3. The hidden row 5 still counts in the range;
  // only its cell is missing from the records.
  EXPECT_EQ(block.ranges, (std::vector<CellRect>{CellRect(0, 0, 1, 3)}));
  // The attributes cover columns 1 to 3 and rows 1 to 2; cut to the selection, columns 2 to 3 of
  // row 2 remain, which is (0, 0, 1, 0) from the origin. Style 1 is Bold's index in the block, not
  // its id in the area.
  EXPECT_EQ(block.rangeStyles, (std::vector<RangeStyle>{{CellRect(0, 0, 1, 0), 1}}));
  const uint32_t value = Tag("VVAL");
  const std::vector<CellRecord> cells = {
      {0, 0, value, 2, 1, 2}, {0, 1, value, 3, 2, 0xFFFF}, {0, 2, value, 4, 2, 0xFFFF},
      {1, 1, value, 33, 1, 0xFFFF}, {1, 2, value, 34, 0, 0xFFFF},
  };
  EXPECT_EQ(block.cells, cells);
  // A horizontal line is kept under the row below it, so the one closing row 5 lies at row 6, or 4
  // from the origin, cut to columns 2 to 3. The line at row 7 is gone. The vertical line at column
  // 4 becomes 2 in the same way, with rows 1 to 3 cut to 2 to 3.
  EXPECT_EQ(block.rowEdges, (std::vector<Edge>{{CellRect(0, 4, 1, 4), 1}}));
  EXPECT_EQ(block.columnEdges, (std::vector<Edge>{{CellRect(2, 0, 2, 1), 3}}));
  // Red is index 2 and Bold index 1, so Red comes first in the list.
  EXPECT_EQ(block.styleIds, (std::vector<uint16_t>{red, bold}));
  EXPECT_EQ(block.styleNames, (std::vector<std::u16string>{u"Red", u"Bold"}));
}

// The origin starts from the counts, and an open end is written less the
// origin; a style the table no longer holds travels without a name.
TEST_F(SheetAreaCellBlockTest, WritesOpenEndsFromAnOriginWithinTheCounts) {
  CellAttributes gone;
  gone.style = 77;
  PlaceNumber(4, 2, 1);
  GiveAttributes(4, 2, gone);
  RangeList ranges;
  ranges.list.Append(new VCellRange(4, 2, 4, kOpenEnd));
  ranges.list.Append(new VCellRange(14, 20, 15, 21));  // beyond both counts
  const Block block = Decode(WriteBlock(Area(), &ranges.list));
  // The origin is (4, 2): the open end loses 2, and 14, 20 becomes 10, 18. The second range lies
  // outside the grid but is still written.
  EXPECT_EQ(block.ranges, (std::vector<CellRect>{CellRect(0, 0, 0, kOpenEnd - 2),
                                                 CellRect(10, 18, 11, 19)}));
  ASSERT_EQ(block.cells.size(), 1u);
  EXPECT_EQ(block.cells[0].style, 1);
  EXPECT_EQ(block.styleIds, (std::vector<uint16_t>{77}));
  // A paste takes an entry with an empty name as no style.
  EXPECT_EQ(block.styleNames, (std::vector<std::u16string>{u""}));
}

/// Record r of the link holds 10 r; the last record has no value.
class TensSource : public StubColumnSource {
 public:
  using StubColumnSource::StubColumnSource;
  VValue* GetValue(SheetArea&, int32_t record, TableLink& link) override {
    // The link has two rows and its records count from 1, so record 1 gives 10 and record 2 gives
    // null, which decodes as number 0.
    if (record >= link.GetRowCount()) return nullptr;
    return new VReal(10.0 * record);
  }
};

// A column hidden by its own flag below the displayed count stays out; one
// at the count or past it comes along. A linked column's rows travel as
// constants of its records, with the attributes of the grid's cells there.
TEST_F(SheetAreaCellBlockTest, WritesShownColumnsAndTheRecordsOfALinkedColumn) {
  // Five displayed columns put hidden column 3 below the count, column 5 at it and column 7 past
  // it, so 3 alone is expected to be missing.
  Area().SetDisplayedCounts(5, 12);
  PlaceNumber(2, 1, 1);
  PlaceNumber(3, 1, 2);
  PlaceNumber(5, 1, 4);
  PlaceNumber(7, 1, 3);
  Area().SetColumnVisible(3, false, 0);
  Area().SetColumnVisible(5, false, 0);
  Area().SetColumnVisible(7, false, 0);

  auto* link = new TableLink(2);
  link->SetRowCount(2);
  auto* source = new TensSource(4);  // the column's item owns it
  link->AddSource(source);
  Area().SetTableLink(link);
  static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(4))->SetLinkSource(source, true);
  CellAttributes own;
  own.size = 18;
  // The 99 must not appear in the block: record 1 supplies the value 10 for this cell, while the
  // size set here still travels, hence flag 1.
  PlaceNumber(4, 2, 99);  // under the first record
  GiveAttributes(4, 2, own);
  PlaceNumber(4, 5, 7);  // below the link

  SelectBlock(2, 1, 7, 5);
  const Block block = Decode(WriteBlock(Area()));
  const uint32_t value = Tag("VVAL");
  // The comparison covers order too: columns ascend, and within the linked column the grid's own
  // cell below the link comes before the link's records.
  const std::vector<CellRecord> cells = {
      {0, 0, value, 1, 0, 0xFFFF},  {2, 4, value, 7, 0, 0xFFFF}, {2, 1, value, 10, 1, 0xFFFF},
      {2, 2, value, 0, 0, 0xFFFF}, {3, 0, value, 4, 0, 0xFFFF}, {5, 0, value, 3, 0, 0xFFFF},
  };
  EXPECT_EQ(block.cells, cells);
}

TEST_F(SheetAreaCellBlockTest, StyleAccessorsWorkByNameAndId) {
  VUniHandleString name = Text(u"Totals");
  EXPECT_EQ(Area().FindStyleByName(name), 0xFFFF);
  const uint16_t id = Area().AddStyle(name);
  EXPECT_NE(id, 0xFFFF);
  EXPECT_EQ(Area().AddStyle(name), id);
  VUniHandleString lower = Text(u"totals");
  // Lookup ignores case, though the name keeps the spelling it was added with.
  EXPECT_EQ(Area().FindStyleByName(lower), id);

  VUniHandleString found = Text(u"kept");
  EXPECT_TRUE(Area().GetStyleName(id, found));
  EXPECT_EQ(Utf16(found), u"Totals");
  VUniHandleString unchanged = Text(u"kept");
  // The table holds a single style, so id + 1 matches none; the call must then return false and
  // leave the caller's text alone.
  EXPECT_FALSE(Area().GetStyleName(static_cast<uint16_t>(id + 1), unchanged));
  EXPECT_EQ(Utf16(unchanged), u"kept");

  // -1, -2 and -3 reach the records that are not styles.
  struct Case {
    int32_t id;
    uint16_t size;
  };
  // Each target gets a different size, so a write that reached the wrong record would show: -1 is
  // the defaults, -2 the headers, -3 the page setup, and a real id the style table.
  const Case kCases[] = {{-1, 9}, {-2, 10}, {-3, 11}, {id, 12}};
  for (const Case& c : kCases) {
    CellAttributes attributes;
    attributes.size = c.size;
    Area().SetStyleAttributes(c.id, attributes);
  }
  EXPECT_EQ(Area().GetDefaultAttributes().size, 9);
  EXPECT_EQ(Area().GetHeaderAttributes().size, 10);
  EXPECT_EQ(Area().GetPageSetup().GetAttributes().size, 11);
  CellAttributes style;
  ASSERT_TRUE(Area().GetStyleTable().GetAttributes(id, style));
  EXPECT_EQ(style.size, 12);
  CellAttributes ignored;
  ignored.size = 13;
  Area().SetStyleAttributes(id + 1, ignored);  // no such style
  // -4 lies just past the three special ids. Neither of these calls may add a style or change the
  // defaults.
  Area().SetStyleAttributes(-4, ignored);
  EXPECT_EQ(Area().GetStyleTable().Count(), 1);
  EXPECT_EQ(Area().GetDefaultAttributes().size, 9);
}

}  // namespace

}  // namespace sheet_area_cell_block_test
