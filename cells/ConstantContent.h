#pragma once

#include "cells/CellContent.h"

/// A cell holding a value of its own, or none.
class ConstantContent : public CellContent {
 public:
  /// Takes the value over (null: none).
  explicit ConstantContent(VValue* value);
  /// Reads the body of a "VVAL" record.
  explicit ConstantContent(VStream& stream);
  ConstantContent(const ConstantContent& other);
  ~ConstantContent() override;

  CellContent* Clone() override { return new ConstantContent(*this); }
  void Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
            const CellAttributes& attributes, bool evenRow, bool showReferences, int32_t left,
            int32_t top, int32_t width, int32_t height, bool zoomed) override;
  int16_t GetDisplayText(VString& out, CellArea& area, int32_t column, int32_t row,
                         const CellAttributes& attributes) override;
  /// A value without a stream form is written as "NONE", so that the
  /// record never ends after its version.
  void WriteContent(VStream& stream) override;
  bool IsConstant() override { return true; }
  VValueKind GetValueKind(CellArea& area, int32_t column, int32_t row) override;
  /// A text that would be read as another kind when typed comes back with
  /// a leading apostrophe.
  VValue* NewValue(CellArea& area, int32_t column, int32_t row) override;
  bool GetNumber(double& out, CellArea& area, int32_t column, int32_t row) override;
  bool GetText(VString& out, CellArea& area, int32_t column, int32_t row) override;
  void StoreInHostValue(uint8_t* record) override;

  /// The value, still owned by the content; null when none.
  VValue* GetValue() const { return value_; }

 private:
  VValue* value_ = nullptr;
};
