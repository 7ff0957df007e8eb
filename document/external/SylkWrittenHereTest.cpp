// SYLK written by the area, read by Gnumeric and by LibreOffice: every
// cell at its place with the area's own value. Both programs cut a text at
// a line break, read our booleans as the quoted texts they are written as,
// and get no cell for a date (it has no SYLK form).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/external/ExternalTestSupport.h"
#include "sheet/SheetArea.h"
#include "testing/PeerPrograms.h"
#include "testing/PeerSheets.h"

namespace sylk_written_here_test {

namespace {

namespace fs = std::filesystem;
using external_checks::TestFolder;
using peer_sheets::PeerCell;
using peer_sheets::PeerSheet;

peer_sheets::Expectation SylkExpectation() {
  peer_sheets::Expectation expectation;
  expectation.cutTextsAtLineBreak = true;
  expectation.booleansAsText = true;
  return expectation;
}

/// What Gnumeric makes of the value sheet's SYLK, written into the folder.
::testing::AssertionResult GnumericRead(SheetArea& area, const TestFolder& folder,
                                        fs::path& workbook, PeerSheet& cells) {
  const fs::path sylk = folder / "values.slk";
  workbook = folder / "values.gnumeric";
  if (!peer_programs::WriteFile(sylk, external_checks::SylkOf(area))) {
    return ::testing::AssertionFailure() << "cannot write " << sylk;
  }
  const peer_programs::RunResult run = external_checks::RunGnumeric(
      peer_programs::GnumericSylkToXml(sylk, workbook), folder, "ssconvert.log");
  if (::testing::AssertionResult done = external_checks::Converted(run, workbook); !done) {
    return ::testing::AssertionFailure() << "ssconvert: " << done.message();
  }
  return external_checks::ReadGnumericWorkbook(workbook, cells);
}

/// What LibreOffice made of the value sheet's SYLK in this process's call.
::testing::AssertionResult LibreOfficeRead(fs::path& flatOds, PeerSheet& cells) {
  const external_checks::LibreOfficeResult& result =
      external_checks::LibreOfficeConversion(external_checks::LibreOfficeInput::kValueSylk);
  flatOds = result.flatOds;
  if (::testing::AssertionResult done = external_checks::Converted(result.run, flatOds); !done) {
    return ::testing::AssertionFailure() << "soffice: " << done.message();
  }
  return external_checks::ReadLibreOfficeSheet(flatOds, cells);
}

TEST(SylkWrittenHere, TheExpectationFollowsTheAreasValues) {
  external_checks::ExchangeSession session;
  external_checks::FillValueSheet(session.Area());
  const PeerSheet expected = peer_sheets::ExpectedValues(session.Area(), SylkExpectation());

  // The checks below compare with this: make sure it is the sheet meant,
  // so that an empty or short expectation cannot pass them.
  EXPECT_EQ(expected.size(), 11u);
  EXPECT_EQ(expected.count({2, 2}), 0u) << "the empty cell";
  EXPECT_EQ(expected.count({3, 3}), 0u) << "the date";
  ASSERT_EQ(expected.count({3, 2}), 1u);
  EXPECT_EQ(expected.at({3, 2}).text, "two") << "cut at the line break";
  ASSERT_EQ(expected.count({4, 2}), 1u);
  EXPECT_EQ(expected.at({4, 2}).kind, PeerCell::Kind::kText) << "the boolean";
  ASSERT_EQ(expected.count({1, 3}), 1u);
  EXPECT_EQ(expected.at({1, 3}).number, -12345);
  ASSERT_EQ(expected.count({2, 3}), 1u);
  EXPECT_EQ(expected.at({2, 3}).number, 2000000000);
  ASSERT_EQ(expected.count({1, 4}), 1u);
  EXPECT_EQ(expected.at({1, 4}).text, "12") << "a constant's own text";
}

TEST(SylkWrittenHere, GnumericReadsEveryValue) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kGnumeric);
  TestFolder folder;
  external_checks::ExchangeSession session;
  external_checks::FillValueSheet(session.Area());
  fs::path workbook;
  PeerSheet gnumeric;
  ASSERT_TRUE(GnumericRead(session.Area(), folder, workbook, gnumeric));
  EXPECT_TRUE(external_checks::SameCells(
      peer_sheets::ExpectedValues(session.Area(), SylkExpectation()), gnumeric, "Gnumeric",
      workbook, folder));
}

