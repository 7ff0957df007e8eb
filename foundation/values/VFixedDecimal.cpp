/*
 * Keeps a decimal as one 12-byte integer and hands text, comparison and flat bytes straight to it;
 * only SetLong scales, and SetReal goes through it.
 */
#include "foundation/values/VFixedDecimal.h"

#include "foundation/values/RealToInteger.h"

VValue* VFixedDecimal::Clone() {
  auto* copy = new VFixedDecimal();
  // The flag is not copied, so the clone is not null.
  copy->scaled_.CopyBytes(scaled_);
  return copy;
}

void VFixedDecimal::GetText(VString& text, VValue* format, int32_t) {
  scaled_.GetText(text, format, -1);
}

void VFixedDecimal::SetLong(int32_t value, int32_t) {
  // Widened before multiplying: INT32_MIN x 10000 is -21474836480000, far beyond 32 bits.
  const VWideInteger12 whole(value);
  const VWideInteger12 scale(kScale);
  scaled_.CopyBytes(whole.Multiply(scale));
}

void VFixedDecimal::SetLongLong(uint32_t low, int32_t high, int32_t) {
  scaled_.SetLongLong(low, high, -1);
}

void VFixedDecimal::SetReal(double value, int32_t) {
  SetLong(static_cast<int32_t>(TruncateRealToInteger(value)), -1);
}

void VFixedDecimal::SetFromString(VString& text, int32_t) { scaled_.SetFromString(text, -1); }

int32_t VFixedDecimal::Compare(VValue& other, bool exact, int32_t) {
  return scaled_.Compare(other, exact, -1);
}

const uint8_t* VFixedDecimal::ReadFromBuffer(const uint8_t* buffer, int32_t) {
  return scaled_.ReadFromBuffer(buffer, -1);
}

uint8_t* VFixedDecimal::WriteToBuffer(uint8_t* buffer, int32_t) {
  return scaled_.WriteToBuffer(buffer, -1);
}
