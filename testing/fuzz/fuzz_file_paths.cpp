// Paths as people type them and documents store them, in the Windows
// character set: typed and untyped file items and an item made from a
// folder and a name are asked for their names, full paths and existence
// over a temporary root, and no path the file stand-in resolves may lead
// out of that root.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/strings/VHandleString.h"
#include "platform/win32/FileSystem.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kText = 0x54455854;  // 'TEXT'
constexpr uint32_t kTtxt = 0x74747874;  // 'ttxt'
// Longer than every limit of the file calls.
constexpr size_t kLongestInput = 4096;
constexpr int32_t kPathBuffer = 2048;

fs::path gRoot;

void RemoveRoot() {
  std::error_code ignored;
  fs::remove_all(gRoot, ignored);
}

/// Aborts when the stand-in resolves the path to a place outside the root.
void CheckStaysInside(const char* path) {
  const std::optional<fs::path> host = w32::HostPathOf(path);
  if (!host) return;
  const std::string resolved = host->lexically_normal().string();
  const std::string root = gRoot.string();
  if (resolved.compare(0, root.size(), root) != 0) {
    std::fprintf(stderr, "the path %s left the root: %s\n", path, resolved.c_str());
    std::abort();
  }
}

void Ask(VFileSystemItem& item) {
  VUniHandleString text;
  item.GetName(text);
  item.GetFullPathString(text);
  char path[kPathBuffer];
  if (item.GetFullPathCString(path, kPathBuffer, kWindowsCharset)) CheckStaysInside(path);
  VUniHandleString part;
  for (int32_t options = 0; options < 4; ++options)
    VFileSystemItem::ExtractFileName(text, part, options & 1, options & 2);
  VFileSystemItem::ExtractFolderPath(text, part);
  item.Exists();
  // The existence test may have taken a name the current folder knows.
  if (item.GetFullPathCString(path, kPathBuffer, kWindowsCharset)) CheckStaysInside(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  std::string pattern =
      (fs::temp_directory_path() / ("sheetpack_fuzz_paths." + std::to_string(getpid()))).string();
  gRoot = fs::weakly_canonical(pattern);
  fs::create_directories(gRoot / "C" / "Docs");
  fs::create_directories(gRoot / "M" / "a");
  w32::hooks::SetDriveRoot('C', (gRoot / "C").string());
  w32::hooks::SetDriveRoot('M', (gRoot / "M").string());
  w32::SetCurrentDirectoryA("M:\\a");
  fuzzing::StartEnvironmentWithFileTypeMap();
  std::atexit([] {
    delete gEnvironment;
    gEnvironment = nullptr;
    w32::hooks::ResetFileSystem();
    RemoveRoot();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_file_paths");
  if (size == 0) return 0;
  // The first byte splits the rest into a folder and a name.
  const size_t split = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  bytes = bytes.substr(0, std::min(bytes.find('\0'), kLongestInput));
  {
    VFileItem typed(bytes.c_str(), kText, kTtxt);
    Ask(typed);
    VFileItem untyped(bytes.c_str(), 0, 0);
    Ask(untyped);
  }
  const size_t at = std::min(split, bytes.size());
  VFolderItem folder(bytes.substr(0, at).c_str());
  Ask(folder);
  VUniHandleString name;
  name.SetFromWinCString(bytes.substr(at).c_str());
  VFileItem inFolder(folder, name, 0, 0);
  Ask(inFolder);
  return 0;
}
