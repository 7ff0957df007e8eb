/*
 * Checks the reader of the older chunked document by building documents in memory, writing them
 * out as bytes in Windows or Mac order, reading those into a sheet area and comparing what the
 * area then holds. Each test fills a Document, calls Build, opens a fresh session, then reads, so
 * that nothing left by one case can satisfy the next. Stored positions are 0-based with the row
 * first and rectangle ends exclusive, while the area is asked with 1-based positions, column
 * first; most expected numbers differ from the stored ones for that reason. The last test covers
 * refusal, and how much of the old area survives it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/PictureObject.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldRef.h"
#include "services/VWinPrintRecord.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/LegacyImage.h"
#include "testing/LegacyReading.h"
#include "testing/PlainText.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/host/StandInHost.h"

namespace legacy_reader_test {

namespace {

using legacy_test::ByteList;
using legacy_test::Document;
using legacy_test::Entry;
using legacy_test::Object;
using legacy_test::Rect;
using legacy_test::Relative;
using plain_text::Narrow;
using plain_text::Text;

// Raised when the signature or the second long is wrong, which is found before the area is
// touched. Damage found later is reported as kUnknownTag.
constexpr int32_t kOtherEdition = LumoLanguageErrorKind::kOtherEdition;
constexpr int32_t kUnknownTag = LumoLanguageErrorKind::kUnknownTag;

// The second value is the screen resolution in pixels per inch. Sizes stored in points are scaled
// by it over 72, so 54 points become 54 * 96 / 72 = 72 pixels here.
constexpr DocumentPlace kTalo{SheetArea::kTaloWindowId, 96};

/// Both byte orders of each case: the Windows one and the Mac one.
constexpr bool kOrders[] = {false, true};
const char* OrderName(bool bigEndian) { return bigEndian ? "Mac order" : "Windows order"; }

class LegacyReaderTest : public ::testing::Test {
 protected:
  // The old session is destroyed before the new one is built; assigning straight from make_unique
  // would have both alive on the same host for a moment. References obtained from Area() end with
  // the old session.
  void Open(DocumentPlace place = kTalo) {
    session_.reset();
    session_ = std::make_unique<DocumentSession>(host_, place);
  }
  // Opens a session at the default place when a test has not done so. The reference is good only
  // until the next Open.
  SheetArea& Area() {
    if (!session_) Open();
    return session_->Area();
  }

  /// The error kind the read raised; none when the document was read.
  std::optional<int32_t> Read(const ByteList& bytes) {
    // Reads into whatever the current session holds, so a loop over cases has to call Open before
    // each read.
    return legacy_test::ReadInto(Area(), bytes);
  }

  /// The value of the cell's content; null for a missing cell.
  std::unique_ptr<VValue> ValueAt(int32_t column, int32_t row) {
    // The returned object is owned by the caller, hence the unique_ptr. Arguments are 1-based,
    // column first: an entry stored at row 0, column 2 is ValueAt(3, 1).
    return std::unique_ptr<VValue>(Area().GetCellValue(column, row));
  }
  /// What entering the cell again would type: a formula's text.
  std::string EntryAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellEntryValue(column, row));
    auto* text = dynamic_cast<VString*>(value.get());
    return text ? Narrow(*text) : std::string("<none>");
  }

  // Declared before the session so that it is destroyed after it: the session is built on this
  // host.
  standin::StandInHost host_;
  std::unique_ptr<DocumentSession> session_;
};

/// The document of the minimal case: displayed 10 x 20, current cell row 4
/// column 2, a dark grid colour, colour A pure red, columns 54 points wide.
Document Minimal(int16_t version) {
  Document document;
  document.header.version = version;
  document.header.displayedColumns = 10;
  document.header.displayedRows = 20;
  document.header.currentRow = 4;
  document.header.currentColumn = 2;
  // The lowest byte is red, so this holds red 0x00, green 0x40 and blue 0x80. The area is expected
  // to hold each moved halfway to white: 0x80 gives (128 + 255) / 2 = 191 = 0xBF, 0x40 gives 0x9F
  // and 0x00 gives 0x7F.
  document.header.gridColor = 0x00804000;
  document.header.colorA = 0x000000FF;
  document.header.columnWidth = 54;
  return document;
}

TEST_F(LegacyReaderTest, TheMinimalDocumentGivesTheSameAreaInBothOrdersAndVersions) {
  for (const int16_t version : {int16_t{15}, int16_t{14}}) {
    for (const bool bigEndian : kOrders) {
      SCOPED_TRACE(std::string(OrderName(bigEndian)) + ", version " + std::to_string(version));
      const ByteList bytes = Minimal(version).Build(bigEndian);
      const ByteList signature(bytes.begin(), bytes.begin() + 4);
      // The signature is stored as a number, not as text, so its four characters appear reversed
      // in Windows order. This confirms that Build really produced the order under test.
      EXPECT_EQ(signature, bigEndian ? ByteList({'N', 'V', 's', 's'}) : ByteList({'s', 's', 'V', 'N'}));
      Open();
      ASSERT_EQ(Read(bytes), std::nullopt);
      // The grid is 256 by 8190 whatever the header says is displayed; the 10 by 20 shows up only
      // in the displayed counts further down.
      EXPECT_EQ(Area().ColumnCount(), 256);
      EXPECT_EQ(Area().RowCount(), 8190);
      // The header's 0-based column 2 and row 4 become 3 and 5.
      EXPECT_EQ(Area().CurrentColumn(), 3);
      EXPECT_EQ(Area().CurrentRow(), 5);
      // Components 0x00, 0x40, 0x80 halfway to white.
      EXPECT_EQ(Area().GetHorizontalGridColor(), 0x00BF9F7Fu);
      EXPECT_EQ(Area().GetVerticalGridColor(), 0x00BF9F7Fu);
      EXPECT_EQ(Area().GetDefaultAttributes().minusEven, 0x000000FFu);
      EXPECT_EQ(Area().GetDefaultAttributes().minusOdd, 0x000000FFu);
      EXPECT_EQ(Area().GetDefaultAttributes().zeroEven, 0x00FF0000u) << "colour B";
      EXPECT_EQ(Area().GetDefaultAttributes().joined, 0);
      EXPECT_EQ(Area().GetHeaderAttributes().horizontal, 2) << "headings centred";
      EXPECT_EQ(Area().GetHeaderAttributes().vertical, 3);
      // The header's column width of 54 points at 96 pixels per inch.
      EXPECT_EQ(Area().ColumnWidth(0, false), 72);
      EXPECT_EQ(Area().DisplayedColumnCount(), 10);
      EXPECT_EQ(Area().DisplayedRowCount(), 20);
      EXPECT_TRUE(session_->Window().BarsShown());
      EXPECT_EQ(Area().GetPrintRecord(), nullptr) << "no PREF";
    }
  }
}

TEST_F(LegacyReaderTest, SizesAreConvertedAtTheScreenResolutionAndKeptInsideTheGrid) {
  struct Case {
    int32_t pixelsPerInch;
    int16_t points;
    int32_t pixels;
  };
  // Pixels are points * resolution / 72, rounded: 9 * 96 / 72 = 12 exactly, while 1 * 120 / 72 =
  // 1.67 gives 2.
  const Case kCases[] = {{96, 9, 12}, {96, 54, 72}, {120, 1, 2}, {120, 54, 90}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.pixelsPerInch) + " dpi, " + std::to_string(c.points) + " pt");
    Document document;
    // Column 1 is the area's column 2. Columns 300 and -1 lie outside 0 to 255 and have to be
    // skipped without failing the read or widening the grid; row 8190 below is likewise one past
    // the last, 8189.
    document.columnWidths = {{1, c.points}, {300, c.points}, {-1, c.points}};
    document.rowHeights = {{4, c.points}, {8190, c.points}};
    Open({SheetArea::kTaloWindowId, c.pixelsPerInch});
    ASSERT_EQ(Read(document.Build(true)), std::nullopt);
    EXPECT_EQ(Area().ColumnWidth(2, false), c.pixels);
    EXPECT_EQ(Area().RowHeight(5, false), c.pixels);
    EXPECT_EQ(Area().ColumnCount(), 256) << "a column past the grid adds none";
    EXPECT_EQ(Area().RowCount(), 8190);
  }
}

TEST_F(LegacyReaderTest, DataEntriesBecomeConstantsAndFormulas) {
  for (const bool bigEndian : kOrders) {
    SCOPED_TRACE(OrderName(bigEndian));
    // Each entry in its own row of column C (0-based column 2).
    Document document;
    legacy_test::Pool& pool = document.strings;
    // Appends one data entry. The reference says where in the string pool the content lies, and
    // its top bit tells a formula from a text.
    const auto at = [&](int16_t row, int32_t reference, int16_t column = 2) {
      document.data.push_back(Entry{row, column, reference});
    };
    // Digits in a text become a number: "7" and "12" are read back as reals, while "abc" stays a
    // string.
    at(0, pool.Text("7"));
    at(1, pool.Text("12"));
    // The cell above, a relative reference whose words follow the order.
    at(2, legacy_test::ReferenceFormula(pool, Relative(-1), Relative(0)));
    at(3, pool.Text(""));
    at(4, pool.Text("abc"));
    // Minus one means no content. All its bits are set, the formula bit too, so it must not be
    // followed as a formula's offset; no cell appears.
    at(5, -1);
    at(6, pool.Text("5"), 299);
    // Offsets outside the pool, and a text whose length runs past its end.
    at(7, 0x00FFFFFF);
    // The same offset as the entry before it, now with the top bit set, so the bounds check is
    // tried for formulas as well as texts.
    at(8, static_cast<int32_t>(0x80FFFFFFu));
    // Formula stores raw bytes, and clearing the top bit makes the reference a text's. The length
    // byte then claims 40 characters where only one follows.
    at(9, pool.Formula({40, 'x'}) & 0x7FFFFFFF);
    Open();
    ASSERT_EQ(Read(document.Build(bigEndian)), std::nullopt);

    EXPECT_EQ(ValueAt(3, 1)->GetReal(), 7);
    EXPECT_EQ(ValueAt(3, 2)->GetKind(), kRealKind);
    EXPECT_EQ(ValueAt(3, 2)->GetReal(), 12);
    // The formula sits at stored row 2, which is C3; one row up in the same column is C2.
    EXPECT_EQ(EntryAt(3, 3), "=C2");
    auto empty = ValueAt(3, 4);
    auto* emptyText = dynamic_cast<VString*>(empty.get());
    ASSERT_NE(emptyText, nullptr);
    EXPECT_EQ(emptyText->GetLength(), 0);
    auto text = ValueAt(3, 5);
    auto* abc = dynamic_cast<VString*>(text.get());
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(Narrow(*abc), "abc");
    EXPECT_EQ(Area().GetCell(3, 6), nullptr) << "reference -1";
    EXPECT_EQ(Area().GetCell(300, 7), nullptr) << "column 300";
    // Area rows 8 to 10 are the stored rows 7 to 9, the three bad references. Each is dropped
    // alone and the read still succeeds.
    for (int32_t row = 8; row <= 10; ++row) EXPECT_EQ(Area().GetCell(3, row), nullptr) << row;
  }
}

// The grid ends at 0-based column 255 and row 8189, and a pool text must
// end inside its pool: the last cell and a text that reaches the pool's
// very end are kept, one step past either is not.
TEST_F(LegacyReaderTest, DataEntriesAtTheEdgesOfTheGridAndThePool) {
  struct Case {
    const char* name;
    int16_t row;
    int16_t column;
    bool pastThePool;  // the last text's length byte counts one byte too many
    bool kept;
  };
  const Case kCases[] = {
      {"the last column and row", 8189, 255, false, true},
      {"a column past the grid", 0, 256, false, false},
      {"a row past the grid", 8190, 0, false, false},
      {"a text up to the pool's end", 3, 4, false, true},
      {"a text one byte past the pool's end", 3, 4, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Document document;
    legacy_test::Pool& pool = document.strings;
    // Puts another text ahead, so the one under test does not begin at the pool's start.
    pool.Text("first");
    // Both forms store the characters "ab" last in the pool. The raw one carries the length 3 over
    // two characters, so its end falls one byte outside.
    const int32_t reference =
        c.pastThePool ? pool.Formula({3, 'a', 'b'}) & 0x7FFFFFFF : pool.Text("ab");
    document.data.push_back(Entry{c.row, c.column, reference});
    Open();
    ASSERT_EQ(Read(document.Build(false)), std::nullopt);
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    // The document has a single entry, so the area has a used extent exactly when that entry was
    // kept.
    EXPECT_EQ(Area().GetUsedExtent(lastColumn, lastRow, nullptr), c.kept);
    if (!c.kept) continue;
    auto value = ValueAt(c.column + 1, c.row + 1);
    auto* text = dynamic_cast<VString*>(value.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Narrow(*text), "ab");
  }
}

TEST_F(LegacyReaderTest, AChunkIsReadUpToItsLengthWhateverItsCountSays) {
  for (const bool bigEndian : kOrders) {
    SCOPED_TRACE(OrderName(bigEndian));
    // The chunk always holds two entries. A count of 1 stops after the first, 1000 stops at the
    // chunk's end, and -3 reads none.
    for (const int32_t count : {1, 2, 1000, -3}) {
      SCOPED_TRACE("count " + std::to_string(count));
      Document document;
      document.data = {Entry{0, 0, document.strings.Text("1")},
                       Entry{1, 0, document.strings.Text("2")}};
      document.counts["DATA"] = count;
      // A name at row 0, column 1, stored after the data. It is found only if the reader moves on
      // by the chunk's length, not by the number of entries it took.
      document.cellNames = {{static_cast<int16_t>(document.names.Text("total")), 0, 1}};
      Open();
      ASSERT_EQ(Read(document.Build(bigEndian)), std::nullopt);
      EXPECT_EQ(Area().GetCell(1, 1) != nullptr, count >= 1);
      EXPECT_EQ(Area().GetCell(1, 2) != nullptr, count >= 2);
      VUniHandleString name;
      Area().GetCellName(2, 1, name);
      EXPECT_EQ(Narrow(name), "total") << "the chunks after it are found";
    }
  }
}

TEST_F(LegacyReaderTest, OutputAreasFlagTheCellsOutsideThem) {
  struct Case {
    const char* name;
    bool stored;
    std::vector<Rect> areas;
    bool insideFlagged;
    bool outsideFlagged;
  };
  // Past 4,096 rectangles stored, or 1,024 pieces left outside them, the
  // areas are taken as damaged: nothing is flagged.
  std::vector<Rect> tooMany(4097, Rect{1, 1, 3, 3});
  std::vector<Rect> scattered;
  // Single cells, each eight rows below the last and at shifting columns, so no two touch and the
  // space around them breaks into many pieces. The last row is 999 * 8 = 7992, inside the grid,
  // and 1,000 rectangles stay under the stored limit, which leaves the piece limit as the one that
  // is hit.
  for (int16_t i = 0; i < 1000; ++i) {
    scattered.push_back(Rect{static_cast<int16_t>(i * 8), static_cast<int16_t>(i % 250),
                             static_cast<int16_t>(i * 8 + 1), static_cast<int16_t>(i % 250 + 1)});
  }
  // Absent data and an empty list differ: without the data nothing is flagged, but a stored list
  // with no rectangle puts every cell outside.
  const Case kCases[] = {
      {"no data", false, {}, false, false},
      {"one area", true, {{1, 1, 3, 3}}, false, true},
      {"no rectangle", true, {}, true, true},
      {"4,097 rectangles", true, tooMany, false, false},
      {"more than 1,024 pieces", true, scattered, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Document document;
    document.outputAreasStored = c.stored;
    document.outputAreas = c.areas;
    Open();
    ASSERT_EQ(Read(document.Build(false)), std::nullopt);
    CellAttributes inside;
    CellAttributes outside;
    // Cell (2, 2) is stored row 1, column 1, the first cell of {1, 1, 3, 3}, which covers B2:C3.
    // Cell (5, 5) lies beyond it.
    Area().GetRangeAttributesAt(inside, 2, 2, false);
    Area().GetRangeAttributesAt(outside, 5, 5, false);
    EXPECT_EQ(inside.joined == 1, c.insideFlagged);
    EXPECT_EQ(outside.joined == 1, c.outsideFlagged);
  }
}

TEST_F(LegacyReaderTest, DisplayOptionsOfTheHeaderApplyToTaloAreasOnly) {
  Document document;
  document.header.bars = 0;
  document.header.horizontalGrid = 0;
  document.header.verticalGrid = 0;
  document.header.autoRecalculate = 0;
  document.header.picturesShown = 0;
  document.header.options = 0x02 | 0x04 | 0x10;
  // The same bytes are read into both kinds of window. The Lumo area keeps its grid lines,
  // recalculation and pictures on although the header stores 0 for them; bars and the option bits
  // apply to both.
  for (const int32_t windowId : {SheetArea::kTaloWindowId, fuzzing::FormulaFuzzArea::kLumoWindowId}) {
    const bool talo = windowId == SheetArea::kTaloWindowId;
    SCOPED_TRACE(talo ? "Talo" : "Lumo");
    Open({windowId, 96});
    ASSERT_EQ(Read(document.Build(false)), std::nullopt);
    EXPECT_FALSE(session_->Window().BarsShown()) << "both editions";
    EXPECT_EQ(Area().ShowsHorizontalGridLines(), !talo);
    EXPECT_EQ(Area().ShowsVerticalGridLines(), !talo);
    EXPECT_EQ(Area().IsAutoRecalculate(), !talo);
    EXPECT_EQ(Area().ShowsPictures(), !talo);
    EXPECT_TRUE(Area().ShowsPageBreaks());
    EXPECT_TRUE(Area().GetPageSetup().PrintsHeadings());
    EXPECT_FALSE(Area().GetPageSetup().IsCentered());
    EXPECT_TRUE(Area().GetPageSetup().IsCompact());
  }
}

TEST_F(LegacyReaderTest, NamesTitlesSelectionAndRangesLandInsideTheGrid) {
  Document document;
  legacy_test::Pool& names = document.names;
  const auto name = [&](const char* text) { return static_cast<int16_t>(names.Text(text)); };
  // Offset of the name, then row and column. Only the first is kept: row 9000 is past the grid,
  // and 32000 is past the name pool.
  document.cellNames = {{name("rate"), 1, 1}, {name("far"), 9000, 1}, {32000, 2, 2}};
  // Offset, row, column, where -1 marks the unused one: "Price" titles column 3, "Week" titles row
  // 4, and column 400 does not exist.
  document.titles = {{name("Price"), -1, 3}, {name("Week"), 4, -1}, {name("gone"), -1, 400}};
  // The second range runs from row 10, column 250 far past the grid, and is cut to columns 251 to
  // 256 and rows 11 to 8190.
  document.selection = {{1, 1, 3, 3}, {10, 250, 20000, 20000}};
  document.printRanges = {{0, 0, 8190, 256}};
  // A stored start gains one and an exclusive end keeps its number as an inclusive one, so {2, 2,
  // 4, 4} becomes (3, 3, 4, 4). The second begins past the last row, leaving nothing to cut, and
  // is dropped.
  document.outputRanges = {{2, 2, 4, 4}, {9000, 0, 9001, 1}};
  document.pageParts[1] = "Page \xA5";
  Open();
  ASSERT_EQ(Read(document.Build(true)), std::nullopt);

  VUniHandleString text;
  Area().GetCellName(2, 2, text);
  EXPECT_EQ(Narrow(text), "rate");
  EXPECT_EQ(Area().GetNamedCells().Count(), 1) << "a row past the grid, an offset past the pool";
  bool flag = false;
  Area().GetColumnTitle(4, text, flag);
  EXPECT_EQ(Narrow(text), "Price");
  Area().GetRowTitle(5, text);
  EXPECT_EQ(Narrow(text), "Week");
  // After the current cell's own range, the two stored ones, the second
  // cut to the grid.
  VCellRange range;
  ASSERT_TRUE(Area().GetSelectionRange(range, 2));
  EXPECT_EQ(range, VCellRange(2, 2, 3, 3));
  ASSERT_TRUE(Area().GetSelectionRange(range, 3));
  EXPECT_EQ(range, VCellRange(251, 11, 256, 8190));
  EXPECT_FALSE(Area().GetSelectionRange(range, 4));
  EXPECT_TRUE(Area().HasNoPrintRanges()) << "the one range over the whole grid is dropped";
  ASSERT_EQ(Area().GetOutputRanges().Count(), 1);
  EXPECT_EQ(Area().GetOutputRanges().GetAt(1), CellRect(3, 3, 4, 4));
  ASSERT_TRUE(Area().GetPageSetup().HeaderCenter(text));
  // Characters count from 1, so the sixth follows "Page ". Byte 0xA5 is a bullet in the Mac
  // character set.
  EXPECT_EQ(text.GetCharAt(6), u'\u2022') << "Mac bytes";
}

TEST_F(LegacyReaderTest, ObjectsBecomeBordersAndPictures) {
  // Gives the bound picture a real field to refer to: table 1, field 2, with a current record.
  host_.Tables().AddTable(1, "Items");
  host_.Tables().AddField(1, 2, standin::HostKind::kFieldPicture, "Photo");
  host_.Tables().SetCurrentRecord(1, host_.Tables().AddRecord(1));
  for (const bool bigEndian : kOrders) {
    SCOPED_TRACE(OrderName(bigEndian));
    Document document;
    Object box;
    box.rect = {1, 1, 3, 3};  // B2:C3
    box.kind = 0;
    box.color = 0x000000FF;
    box.kindA = 2;
    box.kindB = 9;
    Object line;
    line.rect = {5, 5, 6, 7};  // F6:G6
    line.kind = 4;
    line.side = 2;
    line.color = 0x00FF0000;
    line.kindA = 3;
    line.kindB = 1;
    // Names a table and field, so the picture must come from the host field. It still has a
    // picture record of its own, which the reader must consume or the next object would get it.
    Object bound;
    bound.rect = {10, 0, 11, 1};
    bound.kind = 7;
    bound.table = 1;
    bound.field = 2;
    bound.picture = {0, 0, 40, 40, {0xAA, 0xBB}};
    Object own;
    own.rect = {12, 3, 13, 4};
    own.kind = 7;
    // A fixed-point factor with 16 fraction bits: 0x20000 is 2.0. Only the width is scaled.
    own.horizontalScale = 0x20000;
    own.picture = {10, 20, 40, 56, {0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF}};
    document.objects = {box, line, bound, own};
    Open();
    ASSERT_EQ(Read(document.Build(bigEndian)), std::nullopt);

    BorderStore& borders = Area().GetBorders();
    // The top and left lines of a cell.
    const auto top = [&](int32_t column, int32_t row) {
      BorderSpec above, left;
      borders.GetCellBorders(column, row, above, left);
      return above;
    };
    const auto left = [&](int32_t column, int32_t row) {
      BorderSpec above, left;
      borders.GetCellBorders(column, row, above, left);
      return left;
    };
    const BorderSpec red6(6, 255, 0, 0);
    const BorderSpec red2(2, 255, 0, 0);
    // A cell gives only its top and left lines, so the box's right edge is read as the left of
    // column 4 and its bottom as the top of row 4. The sides and the horizontal edges have
    // different stored kinds, hence red6 and red2.
    EXPECT_EQ(left(2, 2), red6);
    EXPECT_EQ(left(4, 3), red6) << "right";
    EXPECT_EQ(top(2, 2), red2);
    EXPECT_EQ(top(3, 4), red2) << "bottom";
    EXPECT_EQ(left(3, 2).kind, BorderSpec::kNone) << "inside";
    EXPECT_EQ(left(6, 6), BorderSpec(1, 0, 0, 255)) << "the line's left side";
    EXPECT_EQ(top(6, 6).kind, BorderSpec::kNone);
    EXPECT_EQ(top(6, 7).kind, BorderSpec::kNone);
    EXPECT_EQ(left(8, 6).kind, BorderSpec::kNone);

    PictureObjectList& pictures = Area().GetPictures();
    // The box and the line went to the borders, so only the two pictures are listed, in stored
    // order.
    ASSERT_EQ(pictures.Count(), 2);
    PictureObject* first = pictures.GetAt(1);
    ASSERT_NE(first->GetHostObject(), nullptr);
    int16_t table = 0;
    int16_t field = 0;
    first->GetHostObject()->GetFieldNumbers(&table, &field);
    EXPECT_EQ(table, 1);
    EXPECT_EQ(field, 2);
    EXPECT_EQ(first->GetColumn(), 1);
    EXPECT_EQ(first->GetRow(), 11);
    EXPECT_EQ(first->GetWidth(), 53) << "40 points at 96 dpi";
    EXPECT_TRUE(first->KeepsSize());

    PictureObject* second = pictures.GetAt(2);
    EXPECT_EQ(second->GetHostObject(), nullptr);
    EXPECT_EQ(second->GetColumn(), 4);
    EXPECT_EQ(second->GetRow(), 13);
    // 36 points wide at 96 dpi is 48 pixels, twice over; 30 high.
    EXPECT_EQ(second->GetWidth(), 96);
    EXPECT_EQ(second->GetHeight(), 40);
    auto* picture = dynamic_cast<VPictData*>(second->GetPicture());
    ASSERT_NE(picture, nullptr) << "its own record, not the first one's";
    int32_t width = 0;
    int32_t height = 0;
    picture->GetSize(&width, &height);
    // The record keeps its own size in points, 56 - 20 by 40 - 10; resolution and scale affect
    // only the object's size on the sheet.
    EXPECT_EQ(width, 36);
    EXPECT_EQ(height, 30);
  }
}

TEST_F(LegacyReaderTest, TheHeaderTailAndThePrintRecordSetThePageSetup) {
  struct Case {
    const char* name;
    int16_t version;
    int32_t length;
    uint8_t pageBorder;
    std::optional<uint32_t> preferences;
    bool border;
    int32_t left;
    int32_t right;
    bool printRecord;
  };
  // The border byte counts only in a version 15 header long enough to hold it; otherwise the
  // border stays on. Print records are used as far as they reach: 120 bytes give margins and a
  // record, 40 give the margins alone, and 20 give neither.
  const Case kCases[] = {
      {"630 bytes, the border off", 15, 630, 0, std::nullopt, false, 36, 36, false},
      {"500 bytes", 15, 500, 0, std::nullopt, true, 36, 36, false},
      {"630 bytes of version 14", 14, 630, 0, std::nullopt, true, 36, 36, false},
      {"a whole print record", 15, 0, 1, 120, true, 54, 72, true},
      {"a print record of 40 bytes", 15, 0, 1, 40, true, 54, 72, false},
      {"a print record of 20 bytes", 15, 0, 1, 20, true, 36, 36, false},
  };
  for (const bool bigEndian : kOrders) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(OrderName(bigEndian)) + ": " + c.name);
      Document document;
      document.header.version = c.version;
      document.header.length = c.length;
      document.header.pageBorder = c.pageBorder;
      document.data = {Entry{0, 0, document.strings.Text("1")}};
      if (c.preferences) {
        legacy_test::Preferences preferences;
        preferences.length = *c.preferences;
        // The paper begins 18 points left of the page, so the left margin is 36 + 18 = 54. On the
        // right it extends 594 - 558 = 36 points further, giving 36 + 36 = 72.
        preferences.paperLeft = -18;
        preferences.pageRight = 558;
        preferences.paperRight = 594;
        preferences.orientation = 2;
        preferences.scale = 75;
        document.preferences = preferences;
      }
      Open();
      ASSERT_EQ(Read(document.Build(bigEndian)), std::nullopt);
      EXPECT_NE(Area().GetCell(1, 1), nullptr) << "the chunks after the header are found";
      const PageSetup& setup = Area().GetPageSetup();
      EXPECT_EQ(setup.PrintsPageBorder(), c.border);
      EXPECT_EQ(setup.LeftMargin(), c.left);
      EXPECT_EQ(setup.RightMargin(), c.right);
      EXPECT_EQ(setup.TopMargin(), 36);
      // An assertion, because the block below dereferences the record.
      ASSERT_EQ(Area().GetPrintRecord() != nullptr, c.printRecord);
      if (c.printRecord) {
        EXPECT_TRUE(Area().GetPrintRecord()->IsLandscape());
        EXPECT_EQ(Area().GetPrintRecord()->GetScale(), 75);
      }
    }
  }
}

TEST_F(LegacyReaderTest, DamagedDocumentsAreRefused) {
  // What the area has after each: untouched, emptied (no columns), or
  // given the document's grid.
  constexpr int32_t kKept = 20;
  // A bad header length is found after the old contents were cleared but before the new grid
  // exists.
  constexpr int32_t kEmptied = 0;
  // Failures after the header leave the full grid. The old cells are gone by then, so a failed
  // read does not restore them.
  constexpr int32_t kRebuilt = 256;
  struct Case {
    const char* name;
    void (*damage)(Document&);
    int32_t error;
    int32_t columns;
    size_t cut;
  };
  // Ordered by how far the read gets, which decides what is left of the area. Chunks are expected
  // in a fixed order, so a wrong tag counts the same as an absent one.
  const Case kCases[] = {
      {"signature XXXX", [](Document& d) { d.signature = "XXXX"; }, kOtherEdition, kKept, 0},
      {"second long 1", [](Document& d) { d.zero = 1; }, kOtherEdition, kKept, 0},
      {"no REC ", [](Document& d) { d.headerTag = "REX "; }, kUnknownTag, kKept, 0},
      {"header length 100", [](Document& d) { d.header.length = 100; }, kUnknownTag, kEmptied, 0},
      {"header length 480 in version 15", [](Document& d) { d.header.length = 480; },
       kUnknownTag, kEmptied, 0},
      {"LDIM where CDIM belongs", [](Document& d) { d.renamed["CDIM"] = "LDIM"; }, kUnknownTag,
       kRebuilt, 0},
      {"no FMT#", [](Document& d) { d.omitted.insert("FMT#"); }, kUnknownTag, kRebuilt, 0},
      {"no FMT ", [](Document& d) { d.omitted.insert("FMT "); }, kUnknownTag, kRebuilt, 0},
      {"a picture without PICT",
       [](Document& d) {
         Object picture;
         picture.kind = 7;
         d.objects = {picture};
         d.renamed["PICT"] = "PICX";
       },
       kUnknownTag, kRebuilt, 0},
      // The picture's record last, then cut: its length runs past the end.
      {"a picture longer than the file",
       [](Document& d) {
         Object picture;
         picture.kind = 7;
         // The opcodes alone outnumber the 3,000 bytes cut, so the cut falls within them while the
         // stored length still promises them all.
         picture.picture.opcodes.assign(4000, 0);
         d.objects = {picture};
         // Leaves out the chunks that would follow the picture, since the cut has to shorten the
         // picture itself.
         d.omitted = {"HDR ", "OUTP"};
       },
       kUnknownTag, kRebuilt, 3000},
      {"no OUTP", [](Document& d) { d.omitted.insert("OUTP"); }, kUnknownTag, kRebuilt, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Document document;
    c.damage(document);
    ByteList bytes = document.Build(true);
    bytes.resize(bytes.size() - c.cut);
    Open();
    // Twenty columns and a value at (9, 9) mark the old area: together they tell an untouched area
    // from an emptied or rebuilt one.
    Area().SetColumnCount(kKept, true);
    Area().SetCellContent(9, 9, new ConstantContent(new VReal(7.25)), true);
    EXPECT_EQ(Read(bytes), c.error);
    EXPECT_EQ(Area().GetCell(9, 9) != nullptr, c.columns == kKept);
    EXPECT_EQ(Area().ColumnCount(), c.columns);
  }
}

}  // namespace

}  // namespace legacy_reader_test
