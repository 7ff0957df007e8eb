#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/PictureObject.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VPictureShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Windows.h"
#include "services/pictures/VPictureData.h"
#include "testing/PrintFixture.h"

namespace print_job_test {

namespace {

using print_testing::PrintedPage;
using print_testing::PrintFixture;
using print_testing::TextRun;

// Records of the public metafile layout that carry text.
constexpr uint32_t kGdiComment = 70;
constexpr uint32_t kExtTextOutA = 83;
constexpr uint32_t kExtTextOutW = 84;
// The stand-in's comment for a laid-out text block: "DrTx".
constexpr uint32_t kDrawTextTag = 0x78547244;
constexpr int32_t kNothingToPrint = 81;

/// The texts a metafile's records draw, in order.
std::vector<std::u16string> MetafileTexts(VPictureData& picture) {
  const w32::HENHMETAFILE metafile(picture.NativeHandle());
  std::vector<uint8_t> bytes(w32::GetEnhMetaFileBits(metafile, 0, nullptr));
  w32::GetEnhMetaFileBits(metafile, static_cast<w32::UINT>(bytes.size()), bytes.data());
  std::vector<std::u16string> texts;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t type = ReadLE32(bytes.data(), at);
    const uint32_t size = ReadLE32(bytes.data(), at + 4);
    if (size < 8 || at + size > bytes.size()) break;
    std::u16string text;
    if (type == kExtTextOutW || type == kExtTextOutA) {
      // The EMRTEXT part: the count at 44, the string's offset at 48.
      const uint32_t count = ReadLE32(bytes.data(), at + 44);
      const size_t chars = at + ReadLE32(bytes.data(), at + 48);
      for (uint32_t i = 0; i < count; ++i) {
        text += type == kExtTextOutW
                    ? static_cast<char16_t>(bytes[chars + 2 * i] | bytes[chars + 2 * i + 1] << 8)
                    : static_cast<char16_t>(bytes[chars + i]);
      }
      texts.push_back(text);
    } else if (type == kGdiComment && size >= 40 && ReadLE32(bytes.data(), at + 12) == kDrawTextTag) {
      // After the tag: the rectangle, the format, the count, the characters.
      const uint32_t count = ReadLE32(bytes.data(), at + 36);
      for (uint32_t i = 0; i < count; ++i) text += static_cast<char16_t>(bytes[at + 40 + i]);
      texts.push_back(text);
    }
    at += size;
  }
  return texts;
}

bool Contains(const std::vector<std::u16string>& texts, const std::u16string& text) {
  for (const std::u16string& each : texts) {
    if (each == text) return true;
  }
  return false;
}

std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string RowText(int32_t row) { return U16("r" + std::to_string(row)); }

/// A text cell that runs a probe whenever it is drawn.
class ProbedContent : public ConstantContent {
 public:
  ProbedContent(const char* text, std::function<void()> probe)
      : ConstantContent(MakeText(text)), probe_(std::move(probe)) {}
  void Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
            const CellAttributes& attributes, bool evenRow, bool showReferences, int32_t left,
            int32_t top, int32_t width, int32_t height, bool zoomed) override {
    probe_();
    ConstantContent::Draw(area, column, row, port, attributes, evenRow, showReferences, left, top,
                          width, height, zoomed);
  }

 private:
  static VValue* MakeText(const char* text) {
    auto* value = new VUniHandleString;
    value->SetFromCString8(text, kWindowsCharset);
    return value;
  }
  std::function<void()> probe_;
};

class PrintJobTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // A new Talo document's fonts, so that headers and headings measure as
    // printed ones do; the grid and sizes as the tests count them.
    Area().ApplyKindDefaults(SheetArea::kTaloWindowId);
    Area().SetColumnCount(kColumns, true);
    Area().SetRowCount(kRows, true);
    Area().SetZoom(1.0);
    SetDefaultRowHeight(15);
    SetDefaultColumnWidth(100);
  }
  void TearDown() override {
    w32::hooks::FailCalls("StartPage", 0);
    PrintFixture::TearDown();
  }

  /// "r1", "r2"... down column 1.
  void PutRows(int32_t first, int32_t last) {
    for (int32_t row = first; row <= last; ++row) PutText(1, row, "r" + std::to_string(row));
  }
  void SetFooterCenter(const char* text) {
    VUniHandleString value;
    value.SetFromCString8(text, kWindowsCharset);
    SheetPageSetup().SetFooterCenter(&value);
  }
  void SetHeaderParts(const char* left, const char* centre, const char* right) {
    VUniHandleString value;
    value.SetFromCString8(left, kWindowsCharset);
    SheetPageSetup().SetHeaderLeft(&value);
    value.SetFromCString8(centre, kWindowsCharset);
    SheetPageSetup().SetHeaderCenter(&value);
    value.SetFromCString8(right, kWindowsCharset);
    SheetPageSetup().SetHeaderRight(&value);
  }
  /// Five pages of ten rows: a break mark every ten rows.
  void FivePages() {
    PutRows(1, 50);
    for (int32_t row = 11; row <= 41; row += 10) MarkRowBreak(row);
  }
  /// Print's error number; 0 when it threw none.
  int32_t PrintError(bool askPageSetup, bool askPrintDialog, int32_t page) {
    try {
      Area().Print(askPageSetup, askPrintDialog, page, nullptr, true);
    } catch (const LumoLanguageErrorKind& error) {
      return error.kind;
    }
    return 0;
  }
  /// The rows "rN" a page shows, in drawing order.
  static std::vector<int32_t> RowsOn(const PrintedPage& page) {
    std::vector<int32_t> rows;
    for (const TextRun& run : page.texts) {
      if (run.text.size() > 1 && run.text[0] == u'r') {
        rows.push_back(std::stoi(std::string(run.text.begin() + 1, run.text.end())));
      }
    }
    return rows;
  }
  static std::vector<int32_t> Sequence(int32_t first, int32_t last) {
    std::vector<int32_t> rows;
    for (int32_t row = first; row <= last; ++row) rows.push_back(row);
    return rows;
  }
};

// --- Ranges and errors -----------------------------------------------------------------------

