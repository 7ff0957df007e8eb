#pragma once

#include "cells/CellContent.h"
#include "cells/HostWatcher.h"

/// A cell that shows a host variable or field. While it is stored in an
/// area's cell it watches its host object; a change the host reports
/// announces the cell to the area.
class ReferenceContent : public CellContent, public HostWatcher {
 public:
  ReferenceContent(int32_t column, int32_t row) : column_(column), row_(row) {}
  /// Copies the position; the copy has a token of its own.
  ReferenceContent(const ReferenceContent& other);

  bool IsReference() override { return true; }
  /// Starts watching for the area, then enters the area's list of
  /// watching items.
  void Attached(VGridArea& area, int32_t column, int32_t row) override;
  /// The reverse of Attached.
  void Detached(VGridArea& area, int32_t column, int32_t row) override;

  void Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
            const CellAttributes& attributes, bool evenRow, bool showReferences, int32_t left,
            int32_t top, int32_t width, int32_t height, bool zoomed) override;
  int16_t GetDisplayText(VString& out, CellArea& area, int32_t column, int32_t row,
                         const CellAttributes& attributes) override;
  VValue* NewValue(CellArea& area, int32_t column, int32_t row) override;
  void StoreInHostValue(uint8_t* record) override;
  // Position notices record the new position.
  void ColumnsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void RowsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void ColumnsInserted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void RowsInserted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;

  /// A fresh change stamp, the area told of the cell, the cell invalidated.
  void OnHostChange(CellArea& area) override;

  int32_t GetColumn() const { return column_; }
  int32_t GetRow() const { return row_; }

 protected:
  /// A new value read from the host, or null on a host error.
  virtual VValue* ReadHostValue() = 0;
  /// What Draw shows while references are shown.
  virtual VString* NewDrawnReferenceText() = 0;

 private:
  int32_t column_;
  int32_t row_;
  uint32_t watchId_ = 0;  // the id watching started with; 0 while not watching
};
