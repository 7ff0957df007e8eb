#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Windows.h"

// The colour dialog of the Win32 common dialogs. No one is there to pick a
// colour: each call plays the next answer a test scripted, and an empty
// script cancels. Every call is recorded as it arrived.
namespace w32 {

/// The colour the dialog opens on is rgbResult.
constexpr DWORD CC_RGBINIT = 0x00000001;

/// What the caller hands the dialog. The system writes lStructSize 36, the
/// structure's size in its own world.
struct CHOOSECOLORA {
  DWORD lStructSize = 0;
  HWND hwndOwner = 0;
  uint32_t hInstance = 0;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 colours, read and written
  DWORD Flags = 0;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

/// Plays the next scripted answer: on a confirm, the chosen colour goes to
/// rgbResult and the custom-colour edits into lpCustColors, and the answer
/// is non-zero; on a cancel nothing changes and the answer is 0. 0 too for a
/// null structure or one without custom colours.
BOOL ChooseColorA(CHOOSECOLORA* choose);

/// Controls and observations of the stand-in, for tests.
namespace hooks {

/// One call as it arrived.
struct ColorDialogCall {
  DWORD structSize = 0;
  HWND owner = 0;
  COLORREF initial = 0;
  std::array<COLORREF, 16> customColors = {};
  DWORD flags = 0;
};

/// The next call is cancelled.
void ScriptColorCancel();
/// The next call is confirmed with the colour, after the edits of custom
/// colours (index 0 to 15, new colour).
void ScriptColorConfirm(COLORREF color, std::vector<std::pair<int32_t, COLORREF>> edits = {});
/// The calls since the last reset, oldest first.
std::vector<ColorDialogCall> ColorDialogCalls();
/// No script, no calls.
void ResetColorDialog();

}  // namespace hooks
}  // namespace w32
