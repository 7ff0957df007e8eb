/*
 * Checks the menu calls, popup tracking and the message queue against a window that each test
 * creates anew. Helpers fill item records and build sample menus, and a chooser installed through
 * the hooks plays the user while TrackPopupMenuEx runs. What happened is then read from return
 * values, from the popup records, from the queue and from file-level vectors that the window
 * procedures fill. Those vectors outlive a test, so the fixtures clear them in SetUp, before the
 * test installs or uses a procedure that writes to them.
 */
#include "platform/win32/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Input.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/MessageQueue.h"

namespace w32 {
namespace {

// Window procedures are plain functions, so what they see goes to a global.
std::vector<UINT> gSeen;

// Answers 0 to every message and keeps only its number, so a test can compare the whole sequence
// in order.
LRESULT SeeingProc(HWND, UINT message, WPARAM, LPARAM) {
  gSeen.push_back(message);
  return 0;
}

// The cast is needed because dwTypeData is also the output buffer when an item is read, so its
// type is not const. The record only borrows the text, which must live until the record has been
// used.
MENUITEMINFOA TextItem(UINT id, const char* text, UINT state = 0) {
  MENUITEMINFOA info;
  info.fMask = MIIM_TYPE | MIIM_ID | MIIM_STATE;
  info.fType = MFT_STRING;
  info.wID = id;
  info.fState = state;
  info.dwTypeData = const_cast<char*>(text);
  return info;
}

MENUITEMINFOA Separator() {
  MENUITEMINFOA info;
  info.fMask = MIIM_TYPE;
  info.fType = MFT_SEPARATOR;
  return info;
}

// Adds to the mask of TextItem instead of replacing it, so the text, id and state still count
// beside the sub-menu handle.
MENUITEMINFOA SubMenuItem(UINT id, const char* text, HMENU sub) {
  MENUITEMINFOA info = TextItem(id, text);
  info.fMask |= MIIM_SUBMENU;
  info.hSubMenu = sub;
  return info;
}

// The item count is the first position past the last item, so inserting there appends; the 1 says
// the number is a position and not an id. A failed assertion leaves only this helper, and the
// calling test goes on.
void Append(HMENU menu, const MENUITEMINFOA& info) {
  ASSERT_TRUE(InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), 1, &info));
}

/// The text of the item at a position, as GetMenuItemInfoA reads it.
std::string TextAt(HMENU menu, UINT position) {
  char buffer[64] = {};
  MENUITEMINFOA info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = buffer;
  info.cch = sizeof buffer;
  if (!GetMenuItemInfoA(menu, position, 1, &info)) return "<none>";
  return buffer;
}

/// Leaves no menu, window, popup record, chooser or message behind.
class Win32MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    // The baseline for TearDown: a test passes only if it destroys as many menus as it creates.
    menusBefore_ = hooks::LiveMenuCount();
    hooks::ResetMenus();
    hooks::ResetMessageQueue();
    window_ = CreateWindowExA(0, "test", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    // The window must go before the live windows are counted, and both counts are checked before
    // the resets so that a leak still shows.
    DestroyWindow(window_);
    EXPECT_EQ(hooks::LiveMenuCount(), menusBefore_);
    EXPECT_EQ(hooks::LiveWindowCount(), 0u);
    hooks::ResetMenus();
    hooks::ResetMessageQueue();
  }

  /// "Open" (1), a separator, "Gone" (2, grayed), "More" opening a
  /// sub-menu with "Deep" (3) and "Open" (4).
  HMENU Sample() {
    // The sub-menu is built first because its handle goes into the parent's item. From then on it
    // belongs to the parent, so callers destroy only the menu returned here. The text "Open"
    // appears at both levels on purpose: it shows in which order a search by text looks.
    const HMENU sub = CreatePopupMenu();
    Append(sub, TextItem(3, "Deep"));
    Append(sub, TextItem(4, "Open"));
    const HMENU menu = CreatePopupMenu();
    Append(menu, TextItem(1, "Open", MFS_CHECKED));
    Append(menu, Separator());
    Append(menu, TextItem(2, "Gone", MFS_GRAYED));
    Append(menu, SubMenuItem(9, "More", sub));
    return menu;
  }

  /// The sub-menu of the popup's last item.
  static HMENU NativeSub(HMENU menu) {
    // The menu must have an item, and its last one must open a sub-menu, as the result of the read
    // is not checked.
    MENUITEMINFOA info;
    info.fMask = MIIM_SUBMENU;
    GetMenuItemInfoA(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), 1, &info);
    return info.hSubMenu;
  }

  /// The window's messages go to SeeingProc.
  void Subclass() {
    // The procedure is swapped after the window exists, so messages sent during creation do not
    // reach gSeen.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SeeingProc));
  }

  HWND window_ = 0;
  size_t menusBefore_ = 0;
};

