#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "cells/CellAttributes.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "grid/VCellRange.h"
#include "panes/VPane.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace apply_attributes_formula_bar_test {

namespace {

// A Talo area edits only in this selection mode.
constexpr int16_t kCellEditingMode = 9;

CellAttributes Locked(uint8_t locked) {
  CellAttributes a;
  a.locked = locked;
  return a;
}

}  // namespace

// Formatting the selection, or clearing its formats, locks the shown
// formula bar over a current cell that may no longer be edited, and frees
// it again; while a routine runs the bar is left as it is.
TEST(ApplyAttributesFormulaBarTest, TheBarFollowsWhetherTheCurrentCellMayBeEdited) {
  standin::StandInHost host;
  SheetSession session(host, 8, 8, InDocumentWindow(SheetArea::kTaloWindowId));
  SheetArea& area = session.GetArea();
  CellAttributes defaults;
  defaults.locked = 0;
  defaults.hidden = 0;
  area.SetDefaultAttributes(defaults);
  area.SetSelectionMode(kCellEditingMode);
  area.SetSize(300, 200, kRedrawNone);
  auto* field = new FormulaField(session.GetWindow());
  field->SetSize(300, 20, kRedrawNone);
  session.GetWindow()->SetFormulaField(field);
  area.Select(VCellRange(2, 2, 3, 3), VGridArea::kSelectReplace, 2, 2, false);
  ASSERT_FALSE(field->IsLocked());

  area.ApplyAttributesToSelection(Locked(1));
  EXPECT_TRUE(field->IsLocked());
  area.ClearRangeAttributes();
  EXPECT_FALSE(field->IsLocked());

  session.GetWindow()->runningRoutines = 1;
  area.ApplyAttributesToSelection(Locked(1));
  EXPECT_FALSE(field->IsLocked()) << "no formula-bar update while a routine runs";
  EXPECT_FALSE(area.CurrentCellEditable());
  area.ClearRangeAttributes();
  session.GetWindow()->runningRoutines = 0;
}

}  // namespace apply_attributes_formula_bar_test
