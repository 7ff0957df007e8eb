#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VPrinterPorts.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Text.h"
#include "sheet/SheetArea.h"
#include "testing/PrintFixture.h"
#include "testing/host/VariableModel.h"

namespace cell_listing_test {

namespace {

using print_testing::PrintedPage;
using print_testing::TextRun;

constexpr int32_t kListingFontCode = 6;
constexpr int32_t kBoldWeight = 700;
// The record's left and top margins (hundredths of a millimetre) and what
// they are in pixels at 96 an inch: whole millimetres × 96 / 25.4, cut.
constexpr int32_t kRecordLeft = 1000;
constexpr int32_t kRecordTop = 2000;
constexpr int32_t kLeft = 37;
constexpr int32_t kTop = 75;

std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

/// A text drawn on the printer, and whether its font was bold.
struct StyledRun {
  std::u16string text;
  bool bold = false;
  bool operator==(const StyledRun&) const = default;
};

/// The texts drawn on the device context in the calls, in order, with the
/// weight of the font selected into it when they were drawn.
std::vector<StyledRun> StyledRuns(const std::vector<w32::hooks::GdiCallEntry>& calls,
                                  uint32_t dc) {
  std::map<int64_t, int64_t> weights;
  int64_t weight = 0;
  std::vector<StyledRun> runs;
  for (const w32::hooks::GdiCallEntry& call : calls) {
    if (call.name == "CreateFontIndirectA") {
      weights[call.result] = call.args.at(4);
      continue;
    }
    if (call.args.empty() || call.args[0] != dc) continue;
    if (call.name == "SelectObject" && weights.count(call.args.at(1)) != 0) {
      weight = weights[call.args[1]];
    } else if (call.name == "TextOutW" || call.name == "ExtTextOutW" ||
               call.name == "TextOutA" || call.name == "ExtTextOutA") {
      runs.push_back({w32::hooks::LoggedText(call), weight >= kBoldWeight});
    }
  }
  return runs;
}

/// The listing's font as the printer's port gives it.
struct ListingFont {
  int32_t lineHeight = 0;
  int32_t descent = 0;
  int32_t tab = 0;
  /// Measured on a port of the printer.
  static ListingFont Of(const w32::hooks::Printer& printer) {
    ListingFont font;
    const w32::HDC dc =
        w32::CreateICA(printer.driver.c_str(), printer.name.c_str(), nullptr, nullptr);
    VPrinterPortMaker& maker = GetScaledPrinterPortMaker();
    VGraphicsPort* port = maker.MakePort(dc, 1.0, 1.0, 0, 0);
    port->SetFontByCode(kListingFontCode);
    font.lineHeight = port->GetLineHeight();
    font.descent = port->GetFontDescent();
    VUniHandleString sample;
    sample.SetFromCString8("AAAA9999 :  ", 1);
    font.tab = static_cast<int32_t>(port->TextWidth(sample));
    maker.DeletePort(port);
    w32::DeleteDC(dc);
    return font;
  }
  /// The baseline of the page's line (0 the first).
  int32_t Baseline(int32_t line) const { return kTop + (line + 1) * lineHeight - descent; }
};

class CellListingTest : public print_testing::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    Record().SetMargins(kRecordLeft, kRecordTop, 0, 0);
    font_ = ListingFont::Of(Printer());
  }

  void Enter(int32_t column, int32_t row, const char* text) {
    auto* typed = new VUniHandleString;
    typed->SetFromCString8(text, 1);
    ASSERT_TRUE(Area().EnterCell(column, row, typed));
  }
  void Name(int32_t column, int32_t row, const char* name) {
    VUniHandleString text;
    text.SetFromCString8(name, 1);
    Area().SetCellName(column, row, text);
  }
  /// The listing printed with every page asked for; its pages.
  std::vector<PrintedPage> List() {
    ConfirmPrint(1, 9999);
    Area().PrintCellListing();
    return PrintedPages();
  }

  ListingFont font_;
};

