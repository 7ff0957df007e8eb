// A scripted session in the stand-in host, not in the real one, run
// through the document window's commands as a person runs them: a SYLK
// file Gnumeric wrote is opened into a Talo area, saved as a document,
// changed through the formula field with recalculation off, recalculated,
// styled as the host's routines style it, drawn, saved as text, SYLK and a
// web page, and closed with its changes saved. Run with --help for what it
// takes and writes.
//
// It exits 1 when a file cannot be written, when a cell shows something
// else than the demo computed itself, or when the saved document, opened
// in a second window, shows something else than the area; 2 for a usage
// error.

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellContent.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/strings/VHandleString.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/FileSystem.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/pictures/NewPictureData.h"
#include "testing/demo/CommandSession.h"
#include "testing/demo/RoutineDemo.h"
#include "testing/demo/SheetDemo.h"
#include "tools/bench/BenchEnvironment.h"

namespace {

using namespace sheet_demo;

[[noreturn]] void FailRun(const std::string& message) { throw ScriptFailure{message}; }

constexpr int kUsageError = 2;

// The drive the document is saved on: the image's folder.
constexpr char kDrive = 'D';

/// A path beside the image: its ".png" replaced by the extension, or the
/// extension added.
std::string PathBeside(const std::string& imagePath, const std::string& extension) {
  const std::string png = ".png";
  if (imagePath.size() > png.size() &&
      imagePath.compare(imagePath.size() - png.size(), png.size(), png) == 0) {
    return imagePath.substr(0, imagePath.size() - png.size()) + extension;
  }
  return imagePath + extension;
}

constexpr const char* kUsage =
    "usage: sheetdemo [--verbose] FOLDER/\n"
    "       sheetdemo [--verbose] NAME.png\n"
    "\n"
    "Opens a SYLK file written by Gnumeric in a spreadsheet area of a stand-in of\n"
    "its host, saves it as a document, changes a quantity through the formula field\n"
    "with recalculation off, recalculates, saves copies and closes the window, all\n"
    "through the window's commands, then opens the document again, and writes:\n"
    "  NAME.TAD   the document, saved as a person saves it\n"
    "  NAME.png   a picture of the document window\n"
    "  NAME.txt   the cells as tab-delimited text\n"
    "  NAME.slk   their values as SYLK\n"
    "  NAME.html  the area as an HTML page\n"
    "With a folder (one that exists, or a name ending in /, made when missing)\n"
    "NAME is FOLDER/demo. Then it starts the plug-in as its host does, opens the\n"
    "saved document and calls the host language's routines on it. At the end it\n"
    "prints each file it wrote with its size.\n"
    "\n"
    "  --verbose  also print each cell that shows a text (\"D2<TAB>1.5\") and each\n"
    "             routine called with its answer (\"routine 53: C8 \"3.625\"\")\n"
    "  -h, --help print this and exit\n";

/// The files written so far, in order, with their sizes.
class WrittenFiles {
 public:
  /// Writes the bytes; a failure names the file and the reason.
  void Write(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) FailRun("cannot write " + path + ": " + std::strerror(errno));
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!whole || !closed) {
      files_.push_back(path);  // what there is of it stays
      FailRun("cannot write " + path + ": " + std::strerror(whole ? errno : error));
    }
    files_.push_back(path);
  }
  /// A file that something else wrote.
  void Add(const std::string& path) { files_.push_back(path); }

  void Print(std::FILE* out, const char* heading) const {
    if (files_.empty()) return;
    std::fprintf(out, "%s\n", heading);
    for (const std::string& path : files_) {
      std::error_code error;
      const auto size = std::filesystem::file_size(path, error);
      std::fprintf(out, "  %s  %llu bytes\n", path.c_str(),
                   static_cast<unsigned long long>(error ? 0 : size));
    }
  }

 private:
  std::vector<std::string> files_;
};

