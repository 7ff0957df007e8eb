/*
 * Plays the open and save file dialogs from scripted answers. Run records the call, takes the next
 * answer and, when the caller enabled a hook, builds real windows and sends the scripted events
 * through that hook before it writes the chosen path back. One shared state holds the script, the
 * record and the windows of the dialog in progress; the window procedures and SetWindowPos reach
 * it while the hook runs. The dialog item functions work on any window and its direct children.
 */
#include "platform/win32/CommDlg.h"
#include "platform/win32/CommDlgPrivate.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/win32/MessageQueue.h"

namespace w32 {
namespace {

struct FileAnswer {
  bool choose = false;
  std::string path;
  int32_t filterIndex = 0;
  std::vector<hooks::FileDialogEvent> events;
  // When set, the two offsets below replace those Choose works out from the path.
  bool givenOffsets = false;
  uint16_t fileOffset = 0;
  uint16_t extensionOffset = 0;
};

// The windows of the dialog that shows; one at a time.
struct DialogWindows {
  HWND dialog = 0;
  HWND combo = 0;
  HWND edit = 0;
  HWND hook = 0;
  HWND button = 0;
  // Counted from 0, unlike the filter index of OPENFILENAMEA, which counts from 1.
  int32_t selection = 0;
};

constexpr int32_t kDefaultDialogWidth = 560;
constexpr int32_t kDialogHeight = 400;
constexpr int32_t kHookHeight = 40;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kButtonLeft = 300;
constexpr uintptr_t kLargestId = 0xFFFF;

struct FileDialogState {
  // Recursive because Run holds it while the caller's hook runs, and a hook that calls
  // SetWindowPos locks it again on the same thread.
  std::recursive_mutex mutex;
  std::deque<FileAnswer> script;
  std::vector<hooks::FileDialogCall> calls;
  int32_t dialogWidth = kDefaultDialogWidth;
  // The call in progress, and its windows.
  hooks::FileDialogCall* current = nullptr;
  DialogWindows windows;
};

FileDialogState& State() {
  static FileDialogState state;
  return state;
}

LRESULT ComboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answers from the shared state, so the hook sees the scripted file type without the combo box
  // holding any items.
  if (message == CB_GETCURSEL) return State().windows.selection;
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FileDialogState& s = State();
  // Counts only requests for the default font (wParam 0) made while a hooked dialog is in
  // progress.
  if (message == WM_SETFONT && wParam == 0 && s.current) ++s.current->buttonFontResets;
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string WindowText(HWND window) {
  char text[2048] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

int32_t ClientWidth(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.right;
}

/// The filter text up to and with its final zero byte, and its pairs.
void RecordFilters(const char* filter, hooks::FileDialogCall& call) {
  if (!filter) return;
  const char* at = filter;
  // The filter is a run of zero-terminated strings, name then pattern, and an empty name ends it.
  // Each string is stepped over with its zero byte.
  while (*at) {
    const std::string name = at;
    at += name.size() + 1;
    const std::string pattern = at;
    at += pattern.size() + 1;
    call.filters.emplace_back(name, pattern);
  }
  // Here at stands on the closing zero, and + 1 takes it in: "A\0*.a\0\0" is recorded as 7 bytes.
  call.filterBytes.assign(filter, at + 1);
}

hooks::FileDialogCall Record(const OPENFILENAMEA& dialog, bool save) {
  hooks::FileDialogCall call;
  call.save = save;
  call.structSize = dialog.lStructSize;
  call.owner = dialog.hwndOwner;
  call.instance = dialog.hInstance;
  RecordFilters(dialog.lpstrFilter, call);
  call.filterIndex = dialog.nFilterIndex;
  if (dialog.lpstrFile) call.initialFile = dialog.lpstrFile;
  call.hasInitialDir = dialog.lpstrInitialDir != nullptr;
  if (call.hasInitialDir) call.initialDir = dialog.lpstrInitialDir;
  call.hasTitle = dialog.lpstrTitle != nullptr;
  if (call.hasTitle) call.title = dialog.lpstrTitle;
  call.flags = dialog.Flags;
  call.hooked = (dialog.Flags & OFN_ENABLEHOOK) != 0 && dialog.lpfnHook != nullptr;
  // A template name may be a small integer in place of a pointer. Values up to 0xFFFF are taken as
  // ids; anything larger is a pointer and is not recorded.
  const auto name = reinterpret_cast<uintptr_t>(dialog.lpTemplateName);
  if ((dialog.Flags & OFN_ENABLETEMPLATE) != 0 && name != 0 && name <= kLargestId)
    call.templateId = static_cast<int32_t>(name);
  return call;
}

// For a child window the menu argument of CreateWindowExA carries the control id, which GetDlgItem
// later looks for.
HWND Child(HWND parent, const char* kind, int32_t id, int32_t x, int32_t width, int32_t height) {
  return CreateWindowExA(0, kind, "", WS_CHILD | WS_VISIBLE, x, 0, width, height, parent,
                         static_cast<HMENU>(id), 0, nullptr);
}

void OpenWindows(const OPENFILENAMEA& dialog, const hooks::FileDialogCall& call,
                 int32_t dialogWidth, DialogWindows& windows) {
  windows = {};
  windows.dialog = CreateWindowExA(0, "#32770", "", WS_POPUP | WS_CAPTION, 0, 0, dialogWidth,
                                   kDialogHeight, dialog.hwndOwner, 0, 0, nullptr);
  // Grows the window by its frame and caption, so that the client area, not the whole window, has
  // the requested size.
  RECT frame{0, 0, dialogWidth, kDialogHeight};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, 0, 0);
  MoveWindow(windows.dialog, 0, 0, frame.right - frame.left, frame.bottom - frame.top, 0);
  windows.combo = Child(windows.dialog, "ComboBox", kFileTypeComboId, 0, 200, 20);
  SetWindowLongPtrA(windows.combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboProcedure));
  // Turns the filter index into a selection: 3 becomes 2, and both 0 and 1 give 0.
  windows.selection = dialog.nFilterIndex > 0 ? static_cast<int32_t>(dialog.nFilterIndex) - 1 : 0;
  windows.edit = Child(windows.dialog, "Edit", kFileNameEditId, 0, 200, 20);
  if (dialog.lpstrFile) SetWindowTextA(windows.edit, dialog.lpstrFile);
  const bool hostTemplate = call.templateId == kHostTemplateId;
  // Without the host's template the hook window still exists, since the hook needs a window to be
  // called with, but it has no size and no button.
  windows.hook = Child(windows.dialog, "#32770", 0, 0, hostTemplate ? kHostTemplateWidth : 0,
                       hostTemplate ? kHookHeight : 0);
  if (!hostTemplate) return;
  windows.button = Child(windows.hook, "Button", kHostTemplateButtonId, kButtonLeft, kButtonWidth,
                         kButtonHeight);
  SetWindowLongPtrA(windows.button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProcedure));
}

