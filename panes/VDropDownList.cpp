/*
 * A drop-down list here moves one text between three places: the current choice of the command's
 * provider, the command's value and, when editable, a text field. The template constructor fills
 * the provider and the value, and painting reads the value back. OpenPopup runs the popup as a
 * modal loop; keys arriving meanwhile go through KeyDown, which leaves its outcome in the
 * committed, cancelled and refused flags that OpenPopup reads once the loop ends. Commit is the
 * path for typed text and for Return, Enter, Tab and loss of focus. Command and parent calls can
 * delete the list, so a VPaneGuard is checked after them before members are used again.
 */
#include "panes/VDropDownList.h"

#include <algorithm>

#include "foundation/arrays/VValueArray.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VEditField.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VPopupListPane.h"
#include "panes/VScrollerPane.h"
#include "panes/VTextField.h"
#include "platform/win32/Gdi.h"

namespace {

constexpr int32_t kDefaultWidth = 60;
constexpr int32_t kDefaultHeight = 20;
constexpr int32_t kTextCursor = 1;
// Keys open a closed list with an event far from the control, so the
// arrow never reads as pressed.
constexpr int32_t kFarAway = -32000;

// The list's find operation's exact matching mode.
constexpr int32_t kMatchExact = 0;

// The line height of the field font, measured on the screen.
int32_t FieldLineHeight(VGraphicsPort* windowPort) {
  // The message font stays selected on the caller's port after measuring.
  if (windowPort != nullptr) {
    windowPort->SetFontByCode(kFontMessage);
    return windowPort->GetLineHeight();
  }
  // Without a window port a memory device context compatible with the screen stands in. If it
  // cannot be made the height is 0, and CreateTextField then computes its offset from the full box
  // height.
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  if (!dc) return 0;
  int32_t height = 0;
  {
    // The inner scope ends the port's life before DeleteDC releases the context it draws on.
    VGraphicsPort port(dc);
    port.SetFontByCode(kFontMessage);
    height = port.GetLineHeight();
  }
  w32::DeleteDC(dc);
  return height;
}

}  // namespace

VDropDownList::VDropDownList(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                             int16_t templateId, int32_t commandNumber)
    : VDropDownList(parent, port,
                    VControlTemplate(file, kTemplateType, templateId, kDropTemplateFixedSize),
                    commandNumber) {}

VDropDownList::VDropDownList(VContainerPane* parent, VGraphicsPort*,
                             const VControlTemplate& source, int32_t commandNumber)
    : VPopupList(parent, source, commandNumber), rowHeight_(DropDownRowHeight()) {
  // An unloaded template still gives the pane its default size, but the list stays without
  // choices, key filter or focusability.
  if (!source.IsLoaded()) {
    source.Place(*this, kDefaultWidth, kDefaultHeight);
    return;
  }
  const uint8_t flags = source.ReadByte(kDropFlagsOffset);
  SetEditable((flags & kDropFlagEditable) != 0);
  SetFocusable(true);
  const uint8_t rows = source.ReadByte(kDropRowsOffset);
  // A zero row byte means the default, so 0 gives 5 visible rows and 8 gives 8.
  visibleRows_ = rows == 0 ? kDefaultVisibleRows : rows;
  const int32_t width = source.GetWidth() != 0 ? source.GetWidth() : kDefaultWidth;
  const int32_t height = source.GetHeight() != 0 ? source.GetHeight() : kDefaultHeight;
  source.Place(*this, width, height);
  if (source.HasTitle(kDropTitleOffset)) {
    VUniStr255 title;
    source.ReadTitle(title, kDropTitleOffset, kDropTitleFieldSize);
    SetTitle(title);
  }
  // The choices live on the command, so without a command there is nowhere to attach them and the
  // template's list is not built.
  if (GetCommand() != nullptr) AttachChoices(source);
  filterKind_ = source.ReadI16(kDropFilterOffset);
  // The filter is kept in the list because text fields come and go; CreateTextField hands it to
  // each new one.
  keyFilter_ = VEditField::NewFilterOfKind(filterKind_);
}

VDropDownList::VDropDownList(VContainerPane* parent)
    : VPopupList(parent, 0), rowHeight_(DropDownRowHeight()) {}

VDropDownList::~VDropDownList() {
  // The field still points at the filter, so it is detached before the filter is deleted.
  if (VTextFieldPane* field = GetTextField()) field->SetKeyFilter(nullptr, false);
  delete keyFilter_;
}

