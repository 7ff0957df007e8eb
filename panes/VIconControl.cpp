/*
 * Shows an icon picked by the value of the control's command. The constructor reads (value, id)
 * pairs into two vectors that run in step, makes the icon for the current value and sizes the
 * control to icon and title. After a change of value the old icon stays until DrawContent finds
 * the changed flag and makes the new one. The icon may belong to this control or to the one it was
 * copied from, and ownsIcon_ tells DropIcon whether to delete it.
 */
#include "panes/VIconControl.h"

#include <algorithm>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VPaneGuard.h"

namespace {

// Head, a reserved word, a 30-byte title, a reserved word, the pair count,
// then the pairs.
constexpr int32_t kTitleOffset = 22;
constexpr int32_t kTitleField = 30;
// The title field ends at 22 + 30 = 52 and a reserved word fills 52 and 53, so the count stands at
// 54.
constexpr int32_t kPairCountOffset = 54;
constexpr int32_t kFirstPairOffset = 56;
constexpr int32_t kPairSize = 4;
constexpr int32_t kTemplateSize = kFirstPairOffset;
constexpr int32_t kDefaultWidth = 60;
constexpr int32_t kDefaultHeight = 20;
// Sizes of 0 after sizing.
constexpr int32_t kSmallestSide = 16;

constexpr int32_t kIconMargin = 4;
constexpr int32_t kTitleGap = 16;

// Icon modes of DrawColorIcon.
constexpr int32_t kIconFullColor = 0;
constexpr int32_t kIconSilhouette = 1;
constexpr int32_t kIconShaded = 2;

}  // namespace

VIconControl::VIconControl(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                           int16_t templateId, int32_t commandNumber)
    : VIconControl(parent, port,
                   VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                   commandNumber) {}

VIconControl::VIconControl(VContainerPane* parent, int32_t commandNumber)
    : VControl(parent, commandNumber) {}

VIconControl::VIconControl(VContainerPane* parent, VGraphicsPort* port,
                           const VControlTemplate& source, int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  if (!source.IsLoaded()) {
    source.Place(*this, kDefaultWidth, kDefaultHeight);
    return;
  }
  // The pairs come first: RemakeIcon looks the command's value up in them and would find no icon
  // in empty tables.
  ReadPairs(source);
  VUniStr31 title;
  source.ReadTitle(title, kTitleOffset, kTitleField);
  RemakeIcon(source.GetFile());
  int32_t width = 0;
  int32_t height = 0;
  if (icon_ != nullptr) {
    width = icon_->GetWidth() + kIconMargin;
    height = icon_->GetHeight() + kIconMargin;
  }
  if (title.GetLength() > 0) {
    SetTitle(title);
    if (port != nullptr) {
      // The font must be set before measuring, since text width and line height depend on it.
      // Without a port the title is still set but adds nothing to the size.
      port->SetFontByCode(kFontBold);
      width += static_cast<int32_t>(port->TextWidth(title)) + kTitleGap;
      height = std::max(height, port->GetLineHeight() + kIconMargin);
    }
  }
  width = std::max(width, source.GetWidth());
  height = std::max(height, source.GetHeight());
  if (width == 0) width = kSmallestSide;
  if (height == 0) height = kSmallestSide;
  source.Place(*this, width, height);
}

VIconControl::~VIconControl() { DropIcon(); }

void VIconControl::ReadPairs(const VControlTemplate& source) {
  // The count is trusted no further than the pairs the data holds.
  const int32_t held = (source.GetSize() - kFirstPairOffset) / kPairSize;
  // A negative count becomes 0 and a count past the data becomes held: 10 bytes after offset 56
  // hold 10 / 4 = 2 whole pairs.
  const int32_t count = std::clamp<int32_t>(source.ReadI16(kPairCountOffset), 0, held);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = kFirstPairOffset + k * kPairSize;
    // Value and id go in together, so one index serves both vectors in IconIdOf.
    values_.push_back(source.ReadI16(at));
    iconIds_.push_back(source.ReadI16(at + static_cast<int32_t>(sizeof(int16_t))));
  }
}

