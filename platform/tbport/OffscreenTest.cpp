#include "platform/tbport/Offscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"

namespace tbport {

namespace offscreen_test {
namespace {

// Port colours have 16 bits a component and COLORREFs 8; 0x1100 here matches 0x11 in the line
// below.
constexpr ToolboxRgbColor kSlate{0x1100, 0x2200, 0x3300};
constexpr w32::COLORREF kSlateRef = w32::RGB(0x11, 0x22, 0x33);
constexpr w32::COLORREF kWhiteRef = w32::RGB(255, 255, 255);

// Every test gives back what it made: no world, and the GDI stand-in's
// objects as they were.
class TbportOffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override { objectsBefore_ = w32::hooks::LiveObjectCount(); }
  void TearDown() override {
    // Worlds go first, because releasing one still calls into the port, device and GDI layers that
    // are reset after it.
    hooks::ResetOffscreen();
    hooks::ResetDevices();
    hooks::ResetPortColors();
    w32::hooks::ResetGdi();
    EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsBefore_);
  }

  /// The colours of the area's pixels, row by row.
  static std::vector<w32::COLORREF> Pixels(w32::HDC dc, int32_t width, int32_t height) {
    // Reads through the context's own coordinates, starting at (0, 0), so it suits contexts whose
    // origin is there.
    std::vector<w32::COLORREF> pixels;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels.push_back(w32::GetPixel(dc, x, y));
    return pixels;
  }

  size_t objectsBefore_ = 0;
};

TEST_F(TbportOffscreenTest, WorldsCountWhileTheyLive) {
  const ToolboxOffscreenWorld first = NewOffscreenWorld({0, 0, 20, 100});
  // Bounds may start below zero; this world is 10 by 10 pixels.
  const ToolboxOffscreenWorld second = NewOffscreenWorld({-5, -5, 5, 5});
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 2u);

  DisposeOffscreenWorld(first);
  DisposeOffscreenWorld(first);  // already gone: ignored
  DisposeOffscreenWorld(0);
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 1u);

  // Made after the first world is gone, which is when a number could be handed out again.
  const ToolboxOffscreenWorld third = NewOffscreenWorld({0, 0, 1, 1});
  EXPECT_NE(third, first) << "a disposed world's number came back";
  DisposeOffscreenWorld(second);
  DisposeOffscreenWorld(third);
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 0u);
  EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsBefore_) << "a disposed world kept GDI objects";
}

TEST_F(TbportOffscreenTest, EmptyBoundsOrARefusedSurfaceGiveNoWorld) {
  struct Case {
    const char* name;
    ToolboxRect bounds;
    const char* failing;  // GDI call made to fail, or null
  };
  // The first three are turned away by the bounds check alone: "no width" has left and right both
  // 10, "no height" has top and bottom both 10. In the last case the context exists when the
  // surface fails, so that path has to delete it.
  const Case kCases[] = {
      {"no width", {0, 10, 20, 10}, nullptr},
      {"no height", {10, 0, 10, 20}, nullptr},
      {"inverted", {20, 20, 0, 0}, nullptr},
      {"no context", {0, 0, 10, 10}, "CreateCompatibleDC"},
      {"no surface", {0, 0, 10, 10}, "CreateDIBSection"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.failing) w32::hooks::FailCalls(c.failing);
    EXPECT_EQ(NewOffscreenWorld(c.bounds), 0u);
    w32::hooks::ResetGdi();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsBefore_);
  }
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 0u);
}

