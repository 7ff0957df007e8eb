#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/PictureObject.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VPictureShape.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHostFieldRef.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/MetafileTestSupport.h"
#include "platform/win32/Text.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/StandInHost.h"

namespace picture_drawing_test {

namespace {

using picture_layout::Bytes;
using w32::hooks::GdiCallCapture;
using w32::hooks::GdiCallEntry;

constexpr uint32_t kRed = 0x0000FF;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A Mac picture carrying a metafile framed 100 x 50 pixels on the
// fixture's screen, as the host hands over a picture field.
Bytes HostPicture() {
  const Bytes metafile = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
  return Concat({picture_layout::Head(0, 0, 0, 50, 100),
                 picture_layout::VersionAndHeader(0, 0, 50, 100),
                 picture_layout::MetafileComment(metafile.data(), metafile.size()),
                 Bytes{0x00, 0xFF}});
}

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

std::u16string TitleOf(VHostFieldRef& reference) {
  VUniHandleString title;
  reference.GetTitle(title);
  std::u16string out;
  for (int32_t i = 1; i <= title.GetLength(); ++i) out.push_back(title.GetCharAt(i));
  return out;
}

class PictureDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { picture_test::UseFourPixelsAMillimetre(); }
  void TearDown() override { w32::hooks::ResetGdi(); }

  SheetArea& Area() { return session_.GetArea(); }

