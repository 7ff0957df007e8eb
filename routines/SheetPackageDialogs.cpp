/*
 * Runs the package's modal dialogs on behalf of its commands. RunCommandDialog picks a dialog
 * class by command and edition through three small templates, which build the dialog on the stack,
 * run it and pass on its result. The remaining functions also hand back a value, which they read
 * from the dialog only after RunModal returned true.
 */
#include "routines/SheetPackage.h"

#include "routines/dialogs/AboutDialog.h"
#include "routines/dialogs/CellBorderDialog.h"
#include "routines/dialogs/CellNameDialog.h"
#include "routines/dialogs/ColRowSizeDialog.h"
#include "routines/dialogs/GotoNameDialog.h"
#include "routines/dialogs/ImportFieldsDialog.h"
#include "routines/dialogs/LumoDefaultStylesDialog.h"
#include "routines/dialogs/LumoDeleteCellsDialog.h"
#include "routines/dialogs/LumoPrefsDialog.h"
#include "routines/dialogs/LumoPrintSettingsDialog.h"
#include "routines/dialogs/LumoSearchDialog.h"
#include "routines/dialogs/LumoSortDialog.h"
#include "routines/dialogs/LumoStylesDialog.h"
#include "routines/dialogs/PastePictFieldDialog.h"
#include "routines/dialogs/PrintPagesDialog.h"
#include "routines/dialogs/TaloAlignmentDialog.h"
#include "routines/dialogs/TaloCellAttributesDialog.h"
#include "routines/dialogs/TaloDefaultStylesDialog.h"
#include "routines/dialogs/TaloFormatsDialog.h"
#include "routines/dialogs/TaloPrefsDialog.h"
#include "routines/dialogs/TaloPrintSettingsDialog.h"
#include "routines/dialogs/TaloSearchDialog.h"
#include "routines/dialogs/TaloSortDialog.h"
#include "routines/dialogs/TaloStylesDialog.h"

namespace {

/// The Talo class in the Talo edition, else the Lumo one.
template <typename Talo, typename Lumo>
bool RunEditionsClass(SheetArea& area, bool taloMode) {
  // Only the chosen class is ever constructed. For kSort, a true taloMode builds TaloSortDialog
  // and a false one LumoSortDialog.
  if (taloMode) {
    Talo dialog(area);
    return dialog.RunModal(0);
  }
  Lumo dialog(area);
  return dialog.RunModal(0);
}

// For dialogs that are built from the area alone. The edition does not reach them, so formats,
// alignment and cell attributes open the same class whatever taloMode says.
template <typename Dialog>
bool RunForArea(SheetArea& area) {
  Dialog dialog(area);
  return dialog.RunModal(0);
}

// For a single class that serves both editions and is told at construction which one it is in.
template <typename Dialog>
bool RunInEdition(SheetArea& area, bool taloMode) {
  Dialog dialog(area, taloMode);
  return dialog.RunModal(0);
}

}  // namespace

bool SheetPackage::RunCommandDialog(Dialog dialog, SheetArea& area, bool taloMode) {
  switch (dialog) {
    // The braces give the local dialog its own scope, without which the later case labels would
    // jump past its initialisation. This dialog takes no area.
    case Dialog::kAbout: {
      AboutDialog about(taloMode);
      return about.RunModal(0);
    }
    case Dialog::kPrintSettings:
      return RunEditionsClass<TaloPrintSettingsDialog, LumoPrintSettingsDialog>(area, taloMode);
    case Dialog::kPrintPreview:
      return RunInEdition<PrintPagesDialog>(area, taloMode);
    case Dialog::kSort:
      return RunEditionsClass<TaloSortDialog, LumoSortDialog>(area, taloMode);
    case Dialog::kFormats:
      return RunForArea<TaloFormatsDialog>(area);
    case Dialog::kAlignment:
      return RunForArea<TaloAlignmentDialog>(area);
    case Dialog::kStyles:
      return RunEditionsClass<TaloStylesDialog, LumoStylesDialog>(area, taloMode);
    case Dialog::kCellAttributes:
      return RunForArea<TaloCellAttributesDialog>(area);
    case Dialog::kCellName:
      return RunInEdition<CellNameDialog>(area, taloMode);
    case Dialog::kGotoName:
      return RunInEdition<GotoNameDialog>(area, taloMode);
    case Dialog::kSearch:
      return RunEditionsClass<TaloSearchDialog, LumoSearchDialog>(area, taloMode);
    case Dialog::kCellBorder:
      return RunInEdition<CellBorderDialog>(area, taloMode);
    case Dialog::kDefaultStyles:
      return RunEditionsClass<TaloDefaultStylesDialog, LumoDefaultStylesDialog>(area, taloMode);
    case Dialog::kPreferences:
      return RunEditionsClass<TaloPrefsDialog, LumoPrefsDialog>(area, taloMode);
    case Dialog::kImportFields:
      return RunInEdition<ImportFieldsDialog>(area, taloMode);
  }
  // Reached only for a value that matches none of the cases. The caller cannot tell this from a
  // dialog whose RunModal returned false.
  return false;
}

// The answer is written only when the result is true; otherwise the caller's variable keeps its
// old value, so the result must be tested first.
bool SheetPackage::AskDeleteCellsDirection(SheetArea& area, int32_t& answer) {
  LumoDeleteCellsDialog dialog(area);
  if (!dialog.RunModal(0)) return false;
  answer = dialog.GetAnswer();
  return true;
}

// The size goes both ways: its value on entry is handed to the dialog, and it is replaced only
// when RunModal returns true. A size of 20 is still 20 after a false result.
bool SheetPackage::AskColumnOrRowSize(int16_t& size, int32_t standardSize, bool columns,
                                      bool taloMode) {
  ColRowSizeDialog dialog(size, standardSize, columns, taloMode);
  if (!dialog.RunModal(0)) return false;
  size = dialog.GetSize();
  return true;
}

bool SheetPackage::ChoosePictureField(SheetArea& area, bool taloMode, VHostFieldRef*& picture) {
  PastePictFieldDialog dialog(area, nullptr, taloMode);
  // Cleared before the dialog runs, so a false result leaves null and not the caller's earlier
  // pointer. This differs from the two functions above, which leave their output untouched.
  picture = nullptr;
  if (!dialog.RunModal(0)) return false;
  picture = dialog.GetResult();
  return true;
}