TEST_F(Win32MenusTest, ItemsKeepWhatTheMaskNamesAndInsertBeforeTheirPlace) {
  const HMENU menu = CreatePopupMenu();
  Append(menu, TextItem(1, "First"));
  MENUITEMINFOA middle = TextItem(2, "Second");
  ASSERT_TRUE(InsertMenuItemA(menu, 1, 1, &middle));  // before the end
  MENUITEMINFOA past = TextItem(3, "Third");
  ASSERT_TRUE(InsertMenuItemA(menu, 99, 1, &past));  // past the end appends
  MENUITEMINFOA before = TextItem(4, "Zero");
  // With 0 as the third argument the second is an id. Item 1 is at position 0 here, so "Zero"
  // becomes the new first item and the others move down by one.
  ASSERT_TRUE(InsertMenuItemA(menu, 1, 0, &before));  // before the item of id 1
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(TextAt(menu, 0), "Zero");
  EXPECT_EQ(TextAt(menu, 1), "First");
  EXPECT_EQ(TextAt(menu, 2), "Second");
  EXPECT_EQ(TextAt(menu, 3), "Third");

  // Only the fields the mask names change.
  MENUITEMINFOA change;
  change.fMask = MIIM_STATE | MIIM_DATA;
  change.fState = MFS_CHECKED | MFS_GRAYED;
  change.dwItemData = 77;
  // Set without MIIM_ID in the mask, so it must be ignored: the item still reads back with id 2.
  change.wID = 500;
  ASSERT_TRUE(SetMenuItemInfoA(menu, 2, 0, &change));  // by id
  MENUITEMINFOA read;
  read.fMask = MIIM_STATE | MIIM_DATA | MIIM_ID | MIIM_TYPE;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 2, 1, &read));
  EXPECT_EQ(read.fState, MFS_CHECKED | MFS_GRAYED);
  EXPECT_EQ(read.dwItemData, 77u);
  EXPECT_EQ(read.wID, 2u);
  EXPECT_EQ(read.fType, MFT_STRING);
  EXPECT_EQ(read.cch, 6u);  // no buffer: the length alone

  // A text is cut to the buffer and always ends.
  char small[4] = {'x', 'x', 'x', 'x'};
  MENUITEMINFOA cut;
  cut.fMask = MIIM_STRING;
  cut.dwTypeData = small;
  // Four bytes leave room for three characters and the null, so "Second" arrives as "Sec". The
  // length that comes back is still the full 6, which tells the caller that the text was cut. The
  // buffer starts full of x so that a missing null would show.
  cut.cch = sizeof small;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 2, 1, &cut));
  EXPECT_EQ(std::string(small), "Sec");
  EXPECT_EQ(cut.cch, 6u);

  MENUITEMINFOA none;
  // The four items have positions 0 to 3, so 4 is the first that finds nothing. An unknown id also
  // fails on insertion, unlike a position past the end, which appends.
  EXPECT_FALSE(GetMenuItemInfoA(menu, 4, 1, &none));
  EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
  EXPECT_FALSE(SetMenuItemInfoA(menu, 42, 0, &change));
  EXPECT_FALSE(InsertMenuItemA(menu, 42, 0, &past));
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(Win32MenusTest, SeparatorsAndOwnerDrawnItemsKeepNoText) {
  const HMENU menu = CreateMenu();
  MENUITEMINFOA drawn = TextItem(5, "ignored");
  // Only the type changes; the record still points to a text and its mask still names the type, so
  // the text is offered and has to be dropped. The separator below is given one in the same way.
  drawn.fType = MFT_OWNERDRAW;
  drawn.fMask |= MIIM_DATA;
  drawn.dwItemData = 1234;
  Append(menu, drawn);
  MENUITEMINFOA line = Separator();
  line.dwTypeData = const_cast<char*>("ignored");
  Append(menu, line);
  for (UINT position : {0u, 1u}) {
    MENUITEMINFOA read;
    read.fMask = MIIM_STRING;
    ASSERT_TRUE(GetMenuItemInfoA(menu, position, 1, &read));
    EXPECT_EQ(read.cch, 0u) << position;
  }
  DestroyMenu(menu);
}

