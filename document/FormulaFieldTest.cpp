#include "document/FormulaField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "SheetPackResourceIds.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VGridItem.h"
#include "platform/tbport/TextEdit.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace formula_field_test {

namespace {

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

std::u16string Held(FormulaField& field) {
  VUniHandleString text;
  field.GetFieldText(text);
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += text.GetCharAt(i);
  return out;
}

/// A field in a Talo document window, linked to it, whose area's defaults
/// leave cells open, as a new document's do.
class FormulaFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<SheetSession>(host_, 8, 8, InDocumentWindow(1));
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    Area().SetDefaultAttributes(defaults);
    // Cells of a Talo area are edited in this selection mode only.
    Area().SetSelectionMode(9);
    field_ = new FormulaField(&Window());
    field_->SetSize(300, 20, kRedrawNone);
    Window().SetFormulaField(field_);
  }

  SheetArea& Area() { return session_->GetArea(); }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  FormulaField& Field() { return *field_; }

  /// The field's text, caret or selection and changed mark as a user left
  /// them. The field is not in a window on screen, so the selection goes
  /// into its text-edit record directly (a hidden pane keeps a caret at 0
  /// for its next activation instead).
  void Put(const std::u16string& text, int32_t start, int32_t end) {
    VUniHandleString value = Text(text);
    Field().SetText(value, true);
    tbport::ToolboxTextEditRecord* record = tbport::Record(Field().GetRecord());
    ASSERT_NE(record, nullptr);
    record->selStart = static_cast<int16_t>(start);
    record->selEnd = static_cast<int16_t>(end);
    Field().SetTextChanged(false);
  }

  void OwnAttributes(int32_t column, int32_t row, uint8_t locked, uint8_t hidden) {
    CellAttributes attributes;
    attributes.locked = locked;
    attributes.hidden = hidden;
    auto* holder = new SharedAttributes(attributes);
    Area().GetOrCreateCell(column, row)->AsContent()->SetAttributes(holder);
    SharedAttributes::Release(holder);
  }

  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  FormulaField* field_ = nullptr;  // the window's child
};

// --- Lock ---

// The cursor follows a change of the lock only: setting the same state
// again leaves whatever cursor the field has.
TEST_F(FormulaFieldTest, TheLockChoosesTheCursorWhenItChanges) {
  EXPECT_EQ(FormulaField::kLockedCursor, kCursorLockedFormulaBar) << "the plug-in's cursor";
  Field().SetLocked(true);
  EXPECT_TRUE(Field().IsLocked());
  EXPECT_EQ(Field().GetCursorId(), FormulaField::kLockedCursor);
  Field().SetCursorId(7);
  Field().SetLocked(true);
  EXPECT_EQ(Field().GetCursorId(), 7) << "an unchanged lock set the cursor again";
  Field().SetLocked(false);
  EXPECT_FALSE(Field().IsLocked());
  EXPECT_EQ(Field().GetCursorId(), FormulaField::kTextCursor);
  Field().SetCursorId(7);
  Field().SetLocked(false);
  EXPECT_EQ(Field().GetCursorId(), 7);
}

// --- Reference anchoring ---

// Each cycle moves the reference at the caret, or in the selection, on:
// relative, both absolute, column absolute, row absolute, relative. The new
// reference is selected up to one past its end (clamped to the text).
TEST_F(FormulaFieldTest, CycleReferenceMovesTheDollarMarkersOn) {
  struct Case {
    const char* name;
    std::u16string text;
    int32_t start, end;
    std::u16string after;
    int32_t selectedStart, selectedEnd;
    bool changed;
  };
  const Case cases[] = {
      {"both absolute at the end", u"=SUM($B$12", 10, 10, u"=SUM($B12", 5, 9, true},
      {"column absolute, selected", u"=SUM($B12", 5, 9, u"=SUM(B$12", 5, 9, true},
      {"row absolute, selected", u"=SUM(B$12", 5, 9, u"=SUM(B12", 5, 8, true},
      {"relative, selected", u"=SUM(B12", 5, 8, u"=SUM($B$12", 5, 10, true},
      {"relative before a parenthesis", u"=SUM(B12)", 8, 8, u"=SUM($B$12)", 5, 11, true},
      {"two letters inside the text", u"=AA3+1", 4, 4, u"=$AA$3+1", 1, 7, true},
      {"a selection with a trailing part", u"=B2+C3", 1, 4, u"=$B$2+C3", 1, 6, true},
      {"no digits", u"=SUM", 4, 4, u"=SUM", 1, 4, false},
      {"lower case", u"=a1", 3, 3, u"=a1", 2, 3, false},
      {"caret at the start", u"=A1", 0, 0, u"=A1", 0, 0, false},
      {"a selection without a reference", u"=SUM(x)", 5, 6, u"=SUM(x)", 5, 6, false},
      {"a column beyond any grid", u"=ZZZZZZZZ1", 10, 10, u"=ZZZZZZZZ1", 1, 10, false},
  };
  // Directly, through the area, and as the window's command 209.
  enum class Route { kField, kArea, kCommand };
  for (const Route route : {Route::kField, Route::kArea, Route::kCommand}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(route == Route::kField  ? "directly"
                   : route == Route::kArea ? "through the area"
                                           : "as command 209");
      Put(c.text, c.start, c.end);
      if (route == Route::kCommand) {
        EXPECT_TRUE(Window().DoCommand(nullptr, 209, 0));
      } else if (route == Route::kArea) {
        Area().CycleReferenceInFormulaBar();
      } else {
        Field().CycleReference();
      }
      EXPECT_EQ(Held(Field()), c.after);
      int32_t start = -1, end = -1;
      Field().GetSelection(&start, &end);
      EXPECT_EQ(start, c.selectedStart);
      EXPECT_EQ(end, c.selectedEnd);
      EXPECT_EQ(Field().IsTextChanged(), c.changed);
    }
  }
}

