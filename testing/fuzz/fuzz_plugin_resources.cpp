// Resources the plug-in reads by their own layouts: the file-type map from
// 'FMAP' resources and the cursors from 'CURS' ones, each taken from a
// resource set holding the input as its data. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "services/VCursorManager.h"
#include "services/VFileTypeMap.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr uint32_t kCursorType = 0x43555253;  // 'CURS'
constexpr int16_t kResourceId = 300;
constexpr uint32_t kTextType = 0x54455854;    // 'TEXT'
constexpr uint32_t kExtension = 0x2E747874;   // '.txt'

void ReadFileTypeMap(VResourceFile& file) {
  VFileTypeMap map;
  map.Load(file);
  map.ExtensionOfType(kTextType);
  map.TypeOfExtension(kExtension);
  map.AliasOfType(kTextType);
}

void ShowCursor(VResourceFile& file) {
  SetPlugInResourceFile(&file);
  {
    VCursorManager cursors;
    cursors.SetCursor(kResourceId);
  }
  SetPlugInResourceFile(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_plugin_resources");
  fuzzing::InputCursor input(data, size);
  const bool cursor = (input.TakeByte() & 1) != 0;
  const std::vector<uint8_t> bytes = input.TakeRest();
  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    set.AddResource(cursor ? kCursorType : VFileTypeMap::kResourceType, kResourceId, nullptr,
                    bytes.data(), static_cast<int32_t>(bytes.size()));
    if (cursor) {
      ShowCursor(set);
    } else {
      ReadFileTypeMap(set);
    }
  }
  gMemoryManager->DisposeHandle(image);
  return 0;
}
