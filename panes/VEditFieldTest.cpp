/*
 * Drives an in-place text editor through a window harness that delivers clicks and keys and
 * records the messages reaching the window. A click creates the inner text field, typing changes
 * that field's text, and Return, Enter or a departing focus sends the result to the bound command,
 * where the window's onMessage handler may accept, refuse, rewrite, or delete the field or window.
 * The expectations therefore compare states that can differ: the inner field's text, the command's
 * text, the modified flag and the focus. Handlers and recorded messages live in the window, so a
 * test that repeats a scenario has to clear them between rounds.
 */
#include "panes/VEditField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "panes/CommandTestSupportPrivate.h"
#include "panes/TextEditModule.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VCommandTarget.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextField.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/Scrap.h"
#include "testing/panes/PaneHarness.h"

namespace vedit_field_test {

namespace {

using command_testing::Str;
using command_testing::Text;
using pane_testing::PaneHarness;

// The window's commands and key bindings: 20 "Save" on Ctrl+S.
constexpr int16_t kWindowCommands = 300;
constexpr int16_t kWindowKeys = 300;
constexpr int32_t kSave = 20;
// Commands the tests add: the edited text, a neighbour's, the templates'.
constexpr int32_t kTemplateCommand = 40;
constexpr int32_t kName = 41;
constexpr int32_t kOther = 42;

// Templates (PanesEdit.r): each at (10, 20), 120 x 22.
constexpr int16_t kEditSignedInteger = 230;
constexpr int16_t kEditInteger = 231;
constexpr int16_t kEditSignedNumber = 232;
constexpr int16_t kEditNumber = 233;
constexpr int16_t kEditPlain = 234;
// Still supplies place, title and command; it is the filter alone that comes out null.
constexpr int16_t kEditOtherKind = 235;
// Expected to behave just like an absent template: no place, no title and command 0.
constexpr int16_t kEditShort = 236;
// Leaves the field at the size a new pane has, which in this harness is the window's client size.
constexpr int16_t kEditUnsized = 237;
constexpr int16_t kEditAbsent = 239;
constexpr int32_t kFieldX = 10;
constexpr int32_t kFieldY = 20;
constexpr int32_t kFieldWidth = 120;
constexpr int32_t kFieldHeight = 22;

// Reads the editor's live text, which differs from CommandText between typing and commit.
std::string TextOf(VTextFieldPane& field) {
  VUniHandleString text;
  field.GetText(text);
  return Text(text);
}

// Both ends start at -1, so a GetSelection that wrote nothing could not pass for an empty
// selection at 0.
std::pair<int32_t, int32_t> Selection(const VTextFieldPane& field) {
  int32_t start = -1;
  int32_t end = -1;
  field.GetSelection(&start, &end);
  return {start, end};
}

/// Edit fields in the harness window, whose commands are the window's
/// 'XCOM' 300 and the three the tests add. The shared world and the scrap
/// are left as they were found.
class EditFieldTest : public ::testing::Test {
 protected:
  // The harness is a member, so it exists before the worlds are counted here and outlives
  // TearDown; worlds it holds count on both sides. Emptying the global first means the test starts
  // without a shared world left by earlier code.
  void SetUp() override {
    savedWorld_ = std::exchange(gTextEditSharedWorld, 0);
    worldsBefore_ = tbport::hooks::LiveOffscreenWorldCount();
    tbport::hooks::ResetScrap();
    h.Window().LoadCommands(File(), kWindowCommands, kWindowKeys);
    for (const auto& [number, name] : {std::pair{kTemplateCommand, "Template"},
                                       std::pair{kName, "Name"}, std::pair{kOther, "Other"}}) {
      VUniStr255 text = Str(name);
      // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests can
      // dereference Command(kName) without checking it.
      ASSERT_NE(h.Window().Commands()->Add(number, text), nullptr);
    }
  }
  // The module teardown comes before the restore, so the global it finds is the one this test left
  // and not the saved one. The world count is compared last, when nothing the text fields shared
  // should remain.
  void TearDown() override {
    TextEditModuleTeardown();
    gTextEditSharedWorld = savedWorld_;
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worldsBefore_);
    tbport::hooks::ResetScrap();
  }

