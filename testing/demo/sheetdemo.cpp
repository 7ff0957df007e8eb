// A scripted session in the stand-in host, not in the real one: a new Talo
// document in a document window is filled as the host's language routines
// fill an area (cell entries, the recalculation switch, attributes and
// borders), recalculated, and drawn.
//
//   sheetdemo IMAGE.png
//
// writes a PNG of the window to IMAGE.png, the area's cells as
// tab-delimited text to IMAGE.txt and its values as SYLK to IMAGE.slk; it
// prints each cell that shows a text ("D2<TAB>1.5") and exits 1 when a
// cell shows something else than the demo computed itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/streams/VHandleStream.h"
#include "services/pictures/NewPictureData.h"
#include "testing/demo/SheetDemo.h"
#include "tools/bench/BenchEnvironment.h"

namespace {

using namespace sheet_demo;

[[noreturn]] void FailRun(const std::string& message) { throw ScriptFailure{message}; }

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

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) FailRun("cannot write " + path);
}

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

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sheetdemo IMAGE.png\n");
    return 2;
  }
  const std::string imagePath = argv[1];
  bench::Environment environment(FailRun);
  SetPictureValueMaker(&MakePictureValue);
  bool good = false;
  {
    DemoWindow demo;
    RunScript(demo);
    SheetArea& area = demo.Area();
    for (int32_t row = 1; row <= kRows; ++row) {
      for (int32_t column = 1; column <= kColumns; ++column) {
        const std::string shown = DisplayedText(area, column, row);
        if (!shown.empty()) std::printf("%s\t%s\n", CellName(column, row).c_str(), shown.c_str());
      }
    }
    good = CheckCells(area);

    demo.Draw();
    const std::vector<uint8_t> png = demo.Png();
    WriteFile(imagePath, std::string(png.begin(), png.end()));

    const std::string text = Written([&](VStream& out) { area.WriteText(out, false); });
    if (text.empty()) FailRun("the area wrote no text");
    WriteFile(PathBeside(imagePath, ".txt"), text);
    WriteFile(PathBeside(imagePath, ".slk"),
              Written([&](VStream& out) { area.WriteSylk(out, false); }));
  }
  SetPictureValueMaker(nullptr);
  return good ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const ScriptFailure& failure) {
    std::fprintf(stderr, "sheetdemo: %s\n", failure.message.c_str());
    return EXIT_FAILURE;
  }
}
