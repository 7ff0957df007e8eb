/*
 * Keeps the package-wide state that areas and document windows consult: command flags, host
 * methods by command and by area event, sizes for new areas, and the list of open areas. The
 * constructor fills the host names and formula settings and installs pointers to these members for
 * the rest of the program; the destructor takes them back before the members die. Command flags
 * live in one table here, from which each area keeps a partial copy that SyncCommandFlags compares
 * to find what has been freed. The dialog methods each run a modal dialog and pass its choices
 * back through references.
 */
#include "routines/SheetPackage.h"

#include <algorithm>
#include <iterator>

#include "document/DocumentWindow.h"
#include "document/SheetDesignPlugIn.h"
#include "document/printing/PrintingPlugIn.h"
#include "formula/FormulaTables.h"
#include "foundation/text/VTextEncoding.h"
#include "host/VHostBridge.h"
#include "host/VHostMethod.h"
#include "routines/dialogs/ChooseTableDialog.h"
#include "routines/dialogs/ClipboardOptionsDialog.h"
#include "routines/dialogs/DirtyDocumentDialog.h"
#include "routines/dialogs/TaloConvertDocDialog.h"
#include "services/VEnvironment.h"

namespace {

// The host's numbers of its language items.
enum HostNameNumber : int32_t {
  kInterprocessPrefixName = 39,
  kFormulaPrefixName = 15,
  kFieldOpeningName = 2,
  kFieldClosingName = 3,
  kElementOpeningName = 9,
  kElementClosingName = 10,
};

// Must stay equal to the -1 that preferredColumns_ and preferredRows_ start with in the class, or
// a new package would seem to have a preferred extent.
constexpr int32_t kUnset = -1;

// The window commands restricted areas disable unless a routine frees them.
constexpr int32_t kDefaultRestrictedCommands[] = {101, 102, 304, 401, 402, 407, 408, 410, 412,
                                                  501, 502, 504, 505, 506, 507, 509, 510};

// The tool's icon of the one area routine.
constexpr int16_t kSheetAreaToolIcon = 12550;

}  // namespace

SheetPackage::SheetPackage(uint8_t* startupRecord) : VPackage(startupRecord) {
  // The formula language's caches come with its evaluator.
  InitFormulaTables();
  // Also sets the restricted-formulas setting, which starts off because command 535 is not among
  // the default restricted commands.
  InitCommandFlags();
  // Without an environment the separators keep the values FormulaSettings starts with.
  if (gEnvironment) {
    formulaSettings_.decimalSeparator = gEnvironment->GetDecimalSeparator();
    formulaSettings_.thousandsSeparator = gEnvironment->GetGroupingSeparator();
  }
  // The names are asked for before they are installed, so whoever looks them up finds them filled.
  AskHostNames();
  HostLanguageNames::Install(&hostNames_);
  FormulaSettings::Install(&formulaSettings_);
  PictureDialogs::Install(&picturesDialogs_);
}

SheetPackage::~SheetPackage() {
  FreeFormulaTables();
  HostLanguageNames::Install(nullptr);
  FormulaSettings::Install(nullptr);
  PictureDialogs::Install(nullptr);
  // Forgets the areas without deleting them, as the list does not own them.
  openAreas_.RemoveAll(true);
  delete errorMethod_;
  errorMethod_ = nullptr;
  for (VHostMethod*& method : areaEventMethods_) {
    delete method;
    method = nullptr;
  }
  // The table exists only if a command method was ever set. Empty entries are null, which delete
  // accepts.
  if (commandMethods_ != nullptr) {
    for (int32_t command = 0; command < kCommandMethodCount; ++command) {
      delete commandMethods_[command];
    }
    delete[] commandMethods_;
    commandMethods_ = nullptr;
  }
}

VHostMethod* SheetPackage::HostMethodForCommand(int32_t command) const {
  if (commandMethods_ == nullptr || command < 0 || command >= kCommandMethodCount) return nullptr;
  return commandMethods_[command];
}

