// The resource compiler's lexer, parser and compiler over outside source
// text, and the file it would write when the source compiles.
//
// A `file` field reads a file beside the source. The target works in a
// folder of its own holding one small file, and passes over inputs that
// could name a path outside it, so that no input reads the machine's files.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"
#include "tools/rescomp/ResourceCompiler.h"

namespace {

constexpr char kSourcePath[] = "fuzz.r";
constexpr char kDataFile[] = "data.bin";

bool MayLeaveTheFolder(const std::string& text) {
  if (text.find_first_of("/\\") == std::string::npos) return false;
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("file") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sheetpack_fuzz_rescomp." + std::to_string(getpid()));
  std::filesystem::create_directories(folder, error);
  if (error || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "fuzz_rescomp: cannot work in %s\n", folder.c_str());
    std::exit(EXIT_FAILURE);
  }
  std::ofstream(kDataFile, std::ios::binary) << std::string("\x01\x02\x03\x04\x05", 5);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (MayLeaveTheFolder(text)) return 0;
  const rescomp::CompileResult result = rescomp::CompileSources({{kSourcePath, text}});
  if (result.diagnostics.HasErrors()) return 0;
  rescomp::IdHeaderText(result.ids);
  std::string error;
  if (!tbport::format::CheckResourceFileLimits(result.image, &error)) return 0;
  tbport::format::ResourceFileImage decoded;
  if (!tbport::format::DecodeResourceFile(tbport::format::EncodeResourceFile(result.image),
                                          &decoded, &error)) {
    __builtin_trap();
  }
  return 0;
}
