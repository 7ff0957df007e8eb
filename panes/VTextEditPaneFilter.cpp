#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"

// Unfinished: the filter's calls come with the filter family.

void VTextEditPane::SetKeyFilter(VKeyFilter* filter) {
  DeleteKeyFilter();
  keyFilter_ = filter;
}

void VTextEditPane::DeleteKeyFilter() { keyFilter_ = nullptr; }

int32_t VTextEditPane::FilterKeyDown(VKeyStroke& key) { return OwnKeyDown(key); }

void VTextEditPane::FilterMouseDown(VEventState& event) { Click(event); }

void VTextEditPane::GetValue(VString& value, bool selectionOnly) { GetText(value, selectionOnly); }

void VTextEditPane::SetValue(VString& value, bool replaceAll) { SetText(value, replaceAll); }