VValueArray* VDropDownList::GetChoices() const {
  VCommand* command = GetCommand();
  return command != nullptr ? command->GetValueProvider() : nullptr;
}

void VDropDownList::AttachChoices(const VControlTemplate& source) {
  VCommand* command = GetCommand();
  bool shared = false;
  VValueArray* choices = BuildChoices(source, &shared);
  VUniStr255 text;
  if (choices != nullptr) {
    // The sort flag is set before position 1 is made current, so the initial value is taken from
    // the order the list will show.
    choices->SetSorted((source.ReadByte(kDropFlagsOffset) & kDropFlagSorted) != 0);
    choices->SetCurrent(1);
    command->SetValueProvider(choices, shared);
    // Index -1 reads the current choice, here the first.
    choices->GetText(text, nullptr, -1);
  }
  // With no choice list the text is still empty here, so the command starts with an empty text.
  command->SetValue(this, &text, false, kRedrawLater);
}

void VDropDownList::ReadCommandText(VString& text) {
  text.SetLength(0);
  VCommand* command = GetCommand();
  // The text was cleared first, so an unbound list or a null value yields an empty string and not
  // the caller's old content.
  if (command == nullptr || command->IsValueNull()) return;
  command->GetValue()->GetText(text, nullptr);
}

// --- Popup list slots ---------------------------------------------------------------------

bool VDropDownList::CanPopUp() {
  VValueArray* choices = GetChoices();
  return choices != nullptr && choices->Count() > 0;
}

// The smallest of three row counts wins, and the result is a whole number of rows. With 12
// choices, 5 visible rows, a row height of 17 and 60 pixels available, 60 / 17 gives 3 rows, so
// the height is 51. Negative room counts as 0.
int32_t VDropDownList::ListHeight(int32_t available) {
  VValueArray* choices = GetChoices();
  const int32_t count = choices != nullptr ? choices->Count() : 0;
  if (count <= 0 || rowHeight_ <= 0) return 0;
  const int32_t fitting = std::max(available, 0) / rowHeight_;
  return std::min({count, int32_t{visibleRows_}, fitting}) * rowHeight_;
}

void VDropDownList::DrawValue(VGraphicsPort* port, const VRectShape& box) {
  // A plain list paints an empty item over the box and leaves the value out.
  if (IsPlain()) {
    VUniStr4 empty;
    DrawLookPart(port, kElementListItem, kStateOff, &box, &empty, 0);
    return;
  }
  VUniStr255 text;
  ReadCommandText(text);
  if (text.GetLength() == 0) return;
  // The font is chosen from the text itself and must be on the port before the item is drawn,
  // since a font list shows each name in its own face.
  VPopupListPane::SetChoiceFont(port, text, fontList_);
  DrawLookPart(port, kElementListItem, IsEnabled() ? kStateOff : kStateDisabled, &box, &text, 0);
}

// Each pane becomes the child of the one before it, window, scroller, list, so closing the window
// takes them all along. The members are borrowed pointers for KeyDown and SelectTypedChoice while
// the popup is open.
void VDropDownList::BuildPopupContent(VPopupWindow* window) {
  scroller_ = new VScrollerPane(window, true, false);
  listPane_ = new VPopupListPane(scroller_, GetChoices(), fontList_);
  scroller_->SetScrolledPane(listPane_, true);
  listPane_->UpdateImage(true);
}

// The pointers are dropped without deleting, because their parents own the panes. KeyDown and
// SelectTypedChoice test listPane_ for null.
void VDropDownList::EndPopup() {
  scroller_ = nullptr;
  listPane_ = nullptr;
}

