/*
 * Keeps menus as lists of items behind numeric handles and plays a scripted user of a popup over
 * them. One State owns the menus, the chooser and the records of past popups; sub-menus are linked
 * by number and looked up at each use. TrackPopupMenuEx copies the item tree under the lock,
 * releases the lock, asks the chooser what to do, then has a MenuUser open, draw and copy windows
 * while the popup's window answers the messages. The windows are gone before the result is posted
 * or returned.
 */
#include "platform/win32/Menus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/core/NumberedTable.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/InputPrivate.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SystemColors.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Text.h"

namespace w32 {
namespace {

enum class MenuKind : uint8_t { kMenu = 1 };

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;

// The defaults describe an enabled text item with id 0 and no sub-menu. The sub-menu is held by
// number, not by pointer, so one destroyed elsewhere is simply not found at the next lookup.
struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU subMenu = 0;
  HBITMAP checked;
  HBITMAP unchecked;
  uintptr_t data = 0;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

// The table maps a handle to a raw pointer, while `menus` owns the object behind it. The two must
// change together: an entry whose menu was erased would resolve to freed memory.
struct State {
  std::recursive_mutex mutex;
  standin::NumberedTable<MenuKind> table;
  std::vector<std::unique_ptr<Menu>> menus;
  hooks::MenuChooser chooser;
  std::vector<hooks::PopupRecord> popups;
};

// Built on the first call, so it does not depend on the order in which other files' static objects
// are initialised.
State& TheState() {
  static State state;
  return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Callers hold the state's mutex, and the pointer is good only while they do. A null result sets
// no error, which lets Destroy, Show and Locate try an item's sub-menu without checking it first.
Menu* Find(HMENU handle) {
  if (handle == 0) return nullptr;
  return static_cast<Menu*>(TheState().table.Resolve(handle, MenuKind::kMenu));
}

// For handles a caller passed in: a failed lookup here leaves an error for GetLastError, unlike
// Find.
Menu* FindOrFail(HMENU handle) {
  Menu* menu = Find(handle);
  if (menu == nullptr) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return menu;
}

HMENU NewMenu(bool popup) {
  State& state = TheState();
  Lock lock(state.mutex);
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  // The table gets the raw pointer before ownership moves into the vector. Moving a unique_ptr,
  // then or when the vector grows, leaves the Menu at the same address, so the pointer stays
  // right.
  const HMENU handle = state.table.Issue(MenuKind::kMenu, menu.get());
  state.menus.push_back(std::move(menu));
  return handle;
}

/// The item's text is kept for text items only: separators, owner-drawn
/// and bitmap items carry none.
bool IsTextType(UINT type) { return (type & (MFT_SEPARATOR | MFT_OWNERDRAW)) == 0; }

/// The menu and index of the item: by position in `menu`, or by id
/// anywhere below it, depth first.
bool Locate(Menu* menu, UINT item, BOOL byPosition, Menu** found, size_t* index) {
  if (byPosition) {
    if (item >= menu->items.size()) return false;
    *found = menu;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& entry = menu->items[i];
    // An item that opens a sub-menu is not matched by its own id; the search goes into the
    // sub-menu instead. With items 5, a sub-menu holding 7, and 7, looking for 7 finds the one
    // inside the sub-menu.
    if (entry.subMenu == 0 && entry.id == item) {
      *found = menu;
      *index = i;
      return true;
    }
    if (Menu* sub = Find(entry.subMenu)) {
      // Ids below the first level are searched too, so `found` may end up as a different menu from
      // the one the caller passed. Callers must use it, not their own pointer, with the index.
      if (Locate(sub, item, kFalse, found, index)) return true;
    }
  }
  return false;
}

// Copies the fields named in fMask and leaves the others alone, so it serves both a new item,
// which keeps its defaults, and a change to an existing one.
void Write(Item& item, const MENUITEMINFOA& info) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) item.type = info.fType;
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  // Just the number is replaced. A sub-menu that was linked here before stays alive, and
  // DestroyMenu on this menu no longer reaches it.
  if (info.fMask & MIIM_SUBMENU) item.subMenu = info.hSubMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    item.checked = info.hbmpChecked;
    item.unchecked = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  // With MIIM_TYPE the incoming type decides whether dwTypeData is a text. For a separator or
  // owner-drawn item the pointer is not read as a string.
  const bool textGiven = (info.fMask & MIIM_STRING) || ((info.fMask & MIIM_TYPE) && IsTextType(info.fType));
  if (textGiven) item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
  // Runs last because it needs the type as just stored. Turning a text item into an owner-drawn
  // one with MIIM_FTYPE alone drops its text, and turning it back leaves the text empty.
  if (!IsTextType(item.type)) item.text.clear();
}

void Read(const Item& item, MENUITEMINFOA& info) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) info.fType = item.type;
  if (info.fMask & MIIM_STATE) info.fState = item.state;
  if (info.fMask & MIIM_ID) info.wID = item.id;
  if (info.fMask & MIIM_SUBMENU) info.hSubMenu = item.subMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    info.hbmpChecked = item.checked;
    info.hbmpUnchecked = item.unchecked;
  }
  if (info.fMask & MIIM_DATA) info.dwItemData = item.data;
  const bool textWanted =
      (info.fMask & MIIM_STRING) || ((info.fMask & MIIM_TYPE) && IsTextType(item.type));
  // The buffer and cch stay untouched for an item without text, so a caller that reads the buffer
  // anyway must clear it first, as ReadItems does.
  if (!textWanted) return;
  const auto length = static_cast<UINT>(item.text.size());
  // Testing cch first matters: it is unsigned, and 0 - 1 would wrap to a huge copy length.
  if (info.dwTypeData != nullptr && info.cch > 0) {
    // For the text "Colour" and cch 4, three bytes "Col" and a terminator are written, and cch
    // comes back as 6, which tells the caller that the text was cut.
    const UINT copied = std::min(length, info.cch - 1);
    std::memcpy(info.dwTypeData, item.text.data(), copied);
    info.dwTypeData[copied] = '\0';
  }
  info.cch = length;
}

