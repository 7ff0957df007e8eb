/*
 * Copies or cuts cells and pastes them elsewhere in the same sheet through the Edit commands. The
 * tests show what decides which parts arrive: the kind of area, the Shift key with the options
 * dialog, and whether the clipboard holds a cell block at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cells/BorderSpec.h"
#include "grid/VCellRange.h"
#include "panes/VPane.h"
#include "sheet/SheetArea.h"
#include "testing/cross/SheetEditFixture.h"

namespace sheet_paste_test {

namespace {

using namespace edit_test;

/// Cell blocks pasted through the Edit commands.
class SheetPasteTest : public SheetEditFixture {
 protected:
  /// (2, 2) holds 5 inside a frame; it is copied.
  void CopyFramedCell() {
    Enter(2, 2, "5");
    const BorderSpec line = Area().GetCurrentBorderLine();
    Area().SetRangeBorders(VCellRange(2, 2, 2, 2), BorderSet{line, line, line, line, line, line});
    SelectCell(2, 2);
    ASSERT_TRUE(Send(kEditCopy));
    ASSERT_TRUE(tbport::ScrapHas(kBlock));
  }
  bool FramedAt(int32_t column, int32_t row) {
    BorderSpec top;
    BorderSpec left;
    Area().GetCellBorderLines(column, row, top, left);
    // A kind of 255 means that no line is drawn. The top and left lines stand for the whole frame.
    return top.kind != 255 && left.kind != 255;
  }
};

TEST_F(SheetPasteTest, WithoutShiftATaloAreaLeavesTheBordersOut) {
  struct Case {
    const char* name;
    int32_t windowId;
    bool framed;
  };
  const Case kCases[] = {{"Talo", SheetArea::kTaloWindowId, false}, {"other", 2, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(c.windowId);
    CopyFramedCell();
    SelectCell(5, 5);
    // Entering the value and framing the cell come earlier, so the mark is cleared to show that
    // the paste sets it.
    Area().ClearChanged();
    ASSERT_TRUE(Send(kEditPaste));
    EXPECT_EQ(ValueAt(5, 5), "5");
    EXPECT_EQ(FramedAt(5, 5), c.framed);
    EXPECT_TRUE(Area().IsChanged());
  }
}

TEST_F(SheetPasteTest, WithShiftTheOptionsDialogDecidesAndCancelledPastesNothing) {
  CopyFramedCell();
  SelectCell(5, 5);
  Shift(true);
  // Each script serves one run of the form, so the second paste needs its own. Shift stays down
  // for both.
  ScriptOptions(false);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(optionsForm_, "TaloClipBoard");
  EXPECT_EQ(optionsPrompt_, 23);
  EXPECT_EQ(ValueAt(5, 5), "");
  EXPECT_FALSE(FramedAt(5, 5));

  ScriptOptions(true);
  ASSERT_TRUE(Send(kEditPaste));
  Shift(false);
  EXPECT_EQ(ValueAt(5, 5), "5");
  EXPECT_TRUE(FramedAt(5, 5)) << "every part of the accepted dialog is pasted, borders too";
}

TEST_F(SheetPasteTest, ShiftWithoutACellBlockPastesTheTextWithoutAsking) {
  PutText("7");
  SelectCell(5, 5);
  Shift(true);
  ASSERT_TRUE(Send(kEditPaste));  // the strict host fails a form it has no script for
  Shift(false);
  EXPECT_EQ(ValueAt(5, 5), "7");
}

TEST_F(SheetPasteTest, ACutBlockPastesBackElsewhereAndTheBlockWinsOverItsText) {
  Enter(2, 2, "5");
  Enter(3, 2, "=B2*2");
  Area().Select(VCellRange(2, 2, 3, 2), VGridArea::kSelectReplace, 2, 2, false);
  ASSERT_TRUE(Send(kEditCut));
  ASSERT_TRUE(tbport::ScrapHas(kText));
  EXPECT_EQ(ValueAt(2, 2), "");
  // The block moves four rows down, so =B2*2 has to become =B6*2 and give 5 * 2 = 10. A reference
  // still at B2 would read the cell that the cut has emptied.
  SelectCell(2, 6);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(ValueAt(2, 6), "5");
  EXPECT_EQ(ValueAt(3, 6), "10") << "a formula, recalculated where it landed";
}

}  // namespace

}  // namespace sheet_paste_test
