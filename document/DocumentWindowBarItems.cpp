/*
 * Builds the document window's own two kinds of tool bar pane, the formula bar and the line style
 * button, and leaves other kinds to the dock window.
 */
#include "cells/LineStyleControls.h"
#include "document/DocumentWindow.h"
#include "document/FormulaBar.h"
#include "plugin/VToolbar.h"

namespace {

constexpr uint32_t kFormulaBarItem = 0x464F4544;  // FOED
constexpr uint32_t kLineStyleItem = 0x50424348;   // PBCH

}  // namespace

VPane* DocumentWindow::CreatePaneByKind(VToolbar* bar, VGraphicsPort* port, VResourceFile* file,
                                        uint32_t type, int16_t id) {
  if (type == kFormulaBarItem) {
    auto* formulaBar = new FormulaBar(
        bar, port, IsTaloMode() ? FormulaBar::kTaloCommand : FormulaBar::kLumoCommand);
    // The bar works on the area the window has at this moment.
    formulaBar->SetArea(GetArea());
    return formulaBar;
  }
  if (type == kLineStyleItem) return new LineStyleButton(bar, port, file, id, 0);
  return VDockWindow::CreatePaneByKind(bar, port, file, type, id);
}
