#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "document/HostImportSwitch.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/VKeyStroke.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/tbport/TextEdit.h"
#include "plugin/VPackage.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace formula_field_link_test {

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

// --- A field linked to its area, in the harness's window ---

/// The area in a document window filling the harness's window and a field
/// at its foot linked to the area as the window's bar item links it. Cells
/// are open and edited in selection mode 9, as a new Talo document's.
class LinkedFieldTest : public ::testing::Test {
 protected:
  explicit LinkedFieldTest(int32_t windowId = SheetArea::kTaloWindowId)
      : session_(h_, host_, 8, 8, windowId) {
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    Area().SetDefaultAttributes(defaults);
    Area().SetSelectionMode(9);
    Area().SetCurrentCell(1, 1, false, 0);
    field_ = new FormulaField(session_.GetWindow());
    field_->MoveTo(0, kFieldY, kRedrawNone);
    field_->SetSize(300, 20, kRedrawNone);
    field_->SetArea(&Area());
  }

  SheetArea& Area() { return session_.GetArea(); }
  FormulaField& Field() { return *field_; }

  void Put(const std::u16string& text, int32_t caret) {
    VUniHandleString value = Text(text);
    Field().SetText(value, true);
    tbport::ToolboxTextEditRecord* record = tbport::Record(Field().GetRecord());
    ASSERT_NE(record, nullptr);
    record->selStart = static_cast<int16_t>(caret);
    record->selEnd = static_cast<int16_t>(caret);
    Field().SetTextChanged(false);
  }

  int32_t Caret() {
    int32_t start = -1;
    int32_t end = -1;
    Field().GetSelection(&start, &end);
    EXPECT_EQ(start, end) << "a selection, not a caret";
    return end;
  }

  static std::u16string Indexed(int16_t list, int16_t item) {
    VUniStr255 text;
    GetPlugInResourceFile()->GetIndexedString(text, list, item);
    std::u16string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out += text.GetCharAt(i);
    return out;
  }

  static std::u16string HeldValue(VValue* value) {
    if (value == nullptr) return u"(none)";
    VUniHandleString text;
    value->GetText(text, nullptr);
    std::u16string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out += text.GetCharAt(i);
    return out;
  }

  bool AcceptCommandEnabled() {
    VCommand* command = h_.Window().FindCommand(SheetArea::kAcceptEntryCommand);
    return command != nullptr && command->IsEnabled();
  }

  static constexpr int32_t kFieldY = 440;

  pane_testing::PaneHarness h_;
  standin::StandInHost host_;
  SheetSession session_;
  FormulaField* field_ = nullptr;  // the window's child
};

class LumoLinkedFieldTest : public LinkedFieldTest {
 protected:
  LumoLinkedFieldTest() : LinkedFieldTest(2) {}
};

// --- The link ---

// The area takes the keys the field leaves and finds the field through its
// window; its close forgets the field, and the field the area.
TEST_F(LinkedFieldTest, TheLinkRunsBothWaysUntilTheAreaCloses) {
  EXPECT_EQ(Field().GetArea(), &Area());
  EXPECT_EQ(Field().GetNextKeyHandler(), &Area());
  EXPECT_EQ(Area().GetFormulaField(), static_cast<SheetFormulaBar*>(&Field()));
  Area().Close();
  EXPECT_EQ(Field().GetArea(), nullptr);
  EXPECT_EQ(Field().GetNextKeyHandler(), nullptr);
  EXPECT_EQ(Area().GetFormulaField(), nullptr);
}

// Closing the field only takes it out of its window; showing a hidden one
// again puts it back.
TEST_F(LinkedFieldTest, CloseAndShowingAgainMoveTheWindowsLink) {
  DocumentWindow& window = *session_.GetWindow();
  window.SetFormulaField(nullptr);
  Field().SetHidden(true);
  EXPECT_EQ(window.GetFormulaField(), nullptr);
  Field().SetHidden(false);
  EXPECT_EQ(window.GetFormulaField(), &Field());
  Field().Close();
  EXPECT_EQ(window.GetFormulaField(), nullptr);
  EXPECT_EQ(Field().GetArea(), &Area()) << "Close keeps the area";
}

// --- Keys ---

