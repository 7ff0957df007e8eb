/*
 * Keeps an area's tables as they stood when an action was built and swaps them with the present
 * ones on each Undo or Redo. Every swap stores the state it replaces, so the next call goes the
 * opposite way. Undo and Redo therefore have to alternate, starting with Undo after the change.
 */
#include "sheet/TableUndoActions.h"

#include <memory>
#include <utility>

#include "sheet/SheetArea.h"

// --- Default attributes and tables -----------------------------------------------------

DefaultAttributesUndoAction::DefaultAttributesUndoAction(SheetArea& area)
    : UndoAction(kKind), stored_(std::make_unique<Snapshot>()) {
  stored_->Capture(area);
}

void DefaultAttributesUndoAction::Exchange(SheetArea& area) {
  auto present = std::make_unique<Snapshot>();
  // Has to come before Apply, which overwrites the area; captured later, the replaced state would
  // be lost and the next exchange would change nothing.
  present->Capture(area);
  stored_->Apply(area);
  stored_ = std::move(present);
}

void DefaultAttributesUndoAction::Snapshot::Capture(SheetArea& area) {
  defaults = area.GetDefaultAttributes();
  headers = area.GetHeaderAttributes();
  pageSetup = area.GetPageSetup().GetAttributes();
  formats.CopyFrom(area.GetDisplayFormatTable());
  fonts.CopyFrom(area.GetFontTable());
  idNames = area.GetIdNames();
  styles = area.GetStyleTable();
}

void DefaultAttributesUndoAction::Snapshot::Apply(SheetArea& area) {
  area.SetDefaultAttributes(defaults);
  area.SetHeaderAttributes(headers);
  area.SetPageSetupAttributes(pageSetup);
  area.SetDisplayFormatTable(formats);
  area.SetFontTable(fonts);
  area.SetIdNameTable(idNames);
  area.SetStyleTable(styles);
}

// --- Fonts -----------------------------------------------------------------------------

FontTableUndoAction::FontTableUndoAction(SheetArea& area) : UndoAction(kKind) {
  stored_.CopyFrom(area.GetFontTable());
}

void FontTableUndoAction::Exchange(SheetArea& area) {
  FontTable present;
  present.CopyFrom(area.GetFontTable());
  area.SetFontTable(stored_);
  stored_.CopyFrom(present);
}