  static VResourceFile* File() { return GetPlugInResourceFile(); }
  VCommand* Command(int32_t number) { return h.Window().FindCommand(number); }
  // Asks for no redraw, so a test that looks at pixels afterwards must invalidate the field or
  // call CommandChanged itself. The command must exist.
  void SetText(int32_t number, const char* text) {
    VUniStr255 string = Str(text);
    Command(number)->SetTextValue(nullptr, string, kRedrawNone);
  }
  // A command without a value reads as "", the same as one holding empty text.
  std::string CommandText(int32_t number) {
    VUniHandleString text;
    if (VValue* value = Command(number)->GetValue()) value->GetText(text, nullptr);
    return Text(text);
  }
  /// A field at (10, 20), 120 x 22, without a filter, on the command.
  VEditField* MakeField(int32_t command) {
    // The window is the parent and takes the field along when it is dropped, so most tests never
    // delete it. The command passed here replaces the template's own, 40, unless it is 0.
    return new VEditField(&h.Window(), nullptr, File(), kEditPlain, command);
  }
  /// A second field below the first, for the focus to go to.
  VEditField* MakeNeighbour() {
    auto* field = MakeField(kOther);
    // The new top is 60, clear of the first field, which spans 20 to 42.
    field->MoveTo(kFieldX, kFieldY + 40, kRedrawNone);
    return field;
  }
  /// The messages of a command number that reached the window.
  int32_t Sent(int32_t number) { return static_cast<int32_t>(h.MessagesOf(number).size()); }
  // The group's current pane is the edit field itself even while its inner text field takes the
  // keys; null when nothing has the focus.
  VPane* Focus() { return h.Window().FocusGroup()->GetCurrentPane(); }

  PaneHarness h;

 private:
  ToolboxOffscreenWorld savedWorld_ = 0;
  size_t worldsBefore_ = 0;
};

// --- Focus life cycle -------------------------------------------------------------------

TEST_F(EditFieldTest, AClickMakesTheTextFieldAndTheFocusGoingDeletesIt) {
  SetText(kName, "abc");
  VEditField* field = MakeField(kName);
  // Gives Tab another field to move the focus to.
  MakeNeighbour();
  EXPECT_EQ(field->GetCursorId(), 1);
  EXPECT_EQ(field->GetTextField(), nullptr);

  // The point counts from the pane's own corner: (30, 10) in window coordinates would lie above
  // this field, which starts at y 20.
  h.Click(*field, 30, 10);
  VTextFieldPane* text = field->GetTextField();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Focus(), field);
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  // The position is relative to the edit field. With an inset of 2 on each edge, 120 x 22 leaves
  // 116 x 18.
  text->GetPosition(&x, &y);
  text->GetSize(&width, &height);
  EXPECT_EQ(std::vector<int32_t>({x, y, width, height}),
            std::vector<int32_t>({2, 2, kFieldWidth - 4, kFieldHeight - 4}));
  EXPECT_EQ(TextOf(*text), "abc");
  EXPECT_EQ(Selection(*text), std::make_pair(0, 3));
  EXPECT_FALSE(text->GetModified());
  EXPECT_TRUE(text->HasFocus());

  // Resizing carries the text field along.
  field->SetSize(40, 20, kRedrawNone);
  // The inset stays 2 on each edge: 40 x 20 becomes 36 x 16.
  text->GetPosition(&x, &y);
  text->GetSize(&width, &height);
  EXPECT_EQ(std::vector<int32_t>({x, y, width, height}), std::vector<int32_t>({2, 2, 36, 16}));
  field->SetSize(kFieldWidth, kFieldHeight, kRedrawNone);

  // Tab deletes the text field, which leaves the raw pointer dangling; the guard can report that
  // without reading through it.
  const VPaneGuard textAlive(text);
  EXPECT_EQ(h.Key(kKeyCodeTab), kKeyHandled);
  EXPECT_FALSE(textAlive.IsAlive());
  EXPECT_EQ(field->GetTextField(), nullptr);
  EXPECT_NE(Focus(), field);
  // Messages were not cleared in this test, so this covers the click, the resizing and the Tab:
  // text that was not modified is not sent.
  EXPECT_EQ(Sent(kName), 0);
}

