/*
 * Checks the key-lock indicator in a harness window: what it takes from its template, when idling
 * marks it for redraw, and what it draws. Lock keys are toggled through the harness's input
 * timeline, so a test sets the key, runs an idle pass or an update, and then looks at the result.
 * One subclass records the redraw marks, and a recording look captures the draw calls.
 */
#include "panes/VKeyLockIndicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "platform/core/Timeline.h"
#include "testing/panes/RecordingLook.h"

namespace vkey_lock_indicator_test {

namespace {

using choice_testing::ChoiceHarness;
using pane_testing::ScopedRecordingLook;
using standin::Timeline;

/// An indicator that logs the redraw modes it is marked with.
class CountingLock : public VKeyLockIndicator {
 public:
  using VKeyLockIndicator::VKeyLockIndicator;

  // Logs the mark and passes it on, so the window's update area still changes as it would without
  // the log.
  void Invalidate(int32_t mode) override {
    marks.push_back(mode);
    VKeyLockIndicator::Invalidate(mode);
  }

  std::vector<int32_t> marks;
};

/// Turns a lock key's toggle on or off through the timeline, at once.
void Toggle(ChoiceHarness& h, int32_t key, bool on) {
  h.input.Key(key, on);
  h.input.Advance();
}

TEST(VKeyLockIndicatorTest, TemplatesPickTheLockAndSizeToTheTitle) {
  struct Case {
    const char* what;
    int16_t id;
    int32_t lock;
    std::string title;
    int32_t x, y;
    int32_t templateWidth, templateHeight;
  };
  // Where the template's size is 0 x 0 the title alone decides the box. The untitled one has no
  // text width, so its width is the template's 50, and its height is the larger of 18 and the line
  // height.
  const Case kCases[] = {
      {"num lock", choice_testing::kNumLockTemplate, kLockNum, "NUM", 10, 40, 0, 0},
      {"untitled caps lock", choice_testing::kCapsLockUntitledTemplate, kLockCaps, "", 10, 70,
       50, 18},
      {"title by reference", choice_testing::kCapsLockReferenceTemplate, kLockCaps, "CAPS", 10,
       100, 0, 0},
      // The length byte claims 60 characters of a resource that ends after 3.
      {"title cut at the data", choice_testing::kLockLongTitleTemplate, kLockNum, "ABC", 0, 0, 0,
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    // Command number 0 leaves the choice of lock to the template.
    auto* lock = h.Make<VKeyLockIndicator>(ChoiceHarness::File(), c.id, 0);
    EXPECT_EQ(lock->GetLockKind(), c.lock);
    VString* title = lock->GetTitle();
    EXPECT_EQ(title != nullptr ? choice_testing::Text(*title) : "", c.title);
    // Measures the expected title with the same font code the constructor uses, so the test does
    // not depend on the metrics of a particular font.
    const auto [textWidth, lineHeight] = h.Measured([&](VGraphicsPort& port) {
      port.SetFontByCode(kFontMessage);
      VUniStr255 text;
      text.SetFromWinCString(c.title.c_str());
      return std::pair<int32_t, int32_t>(static_cast<int32_t>(port.TextWidth(text)),
                                         port.GetLineHeight());
    });
    // Starts at -1, which no case expects, so a value that was not filled in cannot pass for a
    // real 0.
    int32_t x = -1, y = -1, width = -1, height = -1;
    lock->GetPosition(&x, &y);
    lock->GetSize(&width, &height);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(width, std::max(c.templateWidth, textWidth));
    EXPECT_EQ(height, std::max(c.templateHeight, lineHeight));
  }
}

// With no template to read, the lock still comes from the command number passed in, while position
// and size fall back to (0, 0) and 60 x 20.
TEST(VKeyLockIndicatorTest, MissingTemplateGivesTheDefaultBox) {
  ChoiceHarness h;
  auto* lock = h.Make<VKeyLockIndicator>(ChoiceHarness::File(), choice_testing::kAbsentTemplate,
                                         kLockCaps);
  int32_t x = -1, y = -1, width = -1, height = -1;
  lock->GetPosition(&x, &y);
  lock->GetSize(&width, &height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(lock->GetLockKind(), kLockCaps);
}

// Two indicators watch different keys in one window, which shows that a toggle marks the one
// concerned and leaves the other alone.
TEST(VKeyLockIndicatorTest, OneIdlePassMarksTheIndicatorOfTheToggledKeyOnce) {
  struct Case {
    const char* what;
    int32_t key;
    bool numMarked;
    bool capsMarked;
  };
  const Case kCases[] = {
      {"num lock", Timeline::kNumLock, true, false},
      {"caps lock", Timeline::kCapsLock, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    auto* num = h.Make<CountingLock>(ChoiceHarness::File(), choice_testing::kNumLockTemplate, 0);
    auto* caps =
        h.Make<CountingLock>(ChoiceHarness::File(), choice_testing::kCapsLockReferenceTemplate, 0);
    h.Update();
    // Forgets the marks made up to the first drawing; from here on the log holds what idling adds.
    num->marks.clear();
    caps->marks.clear();

    Toggle(h, c.key, true);
    h.Idle(1);
    EXPECT_EQ(num->marks, c.numMarked ? std::vector<int32_t>{kRedrawLater} : std::vector<int32_t>{});
    EXPECT_EQ(caps->marks,
              c.capsMarked ? std::vector<int32_t>{kRedrawLater} : std::vector<int32_t>{});
    // The mark must also reach the window as an area to update, beyond being logged.
    EXPECT_FALSE(h.UpdateRects().empty());

    // Drawing settles the state. Two more passes with the key unchanged must then add neither
    // marks nor update areas.
    h.Update();
    num->marks.clear();
    caps->marks.clear();
    h.Idle(1);
    h.Idle(1);
    EXPECT_TRUE(num->marks.empty());
    EXPECT_TRUE(caps->marks.empty());
    EXPECT_TRUE(h.UpdateRects().empty());

    // And back off: marked again, once.
    Toggle(h, c.key, false);
    h.Idle(1);
    h.Idle(1);
    // The sum covers both indicators and both passes: one mark from the toggled key's indicator,
    // and none from the second pass.
    EXPECT_EQ(num->marks.size() + caps->marks.size(), 1U);
  }
}

TEST(VKeyLockIndicatorTest, DrawsItsTitleNormalWhileTheKeyIsOnAndGreyedWhileOff) {
  ChoiceHarness h;
  auto* num = h.Make<VKeyLockIndicator>(ChoiceHarness::File(), choice_testing::kNumLockTemplate, 0);
  // Command number 7 is neither of the two locks. This indicator is given a size and a place of
  // its own, so that its silence does not come from an empty or covered box.
  auto* other = h.Make<VKeyLockIndicator>(ChoiceHarness::File(), 0, 7);
  other->MoveTo(200, 40, kRedrawNone);
  other->SetSize(40, 20, kRedrawNone);
  ScopedRecordingLook look(h.Window());
  // Off, on and off again, so that both directions of the change are drawn.
  for (const bool on : {false, true, false}) {
    SCOPED_TRACE(on);
    Toggle(h, Timeline::kNumLock, on);
    look.Clear();
    // Both are marked by hand, as no idle pass runs here; the state drawn comes from the key as
    // read while drawing.
    num->Invalidate(kRedrawLater);
    other->Invalidate(kRedrawLater);
    h.Update();
    const auto calls = look.CallsOf(kElementTitledPanel);
    // The indicator of no lock draws nothing at all.
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].state, on ? kStateOff : kStateDisabled);
    EXPECT_EQ(calls[0].title, "NUM");
    // The template places the Num Lock indicator at x 10 and the other was moved to 200, so this
    // tells whose call it was.
    EXPECT_EQ(calls[0].originX, 10);
  }
}

}  // namespace

}  // namespace vkey_lock_indicator_test
