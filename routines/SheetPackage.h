#pragma once

#include <cstdint>

#include "cells/HostLanguageNames.h"
#include "document/AreaFieldStore.h"
#include "document/DocumentFileServices.h"
#include "document/DocumentWindowServices.h"
#include "document/ReportTableChoice.h"
#include "document/WindowCommandDialogs.h"
#include "formula/FormulaSettings.h"
#include "foundation/collections/PointerList.h"
#include "panes/VPaneGuard.h"
#include "plugin/VPackage.h"
#include "routines/dialogs/PicturesDialog.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"

class DocumentWindow;
class VDockWindow;
class VHostMethod;
class VStream;
struct RoutineCall;

/// What the routine bracket keeps between entering and leaving an area.
struct RoutineFrame {
  /// The document window whose running-routine count was raised, and the
  /// guard that tells whether it still lives.
  DocumentWindow* document = nullptr;
  VPaneGuard window{nullptr};
  SheetArea* area = nullptr;
  bool entered = false;
};

/// The application's package: the one VPackage of the plug-in, holding the
/// package-wide settings that new areas and document windows consult. Its
/// routine slot runs the host language's routines and reports their errors.
/// While it lives, the host's language names and the formula settings it
/// fills and its pictures dialog are the installed ones; while it runs, its open areas are.
/// It keeps area documents in host fields for the areas' field links, and
/// asks for the table of a host report import.
class SheetPackage : public VPackage,
                     public OpenSheetAreas,
                     public AreaFieldStore,
                     public ReportTableChoice,
                     public DocumentFileServices,
                     public WindowCommandDialogs,
                     public DocumentWindowServices {
 public:
  /// The command numbers of the window that the flag table covers.
  static constexpr int32_t kCommandFlagCount = 536;
  static constexpr int32_t kAreaEventMethodCount = 7;
  /// The one area routine: the sheet area.
  static constexpr int32_t kSheetAreaRoutine = 1;

  explicit SheetPackage(uint8_t* startupRecord);
  /// Removes the host names and the formula settings; the open areas are
  /// forgotten, not deleted.
  ~SheetPackage() override;

  // --- Language routines (SheetPackageRoutines.cpp) -----------------------
  /// Routine number selector with the host's parameter block and result
  /// cell (routines/RoutineTable.h). Every routine but 3 first clears the
  /// last error and the failing window; a routine that fails is reported
  /// (ReportRoutineError), and numbers outside 2 to 112 fail with 1.
  void CallRoutine(int32_t selector, void* parameters, int32_t* result) override;
  /// The failure of routine number routine with error: kept as the last
  /// error, then, for an error above 0, handed to the error method (which
  /// has the routine answer its empty result) or, without one, shown in an
  /// alert for a number outside 1 to 112.
  void ReportRoutineError(int32_t routine, int32_t error, void* parameters, int32_t* result);
  /// The message number (STR# 12268) of an error number; 0 outside 1 to 87.
  static int32_t MapErrorNumber(int32_t error);
  /// The package's last error; 0 after a routine that did not fail.
  int32_t GetLastError() const { return lastError_; }
  /// Keeps the number as the last error without reporting it.
  void RecordLastError(int32_t error) { lastError_ = error; }
  /// Replaces the error method by a new one of the name (31 characters at
  /// most); an empty name leaves none. The remap flag stays as it is.
  void SetErrorMethod(VString& name);
  bool RemapsErrors() const { return remapErrors_ != 0; }

  /// The window an area reference names: an area window or a detached
  /// window itself, the document window of a printing view; null for any
  /// other instance and for a token that names nothing.
  VDockWindow* WindowFromReference(uint32_t reference);
  /// The routine bracket: the reference's window must show an area (14,
  /// thrown directly), whose last error is cleared; with requireTalo it
  /// must be a Talo area (16). Then the window's running-routine count goes
  /// up until LeaveRoutineArea.
  SheetArea& EnterRoutineArea(RoutineFrame& frame, uint32_t reference, bool requireTalo);
  /// Brings the count down again; nothing when the frame was not entered
  /// or the window has gone.
  void LeaveRoutineArea(RoutineFrame& frame);

  /// The colour of palette entry ((index - 1) mod 256) + 1 of 'pltt' 9000;
  /// throws 1 when the plug-in's file does not hold it.
  uint32_t PaletteColor(int32_t index);
  /// The 1-based entry of the palette nearest the colour; 1 without one.
  int32_t NearestPaletteIndex(uint32_t colour);

  /// Item 1 of STR# 12260 followed by the next untitled number.
  void NextUntitledName(VString& out) override;
  /// A path whose folder does not exist is taken as relative to the
  /// folder of the host's path; any other stays as it is.
  void ResolveDocumentPath(VString& path);

  /// A document window of the area (id 1) for the sheet area routine; null
  /// for others.
  VPane* DoCreatePlugIn(int32_t areaRoutine, void* parameters) override;
  /// The icon of the area routine's tool in the host's form editor.
  int16_t GetPlugInToolIconID(int32_t areaRoutine) override;
  /// The sheet's design view for the sheet area routine; null for others.
  VPane* DoCreateDesignPlugIn(int32_t areaRoutine, void* parameters) override;
  /// The sheet's printing instance for the sheet area routine; null for
  /// others.
  VPane* DoCreatePrintingPlugIn(int32_t areaRoutine, void* parameters) override;

  /// The smallest area a new document window shows cells in.
  void WindowDefaults(int16_t* width, int16_t* height) const override;
  /// The column and row counts for new areas; false while either is unset.
  bool PreferredExtent(int32_t* columns, int32_t* rows) const override;
  /// The counts for new areas; -1 leaves one unset.
  void SetPreferredExtent(int32_t columns, int32_t rows);
  /// The package-wide method of an area-event type (0 to 6); null when
  /// none is installed or the type is outside.
  VHostMethod* AreaEventMethod(int32_t type) const override;
  /// Replaces the package-wide method of the type by a new one of the
  /// name; an empty name leaves none. Types outside 0 to 6 are ignored:
  /// the routine refuses them first.
  void SetAreaEventMethod(int32_t type, VString& name);
  /// The window whose routine failed last, as its area-slot token.
  void SetErrorWindow(uint32_t windowToken) override;
  uint32_t GetErrorWindow() const { return failingWindow_; }

  // --- Command flags -----------------------------------------------------
  /// The window command whose flag forbids host calls in the formulas of a
  /// restricted area.
  static constexpr int32_t kRestrictedFormulaFlag = 535;
  /// Clears the table and sets the seventeen restricted commands.
  void InitCommandFlags();
  /// The command's byte as true or false; false outside 0..535.
  bool IsCommandFlagSet(int32_t index) const;
  /// Stores (flag != 0) as the command's byte and answers the former byte;
  /// outside 0..535 nothing is stored and 0 is answered.
  uint8_t SetCommandFlag(int32_t index, int32_t flag);
  // --- Command flags in the document window ---
  /// The window's area copies the flags of commands 0 to 510; what was
  /// flagged and is no longer is enabled again in the window.
  void SyncCommandFlags(DocumentWindow& window) override;
  /// Every flagged command 0 to 510 enabled (disabled) in the window.
  void EnableCommands(DocumentWindow& window, bool enable) override;
  bool IsImportOff() const override { return hostDataCommandsOff_ != 0; }
  void SetImportOff(bool off) { hostDataCommandsOff_ = off ? 1 : 0; }
  // --- End of command flags in the document window ---

  // --- Command host methods ---------------------------------------------
  /// Window commands 0 to 510 may have a host method.
  static constexpr int32_t kCommandMethodCount = 511;
  /// The method installed for the window command; null without one, and
  /// before any was installed.
  VHostMethod* HostMethodForCommand(int32_t command) const override;
  /// Replaces the command's method by a new one of the name; an empty name
  /// leaves none. The table is made with the first method; commands
  /// outside 0 to 510 are ignored.
  void SetCommandMethod(int32_t command, VString& name);
  /// Turns the number a routine names a command by into the window's
  /// (modifiers 0x200 picks the Shift forms of 203 to 205) and answers 0;
  /// or answers 3 for a command routines may not name, 2 for a number that
  /// names none, and leaves the command as it was.
  static int32_t MapCommandNumber(int32_t& command, int32_t modifiers);

  /// The clipboard options dialog in the area's edition.
  bool RunClipboardOptions(SheetArea& area, int16_t promptItem, bool& values, bool& formulas,
                           bool& formats, bool& borders) override;

  /// The table dialog of a host report import, in the edition's form.
  bool ChooseReportTable(SheetArea& area, bool taloEdition, int16_t& table) override;

  // --- The window commands' dialogs (SheetPackageDialogs.cpp) ---
  /// Each runs the dialog's class over its form, the edition's class where
  /// the editions have their own.
  bool RunCommandDialog(Dialog dialog, SheetArea& area, bool taloMode) override;
  bool AskDeleteCellsDirection(SheetArea& area, int32_t& answer) override;
  bool AskColumnOrRowSize(int16_t& size, int32_t standardSize, bool columns,
                          bool taloMode) override;
  bool ChoosePictureField(SheetArea& area, bool taloMode, VHostFieldRef*& picture) override;
  // --- End of the window commands' dialogs ---

  // --- Document files ---
  /// The save-changes dialog in the edition's form.
  int16_t AskDirtyDocument(VString& name, bool stopAllowed, bool taloEdition,
                           bool& accepted) override;
  bool LoadsTemplatesThroughHost() const override { return loadTemplatesThroughHost_ != 0; }
  bool SavesTemplatesThroughHost() const override { return saveTemplatesThroughHost_ != 0; }
  void SetTemplateFlags(bool save, bool load) {
    saveTemplatesThroughHost_ = save ? 1 : 0;
    loadTemplatesThroughHost_ = load ? 1 : 0;
  }
  // --- End of document files ---

  // --- Documents in host fields (SheetPackageFields.cpp) ------------------
  /// Reads the window's area from a picture or blob field of the table's
  /// current record: past the preview picture, the native document. Table,
  /// field and record are checked first (76, 77, 78, 80); a field that
  /// cannot be read is 1. A failure leaves a new empty document and is
  /// raised through the area. An older document sets conversion pending.
  void LoadAreaFromField(DocumentWindow& window, int16_t table, int16_t field) override;
  /// Writes the preview picture of the cells (1, 1) to (8, 4), then the
  /// native document, into the field; the same checks, 1 when the field
  /// cannot be written to and 19 when the host does not take it. On a
  /// failure the field keeps what it had.
  void SaveAreaToField(DocumentWindow& window, int16_t table, int16_t field) override;
  bool IsConversionPending() const override { return convertedDocument_ != 0; }
  bool AsksBeforeConverting() const override { return askBeforeConverting_ != 0; }
  void SetAsksBeforeConverting(bool ask) override { askBeforeConverting_ = ask ? 1 : 0; }
  /// The conversion warning's dialog.
  bool RunConversionWarning(bool& doNotWarnAgain) override;
  /// Reads into the area the document that follows the preview picture at
  /// the stream's position: past the picture's 16-bit size word (in the
  /// stream's order, as pictures keep their head), then in steps of 65536
  /// until a document tag follows, in either byte order. Throws 21 when
  /// none does before the end and 20 for a tag other than the Talo native
  /// document's or the older chunked form's. True when the document was
  /// written by an older version or in the older form.
  static bool ReadFieldDocument(SheetArea& area, VStream& stream);

  // --- Open-area registry ------------------------------------------------
  // The areas made while the package runs, in the order made; not owned.
  /// An area made while the package runs enters once.
  void AddArea(SheetArea* area) override;
  /// A closing area leaves; an area not in the registry is ignored.
  void RemoveArea(SheetArea* area) override;
  /// The first area whose name equals name, case-blind and literally (a
  /// trailing wildcard is an ordinary character); null when none.
  SheetArea* FindAreaByName(VString& name) override;
  /// For an area window or a detached window (kinds 2 and 3) of the Talo
  /// window id, its content pane, and for a printing instance (kind 5) that
  /// of its document window; null for every other instance and for a stale
  /// token.
  SheetArea* AreaFromReference(uint32_t instanceToken) override;
  int32_t CountAreas() override { return openAreas_.Count(); }
  /// The area at a 1-based position, or null.
  SheetArea* GetAreaAt(int32_t position) override;

 private:
  void AskHostNames();
  /// Runs the routine; throws its error.
  void RunRoutine(int32_t routine, void* parameters, int32_t* result);
  /// Routines 3 and 87; false for other numbers.
  bool RunPackageRoutine(RoutineCall& call);
  /// The pane WindowFromReference answers, not yet cast to a window.
  VPane* ReferencedWindow(uint32_t reference);
  /// The formula settings follow the command's flag.
  void CopyRestrictedFormulaFlag();

  uint8_t commandFlags_[kCommandFlagCount] = {};
  VHostMethod** commandMethods_ = nullptr;  // made on first use
  VHostMethod* areaEventMethods_[kAreaEventMethodCount] = {};
  uint8_t remapErrors_ = 0;
  uint8_t saveTemplatesThroughHost_ = 1;
  uint8_t loadTemplatesThroughHost_ = 1;
  uint8_t hostDataCommandsOff_ = 0;
  VHostMethod* errorMethod_ = nullptr;
  PointerList openAreas_;  // members not owned
  int32_t preferredColumns_ = -1;
  int32_t preferredRows_ = -1;
  int16_t untitledCounter_ = 0;
  int16_t minimumWidth_ = 150;
  int16_t minimumHeight_ = 100;
  int32_t lastError_ = 0;
  uint32_t failingWindow_ = 0;
  uint8_t convertedDocument_ = 0;
  uint8_t askBeforeConverting_ = 1;
  HostLanguageNames hostNames_;
  FormulaSettings formulaSettings_;
  PicturesDialogRunner picturesDialogs_;
};

/// The routine bracket for the life of the scope: entered on construction
/// (a refusal throws, nothing to leave), left on every way out.
class RoutineAreaScope {
 public:
  RoutineAreaScope(SheetPackage& package, uint32_t reference, bool requireTalo = true)
      : package_(package), area_(package.EnterRoutineArea(frame_, reference, requireTalo)) {}
  ~RoutineAreaScope() { package_.LeaveRoutineArea(frame_); }
  RoutineAreaScope(const RoutineAreaScope&) = delete;
  RoutineAreaScope& operator=(const RoutineAreaScope&) = delete;

  SheetArea& Area() { return area_; }

 private:
  SheetPackage& package_;
  RoutineFrame frame_;
  SheetArea& area_;
};