TEST_F(Win32MenusTest, DestroyingAMenuDestroysItsSubMenusAndTheNumbersFindNothing) {
  const size_t before = hooks::LiveMenuCount();
  const HMENU menu = Sample();
  // Two more: the popup and the sub-menu under its last item.
  EXPECT_EQ(hooks::LiveMenuCount(), before + 2);
  MENUITEMINFOA read;
  read.fMask = MIIM_SUBMENU;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 3, 1, &read));
  const HMENU sub = read.hSubMenu;
  EXPECT_TRUE(IsMenu(sub));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_EQ(hooks::LiveMenuCount(), before);
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  // An empty menu would answer 0, so -1 can only mean that the menu was not found.
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  // A new menu never takes a destroyed one's number.
  const HMENU next = CreatePopupMenu();
  EXPECT_NE(next, menu);
  EXPECT_NE(next, sub);
  DestroyMenu(next);
}

TEST_F(Win32MenusTest, APopupIsRecordedWithItsItemsMarksAndPlace) {
  const HMENU menu = Sample();
  Subclass();
  // No chooser is installed, so the popup closes without a choice.
  EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 30, 40, window_, nullptr)) << "no choice";
  ASSERT_EQ(hooks::Popups().size(), 1u);
  const hooks::PopupRecord& popup = hooks::Popups().back();
  EXPECT_EQ(popup.menu, menu);
  EXPECT_EQ(popup.flags, TPM_RIGHTBUTTON);
  EXPECT_EQ(popup.x, 30);
  EXPECT_EQ(popup.y, 40);
  EXPECT_EQ(popup.window, window_);
  EXPECT_EQ(popup.procedure, &SeeingProc);
  EXPECT_EQ(popup.chosen, 0u);  // nobody chose
  // Separators count as items, so "More" is at position 3. Choices by position in the other tests
  // rely on the same counting.
  ASSERT_EQ(popup.items.size(), 4u);
  EXPECT_EQ(popup.items[0].text, "Open");
  EXPECT_TRUE(popup.items[0].checked);
  EXPECT_EQ(popup.items[1].type, MFT_SEPARATOR);
  EXPECT_TRUE(popup.items[2].grayed);
  ASSERT_EQ(popup.items[3].subItems.size(), 2u);
  EXPECT_EQ(popup.items[3].subItems[0].text, "Deep");
  // The window heard of the loop around the choice.
  EXPECT_EQ(gSeen, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                       WM_EXITMENULOOP}));
  // The loop messages above went straight to the procedure and never through the queue, and
  // without a choice no WM_COMMAND is posted.
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
  DestroyMenu(menu);
}