// A range past the grid is cut to 256 columns and 8190 rows: 114 row pages
// of 72 rows (the last of 54) by 37 column pages of 7 columns (the last of
// 4), the grid's last cell on the last page and nothing after it.
TEST_F(PrintJobTest, ARangePastTheGridPrintsAsTheGrid) {
  PutText(1, 1, "first");
  PutText(kColumns, kRows, "last");
  AddPrintRange(1, 1, 300, 9000);
  constexpr int32_t kPages = 114 * 37;

  std::unique_ptr<VPictureShape> picture;
  Area().Print(false, false, kPages, &picture, true);
  EXPECT_EQ(Area().LastPageCount(), kPages);
  ASSERT_NE(picture, nullptr);
  const std::vector<std::u16string> texts = MetafileTexts(*picture->GetPicture());
  EXPECT_TRUE(Contains(texts, u"last"));
  EXPECT_FALSE(Contains(texts, u"first"));

  std::unique_ptr<VPictureShape> beyond;
  Area().Print(false, false, kPages + 1, &beyond, true);
  EXPECT_EQ(beyond, nullptr) << "there is no page after the grid's last";
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(PrintJobTest, NothingToPrintIsErrorEightyOneBeforeAnyPageStarts) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no used cell and no range", [] {}},
      // Every row and column would be a page of its own.
      {"margins of 800 pixels",
       [this] {
         PutText(1, 1, "x");
         SheetPageSetup().SetMargins(800, 800, 800, 800);
       }},
      {"title rows taller than the page",
       [this] {
         PutRows(1, 3);
         SetRowHeight(1, 2000);
         SheetPageSetup().SetTitleRows(1, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    c.arrange();
    EXPECT_EQ(PrintError(false, false, 0), kNothingToPrint);
    EXPECT_EQ(Area().LastError(), kNothingToPrint);
    EXPECT_TRUE(Jobs().empty()) << "no print job was started";
  }
}

// The empty range is asked about once; "no" leaves it out of the count and
// of the printing.
TEST_F(PrintJobTest, AnEmptyRangeAnsweredNoIsNeitherCountedNorPrinted) {
  struct Case {
    bool answer;
    size_t pages;
  };
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    SCOPED_TRACE(c.answer);
    StartOver();
    PutRows(1, 10);
    AddPrintRange(1, 1, 1, 10);
    AddPrintRange(3, 20, 3, 30);
    AnswerQuestion(c.answer);
    ConfirmPrint(1, 9999);
    const size_t asked = Questions().size();
    Area().Print(false, true, 0, nullptr, true);
    EXPECT_EQ(Questions().size(), asked + 1);
    EXPECT_EQ(Area().LastPageCount(), static_cast<int32_t>(c.pages));
    const std::vector<PrintedPage> pages = PrintedPages();
    ASSERT_EQ(pages.size(), c.pages);
    EXPECT_EQ(RowsOn(pages[0]), Sequence(1, 10));
  }
}

// --- Pages -------------------------------------------------------------------------------------

// The count opens a page before a first row taller than the page; the
// drawing puts that row alone on the first page.
TEST_F(PrintJobTest, ATallFirstRowIsCountedTwiceAndDrawnOnce) {
  PutRows(1, 73);
  SetRowHeight(1, 2000);
  ConfirmPrint(1, 9999);
  Area().Print(false, true, 0, nullptr, true);
  EXPECT_EQ(Area().LastPageCount(), 3);
  const std::vector<PrintedPage> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 2U);
  EXPECT_EQ(RowsOn(pages[0]), Sequence(1, 1));
  EXPECT_EQ(RowsOn(pages[1]), Sequence(2, 73));
  EXPECT_TRUE(Jobs().back().ended);
}

