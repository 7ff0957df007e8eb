#pragma once

// An area for the cell model's own tests. Included by tests only.

#include <cstdint>

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/DependencyIndex.h"
#include "cells/DisplayFormatTable.h"
#include "cells/FontTable.h"
#include "cells/FormulaImage.h"
#include "cells/StyleTable.h"
#include "foundation/strings/VUniStr.h"
#include "grid/VGridArea.h"

namespace cell_area_test {

/// The area a sheet gives its cells, as far as the tables, the default
/// records, the window kind, the grid and the dependency index go: made
/// as a sheet's area is made, with unset defaults and empty tables. It
/// answers no cell values, table link, named cells or host watches, and it
/// draws nothing itself; a test that needs those uses the sheet's area.
class TestCellArea : public VGridArea, public CellArea {
 public:
  /// The window identifier of a Talo area's window, as the sheet's.
  static constexpr int32_t kTaloWindowId = 1;

  explicit TestCellArea(int32_t windowId = kTaloWindowId) : windowId_(windowId) {}

  void SetDefaultAttributes(const CellAttributes& attributes) { defaultAttributes_ = attributes; }
  void SetHeaderAttributes(const CellAttributes& attributes) { headerAttributes_ = attributes; }
  uint16_t FontIdByName(VString& name) { return fonts_.AddByName(name); }

  VGridArea& GetGrid() override { return *this; }
  CellArea* AsCellArea() override { return this; }
  bool IsTaloArea() const override { return windowId_ == kTaloWindowId; }
  VUniStr31& GetName() override { return name_; }

  const CellAttributes& GetDefaultAttributes() const override { return defaultAttributes_; }
  const CellAttributes& GetHeaderAttributes() const override { return headerAttributes_; }
  StyleTable& GetStyleTable() override { return styles_; }
  FontTable& GetFontTable() override { return fonts_; }
  DisplayFormatTable& GetDisplayFormatTable() override { return formats_; }
  bool CollectCellAttributes(const CellRect&, const CellAttributes*, CellAttributes&, bool&,
                             bool) override {
    return false;
  }

  void DrawCellValue(VGraphicsPort&, VValue&, const CellAttributes&, int32_t, int32_t,
                     const VRectShape&, bool, bool) override {}
  void ExtendTextRect(int32_t, int32_t, VRectShape&, int32_t, bool, bool, bool, bool) override {}
  uint32_t GetHorizontalGridColor() const override { return 0; }
  bool ShowsFormulas() const override { return false; }
  bool ShowsPictures() const override { return true; }
  void SetDocumentModified(bool) override {}
  void LeaveCellsForPicture() override {}

  uint32_t GetWatchId() const override { return 0; }
  void AddWatchedReference(HostWatcher*) override {}
  void RemoveWatchedReference(HostWatcher*) override {}

  DependencyIndex& GetDependencyIndex() override { return dependencies_; }
  FormulaImageTable& GetFormulaImages() override { return formulaImages_; }
  bool NotifyCellChanged(int32_t, int32_t, int64_t) override { return false; }

  bool FindNamedCell(VString&, int32_t*, int32_t*) override { return false; }
  bool IsRestricted() const override { return false; }
  bool KeepsUnderscore() const override { return false; }

  VValue* GetCellValue(int32_t, int32_t) override { return nullptr; }
  bool GetLinkedValue(double&, int32_t, int32_t) override { return false; }
  void CellDisplayText(VString& text, int32_t, int32_t) override { text.SetEmpty(false); }

  bool GetTableRows(int32_t&, int32_t&) const override { return false; }
  bool IsLinkedCell(int32_t, int32_t) override { return false; }
  bool IsLinkedColumn(int32_t) override { return false; }
  bool SumLinkedColumn(int32_t, double&, int32_t, int32_t) override { return false; }
  bool MinLinkedColumn(int32_t, double&, int32_t, int32_t) override { return false; }
  bool MaxLinkedColumn(int32_t, double&, int32_t, int32_t) override { return false; }
  bool AppendLinkedNumbers(int32_t, VRealArray&, int32_t, int32_t) override { return false; }

 private:
  int32_t windowId_;
  VUniStr31 name_;
  CellAttributes defaultAttributes_;
  CellAttributes headerAttributes_;
  DisplayFormatTable formats_;
  FontTable fonts_;
  StyleTable styles_;
  DependencyIndex dependencies_{*this};
  FormulaImageTable formulaImages_;
};

}  // namespace cell_area_test