TEST_F(EditFieldTest, TheIdleBoxShowsTheCommandsText) {
  VEditField* field = MakeField(kName);
  // Three pixels in from each edge keeps the box's frame out of the count: columns 13 to 127, rows
  // 23 to 39.
  const w32::RECT inside{kFieldX + 3, kFieldY + 3, kFieldX + kFieldWidth - 3,
                         kFieldY + kFieldHeight - 3};
  // Pending redraws are flushed before the pixels are read. One pixel at the far right, (126, 24),
  // serves as the background colour that ink is told apart from.
  auto ink = [&] {
    h.Update();
    // The far right of the box stays clear of a short text.
    return h.InkColumns(inside, h.Pixel(inside.right - 1, inside.top + 1));
  };
  SetText(kName, "");
  // SetText asked for no redraw, so without this the box would keep its earlier pixels.
  field->Invalidate(kRedrawLater);
  EXPECT_TRUE(ink().empty()) << h.Art(inside);

  SetText(kName, "abc");
  field->CommandChanged(kRedrawLater);
  const std::vector<int32_t> columns = ink();
  ASSERT_FALSE(columns.empty()) << h.Art(inside);
  // With inside.left at 13, the last inked column must be below 53, which shows the text sits at
  // the left and leaves the background sample clear.
  EXPECT_LT(columns.back(), inside.left + 40) << h.Art(inside);

  // Edited and left, the box shows the text again.
  h.Click(*field, 30, 10);
  // Moves the focus without a key. Nothing was typed, so the command's text is unchanged and the
  // same columns must be inked again.
  MakeNeighbour()->RequestFocus();
  EXPECT_EQ(field->GetTextField(), nullptr);
  EXPECT_EQ(ink(), columns) << h.Art(inside);
}

// --- Commit ---------------------------------------------------------------------------------