void Destroy(HMENU handle) {
  State& state = TheState();
  Menu* menu = Find(handle);
  if (menu == nullptr) return;
  // Released before the sub-menus are visited, so a menu that holds itself is not found the second
  // time and the recursion ends. The object lives on until the erase below, which keeps
  // `menu->items` valid during the loop.
  state.table.Release(handle);
  // The sub-menus go with it, as on the platform.
  for (const Item& item : menu->items) Destroy(item.subMenu);
  // Matched by address, because the nested calls have erased entries of their own and may have
  // shifted this one.
  std::erase_if(state.menus, [menu](const std::unique_ptr<Menu>& kept) { return kept.get() == menu; });
}

// Copies the item tree by value, so the record still reads the same after the menus are changed or
// destroyed. The caller holds the lock, as Find needs it.
std::vector<hooks::ShownMenuItem> Show(const Menu& menu, int32_t depth) {
  constexpr int32_t kDeepest = 16;  // guards against a menu that holds itself
  std::vector<hooks::ShownMenuItem> shown;
  for (const Item& item : menu.items) {
    hooks::ShownMenuItem entry;
    entry.type = item.type;
    entry.state = item.state;
    entry.id = item.id;
    entry.text = item.text;
    entry.checked = (item.state & MFS_CHECKED) != 0;
    // Either bit of MFS_GRAYED (0x0003) is enough, so a state of 0x0001 or 0x0002 grays the item
    // too.
    entry.grayed = (item.state & MFS_GRAYED) != 0;
    entry.checkedBitmap = item.checked;
    entry.data = item.data;
    entry.subMenu = item.subMenu;
    // The top call passes depth 0 and levels 0 to 15 descend, so a menu that holds itself is
    // copied 17 levels deep and then stops with empty subItems.
    if (const Menu* sub = Find(item.subMenu); sub != nullptr && depth < kDeepest) {
      entry.subItems = Show(*sub, depth + 1);
    }
    shown.push_back(std::move(entry));
  }
  return shown;
}

// Compares the whole text, including a tab and what follows it, and tries an item before its
// sub-items. The result points into `items`, so it lasts as long as they stay unchanged.
const hooks::ShownMenuItem* FindText(const std::vector<hooks::ShownMenuItem>& items,
                                     const std::string& text) {
  for (const hooks::ShownMenuItem& item : items) {
    if (item.text == text) return &item;
    if (const hooks::ShownMenuItem* inner = FindText(item.subItems, text)) return inner;
  }
  return nullptr;
}