// An empty name removes the command's method. While there is no table yet, removing has nothing to
// do and does not create one.
void SheetPackage::SetCommandMethod(int32_t command, VString& name) {
  if (command < 0 || command >= kCommandMethodCount) return;
  const bool installs = name.GetLength() > 0;
  if (commandMethods_ == nullptr) {
    if (!installs) return;
    // The trailing parentheses set the entries to null; lookups and the later deletes rely on
    // that.
    commandMethods_ = new VHostMethod*[kCommandMethodCount]();
  }
  // A pointer HostMethodForCommand gave out earlier for this command is dead from here on, so
  // callers should ask again rather than keep it.
  delete commandMethods_[command];
  commandMethods_[command] = installs ? new VHostMethod(name) : nullptr;
}

// The four choices are written only when the dialog is accepted; after a cancel the caller's
// values stand.
bool SheetPackage::RunClipboardOptions(SheetArea& area, int16_t promptItem, bool& values,
                                       bool& formulas, bool& formats, bool& borders) {
  ClipboardOptionsDialog dialog(area, promptItem, area.IsTaloArea());
  if (!dialog.RunModal(0)) return false;
  dialog.GetChoices(values, formulas, formats, borders);
  return true;
}

// The table number goes in as well as out: the dialog is built with the caller's value, which
// survives a cancel.
bool SheetPackage::ChooseReportTable(SheetArea& area, bool taloEdition, int16_t& table) {
  ChooseTableDialog dialog(area, table, taloEdition);
  if (!dialog.RunModal(0)) return false;
  table = dialog.GetTable();
  return true;
}

// The answer is returned even when the dialog was not accepted, so the caller needs both it and
// accepted.
int16_t SheetPackage::AskDirtyDocument(VString& name, bool stopAllowed, bool taloEdition,
                                       bool& accepted) {
  DirtyDocumentDialog dialog(name, stopAllowed, taloEdition);
  accepted = dialog.RunModal(0);
  return dialog.GetAnswer();
}

VHostMethod* SheetPackage::AreaEventMethod(int32_t type) const {
  return type >= 0 && type < kAreaEventMethodCount ? areaEventMethods_[type] : nullptr;
}

void SheetPackage::SetAreaEventMethod(int32_t type, VString& name) {
  if (type < 0 || type >= kAreaEventMethodCount) return;
  delete areaEventMethods_[type];
  areaEventMethods_[type] = name.GetLength() > 0 ? new VHostMethod(name) : nullptr;
}

void SheetPackage::AskHostNames() {
  // In this order: the host sees the questions as the system asks them.
  VString* names[] = {&hostNames_.interprocessPrefix, &hostNames_.formulaPrefix,
                      &hostNames_.fieldOpening, &hostNames_.fieldClosing,
                      &hostNames_.elementOpening, &hostNames_.elementClosing};
  // Runs parallel to names: entry i is the number asked for the string at entry i, so a change to
  // one list needs the same change in the other.
  const int32_t numbers[] = {kInterprocessPrefixName, kFormulaPrefixName, kFieldOpeningName,
                             kFieldClosingName, kElementOpeningName, kElementClosingName};
  for (size_t i = 0; i < std::size(names); ++i) {
    VHostBridge::GetNameByNumber(numbers[i], *names[i]);
  }
}

int16_t SheetPackage::GetPlugInToolIconID(int32_t areaRoutine) {
  return RoutineOfSelector(areaRoutine) == kSheetAreaRoutine ? kSheetAreaToolIcon : 0;
}

// The package keeps no pointer to the new pane; it passes to the caller.
VPane* SheetPackage::DoCreateDesignPlugIn(int32_t areaRoutine, void* parameters) {
  if (RoutineOfSelector(areaRoutine) != kSheetAreaRoutine) return nullptr;
  return new SheetDesignPlugIn(kSheetAreaRoutine, parameters);
}

VPane* SheetPackage::DoCreatePrintingPlugIn(int32_t areaRoutine, void* parameters) {
  if (RoutineOfSelector(areaRoutine) != kSheetAreaRoutine) return nullptr;
  return new SheetPrintingPlugIn(kSheetAreaRoutine, parameters);
}

bool SheetPackage::RunConversionWarning(bool& doNotWarnAgain) {
  TaloConvertDocDialog dialog;
  const bool accepted = dialog.RunModal(0);
  // A tick in the box counts only with acceptance; cancelling always gives false.
  doNotWarnAgain = accepted && dialog.DoNotWarnAgain();
  return accepted;
}

