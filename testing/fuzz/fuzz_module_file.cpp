// Module files of the module stand-in ("SPMD"): the file is loaded from
// disk, its resources enumerated and read through the module resource
// container, as the plug-in reads a module's resources.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/VModuleResourceFile.h"
#include "foundation/strings/VMacStr.h"
#include "platform/win32/Modules.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

// Together with the limit on ids this bounds the work for one input: at most 8 * 8 = 64 resources
// are visited, however many the file declares.
constexpr int32_t kMostTypes = 8;
constexpr int32_t kMostIds = 8;

std::string gModulePath;

// The arrays handed back are owned here and may be null; their positions count from 1, so both
// loops run up to and including Count().
void Walk(VResourceFile& file) {
  std::unique_ptr<VLongArray> types(file.GetResourceTypes());
  if (!types) return;
  for (int32_t t = 1; t <= types->Count() && t <= kMostTypes; ++t) {
    const uint32_t type = static_cast<uint32_t>(types->GetLong(t));
    std::unique_ptr<VIntegerArray> ids(file.GetResourceIds(type));
    std::unique_ptr<VTextArray> names(file.GetResourceNames(type));
    if (!ids) continue;
    for (int32_t i = 1; i <= ids->Count() && i <= kMostIds; ++i) {
      const int16_t id = ids->GetShort(i);
      const ResHandle resource = file.GetResource(type, id, nullptr);
      // Only the size depends on a handle being found; the name lookup and the release below run
      // for a missing resource too.
      if (resource != kNoResHandle) file.GetDataSize(resource);
      VMacStr255 name;
      file.GetResourceName(name, type, id);
      if (type == kStringListResource) {
        VTextArray list;
        file.GetStringList(id, list);
      }
      file.ReleaseResource(type, id);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  // The process id keeps fuzzers running side by side from overwriting each other's file.
  gModulePath = (std::filesystem::temp_directory_path() /
                 ("sheetpack_fuzz_module." + std::to_string(getpid()) + ".spm"))
                    .string();
  std::atexit([] { std::remove(gModulePath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_module_file");
  {
    // The scope closes the stream, so all bytes are flushed before the load; truncating drops what
    // a longer previous input left.
    std::ofstream file(gModulePath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const w32::HMODULE module = w32::LoadLibraryA(gModulePath.c_str());
  if (module == 0) return 0;
  {
    // The scope ends the resource file's life before FreeLibrary gives up the module it was built
    // on.
    VModuleResourceFile file(module);
    Walk(file);
  }
  w32::FreeLibrary(module);
  return 0;
}