TEST(SylkWrittenHere, LibreOfficeReadsEveryValue) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kLibreOffice);
  fs::path flatOds;
  PeerSheet libreOffice;
  const ::testing::AssertionResult read = LibreOfficeRead(flatOds, libreOffice);
  TestFolder folder;
  ASSERT_TRUE(read);
  external_checks::ExchangeSession session;
  external_checks::FillValueSheet(session.Area());
  EXPECT_TRUE(external_checks::SameCells(
      peer_sheets::ExpectedValues(session.Area(), SylkExpectation()), libreOffice, "LibreOffice",
      flatOds, folder));
}

// The comparison proves itself: an expectation changed on purpose, one
// removed and one added each come out as a line naming the program, the
// file, the cell and both values.
TEST(SylkWrittenHere, AChangedExpectationIsReportedCellByCell) {
  struct Peer {
    const char* program;
    const char* name;
  };
  const Peer peers[] = {{peer_programs::kGnumeric, "Gnumeric"},
                        {peer_programs::kLibreOffice, "LibreOffice"}};
  bool ranOne = false;
  for (const Peer& peer : peers) {
    if (!peer_programs::FindOnPath(peer.program)) continue;
    SCOPED_TRACE(peer.name);
    fs::path file;
    PeerSheet theirs;
    if (std::string(peer.name) == "LibreOffice") {
      ASSERT_TRUE(LibreOfficeRead(file, theirs));
    }
    TestFolder folder;
    external_checks::ExchangeSession session;
    external_checks::FillValueSheet(session.Area());
    if (std::string(peer.name) == "Gnumeric") {
      ASSERT_TRUE(GnumericRead(session.Area(), folder, file, theirs));
    }
    PeerSheet expected = peer_sheets::ExpectedValues(session.Area(), SylkExpectation());
    ASSERT_TRUE(peer_sheets::Differences(expected, theirs, peer.name, "f").empty());
    ranOne = true;

    expected[{1, 1}] = PeerCell::Number(1.0 / 3.0 + 1e-9);  // off in the tenth digit
    expected.erase({4, 3});
    expected[{2, 2}] = PeerCell::Text("filled");
    const std::string fileName = file.filename().string();
    const std::vector<std::string> lines =
        peer_sheets::Differences(expected, theirs, peer.name, fileName);
    ASSERT_EQ(lines.size(), 3u);
    const std::string first = std::string(peer.name) + " " + fileName +
                              " A1 (column 1, row 1): ours number 0.33333333433333";
    EXPECT_EQ(lines[0].rfind(first, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(std::string(peer.name) + " number 0.333333333333"), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1], std::string(peer.name) + " " + fileName +
                            " B2 (column 2, row 2): ours text \"filled\", " + peer.name +
                            " no cell");
    EXPECT_EQ(lines[2], std::string(peer.name) + " " + fileName +
                            " D3 (column 4, row 3): ours no cell, " + peer.name +
                            " text \"say \"hi\"\"");

    // Failing through the test's own check keeps the program's file.
    const ::testing::AssertionResult verdict =
        external_checks::SameCells(expected, theirs, peer.name, file, folder);
    ASSERT_FALSE(verdict);
    const fs::path kept = folder / file.filename().string();
    EXPECT_NE(std::string(verdict.message()).find(kept.string()), std::string::npos)
        << verdict.message();
    EXPECT_TRUE(fs::exists(kept));
  }
  if (!ranOne) GTEST_SKIP() << "neither ssconvert nor soffice is on PATH";
}

}  // namespace

}  // namespace sylk_written_here_test
