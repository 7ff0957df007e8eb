#include "graphics/looks/VMacLook.h"

#include <iterator>

#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/shapes/VColorIcon.h"

using w32::RGB;

namespace {

// Colour codes 17 to 36.
constexpr uint32_t kRoleColors[] = {
    RGB(221, 221, 221),  // 17 button face
    RGB(221, 221, 221),  // 18 button face, second use
    RGB(238, 238, 238),  // 19 3-D light
    RGB(238, 238, 238),  // 20 button highlight
    RGB(102, 102, 102),  // 21 button shadow
    RGB(102, 102, 102),  // 22 3-D dark shadow
    RGB(153, 153, 153),  // 23 scroll bar
    RGB(255, 255, 255),  // 24 caption text
    RGB(0, 0, 0),        // 25 window text
    RGB(0, 0, 0),        // 26 button text
    RGB(255, 255, 255),  // 27 window background
    RGB(0, 0, 0),        // 28 selection text
    RGB(136, 136, 136),  // 29 grey text
    RGB(153, 204, 255),  // 30 selection
    RGB(0, 0, 0),        // 31 menu text
    RGB(255, 255, 255),  // 32 menu selection text
    RGB(221, 221, 221),  // 33 menu background
    RGB(102, 102, 102),  // 34 menu selection
    RGB(255, 255, 255),  // 35 tip text
    RGB(255, 255, 170),  // 36 tip background
};

// Metric codes 0 to 6.
constexpr int32_t kMetrics[] = {0, 16, 16, 16, 0, 16, 16};

}  // namespace

VMacLook::~VMacLook() { look_private::DeletePictures(arrows_, kArrowCount); }

uint32_t VMacLook::GetColor(int32_t code) const {
  return look_private::RoleTableColor(kRoleColors, std::size(kRoleColors), code);
}

bool VMacLook::GetFont(w32::HDC, int32_t code, VString& name, int16_t* size, uint8_t* bold,
                       uint8_t* italic) const {
  return look_private::FixedFont(code, name, size, bold, italic);
}

int32_t VMacLook::GetMetric(int32_t code) const {
  return look_private::TableMetric(kMetrics, code);
}
