#include "platform/win32/SystemColors.h"

#include <array>
#include <optional>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace {

constexpr int32_t kColorCount = 31;
constexpr int32_t kUnusedIndex = 25;

/// The classic grey scheme.
constexpr std::array<COLORREF, kColorCount> kDefaultColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25: no colour
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(49, 106, 197),   // COLOR_MENUHILIGHT
    RGB(236, 233, 216),  // COLOR_MENUBAR
};

struct SystemColorState {
  std::array<COLORREF, kColorCount> colors = kDefaultColors;
  /// The brushes handed out so far, made on first request; they stay for
  /// the run, as the system's own do.
  std::array<uint32_t, kColorCount> brushes{};
};

SystemColorState& State() {
  static SystemColorState state;
  return state;
}

bool Known(int32_t index) { return index >= 0 && index < kColorCount && index != kUnusedIndex; }

/// Keeps a brush handed out in step with its colour.
void Repaint(int32_t index) {
  SystemColorState& s = State();
  auto* brush = gdi::Find<gdi::BrushObj>(s.brushes[static_cast<size_t>(index)]);
  if (brush) brush->fill.color = s.colors[static_cast<size_t>(index)];
}

}  // namespace

COLORREF GetSysColor(int32_t index) {
  gdi::GdiCall call("GetSysColor", {index});
  if (!Known(index)) return call.Answer(COLORREF{0});
  return call.Answer(State().colors[static_cast<size_t>(index)]);
}

HBRUSH GetSysColorBrush(int32_t index) {
  gdi::GdiCall call("GetSysColorBrush", {index});
  if (!Known(index)) return call.Answer(HBRUSH());
  SystemColorState& s = State();
  uint32_t& slot = s.brushes[static_cast<size_t>(index)];
  if (!gdi::Find<gdi::BrushObj>(slot)) {
    auto brush = std::make_unique<gdi::BrushObj>();
    brush->stock = true;
    brush->fill.style = BS_SOLID;
    brush->fill.color = s.colors[static_cast<size_t>(index)];
    slot = gdi::AddObject(std::move(brush));
  }
  return call.Answer(HBRUSH(slot));
}

namespace hooks {

void SetSystemColor(int32_t index, COLORREF color) {
  std::lock_guard lock(gdi::Mutex());
  if (!Known(index)) return;
  State().colors[static_cast<size_t>(index)] = color & gdi::kColorBits;
  Repaint(index);
}

void ResetSystemColors() {
  std::lock_guard lock(gdi::Mutex());
  State().colors = kDefaultColors;
  for (int32_t index = 0; index < kColorCount; ++index) Repaint(index);
}

}  // namespace hooks
}  // namespace w32
