// Resources the plug-in reads by their own layouts: the file-type map from
// 'FMAP' resources, the cursors from 'CURS' ones and the open and save
// dialogs' descriptions from 'FGET' and 'FPUT' ones, each taken from a
// resource set holding the input as its data. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "services/FileDialogs.h"
#include "services/VCursorManager.h"
#include "services/VEnvironment.h"
#include "services/VFileTypeMap.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr uint32_t kCursorType = 0x43555253;  // 'CURS'
constexpr uint32_t kOpenType = 0x46474554;    // 'FGET'
constexpr uint32_t kSaveType = 0x46505554;    // 'FPUT'
constexpr uint32_t kPictType = 0x50494354;    // 'PICT'
constexpr uint32_t kProbeAlias = 0x50524F42;  // 'PROB'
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

// The dialogs map types through the environment's map: one environment for
// the run, knowing two types.
VEnvironment& DialogEnvironment() {
  static VEnvironment* environment = [] {
    auto* made = new VEnvironment();
    made->AddFileType(kTextType, 0x54585400, 0);  // 'TXT\0'
    made->AddFileType(kPictType, 0x50435400, 0);  // 'PCT\0'
    gEnvironment = made;
    return made;
  }();
  return *environment;
}

/// The type the map would invent next: it tells the map's length.
uint32_t NextInvented(VEnvironment& environment) {
  const uint32_t type = environment.AddTypeForAlias(kProbeAlias);
  environment.RemoveFileType(type);
  return type;
}

void ReadDialogSpec(VResourceFile& file, bool save) {
  VEnvironment& environment = DialogEnvironment();
  const uint32_t before = NextInvented(environment);
  {
    std::unique_ptr<VFileDialogSpec> spec;
    if (save) {
      spec = std::make_unique<VSaveDialogSpec>(file, kResourceId);
    } else {
      spec = std::make_unique<VOpenDialogSpec>(file, kResourceId);
    }
    BuildSaveFilterText(*spec);
    BuildOpenFilterText(*spec);
    spec->GetChosenMainType();
    spec->GetChosenCompanion();
    if (VFileTypeFilter* first = spec->GetFilter(1)) spec->SelectFilterForType(first->GetMainType());
    spec->SelectFilterForType(kTextType);
    spec->GetChosenType();
  }
  // The description gives back every type it lent the map.
  if (NextInvented(environment) != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  // Made before the first input, so that its blocks count as no leak.
  DialogEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_plugin_resources");
  fuzzing::InputCursor input(data, size);
  const uint32_t kTypes[] = {VFileTypeMap::kResourceType, kCursorType, kOpenType, kSaveType};
  const uint32_t type = kTypes[input.TakeByte() & 3];
  const std::vector<uint8_t> bytes = input.TakeRest();
  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    set.AddResource(type, kResourceId, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (type == kCursorType) {
      ShowCursor(set);
    } else if (type == kOpenType || type == kSaveType) {
      ReadDialogSpec(set, type == kSaveType);
    } else {
      ReadFileTypeMap(set);
    }
  }
  gMemoryManager->DisposeHandle(image);
  return 0;
}
