#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/PictureObject.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VMetafilePort.h"
#include "grid/VCellRange.h"
#include "platform/win32/CanvasTestSupport.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Text.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"

namespace sheet_area_render_test {

namespace {

using w32::hooks::GdiCallCapture;

// Record types of the public metafile layout.
constexpr uint32_t kMoveTo = 27;
constexpr uint32_t kLineTo = 54;
// The picture's blank margin on every side.
constexpr int32_t kMargin = 3;
constexpr int32_t kOpen = VCellRange::kOpenEnd;

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

struct Line {
  int32_t x1, y1, x2, y2;
  bool operator<(const Line& other) const {
    return std::tie(x1, y1, x2, y2) < std::tie(other.x1, other.y1, other.x2, other.y2);
  }
};

/// The lines the picture's metafile records, from each move to the line
/// drawn from there, in the picture's pixels.
std::vector<Line> LinesOf(VPictureData& picture) {
  const w32::HENHMETAFILE metafile(picture.NativeHandle());
  std::vector<uint8_t> bytes(w32::GetEnhMetaFileBits(metafile, 0, nullptr));
  w32::GetEnhMetaFileBits(metafile, static_cast<w32::UINT>(bytes.size()), bytes.data());
  std::vector<Line> lines;
  int32_t x = 0;
  int32_t y = 0;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t type = Get32(bytes, at);
    const uint32_t size = Get32(bytes, at + 4);
    if (size < 8 || at + size > bytes.size()) break;
    if (type == kMoveTo || type == kLineTo) {
      const auto px = static_cast<int32_t>(Get32(bytes, at + 8));
      const auto py = static_cast<int32_t>(Get32(bytes, at + 12));
      if (type == kLineTo) lines.push_back({x, y, px, py});
      x = px;
      y = py;
    }
    at += size;
  }
  return lines;
}

/// The texts drawn while the capture lived.
std::set<std::u16string> DrawnTexts(const GdiCallCapture& capture) {
  std::set<std::u16string> texts;
  for (const auto& call : capture.Calls()) {
    if (call.name == "TextOutW" || call.name == "ExtTextOutW") {
      texts.insert(w32::hooks::LoggedText(call));
    }
  }
  return texts;
}

void PutText(SheetArea& area, int32_t column, int32_t row, const std::u16string& text) {
  auto* value = new VUniHandleString();
  value->SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  area.SetCell(column, row, new ConstantContent(value), true);
}

std::unique_ptr<VPictureData> Render(SheetArea& area, const VCellRange& range) {
  return std::unique_ptr<VPictureData>(area.RenderRangeToPicture(range));
}

TEST(SheetAreaRenderTest, ColumnsStopAtTheOneThatPassesTwelveThousandPixels) {
  SheetArea area;
  area.SetColumnCount(200, false);
  area.SetRowCount(2, false);
  PutText(area, 150, 1, u"c150");
  PutText(area, 151, 1, u"c151");
  PutText(area, 152, 1, u"c152");
  GdiCallCapture capture;
  const auto picture = Render(area, VCellRange(1, 1, 200, 2));
  ASSERT_NE(picture, nullptr);
  // 150 columns of 80 make exactly 12000; the 151st passes it and is the
  // last.
  EXPECT_EQ(picture->Width(), 151 * 80 + 2 * kMargin);
  EXPECT_EQ(picture->Height(), 2 * 20 + 2 * kMargin);
  const std::set<std::u16string> texts = DrawnTexts(capture);
  EXPECT_EQ(texts.count(u"c150"), 1U);
  EXPECT_EQ(texts.count(u"c151"), 1U);
  EXPECT_EQ(texts.count(u"c152"), 0U) << "the column after the limit is left out";
}

TEST(SheetAreaRenderTest, RowsStopAtTheOneThatPassesTwelveThousandPixels) {
  SheetArea area;
  area.SetColumnCount(1, false);
  area.SetRowCount(700, false);
  area.SetRowHeight(30, 0, 0);
  const auto picture = Render(area, VCellRange(1, 1, 1, 700));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 80 + 2 * kMargin);
  EXPECT_EQ(picture->Height(), 401 * 30 + 2 * kMargin) << "400 rows make 12000";
}

