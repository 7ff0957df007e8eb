// Tab text written by the area, read by Gnumeric and by LibreOffice: every
// cell at its place with its display text (a number where the text is
// one), é written as the Windows byte 0xE9 read back as é, and the TAB
// after each row's last cell making no cell of its own. Quotes, a leading
// "=" and "1,5" are read otherwise by the two programs than by us, so the
// sheet holds none.

#include <gtest/gtest.h>

#include <string>

#include "document/external/ExternalTestSupport.h"
#include "sheet/SheetArea.h"
#include "testing/PeerPrograms.h"
#include "testing/PeerSheets.h"

namespace tab_text_written_here_test {

namespace {

namespace fs = std::filesystem;
using external_checks::TestFolder;
using peer_sheets::PeerSheet;

TEST(TabTextWrittenHere, TheTextHoldsTheWindowsBytesAndATabAfterEveryCell) {
  external_checks::ExchangeSession session;
  external_checks::FillTabTextSheet(session.Area());
  const std::string text = external_checks::TabTextOf(session.Area());
  EXPECT_EQ(text.substr(0, 10), "x\t\t\xE9t\xE9\t\t\r\n");
  const PeerSheet expected = peer_sheets::ExpectedDisplayTexts(session.Area());
  EXPECT_EQ(expected.size(), 6u);
  ASSERT_EQ(expected.count({3, 1}), 1u);
  EXPECT_EQ(expected.at({3, 1}).text, "\xC3\xA9t\xC3\xA9");
}

TEST(TabTextWrittenHere, GnumericReadsEveryCell) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kGnumeric);
  TestFolder folder;
  external_checks::ExchangeSession session;
  external_checks::FillTabTextSheet(session.Area());
  const fs::path text = folder / "tab-text.txt";
  const fs::path workbook = folder / "tab-text.gnumeric";
  ASSERT_TRUE(peer_programs::WriteFile(text, external_checks::TabTextOf(session.Area())));
  const peer_programs::RunResult run = external_checks::RunGnumeric(
      peer_programs::GnumericTabTextToXml(text, workbook), folder, "ssconvert.log");
  ASSERT_TRUE(external_checks::Converted(run, workbook));
  PeerSheet gnumeric;
  ASSERT_TRUE(external_checks::ReadGnumericWorkbook(workbook, gnumeric));
  EXPECT_TRUE(external_checks::SameCells(peer_sheets::ExpectedDisplayTexts(session.Area()),
                                         gnumeric, "Gnumeric", workbook, folder));
}

TEST(TabTextWrittenHere, LibreOfficeReadsEveryCell) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kLibreOffice);
  const external_checks::LibreOfficeResult& result =
      external_checks::LibreOfficeConversion(external_checks::LibreOfficeInput::kTabText);
  TestFolder folder;
  ASSERT_TRUE(external_checks::Converted(result.run, result.flatOds));
  PeerSheet libreOffice;
  ASSERT_TRUE(external_checks::ReadLibreOfficeSheet(result.flatOds, libreOffice));
  external_checks::ExchangeSession session;
  external_checks::FillTabTextSheet(session.Area());
  EXPECT_TRUE(external_checks::SameCells(peer_sheets::ExpectedDisplayTexts(session.Area()),
                                         libreOffice, "LibreOffice", result.flatOds, folder));
}

}  // namespace

}  // namespace tab_text_written_here_test
