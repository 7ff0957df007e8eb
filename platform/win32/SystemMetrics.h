#pragma once

#include <cstdint>

#include "platform/win32/Fonts.h"
#include "platform/win32/GlobalMemory.h"

// The user interface's metrics and non-client settings: fixed values, the
// same on every machine (a 96-dpi classic desktop), that tests may change.
// The screen's size follows the GDI stand-in's HORZRES and VERTRES, and the
// frame sizes agree with the window stand-in's frames.
namespace w32 {

constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;
constexpr int32_t SM_CXVSCROLL = 2;
constexpr int32_t SM_CYHSCROLL = 3;
constexpr int32_t SM_CYCAPTION = 4;
constexpr int32_t SM_CXBORDER = 5;
constexpr int32_t SM_CYBORDER = 6;
constexpr int32_t SM_CXDLGFRAME = 7;
constexpr int32_t SM_CYDLGFRAME = 8;
constexpr int32_t SM_CYVTHUMB = 9;
constexpr int32_t SM_CXHTHUMB = 10;
constexpr int32_t SM_CXICON = 11;
constexpr int32_t SM_CYICON = 12;
constexpr int32_t SM_CYMENU = 15;
constexpr int32_t SM_CYVSCROLL = 20;
constexpr int32_t SM_CXHSCROLL = 21;
constexpr int32_t SM_CXFRAME = 32;
constexpr int32_t SM_CYFRAME = 33;
constexpr int32_t SM_CXSMICON = 49;
constexpr int32_t SM_CYSMICON = 50;
constexpr int32_t SM_CXMENUCHECK = 71;
constexpr int32_t SM_CYMENUCHECK = 72;

// SystemParametersInfoA actions.
constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

/// The fonts and sizes of window frames, captions, menus and messages.
struct NONCLIENTMETRICSA {
  /// Must be 340, the size of this record.
  UINT cbSize;
  int32_t iBorderWidth;
  int32_t iScrollWidth;
  int32_t iScrollHeight;
  int32_t iCaptionWidth;
  int32_t iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int32_t iSmCaptionWidth;
  int32_t iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int32_t iMenuWidth;
  int32_t iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSA) == 340);

/// The metric of the index; 0 for an index the stand-in does not know.
int32_t GetSystemMetrics(int32_t index);
/// SPI_GETNONCLIENTMETRICS fills the NONCLIENTMETRICSA at `param`, whose
/// cbSize must be 340 (uiParam 0 or 340); SPI_GETICONTITLELOGFONT fills the
/// LOGFONTA at `param` (uiParam 0 or 60). FALSE with ERROR_INVALID_PARAMETER
/// for any other action, a wrong size or a null `param`.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* param, UINT winIni);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The value GetSystemMetrics answers for the index from now on.
void SetSystemMetric(int32_t index, int32_t value);
/// What SPI_GETNONCLIENTMETRICS answers from now on (cbSize is not kept).
void SetNonClientMetrics(const NONCLIENTMETRICSA& metrics);
/// What SPI_GETICONTITLELOGFONT answers from now on.
void SetIconTitleFont(const LOGFONTA& font);
/// The fixed metrics and fonts again.
void ResetSystemMetrics();

}  // namespace hooks
}  // namespace w32
