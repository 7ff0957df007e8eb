// Page 1 of a sample area drawn into a metafile picture, as the print pages
// dialog shows it. SHEETPACK_WRITE_IMAGES names the folder for the picture
// played back onto white paper, so that a person can look at the page.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/PictureObject.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VPictureShape.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/PngWriter.h"
#include "services/pictures/VPictureData.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"
#include "testing/PrintFixture.h"

namespace {

constexpr int32_t kRegions = 60;
constexpr int32_t kQuarters = 4;
constexpr uint8_t kBold = 1;
constexpr uint8_t kCentre = 2;
constexpr uint8_t kThinLine = 1;
constexpr uint8_t kThickLine = 3;

/// A chart-like picture: a pale frame with three bars.
VPictureData* BarsPicture() {
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  VMetafilePort port(dc, 0, 0, 160, 90);
  port.SetPaintColorRGB(0xF4EEE0);
  port.PaintRect(0, 0, 160, 90);
  const uint32_t colours[] = {0x3A7BD5, 0x2EAA5C, 0xD55A3A};
  const int32_t heights[] = {50, 70, 35};
  for (int32_t i = 0; i < 3; ++i) {
    port.SetPaintColorRGB(colours[i]);
    // The bars stand on a common base line at y = 80, so each top is 80 less the height: the 70
    // high bar starts at 10. Left edges fall at 20, 65 and 110, which leaves 15 pixels between
    // bars 30 wide and ends the last one at 140, inside the frame of 160.
    port.PaintRect(20 + i * 45, 80 - heights[i], 30, heights[i]);
  }
  port.SetLineColorRGB(0);
  port.FrameRect(0, 0, 160, 90);
  // Closing ends the recording, so whatever the picture is to show has to be drawn before this
  // line.
  VPictureData* picture = port.CloseToPictureData();
  w32::DeleteDC(dc);
  return picture;
}

class PagePictureTest : public print_testing::PrintFixture {
 protected:
  void Text(int32_t column, int32_t row, const std::string& text) { PutText(column, row, text); }
  void Number(int32_t column, int32_t row, double value) {
    Area().SetCellContent(column, row, new ConstantContent(new VReal(value)), false);
  }
  void Part(PageSetup::Part part, const char* text) {
    VUniHandleString value;
    value.SetFromCString8(text, 1);
    SheetPageSetup().SetPart(part, &value);
  }

  /// A sales sheet: a title row over sixty regions of four quarters, with
  /// headings, a header and a footer, borders and a picture.
  void MakeSample() {
    // The fonts and the zoom of a new document.
    Area().InitNewDocument();
    SetColumnWidth(1, 130);
    for (int32_t column = 2; column <= kQuarters + 1; ++column) SetColumnWidth(column, 80);
    SetDefaultRowHeight(18);
    Text(1, 1, "Region");
    for (int32_t quarter = 1; quarter <= kQuarters; ++quarter) {
      Text(quarter + 1, 1, "Q" + std::to_string(quarter));
    }
    for (int32_t row = 2; row <= kRegions + 1; ++row) {
      Text(1, row, "Region " + std::to_string(row - 1));
      for (int32_t quarter = 1; quarter <= kQuarters; ++quarter) {
        // The remainder keeps every number between 100 and 999, so all have three digits, and the
        // same sheet comes out on every run. Row 2, quarter 1 gives 74 + 101 = 175, hence 275; row
        // 61, quarter 4 gives 2661, remainder 861, hence 961.
        Number(quarter + 1, row, (row * 37 + quarter * 101) % 900 + 100);
      }
    }
    CellAttributes title;
    title.face = CellAttributes::StyleToFace(kBold);
    title.horizontal = kCentre;
    // Both backgrounds get the same colour, so the title row looks the same whichever of the two
    // is used for it.
    title.backgroundEven = 0xE6D8C8;
    title.backgroundOdd = 0xE6D8C8;
    Area().ApplyAttributesToRect(CellRect(1, 1, kQuarters + 1, 1), title);

    BorderSet under;
    under.SetNone();
    under.bottom = BorderSpec(kThickLine, 0, 0, 0);
    Area().GetBorders().SetRectBorder(CellRect(1, 1, kQuarters + 1, 1), under);
    BorderSet box;
    box.SetNone();
    box.left = box.right = box.top = box.bottom = BorderSpec(kThinLine, 200, 0, 0);
    // Columns 2 to 3 and rows 6 to 8, which are Q1 and Q2 of regions 5 to 7, as row 1 holds the
    // titles.
    Area().GetBorders().SetRectBorder(CellRect(2, 6, 3, 8), box);

    // The picture sits in the first column right of the quarters, 10 pixels in. Its size below
    // repeats the 160 x 90 that BarsPicture draws on; change both together, or the bars are
    // stretched.
    auto* chart = new PictureObject(kQuarters + 2, 3, BarsPicture());
    chart->SetOffsets(10, 0);
    chart->SetSize(160, 90);
    Area().GetPictures().Append(chart);

    PageSetup& setup = SheetPageSetup();
    setup.SetPrintsHeadings(true);
    setup.SetTitleRows(1, 1);
    setup.SetPrintsPageBorder(true);
    Part(PageSetup::kHeaderLeft, "Sales by region");
    Part(PageSetup::kHeaderRight, "#D");
    Part(PageSetup::kFooterCenter, "Page #p of #P");
  }
};

// The checks up to the folder test run everywhere; the rest only serves to look at the page and
// needs the folder to be named.
TEST_F(PagePictureTest, PageOneOfASampleAreaAsAPicture) {
  MakeSample();
  std::unique_ptr<VPictureShape> picture;
  Area().Print(false, false, 1, &picture, true);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetPicture(), nullptr);
  // The page went into the picture alone: no print job may have been started for it.
  EXPECT_TRUE(Jobs().empty());
  if (w32::TestImageFolder().empty()) return;

  // Played back onto white paper of the page's size.
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  w32::BITMAPINFO info{};
  info.bmiHeader.biWidth = kPaperWidth;
  // A negative height makes the bitmap top-down, its first row in memory being the top of the
  // page.
  info.bmiHeader.biHeight = -kPaperHeight;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const w32::HBITMAP bitmap = w32::CreateDIBSection(dc, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
  const w32::HGDIOBJ old = w32::SelectObject(dc, bitmap);
  // The metafile paints only what the page draws, so the paper has to be made white before it is
  // played.
  w32::PatBlt(dc, 0, 0, kPaperWidth, kPaperHeight, w32::WHITENESS);
  const w32::RECT page{0, 0, kPaperWidth, kPaperHeight};
  // Playing scales the picture's frame to this rectangle, here the whole sheet of paper.
  EXPECT_NE(
      w32::PlayEnhMetaFile(dc, w32::HENHMETAFILE(picture->GetPicture()->NativeHandle()), &page), 0);
  EXPECT_FALSE(w32::WriteTestImage(dc, "PrintPage.Sample", false).empty());
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back in first.
  w32::SelectObject(dc, old);
  w32::DeleteObject(bitmap);
  w32::DeleteDC(dc);
}

}  // namespace
