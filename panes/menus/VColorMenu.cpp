/*
 * Shows a palette as 16 by 16 cells inside one menu item, with two colour swatches and an optional
 * list of named colours below. Measuring has to come first: it stores the row count and row height
 * that drawing and hit testing then read. The palette exists from LoadResources to
 * ReleaseResources; without it nothing is drawn, hit or chosen. Indices from 1 tie the steps
 * together: tracking turns a point into an index and moves the highlight, and choosing turns an
 * index into the command's new value and sends the command.
 */
#include "panes/menus/VColorMenu.h"

#include <algorithm>

#include "foundation/arrays/VValueArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/menus/PaletteResource.h"

namespace {

constexpr int32_t kColumns = 16;
constexpr int32_t kRows = 16;
constexpr int32_t kCells = kColumns * kRows;
// Cells take the indices 1 to 256, so 257 is named row 1 and index - kCells gives the row.
constexpr int32_t kFirstNamedRow = kCells + 1;
// A named row's value: its row from 1 under this flag.
constexpr uint32_t kNamedColorFlag = 0xFF000000;
constexpr int32_t kFrameCode = 10;
constexpr int32_t kHighlightState = -100;
constexpr int16_t kCopyMode = 0;
constexpr int16_t kXorMode = 2;
constexpr int32_t kTextRowPadding = 2;
// Redraw mode of the notification a choice sends: mark for a later update.
constexpr int32_t kNotifyRedraw = 1;

}  // namespace

// There is one gap more than there are cells, as gaps also lie on both outer edges: 16 * 8 + 17 *
// 2 = 162 at the large size, 16 * 6 + 17 * 1 = 113 at the small one.
int32_t VColorMenu::Geometry::Grid() const { return kColumns * cell + (kColumns + 1) * gap; }

VColorMenu::VColorMenu(VPane* owner, VGraphicsPort*, int32_t commandId)
    : VGridMenu(owner, commandId) {}

VColorMenu::VColorMenu(VMenu* parent, VGraphicsPort*, int32_t commandId)
    : VGridMenu(parent, commandId) {}

VColorMenu::~VColorMenu() = default;

VColorMenu::Geometry VColorMenu::Sizes() const {
  return IsSmall() ? Geometry{6, 1, 18} : Geometry{8, 2, 32};
}

void VColorMenu::LoadResources() {
  palette_ = std::make_unique<PaletteResource>(GetPlugInResourceFile());
}

void VColorMenu::ReleaseResources() { palette_.reset(); }

int32_t VColorMenu::CellCount() const {
  return palette_ != nullptr ? std::min(palette_->EntryCount(), kCells) : 0;
}

bool VColorMenu::CellColor(int32_t index, uint32_t* colour) const {
  // An unloaded palette counts 0 cells, so the range test fails before palette_ is followed.
  return index >= 1 && index <= CellCount() && palette_->ColorAt(index, colour);
}

VValueArray* VColorMenu::TextList() const {
  VCommand* command = GetCommand();
  if (command == nullptr) return nullptr;
  VValueArray* provider = command->GetValueProvider();
  return provider != nullptr && provider->ElementKind() == kTextKind ? provider : nullptr;
}

void VColorMenu::MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) {
  const Geometry g = Sizes();
  *width = g.Grid();
  *height = g.Grid() + g.swatch;
  // Cleared before the early return, so that a list which has gone leaves no rows from an earlier
  // measure.
  textRowCount_ = 0;
  VValueArray* texts = TextList();
  if (texts == nullptr || port == nullptr) return;
  textRowCount_ = texts->Count();
  // The line height depends on the font, so the font is set first.
  port->SetFontByCode(IsSmall() ? 1 : 0);
  textRowHeight_ = static_cast<int16_t>(port->GetLineHeight() + kTextRowPadding);
  *height += g.gap + textRowHeight_ * textRowCount_;
}

void VColorMenu::DrawNamedRow(VGraphicsPort* port, int32_t row, int32_t width, int32_t state) {
  VValueArray* texts = TextList();
  // The list may have changed since it was measured: a row beyond its count has no text, one
  // beyond the measured count has no room in the item.
  if (texts == nullptr || row < 1 || row > std::min(textRowCount_, texts->Count())) return;
  const Geometry g = Sizes();
  VUniStr255 title;
  texts->GetText(title, nullptr, row);
  port->DrawElement(IsSmall() ? kElementMenuItem : kElementMenuBarTitle, state, 0,
                    g.Grid() + g.gap + g.swatch + (row - 1) * textRowHeight_, width,
                    textRowHeight_, &title);
}

void VColorMenu::DrawItems(VGraphicsPort* port, int32_t width, int32_t) {
  if (port == nullptr || palette_ == nullptr || !palette_->IsPresent()) return;
  const Geometry g = Sizes();
  const uint32_t current =
      GetCommand() != nullptr ? static_cast<uint32_t>(GetCommand()->GetLongValue()) : 0;
  bool framed = false;
  for (int32_t index = 1; index <= kCells; ++index) {
    uint32_t colour = 0;
    if (!CellColor(index, &colour)) continue;
    const int32_t left = g.gap + ((index - 1) % kColumns) * g.Step();
    const int32_t top = g.gap + ((index - 1) / kColumns) * g.Step();
    port->SetPaintColorRGB(colour);
    port->PaintRect(left, top, g.cell, g.cell);
    // When the palette holds the command's colour more than once, the first such cell alone gets
    // the frame.
    if (framed || colour != current) continue;
    framed = true;
    port->SetLineWidth(1);
    port->SetLineColor(kFrameCode);
    port->FrameRect(left - g.gap, top - g.gap, g.cell + 2 * g.gap, g.cell + 2 * g.gap);
  }
  port->SetPaintColorRGB(current);
  // The left swatch spans eight cells and the seven gaps between them: 8 * 8 + 7 * 2 = 78 wide at
  // the large size.
  port->PaintRect(g.gap, g.Grid(), kColumns / 2 * g.cell + (kColumns / 2 - 1) * g.gap, g.swatch);
  for (int32_t row = 1; row <= textRowCount_; ++row) DrawNamedRow(port, row, width, 0);
}

