/*
 * Draws a command's value as one line of small-font text, split into columns at tab characters.
 * The public constructor hands a temporary template object to the private one, which takes place,
 * size and tab width from it. DrawContent paints the box and, unless the pane is plain, calls
 * DrawColumns, which fetches the command's text anew at each draw, so the pane keeps no copy that
 * could go stale.
 */
#include "panes/VStaticText.h"

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"

namespace {

// Head, a reserved word, the tab width.
constexpr int32_t kTabWidthOffset = 22;
constexpr int32_t kTemplateSize = 24;
constexpr int32_t kDefaultWidth = 60;
constexpr int32_t kDefaultHeight = 20;

constexpr int32_t kTextColorCode = 25;
constexpr int32_t kDisabledTextColorCode = 29;
constexpr int32_t kFirstColumnLeft = 5;
constexpr int32_t kBaselineAboveBottom = 3;
constexpr char16_t kTab = 9;
// Texts are drawn as UTF-16.
constexpr int32_t kUnicodeChars = 2;

}  // namespace

VStaticText::VStaticText(VContainerPane* parent, VGraphicsPort*, VResourceFile* file,
                         int16_t templateId, int32_t commandNumber)
    : VStaticText(parent, VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                  commandNumber) {}

VStaticText::VStaticText(VContainerPane* parent, const VControlTemplate& source,
                         int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  tabWidth_ = source.ReadI16(kTabWidthOffset);
  if (source.IsLoaded()) {
    source.Place(*this, source.GetWidth(), source.GetHeight());
    return;
  }
  source.Place(*this, kDefaultWidth, kDefaultHeight);
}

void VStaticText::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->DrawElement(kElementBackground, kStateOff, 0, 0, width, height, nullptr);
  port->DrawElement(kElementSunkenFrame, kStateOff, 0, 0, width, height, nullptr);
  if (IsPlain()) return;
  DrawColumns(port, height);
}

void VStaticText::DrawColumns(VGraphicsPort* port, int32_t height) {
  VCommand* command = GetCommand();
  if (command == nullptr || command->GetValue() == nullptr) return;
  VUniStr255 text;
  command->GetValue()->GetText(text, nullptr);
  const int32_t length = text.GetLength();
  if (length == 0) return;
  port->SetTextColor(IsEnabled() ? kTextColorCode : kDisabledTextColorCode);
  port->SetFontByCode(kFontSmall);
  const auto* chars = static_cast<const char16_t*>(text.LockChars());
  const int32_t baseline = height - kBaselineAboveBottom;
  int32_t column = 0;
  int32_t start = 0;
  // Runs one step past the last character, so that the end of the text closes the last column as a
  // tab would. For "a\tb" with a tab width of 50, the tab at 1 draws a at x 5 and the end at 3
  // draws b at x 55.
  for (int32_t at = 0; at <= length; ++at) {
    if (at < length && chars[at] != kTab) continue;
    // An empty run draws nothing but still uses up its column: a leading tab moves the text to x
    // 55 at tab width 50.
    if (at > start) {
      port->MoveTo(column * tabWidth_ + kFirstColumnLeft, baseline);
      port->DrawChars(chars + start, at - start, kUnicodeChars);
    }
    ++column;
    start = at + 1;
  }
  text.UnlockChars();
}
