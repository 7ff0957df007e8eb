#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "grid/VCellsPane.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "platform/tbport/TextEdit.h"
#include "sheet/CellTextEditor.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_area_wiring_test {

namespace {

using pane_testing::PaneHarness;

// A Talo area edits only in this selection mode.
constexpr int16_t kCellMode = 9;
constexpr int32_t kNameBoxCommand = 511;
// The edit bit that makes a typed character edit its cell.
constexpr uint32_t kCharacterEdits = 0x1;

std::string Plain(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

std::string Item(int16_t list, int16_t index) {
  VUniStr255 text;
  GetPlugInResourceFile()->GetIndexedString(text, list, index);
  return Plain(text);
}

VUniHandleString* NewText(const std::string& text) {
  auto* out = new VUniHandleString();
  for (const char c : text) out->AppendUniChar(static_cast<char16_t>(c));
  return out;
}

/// The sheet fixture, 20 columns by 30 rows in the harness's document
/// window with a shown formula field, cells open for editing, C3 current.
class SheetAreaWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<SheetSession>(h_, host_, 20, 30, SheetArea::kTaloWindowId);
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    VUniStr63 font;
    font.SetFromWinCString("Arial");
    defaults.font = Area().FontIdByName(font);
    defaults.size = 10;
    Area().SetDefaultAttributes(defaults);
    Area().SetSelectionMode(kCellMode);
    field_ = new FormulaField(&Window());
    field_->SetSize(300, 20, kRedrawNone);
    Window().SetFormulaField(field_);
    Area().SetCurrentCell(3, 3, false, kRedrawNone);
    Area().ClearEventFlags();
  }
  void TearDown() override { session_.reset(); }

  SheetArea& Area() { return session_->GetArea(); }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  FormulaField& Field() { return *field_; }
  std::string FieldText() { return PaneHarness::TextOf(*field_); }
  VCellsPane* Cells() { return dynamic_cast<VCellsPane*>(Area().PaneAt(1, 1)->GetScrolledPane()); }

  /// The field's text with the caret at `caret`, as a user typing left it.
  void PutInField(const std::string& text, int32_t caret) {
    field_->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<int32_t>(text.size()), true);
    tbport::ToolboxTextEditRecord* record = tbport::Record(field_->GetRecord());
    ASSERT_NE(record, nullptr);
    record->selStart = static_cast<int16_t>(caret);
    record->selEnd = static_cast<int16_t>(caret);
    field_->SetTextChanged(false);
  }
  std::string EntryOf(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellEntryValue(column, row));
    if (!value) return "<none>";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return Plain(text);
  }
  std::string NameBox() {
    VCommand* command = Area().FindCommand(kNameBoxCommand);
    if (command == nullptr || command->GetValue() == nullptr) return "<none>";
    VUniStr255 text;
    command->GetValue()->GetText(text, nullptr);
    return Plain(text);
  }
  /// The view-local point in the middle of the cell as the view shows it.
  void CellMiddle(int32_t column, int32_t row, int32_t& x, int32_t& y) {
    int32_t sx = 0, sy = 0;
    Cells()->GetScrollPosition(&sx, &sy);
    x = (Area().ColumnLeft(column, true) + Area().ColumnRight(column, true)) / 2 - sx;
    y = (Area().RowTop(row, true) + Area().RowBottom(row, true)) / 2 - sy;
  }
  /// A press in the cell's middle, dragged to another cell's, handed to
  /// the cells view as the grid gets it.
  void DragInCells(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow) {
    int32_t x = 0, y = 0, toX = 0, toY = 0;
    CellMiddle(fromColumn, fromRow, x, y);
    CellMiddle(toColumn, toRow, toX, toY);
    VEventState press = h_.PressAt(*Cells(), x, y);
    h_.DragTo(*Cells(), toX, toY, 3);
    Cells()->HandleClick(press);
  }
  CellTextEditor* OpenEditorWith(const std::string& text) {
    // The start answers whether the content was kept; the editor tells.
    Area().StartCellEditor(false);
    CellTextEditor* editor = Area().GetActiveTextEditor();
    if (editor == nullptr) return nullptr;
    for (const char c : text) {
      VKeyStroke key(static_cast<char16_t>(c), static_cast<int16_t>(c), false, false, false);
      editor->KeyDown(key);
    }
    return editor;
  }

  PaneHarness h_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  FormulaField* field_ = nullptr;  // the window's
};

// --- Formula bar ---

// Whatever moves or empties the current cell leaves the field showing the
// current cell's entry.
TEST_F(SheetAreaWiringTest, TheFieldFollowsTheCurrentCell) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string field;
  };
  const Case kCases[] = {
      {"set as the current cell", [&] { Area().SetCurrentCell(2, 5, false, kRedrawNone); }, "=A1*2"},
      {"moved to by Return", [&] {
         Area().SetCurrentCell(2, 4, false, kRedrawNone);
         VKeyStroke key(13, 13, false, false, false);
         Area().KeyDown(key);
       }, "=A1*2"},
      {"emptied by Backspace", [&] {
         Area().SetCurrentCell(2, 5, false, kRedrawNone);
         PutInField("=A1*2", 0);
         VKeyStroke key(8, kKeyCodeBackspace, false, false, false);
         Area().KeyDown(key);
       }, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().EndEditing(true);
    ASSERT_TRUE(Area().EnterCell(2, 5, NewText("=A1*2")));
    PutInField("stale", 0);
    c.act();
    EXPECT_EQ(FieldText(), c.field);
  }
}

