/*
 * Drives text edit panes through the pane harness and checks the pixels, scroll positions and
 * offscreen worlds that result. The first tests type into, idle over and drag across a pane; the
 * later ones run panes and a text field through scripted orders of making, sizing, replacing and
 * drawing. What they all share is the module-wide gTextEditSharedWorld, so the fixture notes how
 * many worlds are live before a test, tears the module down after it and expects the same count
 * again. Panes are placed with kRedrawNone and then drawn by an explicit Invalidate or Update, or
 * by the input a test sends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/TextEditModule.h"
#include "panes/VTextField.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/CaretTime.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/TextEdit.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_edit_pane_drawing_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::ScrolledTextEditPane;
using pane_testing::ScrollerFixture;
using pane_testing::ScrollerPlace;

constexpr uint32_t kWhite = 0xFFFFFF;
// Differs from white, so a pixel that still has it was left alone by the draw, while a white one
// was erased.
constexpr uint32_t kBackdrop = 0x00C08040;

// The length is passed along, so the text may hold returns and needs no terminator.
void SetText(VTextEditPane& pane, const std::string& text) {
  pane.SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                    static_cast<int32_t>(text.size()), true);
}

// Asks the record where an offset lies, so the tests follow the font's own widths instead of fixed
// pixel columns.
int32_t CaretX(const VTextEditPane& pane, int32_t offset) {
  return tbport::GetPoint(pane.GetRecord(), offset).h;
}

// Counts its draws, to see the drag redraw at once.
class CountingTextPane : public ScrolledTextEditPane {
 public:
  using ScrolledTextEditPane::ScrolledTextEditPane;
  void DrawContent(VGraphicsPort* port) override {
    ++draws;
    ScrolledTextEditPane::DrawContent(port);
  }
  int32_t draws = 0;
};

// The module's world goes with the test, whoever made it.
class TextEditDrawing : public ::testing::Test {
 protected:
  // Runs after the harness member is built and before the test body, so worlds that exist by then
  // are not held against the test.
  void SetUp() override { worlds_ = tbport::hooks::LiveOffscreenWorldCount(); }
  // The harness is a member and dies after TearDown, so panes still in its window are alive when
  // the worlds are counted. A test that gives such a pane a private world has to delete the pane
  // itself, or the count comes out too high.
  void TearDown() override {
    TextEditModuleTeardown();
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worlds_);
  }

  PaneHarness h;

 private:
  size_t worlds_ = 0;
};

TEST_F(TextEditDrawing, TypedTextShowsAtTheFontModelsPositions) {
  auto* pane = new VTextEditPane(&h.Window(), true, false, true);
  pane->MoveTo(40, 30, kRedrawNone);
  pane->SetSize(200, 80, kRedrawNone);
  ASSERT_TRUE(pane->RequestFocus());
  h.Type("Hi");
  // The backdrop covers the whole client area first, so white inside the box can be put down to
  // the pane's own draw.
  h.Paint({0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight}, kBackdrop);
  pane->Invalidate(kRedrawNow);
  h.WriteImage("TextEditDrawing.TypedText", false);

  const auto* fields = tbport::Record(pane->GetRecord());
  // The three offsets bound the two letters: H lies in [h0, h1) and i in [h1, h2). Both ranges
  // must have a width, or the ink checks below could not be met.
  const int32_t h0 = CaretX(*pane, 0);
  const int32_t h1 = CaretX(*pane, 1);
  const int32_t h2 = CaretX(*pane, 2);
  ASSERT_LT(h0, h1);
  ASSERT_LT(h1, h2);
  const std::vector<int32_t> ink = h.LineInkColumns(*pane, 1, kWhite);
  ASSERT_FALSE(ink.empty()) << h.Art({40, 30, 240, 60});
  bool inH = false;
  bool inI = false;
  for (const int32_t x : ink) {
    EXPECT_GE(x, fields->viewRect.left);
    // The caret may stand just after the text.
    EXPECT_LE(x, h2) << "ink past the text at " << x;
    inH |= x >= h0 && x < h1;
    inI |= x >= h1 && x < h2;
  }
  EXPECT_TRUE(inH && inI) << h.Art({40, 30, 240, 60});
  // The whole box came from the world: erased white, backdrop gone.
  EXPECT_EQ(h.Pixel(40 + 198, 30 + 78), kWhite);
  // The box runs from 40,30 to 240,110, so 238,108 above is two pixels inside its far corner and
  // 39,29 is one pixel outside its near one.
  EXPECT_EQ(h.Pixel(39, 29), kBackdrop) << "nothing outside the box";
}

TEST_F(TextEditDrawing, TheCaretBlinksAtTheCaretInterval) {
  auto* pane = new VTextEditPane(&h.Window(), true, false, true);
  pane->MoveTo(40, 30, kRedrawNone);
  pane->SetSize(200, 80, kRedrawNone);
  ASSERT_TRUE(pane->RequestFocus());
  h.Type("Hi");
  pane->Invalidate(kRedrawNow);
  // Typing leaves the caret after the second letter, so offset 2 is the column where it blinks.
  const int32_t x = CaretX(*pane, 2);
  const auto* fields = tbport::Record(pane->GetRecord());
  // Half a line down from the top of the text, which puts the sample in the middle of the first
  // line's caret.
  const int32_t y = fields->destRect.top + fields->lineHeight / 2;
  std::vector<uint32_t> seen;
  // Three samples one interval apart do not depend on the phase the caret starts in: the first two
  // must differ, and the first and third must agree.
  for (int i = 0; i < 3; ++i) {
    h.Idle(tbport::GetCaretTime());
    seen.push_back(h.Pixel(x, y));
  }
  EXPECT_NE(seen[0], seen[1]) << "one interval flips the caret";
  EXPECT_EQ(seen[0], seen[2]);
  // Less than an interval later nothing changes.
  h.Idle(1);
  EXPECT_EQ(h.Pixel(x, y), seen[2]);
}

TEST_F(TextEditDrawing, ADragBelowTheViewScrollsALineEveryPass) {
  ScrollerPlace place;
  place.horizontal = false;
  ScrollerFixture<VScrollerPane, CountingTextPane> f(h.Window(), place);
  CountingTextPane& pane = *f.content;
  std::string text;
  // Eighty lines leave room for the six steps expected below; a short text could stop the scroll
  // at its end.
  for (int i = 0; i < 80; ++i) text += "line\r";
  SetText(pane, text);
  ASSERT_TRUE(pane.RequestFocus());
  const int32_t step = pane.GetVerticalLineStep(false);
  ASSERT_GT(step, 0);
  int32_t width = 0;
  int32_t height = 0;
  pane.GetSize(&width, &height);

  // Five held passes and the move before them make six scrolls, so with a line step of 12 the pane
  // would end at 72.
  constexpr int32_t kHeld = 5;
  const w32::POINT inside = h.ScreenPoint(pane, 20, 10);
  // Thirty pixels under the pane's bottom edge, so the mouse is outside the view while it is held.
  const w32::POINT below = h.ScreenPoint(pane, 20, height + 30);
  // The gesture is queued before the click, because Click starts the tracking and the steps are
  // used up while that runs.
  h.input.Press(inside.x, inside.y).MoveTo(below.x, below.y).Hold(kHeld).Release();
  // Draws made while the text and the focus were set must not count towards the drag.
  pane.draws = 0;
  h.Click(pane, 20, 10);

  int32_t x = 0;
  int32_t y = 0;
  pane.GetScrollPosition(&x, &y);
  // The move and every held pass.
  EXPECT_EQ(y, (kHeld + 1) * step) << h.input.Trace();
  EXPECT_GE(pane.draws, kHeld + 1) << "every scroll is drawn at once";
  const auto* fields = tbport::Record(pane.GetRecord());
  // The view rectangle stays on the box while the destination rectangle moves up, so their tops
  // differ by the scroll.
  EXPECT_EQ(fields->viewRect.top - fields->destRect.top, y) << "the record follows";
  int32_t start = 0;
  int32_t end = 0;
  pane.GetSelection(&start, &end);
  EXPECT_GT(end, start) << "the drag selected";
}

// Deletes itself the first time the drag scrolls it, as a handler that
// closes the window would.
class VanishingTextPane : public ScrolledTextEditPane {
 public:
  using ScrolledTextEditPane::ScrolledTextEditPane;
  // After the delete neither a member nor the base class may be touched, so the method returns at
  // once.
  void ScrollTo(int32_t x, int32_t y, bool notifyScroller, int32_t barRedrawMode) override {
    if (vanish) {
      delete this;
      return;
    }
    ScrolledTextEditPane::ScrollTo(x, y, notifyScroller, barRedrawMode);
  }
  // False during setup, so that scrolls made while the text and the focus are set go to the base
  // class.
  bool vanish = false;
};

TEST_F(TextEditDrawing, APaneDeletedDuringTheDragEndsTheTracking) {
  ScrollerPlace place;
  place.horizontal = false;
  ScrollerFixture<VScrollerPane, VanishingTextPane> f(h.Window(), place);
  VanishingTextPane* pane = f.content;
  std::string text;
  for (int i = 0; i < 80; ++i) text += "line\r";
  SetText(*pane, text);
  ASSERT_TRUE(pane->RequestFocus());
  int32_t width = 0;
  int32_t height = 0;
  pane->GetSize(&width, &height);
  const w32::POINT inside = h.ScreenPoint(*pane, 20, 10);
  const w32::POINT below = h.ScreenPoint(*pane, 20, height + 30);
  h.input.Press(inside.x, inside.y).MoveTo(below.x, below.y).Hold(5).Release();
  // Set after the setup is done, so the scroll that deletes the pane is one made by the drag.
  pane->vanish = true;
  const size_t records = tbport::hooks::LiveTextEditCount();
  // The pane is expected to be gone after this call. The checks that follow use the record count
  // and the input queue and must not go through the pane pointer.
  h.Click(*pane, 20, 10);
  EXPECT_EQ(tbport::hooks::LiveTextEditCount(), records - 1) << "the pane went with its record";
  // A tracking loop that ran to its end would have used up the held passes and the release; steps
  // still queued show that it broke off.
  EXPECT_GT(h.input.PendingSteps(), 0u) << "tracking stopped at once";
}

// --- The shared offscreen world ------------------------------------------------------------

// Panes made, resized and drawn in every order, and the shared world
// replaced behind their backs as a text field does: each draw shows the
// text on white, and no world outlives the panes and the module.
enum WorldStep {
    // An order makes a given pane at most once, since a second make would overwrite the pointer
    // that the cleanup deletes.
    kMakeA,
    kMakeB,
    kMakeField,
    // Grow and shrink steps use the pointer directly, so the same order must have made that pane
    // or field earlier. Draw steps skip what has not been made yet.
    kGrowA,
    kGrowB,
    kGrowField,
    kShrinkA,
    kReplaceShared,
    kDropShared,
  kDraw,
};

// Runs each order from start to finish, then deletes its panes and tears the module down, so that
// one order leaves nothing behind for the next. The trace carries the order's index, which tells a
// failing order from the others.
void RunWorldOrders(PaneHarness& h, const std::vector<std::vector<WorldStep>>& orders) {
  for (size_t n = 0; n < orders.size(); ++n) {
    SCOPED_TRACE(n);
    const size_t worlds = tbport::hooks::LiveOffscreenWorldCount();
    VTextEditPane* a = nullptr;
    VTextEditPane* b = nullptr;
    VTextFieldPane* field = nullptr;
    // Pane a starts at x 10 and grows to 250 wide, ending at 260. Pane b starts at 300, so neither
    // draws over the pixels checked for the other.
    const auto make = [&](int32_t x, const char* text) {
      auto* pane = new VTextEditPane(&h.Window(), true, false, false);
      pane->MoveTo(x, 20, kRedrawNone);
      pane->SetSize(100, 60, kRedrawNone);
      SetText(*pane, text);
      return pane;
    };
    for (const WorldStep step : orders[n]) {
      switch (step) {
        case kMakeA: a = make(10, "Alpha"); break;
        case kMakeB: b = make(300, "Beta"); break;
        case kMakeField: {
          const VRectShape frame(10, 300, 150, 20);
          field = new VTextFieldPane(&h.Window(), &frame);
          VMacHandleString text;
          text.SetFromMacCString("Field");
          field->SetText(&text);
          break;
        }
        case kGrowField: field->SetSize(600, 150, kRedrawNone); break;
        case kGrowA: a->SetSize(250, 150, kRedrawNone); break;
        case kGrowB: b->SetSize(300, 200, kRedrawNone); break;
        case kShrinkA: a->SetSize(60, 40, kRedrawNone); break;
        case kReplaceShared: {
          // A text field replaces a world too small for it.
          TextEditModuleTeardown();
          // The new world holds either pane at its largest, 300 by 200, but not the grown field,
          // which is 600 wide.
          gTextEditSharedWorld = tbport::NewOffscreenWorld(ToolboxRect{0, 0, 400, 500});
          break;
        }
        // Panes that are still alive lose the shared world here, and the next draw step checks
        // that they show their text all the same.
        case kDropShared: TextEditModuleTeardown(); break;
        case kDraw:
          h.Paint({0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight}, kBackdrop);
          for (VPane* pane : std::initializer_list<VPane*>{a, b, field}) {
            // All are invalidated before the one Update, so they draw one after another in the
            // same pass, with no chance for a test step to restore the shared world in between.
            if (pane) pane->Invalidate(kRedrawLater);
          }
          h.Update();
          for (VPane* pane : std::initializer_list<VPane*>{a, b, field}) {
            if (!pane) continue;
            int32_t ox = 0;
            int32_t oy = 0;
            pane->GetOrigin(&ox, &oy);
            int32_t w = 0;
            int32_t ht = 0;
            pane->GetSize(&w, &ht);
            // A grown pane b reaches x 600, so the box is cut to the client area to keep the
            // sampled corner inside the image.
            const w32::RECT box{ox, oy, std::min(ox + w, PaneHarness::kClientWidth),
                                std::min(oy + ht, PaneHarness::kClientHeight)};
            // Two pixels in from the far corner there is no text, so white here shows that the
            // whole box was erased.
            EXPECT_EQ(h.Pixel(box.right - 2, box.bottom - 2), kWhite) << h.Art(box);
            // The text's first letters, where every pane and the field put them.
            const w32::RECT start{ox, oy, ox + 40, oy + 16};
            EXPECT_FALSE(h.InkColumns(start, kWhite).empty()) << h.Art(start);
          }
          for (VTextEditPane* pane : {a, b}) {
            if (pane) {
              // Having drawn, a pane must use the shared world or hold a private one.
              EXPECT_TRUE(pane->IsSharingWorld() || pane->GetPrivateWorld() != 0);
            }
          }
          break;
      }
    }
    // The panes go before the module's world, and then the count must be back where the order
    // began. Deleting a null pointer does nothing, so an order need not make all three.
    delete a;
    delete b;
    delete field;
    TextEditModuleTeardown();
    EXPECT_EQ(gTextEditSharedWorld, 0u);
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worlds);
  }
}

// The fourth order drops the world between making the two panes and takes pane a from 100 by 60
// down to 60 by 40 and up to 250 by 150, so its world is first too large and then too small.
TEST_F(TextEditDrawing, PanesShareTheWorldInAnyOrder) {
  RunWorldOrders(h, {
      {kMakeA, kMakeB, kDraw, kGrowA, kDraw, kGrowB, kDraw},
      {kMakeB, kMakeA, kDraw, kGrowB, kDraw, kReplaceShared, kDraw},
      {kMakeA, kDraw, kReplaceShared, kDraw, kMakeB, kDraw, kGrowA, kDraw},
      {kMakeA, kDraw, kDropShared, kMakeB, kDraw, kShrinkA, kDraw, kGrowA, kDraw},
      {kMakeA, kMakeB, kGrowA, kGrowB, kDraw, kReplaceShared, kShrinkA, kDraw, kDropShared, kDraw},
  });
}

// The field comes after, before and between the panes. The last order grows it twice to the same
// size, so the second time the size does not change.
TEST_F(TextEditDrawing, PanesAndATextFieldShareTheWorldInAnyOrder) {
  RunWorldOrders(h, {
      {kMakeA, kDraw, kMakeField, kGrowField, kDraw, kMakeB, kDraw, kGrowA, kDraw},
      {kMakeField, kDraw, kMakeA, kMakeB, kDraw, kGrowField, kDraw, kGrowB, kGrowA, kDraw},
      {kMakeA, kMakeField, kMakeB, kGrowA, kDraw, kGrowField, kDraw, kDropShared, kDraw},
      {kMakeB, kGrowB, kDraw, kMakeField, kGrowField, kDraw, kMakeA, kDraw, kGrowField, kDraw},
  });
}

TEST_F(TextEditDrawing, TheFirstPaneFoundsTheSharedWorldAndLaterOnesOwnTheirs) {
  auto* first = new VTextEditPane(&h.Window(), true, false, true);
  first->SetSize(100, 50, kRedrawNone);
  auto* second = new VTextEditPane(&h.Window(), true, false, true);
  second->MoveTo(200, 0, kRedrawNone);
  second->SetSize(100, 50, kRedrawNone);
  first->Invalidate(kRedrawNow);
  ASSERT_NE(gTextEditSharedWorld, 0u);
  EXPECT_TRUE(first->IsSharingWorld());
  EXPECT_EQ(first->GetPrivateWorld(), 0u);
  // Both panes are 100 by 50, so the second would fit the shared world. That it gets its own shows
  // that size does not decide who shares.
  second->Invalidate(kRedrawNow);
  EXPECT_FALSE(second->IsSharingWorld());
  EXPECT_NE(second->GetPrivateWorld(), 0u);

  // Grown past the shared world, the first pane goes on with its own.
  first->SetSize(300, 200, kRedrawNone);
  first->Invalidate(kRedrawNow);
  EXPECT_FALSE(first->IsSharingWorld());
  EXPECT_NE(first->GetPrivateWorld(), 0u);

  // The destructor leaves the shared world to the module.
  const ToolboxOffscreenWorld shared = gTextEditSharedWorld;
  // Both panes hold private worlds by now. Deleting them must free those, which the fixture's
  // count checks, and leave the shared handle as it was.
  delete first;
  delete second;
  EXPECT_EQ(gTextEditSharedWorld, shared);
  TextEditModuleTeardown();
  EXPECT_EQ(gTextEditSharedWorld, 0u);
}

}  // namespace

}  // namespace vtext_edit_pane_drawing_test
