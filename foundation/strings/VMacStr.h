#pragma once

#include <cstdint>

#include "foundation/strings/VFixedString.h"
#include "foundation/strings/VString.h"

/// A Mac string of fixed capacity over a caller's buffer: a length byte,
/// then room for capacity characters and a 0 unit. The caller owns the
/// buffer and keeps it alive.
class VMacStr : public VFixedString<VMacString> {
 public:
  /// With clear the string is emptied; otherwise the buffer's text is taken
  /// as it stands.
  VMacStr(uint8_t* buffer, int32_t capacity, bool clear)
      : VFixedString<VMacString>(buffer, capacity, clear) {}

  /// A copy with storage of its own, which outlives the buffer: a
  /// VMacStr255 when the text fits, otherwise a VMacHandleString.
  VValue* Clone() override;
};

// The sized classes carry their buffer inside the object.
class VMacStr4 : public VSizedString<VMacStr4, VMacStr, 4> {};
class VMacStr15 : public VSizedString<VMacStr15, VMacStr, 15> {};
class VMacStr31 : public VSizedString<VMacStr31, VMacStr, 31> {};
class VMacStr40 : public VSizedString<VMacStr40, VMacStr, 40> {};
class VMacStr63 : public VSizedString<VMacStr63, VMacStr, 63> {};
class VMacStr80 : public VSizedString<VMacStr80, VMacStr, 80> {};
class VMacStr255 : public VSizedString<VMacStr255, VMacStr, 255> {};