// Key 152 with the field focused ends the edit there, and the setting then
// carries on as Return: the typed formula is entered and the cell moves.
TEST_F(SheetAreaWiringTest, Key152WithTheFieldFocusedEntersAndMovesOn) {
  Area().SetKey152Action(2);
  PutInField("=1+2", 4);
  Field().SetTextChanged(true);
  Field().TakeFocus();
  ASSERT_TRUE(Field().HasFieldFocus());
  VKeyStroke key(3, kKeyCodeEnter, false, false, false);
  Area().KeyDown(key);
  EXPECT_EQ(EntryOf(3, 3), "=1+2");
  EXPECT_EQ(Area().GetActiveEditor(), nullptr) << "no editor opened by the key";
  EXPECT_EQ(Area().CurrentColumn(), 3);
  EXPECT_EQ(Area().CurrentRow(), 4);
}

// A reference picked while a formula is typed goes where it is typed: the
// field when no editor is open; the editor otherwise, and the field then
// shows the editor's whole text.
TEST_F(SheetAreaWiringTest, APickedReferenceGoesWhereTheFormulaIsTyped) {
  struct Case {
    const char* name;
    bool inEditor;
    std::string typed;
    int32_t fromColumn, fromRow, toColumn, toRow;
    std::string field;
  };
  const Case kCases[] = {
      {"in the field, a drag up and left", false, "=", 3, 5, 1, 1, "=SUM(C5:A1)"},
      {"in the field, after an operand", false, "=A1", 4, 6, 4, 6, "=A1+D6"},
      {"in the editor", true, "=A1*", 4, 6, 4, 6, "=A1*D6"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().EndEditing(true);
    Area().SetCurrentCell(6, 2, false, kRedrawNone);
    if (c.inEditor) {
      ASSERT_NE(OpenEditorWith(c.typed), nullptr);
    } else {
      PutInField(c.typed, static_cast<int32_t>(c.typed.size()));
      Area().SetFormulaTyping(true);
    }
    ASSERT_TRUE(Area().IsFormulaTyping());
    DragInCells(c.fromColumn, c.fromRow, c.toColumn, c.toRow);
    EXPECT_EQ(FieldText(), c.field);
    EXPECT_TRUE(Field().IsTextChanged() || c.inEditor);
    EXPECT_EQ(Area().CurrentColumn(), 6) << "the current cell stays";
    EXPECT_EQ(Area().CurrentRow(), 2);
    Area().SetFormulaTyping(false);
  }
}

// --- Name box ---

TEST_F(SheetAreaWiringTest, TheNameBoxFollowsSelectionsAndClicks) {
  ASSERT_NE(Area().FindCommand(kNameBoxCommand), nullptr) << "the fixture's command list";
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string box;
  };
  const Case kCases[] = {
      {"a cell selected", [&] {
         Area().SelectCell(4, 7, VGridArea::kSelectReplace, 4, 7, false);
       }, "D7"},
      {"a block without a new current cell", [&] {
         Area().SelectBlock(2, 2, 4, 3, VGridArea::kSelectReplace, -1, -1, false);
       }, "3" + Item(12364, 1) + " x 2" + Item(12364, 2)},
      {"a click on a cell", [&] {
         int32_t x = 0, y = 0;
         CellMiddle(5, 9, x, y);
         h_.Click(*Cells(), x, y);
       }, "E9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().SelectCell(1, 1, VGridArea::kSelectReplace, 1, 1, false);
    c.act();
    EXPECT_EQ(NameBox(), c.box);
  }
}

// --- Typing ---

// A letter typed on a cell opens an editor with it; Return in the editor
// enters the text and moves the current cell down, as the selection mode
// moves.
TEST_F(SheetAreaWiringTest, TypingAndReturnEnterTheCellAndMoveOn) {
  Area().SetEditBits(kCharacterEdits);
  VKeyStroke letter(u'x', 'x', false, false, false);
  Area().KeyDown(letter);
  CellTextEditor* editor = Area().GetActiveTextEditor();
  ASSERT_NE(editor, nullptr) << "the letter opened an editor";
  EXPECT_EQ(PaneHarness::TextOf(*editor), "x");
  VKeyStroke enter(13, kKeyCodeReturn, false, false, false);
  // The window hands a key the editor leaves to the area.
  if (editor->KeyDown(enter) != kKeyHandled) Area().KeyDown(enter);
  EXPECT_EQ(Area().GetActiveEditor(), nullptr);
  EXPECT_EQ(EntryOf(3, 3), "x");
  EXPECT_EQ(Area().CurrentColumn(), 3);
  EXPECT_EQ(Area().CurrentRow(), 4);
}

// A drag on a column divider while a cell is edited enters the edit first:
// the text lands in its cell and the column takes the new width.
TEST_F(SheetAreaWiringTest, AHeaderDragEndsTheEditBeforeTheWidthChanges) {
  Area().ShowColumnHeaders(true, true);
  ASSERT_NE(OpenEditorWith("x"), nullptr);
  auto* header = dynamic_cast<VCellsPane*>(Area().PaneAt(1, 1)->ColumnHeaderView());
  ASSERT_NE(header, nullptr);
  int32_t sx = 0, sy = 0;
  header->GetScrollPosition(&sx, &sy);
  const int32_t edge = Area().ColumnRight(3, true) - sx;
  const int32_t before = Area().ColumnWidth(3, false);
  VEventState press = h_.PressAt(*header, edge, 5);
  h_.DragTo(*header, edge + 30, 5, 3);
  header->HandleClick(press);
  EXPECT_EQ(Area().GetActiveEditor(), nullptr);
  EXPECT_EQ(EntryOf(3, 3), "x");
  EXPECT_EQ(Area().ColumnWidth(3, false), before + 30);
}

}  // namespace

}  // namespace sheet_area_wiring_test
