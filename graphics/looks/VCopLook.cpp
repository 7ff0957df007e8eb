#include "graphics/looks/VCopLook.h"

#include <iterator>

#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/shapes/VColorIcon.h"
#include "platform/tbport/Highlight.h"

using w32::RGB;

namespace {

constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kBlack = RGB(0, 0, 0);

// Colour codes 17 to 58; code 28 is answered apart.
constexpr uint32_t kRoleColors[] = {
    RGB(221, 221, 221),  // 17 button face
    RGB(221, 221, 221),  // 18 button face, second use
    RGB(238, 238, 238),  // 19 3-D light
    RGB(255, 255, 255),  // 20 button highlight
    RGB(136, 136, 136),  // 21 button shadow
    RGB(102, 102, 102),  // 22 3-D dark shadow
    RGB(153, 153, 153),  // 23 scroll bar
    RGB(255, 255, 255),  // 24 caption text
    RGB(0, 0, 0),        // 25 window text
    RGB(0, 0, 0),        // 26 button text
    RGB(255, 255, 255),  // 27 window background
    RGB(0, 0, 0),        // 28 selection text: see SelectionTextColor
    RGB(136, 136, 136),  // 29 grey text
    RGB(153, 204, 255),  // 30 selection
    RGB(0, 0, 0),        // 31 menu text
    RGB(255, 255, 255),  // 32 menu selection text
    RGB(221, 221, 221),  // 33 menu background
    RGB(51, 51, 153),    // 34 menu selection
    RGB(255, 255, 255),  // 35 tip text
    RGB(255, 255, 170),  // 36 tip background
    RGB(238, 238, 238),  // 37, the look's own greys
    RGB(221, 221, 221),  // 38
    RGB(204, 204, 204),  // 39
    RGB(187, 187, 187),  // 40
    RGB(170, 170, 170),  // 41
    RGB(153, 153, 153),  // 42
    RGB(136, 136, 136),  // 43
    RGB(119, 119, 119),  // 44
    RGB(102, 102, 102),  // 45
    RGB(85, 85, 85),     // 46
    RGB(68, 68, 68),     // 47
    RGB(34, 34, 34),     // 48
    RGB(238, 238, 238),  // 49, then its blues
    RGB(204, 204, 255),  // 50
    RGB(153, 153, 255),  // 51
    RGB(102, 102, 204),  // 52
    RGB(51, 51, 153),    // 53
    RGB(0, 0, 136),      // 54
    RGB(0, 0, 85),       // 55
    RGB(0, 0, 0),        // 56
    RGB(102, 102, 204),  // 57
    RGB(0, 0, 136),      // 58
};

// Metric codes 0 to 6.
constexpr int32_t kMetrics[] = {0, 16, 16, 16, 0, 24, 22};

constexpr uint16_t kFullComponent = 65535;

// White on a highlight of pure black or pure white, black on any other.
uint32_t SelectionTextColor() {
  ToolboxRgbColor highlight;
  tbport::LMGetHiliteRGB(&highlight);
  const bool black = highlight.red == 0 && highlight.green == 0 && highlight.blue == 0;
  const bool white = highlight.red == kFullComponent && highlight.green == kFullComponent &&
                     highlight.blue == kFullComponent;
  return black || white ? kWhite : kBlack;
}

}  // namespace

VCopLook::~VCopLook() {
  look_private::DeletePictures(checkBoxes_, kStatePictureCount);
  look_private::DeletePictures(radioButtons_, kStatePictureCount);
  look_private::DeletePictures(&dropDownArrow_, 1);
}

uint32_t VCopLook::GetColor(int32_t code) const {
  // The selection text follows the system's highlight colour.
  if (code == look_private::kSelectionText) return SelectionTextColor();
  return look_private::RoleTableColor(kRoleColors, std::size(kRoleColors), code);
}

bool VCopLook::GetFont(w32::HDC, int32_t code, VString& name, int16_t* size, uint8_t* bold,
                       uint8_t* italic) const {
  return look_private::FixedFont(code, name, size, bold, italic);
}

int32_t VCopLook::GetMetric(int32_t code) const {
  return look_private::TableMetric(kMetrics, code);
}