// With line-break setting 4 only Shift + Return breaks the line, and the
// area never sees that key; plain Return goes on to the area, which takes
// the typed entry into the cell. Tab, 152 and keys without a character are
// the area's; the editing keys the field's.
TEST_F(LinkedFieldTest, ReturnBreaksTheLineOnlyAsTheSettingSays) {
  Area().SetLineBreakSetting(4);
  ASSERT_TRUE(Field().RequestFocus());
  struct Case {
    const char* name;
    VKeyStroke key;
    int32_t fieldAnswer;
    std::u16string text;
  };
  const Case cases[] = {
      {"Shift + Return", VKeyStroke(u'\r', kKeyCodeReturn, false, false, true), kKeyHandled,
       u"=A2\r"},
      {"Control + Shift + Return", VKeyStroke(u'\r', kKeyCodeReturn, true, false, true),
       kKeyHandled, u"=A2\r"},
      {"Return", VKeyStroke(u'\r', kKeyCodeReturn, false, false, false), kKeyNotHandled, u"=A2"},
      {"Alt + Return", VKeyStroke(u'\r', kKeyCodeReturn, false, true, false), kKeyNotHandled,
       u"=A2"},
      {"Tab", VKeyStroke(u'\t', kKeyCodeTab, false, false, false), kKeyNotHandled, u"=A2"},
      {"Enter", VKeyStroke(0, kKeyCodeEnter, false, false, false), kKeyNotHandled, u"=A2"},
      {"Backspace", VKeyStroke(0, kKeyCodeBackspace, false, false, false), kKeyHandled, u"=A"},
      {"a key without a character", VKeyStroke(0, kKeyCodeF13, false, false, false),
       kKeyNotHandled, u"=A2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(u"=A2", 3);
    VKeyStroke key = c.key;
    EXPECT_EQ(Field().KeyDown(key), c.fieldAnswer);
    EXPECT_EQ(Held(Field()), c.text);
  }

  // Through the chain: a break leaves the area alone; Return enters the
  // typed text into the current cell.
  Area().SetCurrentCell(1, 1, false, 0);
  Put(u"=A2", 3);
  Field().SetTextChanged(true);
  VKeyStroke shiftReturn(u'\r', kKeyCodeReturn, false, false, true);
  Field().KeyDownChain(shiftReturn);
  EXPECT_EQ(HeldValue(std::unique_ptr<VValue>(Area().GetCellEntryValue(1, 1)).get()), u"(none)") << "the area took the break";
  Put(u"=A2", 3);
  Field().SetTextChanged(true);
  VKeyStroke plainReturn(u'\r', kKeyCodeReturn, false, false, false);
  Field().KeyDownChain(plainReturn);
  std::unique_ptr<VValue> entered(Area().GetCellEntryValue(1, 1));
  EXPECT_EQ(HeldValue(entered.get()), u"=A2") << "the area did not accept the entry";
}

// In a Talo area every key raises the key event flag, even one the field
// leaves; a Lumo area has no event flags.
TEST_F(LinkedFieldTest, EveryKeyRaisesTheKeyFlagInATaloArea) {
  const VKeyStroke keys[] = {VKeyStroke(u'\t', kKeyCodeTab, false, false, false),
                             VKeyStroke(u'x', kKeyCodeLetterA + 23, false, false, false),
                             VKeyStroke(0, kKeyCodeF13, false, false, false)};
  for (const VKeyStroke& k : keys) {
    Area().ClearEventFlags();
    VKeyStroke key = k;
    Field().KeyDown(key);
    EXPECT_TRUE(Area().GetEventFlag(6)) << k.GetKeyCode();
  }
}

TEST_F(LumoLinkedFieldTest, ALumoAreaRaisesNoKeyFlag) {
  Area().ClearEventFlags();
  VKeyStroke key(u'\t', kKeyCodeTab, false, false, false);
  Field().KeyDown(key);
  EXPECT_FALSE(Area().GetEventFlag(6));
}

// A typed character: the formula-entry flag and command 209 follow the
// "=" test.
TEST_F(LinkedFieldTest, TypingFollowsTheFormulaTest) {
  ASSERT_TRUE(Field().RequestFocus());
  struct Case {
    std::u16string before;
    char16_t typed;
    bool formula;
  };
  const Case cases[] = {{u"", u'=', true}, {u"", u'5', false}, {u"=", u'1', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.typed));
    Put(c.before, static_cast<int32_t>(c.before.size()));
    Area().SetFormulaTyping(!c.formula);
    VKeyStroke key(c.typed, kKeyCodeDigit0, false, false, false);
    EXPECT_EQ(Field().KeyDown(key), kKeyHandled);
    EXPECT_EQ(Area().IsFormulaTyping(), c.formula);
    EXPECT_EQ(AcceptCommandEnabled(), c.formula);
  }
}

