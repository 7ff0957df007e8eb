// A scripted session in the stand-in host, not in the real one: a new Talo
// document in a document window is filled as the host's language routines
// fill an area (cell entries, the recalculation switch, attributes and
// borders), recalculated, drawn, and saved as a person saves a new
// document. Run with --help for what it takes and writes.
//
// It exits 1 when a file cannot be written, when a cell shows something
// else than the demo computed itself, or when the saved document, opened
// in a second window, shows something else than the area; 2 for a usage
// error.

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
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "platform/win32/CommDlg.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/FileSystem.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/pictures/NewPictureData.h"
#include "testing/demo/RoutineDemo.h"
#include "testing/demo/SheetDemo.h"
#include "tools/bench/BenchEnvironment.h"

namespace {

using namespace sheet_demo;

[[noreturn]] void FailRun(const std::string& message) { throw ScriptFailure{message}; }

constexpr int kUsageError = 2;

// The drive the document is saved on: the image's folder.
constexpr char kDrive = 'D';
// The save dialog's first file type, the Talo document.
constexpr int32_t kDocumentFilter = 1;

/// The folder behind drive D while the object lives.
class MappedDrive {
 public:
  explicit MappedDrive(const std::filesystem::path& folder) : folder_(folder) {
    w32::hooks::SetDriveRoot(kDrive, folder.string());
  }
  ~MappedDrive() { w32::hooks::SetDriveRoot(kDrive, ""); }
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;

  static std::string PathOf(const std::string& fileName) {
    return std::string(1, kDrive) + ":\\" + fileName;
  }
  /// A text in the Windows character set as this machine's UTF-8, the
  /// drive's paths in it as the folder's: what a person knows of a file is
  /// where it is on this machine.
  std::string Real(const std::string& windowsText) const {
    std::string text = w32::hooks::HostName(windowsText);
    const std::string drive = PathOf("");
    const std::string folder = (folder_ / "").string();
    for (size_t at = 0; (at = text.find(drive, at)) != std::string::npos; at += folder.size()) {
      text.replace(at, drive.size(), folder);
      for (size_t name = at + folder.size(); name < text.size() && text[name] != '"'; ++name) {
        if (text[name] == '\\') text[name] = '/';
      }
    }
    return text;
  }

 private:
  std::filesystem::path folder_;
};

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

/// What the writer puts into a stream, as bytes.
template <typename Write>
std::string Written(Write write) {
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    write(out);
    out.CloseWriting(true);
  }
  std::string bytes(gMemoryManager->GetHandleSize(handle), '\0');
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

constexpr const char* kUsage =
    "usage: sheetdemo [--verbose] FOLDER/\n"
    "       sheetdemo [--verbose] NAME.png\n"
    "\n"
    "Fills a spreadsheet area in a stand-in of its host, recalculates it, saves it\n"
    "and opens it again, and writes what it made:\n"
    "  NAME.png   a picture of the document window\n"
    "  NAME.txt   the cells as tab-delimited text\n"
    "  NAME.slk   their values as SYLK\n"
    "  NAME.TAD   the document, saved as a person saves it\n"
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

/// The plug-in's own resource file, which the environment made current,
/// answers the save dialog and names the file types while the object
/// lives; the pane harness's fixtures stand in for it before and after.
class PlugInResources {
 public:
  PlugInResources() : file_(tbport::CurResFile()), previous_(GetPlugInResourceFile()) {
    SetPlugInResourceFile(&file_);
    // Without the map a document would be saved without its extension.
    gEnvironment->LoadFileTypeMap();
    if (!gEnvironment->IsKnownType(kTaloDocumentType)) {
      SetPlugInResourceFile(previous_);
      FailRun("the plug-in's resource file names no Talo document type");
    }
  }
  ~PlugInResources() { SetPlugInResourceFile(previous_); }
  PlugInResources(const PlugInResources&) = delete;
  PlugInResources& operator=(const PlugInResources&) = delete;

