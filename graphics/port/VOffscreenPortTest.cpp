#include "graphics/port/VOffscreenPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/port/PortPaneTestSupport.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Palette.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Regions.h"

namespace voffscreen_port_test {

namespace {

using w32::RECT;

/// Opens the stacks the buffer lives on.
class OffscreenProbe : public VOffscreenPort {
 public:
  explicit OffscreenProbe(w32::HDC dc) : VOffscreenPort(dc) {}
  bool StacksEmpty() const {
    return objectStack_.IsEmpty() && clipStack_.IsEmpty() && originStack_.IsEmpty();
  }
  int32_t OriginX() const { return originX_; }
  int32_t OriginY() const { return originY_; }
  void OffscreenOffset(int32_t* x, int32_t* y) const { GetOffscreenOffset(x, y); }
};

/// A pane whose content is scrolled.
class ScrolledPane : public port_test::TestPortPane {
 public:
  ScrolledPane(const VRectShape& frame, int32_t h, int32_t v) : TestPortPane(frame) {
    ScrollTo(h, v);
  }
};

class VOffscreenPortTest : public PortDrawingTest {
 protected:
  // The pane sits at (8, 16) of the window, 40 x 20: patterns keep their
  // phase in the buffer.
  static constexpr int32_t kPaneX = 8;
  static constexpr int32_t kPaneY = 16;
  static constexpr int32_t kPaneWidth = 40;
  static constexpr int32_t kPaneHeight = 20;

  VOffscreenPortTest() : frame_(kPaneX, kPaneY, kPaneWidth, kPaneHeight), pane_(frame_) {}

  /// Fills the pane white and puts a blue 5 x 5 square at (15, 25) of the
  /// window, in window coordinates as the pane's drawing sees them.
  static void DrawScene(VGraphicsPort& port) {
    port.SetPaintColorRGB(kWhite);
    port.PaintRect(kPaneX, kPaneY, kPaneWidth, kPaneHeight);
    port.SetPaintColorRGB(kBlue);
    port.PaintRect(15, 25, 5, 5);
  }

  /// The window's clip as a rectangle list box; `none` when it has none.
  struct Clip {
    bool present = false;
    RECT box;
    bool operator==(const Clip&) const = default;
  };

  Clip WindowClip() const {
    const w32::HRGN region = w32::CreateRectRgn(0, 0, 0, 0);
    Clip clip;
    clip.present = w32::GetClipRgn(dc_, region) == 1;
    if (clip.present) w32::GetRgnBox(region, &clip.box);
    w32::DeleteObject(region);
    return clip;
  }

  /// The window's bitmap as it is, whatever the clip (GetPixel answers
  /// nothing outside it).
  std::vector<uint8_t> Bits() const {
    std::vector<uint8_t> bits(static_cast<size_t>(w32::GetBitmapBits(bitmap_, 0, nullptr)));
    w32::GetBitmapBits(bitmap_, static_cast<int32_t>(bits.size()), bits.data());
    return bits;
  }

  void ClipWindow(const RECT& r) const {
    const w32::HRGN region = w32::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    w32::SelectClipRgn(dc_, region);
    w32::DeleteObject(region);
  }