// Uses the same order and the same rule for sub-menu openers as Locate, but works on the copied
// tree. The first match is final: if it is grayed, CanChoose refuses it and a later item with that
// id is not tried.
const hooks::ShownMenuItem* FindId(const std::vector<hooks::ShownMenuItem>& items, UINT id) {
  for (const hooks::ShownMenuItem& item : items) {
    if (item.subMenu == 0 && item.id == id) return &item;
    if (const hooks::ShownMenuItem* inner = FindId(item.subItems, id)) return inner;
  }
  return nullptr;
}

// Declared early because Chosen calls both, while their definitions come after MenuUser.
std::vector<int32_t> PathPositions(const hooks::PopupRecord& record,
                                   const hooks::MenuChoice& choice);
const hooks::ShownMenuItem* AtPositions(const hooks::PopupRecord& record,
                                        const std::vector<int32_t>& positions);

/// The item the choice names; null when it names none.
const hooks::ShownMenuItem* Chosen(const hooks::PopupRecord& record,
                                   const hooks::MenuChoice& choice) {
  switch (choice.by) {
    case hooks::MenuChoice::By::kNothing:
      return nullptr;
    case hooks::MenuChoice::By::kId:
      return FindId(record.items, choice.id);
    case hooks::MenuChoice::By::kPosition:
      // The sign is tested before the cast, as -1 would become a very large size_t.
      if (choice.position < 0 || static_cast<size_t>(choice.position) >= record.items.size())
        return nullptr;
      return &record.items[static_cast<size_t>(choice.position)];
    case hooks::MenuChoice::By::kText:
      return FindText(record.items, choice.text);
    case hooks::MenuChoice::By::kTextPath:
    case hooks::MenuChoice::By::kPositionPath: {
      const std::vector<int32_t> positions = PathPositions(record, choice);
      return positions.empty() ? nullptr : AtPositions(record, positions);
    }
  }
  return nullptr;
}

/// What a user can really choose: an enabled item that is no separator and
/// opens no sub-menu.
bool CanChoose(const hooks::ShownMenuItem& item) {
  return (item.type & MFT_SEPARATOR) == 0 && !item.grayed && item.subMenu == 0;
}

// --- The menu user ---

constexpr int32_t kBytesPerPixel = 4;
// The class of the windows menus are shown in.
constexpr const char* kMenuWindowClass = "#32768";

/// One item of an open menu as the user sees it.
struct LaidItem {
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;
  HMENU subMenu = 0;
  uintptr_t data = 0;
  std::string text;
  /// In the menu window's client area.
  RECT rect{};

  bool IsOwnerDrawn() const { return (type & MFT_OWNERDRAW) != 0; }
  bool IsSeparator() const { return (type & MFT_SEPARATOR) != 0; }
};

/// A menu the user opened: its window and its items in it.
struct OpenMenu {
  HMENU menu = 0;
  HWND window = 0;
  // In screen coordinates, with right and bottom just outside the window. RestAt subtracts left
  // and top to get the client point that the items' rectangles use.
  RECT screen{};
  std::vector<LaidItem> items;
  /// The item drawn selected; -1 for none.
  int32_t selected = -1;
};

// The right and bottom edges are outside, so neighbours never share a point: with columns at 0 to
// 60 and 60 to 100, x = 60 belongs to the second.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

/// A check mark of 7 x 5 pixels whose lowest point is at (x + 2, y + 2).
void DrawCheck(HDC dc, int32_t x, int32_t y, COLORREF ink) {
  static constexpr POINT kTick[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, -1}, {6, -2}};
  for (const POINT& at : kTick) {
    SetPixel(dc, x + at.x, y + at.y, ink);
    // A second pixel above the first makes the stroke two pixels thick.
    SetPixel(dc, x + at.x, y + at.y - 1, ink);
  }
}

/// The width of a text in the menu font.
int32_t TextWidthOf(const std::string& text) {
  const HDC screen = GetDC(0);
  // The previous font is kept so that it can be selected back before the screen's context is
  // released.
  const HGDIOBJ font = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(screen, text.data(), static_cast<int32_t>(text.size()), &size);
  SelectObject(screen, font);
  ReleaseDC(0, screen);
  return size.cx;
}