TEST_F(EditFieldTest, CommitTable) {
  // kRefuses leaves the message unhandled, which the field takes as a rejection. kRewrites puts
  // "012" into the command before accepting, so the field must show the command's version and not
  // what was typed.
  enum class Handler { kAccepts, kRefuses, kRewrites };
  struct Case {
    const char* name;
    // Empty means no typing, so the text stays unmodified and the commit has nothing to send.
    const char* typed;
    int16_t key;
    uint16_t modifiers;
    Handler handler;
    // A refused Tab answers kKeyNotHandled because the focus stays put, while a refused Return
    // still counts as handled.
    int32_t answer;
    int32_t sends;
    const char* commandText;
    bool editing;           // the field keeps its text field and the focus
    const char* fieldText;  // while editing
    bool modified;
  };
  // Take "refused on Tab": the click selects all of "abc", typing replaces it with "12", and Tab
  // asks to commit. One message goes out and nobody handles it, so "abc" returns, the focus stays
  // and the modified flag remains set. That flag matters: were it cleared, the next request to
  // leave would find nothing to send and let the focus go.
  const Case kCases[] = {
      {"typed, then Tab", "12", kKeyCodeTab, 0, Handler::kAccepts, kKeyHandled, 1, "12", false,
       "", false},
      {"Tab without typing", "", kKeyCodeTab, 0, Handler::kAccepts, kKeyHandled, 0, "abc", false,
       "", false},
      {"refused on Tab", "12", kKeyCodeTab, 0, Handler::kRefuses, kKeyNotHandled, 1, "abc", true,
       "abc", true},
      {"rewritten on Return", "12", kKeyCodeReturn, 0, Handler::kRewrites, kKeyHandled, 1, "012",
       true, "012", false},
      {"typed, then Return", "12", kKeyCodeReturn, 0, Handler::kAccepts, kKeyHandled, 1, "12",
       true, "12", false},
      {"typed, then Enter", "12", kKeyCodeEnter, 0, Handler::kAccepts, kKeyHandled, 1, "12", true,
       "12", false},
      {"Return without typing", "", kKeyCodeReturn, 0, Handler::kAccepts, kKeyHandled, 0, "abc",
       true, "abc", false},
      {"refused on Return", "12", kKeyCodeReturn, 0, Handler::kRefuses, kKeyHandled, 1, "abc",
       true, "abc", true},
      // Keys the text field leaves go on unmarked: Up, then Tab, sends nothing.
      {"Up without typing", "", kKeyCodeUpArrow, 0, Handler::kAccepts, kKeyNotHandled, 0, "abc",
       true, "abc", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetText(kName, "abc");
    VEditField* field = MakeField(kName);
    VEditField* neighbour = MakeNeighbour();
    // The rows share one window, so messages from the row before would spoil this row's count.
    h.Window().messages.clear();
    // Captures the row and the field pointer by reference, so it has to be removed before this
    // iteration ends. Codes other than kName are left unhandled.
    h.Window().onMessage = [&](VStreamable* sender, int32_t code, intptr_t) {
      if (code != kName) return false;
      EXPECT_EQ(sender, field);
      if (c.handler == Handler::kRefuses) return false;
      if (c.handler == Handler::kRewrites) SetText(kName, "012");
      return true;
    };
    h.Click(*field, 30, 10);
    h.Type(c.typed);
    EXPECT_EQ(h.Key(c.key, c.modifiers), c.answer);
    // Counted before the CanLoseFocus call below, which commits a second time and in refused rows
    // sends another message.
    EXPECT_EQ(Sent(kName), c.sends);
    EXPECT_EQ(CommandText(kName), c.commandText);
    VTextFieldPane* text = field->GetTextField();
    EXPECT_EQ(text != nullptr, c.editing);
    // The text field and the focus go together: a row that keeps one must keep both.
    EXPECT_EQ(Focus() == field, c.editing);
    if (text != nullptr) {
      EXPECT_EQ(TextOf(*text), c.fieldText);
      EXPECT_EQ(text->GetModified(), c.modified);
      EXPECT_EQ(field->IsModified(), c.modified);
      // Whatever the focus group asks next commits again, with the same
      // outcome.
      EXPECT_EQ(field->CanLoseFocus(), c.handler != Handler::kRefuses);
    }
    // Taken out before the deletions, so no message sent from here on can reach a handler that
    // refers to this row's field.
    h.Window().onMessage = nullptr;
    delete field;
    delete neighbour;
  }
}

TEST_F(EditFieldTest, CommandKeysReachTheBindingsUnmarked) {
  SetText(kName, "abc");
  VEditField* field = MakeField(kName);
  h.Click(*field, 30, 10);
  h.Window().messages.clear();
  // The click left "abc" selected, so an S taken as typing would have replaced it. The unchanged
  // text below shows the key passed through the text field to the window's binding.
  EXPECT_EQ(h.Key('S', tbport::kCommandKey), kKeyHandled);
  EXPECT_EQ(Sent(kSave), 1);
  EXPECT_EQ(Sent(kName), 0);
  ASSERT_NE(field->GetTextField(), nullptr);
  EXPECT_FALSE(field->GetTextField()->GetModified());
  EXPECT_EQ(TextOf(*field->GetTextField()), "abc");
}

// The handler's storage goes with the window: nothing is read after. On
// Tab the window's focus group goes too, from under its own Tab walk.
class EditFieldClosingTest : public EditFieldTest, public testing::WithParamInterface<int32_t> {};

TEST_P(EditFieldClosingTest, AHandlerThatClosesTheWindowOnCommit) {
  VEditField* field = MakeField(kName);
  h.Click(*field, 30, 10);
  h.Type("12");
  // The field dies inside the key call, so afterwards it may be asked about only through the
  // guard.
  const VPaneGuard alive(field);
  h.Window().onMessage = [this](VStreamable*, int32_t code, intptr_t) {
    if (code != kName) return false;
    h.DropWindow();
    return true;
  };
  // The answer must come back as handled although the pane that received the key no longer exists.
  // Code on the way out therefore cannot consult the field's members once the message has been
  // sent.
  EXPECT_EQ(h.Key(GetParam()), kKeyHandled);
  EXPECT_FALSE(alive.IsAlive());
}

// The keys take two routes to the same commit: Return and Enter from the field's KeyDown, Tab from
// the focus group asking whether the focus may leave.
INSTANTIATE_TEST_SUITE_P(CommitKeys, EditFieldClosingTest,
                         testing::Values(kKeyCodeReturn, kKeyCodeEnter, kKeyCodeTab));

TEST_F(EditFieldTest, AHandlerThatDeletesTheFieldOnEnter) {
  VEditField* field = MakeField(kName);
  h.Click(*field, 30, 10);
  h.Type("12");
  const VPaneGuard alive(field);
  h.Window().onMessage = [](VStreamable* sender, int32_t code, intptr_t) {
    if (code != kName) return false;
    // The sender is the field, so it is destroyed in the middle of its own commit, this time with
    // the window still alive.
    delete sender;
    return true;
  };
  EXPECT_EQ(h.Key(kKeyCodeEnter), kKeyHandled);
  EXPECT_FALSE(alive.IsAlive());
  // The surviving focus group must have let go of the deleted pane; a pointer kept here would
  // dangle.
  EXPECT_EQ(Focus(), nullptr);
  h.Window().onMessage = nullptr;
}

TEST_F(EditFieldTest, TheFieldHoldsWhatTheValueHolds) {
  SetText(kName, "abc");
  VEditField* field = MakeField(kName);
  MakeNeighbour();
  // Accepts the name so that each Tab stores the text and lets the focus leave.
  h.Window().onMessage = [](VStreamable*, int32_t code, intptr_t) { return code == kName; };

  // Typed: the keys past the value's 255 characters are not taken.
  h.Click(*field, 30, 10);
  // Of 300 typed characters the first 255 stay and the other 45 are turned away.
  h.Type(std::string(300, '7'));
  ASSERT_NE(field->GetTextField(), nullptr);
  EXPECT_EQ(TextOf(*field->GetTextField()), std::string(255, '7'));
  h.Key(kKeyCodeTab);
  EXPECT_EQ(CommandText(kName), std::string(255, '7'));

  // Pasted: cut to what is left of the 255.
  const std::string scrap(300, '8');
  tbport::PutScrap(tbport::kScrapText, scrap.data(), scrap.size());
  h.Click(*field, 30, 10);
  ASSERT_NE(field->GetTextField(), nullptr);
  // The click selected all 255 characters, so the paste replaces them and has room for 255 of the
  // scrap's 300. With a bare caret in the full text there would be no room at all.
  field->HandleMessage(nullptr, kEditPaste, 0);
  EXPECT_EQ(TextOf(*field->GetTextField()), std::string(255, '8'));

  // A value that holds more lets the field hold more.
  h.Key(kKeyCodeTab);
  VUniHandleString longer;
  longer.SetFromWinCString("x");
  // The command gets a clone because the local string ends with this test body.
  Command(kName)->SetValue(nullptr, longer.Clone(), true, kRedrawNone);
  h.Click(*field, 30, 10);
  field->HandleMessage(nullptr, kEditPaste, 0);
  // The selected "x" is replaced, and all 300 pasted characters fit: the limit follows the
  // command's current value and is not fixed at 255.
  EXPECT_EQ(TextOf(*field->GetTextField()), scrap);
}

// --- Values, edit commands and hiding ------------------------------------------------------

TEST_F(EditFieldTest, ANumberBecomesItsText) {
  Command(kName)->SetValue(nullptr, new VLong(42), true, kRedrawNone);
  VEditField* field = MakeField(kName);
  const w32::RECT inside{kFieldX + 3, kFieldY + 3, kFieldX + kFieldWidth - 3,
                         kFieldY + kFieldHeight - 3};
  // Every control on the command hears of the new value.
  auto* other = new VEditField(&h.Window(), kName);
  // Cleared first, so the flag found set later must come from EnsureCommandValue.
  other->SetValueChanged(false);
  field->EnsureCommandValue();
  // CommandText reads through VValue whatever the kind, so the change of kind needs its own check.
  EXPECT_EQ(Command(kName)->GetValue()->GetKind(), kTextKind);
  EXPECT_EQ(CommandText(kName), "42");
  EXPECT_TRUE(other->IsValueChanged());
  // Removed before drawing, so the ink tested below comes from the first field.
  delete other;
  field->Invalidate(kRedrawLater);
  h.Update();
  EXPECT_FALSE(h.InkColumns(inside, h.Pixel(inside.right - 1, inside.top + 1)).empty())
      << h.Art(inside);

  // A text value stays the object it is.
  VValue* text = Command(kName)->GetValue();
  // Compares the pointer, not the text: replacing the value with an equal one would break code
  // that holds on to it.
  field->EnsureCommandValue();
  EXPECT_EQ(Command(kName)->GetValue(), text);
}

TEST_F(EditFieldTest, EditCommandsReachTheTextFieldOnlyWhileEditing) {
  SetText(kName, "abc");
  VEditField* field = MakeField(kName);
  // While idle the field passes each command up the chain. It reaches the window once, and with no
  // handler installed there the answer is false.
  for (const int32_t code : {kEditCut, kEditCopy, kEditPaste, kEditUndo}) {
    h.Window().messages.clear();
    EXPECT_FALSE(field->HandleMessage(field, code, 0));
    EXPECT_EQ(Sent(code), 1) << code;
  }
  EXPECT_EQ(field->GetEditFlags(), 0);
  EXPECT_FALSE(field->AcceptsScrapType(tbport::kScrapText));

  h.Click(*field, 30, 10);
  h.Window().messages.clear();
  // The click selected "abc", so the cut empties the field and puts those three bytes on the
  // scrap. The window sees no message because the text field handled it.
  EXPECT_TRUE(field->HandleMessage(field, kEditCut, 0));
  EXPECT_EQ(Sent(kEditCut), 0);
  EXPECT_EQ(TextOf(*field->GetTextField()), "");
  EXPECT_EQ(tbport::GetScrap(tbport::kScrapText), std::vector<uint8_t>({'a', 'b', 'c'}));
  EXPECT_TRUE(field->IsModified());
  EXPECT_TRUE(field->AcceptsScrapType(tbport::kScrapText));
  EXPECT_NE(field->GetEditFlags() & kEditCanUndo, 0);
}

TEST_F(EditFieldTest, HidingAFocusedFieldReportsTheLossOnce) {
  VEditField* field = MakeField(kName);
  h.Click(*field, 30, 10);
  ASSERT_EQ(Focus(), field);
  h.Window().messages.clear();
  field->Show(false);
  // The second call finds the focus flag already dropped and must not report again.
  field->Show(false);
  int32_t lost = 0;
  for (const auto& message : h.Window().messages) {
    // The sender is compared too, so a loss reported by another pane, such as the inner text
    // field, is not counted.
    if (message.code == kMsgLostFocus && message.sender == field) ++lost;
  }
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(field->HasFocus());
  EXPECT_EQ(Focus(), nullptr);
  // Keys no longer reach it.
  VKeyStroke key(u'1', kKeyCodeNone, false, false, false);
  // Called directly and not through h.Key, so it is the field's own refusal that is tested and not
  // the missing focus route.
  EXPECT_EQ(field->KeyDown(key), kKeyNotHandled);
}

TEST_F(EditFieldTest, ADisabledOrUnfocusableFieldIgnoresClicks) {
  VEditField* field = MakeField(kName);
  Command(kName)->SetEnabled(false, kRedrawNone);
  h.Click(*field, 30, 10);
  EXPECT_EQ(field->GetTextField(), nullptr);
  // Enabled again so that the next part depends on focusability alone.
  Command(kName)->SetEnabled(true, kRedrawNone);

  field->SetFocusable(false);
  EXPECT_EQ(field->GetCursorId(), 0);
  h.Click(*field, 30, 10);
  EXPECT_EQ(field->GetTextField(), nullptr);
  field->SetFocusable(true);
  EXPECT_EQ(field->GetCursorId(), 1);
  h.Click(*field, 30, 10);
  EXPECT_NE(field->GetTextField(), nullptr);
}

TEST_F(EditFieldTest, ACloneEditsTheSameCommandWithoutTheEditorsText) {
  SetText(kName, "abc");
  VEditField* field = MakeField(kName);
  // Clone returns a VPane pointer; the cast proves that the copy is a real edit field and not a
  // plainer pane.
  auto* copy = dynamic_cast<VEditField*>(field->Clone(&h.Window(), 0));
  ASSERT_NE(copy, nullptr);
  // The same command object, not a duplicate, so an edit made in either field lands in one value.
  EXPECT_EQ(copy->GetCommand(), Command(kName));
  EXPECT_TRUE(copy->IsFocusable());
  EXPECT_EQ(copy->GetCursorId(), 1);
  EXPECT_EQ(copy->GetTextField(), nullptr);
  h.Click(*copy, 30, 10);
  ASSERT_NE(copy->GetTextField(), nullptr);
  EXPECT_EQ(TextOf(*copy->GetTextField()), "abc");
}

// --- Templates --------------------------------------------------------------------------

TEST_F(EditFieldTest, TemplatesPlaceTitleAndFilter) {
  struct Case {
    int16_t id;
    bool placed;
    const char* title;
    const char* filter;  // the class's name, or "" for none
  };
  const Case kCases[] = {
      {kEditSignedInteger, true, "Amount", "signed integer"},
      {kEditInteger, true, "Count", "integer"},
      {kEditSignedNumber, true, "Price", "signed number"},
      {kEditNumber, true, "Rate", "number"},
      {kEditPlain, true, "", ""},
      {kEditOtherKind, true, "Other", ""},
      {kEditShort, false, "", ""},
      {kEditAbsent, false, "", ""},
  };
  // A dynamic_cast also matches derived classes, so the order of these tests decides the name
  // should one filter class derive from another.
  auto filterName = [](VKeyFilter* filter) -> std::string {
    if (filter == nullptr) return "";
    if (dynamic_cast<VSignedIntegerFilter*>(filter)) return "signed integer";
    if (dynamic_cast<VIntegerFilter*>(filter)) return "integer";
    if (dynamic_cast<VSignedNumberFilter*>(filter)) return "signed number";
    if (dynamic_cast<VNumberFilter*>(filter)) return "number";
    return "other";
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // Command 0 lets the template's number stand, which is how the placed rows come to 40.
    auto* field = new VEditField(&h.Window(), nullptr, File(), c.id, 0);
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0;
    field->GetPosition(&x, &y);
    field->GetSize(&width, &height);
    if (c.placed) {
      EXPECT_EQ(std::vector<int32_t>({x, y, width, height}),
                std::vector<int32_t>({kFieldX, kFieldY, kFieldWidth, kFieldHeight}));
      EXPECT_EQ(field->GetCommandId(), kTemplateCommand);
    } else {
      // Missing: where a new pane is, with the window's size.
      EXPECT_EQ(std::vector<int32_t>({x, y, width, height}),
                std::vector<int32_t>({0, 0, PaneHarness::kClientWidth,
                                      PaneHarness::kClientHeight}));
      // With neither a template nor an argument to supply a number, the field stays unbound.
      EXPECT_EQ(field->GetCommandId(), 0);
    }
    // No title object and an empty title count as the same here.
    VString* title = field->GetTitle();
    EXPECT_EQ(title != nullptr ? Text(*title) : std::string(), c.title);
    EXPECT_EQ(filterName(field->GetKeyFilter()), c.filter);
    // The tag is the requested template id even when that template could not be used.
    EXPECT_EQ(field->GetTag(), c.id);
    delete field;
  }

  // A template without a size keeps the field's.
  auto* unsized = new VEditField(&h.Window(), nullptr, File(), kEditUnsized, 0);
  int32_t width = 0;
  int32_t height = 0;
  unsized->GetSize(&width, &height);
  EXPECT_EQ(std::make_pair(width, height),
            std::make_pair(PaneHarness::kClientWidth, PaneHarness::kClientHeight));
  delete unsized;
}

TEST_F(EditFieldTest, TheIntegerFilterTurnsLettersAway) {
  // The field below is bound to this command by its template, so the editor opens empty.
  SetText(kTemplateCommand, "");
  auto* field = new VEditField(&h.Window(), nullptr, File(), kEditInteger, 0);
  h.Click(*field, 30, 10);
  ASSERT_NE(field->GetTextField(), nullptr);
  // One filter object serves both: the edit field owns it and the text field borrows it.
  EXPECT_EQ(field->GetTextField()->GetKeyFilter(), field->GetKeyFilter());
  // The letter is dropped and the digits after it still go in, giving "123".
  h.Type("12a3");
  EXPECT_EQ(TextOf(*field->GetTextField()), "123");

  // A new filter replaces the old one in the text field too.
  field->SetKeyFilter(nullptr);
  // The edit field owns the filter, so a text field left pointing at the old one would use it
  // after its deletion.
  EXPECT_EQ(field->GetTextField()->GetKeyFilter(), nullptr);
  h.Type("a");
  // Changing the filter leaves the text and caret alone, so the letter is appended to "123".
  EXPECT_EQ(TextOf(*field->GetTextField()), "123a");
}

}  // namespace

}  // namespace vedit_field_test
