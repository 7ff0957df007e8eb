#pragma once

#include <cstddef>
#include <cstdint>

class VString;

// What the three looks share of their colour and font tables.
namespace look_private {

/// The first colour code that names a role rather than a standard colour.
constexpr int32_t kFirstRoleColor = 17;

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16;
}

/// A colour from a table of roles whose first entry is kFirstRoleColor;
/// the standard table below it and kNoColor past the table.
uint32_t RoleTableColor(const uint32_t* table, size_t count, int32_t code);

/// The fixed fonts of the Macintosh and picture-based looks.
bool FixedFont(int32_t code, VString& name, int16_t* size, uint8_t* bold, uint8_t* italic);

/// Fonts 6 and 7, the same in every look.
bool CommonFont(int32_t code, VString& name, int16_t* size, uint8_t* bold, uint8_t* italic);

}  // namespace look_private
