#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"

/// The null value: null from construction on and for good, of kind 0, with
/// no data. Every getter answers zero, false, the zero date or empty text.
class VNull : public VSingleValue {
 public:
  VNull() { null_ = true; }

  /// Reads nothing and answers 0: a null value has no data.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  /// Writes the kind 0 under the tag "VVAL" and nothing else.
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsData() override { return false; }
  /// Ignored: a null value stays null.
  void SetNull(bool isNull, int32_t index = -1) override;
  VValueKind GetKind() override { return kNullKind; }
  /// -1000 for anything: null compares with nothing.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
};
