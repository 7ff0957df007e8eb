#include "graphics/port/VMetafilePort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VOvalShape.h"
#include "graphics/shapes/VPictureShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRoundRectShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Palette.h"
#include "platform/win32/PngWriter.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"

namespace {

class VMetafilePortTest : public PortDrawingTest {
 protected:
  void SetUp() override {
    PortDrawingTest::SetUp();
    // 25 hundredths of a millimetre a pixel each way: frames convert back
    // to whole pixels.
    picture_test::UseFourPixelsAMillimetre();
    metafiles_ = w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile);
  }

  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile), metafiles_);
    PortDrawingTest::TearDown();
  }

  /// Shapes, lines and colours a port of the window's size draws the same
  /// way directly and through a recording.
  static void DrawScene(VGraphicsPort& port) {
    port.SetPaintColorRGB(kWhite);
    port.PaintRect(0, 0, kSize, kSize);
    port.SetPaintColorRGB(kRed);
    port.PaintRect(4, 4, 20, 10);
    port.SetPaintColorRGB(kGreen);
    port.PaintOval(VOvalShape(30, 6, 20, 14));
    port.SetLineColorRGB(kBlue);
    port.SetLineWidth(2);
    port.DrawLine(2, 40, 60, 50);
    port.SetLineWidth(1);
    port.SetLineColorRGB(kBlack);
    port.FrameRect(8, 30, 16, 20);
    port.SetPaintColorRGB(kBlue);
    port.SetPaintPatternIndex(3);
    port.PaintRoundRect(VRoundRectShape(36, 30, 20, 20, 6, 6));
  }

  size_t metafiles_ = 0;
};

/// The description's UTF-16 units, read from the header record's bytes.
std::u16string Description(w32::HENHMETAFILE metafile) {
  w32::ENHMETAHEADER header;
  w32::GetEnhMetaFileHeader(metafile, sizeof header, &header);
  std::vector<uint8_t> bytes(w32::GetEnhMetaFileBits(metafile, 0, nullptr));
  w32::GetEnhMetaFileBits(metafile, static_cast<w32::UINT>(bytes.size()), bytes.data());
  std::u16string text;
  for (w32::DWORD i = 0; i < header.nDescription; ++i) {
    const size_t at = header.offDescription + 2 * i;
    if (at + 1 >= bytes.size()) break;
    text.push_back(static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8));
  }
  return text;
}

// The frame is the device rectangle in hundredths of a millimetre of the
// reference device, truncated; the description names the application.
TEST_F(VMetafilePortTest, RecordsItsFrameAndDescription) {
  struct Case {
    const char* name;
    int32_t left, top, width, height;
    w32::RECT frame;
  };
  const Case kCases[] = {
      {"at the corner", 0, 0, 100, 50, {0, 0, 2500, 1250}},
      {"moved", 10, 20, 100, 50, {250, 500, 2750, 1750}},
      {"odd pixels", 0, 0, 3, 7, {0, 0, 75, 175}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VMetafilePort port(dc_, c.left, c.top, c.width, c.height);
    ASSERT_TRUE(port.GetDC());
    EXPECT_TRUE(port.IsRecording());
    const w32::HENHMETAFILE metafile = port.Close();
    ASSERT_TRUE(metafile);
    w32::ENHMETAHEADER header;
    ASSERT_NE(w32::GetEnhMetaFileHeader(metafile, sizeof header, &header), 0U);
    EXPECT_EQ(header.rclFrame, c.frame);
    EXPECT_EQ(Description(metafile), std::u16string(u"Norvo\0Temporary picture\0\0", 25));
    w32::DeleteEnhMetaFile(metafile);
  }
}

// Without a reference DC the porting layer's current port is the reference.
TEST_F(VMetafilePortTest, TheCurrentPortIsTheDefaultReference) {
  const ToolboxPort window = tbport::NewPort(dc_);
  tbport::SetPort(window);
  w32::hooks::GdiCallCapture capture;
  VMetafilePort port(w32::HDC(), 0, 0, 10, 10);
  const auto caps = capture.Calls("GetDeviceCaps");
  ASSERT_FALSE(caps.empty());
  EXPECT_EQ(caps[0].args[0], dc_.value);
  w32::DeleteEnhMetaFile(port.Close());
  tbport::DisposePort(window);
}

// Closing hands the metafile over once; the port is then without a DC.
TEST_F(VMetafilePortTest, ClosingTwiceGivesTheMetafileOnce) {
  VMetafilePort port(dc_, 0, 0, 20, 20);
  const w32::HENHMETAFILE first = port.Close();
  EXPECT_TRUE(first);
  EXPECT_FALSE(port.GetDC());
  EXPECT_FALSE(port.Close());
  EXPECT_EQ(port.CloseToPictureData(), nullptr);
  EXPECT_EQ(port.CloseToPictureShape(), nullptr);
  EXPECT_TRUE(port.IsRecording());
  w32::DeleteEnhMetaFile(first);
}

// A recording that was not closed goes with the port (the fixture counts the
// live metafiles); a port on an existing DC records nothing.
TEST_F(VMetafilePortTest, TheDestructorDeletesAnOpenRecording) {
  {
    VMetafilePort port(dc_, 0, 0, 20, 20);
    port.SetPaintColorRGB(kRed);
    port.PaintRect(1, 1, 5, 5);
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile), metafiles_);
  }
  VMetafilePort plain(dc_);
  EXPECT_EQ(plain.GetDC(), dc_);
  EXPECT_TRUE(plain.IsRecording());
  EXPECT_FALSE(plain.Close());
}

