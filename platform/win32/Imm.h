#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Fonts.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Windows.h"

// The input method's calls. No input method runs here: the calls are
// recorded for tests to read. ImmGetContext answers no context (callers skip
// the rest) unless a test switches on a fake open context.
namespace w32 {

/// An input context: a 32-bit number, 0 meaning none.
using HIMC = uint32_t;
/// A keyboard layout: a 32-bit number, 0 meaning none.
using HKL = uint32_t;

// LoadKeyboardLayoutA flags.
constexpr UINT KLF_ACTIVATE = 0x00000001;
constexpr UINT KLF_SUBSTITUTE_OK = 0x00000002;
constexpr UINT KLF_REPLACELANG = 0x00000010;

// Conversion modes.
constexpr DWORD IME_CMODE_NATIVE = 0x0001;
constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;

// Composition window styles.
constexpr DWORD CFS_DEFAULT = 0x0000;
constexpr DWORD CFS_RECT = 0x0001;
constexpr DWORD CFS_POINT = 0x0002;

// ImmNotifyIME actions and their values.
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;
constexpr DWORD CPS_CANCEL = 0x0004;

/// Where the composition window goes, in the window's client coordinates.
struct COMPOSITIONFORM {
  DWORD dwStyle = 0;
  POINT ptCurrentPos;
  RECT rcArea;
};

/// The window's input context, or 0 when it has none (always, unless the
/// fake context is on). Each context taken must be released.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
/// Whether the input method is open: the fake context is.
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL ImmSetCompositionFontA(HIMC context, const LOGFONTA* font);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
/// Loads the layout named by its eight hexadecimal digits: recorded with
/// the name and the flags (context 0), answering a layout number, or 0 while
/// layouts fail to load.
HKL LoadKeyboardLayoutA(const char* name, UINT flags);

/// Controls and observations of the stand-in, for tests.
namespace hooks {

/// One recorded input-method call on a context.
struct ImeCall {
  std::string name;  // "ImmSetCompositionWindow", ...
  HIMC context = 0;
  /// ImmGetContext and ImmReleaseContext: the window named.
  HWND window = 0;
  /// ImmSetCompositionWindow.
  COMPOSITIONFORM form;
  /// ImmSetCompositionFontA.
  LOGFONTA font{};
  /// ImmNotifyIME: action, index, value.
  DWORD action = 0;
  DWORD index = 0;
  DWORD value = 0;
  /// ImmSetConversionStatus.
  DWORD conversion = 0;
  DWORD sentence = 0;
  /// LoadKeyboardLayoutA: the name and the flags.
  std::string layoutName;
  UINT layoutFlags = 0;
};

/// From now on ImmGetContext answers an open context for every window.
void SetFakeImeContext(bool on);
/// From now on LoadKeyboardLayoutA answers 0 (still recorded).
void FailKeyboardLayouts(bool fail);
/// The calls recorded since the last reset, in order (getting and releasing
/// contexts included).
std::vector<ImeCall> ImeCalls();
/// Contexts taken and not released.
int32_t OpenImeContextCount();
/// No fake context, no calls, no contexts out, layouts loading.
void ResetIme();

}  // namespace hooks
}  // namespace w32
