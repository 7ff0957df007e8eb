// What filters do to the text-edit panes and text fields that hold them:
// values, keys and clicks. The pane and the field differ only in their
// calls and in Up and Down, so one walk serves both.

#include "foundation/strings/VHandleString.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextField.h"

namespace {

// The pane's own handling, behind the calls the walk needs.
struct PaneCalls {
  VTextEditPane& pane;
  int32_t OwnKeyDown(VKeyStroke& stroke) { return pane.OwnKeyDown(stroke); }
  void Click(VEventState& event) { pane.Click(event); }
  int32_t SelectionStart() { return pane.GetSelectionStart(); }
  void Select(int32_t position) { pane.SetSelection(position, position + 1); }
  VPane* Pane() { return &pane; }
  // A pane puts the caret back on one position after Up and Down.
  static constexpr bool kReselectsAfterUpDown = true;
};

// The field's: the same, except that Up and Down are the field's alone.
struct FieldCalls {
  VTextFieldPane& field;
  int32_t OwnKeyDown(VKeyStroke& stroke) { return field.OwnKeyDown(stroke); }
  void Click(VEventState& event) { field.Click(event); }
  int32_t SelectionStart() { return field.GetSelectionStart(); }
  void Select(int32_t position) { field.SetSelection(position, position + 1); }
  VPane* Pane() { return &field; }
  static constexpr bool kReselectsAfterUpDown = false;
};

bool HasMaskText(VKeyFilter& filter) {
  VString* maskText = filter.GetMaskText();
  return maskText != nullptr && maskText->GetLength() > 0;
}

// The stroke the pane is given for a character the filter took or made:
// the character with no key code, the modifiers kept. A new stroke, so that
// the event record of the key that was pressed does not speak for it.
VKeyStroke StrokeOfCharacter(const VKeyStroke& stroke, char16_t character) {
  VKeyStroke typed(character, kKeyCodeNone, false, false, false);
  typed.SetModifiers(stroke.GetModifiers());
  return typed;
}

// Typing a character over p: the filter may refuse or replace it.
template <class Calls>
int32_t TypeThroughFilter(VKeyFilter& filter, VKeyStroke& stroke, Calls& calls, int32_t position,
                          bool* ownAnswered) {
  char16_t character = stroke.GetCharacter();
  *ownAnswered = false;
  if (!filter.AcceptChar(character, position)) return kKeyNotHandled;
  *ownAnswered = true;
  if (character == stroke.GetCharacter()) return calls.OwnKeyDown(stroke);
  VKeyStroke replaced(character, stroke.GetKeyCode(), false, false, false);
  replaced.SetModifiers(stroke.GetModifiers());
  return calls.OwnKeyDown(replaced);
}

template <class Calls>
int32_t KeyDownWithoutMask(VKeyFilter& filter, VKeyStroke& stroke, Calls& calls) {
  switch (stroke.GetKeyCode()) {
    case kKeyCodeTab:
    case kKeyCodeReturn:
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
    case kKeyCodeBackspace:
    case kKeyCodeForwardDelete:
    case kKeyCodeEnter:
      return calls.OwnKeyDown(stroke);
    default: {
      bool ownAnswered = false;
      return TypeThroughFilter(filter, stroke, calls, calls.SelectionStart(), &ownAnswered);
    }
  }
}

// The caret always sits on one editable position, selected. The pane may
// be deleted by what its own handling runs, and the filter with it: the
// guard is checked before the filter is touched again.
template <class Calls>
int32_t KeyDownWithMask(VKeyFilter& filter, VKeyStroke& stroke, Calls& calls) {
  int32_t position = calls.SelectionStart();
  switch (stroke.GetKeyCode()) {
    case kKeyCodeTab:
    case kKeyCodeReturn:
    case kKeyCodeEnter:
      return calls.OwnKeyDown(stroke);
    case kKeyCodeLeftArrow:
      position -= 1;
      filter.PreviousEditablePosition(position);
      if (position < 0) return kKeyLeaveGroupBackwards;
      calls.Select(position);
      return kKeyHandled;
    case kKeyCodeRightArrow:
      position += 1;
      filter.NextEditablePosition(position);
      if (position < 0) return kKeyLeaveGroupForwards;
      calls.Select(position);
      return kKeyHandled;
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow: {
      if (!Calls::kReselectsAfterUpDown) return calls.OwnKeyDown(stroke);
      VPaneGuard guard(calls.Pane());
      calls.OwnKeyDown(stroke);
      if (!guard.IsAlive()) return kKeyHandled;
      calls.Select(calls.SelectionStart());
      return kKeyHandled;
    }
    case kKeyCodeBackspace: {
      calls.Select(position);
      VKeyStroke placeholder = StrokeOfCharacter(stroke, filter.PlaceholderAt(position));
      return calls.OwnKeyDown(placeholder);
    }
    case kKeyCodeForwardDelete: {
      position += 1;
      filter.NextEditablePosition(position);
      if (position < 0) return kKeyNotHandled;
      calls.Select(position);
      VKeyStroke placeholder = StrokeOfCharacter(stroke, filter.PlaceholderAt(position));
      return calls.OwnKeyDown(placeholder);
    }
    default:
      break;
  }

  VPaneGuard guard(calls.Pane());
  bool ownAnswered = false;
  const int32_t answer = TypeThroughFilter(filter, stroke, calls, position, &ownAnswered);
  if (!ownAnswered) return answer;
  if (!guard.IsAlive()) return kKeyHandled;
  if (answer != kKeyHandled) return kKeyNotHandled;
  // Typing does not move on by itself: the caret stays on the position
  // typed over, or the next editable one.
  filter.NextEditablePosition(position);
  if (position < 0) return kKeyLeaveGroupForwards;
  calls.Select(position);
  return kKeyHandled;
}

template <class Calls>
int32_t FilterKeyDown(VKeyFilter& filter, VKeyStroke& stroke, Calls& calls) {
  if (!HasMaskText(filter)) return KeyDownWithoutMask(filter, stroke, calls);
  return KeyDownWithMask(filter, stroke, calls);
}

template <class Calls>
void FilterMouseDown(VKeyFilter& filter, VEventState& event, Calls& calls) {
  VPaneGuard guard(calls.Pane());
  calls.Click(event);
  if (!guard.IsAlive()) return;
  if (!HasMaskText(filter)) return;
  // A click just after a field's last position stays in that field.
  int32_t position = calls.SelectionStart() - 1;
  filter.NextEditablePosition(position);
  if (position >= 0) calls.Select(position);
}

}  // namespace