  VRectShape frame_;
  port_test::TestPortPane pane_;
};

// Nothing reaches the window before the final copy, which puts the pane's
// drawing at its place and gives the window its clip back.
TEST_F(VOffscreenPortTest, TheWindowShowsTheDrawingOnlyAfterTheFinalCopy) {
  struct Case {
    const char* name;
    bool clipped;
    RECT clip;
  };
  const Case kCases[] = {
      {"window without a clip", false, {}},
      {"window clipped left of x 30", true, {0, 0, 30, kSize}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    w32::SelectClipRgn(dc_, w32::HRGN());
    const std::vector<w32::COLORREF> start = Snapshot();
    if (c.clipped) ClipWindow(c.clip);
    const Clip before = WindowClip();
    const std::vector<uint8_t> bits = Bits();
    {
      OffscreenProbe port(dc_);
      port.BeginDraw(&pane_);
      ASSERT_TRUE(port.IsRedirected());
      DrawScene(port);
      EXPECT_EQ(Bits(), bits) << "drawn into the window before the end";
      port.EndDrawAll(false);
      EXPECT_FALSE(port.IsRedirected());
      EXPECT_TRUE(port.StacksEmpty());
      EXPECT_EQ(port.OriginX(), 0);
      EXPECT_EQ(port.OriginY(), 0);
    }
    EXPECT_EQ(WindowClip(), before);
    w32::SelectClipRgn(dc_, w32::HRGN());
    const int32_t right = c.clipped ? 30 : kPaneX + kPaneWidth;
    const Changes changes = ChangesSince(start);
    EXPECT_EQ(changes.box, (RECT{kPaneX, kPaneY, right, kPaneY + kPaneHeight}))
        << Art({0, 0, kSize, kSize});
    EXPECT_EQ(Count(kBlue, {0, 0, kSize, kSize}), 25);
    EXPECT_EQ(Pixel(15, 25), kBlue);
    EXPECT_EQ(Pixel(kPaneX, kPaneY), kWhite);
    w32::WriteTestImage(dc_, c.clipped ? "offscreen-clipped" : "offscreen", false);
  }
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// While buffering, the pane's window position is the offscreen offset, and
// the origin is moved back by it.
TEST_F(VOffscreenPortTest, BufferingMovesTheOriginByThePanePosition) {
  OffscreenProbe port(dc_);
  port.BeginDraw(&pane_);
  int32_t x = 0;
  int32_t y = 0;
  port.OffscreenOffset(&x, &y);
  EXPECT_EQ(x, kPaneX);
  EXPECT_EQ(y, kPaneY);
  EXPECT_EQ(port.OriginX(), -kPaneX);
  EXPECT_EQ(port.OriginY(), -kPaneY);
  port.EndDrawAll(false);
  port.OffscreenOffset(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// The copies each end of drawing makes, read from the call log.
TEST_F(VOffscreenPortTest, EndsOfDrawingCopyWhatTheyAreGiven) {
  struct Blit {
    int32_t x, y, width, height, sourceX, sourceY;
  };
  struct Case {
    const char* name;
    int32_t scrollH, scrollV;
    std::vector<Blit> blits;
  };
  // EndDrawRect((12, 22, 10, 5), keep), then EndDrawAll twice.
  const Case kCases[] = {
      {"unscrolled", 0, 0, {{12, 22, 10, 5, 4, 6}, {8, 16, 40, 20, 0, 0}}},
      {"scrolled by (2, 1)", 2, 1, {{10, 21, 10, 5, 2, 5}, {8, 16, 40, 20, 0, 0}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrolledPane pane(frame_, c.scrollH, c.scrollV);
    OffscreenProbe port(dc_);
    w32::hooks::GdiCallCapture capture;
    port.BeginDraw(&pane);
    port.BeginDraw(&pane);
    EXPECT_EQ(capture.Count("CreateCompatibleDC"), 1U) << "a second BeginDraw changes nothing";
    port.EndDrawRect(VRectShape(12, 22, 10, 5), true);
    EXPECT_TRUE(port.IsRedirected());
    port.EndDrawAll(false);
    port.EndDrawAll(false);
    const auto blits = capture.Calls("BitBlt");
    ASSERT_EQ(blits.size(), c.blits.size());
    for (size_t i = 0; i < blits.size(); ++i) {
      const Blit& b = c.blits[i];
      const std::vector<int64_t> expected = {dc_.value, b.x,       b.y,        b.width,
                                             b.height,  blits[i].args[5], b.sourceX, b.sourceY,
                                             w32::SRCCOPY};
      EXPECT_EQ(blits[i].args, expected) << "copy " << i;
    }
    EXPECT_EQ(capture.Count("DeleteDC"), 1U);
    EXPECT_TRUE(port.StacksEmpty());
  }
}

// A rectangle kept, then the whole: the window's clip is as before at the
// end. A final region leaves the window clipped to the region within it.
TEST_F(VOffscreenPortTest, TheWindowClipAfterTheFinalCopy) {
  const RECT kWindowClip{0, 0, 30, kSize};
  ClipWindow(kWindowClip);
  {
    OffscreenProbe port(dc_);
    port.BeginDraw(&pane_);
    DrawScene(port);
    port.EndDrawRect(VRectShape(12, 22, 10, 5), true);
    port.EndDrawAll(false);
  }
  EXPECT_EQ(WindowClip(), (Clip{true, kWindowClip}));
  Fill(kPaper);
  w32::SelectClipRgn(dc_, w32::HRGN());
  const std::vector<w32::COLORREF> start = Snapshot();
  ClipWindow(kWindowClip);
  {
    OffscreenProbe port(dc_);
    port.BeginDraw(&pane_);
    DrawScene(port);
    VRegionShape region(14, 24, 20, 4);
    port.EndDrawRegion(&region, false);
    EXPECT_TRUE(port.StacksEmpty());
  }
  EXPECT_EQ(WindowClip(), (Clip{true, {14, 24, 30, 28}}));
  w32::SelectClipRgn(dc_, w32::HRGN());
  EXPECT_EQ(ChangesSince(start).box, (RECT{14, 24, 30, 28})) << Art({0, 0, kSize, kSize});
}

// The final copy through a region of a scrolled pane: the copy and the
// window's clip both move back by the scroll, as a rectangle's copy does.
TEST_F(VOffscreenPortTest, AFinalRegionOfAScrolledPaneMovesBackByTheScroll) {
  ScrolledPane pane(frame_, 2, 1);
  {
    OffscreenProbe port(dc_);
    w32::hooks::GdiCallCapture capture;
    port.BeginDraw(&pane);
    VRegionShape region(14, 24, 20, 4);
    port.EndDrawRegion(&region, false);
    const auto blits = capture.Calls("BitBlt");
    ASSERT_EQ(blits.size(), 1U);
    const std::vector<int64_t> expected = {dc_.value, 12, 23, 20, 4, blits[0].args[5], 4, 7,
                                           w32::SRCCOPY};
    EXPECT_EQ(blits[0].args, expected);
    EXPECT_TRUE(port.StacksEmpty());
  }
  EXPECT_EQ(WindowClip(), (Clip{true, {12, 23, 32, 27}}));
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// Whatever releases the buffer, nothing of it reaches the window and
// nothing of it stays behind.
TEST_F(VOffscreenPortTest, DroppingTheBufferCopiesNothingAndLeavesNothing) {
  enum class Release { kDropBuffer, kReset, kDestructor };
  struct Case {
    const char* name;
    Release release;
  };
  const Case kCases[] = {
      {"DropBuffer", Release::kDropBuffer},
      {"Reset", Release::kReset},
      {"destructor", Release::kDestructor},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t live = w32::hooks::LiveObjectCount();
    {
      w32::hooks::GdiCallCapture capture;
      OffscreenProbe port(dc_);
      port.BeginDraw(&pane_);
      DrawScene(port);
      if (c.release == Release::kDropBuffer) port.DropBuffer();
      if (c.release == Release::kReset) port.Reset();
      if (c.release != Release::kDestructor) {
        EXPECT_FALSE(port.IsRedirected());
        EXPECT_TRUE(port.StacksEmpty());
        EXPECT_EQ(WindowClip(), Clip{});
        // The port draws into the window again.
        port.SetPaintColorRGB(kRed);
        port.PaintRect(0, 0, 2, 2);
        EXPECT_EQ(Pixel(1, 1), kRed);
      }
      EXPECT_EQ(capture.Count("BitBlt"), 0U);
    }
    EXPECT_EQ(w32::hooks::LiveObjectCount(), live);
    EXPECT_EQ(WindowClip(), Clip{});
    EXPECT_EQ(Count(kBlue, {0, 0, kSize, kSize}), 0);
    Fill(kPaper);
  }
}

// When the buffer cannot be made, drawing goes straight into the window,
// and nothing of the attempt stays on the stacks or in GDI.
TEST_F(VOffscreenPortTest, AFailedBeginDrawLeavesTheStacksBalanced) {
  struct Case {
    const char* name;
    const char* failing;
    bool paletteMode;
  };
  const Case kCases[] = {
      {"no memory DC", "CreateCompatibleDC", false},
      {"no bitmap", "CreateCompatibleBitmap", false},
      {"no bitmap in palette mode", "CreateCompatibleBitmap", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    w32::hooks::SetPaletteMode(c.paletteMode);
    SetPaletteColorCount(c.paletteMode ? 20 : -1);
    const size_t live = w32::hooks::LiveObjectCount();
    {
      OffscreenProbe port(dc_);
      w32::hooks::GdiCallCapture capture;
      w32::hooks::FailCalls(c.failing);
      port.BeginDraw(&pane_);
      EXPECT_FALSE(port.IsRedirected());
      EXPECT_TRUE(port.StacksEmpty());
      EXPECT_EQ(WindowClip(), Clip{});
      if (c.paletteMode) {
        // The window's palette went into the memory DC and came back out
        // before the DC was deleted.
        const auto selections = capture.Calls("SelectPalette");
        ASSERT_EQ(selections.size(), 2U);
        EXPECT_EQ(selections[1].args[0], selections[0].args[0]);
        EXPECT_EQ(selections[1].args[1], selections[0].result);
        const auto deletions = capture.Calls("DeleteDC");
        ASSERT_EQ(deletions.size(), 1U);
        EXPECT_EQ(deletions[0].args[0], selections[0].args[0]);
      }
      DrawScene(port);
      EXPECT_EQ(Pixel(15, 25), kBlue) << "drawn straight into the window";
      port.EndDrawAll(false);
      EXPECT_EQ(capture.Count("BitBlt"), 0U);
      EXPECT_TRUE(port.StacksEmpty());
    }
    EXPECT_EQ(w32::hooks::LiveObjectCount(), live);
    w32::hooks::FailCalls(c.failing, 0);
    w32::hooks::SetPaletteMode(false);
    SetPaletteColorCount(0);
  }
}

// The memory DC is set up as the window's was: patterns take the back
// colour in their gaps and the paint colour in their bits.
TEST_F(VOffscreenPortTest, BufferedDrawingLooksLikeDirectDrawing) {
  auto draw = [this](bool buffered) {
    Fill(kPaper);
    OffscreenProbe port(dc_);
    port.SetBackColorRGB(w32::RGB(255, 255, 0));
    port.SetPaintColorRGB(kRed);
    port.PaintRect(0, 0, 4, 4);  // the window's DC is now set up for paint
    if (buffered) port.BeginDraw(&pane_);
    port.SetPaintColorRGB(kWhite);
    port.PaintRect(kPaneX, kPaneY, kPaneWidth, kPaneHeight);
    port.SetPaintColorRGB(kRed);
    port.SetPaintPatternIndex(2);
    port.PaintRect(12, 22, 16, 8);
    port.SetLineColorRGB(kBlue);
    port.DrawLine(12, 35, 40, 35);
    if (buffered) port.EndDrawAll(false);
    return Snapshot();
  };
  const std::vector<w32::COLORREF> direct = draw(false);
  const std::vector<w32::COLORREF> buffered = draw(true);
  EXPECT_EQ(buffered, direct) << Art({0, 0, kSize, kSize});
}

}  // namespace

}  // namespace voffscreen_port_test
