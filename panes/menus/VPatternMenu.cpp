/*
 * Shows a grid of six by six cells for picking a pattern: the first means no pattern, the others
 * show the patterns of the plug-in's resource file. Cells count from 1, row by row, and the chosen
 * cell's number is also the command's long value. The patterns have to be loaded before drawing or
 * tracking, as CellCount is 0 without them and both then do nothing. Tracking repaints only the
 * cells that the highlight leaves and enters, and a choice stores the number in the command before
 * the owner is told.
 */
#include "panes/menus/VPatternMenu.h"

#include <algorithm>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/menus/PatternList.h"

namespace {

constexpr int32_t kColumns = 6;
constexpr int32_t kRows = 6;
constexpr int32_t kCells = kColumns * kRows;
constexpr int32_t kNoPatternCell = 1;
constexpr int16_t kNoPatternIcon = 9016;
constexpr int16_t kSmallNoPatternIcon = 9017;
// The rectangle GetItemRect answers at both sizes.
constexpr int32_t kItemWidth = 26;
constexpr int32_t kItemHeight = 18;
constexpr int32_t kBackCode = 0;
constexpr int32_t kInkCode = 10;
constexpr int32_t kValueFrameCode = 11;
constexpr int32_t kHighlightFrameCode = 13;
constexpr int16_t kMaskMode = 1;
constexpr int32_t kSolidPattern = 6;
// Redraw mode of the notification a choice sends: mark for a later update.
constexpr int32_t kNotifyRedraw = 1;

}  // namespace

VPatternMenu::VPatternMenu(VPane* owner, VGraphicsPort*, int32_t commandId)
    : VGridMenu(owner, commandId) {}

VPatternMenu::VPatternMenu(VMenu* parent, VGraphicsPort*, int32_t commandId)
    : VGridMenu(parent, commandId) {}

VPatternMenu::~VPatternMenu() = default;

VPatternMenu::Geometry VPatternMenu::Sizes() const {
  return IsSmall() ? Geometry{16, 12, 1} : Geometry{24, 16, 2};
}

void VPatternMenu::LoadResources() {
  patterns_ = std::make_unique<PatternList>(GetPlugInResourceFile());
}

void VPatternMenu::ReleaseResources() { patterns_.reset(); }

// The extra one is the cell for no pattern, and the grid's size is the limit: 10 patterns give 11
// cells, 40 give 36, so at most 35 patterns can be picked. A result above 0 also means patterns_
// is set, which DrawCell relies on.
int32_t VPatternMenu::CellCount() const {
  if (patterns_ == nullptr || !patterns_->IsPresent()) return 0;
  return std::min(patterns_->Count() + 1, kCells);
}

VColorIcon* VPatternMenu::NoPatternIcon(VGraphicsPort* port) {
  if (icon_ == nullptr) {
    icon_ = std::make_unique<VColorIcon>(port, GetPlugInResourceFile(),
                                         IsSmall() ? kSmallNoPatternIcon : kNoPatternIcon);
  }
  return icon_.get();
}

// At the normal size cell 8 is column 1, row 1, so its left is 2 + 26 = 28 and its top 2 + 18 =
// 20.
VRectShape VPatternMenu::CellRect(int32_t index) const {
  const Geometry g = Sizes();
  const int32_t column = (index - 1) % kColumns;
  const int32_t row = (index - 1) / kColumns;
  return VRectShape(g.gap + column * (g.width + g.gap), g.gap + row * (g.height + g.gap), g.width,
                    g.height);
}

// There is one gap more than there are cells each way: 6 * 24 + 7 * 2 = 158 by 110 at the normal
// size, 103 by 79 when small.
void VPatternMenu::MeasureMenu(VGraphicsPort*, int32_t* width, int32_t* height) {
  const Geometry g = Sizes();
  *width = kColumns * g.width + (kColumns + 1) * g.gap;
  *height = kRows * g.height + (kRows + 1) * g.gap;
}

void VPatternMenu::DrawCell(VGraphicsPort* port, int32_t index) {
  const VRectShape rect = CellRect(index);
  port->SetBackColor(kBackCode);
  port->EraseRectShape(rect);
  // A cell past the last pattern is only erased, without a frame.
  if (index > CellCount()) return;
  if (index == kNoPatternCell) {
    if (VColorIcon* icon = NoPatternIcon(port)) {
      icon->SetOrigin(rect.GetLeft() + (rect.GetWidth() - icon->GetWidth()) / 2 + 1,
                      rect.GetTop() + (rect.GetHeight() - icon->GetHeight()) / 2 + 1);
      port->DrawColorIcon(*icon, 0);
    }
  } else {
    VGraphicsPort::Pattern pattern;
    // Cell 1 is taken by no pattern, so cell 2 shows pattern 1.
    patterns_->PatternAt(index - 1, pattern);
    port->SetPaintPattern(pattern);
    port->SetPaintColor(kInkCode);
    port->PaintRectShape(rect);
  }
  port->SetLineColor(kInkCode);
  port->FrameRectShape(rect);
}

