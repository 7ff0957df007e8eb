#include "graphics/port/VBitmapPort.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"

namespace {

using VBitmapPortTest = PortDrawingTest;

// A 1 x 1 bitmap of the screen's format, whatever the screen's depth, and
// nothing left behind.
TEST_F(VBitmapPortTest, HoldsOnePixelOfTheScreensFormat) {
  struct Case {
    int32_t depth;
    int32_t bytes;  // GetBitmapBits of one pixel, rows padded to 16 bits
  };
  const Case kCases[] = {{32, 4}, {24, 4}, {16, 2}, {8, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.depth);
    w32::hooks::DeviceCaps caps;
    caps.bitsPixel = c.depth;
    w32::hooks::SetDeviceCaps(caps);
    const size_t live = w32::hooks::LiveObjectCount();
    {
      w32::hooks::GdiCallCapture capture;
      VBitmapPort port;
      ASSERT_TRUE(port.GetDC());
      const auto made = capture.Calls("CreateBitmap");
      ASSERT_EQ(made.size(), 1U);
      EXPECT_EQ(made[0].args, (std::vector<int64_t>{1, 1, 1, c.depth}));
      const w32::HBITMAP bitmap(w32::GetCurrentObject(port.GetDC(), w32::OBJ_BITMAP));
      EXPECT_EQ(bitmap.value, static_cast<uint32_t>(made[0].result));
      EXPECT_EQ(w32::GetBitmapBits(bitmap, 0, nullptr), c.bytes);
    }
    EXPECT_EQ(w32::hooks::LiveObjectCount(), live);
  }
  w32::hooks::ResetGdi();
}

// Text measured on it is measured as on a window.
TEST_F(VBitmapPortTest, MeasuresTextAsAWindowPortDoes) {
  VBitmapPort scratch;
  VGraphicsPort window(dc_);
  const char kText[] = "Measure me, 1234";
  const auto count = static_cast<int32_t>(std::strlen(kText));
  const float width = window.TextWidthChars(kText, count, 1);
  EXPECT_GT(width, 0.0F);
  EXPECT_EQ(scratch.TextWidthChars(kText, count, 1), width);
}

// Without a memory DC the port has none and measures nothing.
TEST_F(VBitmapPortTest, WithoutAMemoryDcThePortHasNone) {
  w32::hooks::FailCalls("CreateCompatibleDC");
  VBitmapPort port;
  EXPECT_FALSE(port.GetDC());
  w32::hooks::FailCalls("CreateCompatibleDC", 0);
}

// On a display with a palette the porting layer's palette goes into the DC
// as a background palette, and comes back out before the DC goes.
TEST_F(VBitmapPortTest, TakesTheLayersPaletteAsABackgroundPalette) {
  w32::LOGPALETTE logical;
  logical.palNumEntries = 1;
  const w32::HPALETTE palette = w32::CreatePalette(&logical);
  tbport::hooks::SetLayerPalette(palette);
  const size_t live = w32::hooks::LiveObjectCount();
  {
    w32::hooks::GdiCallCapture capture;
    VBitmapPort port;
    EXPECT_EQ(w32::GetCurrentObject(port.GetDC(), w32::OBJ_PAL), palette);
    const auto selections = capture.Calls("SelectPalette");
    ASSERT_EQ(selections.size(), 1U);
    EXPECT_EQ(selections[0].args[2], 1) << "as a background palette";
  }
  EXPECT_EQ(w32::hooks::LiveObjectCount(), live);
  tbport::hooks::SetLayerPalette(w32::HPALETTE());
  w32::DeleteObject(palette);
}

}  // namespace
