/*
 * An edit field shows its command's value as text and lets the user change it. While it has the
 * focus, a child text field does the editing; it is made in TakeFocus and deleted in LoseFocus.
 * Typed text stays in that child until Commit writes it to the command's value and asks the
 * handler, which may refuse it. Return, Enter and an attempt to move the focus away lead to
 * Commit. Handlers can delete the pane, so methods that call out hold a VPaneGuard and touch no
 * member once it reports the pane gone.
 */
#include "panes/VEditField.h"

#include <algorithm>
#include <utility>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextField.h"

namespace {

// 'XEDT' after the head: the title field, a reserved word, the filter kind
// and another reserved word.
constexpr int32_t kTitleOffset = 20;
constexpr int32_t kTitleFieldSize = 32;
// The title takes bytes 20 to 51, a reserved word 52 and 53, the filter kind 54 and 55, and the
// last reserved word 56 and 57, which makes 58 bytes in all.
constexpr int32_t kFilterKindOffset = 54;
constexpr int32_t kTemplateSize = 58;

// The look's font of edit boxes.
constexpr int32_t kFieldFontCode = kFontMessage;
// The text cursor; a field that cannot take the focus shows the arrow.
constexpr int32_t kTextCursor = 1;
constexpr int32_t kArrowCursor = 0;

/// The command's value when it is text; null otherwise.
VString* TextValueOf(const VCommand* command) {
  VValue* value = command != nullptr ? command->GetValue() : nullptr;
  // The kind check is what makes the cast below valid, so callers can treat null as "no text to
  // work with".
  if (value == nullptr || value->GetKind() != kTextKind) return nullptr;
  return static_cast<VString*>(value);
}

}  // namespace

// The port is not used. The template is a temporary that lives until the delegated constructor
// returns, so nothing may keep a reference to it.
VEditField::VEditField(VContainerPane* parent, VGraphicsPort*, VResourceFile* file,
                       int16_t templateId, int32_t commandNumber)
    : VEditField(parent, VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                 templateId, commandNumber) {}

VEditField::VEditField(VContainerPane* parent, const VControlTemplate& source, int16_t templateId,
                       int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  // This runs before the template is checked, so a field whose template did not load is still set
  // up for focus and drawing.
  Init();
  // The pane's tag keeps the template's id.
  SetTag(templateId);
  if (!source.IsLoaded()) return;
  if (source.HasTitle(kTitleOffset)) {
    VUniStr255 title;
    source.ReadTitle(title, kTitleOffset, kTitleFieldSize);
    SetTitle(title);
  }
  // A zero width or height in the template keeps the size the pane already has; with 90 by 0, the
  // width becomes 90 and the height stays.
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (source.GetWidth() != 0) width = source.GetWidth();
  if (source.GetHeight() != 0) height = source.GetHeight();
  source.Place(*this, width, height);
  keyFilter_ = NewFilterOfKind(source.ReadI16(kFilterKindOffset));
}

VEditField::VEditField(VContainerPane* parent, int32_t commandNumber)
    : VControl(parent, commandNumber) {
  Init();
}

// The value starts out marked as changed, so that a draw treats it as not yet taken up.
void VEditField::Init() {
  SetFocusable(true);
  SetCursorId(kTextCursor);
  SetValueChanged(true);
}

// The text field holds a pointer to the filter, so it has to go first.
VEditField::~VEditField() {
  DeleteTextField();
  delete keyFilter_;
  keyFilter_ = nullptr;
}

// The caller owns the new filter. An unknown kind gives null, which means that keys are not
// filtered.
VKeyFilter* VEditField::NewFilterOfKind(int16_t kind) {
  switch (kind) {
    case kEditFilterSignedInteger:
      return new VSignedIntegerFilter();
    case kEditFilterInteger:
      return new VIntegerFilter();
    case kEditFilterSignedNumber:
      return new VSignedNumberFilter();
    case kEditFilterNumber:
      return new VNumberFilter();
    default:
      return nullptr;
  }
}

// The field takes ownership of the filter. Setting the one it already has must return early, or
// the filter would be deleted and then kept.
void VEditField::SetKeyFilter(VKeyFilter* filter) {
  if (filter == keyFilter_) return;
  // The text field lets go of the old filter before it is deleted.
  if (textField_ != nullptr) textField_->SetKeyFilter(filter, false);
  delete keyFilter_;
  keyFilter_ = filter;
}

// --- The text field -----------------------------------------------------------------

int32_t VEditField::TextCapacity() const {
  // Typing is limited to what the value can hold, and never beyond the text field's own maximum.
  // The fixed length serves while the command has no text value yet.
  const VString* text = TextValueOf(GetCommand());
  if (text == nullptr) return kEnsuredTextLength;
  return std::min(text->GetCapacity(), VTextFieldPane::kMaxFieldLength);
}