// At the normal size the frame lies one pixel outside the cell. The gap of 2 leaves room for that
// without touching the neighbour's frame.
void VPatternMenu::FrameCell(VGraphicsPort* port, int32_t index, int32_t code) {
  VRectShape rect = CellRect(index);
  // The small menu frames within the cell.
  if (!IsSmall()) rect.Inset(-1, -1);
  port->SetLineColor(code);
  port->FrameRectShape(rect);
}

void VPatternMenu::DrawItems(VGraphicsPort* port, int32_t, int32_t) {
  if (port == nullptr || CellCount() == 0) return;
  NoPatternIcon(port);
  const int32_t current = GetCommand() != nullptr ? GetCommand()->GetLongValue() : 0;
  port->SetBackColor(kBackCode);
  port->SetPaintColor(kInkCode);
  port->SetTransferMode(kMaskMode);
  port->SetLineWidth(1);
  port->SetLineColor(kInkCode);
  for (int32_t index = 1; index <= kCells; ++index) {
    DrawCell(port, index);
    if (index == current && index <= CellCount()) FrameCell(port, index, kValueFrameCode);
  }
  // Cells leave their own pattern in the port, so the solid one is set again for whatever is
  // painted next.
  port->SetPaintPatternIndex(kSolidPattern);
}

// Removes a frame by painting over it. At the normal size the frame is in the gap, which DrawCell
// doesn't reach, so the background is redrawn there first, clipped to the cell and one pixel
// around it.
void VPatternMenu::RestoreCell(VGraphicsPort* port, int32_t index, int32_t width, int32_t height) {
  if (!IsSmall()) {
    VRectShape grown = CellRect(index);
    grown.Inset(-1, -1);
    port->SaveClip(false);
    port->SetClipRect(grown, false);
    DrawBackground(port, width, height);
    port->RestoreClip();
  }
  port->SetBackColor(kBackCode);
  port->SetPaintColor(kInkCode);
  port->SetLineWidth(1);
  port->SetLineColor(kInkCode);
  DrawCell(port, index);
}

int32_t VPatternMenu::TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x,
                                  int32_t y, int32_t current, int32_t*) {
  if (CellCount() == 0) return 0;
  if (port != nullptr) NoPatternIcon(port);
  const Geometry g = Sizes();
  int32_t index = 0;
  if (x > 0 && x < width && y > 0 && y < height) {
    // The grid's bottom and right edges lie past the last row and column.
    const int32_t row = (y - 1) / (g.height + g.gap);
    const int32_t column = (x - 1) / (g.width + g.gap);
    // At the normal size x = 157 gives (157 - 1) / 26 = 6, one past the last column; unchecked, it
    // would count as the first cell of the next row.
    if (row < kRows && column < kColumns) index = row * kColumns + column + 1;
    if (index > CellCount()) index = 0;
  }
  // Without a port the call only finds the cell and paints nothing.
  if (index == current || port == nullptr) return index;
  const int32_t value = GetCommand() != nullptr ? GetCommand()->GetLongValue() : 0;
  if (current > 0 && current <= CellCount()) {
    RestoreCell(port, current, width, height);
    // Restoring the cell wiped its frame, so the one that marks the command's value is drawn
    // again.
    if (current == value) FrameCell(port, current, kValueFrameCode);
  }
  if (index > 0) {
    RestoreCell(port, index, width, height);
    FrameCell(port, index, kHighlightFrameCode);
  }
  port->SetPaintPatternIndex(kSolidPattern);
  return index;
}

// The rectangles follow the normal grid's steps, 24 + 2 across and 16 + 2 down: cell 8 answers x =
// 27 and y = 19.
void VPatternMenu::GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                               int32_t* height) {
  *x = ((index - 1) % kColumns) * kItemWidth + 1;
  *y = ((index - 1) / kColumns) * kItemHeight + 1;
  *width = kItemWidth;
  *height = kItemHeight;
}

void VPatternMenu::ChooseItem(int32_t index) {
  VCommand* command = GetCommand();
  if (command == nullptr || index < 1) return;
  VValue* value = command->GetValue();
  // A value of another kind is replaced even if its number would match; a long equal to the choice
  // ends the call with nothing sent.
  const bool fresh = value == nullptr || value->GetKind() != kLongKind;
  if (!fresh && value->GetLong() == index) return;
  // The token and the id are read before SetValue, since neither the menu nor the command is
  // relied on after it until the token has been looked up.
  const uint32_t self = GetMenuToken();
  const int32_t commandId = command->GetId();
  command->SetValue(nullptr, new VLong(index), true, kNotifyRedraw);
  // A follower of the command may have taken the menu away.
  if (FromToken(self) == nullptr) return;
  SendCommand(this, commandId, 0);
}
