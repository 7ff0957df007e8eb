// The seeds of fuzz_legacy_document: nothing in the system writes the older
// chunked document, so its images are built by hand (testing/LegacyImage.h),
// each with every chunk kind, and each must read: a refused seed means the
// images or the reader went wrong.
#include "testing/fuzz/CorpusLegacy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "sheet/SheetArea.h"
#include "testing/LegacyImage.h"
#include "testing/fuzz/FormulaFuzzArea.h"

namespace fuzzing {

namespace {

using legacy_test::ByteList;
using legacy_test::Document;

constexpr char kTarget[] = "fuzz_legacy_document";
// The target's setup byte.
constexpr uint8_t kLumoArea = 0x01;
constexpr uint8_t kHighResolution = 0x02;

/// Exits when the seed does not read in an area of the setup's edition.
void CheckReads(const ByteList& bytes, uint8_t setup, const std::string& name) {
  FormulaHost();
  SheetArea area(nullptr, (setup & kLumoArea) ? FormulaFuzzArea::kLumoWindowId
                                               : SheetArea::kTaloWindowId);
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  try {
    area.ReadLegacyDocument(in);
  } catch (const LumoLanguageErrorKind& error) {
    std::fprintf(stderr, "the legacy document image %s does not read: error %d\n", name.c_str(),
                 error.kind);
    std::exit(EXIT_FAILURE);
  }
  in.CloseReading();
  area.ResetToEmpty();
}

void Write(const std::filesystem::path& root, const std::string& name, uint8_t setup,
           const ByteList& document) {
  CheckReads(document, setup, name);
  const std::filesystem::path folder = root / kTarget;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(setup));
  out.write(reinterpret_cast<const char*>(document.data()),
            static_cast<std::streamsize>(document.size()));
}

}  // namespace

void WriteLegacyDocumentSeeds(const std::filesystem::path& root) {
  for (const int16_t version : {int16_t{15}, int16_t{14}, int16_t{8}}) {
    const Document document = legacy_test::EveryChunk(version);
    const std::string stem = "version" + std::to_string(version);
    Write(root, stem + "_mac", 0, document.Build(true));
    Write(root, stem + "_windows", kLumoArea | kHighResolution, document.Build(false));
  }
  Document empty;
  Write(root, "minimal_mac", 0, empty.Build(true));
  Document tail = legacy_test::EveryChunk(15);
  tail.header.length = Document::kPageBorderHeaderLength;
  tail.header.pageBorder = 0;
  Write(root, "page_border_windows", kHighResolution, tail.Build(false));
}

}  // namespace fuzzing
