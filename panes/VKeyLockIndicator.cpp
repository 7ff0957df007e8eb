/*
 * Builds a status panel from a template and keeps it in step with a lock key. Construction fixes
 * the lock, the title and the size; after that, drawing and idling both read the key through the
 * global environment. They share the last state seen: drawing records what it shows, and idling
 * asks for a redraw when the key differs from it.
 */
#include "panes/VKeyLockIndicator.h"

#include <algorithm>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VControlTemplate.h"
#include "services/VEnvironment.h"

namespace {

// Head, a reserved word, then the title: a length byte and its text, as
// long as the resource goes but never more than a button's title.
constexpr int32_t kTitleOffset = 22;
constexpr int32_t kTitleField = 32;
constexpr int32_t kTemplateSize = 22;
constexpr int32_t kDefaultWidth = 60;
constexpr int32_t kDefaultHeight = 20;

}  // namespace

VKeyLockIndicator::VKeyLockIndicator(VContainerPane* parent, VGraphicsPort* port,
                                     VResourceFile* file, int16_t templateId,
                                     int32_t commandNumber)
    : VKeyLockIndicator(parent, port,
                        VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                        commandNumber) {}

VKeyLockIndicator::VKeyLockIndicator(VContainerPane* parent, VGraphicsPort* port,
                                     const VControlTemplate& source, int32_t commandNumber)
    : VControl(parent, source, commandNumber), lockKind_(source.CommandFor(commandNumber)) {
  // Starts from the key's present state, so that the first idle pass does not mistake it for a
  // toggle.
  lastState_ = ReadLock();
  if (!source.IsLoaded()) {
    source.Place(*this, kDefaultWidth, kDefaultHeight);
    return;
  }
  VUniStr31 title;
  source.ReadTitle(title, kTitleOffset, kTitleField);
  SetTitle(title);
  int32_t textWidth = 0;
  int32_t lineHeight = 0;
  // Without a port nothing can be measured, and the template's own size stands.
  if (port != nullptr) {
    port->SetFontByCode(kFontMessage);
    if (title.GetLength() > 0) textWidth = static_cast<int32_t>(port->TextWidth(title));
    lineHeight = port->GetLineHeight();
  }
  source.Place(*this, std::max(source.GetWidth(), textWidth),
               std::max(source.GetHeight(), lineHeight));
}

// With no environment the key counts as off.
bool VKeyLockIndicator::ReadLock() const {
  if (gEnvironment == nullptr) return false;
  if (lockKind_ == kLockCaps) return gEnvironment->IsCapsLockOn();
  if (lockKind_ == kLockNum) return gEnvironment->IsNumLockOn();
  return false;
}

void VKeyLockIndicator::DrawContent(VGraphicsPort* port) {
  if (!ShowsLock()) return;
  // Read afresh, so the drawing is right even if the key changed after the last idle pass.
  lastState_ = ReadLock();
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // A lit lock is drawn with kStateOff, the panel's normal look; an unlit one is drawn disabled.
  port->DrawElement(kElementTitledPanel, lastState_ ? kStateOff : kStateDisabled, 0, 0, width,
                    height, GetTitle());
}

void VKeyLockIndicator::IdleTree(bool mouseDown) {
  if (ShowsLock()) {
    const bool state = ReadLock();
    // Taken as drawn: the mark brings the drawing, so a later pass that
    // finds the same state has nothing to add.
    if (state != lastState_) {
      lastState_ = state;
      // A hidden indicator still takes the new state but needs no mark, since DrawContent() reads
      // the key again.
      if (IsVisible()) Invalidate(kRedrawLater);
    }
  }
  VControl::IdleTree(mouseDown);
}
