#include "platform/tbport/Clipping.h"

#include <gtest/gtest.h>

#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace tbport {
namespace {

class TbportClippingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = w32::hooks::LiveObjectCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    port_ = NewPort(dc_);
    SetPort(port_);
    saved_ = w32::CreateRectRgn(0, 0, 0, 0);
  }
  void TearDown() override {
    w32::DeleteObject(saved_);
    hooks::ResetDrawing();
    w32::DeleteDC(dc_);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_);
  }

  // The device context's own clip region as a box; false when it has none.
  bool ClipBox(w32::RECT* box) {
    const w32::HRGN region = w32::CreateRectRgn(0, 0, 0, 0);
    const bool has = w32::GetClipRgn(dc_, region) == 1;
    if (has) w32::GetRgnBox(region, box);
    w32::DeleteObject(region);
    return has;
  }

  bool RegionIs(w32::HRGN region, const w32::RECT& rect) {
    const w32::HRGN expected = w32::CreateRectRgnIndirect(&rect);
    const bool same = w32::EqualRgn(region, expected) != 0;
    w32::DeleteObject(expected);
    return same;
  }

  size_t objects_ = 0;
  w32::HDC dc_;
  ToolboxPort port_ = 0;
  w32::HRGN saved_;
};

TEST_F(TbportClippingTest, AClipSavedAndPutBackLeavesThePortAsItWas) {
  // Without a clip region of its own the port clips to the wide-open
  // rectangle, and putting that back removes the region again.
  GetClip(saved_);
  EXPECT_TRUE(RegionIs(saved_, {-32768, -32768, 32767, 32767}));
  ClipRect({5, 10, 25, 40});
  w32::RECT box;
  ASSERT_TRUE(ClipBox(&box));
  EXPECT_EQ(box, (w32::RECT{10, 5, 40, 25}));
  SetClip(saved_);
  EXPECT_FALSE(ClipBox(&box));

  // A clip region of its own comes back as it was.
  const w32::HRGN own = w32::CreateRectRgn(1, 2, 30, 40);
  w32::SelectClipRgn(dc_, own);
  GetClip(saved_);
  EXPECT_TRUE(RegionIs(saved_, {1, 2, 30, 40}));
  ClipRect({0, 0, 8, 8});
  SetClip(saved_);
  ASSERT_TRUE(ClipBox(&box));
  EXPECT_EQ(box, (w32::RECT{1, 2, 30, 40}));
  w32::DeleteObject(own);
}

TEST_F(TbportClippingTest, WithoutACurrentPortNothingIsReadOrChanged) {
  SetPort(0);
  w32::SetRectRgn(saved_, 3, 3, 9, 9);
  GetClip(saved_);
  EXPECT_TRUE(RegionIs(saved_, {3, 3, 9, 9}));
  ClipRect({0, 0, 8, 8});
  SetClip(saved_);
  w32::RECT box;
  EXPECT_FALSE(ClipBox(&box));
}

}  // namespace
}  // namespace tbport
