/*
 * Builds dialogs from two resources, a window template and an item list, then draws their items
 * and turns clicks into item numbers. GetNewDialog parses both resources, makes the window and
 * stores the items under the window's number; that entry is what makes a window a dialog. A press
 * reaches the dialog's window procedure, is posted as an event in screen coordinates, comes out of
 * WaitNextEvent and is matched against the item boxes by DialogSelect. Items and parameter texts
 * share one mutex, which is released before windows are touched or item routines run, so those
 * routines may call back into these functions.
 */
#include "platform/tbport/Dialogs.h"

#include <algorithm>
#include <map>
#include <utility>
#include <mutex>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Input.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Text.h"
#include "platform/win32/Time.h"

namespace tbport {
namespace {

constexpr uint32_t kDialogTemplateType = 0x444C4F47;  // 'DLOG'
constexpr uint32_t kItemListType = 0x4449544C;        // 'DITL'

// The template's fields, as the header lays them out.
constexpr size_t kDefinitionAt = 8;
constexpr size_t kVisibleAt = 10;
constexpr size_t kCloseBoxAt = 12;
constexpr size_t kRefConAt = 14;
constexpr size_t kItemsIdAt = 18;
constexpr size_t kTemplateTitleAt = 20;
// An item's.
constexpr size_t kItemBoxAt = 4;
constexpr size_t kItemKindAt = 12;
constexpr size_t kItemDataLengthAt = 13;
// 4 reserved bytes, 8 for the box, 1 for the kind and 1 for the length.
constexpr size_t kItemHeadSize = 14;
// Expanded reads a single digit after the caret, so this cannot grow beyond 10 without changing
// it.
constexpr int32_t kParamTextCount = 4;
// A button's title sits inside its frame.
constexpr int16_t kTitleInset = 3;
constexpr uint64_t kTicksPerSecond = 60;
constexpr uint64_t kMillisecondsPerSecond = 1000;

// An entry exists from the making of a dialog until it is disposed of. Item n of a dialog is
// element n - 1 of its vector.
struct DialogState {
  std::mutex mutex;
  std::map<ToolboxDialog, std::vector<DialogItem>> dialogs;
  std::string paramTexts[kParamTextCount];
};

DialogState& State() {
  static DialogState state;
  return state;
}

// High byte first, then read as signed: FF FE gives 65534, which becomes -2.
int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }
// Each byte is widened to unsigned before the shift, so a first byte of 128 or more does not
// overflow a signed int.
int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 |
                              p[3]);
}
ToolboxRect RectAt(const uint8_t* p) {
  return {Int16At(p), Int16At(p + 2), Int16At(p + 4), Int16At(p + 6)};
}

