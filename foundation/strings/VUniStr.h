#pragma once

#include <cstdint>

#include "foundation/strings/VFixedString.h"
#include "foundation/strings/VString.h"

/// A UTF-16 string of fixed capacity over a caller's buffer: a 16-bit length unit,
/// then room for capacity characters and a 0 unit. The caller owns the
/// buffer and keeps it alive.
class VUniStr : public VFixedString<VUniString> {
 public:
  /// With clear the string is emptied; otherwise the buffer's text is taken
  /// as it stands.
  VUniStr(char16_t* buffer, int32_t capacity, bool clear)
      : VFixedString<VUniString>(buffer, capacity, clear) {}

  /// A copy with storage of its own, which outlives the buffer: a
  /// VUniStr255 when the text fits, otherwise a VUniHandleString.
  VValue* Clone() override;
};

// The sized classes carry their buffer inside the object.
class VUniStr4 : public VSizedString<VUniStr4, VUniStr, 4> {};
class VUniStr8 : public VSizedString<VUniStr8, VUniStr, 8> {};
class VUniStr15 : public VSizedString<VUniStr15, VUniStr, 15> {};
class VUniStr31 : public VSizedString<VUniStr31, VUniStr, 31> {};
class VUniStr40 : public VSizedString<VUniStr40, VUniStr, 40> {};
class VUniStr63 : public VSizedString<VUniStr63, VUniStr, 63> {};
class VUniStr80 : public VSizedString<VUniStr80, VUniStr, 80> {};
class VUniStr127 : public VSizedString<VUniStr127, VUniStr, 127> {};
class VUniStr255 : public VSizedString<VUniStr255, VUniStr, 255> {};
