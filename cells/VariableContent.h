#pragma once

#include "cells/ReferenceContent.h"
#include "foundation/strings/VUniStr.h"

/// A cell showing a host variable, by name and scope.
class VariableContent : public ReferenceContent {
 public:
  /// The scope whose names carry the package's interprocess prefix.
  static constexpr int16_t kInterprocessScope = 2;

  VariableContent(int32_t column, int32_t row, VString& name, int16_t scope);
  /// Reads the body of a "VAR4" record.
  VariableContent(int32_t column, int32_t row, VStream& stream);
  VariableContent(const VariableContent& other);

  CellContent* Clone() override { return new VariableContent(*this); }
  void WriteContent(VStream& stream) override;
  bool IsVariable() override { return true; }
  VValueKind GetValueKind(CellArea& area, int32_t column, int32_t row) override;
  /// Host reals and integers only.
  bool GetNumber(double& out, CellArea& area, int32_t column, int32_t row) override;
  bool GetText(VString& out, CellArea& area, int32_t column, int32_t row) override;
  bool SetValue(VValue* value) override;
  /// The prefix (interprocess scope only) and the name, in room 40.
  VString* NewReferenceText(bool mapNumbers) override;
  void StartWatching(uint32_t watchId, uint32_t callBack) override;
  void StopWatching(uint32_t watchId) override;

  VString& GetName() { return name_; }
  int16_t GetScope() const { return scope_; }

 protected:
  VValue* ReadHostValue() override;
  VString* NewDrawnReferenceText() override { return NewReferenceText(false); }

 private:
  VUniStr31 name_;
  int16_t scope_ = 0;
};