void VEditField::CreateTextField() {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // The inset is taken off both sides, hence twice from the width and the height, which leaves
  // room for the frame drawn around the text.
  const VRectShape frame(kTextFieldInset, kTextFieldInset, width - 2 * kTextFieldInset,
                         height - 2 * kTextFieldInset);
  auto* field = new VTextFieldPane(this, &frame);
  textField_ = field;
  field->SetModified(false);
  field->SetMaxLength(TextCapacity());
  // The filter comes first, so that a mask lays the text out as it shows it.
  field->SetKeyFilter(keyFilter_, false);
  // A value of another kind is shown through its text and is not replaced here; without a command
  // the text field starts empty.
  if (VCommand* command = GetCommand()) {
    VUniHandleString text;
    if (VValue* value = command->GetValue()) value->GetText(text, nullptr);
    field->SetValue(text);
  }
  field->Invalidate(kRedrawNow);
}

void VEditField::DeleteTextField() {
  // The member is cleared before LoseFocus runs, so code called back from there finds no text
  // field, and a repeated call does nothing.
  VTextFieldPane* field = std::exchange(textField_, nullptr);
  if (field == nullptr) return;
  field->LoseFocus(nullptr);
  delete field;
}

// --- Geometry and drawing ---------------------------------------------------------------

void VEditField::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  // The base call may end in the pane being deleted, so the member is read only after the guard is
  // asked.
  const VPaneGuard self(this);
  VControl::SetSize(width, height, redrawMode);
  if (!self.IsAlive() || textField_ == nullptr) return;
  textField_->SetSize(width - 2 * kTextFieldInset, height - 2 * kTextFieldInset, redrawMode);
}

void VEditField::DrawContent(VGraphicsPort* port) {
  port->SetFontByCode(kFieldFontCode);
  // A plain field and a disabled one draw no text, only the frame in its matching state.
  if (IsPlain()) {
    DrawLookPart(port, kElementEditField, kStateOff, nullptr, nullptr, 0);
    return;
  }
  if (GetCommand() == nullptr || !IsEnabled()) {
    DrawLookPart(port, kElementEditField, kStateDisabled, nullptr, nullptr, 0);
    return;
  }
  const VPaneGuard self(this);
  if (textField_ != nullptr) {
    // The text field draws the text; a value changed meanwhile goes into it.
    if (IsValueChanged()) {
      // The mark is cleared before the value is fetched, so a change flagged during that step
      // survives for the next draw. SetValue then replaces whatever text the child held.
      SetValueChanged(false);
      EnsureCommandValue();
      if (!self.IsAlive()) return;
      VString* text = TextValueOf(GetCommand());
      if (text != nullptr && textField_ != nullptr) textField_->SetValue(*text);
    }
    DrawLookPart(port, kElementEditField, kStateOff, nullptr, nullptr, 0);
    return;
  }
  EnsureCommandValue();
  if (!self.IsAlive()) return;
  // Without a text field, the look part draws the value's text itself.
  if (VString* text = TextValueOf(GetCommand())) {
    DrawLookPart(port, kElementEditField, kStateOff, nullptr, text, 0);
  } else {
    DrawLookPart(port, kElementEditField, kStateDisabled, nullptr, nullptr, 0);
  }
  SetValueChanged(false);
}

// --- Focus ------------------------------------------------------------------------------

void VEditField::TakeFocus() {
  const VPaneGuard self(this);
  VControl::TakeFocus();
  if (!self.IsAlive()) return;
  // An existing text field is kept along with its typed text. A new one has just read the
  // command's value, so the changed mark can be cleared.
  if (textField_ == nullptr) {
    CreateTextField();
    SetValueChanged(false);
  }
  if (textField_ == nullptr) return;
  textField_->TakeFocus();
  textField_->SelectAll();
}

// Nothing is committed here: typed text that CanLoseFocus has not stored earlier is lost with the
// text field. CommandChanged then asks for a later redraw, which shows the command's value.
void VEditField::LoseFocus(VPane* newFocus) {
  const VPaneGuard self(this);
  VControl::LoseFocus(newFocus);
  if (!self.IsAlive()) return;
  DeleteTextField();
  CommandChanged(kRedrawLater);
}

// This is more than a question: it stores the text and calls the handler. A refusal returns false,
// which keeps the focus here.
bool VEditField::CanLoseFocus() { return Commit(); }

void VEditField::Show(bool shown) {
  if (shown == IsShown()) return;
  // The focus state is read before the base call, which might change it.
  const bool hadFocus = HasFocus();
  const VPaneGuard self(this);
  VControl::Show(shown);
  if (!self.IsAlive() || !hadFocus) return;
  // A field whose visibility changes while it has the focus gives up its focus flag and sends
  // itself the lost-focus message. CanLoseFocus is not asked on this path.
  SetFocusFlag(false);
  HandleMessage(this, kMsgLostFocus, 0);
}

void VEditField::SetFocusable(bool focusable) {
  const VPaneGuard self(this);
  VControl::SetFocusable(focusable);
  if (!self.IsAlive()) return;
  // The cursor follows IsFocusable rather than the argument, so it matches what the base class
  // actually settled on.
  SetCursorId(IsFocusable() ? kTextCursor : kArrowCursor);
}

// --- Clicks and keys ---------------------------------------------------------------------