  standin::StandInHost host_;
  SheetSession session_{host_, 20, 30};
  // 100 x 50 pixels on the fixture's screen.
  const Bytes metafile_ = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
};

// A rectangle drawn on the device: painted with a solid brush (its colour)
// or framed with the hollow one (-1).
struct Box {
  int64_t color, left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

std::vector<Box> BoxesOf(const GdiCallCapture& capture) {
  std::map<uint32_t, int64_t> brushes;
  std::vector<Box> boxes;
  for (const GdiCallEntry& call : capture.Calls()) {
    if (call.name == "CreateSolidBrush") {
      brushes[static_cast<uint32_t>(call.result)] = call.args[0];
    } else if (call.name == "Rectangle") {
      const auto brush = brushes.find(call.brush);
      boxes.push_back(Box{brush == brushes.end() ? -1 : brush->second, call.args[1],
                          call.args[2], call.args[3], call.args[4]});
    }
  }
  return boxes;
}

// Lines as (from x, from y, to x, to y).
using Line = std::array<int64_t, 4>;

std::vector<Line> LinesOf(const GdiCallCapture& capture) {
  const auto moves = capture.Calls("MoveToEx");
  const auto lines = capture.Calls("LineTo");
  std::vector<Line> out;
  for (size_t i = 0; i < moves.size() && i < lines.size(); ++i) {
    out.push_back(Line{moves[i].args[1], moves[i].args[2], lines[i].args[1], lines[i].args[2]});
  }
  return out;
}

// A bound picture whose reference gives a picture. While formulas show it
// stands as its reference: painted in colour code 19, framed, crossed and
// titled; without pictures shown only the frame and the cross are left.
// Pictures that are not bound ignore the formulas.
TEST_F(PictureDrawingTest, ABoundPictureShowsItsReferenceWhileFormulasShow) {
  host_.Language().Define("vLogo", [] { return standin::HostValue::Picture(HostPicture()); });
  struct Case {
    const char* name;
    bool bound;
    bool formulas;
    bool pictures;
    bool picture;    // the picture itself is played
    bool reference;  // painted and titled
  };
  const Case kCases[] = {
      {"bound, formulas and pictures shown", true, true, true, false, true},
      {"bound, formulas shown, pictures not", true, true, false, false, true},
      {"bound, pictures shown, formulas not", true, false, true, true, false},
      {"bound, neither shown", true, false, false, false, false},
      {"not bound, formulas and pictures shown", false, true, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniHandleString expression = Text(u"vLogo");
    auto* reference = new VHostFieldRef(expression);
    const std::u16string title = TitleOf(*reference);
    std::unique_ptr<PictureObject> picture;
    if (c.bound) {
      picture = std::make_unique<PictureObject>(2, 2, reference);
      ASSERT_NE(picture->GetShape(), nullptr) << "the host gave a picture";
    } else {
      delete reference;
      picture = std::make_unique<PictureObject>(
          2, 2, new VEmfData(metafile_.data(), static_cast<int32_t>(metafile_.size())));
    }
    picture->SetSize(90, 40);
    Area().SetShowFormulas(c.formulas);
    Area().SetShowPictures(c.pictures);
    VRectShape rect;
    picture->GetRect(Area(), rect, true);
    const int64_t l = rect.GetLeft();
    const int64_t t = rect.GetTop();
    const int64_t r = rect.GetRight();
    const int64_t b = rect.GetBottom();

    MemoryContexts contexts;
    const w32::HDC dc = contexts.Make(400, 300);
    {
      ProbePort port(dc);
      std::vector<Box> reference;
      if (c.reference) {
        GdiCallCapture capture;
        port.SetPaintColor(19);
        port.PaintRectShape(rect);
        reference = BoxesOf(capture);
        ASSERT_EQ(reference.size(), 1u);
      }
      GdiCallCapture capture;
      picture->Draw(Area(), port, true);
      EXPECT_EQ(capture.Count("PlayEnhMetaFile") > 0, c.picture);
      if (!c.picture) {
        std::vector<Box> boxes = reference;
        boxes.push_back({-1, l, t, r, b});
        EXPECT_EQ(BoxesOf(capture), boxes);
        EXPECT_EQ(LinesOf(capture),
                  (std::vector<Line>{{l, t, r - 1, b - 1}, {l, b - 1, r - 1, t}}));
      }
      std::vector<std::u16string> texts;
      for (const char* name : {"TextOutA", "TextOutW", "ExtTextOutA", "ExtTextOutW"}) {
        for (const GdiCallEntry& call : capture.Calls(name)) {
          texts.push_back(w32::hooks::LoggedText(call));
        }
      }
      EXPECT_EQ(texts, c.reference ? std::vector<std::u16string>{title}
                                   : std::vector<std::u16string>{});
      if (c.reference) {
        EXPECT_EQ(port.FontCode(), 5);
      }
    }
    contexts.DeleteAll();
  }
}

// A metafile picture of 100 x 50 pixels whose right half is red.
VPictureData* HalfRedPicture() {
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  VMetafilePort port(dc, 0, 0, 100, 50);
  port.SetPaintColorRGB(kRed);
  port.PaintRect(50, 0, 50, 50);
  VPictureData* picture = port.CloseToPictureData();
  w32::DeleteDC(dc);
  return picture;
}

// On a port recording a metafile the picture is drawn into a bitmap, which
// is copied onto its rectangle. Zoomed, the whole picture has to reach the
// bitmap, placed in it as it is placed on the screen: played back, the
// metafile shows the picture's red half where it belongs.
TEST_F(PictureDrawingTest, OnAMetafileTheBitmapHoldsTheWholeZoomedPicture) {
  struct Case {
    const char* name;
    double zoom;
    uint8_t mode;
    int16_t width;
    int16_t height;
    // Where the picture is played in the bitmap, which spans the rectangle.
    int64_t left, top, right, bottom;
  };
  const Case kCases[] = {
      {"scaled, zoom 1", 1.0, 5, 60, 30, 0, 0, 60, 30},
      {"scaled, zoom 2", 2.0, 5, 60, 30, 0, 0, 120, 60},
      {"scaled, zoom 0.5", 0.5, 5, 60, 30, 0, 0, 30, 15},
      {"centred, zoom 2", 2.0, 2, 150, 80, 50, 30, 250, 130},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().SetZoom(c.zoom);
    PictureObject picture(2, 2, HalfRedPicture());
    ASSERT_EQ(picture.GetNaturalWidth(), 100);
    ASSERT_EQ(picture.GetNaturalHeight(), 50);
    picture.SetSize(c.width, c.height);
    picture.SetDisplayMode(c.mode);
    VRectShape rect;
    picture.GetRect(Area(), rect, true);
    MemoryContexts contexts;
    const w32::HDC dc = contexts.Make(800, 600);
    w32::HENHMETAFILE recorded;
    {
      VMetafilePort port(dc, 0, 0, 800, 600);
      const int64_t target = port.GetDC().value;
      GdiCallCapture capture;
      picture.Draw(Area(), port, true);
      const auto played = capture.Calls("PlayEnhMetaFile");
      ASSERT_EQ(played.size(), 1u);
      EXPECT_NE(played[0].args[0], target) << "played into the bitmap";
      EXPECT_EQ(std::vector<int64_t>(played[0].args.begin() + 2, played[0].args.end()),
                (std::vector<int64_t>{c.left, c.top, c.right, c.bottom}));
      std::vector<std::vector<int64_t>> copies;
      for (const char* name : {"BitBlt", "StretchBlt"}) {
        for (const GdiCallEntry& call : capture.Calls(name)) {
          if (call.args[0] != target) continue;
          // Destination x, y, width, height; source x, y and the size taken
          // (a plain copy takes the destination's).
          std::vector<int64_t> copy(call.args.begin() + 1, call.args.begin() + 5);
          copy.insert(copy.end(), call.args.begin() + 6, call.args.begin() + 8);
          copy.push_back(name == std::string("BitBlt") ? call.args[3] : call.args[8]);
          copy.push_back(name == std::string("BitBlt") ? call.args[4] : call.args[9]);
          copies.push_back(copy);
        }
      }
      EXPECT_EQ(copies, (std::vector<std::vector<int64_t>>{
                            {rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight(), 0,
                             0, rect.GetWidth(), rect.GetHeight()}}));
      recorded = port.Close();
    }
    ASSERT_TRUE(recorded);
    const w32::RECT all{0, 0, 800, 600};
    w32::PlayEnhMetaFile(dc, recorded, &all);
    w32::DeleteEnhMetaFile(recorded);
    const int32_t quarter = static_cast<int32_t>(c.right - c.left) / 4;
    const int32_t x = rect.GetLeft() + static_cast<int32_t>(c.left);
    const int32_t y = rect.GetTop() + static_cast<int32_t>(c.top + c.bottom) / 2;
    EXPECT_NE(w32::GetPixel(dc, x + quarter, y), kRed) << "the left half";
    EXPECT_EQ(w32::GetPixel(dc, x + 3 * quarter, y), kRed) << "the right half";
    contexts.DeleteAll();
  }
}

}  // namespace

}  // namespace picture_drawing_test
