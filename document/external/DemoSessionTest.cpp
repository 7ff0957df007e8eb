// The files the demo's session saves through the window's save-as command,
// read by Gnumeric and by LibreOffice: the tab text, the SYLK file and the
// web page hold every cell of the area as it was saved, its values and the
// texts it shows, cell for cell; the document reopened through the open
// command shows the same area.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/external/ExternalTestSupport.h"
#include "sheet/SheetArea.h"
#include "testing/PeerPrograms.h"
#include "testing/PeerSheets.h"
#include "testing/demo/CommandSession.h"
#include "testing/demo/SheetDemo.h"

namespace demo_session_test {

namespace {

namespace fs = std::filesystem;
using external_checks::TestFolder;
using peer_sheets::PeerSheet;
using namespace sheet_demo;

constexpr char kDrive = 'D';

/// What the session left in the folder, and the area as it was saved.
struct SavedSession {
  PeerSheet values;
  PeerSheet displayTexts;
  fs::path text;
  fs::path sylk;
  fs::path page;
  std::string document;  // on drive D
};

/// The demo's session through the window's commands: the goods Gnumeric
/// wrote opened, saved as a document, a quantity typed with recalculation
/// off and recalculated, the titles styled, saved as tab text, SYLK and a
/// web page, and the window closed with its changes saved.
SavedSession RunSession(const TestFolder& folder) {
  const MappedDrive drive(kDrive, folder.Path());
  DemoWindow demo;
  SavedSession saved;
  saved.document = drive.PathOf("session.tad");
  OpenGnumericGoods(demo, drive);
  SaveAsByCommand(demo, drive, saved.document, kSaveAsDocument);
  ChangeWithRecalculationOff(demo);
  StyleTitleRow(demo);
  SaveAsByCommand(demo, drive, drive.PathOf("session.txt"), kSaveAsText);
  SaveAsByCommand(demo, drive, drive.PathOf("session.slk"), kSaveAsSylk);
  SaveWebPage(demo, drive, drive.PathOf("session.htm"));
  saved.values = peer_sheets::ExpectedValues(demo.Area(), {});
  saved.displayTexts = peer_sheets::ExpectedDisplayTexts(demo.Area());
  CloseSavingChanges(demo);
  // The file types give the extensions in capitals.
  saved.text = folder / "session.TXT";
  saved.sylk = folder / "session.SLK";
  saved.page = folder / "session.HTM";
  return saved;
}

/// The session run for the test, or its failure.
::testing::AssertionResult Ran(const TestFolder& folder, SavedSession& saved) {
  try {
    saved = RunSession(folder);
  } catch (const ScriptFailure& failure) {
    return ::testing::AssertionFailure() << failure.message;
  }
  return ::testing::AssertionSuccess();
}

TEST(DemoSession, TheSavedAreaIsTheGoodsSheetAsChanged) {
  TestFolder folder;
  SavedSession saved;
  ASSERT_TRUE(Ran(folder, saved));
  // The checks below compare with this: make sure it is the sheet meant.
  ASSERT_EQ(saved.displayTexts.count({kTotalColumn, kChangedRow}), 1u);
  EXPECT_EQ(saved.displayTexts.at({kTotalColumn, kChangedRow}).number,
            ExpectedTotal(kChangedRow));
  ASSERT_EQ(saved.displayTexts.count({1, 1}), 1u);
  EXPECT_EQ(saved.displayTexts.at({1, 1}).text, "Item");
  EXPECT_EQ(peer_sheets::Differences(saved.values, saved.displayTexts, "the area", "shown"),
            std::vector<std::string>{})
      << "every cell shows its value";
  for (const fs::path& file : {saved.text, saved.sylk, saved.page}) {
    EXPECT_TRUE(fs::exists(file)) << file;
  }
}

// Each saved file as each program reads it: the area's values and display
// texts, which are the same cells here (the test above).
struct Reading {
  const char* name;
  fs::path SavedSession::*file;
  std::vector<std::string> (*gnumeric)(const fs::path&, const fs::path&);
  const char* libreOfficeFilter;
  bool page;  // the programs' texts trimmed of the page's spaces
};

const Reading kReadings[] = {
    {"tab text", &SavedSession::text, peer_programs::GnumericTabTextToXml,
     peer_programs::kLibreOfficeTabText, false},
    {"SYLK", &SavedSession::sylk, peer_programs::GnumericSylkToXml,
     peer_programs::kLibreOfficeSylk, false},
    {"web page", &SavedSession::page, peer_programs::GnumericHtmlToXml,
     peer_programs::kLibreOfficeHtml, true},
};

TEST(DemoSession, GnumericReadsEverySavedFileCellForCell) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kGnumeric);
  TestFolder folder;
  SavedSession saved;
  ASSERT_TRUE(Ran(folder, saved));
  for (const Reading& reading : kReadings) {
    SCOPED_TRACE(reading.name);
    const fs::path& file = saved.*reading.file;
    const fs::path workbook = fs::path(file).concat(".gnumeric");
    const peer_programs::RunResult run = external_checks::RunGnumeric(
        reading.gnumeric(file, workbook), folder, file.filename().string() + ".log");
    ASSERT_TRUE(external_checks::Converted(run, workbook));
    PeerSheet gnumeric;
    ASSERT_TRUE(external_checks::ReadGnumericWorkbook(workbook, gnumeric));
    if (reading.page) gnumeric = external_checks::TrimmedPage(gnumeric);
    EXPECT_TRUE(external_checks::SameCells(saved.values, gnumeric, "Gnumeric", workbook, folder));
    EXPECT_TRUE(
        external_checks::SameCells(saved.displayTexts, gnumeric, "Gnumeric", workbook, folder));
  }
}

