#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Windows.h"

// The open and save dialogs of the Win32 common dialogs. No one is there to
// pick a file: each call records what the caller handed over and plays the
// next answer a test scripted; an empty script cancels.
//
// With OFN_ENABLEHOOK the dialog is a window of the window stand-in, with
// the children the hooks look for: a combo box 1136 (the filter names and
// the selection) and an edit control 1148 (the typed name). The hook's own
// window is a child of the dialog. With OFN_ENABLETEMPLATE and template 6701
// (the host's one template, the only one the stand-in knows) the hook window
// holds a button 6702 and has a client width of 400; otherwise it is empty
// and 0 wide. The hook gets WM_INITDIALOG (lParam the structure), then
// CDN_INITDONE, then the scripted events; a WM_COMMAND IDCANCEL posted to
// the dialog ends it at once as cancelled. Everything is destroyed before
// the call returns.
namespace w32 {

using WORD = uint16_t;
using LPOFNHOOKPROC = uintptr_t (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr int32_t IDCANCEL = 2;
constexpr UINT BN_CLICKED = 0;

// Notification codes of the explorer-style dialogs.
constexpr UINT CDN_INITDONE = static_cast<UINT>(-601);
constexpr UINT CDN_SHAREVIOLATION = static_cast<UINT>(-604);
constexpr UINT CDN_FILEOK = static_cast<UINT>(-606);
constexpr UINT CDN_TYPECHANGE = static_cast<UINT>(-607);
constexpr UINT CDN_INCLUDEITEM = static_cast<UINT>(-608);

// Control ids of the dialog and of the host's template.
constexpr int32_t kFileTypeComboId = 1136;
constexpr int32_t kFileNameEditId = 1148;
constexpr int32_t kHostTemplateId = 6701;
constexpr int32_t kHostTemplateButtonId = 6702;
constexpr int32_t kHostTemplateWidth = 400;

// SetWindowPos options.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

/// A resource id where a name is asked for (its value below 65536).
inline const char* MAKEINTRESOURCEA(int32_t id) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint16_t>(id)));
}

struct OPENFILENAMEA {
  DWORD lStructSize = 0;
  HWND hwndOwner = 0;
  HINSTANCE hInstance = 0;
  const char* lpstrFilter = nullptr;
  char* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;
  char* lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  char* lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  const char* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

struct NMHDR {
  HWND hwndFrom = 0;
  uintptr_t idFrom = 0;
  UINT code = 0;
};

struct OFNOTIFYA {
  NMHDR hdr;
  OPENFILENAMEA* lpOFN = nullptr;
  char* pszFile = nullptr;
};

/// Records the call and plays the next answer: on a choice the path goes to
/// lpstrFile (cut to nMaxFile - 1 bytes), with nFileOffset (after the last
/// backslash), nFileExtension (after the name's last dot; 0 without one)
/// and nFilterIndex, and the answer is TRUE. FALSE on a cancel.
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
/// Why the last common dialog call failed: always 0 after the file
/// dialogs, which are only ever cancelled (the print dialogs say more).
DWORD CommDlgExtendedError();

/// The child of the window with the control id; 0 when there is none.
HWND GetDlgItem(HWND dialog, int32_t id);
UINT GetDlgItemTextA(HWND dialog, int32_t id, char* text, int32_t capacity);
BOOL SetDlgItemTextA(HWND dialog, int32_t id, const char* text);
/// Moves and sizes the window as the options allow (MoveWindow does the
/// work); the call is recorded.
BOOL SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, UINT options);

/// Controls and observations of the stand-in, for tests.
namespace hooks {

/// One event the user makes while the dialog shows, before its answer.
struct FileDialogEvent {
  enum Kind { kTypeChange, kExtraButton, kResize };
  Kind kind = kTypeChange;
  int32_t filterIndex = 0;  // kTypeChange: from 1, as nFilterIndex counts
  std::string editText;     // kTypeChange: the name typed so far
  int32_t width = 0;        // kResize: the hook window's new client width
};

/// A window moved or sized while the dialog showed.
struct WindowMove {
  int32_t controlId = 0;  // the window's control id; 0 for the hook window
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

/// One call as it arrived, and what the hook did.
struct FileDialogCall {
  bool save = false;
  DWORD structSize = 0;
  HWND owner = 0;
  HINSTANCE instance = 0;
  std::vector<uint8_t> filterBytes;  // through the final double zero byte
  std::vector<std::pair<std::string, std::string>> filters;  // (name, pattern)
  DWORD filterIndex = 0;
  std::string initialFile;
  bool hasInitialDir = false;
  std::string initialDir;
  bool hasTitle = false;
  std::string title;
  DWORD flags = 0;
  bool hooked = false;
  int32_t templateId = 0;  // 0 without a template, or its integer id
  // While the hook ran.
  std::vector<uintptr_t> hookAnswers;    // to each message, in order
  std::vector<std::string> editTexts;    // the edit's text after each event
  std::string buttonCaption;             // button 6702's caption at the end
  int32_t buttonFontResets = 0;          // WM_SETFONT with no font on 6702
  std::vector<WindowMove> moves;
  int32_t hookWidth = 0;                 // the hook window's client width at the end
  bool cancelledByHook = false;
};

/// The next call is cancelled after the events.
void ScriptFileCancel(std::vector<FileDialogEvent> events = {});
/// The next call answers the path with the filter index after the events.
void ScriptFileChoice(const std::string& path, int32_t filterIndex,
                      std::vector<FileDialogEvent> events = {});
/// The same with the offsets the answer reports given, rather than found
/// in the path: each is clamped to the path's length, where the system's
/// own offsets always lie. The path ends at its first zero byte.
void ScriptFileChoiceAt(const std::string& path, int32_t filterIndex, uint16_t fileOffset,
                        uint16_t extensionOffset);
/// The dialog's client width (the hook window's parent); 560 unless set.
void SetFileDialogWidth(int32_t width);
/// The calls since the last reset, oldest first.
std::vector<FileDialogCall> FileDialogCalls();
/// No script, no calls, the default width.
void ResetFileDialogs();

}  // namespace hooks
}  // namespace w32