/// The texts and numbers the cells must show, from what the script
/// entered; each mismatch is printed to stderr. True when all agree.
bool CheckCells(SheetArea& area) {
  bool good = true;
  auto expectText = [&](int32_t column, int32_t row, const std::string& expected) {
    const std::string shown = DisplayedText(area, column, row);
    if (shown == expected) return;
    std::fprintf(stderr, "sheetdemo: %s shows \"%s\", expected \"%s\"\n",
                 CellName(column, row).c_str(), shown.c_str(), expected.c_str());
    good = false;
  };
  // The number the cell holds, and the one its text shows, must both be
  // the one computed here.
  auto expectNumber = [&](int32_t column, int32_t row, double expected) {
    double value = 0;
    const bool number = area.GetLinkedValue(value, column, row);
    const std::string shown = DisplayedText(area, column, row);
    char* end = nullptr;
    const double read = std::strtod(shown.c_str(), &end);
    const bool readWhole = !shown.empty() && *end == '\0';
    if (number && value == expected && readWhole && read == expected) return;
    std::fprintf(stderr, "sheetdemo: %s holds %s and shows \"%s\", computed %g\n",
                 CellName(column, row).c_str(), number ? std::to_string(value).c_str() : "no number",
                 shown.c_str(), expected);
    good = false;
  };
  for (size_t i = 0; i < std::size(kTitles); ++i) {
    expectText(static_cast<int32_t>(i) + 1, 1, kTitles[i]);
  }
  for (size_t i = 0; i < std::size(kGoods); ++i) {
    const int32_t row = kFirstGoodsRow + static_cast<int32_t>(i);
    expectText(1, row, kGoods[i].item);
    expectNumber(2, row, ExpectedQuantity(row));
    expectNumber(3, row, kGoods[i].price);
    expectNumber(kTotalColumn, row, ExpectedTotal(row));
  }
  expectNumber(kTotalColumn, kSumRow, ExpectedSum());
  return good;
}

/// What each cell of the demo's rows and columns shows, and whether it
/// holds a formula, row by row.
struct Cells {
  std::vector<std::string> texts;
  std::vector<bool> formulas;
};

Cells CellsOf(SheetArea& area) {
  Cells cells;
  for (int32_t row = 1; row <= kRows; ++row) {
    for (int32_t column = 1; column <= kColumns; ++column) {
      VGridItem* item = area.GetCell(column, row);
      CellContent* content = item ? item->AsContent() : nullptr;
      cells.texts.push_back(DisplayedText(area, column, row));
      cells.formulas.push_back(content != nullptr && content->IsFormula());
    }
  }
  return cells;
}

/// Opens the saved document in a second document window, once the first
/// let its file go, and compares its cells with the ones saved; their
/// values must also be the ones computed here. Each difference is printed
/// to stderr.
bool ReopenMatches(const Cells& saved, const MappedDrive& drive, const std::string& path) {
  DocumentWindow second(SheetArea::kTaloWindowId);
  second.InitWithoutArea();
  SheetArea& opened = *second.GetArea();
  {
    // Opened as a person opens it: the open command, the file chosen.
    const PlugInResources resources;
    w32::hooks::ResetFileDialogs();
    w32::hooks::ScriptFileChoice(path, kOpenDocument);
    const bool done = second.DoCommand(nullptr, 102, 0);
    w32::hooks::ResetFileDialogs();
    if (!done) FailRun("the saved document " + drive.Real(path) + " was not opened");
  }
  if (opened.GetDocumentFile() == nullptr) FailRun("the opened document keeps no file");
  const Cells read = CellsOf(opened);
  bool same = true;
  for (size_t i = 0; i < saved.texts.size(); ++i) {
    if (read.texts[i] == saved.texts[i] && read.formulas[i] == saved.formulas[i]) continue;
    const auto column = static_cast<int32_t>(i % kColumns) + 1;
    const auto row = static_cast<int32_t>(i / kColumns) + 1;
    std::fprintf(stderr, "sheetdemo: %s%s shows \"%s\" opened, \"%s\" saved\n",
                 saved.formulas[i] ? "the formula " : "", CellName(column, row).c_str(),
                 read.texts[i].c_str(), saved.texts[i].c_str());
    same = false;
  }
  return CheckCells(opened) && same;
}

struct Options {
  bool verbose = false;
  std::string output;
};

/// Reads the arguments; an exit code when there is nothing to run.
std::optional<int> ReadArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      std::fputs(kUsage, stdout);
      return EXIT_SUCCESS;
    }
    if (argument == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (!argument.empty() && argument[0] == '-') {
      std::fprintf(stderr, "sheetdemo: unknown option %s\n%s", argv[i], kUsage);
      return kUsageError;
    }
    if (!options.output.empty()) {
      std::fprintf(stderr, "sheetdemo: one output only\n%s", kUsage);
      return kUsageError;
    }
    options.output = argument;
  }
  if (options.output.empty()) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  return std::nullopt;
}

/// The picture's path: NAME.png as given, or demo.png in a folder, which
/// is made when missing.
std::string ImagePath(const std::string& output) {
  namespace fs = std::filesystem;
  std::error_code error;
  const bool folder = output.back() == '/' || fs::is_directory(output, error);
  if (!folder) return output;
  fs::create_directories(output, error);
  if (error) FailRun("cannot make the folder " + output + ": " + error.message());
  return (fs::path(output) / "demo.png").string();
}

