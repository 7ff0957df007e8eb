#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes/TextEditModule.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/CaretTime.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/TextEdit.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace {

using pane_testing::PaneHarness;
using pane_testing::ScrolledTextEditPane;
using pane_testing::ScrollerFixture;
using pane_testing::ScrollerPlace;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBackdrop = 0x00C08040;

void SetText(VTextEditPane& pane, const std::string& text) {
  pane.SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                    static_cast<int32_t>(text.size()), true);
}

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
  void SetUp() override { worlds_ = tbport::hooks::LiveOffscreenWorldCount(); }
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
  h.Paint({0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight}, kBackdrop);
  pane->Invalidate(kRedrawNow);
  h.WriteImage("TextEditDrawing.TypedText", false);

  const auto* fields = tbport::Record(pane->GetRecord());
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
  EXPECT_EQ(h.Pixel(39, 29), kBackdrop) << "nothing outside the box";
}

TEST_F(TextEditDrawing, TheCaretBlinksAtTheCaretInterval) {
  auto* pane = new VTextEditPane(&h.Window(), true, false, true);
  pane->MoveTo(40, 30, kRedrawNone);
  pane->SetSize(200, 80, kRedrawNone);
  ASSERT_TRUE(pane->RequestFocus());
  h.Type("Hi");
  pane->Invalidate(kRedrawNow);
  const int32_t x = CaretX(*pane, 2);
  const auto* fields = tbport::Record(pane->GetRecord());
  const int32_t y = fields->destRect.top + fields->lineHeight / 2;
  std::vector<uint32_t> seen;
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
  for (int i = 0; i < 80; ++i) text += "line\r";
  SetText(pane, text);
  ASSERT_TRUE(pane.RequestFocus());
  const int32_t step = pane.GetVerticalLineStep(false);
  ASSERT_GT(step, 0);
  int32_t width = 0;
  int32_t height = 0;
  pane.GetSize(&width, &height);

  constexpr int32_t kHeld = 5;
  const w32::POINT inside = h.ScreenPoint(pane, 20, 10);
  const w32::POINT below = h.ScreenPoint(pane, 20, height + 30);
  h.input.Press(inside.x, inside.y).MoveTo(below.x, below.y).Hold(kHeld).Release();
  pane.draws = 0;
  h.Click(pane, 20, 10);

  int32_t x = 0;
  int32_t y = 0;
  pane.GetScrollPosition(&x, &y);
  // The move and every held pass.
  EXPECT_EQ(y, (kHeld + 1) * step) << h.input.Trace();
  EXPECT_GE(pane.draws, kHeld + 1) << "every scroll is drawn at once";
  const auto* fields = tbport::Record(pane.GetRecord());
  EXPECT_EQ(fields->viewRect.top - fields->destRect.top, y) << "the record follows";
  int32_t start = 0;
  int32_t end = 0;
  pane.GetSelection(&start, &end);
  EXPECT_GT(end, start) << "the drag selected";
}

// --- The shared offscreen world ------------------------------------------------------------

// Panes made, resized and drawn in every order, and the shared world
// replaced behind their backs as a text field does: each draw shows the
// text on white, and no world outlives the panes and the module.
TEST_F(TextEditDrawing, PanesShareTheWorldInAnyOrder) {
  enum Step { kMakeA, kMakeB, kGrowA, kGrowB, kShrinkA, kReplaceShared, kDropShared, kDraw };
  const std::vector<std::vector<Step>> orders = {
      {kMakeA, kMakeB, kDraw, kGrowA, kDraw, kGrowB, kDraw},
      {kMakeB, kMakeA, kDraw, kGrowB, kDraw, kReplaceShared, kDraw},
      {kMakeA, kDraw, kReplaceShared, kDraw, kMakeB, kDraw, kGrowA, kDraw},
      {kMakeA, kDraw, kDropShared, kMakeB, kDraw, kShrinkA, kDraw, kGrowA, kDraw},
      {kMakeA, kMakeB, kGrowA, kGrowB, kDraw, kReplaceShared, kShrinkA, kDraw, kDropShared, kDraw},
  };
  for (size_t n = 0; n < orders.size(); ++n) {
    SCOPED_TRACE(n);
    const size_t worlds = tbport::hooks::LiveOffscreenWorldCount();
    VTextEditPane* a = nullptr;
    VTextEditPane* b = nullptr;
    const auto make = [&](int32_t x, const char* text) {
      auto* pane = new VTextEditPane(&h.Window(), true, false, false);
      pane->MoveTo(x, 20, kRedrawNone);
      pane->SetSize(100, 60, kRedrawNone);
      SetText(*pane, text);
      return pane;
    };
    for (const Step step : orders[n]) {
      switch (step) {
        case kMakeA: a = make(10, "Alpha"); break;
        case kMakeB: b = make(300, "Beta"); break;
        case kGrowA: a->SetSize(250, 150, kRedrawNone); break;
        case kGrowB: b->SetSize(300, 200, kRedrawNone); break;
        case kShrinkA: a->SetSize(60, 40, kRedrawNone); break;
        case kReplaceShared: {
          // A text field replaces a world too small for it.
          TextEditModuleTeardown();
          gTextEditSharedWorld = tbport::NewOffscreenWorld(ToolboxRect{0, 0, 400, 500});
          break;
        }
        case kDropShared: TextEditModuleTeardown(); break;
        case kDraw:
          h.Paint({0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight}, kBackdrop);
          for (VTextEditPane* pane : {a, b}) {
            if (!pane) continue;
            pane->Invalidate(kRedrawNow);
            int32_t ox = 0;
            int32_t oy = 0;
            pane->GetOrigin(&ox, &oy);
            int32_t w = 0;
            int32_t ht = 0;
            pane->GetSize(&w, &ht);
            EXPECT_EQ(h.Pixel(ox + w - 2, oy + ht - 2), kWhite);
            EXPECT_FALSE(h.LineInkColumns(*pane, 1, kWhite).empty()) << h.Art({ox, oy, ox + w, oy + ht});
            EXPECT_TRUE(pane->IsSharingWorld() || pane->GetPrivateWorld() != 0);
          }
          break;
      }
    }
    delete a;
    delete b;
    TextEditModuleTeardown();
    EXPECT_EQ(gTextEditSharedWorld, 0u);
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worlds);
  }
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
  delete first;
  delete second;
  EXPECT_EQ(gTextEditSharedWorld, shared);
  TextEditModuleTeardown();
  EXPECT_EQ(gTextEditSharedWorld, 0u);
}

}  // namespace
