#include "panes/VStatusBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/ByteOrder.h"
#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/BarItems.h"
#include "panes/VControl.h"
#include "panes/VKeyLockIndicator.h"
#include "panes/VPaneGuard.h"
#include "panes/VProgressIndicator.h"
#include "panes/VStaticText.h"
#include "testing/panes/PaneBox.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"

namespace {

using pane_testing::PaneHarness;
using Bytes = std::vector<uint8_t>;

// The dock fixtures (testing/fixtures/PanesDock.r): the window's commands,
// and status bars of a text (620: 150 x 18, command 620), "XTAB" and two
// key locks (662); "XTAB", items 50 and 30 wide (672); "XTAB", the text
// and a key lock (673); the text, a group marker and a key lock (674); the
// text, a key lock, "XTAB" and a key lock (679).
constexpr int16_t kDockCommands = 600;
constexpr int16_t kStatusBar = 662;
constexpr int16_t kStatusRight = 672;
constexpr int16_t kStatusAllRight = 673;
constexpr int16_t kStatusAllLeft = 674;
constexpr int16_t kStatusBothSides = 679;
constexpr int32_t kStatusTextCommand = 620;
constexpr int16_t kProgressTexts = 9004;  // the plug-in's progress texts

using Box = pane_testing::PaneBox;
using pane_testing::BoxOf;

/// A holder standing in for the dock host: 400 x 300 in the window at (x, y).
class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() { h_.Window().LoadCommands(GetPlugInResourceFile(), kDockCommands, kDockCommands); }

  VContainerPane* Holder(int32_t x, int32_t y, int32_t width = 400, int32_t height = 300) {
    const VRectShape frame(x, y, width, height);
    return new VContainerPane(&h_.Window(), &frame);
  }
  VStatusBar* Make(VContainerPane* holder, int16_t id) {
    VGraphicsPort* port = holder->GetPort();
    auto* bar = new VStatusBar(holder, port, GetPlugInResourceFile(), id);
    if (port != nullptr) holder->Flush();
    return bar;
  }

  PaneHarness h_;
};

