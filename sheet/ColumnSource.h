#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class CellAttributes;
class SheetArea;
class TableLink;
class VGraphicsPort;
class VPane;
class VRectShape;
class VRealArray;
class VString;
class VValue;

/// What feeds one column of a table-linked area with the host's values:
/// the area reads a linked cell's value, number and aggregates through it.
/// Records are numbered from 1 within the link. The kinds of sources (host
/// arrays, fields, expressions) derive from it.
class ColumnSource : public VStreamable {
 public:
  explicit ColumnSource(int32_t column = 0) : column_(column) {}
  ColumnSource(const ColumnSource&) = delete;
  ColumnSource& operator=(const ColumnSource&) = delete;
  ~ColumnSource() override = default;

  virtual void SetColumn(int32_t column) { column_ = column; }
  virtual int32_t GetColumn() const { return column_; }
  /// The source's long integers are times (seconds).
  bool IsTime() const { return timeFlag_ != 0; }
  void SetTime(bool time) { timeFlag_ = time ? 1 : 0; }

  /// A new value of the record, owned by the caller; a null value when the
  /// record has none.
  virtual VValue* GetValue(SheetArea& area, int32_t record, TableLink& link) = 0;
  /// The width in pixels the record's value needs in the port with the
  /// attributes; the pane is null when no pane asks.
  virtual int32_t MeasureWidth(SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                               VGraphicsPort& port, const CellAttributes& attributes) = 0;
  /// Draws the record's cell at (column, row) in the rectangle; with
  /// showReferences the cell shows where its value comes from instead.
  virtual void DrawCell(SheetArea& area, TableLink& link, VPane* pane, int32_t column, int32_t row,
                        int32_t record, VGraphicsPort& port, const CellAttributes& attributes,
                        const VRectShape& rect, bool showReferences) = 0;
  /// The record's value as a real, for numeric values only.
  virtual bool GetNumber(double& out, int32_t record, TableLink& link) = 0;
  /// Writes an edited value back to the host; takes the value over (null:
  /// no value).
  virtual void SetValue(VValue* value, int32_t record, TableLink& link) = 0;
  /// Whether the record's value may not be edited.
  virtual bool IsReadOnly(int32_t record, TableLink& link) = 0;
  /// The value kind of one value of the source.
  virtual int32_t GetElementKind() = 0;
  /// The text the record's cell shows with the attributes; the pane is
  /// null when no pane asks.
  virtual void GetDisplayText(VString& out, SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                              const CellAttributes& attributes) = 0;
  // The aggregates over the records first..last; false unless
  // 1 <= first <= last <= the number of values.
  /// Appends the values as reals.
  virtual bool AppendNumbers(SheetArea& area, VRealArray& values, int32_t first, int32_t last) = 0;
  virtual bool Sum(SheetArea& area, double& out, int32_t first, int32_t last) = 0;
  virtual bool Min(SheetArea& area, double& out, int32_t first, int32_t last) = 0;
  virtual bool Max(SheetArea& area, double& out, int32_t first, int32_t last) = 0;

 private:
  int32_t column_;
  uint8_t timeFlag_ = 0;
};
