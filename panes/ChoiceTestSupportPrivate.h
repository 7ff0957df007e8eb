#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VString.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "testing/panes/PaneHarness.h"

// What the tests of the static and choice controls share: the ids of their
// fixtures (testing/fixtures/PanesChoices.r) and a harness whose window
// knows their commands.
namespace choice_testing {

// Commands of 'XCOM' 200.
constexpr int16_t kCommands = 200;
constexpr int16_t kKeyBindings = 200;
constexpr int32_t kCaption = 30;
constexpr int32_t kShape = 31;
constexpr int32_t kFillColor = 32;
constexpr int32_t kFillPattern = 33;
constexpr int32_t kLineWidth = 34;
constexpr int32_t kCheck = 36;
constexpr int32_t kPush = 37;
constexpr int32_t kMenu = 38;
constexpr int32_t kSpare = 39;

// STR# 200: "CAPS", "Shapes"; STR# 201: the progress labels "Loading",
// "Saving the sheet".
constexpr int16_t kTitles = 200;
constexpr int16_t kProgressLabels = 201;

// 'XTXT': 200 command 30 at (10, 10), 200 x 20, tab width 50; 201 all
// zeros at (4, 6).
constexpr int16_t kTextTemplate = 200;
constexpr int16_t kUnsizedTextTemplate = 201;
// 'XKLI': 202 num lock "NUM" at (10, 40) unsized; 203 caps lock untitled
// at (10, 70), 50 x 18; 204 caps lock titled by reference ("CAPS"); 205 a
// length byte of 60 over three characters.
constexpr int16_t kNumLockTemplate = 202;
constexpr int16_t kCapsLockUntitledTemplate = 203;
constexpr int16_t kCapsLockReferenceTemplate = 204;
constexpr int16_t kLockLongTitleTemplate = 205;
// 'XICO' with pairs (1, 128), (5, 129), (9, 130): 206 titled "Shape", 207
// untitled, both at (10, 130); 208 titled by reference ("Shapes") with the
// pair (1, 128); 209 a count of 4 over 2.5 pairs; 210 a title length byte
// of 40 in its 30-byte field.
constexpr int16_t kIconTemplate = 206;
constexpr int16_t kUntitledIconTemplate = 207;
constexpr int16_t kReferenceIconTemplate = 208;
constexpr int16_t kShortPairsIconTemplate = 209;
constexpr int16_t kLongTitleIconTemplate = 210;
// 'XCCH': 211 colour, command 32 at (10, 170), 40 x 20, no icon; 212
// pattern, command 33, icon 200 (16 x 16), unsized; 213 line, command 34,
// 60 x 20, menu 220; 214 line with icon 202 and menu 220.
constexpr int16_t kColorTemplate = 211;
constexpr int16_t kPatternIconTemplate = 212;
constexpr int16_t kLineTemplate = 213;
constexpr int16_t kLineIconTemplate = 214;
// 'XMNU' 220 of command 34: "None" 0, "Hairline" 1, "Thin" 2, "Medium" 3,
// "Thick" 4.
constexpr int16_t kLineMenu = 220;
// 'cicn': 128 16 x 16 red square, 129 12 x 10 green diamond, 130 16 x 15
// blue triangle, 200 to 202 16 x 16.
constexpr int16_t kSquareIcon = 128;
constexpr int16_t kDiamondIcon = 129;
constexpr int16_t kTriangleIcon = 130;

constexpr int16_t kAbsentTemplate = 229;

inline std::string Text(VString& text) {
  char buffer[512] = {};
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

/// A pane harness whose window's commands and key bindings are the choice
/// fixtures'. Cop look unless a test picks another.
class ChoiceHarness : public pane_testing::PaneHarness {
 public:
  explicit ChoiceHarness(int16_t look = kAppearanceCop) : PaneHarness(look) {
    Window().LoadCommands(File(), kCommands, kKeyBindings);
    Update();
  }

  static VResourceFile* File() { return GetPlugInResourceFile(); }
  VCommand* Command(int32_t number) { return Window().FindCommand(number); }

  /// A template control in the window, made with the window's port to
  /// measure with (handed back at once).
  template <typename Control, typename... Args>
  Control* Make(Args&&... args) {
    VGraphicsPort* port = Window().GetPort();
    auto* control = new Control(&Window(), port, std::forward<Args>(args)...);
    if (port != nullptr) Window().Flush();
    return control;
  }

  /// The window's port, out for the call of `measure`.
  template <typename Measure>
  auto Measured(Measure measure) {
    VGraphicsPort* port = Window().GetPort();
    auto answer = measure(*port);
    Window().Flush();
    return answer;
  }

  /// Pixels of a window rectangle, row by row.
  std::vector<uint32_t> Pixels(int32_t left, int32_t top, int32_t width, int32_t height) const {
    std::vector<uint32_t> pixels;
    for (int32_t y = top; y < top + height; ++y) {
      for (int32_t x = left; x < left + width; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
};

}  // namespace choice_testing
