/*
 * Draws a small read-only box whose text comes from the value of its bound command. Each draw
 * reads that value afresh, so the box keeps no text of its own. The face and top line are painted
 * first and the text goes over them.
 */
#include "sheet/CellNameBox.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kFaceColorCode = 0;
constexpr int32_t kFacePattern = 6;
constexpr int32_t kLineColorCode = 10;
constexpr double kTextSize = 9;
constexpr int32_t kTextLeft = 4;

}  // namespace

CellNameBox::CellNameBox(SheetArea& area, VContainerPane* parent, VGraphicsPort* port)
    : VStaticText(parent, port, GetPlugInResourceFile(), kTemplateId, kCommand), area_(area) {}

CellNameBox::~CellNameBox() = default;

void CellNameBox::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  VGraphicsPort::Pattern before;
  // The face needs its own pattern, so the port's present one is saved here and put back once the
  // face is painted.
  port->GetPaintPattern(before);
  port->SetPaintColor(kFaceColorCode);
  port->SetPaintPatternIndex(kFacePattern);
  port->PaintRect(0, 1, width, height - 1);
  port->SetPaintPattern(before);
  port->SetLineColor(kLineColorCode);
  port->SetLineWidth(1);
  port->DrawLineBy(0, 0, width, 0);

  VCommand* command = GetCommand();
  // Without a command or a value the box still shows its face and line, just no text.
  if (command == nullptr || command->GetValue() == nullptr) return;
  VUniStr63 text;
  command->GetValue()->GetText(text, nullptr);
  if (text.GetLength() == 0) return;
  VUniStr63 face;
  face.SetFromWinCString("Arial");
  port->SetFontName(face);
  port->SetFontSize(kTextSize, false);
  port->SetTextColorRGB(area_.GetHorizontalGridColor());
  port->DrawTextInBox(text, 0, 1, kTextLeft, 1, width - kTextLeft, height - 1, true);
}
