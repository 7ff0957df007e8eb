// Colour icons drawn in their four modes, scaled, and the grow box.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/ColorIconTestSupport.h"
#include "graphics/shapes/VColorIcon.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Palette.h"
#include "platform/win32/PngWriter.h"

namespace vgraphics_port_icons_test {

namespace {

using icon_test::IconSpec;
using icon_test::MemorySet;

// A 4 x 4 icon: red (1) and green (2) inside a mask with its corners cut,
// one white (0) pixel inside the mask; the silhouette is a triangle.
constexpr const char* kPixels[] = {"0120", "1021", "2112", "0210"};
constexpr const char* kMask[] = {".##.", "####", "####", ".##."};
constexpr const char* kSilhouette[] = {"#...", "##..", "###.", "####"};
constexpr int16_t kTestIconId = 128;

// Each colour entry is a pixel value followed by 16-bit red, green and blue. Value 0 has no entry
// and comes out white.
IconSpec TestIconSpec() {
  IconSpec spec;
  spec.pixels.assign(std::begin(kPixels), std::end(kPixels));
  spec.mask.assign(std::begin(kMask), std::end(kMask));
  spec.silhouette.assign(std::begin(kSilhouette), std::end(kSilhouette));
  spec.colors = {{1, 0xFFFF, 0, 0}, {2, 0, 0xFFFF, 0}};
  return spec;
}

/// A 16 x 16 icon, blue (1) all through.
IconSpec SquareIconSpec() {
  IconSpec spec;
  spec.pixels.assign(16, std::string(16, '1'));
  spec.mask.assign(16, std::string(16, '#'));
  spec.colors = {{1, 0, 0, 0xFFFF}};
  return spec;
}

class IconDrawingTest : public PortDrawingTest {
 protected:
  // Puts the spec into the set under the one test id, replacing the icon of an earlier call, and
  // loads it from there. The caller owns the icon.
  std::unique_ptr<VColorIcon> Icon(const IconSpec& spec) {
    set_.Remove(kTestIconId);
    EXPECT_TRUE(set_.Add(kTestIconId, "", icon_test::ColorIconData(spec)));
    auto icon = std::make_unique<VColorIcon>(nullptr, set_.get(), kTestIconId);
    EXPECT_TRUE(icon->IsLoaded());
    return icon;
  }

  // Expected colours are read from the port's look, so the tests hold for any look that has the
  // code; a missing colour is reported here and not as a wrong pixel later.
  static w32::COLORREF LookColor(const VGraphicsPort& port, int32_t code) {
    const uint32_t color = port.GetLook()->GetColor(code);
    EXPECT_NE(color, VLook::kNoColor) << "colour code " << code;
    return color;
  }