/// Whether the hook posted a cancel to the dialog; takes it off the queue.
bool CancelPosted(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    // Only the low word holds the command id. Other commands are taken off the queue as well and
    // dropped.
    if ((message.wParam & 0xFFFF) == static_cast<WPARAM>(IDCANCEL)) return true;
  }
  return false;
}

uintptr_t Notify(OPENFILENAMEA& dialog, const DialogWindows& windows, UINT code) {
  OFNOTIFYA notify;
  notify.hdr.hwndFrom = windows.dialog;
  notify.hdr.code = code;
  notify.lpOFN = &dialog;
  notify.pszFile = dialog.lpstrFile;
  return dialog.lpfnHook(windows.hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

/// Plays the events through the hook; false when the hook cancelled.
bool RunHook(OPENFILENAMEA& dialog, const FileAnswer& answer, FileDialogState& s) {
  DialogWindows& windows = s.windows;
  hooks::FileDialogCall& call = *s.current;
  // The hook hears WM_INITDIALOG, then CDN_INITDONE, and only then the scripted events; its
  // answers are recorded in that order.
  call.hookAnswers.push_back(dialog.lpfnHook(windows.hook, WM_INITDIALOG, 0,
                                             reinterpret_cast<LPARAM>(&dialog)));
  call.hookAnswers.push_back(Notify(dialog, windows, CDN_INITDONE));
  for (const hooks::FileDialogEvent& event : answer.events) {
    // Checked before each event, so a cancel posted during the start or the previous event stops
    // the rest.
    if (CancelPosted(windows.dialog)) return false;
    switch (event.kind) {
      case hooks::FileDialogEvent::kTypeChange:
        // Selection, filter index and edit text are all set before the notification, because the
        // hook may read any of them while it handles the change.
        windows.selection = event.filterIndex - 1;
        dialog.nFilterIndex = static_cast<DWORD>(std::max(event.filterIndex, 0));
        SetWindowTextA(windows.edit, event.editText.c_str());
        call.hookAnswers.push_back(Notify(dialog, windows, CDN_TYPECHANGE));
        break;
      case hooks::FileDialogEvent::kExtraButton:
        call.hookAnswers.push_back(dialog.lpfnHook(
            windows.hook, WM_COMMAND, BN_CLICKED << 16 | kHostTemplateButtonId,
            static_cast<LPARAM>(windows.button)));
        break;
      case hooks::FileDialogEvent::kResize: {
        RECT frame{};
        GetWindowRect(windows.hook, &frame);
        MoveWindow(windows.hook, 0, 0, event.width, frame.bottom - frame.top, 0);
        // WM_SIZE packs height above width: 40 high and 600 wide gives 40 * 65536 + 600 = 2622040.
        const auto size = static_cast<LPARAM>((frame.bottom - frame.top) << 16 |
                                              (event.width & 0xFFFF));
        call.hookAnswers.push_back(dialog.lpfnHook(windows.hook, WM_SIZE, 0, size));
        break;
      }
    }
    // Read after the hook has answered, so that a text the hook replaced is the one recorded.
    call.editTexts.push_back(WindowText(windows.edit));
  }
  if (CancelPosted(windows.dialog)) return false;
  // True here means the hook did not cancel. Run still answers 0, because the answer chose
  // nothing.
  if (!answer.choose) return true;
  call.hookAnswers.push_back(Notify(dialog, windows, CDN_FILEOK));
  return !CancelPosted(windows.dialog);
}

void Choose(OPENFILENAMEA& dialog, const FileAnswer& answer) {
  // One byte of the buffer is kept for the terminating zero.
  const size_t room = dialog.nMaxFile > 0 ? dialog.nMaxFile - 1 : 0;
  // Cuts the path at the room or at its first zero byte, whichever comes first; find answers npos
  // when there is none, and min then picks the room.
  const std::string path = answer.path.substr(0, std::min(room, answer.path.find('\0')));
  if (dialog.lpstrFile && dialog.nMaxFile > 0) {
    std::memcpy(dialog.lpstrFile, path.c_str(), path.size() + 1);
  }
  const size_t slash = path.find_last_of('\\');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // Offsets count from the start of the path: "C:\dir\a.txt" gives 7 for the name and 9 for the
  // extension. A dot in a directory name lies before nameStart and counts as no extension.
  dialog.nFileOffset = static_cast<WORD>(nameStart);
  dialog.nFileExtension =
      dot == std::string::npos || dot < nameStart ? 0 : static_cast<WORD>(dot + 1);
  dialog.nFilterIndex = static_cast<DWORD>(std::max(answer.filterIndex, 0));
  if (!answer.givenOffsets) return;
  // Scripted offsets are held to the path's length, so at the furthest they point at its
  // terminating zero.
  const auto longest = static_cast<uint16_t>(std::min<size_t>(path.size(), 0xFFFF));
  dialog.nFileOffset = std::min(answer.fileOffset, longest);
  dialog.nFileExtension = std::min(answer.extensionOffset, longest);
}

BOOL Run(OPENFILENAMEA* dialog, bool save) {
  if (!dialog) return 0;
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(Record(*dialog, save));
  // With an empty script the answer keeps its defaults, which cancel and carry no events.
  FileAnswer answer;
  if (!s.script.empty()) {
    answer = s.script.front();
    s.script.pop_front();
  }
  hooks::FileDialogCall& call = s.calls.back();
  bool go = answer.choose;
  if (call.hooked) {
    s.current = &call;
    OpenWindows(*dialog, call, s.dialogWidth, s.windows);
    const bool finished = RunHook(*dialog, answer, s);
    call.cancelledByHook = !finished;
    go = go && finished;
    // Caption and width must be read while the windows exist, so both come before DestroyWindow.
    if (s.windows.button) call.buttonCaption = WindowText(s.windows.button);
    call.hookWidth = ClientWidth(s.windows.hook);
    DestroyWindow(s.windows.dialog);
    s.windows = {};
    // From here on SetWindowPos records no moves, and a font reset is no longer counted.
    s.current = nullptr;
  }
  // A cancel skips Choose, so the path is not written; a filter index set by a type change event
  // stays in the structure.
  if (!go) return 0;
  Choose(*dialog, answer);
  return 1;
}

int32_t ControlId(HWND window) {
  // The hook window is reported as 0; other windows report their own control id.
  return window == State().windows.hook ? 0 : static_cast<int32_t>(GetWindowLongPtrA(window, GWLP_ID));
}

}  // namespace

// Handed out by reference, so one function serves both to read the error and to set it.
DWORD& CommDlgError() {
  static DWORD error = 0;
  return error;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
  // Cleared at the start, so that an error left from an earlier dialog is not taken for one of
  // this call.
  CommDlgError() = 0;
  return Run(dialog, false);
}
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) {
  CommDlgError() = 0;
  return Run(dialog, true);
}
DWORD CommDlgExtendedError() { return CommDlgError(); }

