/*
 * Checks the three choice buttons from the outside: they are built from templates, bound to
 * commands, painted, clicked, cloned and deleted, then judged by window pixels, popup records and
 * the messages the window receives. A command's value travels to the swatch on a paint, and a menu
 * choice travels back as a message that may change the value. The paint tests keep one order: make
 * the button, move it to the fixed place, invalidate, update, and only then read pixels. A menu
 * choice has to be arranged before the click, because the menu runs inside it. The list tests
 * share one harness through a fixture; the other tables build a fresh one for each case.
 */
#include "panes/VChoiceButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "panes/VPaneGuard.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/win32/Menus.h"
#include "testing/panes/RecordingLook.h"

namespace vchoice_button_test {

namespace {

using choice_testing::ChoiceHarness;
using pane_testing::ScopedRecordingLook;
using w32::hooks::MenuChoice;

// Template 211: 40 x 20 at (10, 170), no icon: the swatch box is (3, 3) and
// 34 x 14 inside it. Template 213: 60 x 20 with the line menu.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 170;
// The box is inset by 3 on each side, which puts it at (13, 173) in the window for a button at
// (10, 170).
constexpr int32_t kBoxLeft = kLeft + 3;
constexpr int32_t kBoxTop = kTop + 3;
// A button 20 high less 3 above and 3 below.
constexpr int32_t kBoxHeight = 14;
// Colour codes of the look, not colours: ColorOf turns them into the pixel values to compare with.
constexpr int32_t kInkCode = 10;
constexpr int32_t kShadeCode = 2;
constexpr uint32_t kWhite = 0xFFFFFF;
// Red sits in the low byte, following the 0x00BBGGRR order of the colour values.
constexpr uint32_t kPureRed = 0x0000FF;
// PAT# 9000's second pattern, a grey of 7 pixels in 8.
constexpr uint8_t kSecondPattern[8] = {0x7F, 0xF7, 0x7F, 0xF7, 0x7F, 0xF7, 0x7F, 0xF7};

// Selects the subclass under test, and through CommandOf the command that goes with it.
enum class Kind { kColor, kPattern, kList };

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kColor: return "colour";
    case Kind::kPattern: return "pattern";
    case Kind::kList: return "list";
  }
  return "";
}

// The command a template of this kind binds by itself. Tests also pass it explicitly when a button
// of one kind is built from the template of another.
int32_t CommandOf(Kind kind) {
  switch (kind) {
    case Kind::kColor: return choice_testing::kFillColor;
    case Kind::kPattern: return choice_testing::kFillPattern;
    case Kind::kList: return choice_testing::kLineWidth;
  }
  return 0;
}

// A command of 0 leaves the binding to the template; any other number takes the place of the
// template's command.
VChoiceButton* MakeButton(ChoiceHarness& h, Kind kind, int16_t templateId, int32_t command) {
  VResourceFile* file = ChoiceHarness::File();
  switch (kind) {
    case Kind::kColor: return h.Make<VColorChoiceButton>(file, templateId, command);
    case Kind::kPattern: return h.Make<VPatternChoiceButton>(file, templateId, command);
    case Kind::kList: return h.Make<VListChoiceButton>(file, templateId, command);
  }
  // Reached only by a value outside the enumeration, as every enumerator returns above.
  return nullptr;
}

// Asks the look for the colour, so the expected pixels follow the look instead of repeating its
// values here.
uint32_t ColorOf(int32_t code) { return GetLook(kAppearanceCop)->GetColor(code); }

/// Which pixels of a window rectangle have the colour, row by row.
std::vector<bool> Mask(ChoiceHarness& h, int32_t left, int32_t top, int32_t width, int32_t height,
                       uint32_t color) {
  std::vector<bool> mask;
  for (const uint32_t pixel : h.Pixels(left, top, width, height)) mask.push_back(pixel == color);
  return mask;
}

