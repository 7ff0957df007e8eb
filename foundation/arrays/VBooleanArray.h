#pragma once

#include <cstdint>

#include "foundation/arrays/VValueArray.h"

/// An array of booleans (kind 100), one bit each: element i is bit
/// (i - 1) mod 8, counted from the least significant, of byte (i - 1) / 8.
/// The capacity is a multiple of 8 and the storage holds capacity / 8 bytes.
/// Booleans are never sorted or reversed, though a linked array's sort
/// permutes them; a setter never re-sorts. Its text is always empty.
class VBooleanArray : public VValueArray {
 public:
  explicit VBooleanArray(int32_t count = 0);
  VBooleanArray(const VBooleanArray&) = default;
  VBooleanArray& operator=(const VBooleanArray&) = default;

  /// The count, then (count + 7) / 8 bytes of bits as they are stored.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kBooleanArrayKind; }
  VValueKind ElementKind() override { return kBooleanKind; }

  bool GetBoolean(int32_t index = -1) override;
  /// 0 or 1.
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  /// The destination's SetLong with 0 or 1.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetBoolean with the element.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// Against the other's GetBoolean: equal 0, a true element 1, else -1.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  void SetBoolean(bool value, int32_t index = -1) override;
  /// Any non-zero value is true; a NaN is false.
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void SetFromString(VString& text, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;

  /// The value's GetBoolean, searched with Find.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;
  /// The first element from position from, forward or backward, equal to
  /// the flag; -1 when none. The comparison kind is not used.
  int32_t Find(bool flag, int32_t from, bool forward, int32_t kind);

  void Sort(bool descending) override;
  void Reverse() override;
  void Permute(const int32_t* order, int32_t count) override;
  /// Moves the bits as the other arrays move elements; the bits left behind
  /// become 0. Nothing unless from and to lie in 1..count, differ,
  /// count >= 1 and both ranges end within the capacity.
  void MoveElements(int32_t from, int32_t to, int32_t count) override;
  int32_t CompareElements(const void* a, const void* b) override;

 protected:
  int64_t CapacityFor(int32_t count) override;
  int64_t StorageBytesFor(int64_t capacity) override;
  int64_t MinimumStreamBytes(int32_t count) override;

 private:
  static bool Bit(const uint8_t* data, int32_t position);
  static void PutBit(uint8_t* data, int32_t position, bool value);
  /// The element at the index (-1 current); false for an invalid index.
  bool Element(int32_t index);
  void Store(int32_t index, bool value);
};