TEST_F(Win32MenusTest, TheChooserPicksByIdPositionOrTextAndOnlyWhatAUserCouldChoose) {
  // The field chosen holds the expected item id, with 0 for no choice; the ids of the sample begin
  // at 1, so the two cannot clash.
  struct Case {
    const char* name;
    hooks::MenuChoice choice;
    UINT chosen;
  };
  // The search by text meets the top "Open" (1) before the one in the sub-menu (4), which only its
  // id or the path "More/Open" reaches. The position path {3, 0} goes through "More" to "Deep"
  // (3), while {3, 2} fails because the sub-menu has just positions 0 and 1. "Open/Deep" fails
  // because "Open" has no sub-menu to go down into.
  const Case cases[] = {
      {"by id", hooks::MenuChoice::Id(1), 1},
      {"by id in a sub-menu", hooks::MenuChoice::Id(4), 4},
      {"by position", hooks::MenuChoice::Position(0), 1},
      {"by text, first match depth first", hooks::MenuChoice::Text("Open"), 1},
      {"by text in a sub-menu", hooks::MenuChoice::Text("Deep"), 3},
      {"nothing", hooks::MenuChoice::Nothing(), 0},
      {"a separator", hooks::MenuChoice::Position(1), 0},
      {"a grayed item", hooks::MenuChoice::Text("Gone"), 0},
      {"an item opening a sub-menu", hooks::MenuChoice::Position(3), 0},
      {"a position past the end", hooks::MenuChoice::Position(4), 0},
      {"a negative position", hooks::MenuChoice::Position(-1), 0},
      {"an id nobody has", hooks::MenuChoice::Id(77), 0},
      {"a text nobody has", hooks::MenuChoice::Text("Close"), 0},
      {"by text path", hooks::MenuChoice::TextPath("More/Open"), 4},
      {"by text path at the top", hooks::MenuChoice::TextPath("Open"), 1},
      {"by position path", hooks::MenuChoice::PositionPath({3, 0}), 3},
      {"a text path that goes astray", hooks::MenuChoice::TextPath("Open/Deep"), 0},
      {"a position path past the end", hooks::MenuChoice::PositionPath({3, 2}), 0},
  };
  const HMENU menu = Sample();
  for (const Case& c : cases) {
    // The lambda refers to an entry of the table, which lives as long as the test, so the chooser
    // stays valid for each tracking call made here.
    hooks::SetMenuChooser([&c](const hooks::PopupRecord&) { return c.choice; });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 0, 0, window_, nullptr) != 0, c.chosen != 0)
        << c.name;
    EXPECT_EQ(hooks::Popups().back().chosen, c.chosen) << c.name;
    MSG message;
    // Takes out the WM_COMMAND if there is one, so the count at the end of the round finds the
    // queue empty unless something else was posted.
    const BOOL posted = PeekMessageA(&message, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    EXPECT_EQ(posted != 0, c.chosen != 0) << c.name;
    if (posted) {
      EXPECT_EQ(message.hwnd, window_) << c.name;
      EXPECT_EQ(message.wParam, c.chosen) << c.name;
      EXPECT_EQ(message.lParam, 0) << c.name;
    }
    EXPECT_EQ(hooks::QueuedMessageCount(), 0u) << c.name;
  }
  DestroyMenu(menu);
}

TEST_F(Win32MenusTest, ReturnCmdAnswersTheChoiceInsteadOfPostingIt) {
  const HMENU menu = Sample();
  hooks::SetMenuChooser([](const hooks::PopupRecord&) { return hooks::MenuChoice::Id(3); });
  // With TPM_RETURNCMD the result is the chosen id itself and not just true or false.
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, window_, nullptr), 3);
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
  // A null chooser means that nobody chooses, which this mode reports as 0.
  hooks::SetMenuChooser(nullptr);
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, window_, nullptr), 0);
  DestroyMenu(menu);
}