// Title rows 1 and 2 head every page, at the top of its block, and never
// come again among the band's rows, whether the range starts below them or
// at them.
TEST_F(PrintJobTest, TitleRowsHeadEveryPageAndAreNotPrintedTwice) {
  struct Case {
    int32_t firstRow;
    // 70 rows of 15 fit below the titles' 30 (1050 < 1054).
    std::vector<std::vector<int32_t>> bands;
  };
  const Case cases[] = {
      {10, {Sequence(10, 79), Sequence(80, 100)}},
      {1, {Sequence(3, 72), Sequence(73, 100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstRow);
    StartOver();
    PutRows(1, 100);
    SheetPageSetup().SetTitleRows(1, 2);
    AddPrintRange(1, c.firstRow, 1, 100);
    Area().Print(false, false, 0, nullptr, true);
    const std::vector<PrintedPage> pages = PrintedPages();
    ASSERT_EQ(pages.size(), c.bands.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      std::vector<int32_t> expected = {1, 2};
      expected.insert(expected.end(), c.bands[i].begin(), c.bands[i].end());
      EXPECT_EQ(RowsOn(pages[i]), expected) << "page " << i + 1;
      const int32_t top = pages[i].Runs(u"r1").at(0).y;
      EXPECT_EQ(pages[i].Runs(u"r2").at(0).y, top + 15);
      EXPECT_EQ(pages[i].Runs(RowText(c.bands[i].front())).at(0).y, top + 30);
      EXPECT_EQ(pages[i].Runs(u"r1").at(0).y, pages[0].Runs(u"r1").at(0).y);
    }
  }
}

// Page 3 of 5 reads so in the footer; without "#P" and without the print
// dialog no count is made.
TEST_F(PrintJobTest, FooterMacrosNumberThePagesOfTheCount) {
  FivePages();
  SetFooterCenter("Page #p of #P");
  Area().Print(false, false, 0, nullptr, true);
  EXPECT_EQ(Area().LastPageCount(), 5);
  const std::vector<PrintedPage> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 5U);
  for (int32_t page = 1; page <= 5; ++page) {
    EXPECT_TRUE(pages[page - 1].Has(U16("Page " + std::to_string(page) + " of 5")));
  }
  EXPECT_EQ(RowsOn(pages[2]), Sequence(21, 30));

  SetFooterCenter("Page #p");
  Area().Print(false, false, 0, nullptr, true);
  EXPECT_EQ(Area().LastPageCount(), PageSetup::kUncountedPages);
  ASSERT_EQ(PrintedPages().size(), 5U);
  EXPECT_TRUE(PrintedPages()[2].Has(u"Page 3"));
}

// The left part starts at the left margin, the right one ends at the
// right edge, the centre one is centred on the printable width; all three
// stand on the top record margin plus the font's ascent.
TEST_F(PrintJobTest, HeaderPartsStandAtTheMarginsAndTheCentre) {
  PutRows(1, 3);
  SetHeaderParts("Left", "Centre", "Right");
  Area().Print(false, false, 0, nullptr, true);
  const std::vector<PrintedPage> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 1U);
  const TextRun left = pages[0].Runs(u"Left").at(0);
  const TextRun centre = pages[0].Runs(u"Centre").at(0);
  const TextRun right = pages[0].Runs(u"Right").at(0);
  EXPECT_EQ(left.x, kMargin);
  EXPECT_EQ(centre.y, left.y);
  EXPECT_EQ(right.y, left.y);
  // Their widths in the header's font.
  VBitmapPort measure;
  CellAttributes font;
  SheetPageSetup().GetAttributes().Resolve(Area(), font, true, false);
  font.ApplyFontToPortScaled(Area(), measure, false);
  auto width = [&measure](const char* text) {
    VUniHandleString measured;
    measured.SetFromCString8(text, kWindowsCharset);
    return static_cast<int32_t>(measure.TextWidth(measured));
  };
  const int32_t rightEdge = kPaperWidth - kMargin;
  const int32_t centreX = kMargin + ((rightEdge - kMargin) >> 1);
  EXPECT_EQ(right.x + width("Right"), rightEdge);
  EXPECT_EQ(centre.x + (width("Centre") >> 1), centreX);
  // The page border's line under the header, from margin to edge; the
  // record's top margin of 0 reads as 1 pixel.
  const int32_t border = 1 + measure.GetLineHeight();
  const print_testing::Line line{kMargin, border, rightEdge, border};
  EXPECT_NE(std::find(pages[0].lines.begin(), pages[0].lines.end(), line), pages[0].lines.end());
  // The cells start below the header's line.
  EXPECT_GT(pages[0].Runs(u"r1").at(0).y, left.y);
}