// TrackModal returns after the popup has ended, and the flags then decide between three outcomes:
// a cancel restores choice and text, an earlier commit or refusal leaves things as they are, and
// otherwise the current choice is written to the command and sent to the parent.
void VDropDownList::OpenPopup(VEventState& event) {
  if (GetParent() == nullptr) return;
  if (VTextFieldPane* field = GetTextField()) field->SelectAll();
  VValueArray* choices = GetChoices();
  int32_t remembered = 0;
  if (choices != nullptr) {
    // The command needs no null check here, because GetChoices reached the choices through it.
    VCommand* command = GetCommand();
    // A value the list does not hold leaves no choice current.
    const int32_t position =
        command->IsValueNull() ? 1 : choices->FindValue(*command->GetValue(), 1, true, kMatchExact);
    choices->SetCurrent(position);
    // The position is read back from the list, so a cancel restores what it really held after
    // SetCurrent, including no choice at all.
    remembered = choices->GetCurrent();
  }
  // The keys of the loop write their choice into the value in place; a
  // cancel puts this text back.
  VUniStr255 formerText;
  ReadCommandText(formerText);
  // Cleared here so that a refusal from an earlier commit does not block a pick made in this
  // popup.
  refused_ = false;
  const VPaneGuard self(this);
  TrackModal(event);
  // A list the host closed during the loop takes nothing more.
  if (!self.IsAlive() || IsCloseMarked()) return;
  // The choices are fetched again, since handlers ran during the loop and the earlier pointer may
  // be out of date.
  choices = GetChoices();
  if (IsCancelled()) {
    if (choices != nullptr) choices->SetCurrent(remembered);
    RestoreFormerText(formerText);
  } else if (!IsCommitted() && !refused_ && choices != nullptr && choices->GetCurrent() >= 1) {
    // Without a current choice nothing was picked: the value stays. A text
    // the handler refused while the list was open ends it as it is.
    SetCommitted(true);
    VCommand* command = GetCommand();
    VUniStr255 text;
    choices->GetText(text, nullptr, -1);
    // The value is set before the parent is told, so a handler that reads the command sees the new
    // choice. Committed is already true, so a Commit reached from that handler returns at once and
    // sends nothing twice.
    command->SetValue(this, &text, false, kRedrawLater);
    if (!self.IsAlive()) return;
    VContainerPane* parent = GetParent();
    if (parent != nullptr) parent->HandleMessage(this, GetCommandId(), 0);
    if (!self.IsAlive()) return;
  }
  Invalidate(kRedrawLater);
}

void VDropDownList::RestoreFormerText(VString& former) {
  VCommand* command = GetCommand();
  if (command == nullptr || command->GetValue() == nullptr) return;
  VUniStr255 now;
  ReadCommandText(now);
  // An unchanged value ends the restore early, leaving the field's text, selection and modified
  // flag alone.
  if (now.Compare(former, true) == 0) return;
  // The value is rewritten directly, as UpdateFromList wrote it, and no command message is sent to
  // the parent.
  command->GetValue()->SetFromString(former);
  VTextFieldPane* field = GetTextField();
  if (field == nullptr) return;
  field->SetValue(former);
  field->SelectAll();
  // With the flag cleared, a later Commit finds nothing to send for this field.
  field->SetModified(false);
}

void VDropDownList::CreateTextField() {
  VRectShape box;
  GetTextRect(&box);
  VGraphicsPort* port = GetPort();
  const int32_t line = FieldLineHeight(port);
  if (port != nullptr) Flush();
  // Half the spare height plus one pixel moves the field down, and its height shrinks by the same
  // amount. A box 16 high with a line of 13 gives (16 - 13) / 2 + 1 = 2, so the field starts 2
  // lower and is 14 high. The height is held at 0 or more.
  const int32_t shift = (box.GetHeight() - line) / 2 + 1;
  const VRectShape frame(box.GetLeft(), box.GetTop() + shift, box.GetWidth(),
                         std::max(box.GetHeight() - shift, 0));
  auto* field = new VTextFieldPane(this, &frame);
  field->SetKeyFilter(keyFilter_, false);
  // A new field starts unmodified, so focusing and leaving it without typing commits nothing.
  field->SetModified(false);
  VUniStr255 text;
  ReadCommandText(text);
  field->SetValue(text);
  SetTextField(field);
}

void VDropDownList::UpdateFromList() {
  VCommand* command = GetCommand();
  VValueArray* choices = GetChoices();
  if (command == nullptr) return;
  const VPaneGuard self(this);
  // Making a text value goes through the command's SetValue, which may run other code; the guard,
  // the command and the value are therefore checked before the write.
  EnsureCommandValue();
  if (!self.IsAlive() || GetCommand() == nullptr || command->GetValue() == nullptr) return;
  VUniStr255 text;
  if (choices != nullptr) choices->GetText(text, nullptr, -1);
  // The value changes in place while the user moves through the list, without telling the parent.
  // That is why OpenPopup saves the former text for a cancel.
  command->GetValue()->SetFromString(text);
  VTextFieldPane* field = GetTextField();
  if (field == nullptr) return;
  field->SetValue(text);
  field->SelectAll();
  // Commit sends a field's text only when it is modified, so the flag makes Return deliver a
  // choice taken from the list.
  field->SetModified(true);
}

