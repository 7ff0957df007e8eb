/*
 * Checks the part of the window layer that tracks what needs repainting, together with moving,
 * coordinate conversion, visibility, window texts and frame adjustment. Most tests start from one
 * bordered popup with a known client area, change it through the Win32 calls, then read the result
 * back through getters or a hook that lists the update region's rectangles. State builds up within
 * a test, so the order of its steps matters. The fixture counts live windows and GDI objects at
 * the end, so regions and contexts must be given back by the test that made them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Windows.h"

namespace w32 {
namespace {

using Rects = std::vector<RECT>;

/// Every test leaves no window and no GDI object behind.
class Win32WindowUpdateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(hooks::LiveWindowCount(), 0u);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    hooks::ResetGdi();
  }

  // A plain border: the client area is 100 x 80 at screen (31, 41).
  static HWND Bordered(DWORD extra = WS_VISIBLE) {
    // The border takes one pixel from each side, so 102 x 82 leaves 100 x 80. Passing 0 as the
    // extra style makes the window hidden.
    return CreateWindowExA(0, "Test", "bordered", WS_POPUP | WS_BORDER | extra, 30, 40, 102, 82,
                           0, 0, 0, nullptr);
  }
};

TEST_F(Win32WindowUpdateTest, UpdateRegionsGrowAndShrinkWithinTheClientArea) {
  const HWND window = Bordered();
  // The two rectangles overlap in x 20 to 30, y 15 to 20. The third reaches past the client area's
  // right and bottom edges.
  const RECT a{10, 10, 30, 20};
  const RECT b{20, 15, 40, 25};
  const RECT outside{90, 70, 200, 200};
  struct Step {
    const char* what;
    // A lambda converts to a plain function pointer only if it captures nothing, so the rectangles
    // are passed in as arguments.
    void (*act)(HWND window, const RECT& a, const RECT& b, const RECT& outside);
    Rects expected;
  };
  // Each step works on the region the previous one left, so the rows cannot be reordered.
  // Rectangles come in bands from top to bottom: a and b together give x 10 to 30 for y 10 to 15,
  // x 10 to 40 for y 15 to 20, and x 20 to 40 for y 20 to 25. Taking a away leaves x 30 to 40 of
  // the middle band and the whole lower band.
  const Step kSteps[] = {
      {"a", [](HWND w, const RECT& a, const RECT&, const RECT&) { InvalidateRect(w, &a, 0); },
       {{10, 10, 30, 20}}},
      {"a and b",
       [](HWND w, const RECT&, const RECT& b, const RECT&) { InvalidateRect(w, &b, 1); },
       {{10, 10, 30, 15}, {10, 15, 40, 20}, {20, 20, 40, 25}}},
      {"less a",
       [](HWND w, const RECT& a, const RECT&, const RECT&) { ValidateRect(w, &a); },
       {{30, 15, 40, 20}, {20, 20, 40, 25}}},
      {"cut at the client edge",
       [](HWND w, const RECT&, const RECT&, const RECT& o) { InvalidateRect(w, &o, 0); },
       {{30, 15, 40, 20}, {20, 20, 40, 25}, {90, 70, 100, 80}}},
      {"everything",
       [](HWND w, const RECT&, const RECT&, const RECT&) { InvalidateRect(w, nullptr, 0); },
       {{0, 0, 100, 80}}},
      {"nothing",
       [](HWND w, const RECT&, const RECT&, const RECT&) { ValidateRect(w, nullptr); }, {}},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.act(window, a, b, outside);
    EXPECT_EQ(hooks::UpdateRegionRects(window), step.expected);
  }
  DestroyWindow(window);
}

TEST_F(Win32WindowUpdateTest, RegionsMarkAndUnmarkAndTheRegionReadsBack) {
  const HWND window = Bordered();
  const HRGN ring = CreateRectRgn(0, 0, 50, 50);
  const HRGN hole = CreateRectRgn(10, 10, 40, 40);
  // The ring is both source and target: the 50 x 50 square loses its middle and keeps a frame 10
  // pixels wide, which one rectangle cannot describe.
  CombineRgn(ring, ring, hole, RGN_DIFF);

  ASSERT_EQ(InvalidateRgn(window, ring, 0), 1);
  const HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(window, copy, 0), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(copy, ring));
  RECT box;
  // The update rectangle is the bounding box, so the hole in the ring does not show in it.
  EXPECT_EQ(GetUpdateRect(window, &box, 0), 1);
  EXPECT_EQ(box, (RECT{0, 0, 50, 50}));

  ASSERT_EQ(ValidateRgn(window, ring), 1);
  EXPECT_EQ(GetUpdateRgn(window, copy, 0), NULLREGION);
  EXPECT_EQ(GetUpdateRect(window, &box, 0), 0);
  // With nothing to update the box is overwritten with an empty rectangle, not left at its earlier
  // value.
  EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
  EXPECT_EQ(GetUpdateRect(window, nullptr, 0), 0);

  // Null regions mean the whole client area.
  ASSERT_EQ(InvalidateRgn(window, HRGN(), 0), 1);
  EXPECT_EQ(GetUpdateRgn(window, copy, 0), SIMPLEREGION);
  EXPECT_EQ(hooks::UpdateRegionRects(window), (Rects{{0, 0, 100, 80}}));
  ASSERT_EQ(ValidateRgn(window, HRGN()), 1);
  EXPECT_TRUE(hooks::UpdateRegionRects(window).empty());

  // A dead region or window is refused and changes nothing.
  const HRGN dead = CreateRectRgn(0, 0, 5, 5);
  DeleteObject(dead);
  EXPECT_EQ(InvalidateRgn(window, dead, 0), 0);
  EXPECT_EQ(GetUpdateRgn(window, dead, 0), ERROR);
  EXPECT_TRUE(hooks::UpdateRegionRects(window).empty());

  DestroyWindow(window);
  EXPECT_EQ(InvalidateRect(window, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(GetUpdateRgn(window, copy, 0), ERROR);
  EXPECT_TRUE(hooks::UpdateRegionRects(window).empty());
  // The window took no ownership of the regions passed to it, so the test deletes them itself,
  // even after the window is gone.
  DeleteObject(ring);
  DeleteObject(hole);
  DeleteObject(copy);
}

TEST_F(Win32WindowUpdateTest, MovingKeepsThePixelsThatStillFitAndCutsTheUpdateRegion) {
  const HWND window = Bordered();
  const HDC dc = GetDC(window);
  SetPixel(dc, 5, 5, RGB(1, 2, 3));
  // This point fits the 100 x 80 client area but not the later 60 x 40 one, so it must be lost in
  // the first move, while (5, 5) survives both.
  SetPixel(dc, 95, 75, RGB(4, 5, 6));
  InvalidateRect(window, nullptr, 0);

  // Smaller, elsewhere, without repainting: the DC draws on at the new size.
  ASSERT_EQ(MoveWindow(window, 200, 300, 62, 42, 0), 1);
  POINT origin;
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin, (POINT{201, 301}));
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client, (RECT{0, 0, 60, 40}));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 59, 39), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 60, 39), CLR_INVALID);
  // The whole 100 x 80 area was marked before the move. What remains is the part inside the new 60
  // x 40 client area, with no repaint requested.
  EXPECT_EQ(hooks::UpdateRegionRects(window), (Rects{{0, 0, 60, 40}}));

  // Larger with repainting: all of it is marked.
  ValidateRect(window, nullptr);
  // The region was emptied just before, so what is marked afterwards comes from the repaint flag
  // alone. The border leaves 120 x 90 of the 122 x 92 window.
  ASSERT_EQ(MoveWindow(window, 0, 0, 122, 92, 1), 1);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 119, 89), RGB(0, 0, 0));
  // Growing again does not bring back pixels that the smaller bitmap dropped.
  EXPECT_EQ(GetPixel(dc, 95, 75), RGB(0, 0, 0)) << "cut off by the smaller size";
  EXPECT_EQ(hooks::UpdateRegionRects(window), (Rects{{0, 0, 120, 90}}));
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Bitmap), 1u) << "the old bitmap went";
  ReleaseDC(window, dc);
  DestroyWindow(window);
}

TEST_F(Win32WindowUpdateTest, ScreenPointsTurnIntoClientPointsOfNestedWindows) {
  const HWND top = Bordered();
  const HWND child = CreateWindowExA(0, "Test", "child", WS_CHILD | WS_BORDER | WS_VISIBLE, 7, 9,
                                     20, 20, top, 0, 0, nullptr);
  struct Case {
    HWND window;
    POINT screen;
    POINT client;
  };
  // The child's frame starts at (31 + 7, 41 + 9) = (38, 50), and its own border moves the client
  // origin to (39, 51). Screen point (100, 100) is then (61, 49). Points outside the window are
  // converted too, with negative results where needed.
  const Case kCases[] = {
      {top, {31, 41}, {0, 0}},
      {top, {0, 0}, {-31, -41}},
      {child, {39, 51}, {0, 0}},
      {child, {100, 100}, {61, 49}},
  };
  for (const Case& c : kCases) {
    POINT point = c.screen;
    ASSERT_EQ(ScreenToClient(c.window, &point), 1);
    EXPECT_EQ(point, c.client);
    ClientToScreen(c.window, &point);
    EXPECT_EQ(point, c.screen) << "the two are inverse";
  }
  POINT point;
  EXPECT_EQ(ScreenToClient(top, nullptr), 0);
  DestroyWindow(top);
  EXPECT_EQ(ScreenToClient(top, &point), 0);
}

TEST_F(Win32WindowUpdateTest, VisibilityNeedsTheWindowAndEveryParentShown) {
  const HWND top = Bordered(0);
  const HWND child = CreateWindowExA(0, "Test", "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                                     0, 0, nullptr);
  EXPECT_EQ(IsWindowVisible(top), 0);
  EXPECT_EQ(IsWindowVisible(child), 0) << "its parent is hidden";
  // ShowWindow answers whether the window was visible before the call, not whether the call
  // succeeded.
  EXPECT_EQ(ShowWindow(top, SW_SHOWNA), 0) << "was hidden";
  // The child's own visible style was set from the start, so showing its parent is enough.
  EXPECT_EQ(IsWindowVisible(child), 1);
  EXPECT_EQ(ShowWindow(top, SW_SHOW), 1) << "was shown";
  EXPECT_EQ(ShowWindow(child, SW_HIDE), 1);
  EXPECT_EQ(IsWindowVisible(child), 0);
  EXPECT_EQ(IsWindowVisible(top), 1);
  DestroyWindow(top);
  EXPECT_EQ(IsWindowVisible(top), 0);
  EXPECT_EQ(ShowWindow(top, SW_SHOW), 0);
}

TEST_F(Win32WindowUpdateTest, WindowTextsAreKeptAndCutToTheBuffer) {
  const HWND window = Bordered();
  char text[8];
  // The title has eight letters and the buffer eight bytes. One byte goes to the terminator, so
  // seven letters are copied and 7 is the answer.
  EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 8 - 1) << "\"bordered\" cut";
  EXPECT_STREQ(text, "bordere");
  ASSERT_EQ(SetWindowTextA(window, "Sums"), 1);
  EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 4);
  EXPECT_STREQ(text, "Sums");
  // A null text is accepted and empties the title.
  EXPECT_EQ(SetWindowTextA(window, nullptr), 1);
  EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetWindowTextA(window, text, 0), 0);
  DestroyWindow(window);
  EXPECT_EQ(SetWindowTextA(window, "x"), 0);
}

TEST_F(Win32WindowUpdateTest, AdjustedRectanglesAreTheFramesWindowsGet) {
  const DWORD kStyles[] = {WS_OVERLAPPEDWINDOW, WS_POPUP | WS_CAPTION, WS_POPUP | WS_DLGFRAME,
                           WS_POPUP | WS_BORDER, WS_POPUP};
  for (DWORD style : kStyles) {
    SCOPED_TRACE(style);
    RECT frame{100, 100, 740, 580};
    // The rectangle goes in as the wanted client area, 640 x 480 at (100, 100), and comes out as
    // the frame around it. With a plain border that is (99, 99, 741, 581), and a window made there
    // must have exactly the wanted client area again.
    ASSERT_EQ(AdjustWindowRectEx(&frame, style, 0, 0), 1);
    const HWND window = CreateWindowExA(0, "Test", "", style, frame.left, frame.top,
                                        frame.right - frame.left, frame.bottom - frame.top, 0, 0,
                                        0, nullptr);
    POINT origin;
    ClientToScreen(window, &origin);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(origin, (POINT{100, 100}));
    EXPECT_EQ(client, (RECT{0, 0, 640, 480}));
    DestroyWindow(window);
  }
}

}  // namespace
}  // namespace w32
