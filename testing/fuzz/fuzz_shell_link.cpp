// Link files as they lie on a disk: the input is the content of M:\a.lnk
// and, after the place its first byte names, of M:\b.lnk, which the first
// may name. Both are asked whether they are links and resolved; whatever a
// chain of links leads to must be inside the temporary root, every link
// object must be released, and cycles must end.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "foundation/strings/VHandleString.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/Finds.h"
#include "platform/win32/ShellLinks.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPathBuffer = 2048;

fs::path gRoot;

void RemoveRoot() {
  std::error_code ignored;
  fs::remove_all(gRoot, ignored);
}

void PutFile(const char* name, const uint8_t* data, size_t size) {
  std::ofstream out(gRoot / "M" / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// Aborts when the item names a place outside the root.
void CheckStaysInside(VFileSystemItem& item) {
  char path[kPathBuffer];
  if (!item.GetFullPathCString(path, kPathBuffer, kWindowsCharset)) return;
  const std::optional<fs::path> host = w32::HostPathOf(path);
  if (!host) return;
  const std::string resolved = host->lexically_normal().string();
  if (resolved.compare(0, gRoot.string().size(), gRoot.string()) != 0) {
    std::fprintf(stderr, "the link led out of the root: %s\n", resolved.c_str());
    std::abort();
  }
}

void Ask(const char* path) {
  VFileItem link(path, 0, 0);
  link.IsShellLink();
  std::unique_ptr<VFileSystemItem> resolved(link.ResolveShellLink());
  if (resolved) CheckStaysInside(*resolved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  // The file stand-in's state is made now, so that it outlives the clean-up
  // registered below.
  w32::hooks::ResetFileSystem();
  const std::string folder =
      (fs::temp_directory_path() / ("sheetpack_fuzz_links." + std::to_string(getpid()))).string();
  gRoot = fs::weakly_canonical(folder);
  fs::create_directories(gRoot / "M" / "Folder");
  std::ofstream(gRoot / "M" / "file.txt") << "x";
  w32::hooks::SetDriveRoot('M', (gRoot / "M").string());
  // Items take their extensions from the plug-in's own file-type map; the
  // environment starts COM for the link objects.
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
  const fuzzing::LeakGuard guard("fuzz_shell_link");
  if (size == 0) return 0;
  const size_t split = std::min<size_t>(data[0], size - 1);
  PutFile("a.lnk", data + 1, split);
  PutFile("b.lnk", data + 1 + split, size - 1 - split);
  Ask("M:\\a.lnk");
  Ask("M:\\b.lnk");
  if (w32::hooks::LiveShellLinkCount() != 0 || w32::hooks::OpenSearchCount() != 0) {
    std::fprintf(stderr, "a link object or a search was left open\n");
    std::abort();
  }
  // The stand-in logs every file call; a long run needs none of them.
  w32::hooks::ClearFileCalls();
  return 0;
}