// The picture is of the sheet's own sizes, whatever the zoom, and it is
// the only GDI object left behind.
TEST(SheetAreaRenderTest, AnOpenRangeIsCutToTheSheet) {
  SheetArea area;
  area.SetColumnCount(3, false);
  area.SetRowCount(4, false);
  area.SetZoom(2.0);
  PutText(area, 3, 4, u"last");
  const size_t objects = w32::hooks::LiveObjectCount();
  GdiCallCapture capture;
  auto picture = Render(area, VCellRange(1, 1, kOpen, kOpen));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 3 * 80 + 2 * kMargin);
  EXPECT_EQ(picture->Height(), 4 * 20 + 2 * kMargin);
  EXPECT_EQ(DrawnTexts(capture).count(u"last"), 1U);
  EXPECT_EQ(w32::hooks::LiveObjectCount(), objects + 1) << "the metafile";
  picture.reset();
  EXPECT_EQ(w32::hooks::LiveObjectCount(), objects);
}

// The range (2, 3)..(4, 5): three columns of 80 and three rows of 20 drawn
// from the margin on, whatever the range's place on the sheet.
TEST(SheetAreaRenderTest, GridLinesAddOnlyTheTopAndLeftEdges) {
  constexpr int32_t kWidth = 3 * 80;
  constexpr int32_t kHeight = 3 * 20;
  constexpr int32_t kEdge = kMargin - 1;
  const Line kTop{kEdge, kEdge, kMargin + kWidth - 1, kEdge};
  const Line kLeft{kEdge, kEdge, kEdge, kMargin + kHeight - 1};
  struct Case {
    const char* name;
    bool grid, horizontal, vertical;
    bool top, left;
  };
  const Case kCases[] = {
      {"grid lines off", false, true, true, false, false},
      {"grid lines on", true, true, true, true, true},
      {"only horizontal lines", true, true, false, true, false},
      {"only vertical lines", true, false, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea area;
    area.SetColumnCount(10, false);
    area.SetRowCount(10, false);
    area.SetShowGridLines(c.grid);
    area.SetShowHorizontalGridLines(c.horizontal);
    area.SetShowVerticalGridLines(c.vertical);
    const auto picture = Render(area, VCellRange(2, 3, 4, 5));
    ASSERT_NE(picture, nullptr);
    const std::vector<Line> lines = LinesOf(*picture);
    const std::set<Line> drawn(lines.begin(), lines.end());
    EXPECT_EQ(drawn.count(kTop), c.top ? 1U : 0U);
    EXPECT_EQ(drawn.count(kLeft), c.left ? 1U : 0U);
    std::set<int32_t> rows;
    std::set<int32_t> columns;
    for (const Line& line : lines) {
      if (line.y1 == line.y2) rows.insert(line.y1);
      if (line.x1 == line.x2) columns.insert(line.x1);
      // Nothing lies below or right of the cells: the cells' own lines
      // close them.
      EXPECT_LT(std::max(line.x1, line.x2), kMargin + kWidth);
      EXPECT_LT(std::max(line.y1, line.y2), kMargin + kHeight);
    }
    if (!c.grid) {
      EXPECT_TRUE(lines.empty()) << "no edge and no cell line";
      continue;
    }
    // The cells' bottom and right lines, in the picture's pixels.
    const std::set<int32_t> kRows{kEdge, kMargin + 19, kMargin + 39, kMargin + 59};
    const std::set<int32_t> kColumns{kEdge, kMargin + 79, kMargin + 159, kMargin + 239};
    EXPECT_EQ(rows, c.horizontal ? kRows : std::set<int32_t>{});
    EXPECT_EQ(columns, c.vertical ? kColumns : std::set<int32_t>{});
  }
}

TEST(SheetAreaRenderTest, BackgroundsComeBeforeAnyCellText) {
  SheetArea area;
  area.SetColumnCount(3, false);
  area.SetRowCount(3, false);
  PutText(area, 1, 1, u"a long text that runs on");
  CellAttributes colored;
  colored.backgroundEven = 0x00FF00;
  colored.backgroundOdd = 0x00FF00;
  area.SetDefaultAttributes(colored);
  GdiCallCapture capture;
  const auto picture = Render(area, VCellRange(1, 1, 3, 3));
  ASSERT_NE(picture, nullptr);
  bool textSeen = false;
  int32_t paintsAfterText = 0;
  for (const auto& call : capture.Calls()) {
    if (call.name == "TextOutW" || call.name == "ExtTextOutW") textSeen = true;
    if (textSeen && call.name == "Rectangle") ++paintsAfterText;
  }
  EXPECT_TRUE(textSeen);
  EXPECT_EQ(paintsAfterText, 0) << "a background painted later would hide the overflow";
}

// A border below the range's first row shows at the row's bottom edge in
// the picture; one elsewhere on the sheet does not show.
TEST(SheetAreaRenderTest, BordersAreDrawnWhereTheRangeHasThem) {
  SheetArea area;
  area.SetColumnCount(10, false);
  area.SetRowCount(10, false);
  area.SetShowGridLines(false);
  BorderSet sides;
  sides.SetNone();
  sides.bottom = BorderSpec(1, 0, 0, 255);
  area.GetBorders().SetRectBorder(CellRect(2, 3, 4, 3), sides);
  area.GetBorders().SetRectBorder(CellRect(8, 8, 8, 8), sides);
  const auto picture = Render(area, VCellRange(2, 3, 4, 5));
  ASSERT_NE(picture, nullptr);
  const std::vector<Line> lines = LinesOf(*picture);
  ASSERT_FALSE(lines.empty());
  int32_t from = INT32_MAX;
  int32_t to = INT32_MIN;
  for (const Line& line : lines) {
    EXPECT_EQ(line.y1, kMargin + 20);
    EXPECT_EQ(line.y2, kMargin + 20);
    from = std::min({from, line.x1, line.x2});
    to = std::max({to, line.x1, line.x2});
  }
  EXPECT_EQ(from, kMargin);
  EXPECT_GE(to, kMargin + 3 * 80 - 2);
}

/// A metafile picture of 100 x 50 pixels painted all in one colour.
VPictureData* FilledPicture(uint32_t color) {
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  VMetafilePort port(dc, 0, 0, 100, 50);
  port.SetPaintColorRGB(color);
  port.PaintRect(0, 0, 100, 50);
  VPictureData* picture = port.CloseToPictureData();
  w32::DeleteDC(dc);
  return picture;
}

PictureObject* Placed(int32_t column, int32_t row, uint32_t color, int16_t width, bool behind) {
  auto* object = new PictureObject(column, row, FilledPicture(color));
  object->SetOffsets(0, 0);
  object->SetSize(width, 10);
  object->SetBehind(behind);
  return object;
}

constexpr w32::COLORREF kRed = w32::RGB(255, 0, 0);
constexpr w32::COLORREF kGreen = w32::RGB(0, 255, 0);
constexpr w32::COLORREF kBlue = w32::RGB(0, 0, 255);

// The range (2, 2)..(4, 5) played back at its own size: three columns of 80
// and four rows of 20 inside the margin.
class RenderedPixelsTest : public w32::testing::CanvasFixture {
 protected:
  RenderedPixelsTest() : CanvasFixture(3 * 80 + 2 * kMargin, 4 * 20 + 2 * kMargin) {}
};

// Pictures behind the cells are clipped to the cells and painted over by
// their backgrounds; pictures in front cover the backgrounds.
TEST_F(RenderedPixelsTest, PicturesLieBehindOrInFrontOfTheCells) {
  {
    SheetArea area;
    area.SetColumnCount(6, false);
    area.SetRowCount(6, false);
    area.SetShowGridLines(false);
    CellAttributes white;
    white.backgroundEven = 0xFFFFFF;
    white.backgroundOdd = 0xFFFFFF;
    area.SetDefaultAttributes(white);
    CellAttributes green;
    green.backgroundEven = 0x00FF00;
    green.backgroundOdd = 0x00FF00;
    auto* holder = new SharedAttributes(green);
    area.GetColumnAttributes().Set(3, holder);
    SharedAttributes::Release(holder);
    // Behind, on a white cell; behind, under the green column; in front of
    // it; and behind, from the column left of the range into it.
    area.GetPictures().Append(Placed(2, 2, kRed, 60, true));
    area.GetPictures().Append(Placed(3, 3, kRed, 60, true));
    area.GetPictures().Append(Placed(3, 4, kBlue, 60, false));
    area.GetPictures().Append(Placed(1, 5, kRed, 120, true));
    const auto picture = Render(area, VCellRange(2, 2, 4, 5));
    ASSERT_NE(picture, nullptr);
    const w32::HENHMETAFILE metafile(picture->NativeHandle());
    const w32::RECT all{0, 0, width_, height_};
    ASSERT_NE(w32::PlayEnhMetaFile(dc_, metafile, &all), 0);
  }
  struct Probe {
    const char* name;
    int32_t x, y;
    w32::COLORREF color;
  };
  const Probe kProbes[] = {
      {"behind, on a white cell", kMargin + 5, kMargin + 3, kRed},
      {"behind, under a coloured cell", kMargin + 80 + 5, kMargin + 20 + 3, kGreen},
      {"in front of a coloured cell", kMargin + 80 + 5, kMargin + 40 + 3, kBlue},
      {"behind, come in from the left", kMargin + 5, kMargin + 60 + 3, kRed},
      {"behind, cut at the cells' edge", 1, kMargin + 60 + 3, kWhite},
  };
  for (const Probe& p : kProbes) {
    EXPECT_EQ(w32::GetPixel(dc_, p.x, p.y), p.color) << p.name;
  }
}

}  // namespace

}  // namespace sheet_area_render_test