// The port's coordinates are the bounds: their top-left is pixel (0, 0).
TEST_F(TbportOffscreenTest, AWorldIsAWhiteSurfaceOfItsBoundsSize) {
  const ToolboxRect bounds{20, 10, 50, 70};  // 60 wide, 30 high
  const ToolboxOffscreenWorld world = NewOffscreenWorld(bounds);
  ASSERT_NE(world, 0u);
  EXPECT_EQ(GetWorldBounds(world), bounds);
  EXPECT_EQ(GetWorldWidth(world), 60);
  EXPECT_EQ(GetWorldHeight(world), 30);
  const w32::HDC dc = GetWorldDC(world);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetPortDC(GetWorldPort(world)), dc);
  EXPECT_EQ(GetPortOrigin(GetWorldPort(world)), (ToolboxPoint{20, 10}));

  // Right 70 and bottom 50 lie just outside, so the last pixel is (69, 49), which is (59, 29) on
  // the surface.
  w32::SetPixel(dc, 69, 49, w32::RGB(1, 2, 3));  // the last pixel
  EXPECT_EQ(w32::GetPixel(dc, 69, 49), w32::RGB(1, 2, 3));
  EXPECT_EQ(w32::GetPixel(dc, 70, 49), w32::CLR_INVALID) << "the surface is wider than the bounds";
  // One column left of the bounds, while the next line reads the first pixel inside them.
  EXPECT_EQ(w32::GetPixel(dc, 9, 20), w32::CLR_INVALID);
  EXPECT_EQ(w32::GetPixel(dc, 10, 20), kWhiteRef);

  // Numbers are issued one after another, so one this far ahead has not been given out.
  const ToolboxOffscreenWorld unknown = world + 100;
  EXPECT_EQ(GetWorldBounds(unknown), ToolboxRect());
  EXPECT_EQ(GetWorldWidth(unknown), 0);
  EXPECT_EQ(GetWorldHeight(unknown), 0);
  EXPECT_EQ(GetWorldPort(unknown), 0u);
  EXPECT_EQ(GetWorldDevice(unknown), 0u);
  EXPECT_FALSE(GetWorldDC(unknown));
  DisposeOffscreenWorld(world);
}

TEST_F(TbportOffscreenTest, EraseFillsTheWorldWithItsPortsBackground) {
  const ToolboxOffscreenWorld world = NewOffscreenWorld({0, 0, 12, 16});
  ASSERT_NE(world, 0u);
  const w32::HDC dc = GetWorldDC(world);
  // Blackened first, so that the white of a new world cannot be mistaken for the result of the
  // erase.
  w32::PatBlt(dc, 0, 0, 16, 12, w32::BLACKNESS);
  {
    // The colour belongs to the world's port and outlasts the scope. The erase below runs with
    // that port no longer current and has to switch to it itself.
    WorldScope scope(world);
    RGBBackColor(kSlate);
  }
  EraseWorld(world);
  for (const w32::COLORREF pixel : Pixels(dc, 16, 12)) ASSERT_EQ(pixel, kSlateRef);
  DisposeOffscreenWorld(world);
}

TEST_F(TbportOffscreenTest, MakingAWorldCurrentPutsThePreviousPortAndDeviceBack) {
  const w32::HDC windowDC = w32::CreateCompatibleDC(w32::HDC());
  const ToolboxPort windowPort = NewPort(windowDC);
  const ToolboxDevice printer = hooks::NewDevice();
  // A pair different from the world's and from the main device, so that a restore that misses
  // either half shows up.
  SetGWorld(windowPort, printer);

  // Creation erases the new world through its port, so it too has to leave the window's port
  // current.
  const ToolboxOffscreenWorld world = NewOffscreenWorld({0, 0, 8, 8});
  ASSERT_NE(world, 0u);
  EXPECT_NE(GetWorldDevice(world), GetMainDevice());
  {
    WorldScope scope(world);
    ToolboxPort port = 0;
    ToolboxDevice device = 0;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, GetWorldPort(world));
    EXPECT_EQ(device, GetWorldDevice(world));
    SetGWorld(world + 100);  // unknown: nothing changes
    EXPECT_EQ(GetPort(), GetWorldPort(world));
  }
  EXPECT_EQ(GetPort(), windowPort);
  EXPECT_EQ(GetGDevice(), printer);

  // Disposing the current world leaves no port and the main device.
  SetGWorld(world);
  // Disposed while current, which is the case where Release has to replace both the port and the
  // device.
  DisposeOffscreenWorld(world);
  EXPECT_EQ(GetPort(), 0u);
  EXPECT_EQ(GetGDevice(), GetMainDevice());
  // GetWorldDevice answers 0 for the disposed world, so 0 is what SetGWorld gets here, and the
  // main device is expected to be current.
  SetGWorld(windowPort, GetWorldDevice(world));
  EXPECT_EQ(GetGDevice(), GetMainDevice()) << "a disposed world's device could be made current";

  // This port and context were made by the test and belong to no world, so they are given back by
  // hand.
  DisposePort(windowPort);
  w32::DeleteDC(windowDC);
}

