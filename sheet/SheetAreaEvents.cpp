/*
 * Fills the formula bar from the current cell and calls the host methods set for area events.
 * Event flags raised elsewhere are mapped to event types through a table, and DispatchEventMethods
 * makes one call for each raised flag that has a method. An area's own method comes before the one
 * of the running package. Dispatching leaves the flags as they are, so clearing them is a separate
 * step.
 */
#include <memory>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "host/VHostMethod.h"
#include "panes/VPane.h"
#include "services/VEnvironment.h"
#include "sheet/CellTextEditor.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetFormulaBar.h"
#include "sheet/SheetWindow.h"

namespace {

// By flag: 0 and 1 focus, 2 and 3 click, 4 double click, 5 scroll, 6 key,
// 7 and 8 selection and current cell, 9 cell entered.
constexpr int32_t kTypeOfFlag[SheetArea::kDispatchedFlagCount] = {5, 5, 2, 2, 1, 6, 3, 4, 4, 0};
// Has to match the type that the table gives for the focus flags 0 and 1, because
// DispatchEventMethods picks the focus arguments by it.
constexpr int32_t kFocusType = 5;

}  // namespace

// --- Formula bar ---------------------------------------------------------------

void SheetArea::EchoEntryInCell(VString& text) { DrawValueInCurrentCell(text); }

void SheetArea::UpdateFormulaBar() {
  SheetFormulaBar* bar = GetFormulaField();
  if (bar == nullptr || !bar->IsFieldShown() || IsRoutineRunning()) return;
  VUniHandleString text;
  const int32_t column = CurrentColumn();
  const int32_t row = CurrentRow();
  CellAttributes attributes;
  // Skipped without a current cell, since the column and row would then be below 1.
  if (column >= 1 && row >= 1) GetCellAttributes(attributes, column, row, true);
  if (column >= 1 && row >= 1 && attributes.hidden != 1) {
    const std::unique_ptr<VValue> entry(GetCellEntryValue(column, row));
    // A cell without content gives no entry; text stays empty and the bar is cleared.
    if (entry != nullptr) DisplayFormatter::FormatValue(attributes, *this, *entry, text);
  } else if (CellTextEditor* editor = GetActiveTextEditor()) {
    // With no current cell, or a hidden one, the bar shows the text of an open editor, or nothing.
    editor->GetText(text, false);
  }
  bar->ShowText(text);
  // Comes after ShowText, so that the text just put in does not count as a change.
  bar->SetTextChanged(false);
  bar->SetLocked(!CurrentCellEditable());
}

// --- Area events ---------------------------------------------------------------

SheetArea::EventMethods::~EventMethods() {
  for (VHostMethod*& method : byType) {
    delete method;
    method = nullptr;
  }
}

int32_t SheetArea::EventTypeOfFlag(int32_t index) {
  return index >= 0 && index < kDispatchedFlagCount ? kTypeOfFlag[index] : -1;
}

void SheetArea::SetAreaEventMethod(int32_t type, VString& name) {
  if (type < 0 || type >= kAreaEventTypeCount) return;
  // The area owns its methods, so the old one is deleted first. An empty name leaves null, and
  // dispatching then falls back to the package's method.
  delete eventMethods_.byType[type];
  eventMethods_.byType[type] = name.GetLength() > 0 ? new VHostMethod(name) : nullptr;
}

// Gives the area's own method without the package's fallback; the area keeps ownership.
VHostMethod* SheetArea::GetAreaEventMethod(int32_t type) const {
  return type >= 0 && type < kAreaEventTypeCount ? eventMethods_.byType[type] : nullptr;
}

// True when at least one method was called. Flags that share a type each make their own call: with
// 7 and 8 both raised, the method of type 4 runs twice.
bool SheetArea::DispatchEventMethods() {
  if (!IsTaloArea()) return false;
  SheetWindow* window = SheetWindow::Of(*this);
  // The window's registry token, or the area's own without a window.
  const auto* windowPane = dynamic_cast<const VPane*>(window);
  const uint32_t token = windowPane != nullptr ? windowPane->GetPaneToken() : GetPaneToken();
  OpenSheetAreas* package = OpenSheetAreas::GetRunning();
  bool called = false;
  for (int32_t index = 0; index < kDispatchedFlagCount; ++index) {
    if (!GetEventFlag(index)) continue;
    const int32_t type = kTypeOfFlag[index];
    VHostMethod* method = eventMethods_.byType[type];
    if (method == nullptr && package != nullptr) method = package->AreaEventMethod(type);
    if (method == nullptr) continue;
    int32_t fifth = CurrentColumn();
    int32_t sixth = CurrentRow();
    if (index == kCellEnteredFlag) {
      // The entered cell is reported, as the current cell may be a different one.
      fifth = lastEnteredColumn_;
      sixth = lastEnteredRow_;
    } else if (type == kFocusType) {
      fifth = HasFocus() ? 1 : 0;
      sixth = window != nullptr ? window->GetActivation() : 0;
    }
    // The arguments are built anew for each call, so a method that alters them through the
    // pointers does not affect the next call.
    VLong reference(static_cast<int32_t>(token));
    VLong shift(gEnvironment != nullptr && gEnvironment->IsShiftDown() ? 1 : 0);
    VLong option(gEnvironment != nullptr && gEnvironment->IsAltDown() ? 1 : 0);
    VLong control(gEnvironment != nullptr && gEnvironment->IsControlDown() ? 1 : 0);
    VLong column(fifth);
    VLong row(sixth);
    VHostMethod::Call(*method, &reference, &shift, &option, &control, &column, &row);
    called = true;
  }
  return called;
}