/// Where the demo writes: the picture, and the document on drive D.
struct Paths {
  std::string image;
  std::filesystem::path documentFolder;
  /// The document's path as the plug-in reads it, in the Windows
  /// character set.
  std::string document;
};

Paths PathsOf(const Options& options) {
  Paths paths;
  paths.image = ImagePath(options.output);
  const std::filesystem::path document = PathBeside(paths.image, ".tad");
  paths.documentFolder = std::filesystem::absolute(document).parent_path();
  paths.document = MappedDrive::PathOn(kDrive, w32::hooks::WindowsName(document.filename().string()));
  return paths;
}

/// Saves through the save-as command (or the web page's save), the name
/// typed in small letters; the file type writes its extension in capitals,
/// "demo.SLK", and the file is kept under the name the demo has always
/// written, "demo.slk".
void SaveAs(DemoWindow& demo, const MappedDrive& drive, const std::string& imagePath,
            int32_t filter, bool webPage, const std::string& written, const std::string& kept,
            WrittenFiles& files) {
  std::string typed = written;
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string name = std::filesystem::path(PathBeside(imagePath, typed)).filename().string();
  const std::string typedPath = drive.PathOf(w32::hooks::WindowsName(name));
  if (webPage) {
    SaveWebPage(demo, drive, typedPath);
  } else {
    SaveAsByCommand(demo, drive, typedPath, filter);
  }
  const std::string onDisk = PathBeside(imagePath, written);
  const std::string path = PathBeside(imagePath, kept);
  std::error_code error;
  if (onDisk != path) std::filesystem::rename(onDisk, path, error);
  if (error) FailRun("cannot rename " + onDisk + ": " + error.message());
  files.Add(path);
}

/// Runs the window session through the window's commands and writes its
/// files; false when a cell is not what the demo computed.
bool RunSession(const Options& options, const Paths& paths, WrittenFiles& files) {
  const std::string& imagePath = paths.image;
  // Mapped while the area holds its document file.
  const MappedDrive drive(kDrive, paths.documentFolder);
  DemoWindow demo;
  // The goods as Gnumeric wrote them: titles, numbers and formulas.
  OpenGnumericGoods(demo, drive);
  SheetArea& area = demo.Area();
  SaveAs(demo, drive, imagePath, kSaveAsDocument, false, ".TAD", ".TAD", files);
  ChangeWithRecalculationOff(demo);
  // The demo's field lies over the grid's top, where no bar makes room for
  // it: it goes before the picture is drawn.
  demo.LinkFormulaField().Show(false);
  StyleTitleRow(demo);
  bool good = CheckCells(area);

  demo.Draw();
  const std::vector<uint8_t> png = demo.Png();
  files.Write(imagePath, std::string(png.begin(), png.end()));

  SaveAs(demo, drive, imagePath, kSaveAsText, false, ".TXT", ".txt", files);
  SaveAs(demo, drive, imagePath, kSaveAsSylk, false, ".SLK", ".slk", files);
  SaveAs(demo, drive, imagePath, 0, true, ".HTM", ".html", files);
  const Cells saved = CellsOf(area);
  if (options.verbose) {
    for (int32_t row = 1; row <= kRows; ++row) {
      for (int32_t column = 1; column <= kColumns; ++column) {
        const std::string shown = DisplayedText(area, column, row);
        if (!shown.empty()) std::printf("%s\t%s\n", CellName(column, row).c_str(), shown.c_str());
      }
    }
  }
  // The window closes as a person closes it: asked, the changes are saved
  // into the document file.
  CloseSavingChanges(demo);
  return ReopenMatches(saved, drive, paths.document) && good;
}

int Run(int argc, char** argv) {
  Options options;
  if (const std::optional<int> exit = ReadArguments(argc, argv, options)) return *exit;
  WrittenFiles files;
  bool good = false;
  try {
    const Paths paths = PathsOf(options);
    {
      bench::Environment environment(FailRun);
      SetPictureValueMaker(&MakePictureValue);
      good = RunSession(options, paths, files);
      SetPictureValueMaker(nullptr);
    }
    // The plug-in starts as its host starts it, making what the window
    // session made for itself.
    const MappedDrive drive(kDrive, paths.documentFolder);
    const std::vector<std::string> steps = RunRoutineSession(paths.document);
    if (options.verbose) {
      for (const std::string& step : steps) std::printf("%s\n", step.c_str());
    }
  } catch (const ScriptFailure& failure) {
    SetPictureValueMaker(nullptr);
    std::fprintf(stderr, "sheetdemo: %s\n", failure.message.c_str());
    files.Print(stderr, "sheetdemo: written before the failure:");
    return EXIT_FAILURE;
  }
  files.Print(stdout, "sheetdemo wrote:");
  return good ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
