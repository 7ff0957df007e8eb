/*
 * Tests the icon control by its size, its pixels and the calls it makes to a recording look. The
 * harness holds a command whose value selects the icon; a test sets that value, calls Update to
 * make the control draw, then looks at the icon and the window. Live block and object counts show
 * whether replaced icons are deleted. The copy test checks that a clone first shares the source's
 * icon, then makes one of its own and outlives the source.
 */
#include "panes/VIconControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/panes/RecordingLook.h"

namespace vicon_control_test {

namespace {

using choice_testing::ChoiceHarness;
using pane_testing::ScopedRecordingLook;

constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 130;
// The icons' insides: the diamond's green and the triangle's blue.
constexpr uint32_t kDiamondGreen = 0x00A000;
// Blue is the high byte here, as in a Win32 COLORREF.
constexpr uint32_t kTriangleBlue = 0xFF0000;

struct IconSize {
  int32_t width;
  int32_t height;
};
constexpr IconSize kSquare{16, 16};
constexpr IconSize kDiamond{12, 10};

// The default mode lets the next Update draw the change; kRedrawNone is passed where the value is
// set before the control exists.
void SetShape(ChoiceHarness& h, int32_t value, int32_t mode = kRedrawLater) {
  h.Command(choice_testing::kShape)->SetLongValue(nullptr, value, mode);
}

// Starts from -1, so a GetSize that writes nothing cannot pass for an empty pane.
std::pair<int32_t, int32_t> SizeOf(const VPane& pane) {
  int32_t width = -1;
  int32_t height = -1;
  pane.GetSize(&width, &height);
  return {width, height};
}

// Counts exact matches over the pane's whole rectangle, so a pixel of a slightly different shade
// is left out.
int32_t CountColor(ChoiceHarness& h, const VPane& pane, uint32_t color) {
  int32_t x = 0;
  int32_t y = 0;
  pane.GetOrigin(&x, &y);
  const auto [width, height] = SizeOf(pane);
  const std::vector<uint32_t> pixels = h.Pixels(x, y, width, height);
  return static_cast<int32_t>(std::count(pixels.begin(), pixels.end(), color));
}

TEST(VIconControlTest, SizesToTheIconOfTheValueAndTheTitle) {
  struct Case {
    const char* what;
    int16_t id;
    int32_t value;
    int16_t iconId;  // 0: none
    IconSize icon;
    std::string title;
  };
  const Case kCases[] = {
      {"value 5", choice_testing::kUntitledIconTemplate, 5, choice_testing::kDiamondIcon,
       kDiamond, ""},
      {"value 1", choice_testing::kUntitledIconTemplate, 1, choice_testing::kSquareIcon, kSquare,
       ""},
      {"a value of no pair", choice_testing::kUntitledIconTemplate, 7, 0, {0, 0}, ""},
      {"titled", choice_testing::kIconTemplate, 5, choice_testing::kDiamondIcon, kDiamond,
       "Shape"},
      {"titled by reference", choice_testing::kReferenceIconTemplate, 1,
       choice_testing::kSquareIcon, kSquare, "Shapes"},
      // The length byte says 40; the field holds 29 characters after it.
      {"a title cut to its field", choice_testing::kLongTitleIconTemplate, 1, 0, {0, 0},
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ123"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    // The value is set before the control is made, since the constructor picks its icon from it.
    SetShape(h, c.value, kRedrawNone);
    auto* icon = h.Make<VIconControl>(ChoiceHarness::File(), c.id, 0);
    ASSERT_EQ(icon->GetIcon() != nullptr, c.iconId != 0);
    if (c.iconId != 0) {
      EXPECT_EQ(icon->GetIcon()->GetResourceId(), c.iconId);
    }
    VString* title = icon->GetTitle();
    EXPECT_EQ(title != nullptr ? choice_testing::Text(*title) : "", c.title);

    // The icon's margin adds 4 to each dimension: the 12 x 10 diamond gives 16 x 14 and the 16 x
    // 16 square 20 x 20. The template's own minimum is left out of the sum, so templates in this
    // table must not ask for more.
    int32_t width = c.iconId != 0 ? c.icon.width + 4 : 0;
    int32_t height = c.iconId != 0 ? c.icon.height + 4 : 0;
    if (!c.title.empty()) {
      const auto [textWidth, lineHeight] = h.Measured([&](VGraphicsPort& port) {
        // The control's constructor measures with the same font code, so the expected width
        // follows the fonts of the machine instead of a fixed number.
        port.SetFontByCode(kFontBold);
        VUniStr255 text;
        text.SetFromWinCString(c.title.c_str());
        return std::pair<int32_t, int32_t>(static_cast<int32_t>(port.TextWidth(text)),
                                           port.GetLineHeight());
      });
      width += textWidth + 16;
      height = std::max(height, lineHeight + 4);
    }
    // With neither icon nor title both sums are 0, and 16 takes their place.
    EXPECT_EQ(SizeOf(*icon), std::make_pair(width == 0 ? 16 : width, height == 0 ? 16 : height));
    int32_t x = -1;
    int32_t y = -1;
    icon->GetPosition(&x, &y);
    EXPECT_EQ(x, c.id == choice_testing::kLongTitleIconTemplate ? 0 : kLeft);
    EXPECT_EQ(y, c.id == choice_testing::kLongTitleIconTemplate ? 0 : kTop);
  }
}

TEST(VIconControlTest, ReadsOnlyThePairsItsDataHolds) {
  ChoiceHarness h;
  // A count of 4 over two pairs and half of a third.
  auto* icon = h.Make<VIconControl>(ChoiceHarness::File(),
                                    choice_testing::kShortPairsIconTemplate, 0);
  // Two whole pairs and 2 bytes over: 10 / 4 = 2. The value 9 has an icon in the untitled template
  // but none here.
  EXPECT_EQ(icon->CountPairs(), 2);
  EXPECT_EQ(icon->IconIdOf(1), choice_testing::kSquareIcon);
  EXPECT_EQ(icon->IconIdOf(5), choice_testing::kDiamondIcon);
  EXPECT_EQ(icon->IconIdOf(9), 0);

  auto* missing = h.Make<VIconControl>(ChoiceHarness::File(), choice_testing::kAbsentTemplate, 0);
  EXPECT_EQ(SizeOf(*missing), std::make_pair(60, 20));
  EXPECT_EQ(missing->CountPairs(), 0);
}

TEST(VIconControlTest, ANewValueRemakesTheIconAtTheNextDraw) {
  ChoiceHarness h;
  SetShape(h, 5, kRedrawNone);
  auto* icon =
      h.Make<VIconControl>(ChoiceHarness::File(), choice_testing::kUntitledIconTemplate, 0);
  h.Update();
  // Centred in the 16 x 14 box: the diamond's middle at (2 + 6, 2 + 5).
  EXPECT_EQ(h.Pixel(kLeft + 8, kTop + 7), kDiamondGreen);
  // The baseline is taken with the diamond on show. The last step ends with the diamond again, so
  // equal counts mean that no icon was left over.
  const size_t blocksShowing = w32::hooks::LiveBlockCount();
  const size_t objectsShowing = w32::hooks::LiveObjectCount();

  struct Step {
    int32_t value;
    int16_t iconId;  // 0: none
    uint32_t color;
  };
  const Step kSteps[] = {
      {9, choice_testing::kTriangleIcon, kTriangleBlue},
      {7, 0, 0},
      {5, choice_testing::kDiamondIcon, kDiamondGreen},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.value);
    SetShape(h, step.value);
    // The icon stays until the control draws.
    EXPECT_NE(icon->GetIcon(), nullptr);
    h.Update();
    ASSERT_EQ(icon->GetIcon() != nullptr, step.iconId != 0);
    if (step.iconId == 0) {
      EXPECT_EQ(CountColor(h, *icon, kDiamondGreen) + CountColor(h, *icon, kTriangleBlue), 0);
      // Brings the diamond back, because the next step starts by expecting an icon to be present.
      SetShape(h, 5);
      h.Update();
      continue;
    }
    EXPECT_EQ(icon->GetIcon()->GetResourceId(), step.iconId);
    EXPECT_GT(CountColor(h, *icon, step.color), 0);
  }
  // Every icon made on the way went again when the next was made.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocksShowing);
  EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsShowing);
}

TEST(VIconControlTest, DrawsTheStateOfItsValueAndCommand) {
  struct Case {
    const char* what;
    bool enabled;
    bool plain;
    int32_t state;
    int32_t titleState;
  };
  // Value 5 reaches the look as state 5. The plain row is disabled as well, yet expects kStateOff,
  // since the plain style asks neither the command nor the enabled state.
  const Case kCases[] = {
      {"enabled", true, false, 5, 5},
      {"disabled", false, false, kStateDisabled, kStateDisabled},
      {"plain", false, true, kStateOff, kStateOff},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    SetShape(h, 5, kRedrawNone);
    auto* icon = h.Make<VIconControl>(ChoiceHarness::File(), choice_testing::kIconTemplate, 0);
    icon->SetDrawingStyle(c.plain ? kDrawingPlain : kDrawingStandard);
    h.Command(choice_testing::kShape)->SetEnabled(c.enabled, kRedrawLater);
    // Installed after the control is made and before Update, so it records the one draw that the
    // counts below expect.
    ScopedRecordingLook look(h.Window());
    icon->Invalidate(kRedrawLater);
    h.Update();
    const auto backgrounds = look.CallsOf(kElementBackground);
    const auto titles = look.CallsOf(kElementButtonTitle);
    ASSERT_EQ(backgrounds.size(), 1U);
    ASSERT_EQ(titles.size(), 1U);
    EXPECT_EQ(backgrounds[0].state, c.state);
    EXPECT_EQ(look.CallsOf(kElementSunkenFrame).size(), c.plain ? 0U : 1U);
    EXPECT_EQ(titles[0].state, c.titleState);
    EXPECT_EQ(titles[0].title, "Shape");
    // The title follows the icon and its margin.
    EXPECT_EQ(titles[0].left, kDiamond.width + 4);
    // The icon stands at the left when there is a title, upright in the
    // middle; greyed (no green) when disabled.
    const auto [width, height] = SizeOf(*icon);
    // The icon starts at x 0 and (height - 10) / 2 down; adding (6, 5) reaches the middle of the
    // 12 x 10 diamond.
    const uint32_t middle = h.Pixel(kLeft + 6, kTop + (height - kDiamond.height) / 2 + 5);
    EXPECT_EQ(middle == kDiamondGreen, c.enabled || c.plain) << width;
  }
}

}  // namespace

