/*
 * Builds native documents as byte images, reads them into an opened Talo or Lumo area and checks
 * what the area then holds, or which error kind the read gave back. A test fills in a
 * DocumentImage, calls Open for a fresh session, then Read with the built bytes; no value from
 * Read means the document was accepted, and Area() is then asked about sizes, cells, selection and
 * links. Several tests also call Write and compare bytes, which ties the reader to the writer.
 * Open has to come before Read, because both Area() and the window checks look at the session it
 * made.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cells/BoundCellControl.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "document/formats/NativeReadingTestSupport.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "services/VWinPrintRecord.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "grid/VGridRow.h"
#include "sheet/LineInfo.h"
#include "sheet/TableLink.h"
#include "testing/host/TableModel.h"

namespace native_document_reader_test {

namespace {

using native_reading_test::kLumo;
using native_reading_test::kTalo;
using native_test::ByteList;
using native_test::CellImage;
using native_test::DocumentImage;
using native_test::NativeImage;

// The reader raises this one kind for cut cell records, for a content tag it does not know and for
// column or row counts out of range. A test that expects it therefore has to make sure its image
// is wrong in one way only.
constexpr int32_t kCut = LumoLanguageErrorKind::kUnknownTag;

/// A real the area did not read, so that a refused document shows it left
/// the area alone.
void PutSentinel(SheetArea& area) { area.SetCellContent(9, 9, new ConstantContent(new VReal(7.25)), true); }

/// A cell whose attributes lock it: the first flag set, the rest unset.
void LockedAttributes(NativeImage& image) { native_test::UnsetAttributes(image, true, 1); }

/// A check box ("LUCC" kind 3) bound to the variable "Flag", no title.
void CheckBoxContent(NativeImage& image) {
  // ReadDocumentCell takes the tag and the kind itself, and uses the kind to choose the control;
  // the fields after it are left to the control's own reading.
  image.Tag("LUCC").Long(BoundCellControl::kCheckBox);
  // These fields must match byte for byte what the control reads. A Talo record carries no size to
  // skip by, so one byte too many or too few would shift every item after it.
  image.Short(2).Short(1).String(u"Flag").String(u"").Long(BoundCellControl::kCommandNumber).Byte(0);
}

// Null has three causes here: no item at the cell, an item that is no content, or a content
// without attributes. A test that expects null should first show by other means that the cell is
// filled.
SharedAttributes* AttributesOf(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  return content ? content->GetAttributes() : nullptr;
}

class NativeDocumentReaderTest : public native_reading_test::NativeReadingTest {};

// The expected bytes are the little-endian ones in both rounds: the byte order of the source is
// not kept, and the writer puts out little-endian even after a big-endian read.
TEST_F(NativeDocumentReaderTest, TheMinimalTaloDocumentReadsInEitherOrderAndWritesBackItsBytes) {
  const ByteList little = DocumentImage{}.Build().Data();
  // Pins the size of the image itself, so that a change in the builder stops the test here and
  // does not show up later as a puzzling difference in the written bytes.
  ASSERT_EQ(little.size(), 542u);
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Open(kTalo);
    EXPECT_EQ(Read(DocumentImage{}.Build(bigEndian).Data()), std::nullopt);
    EXPECT_EQ(Area().ColumnCount(), 256);
    EXPECT_EQ(Area().RowCount(), 8190);
    EXPECT_EQ(Area().ColumnHeaderHeight(false), 20);
    EXPECT_EQ(Area().RowHeaderWidth(false), 40);
    EXPECT_EQ(Area().ColumnWidth(0, false), 108);
    EXPECT_EQ(Area().RowHeight(0, false), 15);
    EXPECT_EQ(Area().CurrentColumn(), 0);
    // The reader always takes four bytes where the print record's tag would stand, and makes a
    // record only when they match it. Here they do not, so the area stays without one.
    EXPECT_EQ(Area().GetPrintRecord(), nullptr);
    EXPECT_TRUE(Area().IsAutoRecalculate());
    EXPECT_TRUE(session_->Window().BarsShown());
    EXPECT_EQ(Write(true), little);
  }
}

// The byte for the bars exists in the Talo form only and goes to the document window, not to the
// area, so the check asks the session's window.
TEST_F(NativeDocumentReaderTest, HiddenToolBarsStayHiddenAndAreWrittenAgain) {
  DocumentImage image;
  image.toolBars = 0;
  Open(kTalo);
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  EXPECT_FALSE(session_->Window().BarsShown());
  EXPECT_EQ(Write(true), image.Build().Data());
}

TEST_F(NativeDocumentReaderTest, SizesFollowTheScreensResolution) {
  DocumentImage image;
  image.columnWidths = {{3, 300, 1}};
  image.rowHeights = {{2, 450, 1}};
  // The displayed counts cover the whole grid so that column 3 and row 2 stay visible; a hidden
  // column reports a width of 0 and would spoil the check.
  image.displayedColumns = 256;
  image.displayedRows = 8190;
  // Sizes are stored in twips, 1440 to the inch, so the screen's resolution alone decides the
  // pixels: 300 twips are 25 pixels at 120 per inch, and 20 at the resolution the other tests open
  // with.
  Open({SheetArea::kTaloWindowId, 120});
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  EXPECT_EQ(Area().ColumnWidth(3, false), 25);
  EXPECT_EQ(Area().RowHeight(2, false), 37);  // trunc(450 x 120 / 1440)
  EXPECT_EQ(Area().ColumnHeaderHeight(false), 25);
  EXPECT_EQ(Area().ColumnWidth(0, false), 135);
}

TEST_F(NativeDocumentReaderTest, TheLumoFormReadsInALumoAreaAndWritesBackItsBytes) {
  DocumentImage lumo;
  lumo.talo = false;
  // The form holds a 32-bit number but the area keeps its low byte: 0x1203 is read as 0x03.
  lumo.formulaOption = 0x1203;
  Open(kLumo);
  ASSERT_EQ(Read(lumo.Build().Data()), std::nullopt);
  EXPECT_EQ(Area().GetFormulaOption(), 0x03);
  EXPECT_EQ(Area().ColumnCount(), 256);
  // The upper bits are gone after the read, so the image must be built again with the kept byte
  // before it can equal what is written.
  lumo.formulaOption = 0x03;
  EXPECT_EQ(Write(false), lumo.Build().Data());
}

TEST_F(NativeDocumentReaderTest, TheHeadDecidesBeforeTheAreaChanges) {
  struct Case {
    const char* name;
    DocumentPlace place;
    bool taloForm;
    const char* tag;
    uint32_t version;
    std::optional<int32_t> raised;
  };
  // A Talo area checks for its own tag first, so even the unknown \"ABCD\" gives kOtherEdition
  // there and kUnknownData in a Lumo area. Version 0xFFFFFFFF must be compared unsigned: as a
  // signed number it would be -1 and pass as an old one. The last case is accepted, because a Lumo
  // area reads both forms.
  const Case kCases[] = {
      {"Talo area, Lumo form", kTalo, false, nullptr, 9, LumoLanguageErrorKind::kOtherEdition},
      {"Talo area, unknown tag", kTalo, true, "ABCD", 9, LumoLanguageErrorKind::kOtherEdition},
      {"Lumo area, unknown tag", kLumo, false, "ABCD", 9, LumoLanguageErrorKind::kUnknownData},
      {"version 10", kTalo, true, nullptr, 10, LumoLanguageErrorKind::kVersionTooNew},
      {"version 0xFFFFFFFF", kLumo, false, nullptr, 0xFFFFFFFF, LumoLanguageErrorKind::kVersionTooNew},
      {"Lumo area, Talo form", kLumo, true, nullptr, 9, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(c.place);
    PutSentinel(Area());
    DocumentImage image;
    image.talo = c.taloForm;
    image.tag = c.tag;
    image.version = c.version;
    // Both byte orders are read into the same area without opening it again. A refused first read
    // leaves the sentinel in place, so it still serves for the second.
    for (bool bigEndian : {false, true}) {
      EXPECT_EQ(Read(image.Build(bigEndian).Data()), c.raised);
      // An accepted document holds no cell at (9, 9), and ResetToEmpty has cleared the old one, so
      // nothing is found there. A refusal comes before that reset and 7.25 remains.
      EXPECT_EQ(Number(9, 9), c.raised ? std::optional<double>(7.25) : std::nullopt);
    }
  }
}

// These versions lie below the one that adds an attribute byte after each cell, and version 1 also
// below the one that adds titles. The reader must not look for either, since nothing in the stream
// would tell it that they are absent.
TEST_F(NativeDocumentReaderTest, OlderVersionsReadWithoutTitlesOrAttributeBytes) {
  for (uint32_t version : {1u, 3u, 4u}) {
    for (bool talo : {true, false}) {
      SCOPED_TRACE(std::to_string(version) + (talo ? " Talo" : " Lumo"));
      Open(talo ? kTalo : kLumo);
      DocumentImage image;
      image.talo = talo;
      image.version = version;
      image.columnTitles = {{2, u"T"}};  // written from version 2 only
      // Two cells are needed: if the reader took an attribute byte after the first, the second
      // would start one byte late and not read as 2.5.
      image.cells = {{1, 1, native_test::RealContent(1.5)}, {2, 1, native_test::RealContent(2.5)}};
      image.currentColumn = 2;
      image.currentRow = 1;
      image.displayedColumns = 256;
      image.displayedRows = 8190;
      ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
      EXPECT_EQ(Number(1, 1), 1.5);
      EXPECT_EQ(Number(2, 1), 2.5);
      // The current cell stands far behind the cells, so a right value here shows that the reader
      // was still in step after them.
      EXPECT_EQ(Area().CurrentColumn(), 2);
      VUniHandleString title;
      bool flag = false;
      Area().GetColumnTitle(2, title, flag);
      // Characters are counted from 1. The title is expected for versions 3 and 4 and must be
      // absent for version 1.
      EXPECT_EQ(title.GetLength() == 1 && title.GetCharAt(1) == u'T', version >= 2);
    }
  }
}

TEST_F(NativeDocumentReaderTest, ALumoRecordLongerThanItsContentIsSkippedToItsEnd) {
  DocumentImage image;
  image.talo = false;
  CellImage first{2, 3, native_test::RealContent(1.5)};
  // The record's size counts from the start of its own size field. The reader goes to that start
  // plus the size once the content is read, which passes over these 8 bytes.
  first.extraSize = 8;
  CellImage second{2, 4, native_test::RealContent(2.5)};
  second.withAttributes = true;
  second.attributes = LockedAttributes;
  // The attributes carry a size of their own, counted in the same way, so the 4 bytes behind them
  // need a second skip, separate from the one for the record.
  second.extraAttrSize = 4;
  CellImage third{2, 5, native_test::RealContent(3.5)};
  image.cells = {first, second, third};
  Open(kLumo);
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  EXPECT_EQ(Number(2, 3), 1.5);
  EXPECT_EQ(Number(2, 4), 2.5);
  SharedAttributes* attributes = AttributesOf(Area(), 2, 4);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->GetAttributes().locked, 1);
  // The content holds the only reference.
  EXPECT_EQ(attributes->GetRefCount(), 1);
  // The third cell is found only if both skips ended exactly where the next record begins.
  EXPECT_EQ(Number(2, 5), 3.5);
}

// The attributes of a control still have to be read from the stream, though they are then dropped.
// The real in the next cell shows that they were.
TEST_F(NativeDocumentReaderTest, ABoundControlCellKeepsNoAttributes) {
  for (bool talo : {true, false}) {
    SCOPED_TRACE(talo ? "Talo" : "Lumo");
    DocumentImage image;
    image.talo = talo;
    CellImage control{3, 4, CheckBoxContent};
    control.withAttributes = true;
    control.attributes = LockedAttributes;
    image.cells = {control, {3, 5, native_test::RealContent(4.0)}};
    Open(talo ? kTalo : kLumo);
    ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
    // The reader gives up its hold on the control only after the grid reports it at this very
    // cell; otherwise the control is closed and deleted. Finding it here shows that the grid took
    // it over.
    auto* placed = dynamic_cast<BoundCellControl*>(Area().GetCellView(3, 4, nullptr));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetControlKind(), BoundCellControl::kCheckBox);
    EXPECT_EQ(AttributesOf(Area(), 3, 4), nullptr);
    EXPECT_EQ(Number(3, 5), 4.0);
  }
}

// When a record yields neither a content nor a control, ReadDocumentCell raises the error. It
// cannot skip such a record, because the Talo form does not say how long it is.
TEST_F(NativeDocumentReaderTest, ABadControlKindOrContentTagIsRefused) {
  const std::vector<std::function<void(NativeImage&)>> kBad = {
      [](NativeImage& image) { image.Tag("LUCC").Long(6); },
      [](NativeImage& image) { image.Tag("LUCC").Long(0); },
      [](NativeImage& image) { image.Tag("ZZZZ").Short(1); },
  };
  for (const auto& content : kBad) {
    DocumentImage image;
    image.cells = {{1, 1, content}};
    Open(kTalo);
    EXPECT_EQ(Read(image.Build().Data()), kCut);
  }
}

// A big-endian image with a hidden column, a title, a real, a selection, a
// current cell and a page break; written again it is its little-endian
// twin. Its displayed counts cover the grid: a Talo area hides what lies
// past them and moves a current cell there back to (1, 1).
TEST_F(NativeDocumentReaderTest, ABigEndianDocumentReadsAndWritesItsLittleEndianTwin) {
  DocumentImage image;
  // An entry is the number, the width in twips and the visible flag, so this is column 3, 300
  // twips wide and hidden.
  image.columnWidths = {{3, 300, 0}};
  image.columnTitles = {{2, u"T"}};
  image.cells = {{2, 3, native_test::RealContent(1.5)}};
  image.selection = {{2, 3, 2, 3}};
  image.currentColumn = 2;
  image.currentRow = 3;
  image.displayedColumns = 256;
  image.displayedRows = 8190;
  image.blocks = [](NativeImage& out) {
    native_test::PaneBlock(out, "VSPI", {});
    native_test::PaneBlock(out, "HSPI", {});
    native_test::BreakBlock(out, "COLB", {4});
    native_test::BreakBlock(out, "ROWB", {});
    native_test::PreferencesBlock(out, 0, 0, 1, 0);
  };
  Open(kTalo);
  ASSERT_EQ(Read(image.Build(true).Data()), std::nullopt);

  EXPECT_FALSE(Area().IsColumnVisible(3));
  // A hidden column reports no width, yet its record keeps the 20 pixels read (300 x 96 / 1440).
  // The width must survive hiding, or the writer could not put out the same entry again.
  EXPECT_EQ(Area().ColumnWidth(3, false), 0);
  ASSERT_NE(Area().GetColumnRecord(3), nullptr);
  EXPECT_EQ(Area().GetColumnRecord(3)->width, 20);
  VUniHandleString title;
  bool flag = true;
  Area().GetColumnTitle(2, title, flag);
  EXPECT_TRUE(title.GetLength() == 1 && title.GetCharAt(1) == u'T');
  EXPECT_EQ(Number(2, 3), 1.5);
  auto* breakColumn = dynamic_cast<LineInfo*>(Area().GetColumnItem(4));
  ASSERT_NE(breakColumn, nullptr);
  EXPECT_EQ(breakColumn->DocumentMark(), 1);
  VCellRange range;
  ASSERT_TRUE(Area().GetSelectionRange(range, 1));
  EXPECT_EQ(range, VCellRange(2, 3, 2, 3));
  // The current cell (2, 3) lies inside the selected range, so setting it adds no range of its
  // own.
  EXPECT_FALSE(Area().GetSelectionRange(range, 2));
  EXPECT_EQ(Area().CurrentColumn(), 2);
  EXPECT_EQ(Area().CurrentRow(), 3);

  EXPECT_EQ(Write(true), image.Build(false).Data());
}

TEST_F(NativeDocumentReaderTest, ACutInsideTheCellsIsRefusedAndACutAfterThemLoads) {
  DocumentImage image;
  image.cells = {{1, 1, native_test::RealContent(1.5)}, {1, 2, native_test::RealContent(2.5)}};
  image.blocks = [](NativeImage& out) { native_test::BreakBlock(out, "COLB", {4}); };
  const NativeImage whole = image.Build();

  NativeImage insideSecond = whole;
  // Column, row and tag take 4 bytes each in the Talo form, so 14 bytes end the stream two bytes
  // into the second cell's content.
  insideSecond.CutAt(whole.MarkOf("cell2") + 14);
  Open(kTalo);
  EXPECT_EQ(Read(insideSecond.Data()), kCut);
  // Beyond the head a refusal undoes nothing: the area was emptied and the first cell stored
  // before the cut was met, and that cell stays.
  EXPECT_EQ(Number(1, 1), 1.5);

  NativeImage afterCells = whole;
  // With the cut right behind the last record the cells are whole, and what follows reads as
  // zeros: no print record tag, a current cell of (0, 0), which the reader accepts as none, and no
  // blocks, hence no break at column 4.
  afterCells.CutAt(whole.MarkOf("cellsEnd"));
  Open(kTalo);
  ASSERT_EQ(Read(afterCells.Data()), std::nullopt);
  EXPECT_EQ(Number(1, 2), 2.5);
  EXPECT_EQ(Area().GetPrintRecord(), nullptr);
  EXPECT_EQ(Area().CurrentColumn(), 0);
  EXPECT_EQ(Area().GetColumnItem(4), nullptr);
}

TEST_F(NativeDocumentReaderTest, AHugeSelectionCountOnAShortStreamReturnsAtOnce) {
  DocumentImage image;
  // Only the count is huge. The reader must stop at the stream's end and not go round two thousand
  // million times over zeros.
  image.selectionCount = [](NativeImage& out) { out.Long(0x7FFFFFFF); };
  image.selection = {{1, 1, 1, 1}};  // 16 bytes, cut to 10 below
  NativeImage bytes = image.Build();
  // The first 4 bytes are the count itself; the 10 after it hold two and a half of the four
  // numbers of a range. The range must be dropped whole, not completed with zeros and selected.
  bytes.CutAt(image.Build().MarkOf("selection") + 4 + 10);
  Open(kTalo);
  ASSERT_EQ(Read(bytes.Data()), std::nullopt);
  VCellRange range;
  EXPECT_FALSE(Area().GetSelectionRange(range, 1));
}

TEST_F(NativeDocumentReaderTest, EntriesBelowColumnOrRowOneAreDropped) {
  DocumentImage image;
  image.talo = false;
  // Number 0 stands for the default size in the grid's setters, so storing this entry would make
  // every column without its own width 3000 twips wide. The default of 108 pixels has to remain.
  image.columnWidths = {{0, 3000, 1}, {-4, 300, 0}};
  image.columnTitles = {{0, u"zero"}};
  image.cells = {{0, 2, native_test::RealContent(1.0)},
                 {2, -5, native_test::RealContent(2.0)},
                 {2, 2, native_test::RealContent(3.0)}};
  // First numbers below 1 are raised to 1, so the first range becomes (1, 1) to (2, 2). The second
  // becomes 1 to 0 and the third stays 5 to 3; both end before they start and are dropped.
  image.selection = {{-3, -3, 2, 2}, {0, 0, 0, 0}, {5, 5, 3, 3}};
  Open(kLumo);
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  EXPECT_EQ(Area().ColumnWidth(0, false), 108);
  EXPECT_EQ(Number(2, 2), 3.0);
  // Every stored column, whether an item (a title) was made for it, and
  // the rows of its cells: nothing at 0 or below, no title anywhere.
  struct Stored {
    int32_t column;
    bool item;
    std::vector<int32_t> rows;
    bool operator==(const Stored&) const = default;
  };
  std::vector<Stored> stored;
  VSparseArray& columns = Area().ColumnStore();
  // FindFrom moves the index on to the next stored entry and gives null when there is none left,
  // so the loop visits stored columns only and the index afterwards names the one found.
  for (int32_t column = 0; auto* record = static_cast<VGridColumn*>(columns.FindFrom(column)); ++column) {
    Stored entry{column, record->columnItem != nullptr, {}};
    if (VSparseArray* cells = record->CellStore()) {
      for (int32_t row = 0; cells->FindFrom(row); ++row) entry.rows.push_back(row);
    }
    stored.push_back(entry);
  }
  // Column 2 is there because of its one cell in row 2. It has no item, since the only title in
  // the image was meant for column 0.
  const std::vector<Stored> kExpected = {{2, false, {2}}};
  EXPECT_EQ(stored, kExpected);
  VCellRange range;
  ASSERT_TRUE(Area().GetSelectionRange(range, 1));
  EXPECT_EQ(range, VCellRange(1, 1, 2, 2));
  EXPECT_FALSE(Area().GetSelectionRange(range, 2));
}

// Past the document's counts a cell is dropped as one below 1 is, a
// bound control too, so the content stays inside the grid; the last cell
// of the grid is kept.
TEST_F(NativeDocumentReaderTest, CellsPastTheCountsAreDropped) {
  constexpr int32_t kColumns = 4;
  constexpr int32_t kRows = 5;
  struct Case {
    const char* name;
    CellImage cell;
    bool kept;
  };
  // The counts themselves are still inside the grid, so (4, 5) is kept while column 5 or row 6 is
  // dropped. The far column 3080193 is 47 x 65536 + 1: cut to 16 bits it would pass for column 1,
  // so the check must see the full number. Its row 5 is valid, which leaves the column as the sole
  // reason to drop it.
  const Case kCases[] = {
      {"the last cell", {kColumns, kRows, native_test::RealContent(2.0)}, true},
      {"one column past", {kColumns + 1, 1, native_test::RealContent(3.0)}, false},
      {"one row past", {1, kRows + 1, native_test::RealContent(4.0)}, false},
      {"a field far past", {3080193, 5, [](NativeImage& image) {
                              image.Tag("FILD").Short(1).Short(3).Short(7);
                            }},
       false},
      {"a control past", {kColumns + 1, 2, CheckBoxContent}, false},
  };
  for (bool talo : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (talo ? " Talo" : " Lumo"));
      DocumentImage image;
      image.talo = talo;
      image.columnCount = kColumns;
      image.rowCount = kRows;
      image.cells = {{1, 1, native_test::RealContent(1.0)}, c.cell};
      Open(talo ? kTalo : kLumo);
      ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
      EXPECT_EQ(Number(1, 1), 1.0);
      EXPECT_EQ(Area().GetCell(c.cell.column, c.cell.row) != nullptr, c.kept);
      int32_t lastColumn = 0;
      int32_t lastRow = 0;
      // The extent shows what GetCell alone might not: a dropped cell must not have widened the
      // used part of the grid, which then ends at (1, 1).
      ASSERT_TRUE(Area().GetContentExtent(lastColumn, lastRow, nullptr));
      EXPECT_EQ(lastColumn, c.kept ? kColumns : 1);
      EXPECT_EQ(lastRow, c.kept ? kRows : 1);
    }
  }
}

// A link source past the column count is dropped like a cell there; the
// one in the last column is linked.
TEST_F(NativeDocumentReaderTest, ALinkSourcePastTheColumnCountIsDropped) {
  constexpr int32_t kColumns = 4;
  constexpr int16_t kTable = 3;
  DocumentImage image;
  image.columnCount = kColumns;
  image.rowCount = 5;
  image.tableLink = [](NativeImage& out) {
    out.Tag("DYNR").Short(1).Long(2).Long(0).Long(kTable).Long(3);
    // Columns 2, 4 and 5 against a count of 4: the first two sources are kept and the third is
    // dropped, though the link announces three.
    for (int32_t column : {2, kColumns, kColumns + 1}) {
      out.Tag("DYNF").Short(1).Long(column).Short(kTable).Short(kTable).Short(7).Short(1);
    }
  };
  image.cells = {{1, 1, native_test::RealContent(1.0)}};
  Open(kTalo);
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  TableLink* link = Area().GetTableLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->SourceCount(), 2);
  EXPECT_NE(link->FindSource(kColumns), nullptr);
  EXPECT_EQ(link->FindSource(kColumns + 1), nullptr);
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  ASSERT_TRUE(Area().GetContentExtent(lastColumn, lastRow, nullptr));
  // The only cell is in column 1, so an extent of 4 comes from the link's source in the last
  // column.
  EXPECT_EQ(lastColumn, kColumns);
}

// Linked rows go in at the link's first row: one that starts below 1 or
// past the row just after the grid is dropped with its sources, and the
// grid keeps its rows; the others take the host's three records.
TEST_F(NativeDocumentReaderTest, ALinkStartingOutsideTheGridIsDropped) {
  constexpr int32_t kRows = 5;
  constexpr int16_t kTable = 5;
  constexpr int16_t kPrice = 3;
  standin::TableModel& tables = host_.Tables();
  tables.AddTable(kTable, "Items");
  tables.AddField(kTable, kPrice, standin::HostKind::kReal, "Price");
  for (int32_t i = 0; i < 3; ++i) {
    tables.SetRecordField(kTable, tables.AddRecord(kTable), kPrice, standin::HostValue::Real(10.0 + i));
  }
  // The link shows the host's current selection, so all three records must be selected before a
  // document is read. The table is set up once and serves every case below.
  tables.SetSelection(kTable, {1, 2, 3});
  struct Case {
    int32_t firstRow;
    bool linked;
  };
  // With 5 rows, a start at row 6 appends right behind the grid and is allowed; row 7 would leave
  // a gap and is refused.
  for (const Case& c : {Case{-3, false}, Case{0, false}, Case{1, true}, Case{kRows + 1, true},
                        Case{kRows + 2, false}, Case{100000, false}}) {
    SCOPED_TRACE(c.firstRow);
    DocumentImage image;
    image.columnCount = 4;
    image.rowCount = kRows;
    image.tableLink = [&c](NativeImage& out) {
      out.Tag("DYNR").Short(1).Long(c.firstRow).Long(3).Long(kTable).Long(1);
      out.Tag("DYNF").Short(1).Long(2).Short(kTable).Short(kTable).Short(kPrice).Short(1);
    };
    image.cells = {{1, 1, native_test::RealContent(1.0)}};
    Open(kTalo);
    ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
    EXPECT_EQ(Area().GetTableLink() != nullptr, c.linked);
    // Linked rows are inserted, not laid over existing ones, so even a start at row 1 makes the 5
    // rows 8.
    EXPECT_EQ(Area().RowCount(), c.linked ? kRows + 3 : kRows);
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    ASSERT_TRUE(Area().GetContentExtent(lastColumn, lastRow, nullptr));
    // Three records from the first row on end two rows further down: a start at 1 ends at 3, a
    // start at 6 ends at 8. Without the link only the cell in row 1 counts.
    EXPECT_EQ(lastRow, c.linked ? c.firstRow + 2 : 1);
  }
}

// The grid would select a current cell outside the selection in its
// place: one below 1 is not set, and the clipped selection stays.
TEST_F(NativeDocumentReaderTest, ACurrentCellBelowOneLeavesTheSelectionAsRead) {
  struct Case {
    int32_t column;
    int32_t row;
  };
  // Each case has one good number and one below 1, so a check of the column alone or of the row
  // alone would let one of them through. Only (0, 0) may hold a zero, as it means no current cell.
  for (const Case& c : {Case{-5, 3}, Case{5, 0}}) {
    SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
    DocumentImage image;
    image.talo = false;
    image.selection = {{1, 1, 2, 2}};
    image.currentColumn = c.column;
    image.currentRow = c.row;
    Open(kLumo);
    ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
    VCellRange range;
    ASSERT_TRUE(Area().GetSelectionRange(range, 1));
    EXPECT_EQ(range, VCellRange(1, 1, 2, 2));
    EXPECT_FALSE(Area().GetSelectionRange(range, 2));
    const int32_t column = Area().CurrentColumn();
    const int32_t row = Area().CurrentRow();
    EXPECT_TRUE((column == 0 && row == 0) || (column >= 1 && row >= 1)) << column << ", " << row;
  }
}

// The Talo area hides what lies past its displayed counts: only what is
// stored there, not every number up to it.
TEST_F(NativeDocumentReaderTest, SizesNearTheLargestNumberReadAtOnce) {
  // Size entries have no upper bound in the reader, only the lower one of 1, so a number this far
  // out does reach the grid's stores. A loop over every number up to it would take very long.
  constexpr int32_t kFar = 2000000000;
  DocumentImage image;
  image.columnWidths = {{kFar, 300, 1}};
  image.rowHeights = {{9000, 450, 1}, {kFar, 300, 1}};
  image.displayedColumns = 256;
  image.displayedRows = 8190;
  Open(kTalo);
  ASSERT_EQ(Read(image.Build().Data()), std::nullopt);
  EXPECT_FALSE(Area().IsColumnVisible(kFar));
  EXPECT_FALSE(Area().IsRowVisible(kFar));
  EXPECT_FALSE(Area().IsRowVisible(9000));
  // Row 9000 lies past the 8190 rows and is hidden, but its record keeps the height: 450 x 96 /
  // 1440 = 30.
  EXPECT_EQ(Area().GetRowRecord(9000)->height, 30);
  // Column 300 and row 8500 lie between the displayed counts and the stored far entries. No record
  // there shows that hiding touched just what was stored.
  EXPECT_EQ(Area().GetColumnRecord(300), nullptr);
  EXPECT_EQ(Area().GetRowRecord(8500), nullptr);
}

TEST_F(NativeDocumentReaderTest, AColumnOrRowCountOutsideTheGridIsRefused) {
  struct Case {
    int32_t columns;
    int32_t rows;
  };
  // Each case has one count out of range beside a valid 10, so columns and rows are tested
  // separately, below 1 and above 65536.
  for (const Case& c : {Case{-1, 10}, Case{70000, 10}, Case{0, 10}, Case{10, 65537}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    DocumentImage image;
    image.columnCount = c.columns;
    image.rowCount = c.rows;
    Open(kTalo);
    EXPECT_EQ(Read(image.Build().Data()), kCut);
  }
  // The upper limit itself is allowed in both directions.
  DocumentImage largest;
  largest.columnCount = 65536;
  largest.rowCount = 65536;
  Open(kTalo);
  EXPECT_EQ(Read(largest.Build().Data()), std::nullopt);
}

TEST_F(NativeDocumentReaderTest, ResetToEmptyLeavesNoSelectionCurrentCellOrPrintRecord) {
  Open(kTalo);
  Area().SetColumnCount(10, true);
  Area().SetRowCount(10, true);
  Area().Select(VCellRange(2, 2, 4, 4), SheetArea::kSelectReplace, 3, 3, false);
  // SetCellContent does not check the counts as the document reader does, so this cell is stored
  // outside the 10 x 10 grid. The reset must clear what is stored, not merely walk up to the
  // counts.
  Area().SetCellContent(20, 20, new ConstantContent(new VReal(1)), true);  // past the counts
  // Reading a document sets a print record only if the stream holds one, so without the reset a
  // record from the document before would carry over into the next.
  Area().SetPrintRecord(new VWinPrintRecord());
  Area().GetPageSetup().SetMargins(1, 2, 3, 4);
  Area().ResetToEmpty();
  VCellRange range;
  EXPECT_FALSE(Area().GetSelectionRange(range, 1));
  EXPECT_EQ(Area().CurrentColumn(), 0);
  EXPECT_EQ(Area().CurrentRow(), 0);
  EXPECT_EQ(Area().GetPrintRecord(), nullptr);
  // The margins go back to their default of 16, not to zero; none of the four values set above is
  // 16, so the check cannot pass by chance.
  EXPECT_EQ(Area().GetPageSetup().LeftMargin(), 16);
  EXPECT_EQ(Area().GetCell(20, 20), nullptr);
}

}  // namespace

}  // namespace native_document_reader_test
