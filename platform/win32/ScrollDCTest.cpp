/*
 * Scrolls parts of a small painted bitmap with ScrollDC and checks what moved and what was
 * reported as uncovered. The fixture paints the surface before each test; a test then scrolls and
 * hands ExpectPixels a formula for the colour expected at each device position. Answered regions
 * and boxes are compared with hand-built ones. TearDown compares the count of live GDI objects
 * with the one SetUp took, so a test must delete the regions it creates.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Windows.h"

namespace w32 {
namespace {

// Original multiplies coordinates by 4 into a byte: 59 * 4 = 236 still fits, while a size above 64
// would wrap and repeat colours.
constexpr int32_t kSize = 60;

bool Inside(const RECT& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

/// Every pixel its own colour, so a pixel that moves shows where it came from.
COLORREF Original(int32_t x, int32_t y) {
  return RGB(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 77);
}

/// A 60 x 60 surface painted with Original; the test leaves nothing behind.
class ScrollDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objectsBefore_ = hooks::LiveObjectCount();
    dc_ = CreateCompatibleDC(HDC());
    bitmap_ = CreateCompatibleBitmap(HDC(), kSize, kSize);
    SelectObject(dc_, bitmap_);
    Paint();
  }
  void Paint() {
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) SetPixel(dc_, x, y, Original(x, y));
    }
  }
  void TearDown() override {
    // The context goes first, since GDI does not delete a bitmap that is still selected into one.
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    EXPECT_EQ(hooks::LiveObjectCount(), objectsBefore_);
  }

  /// Compares every pixel (device coordinates) with `expected`, the
  /// context's clip lifted meanwhile; stops at the first difference.
  void ExpectPixels(const std::function<COLORREF(int32_t, int32_t)>& expected) {
    // GetPixel takes logical coordinates, so the viewport origin is subtracted below: with origin
    // (20, 5), device pixel (0, 0) is read at (-20, -5).
    POINT origin;
    GetViewportOrgEx(dc_, &origin);
    const HRGN clip = CreateRectRgn(0, 0, 0, 0);
    const bool clipped = GetClipRgn(dc_, clip) == 1;
    SelectClipRgn(dc_, HRGN());
    // The break below leaves just the inner loop; HasFailure ends the outer one. It also sees
    // earlier failures of the same test, after which no pixels are compared.
    for (int32_t y = 0; y < kSize && !HasFailure(); ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        const COLORREF want = expected(x, y);
        const COLORREF got = GetPixel(dc_, x - origin.x, y - origin.y);
        if (got != want) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                        << ", not " << want;
          break;
        }
      }
    }
    if (clipped) SelectClipRgn(dc_, clip);
    DeleteObject(clip);
  }

  size_t objectsBefore_ = 0;
  HDC dc_;
  HBITMAP bitmap_;
};

TEST_F(ScrollDCTest, PixelsOfTheBoxMoveAndTheUncoveredPartIsAnswered) {
  const RECT box{10, 12, 50, 42};  // 40 x 30
  struct Case {
    int32_t dx;
    int32_t dy;
    RECT uncovered;  // one rectangle in every case here
  };
  // With dx = -39 the box's columns 10 to 50 land on -29 to 11; the clip keeps column 10 alone, so
  // 11 to 50 is uncovered.
  const Case kCases[] = {
      {0, 10, {10, 12, 50, 22}},   {0, -10, {10, 32, 50, 42}}, {7, 0, {10, 12, 17, 42}},
      {-39, 0, {11, 12, 50, 42}},  {0, 30, box},  // as high as the box: nothing moves
      {40, 0, box},                {-45, 3, box},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
    // The case before has moved pixels, and the expected colours assume a fresh painting.
    Paint();
    const HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT updateBox{-1, -1, -1, -1};
    ASSERT_EQ(ScrollDC(dc_, c.dx, c.dy, &box, &box, update, &updateBox), 1);

    ExpectPixels([&](int32_t x, int32_t y) {
      // A pixel changes when both it and its source lie in the box. Uncovered pixels keep their
      // colour: ScrollDC reports them but does not erase them.
      if (Inside(box, x, y) && Inside(box, x - c.dx, y - c.dy)) return Original(x - c.dx, y - c.dy);
      return Original(x, y);
    });
    const HRGN want = CreateRectRgnIndirect(&c.uncovered);
    EXPECT_TRUE(EqualRgn(update, want)) << "box " << updateBox.left << ", " << updateBox.top
                                        << ", " << updateBox.right << ", " << updateBox.bottom;
    EXPECT_EQ(updateBox, c.uncovered);
    DeleteObject(want);
    DeleteObject(update);
  }
}

TEST_F(ScrollDCTest, TheContextsClipGuardsCoveredPixelsAndTheClipStays) {
  // The box's lower right corner is covered by something in front.
  const RECT box{10, 10, 50, 50};
  const RECT covered{30, 30, 50, 50};
  const HRGN clip = CreateRectRgnIndirect(&box);
  const HRGN front = CreateRectRgnIndirect(&covered);
  CombineRgn(clip, clip, front, RGN_DIFF);
  SelectClipRgn(dc_, clip);

  const HRGN update = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(ScrollDC(dc_, 0, 10, &box, &box, update, nullptr), 1);

  auto visible = [&](int32_t x, int32_t y) { return Inside(box, x, y) && !Inside(covered, x, y); };
  ExpectPixels([&](int32_t x, int32_t y) {
    if (visible(x, y) && visible(x, y - 10)) return Original(x, y - 10);
    return Original(x, y);
  });
  // Uncovered: the top strip only; the corner is nobody's to repaint here.
  const HRGN want = CreateRectRgn(10, 10, 50, 20);
  EXPECT_TRUE(EqualRgn(update, want));

  // Scrolling up: the pixels above the corner would come from under it.
  ASSERT_EQ(ScrollDC(dc_, 0, -10, &box, &box, update, nullptr), 1);
  // Rows 40 to 50 at the left have their source below the box. Rows 20 to 30 at the right have
  // theirs in rows 30 to 40, which are covered, so both pieces are answered.
  const HRGN wantUp = CreateRectRgn(10, 40, 30, 50);
  const HRGN aboveCorner = CreateRectRgn(30, 20, 50, 30);
  CombineRgn(wantUp, wantUp, aboveCorner, RGN_OR);
  EXPECT_TRUE(EqualRgn(update, wantUp));

  const HRGN after = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc_, after), 1);
  EXPECT_TRUE(EqualRgn(after, clip)) << "the context's clip is as before";
  for (HRGN r : {clip, front, update, want, wantUp, aboveCorner, after}) DeleteObject(r);
}

TEST_F(ScrollDCTest, RectanglesAndTheAnswerAreInLogicalCoordinates) {
  SetViewportOrgEx(dc_, 20, 5, nullptr);
  const RECT box{0, 0, 20, 20};  // device (20, 5) to (40, 25)
  const HRGN update = CreateRectRgn(0, 0, 0, 0);
  RECT updateBox;
  ASSERT_EQ(ScrollDC(dc_, 4, 0, &box, &box, update, &updateBox), 1);
  const RECT device{20, 5, 40, 25};
  ExpectPixels([&](int32_t x, int32_t y) {
    if (Inside(device, x, y) && Inside(device, x - 4, y)) return Original(x - 4, y);
    return Original(x, y);
  });
  // Device columns 20 to 24 are uncovered; less the origin's 20 they are 0 to 4.
  EXPECT_EQ(updateBox, (RECT{0, 0, 4, 20}));
  const HRGN want = CreateRectRgn(0, 0, 4, 20);
  EXPECT_TRUE(EqualRgn(update, want));
  DeleteObject(want);
  DeleteObject(update);
}

TEST_F(ScrollDCTest, WithoutRectanglesTheWholeSurfaceScrolls) {
  RECT updateBox;
  ASSERT_EQ(ScrollDC(dc_, -3, -2, nullptr, nullptr, HRGN(), &updateBox), 1);
  ExpectPixels([](int32_t x, int32_t y) {
    if (x + 3 < kSize && y + 2 < kSize) return Original(x + 3, y + 2);
    return Original(x, y);
  });
  // Columns 57 to 59 and rows 58 to 59 have no source on the surface. Together they form an L,
  // whose bounding box is the whole surface.
  EXPECT_EQ(updateBox, (RECT{0, 0, kSize, kSize})) << "the right and bottom strips' box";
}

TEST_F(ScrollDCTest, BadHandlesAreRefused) {
  const RECT box{0, 0, 10, 10};
  const HRGN dead = CreateRectRgn(0, 0, 1, 1);
  DeleteObject(dead);
  EXPECT_EQ(ScrollDC(HDC(), 0, 1, &box, &box, HRGN(), nullptr), 0);
  // The context is valid here, but the update region is resolved before any pixel is written, so
  // the surface must stay as painted.
  EXPECT_EQ(ScrollDC(dc_, 0, 1, &box, &box, dead, nullptr), 0);
  ExpectPixels(Original);
  // The count of refused handles is process-wide: the next test starts at 0.
  hooks::ResetGdi();
}

}  // namespace
}  // namespace w32
