/*
 * Opens the picture form over the area's grid and runs it modally. The dialog keeps references, so
 * area and picture must outlive it.
 */
#include "routines/dialogs/PicturesDialog.h"

#include "cells/CellArea.h"
#include "grid/VGridArea.h"

PicturesDialog::PicturesDialog(CellArea& area, PictureObject& picture, bool taloEdition)
    : VHostDialog(&area.GetGrid(), taloEdition ? kTaloForm : kLumoForm),
      area_(area),
      picture_(picture) {}

PicturesDialog::~PicturesDialog() = default;

bool PicturesDialogRunner::RunPicturesDialog(CellArea& area, PictureObject& picture) {
  PicturesDialog dialog(area, picture, area.IsTaloArea());
  return dialog.RunModal(0);
}
