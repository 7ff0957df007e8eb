/*
 * These tests send keys to a focused drop-down list in a test window and compare three things: the
 * key's answer, the number of commands that reached the window and the command's text. KeyWorld
 * builds the list, a second focusable pane and a window that accepts commands; individual tests
 * swap the window's handler to refuse, alter or delete. Keys go either directly to the list's
 * KeyDown or through the window helper, which also lets Tab move the focus.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/shapes/VRectShape.h"
#include "panes/DropDownTestSupportPrivate.h"
#include "panes/VDropDownList.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneMessage.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextField.h"

namespace vdrop_down_list_keys_test {

// Keys and commits of a focused drop-down list whose list is closed.
namespace {

using namespace dropdown_testing;

constexpr int32_t kWoodsCommand = 248;
constexpr int32_t kEditableCommand = 249;

/// A pane the focus can move to.
class Neighbour : public VPane {
 public:
  explicit Neighbour(VContainerPane* parent) : VPane(parent, nullptr) {
    MoveTo(300, 300, kRedrawNone);
    SetSize(40, 20, kRedrawNone);
    // Without this the pane could not receive the focus when Tab leaves the list.
    SetFocusable(true);
  }
};

struct KeyWorld {
  explicit KeyWorld(int16_t templateId) {
    list = w.Make(templateId);
    neighbour = new Neighbour(&w.h.Window());
    EXPECT_TRUE(list->RequestFocus());
    // Messages from construction and focusing are dropped, so the counts in the tests begin at
    // zero.
    w.h.Window().messages.clear();
    // The window takes every command.
    w.h.Window().onMessage = [](VStreamable*, int32_t, intptr_t) { return true; };
  }
  // The stroke goes straight to the list, so an unhandled Tab shows up as an answer and moves no
  // focus.
  int32_t Key(int16_t keyCode) {
    VKeyStroke stroke(0, keyCode, false, false, false);
    return list->KeyDown(stroke);
  }
  std::string FieldText() {
    VUniStr255 text;
    // With no text field the result is an empty string.
    if (list->GetTextField() != nullptr) list->GetTextField()->GetText(text);
    return Text(text);
  }

  DropDownWorld w;
  VDropDownList* list = nullptr;
  Neighbour* neighbour = nullptr;
};

TEST(VDropDownListKeys, ReturnAndTabCommitTheChoiceEscapeDoesNot) {
  struct Case {
    const char* what;
    int16_t key;
    int32_t answer;
    int32_t sent;
  };
  const Case kCases[] = {
      {"Return", kKeyCodeReturn, kKeyHandled, 1},
      {"Enter", kKeyCodeEnter, kKeyHandled, 1},
      {"Tab is left to the focus group", kKeyCodeTab, kKeyNotHandled, 1},
      {"Escape on a closed list", kKeyCodeEscape, kKeyNotHandled, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps the count of sent commands separate.
    KeyWorld k(kWoods);
    EXPECT_EQ(k.Key(c.key), c.answer);
    EXPECT_EQ(k.w.Sent(kWoodsCommand), c.sent);
    EXPECT_EQ(k.w.CommandText(kWoodsCommand), "cedar");
    EXPECT_FALSE(k.list->IsPopupOpen());
  }
}

TEST(VDropDownListKeys, TypedTextCommitsOnceOnReturnAndTabMovesOn) {
  KeyWorld k(kEditableWoods);
  ASSERT_NE(k.list->GetTextField(), nullptr);
  EXPECT_EQ(k.FieldText(), "cedar");
  // Gaining the focus selected all of "cedar", so the typed letters replace it.
  k.w.h.Type("du");
  EXPECT_EQ(k.FieldText(), "du");
  EXPECT_TRUE(k.list->IsModified());
  EXPECT_EQ(k.w.h.Key(kKeyCodeReturn), kKeyHandled);
  EXPECT_EQ(k.w.Sent(kEditableCommand), 1);
  EXPECT_EQ(k.w.CommandText(kEditableCommand), "du");
  EXPECT_FALSE(k.list->IsModified());
  // Nothing new to commit: the second Return sends nothing.
  EXPECT_EQ(k.w.h.Key(kKeyCodeReturn), kKeyHandled);
  EXPECT_EQ(k.w.Sent(kEditableCommand), 1);

  // Edit commands reach the text field.
  EXPECT_TRUE(k.list->HandleMessage(nullptr, kEditSelectAll, 0));
  // Everything is selected again, so "dune" replaces "du" and is not added to it.
  k.w.h.Type("dune");
  k.w.h.Key(kKeyCodeTab);
  // One command came from the first Return and one from Tab; the second Return found the field
  // unmodified.
  EXPECT_EQ(k.w.Sent(kEditableCommand), 2);
  EXPECT_EQ(k.w.CommandText(kEditableCommand), "dune");
  EXPECT_TRUE(k.neighbour->HasFocus());
  // The text field exists only while the list is focused, so it is gone after Tab.
  EXPECT_EQ(k.list->GetTextField(), nullptr);
}

TEST(VDropDownListKeys, ARefusedTextComesBackAndKeepsTheFocus) {
  KeyWorld k(kEditableWoods);
  k.w.h.Window().onMessage = [](VStreamable*, int32_t code, intptr_t) {
    return code != kEditableCommand;
  };
  k.w.h.Type("oak");
  k.w.h.Key(kKeyCodeTab);
  // Tab commits once itself, and the focus change may ask CanLoseFocus, which tries again after a
  // refusal. The exact count is therefore left open.
  EXPECT_GE(k.w.Sent(kEditableCommand), 1);
  EXPECT_TRUE(k.list->HasFocus());
  EXPECT_FALSE(k.neighbour->HasFocus());
  EXPECT_EQ(k.w.CommandText(kEditableCommand), "cedar");
  EXPECT_EQ(k.FieldText(), "cedar");
  // Asking again sends the command again, and it is refused again.
  EXPECT_FALSE(k.list->CanLoseFocus());

  // Accepted at last: the text the handler left is shown.
  k.w.h.Window().onMessage = [&k](VStreamable*, int32_t code, intptr_t) {
    if (code == kEditableCommand) {
      VUniStr255 text;
      text.SetFromWinCString("Cedar");
      // The handler replaces the text during the commit, and the field must show this version.
      k.w.Command(kEditableCommand)->SetTextValue(nullptr, text, kRedrawNone);
    }
    return true;
  };
  EXPECT_TRUE(k.list->CanLoseFocus());
  EXPECT_EQ(k.FieldText(), "Cedar");
  EXPECT_FALSE(k.list->IsModified());
}

// A handler that deletes the list while it commits.
TEST(VDropDownListKeys, AHandlerThatDeletesTheListOnCommit) {
  for (const int16_t id : {kWoods, kEditableWoods}) {
    SCOPED_TRACE(id);
    KeyWorld k(id);
    // The guard reports the deletion without touching k.list, which dangles once the handler has
    // run.
    const VPaneGuard alive(k.list);
    k.w.h.Window().onMessage = [&k](VStreamable* sender, int32_t code, intptr_t) {
      if (code == kWoodsCommand || code == kEditableCommand) {
        auto* list = dynamic_cast<VDropDownList*>(sender);
        list->Close();
        delete list;
      }
      return true;
    };
    // An editable list sends only a modified text, so it needs a letter first; the plain list
    // sends its value without one.
    if (id == kEditableWoods) k.w.h.Type("x");
    // The answer must still come back although the list was deleted inside its own KeyDown.
    EXPECT_EQ(k.w.h.Key(kKeyCodeReturn), kKeyHandled);
    EXPECT_FALSE(alive.IsAlive());
  }
}

}  // namespace

}  // namespace vdrop_down_list_keys_test