/// Plays the person using a popup: opens menus in windows of their own,
/// rests the mouse, and keeps the pictures of the windows. Every message
/// goes to the popup's window, as the system's menu loop sends them.
class MenuUser {
 public:
  explicit MenuUser(HWND owner) : owner_(owner) {}
  // Leaving the scope closes the windows and clears the menu cursor, on early exits too.
  ~MenuUser() { Close(); }
  // A copy would hold the same window handles and destroy them a second time.
  MenuUser(const MenuUser&) = delete;
  MenuUser& operator=(const MenuUser&) = delete;

  /// Measures, lays out and draws the menu in a window at the point.
  void Open(HMENU menu, POINT at) {
    OpenMenu shown;
    shown.menu = menu;
    shown.items = ReadItems(menu);
    // Measuring comes before the window exists, since the window's size is the result. Owners
    // therefore get WM_MEASUREITEM first and WM_DRAWITEM later, from Draw.
    const POINT size = LayOut(shown.items);
    shown.window = CreateWindowExA(0, kMenuWindowClass, "", WS_POPUP | WS_VISIBLE, at.x, at.y,
                                   size.x, size.y, 0, 0, HINSTANCE(), nullptr);
    // A menu whose window could not be made is left out of open_, so Shots and Close meet only
    // windows that were created.
    if (shown.window == 0) return;
    shown.screen = {at.x, at.y, at.x + size.x, at.y + size.y};
    open_.push_back(std::move(shown));
    Draw(open_.back());
  }

  /// Opens the sub-menu of the item at `position` of the last menu opened;
  /// false when it has none.
  bool OpenSub(int32_t position) {
    if (open_.empty()) return false;
    const OpenMenu& parent = open_.back();
    if (position < 0 || static_cast<size_t>(position) >= parent.items.size()) return false;
    const LaidItem& item = parent.items[static_cast<size_t>(position)];
    if (!IsMenu(item.subMenu)) return false;
    // Computed before Open, whose push_back can move the entries that `parent` and `item` refer
    // to. A parent at (100, 50) and 80 wide, with the item 19 down, puts the sub-menu at (180,
    // 69).
    const POINT at{parent.screen.right, parent.screen.top + item.rect.top};
    // Sent before Open reads the items, so what the window procedure adds or changes in the
    // sub-menu while handling it is measured and drawn.
    SendMessageA(owner_, WM_INITMENUPOPUP, item.subMenu, position);
    Open(item.subMenu, at);
    return true;
  }

  /// The screen point of a step.
  POINT ScreenPoint(const hooks::CursorStep& step) const {
    // -1 means a screen point, and so does the index of a window that was not opened. Otherwise
    // the point is moved by the window's origin: (5, 3) in a window at (180, 69) gives (185, 72).
    if (step.window < 0 || static_cast<size_t>(step.window) >= open_.size()) return step.point;
    const RECT& screen = open_[static_cast<size_t>(step.window)].screen;
    return {screen.left + step.point.x, screen.top + step.point.y};
  }

