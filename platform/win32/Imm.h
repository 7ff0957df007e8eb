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

/// Controls and observations of the stand-in, for tests.
namespace hooks {

/// One recorded input-method call on a context.
struct ImeCall {
  std::string name;  // "ImmSetCompositionWindow", ...
  HIMC context = 0;
  /// ImmSetCompositionWindow.
  COMPOSITIONFORM form;
  /// ImmSetCompositionFontA.
  LOGFONTA font{};
  /// ImmNotifyIME: action, index, value.
  DWORD action = 0;
  DWORD index = 0;
  DWORD value = 0;
};

/// From now on ImmGetContext answers an open context for every window.
void SetFakeImeContext(bool on);
/// The calls recorded since the last reset, in order (getting and releasing
/// contexts included).
std::vector<ImeCall> ImeCalls();
/// Contexts taken and not released.
int32_t OpenImeContextCount();
/// No fake context, no calls, no contexts out.
void ResetIme();

}  // namespace hooks
}  // namespace w32