// The length byte allows up to 255 characters. The caller must make sure that many bytes follow
// it.
std::string PascalText(const uint8_t* text) {
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The right and bottom edges lie outside: a box from 190 to 260 holds 190 to 259.
bool Holds(const ToolboxRect& box, ToolboxPoint point) {
  return point.h >= box.left && point.h < box.right && point.v >= box.top && point.v < box.bottom;
}

/// The items of the dialog, copied, so that routines run unlocked.
std::vector<DialogItem> ItemsOf(ToolboxDialog dialog) {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.dialogs.find(dialog);
  return it == s.dialogs.end() ? std::vector<DialogItem>() : it->second;
}

// Replaces in one pass and does not scan inserted text again, so a "^1" inside a parameter text
// stays as it is. "^7" and a caret at the end are copied unchanged. It takes the state's mutex, so
// the caller must not hold it.
std::string Expanded(const std::string& text) {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '^' && at + 1 < text.size() && text[at + 1] >= '0' &&
        text[at + 1] < '0' + kParamTextCount) {
      out += s.paramTexts[text[at + 1] - '0'];
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

/// Reads a resource's bytes through the reader; false when it is missing.
template <class Read>
bool ReadResource(uint32_t type, int16_t id, Read read) {
  const ToolboxHandle handle = GetResource(type, id);
  if (handle == 0) return false;
  const auto* data = static_cast<const uint8_t*>(HLock(handle));
  // The pointer is good only while the handle is locked, so the reader has to copy what it keeps.
  // A negative size is raised to 0, since the cast would turn it into a huge one.
  const bool done =
      data && read(data, static_cast<size_t>(std::max(GetHandleSize(handle), int32_t{0})));
  HUnlock(handle);
  return done;
}

ToolboxPoint ClientOrigin(ToolboxDialog dialog) {
  w32::POINT origin{0, 0};
  w32::ClientToScreen(GetWindowHwnd(dialog), &origin);
  return {static_cast<int16_t>(origin.y), static_cast<int16_t>(origin.x)};
}

// With the content at h 60, v 50, the screen point h 285, v 115 becomes h 225, v 65.
ToolboxPoint ToLocal(ToolboxDialog dialog, ToolboxPoint screen) {
  const ToolboxPoint origin = ClientOrigin(dialog);
  return {static_cast<int16_t>(screen.v - origin.v), static_cast<int16_t>(screen.h - origin.h)};
}

ToolboxPoint MouseOnScreen() {
  w32::POINT where;
  w32::GetCursorPos(&where);
  return {static_cast<int16_t>(where.y), static_cast<int16_t>(where.x)};
}

/// A press in a dialog's content becomes a mouse-down event of the layer.
w32::LRESULT DialogWindowProc(w32::HWND hwnd, w32::UINT message, w32::WPARAM wParam,
                              w32::LPARAM lParam) {
  // GetNewDialog installs this procedure on dialog windows; every message but the press goes on to
  // the layer's own.
  if (message != w32::WM_LBUTTONDOWN) return LayerWindowProc(hwnd, message, wParam, lParam);
  // The message carries client coordinates, while events carry screen coordinates.
  w32::POINT where = w32::PointOfParam(lParam);
  w32::ClientToScreen(hwnd, &where);
  ToolboxEventRecord down;
  down.SetWhat(kMouseDownEvent);
  down.SetWhereH(static_cast<int16_t>(where.x));
  down.SetWhereV(static_cast<int16_t>(where.y));
  // Milliseconds become sixtieths of a second: 1500 gives 90. The product is formed in 64 bits
  // because in 32 bits it would wrap after about 20 hours of uptime.
  down.SetWhen(
      static_cast<uint32_t>(uint64_t{w32::GetTickCount()} * kTicksPerSecond / kMillisecondsPerSecond));
  PostEvent(down);
  return 0;
}

void DrawItem(ToolboxDialog dialog, int16_t number, const DialogItem& item) {
  const w32::HDC dc = GetPortDC(dialog);
  // The disabled bit is masked off, so a disabled item is drawn just like an enabled one.
  switch (item.kind & ~kItemDisabled) {
    case kButtonItem:
      FrameRect(item.box);
      w32::TextOutA(dc, item.box.left + kTitleInset, item.box.top + kTitleInset, item.text.data(),
                    static_cast<int32_t>(item.text.size()));
      break;
    case kStaticTextItem: {
      const std::string text = Expanded(item.text);
      w32::TextOutA(dc, item.box.left, item.box.top, text.data(),
                    static_cast<int32_t>(text.size()));
      break;
    }
    case kUserItem:
      // No lock is held here, so the routine may call SetDialogItem; the change shows at the next
      // drawing, since this one works on a copy.
      if (item.proc) item.proc(dialog, number);
      break;
    default:
      break;
  }
}

}  // namespace

bool ReadDialogTemplate(const uint8_t* data, size_t size, DialogTemplate* out) {
  // At least 21 bytes are needed, or the title's length byte itself would be missing.
  if (!data || size <= kTemplateTitleAt) return false;
  const size_t titleLength = data[kTemplateTitleAt];
  // A four-letter title needs 20 + 1 + 4 = 25 bytes. Bytes beyond the title are ignored.
  if (kTemplateTitleAt + 1 + titleLength > size) return false;
  // Filled apart from the output, which therefore stays untouched on failure.
  DialogTemplate read;
  read.bounds = RectAt(data);
  read.definition = Int16At(data + kDefinitionAt);
  read.visible = data[kVisibleAt] != 0;
  read.closeBox = data[kCloseBoxAt] != 0;
  read.refCon = Int32At(data + kRefConAt);
  read.itemsId = Int16At(data + kItemsIdAt);
  read.title = PascalText(data + kTemplateTitleAt);
  *out = std::move(read);
  return true;
}

bool ReadDialogItems(const uint8_t* data, size_t size, std::vector<DialogItem>* out) {
  if (!data || size < 2) return false;
  // The stored number is one less than the count: 3 means four items, and -1 means none, so the
  // loop does not run.
  const int32_t countLessOne = Int16At(data);
  if (countLessOne < -1) return false;
  std::vector<DialogItem> items;
  size_t at = 2;
  for (int32_t index = 0; index <= countLessOne; ++index) {
    // The offset never passes the size, so this subtraction cannot wrap; the length check below
    // and the guard on the filler keep it so.
    if (size - at < kItemHeadSize) return false;
    const uint8_t* item = data + at;
    const size_t length = item[kItemDataLengthAt];
    if (size - at - kItemHeadSize < length) return false;
    DialogItem read;
    read.box = RectAt(item + kItemBoxAt);
    read.kind = item[kItemKindAt];
    read.text.assign(reinterpret_cast<const char*>(item + kItemHeadSize), length);
    items.push_back(std::move(read));
    at += kItemHeadSize + length;
    // Items start at even offsets: one at 20 with 9 data bytes ends at 43, so the next starts at
    // 44. At the very end there may be no filler to skip.
    if (at % 2 != 0 && at < size) ++at;
  }
  *out = std::move(items);
  return true;
}

void ParamText(const uint8_t* text0, const uint8_t* text1, const uint8_t* text2,
               const uint8_t* text3) {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  const uint8_t* texts[kParamTextCount] = {text0, text1, text2, text3};
  // All four are replaced on each call, so a null clears the text set before. Items keep their
  // carets, and a dialog already drawn shows new texts only when redrawn.
  for (int32_t i = 0; i < kParamTextCount; ++i) s.paramTexts[i] = PascalText(texts[i]);
}

ToolboxDialog GetNewDialog(int16_t id) {
  DialogTemplate dialogTemplate;
  // Both resources are read before the window is made, so a failure up to there leaves nothing to
  // undo.
  if (!ReadResource(kDialogTemplateType, id, [&](const uint8_t* data, size_t size) {
        return ReadDialogTemplate(data, size, &dialogTemplate);
      })) {
    return 0;
  }
  std::vector<DialogItem> items;
  if (!ReadResource(kItemListType, dialogTemplate.itemsId, [&](const uint8_t* data, size_t size) {
        return ReadDialogItems(data, size, &items);
      })) {
    return 0;
  }
  // Made hidden whatever the template says, so that the items and the window procedure are in
  // place before it can be seen.
  const ToolboxDialog dialog =
      NewWindow(dialogTemplate.bounds, dialogTemplate.title, false, dialogTemplate.definition,
                dialogTemplate.refCon, dialogTemplate.closeBox);
  if (dialog == 0) return 0;
  {
    DialogState& s = State();
    std::lock_guard lock(s.mutex);
    s.dialogs[dialog] = std::move(items);
  }
  const w32::HWND hwnd = GetWindowHwnd(dialog);
  w32::SetWindowLongPtrA(hwnd, w32::GWLP_WNDPROC,
                         reinterpret_cast<w32::LONG_PTR>(&DialogWindowProc));
  // Marks the whole content for painting without a background erase; DrawDialog erases it itself.
  w32::InvalidateRect(hwnd, nullptr, 0);
  if (dialogTemplate.visible) ShowWindow(dialog);
  return dialog;
}

void DisposeDialog(ToolboxDialog dialog) {
  {
    DialogState& s = State();
    std::lock_guard lock(s.mutex);
    // Stops a second call as well as a plain window. The entry goes first, so the window is no
    // longer a dialog while it is being disposed of.
    if (s.dialogs.erase(dialog) == 0) return;
  }
  DisposeWindow(dialog);
}

bool IsDialog(ToolboxWindow window) {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  return window != 0 && s.dialogs.contains(window);
}

void GetDialogItem(ToolboxDialog dialog, int16_t item, int16_t* kind, UserItemProc* proc,
                   ToolboxRect* box) {
  // Its default values are the answer for an item that is not found.
  DialogItem found;
  {
    DialogState& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.dialogs.find(dialog);
    if (it != s.dialogs.end() && item >= 1 && static_cast<size_t>(item) <= it->second.size()) {
      found = it->second[static_cast<size_t>(item) - 1];
    }
  }
  if (kind) *kind = found.kind;
  if (proc) *proc = found.proc;
  if (box) *box = found.box;
}

void SetDialogItem(ToolboxDialog dialog, int16_t item, int16_t kind, UserItemProc proc,
                   const ToolboxRect& box) {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.dialogs.find(dialog);
  if (it == s.dialogs.end() || item < 1 || static_cast<size_t>(item) > it->second.size()) return;
  DialogItem& target = it->second[static_cast<size_t>(item) - 1];
  // Only the low byte is kept, which has room for the disabled bit: 8 + 128 = 136. The item's text
  // does not change.
  target.kind = static_cast<uint8_t>(kind);
  target.proc = proc;
  target.box = box;
}

void DrawDialog(ToolboxDialog dialog) {
  if (!IsDialog(dialog)) return;
  const ToolboxPort previous = GetPort();
  SetPort(dialog);
  EraseRect(GetPortRect(dialog));
  // Items are drawn in list order, so a later one covers an earlier one where they overlap.
  const std::vector<DialogItem> items = ItemsOf(dialog);
  for (size_t i = 0; i < items.size(); ++i) {
    DrawItem(dialog, static_cast<int16_t>(i + 1), items[i]);
  }
  SetPort(previous);
}

bool WaitNextEvent(uint16_t mask, ToolboxEventRecord* event, uint32_t /*sleep*/) {
  // Runs first, so that an event it posts can be returned by this same call.
  BackgroundWork();
  return GetNextEvent(mask, event);
}

bool IsDialogEvent(const ToolboxEventRecord& event) {
  switch (event.What()) {
    case kUpdateEvent:
    case kActivateEvent:
      return IsDialog(static_cast<ToolboxWindow>(event.Message()));
    case kMouseDownEvent: {
      // Starts at 0, which is no dialog, for a press that hits no window.
      ToolboxWindow window = 0;
      FindWindow({event.WhereV(), event.WhereH()}, &window);
      return IsDialog(window);
    }
    default:
      return false;
  }
}

bool DialogSelect(const ToolboxEventRecord& event, ToolboxDialog* dialog, int16_t* item) {
  if (!IsDialogEvent(event)) return false;
  ToolboxDialog target = 0;
  if (event.What() == kMouseDownEvent) {
    FindWindow({event.WhereV(), event.WhereH()}, &target);
  } else {
    target = static_cast<ToolboxDialog>(event.Message());
  }
  // Set before anything is decided, so the caller learns the dialog even when the result is false.
  if (dialog) *dialog = target;
  if (event.What() == kUpdateEvent) {
    BeginUpdate(target);
    DrawDialog(target);
    EndUpdate(target);
    return false;
  }
  // An activate event ends here, with the dialog reported but no item picked.
  if (event.What() != kMouseDownEvent) return false;
  const ToolboxPoint where = ToLocal(target, {event.WhereV(), event.WhereH()});
  const std::vector<DialogItem> items = ItemsOf(target);
  for (size_t i = 0; i < items.size(); ++i) {
    const DialogItem& candidate = items[i];
    // A disabled item does not end the search, so an enabled one beneath it can still be picked.
    // Among overlapping enabled items the first in the list wins.
    if ((candidate.kind & kItemDisabled) != 0 || !Holds(candidate.box, where)) continue;
    if ((candidate.kind & ~kItemDisabled) == kButtonItem) {
      // The loop has no work of its own; it ends when StillDown reports the button released.
      while (StillDown()) {
      }
      // Tests where the mouse is now, not where the press was. A release outside gives up without
      // trying later items.
      if (!Holds(candidate.box, ToLocal(target, MouseOnScreen()))) return false;
    }
    if (item) *item = static_cast<int16_t>(i + 1);
    return true;
  }
  return false;
}

namespace hooks {

size_t LiveDialogCount() {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.dialogs.size();
}

std::string DialogItemText(ToolboxDialog dialog, int16_t item) {
  const std::vector<DialogItem> items = ItemsOf(dialog);
  if (item < 1 || static_cast<size_t>(item) > items.size()) return {};
  const DialogItem& found = items[static_cast<size_t>(item) - 1];
  // The mask lets a disabled static text through as well.
  if ((found.kind & ~kItemDisabled) != kStaticTextItem) return {};
  return Expanded(found.text);
}

// Live dialogs stay; their owners still have to dispose of them.
void ResetDialogs() {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  for (std::string& text : s.paramTexts) text.clear();
}

}  // namespace hooks
}  // namespace tbport