// --- Insertions ---

// A function name replaces the selection and the caret lands right after
// its "(", at its end without one; the text-changed step follows. The
// display formats of STR# 12281 are not touched.
TEST_F(LinkedFieldTest, AFunctionNameLandsTheCaretInsideItsParentheses) {
  const std::u16string formats = Indexed(12281, 17);
  struct Case {
    const char* name;
    std::u16string text;
    int32_t caret;
    int32_t function;
    std::u16string after;
    int32_t caretAfter;
  };
  const Case cases[] = {
      {"SUM after =", u"=", 1, 17, u"=SUM()", 5},
      {"IF after =", u"=", 1, 1, u"=IF(;;)", 4},
      {"a name without arguments", u"=1+", 3, 11, u"=1+NOW", 6},
      {"in the middle", u"=1+2", 3, 16, u"=1+AVERAGE()2", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.text, c.caret);
    Area().SetFormulaTyping(false);
    EXPECT_TRUE(Field().HandleMessage(nullptr, FormulaField::kInsertFunctionCommand, c.function));
    EXPECT_EQ(Held(Field()), c.after);
    EXPECT_EQ(Caret(), c.caretAfter);
    EXPECT_TRUE(Field().IsTextChanged());
    EXPECT_TRUE(Area().IsFormulaTyping());
    EXPECT_TRUE(AcceptCommandEnabled());
  }
  EXPECT_EQ(Indexed(12281, 17), formats);
}

// The text is drawn into the current cell at once, as it reads.
TEST_F(LinkedFieldTest, AnInsertionIsEchoedInTheCurrentCell) {
  Area().SetCurrentCell(2, 2, false, 0);
  // As in an active window: the area shows its current cell.
  Area().ShowSelection(true);
  h_.Update();
  const std::vector<uint32_t> before = pane_testing::PaneHarness::WindowPixels(h_.Window());
  Put(u"=", 1);
  Field().HandleMessage(nullptr, FormulaField::kInsertFunctionCommand, 17);
  const std::vector<uint32_t> after = pane_testing::PaneHarness::WindowPixels(h_.Window());
  ASSERT_EQ(before.size(), after.size());
  // Only above the field: the field draws itself as well.
  const size_t cellsPart = static_cast<size_t>(kFieldY) * pane_testing::PaneHarness::kClientWidth;
  size_t changed = 0;
  for (size_t i = 0; i < cellsPart; ++i) changed += before[i] != after[i] ? 1 : 0;
  EXPECT_GT(changed, 0u) << "nothing drawn in the cells";
}

// A Lumo area takes its names from STR# 12258.
TEST_F(LumoLinkedFieldTest, ALumoAreaInsertsItsOwnFunctionNames) {
  Put(u"=", 1);
  Field().HandleMessage(nullptr, FormulaField::kInsertFunctionCommand, 12);
  EXPECT_EQ(Held(Field()), u"=" + Indexed(12258, 12));
  EXPECT_TRUE(Area().IsFormulaTyping());
}

