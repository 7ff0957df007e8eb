#include <memory>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetFormulaBar.h"
#include "sheet/SheetWindow.h"

// --- Formula bar ---------------------------------------------------------------

void SheetArea::UpdateFormulaBar() {
  SheetWindow* window = SheetWindow::Of(*this);
  SheetFormulaBar* bar = window != nullptr ? window->GetFormulaBar() : nullptr;
  if (bar == nullptr || !bar->IsFieldShown() || window->IsRoutineRunning()) return;
  VUniHandleString text;
  const int32_t column = CurrentColumn();
  const int32_t row = CurrentRow();
  if (column >= 1 && row >= 1) {
    CellAttributes attributes;
    GetCellAttributes(attributes, column, row, true);
    if (attributes.hidden != 1) {
      const std::unique_ptr<VValue> entry(GetCellEntryValue(column, row));
      if (entry != nullptr) DisplayFormatter::FormatValue(attributes, *this, *entry, text);
    }
  }
  bar->ShowText(text);
  bar->SetTextChanged(false);
  bar->SetLocked(!CurrentCellEditable());
}