// --- Base: values pass straight through ---

void VKeyFilter::SetValue(VString& value, VTextEditPane& pane) { pane.SetText(value, false); }

void VKeyFilter::GetValue(VString& value, VTextEditPane& pane) { pane.GetText(value, false); }

int32_t VKeyFilter::PaneKeyDown(VKeyStroke& stroke, VTextEditPane& pane) {
  PaneCalls calls{pane};
  return FilterKeyDown(*this, stroke, calls);
}

void VKeyFilter::PaneMouseDown(VEventState& event, VTextEditPane& pane) {
  PaneCalls calls{pane};
  FilterMouseDown(*this, event, calls);
}

void VKeyFilter::SetText(VString& value, VTextFieldPane& field) { field.SetText(&value); }

void VKeyFilter::GetText(VString& value, VTextFieldPane& field) { field.GetText(value); }

int32_t VKeyFilter::FieldKeyDown(VKeyStroke& stroke, VTextFieldPane& field) {
  FieldCalls calls{field};
  return FilterKeyDown(*this, stroke, calls);
}

void VKeyFilter::FieldMouseDown(VEventState& event, VTextFieldPane& field) {
  FieldCalls calls{field};
  FilterMouseDown(*this, event, calls);
}

// --- Entry masks: the shown text in, the value out ---

// The shown text is the whole pattern: it replaces the pane's text, as a
// shown text inserted beside an old one would leave every position out of
// step with the mask.
void VEntryMaskFilter::SetValue(VString& value, VTextEditPane& pane) {
  VUniHandleString shown;
  BuildShownText(value, shown);
  pane.SetText(shown, true);
  int32_t position = 0;
  NextEditablePosition(position);
  if (position >= 0) pane.SetSelection(position, position + 1);
}

void VEntryMaskFilter::GetValue(VString& value, VTextEditPane& pane) {
  VMacHandleString shown;
  pane.GetText(shown, false);
  ExtractValue(shown, value);
}

void VEntryMaskFilter::SetText(VString& value, VTextFieldPane& field) {
  VUniHandleString shown;
  BuildShownText(value, shown);
  field.SetText(&shown);
  int32_t position = 0;
  NextEditablePosition(position);
  if (position >= 0) field.SetSelection(position, position + 1);
}

void VEntryMaskFilter::GetText(VString& value, VTextFieldPane& field) {
  VMacHandleString shown;
  field.GetText(shown);
  ExtractValue(shown, value);
}
