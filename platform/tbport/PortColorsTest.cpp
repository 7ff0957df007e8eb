/*
 * Drives the port's colour and painting calls on a small canvas and checks the pixels they leave.
 * The fixture lays a fresh port over the canvas and makes it current; the tests set colours,
 * origin, clip or pen through it, draw, and then count or read pixels in device coordinates.
 * Tables of cases run on one port, so state carries over from case to case unless the loop sets it
 * again. A loop that moves the origin or narrows the clip puts it back before looking at pixels.
 */
#include "platform/tbport/PortColors.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/CanvasTestSupport.h"
#include "platform/win32/Windows.h"

namespace tbport {

namespace port_colors_test {
namespace {

constexpr ToolboxRgbColor kBlackRgb{0, 0, 0};
constexpr ToolboxRgbColor kWhiteRgb{0xFFFF, 0xFFFF, 0xFFFF};
// Low bytes that GDI drops, so a colour keeps its own 16-bit value.
constexpr ToolboxRgbColor kSlate{0x1180, 0x22FF, 0x3301};
// The high bytes of kSlate, cut and not rounded: 0x22FF gives 0x22.
constexpr w32::COLORREF kSlateRef = w32::RGB(0x11, 0x22, 0x33);

// Starts from {1, 2, 3}, a colour no test sets, so a GetForeColor that left its output unwritten
// would fail the comparison instead of passing as black.
ToolboxRgbColor Fore() {
  ToolboxRgbColor color{1, 2, 3};
  GetForeColor(&color);
  return color;
}

ToolboxRgbColor Back() {
  ToolboxRgbColor color{1, 2, 3};
  GetBackColor(&color);
  return color;
}

// A 40 x 30 canvas with a port over it, current while the test runs.
class TbportPortColorsTest : public w32::testing::CanvasFixture {
 protected:
  static constexpr int32_t kWidth = 40;
  static constexpr int32_t kHeight = 30;

  TbportPortColorsTest() : CanvasFixture(kWidth, kHeight) {}

  // The base SetUp runs first because the port is made over its dc_.
  void SetUp() override {
    CanvasFixture::SetUp();
    port_ = NewPort(dc_);
    SetPort(port_);
  }
  // Undoes SetUp in reverse: the port goes before the canvas under it, and the reset keeps colours
  // from reaching the next test.
  void TearDown() override {
    DisposePort(port_);
    hooks::ResetPortColors();
    CanvasFixture::TearDown();
  }

  /// Every pixel a colour of its own.
  void PaintPattern() {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) w32::SetPixel(dc_, x, y, Pattern(x, y));
  }
  // x * 5 reaches 195 and y * 7 reaches 203, so neither wraps in its byte and no two pixels match;
  // a canvas wider than 52 or higher than 37 would break that. The blue of 100 differs from
  // kSlateRef's 0x33, so a filled pixel cannot pass for a moved one.
  static w32::COLORREF Pattern(int32_t x, int32_t y) {
    return w32::RGB(static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7), 100);
  }

