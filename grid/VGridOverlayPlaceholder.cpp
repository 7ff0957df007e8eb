/*
 * Draws no highlight or frame: the overlay only sets the solid line pattern, whatever the pass or
 * pane.
 */
#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "grid/VGridArea.h"

namespace {

constexpr int32_t kSolidPattern = 6;

}  // namespace

void VGridArea::DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t,
                                    int32_t, int32_t, int32_t, int16_t, bool) {
  port->SetLinePatternIndex(kSolidPattern);
}
