#pragma once

#include "cells/ReferenceContent.h"

/// A cell showing a field of a host table.
class FieldContent : public ReferenceContent {
 public:
  FieldContent(int32_t column, int32_t row, int16_t table, int16_t field);
  /// Reads the body of a "FILD" record.
  FieldContent(int32_t column, int32_t row, VStream& stream);
  FieldContent(const FieldContent& other) = default;

  CellContent* Clone() override { return new FieldContent(*this); }
  void WriteContent(VStream& stream) override;
  bool IsField() override { return true; }
  /// Read-only for the host's table, a table the host does not let write,
  /// or a field whose attributes do not allow entry.
  bool IsReadOnly() override;
  VValueKind GetValueKind(CellArea& area, int32_t column, int32_t row) override;
  bool GetNumber(double& out, CellArea& area, int32_t column, int32_t row) override;
  bool GetText(VString& out, CellArea& area, int32_t column, int32_t row) override;
  bool SetValue(VValue* value) override;
  /// The field's display name, "[" table "]" field, in room 63; with
  /// mapNumbers the numbers go through the host's numbering map first.
  VString* NewReferenceText(bool mapNumbers) override;
  void StartWatching(uint32_t watchId, uint32_t callBack) override;
  void StopWatching(uint32_t watchId) override;

  int16_t GetTable() const { return table_; }
  int16_t GetField() const { return field_; }

 protected:
  VValue* ReadHostValue() override;
  VString* NewDrawnReferenceText() override { return NewReferenceText(true); }

 private:
  int16_t table_ = 0;
  int16_t field_ = 0;
};