void SheetPackage::WindowDefaults(int16_t* width, int16_t* height) const {
  *width = minimumWidth_;
  *height = minimumHeight_;
}

bool SheetPackage::PreferredExtent(int32_t* columns, int32_t* rows) const {
  // One unset count is enough to refuse: after SetPreferredExtent(30, -1) this answers false and
  // leaves both outputs untouched.
  if (preferredColumns_ == kUnset || preferredRows_ == kUnset) return false;
  *columns = preferredColumns_;
  *rows = preferredRows_;
  return true;
}

void SheetPackage::SetPreferredExtent(int32_t columns, int32_t rows) {
  preferredColumns_ = columns;
  preferredRows_ = rows;
}

void SheetPackage::SetErrorWindow(uint32_t windowToken) { failingWindow_ = windowToken; }

void SheetPackage::InitCommandFlags() {
  std::fill(std::begin(commandFlags_), std::end(commandFlags_), uint8_t{0});
  // Written without a range check, so a number added to the list must stay below
  // kCommandFlagCount.
  for (int32_t command : kDefaultRestrictedCommands) commandFlags_[command] = 1;
  CopyRestrictedFormulaFlag();
}

bool SheetPackage::IsCommandFlagSet(int32_t index) const {
  if (index < 0 || index >= kCommandFlagCount) return false;
  return commandFlags_[index] != 0;
}

// The stored byte is 0 or 1 whatever is passed. On a fresh table, SetCommandFlag(304, 0) stores 0
// and answers 1, which a caller can pass back to restore the flag.
uint8_t SheetPackage::SetCommandFlag(int32_t index, int32_t flag) {
  if (index < 0 || index >= kCommandFlagCount) return 0;
  const uint8_t previous = commandFlags_[index];
  commandFlags_[index] = flag != 0 ? 1 : 0;
  CopyRestrictedFormulaFlag();
  return previous;
}

// --- Command flags in the document window ---

void SheetPackage::SyncCommandFlags(DocumentWindow& window) {
  SheetArea* area = window.GetArea();
  if (area == nullptr) return;
  uint8_t* copy = area->CommandFlagCopy();
  for (int32_t command = 0; command < SheetArea::kCommandFlagCopyCount; ++command) {
    const uint8_t flag = commandFlags_[command];
    // Compares with the old copy before overwriting it. A command with copy 1 and flag 0 is
    // enabled once; one newly flagged is only copied here, and disabling it is left to
    // EnableCommands.
    if (copy[command] != 0 && flag == 0) window.SetCommandEnabled(command, true, kRedrawNow);
    copy[command] = flag;
  }
}

// Goes by the package's table, not the area's copy, and leaves commands without a flag as they
// are.
void SheetPackage::EnableCommands(DocumentWindow& window, bool enable) {
  for (int32_t command = 0; command < SheetArea::kCommandFlagCopyCount; ++command) {
    if (commandFlags_[command] != 0) window.SetCommandEnabled(command, enable, kRedrawNow);
  }
}

// --- End of command flags in the document window ---

void SheetPackage::CopyRestrictedFormulaFlag() {
  formulaSettings_.restrictedFormulas = IsCommandFlagSet(kRestrictedFormulaFlag);
}

void SheetPackage::AddArea(SheetArea* area) {
  // Positions in the list count from 1, so a result above 0 means the area is already entered.
  if (openAreas_.IndexOf(area) > 0) return;
  openAreas_.Append(area);
}

void SheetPackage::RemoveArea(SheetArea* area) {
  const int32_t position = openAreas_.IndexOf(area);
  if (position > 0) openAreas_.RemoveAt(position, true);
}

SheetArea* SheetPackage::FindAreaByName(VString& name) {
  const int32_t count = openAreas_.Count();
  // Runs from 1 to count inclusive, in the order the areas were added, so the oldest of several
  // areas with the same name wins.
  for (int32_t i = 1; i <= count; ++i) {
    SheetArea* area = GetAreaAt(i);
    if (area->GetName().Compare(name, kCompareLiteral) == 0) return area;
  }
  return nullptr;
}

SheetArea* SheetPackage::GetAreaAt(int32_t position) {
  // The cast holds because AddArea, the only place that appends, puts in nothing but SheetArea
  // pointers.
  return static_cast<SheetArea*>(openAreas_.GetAt(position));
}