// --- Control slots ----------------------------------------------------------------------------

void VDropDownList::EnsureCommandValue() {
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  VValue* value = command->GetValue();
  // A text value is kept as it is, so repeated calls are harmless and do not replace the object.
  if (value != nullptr && value->GetKind() == kTextKind) return;
  // The text is created on the heap and not deleted here; it goes to the command with the flag
  // true, whereas the stack texts elsewhere in the class go with false.
  auto* text = new VUniStr255();
  if (value != nullptr) {
    value->GetText(*text, nullptr);
  } else if (VValueArray* choices = GetChoices()) {
    choices->GetText(*text, nullptr, -1);
  }
  command->SetValue(this, text, true, kRedrawLater);
}

// --- Pane slots ----------------------------------------------------------------------------

void VDropDownList::TakeFocus() {
  VPopupList::TakeFocus();
  // The field is looked up after the base call, so one created while the focus arrives is selected
  // too. The first typed character then replaces the old text.
  if (VTextFieldPane* field = GetTextField()) field->SelectAll();
}

// A refused Commit answers false and so holds the focus; a cancelled list lets it go without
// sending anything.
bool VDropDownList::CanLoseFocus() { return IsCancelled() || Commit(); }

bool VDropDownList::IsModified() {
  VTextFieldPane* field = GetTextField();
  return field != nullptr && field->GetModified();
}

int32_t VDropDownList::GetCursorAt(VEventState& event) {
  if (!IsEditable()) return 0;
  VRectShape box;
  GetTextRect(&box);
  return box.ContainsPoint(event) ? kTextCursor : 0;
}

bool VDropDownList::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  VTextFieldPane* field = GetTextField();
  // This range test relies on the edit codes being consecutive from undo to select all.
  if (field != nullptr && code >= kEditUndo && code <= kEditSelectAll) {
    return field->HandleMessage(sender, code, argument);
  }
  return VPopupList::HandleMessage(sender, code, argument);
}

int32_t VDropDownList::KeyDown(VKeyStroke& key) {
  if (IsHidden() || !IsShown()) return kKeyNotHandled;
  EndHelpTip();
  // Each key opens a new round: without this reset, Commit would see the flag of the last one and
  // return without sending.
  SetCommitted(false);
  const VPaneGuard self(this);
  switch (key.GetKeyCode()) {
    case kKeyCodeTab:
      // Tab commits but reports itself unhandled, so the focus can still move on. The commit may
      // delete the list, hence the guard before ClosePopup.
      Commit();
      if (self.IsAlive()) ClosePopup();
      return kKeyNotHandled;
    case kKeyCodeReturn:
    case kKeyCodeEnter:
      Commit();
      if (self.IsAlive()) ClosePopup();
      return kKeyHandled;
    case kKeyCodeHome:
    case kKeyCodeEnd:
    case kKeyCodePageUp:
    case kKeyCodePageDown:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
      // While the popup is open a navigation key is consumed even if no list pane exists, so it
      // cannot start a second popup.
      if (IsPopupOpen()) return listPane_ != nullptr ? listPane_->KeyDown(key) : kKeyHandled;
      if (!CanPopUp()) return kKeyNotHandled;
      {
        VEventState far(kFarAway, kFarAway, 0, false, false, false, false, false, 1, 0);
        // This call runs the whole modal loop and the list may be deleted in it, so nothing but a
        // constant is returned afterwards.
        OpenPopup(far);
      }
      return kKeyHandled;
    case kKeyCodeEscape:
      if (!IsPopupOpen()) return kKeyNotHandled;
      // The flag must be set before closing, because OpenPopup reads it when its loop ends to
      // choose between restoring and taking the choice.
      SetCancelled(true);
      ClosePopup();
      return kKeyHandled;
    default:
      break;
  }
  VTextFieldPane* field = GetTextField();
  // Without a text field, characters go to the open list pane, which does its own type-ahead.
  if (field == nullptr) {
    if (IsPopupOpen() && listPane_ != nullptr) return listPane_->KeyDown(key);
    return kKeyNotHandled;
  }
  const int32_t answer = field->KeyDown(key);
  if (!self.IsAlive()) return answer;
  if (answer == kKeyHandled && IsPopupOpen()) {
    // Typing after a cancel makes the input count again; otherwise CanLoseFocus would skip the
    // commit.
    SetCancelled(false);
    SelectTypedChoice();
  }
  return answer;
}

