#include "services/VNativeWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/shapes/VRectShape.h"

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

}  // namespace
