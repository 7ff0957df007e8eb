/*
 * Walks one memory device context through the mapping mode, the graphics mode and the extents,
 * then calls setters again once the context is deleted.
 */
#include "platform/win32/MapModes.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

TEST(MapModesTest, OnlyTextMappingAndTheGraphicsModeIsKeptWithTheState) {
  const HDC dc = CreateCompatibleDC(HDC());
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), 0);  // the stand-in maps pixels only
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);

  EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  EXPECT_EQ(SetGraphicsMode(dc, 3), 0);
  ASSERT_EQ(SaveDC(dc), 1);
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
  // -1 restores the most recent save, so GM_ADVANCED, set after SaveDC, gives way to the saved
  // GM_COMPATIBLE.
  RestoreDC(dc, -1);
  EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);

  // MM_TEXT ignores extents: they stay (1, 1).
  SIZE previous{};
  EXPECT_EQ(SetWindowExtEx(dc, 300, 200, &previous), 1);
  EXPECT_EQ(previous, (SIZE{1, 1}));
  EXPECT_EQ(SetViewportExtEx(dc, 30, 20, nullptr), 1);
  SIZE extent{};
  EXPECT_EQ(GetWindowExtEx(dc, &extent), 1);
  EXPECT_EQ(extent, (SIZE{1, 1}));
  EXPECT_EQ(GetViewportExtEx(dc, &extent), 1);
  EXPECT_EQ(extent, (SIZE{1, 1}));
  DeleteDC(dc);

  // After DeleteDC the handle no longer names a context. The answer 0 can't be mistaken for a
  // previous mode, as the modes start at 1.
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), 0);
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), 0);
  EXPECT_EQ(SetWindowExtEx(dc, 1, 1, nullptr), 0);
  // Refused handles are counted process-wide: leave none for the next test.
  hooks::ResetGdi();
}

}  // namespace
}  // namespace w32
