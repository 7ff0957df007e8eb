#pragma once

// What the exchange checks share: the sheets they write, each test's
// folder, and the runs of the other programs. A check that needs a program
// skips when the program is not on PATH.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "services/VEnvironment.h"
#include "testing/DocumentSession.h"
#include "testing/PeerPrograms.h"
#include "testing/PeerSheets.h"
#include "testing/host/StandInHost.h"

class SheetArea;

#define SKIP_WITHOUT_PROGRAM(program)                                         \
  do {                                                                        \
    if (!peer_programs::FindOnPath(program)) {                                \
      GTEST_SKIP() << (program) << " is not on PATH: the check does not run"; \
    }                                                                         \
  } while (false)

namespace external_checks {

/// An area in a document window on the stand-in host, with the session's
/// environment as the process's own while it lasts (the readers ask it for
/// the time when they schedule the window's command update). The host
/// formats numbers; this one knows the display format "0.00".
class ExchangeSession {
 public:
  ExchangeSession() : session_(host_), previous_(gEnvironment) {
    gEnvironment = &session_.Environment();
    host_.SetNumberFormatter(FormatNumber);
  }
  ~ExchangeSession() { gEnvironment = previous_; }
  ExchangeSession(const ExchangeSession&) = delete;
  ExchangeSession& operator=(const ExchangeSession&) = delete;

  SheetArea& Area() { return session_.Area(); }

 private:
  /// "0.00" as two decimals; any other format as the stand-in marks it.
  static std::string FormatNumber(const std::string& text, const std::string& format);

  standin::StandInHost host_;
  DocumentSession session_;
  VEnvironment* previous_;
};

/// The committed fixtures (document/external).
std::filesystem::path FixturePath(const std::string& name);

/// The running test's folder in the build tree, empty at the start; kept
/// when the test fails, so that the programs' output can be looked at,
/// removed when it passes.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// The sheet whose SYLK the other programs read: reals (1/3, 1E+20, -0.5,
/// 1.2345678901235E-05), texts with ";", with quotes and with a line break,
/// a text that reads as a number, a boolean, an empty cell between values,
/// a 16-bit and a 32-bit integer and a date.
void FillValueSheet(SheetArea& area);
/// The sheet whose tab text the other programs read: texts (é among them),
/// numbers, an empty cell inside a row, an empty row and rows of different
/// lengths.
void FillTabTextSheet(SheetArea& area);

/// The sheet whose HTML page the other programs read: two output ranges,
/// the first with "A&B", "Жé", "<x>", a text with a CR LF, an empty cell
/// with a line and a number shown with the display format "0.00"; the
/// second with a text and a number; and a text outside both.
void FillHtmlSheet(SheetArea& area);

/// The bytes the area's writers give, (1, 1) to the used extent; the page,
/// of the output ranges.
std::string SylkOf(SheetArea& area);
std::string TabTextOf(SheetArea& area);
std::string HtmlOf(SheetArea& area);
/// ReadSylk(stream, 0, 0, true, true) from the bytes' start: the error
/// kind raised, or none.
std::optional<int32_t> ReadSylkInto(SheetArea& area, const std::string& bytes);

/// The program ran, ended with status 0 and wrote the file; else a failure
/// with its exit status and output.
::testing::AssertionResult Converted(const peer_programs::RunResult& run,
                                     const std::filesystem::path& output);

/// Runs ssconvert with the arguments; its output goes beside the files in
/// the folder.
peer_programs::RunResult RunGnumeric(const std::vector<std::string>& arguments,
                                     const TestFolder& folder, const std::string& logName);

/// The cells agree; else one line per cell that differs, with the place
/// where the program's file is kept (copied into the test's folder when
/// it lies elsewhere).
::testing::AssertionResult SameCells(const peer_sheets::PeerSheet& ours,
                                     const peer_sheets::PeerSheet& theirs,
                                     const std::string& program,
                                     const std::filesystem::path& theirFile,
                                     const TestFolder& folder);

/// What LibreOffice made of one of the files it reads in this process.
struct LibreOfficeResult {
  peer_programs::RunResult run;
  /// The file it should have written.
  std::filesystem::path flatOds;
};

/// The files LibreOffice reads, by kind: every file of a kind is written
/// from its sheet and converted in one call, on the first request in the
/// process (starting the office costs seconds). Call it before the test
/// makes its own session: it makes a session of its own per sheet.
enum class LibreOfficeInput { kValueSylk, kTabText, kHtmlPage };
const LibreOfficeResult& LibreOfficeConversion(LibreOfficeInput input);

/// The program's file read into the cells: Gnumeric's XML workbook, or
/// LibreOffice's flat ODS document; else a failure naming the file and
/// why.
::testing::AssertionResult ReadGnumericWorkbook(const std::filesystem::path& workbook,
                                                peer_sheets::PeerSheet& cells);
::testing::AssertionResult ReadLibreOfficeSheet(const std::filesystem::path& flatOds,
                                                peer_sheets::PeerSheet& cells);

/// What a program read from an HTML page, without the U+00A0 (or the
/// space it became) at either end of its texts; a text left empty is no
/// cell.
peer_sheets::PeerSheet TrimmedPage(const peer_sheets::PeerSheet& cells);

/// One file converted by LibreOffice with the import filter, into a
/// folder of its own in the test's folder, on the process's profile.
LibreOfficeResult ConvertWithLibreOffice(const std::string& filter,
                                         const std::filesystem::path& file,
                                         const TestFolder& folder);

}  // namespace external_checks