/// The ink of a text drawn as a swatch draws it, in a box of the same size
/// in an empty part of the window.
std::vector<bool> TextMask(ChoiceHarness& h, const char* text, int32_t width, int32_t height) {
  constexpr int32_t kScratch = 400;
  // Wipes the scratch area first, so that ink left there earlier cannot join the mask.
  h.Paint({kScratch, kScratch, kScratch + width, kScratch + height}, kWhite);
  h.Measured([&](VGraphicsPort& port) {
    VUniStr255 string;
    string.SetFromWinCString(text);
    // Font, colour and box size have to match the swatch's own text drawing, or the two masks
    // differ even when the words agree.
    port.SetFontByCode(kFontMessage);
    port.SetTextColor(kInkCode);
    port.DrawTextInRect(string, 1, 1, VRectShape(kScratch, kScratch, width, height), true);
    return 0;
  });
  return Mask(h, kScratch, kScratch, width, height, ColorOf(kInkCode));
}

// True only for a mixture: each pixel is white or the shade, and both occur. A box filled evenly
// with either colour fails, as does one with a stray third colour. How the two are arranged is not
// checked.
bool IsShadedGrey(ChoiceHarness& h, int32_t left, int32_t top, int32_t width, int32_t height) {
  const std::vector<uint32_t> pixels = h.Pixels(left, top, width, height);
  const uint32_t grey = ColorOf(kShadeCode);
  const bool onlyShade = std::all_of(pixels.begin(), pixels.end(),
                                     [&](uint32_t p) { return p == kWhite || p == grey; });
  return onlyShade && std::count(pixels.begin(), pixels.end(), grey) > 0 &&
         std::count(pixels.begin(), pixels.end(), kWhite) > 0;
}

