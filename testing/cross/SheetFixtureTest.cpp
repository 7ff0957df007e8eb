/*
 * Checks the sheet fixture that other tests build on: the area covers the harness's window,
 * carries the sheet's own commands and goes away when the window is dropped first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/DocumentWindow.h"
#include "sheet/SheetArea.h"
#include "testing/RecordingColumnSource.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_fixture_test {

namespace {

constexpr uint32_t kRed = 0x000000FF;

/// The sheet fixture: a new document's area filling the harness's window.
class SheetFixtureTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }

  // The order matters: session_ is built from the other two, so it has to be declared last, which
  // also makes it the first to be destroyed.
  pane_testing::PaneHarness h_;
  standin::StandInHost host_;
  SheetSession session_{h_, host_, 10, 10};
};

TEST_F(SheetFixtureTest, TheAreaDrawsIntoTheWindowsPixels) {
  const w32::RECT client{0, 0, pane_testing::PaneHarness::kClientWidth,
                         pane_testing::PaneHarness::kClientHeight};
  // The window is painted red first, so a red pixel left after the update marks a spot the area
  // did not draw.
  h_.Paint(client, kRed);
  Area().ApplyKindDefaults(SheetArea::kTaloWindowId);
  h_.Window().Invalidate(kRedrawLater);
  h_.Update();
  h_.WriteImage("sheet_fixture", false);

  int32_t red = 0;
  // Every seventh pixel both ways is sampled, which keeps the check quick.
  for (int32_t y = 0; y < client.bottom; y += 7)
    for (int32_t x = 0; x < client.right; x += 7) red += h_.Pixel(x, y) == kRed ? 1 : 0;
  EXPECT_EQ(red, 0) << "the area covers the whole window";
  EXPECT_EQ(session_.GetWindow()->GetParent(), &h_.Window());
}

TEST_F(SheetFixtureTest, TheWindowHoldsTheSheetCommands) {
  for (int32_t command : {7, 209, 414, 511}) {
    SCOPED_TRACE(command);
    EXPECT_NE(Area().FindCommand(command), nullptr);
  }
  EXPECT_EQ(Area().FindCommand(20), nullptr) << "the list replaced the window's own";
  Area().SetCommandEnabled(209, false, 0);
  EXPECT_FALSE(Area().IsCommandEnabled(209));
}

TEST_F(SheetFixtureTest, ClosingTheTestWindowFirstTakesTheSheetWithIt) {
  // The session has to notice the loss and return null, not a pointer to the destroyed window.
  h_.DropWindow();
  EXPECT_EQ(session_.GetWindow(), nullptr);
}

}  // namespace

}  // namespace sheet_fixture_test
