/*
 * Turns a colour number, red in its low byte, into markup text. HtmlColorName splits off the three
 * components, searches the shared table for an exact match and otherwise builds the hexadecimal
 * form with AppendHex.
 */
#include "document/formats/HtmlColorNames.h"

#include "document/formats/HtmlColorTablePrivate.h"

namespace {

constexpr uint32_t kComponentMask = 0xFF;
constexpr int32_t kGreenShift = 8;
constexpr int32_t kBlueShift = 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& text, uint8_t component) {
  // The high nibble goes first and both digits are written, so 5 becomes "05" and the form keeps
  // its six digits.
  text += kHexDigits[component >> 4];
  text += kHexDigits[component & 0x0F];
}

}  // namespace

std::string HtmlColorName(uint32_t color, bool quoted) {
  const auto red = static_cast<uint8_t>(color & kComponentMask);
  const auto green = static_cast<uint8_t>(color >> kGreenShift & kComponentMask);
  const auto blue = static_cast<uint8_t>(color >> kBlueShift & kComponentMask);
  // The list is short and alphabetical; the first match decides between
  // two names of one colour.
  for (const html_colors::ColorEntry& entry : html_colors::kColors) {
    if (entry.red == red && entry.green == green && entry.blue == blue) return entry.name;
  }
  std::string text;
  if (quoted) text += '"';
  text += '#';
  AppendHex(text, red);
  AppendHex(text, green);
  AppendHex(text, blue);
  if (quoted) text += '"';
  return text;
}