  MemorySet set_;
};

// Anything outside the 4 x 4 rows counts as not set, so callers can scan a margin or shift the
// position by one.
bool InRows(const char* const* rows, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < 4 && y < 4 && rows[y][x] == '#';
}

TEST_F(IconDrawingTest, EachModeByPixels) {
  struct Case {
    const char* name;
    int32_t mode;
    // The mode whose picture is expected, since a mode out of range is drawn as the nearest valid
    // one.
    int32_t actsAs;
    w32::COLORREF background;
  };
  const Case kCases[] = {
      {"full colour", 0, 0, kPaper}, {"full colour on white", 0, 0, kWhite},
      {"below 0", -4, 0, kPaper},    {"silhouette", 1, 1, kPaper},
      {"embossed", 2, 2, kPaper},    {"white", 3, 3, kPaper},
      {"above 3", 9, 3, kPaper},
  };
  UseSystemKind(7);
  const auto icon = Icon(TestIconSpec());
  icon->SetOrigin(10, 12);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(c.background);
    VGraphicsPort port(dc_);
    port.PushOrigin(3, 2);
    const w32::COLORREF shadow = LookColor(port, 21);
    port.DrawColorIcon(*icon, c.mode);
    const w32::COLORREF kColors[] = {kWhite, kRed, kGreen};
    int32_t wrong = 0;
    // Runs two pixels beyond the icon on each side, so that paint in the wrong place is found as
    // well.
    for (int32_t y = -2; y < 7; ++y) {
      for (int32_t x = -2; x < 7; ++x) {
        w32::COLORREF expected = c.background;
        const bool inSilhouette = InRows(kSilhouette, x, y);
        // The digit of the pixel picks the colour: row 0, column 1 holds 1, lies inside the mask
        // and must be red.
        if (c.actsAs == 0 && InRows(kMask, x, y)) expected = kColors[kPixels[y][x] - '0'];
        // The white copy lies one pixel right and down. Pixel (4, 4) is outside the icon and still
        // white, because (3, 3) is set. The shadow below comes later and wins where both apply, as
        // it does in the drawing.
        if (c.actsAs == 2 && InRows(kSilhouette, x - 1, y - 1)) expected = kWhite;
        if ((c.actsAs == 1 || c.actsAs == 2) && inSilhouette) expected = shadow;
        if (c.actsAs == 3 && inSilhouette) expected = kWhite;
        // The icon's origin plus the port's: 10 + 3 = 13 and 12 + 2 = 14.
        if (Pixel(13 + x, 14 + y) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << Art({11, 12, 20, 21});
  }
}

TEST_F(IconDrawingTest, ContextColoursAreRestored) {
  // A kind whose bitmaps are deleted after each drawing, so the fixture's leak check covers that
  // path too.
  UseSystemKind(5);
  const auto icon = Icon(TestIconSpec());
  for (int32_t mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    VGraphicsPort port(dc_);
    w32::SetBkColor(dc_, kBlue);
    w32::SetTextColor(dc_, kGreen);
    port.DrawColorIcon(*icon, mode);
    EXPECT_EQ(w32::GetBkColor(dc_), kBlue);
    EXPECT_EQ(w32::GetTextColor(dc_), kGreen);
  }
  // Failing copies change nothing of that, and leave nothing behind.
  w32::hooks::FailCalls("BitBlt", 100);
  VGraphicsPort port(dc_);
  w32::SetBkColor(dc_, kBlue);
  port.DrawColorIcon(*icon, 2);
  EXPECT_EQ(w32::GetBkColor(dc_), kBlue);
  w32::hooks::FailCalls("BitBlt", 0);
}

TEST_F(IconDrawingTest, UnscaledCopiesGoToTheIconsPlaceByTheOrigin) {
  UseSystemKind(7);
  const auto icon = Icon(TestIconSpec());
  icon->SetOrigin(10, 12);
  VGraphicsPort port(dc_);
  port.PushOrigin(3, 2);
  struct Case {
    int32_t mode;
    std::vector<std::vector<int64_t>> copies;  // x, y, width, height, rop
  };
  // Only the embossed mode has a shifted copy, at (14, 15), and it comes first so that the other
  // two cover it. The white mode stops after its MERGEPAINT.
  const Case kCases[] = {
      {0, {{13, 14, 4, 4, w32::MERGEPAINT}, {13, 14, 4, 4, w32::SRCAND}}},
      {1, {{13, 14, 4, 4, w32::MERGEPAINT}, {13, 14, 4, 4, w32::SRCAND}}},
      {2, {{14, 15, 4, 4, w32::MERGEPAINT}, {13, 14, 4, 4, w32::MERGEPAINT}, {13, 14, 4, 4, w32::SRCAND}}},
      {3, {{13, 14, 4, 4, w32::MERGEPAINT}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    w32::hooks::GdiCallCapture capture;
    port.DrawColorIcon(*icon, c.mode);
    EXPECT_EQ(capture.Count("StretchBlt"), 0u);
    const auto calls = capture.Calls("BitBlt");
    ASSERT_EQ(calls.size(), c.copies.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      const std::vector<int64_t>& a = calls[i].args;
      // The arguments stand in BitBlt's order: target context, x, y, width, height, source
      // context, source x and y, raster operation.
      EXPECT_EQ((std::vector<int64_t>{a[1], a[2], a[3], a[4], a[8]}), c.copies[i]) << "copy " << i;
      EXPECT_EQ(a[0], static_cast<int64_t>(dc_.value));
      EXPECT_EQ(a[6], 0);
      EXPECT_EQ(a[7], 0);
    }
  }
}

TEST_F(IconDrawingTest, ScaledPortStretchesEachCopy) {
  UseSystemKind(7);
  const auto icon = Icon(SquareIconSpec());
  icon->SetOrigin(5, 6);
  VGraphicsPort port(dc_);
  port.PushOrigin(3, 4);
  port.PushZoom(2.0, 2.0);  // the origin becomes (6, 8)
  struct Case {
    int32_t mode;
    std::vector<std::vector<int64_t>> copies;  // x, y, width, height
  };
  // The origin plus the scaled place: 6 + 5 * 2 = 16 and 8 + 6 * 2 = 20. The embossed copy is
  // shifted before scaling, so it lands two pixels further on, at 6 + 6 * 2 = 18 and 8 + 7 * 2 =
  // 22.
  const Case kCases[] = {
      {0, {{16, 20, 32, 32}, {16, 20, 32, 32}}},
      {2, {{18, 22, 32, 32}, {16, 20, 32, 32}, {16, 20, 32, 32}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    Fill(kPaper);
    w32::hooks::GdiCallCapture capture;
    port.DrawColorIcon(*icon, c.mode);
    EXPECT_EQ(capture.Count("BitBlt"), 0u);
    const auto calls = capture.Calls("StretchBlt");
    ASSERT_EQ(calls.size(), c.copies.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      const std::vector<int64_t>& a = calls[i].args;
      EXPECT_EQ((std::vector<int64_t>{a[1], a[2], a[3], a[4]}), c.copies[i]) << "copy " << i;
      // The source keeps the icon's own 16 x 16; only the target grows.
      EXPECT_EQ((std::vector<int64_t>{a[6], a[7], a[8], a[9]}), (std::vector<int64_t>{0, 0, 16, 16}));
    }
  }
  Fill(kPaper);
  port.DrawColorIcon(*icon, 0);
  const Changes changes = ChangesSince(std::vector<w32::COLORREF>(kSize * kSize, kPaper));
  EXPECT_EQ(changes.count, 32 * 32);
  // Right and bottom lie just outside: 16 + 32 = 48 and 20 + 32 = 52, so the last painted pixel is
  // (47, 51).
  EXPECT_EQ(changes.box, (w32::RECT{16, 20, 48, 52}));
  EXPECT_EQ(Pixel(16, 20), kBlue);
  EXPECT_EQ(Pixel(47, 51), kBlue);
}

TEST_F(IconDrawingTest, BitmapsAreMadeForEachDrawingOnWindows9xAndKeptOnNt) {
  struct Case {
    int32_t kind;
    size_t monochromeMade;
    size_t colourMade;
    size_t bitmapsKept;
  };
  // A drawing makes two monochrome bitmaps and one colour bitmap whatever its mode. Kind 5 makes
  // them for both drawings, 4 and 2, and keeps none; the others make them once and keep all three.
  const Case kCases[] = {{5, 4, 2, 0}, {7, 2, 1, 3}, {2, 2, 1, 3}, {4, 2, 1, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    UseSystemKind(c.kind);
    const auto icon = Icon(TestIconSpec());
    const size_t bitmapsBefore = w32::hooks::LiveObjectCount(w32::GdiKind::Bitmap);
    VGraphicsPort port(dc_);
    w32::hooks::GdiCallCapture capture;
    port.DrawColorIcon(*icon, 0);
    // Another mode, which selects a different bitmap, to show that the first drawing already made
    // that one.
    port.DrawColorIcon(*icon, 1);
    EXPECT_EQ(capture.Count("CreateBitmapIndirect"), c.monochromeMade);
    EXPECT_EQ(capture.Count("CreateDIBitmap"), c.colourMade);
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Bitmap), bitmapsBefore + c.bitmapsKept);
    EXPECT_EQ(icon->GetMaskBitmap() ? 1u : 0u, c.bitmapsKept ? 1u : 0u);
  }
}

TEST_F(IconDrawingTest, OnlyTheBitmapsThatAreMissingAreMadeAgain) {
  UseSystemKind(7);
  const auto icon = Icon(TestIconSpec());
  VGraphicsPort port(dc_);
  // Only the colour bitmap of the first drawing fails; the drawing goes on with the two others.
  w32::hooks::FailCalls("CreateDIBitmap", 1);
  port.DrawColorIcon(*icon, 0);
  EXPECT_TRUE(icon->GetMaskBitmap());
  EXPECT_FALSE(icon->GetColorBitmap());
  const w32::HBITMAP mask = icon->GetMaskBitmap();
  const w32::HBITMAP silhouette = icon->GetIconBitmap();
  w32::hooks::GdiCallCapture capture;
  port.DrawColorIcon(*icon, 0);
  // The two monochrome bitmaps are still there, and the handles below must be the same ones as
  // before.
  EXPECT_EQ(capture.Count("CreateBitmapIndirect"), 0u);
  EXPECT_EQ(capture.Count("CreateDIBitmap"), 1u);
  EXPECT_EQ(icon->GetMaskBitmap(), mask);
  EXPECT_EQ(icon->GetIconBitmap(), silhouette);
  EXPECT_TRUE(icon->GetColorBitmap());
}

TEST_F(IconDrawingTest, AnIconWithoutDataMakesNoGdiCall) {
  const VColorIcon missing(nullptr, set_.get(), int16_t{4000});
  ASSERT_FALSE(missing.IsLoaded());
  VGraphicsPort port(dc_);
  w32::hooks::GdiCallCapture capture;
  // The cast relies on DrawColorIcon returning at its IsLoaded check, before it changes anything
  // in the icon.
  for (int32_t mode = 0; mode <= 3; ++mode) port.DrawColorIcon(const_cast<VColorIcon&>(missing), mode);
  EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(IconDrawingTest, TheIconContextTakesThePaletteOnceWhenTheDisplayHasOne) {
  UseSystemKind(7);
  const auto icon = Icon(TestIconSpec());
  w32::LOGPALETTE logical{};
  logical.palVersion = 0x300;
  logical.palNumEntries = 1;
  logical.palPalEntry[0] = {10, 20, 30, 0};
  const w32::HPALETTE palette = w32::CreatePalette(&logical);
  // The icon context takes its palette from this layer object, not from the port.
  tbport::hooks::SetLayerPalette(palette);
  struct Case {
    const char* name;
    int16_t paletteColors;
    size_t calls;
  };
  // The layer has a palette in both cases; with a count of -1 it must not even be looked at.
  const Case kCases[] = {{"no palette", -1, 0}, {"palette", 256, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetPaletteColorCount(c.paletteColors);
    {
      // A port keeps its icon context for life, so each case needs a new one.
      VGraphicsPort port(dc_);
      w32::hooks::GdiCallCapture capture;
      port.DrawColorIcon(*icon, 0);
      port.DrawColorIcon(*icon, 0);
      EXPECT_EQ(capture.Count("CreateCompatibleDC"), 1u) << "one icon context per port";
      EXPECT_EQ(capture.Count("SelectPalette"), c.calls);
      EXPECT_EQ(capture.Count("UnrealizeObject"), c.calls);
      EXPECT_EQ(capture.Count("RealizePalette"), c.calls);
    }
  }
  // The ports gave the palette back: it can go.
  tbport::hooks::SetLayerPalette(w32::HPALETTE());
  // GDI refuses to delete a palette that is still selected in a context, so success shows that
  // none holds it.
  EXPECT_NE(w32::DeleteObject(palette), 0);
}

// ---------------------------------------------------------------------------
// The grow box

/// A "GrowWin95" of one blue diagonal in the plug-in's file.
class GrowBoxTest : public IconDrawingTest {
 protected:
  void SetUp() override {
    IconDrawingTest::SetUp();
    IconSpec spec;
    // Row y has its one pixel in column 15 - y, so the line runs from the top right corner to the
    // bottom left.
    for (int32_t y = 0; y < 16; ++y) {
      std::string pixels(16, '0');
      std::string mask(16, '.');
      pixels[static_cast<size_t>(15 - y)] = '1';
      mask[static_cast<size_t>(15 - y)] = '#';
      spec.pixels.push_back(pixels);
      spec.mask.push_back(mask);
    }
    spec.colors = {{1, 0, 0, 0xFFFF}};
    ASSERT_TRUE(plugIn_.Add(kGrowId, "GrowWin95", icon_test::ColorIconData(spec)));
    SetPlugInResourceFile(plugIn_.get());
  }
  void TearDown() override {
    // The module must not keep pointing to the file once plugIn_ is destroyed with the fixture.
    SetPlugInResourceFile(nullptr);
    IconDrawingTest::TearDown();
  }

  /// Whether the 16 x 16 box at (x, y) shows the face colour with, when
  /// asked, the diagonal in blue; the pixels around it untouched.
  void ExpectGrowBox(int32_t x, int32_t y, w32::COLORREF face, bool diagonal) {
    int32_t wrong = 0;
    // Takes in one pixel around the box, which must still show the paper.
    for (int32_t dy = -1; dy <= 16; ++dy) {
      for (int32_t dx = -1; dx <= 16; ++dx) {
        const bool inBox = dx >= 0 && dy >= 0 && dx < 16 && dy < 16;
        w32::COLORREF expected = inBox ? face : kPaper;
        if (inBox && diagonal && dx + dy == 15) expected = kBlue;
        if (Pixel(x + dx, y + dy) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << Art({x - 1, y - 1, x + 17, y + 17});
  }

  static constexpr int16_t kGrowId = 300;
  MemorySet plugIn_;
};

TEST_F(GrowBoxTest, TheSquareInFaceColourWithTheIconLookedUpOncePerRun) {
  UseSystemKind(7);
  {
    VGraphicsPort port(dc_);
    const w32::COLORREF face = LookColor(port, 18);
    port.DrawGrowBox(20, 30);
    ExpectGrowBox(20, 30, face, true);
    // The icon is kept: taking it from the file changes nothing this run.
    ASSERT_TRUE(plugIn_.Remove(kGrowId));
    // Wipes the first box, so that the diagonal found next can only come from the second drawing.
    Fill(kPaper);
    port.DrawGrowBox(1, 2);
    ExpectGrowBox(1, 2, face, true);
  }
  // The tear-down deletes the icon with the bitmaps it kept; a new run
  // looks again and finds none.
  const size_t bitmaps = w32::hooks::LiveObjectCount(w32::GdiKind::Bitmap);
  ReleaseGraphics();
  // The three are the mask, the silhouette and the colour bitmap, which kind 7 keeps between
  // drawings.
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Bitmap), bitmaps - 3);
  InitGraphics();
  Fill(kPaper);
  VGraphicsPort port(dc_);
  port.DrawGrowBox(20, 30);
  ExpectGrowBox(20, 30, LookColor(port, 18), false);
}

TEST_F(GrowBoxTest, SquareOnlyOnTheOldestSystemsOrWithoutTheIcon) {
  struct Case {
    const char* name;
    int32_t kind;
    bool iconInFile;
  };
  // The icon is never put back once removed, so the case without it has to come last.
  const Case kCases[] = {{"NT 3", 2, true}, {"XP without the icon", 7, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UseSystemKind(c.kind);
    if (!c.iconInFile) plugIn_.Remove(kGrowId);
    // The icon is looked up once per run, so only a restart lets each case look again.
    ReleaseGraphics();
    InitGraphics();
    Fill(kPaper);
    VGraphicsPort port(dc_);
    w32::hooks::GdiCallCapture capture;
    port.DrawGrowBox(20, 30);
    ExpectGrowBox(20, 30, LookColor(port, 18), false);
    // No copy at all: the square is painted without one, so a BitBlt could only come from the
    // icon.
    EXPECT_EQ(capture.Count("BitBlt"), 0u);
  }
}

}  // namespace

}  // namespace vgraphics_port_icons_test
