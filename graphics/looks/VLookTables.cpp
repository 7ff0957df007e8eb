/*
 * Finds colours by role code and fonts by font code in constant tables. RoleTableColor searches
 * the role table its caller passes and sends lower codes to the standard colours, while FixedFont
 * and CommonFont run one shared search over two font lists.
 */
#include "graphics/looks/VLookTablesPrivate.h"

#include "foundation/strings/VString.h"
#include "graphics/looks/VLook.h"

namespace look_private {
namespace {

struct FontEntry {
  int32_t code;
  const char* name;
  int16_t size;
  bool bold;
};

constexpr FontEntry kFixedFonts[] = {
    {kFontMenuBar, "Arial", 10, true},
    {kFontSmall, "MS Sans Serif", 8, false},
    {kFontBold, "Arial", 10, true},
    {kFontIconTitle, "MS Sans Serif", 8, false},
    {kFontMessage, "MS Sans Serif", 8, false},
    {kFontSerif, "Times New Roman", 10, false},
    {kFontSans, "Arial", 10, false},
};

constexpr FontEntry kCommonFonts[] = {
    {kFontSerif, "Times New Roman", 10, false},
    {kFontSans, "Arial", 10, false},
};

// Fixed fonts are never italic.
template <size_t N>
bool FontFromTable(const FontEntry (&table)[N], int32_t code, VString& name, int16_t* size,
                   uint8_t* bold, uint8_t* italic) {
  for (const FontEntry& entry : table) {
    if (entry.code != code) continue;
    name.SetFromWinCString(entry.name);
    *size = entry.size;
    *bold = entry.bold ? 1 : 0;
    *italic = 0;
    return true;
  }
  // The outputs are written only on a match, so an unlisted code leaves the caller's values as
  // they were.
  return false;
}

}  // namespace

uint32_t RoleTableColor(const uint32_t* table, size_t count, int32_t code) {
  if (code < kFirstRoleColor) return VLook::StandardTableColor(code);
  // Never negative after the check above. In a table of 20 entries code 36 gives index 19, the
  // last, and code 37 gives 20 and so kNoColor.
  const int64_t index = int64_t{code} - kFirstRoleColor;
  if (index >= static_cast<int64_t>(count)) return VLook::kNoColor;
  return table[index];
}

bool FixedFont(int32_t code, VString& name, int16_t* size, uint8_t* bold, uint8_t* italic) {
  return FontFromTable(kFixedFonts, code, name, size, bold, italic);
}

bool CommonFont(int32_t code, VString& name, int16_t* size, uint8_t* bold, uint8_t* italic) {
  return FontFromTable(kCommonFonts, code, name, size, bold, italic);
}

}  // namespace look_private
