#pragma once

#include <cstdint>

#include "foundation/arrays/VPlainValueArray.h"

/// An array of dates (kind 106), each stored as day, month and year, 16-bit
/// signed, in that order; dates order by year, month and day. Setting a date
/// never re-sorts, and the numeric setters store nothing.
class VDateArray : public VPlainValueArray<VDateRecord> {
 public:
  explicit VDateArray(int32_t count = 0) : VPlainValueArray<VDateRecord>(count) {}
  VDateArray(const VDateArray&) = default;
  VDateArray& operator=(const VDateArray&) = default;

  VValue* Clone() override;
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kDateArrayKind; }
  VValueKind ElementKind() override { return kDateKind; }

  VDateRecord& GetDate(VDateRecord& date, int32_t index = -1) override;
  /// The element's date text.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The destination's AssignFrom with the whole array.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetDate with the element.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// Against the other's GetDate.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  void SetDate(const VDateRecord& date, int32_t index = -1) override;
  void SetFromString(VString& text, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;

  /// The value's GetDate, searched with Find.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;

 protected:
  void ReadElements(VStream& stream, uint8_t* data, int32_t count) override;
  void WriteElements(VStream& stream, const uint8_t* data, int32_t count) override;
};