/// Draws the same picture into the current port at its own coordinates,
/// with the layer's and GDI's calls.
void DrawScene(int16_t left, int16_t top) {
  // Taking the context from the current port lets the same calls reach either a window or a world.
  const w32::HDC dc = GetPortDC(GetPort());
  RGBBackColor(kSlate);
  EraseRect({static_cast<int16_t>(top + 2), static_cast<int16_t>(left + 3),
             static_cast<int16_t>(top + 20), static_cast<int16_t>(left + 30)});
  // These calls go straight to GDI, so they check that the context's origin agrees with the port's
  // coordinates used above.
  w32::Rectangle(dc, left + 5, top + 5, left + 25, top + 18);
  w32::TextOutA(dc, left + 4, top + 8, "Hg", 2);
  // The scrolled area ends at left + 20 while the rectangle reaches left + 25, so only part of the
  // picture moves. This compares the copying of existing pixels as well as fresh drawing.
  ScrollRect({top, left, static_cast<int16_t>(top + 30), static_cast<int16_t>(left + 20)}, 2,
             -3, w32::HRGN());
}

// The buffered way the text panes draw must look exactly like drawing
// straight into the window, wherever the world's bounds lie.
TEST_F(TbportOffscreenTest, DrawingIntoAWorldAndBlittingItMatchesDrawingIntoTheWindow) {
  constexpr int16_t kWidth = 48;
  constexpr int16_t kHeight = 32;
  struct Case {
    const char* name;
    int16_t left;
    int16_t top;
  };
  // With zero bounds a forgotten origin would go unnoticed; the second case moves both axes, by
  // different amounts.
  const Case kCases[] = {{"at zero", 0, 0}, {"moved bounds", 10, 20}};
  // The windows do not overlap: the first covers columns 0 to 47, the second starts at column 100.
  const ToolboxWindow direct = NewWindow({0, 0, kHeight, kWidth}, "direct", true, kPlainBox, 0);
  const ToolboxWindow buffered =
      NewWindow({0, 100, kHeight, 100 + kWidth}, "buffered", true, kPlainBox, 0);
  ASSERT_NE(direct, 0u);
  ASSERT_NE(buffered, 0u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetPort(direct);
    // DrawScene left the background slate in the previous case, so the window is made white again,
    // as a new world is.
    RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
    EraseRect({0, 0, kHeight, kWidth});
    // Moves the window's coordinates so that the scene's left and top fall on its first pixel, as
    // the world's bounds do for its surface.
    SetOrigin(c.left, c.top);
    DrawScene(c.left, c.top);
    // Back to zero, because Pixels and the next case's erase count from (0, 0).
    SetOrigin(0, 0);

    const ToolboxOffscreenWorld world =
        NewOffscreenWorld({c.top, c.left, static_cast<int16_t>(c.top + kHeight),
                           static_cast<int16_t>(c.left + kWidth)});
    ASSERT_NE(world, 0u);
    {
      WorldScope scope(world);
      DrawScene(c.left, c.top);
    }
    // The source position is in the world's own coordinates, so its first pixel is (left, top) and
    // not (0, 0).
    w32::BitBlt(GetPortDC(buffered), 0, 0, kWidth, kHeight, GetWorldDC(world), c.left, c.top,
                w32::SRCCOPY);
    DisposeOffscreenWorld(world);

    const std::vector<w32::COLORREF> expected = Pixels(GetPortDC(direct), kWidth, kHeight);
    EXPECT_EQ(Pixels(GetPortDC(buffered), kWidth, kHeight), expected);
    // Two blank pictures would be equal as well, so some slate must be present for the comparison
    // to mean anything.
    EXPECT_GT(std::count(expected.begin(), expected.end(), kSlateRef), 0) << "nothing was drawn";
  }
  // Neither window may still be the current port when it is disposed of.
  SetPort(0);
  DisposeWindow(direct);
  DisposeWindow(buffered);
}

}  // namespace

}  // namespace offscreen_test
}  // namespace tbport
