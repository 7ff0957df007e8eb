/*
 * Checks the marking and validating of a client area, and the lookup of a window pane by the token
 * its window carries. Each test runs a table of cases on one window: the first lets the update
 * region build up from step to step, while the second stores a fresh reference value for each
 * case.
 */
#include "services/VNativeWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "platform/tbport/Windows.h"

namespace {

using Rects = std::vector<w32::RECT>;

TEST(InvalidateWindowRectTest, MarksOrValidatesTheShapeOrTheWholeClientArea) {
  // A plain border: a 100 x 80 client area.
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP | w32::WS_BORDER,
                                                0, 0, 102, 82, 0, 0, 0, nullptr);
  const VRectShape box(10, 20, 30, 5);
  const VRectShape inner(15, 20, 10, 5);
  struct Step {
    const char* what;
    const VRectShape* shape;
    bool validate;
    Rects expected;
  };
  // The order matters, as each step starts from the region the last one left. The box spans 10 to
  // 40 across; validating 15 to 25 out of it leaves the pieces 10 to 15 and 25 to 40.
  const Step kSteps[] = {
      {"the shape", &box, false, {{10, 20, 40, 25}}},
      {"less a part of it", &inner, true, {{10, 20, 15, 25}, {25, 20, 40, 25}}},
      {"validating all", nullptr, true, {}},
      {"marking all", nullptr, false, {{0, 0, 100, 80}}},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    InvalidateWindowRect(window, step.shape, step.validate);
    EXPECT_EQ(w32::hooks::UpdateRegionRects(window), step.expected);
  }
  w32::DestroyWindow(window);
}

TEST(FindByWindowTest, AnswersTheLiveWindowPaneWhoseTokenTheWindowHolds) {
  const tbport::ToolboxWindow window =
      tbport::NewWindow(ToolboxRect{10, 10, 50, 50}, "", true, tbport::kPlainBox, 0);
  auto* root = new VContainerPane(nullptr, nullptr);
  auto* leaf = new VPane(root, nullptr);
  auto* gone = new VContainerPane(nullptr, nullptr);
  // The token has to be read while the pane is alive; the case then shows that a stale token finds
  // nothing.
  const uint32_t goneToken = gone->GetPaneToken();
  delete gone;
  struct Case {
    const char* what;
    uint32_t refCon;
    tbport::ToolboxWindow window;
    VContainerPane* expected;
  };
  const Case kCases[] = {
      {"the window pane", root->GetPaneToken(), window, root},
      {"no reference value", 0, window, nullptr},
      {"a pane that is no container", leaf->GetPaneToken(), window, nullptr},
      {"a deleted pane", goneToken, window, nullptr},
      {"any other number", 0x7FFF1234, window, nullptr},
      {"no window", root->GetPaneToken(), 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Even the "no window" case stores a good token here, so its null comes from the window
    // argument alone.
    tbport::SetWRefCon(window, static_cast<int32_t>(c.refCon));
    EXPECT_EQ(VNativeWindow::FindByWindow(c.window), c.expected);
  }
  root->Close();
  delete root;
  tbport::DisposeWindow(window);
}

}  // namespace
