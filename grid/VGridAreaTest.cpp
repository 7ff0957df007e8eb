#include "grid/VGridArea.h"

#include <gtest/gtest.h>

namespace {

// The grid stores a usable zoom as given: callers clamp it.
TEST(VGridAreaTest, ZoomStartsUnzoomedAndIsStoredAsGiven) {
  VGridArea grid;
  EXPECT_EQ(grid.GetZoom(), 1.0);
  for (double zoom : {0.75, 10.0, 0.01}) {
    grid.SetZoom(zoom);
    EXPECT_EQ(grid.GetZoom(), zoom);
  }
}

}  // namespace
