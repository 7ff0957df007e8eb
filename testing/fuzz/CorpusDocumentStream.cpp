// The seeds of fuzz_document_stream are the other readers' seeds under the
// type that reaches their reader: each seed's own setup byte gives way to
// the type byte, which keeps the seed's edition where the setup named one.
#include "testing/fuzz/CorpusDocumentStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/NativeImage.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr char kTarget[] = "fuzz_document_stream";

// The target's type byte: the type's place in its list, plus 9 for a Lumo
// area.
enum TypePick : uint8_t {
  kTaloDocument = 0,
  kLumoDocument = 1,
  kTaloChunked = 2,
  kSylk = 3,
  kText = 4,
  kMacText = 5,
  kWindowsText = 6,
  kHostReport = 7,
  kUnknownType = 8,
};
constexpr uint8_t kLumoArea = 9;

// The setup bytes of the targets whose seeds are taken.
constexpr uint8_t kLegacyLumoArea = 0x01;
constexpr uint8_t kTabTextType = 0x03;
constexpr uint8_t kTabTextTalo = 0x04;

/// A target's seeds by name, in name order; the kept findings stay with
/// their own target.
std::vector<std::pair<std::string, Bytes>> Seeds(const fs::path& root, const std::string& target) {
  std::vector<std::pair<std::string, Bytes>> seeds;
  for (const fs::directory_entry& entry : fs::directory_iterator(root / target)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.rfind("finding-", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) continue;
    seeds.emplace_back(name, std::move(bytes));
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds of %s to take for %s\n", target.c_str(), kTarget);
    std::exit(EXIT_FAILURE);
  }
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

void Write(const fs::path& root, const std::string& name, uint8_t pick, const Bytes& seed) {
  const fs::path folder = root / kTarget;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(pick));
  // The seed's own setup byte gives way to the type.
  out.write(reinterpret_cast<const char*>(seed.data()) + 1,
            static_cast<std::streamsize>(seed.size() - 1));
}

}  // namespace

void WriteDocumentStreamSeeds(const fs::path& root) {
  using native_test::fuzz_input::kPreviewFirst;
  for (const auto& [name, seed] : Seeds(root, "fuzz_native_document")) {
    // A stream is read from its start: a document behind a preview is a
    // field's, not a file's.
    if (seed[0] & kPreviewFirst) continue;
    const bool lumo = (seed[0] & native_test::fuzz_input::kLumoArea) != 0;
    Write(root, "native_" + name, lumo ? kLumoDocument + kLumoArea : kTaloDocument, seed);
  }
  for (const auto& [name, seed] : Seeds(root, "fuzz_legacy_document")) {
    const bool lumo = (seed[0] & kLegacyLumoArea) != 0;
    Write(root, "chunked_" + name, lumo ? kTaloChunked + kLumoArea : kTaloChunked, seed);
  }
  for (const auto& [name, seed] : Seeds(root, "fuzz_sylk")) {
    Write(root, "sylk_" + name, kSylk, seed);
    // The host answers a report with its definition: SYLK text either way.
    Write(root, "report_" + name, kHostReport + kLumoArea, seed);
  }
  for (const auto& [name, seed] : Seeds(root, "fuzz_tab_text")) {
    static constexpr uint8_t kByTextType[] = {kText, kMacText, kWindowsText, kWindowsText};
    const uint8_t pick = kByTextType[seed[0] & kTabTextType];
    Write(root, "text_" + name, (seed[0] & kTabTextTalo) ? pick : pick + kLumoArea, seed);
  }
  // A type no stream reads: nothing happens, whatever the bytes.
  for (const auto& [name, seed] : Seeds(root, "fuzz_native_document")) {
    if (name == "talo_contents") Write(root, "unknown_type_" + name, kUnknownType, seed);
  }
}

}  // namespace fuzzing
