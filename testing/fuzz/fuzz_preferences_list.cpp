// The preferences list ("XPRF": a version, an entry count, then entries of
// a type and an id range) that decides whether the preferences file is
// brought up to the plug-in's: the plug-in's list and the file's own come
// from the input, with a few resources of the types the lists can name on
// either side. The package opens "<name> Prefs" in the stand-in host's
// preferences folder, compares the two versions and copies what the
// plug-in's list names.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/FileSystem.h"
#include "plugin/VPackage.h"
#include "testing/HostSession.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/host/StandInHost.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPackageType = 0x4E424E58;      // 'NBNX'
constexpr uint32_t kPreferencesType = 0x58505246;  // 'XPRF'
constexpr int16_t kPackageId = 300;
constexpr int16_t kListId = 128;
constexpr int16_t kOwnListId = 500;
constexpr char kPackageName[] = "FuzzPack";

// The host's preferences folder lies on drive P:, a folder of the process.
constexpr char kDrive = 'P';
constexpr char kFolderPath[] = "P:\\Prefs\\";
constexpr char kPrefsPath[] = "P:\\Prefs\\FuzzPack Prefs";

// The types the resources on either side take; a list names them by these
// codes (the dictionary has them).
constexpr uint32_t kResourceTypes[] = {
    0x54535441,  // 'TSTA'
    0x54535442,  // 'TSTB'
    kPreferencesType,
    kPackageType,
};
constexpr size_t kTypeCount = sizeof kResourceTypes / sizeof kResourceTypes[0];

// The first byte of the input.
enum Setup : uint8_t {
  kFileExists = 0x01,  // the preferences file is there before the package opens it
  kFileHasList = 0x02,  // and holds a list of its own
};

// Resources beyond these on either side add nothing.
constexpr uint8_t kMostResources = 8;

/// The stand-in host with its bridge and the folder of drive P:, made once
/// for the process; the folder goes at exit.
struct Environment {
  Environment() {
    host.SetStrict(false);
    std::string pattern = (fs::temp_directory_path() / "sheetpack-fuzz-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz_preferences_list: mkdtemp");
      std::exit(EXIT_FAILURE);
    }
    root = pattern;
    w32::hooks::SetDriveRoot(kDrive, root.string());
    host.SetPreferencesFolder(kFolderPath);
  }
  ~Environment() {
    w32::hooks::SetDriveRoot(kDrive, "");
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  standin::StandInHost host;
  HostSession session{host};
  fs::path root;
};

Environment& Env() {
  static Environment environment;
  return environment;
}

VUniStr255 Text(const char* text) {
  VUniStr255 string;
  string.SetFromWinCString(text);
  return string;
}

/// A chunk of the input: a 16-bit length and that many bytes.
std::vector<uint8_t> Chunk(fuzzing::InputCursor& input) { return input.TakeBytes(input.TakeBE16()); }

/// A few resources from the input: a count, then each a type index, an id
/// and its data.
void AddResources(VResourceFile& file, fuzzing::InputCursor& input) {
  const uint8_t count = input.TakeByte() % (kMostResources + 1);
  for (uint8_t i = 0; i < count; ++i) {
    const uint32_t type = kResourceTypes[input.TakeByte() % kTypeCount];
    const auto id = static_cast<int16_t>(input.TakeBE16());
    const std::vector<uint8_t> bytes = input.TakeBytes(input.TakeByte());
    file.AddResource(type, id, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  Env();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Environment& env = Env();
  // Each input starts from an empty preferences folder.
  std::error_code ignored;
  fs::remove_all(env.root / "Prefs", ignored);
  fs::create_directories(env.root / "Prefs", ignored);

  const fuzzing::LeakGuard guard("fuzz_preferences_list");
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const std::vector<uint8_t> list = Chunk(input);
  const std::vector<uint8_t> ownList = Chunk(input);

  VUniStr255 name = Text(kPackageName);
  if (setup & kFileExists) {
    VUniStr255 path = Text(kPrefsPath);
    VMacResourceFile prefs(path, true);
    if (prefs.IsOpen()) {
      prefs.SetThisFileOnly(true);
      if (setup & kFileHasList)
        prefs.AddResource(kPreferencesType, kOwnListId, &name, ownList.data(),
                          static_cast<int32_t>(ownList.size()));
      AddResources(prefs, input);
    }
  }

  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet plugIn(image, true);
    const uint8_t packageData[] = {0, 0};
    plugIn.AddResource(kPackageType, kPackageId, &name, packageData, sizeof packageData);
    plugIn.AddResource(kPreferencesType, kListId, &name, list.data(),
                       static_cast<int32_t>(list.size()));
    AddResources(plugIn, input);

    VResourceFile* const saved = GetPlugInResourceFile();
    SetPlugInResourceFile(&plugIn);
    {
      VPackage package(nullptr);
      package.GetPreferencesFile();
    }
    SetPlugInResourceFile(saved);
  }
  gMemoryManager->DisposeHandle(image);
  env.host.ClearCalls();
  return 0;
}