int16_t VIconControl::IconIdOf(int16_t value) const {
  const auto found = std::find(values_.begin(), values_.end(), value);
  if (found == values_.end()) return 0;
  return iconIds_[static_cast<size_t>(found - values_.begin())];
}

void VIconControl::DropIcon() {
  if (ownsIcon_) delete icon_;
  icon_ = nullptr;
  ownsIcon_ = false;
}

void VIconControl::RemakeIcon(VResourceFile* file) {
  DropIcon();
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  // The table holds 16-bit values, so the command's value is cut to its low 16 bits before the
  // search.
  const int16_t id = IconIdOf(static_cast<int16_t>(command->GetLongValue()));
  if (id == 0) return;
  auto* icon = new VColorIcon(nullptr, file, id);
  if (!icon->IsLoaded()) {
    delete icon;
    return;
  }
  icon_ = icon;
  ownsIcon_ = true;
}

void VIconControl::DrawIcon(VGraphicsPort* port, int32_t x, int32_t height, int32_t mode) {
  if (icon_ == nullptr) return;
  port->PushOrigin(x, (height - icon_->GetHeight()) / 2);
  port->DrawColorIcon(*icon_, mode);
  port->PopOrigin();
}

void VIconControl::DrawContent(VGraphicsPort* port) {
  if (IsValueChanged()) {
    // Cleared here so that later draws reuse the icon until the value changes again.
    SetValueChanged(false);
    RemakeIcon(nullptr);
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  VString* title = GetTitle();
  const bool titled = title != nullptr && title->GetLength() > 0;
  const int32_t iconWidth = icon_ != nullptr ? icon_->GetWidth() : 0;
  const int32_t titleLeft = iconWidth + kIconMargin;
  if (IsPlain()) {
    port->DrawElement(kElementBackground, kStateOff, 0, 0, width, height, nullptr);
    DrawIcon(port, 0, height, kIconFullColor);
    if (titled) {
      port->DrawElement(kElementButtonTitle, kStateOff, titleLeft, 0, width - titleLeft, height,
                        title);
    }
    return;
  }
  VCommand* command = GetCommand();
  // The command's value is itself the state given to the look, so value 5 draws as state 5. With
  // no command, or when not enabled, the state is kStateDisabled whatever the value.
  const int32_t state =
      command != nullptr && IsEnabled() ? command->GetLongValue() : kStateDisabled;
  port->DrawElement(kElementBackground, state, 0, 0, width, height, title);
  port->DrawElement(kElementSunkenFrame, kStateOff, 0, 0, width, height, nullptr);
  int32_t mode = kIconFullColor;
  if (state == kStateDisabled) mode = kIconShaded;
  if (state == kStateMixed) mode = kIconSilhouette;
  // Centred without a title: a 12-wide icon in a width of 16 starts at 2.
  DrawIcon(port, titled ? 0 : (width - iconWidth) / 2, height, mode);
  if (titled) {
    port->DrawElement(kElementButtonTitle, state, titleLeft, 0, width - titleLeft, height, title);
  }
}

VPane* VIconControl::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VIconControl(newParent, 0);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

void VIconControl::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VControl::CopyFrom(newParent, source, argument);
  // The base copy may end with this pane destroyed, so no member is touched until the guard says
  // it still exists.
  if (!self.IsAlive()) return;
  auto* original = dynamic_cast<VIconControl*>(source);
  if (original == nullptr) return;
  DropIcon();
  values_ = original->values_;
  iconIds_ = original->iconIds_;
  icon_ = original->icon_;
  // The source keeps ownership, so DropIcon in the copy forgets the pointer without deleting it.
  ownsIcon_ = false;
}