// Four cycles from the caret come back to the reference typed.
TEST_F(FormulaFieldTest, FourCyclesComeBackToTheStart) {
  Put(u"=C7*2", 3, 3);
  const std::u16string seen[] = {u"=$C$7*2", u"=$C7*2", u"=C$7*2", u"=C7*2"};
  for (const std::u16string& text : seen) {
    Field().CycleReference();
    EXPECT_EQ(Held(Field()), text);
  }
}

TEST_F(FormulaFieldTest, ClearEmptiesTheTextAndTheSelection) {
  Put(u"=A1+B2", 2, 4);
  Field().Clear();
  EXPECT_EQ(Held(Field()), u"");
  int32_t start = -1, end = -1;
  Field().GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

// --- The window's link ---

TEST_F(FormulaFieldTest, TheWindowForgetsAFieldThatGoes) {
  EXPECT_EQ(Window().GetFormulaField(), &Field());
  EXPECT_EQ(Window().GetFormulaBar(), static_cast<SheetFormulaBar*>(&Field()));
  delete field_;
  field_ = nullptr;
  EXPECT_EQ(Window().GetFormulaField(), nullptr);
  EXPECT_EQ(Window().GetFormulaBar(), nullptr);
  Area().UpdateFormulaBar();  // nothing left to reach
}

// --- Showing the current cell ---

// The current cell's entry goes to a shown field, its changed mark is
// cleared, and the field is locked over a cell that may not be edited.
TEST_F(FormulaFieldTest, UpdateFormulaBarShowsTheCurrentCellsEntry) {
  struct Case {
    const char* name;
    int32_t column, row;
    std::u16string shown;
    bool locked;
  };
  ASSERT_TRUE(Area().EnterCell(1, 1, new VUniHandleString(Text(u"Total"))));
  ASSERT_TRUE(Area().EnterCell(1, 2, new VUniHandleString(Text(u"=A1*2"))));
  ASSERT_TRUE(Area().EnterCell(2, 1, new VUniHandleString(Text(u"kept"))));
  OwnAttributes(2, 1, 1, 0);
  ASSERT_TRUE(Area().EnterCell(3, 1, new VUniHandleString(Text(u"secret"))));
  OwnAttributes(3, 1, 0, 1);
  const Case cases[] = {
      {"a text", 1, 1, u"Total", false},
      {"a formula", 1, 2, u"=A1*2", false},
      {"an empty cell", 4, 4, u"", false},
      {"a locked cell", 2, 1, u"kept", true},
      {"a hidden cell", 3, 1, u"", true},
      {"no current cell", 0, 0, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area().SetCurrentCell(c.column, c.row, false, 0);
    Put(u"before", 0, 0);
    Field().SetTextChanged(true);
    Area().UpdateFormulaBar();
    EXPECT_EQ(Held(Field()), c.shown);
    EXPECT_FALSE(Field().IsTextChanged());
    EXPECT_EQ(Field().IsLocked(), c.locked);
    EXPECT_EQ(Field().GetCursorId(),
              c.locked ? FormulaField::kLockedCursor : FormulaField::kTextCursor);
  }
}

// A routine running in the window, or a hidden field, leaves the field
// as it is: text, changed mark and lock.
TEST_F(FormulaFieldTest, UpdateFormulaBarLeavesTheFieldAloneWhenItMayNot) {
  ASSERT_TRUE(Area().EnterCell(2, 2, new VUniHandleString(Text(u"=A1*2"))));
  OwnAttributes(2, 2, 1, 0);
  Area().SetCurrentCell(2, 2, false, 0);
  // The move itself updated the field; start from an open one.
  Field().SetLocked(false);
  struct Case {
    const char* name;
    int32_t routines;
    bool hidden;
  };
  const Case cases[] = {
      {"a routine runs", 1, false},
      {"the field is hidden", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window().runningRoutines = c.routines;
    Field().SetHidden(c.hidden);
    Put(u"typed", 5, 5);
    Field().SetTextChanged(true);
    Area().UpdateFormulaBar();
    EXPECT_EQ(Held(Field()), u"typed");
    EXPECT_TRUE(Field().IsTextChanged());
    EXPECT_FALSE(Field().IsLocked());
  }
  Window().runningRoutines = 0;
  Field().SetHidden(false);
  Area().UpdateFormulaBar();
  EXPECT_EQ(Held(Field()), u"=A1*2");
  EXPECT_TRUE(Field().IsLocked());
}

}  // namespace

}  // namespace formula_field_test
