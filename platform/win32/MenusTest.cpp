#include "platform/win32/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MessageQueue.h"

namespace w32 {
namespace {

// Window procedures are plain functions, so what they see goes to a global.
std::vector<UINT> gSeen;

LRESULT SeeingProc(HWND, UINT message, WPARAM, LPARAM) {
  gSeen.push_back(message);
  return 0;
}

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

MENUITEMINFOA SubMenuItem(UINT id, const char* text, HMENU sub) {
  MENUITEMINFOA info = TextItem(id, text);
  info.fMask |= MIIM_SUBMENU;
  info.hSubMenu = sub;
  return info;
}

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
    menusBefore_ = hooks::LiveMenuCount();
    hooks::ResetMenus();
    hooks::ResetMessageQueue();
    window_ = CreateWindowExA(0, "test", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    DestroyWindow(window_);
    EXPECT_EQ(hooks::LiveMenuCount(), menusBefore_);
    EXPECT_EQ(hooks::LiveWindowCount(), 0u);
    hooks::ResetMenus();
    hooks::ResetMessageQueue();
  }

  /// "Open" (1), a separator, "Gone" (2, grayed), "More" opening a
  /// sub-menu with "Deep" (3) and "Open" (4).
  HMENU Sample() {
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

  /// The window's messages go to SeeingProc.
  void Subclass() {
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
  cut.cch = sizeof small;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 2, 1, &cut));
  EXPECT_EQ(std::string(small), "Sec");
  EXPECT_EQ(cut.cch, 6u);

  MENUITEMINFOA none;
  EXPECT_FALSE(GetMenuItemInfoA(menu, 4, 1, &none));
  EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
  EXPECT_FALSE(SetMenuItemInfoA(menu, 42, 0, &change));
  EXPECT_FALSE(InsertMenuItemA(menu, 42, 0, &past));
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(Win32MenusTest, SeparatorsAndOwnerDrawnItemsKeepNoText) {
  const HMENU menu = CreateMenu();
  MENUITEMINFOA drawn = TextItem(5, "ignored");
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
  EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 30, 40, window_, nullptr));
  ASSERT_EQ(hooks::Popups().size(), 1u);
  const hooks::PopupRecord& popup = hooks::Popups().back();
  EXPECT_EQ(popup.menu, menu);
  EXPECT_EQ(popup.flags, TPM_RIGHTBUTTON);
  EXPECT_EQ(popup.x, 30);
  EXPECT_EQ(popup.y, 40);
  EXPECT_EQ(popup.window, window_);
  EXPECT_EQ(popup.procedure, &SeeingProc);
  EXPECT_EQ(popup.chosen, 0u);  // nobody chose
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
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
  DestroyMenu(menu);
}

TEST_F(Win32MenusTest, TheChooserPicksByIdPositionOrTextAndOnlyWhatAUserCouldChoose) {
  struct Case {
    const char* name;
    hooks::MenuChoice choice;
    UINT chosen;
  };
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
  };
  const HMENU menu = Sample();
  for (const Case& c : cases) {
    hooks::SetMenuChooser([&c](const hooks::PopupRecord&) { return c.choice; });
    EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, 0, 0, window_, nullptr)) << c.name;
    EXPECT_EQ(hooks::Popups().back().chosen, c.chosen) << c.name;
    MSG message;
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
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, window_, nullptr), 3);
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
  hooks::SetMenuChooser(nullptr);
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, window_, nullptr), 0);
  DestroyMenu(menu);
}

TEST_F(Win32MenusTest, TrackingFailsForAMenuOrWindowThatIsNotThere) {
  const HMENU menu = Sample();
  hooks::SetMenuChooser([](const hooks::PopupRecord&) { return hooks::MenuChoice::Id(1); });
  EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyMenu(menu);
  EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, window_, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_TRUE(hooks::Popups().empty());
  EXPECT_EQ(hooks::QueuedMessageCount(), 0u);
}

// --- Message queue ---

class Win32MessageQueueTest : public Win32MenusTest {};

TEST_F(Win32MessageQueueTest, PeekTakesTheOldestInRangeAndRemovesOnlyWithPmRemove) {
  const HWND other =
      CreateWindowExA(0, "test", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
  const HWND child = CreateWindowExA(0, "test", "", WS_CHILD, 0, 0, 10, 10, window_, 0, 0, nullptr);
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
  EXPECT_NE(GetActiveWindow(), other);
}

}  // namespace
}  // namespace w32