  /// The mouse rests at the screen point: the item under it is selected,
  /// then the menu loop idles.
  void RestAt(POINT point) {
    // Set before messages go out, so a window procedure that calls GetCursorPos while handling
    // them gets this point.
    SetMenuLoopCursor(&point);
    // Searched from the last opened back, so where windows overlap the newest one takes the mouse,
    // as it lies on top.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (!Contains(it->screen, point)) continue;
      const POINT client{point.x - it->screen.left, point.y - it->screen.top};
      // Stays -1 when the point is in the window but on no item, such as below a short column.
      // Select then clears the selection.
      int32_t under = -1;
      for (size_t i = 0; i < it->items.size(); ++i) {
        if (Contains(it->items[i].rect, client)) under = static_cast<int32_t>(i);
      }
      Select(*it, under);
      // Just one window reacts. The others keep their selection, so a parent's item stays selected
      // while the mouse is in its sub-menu.
      break;
    }
    // The idle message goes out even when the point is outside the menus, and it names the last
    // window opened, not the one under the mouse.
    const HWND top = open_.empty() ? 0 : open_.back().window;
    SendMessageA(owner_, WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(top));
  }

  /// The windows' pixels, the popup's first.
  std::vector<hooks::MenuWindowShot> Shots() const {
    std::vector<hooks::MenuWindowShot> shots;
    for (const OpenMenu& shown : open_) {
      hooks::MenuWindowShot shot;
      shot.menu = shown.menu;
      shot.rect = shown.screen;
      // Read from the live window, so this has to run before Close.
      shot.pixels = PixelsOf(shown.window, shown.screen.right - shown.screen.left,
                             shown.screen.bottom - shown.screen.top);
      shots.push_back(std::move(shot));
    }
    return shots;
  }

  /// The windows go, the last opened first.
  void Close() {
    SetMenuLoopCursor(nullptr);
    while (!open_.empty()) {
      DestroyWindow(open_.back().window);
      open_.pop_back();
    }
  }

 private:
  static std::vector<LaidItem> ReadItems(HMENU menu) {
    std::vector<LaidItem> items;
    const int32_t count = GetMenuItemCount(menu);
    for (int32_t position = 0; position < count; ++position) {
      // Zeroed because items without text leave the buffer as it is, and it must then read as an
      // empty string. Texts longer than 255 bytes are cut to fit.
      char text[256] = {};
      // Made afresh in each round, since a read overwrites cch with the text's length and the next
      // item would get too small a buffer.
      MENUITEMINFOA info;
      info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
      info.dwTypeData = text;
      info.cch = sizeof text;
      if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), kTrue, &info)) continue;
      LaidItem item;
      item.type = info.fType;
      item.state = info.fState;
      item.id = info.wID;
      item.subMenu = info.hSubMenu;
      item.data = info.dwItemData;
      item.text = text;
      items.push_back(std::move(item));
    }
    return items;
  }

  /// Measures the items and places them in columns; the window's size.
  POINT LayOut(std::vector<LaidItem>& items) const {
    const int32_t row = GetSystemMetrics(SM_CYMENU);
    const int32_t check = GetSystemMetrics(SM_CXMENUCHECK);
    struct Column {
      int32_t width = 0;
      int32_t height = 0;
      std::vector<size_t> items;
    };
    // Starts with one column, so columns.back() is valid from the first item on and for an empty
    // menu.
    std::vector<Column> columns(1);
    std::vector<int32_t> widths(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
      LaidItem& item = items[i];
      // A break on the first item opens no column, which would leave an empty one. Items A, B with
      // a break, and C give the columns {A} and {B, C}.
      if ((item.type & (MFT_MENUBARBREAK | MFT_MENUBREAK)) && !columns.back().items.empty())
        columns.emplace_back();
      int32_t width = 0;
      int32_t height = 0;
      if (item.IsSeparator()) {
        width = check;
        height = row / 2;
      } else if (item.IsOwnerDrawn()) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_MENU;
        measure.itemID = item.id;
        measure.itemData = item.data;
        // SendMessageA returns after the procedure has run, so a struct on the stack can bring the
        // answer back. Without an answer the size stays 0 and the item is only as wide as the
        // check mark.
        SendMessageA(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        width = static_cast<int32_t>(measure.itemWidth) + check;
        height = static_cast<int32_t>(measure.itemHeight);
      } else {
        // Room for a check mark on both sides; Draw starts the text after the left one. The
        // measured text includes a tab and what follows it, though Draw stops at the tab.
        width = check + TextWidthOf(item.text) + check;
        height = row;
      }
      Column& column = columns.back();
      // Left and right are placeholders here: a column's width is known only after its last item,
      // so the loop below fills them in.
      item.rect = {0, column.height, 0, column.height + height};
      column.height += height;
      column.width = std::max(column.width, width);
      column.items.push_back(i);
    }
    POINT size{0, 0};
    for (const Column& column : columns) {
      for (size_t i : column.items) {
        // Columns of 60 x 38 and 40 x 57 put the second column's items at 60 to 100 and make the
        // window 100 x 57. All items of a column share its width.
        items[i].rect.left = size.x;
        items[i].rect.right = size.x + column.width;
      }
      size.x += column.width;
      size.y = std::max(size.y, column.height);
    }
    // An empty menu still gets a window of 1 x 1, so the window and the bitmap of its pixels have
    // a real size.
    size.x = std::max<int32_t>(size.x, 1);
    size.y = std::max<int32_t>(size.y, 1);
    return size;
  }

  static UINT StateOf(const LaidItem& item, bool selected) {
    UINT state = selected ? ODS_SELECTED : 0;
    // A grayed item is reported as disabled as well, since menu items have one state for both.
    if (item.state & MFS_GRAYED) state |= ODS_GRAYED | ODS_DISABLED;
    if (item.state & MFS_CHECKED) state |= ODS_CHECKED;
    return state;
  }

  /// Sends WM_DRAWITEM for an owner-drawn item.
  void DrawItem(const OpenMenu& shown, const LaidItem& item, UINT action, bool selected) {
    const HDC dc = GetDC(shown.window);
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_MENU;
    draw.itemID = item.id;
    draw.itemAction = action;
    draw.itemState = StateOf(item, selected);
    draw.hwndItem = shown.menu;
    draw.hDC = dc;
    // The whole width of the column in client coordinates, so it may be wider than the owner's
    // WM_MEASUREITEM answer.
    draw.rcItem = item.rect;
    draw.itemData = item.data;
    SendMessageA(owner_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    ReleaseDC(shown.window, dc);
  }

  void Draw(const OpenMenu& shown) {
    const HDC dc = GetDC(shown.window);
    const RECT all{0, 0, shown.screen.right - shown.screen.left,
                   shown.screen.bottom - shown.screen.top};
    // The background goes first, as everything after it is drawn on top, text with a transparent
    // background.
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    const HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const int32_t check = GetSystemMetrics(SM_CXMENUCHECK);
    for (const LaidItem& item : shown.items) {
      if (item.IsSeparator()) {
        // For a separator from 19 to 28 the middle is 23, and the line fills row 23 alone, one
        // pixel short of each side.
        const int32_t middle = (item.rect.top + item.rect.bottom) / 2;
        const RECT line{item.rect.left + 1, middle, item.rect.right - 1, middle + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
      } else if (!item.IsOwnerDrawn()) {
        const COLORREF ink = GetSysColor((item.state & MFS_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        if (item.state & MFS_CHECKED) DrawCheck(dc, item.rect.left + 3, (item.rect.top + item.rect.bottom) / 2, ink);
        SetTextColor(dc, ink);
        // "Open\tCtrl+O" is drawn as "Open". Without a tab, find gives npos and substr keeps the
        // whole text.
        const std::string label = item.text.substr(0, item.text.find('\t'));
        TextOutA(dc, item.rect.left + check, item.rect.top + 2, label.data(),
                 static_cast<int32_t>(label.size()));
      }
    }
    SelectObject(dc, font);
    // The owner draws its items with the context held, as the system does.
    for (const LaidItem& item : shown.items) {
      if (item.IsOwnerDrawn()) DrawItem(shown, item, ODA_DRAWENTIRE, false);
    }
    ReleaseDC(shown.window, dc);
  }

  void Select(OpenMenu& shown, int32_t under) {
    // Resting twice on the same item draws nothing again, so the owner sees ODA_SELECT when the
    // selection changes, not for each step.
    if (under == shown.selected) return;
    if (shown.selected >= 0) {
      const LaidItem& old = shown.items[static_cast<size_t>(shown.selected)];
      // The old item is drawn unselected before the new one is drawn selected. For text items and
      // separators the index is kept, but nothing is redrawn.
      if (old.IsOwnerDrawn()) DrawItem(shown, old, ODA_SELECT, false);
    }
    shown.selected = under;
    if (under < 0) return;
    const LaidItem& item = shown.items[static_cast<size_t>(under)];
    if (item.IsOwnerDrawn()) DrawItem(shown, item, ODA_SELECT, true);
  }

  // Copies the window into a memory bitmap, whose bytes can be read back, and turns those into
  // colours row by row.
  static std::vector<COLORREF> PixelsOf(HWND window, int32_t width, int32_t height) {
    std::vector<COLORREF> pixels;
    const HDC dc = GetDC(window);
    const HDC copy = CreateCompatibleDC(HDC());
    const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), width, height);
    const HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) *
                               kBytesPerPixel);
    GetBitmapBits(bitmap, static_cast<int32_t>(bytes.size()), bytes.data());
    // A bitmap must not be selected into a context when it is deleted, so the old one goes back
    // first.
    SelectObject(copy, old);
    DeleteDC(copy);
    DeleteObject(bitmap);
    ReleaseDC(window, dc);
    // A pixel is stored as blue, green, red and one unused byte. The bytes 10 20 30 00 (hex)
    // become RGB(0x30, 0x20, 0x10), which is 0x00102030.
    for (size_t at = 0; at + kBytesPerPixel <= bytes.size(); at += kBytesPerPixel)
      pixels.push_back(RGB(bytes[at + 2], bytes[at + 1], bytes[at]));
    return pixels;
  }

  // The popup's window, which receives the menu messages. It is not made the parent of the menu
  // windows, which are created with none.
  HWND owner_;
  // In the order opened, the popup's first. CursorStep::window is an index into it, and OpenSub
  // works on the last entry.
  std::vector<OpenMenu> open_;
};

