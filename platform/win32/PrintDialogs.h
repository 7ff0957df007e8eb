#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Windows.h"

// The page set-up and print dialogs of the Win32 common dialogs, over the
// virtual printer. No one is there to fill them in: each call plays the
// next answer a test scripted, and an empty script cancels. Every call is
// recorded as it arrived.
//
// A settings block (DEVMODE) or a names block (DEVNAMES) is moveable global
// memory. DEVNAMES holds four 16-bit numbers, the offsets of the driver,
// device and port names and a flags word, then the three zero-ended names.
namespace w32 {

using WORD16 = uint16_t;

constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
/// CommDlgExtendedError's answers.
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

/// The system writes lStructSize 84, the structure's size in its own world.
struct PAGESETUPDLGA {
  DWORD lStructSize = 0;
  HWND hwndOwner = 0;
  HGLOBAL hDevMode = 0;
  HGLOBAL hDevNames = 0;
  DWORD Flags = 0;
  POINT ptPaperSize{};
  RECT rtMinMargin{};
  RECT rtMargin{};
};

/// The system writes lStructSize 66.
struct PRINTDLGA {
  DWORD lStructSize = 0;
  HWND hwndOwner = 0;
  HGLOBAL hDevMode = 0;
  HGLOBAL hDevNames = 0;
  HDC hDC;
  DWORD Flags = 0;
  WORD16 nFromPage = 0;
  WORD16 nToPage = 0;
  WORD16 nMinPage = 0;
  WORD16 nMaxPage = 0;
  WORD16 nCopies = 0;
};

/// With PSD_RETURNDEFAULT: new DEVMODE and DEVNAMES blocks of the default
/// printer, no dialog. Otherwise plays the script: a confirm writes the
/// paper size and margins, applies the edits to the DEVMODE block (or to a
/// new one, freeing the old, when the script asks) and answers non-zero.
/// 0 without a printer or on a cancel.
BOOL PageSetupDlgA(PAGESETUPDLGA* setup);
/// Plays the script: a confirm writes the pages and copies, applies the
/// edits as above, and with PD_RETURNDC gives a device context for the
/// printer with the settings; non-zero. 0 without a printer or on a cancel.
BOOL PrintDlgA(PRINTDLGA* print);
/// Why the last PageSetupDlgA or PrintDlgA failed: CDERR_MEMALLOCFAILURE
/// when a block could not be made, PDERR_NODEFAULTPRN without a printer
/// for the defaults, 0 for a cancel or a success.
DWORD CommDlgExtendedError();

namespace hooks {

/// A change the user makes in the settings block: a 16-bit field unless
/// size says 4.
struct DevModeEdit {
  uint32_t offset = 0;
  int32_t value = 0;
  uint32_t size = 2;
};

struct PageSetupCall {
  DWORD structSize = 0;
  HWND owner = 0;
  DWORD flags = 0;
  /// The first 156 bytes of the DEVMODE block; empty without one.
  std::vector<uint8_t> devMode;
  POINT paperSize{};
  RECT margin{};
};

struct PrintDialogCall {
  DWORD structSize = 0;
  HWND owner = 0;
  DWORD flags = 0;
  std::vector<uint8_t> devMode;
  WORD16 fromPage = 0;
  WORD16 toPage = 0;
  WORD16 minPage = 0;
  WORD16 maxPage = 0;
  WORD16 copies = 0;
};

void ScriptPageSetupCancel();
void ScriptPageSetupConfirm(POINT paperSize, RECT margin, std::vector<DevModeEdit> edits = {},
                            bool newDevModeBlock = false);
void ScriptPrintCancel();
void ScriptPrintConfirm(WORD16 from, WORD16 to, WORD16 copies,
                        std::vector<DevModeEdit> edits = {}, bool newDevModeBlock = false);
std::vector<PageSetupCall> PageSetupCalls();
std::vector<PrintDialogCall> PrintDialogCalls();
/// No scripts, no calls.
void ResetPrintDialogs();

}  // namespace hooks
}  // namespace w32