TEST_F(Win32MenusTest, TrackingFailsForAMenuOrWindowThatIsNotThere) {
  const HMENU menu = Sample();
  hooks::SetMenuChooser([](const hooks::PopupRecord&) { return hooks::MenuChoice::Id(1); });
  // Each of the two calls has one bad argument, so the error code shows which check failed: here
  // the menu is live and the window is 0, below it is the other way round.
  EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyMenu(menu);
  EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, window_, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  // Both failures come before a popup is recorded or a choice is posted.
  EXPECT_TRUE(hooks::Popups().empty());
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
}

// --- The menu user: owner-drawn items, windows and the mouse ---

/// What the window heard of owner-drawn items.
struct Drawn {
  UINT id = 0;
  UINT action = 0;
  UINT state = 0;
  RECT rect{};
  // The window behind the device context, which shows where the item was drawn.
  HWND window = 0;
  bool operator==(const Drawn&) const = default;
};
std::vector<UINT> gMeasured;
std::vector<Drawn> gDrawn;
// This vector and the next grow together, so the same index in both belongs to the same
// WM_ENTERIDLE.
std::vector<POINT> gIdleCursor;
std::vector<LPARAM> gIdleWindow;
std::vector<HMENU> gOpened;

// The colour an owner-drawn item fills its rectangle with: its data.
LRESULT OwnerProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.push_back(message);
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    gMeasured.push_back(measure->itemID);
    // The width depends on the id, so each item gets a width of its own: 45 for item 5, 46 for
    // item 6. The height is 30 for all, which the expected positions in the tests build on.
    measure->itemWidth = 40 + measure->itemID;
    measure->itemHeight = 30;
    return 1;
  }
  if (message == WM_DRAWITEM) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // The fields are copied because the structure belongs to the sender of the message and may not
    // outlive the call.
    gDrawn.push_back({draw->itemID, draw->itemAction, draw->itemState, draw->rcItem,
                      WindowFromDC(draw->hDC)});
    // The brush is made for this one fill and deleted right after it, so drawing leaves no brush
    // behind.
    const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(draw->itemData));
    FillRect(draw->hDC, &draw->rcItem, brush);
    DeleteObject(brush);
    return 1;
  }
  if (message == WM_ENTERIDLE) {
    EXPECT_EQ(wParam, MSGF_MENU);
    POINT cursor{};
    GetCursorPos(&cursor);
    gIdleCursor.push_back(cursor);
    gIdleWindow.push_back(lParam);
    EXPECT_EQ(static_cast<LPARAM>(GetTopWindow(0)), lParam) << "the menu's window is on top";
  }
  if (message == WM_INITMENUPOPUP) gOpened.push_back(static_cast<HMENU>(wParam));
  return 0;
}

// The extra type is combined with MFT_OWNERDRAW, so an item can also start a new column. The
// colour travels as item data and comes back to OwnerProc in WM_DRAWITEM.
MENUITEMINFOA OwnerItem(UINT id, COLORREF color, UINT type = 0, UINT state = 0) {
  MENUITEMINFOA info;
  info.fMask = MIIM_TYPE | MIIM_ID | MIIM_DATA | MIIM_STATE;
  info.fType = MFT_OWNERDRAW | type;
  info.wID = id;
  info.fState = state;
  info.dwItemData = color;
  return info;
}

