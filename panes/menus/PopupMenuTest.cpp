/*
 * Exercises popup menus from PopUp down to the window procedure that measures and draws their
 * items. Some tests script the user's choice through the harness, call PopUp, then inspect the
 * recorded popup, the messages the window received and what was put back; others send
 * WM_MEASUREITEM or WM_DRAWITEM straight to PopupMenuWindowProc. The saved procedure, the
 * suspension flag and the palette mode are global, so a test that changes one has to restore it
 * before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/PopupMenuWindowProc.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Palette.h"
#include "platform/win32/SystemMetrics.h"
#include "testing/panes/TemplateFile.h"

namespace popup_menu_test {

namespace {

using namespace menu_testing;
using pane_testing::ShotMatchesReference;
using pane_testing::TemplateFile;
using w32::hooks::CursorStep;
using w32::hooks::MenuChoice;

// What a window procedure saw, as procedures are plain functions.
std::vector<w32::UINT> gSaved;

// Writes nothing into the message's structure and returns 0, where the menu procedure answers 1
// for messages it handles itself.
w32::LRESULT SavedProc(w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
  gSaved.push_back(message);
  return 0;
}

// Read before and after a popup, to show that the window has its own procedure back.
w32::WNDPROC ProcedureOf(w32::HWND window) {
  return reinterpret_cast<w32::WNDPROC>(w32::GetWindowLongPtrA(window, w32::GWLP_WNDPROC));
}

/// A text item of code whose mark is the bullet.
class BulletItem : public VNamedMenuItem {
 public:
  BulletItem(VResourceMenu* menu, int32_t command, VString& text, VColorIcon* icon)
      : VNamedMenuItem(menu, command, text, icon) {}
  uint8_t MarkChar(int32_t, const int32_t*, int32_t) const override { return kMenuMarkBullet; }
};

using PopupTest = MenuTest;

TEST_F(PopupTest, AChoiceInASubMenuRunsOnTheSubMenuAndEverythingGoesBack) {
  // The "HIER" entry's text, 301, is the id of the second image. Both menus use kCut but with
  // different arguments, so the argument tells whose item ran.
  TemplateFile file(kMenuTemplateResource,
                    {{300, MenuImage("Top", kMenuCommand, 2,
                                     {{"Cut", 0, kCut, "TEXT", 0, 1},
                                      {"301", 0, kMore, "HIER", 0, 2}})},
                     {301, MenuImage("Sub", kMore, 2,
                                     {{"First", 0, kCut, "TEXT", 0, 11},
                                      {"Second", 0, kCopy, "TEXT", 0, 12}})}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 300);
  const w32::WNDPROC before = ProcedureOf(h_.Hwnd());
  // Path positions count from 0 while ItemAt counts from 1: {1, 1} is the second entry of "Top",
  // then "Second" of "Sub", which gives kCopy with argument 12.
  h_.ChooseMenuItem(MenuChoice::PositionPath({1, 1}));
  menu.PopUp(40, 50, false);

  VMenu* sub = static_cast<VHierSubMenuItem*>(menu.ItemAt(2))->SubMenu();
  ASSERT_EQ(h_.Window().messages.size(), 1u);
  EXPECT_EQ(h_.Window().messages[0].sender, sub);
  EXPECT_EQ(h_.Window().messages[0].code, kCopy);
  EXPECT_EQ(h_.Window().messages[0].argument, 12);
  ASSERT_NE(h_.LastPopup(), nullptr);
  EXPECT_EQ(h_.LastPopup()->procedure, &PopupMenuWindowProc);
  EXPECT_EQ(h_.LastPopup()->windows.size(), 2u) << "the popup and the sub-menu were open";
  EXPECT_EQ(ProcedureOf(h_.Hwnd()), before);
  EXPECT_EQ(GetSavedMenuWindowProc(), nullptr);
  EXPECT_TRUE(TableIsFree());
  EXPECT_EQ(menu.GetNativeMenu(), 0u);
  EXPECT_EQ(sub->GetNativeMenu(), 0u);
}

TEST_F(PopupTest, OwnerDrawnItemsAreAsWideAsTheMenuLessTheCheckColumn) {
  auto menu = Menu(kMarksMenu);
  h_.ChooseMenuItem(MenuChoice::Nothing());
  menu->PopUp(500, 100, true);
  // Read only after PopUp, which has measured the menu by then.
  const int32_t total = menu->TotalWidth();
  ASSERT_GT(total, 13);
  ASSERT_NE(h_.LastPopup(), nullptr);
  // With true as the last argument, the x given to PopUp is the menu's right edge, so the popup
  // starts one menu width to its left.
  EXPECT_EQ(h_.LastPopup()->x, 500 - total);
  ASSERT_EQ(h_.LastPopup()->windows.size(), 1u);
  const w32::RECT& shown = h_.LastPopup()->windows[0].rect;
  EXPECT_EQ(shown.right - shown.left, total) << "the system adds the check column back";
  EXPECT_EQ(shown.right, 500);

  // The answer itself, for an item of a menu measured as the popup did.
  menu->Build(nullptr, true, 0);
  Canvas canvas(10, 10, 2);
  int32_t width = 0;
  int32_t height = 1000;
  // The procedure does not measure an ordinary item itself; it answers from the menu's total width
  // and the item's height, so both must be known before the message is sent.
  menu->MeasureMenu(&canvas.Port(), &width, &height);
  w32::MEASUREITEMSTRUCT measure;
  measure.CtlType = w32::ODT_MENU;
  // The procedure casts itemData straight back to VMenuEntry*, so the pointer has to be converted
  // to that base before it becomes an integer.
  measure.itemData = reinterpret_cast<uintptr_t>(static_cast<VMenuEntry*>(menu->ItemAt(3)));
  SetSavedMenuWindowProc(&SavedProc);
  gSaved.clear();
  EXPECT_EQ(PopupMenuWindowProc(h_.Hwnd(), w32::WM_MEASUREITEM, 0,
                                reinterpret_cast<w32::LPARAM>(&measure)),
            1);
  EXPECT_EQ(static_cast<int32_t>(measure.itemWidth),
            menu->TotalWidth() - w32::GetSystemMetrics(w32::SM_CXMENUCHECK));
  EXPECT_EQ(static_cast<int32_t>(measure.itemHeight), menu->ItemAt(3)->GetHeight());
  EXPECT_TRUE(gSaved.empty()) << "taken, not passed on";

  // While the hooks stand aside the saved procedure gets it, unmeasured.
  gMenuHooksSuspended = true;
  // The sizes are zeroed in a copy, so that any measuring done despite the flag would show.
  w32::MEASUREITEMSTRUCT suspended = measure;
  suspended.itemWidth = 0;
  suspended.itemHeight = 0;
  PopupMenuWindowProc(h_.Hwnd(), w32::WM_MEASUREITEM, 0,
                      reinterpret_cast<w32::LPARAM>(&suspended));
  gMenuHooksSuspended = false;
  // The saved procedure outlives this test, and others expect to find none.
  SetSavedMenuWindowProc(nullptr);
  EXPECT_EQ(gSaved, (std::vector<w32::UINT>{w32::WM_MEASUREITEM}));
  EXPECT_EQ(suspended.itemWidth, 0u);
  EXPECT_EQ(suspended.itemHeight, 0u);
  // Undoes the Build above; TearDown compares the number of live native menus with the number
  // before the test.
  menu->ReleaseNative(1);
}

TEST_F(PopupTest, AnItemIsDrawnSelectedOnlyWhenTheSelectionIsWhatChanged) {
  struct Case {
    const char* name;
    w32::UINT action;
    w32::UINT state;
    int32_t backCode;
  };
  // Selected drawing needs both the select action and the selected state. The first case has the
  // state alone and the last the action alone, so both expect the plain background, code 33.
  const Case cases[] = {
      {"drawn whole, selected state", w32::ODA_DRAWENTIRE, w32::ODS_SELECTED, 33},
      {"selection, selected", w32::ODA_SELECT, w32::ODS_SELECTED, 34},
      {"selection, not selected", w32::ODA_SELECT, 0, 33},
  };
  ScopedSystemKind kind(6);
  auto menu = Menu(kMarksMenu);
  menu->Build(nullptr, true, 0);
  Canvas canvas(200, 60, 2);
  int32_t width = 0;
  int32_t height = 1000;
  menu->MeasureMenu(&canvas.Port(), &width, &height);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled afresh for each case, so that neither the background nor the untouched margins can
    // pass on pixels left by the case before.
    canvas.Fill(0xFF00FF);
    w32::DRAWITEMSTRUCT draw;
    draw.CtlType = w32::ODT_MENU;
    draw.itemAction = c.action;
    draw.itemState = c.state;
    draw.hDC = canvas.Dc();
    // Starting away from the canvas's corner shows that the item is drawn relative to its
    // rectangle. The right edge is exclusive: the last column drawn is 9 plus the width, and the
    // one after it must keep the fill.
    draw.rcItem = {10, 20, 10 + menu->TotalWidth(), 20 + menu->ItemAt(3)->GetHeight()};
    draw.itemData = reinterpret_cast<uintptr_t>(static_cast<VMenuEntry*>(menu->ItemAt(3)));
    EXPECT_EQ(PopupMenuWindowProc(h_.Hwnd(), w32::WM_DRAWITEM, 0,
                                  reinterpret_cast<w32::LPARAM>(&draw)),
              1);
    // Drawn at the rectangle's corner, as wide as it.
    EXPECT_EQ(canvas.Pixel(10, 20), LookColor(2, c.backCode));
    EXPECT_EQ(canvas.Pixel(9 + menu->TotalWidth(), 20), LookColor(2, c.backCode));
    EXPECT_EQ(canvas.Pixel(9, 20), 0xFF00FFu);
    EXPECT_EQ(canvas.Pixel(10 + menu->TotalWidth(), 20), 0xFF00FFu);
  }
  menu->ReleaseNative(1);
}

TEST_F(PopupTest, OnAPaletteDeviceTheDefaultPaletteIsSelectedAndRealizedForEachDrawing) {
  w32::hooks::SetPaletteMode(true);
  auto menu = Menu(kMarksMenu);
  {
    // The inner scope ends this capture before the palette mode is switched off and a second
    // capture begins.
    w32::hooks::GdiCallCapture capture;
    menu->PopUp(10, 10, false);
    // Each owner-drawn item: the default palette in, realized, the old one
    // back.
    const size_t drawn = capture.Count("CreatePalette");
    // Without this, the two counts below would also agree if nothing had been drawn at all. Three
    // drawings, for instance, mean three realizations and six selections.
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(capture.Count("RealizePalette"), drawn);
    EXPECT_EQ(capture.Count("SelectPalette"), 2 * drawn);
  }
  w32::hooks::SetPaletteMode(false);
  w32::hooks::GdiCallCapture capture;
  menu->PopUp(10, 10, false);
  EXPECT_EQ(capture.Count("RealizePalette"), 0u);
}

TEST_F(PopupTest, ThePopupsWindowIsTheActiveWindowsTopChildElseTheActiveElseTheOwners) {
  // The first popup can fall back to the owner's window only while no window is active.
  ASSERT_EQ(w32::GetActiveWindow(), 0u) << "no window is active in a fresh pane world";
  auto menu = Menu(kButtonMenu);
  menu->PopUp(10, 10, false);
  ASSERT_NE(h_.LastPopup(), nullptr);
  EXPECT_EQ(h_.LastPopup()->window, h_.Hwnd()) << "the owner's window";

  w32::SetForegroundWindow(h_.Hwnd());
  menu->PopUp(10, 10, false);
  EXPECT_EQ(h_.LastPopup()->window, h_.Hwnd()) << "the active window, which has no child";

  // A child of the window made active above, so the popup now has to go to the child, whose
  // procedure is the one replaced and put back.
  const w32::HWND child = w32::CreateWindowExA(0, "child", "", w32::WS_CHILD, 0, 0, 20, 20,
                                               h_.Hwnd(), 0, w32::HINSTANCE(), nullptr);
  ASSERT_NE(child, 0u);
  const w32::WNDPROC before = ProcedureOf(child);
  menu->PopUp(10, 10, false);
  EXPECT_EQ(h_.LastPopup()->window, child);
  EXPECT_EQ(h_.LastPopup()->procedure, &PopupMenuWindowProc);
  EXPECT_EQ(ProcedureOf(child), before);
  w32::DestroyWindow(child);
}

TEST_F(PopupTest, WithoutAnyWindowNothingPopsUp) {
  ASSERT_EQ(w32::GetActiveWindow(), 0u);
  // A null owner together with no active window leaves the popup no window to run on.
  VResourceMenu menu(static_cast<VPane*>(nullptr), nullptr, 0, Fixtures(), kButtonMenu);
  h_.ChooseMenuItem(MenuChoice::Position(0));
  {
    w32::hooks::GdiCallCapture capture;
    menu.PopUp(10, 10, false);
    EXPECT_TRUE(capture.Calls().empty()) << "not even measured";
  }
  EXPECT_TRUE(h_.Popups().empty());
  EXPECT_EQ(menu.GetNativeMenu(), 0u);
  EXPECT_TRUE(TableIsFree());
}

TEST_F(PopupTest, IconsAndTheThreeMarksMatchTheirReference) {
  ScopedSystemKind kind(6);
  // The command values have to be set before PopUp, since the items are drawn while it runs.
  Command(kBold)->SetLongValue(nullptr, 1, 0);
  Command(kItalic)->SetLongValue(nullptr, 2, 0);
  auto menu = Menu(kMarksMenu);
  VUniStr255 text;
  text.SetFromWinCString("Bullet");
  // BulletItem answers the bullet whatever the command's value, so this mark does not depend on
  // the values set above.
  new BulletItem(menu.get(), kCut, text, new VColorIcon(nullptr, Fixtures(), kSmallIcon));
  // The mouse rests on "Mixed".
  h_.ChooseMenuItem(MenuChoice::Hover({}, {CursorStep{0, {20, 20}}}));
  menu->PopUp(10, 10, false);
  ASSERT_NE(h_.LastPopup(), nullptr);
  ASSERT_EQ(h_.LastPopup()->windows.size(), 1u);
  EXPECT_TRUE(ShotMatchesReference(h_.LastPopup()->windows[0], "menu-marks-win"));
  EXPECT_TRUE(h_.Window().messages.empty());
}

// A popup from inside an open popup (here: while its user chooses) would
// take the first one's saved procedure: debug builds stop at it, the others
// refuse it.
using PopupDeathTest = MenuTest;

TEST_F(PopupDeathTest, APopUpWhileAPopupIsOpenIsRefused) {
  // In this style the child process starts the test program again and runs this test from its
  // beginning, instead of going on from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto outer = Menu(kButtonMenu);
  auto inner = Menu(kListMenu);
  const w32::WNDPROC before = ProcedureOf(h_.Hwnd());
  // The chooser runs while the outer popup is open, which is what makes the inner PopUp a nested
  // one. It holds inner by reference, so it is taken off the harness below, before inner is
  // destroyed.
  h_.SetMenuChooser([&inner](const w32::hooks::PopupRecord&) {
    inner->PopUp(20, 20, false);
    return MenuChoice::Nothing();
  });
  // Debug builds run the statement in a child process, so this process records no popup; with
  // NDEBUG it runs right here and the outer popup is recorded. That is why the count below may be
  // 0 or 1.
  EXPECT_DEBUG_DEATH(outer->PopUp(10, 10, false), "one popup at a time");
  h_.SetMenuChooser(nullptr);
  EXPECT_EQ(ProcedureOf(h_.Hwnd()), before);
  EXPECT_LE(h_.Popups().size(), 1u) << "the inner one never popped up";
  EXPECT_EQ(inner->GetNativeMenu(), 0u);
  EXPECT_EQ(GetSavedMenuWindowProc(), nullptr);
}

}  // namespace

}  // namespace popup_menu_test
