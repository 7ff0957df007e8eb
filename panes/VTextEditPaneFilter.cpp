/*
 * Owns the pane's optional key filter and hands it keys, clicks and values; without one, values
 * come from the pane's own text.
 */
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"

// Keys, clicks and values pass through the filter when the pane has one.

void VTextEditPane::SetKeyFilter(VKeyFilter* filter) {
  // Setting the current filter again must change nothing, or it would be deleted and then kept.
  if (filter == keyFilter_) return;
  DeleteKeyFilter();
  keyFilter_ = filter;
}

void VTextEditPane::DeleteKeyFilter() {
  delete keyFilter_;
  keyFilter_ = nullptr;
}

// Needs a filter to be set; KeyDown checks that before it calls.
int32_t VTextEditPane::FilterKeyDown(VKeyStroke& key) { return keyFilter_->PaneKeyDown(key, *this); }

void VTextEditPane::FilterMouseDown(VEventState& event) { keyFilter_->PaneMouseDown(event, *this); }

void VTextEditPane::GetValue(VString& value, bool selectionOnly) {
  if (keyFilter_) {
    keyFilter_->GetValue(value, *this);
    return;
  }
  GetText(value, selectionOnly);
}

void VTextEditPane::SetValue(VString& value, bool replaceAll) {
  if (keyFilter_) {
    keyFilter_->SetValue(value, *this);
    return;
  }
  SetText(value, replaceAll);
}
