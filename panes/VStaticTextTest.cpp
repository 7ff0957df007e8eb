/*
 * Checks the text pane by its geometry and by the pixels it leaves in a harness window. A test
 * makes the pane from a template, gives the caption command a value, lets the window update and
 * then scans the pane's inside with InkOf. Expected glyph positions come from letters drawn alone
 * elsewhere in the same window, and the last test also records which look elements were requested.
 */
#include "panes/VStaticText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "testing/panes/RecordingLook.h"

namespace vstatic_text_test {

namespace {

using choice_testing::ChoiceHarness;
using pane_testing::ScopedRecordingLook;

// These repeat the place, size and tab width that kTextTemplate is expected to give, in window
// coordinates; the first test compares them with the pane itself.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 20;
constexpr int32_t kTabWidth = 50;
// Measured from the pane's top: the height of 20 less the 3 pixels that the pane leaves under the
// baseline.
constexpr int32_t kBaseline = 17;
constexpr int32_t kEnabledCode = 25;
constexpr int32_t kDisabledCode = 29;
// The pane ends at x 210 and y 30, so letters drawn from (300, 300) cannot mix with its ink.
constexpr int32_t kScratchLeft = 300;
constexpr int32_t kScratchBaseline = 300;

// Sets the value on the command, not on the pane, since the pane reads its text from the command
// when it draws.
void SetText(ChoiceHarness& h, const char* text) {
  VUniStr255 value;
  value.SetFromWinCString(text);
  h.Command(choice_testing::kCaption)->SetTextValue(nullptr, value, kRedrawLater);
}

/// Window columns holding a pixel that is neither the background nor the
/// frame, between the frame's sides, and the rows they lie in.
struct Ink {
  std::vector<int32_t> columns;
  int32_t top = INT32_MAX;
  int32_t bottom = INT32_MIN;
};

// Compares each inner pixel with one background sample at (202, 20), so the text under test must
// end short of that point. The scan leaves out 3 pixels at each side and 2 at the top and bottom
// to keep clear of the frame. Without ink, columns is empty and top and bottom keep their extreme
// starting values, so callers check columns first.
Ink InkOf(ChoiceHarness& h) {
  // The middle of the pane's right end holds only the background.
  const uint32_t background = h.Pixel(kLeft + kWidth - 8, kTop + kHeight / 2);
  Ink ink;
  for (int32_t x = kLeft + 3; x < kLeft + kWidth - 3; ++x) {
    bool any = false;
    for (int32_t y = kTop + 2; y < kTop + kHeight - 2; ++y) {
      if (h.Pixel(x, y) == background) continue;
      any = true;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
    if (any) ink.columns.push_back(x);
  }
  return ink;
}

TEST(VStaticTextTest, TemplatesPlaceAndSizeTheText) {
  struct Case {
    const char* what;
    int16_t id;
    int32_t x, y, width, height, tabWidth;
  };
  // The unsized row tells a template holding zeros from a missing one: only the missing one gets
  // the 60 x 20 default.
  const Case kCases[] = {
      {"sized", choice_testing::kTextTemplate, kLeft, kTop, kWidth, kHeight, kTabWidth},
      {"the head's zeros stand", choice_testing::kUnsizedTextTemplate, 4, 6, 0, 0, 0},
      {"missing", choice_testing::kAbsentTemplate, 0, 0, 60, 20, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    auto* text = h.Make<VStaticText>(ChoiceHarness::File(), c.id, 0);
    // Starts at -1 because 0 is an expected result in some rows; a getter that wrote nothing would
    // otherwise pass.
    int32_t x = -1, y = -1, width = -1, height = -1;
    text->GetPosition(&x, &y);
    text->GetSize(&width, &height);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(text->GetTabWidth(), c.tabWidth);
  }
}

TEST(VStaticTextTest, EachTabStartsTheNextColumnOnTheBaseline) {
  ChoiceHarness h;
  h.Make<VStaticText>(ChoiceHarness::File(), choice_testing::kTextTemplate, 0);
  SetText(h, "a\tb\tc");
  h.Update();

  // Where each letter's ink starts after its pen position, drawn alone in
  // an empty part of the window.
  const char16_t letters[] = {u'a', u'b', u'c'};
  std::vector<int32_t> bearings;
  int32_t ascent = 0;
  h.Measured([&](VGraphicsPort& port) {
    port.SetFontByCode(kFontSmall);
    ascent = port.GetFontAscent();
    for (int32_t k = 0; k < 3; ++k) {
      port.MoveTo(kScratchLeft + k * kTabWidth, kScratchBaseline);
      port.DrawChars(&letters[k], 1, 2);
    }
    return 0;
  });
  for (int32_t k = 0; k < 3; ++k) {
    // One tab width per letter, so each rectangle holds a single glyph: for k = 1 it spans x 350
    // to 400. The background sample is taken 10 pixels left of the first letter.
    const w32::RECT scratch{kScratchLeft + k * kTabWidth, kScratchBaseline - 20,
                            kScratchLeft + (k + 1) * kTabWidth, kScratchBaseline + 8};
    const uint32_t background = h.Pixel(kScratchLeft - 10, kScratchBaseline);
    const std::vector<int32_t> columns = h.InkColumns(scratch, background);
    ASSERT_FALSE(columns.empty());
    // The gap between the pen position and the first inked column, which depends on the font and
    // so is measured instead of written down.
    bearings.push_back(columns.front() - scratch.left);
  }
  const Ink ink = InkOf(h);
  const w32::RECT box{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
  ASSERT_FALSE(ink.columns.empty()) << h.Art(box);
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // The pen position of column k, 5 pixels inside it: 15, 65 and 115. The search below begins 2
    // pixels earlier, so ink slightly left of the pen is still found and compared.
    const int32_t start = kLeft + k * kTabWidth + 5;
    const auto first = std::find_if(ink.columns.begin(), ink.columns.end(),
                                    [&](int32_t x) { return x >= kLeft + k * kTabWidth + 3; });
    ASSERT_NE(first, ink.columns.end()) << h.Art(box);
    EXPECT_EQ(*first, start + bearings[static_cast<size_t>(k)]) << h.Art(box);
  }
  // Letters without descenders sit on the baseline and reach no higher than
  // the font's ascent above it.
  EXPECT_EQ(ink.bottom, kTop + kBaseline - 1) << h.Art(box);
  // The baseline is at window y 27 and the lowest ink row is 26, just above it; an ascent of 10,
  // say, would allow ink up to row 17.
  EXPECT_GE(ink.top, kTop + kBaseline - ascent) << h.Art(box);
}

TEST(VStaticTextTest, TheTextColourFollowsTheEnabledState) {
  struct Case {
    const char* what;
    bool enabled;
    int32_t code;
  };
  const Case kCases[] = {{"enabled", true, kEnabledCode}, {"disabled", false, kDisabledCode}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    h.Make<VStaticText>(ChoiceHarness::File(), choice_testing::kTextTemplate, 0);
    // A solid block of ink: the middle of the letter's stem.
    SetText(h, "IIII");
    h.Command(choice_testing::kCaption)->SetEnabled(c.enabled, kRedrawLater);
    h.Update();
    // The colour is looked up by code, so the test follows the look's palette and holds no RGB
    // value of its own.
    const uint32_t expected = GetLook(kAppearanceCop)->GetColor(c.code);
    const Ink ink = InkOf(h);
    ASSERT_FALSE(ink.columns.empty());
    bool found = false;
    for (const int32_t x : ink.columns) {
      // One exact match is enough, because smoothed glyph edges may blend the text colour with the
      // background.
      for (int32_t y = ink.top; y <= ink.bottom; ++y) found = found || h.Pixel(x, y) == expected;
    }
    EXPECT_TRUE(found) << h.Art({kLeft, kTop, kLeft + kWidth, kTop + kHeight});
  }
}

TEST(VStaticTextTest, DrawsOnlyItsBoxWhenPlainOrWithoutText) {
  struct Case {
    const char* what;
    bool plain;
    const char* text;  // null: the command has no value, or a number
    bool ink;
    // 0 means that no number is set, which lets the "no value" row leave the command untouched.
    int32_t number = 0;
  };
  const Case kCases[] = {
      {"standard", false, "a\tb", true},
      {"plain", true, "a\tb", false},
      {"no value", false, nullptr, false},
      {"an empty text", false, "", false},
      // A value of another kind is drawn as its text.
      {"a number", false, nullptr, true, 42},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    auto* text = h.Make<VStaticText>(ChoiceHarness::File(), choice_testing::kTextTemplate, 0);
    text->SetDrawingStyle(c.plain ? kDrawingPlain : kDrawingStandard);
    if (c.text != nullptr) SetText(h, c.text);
    if (c.number != 0) h.Command(choice_testing::kCaption)->SetLongValue(nullptr, c.number, 0);
    ScopedRecordingLook look(h.Window());
    // The recorder is in place only from the line above, so the redraw is requested here for every
    // row, including the one that sets no value.
    text->Invalidate(kRedrawLater);
    h.Update();
    std::vector<int32_t> elements;
    std::vector<int32_t> states;
    for (const auto& call : look.Calls()) {
      elements.push_back(call.element);
      states.push_back(call.state);
    }
    // Background first, then frame, once each in every row: the frame would be painted over in the
    // other order. Text goes straight to the port and adds no element, so the pixel check below
    // has to detect it.
    EXPECT_EQ(elements, (std::vector<int32_t>{kElementBackground, kElementSunkenFrame}));
    EXPECT_EQ(states, (std::vector<int32_t>{kStateOff, kStateOff}));
    EXPECT_EQ(!InkOf(h).columns.empty(), c.ink);
  }
}

}  // namespace

}  // namespace vstatic_text_test
