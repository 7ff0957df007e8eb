#pragma once

#include <cstdint>
#include <optional>

namespace rescomp {

/// The Mac byte that the plug-in reads back as this Unicode character, or
/// none when the western Mac character set has no byte for it.
std::optional<uint8_t> MacByteForCharacter(char32_t character);

/// The Unicode character the plug-in reads for a Mac byte; bytes with no
/// printable character answer none.
std::optional<char32_t> CharacterForMacByte(uint8_t byte);

}  // namespace rescomp
