/*
 * Tests the pop-up grid of line styles and the button that opens it. The popup turns a mouse
 * position into an item, repaints the items as the mouse moves, and stores the chosen item as the
 * value of the command; the button shows that value as a swatch and opens the popup on a click.
 * Drawing is checked by recording GDI calls and comparing them with calls made directly through
 * the same port. The port must be flushed before a recording is read, so that drawing still held
 * back is counted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/LineStyleControls.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VPane.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Menus.h"
#include "testing/CurrentPort.h"
#include "testing/panes/MenuShot.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TestWindowPane.h"

namespace line_style_controls_test {

namespace {

using pane_testing::PaneHarness;
using w32::hooks::GdiCallCapture;
using w32::hooks::GdiCallEntry;

// testing/fixtures/PanesLineStyle.r: 'XCOM' and 'XKEY' 280 with command 60
// "Line style" and 61 bound to nothing; 'XCCH' 281, the button of command
// 60 at (10, 200), 60 x 20.
constexpr int16_t kCommands = 280;
constexpr int16_t kButtonTemplate = 281;
constexpr int32_t kLineStyle = 60;
constexpr int32_t kButtonLeft = 10;
constexpr int32_t kButtonTop = 200;
constexpr int32_t kButtonHeight = 20;

// A window with the test's commands loaded. Command gives the one that popup and button share, and
// through it a test sets the value beforehand and reads the result afterwards.
class LineStyleHarness : public PaneHarness {
 public:
  LineStyleHarness() {
    Window().LoadCommands(GetPlugInResourceFile(), kCommands, kCommands);
    Update();
  }
  VCommand* Command() { return Window().FindCommand(kLineStyle); }
};

// A rectangle painted on the device, with the colour of the brush it was
// painted with.
struct Paint {
  int64_t color, left, top, right, bottom;
  bool operator==(const Paint&) const = default;
};

// Rectangle calls name their brush by handle, and handles differ between two recordings. The map
// replaces each handle with the colour it was created with, so two lists of paints can be
// compared. A brush created before the recording began is not in the map and comes out as colour
// 0.
std::vector<Paint> PaintsOf(const GdiCallCapture& capture) {
  std::map<uint32_t, int64_t> brushes;
  std::vector<Paint> paints;
  for (const GdiCallEntry& call : capture.Calls()) {
    if (call.name == "CreateSolidBrush") {
      brushes[static_cast<uint32_t>(call.result)] = call.args[0];
    } else if (call.name == "Rectangle") {
      paints.push_back(Paint{brushes[call.brush], call.args[1], call.args[2], call.args[3],
                             call.args[4]});
    }
  }
  return paints;
}

TEST(LineStylePopupTest, TheItemUnderAPointIsItsTwelvePixelBand) {
  // Height is the menu's height, x and y the mouse position in it, and item the expected answer,
  // with 0 for none.
  struct Case {
    const char* name;
    int32_t height, x, y;
    int32_t item;
  };
  // The item is y divided by 12, plus 1: 11 gives item 1 and 12 gives item 2. The right and bottom
  // edges still count as inside, so y 144 would give 13 and is held at 12, as is y 150 in a menu
  // 200 high. One pixel beyond an edge gives 0.
  const Case kCases[] = {
      {"first pixel", 144, 0, 0, 1},
      {"last pixel of item 1", 144, 30, 11, 1},
      {"first pixel of item 2", 144, 30, 12, 2},
      {"last pixel of item 12", 144, 30, 143, 12},
      {"the menu's bottom edge", 144, 60, 144, 12},
      {"below item 12 in a taller menu", 200, 30, 150, 12},
      {"above the menu", 144, 30, -1, 0},
      {"left of the menu", 144, -1, 30, 0},
      {"right of the menu", 144, 61, 30, 0},
      {"below the menu", 144, 30, 145, 0},
  };
  LineStyleHarness h;
  LineStylePopup popup(&h.Window(), nullptr, kLineStyle);
  VGraphicsPort* port = h.Window().GetPort();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A number that no item has, so the check below also notices if the output is left unwritten.
    int32_t under = -5;
    // From the item itself: nothing to repaint.
    EXPECT_EQ(popup.TrackItemAt(port, 60, c.height, c.x, c.y, c.item, &under), c.item);
    EXPECT_EQ(under, c.item);
  }
  h.Window().Flush();
}

TEST(LineStylePopupTest, MovingRepaintsTheOldItemPlainAndTheNewOneHighlighted) {
  // Current is the item highlighted before the move, and painted lists the bands that must be
  // redrawn, in order.
  struct Case {
    const char* name;
    int32_t current, y;
    std::vector<std::pair<int32_t, int32_t>> painted;  // (item, colour code)
  };
  // Code 33 is the plain background and 34 the highlight. At y 50 the mouse is over item 5, as 50
  // / 12 is 4, so item 3 goes plain before item 5 lights up. Leaving the menu clears the old item,
  // and staying on one paints nothing.
  const Case kCases[] = {
      {"from item 3 to item 5", 3, 50, {{3, 33}, {5, 34}}},
      {"from none to item 1", 0, 5, {{1, 34}}},
      {"from item 12 out of the menu", 12, -1, {{12, 33}}},
      {"staying on item 4", 4, 40, {}},
  };
  LineStyleHarness h;
  LineStylePopup popup(&h.Window(), nullptr, kLineStyle);
  VGraphicsPort* port = h.Window().GetPort();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Paint> painted;
    {
      GdiCallCapture capture;
      popup.TrackItemAt(port, 60, 144, 30, c.y, c.current, nullptr);
      port->Flush();
      painted = PaintsOf(capture);
    }
    std::vector<Paint> expected;
    {
      GdiCallCapture capture;
      // The same bands are painted by hand through the same port, so the comparison does not
      // depend on how the port turns a rectangle into GDI coordinates. Item 3, for example, starts
      // at y 24.
      for (const auto& [item, code] : c.painted) {
        port->SetPaintColor(code);
        port->PaintRect(0, 12 * (item - 1), 60, 12);
      }
      port->Flush();
      expected = PaintsOf(capture);
    }
    EXPECT_EQ(painted, expected);
    // The two lists could agree and both be wrong about the colour, so it is also checked against
    // the standard table. The loop stops at the shorter list because a failed EXPECT above does
    // not end the test.
    for (size_t i = 0; i < painted.size() && i < c.painted.size(); ++i) {
      EXPECT_EQ(painted[i].color, StandardColor(c.painted[i].second));
    }
  }
  h.Window().Flush();
}

TEST(LineStylePopupTest, ChoosingSetsTheValueAndTellsTheOwnerUnlessItIsTheValue) {
  // Tells what value the command holds before the choice: none, a long or a real.
  enum class Start { kNone, kLong, kReal };
  struct Case {
    const char* name;
    Start start;
    double startValue;
    int32_t chosen;
    bool sends;
  };
  // The comparison is with the command's value as a 32-bit integer. A real 5 does not count as 5
  // but as -1, so choosing 5 over it sends a message and choosing -1 over a real does not.
  const Case kCases[] = {
      {"the current value", Start::kLong, 5, 5, false},
      {"another value", Start::kLong, 3, 5, true},
      {"without a value", Start::kNone, 0, 5, true},
      {"over a real of the same number", Start::kReal, 5, 5, true},
      // A value that is no 32-bit integer counts as -1.
      {"-1 over a real", Start::kReal, 2.5, -1, false},
      {"-1 without a value", Start::kNone, 0, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LineStyleHarness h;
    VCommand* command = h.Command();
    ASSERT_NE(command, nullptr);
    if (c.start == Start::kLong) {
      VLong value(static_cast<int32_t>(c.startValue));
      command->SetValue(nullptr, &value, false, kRedrawNone);
    } else if (c.start == Start::kReal) {
      VReal value(c.startValue);
      command->SetValue(nullptr, &value, false, kRedrawNone);
    }
    // Drops whatever the setup sent, so the messages counted below come from the choice alone.
    h.Window().messages.clear();
    LineStylePopup popup(&h.Window(), nullptr, kLineStyle);
    popup.ChooseItem(c.chosen);
    const auto messages = h.MessagesOf(kLineStyle);
    if (!c.sends) {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].sender, &popup);
    EXPECT_EQ(messages[0].argument, c.chosen);
    ASSERT_NE(command->GetValue(), nullptr);
    // The value must now be a long, also where a real stood before; the number alone would not
    // show that.
    EXPECT_EQ(command->GetValue()->GetKind(), kLongKind);
    EXPECT_EQ(command->GetLongValue(), c.chosen);
  }
}

// Through the menu user: the popup measures and draws the grid in its
// window, and a hover that closes without a choice chooses the item under
// the mouse.
TEST(LineStylePopupTest, AHoverOverAnItemClosedWithoutAChoiceChoosesIt) {
  LineStyleHarness h;
  CurrentPort current;
  LineStylePopup popup(&h.Window(), nullptr, kLineStyle);
  h.Window().messages.clear();
  // Item 3 is the band from y 24 to 36.
  h.ChooseMenuItem(w32::hooks::MenuChoice::Hover({}, {{0, {30, 30}}}));
  popup.PopUp(200, 150, false);
  ASSERT_NE(h.LastPopup(), nullptr);
  // The menu itself reports no choice, so the 3 expected below can only come from the mouse
  // position: y 30 lies in the third band, as 30 / 12 is 2.
  EXPECT_EQ(h.LastPopup()->chosen, 0u);
  ASSERT_EQ(h.LastPopup()->windows.size(), 1u);
  const w32::RECT& shown = h.LastPopup()->windows[0].rect;
  EXPECT_EQ(shown.right - shown.left, LineStylePopup::kItemWidth);
  EXPECT_EQ(shown.bottom - shown.top, LineStylePopup::kItemHeight * LineStylePopup::kItemCount);
  EXPECT_TRUE(pane_testing::ShotMatchesReference(h.LastPopup()->windows[0], "line-style-popup"));
  EXPECT_EQ(h.Command()->GetLongValue(), 3);
  const auto messages = h.MessagesOf(kLineStyle);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].argument, 3);
  // The popup must not keep the native menu after it has closed.
  EXPECT_EQ(popup.GetNativeMenu(), 0u);
}

// The drawing calls of a capture with their arguments; handles of pens and
// brushes are left out, so two drawings of the same lines compare equal.
std::vector<std::pair<std::string, std::vector<int64_t>>> DrawingOf(const GdiCallCapture& capture) {
  // Calls that select or delete objects are not in this set, as they say nothing about what
  // appears on the screen.
  static const std::set<std::string> kDrawing = {"ExtCreatePen", "MoveToEx", "LineTo",
                                                 "Rectangle", "TextOutW"};
  std::vector<std::pair<std::string, std::vector<int64_t>>> calls;
  for (const GdiCallEntry& call : capture.Calls()) {
    if (kDrawing.count(call.name) != 0) calls.emplace_back(call.name, call.args);
  }
  return calls;
}

// The swatch box (10, 4, 40, 12); samples are drawn in red 10 two pixels in
// from its sides.
TEST(LineStyleButtonTest, TheSwatchShowsTheKindOfTheValueOrShadesWithoutOne) {
  enum class Show { kShade, kSample, kNothing };
  struct Case {
    const char* name;
    bool hasValue;
    int32_t value;
    Show show;
  };
  // The value 257 does not fit in a byte. Cut to eight bits it would be 1 and would draw the
  // sample of kind 1, so the button has to check the range before it narrows the value.
  const Case kCases[] = {
      {"no value", false, 0, Show::kShade},
      {"kind 1", true, 1, Show::kSample},
      {"kind 9", true, 9, Show::kSample},
      {"past a kind byte", true, 257, Show::kNothing},
  };
  const VRectShape box(10, 4, 40, 12);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LineStyleHarness h;
    auto* button = new LineStyleButton(&h.Window(), kLineStyle);
    if (c.hasValue) {
      VLong value(c.value);
      h.Command()->SetValue(nullptr, &value, false, kRedrawNone);
    }
    VGraphicsPort* port = h.Window().GetPort();
    GdiCallCapture drawn;
    button->DrawSwatch(port, box);
    port->Flush();
    // Copied out before the expected drawing starts, because the first recording is still in scope
    // while the second one runs.
    const auto swatch = DrawingOf(drawn);
    GdiCallCapture expected;
    if (c.show == Show::kShade) port->ShadeRect(box);
    if (c.show == Show::kSample) {
      // The box is 40 wide from x 10, so two pixels off either side leave a sample 36 wide from x
      // 12.
      BorderSpec(static_cast<uint8_t>(c.value), 10, 0, 0).DrawSample(*port, 12, 4, 36, 12);
    }
    port->Flush();
    EXPECT_EQ(swatch, DrawingOf(expected));
    // Two empty drawings would also compare equal. This makes sure that shading and samples really
    // draw something, and that a value out of range draws nothing.
    EXPECT_EQ(swatch.empty(), c.show == Show::kNothing);
    h.Window().Flush();
  }
}

TEST(LineStyleButtonTest, AClickPopsThePopupUpBelowTheButton) {
  struct Case {
    const char* name;
    bool enabled;
    bool popsUp;
  };
  const Case kCases[] = {
      {"enabled", true, true},
      {"disabled", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LineStyleHarness h;
    // Taken before the button exists and compared after the click, so a native menu left behind by
    // button or popup shows up as a difference.
    const size_t menusBefore = w32::hooks::LiveMenuCount();
    VGraphicsPort* port = h.Window().GetPort();
    auto* button =
        new LineStyleButton(&h.Window(), port, GetPlugInResourceFile(), kButtonTemplate, 0);
    h.Window().Flush();
    h.Command()->SetEnabled(c.enabled, kRedrawNone);
    h.Update();
    // The menu closes without a choice, which leaves the position and the clean-up as the things
    // under test.
    h.SetMenuChooser([](const w32::hooks::PopupRecord&) { return w32::hooks::MenuChoice::Nothing(); });
    // The click counts as handled for a disabled button as well; what differs is that no popup
    // opens.
    EXPECT_TRUE(h.Click(*button, 5, 5));
    ASSERT_EQ(h.Popups().size(), c.popsUp ? 1U : 0U);
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore);
    if (!c.popsUp) continue;
    // The popup's corner is the button's lower left corner in screen coordinates: 10 across and
    // 200 + 20 = 220 down from the window's origin.
    EXPECT_EQ(h.LastPopup()->x, PaneHarness::kScreenX + kButtonLeft);
    EXPECT_EQ(h.LastPopup()->y, PaneHarness::kScreenY + kButtonTop + kButtonHeight);
    EXPECT_EQ(h.Window().PortsOut(), 0);
  }
}

}  // namespace

}  // namespace line_style_controls_test