namespace {

TEST(VIconControlCopyTest, ACopySharesTheIconUntilItMakesItsOwn) {
  ChoiceHarness h;
  SetShape(h, 5, kRedrawNone);
  auto* source =
      h.Make<VIconControl>(ChoiceHarness::File(), choice_testing::kUntitledIconTemplate, 0);
  auto* copy = dynamic_cast<VIconControl*>(source->Clone(&h.Window(), 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetIcon(), source->GetIcon());
  // The untitled template pairs the values 1, 5 and 9 with icons.
  EXPECT_EQ(copy->CountPairs(), 3);
  EXPECT_EQ(copy->GetCommandId(), choice_testing::kShape);
  // Moved off the source, so that CountColor on the copy does not count the source's pixels.
  copy->MoveTo(200, 130, kRedrawNone);

  // A new value: each makes an icon of its own, the copy without deleting
  // the one it shared.
  SetShape(h, 9);
  h.Update();
  ASSERT_NE(copy->GetIcon(), nullptr);
  EXPECT_EQ(copy->GetIcon()->GetResourceId(), choice_testing::kTriangleIcon);
  EXPECT_NE(copy->GetIcon(), source->GetIcon());
  EXPECT_GT(CountColor(h, *copy, kTriangleBlue), 0);

  // The source goes first; the copy's icon is its own.
  source->Close();
  delete source;
  // The copy holds its own vectors of pairs, so it can still find the diamond's id once the source
  // is gone.
  SetShape(h, 5);
  h.Update();
  EXPECT_GT(CountColor(h, *copy, kDiamondGreen), 0);
}

}  // namespace

}  // namespace vicon_control_test