TEST_F(CellListingTest, FormulasColumnByColumnThenTwoEmptyLinesThenTheNames) {
  Enter(3, 2, "=A3*2");
  Enter(1, 12, "=1+2");
  Enter(1, 3, "=A12+1");
  Enter(2, 5, "7");
  Name(2, 5, "Rate");
  w32::hooks::GdiCallCapture capture;
  const std::vector<PrintedPage> pages = List();
  ASSERT_EQ(pages.size(), 1u);

  struct Expected {
    std::u16string reference;
    std::u16string text;
    int32_t line;
  };
  const Expected kLines[] = {
      {u"A3 :", u"=A12+1", 0},
      {u"A12 :", u"=1+2", 1},
      {u"C2 :", u"=A3*2", 2},
      // Lines 3 and 4 stay empty.
      {u"B5 :", u"Rate", 5},
  };
  std::vector<std::u16string> texts;
  for (const Expected& line : kLines) {
    texts.push_back(line.reference);
    texts.push_back(line.text);
  }
  ASSERT_EQ(pages[0].Texts(), texts);
  for (size_t i = 0; i < std::size(kLines); ++i) {
    SCOPED_TRACE(i);
    const TextRun& reference = pages[0].texts[2 * i];
    const TextRun& text = pages[0].texts[2 * i + 1];
    EXPECT_EQ(reference.x, kLeft);
    EXPECT_EQ(text.x, kLeft + font_.tab);
    EXPECT_EQ(reference.y, font_.Baseline(kLines[i].line));
    EXPECT_EQ(text.y, reference.y);
  }

  const std::vector<StyledRun> styled = StyledRuns(capture.Calls(), Jobs().back().dc);
  ASSERT_EQ(styled.size(), texts.size());
  for (size_t i = 0; i < styled.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(styled[i].bold, i % 2 == 0) << "the reference bold, the text plain";
  }
  EXPECT_TRUE(Jobs().back().ended);
}

TEST_F(CellListingTest, ALineThatWouldPassThePageStartsTheNext) {
  // The printable height of A4 at 96 an inch.
  constexpr int32_t kPageHeight = kPaperHeight;
  const int32_t perPage = (kPageHeight - kTop) / font_.lineHeight;
  ASSERT_GT(perPage, 2);
  for (int32_t row = 1; row <= perPage + 1; ++row) Enter(1, row, "=1");
  Name(2, 1, "Start");
  const std::vector<PrintedPage> pages = List();
  ASSERT_EQ(pages.size(), 2u);

  // The last line of the first page ends on or above the page's bottom.
  ASSERT_EQ(pages[0].texts.size(), 2u * perPage);
  EXPECT_EQ(pages[0].texts.back().y, font_.Baseline(perPage - 1));
  EXPECT_LE(kTop + perPage * font_.lineHeight, kPageHeight);
  // The next starts the second page at its top, the names two lines on.
  const std::u16string last = Ascii("A" + std::to_string(perPage + 1) + " :");
  ASSERT_EQ(pages[1].Texts(), (std::vector<std::u16string>{last, u"=1", u"B1 :", u"Start"}));
  EXPECT_EQ(pages[1].texts[0].y, font_.Baseline(0));
  EXPECT_EQ(pages[1].texts[2].y, font_.Baseline(3));
}

TEST_F(CellListingTest, DialogsDecideWhetherAndFromWhichPageTheListingPrints) {
  struct Case {
    const char* name;
    bool newRecord;
    bool pageSetup;      // the page set-up dialog's answer, for a new record
    bool print;          // the print dialog's answer
    int32_t firstPage;   // as the print dialog gives it
    size_t printDialogs;
    std::vector<size_t> runsPerPage;  // no job when empty
  };
  const Case kCases[] = {
      {"the record kept", false, false, true, 1, 1, {2}},
      {"a new record, set up", true, true, true, 1, 1, {2}},
      {"a new record, set-up cancelled", true, false, true, 1, 0, {}},
      {"printing cancelled", false, false, false, 1, 1, {}},
      {"from page 2: the first is left blank", false, false, true, 2, 1, {0, 2}},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    if (i > 0) StartOver();
    const int32_t perPage = (kPaperHeight - kTop) / font_.lineHeight;
    // Two pages when the first is left blank, else one.
    const int32_t lines = c.firstPage == 1 ? 1 : perPage + 1;
    for (int32_t row = 1; row <= lines; ++row) Enter(1, row, "=1");
    if (c.newRecord) {
      Area().SetPrintRecord(nullptr);
      if (c.pageSetup) {
        ConfirmPageSetup(kRecordLeft, kRecordTop);
      } else {
        CancelPageSetup();
      }
    }
    if (c.print) {
      ConfirmPrint(c.firstPage, 9999);
    } else {
      CancelPrint();
    }
    Window().runningRoutines = 1;
    Area().PrintCellListing();
    Window().runningRoutines = 0;

    EXPECT_EQ(w32::hooks::PageSetupCalls().size(), c.newRecord ? 1u : 0u);
    EXPECT_EQ(w32::hooks::PrintDialogCalls().size(), c.printDialogs);
    const bool confirmed = (!c.newRecord || c.pageSetup) && c.print;
    EXPECT_EQ(Host().Variables().Get(standin::VariableModel::Scope::kProcess, "OK"),
              standin::HostValue::Boolean(confirmed));
    std::vector<size_t> runs;
    for (const PrintedPage& page : PrintedPages()) runs.push_back(page.texts.size());
    EXPECT_EQ(runs, c.runsPerPage);
    EXPECT_EQ(Jobs().empty(), c.runsPerPage.empty());
  }
}

}  // namespace

}  // namespace cell_listing_test