// The dialog's pages are the ones drawn; the others are laid out to number
// the rest. A last page before the first prints the last alone; one past
// the count stops at the count.
TEST_F(PrintJobTest, ThePrintDialogsFirstAndLastPageChooseThePagesDrawn) {
  struct Case {
    int32_t from;
    int32_t to;
    std::vector<int32_t> pages;
  };
  const Case cases[] = {
      {2, 4, {2, 3, 4}},
      {4, 2, {2}},
      {4, 9, {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    StartOver();
    FivePages();
    SetFooterCenter("#p");
    ConfirmPrint(c.from, c.to);
    Area().Print(false, true, 0, nullptr, true);
    const std::vector<PrintedPage> pages = PrintedPages();
    ASSERT_EQ(pages.size(), c.pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      const int32_t page = c.pages[i];
      EXPECT_TRUE(pages[i].Has(U16(std::to_string(page))));
      EXPECT_EQ(RowsOn(pages[i]), Sequence(page * 10 - 9, page * 10));
    }
    EXPECT_TRUE(Jobs().back().ended);
  }
}

// A page n alone goes to the printer as a one-page job; with a picture it
// is drawn into a metafile of the paper's size holding that page only.
TEST_F(PrintJobTest, OnePageAloneOrAsAPicture) {
  PutRows(1, 100);
  MarkRowBreak(51);
  SetFooterCenter("Page #p");

  std::unique_ptr<VPictureShape> picture;
  Area().Print(false, false, 2, &picture, true);
  EXPECT_TRUE(Jobs().empty()) << "a picture starts no print job";
  ASSERT_NE(picture, nullptr);
  VPictureData& data = *picture->GetPicture();
  EXPECT_EQ(data.Width(), kPaperWidth);
  EXPECT_EQ(data.Height(), kPaperHeight);
  const std::vector<std::u16string> texts = MetafileTexts(data);
  EXPECT_TRUE(Contains(texts, u"Page 2"));
  for (int32_t row = 1; row <= 100; ++row) {
    EXPECT_EQ(Contains(texts, RowText(row)), row > 50) << row;
  }

  Area().Print(false, false, 2, nullptr, true);
  const std::vector<PrintedPage> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_EQ(RowsOn(pages[0]), Sequence(51, 100));
  EXPECT_TRUE(pages[0].Has(u"Page 2"));

  // Without the cells, the page keeps its footer.
  std::unique_ptr<VPictureShape> frame;
  Area().Print(false, false, 2, &frame, false);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(MetafileTexts(*frame->GetPicture()), std::vector<std::u16string>{u"Page 2"});
}

// The centred flag moves the block by half of what the page leaves free
// across and down.
TEST_F(PrintJobTest, TheCentredFlagCentresTheBandOnThePage) {
  PutRows(1, 1);
  Area().Print(false, false, 0, nullptr, true);
  const TextRun plain = PrintedPages().at(0).Runs(u"r1").at(0);
  SheetPageSetup().SetCentered(true);
  Area().Print(false, false, 0, nullptr, true);
  const TextRun centred = PrintedPages().at(0).Runs(u"r1").at(0);
  // Available 755 x 1084; one column of 100 and one row of 15.
  EXPECT_EQ(centred.x - plain.x, (755 - 100) >> 1);
  EXPECT_EQ(centred.y - plain.y, (1084 - 15) >> 1);
}

/// A metafile picture of 100 x 50 pixels painted in one colour.
VPictureData* FilledPicture(uint32_t color) {
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  VMetafilePort port(dc, 0, 0, 100, 50);
  port.SetPaintColorRGB(color);
  port.PaintRect(0, 0, 100, 50);
  VPictureData* picture = port.CloseToPictureData();
  w32::DeleteDC(dc);
  return picture;
}

// Borders and pictures land where their cells are printed: a title row's
// at the top of the block, a band row's below the titles, those of a row
// the page leaves out nowhere. Seen in the page's picture played back.
TEST_F(PrintJobTest, BordersAndPicturesFollowTheirCellsOntoThePage) {
  PutRows(1, 20);
  SheetPageSetup().SetPrintsGrid(false);
  SheetPageSetup().SetTitleRows(1, 1);
  AddPrintRange(1, 10, 1, 20);
  // A blue line under the cell, a green picture on it.
  BorderSet sides;
  sides.SetNone();
  sides.bottom = BorderSpec(1, 0, 0, 255);
  constexpr w32::COLORREF kBlue = w32::RGB(0, 0, 255);
  constexpr w32::COLORREF kGreen = w32::RGB(0, 255, 0);
  for (int32_t row : {1, 5, 12}) {
    Area().GetBorders().SetRectBorder(CellRect(1, row, 1, row), sides);
    auto* picture = new PictureObject(1, row, FilledPicture(kGreen));
    picture->SetOffsets(0, 0);
    picture->SetSize(50, 10);
    Area().GetPictures().Append(picture);
  }
  std::unique_ptr<VPictureShape> picture;
  Area().Print(false, false, 1, &picture, true);
  ASSERT_NE(picture, nullptr);

  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  w32::BITMAPINFO info{};
  info.bmiHeader.biWidth = kPaperWidth;
  info.bmiHeader.biHeight = -kPaperHeight;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const w32::HBITMAP bitmap = w32::CreateDIBSection(dc, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
  const w32::HGDIOBJ old = w32::SelectObject(dc, bitmap);
  const w32::RECT page{0, 0, kPaperWidth, kPaperHeight};
  ASSERT_NE(
      w32::PlayEnhMetaFile(dc, w32::HENHMETAFILE(picture->GetPicture()->NativeHandle()), &page), 0);
  // The block starts at the margins; the title row takes 15 pixels, then
  // rows 10 to 20 follow.
  const int32_t titleTop = kMargin;
  const int32_t row12Top = kMargin + 15 + 2 * 15;
  struct Probe {
    const char* name;
    int32_t x, y;
    bool coloured;
    w32::COLORREF color;
  };
  const Probe probes[] = {
      {"the title row's picture", kMargin + 5, titleTop + 5, true, kGreen},
      {"the band row's picture", kMargin + 5, row12Top + 5, true, kGreen},
      {"the title row's border", kMargin + 80, titleTop + 15, true, kBlue},
      {"the band row's border", kMargin + 80, row12Top + 15, true, kBlue},
      // Row 5 would follow row 1 at the fifth row's place below it.
      {"no picture of row 5", kMargin + 5, kMargin + 4 * 15 + 5, false, kGreen},
      {"no border of row 5", kMargin + 80, kMargin + 5 * 15, false, kBlue},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(w32::GetPixel(dc, probe.x, probe.y) == probe.color, probe.coloured) << probe.name;
  }
  w32::SelectObject(dc, old);
  w32::DeleteObject(bitmap);
  w32::DeleteDC(dc);
}

// On the printer too: a cell's line is drawn on its page.
TEST_F(PrintJobTest, ABorderReachesThePrinter) {
  PutRows(1, 3);
  SheetPageSetup().SetPrintsGrid(false);
  auto linesOnThePage = [&] {
    w32::hooks::ResetPrintJobs();
    Area().Print(false, false, 0, nullptr, true);
    const std::vector<PrintedPage> pages = PrintedPages();
    return pages.empty() ? size_t{0} : pages[0].lines.size();
  };
  const size_t without = linesOnThePage();
  BorderSet sides;
  sides.SetNone();
  sides.bottom = BorderSpec(1, 0, 0, 255);
  Area().GetBorders().SetRectBorder(CellRect(1, 2, 1, 2), sides);
  EXPECT_GT(linesOnThePage(), without);
}

// With headings, the column letters stand above the cells and the row
// numbers left of them, inside the block at the margins.
TEST_F(PrintJobTest, HeadingsFrameTheCells) {
  PutText(1, 1, "a1");
  PutText(2, 2, "b2");
  SheetPageSetup().SetPrintsHeadings(true);
  Area().Print(false, false, 0, nullptr, true);
  const std::vector<PrintedPage> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 1U);
  const PrintedPage& page = pages[0];
  const TextRun a = page.Runs(u"A").at(0);
  const TextRun b = page.Runs(u"B").at(0);
  const TextRun one = page.Runs(u"1").at(0);
  const TextRun two = page.Runs(u"2").at(0);
  const TextRun a1 = page.Runs(u"a1").at(0);
  const TextRun b2 = page.Runs(u"b2").at(0);
  EXPECT_LT(a.y, a1.y);
  EXPECT_GT(b.x, a1.x);
  EXPECT_LT(one.x, a1.x);
  EXPECT_EQ(two.y, b2.y);
  const int32_t rowHeadings = Area().RowHeaderWidth(false);
  const int32_t columnHeadings = Area().ColumnHeaderHeight(false);
  // The line closing the row headings, and the one under the column
  // headings.
  const int32_t x = kMargin + rowHeadings - 1;
  const int32_t y = kMargin + columnHeadings - 1;
  bool closing = false;
  bool under = false;

  for (const print_testing::Line& line : page.lines) {
    closing |= line.x1 == x && line.x2 == x && line.y1 == kMargin;
    under |= line.y1 == y && line.y2 == y && line.x1 == kMargin;
  }
  EXPECT_TRUE(closing);
  EXPECT_TRUE(under);
}

// --- Dialogs -------------------------------------------------------------------------------

// The page set-up dialog gets the page setup's margins in whole
// millimetres and gives the confirmed ones back in pixels.
TEST_F(PrintJobTest, ThePageSetUpDialogTradesTheMargins) {
  PutRows(1, 3);
  Area().SetDocumentModified(false);
  ConfirmPageSetup(2000, 1000, 2000, 1000);
  Area().Print(true, false, 0, nullptr, true);
  const auto calls = w32::hooks::PageSetupCalls();
  ASSERT_EQ(calls.size(), 1U);
  // 16 pixels at 96 an inch are 4.23 mm: 4 mm.
  EXPECT_EQ(calls[0].margin.left, 400);
  EXPECT_EQ(calls[0].margin.top, 400);
  // 20 mm are 75.6 pixels, 10 mm 37.8.
  EXPECT_EQ(SheetPageSetup().LeftMargin(), 75);
  EXPECT_EQ(SheetPageSetup().TopMargin(), 37);
  EXPECT_EQ(SheetPageSetup().RightMargin(), 75);
  EXPECT_EQ(SheetPageSetup().BottomMargin(), 37);
  EXPECT_TRUE(Area().IsDocumentModified());
  ASSERT_EQ(PrintedPages().size(), 1U);
  EXPECT_GT(PrintedPages()[0].Runs(u"r1").at(0).x, 75);
}

// A routine that prints learns the dialog's answer from the success
// variable; a cancel prints nothing and raises no error.
TEST_F(PrintJobTest, TheDialogsAnswerTheRunningRoutine) {
  struct Case {
    const char* name;
    bool askPageSetup;
    bool askPrintDialog;
    std::function<void()> script;
    bool printed;
  };
  const Case cases[] = {
      {"page set-up cancelled", true, false, [] { CancelPageSetup(); }, false},
      {"print cancelled", false, true, [] { CancelPrint(); }, false},
      {"page set-up confirmed", true, false, [] { ConfirmPageSetup(); }, true},
      {"print confirmed", false, true, [] { ConfirmPrint(1, 9999); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    PutRows(1, 3);
    c.script();
    const int32_t margin = SheetPageSetup().LeftMargin();
    ++Window().runningRoutines;
    EXPECT_EQ(PrintError(c.askPageSetup, c.askPrintDialog, 0), 0);
    --Window().runningRoutines;
    EXPECT_EQ(Host().Variables().Get(standin::VariableModel::Scope::kProcess, "OK"),
              standin::HostValue::Boolean(c.printed));
    EXPECT_EQ(Jobs().size(), c.printed ? 1U : 0U);
    if (!c.printed) {
      EXPECT_EQ(SheetPageSetup().LeftMargin(), margin);
    }
  }
}

// --- The job's state -----------------------------------------------------------------------

// While the cells are drawn the grid option is the page setup's flag; after
// the job it is the area's own again, also when a cell's drawing throws, and
// the printer's document is ended so that the next job can start.
TEST_F(PrintJobTest, TheGridOptionIsRestoredOnEveryPath) {
  struct Case {
    bool areaGrid;
    bool pageGrid;
    bool throws;
  };
  const Case cases[] = {
      {true, false, false},
      {false, true, false},
      {true, false, true},
      {false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaGrid) + std::to_string(c.pageGrid) +
                 std::to_string(c.throws));
    StartOver();
    PutRows(2, 3);
    Area().SetShowGridLines(c.areaGrid);
    SheetPageSetup().SetPrintsGrid(c.pageGrid);
    std::vector<bool> seen;
    SheetArea& area = Area();
    Area().SetCellContent(1, 1,
                          new ProbedContent("probe",
                                            [&seen, &area, &c] {
                                              seen.push_back(area.ShowsGridLines());
                                              if (c.throws)
                                                throw std::runtime_error("drawing failed");
                                            }),
                          false);
    const uint32_t stamp = Area().PrintStamp();
    if (c.throws) {
      EXPECT_THROW(Area().Print(false, false, 0, nullptr, true), std::runtime_error);
    } else {
      Area().Print(false, false, 0, nullptr, true);
    }
    EXPECT_EQ(seen, std::vector<bool>{c.pageGrid});
    EXPECT_EQ(Area().ShowsGridLines(), c.areaGrid);
    EXPECT_EQ(Area().PrintStamp(), stamp + 1);
    ASSERT_EQ(Jobs().size(), 1U);
    EXPECT_TRUE(Jobs()[0].ended);

    Area().SetCellContent(1, 1, nullptr, true);
    Area().Print(false, false, 0, nullptr, true);
    EXPECT_EQ(Jobs().size(), 2U) << "the record prints again";
  }
}

// A page that cannot be started ends the document and the job.
TEST_F(PrintJobTest, AFailedPageStartEndsTheJob) {
  FivePages();
  Area().SetCellContent(
      1, 5, new ProbedContent("fail next", [] { w32::hooks::FailCalls("StartPage", 1); }), false);
  Area().Print(false, false, 0, nullptr, true);
  ASSERT_EQ(Jobs().size(), 1U);
  EXPECT_EQ(Jobs()[0].pages, 1);
  EXPECT_TRUE(Jobs()[0].ended);
}

// Text running over empty neighbours is drawn once, however many of them
// the page holds.
TEST_F(PrintJobTest, RunningTextIsDrawnOncePerPage) {
  PutText(1, 1, "a text that runs over its neighbours");
  PutText(4, 3, "end");
  Area().Print(false, false, 0, nullptr, true);
  const std::vector<PrintedPage> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_EQ(pages[0].Runs(u"a text that runs over its neighbours").size(), 1U);
  EXPECT_EQ(pages[0].Runs(u"end").size(), 1U);
}

// --- One host page -------------------------------------------------------------------------

// The used columns and the rows asked for, with the page setup's grid
// flag meanwhile; with headings their letters and numbers too.
TEST_F(PrintJobTest, AHostPageDrawsTheUsedColumnsOfItsRows) {
  for (bool headings : {false, true}) {
    SCOPED_TRACE(headings);
    StartOver();
    for (int32_t row = 1; row <= 6; ++row) {
      PutText(1, row, "a" + std::to_string(row));
      PutText(2, row, "b" + std::to_string(row));
    }
    SheetPageSetup().SetPrintsHeadings(headings);
    SheetPageSetup().SetPrintsGrid(false);
    const w32::HDC screen = w32::GetDC(w32::HWND());
    VMetafilePort port(screen, 0, 0, 400, 200);
    w32::ReleaseDC(w32::HWND(), screen);
    Area().DrawPrintPage(port, 3, 5);
    std::unique_ptr<VPictureData> picture(port.CloseToPictureData());
    ASSERT_NE(picture, nullptr);
    const std::vector<std::u16string> texts = MetafileTexts(*picture);
    for (int32_t row = 1; row <= 6; ++row) {
      const bool shown = row >= 3 && row <= 5;
      EXPECT_EQ(Contains(texts, U16("a" + std::to_string(row))), shown) << row;
      EXPECT_EQ(Contains(texts, U16("b" + std::to_string(row))), shown) << row;
    }
    EXPECT_EQ(Contains(texts, u"A"), headings);
    EXPECT_EQ(Contains(texts, u"4"), headings);
    EXPECT_FALSE(Contains(texts, u"C")) << "only the used columns";
    EXPECT_TRUE(Area().ShowsGridLines());
  }
}

}  // namespace

}  // namespace print_job_test
