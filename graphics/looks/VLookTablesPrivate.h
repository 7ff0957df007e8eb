#pragma once

#include <cstddef>
#include <cstdint>

class VString;

// What the three looks share of their colour and font tables.
namespace look_private {

/// The first colour code that names a role rather than a standard colour.
constexpr int32_t kFirstRoleColor = 17;

// Colour codes the looks draw with: standard colours, then roles.
constexpr int32_t kWhite = 0;
constexpr int32_t kBlack = 10;
constexpr int32_t kFace = 17;
constexpr int32_t kLight = 19;
constexpr int32_t kHighlight = 20;
constexpr int32_t kShadow = 21;
constexpr int32_t kDarkShadow = 22;
constexpr int32_t kScrollBar = 23;
constexpr int32_t kText = 25;
constexpr int32_t kWindow = 27;
constexpr int32_t kSelectionText = 28;
constexpr int32_t kGreyText = 29;
constexpr int32_t kSelection = 30;
constexpr int32_t kMenuText = 31;
constexpr int32_t kMenuSelectionText = 32;
constexpr int32_t kMenuBackground = 33;
constexpr int32_t kMenuSelection = 34;

/// A colour from a table of roles whose first entry is kFirstRoleColor;
/// the standard table below it and kNoColor past the table.
uint32_t RoleTableColor(const uint32_t* table, size_t count, int32_t code);

/// A metric from a table of codes 0 up; 0 for a code past it.
template <size_t N>
int32_t TableMetric(const int32_t (&table)[N], int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(N)) return 0;
  return table[code];
}

/// The fixed fonts of the Macintosh and picture-based looks.
bool FixedFont(int32_t code, VString& name, int16_t* size, uint8_t* bold, uint8_t* italic);

/// Fonts 6 and 7, the same in every look.
bool CommonFont(int32_t code, VString& name, int16_t* size, uint8_t* bold, uint8_t* italic);

}  // namespace look_private