TEST(DemoSession, LibreOfficeReadsEverySavedFileCellForCell) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kLibreOffice);
  TestFolder folder;
  SavedSession saved;
  ASSERT_TRUE(Ran(folder, saved));
  for (const Reading& reading : kReadings) {
    SCOPED_TRACE(reading.name);
    const external_checks::LibreOfficeResult result = external_checks::ConvertWithLibreOffice(
        reading.libreOfficeFilter, saved.*reading.file, folder);
    ASSERT_TRUE(external_checks::Converted(result.run, result.flatOds));
    PeerSheet libreOffice;
    ASSERT_TRUE(external_checks::ReadLibreOfficeSheet(result.flatOds, libreOffice));
    if (reading.page) libreOffice = external_checks::TrimmedPage(libreOffice);
    EXPECT_TRUE(external_checks::SameCells(saved.values, libreOffice, "LibreOffice",
                                           result.flatOds, folder));
    EXPECT_TRUE(external_checks::SameCells(saved.displayTexts, libreOffice, "LibreOffice",
                                           result.flatOds, folder));
  }
}

TEST(DemoSession, TheDocumentReopenedThroughTheOpenCommandShowsTheSameArea) {
  TestFolder folder;
  SavedSession saved;
  ASSERT_TRUE(Ran(folder, saved));
  const MappedDrive drive(kDrive, folder.Path());
  DemoWindow reopened;
  try {
    OpenByCommand(reopened, drive, saved.document, kOpenDocument);
  } catch (const ScriptFailure& failure) {
    FAIL() << failure.message;
  }
  ASSERT_NE(reopened.Area().GetDocumentFile(), nullptr) << "the document is adopted";
  const std::string document = (folder / "session.TAD").string();
  EXPECT_EQ(peer_sheets::Differences(saved.values, peer_sheets::ExpectedValues(reopened.Area(), {}),
                                     "the open command", document),
            std::vector<std::string>{});
  EXPECT_EQ(peer_sheets::Differences(saved.displayTexts,
                                     peer_sheets::ExpectedDisplayTexts(reopened.Area()),
                                     "the open command", document),
            std::vector<std::string>{});
}

}  // namespace

}  // namespace demo_session_test
