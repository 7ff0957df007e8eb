/*
 * Builds a full-width bar from a template and keeps its width flag set whatever the template's
 * flags say. SetEdge lends the bar the width it will have at the new edge, so that its menu
 * buttons can size themselves against it.
 */
#include "plugin/VDockMenuBar.h"

#include "host/VHostBridge.h"
#include "panes/VMenuButton.h"

namespace {

constexpr int32_t kFirstTextOffset = 42;
constexpr int32_t kSecondTextOffset = 74;
constexpr int32_t kMenuBarCountOffset = 106;
constexpr uint8_t kDetachFlag = 0x10;

}  // namespace

VDockMenuBar::VDockMenuBar(VDockHost* host, VGraphicsPort* port, VResourceFile* file, int16_t id)
    : VToolbar(host) {
  SetTag(id);
  fullWidth_ = true;
  SetIdentity(id, VHostBridge::GetCurrentProcess());
  MakeFromTemplate(host, port, file, id, kMenuBarCountOffset);
}

void VDockMenuBar::TakeFlags(uint8_t flags) {
  VToolbar::TakeFlags(flags);
  detach_ = (flags & kDetachFlag) != 0;
  fullWidth_ = true;
}

// The data must reach past the second text, which ends at 74 + 32 = 106, where the item count
// begins.
void VDockMenuBar::ReadOwnFields(const std::vector<uint8_t>& data, VResourceFile* file) {
  ReadTextField(file, data.data() + kFirstTextOffset, firstText_);
  ReadTextField(file, data.data() + kSecondTextOffset, secondText_);
}

void VDockMenuBar::SetEdge(int32_t edge) {
  VToolbar::SetEdge(edge);
  if (CountChildren() == 0) return;
  const bool row = edge == kEdgeTop || edge == kEdgeBottom;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t edgeWidth = DockedColumnWidth();
  // A row bar without a parent falls back on the column width.
  if (row && GetParent() != nullptr) {
    int32_t parentHeight = 0;
    GetParent()->GetSize(&edgeWidth, &parentHeight);
  }
  // The buttons size themselves from the bar's width.
  VContainerPane::SetSize(edgeWidth, height, kRedrawNone);
  for (int32_t i = 1; i <= CountChildren(); ++i) {
    VPane* child = GetChild(i);
    // Hidden buttons keep their former placement.
    if (!child->IsVisible() || child->GetKind() != VMenuButton::kTemplateType) continue;
    static_cast<VMenuButton*>(child)->SetPlacement(row ? kPlacementRow : kPlacementColumn);
  }
  // The lent width was for the buttons alone.
  VContainerPane::SetSize(width, height, kRedrawNone);
}