class Win32MenuUserTest : public Win32MenusTest {
 protected:
  void SetUp() override {
    // The base creates the window, so it has to run first. The procedure is installed last, when
    // the vectors are already empty.
    Win32MenusTest::SetUp();
    gMeasured.clear();
    gDrawn.clear();
    gIdleCursor.clear();
    gIdleWindow.clear();
    gOpened.clear();
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnerProc));
  }

  /// Text "Top" (1), owner-drawn red 5 and a separator, then a new column:
  /// owner-drawn green 6 (grayed) and "Sub" opening owner-drawn blue 7.
  HMENU Columns() {
    // Positions in the finished menu: "Top" 0, red 1, separator 2, green 3, "Sub" 4.
    const HMENU sub = CreatePopupMenu();
    Append(sub, OwnerItem(7, RGB(0, 0, 255)));
    const HMENU menu = CreatePopupMenu();
    Append(menu, TextItem(1, "Top"));
    Append(menu, OwnerItem(5, RGB(255, 0, 0)));
    Append(menu, Separator());
    Append(menu, OwnerItem(6, RGB(0, 255, 0), MFT_MENUBARBREAK, MFS_GRAYED));
    Append(menu, SubMenuItem(9, "Sub", sub));
    return menu;
  }
};

TEST_F(Win32MenuUserTest, OwnerDrawnItemsAreMeasuredLaidOutInColumnsAndDrawnIntoTheWindow) {
  const HMENU menu = Columns();
  EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 300, 200, window_, nullptr));
  // The heights and widths expected below are built from the system metrics, so the test does not
  // depend on their actual values.
  const int32_t row = GetSystemMetrics(SM_CYMENU);
  const int32_t check = GetSystemMetrics(SM_CXMENUCHECK);
  // Text items and separators are not measured by the window, and item 7 is missing because its
  // sub-menu was never opened.
  EXPECT_EQ(gMeasured, (std::vector<UINT>{5, 6}));
  ASSERT_EQ(gDrawn.size(), 2u);
  ASSERT_EQ(hooks::Popups().back().windows.size(), 1u);
  const hooks::MenuWindowShot& shot = hooks::Popups().back().windows[0];
  const int32_t first = std::max(40 + 5 + check, 2 * check);  // the wider of red and "Top"
  EXPECT_EQ(gDrawn[0].id, 5u);
  EXPECT_EQ(gDrawn[0].action, ODA_DRAWENTIRE);
  EXPECT_EQ(gDrawn[0].state, 0u);
  // "Top" takes one text row, so the red item starts right below it.
  EXPECT_EQ(gDrawn[0].rect.top, row);
  EXPECT_EQ(gDrawn[0].rect.bottom, row + 30);
  EXPECT_EQ(gDrawn[0].rect.left, 0);
  EXPECT_GE(gDrawn[0].rect.right, first);
  // The second column starts at the break, right of the first.
  EXPECT_EQ(gDrawn[1].id, 6u);
  EXPECT_EQ(gDrawn[1].state, ODS_GRAYED | ODS_DISABLED);
  EXPECT_EQ(gDrawn[1].rect.top, 0);
  EXPECT_EQ(gDrawn[1].rect.left, gDrawn[0].rect.right);
  EXPECT_EQ(gDrawn[1].rect.right - gDrawn[1].rect.left, std::max(40 + 6 + check, 3 * check));
  EXPECT_NE(gDrawn[0].window, 0u) << "drawn into the menu's own window";
  EXPECT_EQ(gDrawn[1].window, gDrawn[0].window);
  // The window: at the point, as tall as the taller column (a row, the red
  // item and half a row of separator).
  EXPECT_EQ(shot.menu, menu);
  EXPECT_EQ(shot.rect.left, 300);
  EXPECT_EQ(shot.rect.top, 200);
  // The green item is in the last column, so its right edge is also the width of the window.
  EXPECT_EQ(shot.rect.right, 300 + gDrawn[1].rect.right);
  EXPECT_EQ(shot.rect.bottom - shot.rect.top, row + 30 + row / 2);
  const int32_t width = shot.rect.right - shot.rect.left;
  // Pixels are stored row by row from the top. In a window 100 wide, the point (5, 2) would be at
  // index 205.
  const auto pixel = [&](int32_t x, int32_t y) {
    return shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  };
  EXPECT_EQ(pixel(5, row + 5), RGB(255, 0, 0));
  EXPECT_EQ(pixel(gDrawn[1].rect.left + 5, 5), RGB(0, 255, 0));
  EXPECT_EQ(hooks::LiveWindowCount(), 1u) << "the menu's window is gone";
  DestroyMenu(menu);
}