bool VEditField::MouseDown(VEventState& event) {
  // The click counts as handled even when the field cannot use it.
  if (!IsFocusable() || !IsEnabled()) return true;
  EndHelpTip();
  // The click that brings the focus leaves the text as TakeFocus selected
  // it, all of it, so typing replaces it.
  if (!HasFocus()) {
    RequestFocus();
    return true;
  }
  if (textField_ == nullptr) return true;
  // The event is moved into the text field's coordinates: a point 5 to the right of the inset
  // becomes 5. The caller's event stays shifted, since it is passed by reference.
  event.Offset(-kTextFieldInset, -kTextFieldInset);
  textField_->MouseDown(event);
  return true;
}

int32_t VEditField::KeyDown(VKeyStroke& key) {
  if (IsHidden() || !HasFocus() || !IsShown() || textField_ == nullptr) return kKeyNotHandled;
  EndHelpTip();
  const VPaneGuard self(this);
  // The text field sees each key first, so Return commits only if the text field leaves it
  // unhandled.
  const int32_t answer = textField_->KeyDown(key);
  // Taken: the text field's modified flag already tells.
  if (answer == kKeyHandled || !self.IsAlive()) return answer;
  const int32_t code = key.GetKeyCode();
  if (code != kKeyCodeReturn && code != kKeyCodeEnter) return answer;
  // Commit's handler may delete this pane, so no member is used after it. The key counts as
  // handled even when the text was refused.
  Commit();
  return kKeyHandled;
}

// --- Commit ----------------------------------------------------------------------------

bool VEditField::Commit() {
  EndHelpTip();
  // Unmodified text needs no handler, so leaving an untouched field sends no message.
  if (GetCommand() == nullptr || textField_ == nullptr || !textField_->GetModified()) return true;
  const VPaneGuard self(this);
  EnsureCommandValue();
  if (!self.IsAlive()) return false;
  // EnsureCommandValue may have put a new value object in place, so the command and its value are
  // fetched after it.
  VCommand* command = GetCommand();
  VString* stored = TextValueOf(command);
  if (stored == nullptr || textField_ == nullptr) return true;

  // The old text is copied before it is overwritten. If "cedar" is changed to "x" and the handler
  // refuses, "cedar" goes back into both the value and the text field.
  VUniHandleString oldText;
  oldText.Assign(*stored);
  VUniHandleString newText;
  textField_->GetValue(newText);
  // The new text is stored before the message goes out, so the handler already reads it from the
  // command.
  stored->Assign(newText);

  const bool handled = HandleMessage(this, command->GetId(), 0);
  // The handler may have closed the window, field and all.
  if (!self.IsAlive()) return handled;
  // Nor is the value object the one written: a handler may replace it.
  VString* now = TextValueOf(GetCommand());
  if (!handled) {
    if (now != nullptr) now->Assign(oldText);
    if (textField_ == nullptr) return false;
    textField_->SetValue(oldText);
    textField_->TakeFocus();
    return false;
  }
  if (textField_ == nullptr) return true;
  // The text is read back from the value, because the handler may have changed it; if the command
  // has no text value by now, the text field is emptied.
  VUniHandleString taken;
  if (now != nullptr) taken.Assign(*now);
  textField_->SetValue(taken);
  // With the flag cleared, the next Commit returns early instead of sending the same text again.
  textField_->SetModified(false);
  return true;
}

// A value that is not text is replaced by a text value holding its written form, and an absent one
// by an empty text. SetValue can reach other code, so callers check their guard afterwards.
void VEditField::EnsureCommandValue() {
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  VValue* value = command->GetValue();
  if (value != nullptr && value->GetKind() == kTextKind) return;
  auto* text = new VUniStr255;
  if (value != nullptr) value->GetText(*text, nullptr);
  command->SetValue(this, text, true, kRedrawLater);
}

// --- Messages and what the text field answers -------------------------------------------

bool VEditField::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // The edit commands are tested as one range, so their codes must stay contiguous. Without a text
  // field they go to the base class like other messages.
  if (textField_ != nullptr && code >= kEditUndo && code <= kEditSelectAll) {
    return textField_->HandleMessage(sender, code, argument);
  }
  return VControl::HandleMessage(sender, code, argument);
}

void VEditField::OnActivate(bool active) {
  if (textField_ != nullptr) textField_->OnActivate(active);
}

// Without a text field the pane accepts no scrap, offers no edit flags and never counts as
// modified.
bool VEditField::AcceptsScrapType(uint32_t type) {
  return textField_ != nullptr && textField_->AcceptsScrapType(type);
}

int32_t VEditField::GetEditFlags() {
  return textField_ != nullptr ? textField_->GetEditFlags() : 0;
}

bool VEditField::IsModified() { return textField_ != nullptr && textField_->GetModified(); }

// --- Closing and copies ----------------------------------------------------------------

void VEditField::Close() {
  // Closing drops typed text without committing it.
  DeleteTextField();
  VControl::Close();
}

VPane* VEditField::Clone(VContainerPane* newParent, intptr_t argument) {
  // The copy starts with command 0, and CopyFrom fills it in from this field.
  auto* field = new VEditField(newParent, 0);
  field->CopyFrom(newParent, this, argument);
  return field;
}
