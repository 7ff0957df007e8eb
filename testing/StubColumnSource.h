#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"
#include "sheet/ColumnSource.h"

/// A column source for tests that has nothing: every read answers none,
/// writes drop the value, every record may be edited, it watches nothing
/// and writes no record; a clone is a plain stub of its column. Tests derive from
/// it and answer only what they look at.
class StubColumnSource : public ColumnSource {
 public:
  explicit StubColumnSource(int32_t column = 0) : ColumnSource(column) {}

  VValue* GetValue(SheetArea&, int32_t, TableLink&) override { return nullptr; }
  bool GetNumber(double&, int32_t, TableLink&) override { return false; }
  int32_t MeasureWidth(SheetArea&, TableLink&, VPane*, int32_t, VGraphicsPort&,
                       const CellAttributes&) override {
    return 0;
  }
  void DrawCell(SheetArea&, TableLink&, VPane*, int32_t, int32_t, int32_t, VGraphicsPort&,
                const CellAttributes&, const VRectShape&, bool) override {}
  void SetValue(VValue* value, int32_t, TableLink&) override { delete value; }
  bool IsReadOnly(int32_t, TableLink&) override { return false; }
  int32_t GetElementKind() override { return 0; }
  void GetDisplayText(VString&, SheetArea&, TableLink&, VPane*, int32_t,
                      const CellAttributes&) override {}
  bool AppendNumbers(SheetArea&, VRealArray&, int32_t, int32_t) override { return false; }
  bool Sum(SheetArea&, double&, int32_t, int32_t) override { return false; }
  bool Min(SheetArea&, double&, int32_t, int32_t) override { return false; }
  bool Max(SheetArea&, double&, int32_t, int32_t) override { return false; }
  ColumnSource* Clone() const override { return new StubColumnSource(GetColumn()); }
  int32_t WriteRecord(VStream&) override { return 0; }
};
