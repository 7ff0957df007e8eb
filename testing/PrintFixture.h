#pragma once

// The printing tests' page: A4 paper (210 x 297 mm) on a virtual printer
// of 96 dots an inch without unprintable margins, so that the printer's
// coordinates are the screen's pixels; the area's print record follows it
// with margins 0, and the page setup keeps its margins of 16. The printed
// pages are read back from the printer's log as text runs and lines.
// Included by tests only.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "foundation/strings/VHandleString.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Text.h"
#include "services/VEnvironment.h"
#include "services/VWinPrintRecord.h"
#include "sheet/LineInfo.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"

namespace print_testing {

/// Text drawn on a page: where the port put its pen, y being the baseline.
struct TextRun {
  std::u16string text;
  int32_t x = 0;
  int32_t y = 0;
};

/// A line as the port stroked it, from (x1, y1) to (x2, y2).
struct Line {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  bool operator==(const Line&) const = default;
};

/// What one page shows, in the order it was drawn.
struct PrintedPage {
  std::vector<TextRun> texts;
  std::vector<Line> lines;

  /// The runs whose text is exactly this.
  std::vector<TextRun> Runs(const std::u16string& text) const {
    std::vector<TextRun> found;
    for (const TextRun& run : texts) {
      if (run.text == text) found.push_back(run);
    }
    return found;
  }
  bool Has(const std::u16string& text) const { return !Runs(text).empty(); }
  /// Every run's text, in order.
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> all;
    for (const TextRun& run : texts) all.push_back(run.text);
    return all;
  }
};

/// Reads a page's calls. The port moves the pen to each run and draws it at
/// the current position, unless it set an alignment without TA_UPDATECP;
/// lines are a move followed by LineTo.
inline PrintedPage ReadPage(const std::vector<w32::hooks::GdiCallEntry>& calls) {
  PrintedPage page;
  int64_t penX = 0;
  int64_t penY = 0;
  bool updatesPen = true;
  auto at = [](const w32::hooks::GdiCallEntry& call, size_t index) {
    return index < call.args.size() ? call.args[index] : int64_t{0};
  };
  auto run = [&](const w32::hooks::GdiCallEntry& call, int64_t x, int64_t y) {
    page.texts.push_back(
        {w32::hooks::LoggedText(call), static_cast<int32_t>(x), static_cast<int32_t>(y)});
  };
  for (const w32::hooks::GdiCallEntry& call : calls) {
    if (call.result == 0 && call.name != "SetTextAlign") continue;
    const std::string& name = call.name;
    if (name == "MoveToEx") {
      penX = at(call, 1);
      penY = at(call, 2);
    } else if (name == "LineTo") {
      page.lines.push_back({static_cast<int32_t>(penX), static_cast<int32_t>(penY),
                            static_cast<int32_t>(at(call, 1)), static_cast<int32_t>(at(call, 2))});
      penX = at(call, 1);
      penY = at(call, 2);
    } else if (name == "SetTextAlign") {
      updatesPen = (static_cast<uint32_t>(at(call, 1)) & w32::TA_UPDATECP) != 0;
    } else if (name == "TextOutA" || name == "TextOutW" || name == "ExtTextOutA" ||
               name == "ExtTextOutW") {
      if (updatesPen) {
        run(call, penX, penY);
      } else {
        run(call, at(call, 1), at(call, 2));
      }
    } else if (name == "DrawTextExA") {
      // Arguments: dc, count, the rectangle, the format.
      if ((static_cast<uint32_t>(at(call, 6)) & w32::DT_CALCRECT) == 0) {
        run(call, at(call, 2), at(call, 3));
      }
    }
  }
  return page;
}

/// Every page of the job, in order.
inline std::vector<PrintedPage> ReadPages(const w32::hooks::PrintJob& job) {
  std::vector<PrintedPage> pages;
  for (const auto& calls : job.pageCalls) pages.push_back(ReadPage(calls));
  return pages;
}

