/*
 * Checks how the environment measures the screen, picks a device for a rectangle or a point, and
 * fits a window inside the main one. Each test scripts the system metrics, the devices or the main
 * window record, then asks the environment. The fixture builds one before the test body and puts
 * the scripted state back afterwards; a test that needs a main window must install its record
 * first and then build a fresh environment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "foundation/geometry/VPoint.h"
#include "foundation/geometry/VShape.h"
#include "platform/tbport/Devices.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"

namespace venvironment_screens_test {

namespace {

std::tuple<int32_t, int32_t, int32_t, int32_t> Edges(const VShape& shape) {
  return {shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight()};
}

// The screens and the main window as the environment reads them; each test
// leaves one screen of the default size and no main window.
class VEnvironmentScreensTest : public ::testing::Test {
 protected:
  VEnvironmentScreensTest() : environment_(new VEnvironment()) {}
  // The environment goes first, so that its destructor still runs against the state the test set
  // up.
  ~VEnvironmentScreensTest() override {
    delete environment_;
    tbport::hooks::ResetDevices();
    tbport::SetMainWindowRecord(nullptr);
    w32::hooks::ResetSystemMetrics();
  }

  static void SetScreen(int32_t width, int32_t height) {
    w32::hooks::SetSystemMetric(w32::SM_CXSCREEN, width);
    w32::hooks::SetSystemMetric(w32::SM_CYSCREEN, height);
  }

  // Owned; a test may delete it and put a new one in its place.
  VEnvironment* environment_;
};

TEST_F(VEnvironmentScreensTest, ScreenWidthAndHeightAreTheSizeLessOne) {
  SetScreen(1024, 768);
  EXPECT_EQ(VEnvironment::GetScreenWidth(), 1023);
  EXPECT_EQ(VEnvironment::GetScreenHeight(), 767);
}

TEST_F(VEnvironmentScreensTest, TheDeviceForARectangleShowsStrictlyMoreOfIt) {
  SetScreen(1024, 768);
  // A second screen to the right of the main one, and an offscreen device
  // over the same place that is no screen.
  const tbport::ToolboxDevice second = tbport::hooks::AddScreen({0, 1024, 768, 2048});
  const tbport::ToolboxDevice offscreen = tbport::hooks::NewDevice();
  const tbport::ToolboxDevice main = tbport::GetMainDevice();
  // The cases tell devices apart by handle, so equal handles would let a wrong pick pass.
  ASSERT_NE(second, main);
  ASSERT_NE(offscreen, second);
  // A screen below the main one, switched off.
  const tbport::ToolboxDevice off = tbport::hooks::AddScreen({768, 0, 1536, 1024});
  // By area this screen would win the last two cases: the rectangle at top 760 has 8 rows on the
  // main screen and 92 here.
  tbport::hooks::SetScreenActive(off, false);

  struct Case {
    const char* what;
    VShape rect;  // left, top, width, height
    tbport::ToolboxDevice expected;
  };
  // The screens meet at column 1024: left 1000 puts 24 columns on the main screen and 76 on the
  // second, left 950 puts 74 and 26, left 974 puts 50 on each. A rectangle that overlaps no active
  // screen, or is empty, still gets the main device, not 0.
  const Case kCases[] = {
      {"inside the main screen", VShape(10, 10, 100, 100), main},
      {"inside the second", VShape(1100, 10, 100, 100), second},
      {"mostly on the second", VShape(1000, 10, 100, 100), second},
      {"mostly on the main", VShape(950, 10, 100, 100), main},
      {"a tie keeps the main", VShape(974, 10, 100, 100), main},
      {"off every screen", VShape(5000, 5000, 10, 10), main},
      {"above every screen", VShape(1100, -200, 10, 100), main},
      {"empty on the second", VShape(1100, 10, 0, 0), main},
      {"on the screen switched off", VShape(10, 800, 100, 100), main},
      {"mostly on the screen switched off", VShape(10, 760, 100, 100), main},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(environment_->GetDeviceForRect(c.rect), c.expected);
  }
}

TEST_F(VEnvironmentScreensTest, TheDeviceAtAPointIsTheFirstScreenHoldingIt) {
  SetScreen(1024, 768);
  const tbport::ToolboxDevice second = tbport::hooks::AddScreen({-600, 0, 0, 800});
  tbport::hooks::NewDevice();
  const tbport::ToolboxDevice off = tbport::hooks::AddScreen({768, 0, 1536, 1024});
  tbport::hooks::SetScreenActive(off, false);
  const tbport::ToolboxDevice main = tbport::GetMainDevice();
  struct Case {
    const char* what;
    int32_t h;
    int32_t v;
    tbport::ToolboxDevice expected;
  };
  // Right and bottom edges are outside: column 1023 is on the main screen, 1024 is not. Unlike a
  // rectangle, a point on no active screen gives 0.
  const Case kCases[] = {
      {"the main screen's corner", 0, 0, main},
      {"its last pixel", 1023, 767, main},
      {"past its right edge", 1024, 10, 0},
      {"past its bottom edge", 10, 768, 0},
      {"on the screen above", 10, -1, second},
      {"the top of the screen above", 799, -600, second},
      {"left of both", -1, -1, 0},
      {"on the screen switched off", 10, 800, 0},
      {"far off", 5000, 5000, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(environment_->GetDeviceAtPoint(VPoint(c.h, c.v)), c.expected);
  }
}

TEST_F(VEnvironmentScreensTest, AFittedWindowKeepsClearOfTheMenuBarAndItsFrame) {
  // A frame of 4 round and a caption of 19 makes the client 800 x 600.
  const w32::HWND main = w32::CreateWindowExA(0, "Main", "Norvo", w32::WS_OVERLAPPEDWINDOW, 0, 0,
                                              808, 627, 0, 0, 0, nullptr);
  const tbport::MainWindowRecord record{0, main};
  tbport::SetMainWindowRecord(&record);
  // The record is found when the environment is made.
  delete environment_;
  environment_ = new VEnvironment();
  VShape mainArea;
  environment_->GetMainWindowRect(mainArea);
  EXPECT_EQ(mainArea.GetWidth(), 800);
  EXPECT_EQ(mainArea.GetHeight(), 600);

  struct Case {
    const char* what;
    int32_t menuBar;
    int32_t left, top, right, bottom;
    VShape expected;
  };
  // The margin is 5 at the left and top, and 10 comes off each dimension. First case: left 5 + 4 =
  // 9, top 19 + 5 + 23 = 47, width 800 - 4 - 4 - 10 = 782, height 600 - 23 - 4 - 10 = 563. The
  // menu bar's height is not taken off the window's.
  const Case kCases[] = {
      {"a document window", 19, 4, 23, 4, 4, VShape(9, 47, 782, 563)},
      {"no frame", 19, 0, 0, 0, 0, VShape(5, 24, 790, 590)},
      {"a taller menu bar moves it only", 30, 4, 23, 4, 4, VShape(9, 58, 782, 563)},
      {"a lopsided frame", 19, 1, 1, 2, 2, VShape(6, 25, 787, 587)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    w32::hooks::SetSystemMetric(w32::SM_CYMENU, c.menuBar);
    VShape fit(1, 1, 1, 1);
    environment_->GetWindowFitRect(c.left, c.top, c.right, c.bottom, fit);
    EXPECT_EQ(Edges(fit), Edges(c.expected));
  }
  // The record is a local passed by address, so it is taken out before the test returns.
  tbport::SetMainWindowRecord(nullptr);
  w32::DestroyWindow(main);
}

}  // namespace

}  // namespace venvironment_screens_test