TEST_F(StatusBarTest, TheRightGroupRunsInwardsFromTheRightSideOrTheSizeBox) {
  struct Case {
    const char* what;
    int32_t holderX;  // 240 puts the bar's corner on the window's size box
    int32_t width;
    std::vector<int32_t> xs;
  };
  const Case kCases[] = {
      {"400 wide", 0, 400, {346, 312}},
      {"at the size box", 240, 400, {330, 296}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VStatusBar* bar = Make(Holder(c.holderX, 180), kStatusRight);
    EXPECT_EQ(BoxOf(bar), (Box{0, 0, 400, 23})) << "the tallest item and 5";
    bar->MoveTo(0, 277, kRedrawNone);
    bar->SetSize(c.width, 23, kRedrawNone);
    ASSERT_TRUE(bar->GetLeftGroup().empty());
    std::vector<int32_t> xs;
    for (const VPane* item : bar->GetRightGroup()) {
      xs.push_back(BoxOf(item).x);
      EXPECT_EQ(BoxOf(item).y, 3);
    }
    EXPECT_EQ(xs, c.xs);
  }

  // Too narrow for the first item: r = 36 - 50 < 4, and nothing moves.
  VStatusBar* narrow = Make(Holder(0, 0), kStatusRight);
  narrow->GetRightGroup()[0]->MoveTo(7, 9, kRedrawNone);
  narrow->SetSize(40, 23, kRedrawNone);
  EXPECT_EQ(BoxOf(narrow->GetRightGroup()[0]).x, 7);
  EXPECT_EQ(BoxOf(narrow->GetRightGroup()[0]).y, 9);
}

TEST_F(StatusBarTest, XtabSplitsTheItemsIntoTheLeftAndRightGroups) {
  // The host lays its status bar out as it sizes it.
  VStatusBar* right = Make(Holder(0, 0), kStatusAllRight);
  right->SetSize(400, 23, kRedrawNone);
  ASSERT_TRUE(right->GetLeftGroup().empty());
  ASSERT_EQ(right->GetRightGroup().size(), 2u);
  // The first item is the rightmost: 400 - 4 - 150.
  EXPECT_EQ(BoxOf(right->GetRightGroup()[0]).x, 246);
  const int32_t lockWidth = BoxOf(right->GetRightGroup()[1]).w;
  EXPECT_EQ(BoxOf(right->GetRightGroup()[1]).x, 246 - 4 - lockWidth);

  VStatusBar* left = Make(Holder(0, 0), kStatusAllLeft);
  left->SetSize(400, 23, kRedrawNone);
  ASSERT_TRUE(left->GetRightGroup().empty());
  ASSERT_EQ(left->GetLeftGroup().size(), 2u) << "the group marker makes nothing";
  EXPECT_EQ(left->CountChildren(), 2);
  EXPECT_EQ(BoxOf(left->GetLeftGroup()[0]).x, 4);
  EXPECT_EQ(BoxOf(left->GetLeftGroup()[1]).x, 4 + 150 + 4);

  VStatusBar* both = Make(Holder(0, 0), kStatusBar);
  ASSERT_EQ(both->GetLeftGroup().size(), 1u);
  ASSERT_EQ(both->GetRightGroup().size(), 2u);
  EXPECT_NE(dynamic_cast<VStaticText*>(both->GetLeftGroup()[0]), nullptr);
  EXPECT_NE(dynamic_cast<VKeyLockIndicator*>(both->GetRightGroup()[0]), nullptr);
  EXPECT_TRUE(both->IsShown());
  EXPECT_EQ(both->GetTag(), kStatusBar);

  // Without its template the bar is 26 high and empty.
  VStatusBar* none = Make(Holder(0, 0), 1234);
  EXPECT_EQ(BoxOf(none), (Box{0, 0, 400, 26}));
  EXPECT_EQ(none->CountChildren(), 0);
}

TEST_F(StatusBarTest, AProgressTakesTheLeftGroupsPlaceAndGivesItBackAsItWas) {
  // Two left items, the key lock hidden by the window, and a right one.
  VStatusBar* bar = Make(Holder(0, 0), kStatusBothSides);
  bar->SetSize(400, 23, kRedrawNone);
  ASSERT_EQ(bar->GetLeftGroup().size(), 2u);
  ASSERT_EQ(bar->GetRightGroup().size(), 1u);
  VPane* text = bar->GetLeftGroup()[0];
  VPane* hidden = bar->GetLeftGroup()[1];
  VPane* right = bar->GetRightGroup()[0];
  hidden->Show(false);

  bar->ShowProgress(GetPlugInResourceFile(), kProgressTexts, 1, 100);
  VProgressIndicator* first = bar->GetProgress();
  ASSERT_NE(first, nullptr);
  const VPaneGuard firstGuard(first);
  bar->ShowProgress(GetPlugInResourceFile(), kProgressTexts, 2, 100);
  EXPECT_FALSE(firstGuard.IsAlive()) << "the second replaces the first";
  VProgressIndicator* progress = bar->GetProgress();
  ASSERT_NE(progress, nullptr);
  int32_t indicators = 0;
  for (int32_t i = 1; i <= bar->CountChildren(); ++i) {
    if (dynamic_cast<VProgressIndicator*>(bar->GetChild(i)) != nullptr) ++indicators;
  }
  EXPECT_EQ(indicators, 1);
  EXPECT_EQ(bar->GetLeftGroup().front(), progress);
  EXPECT_EQ(BoxOf(progress).x, 4);
  EXPECT_FALSE(text->IsShown());
  EXPECT_TRUE(right->IsShown()) << "the right group stays";

  bar->AdvanceProgress(30);
  EXPECT_EQ(progress->GetCurrent(), 30);

  const VPaneGuard progressGuard(progress);
  bar->HideProgress();
  EXPECT_FALSE(progressGuard.IsAlive());
  EXPECT_EQ(bar->GetProgress(), nullptr);
  EXPECT_EQ(bar->GetLeftGroup().size(), 2u);
  EXPECT_TRUE(text->IsShown());
  EXPECT_FALSE(hidden->IsShown()) << "hidden before the progress, hidden after";
  bar->HideProgress();
  bar->AdvanceProgress(5);
}

TEST_F(StatusBarTest, AClickOnAnItemGoesToNobody) {
  VStatusBar* bar = Make(Holder(0, 0), kStatusBar);
  VPane* text = bar->GetLeftGroup()[0];
  EXPECT_TRUE(h_.Click(*text, 5, 5));
  EXPECT_TRUE(h_.MessagesOf(kStatusTextCommand).empty());
}

TEST_F(StatusBarTest, ItDrawsItsBackgroundAndOneLineAlongTheTop) {
  VStatusBar* bar = Make(Holder(0, 100), 1234);
  bar->MoveTo(20, 50, kRedrawNone);
  bar->SetSize(200, 26, kRedrawNone);
  pane_testing::ScopedRecordingLook look(h_.Window());
  bar->Invalidate(kRedrawLater);
  h_.Update();
  ASSERT_EQ(look.Calls().size(), 1u);
  const pane_testing::LookCall& call = look.Calls()[0];
  EXPECT_EQ(call.element, kElementBackground);
  EXPECT_EQ((Box{call.left, call.top, call.width, call.height}), (Box{0, 0, 200, 26}));
  // The line in colour 21 runs along the top row, past both ends.
  const uint32_t line = look.Look().GetColor(21) & 0xFFFFFF;
  for (int32_t x : {20, 120, 219}) {
    EXPECT_EQ(h_.Pixel(x, 150), line) << x;
    EXPECT_NE(h_.Pixel(x, 151), line) << x;
  }
}

TEST_F(StatusBarTest, TheDrawModeGoesToEveryItem) {
  VStatusBar* bar = Make(Holder(0, 0), kStatusBar);
  bar->SetDrawMode(1);
  EXPECT_EQ(bar->GetDrawMode(), 1);
  for (const auto* group : {&bar->GetLeftGroup(), &bar->GetRightGroup()}) {
    for (const VPane* item : *group) {
      EXPECT_EQ(static_cast<const VControl*>(item)->GetDrawingStyle(), kDrawingPlain);
    }
  }
  // An item deleted by another hand leaves its group.
  delete bar->GetRightGroup()[0];
  EXPECT_EQ(bar->GetRightGroup().size(), 1u);
  bar->SetDrawMode(0);
  bar->SetSize(400, 23, kRedrawNone);
}

TEST_F(StatusBarTest, SavingWritesOnlyTheShownFlag) {
  Bytes original;
  ASSERT_TRUE(CopyResourceData(GetPlugInResourceFile(), VStatusBar::kTemplateType, kStatusRight,
                               &original));
  original[1] = 0xC5;  // visible, the kept flag and bits the bar does not read
  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    set.AddResource(VStatusBar::kTemplateType, kStatusRight, nullptr, original.data(),
                    static_cast<int32_t>(original.size()));
    VStatusBar* bar = Make(Holder(0, 0), kStatusRight);
    bar->Show(false);
    bar->SaveToResource(&set);
    Bytes saved;
    CopyResourceData(&set, VStatusBar::kTemplateType, kStatusRight, &saved);
    Bytes expected = original;
    expected[1] = 0x45;
    EXPECT_EQ(saved, expected);
    bar->Show(true);
    bar->SaveToResource(&set);
    CopyResourceData(&set, VStatusBar::kTemplateType, kStatusRight, &saved);
    EXPECT_EQ(saved, original);

    // A template with its flag clear makes a hidden bar; a count that
    // claims more entries than the template holds makes those it holds;
    // one cut inside its head makes an empty bar.
    Bytes hidden = original;
    hidden[1] = 0;
    set.AddResource(VStatusBar::kTemplateType, 1, nullptr, hidden.data(),
                    static_cast<int32_t>(hidden.size()));
    VStatusBar* quiet = new VStatusBar(Holder(0, 0), nullptr, &set, 1);
    EXPECT_FALSE(quiet->IsShown());
    Bytes claims = original;
    StoreNative<int16_t>(claims.data() + 42, 40);
    set.AddResource(VStatusBar::kTemplateType, 2, nullptr, claims.data(),
                    static_cast<int32_t>(claims.size()));
    VStatusBar* counted = new VStatusBar(Holder(0, 0), nullptr, &set, 2);
    EXPECT_EQ(counted->GetRightGroup().size(), 2u) << "the two entries it holds";
    set.AddResource(VStatusBar::kTemplateType, 3, nullptr, original.data(), 43);
    VStatusBar* cut = new VStatusBar(Holder(0, 0), nullptr, &set, 3);
    EXPECT_EQ(cut->CountChildren(), 0);
    EXPECT_EQ(BoxOf(cut).h, 26);
    EXPECT_TRUE(cut->IsShown());
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace
