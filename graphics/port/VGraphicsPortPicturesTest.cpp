/*
 * Draws pictures, copies bits, flood-fills and reads pixels through graphics ports, and judges the
 * outcome by the GDI calls captured and by the pixels left in the window behind `dc_`. Pictures
 * are first recorded through a metafile port, then given an origin, size, placement or transfer
 * mode and drawn back. Most tests take a snapshot just before the call and compare against it
 * after. DCs, clip regions, the current toolbox port and the msimg32 hook outlive a single call,
 * so tests that change them put them back, often between the cases of one table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/PortPaneTestSupport.h"
#include "graphics/port/VDibPort.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/port/VOffscreenPort.h"
#include "graphics/port/VScaledPort.h"
#include "graphics/shapes/VPictureShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Modules.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Regions.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictData.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vgraphics_port_pictures_test {

namespace {

using w32::RECT;

// Fixture for DrawPicture. Its helpers build the pictures by recording real port drawing, so a
// test knows the natural size and every pixel before it changes the shape's placement.
class VGraphicsPortPictures : public PortDrawingTest {
 protected:
  void SetUp() override {
    PortDrawingTest::SetUp();
    // 25 hundredths of a millimetre a pixel: recorded frames come back as
    // whole pixels.
    picture_test::UseFourPixelsAMillimetre();
  }

  // The transparency test ends its loop with msimg32 absent; putting it back here keeps that
  // setting from reaching the next test, even when an assertion left the loop early.
  void TearDown() override {
    w32::hooks::SetMsimg32Present(true);
    PortDrawingTest::TearDown();
  }

  /// A picture of its natural size, recorded: `draw` paints it in the
  /// recording's port coordinates.
  std::unique_ptr<VPictureShape> Record(int32_t width, int32_t height,
                                        const std::function<void(VGraphicsPort&)>& draw) const {
    // The frame starts at (0, 0) and its width and height become the picture's natural size, which
    // the placement cases divide by or centre with.
    VMetafilePort port(dc_, 0, 0, width, height);
    draw(port);
    std::unique_ptr<VPictureShape> shape(port.CloseToPictureShape());
    // EXPECT, not ASSERT, because gtest's fatal assertions can only be used in functions returning
    // void. A null shape is therefore returned, and callers check it again before using it.
    EXPECT_NE(shape, nullptr);
    return shape;
  }

  /// Red, with a blue pixel at the top-left corner so that the placement
  /// shows.
  std::unique_ptr<VPictureShape> Solid(int32_t width, int32_t height) const {
    // The order matters: the blue pixel is painted over the red. At 1 x 1 it covers the red
    // completely, so that picture is plain blue.
    return Record(width, height, [width, height](VGraphicsPort& port) {
      port.SetPaintColorRGB(kRed);
      port.PaintRect(0, 0, width, height);
      port.SetPaintColorRGB(kBlue);
      port.PaintRect(0, 0, 1, 1);
    });
  }

  /// White, with a red square inset by a quarter of the size.
  std::unique_ptr<VPictureShape> Framed(int32_t size) const {
    // The white is painted explicitly, so it is part of the recording. For size 16 the red square
    // is 8 x 8 at (4, 4), which is where the coordinates in the tile and transparency tests come
    // from.
    return Record(size, size, [size](VGraphicsPort& port) {
      port.SetPaintColorRGB(kWhite);
      port.PaintRect(0, 0, size, size);
      port.SetPaintColorRGB(kRed);
      port.PaintRect(size / 4, size / 4, size / 2, size / 2);
    });
  }

  /// Green and blue stripes two pixels wide over the whole window.
  static void DrawStripes(VGraphicsPort& port) {
    // Each pass paints one stripe: x = 0 gives green over columns 0 and 1, x = 2 gives blue over 2
    // and 3, x = 4 is green again.
    for (int32_t x = 0; x < kSize; x += 2) {
      port.SetPaintColorRGB(x % 4 == 0 ? kGreen : kBlue);
      port.PaintRect(x, 0, 2, kSize);
    }
  }
  // The colour DrawStripes leaves in column x, for building expected images; the two must change
  // together. Column 5 gives 5 % 4 = 1, so green; column 6 gives 2, so blue.
  static w32::COLORREF StripeAt(int32_t x) { return x % 4 < 2 ? kGreen : kBlue; }

  /// The rectangles of the PlayEnhMetaFile calls into the window.
  std::vector<RECT> PlayedInto(const w32::hooks::GdiCallCapture& capture) const {
    // Plays into other DCs are skipped, so a metafile rendered into a memory tile does not count
    // as drawn to the window. Argument 0 is the DC and arguments 2 to 5 are the rectangle's edges.
    std::vector<RECT> played;
    for (const auto& call : capture.Calls("PlayEnhMetaFile")) {
      if (call.args[0] != dc_.value) continue;
      played.push_back({static_cast<int32_t>(call.args[2]), static_cast<int32_t>(call.args[3]),
                        static_cast<int32_t>(call.args[4]), static_cast<int32_t>(call.args[5])});
    }
    return played;
  }

  static const RECT kWhole;
};

const RECT VGraphicsPortPictures::kWhole{0, 0, kSize, kSize};

// Where each placement puts the picture, by the rectangle it is played into.
TEST_F(VGraphicsPortPictures, PlacementsPlayThePictureWhereTheTableSays) {
  // One row of the placement table. `played` holds the expected device rectangles, and an empty
  // list means that the picture must not be played at all.
  struct Case {
    const char* name;
    int16_t placement;
    int32_t width, height;                // natural size
    int32_t left, top, shapeW, shapeH;    // the shape
    int32_t originX, originY;
    double scale;
    std::vector<RECT> played;
  };
  // Centring halves the difference with a right shift, which rounds down: 15 - 10 = 5 gives 2, but
  // 5 - 10 = -5 gives -3, and 4 - 10 = -6 gives -3 too. Scaling takes the smaller ratio: 20 x 10
  // in 40 x 40 has ratios 2 and 4, so it becomes 40 x 20, and placement 6 then moves it down by
  // (40 - 20) / 2 = 10. A natural side of zero makes Place return false before any division.
  const Case kCases[] = {
      {"1 natural", 1, 10, 10, 3, 4, 20, 20, 0, 0, 1.0, {{3, 4, 13, 14}}},
      {"1 with the origin", 1, 10, 10, 0, 0, 20, 20, 5, 6, 1.0, {{5, 6, 15, 16}}},
      {"2 centred", 2, 10, 10, 0, 0, 15, 15, 0, 0, 1.0, {{2, 2, 12, 12}}},
      {"2 in a smaller shape", 2, 10, 10, 0, 0, 5, 5, 0, 0, 1.0, {{-3, -3, 7, 7}}},
      {"2 rounding down", 2, 10, 10, 0, 0, 4, 4, 0, 0, 1.0, {{-3, -3, 7, 7}}},
      {"4 scaled to fit", 4, 20, 10, 0, 0, 40, 40, 0, 0, 1.0, {{0, 0, 40, 20}}},
      {"6 centred vertically", 6, 20, 10, 0, 0, 40, 40, 0, 0, 1.0, {{0, 10, 40, 30}}},
      {"6 centred horizontally", 6, 10, 20, 0, 0, 40, 40, 0, 0, 1.0, {{10, 0, 30, 40}}},
      {"5 stretched", 5, 20, 10, 2, 2, 30, 7, 0, 0, 1.0, {{2, 2, 32, 9}}},
      {"5 on a port scaled by 2", 5, 20, 10, 1, 1, 10, 10, 0, 0, 2.0, {{2, 2, 22, 22}}},
      {"another placement is 1", 9, 10, 10, 3, 4, 20, 20, 0, 0, 1.0, {{3, 4, 13, 14}}},
      {"4 with no natural width", 4, 0, 10, 0, 0, 40, 40, 0, 0, 1.0, {}},
      {"6 with no natural height", 6, 10, 0, 0, 0, 40, 40, 0, 0, 1.0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    std::unique_ptr<VPictureShape> shape = Solid(c.width, c.height);
    ASSERT_NE(shape, nullptr);
    // A new shape has the picture's natural size. This is checked before SetSize, because
    // afterwards the shape's size and the natural size are separate inputs to the placement.
    ASSERT_EQ(shape->GetWidth(), c.width);
    ASSERT_EQ(shape->GetHeight(), c.height);
    shape->SetOrigin(c.left, c.top);
    shape->SetSize(c.shapeW, c.shapeH);
    shape->SetPlacement(c.placement);
    // Cases with scale 1.0 go through the scaled port as well, so one loop serves the whole table.
    // Only the row with 2.0 shows the scaling: (1, 1, 10, 10) lands on (2, 2, 22, 22).
    VScaledPort port(dc_, c.scale, c.scale);
    port.PushOrigin(c.originX, c.originY);
    const std::vector<w32::COLORREF> start = Snapshot();
    w32::hooks::GdiCallCapture capture;
    port.DrawPicture(*shape);
    // DrawPicture skips a target that RectVisible rejects, so every expected rectangle has to meet
    // the window, including those that start at (-3, -3).
    EXPECT_EQ(PlayedInto(capture), c.played);
    if (c.played.empty()) {
      EXPECT_EQ(ChangesSince(start).count, 0);
    }
  }
}

// Placements 1 and 2 clip to the shape when the picture is larger, and the
// clip is given back.
TEST_F(VGraphicsPortPictures, ALargerPictureIsClippedToTheShape) {
  // Centred, the 10 x 10 picture starts at 20 + (-5 >> 1) = 17 and covers 17 to 27 both ways.
  // Clipped to the shape, only 20 to 25 remains; the blue corner at (17, 17) is cut off, hence 25
  // red pixels.
  std::unique_ptr<VPictureShape> shape = Solid(10, 10);
  ASSERT_NE(shape, nullptr);
  shape->SetOrigin(20, 20);
  shape->SetSize(5, 5);
  shape->SetPlacement(kPlaceCentred);
  VGraphicsPort port(dc_);
  const std::vector<w32::COLORREF> start = Snapshot();
  port.DrawPicture(*shape);
  const Changes changes = ChangesSince(start);
  EXPECT_EQ(changes.box, (RECT{20, 20, 25, 25})) << Art(kWhole);
  EXPECT_EQ(Count(kRed, {20, 20, 25, 25}), 25);
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 0 for a DC without a clip. SavedClip has to remove the clip that
  // DrawPicture applied, since leaving one the size of the window would answer 1.
  EXPECT_EQ(w32::GetClipRgn(dc_, clip), 0) << "the window had no clip and has none";
  w32::DeleteObject(clip);
}

// Tiles are rendered once and copied where the clip lets them be seen; no
// pixel lands outside the shape.
TEST_F(VGraphicsPortPictures, TilesCoverTheShapeAndOnlyIt) {
  struct Case {
    const char* name;
    RECT clip;  // of the window; empty for none
    size_t copies;
  };
  // The shape is 40 x 20 and a tile 16 x 16, so there are 40 / 16 + 1 = 3 columns and 20 / 16 + 1
  // = 2 rows, six copies. With the clip ending at x = 20, the last column is (20 - 4 - 1) / 16 =
  // 0, leaving one column of two tiles.
  const Case kCases[] = {
      {"unclipped", {}, 6},
      {"clipped left of x 20", {0, 0, 20, kSize}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    std::unique_ptr<VPictureShape> shape = Framed(16);
    ASSERT_NE(shape, nullptr);
    shape->SetOrigin(4, 4);
    shape->SetSize(40, 20);
    shape->SetPlacement(kPlaceTiled);
    // A right edge of zero stands for "no clip" throughout this loop.
    if (c.clip.right > 0) {
      const w32::HRGN clip = w32::CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
      w32::SelectClipRgn(dc_, clip);
      // SelectClipRgn works on a copy of the region, so the handle can be deleted at once.
      w32::DeleteObject(clip);
    }
    const std::vector<w32::COLORREF> start = Snapshot();
    {
      VGraphicsPort port(dc_);
      w32::hooks::GdiCallCapture capture;
      port.DrawPicture(*shape);
      size_t copies = 0;
      // Only copies whose destination is the window count as tiles.
      for (const auto& call : capture.Calls("BitBlt")) copies += call.args[0] == dc_.value ? 1 : 0;
      EXPECT_EQ(copies, c.copies);
      EXPECT_EQ(PlayedInto(capture).size(), 0U) << "rendered once, into the tile";
    }
    // The shape ends at 4 + 40 = 44, or at the clip's edge of 20. The bottom is 4 + 20 = 24 in
    // both cases, although the second row of tiles reaches 36.
    const int32_t right = c.clip.right > 0 ? 20 : 44;
    EXPECT_EQ(ChangesSince(start).box, (RECT{4, 4, right, 24})) << Art(kWhole);
    // The red squares of the tiles: (8, 8) and one tile further each way.
    EXPECT_EQ(Pixel(8, 8), kRed);
    // Without the transparent transfer mode the tile's white is copied like any other colour and
    // covers the paper.
    EXPECT_EQ(Pixel(4, 4), kWhite);
    // The third column starts at x = 36, so its red square starts at 40 and is cut at 44. The
    // second row's red would start at y = 24, just past the shape's bottom edge.
    if (c.clip.right == 0) {
      EXPECT_EQ(Pixel(8 + 16, 8), kRed);
      EXPECT_EQ(Pixel(8 + 32, 8 + 16), kPaper) << "below the shape";
      EXPECT_EQ(Pixel(8 + 32, 8), kRed);
      w32::WriteTestImage(dc_, "picture-tiles", false);
    }
    // Without this the next case's Fill would be confined to the old clip.
    w32::SelectClipRgn(dc_, w32::HRGN());
  }
}

// On a scaled port the tiles are counted on the device, so the scaled
// shape is covered whole.
TEST_F(VGraphicsPortPictures, TilesCoverAScaledShape) {
  std::unique_ptr<VPictureShape> shape = Framed(16);
  ASSERT_NE(shape, nullptr);
  shape->SetSize(30, 20);
  shape->SetPlacement(kPlaceTiled);
  const std::vector<w32::COLORREF> start = Snapshot();
  VScaledPort port(dc_, 2.0, 2.0);
  port.DrawPicture(*shape);
  const Changes changes = ChangesSince(start);
  // At scale 2 the shape is 60 x 40 on the device and a tile 32 x 32, so two columns and two rows
  // cover it, with the surplus clipped off.
  EXPECT_EQ(changes.box, (RECT{0, 0, 60, 40})) << Art(kWhole);
  // The count equals the area of the box, so there is no gap between tiles; a matching box alone
  // would not show that.
  EXPECT_EQ(changes.count, 60 * 40);
}

// Only the tiles the clip lets be seen are tried: a one-pixel picture over
// a huge shape costs the window's pixels, not the shape's.
TEST_F(VGraphicsPortPictures, ASmallTileOverAHugeShapeCopiesOnlyWhatCanBeSeen) {
  std::unique_ptr<VPictureShape> shape = Solid(1, 1);
  ASSERT_NE(shape, nullptr);
  // The row has 20000 / 1 + 1 = 20001 tiles each way. The one over window column 0 is number 0 -
  // (-10000) = 10000, so the loops run from there for `kSize` tiles instead of from zero.
  shape->SetOrigin(-10000, -10000);
  shape->SetSize(20000, 20000);
  shape->SetPlacement(kPlaceTiled);
  VGraphicsPort port(dc_);
  w32::hooks::GdiCallCapture capture;
  port.DrawPicture(*shape);
  EXPECT_EQ(capture.Count("BitBlt"), static_cast<size_t>(kSize * kSize));
  EXPECT_EQ(Count(kBlue, kWhole), kSize * kSize) << "the picture's one pixel is blue";
}

// With transfer 8 the picture's white shows what was under it, whichever
// way the transparent copy is made and whatever the port.
TEST_F(VGraphicsPortPictures, WhiteIsTransparentOnEveryKindOfPort) {
  // The kinds take different ways when TransparentBlt is missing: a plain window port makes the
  // three passes on a copy of the destination, while redirected, scaled and recording ports make
  // them directly.
  enum class Kind { kWindow, kOffscreen, kScaled, kRecording };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case kCases[] = {
      {"window", Kind::kWindow},
      {"offscreen", Kind::kOffscreen},
      {"scaled by 1", Kind::kScaled},
      {"recording", Kind::kRecording},
  };
  // The picture (white, red square (4, 4, 8, 8)) at (8, 8), natural size,
  // and tiled over (32, 8, 24, 16).
  std::vector<w32::COLORREF> expected;
  // The expected image is computed, not drawn. The single picture's square covers 12 to 20 both
  // ways. The tiled squares cover x 36 to 44 and 52 to 56, the second cut by the shape's right
  // edge, and y 12 to 20. Everywhere else the stripes show.
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const bool first = x >= 12 && x < 20 && y >= 12 && y < 20;
      const bool tiled = x >= 32 && x < 56 && y >= 8 && y < 24 && (x - 32) % 16 >= 4 &&
                         (x - 32) % 16 < 12 && (y - 8) % 16 >= 4 && (y - 8) % 16 < 12;
      expected.push_back(first || tiled ? kRed : StripeAt(x));
    }
  }
  for (const bool msimg32 : {true, false}) {
    // The hook is changed while the graphics module is down, and the assertion after InitGraphics
    // confirms that GetTransparentBlt now matches it. Otherwise both passes might test the same
    // path.
    ReleaseGraphics();
    w32::hooks::SetMsimg32Present(msimg32);
    InitGraphics();
    ASSERT_EQ(GetTransparentBlt() != nullptr, msimg32);
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.name << (msimg32 ? " with" : " without")
                                      << " TransparentBlt");
      Fill(kPaper);
      std::unique_ptr<VPictureShape> natural = Framed(16);
      std::unique_ptr<VPictureShape> tiled = Framed(16);
      ASSERT_NE(natural, nullptr);
      ASSERT_NE(tiled, nullptr);
      natural->SetOrigin(8, 8);
      natural->SetTransferMode(kTransferWhiteTransparent);
      tiled->SetOrigin(32, 8);
      tiled->SetSize(24, 16);
      tiled->SetPlacement(kPlaceTiled);
      tiled->SetTransferMode(kTransferWhiteTransparent);
      // The stripes go first, into the same port as the pictures, because they are the background
      // that the white has to let through.
      auto draw = [&](VGraphicsPort& port) {
        DrawStripes(port);
        port.DrawPicture(*natural);
        port.DrawPicture(*tiled);
      };
      if (c.kind == Kind::kWindow) {
        VGraphicsPort port(dc_);
        draw(port);
      } else if (c.kind == Kind::kOffscreen) {
        VOffscreenPort port(dc_);
        const VRectShape frame(0, 0, kSize, kSize);
        port_test::TestPortPane pane(frame);
        port.BeginDraw(&pane);
        draw(port);
        // The drawing has to reach the window before the snapshot below, so the offscreen port is
        // ended inside this branch.
        port.EndDrawAll(false);
      } else if (c.kind == Kind::kScaled) {
        VScaledPort port(dc_);
        draw(port);
      } else {
        // Declared outside the inner block so that the recording outlives the port that made it.
        // It is played back over the whole window at its recorded size, so pixels can be compared
        // one to one.
        std::unique_ptr<VPictureData> recording;
        {
          VMetafilePort port(dc_, 0, 0, kSize, kSize);
          draw(port);
          recording.reset(port.CloseToPictureData());
        }
        ASSERT_NE(recording, nullptr);
        w32::PlayEnhMetaFile(dc_, w32::HENHMETAFILE(recording->NativeHandle()), &kWhole);
      }
      // Kept in a variable because both the expectation and the image writer need the outcome.
      const bool same = Snapshot() == expected;
      EXPECT_TRUE(same) << Art(kWhole);
      std::string name = "picture-transparent-";
      // Spaces become dashes, so "scaled by 1" without TransparentBlt is written as
      // "picture-transparent-scaled-by-1-three-passes".
      for (const char* p = c.name; *p; ++p) name += *p == ' ' ? '-' : *p;
      name += msimg32 ? "" : "-three-passes";
      w32::WriteTestImage(dc_, name, !same);
    }
  }
}

// A PICT picture draws through its metafile conversion, made once and kept
// with it.
TEST_F(VGraphicsPortPictures, APictPictureIsConvertedOnce) {
  std::unique_ptr<VPictureShape> shape;
  {
    // The port is gone by the time the shape is drawn, so the picture has to stand on its own
    // data.
    VDibPort dib(12, 10, 32);
    dib.SetPaintColorRGB(kRed);
    dib.PaintRect(0, 0, 12, 10);
    dib.SetPaintColorRGB(kBlue);
    dib.PaintRect(3, 2, 4, 4);
    shape = std::make_unique<VPictureShape>(dib.ConvertToPict());
  }
  ASSERT_NE(shape->GetPicture(), nullptr);
  ASSERT_EQ(shape->GetPicture()->Format(), kPictFormat);
  ASSERT_EQ(shape->GetWidth(), 12);
  shape->SetOrigin(20, 30);
  VGraphicsPort port(dc_);
  port.DrawPicture(*shape);
  // The first DrawPicture stores the conversion in the PICT picture itself, which is why it can be
  // read back from there.
  VPictureData* converted = shape->GetPicture()->GetConvertedPicture();
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->Format(), kEmfFormat);
  // The picture has 120 pixels, 16 of them blue. The blue square at (3, 2) lands at (23, 32) after
  // the shape's origin is added.
  EXPECT_EQ(Count(kRed, {20, 30, 32, 40}), 12 * 10 - 16) << Art(kWhole);
  EXPECT_EQ(Count(kBlue, {23, 32, 27, 36}), 16);
  // Wiping the window makes the blue counted below the work of the second drawing alone.
  Fill(kPaper);
  port.DrawPicture(*shape);
  // The same pointer means that the kept conversion was used again and not replaced by an equal
  // one.
  EXPECT_EQ(shape->GetPicture()->GetConvertedPicture(), converted);
  EXPECT_EQ(Count(kBlue, {23, 32, 27, 36}), 16);
}

// With the host's conversions installed the metafile comes from the host,
// asked once: the second drawing uses the kept conversion.
TEST_F(VGraphicsPortPictures, ThePictPictureAsksTheHostOnce) {
  standin::StandInHost host;
  HostSession session(host);
  VHostBridge::InstallPictureConversions();
  std::unique_ptr<VPictureShape> shape;
  {
    VDibPort dib(12, 10, 32);
    dib.SetPaintColorRGB(kBlue);
    dib.PaintRect(0, 0, 12, 10);
    shape = std::make_unique<VPictureShape>(dib.ConvertToPict());
  }
  // Drops whatever the host was asked while the shape was being built, so the count below covers
  // the two drawings only.
  host.ClearCalls();
  VGraphicsPort port(dc_);
  port.DrawPicture(*shape);
  port.DrawPicture(*shape);
  size_t conversions = 0;
  for (const standin::HostCall& call : host.Calls()) {
    if (call.selector == 254) {
      ++conversions;
      EXPECT_EQ(static_cast<uint32_t>(call.fields.at276), 0x454D4620u);  // 'EMF '
    }
  }
  EXPECT_EQ(conversions, 1u);
  EXPECT_EQ(Count(kBlue, {0, 0, 12, 10}), 12 * 10) << Art(kWhole);
  // The installation is not tied to this test's objects, so it is undone by hand while the session
  // still exists.
  VHostBridge::RemovePictureConversions();
}

// A shape without a picture, a picture without data and one whose
// conversion fails draw nothing.
TEST_F(VGraphicsPortPictures, NothingToDrawDrawsNothing) {
  // Each shape leaves DrawPicture at a different point: the first has no picture, the second has a
  // metafile picture without a handle, and the third is PICT data that yields no metafile to play.
  VGraphicsPort port(dc_);
  const std::vector<w32::COLORREF> start = Snapshot();
  w32::hooks::GdiCallCapture capture;
  VPictureShape none(nullptr);
  none.SetSize(10, 10);
  port.DrawPicture(none);
  VPictureShape empty(new VEmfData());
  empty.SetSize(10, 10);
  port.DrawPicture(empty);
  const uint8_t kNotAPicture[] = {0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0xDE, 0xAD};
  auto* pict = new VPictData();
  pict->SetBytes(kNotAPicture, sizeof kNotAPicture);
  VPictureShape broken(pict);
  broken.SetSize(10, 10);
  port.DrawPicture(broken);
  // Counted over every DC, so a play into a memory bitmap would fail this as well.
  EXPECT_EQ(capture.Count("PlayEnhMetaFile"), 0U);
  EXPECT_EQ(ChangesSince(start).count, 0);
}

// ---------------------------------------------------------------------------
// Bit copies

class VGraphicsPortCopies : public PortDrawingTest {
 protected:
  // Side of the square source bitmap. FillSource loops over it, and the pane test copies the full
  // 16 x 16.
  static constexpr int32_t kSourceSize = 16;

  void SetUp() override {
    PortDrawingTest::SetUp();
    sourceDC_ = w32::CreateCompatibleDC(w32::HDC());
    sourceBitmap_ = w32::CreateCompatibleBitmap(w32::HDC(), kSourceSize, kSourceSize);
    w32::SelectObject(sourceDC_, sourceBitmap_);
  }

  void TearDown() override {
    // GDI does not delete a bitmap that is still selected into a DC, so another one is selected
    // first.
    w32::SelectObject(sourceDC_, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
    w32::DeleteObject(sourceBitmap_);
    w32::DeleteDC(sourceDC_);
    PortDrawingTest::TearDown();
  }

  void FillSource(w32::COLORREF color) const {
    for (int32_t y = 0; y < kSourceSize; ++y) {
      for (int32_t x = 0; x < kSourceSize; ++x) w32::SetPixel(sourceDC_, x, y, color);
    }
  }

  w32::HDC sourceDC_;
  w32::HBITMAP sourceBitmap_;
};

// Each defined mode is its raster operation; the others copy nothing.
TEST_F(VGraphicsPortCopies, CopyModesAreTheirRasterOperations) {
  struct Case {
    int32_t mode;
    w32::DWORD rop;  // 0: no copy
  };
  // Modes 6, 8, 10 and -1 have no raster operation; RasterOfMode gives 0 for them and CopyBits
  // returns before touching either DC.
  const Case kCases[] = {
      {0, w32::SRCCOPY},    {1, w32::SRCPAINT},   {2, w32::SRCINVERT}, {3, w32::SRCERASE},
      {4, w32::NOTSRCCOPY}, {5, w32::MERGEPAINT}, {7, w32::NOTSRCERASE}, {9, w32::SRCAND},
      {6, 0},               {8, 0},               {10, 0},             {-1, 0},
  };
  VGraphicsPort source(sourceDC_);
  VGraphicsPort window(dc_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    w32::hooks::GdiCallCapture capture;
    source.CopyBits(VRectShape(0, 0, 4, 4), window, VRectShape(1, 1, 4, 4), c.mode);
    const auto blits = capture.Calls("BitBlt");
    if (c.rop == 0) {
      EXPECT_TRUE(blits.empty());
      EXPECT_EQ(capture.Count("StretchBlt"), 0U);
      continue;
    }
    ASSERT_EQ(blits.size(), 1U);
    // The raster operation is BitBlt's last argument. Source and target are both 4 x 4, so the
    // copy never takes the stretching branch.
    EXPECT_EQ(blits[0].args.back(), c.rop);
  }
}

// Copy, xor and and by their pixels; only the origins move the rectangles.
TEST_F(VGraphicsPortCopies, CopiesCombineThePixels) {
  constexpr w32::COLORREF kSource = w32::RGB(0xF0, 0x0F, 0xAA);
  constexpr w32::COLORREF kDestination = w32::RGB(0x3C, 0xFF, 0x55);
  struct Case {
    int32_t mode;
    w32::COLORREF result;
  };
  // By channel, xor gives F0 ^ 3C = CC, 0F ^ FF = F0 and AA ^ 55 = FF; and gives F0 & 3C = 30, 0F
  // & FF = 0F and AA & 55 = 00.
  const Case kCases[] = {
      {0, kSource},
      {2, w32::RGB(0xCC, 0xF0, 0xFF)},
      {9, w32::RGB(0x30, 0x0F, 0x00)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    FillSource(kSource);
    Fill(kDestination);
    VGraphicsPort source(sourceDC_);
    VGraphicsPort window(dc_);
    source.PushOrigin(2, 3);
    window.PushOrigin(5, 6);
    window.PushZoom(2.0, 2.0);  // origin (10, 12); the zoom plays no part
    w32::hooks::GdiCallCapture capture;
    source.CopyBits(VRectShape(0, 0, 4, 4), window, VRectShape(1, 1, 4, 4), c.mode);
    const auto blits = capture.Calls("BitBlt");
    ASSERT_EQ(blits.size(), 1U);
    // The target's (1, 1) is added to the origin (10, 12) without being doubled, giving (11, 13).
    // The source's (0, 0) moves to its own port's origin, (2, 3).
    EXPECT_EQ(blits[0].args[1], 11);
    EXPECT_EQ(blits[0].args[2], 13);
    EXPECT_EQ(blits[0].args[6], 2);
    EXPECT_EQ(blits[0].args[7], 3);
    // Sixteen in the whole window and sixteen in the target box together prove that nothing landed
    // outside it.
    EXPECT_EQ(Count(c.result, {0, 0, kSize, kSize}), 16);
    EXPECT_EQ(Count(c.result, {11, 13, 15, 17}), 16) << Art({8, 10, 18, 20});
  }
}

// A larger destination stretches, colour on colour, and the destination's
// stretch mode and colours are given back.
TEST_F(VGraphicsPortCopies, ALargerDestinationIsStretched) {
  FillSource(kRed);
  w32::SetPixel(sourceDC_, 0, 0, kBlue);
  const int32_t mode = w32::GetStretchBltMode(dc_);
  VGraphicsPort source(sourceDC_);
  VGraphicsPort window(dc_);
  // Read after the ports exist, so the comparison concerns only what CopyBits itself changes.
  const w32::COLORREF back = w32::GetBkColor(dc_);
  const w32::COLORREF text = w32::GetTextColor(dc_);
  w32::hooks::GdiCallCapture capture;
  source.CopyBits(VRectShape(0, 0, 4, 4), window, VRectShape(10, 10, 8, 8), 0);
  EXPECT_EQ(capture.Count("BitBlt"), 0U);
  ASSERT_EQ(capture.Count("StretchBlt"), 1U);
  const auto modes = capture.Calls("SetStretchBltMode");
  // One call sets the mode for the stretch and the other puts the old one back.
  ASSERT_EQ(modes.size(), 2U);
  EXPECT_EQ(modes[0].args, (std::vector<int64_t>{dc_.value, w32::COLORONCOLOR}));
  EXPECT_EQ(w32::GetStretchBltMode(dc_), mode);
  EXPECT_EQ(w32::GetBkColor(dc_), back);
  EXPECT_EQ(w32::GetTextColor(dc_), text);
  // Going from 4 x 4 to 8 x 8 turns each source pixel into a 2 x 2 block: four blue pixels, and 64
  // - 4 = 60 red ones.
  EXPECT_EQ(Count(kBlue, {10, 10, 12, 12}), 4) << Art({8, 8, 20, 20});
  EXPECT_EQ(Count(kRed, {10, 10, 18, 18}), 60);
}

// A monochrome source takes the bits colours in the destination.
TEST_F(VGraphicsPortCopies, MonochromeBitsTakeTheBitsColours) {
  const w32::HDC monoDC = w32::CreateCompatibleDC(w32::HDC());
  const uint8_t kRows[] = {0xF0, 0x00, 0xF0, 0x00};  // left half set, rows padded to 16 bits
  const w32::HBITMAP mono = w32::CreateBitmap(8, 2, 1, 1, kRows);
  const w32::HGDIOBJ old = w32::SelectObject(monoDC, mono);
  {
    VGraphicsPort source(monoDC);
    VGraphicsPort window(dc_);
    // The colours are set on the source port, since CopyBits takes them from the port it is called
    // on and lends them to the destination DC. GDI turns set bits into the background colour and
    // clear bits into the text colour.
    source.SetBitsBackColorRGB(w32::RGB(255, 255, 0));
    source.SetBitsForeColorRGB(kBlue);
    source.CopyBits(VRectShape(0, 0, 8, 2), window, VRectShape(0, 0, 8, 2), 0);
  }
  EXPECT_EQ(Count(w32::RGB(255, 255, 0), {0, 0, 4, 2}), 8) << Art({0, 0, 8, 2});
  EXPECT_EQ(Count(kBlue, {4, 0, 8, 2}), 8);
  w32::SelectObject(monoDC, old);
  w32::DeleteObject(mono);
  w32::DeleteDC(monoDC);
}

/// A pane with a port of its own in the porting layer and a visible region
/// that leaves out its top-left corner.
class WindowPane : public port_test::TestPortPane {
 public:
  WindowPane(const VRectShape& frame, ToolboxPort port, int32_t scrollH, int32_t scrollV)
      : TestPortPane(frame, port) {
    if (scrollH != 0 || scrollV != 0) ScrollTo(scrollH, scrollV);
  }
  // The flags are read on every call, so a test can change them after construction. The hole is in
  // window coordinates, covers 8 to 14 both ways and does not move with scrolling.
  void GetVisibleRegion(VRegionShape* region) const override {
    TestPortPane::GetVisibleRegion(region);
    if (hideCorner) region->DiffRectLTWH(8, 8, 6, 6);
    if (hideAll) region->Clear();
  }
  bool hideCorner = true;
  bool hideAll = false;
};

// Bits land in the pane's content through its visible region; the current
// port and the pane DC's clip are as they were after.
TEST_F(VGraphicsPortCopies, CopiesIntoAPaneThroughItsVisibleRegion) {
  struct Case {
    const char* name;
    int32_t scrollH, scrollV;
    bool windowClipped;
    bool hideAll;
    RECT landed;  // the box of the changes
    int32_t count;
  };
  // The pane starts at (8, 8), so target (2, 2) lands at (10, 10) and loses 4 x 4 = 16 pixels to
  // the hidden corner. Scrolled by (1, 2) it lands at (9, 8) and loses 5 x 6 = 30. The inverted
  // box in the last row is what an unchanged window gives.
  const Case kCases[] = {
      {"unscrolled", 0, 0, false, false, {10, 10, 26, 26}, 256 - 16},
      {"scrolled by (1, 2)", 1, 2, false, false, {9, 8, 25, 24}, 256 - 30},
      {"window with a clip", 0, 0, true, false, {10, 10, 26, 26}, 256 - 16},
      {"nothing visible", 0, 0, false, true, {kSize, kSize, 0, 0}, 0},
  };
  const ToolboxPort windowPort = tbport::NewPort(dc_);
  const ToolboxPort otherPort = tbport::NewPort(sourceDC_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    FillSource(kRed);
    // The window's clip is larger than the copied area, so it does not alter the pixels; it is
    // there to see whether CopyBitsToPane gives it back.
    const RECT kWindowClip{0, 0, 50, 50};
    if (c.windowClipped) {
      const w32::HRGN clip = w32::CreateRectRgn(0, 0, 50, 50);
      w32::SelectClipRgn(dc_, clip);
      w32::DeleteObject(clip);
    }
    WindowPane pane(VRectShape(8, 8, 32, 32), windowPort, c.scrollH, c.scrollV);
    pane.hideAll = c.hideAll;
    // A port other than the pane's is made current, so a missing restore after the copy would
    // show.
    tbport::SetPort(otherPort);
    const std::vector<w32::COLORREF> start = Snapshot();
    {
      VGraphicsPort source(sourceDC_);
      source.CopyBitsToPane(VRectShape(0, 0, 16, 16), pane, VRectShape(2, 2, 16, 16), 0);
    }
    EXPECT_EQ(tbport::GetPort(), otherPort);
    const Changes changes = ChangesSince(start);
    EXPECT_EQ(changes.box, c.landed) << Art({0, 0, kSize, kSize});
    EXPECT_EQ(changes.count, c.count);
    const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
    const int32_t hasClip = w32::GetClipRgn(dc_, clip);
    EXPECT_EQ(hasClip, c.windowClipped ? 1 : 0);
    if (c.windowClipped) {
      RECT box;
      w32::GetRgnBox(clip, &box);
      EXPECT_EQ(box, kWindowClip);
    }
    w32::DeleteObject(clip);
    // Clears the window's clip so that the next case starts without one.
    w32::SelectClipRgn(dc_, w32::HRGN());
  }
  // No port may stay current once it is disposed, and `otherPort` still is at this point.
  tbport::SetPort(0);
  tbport::DisposePort(windowPort);
  tbport::DisposePort(otherPort);
}

// ---------------------------------------------------------------------------
// Pixels

using VGraphicsPortPixels = PortDrawingTest;

// The area of the colour found at the point is filled, exactly, and the
// paint colour stays.
TEST_F(VGraphicsPortPixels, FloodFillFillsTheBoundedArea) {
  Fill(kWhite);
  VGraphicsPort port(dc_);
  port.SetLineColorRGB(kBlack);
  port.FrameRect(10, 10, 20, 12);  // 18 x 10 white pixels inside
  port.SetPaintColorRGB(kGreen);
  // Pushed after the frame is drawn, so the frame stays at (10, 10) while the fill's (5, 5)
  // becomes (15, 15), inside it.
  port.PushOrigin(10, 10);
  const std::vector<w32::COLORREF> start = Snapshot();
  port.FloodFill(5, 5, kRed);
  EXPECT_EQ(Count(kRed, {0, 0, kSize, kSize}), 18 * 10) << Art({8, 8, 32, 24});
  EXPECT_EQ(ChangesSince(start).box, (RECT{11, 11, 29, 21}));
  EXPECT_EQ(port.GetPaintColor(), kGreen);
  // FloodFill selects a red brush for its own use. Painting again shows that the brush really is
  // rebuilt in green, which the stored colour alone would not. With the origin, the square lands
  // at (40, 40).
  port.PaintRect(30, 30, 2, 2);  // with the paint colour again
  EXPECT_EQ(Pixel(40, 40), kGreen);
  // Outside the bitmap there is nothing to fill.
  const std::vector<w32::COLORREF> after = Snapshot();
  // The point becomes (210, 210), where GetPixel finds no colour, so FloodFill reports the failure
  // and returns before changing its brush.
  port.FloodFill(200, 200, kBlue);
  EXPECT_EQ(ChangesSince(after).count, 0);
}

// Pixels are set and read at the origin's place; zoom plays no part.
TEST_F(VGraphicsPortPixels, PixelsFollowTheOriginOnly) {
  VGraphicsPort port(dc_);
  port.PushOrigin(3, 4);
  port.PushZoom(2.0, 2.0);  // origin (6, 8)
  // The zoom has already doubled the origin to (6, 8), but (1, 1) is added as it is, giving (7,
  // 9). Were the point zoomed too, it would be (8, 10).
  EXPECT_EQ(port.SetPixel(1, 1, kRed), kRed);
  EXPECT_EQ(Pixel(7, 9), kRed);
  EXPECT_EQ(port.GetPixel(1, 1), kRed);
  EXPECT_EQ(port.GetPixel(0, 0), kPaper);
  EXPECT_FALSE(VGraphicsPort::GetModuleFlag());
}

}  // namespace

}  // namespace vgraphics_port_pictures_test