/// The positions of the items a path names, level by level; empty when it
/// names none.
std::vector<int32_t> PathPositions(const hooks::PopupRecord& record,
                                   const hooks::MenuChoice& choice) {
  // Handed on unchecked: AtPositions and OpenSub test each position against the menu they apply it
  // to.
  if (choice.by == hooks::MenuChoice::By::kPositionPath) return choice.positions;
  if (choice.by != hooks::MenuChoice::By::kTextPath) return {};
  std::vector<int32_t> positions;
  const std::vector<hooks::ShownMenuItem>* level = &record.items;
  size_t start = 0;
  while (level != nullptr && start <= choice.text.size()) {
    // The slash is the separator, so a label that contains one can't be named by a path. A
    // trailing slash, as in "Format/", asks for an item with an empty label in the sub-menu.
    const size_t slash = choice.text.find('/', start);
    const std::string part =
        choice.text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    int32_t found = -1;
    for (size_t i = 0; i < level->size(); ++i) {
      // Compares the label before the tab, so "File/Open" finds "Open\tCtrl+O". The first match on
      // a level is taken, with no return to a later one if the next level fails.
      if ((*level)[i].text.substr(0, (*level)[i].text.find('\t')) == part) {
        found = static_cast<int32_t>(i);
        break;
      }
    }
    if (found < 0) return {};
    positions.push_back(found);
    if (slash == std::string::npos) return positions;
    level = &(*level)[static_cast<size_t>(found)].subItems;
    start = slash + 1;
  }
  return {};
}

