#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/ColorIconTestSupport.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VPictureShape.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/PngWriter.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VPictureData.h"

namespace {

class VColorIconPictureTest : public PortDrawingTest {
 protected:
  void SetUp() override {
    PortDrawingTest::SetUp();
    // 25 hundredths of a millimetre a pixel: the recording's frame comes
    // back as the icon's size.
    picture_test::UseFourPixelsAMillimetre();
    // An 8 x 8 icon: a red ring around a blue centre, its corners outside
    // the mask.
    icon_test::IconSpec spec;
    spec.pixels = {"00111100", "01111110", "11222211", "11222211",
                   "11222211", "11222211", "01111110", "00111100"};
    spec.mask = {"..####..", ".######.", "########", "########",
                 "########", "########", ".######.", "..####.."};
    spec.colors = {{0, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0xFFFF, 0, 0}, {2, 0, 0, 0xFFFF}};
    ASSERT_TRUE(container_.Add(900, "", icon_test::ColorIconData(spec)));
  }

  icon_test::MemorySet container_;
};

// The picture draws what the port draws of the icon in full colour, and
// the icon stays where it was.
TEST_F(VColorIconPictureTest, ThePictureIsTheIconInFullColour) {
  VColorIcon icon(nullptr, container_.get(), int16_t{900});
  ASSERT_TRUE(icon.IsLoaded());
  icon.SetOrigin(5, 6);
  {
    VGraphicsPort port(dc_);
    port.DrawColorIcon(icon, 0);
  }
  const std::vector<w32::COLORREF> expected = Snapshot();
  ASSERT_EQ(Pixel(5 + 3, 6 + 3), kBlue) << Art({0, 0, 20, 20});
  Fill(kPaper);
  const size_t metafiles = w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile);
  std::unique_ptr<VPictureShape> picture(icon.ToPicture());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(icon.GetLeft(), 5);
  EXPECT_EQ(icon.GetTop(), 6);
  ASSERT_NE(picture->GetPicture(), nullptr);
  EXPECT_EQ(picture->GetPicture()->Format(), kEmfFormat);
  EXPECT_EQ(picture->GetWidth(), 8);
  EXPECT_EQ(picture->GetHeight(), 8);
  EXPECT_EQ(ChangesSince(std::vector<w32::COLORREF>(kSize * kSize, kPaper)).count, 0)
      << "recording draws nothing";
  picture->SetOrigin(5, 6);
  {
    VGraphicsPort port(dc_);
    port.DrawPicture(*picture);
  }
  const bool same = Snapshot() == expected;
  EXPECT_TRUE(same) << Art({0, 0, 20, 20});
  w32::WriteTestImage(dc_, "icon-picture", !same);
  picture.reset();
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile), metafiles);
}

// Without a recording there is no picture, and the icon stays where it was.
TEST_F(VColorIconPictureTest, NoRecordingNoPicture) {
  VColorIcon icon(nullptr, container_.get(), int16_t{900});
  icon.SetOrigin(2, 3);
  w32::hooks::FailCalls("CreateEnhMetaFileA");
  EXPECT_EQ(icon.ToPicture(), nullptr);
  w32::hooks::FailCalls("CreateEnhMetaFileA", 0);
  EXPECT_EQ(icon.GetLeft(), 2);
  EXPECT_EQ(icon.GetTop(), 3);
}

}  // namespace
