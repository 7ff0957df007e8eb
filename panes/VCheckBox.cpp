/*
 * Shows a tick box bound to a command and turns clicks into changes of that command's long value.
 * The on, off or mixed value lives in the command; the box holds its look element, its mixed flag
 * and a temporary state while the mouse is down. A press is followed by polling the mouse, and a
 * release inside stores the next value first and then sends the command number, so a handler reads
 * the new value. Both steps can end with the box destroyed, so a guard is asked after each.
 * Template construction fills a box directly, while a clone starts empty and gets its settings
 * from CopyFrom.
 */
#include "panes/VCheckBox.h"

#include <algorithm>

#include "foundation/geometry/VPoint.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "services/VEnvironment.h"

namespace {

// 'XCHK' after the head: the title field, a reserved word, the flags.
constexpr int32_t kTitleOffset = 20;
constexpr int32_t kTitleFieldSize = 32;
constexpr int32_t kFlagsOffset = 54;
// The title field ends at 20 + 32 = 52, the reserved word fills bytes 52 and 53, and the flags
// byte at 54 is the last, which makes 55 bytes.
constexpr int32_t kTemplateSize = 55;
constexpr uint8_t kFlagMixedOnClick = 0x80;

constexpr int32_t kDefaultWidth = 120;
constexpr int32_t kDefaultHeight = 20;
// Room for the box and the gap before the title.
constexpr int32_t kTitleMargin = 24;

/// What a click makes of a value: the state shown while pressed and the
/// value after a release inside.
struct ClickStep {
  int32_t pressedState;
  int32_t newValue;
};

}  // namespace

// The temporary template lives until the delegated constructor returns, so that constructor can
// take it by reference.
VCheckBox::VCheckBox(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                     int16_t templateId, int32_t commandNumber)
    : VCheckBox(parent, port, VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                commandNumber) {}

VCheckBox::VCheckBox(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
                     int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  SetTransparent(true);
  if (!source.IsLoaded()) {
    source.Place(*this, kDefaultWidth, kDefaultHeight);
    return;
  }
  mixedOnClick_ = (source.ReadByte(kFlagsOffset) & kFlagMixedOnClick) != 0;
  int32_t width = source.GetWidth();
  int32_t height = source.GetHeight();
  if (source.HasTitle(kTitleOffset)) {
    VUniStr255 title;
    source.ReadTitle(title, kTitleOffset, kTitleFieldSize);
    SetTitle(title);
    // Without a port the title cannot be measured and the template's width stands. The font
    // matches the one DrawContent uses, so the text fits: a template width of 120 and a title of
    // 110 pixels give max(120, 110 + 24) = 134.
    if (port != nullptr) {
      port->SetFontByCode(kFontBold);
      width = std::max(width, static_cast<int32_t>(port->TextWidth(title)) + kTitleMargin);
    }
  }
  // The defaults come after the title on purpose: a titled box of width 0 gets its text plus the
  // margin, and 120 is used when there was nothing to measure.
  if (width == 0) width = kDefaultWidth;
  if (height == 0) height = kDefaultHeight;
  source.Place(*this, width, height);
}

VCheckBox::VCheckBox(VContainerPane* parent) : VControl(parent, 0) { SetTransparent(true); }

void VCheckBox::EnsureCommandValue() {
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  VValue* value = command->GetValue();
  // A value that is already a long is left alone, so calling this again changes nothing. A missing
  // or null value becomes 0, which is off.
  if (value != nullptr && value->GetKind() == kLongKind) return;
  const int32_t converted = value != nullptr && !value->IsNull() ? value->GetLong() : 0;
  command->SetValue(this, new VLong(converted), true, kRedrawLater);
}

// A tracked state wins over the command. Otherwise the long value itself serves as the state, as
// 0, 1 and 2 are off, on and mixed. A disabled box uses the greyed counterpart, and a box without
// a command counts as disabled and off.
int32_t VCheckBox::GetDrawState() {
  if (trackState_ != kNoTrackState) return trackState_;
  VCommand* command = GetCommand();
  const int32_t value = command != nullptr ? command->GetLongValue() : 0;
  if (command != nullptr && IsEnabled()) return value;
  if (value == kStateOn) return kStateDisabledOn;
  if (value == kStateMixed) return kStateDisabledMixed;
  return kStateDisabled;
}

void VCheckBox::DrawContent(VGraphicsPort* port) {
  const int32_t state = GetDrawingStyle() == kDrawingPlain ? kStateOff : GetDrawState();
  port->SetFontByCode(kFontBold);
  DrawLookPart(port, elementCode_, state, nullptr, GetTitle(), 0);
}