  ToolboxPort port_ = 0;
};

TEST_F(TbportPortColorsTest, APortStartsBlackOnWhiteAndKeepsTheColoursItIsGiven) {
  EXPECT_EQ(Fore(), kBlackRgb);
  EXPECT_EQ(Back(), kWhiteRgb);

  struct Case {
    const char* name;
    void (*set)();
    ToolboxRgbColor fore;
    ToolboxRgbColor back;
  };
  // The order matters: the second case expects the white on black the first one left, which is how
  // it shows that 205 and 0 change nothing.
  const Case kCases[] = {
      {"classic white on black", [] { ForeColor(kWhiteColor); BackColor(kBlackColor); },
       kWhiteRgb, kBlackRgb},
      {"codes the layer does not know change nothing", [] { ForeColor(205); BackColor(0); },
       kWhiteRgb, kBlackRgb},
      {"RGB colours keep all 16 bits", [] { RGBForeColor(kSlate); RGBBackColor(kSlate); },
       kSlate, kSlate},
      {"classic black on white again", [] { ForeColor(kBlackColor); BackColor(kWhiteColor); },
       kBlackRgb, kWhiteRgb},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(Fore(), c.fore);
    EXPECT_EQ(Back(), c.back);
  }
}

TEST_F(TbportPortColorsTest, ColoursBelongToTheirPortAndLeaveTheContextAlone) {
  const w32::COLORREF text = w32::GetTextColor(dc_);
  const w32::COLORREF back = w32::GetBkColor(dc_);
  RGBForeColor(kSlate);
  RGBBackColor(kSlate);
  EXPECT_EQ(w32::GetTextColor(dc_), text);
  EXPECT_EQ(w32::GetBkColor(dc_), back);

  // Made on the same context while port_ is slate, so colours kept per context instead of per port
  // would show up here.
  const ToolboxPort other = NewPort(dc_);
  SetPort(other);
  EXPECT_EQ(Fore(), kBlackRgb) << "a new port took another port's colours";
  EXPECT_EQ(Back(), kWhiteRgb);
  SetPort(0);
  RGBBackColor(kSlate);  // no port: nothing to change
  // White is the answer given without a port, not a stored colour; port_ still holds slate, as the
  // check after it becomes current again shows.
  EXPECT_EQ(Back(), kWhiteRgb);
  SetPort(port_);
  EXPECT_EQ(Back(), kSlate);
  DisposePort(other);
}

TEST_F(TbportPortColorsTest, ColorRefsTakeEachComponentsHighByte) {
  EXPECT_EQ(ToColorRef(kSlate), kSlateRef);
  EXPECT_EQ(ToColorRef(kWhiteRgb), w32::RGB(255, 255, 255));
  // Values at the edges of a high-byte step: rounding to the nearest would turn 0x00FF into 1 and
  // 0xFEFF into 0xFF.
  EXPECT_EQ(ToColorRef({0x00FF, 0x0100, 0xFEFF}), w32::RGB(0, 1, 0xFE));
}

TEST_F(TbportPortColorsTest, EraseRectFillsWithTheBackgroundInsideTheClip) {
  struct Case {
    const char* name;
    ToolboxPoint origin;
    ToolboxRect clip;  // port coordinates
    ToolboxRect rect;  // port coordinates
    w32::RECT painted;  // device pixels
  };
  // ToolboxRect literals run top, left, bottom, right and RECT literals left, top, right, bottom,
  // so {2, 3, 10, 12} is painted at {3, 2, 12, 10}. The moved origin {-10, 20} is v, then h: rows
  // -10 to -8 land on device rows 0 to 2, columns 20 to 25 on 0 to 5.
  const Case kCases[] = {
      {"inside", {0, 0}, kWideOpen, {2, 3, 10, 12}, {3, 2, 12, 10}},
      {"over the edges", {0, 0}, kWideOpen, {-5, -5, 4, 50}, {0, 0, 40, 4}},
      {"inverted: nothing", {0, 0}, kWideOpen, {10, 10, 2, 2}, {0, 0, 0, 0}},
      {"clipped", {0, 0}, {0, 0, 5, 6}, {2, 3, 10, 12}, {3, 2, 6, 5}},
      {"moved origin", {-10, 20}, kWideOpen, {-10, 20, -8, 25}, {0, 0, 5, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear();
    // Set before the clip and the rectangle, which are both given in port coordinates.
    SetOrigin(c.origin.h, c.origin.v);
    EXPECT_EQ(GetPortOrigin(port_), c.origin);
    ClipRect(c.clip);
    RGBBackColor(kSlate);
    EraseRect(c.rect);
    ClipRect(kWideOpen);
    SetOrigin(0, 0);  // pixels are read at device coordinates
    const int32_t area = (c.painted.right - c.painted.left) * (c.painted.bottom - c.painted.top);
    // The same count inside `painted` and over the whole canvas leaves no slate pixel anywhere
    // else.
    EXPECT_EQ(Count(kSlateRef, c.painted), area);
    EXPECT_EQ(Count(kSlateRef), area) << "paint outside the rectangle";
  }
}

// ScrollRect against a model: inside the rectangle each pixel comes from
// (x - dh, y - dv) when that lies inside too, and is background otherwise;
// those background pixels are the update region. Nothing outside changes.
TEST_F(TbportPortColorsTest, ScrollRectMovesThePixelsAndHandsBackWhatItUncovered) {
  struct Case {
    const char* name;
    int16_t dh;
    int16_t dv;
    ToolboxPoint origin;
  };
  const Case kCases[] = {
      {"up", 0, -3, {0, 0}},          {"down", 0, 4, {0, 0}},
      {"left", -6, 0, {0, 0}},        {"right", 7, 0, {0, 0}},
      {"diagonal", 3, -2, {0, 0}},    {"beyond the rectangle", 0, 20, {0, 0}},
      {"no move", 0, 0, {0, 0}},      {"moved origin", -2, 5, {-7, 11}},
  };
  // An inverted rectangle is empty: nothing moves and nothing is uncovered.
  {
    PaintPattern();
    // Not empty at the start, so NULLREGION below proves that ScrollRect overwrote it.
    const w32::HRGN update = w32::CreateRectRgn(1, 1, 5, 5);
    ScrollRect({20, 25, 5, 5}, 0, 3, update);
    w32::RECT box;
    EXPECT_EQ(w32::GetRgnBox(update, &box), w32::NULLREGION);
    EXPECT_EQ(w32::GetPixel(dc_, 10, 10), Pattern(10, 10));
    w32::DeleteObject(update);
  }
  const w32::RECT device{5, 5, 25, 20};  // left, top, right, bottom
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Painted while the origin is (0, 0), so that Pattern(x, y) sits on device pixel (x, y).
    PaintPattern();
    SetOrigin(c.origin.h, c.origin.v);
    RGBBackColor(kSlate);
    // Moves the device rectangle into port coordinates. With the origin at v -7, h 11 it becomes
    // top -2, left 16, bottom 13, right 36.
    const ToolboxRect rect{static_cast<int16_t>(device.top + c.origin.v),
                           static_cast<int16_t>(device.left + c.origin.h),
                           static_cast<int16_t>(device.bottom + c.origin.v),
                           static_cast<int16_t>(device.right + c.origin.h)};
    const w32::HRGN update = w32::CreateRectRgn(0, 0, 0, 0);
    ScrollRect(rect, c.dh, c.dv, update);
    SetOrigin(0, 0);  // pixels are read at device coordinates

    auto inside = [&](int32_t x, int32_t y) {
      return x >= device.left && x < device.right && y >= device.top && y < device.bottom;
    };
    int32_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        // With dv = -3 the source of row y is row y + 3, so rows 17 to 19 would come from row 20
        // or below, outside the rectangle, and count as uncovered. With dv = 20 that holds for the
        // whole rectangle.
        const bool uncovered = inside(x, y) && !inside(x - c.dh, y - c.dv);
        w32::COLORREF expected = Pattern(x, y);
        if (inside(x, y)) expected = uncovered ? kSlateRef : Pattern(x - c.dh, y - c.dv);
        // The region is in port coordinates, so the device pixel is shifted by the origin before
        // the lookup.
        const bool inUpdate = w32::PtInRegion(update, x + c.origin.h, y + c.origin.v) != 0;
        if (w32::GetPixel(dc_, x, y) != expected || inUpdate != uncovered) {
          // Reports three pixels per case at most, while `wrong` goes on counting; a broken scroll
          // could otherwise log 1200 failures.
          if (++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    w32::DeleteObject(update);
  }
}

// The rectangle (2, 3) to (12, 10): 10 x 7 pixels.
TEST_F(TbportPortColorsTest, FramesAndPaintsTakeTheForegroundAndThePen) {
  struct Case {
    const char* name;
    int16_t penWidth;
    int16_t penHeight;
    bool frame;
    ToolboxRect clip;
    ToolboxRect rect;
    int32_t painted;  // pixels in the foreground colour
    w32::RECT untouched;  // device pixels left white
  };
  // A frame's count is the full 10 x 7 less the hole: a 3 x 2 pen takes 3 columns from either side
  // and 2 rows from top and bottom, leaving 4 x 3 white and 58 painted. The clip keeps columns 2
  // to 5 and rows 3 and 4 of the clipped paint, 4 x 2. The plain paint has a 3 x 2 pen to show
  // that PaintRect ignores it.
  const Case kCases[] = {
      {"frame, pen 1 x 1", 1, 1, true, kWideOpen, {3, 2, 10, 12}, 10 * 7 - 8 * 5, {3, 4, 11, 9}},
      {"frame, pen 3 x 2", 3, 2, true, kWideOpen, {3, 2, 10, 12}, 10 * 7 - 4 * 3, {5, 5, 9, 8}},
      {"frame, pen 0 x 0: none", 0, 0, true, kWideOpen, {3, 2, 10, 12}, 0, {2, 3, 12, 10}},
      {"paint", 3, 2, false, kWideOpen, {3, 2, 10, 12}, 10 * 7, {0, 0, 0, 0}},
      {"paint, clipped", 1, 1, false, {0, 0, 5, 6}, {3, 2, 10, 12}, 4 * 2, {6, 3, 12, 10}},
      {"paint, inverted: nothing", 1, 1, false, kWideOpen, {10, 12, 3, 2}, 0, {0, 0, 40, 30}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear();
    ClipRect(c.clip);
    RGBForeColor(kSlate);
    PenSize(c.penWidth, c.penHeight);
    if (c.frame) {
      FrameRect(c.rect);
    } else {
      PaintRect(c.rect);
    }
    ClipRect(kWideOpen);
    EXPECT_EQ(Count(kSlateRef), c.painted);
    const int32_t inside =
        (c.untouched.right - c.untouched.left) * (c.untouched.bottom - c.untouched.top);
    EXPECT_EQ(Count(kWhite, c.untouched), inside);
  }
}

TEST_F(TbportPortColorsTest, WithoutAPortNothingIsDrawn) {
  SetPort(0);
  EraseRect({0, 0, 10, 10});
  PaintRect({0, 0, 10, 10});
  FrameRect({0, 0, 10, 10});
  const w32::HRGN update = w32::CreateRectRgn(1, 1, 5, 5);
  ScrollRect({0, 0, 10, 10}, 0, 2, update);
  w32::RECT box;
  EXPECT_EQ(w32::GetRgnBox(update, &box), w32::NULLREGION) << "a stale update region came back";
  w32::DeleteObject(update);
  // There is no Clear in this test, so the count relies on the canvas being white after SetUp.
  EXPECT_EQ(Count(kWhite), kWidth * kHeight);
}

}  // namespace

}  // namespace port_colors_test
}  // namespace tbport
