#pragma once

#include <cstdint>

#include "cells/HostLanguageNames.h"
#include "document/AreaFieldStore.h"
#include "document/DocumentFileServices.h"
#include "document/ReportTableChoice.h"
#include "formula/FormulaSettings.h"
#include "foundation/collections/PointerList.h"
#include "plugin/VPackage.h"
#include "routines/dialogs/PicturesDialog.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"

class DocumentWindow;
class VHostMethod;
class VStream;

/// The application's package: the one VPackage of the plug-in, holding the
/// package-wide settings that new areas and document windows consult. Its
/// routine slot keeps the framework's behaviour until the routines arrive.
/// While it lives, the host's language names and the formula settings it
/// fills and its pictures dialog are the installed ones; while it runs, its open areas are.
/// It keeps area documents in host fields for the areas' field links, and
/// asks for the table of a host report import.
class SheetPackage : public VPackage,
                     public OpenSheetAreas,
                     public AreaFieldStore,
                     public ReportTableChoice,
                     public DocumentFileServices {
 public:
  /// The command numbers of the window that the flag table covers.
  static constexpr int32_t kCommandFlagCount = 536;
  static constexpr int32_t kAreaEventMethodCount = 7;

  explicit SheetPackage(uint8_t* startupRecord);
  /// Removes the host names and the formula settings; the open areas are
  /// forgotten, not deleted.
  ~SheetPackage() override;

  /// The icon of the area routine's tool in the host's form editor.
  int16_t GetPlugInToolIconID(int32_t areaRoutine) override;
  /// The sheet's design view for the sheet area routine; null for others.
  VPane* DoCreateDesignPlugIn(int32_t areaRoutine, void* parameters) override;
  /// The sheet's printing instance for the sheet area routine; null for
  /// others.
  VPane* DoCreatePrintingPlugIn(int32_t areaRoutine, void* parameters) override;

  /// The smallest area a new document window shows cells in.
  void WindowDefaults(int16_t* width, int16_t* height) const;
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

  /// The clipboard options dialog in the area's edition.
  bool RunClipboardOptions(SheetArea& area, int16_t promptItem, bool& values, bool& formulas,
                           bool& formats, bool& borders) override;

  /// The table dialog of a host report import, in the edition's form.
  bool ChooseReportTable(SheetArea& area, bool taloEdition, int16_t& table) override;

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
