/*
 * Paints the corner between a sheet's headers and turns clicks on it into requests to the area. It
 * holds the area by reference, so the area has to outlive the button.
 */
#include "sheet/CornerButton.h"

#include "graphics/port/VGraphicsPort.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kHeaderElement = 9;
constexpr int32_t kLineColorCode = 10;

}  // namespace

CornerButton::CornerButton(SheetArea& area) : VPane(nullptr, nullptr), area_(area) {}

CornerButton::~CornerButton() = default;

void CornerButton::DrawContent(VGraphicsPort* port) {
  if (!area_.IsTaloArea()) {
    DrawLookPart(port, kHeaderElement, 0, nullptr, nullptr, 0);
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetPaintColorRGB(area_.GetHeaderAttributes().backgroundEven);
  port->PaintRect(0, 0, width, height);
  port->SetLineColor(kLineColorCode);
  port->SetLineWidth(1);
  // Both lines sit one unit inside the edge, so they stay within the pane: at a width of 20 the
  // vertical line runs at 19.
  port->DrawLineBy(width - 1, 0, 0, height);
  port->DrawLineBy(0, height - 1, width, 0);
}

bool CornerButton::MouseDown(VEventState& event) {
  if (event.IsDoubleClick()) {
    area_.FitRowHeights(1, area_.RowCount(), 0);
    area_.FitColumnWidths(1, area_.ColumnCount(), 0);
    return true;
  }
  area_.HandleMessage(this, kEditSelectAll, 0);
  return true;
}
