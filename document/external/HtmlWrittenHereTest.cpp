// The HTML page written by the area, read by Gnumeric and by LibreOffice:
// both put the page's tables on their first sheet, one under the other from
// A1, and every cell holds the text the area shows, its character
// references decoded (a text that is a number in the C locale becomes that
// number). Where the area shows nothing the page may hold "&nbsp;", which
// the programs keep as U+00A0 or as a space; both are trimmed. A line break
// is written as "<br>" for the CR and "&#10;" for the LF: Gnumeric breaks
// the line once and takes the LF for white space, LibreOffice starts a
// paragraph at each.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cells/CellRect.h"
#include "cells/CellRectList.h"
#include "document/external/ExternalTestSupport.h"
#include "sheet/SheetArea.h"
#include "testing/PeerPrograms.h"
#include "testing/PeerSheets.h"

namespace html_written_here_test {

namespace {

namespace fs = std::filesystem;
using external_checks::TestFolder;
using peer_sheets::PeerCell;
using peer_sheets::PeerSheet;

enum class Peer { kGnumeric, kLibreOffice };

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

/// Our CR LF as the program breaks it.
std::string AsBrokenBy(std::string text, Peer peer) {
  if (peer == Peer::kGnumeric) {
    ReplaceAll(text, "\r\n", "\n");
  } else {
    ReplaceAll(text, "\r", "\n");
  }
  return text;
}

/// The cells of the output ranges as the program should show them: cell
/// (c, r) of a range at the row (rows of the ranges before) + r - first
/// row + 1 and the column c - first column + 1.
PeerSheet ExpectedPage(SheetArea& area, Peer peer) {
  PeerSheet sheet;
  CellRectList& ranges = area.GetOutputRanges();
  int32_t rowsBefore = 0;
  for (int32_t index = 1; index <= ranges.Count(); ++index) {
    const CellRect range = ranges.GetAt(index);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        const std::string text = peer_sheets::DisplayText(area, column, row);
        if (text.empty()) continue;
        sheet[{column - range.firstColumn + 1, rowsBefore + row - range.firstRow + 1}] =
            peer_sheets::TextOrNumber(AsBrokenBy(text, peer));
      }
    }
    rowsBefore += range.lastRow - range.firstRow + 1;
  }
  return sheet;
}

TEST(HtmlWrittenHere, TheExpectationFollowsTheRanges) {
  external_checks::ExchangeSession session;
  external_checks::FillHtmlSheet(session.Area());
  const std::string page = external_checks::HtmlOf(session.Area());
  EXPECT_NE(page.find(">two<br>&#10;lines</font>"), std::string::npos);
  EXPECT_NE(page.find(">&#1046;&eacute;</font>"), std::string::npos);
  EXPECT_NE(page.find(">&nbsp;</font>"), std::string::npos);
  EXPECT_EQ(page.find("outside"), std::string::npos);

  const PeerSheet expected = ExpectedPage(session.Area(), Peer::kLibreOffice);
  // The checks below compare with this: make sure it is the sheet meant.
  EXPECT_EQ(expected.size(), 7u);
  ASSERT_EQ(expected.count({2, 1}), 1u);
  EXPECT_EQ(expected.at({2, 1}).text, "\xD0\x96\xC3\xA9");
  EXPECT_EQ(expected.count({2, 2}), 0u) << "the empty cell under its line";
  ASSERT_EQ(expected.count({3, 2}), 1u);
  EXPECT_EQ(expected.at({3, 2}).number, 0.67) << "the format's two decimals";
  ASSERT_EQ(expected.count({1, 2}), 1u);
  EXPECT_EQ(expected.at({1, 2}).text, "two\n\nlines");
  EXPECT_EQ(ExpectedPage(session.Area(), Peer::kGnumeric).at({1, 2}).text, "two\nlines");
  ASSERT_EQ(expected.count({1, 3}), 1u) << "the second range under the first";
  EXPECT_EQ(expected.at({1, 3}).text, "second");
  ASSERT_EQ(expected.count({2, 4}), 1u);
  EXPECT_EQ(expected.at({2, 4}).number, 42.5);
}

TEST(HtmlWrittenHere, GnumericShowsEveryText) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kGnumeric);
  TestFolder folder;
  external_checks::ExchangeSession session;
  external_checks::FillHtmlSheet(session.Area());
  const fs::path page = folder / "page.html";
  const fs::path workbook = folder / "page.gnumeric";
  ASSERT_TRUE(peer_programs::WriteFile(page, external_checks::HtmlOf(session.Area())));
  const peer_programs::RunResult run = external_checks::RunGnumeric(
      peer_programs::GnumericHtmlToXml(page, workbook), folder, "ssconvert.log");
  ASSERT_TRUE(external_checks::Converted(run, workbook));
  PeerSheet gnumeric;
  ASSERT_TRUE(external_checks::ReadGnumericWorkbook(workbook, gnumeric));
  EXPECT_TRUE(external_checks::SameCells(ExpectedPage(session.Area(), Peer::kGnumeric),
                                         external_checks::TrimmedPage(gnumeric), "Gnumeric", workbook, folder));
}

TEST(HtmlWrittenHere, LibreOfficeShowsEveryText) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kLibreOffice);
  const external_checks::LibreOfficeResult& result =
      external_checks::LibreOfficeConversion(external_checks::LibreOfficeInput::kHtmlPage);
  TestFolder folder;
  ASSERT_TRUE(external_checks::Converted(result.run, result.flatOds));
  PeerSheet libreOffice;
  ASSERT_TRUE(external_checks::ReadLibreOfficeSheet(result.flatOds, libreOffice));
  external_checks::ExchangeSession session;
  external_checks::FillHtmlSheet(session.Area());
  EXPECT_TRUE(external_checks::SameCells(ExpectedPage(session.Area(), Peer::kLibreOffice),
                                         external_checks::TrimmedPage(libreOffice), "LibreOffice", result.flatOds,
                                         folder));
}

}  // namespace

}  // namespace html_written_here_test