/// The item at the positions; null when there is none.
const hooks::ShownMenuItem* AtPositions(const hooks::PopupRecord& record,
                                        const std::vector<int32_t>& positions) {
  const std::vector<hooks::ShownMenuItem>* level = &record.items;
  const hooks::ShownMenuItem* item = nullptr;
  for (int32_t position : positions) {
    if (level == nullptr || position < 0 || static_cast<size_t>(position) >= level->size())
      return nullptr;
    item = &(*level)[static_cast<size_t>(position)];
    // An item without a live sub-menu has no subItems, so a path that goes on below it fails the
    // size test in the next round.
    level = &item->subItems;
  }
  return item;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU handle) {
  Lock lock(TheState().mutex);
  // Checked here because Destroy passes over a dead handle silently, which its recursion needs for
  // items with sub-menu 0.
  if (FindOrFail(handle) == nullptr) return kFalse;
  Destroy(handle);
  return kTrue;
}

BOOL IsMenu(HMENU handle) {
  Lock lock(TheState().mutex);
  // Uses Find, so asking about a dead handle leaves the last error alone.
  return Find(handle) != nullptr ? kTrue : kFalse;
}

int32_t GetMenuItemCount(HMENU handle) {
  Lock lock(TheState().mutex);
  const Menu* menu = FindOrFail(handle);
  return menu != nullptr ? static_cast<int32_t>(menu->items.size()) : -1;
}

BOOL InsertMenuItemA(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  Lock lock(TheState().mutex);
  Menu* menu = FindOrFail(handle);
  if (menu == nullptr) return kFalse;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFalse;
  }
  Item entry;
  Write(entry, *info);
  if (byPosition) {
    // A position past the end is cut to the item count: with 3 items, position 10 inserts at 3.
    const size_t at = std::min<size_t>(item, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return kTrue;
  }
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, kFalse, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return kFalse;
  }
  // Inserts into the menu where the id was found, which may be a sub-menu of the one passed in.
  holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index),
                       std::move(entry));
  return kTrue;
}

