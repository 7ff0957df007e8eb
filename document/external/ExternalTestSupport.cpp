/*
 * Fills sample sheets, writes them in the exchange formats, has Gnumeric or LibreOffice read the
 * files and compares the cells they found with the expected ones. A sheet goes from a Fill
 * function through its writer into a file; after the program's run, Converted checks that there is
 * output, a Read function parses it and SameCells compares. Converted belongs before the reading,
 * because an unreadable file reaches the parser as empty text. LibreOffice runs share one profile
 * folder per process, and LibreOfficeConversion keeps its results for the process, while
 * ConvertWithLibreOffice starts the program on every call.
 */
#include "document/external/ExternalTestSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/CellRectList.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "document/formats/ExchangeTestSupport.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/SheetArea.h"

namespace external_checks {
namespace {

namespace fs = std::filesystem;

const fs::path& OutputRoot() {
  static const fs::path root = SHEETPACK_EXTERNAL_OUTPUT;
  return root;
}

void Place(SheetArea& area, int32_t column, int32_t row, VValue* value) {
  area.SetCellContent(column, row, new ConstantContent(value), false);
}

// The built-in display format "0.00".
constexpr uint16_t kTwoDecimals = 2;

void PlaceWithAttributes(SheetArea& area, int32_t column, int32_t row, VValue* value,
                         const CellAttributes& own) {
  auto* content = new ConstantContent(value);
  // The content must be given the holder before this function releases it; afterwards the holder
  // is no longer this function's to use.
  auto* holder = new SharedAttributes(own);
  content->SetAttributes(holder);
  SharedAttributes::Release(holder);
  area.SetCellContent(column, row, content, false);
}

VUniHandleString* NewText(const char16_t* text) {
  auto* value = new VUniHandleString();
  value->SetFromUniCString(text);
  return value;
}

// Serves the writers that share this signature, with the flag fixed at false; HtmlOf passes true
// and so makes its own call.
std::string Written(SheetArea& area, void (SheetArea::*write)(VStream&, bool)) {
  return exchange_test::Written([&](VStream& out) { (area.*write)(out, false); });
}

// ---------------------------------------------------------------- LibreOffice

/// A profile of the process's own, removed when the process ends.
class LibreOfficeProfile {
 public:
  LibreOfficeProfile() {
    std::string pattern = (fs::temp_directory_path() / "SheetPackOffice-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so the pattern must be a writable string. On
    // failure path_ stays empty, which the callers test before they start LibreOffice.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~LibreOfficeProfile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still names it.
  LibreOfficeProfile(const LibreOfficeProfile&) = delete;
  LibreOfficeProfile& operator=(const LibreOfficeProfile&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// One row per input: where its file goes, how LibreOffice imports it, and the pair of functions
// that fill the sheet and turn it into bytes.
struct InputKind {
  LibreOfficeInput input;
  const char* file;
  /// Files with the same filter share a call, and a folder by this name.
  const char* filter;
  // Groups rows into one LibreOffice call and names the folder, "sylk" giving libreoffice-sylk.
  // Rows of one batch need different file stems, since the outputs share a folder and differ only
  // by stem.
  const char* batch;
  void (*fill)(SheetArea&);
  std::string (*write)(SheetArea&);
};

const InputKind kInputKinds[] = {
    {LibreOfficeInput::kValueSylk, "values.slk", peer_programs::kLibreOfficeSylk, "sylk",
     FillValueSheet, SylkOf},
    {LibreOfficeInput::kTabText, "tab-text.txt", peer_programs::kLibreOfficeTabText, "tab-text",
     FillTabTextSheet, TabTextOf},
    {LibreOfficeInput::kHtmlPage, "page.html", peer_programs::kLibreOfficeHtml, "html",
     FillHtmlSheet, HtmlOf},
};

/// The process's one profile, made on the first call and removed when
/// the process ends.
const LibreOfficeProfile& Profile() {
  static const LibreOfficeProfile profile;
  return profile;
}

/// Writes every file of the batch from its sheet and converts them in one
/// call; the results by input.
void RunBatch(const std::string& batch, std::map<LibreOfficeInput, LibreOfficeResult>& results) {
  const LibreOfficeProfile& profile = Profile();
  const fs::path folder = OutputRoot() / ("libreoffice-" + batch);
  std::error_code ignored;
  // Clears the results of an earlier process, since an old .fods left here would satisfy
  // Converted's check that the output exists.
  fs::remove_all(folder, ignored);
  fs::create_directories(folder / "in");
  fs::create_directories(folder / "out");
  std::vector<fs::path> files;
  std::string filter;
  std::vector<const InputKind*> kinds;
  for (const InputKind& kind : kInputKinds) {
    if (kind.batch != batch) continue;
    // A new session per row gives each sheet its own area. It also replaces gEnvironment until the
    // end of the iteration, so the bytes are written while it still lives.
    ExchangeSession session;
    kind.fill(session.Area());
    const fs::path file = folder / "in" / kind.file;
    peer_programs::WriteFile(file, kind.write(session.Area()));
    files.push_back(file);
    // The last matching row decides, which is right only while all rows of a batch name the same
    // filter.
    filter = kind.filter;
    kinds.push_back(&kind);
  }
  peer_programs::RunResult run;
  if (profile.Path().empty()) {
    run.output = "no temporary folder for LibreOffice's profile";
  } else {
    run = peer_programs::Run(
        peer_programs::LibreOfficeToFlatOds(filter, files, folder / "out", profile.Path()),
        folder / "soffice.log", peer_programs::kLibreOfficeTimeout);
  }
  for (const InputKind* kind : kinds) {
    // Every input of the batch gets the same run result and the path its output should have:
    // values.slk becomes out/values.fods. Entries are made after a failed run too, so the failure
    // is remembered and not tried again.
    results[kind->input] = {run, (folder / "out" / kind->file).replace_extension(".fods")};
  }
}

}  // namespace

namespace {

::testing::AssertionResult ReadWith(bool (*read)(std::string_view, peer_sheets::PeerSheet&,
                                                 std::string&),
                                    const fs::path& file, peer_sheets::PeerSheet& cells) {
  std::string error;
  // A file that cannot be read counts as empty text, leaving it to the parser to refuse it and
  // give the reason.
  if (read(peer_programs::ReadFile(file).value_or(""), cells, error)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << file << ": " << error;
}

}  // namespace

::testing::AssertionResult ReadGnumericWorkbook(const fs::path& workbook,
                                                peer_sheets::PeerSheet& cells) {
  return ReadWith(peer_sheets::ReadGnumericXml, workbook, cells);
}

::testing::AssertionResult ReadLibreOfficeSheet(const fs::path& flatOds,
                                                peer_sheets::PeerSheet& cells) {
  return ReadWith(peer_sheets::ReadFlatOds, flatOds, cells);
}

peer_sheets::PeerSheet TrimmedPage(const peer_sheets::PeerSheet& cells) {
  // U+00A0 in UTF-8 takes two bytes, so it is matched and cut as a pair.
  static const std::string kNoBreakSpace = "\xC2\xA0";
  peer_sheets::PeerSheet trimmed;
  for (const auto& [key, cell] : cells) {
    // Only texts are trimmed; cells of other kinds are copied as they are.
    if (cell.kind != peer_sheets::PeerCell::Kind::kText) {
      trimmed[key] = cell;
      continue;
    }
    std::string text = cell.text;
    // Each pass cuts at most one space from each end and the loop stops after a pass that cuts
    // nothing, so mixed runs go too. U+00A0, space, "x", space: the first pass leaves space and
    // "x", the second "x", the third ends the loop.
    for (bool cut = true; cut && !text.empty();) {
      cut = false;
      if (text.rfind(kNoBreakSpace, 0) == 0) {
        text.erase(0, kNoBreakSpace.size());
        cut = true;
      } else if (text.front() == ' ') {
        text.erase(0, 1);
        cut = true;
      }
      // The cut at the front may have emptied the text in this same pass, so the length is checked
      // again before the end is looked at.
      if (text.size() >= kNoBreakSpace.size() &&
          text.compare(text.size() - kNoBreakSpace.size(), kNoBreakSpace.size(),
                       kNoBreakSpace) == 0) {
        text.resize(text.size() - kNoBreakSpace.size());
        cut = true;
      } else if (!text.empty() && text.back() == ' ') {
        text.pop_back();
        cut = true;
      }
    }
    // A text made only of spaces is dropped, so it compares as an empty cell.
    if (!text.empty()) trimmed[key] = peer_sheets::PeerCell::Text(text);
  }
  return trimmed;
}

LibreOfficeResult ConvertWithLibreOffice(const std::string& filter, const fs::path& file,
                                         const TestFolder& folder) {
  LibreOfficeResult result;
  // A folder per file: the output takes the file's name without its extension.
  const fs::path out = folder / ("libreoffice-" + file.filename().string());
  // The folder is not emptied here; it starts empty because TestFolder clears its own at the start
  // of the test.
  fs::create_directories(out);
  if (Profile().Path().empty()) {
    result.run.output = "no temporary folder for LibreOffice's profile";
  } else {
    result.run = peer_programs::Run(
        peer_programs::LibreOfficeToFlatOds(filter, {file}, out, Profile().Path()),
        out / "soffice.log", peer_programs::kLibreOfficeTimeout);
  }
  // session.TXT, session.SLK and session.HTM all lead to the name session.fods, each in its own
  // folder.
  result.flatOds = (out / file.filename()).replace_extension(".fods");
  return result;
}

// With "0.00", "42.5" gives "42.50", and text that does not begin with a number gives "0.00". Any
// other format is appended in brackets, "5" with "0%" giving "5[0%]", so a test can see which
// format was asked for.
std::string ExchangeSession::FormatNumber(const std::string& text, const std::string& format) {
  if (format != "0.00") return text + "[" + format + "]";
  char formatted[64];
  std::snprintf(formatted, sizeof formatted, "%.2f", std::strtod(text.c_str(), nullptr));
  return formatted;
}

fs::path FixturePath(const std::string& name) { return fs::path(SHEETPACK_EXTERNAL_FIXTURES) / name; }

TestFolder::TestFolder() {
  // Null outside a running test, so a TestFolder can only be made inside one.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    // Parameterized tests have slashes in their names, which would make nested folders:
    // "Suite.Name/0" becomes "Suite.Name_0".
    if (c == '/') c = '_';
  }
  path_ = OutputRoot() / name;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  fs::create_directories(path_);
}

TestFolder::~TestFolder() {
  // Counts the failures recorded up to this moment; one reported after the folder is destroyed no
  // longer keeps it.
  if (::testing::Test::HasFailure()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void FillValueSheet(SheetArea& area) {
  area.InitNewDocument();
  Place(area, 1, 1, new VReal(1.0 / 3.0));
  Place(area, 2, 1, new VReal(1e20));
  Place(area, 3, 1, new VReal(-0.5));
  Place(area, 4, 1, new VReal(1.2345678901235e-05));
  // The semicolon separates the fields of a SYLK record, so it cannot stand in the file as a plain
  // character.
  Place(area, 1, 2, NewText(u"a;b"));
  // (2, 2) stays empty between values.
  Place(area, 3, 2, NewText(u"two\r\nlines"));
  Place(area, 4, 2, new VBoolean(true));
  Place(area, 1, 3, new VShort(-12345));
  // Within 32 bits, whose largest value is 2147483647, but far beyond 16.
  Place(area, 2, 3, new VLong(2000000000));
  Place(area, 3, 3, new VDate(VDateRecord{14, 12, 2026}));
  Place(area, 4, 3, NewText(u"say \"hi\""));
  // A text that would read as a number: the quotes keep it a text.
  Place(area, 1, 4, NewText(u"12"));
}

void FillTabTextSheet(SheetArea& area) {
  area.InitNewDocument();
  Place(area, 1, 1, NewText(u"x"));
  Place(area, 3, 1, NewText(u"\u00E9t\u00E9"));
  // (1, 2) stays empty, so this row begins with an empty field.
  Place(area, 2, 2, new VReal(12));
  Place(area, 3, 2, new VReal(-0.5));
  Place(area, 4, 2, NewText(u"last"));
  // Row 3 stays empty.
  Place(area, 1, 4, NewText(u"a b"));
}

void FillHtmlSheet(SheetArea& area) {
  area.InitNewDocument();
  Place(area, 2, 2, NewText(u"A&B"));
  Place(area, 3, 2, NewText(u"\u0416\u00E9"));
  Place(area, 4, 2, NewText(u"<x>"));
  Place(area, 2, 3, NewText(u"two\r\nlines"));
  // (3, 3) stays empty under a line.
  area.GetBorders().SetHorizontalRange(CellRect(3, 3, 3, 3), BorderSpec(2, 255, 0, 0));
  CellAttributes twoDecimals;
  twoDecimals.numericFormat = kTwoDecimals;
  // The stored value and the shown one differ here: 2/3 against 0.67 in two decimals.
  PlaceWithAttributes(area, 4, 3, new VReal(2.0 / 3.0), twoDecimals);
  Place(area, 1, 6, NewText(u"second"));
  PlaceWithAttributes(area, 2, 7, new VReal(42.5), twoDecimals);
  // Outside both ranges: the page leaves it out.
  Place(area, 6, 6, NewText(u"outside"));
  // The rectangles are left, top, right, bottom: columns 2 to 4 of rows 2 and 3, then columns 1
  // and 2 of rows 6 and 7. The text at (6, 6) shares a row with the second range but lies outside
  // its columns.
  area.GetOutputRanges().Append(CellRect(2, 2, 4, 3));
  area.GetOutputRanges().Append(CellRect(1, 6, 2, 7));
}

std::string SylkOf(SheetArea& area) { return Written(area, &SheetArea::WriteSylk); }
std::string TabTextOf(SheetArea& area) { return Written(area, &SheetArea::WriteText); }
std::string HtmlOf(SheetArea& area) {
  return exchange_test::Written([&](VStream& out) { area.WriteHtml(out, true); });
}

std::optional<int32_t> ReadSylkInto(SheetArea& area, const std::string& bytes) {
  VMemoryStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                   static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  std::optional<int32_t> raised;
  try {
    area.ReadSylk(in, 0, 0, true, true);
  } catch (const LumoLanguageErrorKind& error) {
    // Noted rather than returned at once, so that the stream is closed on this path too.
    // Exceptions of other types pass on to the caller.
    raised = error.kind;
  }
  in.CloseReading();
  return raised;
}

::testing::AssertionResult Converted(const peer_programs::RunResult& run, const fs::path& output) {
  // The status is judged first; a program can also end with status 0 without writing anything,
  // hence the separate look for the file.
  if (!run.Succeeded()) return ::testing::AssertionFailure() << run.Report();
  if (!fs::exists(output)) {
    return ::testing::AssertionFailure()
           << "it ended with status 0 but wrote no " << output << "; its output:\n"
           << (run.output.empty() ? std::string("(none)") : run.output);
  }
  return ::testing::AssertionSuccess();
}

peer_programs::RunResult RunGnumeric(const std::vector<std::string>& arguments,
                                     const TestFolder& folder, const std::string& logName) {
  return peer_programs::Run(arguments, folder / logName, peer_programs::kGnumericTimeout);
}

::testing::AssertionResult SameCells(const peer_sheets::PeerSheet& ours,
                                     const peer_sheets::PeerSheet& theirs,
                                     const std::string& program, const fs::path& theirFile,
                                     const TestFolder& folder) {
  const std::vector<std::string> lines =
      peer_sheets::Differences(ours, theirs, program, theirFile.filename().string());
  if (lines.empty()) return ::testing::AssertionSuccess();
  fs::path kept = theirFile;
  // Output outside the test's folder may be cleared by a later run, and a subfolder's file is
  // copied up as well. Overwriting lets a second comparison of the same file, values and then
  // display texts, fail without trouble.
  if (theirFile.parent_path() != folder.Path()) {
    kept = folder / theirFile.filename().string();
    std::error_code ignored;
    fs::copy_file(theirFile, kept, fs::copy_options::overwrite_existing, ignored);
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& line : lines) failure << line << "\n";
  return failure << program << "'s file is kept in " << kept.string();
}

const LibreOfficeResult& LibreOfficeConversion(LibreOfficeInput input) {
  // Entries are never erased and std::map does not move them on insertion, so the returned
  // reference stays valid while other inputs are added.
  static std::map<LibreOfficeInput, LibreOfficeResult> results;
  if (results.count(input) == 0) {
    for (const InputKind& kind : kInputKinds) {
      // Fills in the whole batch, so a later request for another input of it finds its result
      // without a new run.
      if (kind.input == input) RunBatch(kind.batch, results);
    }
  }
  return results.at(input);
}

}  // namespace external_checks