HWND GetDlgItem(HWND dialog, int32_t id) {
  for (HWND child = GetTopWindow(dialog); child != 0 && dialog != 0;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Looks at direct children only; the button of the host's template is found through the hook
    // window, not through the dialog.
    if (GetWindowLongPtrA(child, GWLP_ID) == id) return child;
  }
  return 0;
}

UINT GetDlgItemTextA(HWND dialog, int32_t id, char* text, int32_t capacity) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == 0) {
    // Leaves an empty string for a missing item, so the caller does not read what the buffer held
    // before.
    if (text && capacity > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, text, capacity));
}

BOOL SetDlgItemTextA(HWND dialog, int32_t id, const char* text) {
  const HWND item = GetDlgItem(dialog, id);
  return item != 0 && SetWindowTextA(item, text);
}

BOOL SetWindowPos(HWND window, HWND /*insertAfter*/, int32_t x, int32_t y, int32_t width,
                  int32_t height, UINT options) {
  RECT frame{};
  if (!GetWindowRect(window, &frame)) return 0;
  POINT origin{frame.left, frame.top};
  const HWND parent = GetParent(window);
  const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to its
  // parent's client area. Without the conversion SWP_NOMOVE would shift a child by its parent's
  // position.
  if (child && parent != 0) ScreenToClient(parent, &origin);
  if (options & SWP_NOMOVE) {
    x = origin.x;
    y = origin.y;
  }
  if (options & SWP_NOSIZE) {
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
  }
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  // Recorded after the options are applied, so a move with SWP_NOSIZE still lists the real width
  // and height.
  if (s.current) s.current->moves.push_back({ControlId(window), x, y, width, height});
  return MoveWindow(window, x, y, width, height, 0);
}

namespace hooks {

void ScriptFileCancel(std::vector<FileDialogEvent> events) {
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  // The events still run when the dialog is hooked; the cancel takes effect after them.
  s.script.push_back(FileAnswer{false, {}, 0, std::move(events)});
}

void ScriptFileChoice(const std::string& path, int32_t filterIndex,
                      std::vector<FileDialogEvent> events) {
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back(FileAnswer{true, path, filterIndex, std::move(events)});
}

void ScriptFileChoiceAt(const std::string& path, int32_t filterIndex, uint16_t fileOffset,
                        uint16_t extensionOffset) {
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back(
      FileAnswer{true, path, filterIndex, {}, true, fileOffset, extensionOffset});
}

void SetFileDialogWidth(int32_t width) {
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.dialogWidth = width;
}

std::vector<FileDialogCall> FileDialogCalls() {
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

void ResetFileDialogs() {
  FileDialogState& s = State();
  std::lock_guard lock(s.mutex);
  // Clears script, record and width, but not the error value, which the next open or save call
  // clears itself.
  s.script.clear();
  s.calls.clear();
  s.dialogWidth = kDefaultDialogWidth;
}

}  // namespace hooks
}  // namespace w32
