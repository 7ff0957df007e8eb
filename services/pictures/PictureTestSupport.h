#pragma once

// What the picture tests share: a screen on which metafile frames come back
// as whole pixels, and the metafile holder tests' fixture. Included by tests
// only.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/MetafileTestSupport.h"

namespace picture_test {

/// A screen of 1280 x 960 pixels on 320 x 240 mm: 4 pixels a millimetre,
/// 25 hundredths of a millimetre a pixel, both ways.
inline void UseFourPixelsAMillimetre() {
  w32::hooks::DeviceCaps caps;
  caps.horzSizeMm = 320;
  caps.horzRes = 1280;
  caps.vertSizeMm = 240;
  caps.vertRes = 960;
  w32::hooks::SetDeviceCaps(caps);
}

/// The screen above and a 108-byte metafile framed (0, 0, 2500, 1250); no
/// metafile may be left at the end.
class MetafileHolderTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFourPixelsAMillimetre(); }
  void TearDown() override {
    w32::hooks::ResetGdi();
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile), 0u);
  }
  const std::vector<uint8_t> metafile_ = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
};

}  // namespace picture_test