// Cell names by their number in the table, host fields as "[table]field"
// from the value's two halves; nothing without the area.
TEST_F(LinkedFieldTest, CellNamesAndHostFieldsReplaceTheSelection) {
  VUniStr255 name;
  name.SetFromUniCString(u"Total");
  Area().SetCellName(2, 3, name);
  name.SetFromUniCString(u"Base");
  Area().SetCellName(1, 1, name);
  host_.Tables().AddTable(3, "Items");
  host_.Tables().AddField(3, 2, standin::HostKind::kString, "Price");
  struct Case {
    const char* name;
    int32_t command;
    intptr_t argument;
    std::u16string after;
  };
  const Case cases[] = {
      {"the first name", FormulaField::kInsertCellNameCommand, 1, u"=Base*2"},
      {"the second name", FormulaField::kInsertCellNameCommand, 2, u"=Total*2"},
      {"no such name", FormulaField::kInsertCellNameCommand, 3, u"=*2"},
      {"a host field", FormulaField::kInsertHostFieldCommand, (3 << 16) | 2, u"=[Items]Price*2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(u"=*2", 1);
    EXPECT_TRUE(Field().HandleMessage(nullptr, c.command, c.argument));
    EXPECT_EQ(Held(Field()), c.after);
  }
  Field().DetachArea();
  Put(u"=*2", 1);
  EXPECT_TRUE(Field().HandleMessage(nullptr, FormulaField::kInsertCellNameCommand, 1));
  EXPECT_EQ(Held(Field()), u"=*2");
}

// --- Lock and focus ---

// A locked field shows the locked cursor, keeps its text and does not
// take the focus from a click; open again, a click focuses it.
TEST_F(LinkedFieldTest, ALockedFieldRefusesTheFocus) {
  Put(u"kept", 0);
  Field().SetLocked(true);
  EXPECT_EQ(Field().GetCursorId(), FormulaField::kLockedCursor);
  h_.Click(Field(), 5, 5);
  EXPECT_FALSE(Field().HasFocus());
  EXPECT_FALSE(Field().RequestFocus());
  EXPECT_EQ(Held(Field()), u"kept");
  Field().SetLocked(false);
  EXPECT_EQ(Field().GetCursorId(), FormulaField::kTextCursor);
  h_.Click(Field(), 5, 5);
  EXPECT_TRUE(Field().HasFocus());
  EXPECT_EQ(Held(Field()), u"kept");
}

// Taking the focus, a Talo field sets command 209 by the "=" test.
TEST_F(LinkedFieldTest, TakingTheFocusSetsTheAnchoringCommand) {
  for (const bool formula : {true, false}) {
    SCOPED_TRACE(formula);
    Area().RequestFocus();
    ASSERT_FALSE(Field().HasFocus());
    Put(formula ? u"=A1" : u"A1", 0);
    h_.Window().FindCommand(SheetArea::kAcceptEntryCommand)->SetEnabled(!formula, 0);
    ASSERT_TRUE(Field().RequestFocus());
    EXPECT_EQ(AcceptCommandEnabled(), formula);
  }
}

// --- The popup ---

// Only a focused field pops up. The cell-name sub-menu lists the named
// cells in table order with their numbers, or the resource's items when
// there are none; a chosen name is inserted.
TEST_F(LinkedFieldTest, ThePopupListsTheNamedCells) {
  VEventState click = h_.PressAt(Field(), 5, 5);
  EXPECT_FALSE(Field().ContextMouseDown(click)) << "without the focus";
  EXPECT_EQ(h_.LastPopup(), nullptr);
  ASSERT_TRUE(Field().RequestFocus());

  VResourceMenu* popup = Field().GetPopupMenu();
  ASSERT_NE(popup, nullptr);
  auto names = [&]() {
    std::vector<std::pair<std::u16string, int32_t>> out;
    VMenu* sub = popup->FindSubMenu(FormulaField::kInsertCellNameCommand);
    if (sub == nullptr) return out;
    for (int32_t i = 1; i <= sub->ItemCount(); ++i) {
      VMenuItem* item = sub->ItemAt(i);
      VUniStr255 text;
      item->GetText(text);
      std::u16string shown;
      for (int32_t k = 1; k <= text.GetLength(); ++k) shown += text.GetCharAt(k);
      out.emplace_back(shown, item->GetArgument());
    }
    return out;
  };
  h_.ChooseMenuItem(w32::hooks::MenuChoice::Nothing());
  EXPECT_TRUE(Field().ContextMouseDown(click));
  EXPECT_NE(h_.LastPopup(), nullptr);
  ASSERT_EQ(names().size(), 1u);
  EXPECT_NE(names()[0].first, u"") << "the items of XMNU 12127";

  VUniStr255 name;
  name.SetFromUniCString(u"Total");
  Area().SetCellName(2, 3, name);
  name.SetFromUniCString(u"Base");
  Area().SetCellName(1, 1, name);
  Put(u"=", 1);
  h_.ChooseMenuItem(w32::hooks::MenuChoice::Text("Total"));
  EXPECT_TRUE(Field().ContextMouseDown(click));
  const std::vector<std::pair<std::u16string, int32_t>> listed = {{u"Base", 1}, {u"Total", 2}};
  EXPECT_EQ(names(), listed);
  EXPECT_EQ(Held(Field()), u"=Total");
  EXPECT_TRUE(Field().IsTextChanged());
}

// With host fields, the second sub-menu becomes the host's field menu
// under STR# 12260 item 42, without the excluded kinds; a chosen field is
// inserted.
TEST_F(LinkedFieldTest, ThePopupOffersTheHostsFields) {
  host_.Tables().AddTable(1, "Items");
  host_.Tables().AddField(1, 1, standin::HostKind::kString, "Name");
  host_.Tables().AddField(1, 2, standin::HostKind::kFieldPicture, "Photo");
  ASSERT_TRUE(Field().RequestFocus());
  Field().PreparePopupMenu();
  VMenu* fields = Field().GetPopupMenu()->FindSubMenu(FormulaField::kInsertHostFieldCommand);
  ASSERT_NE(fields, nullptr);
  VUniHandleString title;
  fields->GetTitle(title);
  std::u16string shown;
  for (int32_t i = 1; i <= title.GetLength(); ++i) shown += title.GetCharAt(i);
  EXPECT_EQ(shown, Indexed(12260, 42));
  EXPECT_NE(shown, u"");
  ASSERT_EQ(fields->ItemCount(), 1) << "one table";

  Put(u"=", 1);
  VEventState click = h_.PressAt(Field(), 5, 5);
  h_.ChooseMenuItem(w32::hooks::MenuChoice::Text("Photo"));
  Field().ContextMouseDown(click);
  EXPECT_EQ(Held(Field()), u"=") << "a picture field is left out";
  h_.ChooseMenuItem(w32::hooks::MenuChoice::Text("Name"));
  Field().ContextMouseDown(click);
  EXPECT_EQ(Held(Field()), u"=[Items]Name");
}

/// A package that keeps host data imports off.
class ImportsOffPackage : public VPackage, public HostImportSwitch {
 public:
  bool IsImportOff() const override { return true; }
};

// With imports off the second sub-menu holds the resource's items instead
// of the host's fields; without any host field it stays as it was.
TEST_F(LinkedFieldTest, ImportsOffOrNoFieldsKeepTheHostFieldsOut) {
  auto shown = [&]() {
    std::vector<std::u16string> out;
    VMenu* sub = Field().GetPopupMenu()->FindSubMenu(FormulaField::kInsertHostFieldCommand);
    if (sub == nullptr) return out;
    for (int32_t i = 1; i <= sub->ItemCount(); ++i) {
      VUniStr255 text;
      sub->ItemAt(i)->GetText(text);
      std::u16string item;
      for (int32_t k = 1; k <= text.GetLength(); ++k) item += text.GetCharAt(k);
      out.push_back(item);
    }
    return out;
  };
  const std::vector<std::u16string> fromResource = shown();
  ASSERT_EQ(fromResource.size(), 1u);

  Field().PreparePopupMenu();
  EXPECT_EQ(shown(), fromResource) << "no host field at all";

  host_.Tables().AddTable(1, "Items");
  host_.Tables().AddField(1, 1, standin::HostKind::kString, "Name");
  {
    ImportsOffPackage package;
    VPackage::SetPackage(&package);
    Field().PreparePopupMenu();
    VPackage::SetPackage(&session_.Package());
  }
  EXPECT_EQ(shown(), fromResource) << "imports off";
  Field().PreparePopupMenu();
  EXPECT_EQ(shown(), std::vector<std::u16string>{u"Items"}) << "the host's fields";
}

// A Lumo area's popup offers the Lumo function names.
TEST_F(LumoLinkedFieldTest, ALumoAreaHasItsOwnPopup) {
  VResourceMenu* popup = Field().GetPopupMenu();
  ASSERT_NE(popup, nullptr);
  ASSERT_GT(popup->ItemCount(), 0);
  VMenuItem* first = popup->ItemAt(1);
  EXPECT_EQ(first->GetArgument(), 1);
  VUniStr255 text;
  first->GetText(text);
  std::u16string shown;
  for (int32_t k = 1; k <= text.GetLength(); ++k) shown += text.GetCharAt(k);
  EXPECT_EQ(shown, Indexed(12258, 1));
}

}  // namespace

}  // namespace formula_field_link_test
