#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/win32/GdiObjects.h"

// Conversions shared by the files of the graphics port.
namespace port_private {

/// Truncates toward zero; values beyond 32 bits stop at the nearest limit,
/// and a value that is not a number gives 0.
inline int32_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

/// Integer coordinates wrap around as 32-bit arithmetic does, without the
/// overflow of signed addition.
inline int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Stack slots are pointers; the port keeps handles and integers in them.
inline void* ToSlot(int64_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
inline int32_t SlotToInt(void* slot) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(slot));
}
inline void* ObjectToSlot(w32::HGDIOBJ object) { return ToSlot(object.value); }
inline w32::HGDIOBJ SlotToObject(void* slot) {
  return w32::HGDIOBJ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)));
}

}  // namespace port_private
