#pragma once

#include <cstdint>

#include "platform/win32/GlobalMemory.h"

// The ANSI code page of the stand-in: Windows code page 1252, a single-byte
// set, so no byte leads a double-byte character.
namespace w32 {

/// Always FALSE: code page 1252 has no lead bytes.
BOOL IsDBCSLeadByte(uint8_t byte);

/// The UTF-16 unit of a code page 1252 byte. The five bytes the code page
/// leaves undefined stand for the control characters of the same value.
char16_t Cp1252ToUnicode(uint8_t byte);
/// The code page 1252 byte of a UTF-16 unit; -1 when the code page has none.
int32_t UnicodeToCp1252(char16_t unit);

}  // namespace w32
