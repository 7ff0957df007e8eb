/*
 * Pins down what pasting a block of cell bytes into a sheet area does to values, formulas,
 * attributes, styles, border lines, the selection, alerts and undo. A test typically fills a
 * separate source area, selects part of it, writes that selection to bytes, then selects a target
 * in the session's area and pastes there. Both ends work from the current selection, so it has to
 * be set before the block is written and again before the paste. A paste that is refused for its
 * shape or for locked cells still answers kStreamOK, so those tests look at the alerts and the
 * cells instead of the return value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaCellBlockTestSupport.h"
#include "testing/SheetSession.h"

namespace sheet_area_cell_paste_test {

namespace {

using namespace cell_block_test;

// STR# 12260 items 46 and 49 as the host shows them.
const std::string kDoesNotFit = "The cells on the clipboard do not fit the selection.";

/// A second area to copy from, alone, of the session's size.
class SourceArea : public AreaFiller {
 public:
  // The base is constructed before area_ exists, so the area is handed to it here in the body,
  // once it has its 10 columns and 12 rows.
  SourceArea() {
    area_.SetColumnCount(10, false);
    area_.SetRowCount(12, false);
    FillArea(area_);
  }
  SheetArea& Area() { return area_; }
  // Writes whatever is selected in the area at the time of the call, so SelectBlock has to come
  // first.
  Bytes Block() { return WriteBlock(area_); }
  // Compiles for the very cell the formula goes to, since relative references depend on it. The
  // compile result is ignored here; a test that wants a broken formula builds it by hand to check
  // that result. The cell receives the raw pointer and nothing here deletes it.
  void Formula(int32_t column, int32_t row, const std::u16string& text) {
    auto* formula = new FormulaContent();
    VUniHandleString source = Text(text);
    formula->CompileText(area_, source, column, row);
    area_.SetCell(column, row, formula, true);
  }

 private:
  SheetArea area_{nullptr, SheetArea::kTaloWindowId};
};

/// The block of a 2 x 2 square holding 1, 2 over 3, 4.
Bytes SquareBlock() {
  // Arguments are column, then row, so 2 lands to the right of 1 and 3 below it. The area is gone
  // on return; the bytes stand on their own.
  SourceArea square;
  square.PlaceNumber(1, 1, 1);
  square.PlaceNumber(2, 1, 2);
  square.PlaceNumber(1, 2, 3);
  square.PlaceNumber(2, 2, 4);
  square.SelectBlock(1, 1, 2, 2);
  return square.Block();
}

// Null covers both an empty position and an item that is not cell content. Fetch the pointer again
// after a paste or SetCell, because either can replace the content.
CellContent* ContentAt(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  return item ? item->AsContent() : nullptr;
}

/// The cell's own attributes; all unset without them.
CellAttributes OwnAttributes(SheetArea& area, int32_t column, int32_t row) {
  CellContent* content = ContentAt(area, column, row);
  if (!content || !content->GetAttributes()) return CellAttributes();
  return content->GetAttributes()->GetAttributes();
}

/// The cells that hold a value anywhere in the grid's first 10 x 12.
int32_t CellsWithValues(AreaFiller& filler) {
  int32_t count = 0;
  for (int32_t column = 1; column <= 10; ++column) {
    for (int32_t row = 1; row <= 12; ++row) {
      // Number answers -1 for a cell without a value, so a test that counts cells this way must
      // not place -1 itself.
      if (filler.Number(column, row) != -1) ++count;
    }
  }
  return count;
}

class SheetAreaCellPasteTest : public BlockTest {
 protected:
  /// The selection as its ranges.
  std::vector<VCellRange> Selection() {
    RangeList ranges;
    Area().CopySelection(ranges.list);
    std::vector<VCellRange> out;
    // Positions in the list start at 1 and run up to Count(). The ranges are copied by value
    // because the list ends with this call.
    for (int32_t i = 1; i <= ranges.list.Count(); ++i) {
      out.push_back(*static_cast<VCellRange*>(ranges.list.GetAt(i)));
    }
    return out;
  }
};

TEST_F(SheetAreaCellPasteTest, TheExampleBlockPastesItsConstantAtTheSelectedCell) {
  SelectBlock(5, 5, 5, 5);
  // Cleared after selecting, so that the flag checked below can only come from the paste.
  Area().ClearChanged();
  EXPECT_EQ(PasteBlock(Area(), kExampleBlock), kStreamOK);
  CellContent* content = ContentAt(Area(), 5, 5);
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->IsConstant());
  // The example holds a constant without a value: the cell gets content, yet NewValue has nothing
  // to return.
  EXPECT_EQ(static_cast<ConstantContent*>(content)->NewValue(Area(), 5, 5), nullptr);
  EXPECT_TRUE(Area().IsChanged());
  EXPECT_EQ(Selection(), (std::vector<VCellRange>{VCellRange(5, 5, 5, 5)}));
}

TEST_F(SheetAreaCellPasteTest, TheExampleInBigEndianOrderIsNoBlock) {
  // Each long, the version short and the flag byte of the example turned
  // round.
  const int kWidths[] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 4, 1, 4, 4, 4, 4, 4, 4, 4};
  Bytes bigEndian;
  size_t at = 0;
  for (int width : kWidths) {
    // Copies each field from its last byte to its first, leaving the order of the fields alone.
    // The single flag byte comes out the same.
    for (int i = width - 1; i >= 0; --i) bigEndian.push_back(kExampleBlock[at + i]);
    at += width;
  }
  // The widths have to cover the block exactly: 16 x 4 + 2 + 4 + 1 + 7 x 4 = 99 bytes. If the
  // example gains or loses a field, this stops the test before a wrongly turned block could be
  // refused for another reason.
  ASSERT_EQ(at, kExampleBlock.size());
  SelectBlock(5, 5, 5, 5);
  Area().ClearChanged();
  // An unrecognised block is turned away before the target is touched: no cell, no changed mark
  // and no undo step.
  EXPECT_EQ(PasteBlock(Area(), bigEndian), SheetArea::kNotACellBlock);
  EXPECT_EQ(Area().GetCell(5, 5), nullptr);
  EXPECT_FALSE(Area().IsChanged());
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 0);
}

// Values, own attributes with their style, range attributes and lines come
// out at the new origin as they were, the style found by its name.
TEST_F(SheetAreaCellPasteTest, ABlockPastedElsewhereKeepsValuesAttributesStylesAndLines) {
  SourceArea source;
  CellAttributes lookS;
  lookS.size = 14;
  const uint16_t sourceStyle = source.NewStyle(u"S", lookS);
  CellAttributes own;
  own.style = sourceStyle;
  own.textEven = 0x00FF00;
  source.PlaceNumber(2, 2, 5);
  source.Formula(3, 2, u"=B2*2");
  for (auto [column, row] : {std::pair{2, 3}, {2, 4}, {3, 3}}) {
    source.PlaceNumber(column, row, column * 10 + row);
    source.GiveAttributes(column, row, own);  // written as flags 1, 2, 2
  }
  CellAttributes shaded;
  shaded.backgroundEven = 0x00CCCCCC;
  source.Area().GetRangeAttributes().Append(RangeEntry{CellRect(3, 4, 3, 4), shaded});
  const BorderSpec line(2, 10, 20, 30);
  source.Area().GetBorders().SetHorizontalRange(CellRect(2, 3, 3, 3), line);
  source.SelectBlock(2, 2, 3, 4);
  const Bytes block = source.Block();

  CellAttributes other;
  other.size = 8;
  NewStyle(u"Other", other);  // the target's ids differ from the source's
  // The block starts at (2, 2), so everything moves 4 columns right and 5 rows down: (3, 4), the
  // shaded cell, is looked for at (7, 9), and the line on row 3 at row 8.
  SelectBlock(6, 7, 6, 7);
  EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);

  EXPECT_EQ(Number(6, 7), 5);
  // The formula went from C2 to G7 and its reference from B2 to F7. F7 holds 5, hence 10; a
  // reference still aimed at B2 would find an empty cell here.
  EXPECT_EQ(Number(7, 7), 10);
  ASSERT_NE(ContentAt(Area(), 7, 7), nullptr);
  EXPECT_TRUE(ContentAt(Area(), 7, 7)->IsFormula());
  EXPECT_EQ(Number(6, 8), 23);
  EXPECT_EQ(Number(6, 9), 24);
  EXPECT_EQ(Number(7, 8), 33);
  VUniHandleString nameS = Text(u"S");
  const uint16_t targetStyle = Area().FindStyleByName(nameS);
  // 0xFFFF is the answer for a name the area does not have.
  ASSERT_NE(targetStyle, 0xFFFF);
  EXPECT_NE(targetStyle, sourceStyle);
  // Only the style id may differ from the source's attributes, because ids belong to one area and
  // the paste has to translate them.
  CellAttributes expected = own;
  expected.style = targetStyle;
  for (auto [column, row] : {std::pair{6, 8}, {6, 9}, {7, 8}}) {
    EXPECT_TRUE(OwnAttributes(Area(), column, row).Equals(expected)) << column << ", " << row;
  }
  CellAttributes style;
  ASSERT_TRUE(Area().GetStyleTable().GetAttributes(targetStyle, style));
  EXPECT_EQ(style.size, 14);
  CellAttributes resolved;
  // The shading belongs to a range and not to the cell, so it shows only in the resolved
  // attributes.
  Area().GetCellAttributes(resolved, 7, 9, false);
  EXPECT_EQ(resolved.backgroundEven, 0x00CCCCCCu);
  EXPECT_EQ(Area().GetBorders().GetHorizontal(6, 8), line);
  EXPECT_EQ(Area().GetBorders().GetHorizontal(7, 8), line);
  // The line ran over two columns, so the third one must stay without it.
  EXPECT_EQ(Area().GetBorders().GetHorizontal(8, 8), BorderSpec());
}

// The placement table: once at a single cell, tiled over one range that
// holds the block whole times, once over exactly the block's cells, and
// otherwise refused.
TEST_F(SheetAreaCellPasteTest, PlacesTilesOrRefusesByTheSelection) {
  SourceArea one;
  one.PlaceNumber(1, 1, 7);
  one.SelectBlock(1, 1, 1, 1);
  const Bytes single = one.Block();
  SelectBlock(3, 3, 5, 6);
  EXPECT_EQ(PasteBlock(Area(), single), kStreamOK);
  // 3 columns by 4 rows make 12 copies. The count also proves that nothing was written outside the
  // selection.
  EXPECT_EQ(CellsWithValues(*this), 12);
  for (int32_t column = 3; column <= 5; ++column) {
    for (int32_t row = 3; row <= 6; ++row) EXPECT_EQ(Number(column, row), 7);
  }

  const Bytes two = SquareBlock();
  // 4 columns by 6 rows take the 2 x 2 block twice across and three times down.
  SelectBlock(3, 2, 6, 7);
  EXPECT_EQ(PasteBlock(Area(), two), kStreamOK);
  for (int32_t column = 3; column <= 6; ++column) {
    for (int32_t row = 2; row <= 7; ++row) {
      // Repeats 1, 2 over 3, 4 from the selection's corner. For (4, 3) this is 1 + 1 + 2 * 1 = 4,
      // the block's bottom right value.
      const double expected = 1 + (column - 3) % 2 + 2 * ((row - 2) % 2);
      EXPECT_EQ(Number(column, row), expected) << column << ", " << row;
    }
  }
  EXPECT_EQ(Selection(), (std::vector<VCellRange>{VCellRange(3, 2, 6, 7)}));
  EXPECT_TRUE(host_.Alerts().empty());

  // 3 x 3 is no whole multiple of 2 x 2. The refusal pastes no part of the block, shows one alert
  // and leaves the selection as it was.
  SelectBlock(7, 8, 9, 10);
  EXPECT_EQ(PasteBlock(Area(), two), kStreamOK);
  EXPECT_EQ(host_.Alerts(), std::vector<std::string>{kDoesNotFit});
  EXPECT_EQ(Number(7, 8), -1);
  EXPECT_EQ(Selection(), (std::vector<VCellRange>{VCellRange(7, 8, 9, 10)}));
}

// A block wider than it is high tiles by its own width across and by its
// own height down.
TEST_F(SheetAreaCellPasteTest, AWideBlockTilesByItsWidthAcrossAndItsHeightDown) {
  SourceArea wide;
  for (int32_t column = 1; column <= 3; ++column) {
    // The column is in the ones and the row in the tens, 11, 12, 13 over 21, 22, 23, so each value
    // tells which cell of the block it came from.
    for (int32_t row = 1; row <= 2; ++row) wide.PlaceNumber(column, row, column + 10 * row);
  }
  wide.SelectBlock(1, 1, 3, 2);
  // 6 x 6 can be divided by 3 and by 2 in both directions, so a paste that mixed up width and
  // height would not be refused; only the values below would show it.
  SelectBlock(2, 3, 7, 8);
  EXPECT_EQ(PasteBlock(Area(), wide.Block()), kStreamOK);
  EXPECT_TRUE(host_.Alerts().empty());
  EXPECT_EQ(CellsWithValues(*this), 36);
  for (int32_t column = 2; column <= 7; ++column) {
    for (int32_t row = 3; row <= 8; ++row) {
      // For (7, 8) this is 1 + 5 % 3 + 10 * (1 + 5 % 2) = 3 + 20 = 23, the block's last cell.
      const double expected = 1 + (column - 2) % 3 + 10 * (1 + (row - 3) % 2);
      EXPECT_EQ(Number(column, row), expected) << column << ", " << row;
    }
  }
  EXPECT_EQ(Selection(), (std::vector<VCellRange>{VCellRange(2, 3, 7, 8)}));
}

// Cells that land on the grid's last row or column are pasted; those past
// them are left out.
TEST_F(SheetAreaCellPasteTest, CellsLandingOnTheLastRowAndColumnArePasted) {
  const Bytes block = SquareBlock();
  struct Case {
    const char* name;
    int32_t column;
    int32_t row;
    int32_t pasted;
    // (9, 11), (10, 11), (9, 12), (10, 12): the grid's bottom right corner
    double corner[4];
  };
  // With the origin at (9, 12), 1 and 2 land on row 12 while 3 and 4 would need row 13 and are
  // dropped. With the origin at (10, 11), 1 and 3 stay and 2 and 4 fall off the right side. A
  // single selected cell accepts the block even when only part of it fits the grid.
  const Case kCases[] = {
      {"whole in the corner", 9, 11, 4, {1, 2, 3, 4}},
      {"over the last row", 9, 12, 2, {-1, -1, 1, 2}},
      {"over the last column", 10, 11, 2, {-1, 1, -1, 3}},
      {"at the last cell", 10, 12, 1, {-1, -1, -1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SelectBlock(c.column, c.row, c.column, c.row);
    EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);
    EXPECT_EQ(CellsWithValues(*this), c.pasted);
    EXPECT_EQ(Number(9, 11), c.corner[0]);
    EXPECT_EQ(Number(10, 11), c.corner[1]);
    EXPECT_EQ(Number(9, 12), c.corner[2]);
    EXPECT_EQ(Number(10, 12), c.corner[3]);
    // Empties the corner again, or the next case would count values left by this one.
    for (int32_t column = 9; column <= 10; ++column) {
      for (int32_t row = 11; row <= 12; ++row) Area().SetCell(column, row, nullptr, true);
    }
  }
}

TEST_F(SheetAreaCellPasteTest, ABlockOfTwoRangesGoesToOneCellOrToTheSameShapeOnly) {
  SourceArea source;
  source.PlaceNumber(1, 1, 1);
  source.PlaceNumber(3, 2, 2);
  RangeList ranges;
  ranges.list.Append(new VCellRange(1, 1, 1, 1));
  // The second range lies 2 columns right of and 1 row below the first. That offset has to survive
  // the paste, so an origin of (5, 5) puts it at (7, 6).
  ranges.list.Append(new VCellRange(3, 2, 3, 2));
  const Bytes block = WriteBlock(source.Area(), &ranges.list);

  struct Case {
    const char* what;
    std::vector<VCellRange> selection;
    bool pasted;
  };
  // Of the two selections with two ranges, only the one that repeats the offset of 2 and 1 is
  // accepted; (7, 7) is one row too low. The 3 x 2 range holds both target cells and is still
  // refused, as this block is not tiled.
  const Case kCases[] = {
      {"one cell", {VCellRange(5, 5, 5, 5)}, true},
      {"the same cells", {VCellRange(5, 5, 5, 5), VCellRange(7, 6, 7, 6)}, true},
      {"other cells", {VCellRange(5, 5, 5, 5), VCellRange(7, 7, 7, 7)}, false},
      {"a range around them", {VCellRange(5, 5, 7, 6)}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The first range replaces what the previous case left selected; the others are added to it.
    Area().Select(c.selection[0], VGridArea::kSelectReplace, -1, -1, false);
    for (size_t i = 1; i < c.selection.size(); ++i) {
      Area().Select(c.selection[i], VGridArea::kSelectAdd, -1, -1, false);
    }
    // The host keeps its alerts from case to case, so each case compares with the count before its
    // own paste.
    const size_t alerts = host_.Alerts().size();
    EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);
    EXPECT_EQ(Number(5, 5), c.pasted ? 1 : -1);
    EXPECT_EQ(Number(7, 6), c.pasted ? 2 : -1);
    EXPECT_EQ(host_.Alerts().size(), alerts + (c.pasted ? 0 : 1));
    if (c.pasted) {
      // Holds for the single cell as well: after the paste the selection has grown to the ranges
      // that were filled.
      EXPECT_EQ(Selection(), (std::vector<VCellRange>{VCellRange(5, 5, 5, 5),
                                                      VCellRange(7, 6, 7, 6)}));
    }
    Area().SetCell(5, 5, nullptr, true);
    Area().SetCell(7, 6, nullptr, true);
  }
}

// Pastes the same unfitting block twice, with only the count of running routines changed between.
// The first paste must be silent and the second must alert, which shows that the silence came from
// the routine. It builds its own session in a document window, since that window carries the
// count.
TEST(SheetAreaCellPasteRoutineTest, ARefusalShowsNoAlertWhileARoutineRuns) {
  standin::StandInHost host;
  SheetSession session(host, 10, 12, InDocumentWindow(SheetArea::kTaloWindowId));
  SourceArea square;
  square.PlaceNumber(1, 1, 1);
  square.SelectBlock(1, 1, 2, 2);
  const Bytes block = square.Block();
  MakeEditable(session.GetArea());
  AreaFiller target(&session.GetArea());
  target.SelectBlock(3, 3, 5, 5);
  session.GetWindow()->runningRoutines = 1;
  EXPECT_EQ(PasteBlock(session.GetArea(), block), kStreamOK);
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(target.Number(3, 3), -1);
  session.GetWindow()->runningRoutines = 0;
  EXPECT_EQ(PasteBlock(session.GetArea(), block), kStreamOK);
  EXPECT_EQ(host.Alerts(), std::vector<std::string>{kDoesNotFit});
}

// Attributes applied to a few cells make cells for them: a rectangle placed
// across the counts stops there, while an open end stays open.
TEST_F(SheetAreaCellPasteTest, RangeAttributesStopAtTheCountsUnlessOpen) {
  SourceArea source;
  CellAttributes shaded;
  shaded.backgroundEven = 0x00CCCCCC;
  // Placed at (10, 12), this 2 x 2 rectangle would reach to (11, 13), yet the grid ends at its
  // first cell.
  source.Area().GetRangeAttributes().Append(RangeEntry{CellRect(2, 2, 3, 3), shaded});
  source.SelectBlock(2, 2, 3, 3);
  SelectBlock(10, 12, 10, 12);
  EXPECT_EQ(PasteBlock(Area(), source.Block()), kStreamOK);
  CellAttributes resolved;
  Area().GetCellAttributes(resolved, 10, 12, false);
  EXPECT_EQ(resolved.backgroundEven, 0x00CCCCCCu);
  for (auto [column, row] : {std::pair{11, 12}, {10, 13}, {11, 13}}) {
    // Neither a cell nor shading may appear beyond the counts, to the right, below or diagonally.
    EXPECT_EQ(Area().GetCell(column, row), nullptr) << column << ", " << row;
    Area().GetCellAttributes(resolved, column, row, false);
    EXPECT_NE(resolved.backgroundEven, 0x00CCCCCCu) << column << ", " << row;
  }

  SourceArea column;
  // A whole column, given and selected with kOpenEnd as its last row. Cutting it at row 12 would
  // leave rows added later without the shading.
  column.Area().GetRangeAttributes().Append(RangeEntry{CellRect(2, 1, 2, kOpenEnd), shaded});
  column.SelectBlock(2, 1, 2, kOpenEnd);
  SelectBlock(4, 1, 4, 1);
  EXPECT_EQ(PasteBlock(Area(), column.Block()), kStreamOK);
  bool open = false;
  RangeAttributeStore& store = Area().GetRangeAttributes();
  // Store positions start at 1. If several entries cover column 4 alone, the last one decides.
  for (int32_t position = 1; position <= store.Count(); ++position) {
    const RangeEntry entry = store.GetAt(position);
    if (entry.rect.firstColumn == 4 && entry.rect.lastColumn == 4) {
      open = entry.rect.firstRow == 1 && entry.rect.lastRow == kOpenEnd;
    }
  }
  EXPECT_TRUE(open);
}

// The clearing before the paste refuses locked cells, and the paste ends.
TEST_F(SheetAreaCellPasteTest, ALockedSelectionPastesNothing) {
  CellAttributes locked;
  // The number and the lock are both in place before the paste, so the value 3 found afterwards
  // shows that the old content was not cleared either.
  locked.locked = 1;
  PlaceNumber(5, 5, 3);
  GiveAttributes(5, 5, locked);
  SelectBlock(5, 5, 5, 5);
  EXPECT_EQ(PasteBlock(Area(), kExampleBlock), kStreamOK);
  EXPECT_EQ(Number(5, 5), 3);
  EXPECT_EQ(host_.Alerts().size(), 1u);
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 0);
}

// Below 300 cells the paste is one step to undo; from 300 on it asks, and
// what it pastes cannot be undone.
TEST_F(SheetAreaCellPasteTest, ThreeHundredCellsAskFirstAndCannotBeUndone) {
  // The fixture's 12 rows are too few for the 13 x 23 and 15 x 20 selections used below.
  Area().SetColumnCount(30, false);
  Area().SetRowCount(30, false);
  // Fitting the rows after every tile's range attributes would measure the
  // whole selection 300 times.
  Area().SetDoubleClickFitsRow(false);
  SourceArea one;
  one.PlaceNumber(1, 1, 7);
  one.SelectBlock(1, 1, 1, 1);
  const Bytes block = one.Block();

  SelectBlock(1, 1, 13, 23);  // 299 cells
  EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);
  EXPECT_TRUE(host_.Interface().Confirmations().empty());
  EXPECT_EQ(Number(13, 23), 7);
  // 299 tiles still count as one step, and a single Undo empties both the first and the last cell.
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 1);
  Area().GetUndoManager().Undo(Area());
  EXPECT_EQ(Number(13, 23), -1);
  EXPECT_EQ(Number(1, 1), -1);

  SelectBlock(1, 1, 15, 20);  // 300 cells
  // The answer has to be queued before the paste asks for it. Declining leaves the cells empty,
  // and the paste still answers kStreamOK.
  host_.Interface().QueueConfirmation(false);
  EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);
  EXPECT_EQ(host_.Interface().Confirmations().size(), 1u);
  EXPECT_EQ(Number(1, 1), -1);

  // Counted just before the accepted paste, so the comparison below shows that this paste added no
  // step.
  const int32_t steps = Area().GetUndoManager().UndoCount();
  host_.Interface().QueueConfirmation(true);
  EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);
  EXPECT_EQ(host_.Interface().Confirmations().size(), 2u);
  EXPECT_EQ(Number(15, 20), 7);
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), steps);
  // A depth left above 0 would outlast the paste and carry over into later edits.
  EXPECT_EQ(Area().GetUndoManager().GetReplayDepth(), 0);
  EXPECT_EQ(Area().GetUndoManager().GetGroupDepth(), 0);
}

// A name the area has keeps the area's definition; a new one comes with
// the block's.
TEST_F(SheetAreaCellPasteTest, StylesAreFoundByNameOrAddedWithTheBlocksAttributes) {
  SourceArea source;
  CellAttributes lookS;
  lookS.size = 14;
  CellAttributes lookT;
  lookT.size = 16;
  CellAttributes own;
  own.style = source.NewStyle(u"S", lookS);
  source.PlaceNumber(1, 1, 1);
  source.GiveAttributes(1, 1, own);
  // The same attributes are used again with another style id, so the two cells differ in their
  // style alone.
  own.style = source.NewStyle(u"T", lookT);
  source.PlaceNumber(1, 2, 2);
  source.GiveAttributes(1, 2, own);
  source.SelectBlock(1, 1, 1, 2);
  const Bytes block = source.Block();

  CellAttributes mine;
  mine.size = 9;
  // Added first so that S does not get the id it has in the source. The target's S has size 9
  // against the source's 14, which shows whose definition wins.
  NewStyle(u"X", mine);
  const uint16_t targetS = NewStyle(u"S", mine);
  SelectBlock(5, 5, 5, 5);
  EXPECT_EQ(PasteBlock(Area(), block), kStreamOK);

  CellAttributes style;
  ASSERT_TRUE(Area().GetStyleTable().GetAttributes(targetS, style));
  EXPECT_EQ(style.size, 9);
  EXPECT_EQ(OwnAttributes(Area(), 5, 5).style, targetS);
  VUniHandleString nameT = Text(u"T");
  const uint16_t targetT = Area().FindStyleByName(nameT);
  ASSERT_NE(targetT, 0xFFFF);
  ASSERT_TRUE(Area().GetStyleTable().GetAttributes(targetT, style));
  EXPECT_EQ(style.size, 16);
  EXPECT_EQ(OwnAttributes(Area(), 5, 6).style, targetT);
  // X, S and T: S was matched by name and not added a second time.
  EXPECT_EQ(Area().GetStyleTable().Count(), 3);
}

// Formulas pasted as formulas compute anew where they land; pasted as
// values they keep the result they had, none when in error.
TEST_F(SheetAreaCellPasteTest, FormulasPasteAsFormulasOrAsTheirResults) {
  SourceArea source;
  source.PlaceNumber(1, 1, 5);
  source.Formula(2, 1, u"=A1*2");
  EXPECT_EQ(source.Number(2, 1), 10);  // cached before the copy
  auto* broken = new FormulaContent();
  VUniHandleString text = Text(u"=1+");
  // The text breaks off after the operator and does not compile, but the formula is placed all the
  // same, which gives the block a cell in error.
  EXPECT_FALSE(broken->CompileText(source.Area(), text, 3, 1));
  source.Area().SetCell(3, 1, broken, true);
  source.SelectBlock(2, 1, 3, 1);
  const Bytes block = source.Block();

  struct Case {
    const char* what;
    PasteChoices choices;
    bool formula;        // (2, 3) holds a formula
    double number;       // (2, 3)'s value
    bool brokenKept;     // (3, 3) holds something
  };
  // Only the first two choices vary, and by these cases they stand for values and formulas. From
  // (2, 1) to (2, 3) the reference moves from A1 to A3, so the formula gives 7 * 2 = 14, while the
  // pasted result stays 5 * 2 = 10.
  const Case kCases[] = {
      {"formulas", {true, true, true, true}, true, 14, true},
      {"values only", {true, false, true, true}, false, 10, true},
      {"neither", {false, false, true, true}, false, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PlaceNumber(1, 3, 7);
    SelectBlock(2, 3, 2, 3);
    EXPECT_EQ(PasteBlock(Area(), block, c.choices), kStreamOK);
    CellContent* pasted = ContentAt(Area(), 2, 3);
    EXPECT_EQ(pasted != nullptr && pasted->IsFormula(), c.formula);
    EXPECT_EQ(Number(2, 3), c.number);
    CellContent* error = ContentAt(Area(), 3, 3);
    EXPECT_EQ(error != nullptr && !error->IsEmpty(), c.brokenKept);
    // With values only, the broken formula becomes a constant without a value: the cell is there
    // but has no number to show.
    if (c.brokenKept && !c.formula) {
      ASSERT_TRUE(error->IsConstant());
      EXPECT_EQ(error->NewValue(Area(), 3, 3), nullptr);
    }
    Area().SetCell(2, 3, nullptr, true);
    Area().SetCell(3, 3, nullptr, true);
  }
}

// Damaged blocks from elsewhere end at once: nothing is pasted, or only
// the whole records before the damage.
TEST_F(SheetAreaCellPasteTest, DamagedBlocksEndAtOnce) {
  // Offsets in the example block.
  constexpr size_t kVersionAt = 4;
  constexpr size_t kRangeLastColumnAt = 20;
  constexpr size_t kStylePositionAt = 32;
  constexpr size_t kCellCountAt = 48;
  constexpr size_t kStyleEndAt = 91;
  constexpr size_t kStyleCountAt = 95;
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t answer;
    bool cellPasted;
    bool changed;
  };
  // Works on a copy, so each case differs from the intact example in a single long.
  auto changedAt = [](size_t at, int32_t value) {
    Bytes bytes = kExampleBlock;
    PutLong(bytes, at, value);
    return bytes;
  };
  // Keeps the count of ranges at offset 8 but ends before the first range's last column at offset
  // 20. Reading has to stop because the bytes run out, whatever the count promises.
  Bytes manyRanges(kExampleBlock.begin(), kExampleBlock.begin() + 20);
  PutLong(manyRanges, 8, 0x7FFFFFFF);
  // The cell survives only where the damage lies behind its record, as with the style list's end.
  // The answer alone does not tell whether the area was touched: version 10 gives kStreamOK
  // without pasting, and only the reversed range leaves the area unchanged.
  const Case kCases[] = {
      {"version 10", changedAt(kVersionAt, 10), kStreamOK, false, true},
      {"0x7FFFFFFF ranges in 20 bytes", manyRanges, kStreamEndOfData, false, true},
      {"a cell count of 0x7FFFFFFF", changedAt(kCellCountAt, 0x7FFFFFFF), kStreamEndOfData,
       false, true},
      {"a style count of 0x7FFFFFFF", changedAt(kStyleCountAt, 0x7FFFFFFF), kStreamEndOfData,
       false, true},
      {"a style list ending back at 28", changedAt(kStyleEndAt, 28), kStreamEndOfData, true, true},
      {"a style list past the end", changedAt(kStylePositionAt, 1000), kStreamEndOfData, false,
       true},
      {"a range ending before it starts", changedAt(kRangeLastColumnAt, -1),
       SheetArea::kNotACellBlock, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SelectBlock(5, 5, 5, 5);
    Area().ClearChanged();
    EXPECT_EQ(PasteBlock(Area(), c.bytes), c.answer);
    EXPECT_EQ(Area().GetCell(5, 5) != nullptr, c.cellPasted);
    EXPECT_EQ(Area().IsChanged(), c.changed);
    // Every early end has to close the undo group it opened, or later edits would join that group.
    EXPECT_EQ(Area().GetUndoManager().GetGroupDepth(), 0);
    Area().SetCell(5, 5, nullptr, true);
  }
}

}  // namespace

}  // namespace sheet_area_cell_paste_test