TEST_F(Win32MenuUserTest, TheUserOpensTheSubMenusOnItsPathAndRestsTheMouseStepByStep) {
  const HMENU menu = Columns();
  const HMENU sub = NativeSub(menu);
  hooks::SetMenuChooser([](const hooks::PopupRecord&) {
    // The first list is the path of positions to open, here "Sub". Each step then names a window
    // by its place in the opening order and a point inside it: {0, {5, 1}} with the popup at (300,
    // 200) puts the mouse at (305, 201). Window -1 means that the point is on the screen, so the
    // last step is simply (1, 1).
    hooks::MenuChoice choice = hooks::MenuChoice::Hover(
        {4}, {{0, {5, 1}}, {1, {3, 4}}, {1, {4, 5}}, {-1, {1, 1}}});
    return choice;
  });
  EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 300, 200, window_, nullptr))
      << "closed while hovering: no choice";
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
  EXPECT_EQ(gOpened, (std::vector<HMENU>{menu, sub}));
  // Item 7 comes last because a sub-menu is measured only when it opens.
  EXPECT_EQ(gMeasured, (std::vector<UINT>{5, 6, 7}));
  const std::vector<hooks::MenuWindowShot>& windows = hooks::Popups().back().windows;
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[1].menu, sub);
  // Level with "Sub", below the green item in the second column, right of
  // the popup.
  EXPECT_EQ(windows[1].rect.left, windows[0].rect.right);
  EXPECT_EQ(windows[1].rect.top, 200 + 30);
  ASSERT_EQ(gIdleCursor.size(), 4u);
  const POINT expected[] = {{305, 201},
                            {windows[1].rect.left + 3, windows[1].rect.top + 4},
                            {windows[1].rect.left + 4, windows[1].rect.top + 5},
                            {1, 1}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(gIdleCursor[k].x, expected[k].x) << k;
    EXPECT_EQ(gIdleCursor[k].y, expected[k].y) << k;
  }
  // Entering the blue item draws it selected once; resting on it again
  // draws nothing.
  const std::vector<Drawn> selections(gDrawn.begin() + 3, gDrawn.end());
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].id, 7u);
  EXPECT_EQ(selections[0].action, ODA_SELECT);
  EXPECT_EQ(selections[0].state, ODS_SELECTED);
  // The last step left the mouse at x 1, so reading 0 shows that the chooser's position no longer
  // holds.
  POINT now{};
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 0) << "the mouse is the timeline's again";
  DestroyMenu(menu);
}

TEST_F(Win32MenuUserTest, LeavingAnOwnerDrawnItemDrawsItUnselected) {
  const HMENU menu = CreatePopupMenu();
  Append(menu, OwnerItem(5, RGB(255, 0, 0)));
  Append(menu, OwnerItem(6, RGB(0, 255, 0)));
  hooks::SetMenuChooser([](const hooks::PopupRecord&) {
    hooks::MenuChoice choice = hooks::MenuChoice::Id(6);
    // Both items are 30 high, so y 2 is in item 5 and y 32 in item 6. The mouse makes these moves
    // before the choice of item 6 takes effect.
    choice.cursor = {{0, {2, 2}}, {0, {2, 32}}};
    return choice;
  });
  EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 0, 0, window_, nullptr));
  std::vector<std::pair<UINT, UINT>> selections;
  // Skips the full drawings of the two items. Item 5 must be drawn unselected, with state 0,
  // before item 6 is drawn selected.
  for (size_t k = 2; k < gDrawn.size(); ++k)
    selections.emplace_back(gDrawn[k].id, gDrawn[k].state);
  EXPECT_EQ(selections, (std::vector<std::pair<UINT, UINT>>{{5, ODS_SELECTED}, {5, 0},
                                                            {6, ODS_SELECTED}}));
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(message.wParam, 6u);
  DestroyMenu(menu);
}