TEST(VChoiceButtonTest, TemplatesSizeTheButtonByItsIcon) {
  struct Case {
    const char* what;
    Kind kind;
    int16_t id;
    int32_t x, y, width, height;
    bool icon;
    int16_t menuId;
  };
  const Case kCases[] = {
      {"colour without icon", Kind::kColor, choice_testing::kColorTemplate, 10, 170, 40, 20,
       false, 0},
      // A 16 x 16 icon: 16 + 4 high, and room for two icons across.
      {"pattern with an icon", Kind::kPattern, choice_testing::kPatternIconTemplate, 60, 170, 38,
       20, true, 0},
      {"list", Kind::kList, choice_testing::kLineTemplate, 110, 170, 60, 20, false,
       choice_testing::kLineMenu},
      {"list with an icon", Kind::kList, choice_testing::kLineIconTemplate, 180, 170, 38, 20,
       true, choice_testing::kLineMenu},
      {"missing", Kind::kColor, choice_testing::kAbsentTemplate, 0, 0, 20, 20, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    // Command 0, so that the binding checked at the end of the loop can come only from the
    // template.
    VChoiceButton* button = MakeButton(h, c.kind, c.id, 0);
    // Starts from -1, which no case expects, so a value that was never written shows up as a
    // mismatch.
    int32_t x = -1, y = -1, width = -1, height = -1;
    button->GetPosition(&x, &y);
    button->GetSize(&width, &height);
    EXPECT_EQ(std::vector<int32_t>({x, y, width, height}),
              std::vector<int32_t>({c.x, c.y, c.width, c.height}));
    EXPECT_EQ(button->GetIcon() != nullptr, c.icon);
    EXPECT_EQ(button->GetMenuId(), c.menuId);
    EXPECT_FALSE(button->CanTakeFocus());
    // The template's command binds when the creator gives none.
    EXPECT_EQ(button->GetCommandId(), c.id == choice_testing::kAbsentTemplate ? 0 : CommandOf(c.kind));
  }
}

TEST(VChoiceButtonTest, SwatchesShowTheChoice) {
  // What the swatch should look like. It selects the check made after the paint, and which of the
  // fields fill, text and thickness has a meaning in the case.
  enum class Expect { kFill, kText, kPattern, kGrey, kLine };
  struct Case {
    const char* what;
    Kind kind;
    std::function<void(VCommand&)> set;
    Expect expect;
    uint32_t fill = 0;            // kFill
    const char* text = nullptr;   // kText
    int32_t thickness = 0;        // kLine
  };
  // The returned setter keeps its own copy of v, because it runs long after this call has ended.
  auto value = [](int32_t v) { return [v](VCommand& c) { c.SetLongValue(nullptr, v, 0); }; };
  // Gives the command three names and then a value that refers to one of them. The high byte marks
  // the value as a name and the rest is the element, counted from 1: 0x01000002 is element 2,
  // "Green".
  auto named = [](int32_t v) {
    return [v](VCommand& c) {
      auto* names = new VTextArray;
      for (const char* name : {"Red", "Green", "Blue"}) {
        VUniStr255 text;
        text.SetFromWinCString(name);
        names->AppendText(text, false);
      }
      c.SetValueProvider(names, false);
      c.SetLongValue(nullptr, v, 0);
    };
  };
  const Case kCases[] = {
      {"colour 0x0000FF is pure red", Kind::kColor, value(0x000000FF), Expect::kFill, kPureRed},
      {"a colour name", Kind::kColor, named(0x01000002), Expect::kText, 0, "Green"},
      // Names count from 1: element 0 names nothing.
      {"colour name 0", Kind::kColor, named(0x01000000), Expect::kGrey},
      {"a null colour", Kind::kColor, [](VCommand& c) { c.SetLongValue(nullptr, 1, 0); c.ClearValue(nullptr, 0); },
       Expect::kGrey},
      {"pattern 1 is none", Kind::kPattern, value(1), Expect::kText, 0, "None"},
      {"pattern 3 draws the second pattern", Kind::kPattern, value(3), Expect::kPattern},
      {"pattern 0", Kind::kPattern, value(0), Expect::kGrey},
      {"pattern beyond the list", Kind::kPattern, value(999), Expect::kGrey},
      {"line 3", Kind::kList, value(3), Expect::kLine, 0, nullptr, 3},
      // At most the box's height less 2.
      {"a line thicker than the box", Kind::kList, value(40), Expect::kLine, 0, nullptr,
       kBoxHeight - 2},
      {"line 0 shows the text of value 0", Kind::kList, value(0), Expect::kText, 0, "None"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    // The list takes its menu from the line template; all have the same box.
    const int16_t id =
        c.kind == Kind::kList ? choice_testing::kLineTemplate : choice_testing::kColorTemplate;
    // The command is passed explicitly because the pattern button is built from the colour
    // template, which would otherwise bind the colour command.
    VChoiceButton* button = MakeButton(h, c.kind, id, CommandOf(c.kind));
    // Templates place their buttons differently (the line template at x = 110), while the box
    // constants hold only for this position.
    button->MoveTo(kLeft, kTop, kRedrawNone);
    int32_t width = 0;
    int32_t height = 0;
    button->GetSize(&width, &height);
    // The width varies with the template: 40 gives a box of 34, and the line template's 60 gives
    // 54.
    const int32_t boxWidth = width - 6;
    // Applied after the button is made, so that the case has the last word: a list button gives a
    // command without a value the value 1 on construction.
    c.set(*h.Command(CommandOf(c.kind)));
    button->Invalidate(kRedrawLater);
    h.Update();
    // Used only for the picture of the box printed when a check fails.
    const w32::RECT box{kBoxLeft, kBoxTop, kBoxLeft + boxWidth, kBoxTop + kBoxHeight};

    switch (c.expect) {
      case Expect::kFill: {
        // The fill must reach every pixel of the box, edges included, so a frame inside it would
        // fail.
        const std::vector<uint32_t> pixels = h.Pixels(kBoxLeft, kBoxTop, boxWidth, kBoxHeight);
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(),
                                [&](uint32_t p) { return p == c.fill; }))
            << h.Art(box);
        break;
      }
      case Expect::kText: {
        const std::vector<bool> expected = TextMask(h, c.text, boxWidth, kBoxHeight);
        // Without any ink in the reference, an empty swatch would match it and the comparison
        // would prove nothing.
        ASSERT_TRUE(std::count(expected.begin(), expected.end(), true) > 0);
        // Compares where the ink lies, not the colour of the background.
        EXPECT_EQ(Mask(h, kBoxLeft, kBoxTop, boxWidth, kBoxHeight, ColorOf(kInkCode)), expected)
            << h.Art(box);
        break;
      }
      case Expect::kPattern: {
        // Framed in ink; inside, each row repeats its pattern byte, the
        // pattern laid from the window's corner.
        const uint32_t ink = ColorOf(kInkCode);
        EXPECT_EQ(h.Pixel(kBoxLeft, kBoxTop), ink);
        EXPECT_EQ(h.Pixel(kBoxLeft + boxWidth - 1, kBoxTop + kBoxHeight - 1), ink);
        // Leaves out the outermost pixel on each side, which belongs to the frame.
        for (int32_t y = kBoxTop + 1; y < kBoxTop + kBoxHeight - 1; ++y) {
          for (int32_t x = kBoxLeft + 1; x < kBoxLeft + boxWidth - 1; ++x) {
            // Window coordinates select the bit, highest bit leftmost. At (16, 176) row 0 is 0x7F
            // and column 0 its top bit, which is clear, so the background is expected; at (17,
            // 176) the next bit is set, so ink.
            const bool set = (kSecondPattern[y % 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(h.Pixel(x, y), set ? ink : ColorOf(0)) << x << ", " << y << h.Art(box);
          }
        }
        break;
      }
      case Expect::kGrey:
        EXPECT_TRUE(IsShadedGrey(h, kBoxLeft, kBoxTop, boxWidth, kBoxHeight)) << h.Art(box);
        break;
      case Expect::kLine: {
        // A single column through the middle of the box is enough to measure the thickness and the
        // vertical position.
        const std::vector<bool> column =
            Mask(h, kBoxLeft + boxWidth / 2, kBoxTop, 1, kBoxHeight, ColorOf(kInkCode));
        std::vector<bool> expected(kBoxHeight, false);
        // Centred, rounding up towards the top: thickness 3 gives (14 - 3) / 2 = 5, so rows 5 to 7
        // are ink; thickness 12 gives rows 1 to 12.
        const int32_t top = (kBoxHeight - c.thickness) / 2;
        std::fill(expected.begin() + top, expected.begin() + top + c.thickness, true);
        EXPECT_EQ(column, expected) << h.Art(box);
        // Across the whole box.
        EXPECT_EQ(h.Pixel(kBoxLeft, kBoxTop + top), ColorOf(kInkCode));
        EXPECT_EQ(h.Pixel(kBoxLeft + boxWidth - 1, kBoxTop + top), ColorOf(kInkCode));
        break;
      }
    }
  }
}

TEST(VChoiceButtonTest, DrawsTheIconAndFramesTheSwatchBesideIt) {
  struct Case {
    const char* what;
    int16_t id;
    int32_t command;  // 0: the template's
    bool enabled;
    // The look's elements in the order they are drawn; the comparison is exact, so an extra or a
    // swapped call fails.
    std::vector<int32_t> elements;
    bool swatch;
    bool yellowIcon;
  };
  const Case kCases[] = {
      {"with an icon", choice_testing::kPatternIconTemplate, 0, true,
       {kElementPushButton, kElementSunkenFrame}, true, true},
      {"disabled", choice_testing::kPatternIconTemplate, 0, false,
       {kElementPushButton, kElementSunkenFrame}, true, false},
      {"without an icon", choice_testing::kColorTemplate, choice_testing::kFillPattern, true,
       {kElementPushButton}, true, false},
      // A command no list knows: the button alone.
      {"unbound", choice_testing::kPatternIconTemplate, 99, true, {kElementPushButton}, false,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    // Value 2 shows pattern 1, because value 1 is taken by "no pattern".
    h.Command(choice_testing::kFillPattern)->SetLongValue(nullptr, 2, 0);
    h.Command(choice_testing::kFillPattern)->SetEnabled(c.enabled, 0);
    VChoiceButton* button = MakeButton(h, Kind::kPattern, c.id, c.command);
    button->MoveTo(kLeft, kTop, kRedrawNone);
    // Installed once the button is in place, so that the calls compared below come from the paint
    // that follows.
    ScopedRecordingLook look(h.Window());
    button->Invalidate(kRedrawLater);
    h.Update();
    std::vector<int32_t> elements;
    for (const auto& call : look.Calls()) elements.push_back(call.element);
    EXPECT_EQ(elements, c.elements);
    int32_t width = 0;
    int32_t height = 0;
    button->GetSize(&width, &height);
    const auto frames = look.CallsOf(kElementSunkenFrame);
    // The recorded frame is relative to the button, unlike the pixel positions. For the 38 x 20
    // button it starts at (21, 3) and is 38 - 3 - 21 = 14 wide and 20 - 6 = 14 high.
    if (!frames.empty()) {
      // From 5 after the 16-pixel icon to 3 before the right edge.
      EXPECT_EQ(std::vector<int32_t>({frames[0].left, frames[0].top, frames[0].width,
                                      frames[0].height}),
                std::vector<int32_t>({21, 3, width - 3 - 21, height - 6}));
    }
    // Pattern 1 is solid ink: the swatch is there or not.
    const int32_t swatchX = frames.empty() ? kLeft + 10 : kLeft + 28;
    // Both sides are truth values: where no swatch is expected, any colour but ink passes.
    EXPECT_EQ(h.Pixel(swatchX, kTop + height / 2) == ColorOf(kInkCode), c.swatch);
    // The paint pot's yellow at (2, 2) + (8, 8), unless greyed or absent.
    EXPECT_EQ(h.Pixel(kLeft + 10, kTop + 10) == 0x00C8FF, c.yellowIcon);
  }
}

TEST(VChoiceButtonTest, AClickPopsTheChoicesUpBelowTheButton) {
  struct Case {
    const char* what;
    Kind kind;
    int32_t command;  // 0: the template's
    bool enabled;
    bool popsUp;
  };
  const Case kCases[] = {
      {"colour", Kind::kColor, 0, true, true},
      {"pattern", Kind::kPattern, 0, true, true},
      {"list", Kind::kList, 0, true, true},
      {"disabled colour", Kind::kColor, 0, false, false},
      {"disabled list", Kind::kList, 0, false, false},
      {"unbound pattern", Kind::kPattern, 99, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(NameOf(c.kind));
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    // Counted before the button exists, so that a menu left behind by the construction or by the
    // click shows in the final count.
    const size_t menusBefore = w32::hooks::LiveMenuCount();
    const int16_t id =
        c.kind == Kind::kList ? choice_testing::kLineTemplate : choice_testing::kColorTemplate;
    VChoiceButton* button = MakeButton(h, c.kind, id, c.command);
    button->MoveTo(kLeft, kTop, kRedrawNone);
    h.Command(CommandOf(c.kind))->SetEnabled(c.enabled, kRedrawLater);
    h.Update();
    // Stays -1 if the chooser never runs, which keeps that apart from a true count of 0.
    int32_t portsOutWhileShown = -1;
    // Runs while the menu is up, the only moment at which the ports in use during tracking can be
    // seen. Choosing nothing keeps commands and messages out of this test.
    h.SetMenuChooser([&](const w32::hooks::PopupRecord&) {
      portsOutWhileShown = h.Window().PortsOut();
      return MenuChoice::Nothing();
    });
    // The click counts as handled in every case, even when the button is disabled or unbound and
    // no menu appears.
    EXPECT_TRUE(h.Click(*button, 5, 5));
    ASSERT_EQ(h.Popups().size(), c.popsUp ? 1U : 0U);
    EXPECT_TRUE(h.Window().messages.empty());
    // What follows describes a menu that was shown, so the cases without one end here.
    if (!c.popsUp) continue;
    int32_t height = 0;
    int32_t width = 0;
    button->GetSize(&width, &height);
    // The menu lines up with the button's left edge and starts at its bottom: for a height of 20
    // that is 190 below the window's screen origin.
    EXPECT_EQ(h.LastPopup()->x, pane_testing::PaneHarness::kScreenX + kLeft);
    EXPECT_EQ(h.LastPopup()->y, pane_testing::PaneHarness::kScreenY + kTop + height);
    // The menu tracked with the window's port back in its place.
    EXPECT_EQ(portsOutWhileShown, 0);
    // Checked again after the click, as the button has to balance its use of the port once the
    // menu has closed.
    EXPECT_EQ(h.Window().PortsOut(), 0);
    EXPECT_EQ(button->GetTipState(), kTipDone);
    // Menus made for the click are gone; the list keeps its own.
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore);
  }
}

// --- The list choice ---------------------------------------------------------------

class ListChoiceTest : public ::testing::Test {
 protected:
  // The cast holds because Kind::kList makes a VListChoiceButton. The update paints what
  // construction left pending, so the tests see only the drawing they cause.
  ListChoiceTest() {
    button_ = static_cast<VListChoiceButton*>(
        MakeButton(h_, Kind::kList, choice_testing::kLineTemplate, 0));
    h_.Update();
  }

  // Read from the command, which holds the choice; the button keeps no copy of the value.
  int32_t Value() { return h_.Command(choice_testing::kLineWidth)->GetLongValue(); }

  ChoiceHarness h_;
  VListChoiceButton* button_ = nullptr;
};

TEST_F(ListChoiceTest, StartsAtValueOneWithTheTextOfValueZero) {
  EXPECT_EQ(Value(), 1);
  EXPECT_EQ(choice_testing::Text(button_->GetDefaultText()), "None");
  ASSERT_NE(button_->GetMenu(), nullptr);
  EXPECT_EQ(button_->GetMenu()->ItemCount(), 5);
}

// Calls HandleMessage directly, without a popup, to separate the two routes: a value sent by the
// button's own menu is consumed and announced anew, everything else reaches the window unchanged.
TEST_F(ListChoiceTest, AValueFromTheMenuIsSetDrawnAndPassedOn) {
  struct Case {
    const char* what;
    bool fromMenu;
    intptr_t argument;
    int32_t value;
    bool redrawn;
    bool passedOnAsIs;
  };
  const Case kCases[] = {
      {"a value", true, 4, 4, true, false},
      {"value 0", true, 0, 0, true, false},
      {"an argument of 100 and above", true, 150, 1, false, true},
      {"another sender", false, 3, 1, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The cases share one button, so each starts again from 1. An expected value of 1 therefore
    // means that the message left the command alone.
    h_.Command(choice_testing::kLineWidth)->SetLongValue(nullptr, 1, 0);
    h_.Update();
    h_.Window().messages.clear();
    // The counter runs on across the cases, so only the difference tells whether this message
    // caused drawing.
    const int32_t checkouts = h_.Window().Checkouts();
    VStreamable* sender = c.fromMenu ? static_cast<VStreamable*>(button_->GetMenu()) : nullptr;
    button_->HandleMessage(sender, choice_testing::kLineWidth, c.argument);
    EXPECT_EQ(Value(), c.value);
    // No update is run after the message, so a port checked out here means that the button drew at
    // once, not on a later paint.
    EXPECT_EQ(h_.Window().Checkouts() - checkouts, c.redrawn ? 1 : 0);
    ASSERT_EQ(h_.Window().messages.size(), 1U);
    const auto& message = h_.Window().messages[0];
    EXPECT_EQ(message.code, choice_testing::kLineWidth);
    // A message passed on keeps its sender and argument. A consumed value is replaced by one from
    // the button with argument 0, so the receiver has to read the new value from the command.
    if (c.passedOnAsIs) {
      EXPECT_EQ(message.sender, sender);
      EXPECT_EQ(message.argument, c.argument);
    } else {
      EXPECT_EQ(message.sender, button_);
      EXPECT_EQ(message.argument, 0);
    }
  }
}

TEST_F(ListChoiceTest, TheMenuMarksTheValueAndItsChoiceBecomesTheValue) {
  h_.Command(choice_testing::kLineWidth)->SetLongValue(nullptr, 3, kRedrawLater);
  h_.Update();
  // Set before the click, since the menu opens and closes within it.
  h_.ChooseMenuItem(MenuChoice::Text("Thick"));
  h_.Click(*button_, 5, 5);
  ASSERT_NE(h_.LastPopup(), nullptr);
  const auto& items = h_.LastPopup()->items;
  ASSERT_EQ(items.size(), 5U);
  // Exactly one item is marked, the one at index 3, which stands for the current value 3.
  for (size_t k = 0; k < items.size(); ++k) EXPECT_EQ(items[k].checked, k == 3) << k;
  EXPECT_EQ(Value(), 4);
  // Must stop the test when it fails, because back() on an empty list is undefined.
  ASSERT_FALSE(h_.Window().messages.empty());
  EXPECT_EQ(h_.Window().messages.back().sender, button_);
  EXPECT_EQ(h_.Window().messages.back().code, choice_testing::kLineWidth);
  EXPECT_EQ(h_.Window().messages.back().argument, 0);
  // Nothing is left to repaint: the new line was drawn while the choice was handled.
  EXPECT_TRUE(h_.UpdateRects().empty());
}

TEST(ListChoiceCopyTest, ACopySharesTheMenuAndTheText) {
  ChoiceHarness h;
  // The template with an icon, so that sharing can be checked for the icon as well as for the
  // menu.
  auto* source = static_cast<VListChoiceButton*>(
      MakeButton(h, Kind::kList, choice_testing::kLineIconTemplate, 0));
  // Clone returns a plain pane pointer; the cast also proves that the copy is a list button.
  auto* copy = dynamic_cast<VListChoiceButton*>(source->Clone(&h.Window(), 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMenu(), source->GetMenu());
  EXPECT_EQ(copy->GetIcon(), source->GetIcon());
  EXPECT_EQ(copy->GetCommandId(), choice_testing::kLineWidth);
  // The text is compared by its content, as each button holds a string of its own.
  EXPECT_EQ(choice_testing::Text(copy->GetDefaultText()), "None");
  // The copy goes first and the source still draws with what they shared.
  copy->Close();
  // The copy owns neither icon nor menu, so deleting it must leave both intact for the source.
  delete copy;
  source->Invalidate(kRedrawLater);
  h.Update();
  EXPECT_NE(source->GetIcon(), nullptr);
}

// --- Liveness -------------------------------------------------------------------------

/// A colour button whose menu is the line menu, so a choice runs a command
/// through the path the colour and pattern menus take.
class MenuChoiceButton : public VColorChoiceButton {
 public:
  using VColorChoiceButton::VColorChoiceButton;

 protected:
  // Makes a new menu on each call, which the caller deletes after the click. It carries the
  // button's command, here the line width, and that is the code the handler in the test waits for.
  VMenu* NewChoiceMenu(VGraphicsPort* port) override {
    return new VResourceMenu(this, port, GetCommandId(), ChoiceHarness::File(),
                             choice_testing::kLineMenu);
  }
};

// The choice is made inside the click, so the button, or the window with the button in it,
// disappears while their own methods are still on the call stack. The test passes only if the code
// that runs after the menu does without them.
TEST(ChoiceButtonLivenessTest, AChosenCommandMayDeleteTheButtonOrCloseTheWindow) {
  enum class Deletes { kButton, kWindow };
  struct Case {
    const char* what;
    bool list;
    Deletes deletes;
  };
  const Case kCases[] = {
      {"a menu made for the click, the button", false, Deletes::kButton},
      {"a menu made for the click, the window", false, Deletes::kWindow},
      {"the list's own menu, the button", true, Deletes::kButton},
      {"the list's own menu, the window", true, Deletes::kWindow},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    const size_t menusBefore = w32::hooks::LiveMenuCount();
    VChoiceButton* button =
        c.list ? static_cast<VChoiceButton*>(h.Make<VListChoiceButton>(
                     ChoiceHarness::File(), choice_testing::kLineTemplate, 0))
               : h.Make<MenuChoiceButton>(ChoiceHarness::File(), choice_testing::kColorTemplate,
                                          choice_testing::kLineWidth);
    // The raw pointer dangles after the click and cannot be asked anything; the guard can still
    // tell whether the pane exists.
    const VPaneGuard guard(button);
    int32_t sent = 0;
    // The button and the case's choice are captured by value; the harness and the counter by
    // reference, as both outlive the click.
    h.Window().onMessage = [&h, &sent, button, deletes = c.deletes](VStreamable*, int32_t code,
                                                                      intptr_t) {
      if (code != choice_testing::kLineWidth) return false;
      // Counted before anything is deleted, because the captures may be gone afterwards.
      ++sent;
      // Nothing of the handler is read after: it may go with the window.
      if (deletes == Deletes::kButton) {
        button->Close();
        delete button;
      } else {
        // Takes the button along with the window, as the guard confirms after the click.
        h.DropWindow();
      }
      return true;
    };
    h.ChooseMenuItem(MenuChoice::Text("Thin"));
    h.Click(*button, 5, 5);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(guard.IsAlive());
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore);
    // The window survives in this case and would keep a handler that refers to the deleted button
    // and to sent, which is destroyed before the harness. In the other case the handler went with
    // the window.
    if (c.deletes == Deletes::kButton) h.Window().onMessage = nullptr;
  }
}

}  // namespace

}  // namespace vchoice_button_test