void VDropDownList::SelectTypedChoice() {
  VTextFieldPane* field = GetTextField();
  VValueArray* choices = GetChoices();
  if (field == nullptr || choices == nullptr || listPane_ == nullptr) return;
  VUniStr255 pattern;
  field->GetText(pattern);
  // The appended wildcard turns an exact match into a prefix match: "du" then finds "dune". With
  // wildcards disabled the whole text has to match.
  if (gTextEncoding != nullptr && gTextEncoding->IsWildcardEnabled()) {
    pattern.AppendUniChar(gTextEncoding->GetWildcard());
  }
  const int32_t found = choices->FindValue(pattern, 1, true, kMatchExact);
  // A position of 0 or less means no match, and the current choice stays where it was.
  if (found > 0) listPane_->ScrollToChoice(found);
}

// Without a field the parent is told about the value as it stands. With a modified field the new
// text goes into the command first, the parent is asked, and its answer decides whether the text
// stays or the old one returns.
bool VDropDownList::Commit() {
  VContainerPane* parent = GetParent();
  if (parent == nullptr) return false;
  EndHelpTip();
  if (GetCommand() == nullptr || IsCommitted()) return true;
  // Set before any outside code runs, so a nested call, such as CanLoseFocus from within the
  // handler, returns true and does not send again.
  SetCommitted(true);
  refused_ = false;
  const VPaneGuard self(this);
  EnsureCommandValue();
  if (!self.IsAlive() || GetCommand() == nullptr) return true;
  const int32_t commandId = GetCommandId();
  VTextFieldPane* field = GetTextField();
  if (field == nullptr) return parent->HandleMessage(this, commandId, 0);
  if (!field->GetModified()) return true;
  // The old text has to be saved before SetValue overwrites it, as it is what a refusal puts back.
  VUniStr255 oldText;
  ReadCommandText(oldText);
  VUniStr255 newText;
  field->GetValue(newText);
  GetCommand()->SetValue(this, &newText, false, kRedrawLater);
  if (!self.IsAlive()) return true;
  const bool handled = GetParent() != nullptr && GetParent()->HandleMessage(this, commandId, 0);
  if (!self.IsAlive()) return handled;
  // The handler may have removed the field or the command, so both are fetched again.
  field = GetTextField();
  VCommand* command = GetCommand();
  if (field == nullptr || command == nullptr) return handled;
  if (!handled) {
    // Nothing reached the command: the old text returns, the field stays
    // modified and the next attempt sends again.
    command->SetValue(this, &oldText, false, kRedrawLater);
    field->SetValue(oldText);
    if (!field->HasFocus()) field->TakeFocus();
    SetCommitted(false);
    // OpenPopup checks this flag, so a refusal while the list is open is not followed by the
    // list's current choice being sent instead.
    refused_ = true;
    return false;
  }
  // The text is read back from the command because the handler may have changed it: if "oak" was
  // typed and the handler stored "Cedar", the field shows "Cedar".
  VUniStr255 shown;
  ReadCommandText(shown);
  field->SetValue(shown);
  field->SetModified(false);
  return true;
}

void VDropDownList::SetKeyFilter(VKeyFilter* filter) {
  // Setting the present filter again must stop here, or the delete below would destroy the filter
  // being kept.
  if (filter == keyFilter_) return;
  // The field switches to the new filter before the old one is deleted, so it does not hold a
  // dangling pointer in between.
  if (VTextFieldPane* field = GetTextField()) field->SetKeyFilter(filter, false);
  delete keyFilter_;
  keyFilter_ = filter;
}

// --- Cloning -------------------------------------------------------------------------------

VPane* VDropDownList::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VDropDownList(newParent);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

void VDropDownList::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  VPopupList::CopyFrom(newParent, source, argument);
  auto* other = dynamic_cast<VDropDownList*>(source);
  // A source of another pane type contributes just what the base class copies.
  if (other == nullptr) return;
  SetEditable(other->IsEditable());
  visibleRows_ = other->visibleRows_;
  rowHeight_ = other->rowHeight_;
  fontList_ = other->fontList_;
  filterKind_ = other->filterKind_;
  // The copy makes its own filter from the kind, because each list deletes its filter and a shared
  // pointer would be deleted twice.
  SetKeyFilter(VEditField::NewFilterOfKind(filterKind_));
}