void VCheckBox::ShowTrackState(int32_t state) {
  trackState_ = state;
  Invalidate(kRedrawNow);
}

bool VCheckBox::MouseDown(VEventState& event) {
  if (!IsEnabled() || GetCommand() == nullptr) return true;
  // The tip ends first: nothing of this box is touched once the command
  // has gone out, unless the box is still there.
  EndHelpTip();
  const VPaneGuard self(this);
  EnsureCommandValue();
  // Storing a converted value can end with the box or its command gone, so both are checked again
  // before use.
  if (!self.IsAlive() || GetCommand() == nullptr) return true;
  const int32_t value = GetCommand()->GetLongValue();
  ClickStep step{kStatePushed, kStateOn};
  if (value == kStateOn) {
    int32_t next = IsRadio() ? kStateOn : kStateOff;
    // With the flag a box cycles 0, 1, 2, 0. Without it a check box goes 0, 1, 0 and a radio
    // button stays at 1.
    if (mixedOnClick_) next = kStateMixed;
    step = {kStatePushedOn, next};
  } else if (value == kStateMixed) {
    step = {kStatePushedMixed, kStateOff};
  }
  // A stored value outside 0 to 2, say 7, shows as off and is clicked on like an off box.
  const int32_t released = value == kStateOn || value == kStateMixed ? value : kStateOff;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  bool inside = ContainsLocalPoint(VPoint(x, y));
  ShowTrackState(inside ? step.pressedState : released);
  if (!self.IsAlive()) return true;
  while (gEnvironment != nullptr && gEnvironment->IsMouseButtonDown()) {
    GetMousePosition(&x, &y);
    const bool now = ContainsLocalPoint(VPoint(x, y));
    // The loop polls, so drawing waits until the pointer crosses the edge of the box.
    if (now == inside) continue;
    inside = now;
    ShowTrackState(inside ? step.pressedState : released);
    if (!self.IsAlive()) return true;
  }
  // The outcome is drawn at once, before the command holds the new value. Clearing the tracked
  // state afterwards needs no redraw.
  ShowTrackState(inside ? step.newValue : released);
  if (!self.IsAlive()) return true;
  trackState_ = kNoTrackState;
  VCommand* command = GetCommand();
  // A release outside, or a click on a radio button that is already on, stores and sends nothing.
  if (!inside || command == nullptr || step.newValue == value) return true;
  command->SetLongValue(this, step.newValue, kRedrawLater);
  if (!self.IsAlive()) return true;
  const int32_t number = GetCommandId();
  // Command number 0 still stores the value but has no message to send.
  if (number == 0) return true;
  HandleMessage(this, number, 0);
  if (!self.IsAlive()) return true;
  // The picture-based looks leave the tick behind: draw the box again.
  const int32_t look = GetResolvedAppearance();
  const bool pictureLook = look == kAppearanceCop || look == kAppearanceCopSecond;
  if (pictureLook && step.newValue == kStateOff) Invalidate(kRedrawNow);
  return true;
}

void VCheckBox::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VControl::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  const auto* box = dynamic_cast<VCheckBox*>(source);
  // A source of another type leaves the flag and the element code as the constructor set them.
  if (box == nullptr) return;
  mixedOnClick_ = box->mixedOnClick_;
  elementCode_ = box->elementCode_;
}

// --- The two kinds ---------------------------------------------------------------

VRadioButton::VRadioButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                           int16_t templateId, int32_t commandNumber)
    : VCheckBox(parent, port, file, templateId, commandNumber) {
  SetElementCode(kElementRadioButton);
}

VRadioButton::VRadioButton(VContainerPane* parent) : VCheckBox(parent) {
  SetElementCode(kElementRadioButton);
}

// The new button starts without a command number; CopyFrom then brings over the shared command,
// the flag and the element code.
VPane* VRadioButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* box = new VRadioButton(newParent);
  box->CopyFrom(newParent, this, argument);
  return box;
}

VThemedCheckBox::VThemedCheckBox(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                                 int16_t templateId, int32_t commandNumber)
    : VCheckBox(parent, port, file, templateId, commandNumber) {
  SetElementCode(kElementCheckBox);
}

VThemedCheckBox::VThemedCheckBox(VContainerPane* parent) : VCheckBox(parent) {
  SetElementCode(kElementCheckBox);
}

VPane* VThemedCheckBox::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* box = new VThemedCheckBox(newParent);
  box->CopyFrom(newParent, this, argument);
  return box;
}
