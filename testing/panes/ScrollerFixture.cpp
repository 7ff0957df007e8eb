/*
 * Overrides shared test state, the system's bar metrics and one entry of the appearance table,
 * when an object is made, and puts the old values back when it goes. Nested scopes must therefore
 * end in reverse order.
 */
#include "testing/panes/ScrollerFixture.h"

#include "graphics/port/VGraphicsModuleHooks.h"
#include "platform/win32/SystemMetrics.h"

namespace pane_testing {

namespace {

// What the Windows look reads for its bars.
constexpr int32_t kBarMetrics[] = {w32::SM_CXVSCROLL, w32::SM_CYHSCROLL, w32::SM_CXHSCROLL,
                                   w32::SM_CYVSCROLL, w32::SM_CXHTHUMB,  w32::SM_CYVTHUMB};

}  // namespace

ScopedBarMetrics::ScopedBarMetrics(int32_t thickness) {
  for (const int32_t metric : kBarMetrics) {
    saved_.emplace_back(metric, w32::GetSystemMetrics(metric));
    w32::hooks::SetSystemMetric(metric, thickness);
  }
}

ScopedBarMetrics::~ScopedBarMetrics() {
  for (const auto& [metric, value] : saved_) w32::hooks::SetSystemMetric(metric, value);
}

int32_t ArrowsTogetherLook::GetMetric(int32_t code) const {
  if (code == kMetricScrollBarOption) return 1;
  return VCopLook::GetMetric(code);
}

// look_ is declared before previous_, so it is built by the time its address enters the table.
ScopedArrowsTogetherLook::ScopedArrowsTogetherLook()
    : previous_(graphics_hooks::SwapLook(kAppearance, &look_)) {}

ScopedArrowsTogetherLook::~ScopedArrowsTogetherLook() {
  // look_ is still alive here, as members go after this body.
  graphics_hooks::SwapLook(kAppearance, previous_);
}

}  // namespace pane_testing