BOOL GetMenuItemInfoA(HMENU handle, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  Lock lock(TheState().mutex);
  Menu* menu = FindOrFail(handle);
  if (menu == nullptr) return kFalse;
  Menu* holder = nullptr;
  size_t index = 0;
  if (info == nullptr || !Locate(menu, item, byPosition, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return kFalse;
  }
  Read(holder->items[index], *info);
  return kTrue;
}

BOOL SetMenuItemInfoA(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  Lock lock(TheState().mutex);
  Menu* menu = FindOrFail(handle);
  if (menu == nullptr) return kFalse;
  Menu* holder = nullptr;
  size_t index = 0;
  if (info == nullptr || !Locate(menu, item, byPosition, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return kFalse;
  }
  Write(holder->items[index], *info);
  return kTrue;
}

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int32_t x, int32_t y, HWND window,
                      const TPMPARAMS*) {
  State& state = TheState();
  hooks::PopupRecord record;
  hooks::MenuChooser chooser;
  {
    // Held for the checks and the copies alone. It is released before window procedures and the
    // chooser run, so another thread can use the menus while they do.
    Lock lock(state.mutex);
    const Menu* menu = FindOrFail(handle);
    if (menu == nullptr) return kFalse;
    if (!IsWindow(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return kFalse;
    }
    record.menu = handle;
    record.flags = flags;
    record.x = x;
    record.y = y;
    record.window = window;
    // Taken before the init messages. The chooser and the choice work from this copy, while
    // MenuUser reads the menus as they are when it opens them.
    record.items = Show(*menu, 0);
    // Copied so that it can run without the lock, and so that a call to SetMenuChooser meanwhile
    // takes effect from the next popup.
    chooser = state.chooser;
  }
  // Covers the messages sent from this function; those of MenuUser go out either way.
  const bool notify = (flags & TPM_NONOTIFY) == 0;
  // The window hears of the loop as it would: its procedure may be a
  // stand-in that answers these messages.
  if (notify) {
    SendMessageA(window, WM_ENTERMENULOOP, kTrue, 0);
    SendMessageA(window, WM_INITMENU, handle, 0);
    SendMessageA(window, WM_INITMENUPOPUP, handle, 0);
  }
  // Read after the init messages, so a procedure installed while handling them is the one
  // recorded.
  record.procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  const hooks::MenuChoice choice = chooser ? chooser(record) : hooks::MenuChoice::Nothing();
  {
    MenuUser user(window);
    user.Open(handle, {x, y});
    // The sub-menus on the way to the choice open, then those asked for.
    std::vector<int32_t> opened = PathPositions(record, choice);
    // The last position is the chosen item, not a sub-menu to open. For {2, 1} the sub-menu at 2
    // opens and item 1 in it is chosen. A path of one position leaves nothing here, and
    // `choice.open` is used instead.
    if (!opened.empty()) opened.pop_back();
    if (opened.empty()) opened = choice.open;
    for (int32_t position : opened) {
      // Later positions count within the sub-menu that did not open, so they are dropped.
      if (!user.OpenSub(position)) break;
    }
    for (const hooks::CursorStep& step : choice.cursor) user.RestAt(user.ScreenPoint(step));
    const hooks::ShownMenuItem* item = Chosen(record, choice);
    if (item != nullptr && CanChoose(*item)) record.chosen = item->id;
    // Taken after the mouse steps, so the pictures show the last selection, and before `user` goes
    // out of scope and destroys the windows.
    record.windows = user.Shots();
  }
  if (notify) SendMessageA(window, WM_EXITMENULOOP, kTrue, 0);
  // Saved now because the record is moved away below.
  const UINT chosen = record.chosen;
  {
    Lock lock(state.mutex);
    state.popups.push_back(std::move(record));
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Id 0 stands for no choice, so an item whose id is 0 posts nothing even if it was picked.
  if (chosen == 0) return kFalse;
  // Posted, not sent: the window sees the command when it next reads its queue, after
  // WM_EXITMENULOOP has been handled.
  PostMessageA(window, WM_COMMAND, chosen, 0);
  return kTrue;
}

namespace hooks {

void SetMenuChooser(MenuChooser chooser) {
  Lock lock(TheState().mutex);
  TheState().chooser = std::move(chooser);
}

const std::vector<PopupRecord>& Popups() { return TheState().popups; }

size_t LiveMenuCount() {
  Lock lock(TheState().mutex);
  // Sub-menus count for themselves: a popup with one sub-menu counts as 2, and DestroyMenu on the
  // popup takes away both.
  return TheState().table.LiveCount(MenuKind::kMenu);
}

void ResetMenus() {
  Lock lock(TheState().mutex);
  TheState().chooser = nullptr;
  TheState().popups.clear();
}

}  // namespace hooks
}  // namespace w32
