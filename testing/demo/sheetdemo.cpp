// A scripted session in the stand-in host, not in the real one: a new Talo
// document in a document window is filled as the host's language routines
// fill an area (cell entries, the recalculation switch, attributes and
// borders), recalculated, and drawn.
//
//   sheetdemo IMAGE.png
//
// writes a PNG of the window to IMAGE.png and the area's cells, as the
// copy command puts them on the clipboard, tab-delimited to IMAGE.txt; it
// prints each cell that shows a text ("D2<TAB>1.5") and exits 1 when a
// cell shows something else than the demo computed itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/streams/PictureValueMaker.h"
#include "services/pictures/NewPictureData.h"
#include "testing/demo/SheetDemo.h"
#include "tools/bench/BenchEnvironment.h"

namespace {

using namespace sheet_demo;

[[noreturn]] void FailRun(const std::string& message) { throw ScriptFailure{message}; }

/// The text path beside the image: its ".png" replaced by ".txt", or
/// ".txt" added.
std::string TextPathFor(const std::string& imagePath) {
  const std::string png = ".png";
  if (imagePath.size() > png.size() &&
      imagePath.compare(imagePath.size() - png.size(), png.size(), png) == 0) {
    return imagePath.substr(0, imagePath.size() - png.size()) + ".txt";
  }
  return imagePath + ".txt";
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

    // The clipboard ends each row with a return; the file with a line end.
    std::string text = CopiedText(area);
    if (text.empty()) FailRun("the copy command put no text on the clipboard");
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    WriteFile(TextPathFor(imagePath), text);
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
