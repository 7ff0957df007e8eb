#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arrays/VValueArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VDropDownList.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

// What the drop-down list tests share: the fixture ids of
// testing/fixtures/PanesDropDown.r, hand-written 'XDRP' images and a
// harness whose window knows the commands the fixtures bind to.
namespace dropdown_testing {

// 'XDRP' fixtures.
constexpr int16_t kWoods = 248;          // TEXT "cedar", "cherry", "dune", "cobalt"
constexpr int16_t kEditableWoods = 249;  // the same, editable, 3 rows
constexpr int16_t kTwelve = 251;         // LONG 1 to 12, 5 rows
constexpr int16_t kFonts = 247;          // FONT
// STR# 260 "Oak", "Birch", "Ash"; STR# 261 named "Shrubs": "Hazel", "Broom".
constexpr int16_t kTrees = 260;

/// Commands 240 to 249, which the fixtures bind to.
constexpr int32_t kFirstCommand = 240;
constexpr int32_t kLastCommand = 249;

using Bytes = std::vector<uint8_t>;

inline std::string Text(VString& text) {
  char buffer[512] = {};
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

/// Element i's text, or the current element's with -1.
inline std::string ElementText(VValueArray& array, int32_t index) {
  VUniStr255 text;
  array.GetText(text, nullptr, index);
  return Text(text);
}

inline std::vector<std::string> ElementTexts(VValueArray& array) {
  std::vector<std::string> texts;
  for (int32_t i = 1; i <= array.Count(); ++i) texts.push_back(ElementText(array, i));
  return texts;
}

inline void PutBE16(Bytes& out, int32_t value) {
  out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

inline void PutBE32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

/// A count byte, the text and zeros: `size` bytes.
inline void PutPascal(Bytes& out, const std::string& text, size_t size,
                      int32_t lengthByte = -1) {
  out.push_back(static_cast<uint8_t>(lengthByte >= 0 ? lengthByte : text.size()));
  for (size_t i = 0; i + 1 < size; ++i) out.push_back(i < text.size() ? text[i] : 0);
}

/// What an 'XDRP' image holds, as the layout documents it.
struct DropImage {
  int32_t command = 0;
  int32_t x = 10;
  int32_t y = 20;
  int32_t width = 120;
  int32_t height = 20;
  std::string title = "List";
  int16_t filter = 0;
  uint32_t source = 0;
  uint8_t rows = 0;
  uint8_t flags = 0;
  std::vector<std::string> items;
  /// The stored count; kItemCount writes the number of items.
  static constexpr int32_t kItemCount = INT32_MIN;
  int32_t count = kItemCount;
  /// Each item's length byte; -1 writes the text's length.
  int32_t itemLengthByte = -1;

  /// Big-endian, as rescomp writes templates: the head (command, x, y,
  /// width, height), title at 20, reserved words at 52 and 54, filter at
  /// 56, source at 58, rows at 62, flags at 63, count at 64, then 66-byte
  /// items (a reserved word and a 64-byte text).
  Bytes Encode() const {
    Bytes out;
    PutBE32(out, static_cast<uint32_t>(command));
    PutBE32(out, static_cast<uint32_t>(x));
    PutBE32(out, static_cast<uint32_t>(y));
    PutBE32(out, static_cast<uint32_t>(width));
    PutBE32(out, static_cast<uint32_t>(height));
    PutPascal(out, title, 32);
    PutBE16(out, 0);
    PutBE16(out, 0);
    PutBE16(out, filter);
    PutBE32(out, source);
    out.push_back(rows);
    out.push_back(flags);
    PutBE16(out, count != kItemCount ? count : static_cast<int32_t>(items.size()));
    for (const std::string& item : items) {
      PutBE16(out, 0);
      PutPascal(out, item, 64, itemLengthByte);
    }
    return out;
  }
};

/// A pane harness whose window has commands 240 to 249. A text field's
/// shared world goes with it.
struct DropDownWorld {
  explicit DropDownWorld(int16_t look = 2) : h(look) {
    for (int32_t number = kFirstCommand; number <= kLastCommand; ++number) {
      VUniStr31 name;
      name.SetFromWinCString(("Command " + std::to_string(number)).c_str());
      h.Window().Commands()->Add(number, name);
    }
  }

  VCommand* Command(int32_t number) { return h.Window().FindCommand(number); }

  /// How many messages of the code the window got.
  int32_t Sent(int32_t code) {
    int32_t count = 0;
    for (const auto& m : h.Window().messages) count += m.code == code ? 1 : 0;
    return count;
  }

  /// A list from the fixture file.
  VDropDownList* Make(int16_t templateId, int32_t command = 0) {
    return new VDropDownList(&h.Window(), nullptr, GetPlugInResourceFile(), templateId,
                             command);
  }

  std::string CommandText(int32_t number) {
    VUniStr255 text;
    VCommand* command = Command(number);
    if (command != nullptr && command->GetValue() != nullptr) {
      command->GetValue()->GetText(text, nullptr);
    }
    return Text(text);
  }

  pane_testing::ScopedSharedWorld sharedWorld;  // before the harness: the panes go first
  pane_testing::PaneHarness h;
};

}  // namespace dropdown_testing