// Played back into a rectangle of the frame's size, the recording gives the
// pixels the same drawing gives directly.
TEST_F(VMetafilePortTest, PlayingTheRecordingGivesTheDirectPixels) {
  {
    VGraphicsPort direct(dc_);
    DrawScene(direct);
  }
  const std::vector<w32::COLORREF> expected = Snapshot();
  w32::WriteTestImage(dc_, "metafile-direct", false);
  Fill(kPaper);
  std::unique_ptr<VPictureShape> shape;
  {
    VMetafilePort port(dc_, 0, 0, kSize, kSize);
    DrawScene(port);
    shape.reset(port.CloseToPictureShape());
  }
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetWidth(), kSize);
  EXPECT_EQ(shape->GetHeight(), kSize);
  ASSERT_NE(shape->GetPicture(), nullptr);
  const w32::HENHMETAFILE metafile(shape->GetPicture()->NativeHandle());
  const w32::RECT whole{0, 0, kSize, kSize};
  ASSERT_NE(w32::PlayEnhMetaFile(dc_, metafile, &whole), 0);
  const bool same = Snapshot() == expected;
  EXPECT_TRUE(same) << Art(whole);
  w32::WriteTestImage(dc_, "metafile-played", !same);
}

// The recording is clipped to its frame: drawing outside it is not kept.
TEST_F(VMetafilePortTest, DrawingOutsideTheFrameIsNotRecorded) {
  std::unique_ptr<VPictureData> picture;
  {
    VMetafilePort port(dc_, 0, 0, 20, 20);
    port.SetPaintColorRGB(kRed);
    port.PaintRect(-5, -5, kSize, kSize);
    picture.reset(port.CloseToPictureData());
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Format(), kEmfFormat);
  const w32::RECT target{10, 10, 30, 30};
  ASSERT_NE(w32::PlayEnhMetaFile(dc_, w32::HENHMETAFILE(picture->NativeHandle()), &target), 0);
  EXPECT_EQ(ChangesSince(std::vector<w32::COLORREF>(kSize * kSize, kPaper)).box, target)
      << Art({0, 0, kSize, kSize});
  EXPECT_EQ(Count(kRed, target), 400);
}

// A reference with a palette lends it to the recording, which gives it back
// when it closes; a true-colour reference lends none.
TEST_F(VMetafilePortTest, TheReferencesPaletteGoesIntoTheRecording) {
  w32::LOGPALETTE logical;
  logical.palNumEntries = 2;
  logical.palPalEntry[0] = {255, 0, 0, 0};
  logical.palPalEntry[1] = {0, 0, 255, 0};
  const w32::HPALETTE palette = w32::CreatePalette(&logical);
  const w32::HPALETTE old = w32::SelectPalette(dc_, palette, 0);
  const w32::HGDIOBJ stock = w32::GetStockObject(w32::DEFAULT_PALETTE);
  for (const bool paletteMode : {true, false}) {
    SCOPED_TRACE(paletteMode ? "palette display" : "true-colour display");
    w32::hooks::SetPaletteMode(paletteMode);
    VMetafilePort port(dc_, 0, 0, 10, 10);
    ASSERT_TRUE(port.GetDC());
    EXPECT_EQ(w32::GetCurrentObject(port.GetDC(), w32::OBJ_PAL),
              paletteMode ? w32::HGDIOBJ(palette) : stock);
    EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_PAL), palette) << "the reference keeps it";
    const w32::HDC recording = port.GetDC();
    w32::hooks::GdiCallCapture capture;
    const w32::HENHMETAFILE metafile = port.Close();
    const auto selections = capture.Calls("SelectPalette");
    if (paletteMode) {
      ASSERT_EQ(selections.size(), 1U);
      EXPECT_EQ(selections[0].args[0], recording.value);
      EXPECT_EQ(selections[0].args[1], stock.value);
    } else {
      EXPECT_TRUE(selections.empty());
    }
    w32::DeleteEnhMetaFile(metafile);
  }
  w32::hooks::SetPaletteMode(false);
  w32::SelectPalette(dc_, old, 0);
  w32::DeleteObject(palette);
}

}  // namespace
