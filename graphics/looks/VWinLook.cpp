#include "graphics/looks/VWinLook.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "foundation/strings/VString.h"
#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/shapes/VColorIcon.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MulDiv.h"
#include "platform/win32/SystemColors.h"
#include "platform/win32/SystemMetrics.h"
#include "services/VEnvironment.h"

namespace {

// The system colour of each code from 17 to 36; codes 31 and 33 depend on
// the system kind and are answered apart.
constexpr int32_t kSystemColors[] = {
    w32::COLOR_BTNFACE,        // 17 button face
    w32::COLOR_BTNFACE,        // 18 button face, second use
    w32::COLOR_3DLIGHT,        // 19 3-D light
    w32::COLOR_BTNHIGHLIGHT,   // 20 button highlight
    w32::COLOR_BTNSHADOW,      // 21 button shadow
    w32::COLOR_3DDKSHADOW,     // 22 3-D dark shadow
    w32::COLOR_SCROLLBAR,      // 23 scroll bar
    w32::COLOR_CAPTIONTEXT,    // 24 caption text
    w32::COLOR_WINDOWTEXT,     // 25 window text
    w32::COLOR_BTNTEXT,        // 26 button text
    w32::COLOR_WINDOW,         // 27 window background
    w32::COLOR_HIGHLIGHTTEXT,  // 28 selection text
    w32::COLOR_GRAYTEXT,       // 29 grey text
    w32::COLOR_HIGHLIGHT,      // 30 selection
    w32::COLOR_BTNTEXT,        // 31 menu text: see SystemColorOfCode
    w32::COLOR_HIGHLIGHTTEXT,  // 32 menu selection text
    w32::COLOR_MENU,           // 33 menu background: see SystemColorOfCode
    w32::COLOR_HIGHLIGHT,      // 34 menu selection
    w32::COLOR_INFOTEXT,       // 35 tip text
    w32::COLOR_INFOBK,         // 36 tip background
};

// The metrics that are fixed; the others come from the system.
constexpr int32_t kProportionalThumbs = 1;

// NONCLIENTMETRICSA as the system of the time knew it.
constexpr w32::UINT kNonClientMetricsSize = 340;

constexpr int32_t kPointsPerInch = 72;
// Weights above this are bold.
constexpr int32_t kBoldWeight = 500;

// Codes 31 and 33 follow the menus of the system kind.
int32_t SystemColorOfCode(int32_t code) {
  const int32_t kind = VEnvironment::GetSystemKind();
  if (code == look_private::kMenuText) {
    return kind == kSystemNT4 ? w32::COLOR_MENUTEXT : w32::COLOR_BTNTEXT;
  }
  if (code == look_private::kMenuBackground) {
    return kind == kSystemXpOrLater ? w32::COLOR_BTNFACE : w32::COLOR_MENU;
  }
  return kSystemColors[code - look_private::kFirstRoleColor];
}

// Pixels per inch of the context's height; the screen's through a
// temporary context when there is none.
int32_t VerticalResolution(w32::HDC dc) {
  if (dc) return w32::GetDeviceCaps(dc, w32::LOGPIXELSY);
  const w32::HDC screen = w32::CreateCompatibleDC(w32::HDC());
  if (!screen) return 0;
  const int32_t resolution = w32::GetDeviceCaps(screen, w32::LOGPIXELSY);
  w32::DeleteDC(screen);
  return resolution;
}

int32_t Magnitude(int32_t value) {
  if (value >= 0) return value;
  return value == INT32_MIN ? INT32_MAX : -value;
}

}  // namespace

VWinLook::~VWinLook() {
  look_private::DeletePictures(arrows_, kArrowCount);
  look_private::DeletePictures(checkBoxes_, kStatePictureCount);
  look_private::DeletePictures(radioButtons_, kStatePictureCount);
}

uint32_t VWinLook::GetColor(int32_t code) const {
  const int32_t last = look_private::kFirstRoleColor + static_cast<int32_t>(std::size(kSystemColors));
  if (code < look_private::kFirstRoleColor || code >= last) return StandardTableColor(code);
  return w32::GetSysColor(SystemColorOfCode(code));
}

bool VWinLook::SystemFont(int32_t code, w32::LOGFONTA* font) {
  if (code == kFontIconTitle) {
    return w32::SystemParametersInfoA(w32::SPI_GETICONTITLELOGFONT, sizeof(w32::LOGFONTA), font,
                                      0) != 0;
  }
  w32::NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kNonClientMetricsSize;
  if (!w32::SystemParametersInfoA(w32::SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics,
                                  0)) {
    return false;
  }
  *font = code == kFontMessage ? metrics.lfMessageFont : metrics.lfMenuFont;
  return true;
}

bool VWinLook::GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
                       uint8_t* italic) const {
  if (code < kFontMenuBar || code > kFontMessage) {
    return look_private::CommonFont(code, name, size, bold, italic);
  }
  w32::LOGFONTA font{};
  if (!SystemFont(code, &font)) return false;
  // The face is read only up to its field's end, terminated or not.
  char face[w32::LF_FACESIZE + 1] = {};
  std::memcpy(face, font.lfFaceName, w32::LF_FACESIZE);
  name.SetFromWinCString(face);
  *size = static_cast<int16_t>(
      w32::MulDiv(Magnitude(font.lfHeight), kPointsPerInch, VerticalResolution(dc)));
  *bold = font.lfWeight > kBoldWeight ? 1 : 0;
  *italic = font.lfItalic != 0 ? 1 : 0;
  return true;
}

int32_t VWinLook::GetMetric(int32_t code) const {
  switch (code) {
    case kMetricProportionalThumb: return kProportionalThumbs;
    case kMetricArrowWidth: return w32::GetSystemMetrics(w32::SM_CXHSCROLL);
    case kMetricScrollBarWidth:
    case kMetricFurtherPart:
    case kMetricDropDownWidth: return w32::GetSystemMetrics(w32::SM_CXVSCROLL);
    case kMetricThumbLength: return w32::GetSystemMetrics(w32::SM_CXHTHUMB);
    default: return 0;
  }
}