 private:
  VMacResourceFile file_;
  VResourceFile* previous_;
};

/// Saves the new document as a person does: Save, and the save dialog
/// answered with the file. What the plug-in said goes to stderr.
void SaveDocument(DemoWindow& demo, const MappedDrive& drive, const std::string& path) {
  const PlugInResources resources;
  w32::hooks::ResetFileDialogs();
  w32::hooks::ScriptFileChoice(path, kDocumentFilter);
  const size_t alerts = demo.Alerts().size();
  const bool saved = demo.Area().SaveDocument();
  const bool asked = w32::hooks::FileDialogCalls().size() == 1;
  w32::hooks::ResetFileDialogs();
  for (size_t i = alerts; i < demo.Alerts().size(); ++i) {
    // The host's alerts come in the Mac character set.
    VUniHandleString alert;
    alert.SetFromCString8(demo.Alerts()[i].c_str(), kMacCharset);
    std::string windows(static_cast<size_t>(alert.GetLength()) + 1, '\0');
    windows.resize(static_cast<size_t>(alert.GetChars8(
        reinterpret_cast<uint8_t*>(windows.data()), static_cast<int32_t>(windows.size()), kWindowsCharset)));
    std::fprintf(stderr, "sheetdemo: the plug-in says: %s\n", drive.Real(windows).c_str());
  }
  if (!asked) FailRun("saving a new document did not ask for its file");
  if (!saved) FailRun("the area was not saved as " + drive.Real(path));
  if (demo.Area().GetDocumentFile() == nullptr) FailRun("the saved area has no document file");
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
  try {
    opened.OpenDocumentByType(new VFileItem(path.c_str(), kTaloDocumentType, kSheetCreator),
                              kTaloDocumentType, false);
  } catch (const LumoLanguageErrorKind& error) {
    FailRun("the saved document " + drive.Real(path) + " does not open: error " +
            std::to_string(error.kind));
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
  paths.document = MappedDrive::PathOf(w32::hooks::WindowsName(document.filename().string()));
  return paths;
}

/// Runs the window session and writes its files; false when a cell is not
/// what the demo computed.
bool RunSession(const Options& options, const Paths& paths, WrittenFiles& files) {
  const std::string& imagePath = paths.image;
  // Mapped while the area holds its document file.
  const MappedDrive drive(paths.documentFolder);
  const std::string& documentPath = paths.document;
  DemoWindow demo;
  RunScript(demo);
  SheetArea& area = demo.Area();
  bool good = CheckCells(area);

  demo.Draw();
  const std::vector<uint8_t> png = demo.Png();
  files.Write(imagePath, std::string(png.begin(), png.end()));

  const std::string text = Written([&](VStream& out) { area.WriteText(out, false); });
  if (text.empty()) FailRun("the area wrote no text");
  files.Write(PathBeside(imagePath, ".txt"), text);
  files.Write(PathBeside(imagePath, ".slk"),
              Written([&](VStream& out) { area.WriteSylk(out, false); }));

  SaveDocument(demo, drive, documentPath);
  // The file types write the document's extension in capitals.
  files.Add(PathBeside(imagePath, ".TAD"));
  files.Write(PathBeside(imagePath, ".html"),
              Written([&](VStream& out) { area.WriteHtml(out, false); }));
  // The area holds its file open for writing, which keeps others from
  // opening it: it closes, as a person closes a document to open it
  // elsewhere.
  const Cells saved = CellsOf(area);
  if (options.verbose) {
    for (int32_t row = 1; row <= kRows; ++row) {
      for (int32_t column = 1; column <= kColumns; ++column) {
        const std::string shown = DisplayedText(area, column, row);
        if (!shown.empty()) std::printf("%s\t%s\n", CellName(column, row).c_str(), shown.c_str());
      }
    }
  }
  if (!area.CloseDocument(SheetArea::kTaloWindowId)) FailRun("the saved document did not close");
  if (area.GetDocumentFile() != nullptr) FailRun("the closed area keeps its file");
  return ReopenMatches(saved, drive, documentPath) && good;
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
    const MappedDrive drive(paths.documentFolder);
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