/// An area in a document window made by code on a 96-dpi screen, printing
/// on the A4 printer. The printer is the default before the area's record
/// is made; TearDown undoes every global the fixture or its test changed
/// (printers, dialog scripts, print jobs, the environment).
class PrintFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kPixelsPerInch = 96;
  static constexpr const char* kPrinterName = "A4 Printer";
  /// A4 through the record at 96 pixels an inch.
  static constexpr int32_t kPaperWidth = 793;
  static constexpr int32_t kPaperHeight = 1122;
  /// The page setup's margins, larger than the record's (0, read as 1).
  static constexpr int32_t kMargin = 16;
  /// The grid's counts.
  static constexpr int32_t kColumns = 256;
  static constexpr int32_t kRows = 8190;

  void SetUp() override {
    w32::hooks::AddPrinter(Printer());
    ASSERT_TRUE(w32::hooks::SetDefaultPrinter(kPrinterName));
    // The cases read the pages' calls.
    w32::hooks::KeepPrintedPages(true);
    session_ = std::make_unique<DocumentSession>(host_, DocumentPlace{1, kPixelsPerInch});
    environment_.emplace(*session_);
    Area().SetColumnCount(kColumns, true);
    Area().SetRowCount(kRows, true);
    Area().GetPageSetup().SetMargins(kMargin, kMargin, kMargin, kMargin);
    Area().PrintRecord().SetMargins(0, 0, 0, 0);
    host_.ClearCalls();
  }

  void TearDown() override {
    session_.reset();
    environment_.reset();
    w32::hooks::ResetPrintDialogs();
    w32::hooks::ResetPrintJobs();
    w32::hooks::ResetPrinters();
  }

  /// A new area on a new printer, for the next case of a table.
  void StartOver() {
    TearDown();
    SetUp();
  }

  /// The A4 printer of the print record's tests at 96 dots an inch, its
  /// printable area the whole paper.
  static w32::hooks::Printer Printer() {
    w32::hooks::Printer printer = w32::hooks::A4Printer();
    w32::hooks::DeviceCaps& caps = printer.caps;
    caps.logPixelsX = kPixelsPerInch;
    caps.logPixelsY = kPixelsPerInch;
    caps.physicalOffsetX = 0;
    caps.physicalOffsetY = 0;
    caps.physicalWidth = kPaperWidth;
    caps.physicalHeight = kPaperHeight;
    caps.horzRes = kPaperWidth;
    caps.vertRes = kPaperHeight;
    return printer;
  }

  SheetArea& Area() { return session_->Area(); }
  DocumentWindow& Window() { return session_->Window(); }
  DocumentSession& Session() { return *session_; }
  standin::StandInHost& Host() { return host_; }
  PageSetup& SheetPageSetup() { return Area().GetPageSetup(); }
  VWinPrintRecord& Record() { return Area().PrintRecord(); }

  // --- The area's cells ---
  void PutText(int32_t column, int32_t row, const std::string& text) {
    auto* value = new VUniHandleString;
    value->SetFromCString8(text.c_str(), kWindowsCharset);
    Area().SetCellContent(column, row, new ConstantContent(value), false);
  }
  /// Every row without a height of its own is this high.
  void SetDefaultRowHeight(int32_t height) {
    Area().SetRowHeight(static_cast<int16_t>(height), 0, 0);
  }
  void SetRowHeight(int32_t row, int32_t height) {
    Area().SetRowHeight(static_cast<int16_t>(height), row, 0);
  }
  void SetDefaultColumnWidth(int32_t width) {
    Area().SetColumnWidth(static_cast<int16_t>(width), 0, 0);
  }
  void SetColumnWidth(int32_t column, int32_t width) {
    Area().SetColumnWidth(static_cast<int16_t>(width), column, 0);
  }
  /// A page break before the row (column), as a document stores it.
  void MarkRowBreak(int32_t row) {
    static_cast<LineInfo*>(Area().GetOrCreateRowItem(row))->SetDocumentMark(1);
  }
  void MarkColumnBreak(int32_t column) {
    static_cast<LineInfo*>(Area().GetOrCreateColumnItem(column))->SetDocumentMark(1);
  }
  void AddPrintRange(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    SheetPageSetup().GetPrintRanges().Append(CellRect(c1, r1, c2, r2));
  }

  // --- Scripted answers ---
  /// The page set-up dialog confirms the A4 paper with these margins
  /// (hundredths of a millimetre).
  static void ConfirmPageSetup(int32_t left = 0, int32_t top = 0, int32_t right = 0,
                               int32_t bottom = 0) {
    w32::hooks::ScriptPageSetupConfirm({21000, 29700}, {left, top, right, bottom});
  }
  static void CancelPageSetup() { w32::hooks::ScriptPageSetupCancel(); }
  /// The print dialog confirms pages from..to, one copy.
  static void ConfirmPrint(int32_t from, int32_t to) {
    w32::hooks::ScriptPrintConfirm(static_cast<w32::WORD16>(from), static_cast<w32::WORD16>(to),
                                   1);
  }
  static void CancelPrint() { w32::hooks::ScriptPrintCancel(); }
  /// The next question the host asks gets this answer.
  void AnswerQuestion(bool yes) { host_.Interface().QueueConfirmation(yes); }
  /// The questions the host was asked, oldest first.
  const std::vector<std::string>& Questions() { return host_.Interface().Confirmations(); }

  // --- What was printed ---
  static std::vector<w32::hooks::PrintJob> Jobs() { return w32::hooks::PrintJobs(); }
  /// The pages of the last job; none without a job.
  static std::vector<PrintedPage> PrintedPages() {
    const std::vector<w32::hooks::PrintJob> jobs = w32::hooks::PrintJobs();
    if (jobs.empty()) return {};
    return ReadPages(jobs.back());
  }

 private:
  standin::StandInHost host_;
  std::unique_ptr<DocumentSession> session_;
  std::optional<InstalledEnvironment> environment_;
};

}  // namespace print_testing