// Line width, line colour and transfer mode come from the caller and must be the same for the call
// that draws and the call that erases.
void VColorMenu::FrameCell(VGraphicsPort* port, int32_t index) {
  const Geometry g = Sizes();
  port->FrameRect(((index - 1) % kColumns) * g.Step(), ((index - 1) / kColumns) * g.Step(),
                  g.cell + 2 * g.gap, g.cell + 2 * g.gap);
}

// Sorts the point into margin, swatches, named rows or grid. If the answer differs from current,
// the old highlight is taken away and the new one drawn, so the caller must hand back the previous
// answer as current.
int32_t VColorMenu::TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x,
                                int32_t y, int32_t current, int32_t*) {
  if (palette_ == nullptr || !palette_->IsPresent() || GetCommand() == nullptr) return 0;
  const Geometry g = Sizes();
  const int32_t textHeight = textRowCount_ > 0 ? g.gap + textRowCount_ * textRowHeight_ : 0;
  int32_t index = 0;
  if (x < g.gap || x > width - 2 * g.gap || y < g.gap || y > height - 2 * g.gap) {
    index = 0;
  } else if (y > g.Grid() && y < height - textHeight) {
    index = 0;  // the swatches
  } else if (y > g.Grid()) {
    // With large cells and rows of 15, y = 212 gives (212 - 162 - 32 - 2) / 15 = 1, index 258. In
    // the gap above the rows the numerator is slightly negative and truncates to 0, which is the
    // first row.
    if (textRowHeight_ > 0) index = kFirstNamedRow + (y - g.Grid() - g.swatch - g.gap) / textRowHeight_;
  } else {
    // The grid's bottom and right edges lie past the last row and column.
    const int32_t row = (y - 1) / g.Step();
    const int32_t column = (x - 1) / g.Step();
    // At the large size (13, 13) gives row and column 12 / 10 = 1, index 18; y = 161 gives row 16
    // and no cell.
    if (row < kRows && column < kColumns) index = row * kColumns + column + 1;
    if (index > CellCount()) index = 0;
  }
  // Stopping here also keeps the highlight: a second XOR frame on the same cell would erase it.
  if (index == current || port == nullptr) return index;

  port->SetLineWidth(g.gap);
  port->SetLineColor(kFrameCode);
  const int16_t mode = port->SetTransferMode(kXorMode);
  if (current >= kFirstNamedRow) {
    DrawNamedRow(port, current - kCells, width, 0);
  } else if (current > 0) {
    FrameCell(port, current);
  }
  if (index >= kFirstNamedRow) {
    DrawNamedRow(port, index - kCells, width, kHighlightState);
  } else if (index > 0) {
    FrameCell(port, index);
    uint32_t colour = 0;
    CellColor(index, &colour);
    // The swatch needs copy mode, as XOR would mix the colour with what was painted there before.
    port->SetTransferMode(kCopyMode);
    port->SetPaintColorRGB(colour);
    port->PaintRect(9 * g.gap + 8 * g.cell, g.Grid(), 7 * g.gap + 8 * g.cell, g.swatch);
  }
  port->SetTransferMode(mode);
  port->SetLineWidth(1);
  return index;
}

void VColorMenu::GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                             int32_t* height) {
  const Geometry g = Sizes();
  if (index <= kCells) {
    *x = ((index - 1) % kColumns) * g.Step();
    *y = ((index - 1) / kColumns) * g.Step();
    *width = g.cell;
    *height = g.cell;
    return;
  }
  *x = g.gap;
  *y = g.Grid() + g.gap + g.swatch + textRowHeight_ * (index - kCells);
  *width = (kColumns - 1) * g.gap + kColumns * g.cell;
  *height = textRowHeight_;
}

void VColorMenu::ChooseItem(int32_t index) {
  VCommand* command = GetCommand();
  // Below 1 there is no cell: the palette's header would be read as one.
  if (palette_ == nullptr || !palette_->IsPresent() || command == nullptr || index < 1) return;
  uint32_t chosen = 0;
  if (index <= kCells) {
    if (!CellColor(index, &chosen)) return;
  } else {
    chosen = kNamedColorFlag + static_cast<uint32_t>(index - kCells);
  }
  VValue* value = command->GetValue();
  // GetLong is asked of a long value only; a missing value or one of another kind counts as a
  // change.
  const bool fresh = value == nullptr || value->GetKind() != kLongKind;
  if (!fresh && static_cast<uint32_t>(value->GetLong()) == chosen) return;
  // Token and command id are read before the value changes, because afterwards neither the menu
  // nor the command can be relied on to exist.
  const uint32_t self = GetMenuToken();
  const int32_t commandId = command->GetId();
  command->SetValue(nullptr, new VLong(static_cast<int32_t>(chosen)), true, kNotifyRedraw);
  // A follower of the command may have taken the menu away.
  if (FromToken(self) == nullptr) return;
  SendCommand(this, commandId, 0);
}