// --- Message queue ---

class Win32MessageQueueTest : public Win32MenusTest {};

TEST_F(Win32MessageQueueTest, PeekTakesTheOldestInRangeAndRemovesOnlyWithPmRemove) {
  const HWND other =
      CreateWindowExA(0, "test", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
  const HWND child = CreateWindowExA(0, "test", "", WS_CHILD, 0, 0, 10, 10, window_, 0, 0, nullptr);
  // The wParam numbers the messages in posting order, so a step can name the one it expects and 0
  // stays free for none.
  ASSERT_TRUE(PostMessageA(window_, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessageA(window_, WM_COMMAND, 2, 0));
  ASSERT_TRUE(PostMessageA(other, WM_COMMAND, 3, 0));
  ASSERT_TRUE(PostMessageA(child, WM_COMMAND, 4, 0));
  ASSERT_TRUE(PostMessageA(0, WM_COMMAND, 5, 0));  // for the thread
  ASSERT_TRUE(PostMessageA(window_, WM_COMMAND, 6, 0));

  struct Step {
    HWND window;
    UINT first;
    UINT last;
    UINT options;
    WPARAM expected;  // 0: nothing found
  };
  // The steps depend on their order, since each removal changes what the next one finds. Once 2, 4
  // and 6 are gone, 1, 3 and 5 remain; the WM_USER range takes 1, and the open filter then gives 3
  // and 5.
  const Step steps[] = {
      {window_, WM_COMMAND, WM_COMMAND, PM_NOREMOVE, 2},  // looking leaves it
      {window_, WM_COMMAND, WM_COMMAND, PM_REMOVE, 2},
      {window_, WM_COMMAND, WM_COMMAND, PM_REMOVE, 4},  // a child's counts
      {window_, WM_COMMAND, WM_COMMAND, PM_REMOVE, 6},  // not another's
      {window_, WM_COMMAND, WM_COMMAND, PM_REMOVE, 0},
      {window_, WM_USER, WM_USER + 5, PM_REMOVE, 1},
      {0, 0, 0, PM_REMOVE, 3},  // every window and the thread
      {0, 0, 0, PM_REMOVE, 5},
      {0, 0, 0, PM_REMOVE, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    MSG message;
    const BOOL found = PeekMessageA(&message, step.window, step.first, step.last, step.options);
    EXPECT_EQ(found != 0, step.expected != 0) << "step " << i;
    if (found) {
      EXPECT_EQ(message.wParam, step.expected) << "step " << i;
    }
  }
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
  // The child needs no call of its own, because it goes with its parent window in TearDown.
  DestroyWindow(other);
}

TEST_F(Win32MessageQueueTest, MessagesGoWithTheirWindowAndOnlyLiveWindowsTakeThem) {
  const HWND other =
      CreateWindowExA(0, "test", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_TRUE(PostMessageA(other, WM_COMMAND, 1, 0));
  DestroyWindow(other);
  EXPECT_FALSE(PostMessageA(other, WM_COMMAND, 2, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  MSG message;
  // The peek has to come before the count: PeekMessageA drops messages of destroyed windows as it
  // scans, while the count takes whatever is stored.
  EXPECT_FALSE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
}

TEST_F(Win32MessageQueueTest, TheActiveWindowIsTheForegroundWindow) {
  const HWND other =
      CreateWindowExA(0, "test", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
  SetForegroundWindow(window_);
  EXPECT_EQ(GetActiveWindow(), window_);
  SetForegroundWindow(other);
  EXPECT_EQ(GetActiveWindow(), other);
  DestroyWindow(other);
  // Only the destroyed window is ruled out; which window becomes active next is left open.
  EXPECT_NE(GetActiveWindow(), other);
}

}  // namespace
}  // namespace w32
