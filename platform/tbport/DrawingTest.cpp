/*
 * Checks port numbering, the current port and the layer palette through the public calls. The
 * fixture makes two memory device contexts per test, so that a lookup answering the wrong port's
 * context would show. The drawing state outlives a test, which is why the teardown resets it.
 */
#include "platform/tbport/Drawing.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"

namespace tbport {
namespace {

class TbportDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dcA_ = w32::CreateCompatibleDC(w32::HDC());
    dcB_ = w32::CreateCompatibleDC(w32::HDC());
  }
  void TearDown() override {
    // Ports go first, so none is left holding a deleted device context, and the next test starts
    // with no current port.
    hooks::ResetDrawing();
    w32::DeleteDC(dcA_);
    w32::DeleteDC(dcB_);
  }

  w32::HDC dcA_;
  w32::HDC dcB_;
};

TEST_F(TbportDrawingTest, PortsAnswerTheirOwnDeviceContexts) {
  const ToolboxPort a = NewPort(dcA_);
  const ToolboxPort b = NewPort(dcB_);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetPortDC(a), dcA_);
  EXPECT_EQ(GetPortDC(b), dcB_);
  EXPECT_EQ(GetPortDC(0), w32::HDC());
  // Only a and b exist here, so b + 100 has not been handed out.
  EXPECT_EQ(GetPortDC(b + 100), w32::HDC());
}

TEST_F(TbportDrawingTest, CurrentPortFollowsSetPortAndDisposal) {
  EXPECT_EQ(GetPort(), 0u);
  const ToolboxPort a = NewPort(dcA_);
  const ToolboxPort b = NewPort(dcB_);
  SetPort(a);
  EXPECT_EQ(GetPort(), a);
  SetPort(b + 100);  // unknown: nothing changes
  EXPECT_EQ(GetPort(), a);
  DisposePort(b);  // not current: a stays
  EXPECT_EQ(GetPort(), a);
  DisposePort(a);
  EXPECT_EQ(GetPort(), 0u);
  EXPECT_EQ(GetPortDC(a), w32::HDC());
  SetPort(a);  // disposed ports stay unknown
  EXPECT_EQ(GetPort(), 0u);
}

TEST_F(TbportDrawingTest, NewPortNumbersAreNotReused) {
  const ToolboxPort a = NewPort(dcA_);
  // Disposing before the second NewPort gives a scheme that recycled free numbers the chance to
  // return a again.
  DisposePort(a);
  const ToolboxPort b = NewPort(dcB_);
  EXPECT_NE(a, b);
  EXPECT_EQ(GetPortDC(a), w32::HDC());
}

TEST_F(TbportDrawingTest, LayerPaletteIsNoneUntilInstalled) {
  EXPECT_FALSE(GetLayerObject(kLayerPalette));
  const w32::HPALETTE palette(w32::GetStockObject(w32::DEFAULT_PALETTE));
  hooks::SetLayerPalette(palette);
  EXPECT_EQ(GetLayerObject(kLayerPalette), w32::HGDIOBJ(palette));
  EXPECT_FALSE(GetLayerObject(21));
  EXPECT_FALSE(GetLayerObject(0));
  hooks::ResetDrawing();
  EXPECT_FALSE(GetLayerObject(kLayerPalette));
}

}  // namespace
}  // namespace tbport
