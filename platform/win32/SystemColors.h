#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"

// The user interface's system colours: a fixed table, the same on every
// machine (the classic grey scheme), that tests may change colour by colour.
namespace w32 {

constexpr int32_t COLOR_SCROLLBAR = 0;
constexpr int32_t COLOR_BACKGROUND = 1;
constexpr int32_t COLOR_ACTIVECAPTION = 2;
constexpr int32_t COLOR_INACTIVECAPTION = 3;
constexpr int32_t COLOR_MENU = 4;
constexpr int32_t COLOR_WINDOW = 5;
constexpr int32_t COLOR_WINDOWFRAME = 6;
constexpr int32_t COLOR_MENUTEXT = 7;
constexpr int32_t COLOR_WINDOWTEXT = 8;
constexpr int32_t COLOR_CAPTIONTEXT = 9;
constexpr int32_t COLOR_ACTIVEBORDER = 10;
constexpr int32_t COLOR_INACTIVEBORDER = 11;
constexpr int32_t COLOR_APPWORKSPACE = 12;
constexpr int32_t COLOR_HIGHLIGHT = 13;
constexpr int32_t COLOR_HIGHLIGHTTEXT = 14;
constexpr int32_t COLOR_BTNFACE = 15;
constexpr int32_t COLOR_BTNSHADOW = 16;
constexpr int32_t COLOR_GRAYTEXT = 17;
constexpr int32_t COLOR_BTNTEXT = 18;
constexpr int32_t COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int32_t COLOR_BTNHIGHLIGHT = 20;
constexpr int32_t COLOR_3DDKSHADOW = 21;
constexpr int32_t COLOR_3DLIGHT = 22;
constexpr int32_t COLOR_INFOTEXT = 23;
constexpr int32_t COLOR_INFOBK = 24;
constexpr int32_t COLOR_HOTLIGHT = 26;
constexpr int32_t COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int32_t COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int32_t COLOR_MENUHILIGHT = 29;
constexpr int32_t COLOR_MENUBAR = 30;
constexpr int32_t COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int32_t COLOR_3DFACE = COLOR_BTNFACE;
constexpr int32_t COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int32_t COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int32_t COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int32_t COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

/// The colour of the index; 0 (black) for an index the table has no colour
/// for (25, negative, beyond 30).
COLORREF GetSysColor(int32_t index);
/// A solid brush of the index's colour, owned by the system: it follows
/// changes of the colour, and DeleteObject leaves it alone. Null for an index
/// the table has no colour for.
HBRUSH GetSysColorBrush(int32_t index);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The colour GetSysColor answers for the index from now on; nothing for an
/// index the table has no colour for.
void SetSystemColor(int32_t index, COLORREF color);
/// The fixed table again.
void ResetSystemColors();

}  // namespace hooks
}  // namespace w32
