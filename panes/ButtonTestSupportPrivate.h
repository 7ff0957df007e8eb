#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VPane.h"
#include "platform/core/Timeline.h"
#include "testing/panes/PaneHarness.h"

// What the tests of check boxes, push buttons and menu buttons share: the
// button fixtures (ids 180 to 199) with the window's commands loaded from
// them, and presses scripted on the timeline.
namespace button_testing {

// The fixtures' command list and its commands.
constexpr int16_t kButtonCommands = 180;
constexpr int16_t kNoKeyBindings = 199;
constexpr int32_t kCheck = 30;
constexpr int32_t kTri = 31;
constexpr int32_t kChoice = 32;
constexpr int32_t kRepeat = 33;
constexpr int32_t kToggle = 34;
constexpr int32_t kPress = 35;
constexpr int32_t kMenu = 36;
constexpr int32_t kCloseItem = 37;
constexpr int32_t kOtherItem = 38;
constexpr int32_t kGroup = 20;
constexpr int32_t kOne = 21;
constexpr int32_t kTwo = 22;
constexpr int32_t kThree = 23;

// Templates.
constexpr int16_t kCheckUntitled = 180;
constexpr int16_t kCheckTitled = 181;
constexpr int16_t kCheckWide = 182;
constexpr int16_t kCheckReference = 183;
constexpr int16_t kCheckMixed = 184;
constexpr int16_t kButtonIcon = 180;
constexpr int16_t kButtonIconTitle = 181;
constexpr int16_t kButtonTitle = 182;
constexpr int16_t kButtonRepeat = 183;
constexpr int16_t kButtonToggle = 184;
constexpr int16_t kButtonIconList = 185;
constexpr int16_t kButtonIconListNoOn = 186;
constexpr int16_t kButtonWideIcon = 187;
constexpr int16_t kButtonIconOnly = 188;
constexpr int16_t kButtonByteList = 189;
constexpr int16_t kButtonLongList = 190;
constexpr int16_t kButtonOddList = 191;
constexpr int16_t kButtonGroupOne = 192;
constexpr int16_t kButtonGroupTwo = 193;
constexpr int16_t kButtonGroupThree = 194;
constexpr int16_t kButtonLarge = 195;
constexpr int16_t kMenuButtonFile = 180;
constexpr int16_t kMenuButtonUntitled = 181;
constexpr int16_t kMenuButtonReference = 182;
constexpr int16_t kMenuButtonColors = 183;
constexpr int16_t kMenuButtonNoMenu = 184;
constexpr int16_t kAbsentTemplate = 199;

// The colour icons: solid squares (16 x 16) but the wide one (24 x 12).
constexpr int16_t kCicnMain = 180;
constexpr int16_t kCicnOn = 181;
constexpr int16_t kCicnMixed = 182;
constexpr int16_t kCicnDisabled = 183;
constexpr int16_t kCicnWide = 184;
constexpr uint32_t kMainColor = 0xFF0000;      // blue, 0x00BBGGRR
constexpr uint32_t kOnColor = 0x00A000;        // green
constexpr uint32_t kMixedColor = 0xC000C0;     // purple
constexpr uint32_t kDisabledColor = 0x008080;  // olive
constexpr int32_t kIconSide = 16;

/// One pane world over the button fixtures: the window's commands are the
/// fixtures' list.
class ButtonWorld {
 public:
  explicit ButtonWorld(int16_t look = kAppearanceCop) : h(look) {
    h.Window().LoadCommands(File(), kButtonCommands, kNoKeyBindings);
  }

  static VResourceFile* File() { return GetPlugInResourceFile(); }
  VCommand* Command(int32_t number) { return h.Window().FindCommand(number); }
  int32_t Value(int32_t number) { return Command(number)->GetLongValue(); }

  /// The window's port, handed back when the world's scope for it ends.
  class Port {
   public:
    explicit Port(pane_testing::TestWindowPane& window) : window_(window), port_(window.GetPort()) {}
    ~Port() { window_.Flush(); }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    VGraphicsPort* operator->() const { return port_; }
    VGraphicsPort* Get() const { return port_; }

   private:
    pane_testing::TestWindowPane& window_;
    VGraphicsPort* port_;
  };

  /// The width of a text in a font code of the window's look, as the font
  /// model measures it.
  int32_t TextWidth(int32_t fontCode, const char* text) {
    Port port(h.Window());
    port->SetFontByCode(fontCode);
    VUniStr255 string;
    string.SetFromWinCString(text);
    return static_cast<int32_t>(port->TextWidth(string));
  }
  int32_t LineHeight(int32_t fontCode) {
    Port port(h.Window());
    port->SetFontByCode(fontCode);
    return port->GetLineHeight();
  }

  /// A press at the pane-local point: the mouse goes down there as the
  /// first step of the script, `then` adds the rest (the release comes
  /// when the script runs out), and the click goes to the window.
  void Press(VPane& pane, int32_t x, int32_t y,
             const std::function<void(standin::Timeline&)>& then = {}) {
    const w32::POINT at = h.ScreenPoint(pane, x, y);
    h.input.Press(at.x, at.y);
    if (then) then(h.input);
    h.Click(pane, x, y);
  }
  /// The screen point of a pane-local point, for scripts.
  w32::POINT At(VPane& pane, int32_t x, int32_t y) { return h.ScreenPoint(pane, x, y); }

  /// The codes of the messages that reached the window, in order; the
  /// framework's own (negative) ones left out.
  std::vector<int32_t> Commands() {
    std::vector<int32_t> codes;
    for (const auto& message : h.Window().messages) {
      if (message.code > 0) codes.push_back(message.code);
    }
    return codes;
  }
  void ClearMessages() { h.Window().messages.clear(); }

  pane_testing::PaneHarness h;
};

}  // namespace button_testing
