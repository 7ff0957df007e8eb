#pragma once

#include <cstdint>

#include "foundation/strings/VFixedString.h"
#include "foundation/strings/VString.h"

/// A Windows string of fixed capacity over a caller's buffer: a length byte,
/// then room for capacity characters and a 0 unit. The caller owns the
/// buffer and keeps it alive.
class VWinStr : public VFixedString<VWinString> {
 public:
  /// With clear the string is emptied; otherwise the buffer's text is taken
  /// as it stands.
  VWinStr(uint8_t* buffer, int32_t capacity, bool clear)
      : VFixedString<VWinString>(buffer, capacity, clear) {}

  /// A copy with storage of its own, which outlives the buffer: a
  /// VWinStr255 when the text fits, otherwise a VWinHandleString.
  VValue* Clone() override;
};

// The sized classes carry their buffer inside the object.
class VWinStr4 : public VSizedString<VWinStr4, VWinStr, 4> {};
class VWinStr8 : public VSizedString<VWinStr8, VWinStr, 8> {};
class VWinStr15 : public VSizedString<VWinStr15, VWinStr, 15> {};
class VWinStr31 : public VSizedString<VWinStr31, VWinStr, 31> {};
class VWinStr63 : public VSizedString<VWinStr63, VWinStr, 63> {};
class VWinStr80 : public VSizedString<VWinStr80, VWinStr, 80> {};
class VWinStr255 : public VSizedString<VWinStr255, VWinStr, 255> {};
