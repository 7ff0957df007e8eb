// What filters do to the panes and fields that hold them: values, keys and
// clicks.

#include "panes/VEntryMaskFilter.h"
#include "panes/VKeyFilter.h"

// Unfinished: the text-edit pane and the text field are not here yet.
void VKeyFilter::SetValue(VString&, VTextEditPane&) {}
void VKeyFilter::SetText(VString&, VTextFieldPane&) {}
void VKeyFilter::GetValue(VString&, VTextEditPane&) {}
void VKeyFilter::GetText(VString&, VTextFieldPane&) {}
int32_t VKeyFilter::PaneKeyDown(VKeyStroke&, VTextEditPane&) { return kFilterKeyNotHandled; }
void VKeyFilter::PaneMouseDown(VEventState&, VTextEditPane&) {}
int32_t VKeyFilter::FieldKeyDown(VKeyStroke&, VTextFieldPane&) { return kFilterKeyNotHandled; }
void VKeyFilter::FieldMouseDown(VEventState&, VTextFieldPane&) {}

void VEntryMaskFilter::SetValue(VString&, VTextEditPane&) {}
void VEntryMaskFilter::SetText(VString&, VTextFieldPane&) {}
void VEntryMaskFilter::GetValue(VString&, VTextEditPane&) {}
void VEntryMaskFilter::GetText(VString&, VTextFieldPane&) {}
