/*
 * Exercises the module calls end to end against small module files built from a byte array, and
 * against the built-in libraries. File tests write an image into a temporary folder, load it by
 * path, then go from FindResourceA to a locator, from LoadResource to a data handle and from
 * LockResource to the bytes. Loaded modules, the last error and the presence switch outlive a
 * single test, so tests free what they load and put the switch back. Some checks on the loaded
 * module count expect zero and would fail if an earlier test kept a reference.
 */
#include "platform/win32/FileSystem.h"
#include "platform/win32/Modules.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/win32/ErrorCodes.h"

namespace w32 {

namespace modules_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Types XMNU and TEXT; XMNU holds MAIN, "abc" and 128; TEXT holds 7 (empty).
// Written out of order on purpose.
const Bytes kModule = {
    'S',
    'P',
    'M',
    'D',
    1,
    0,
    4,
    0,
    // XMNU 128: {9}
    1,
    4,
    'X',
    'M',
    'N',
    'U',
    0,
    128,
    0,
    1,
    0,
    0,
    0,
    9,
    // TEXT 7: no data
    1,
    4,
    'T',
    'E',
    'X',
    'T',
    0,
    7,
    0,
    0,
    0,
    0,
    0,
    // XMNU "abc": {1, 2}
    1,
    4,
    'X',
    'M',
    'N',
    'U',
    1,
    3,
    'a',
    'b',
    'c',
    2,
    0,
    0,
    0,
    1,
    2,
    // XMNU "MAIN": "xyz"
    1,
    4,
    'X',
    'M',
    'N',
    'U',
    1,
    4,
    'M',
    'A',
    'I',
    'N',
    3,
    0,
    0,
    0,
    'x',
    'y',
    'z',
};

// Gives each test a fresh folder. A module file is known by its path, so a file of the same name
// in another test cannot be taken for one already loaded.
class Win32ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "Win32Modules-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Answers the full path, ready for LoadLibraryA. The stream is closed when the function returns,
  // so the bytes are in the file before a caller loads it; writing the same name again replaces
  // the old content.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string folder_;
};

// Copies the bytes out, so the result stays usable after the module is unloaded. Empty data and an
// unknown locator both lead to a null address and thus to an empty result; tests that care which
// it was check the size or the error themselves.
Bytes Data(HMODULE module, HRSRC locator) {
  const DWORD size = SizeofResource(module, locator);
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, locator)));
  if (!data) return {};
  return Bytes(data, data + size);
}

// Turns a key into one comparable text: id 128 becomes "#128", while a text key stays in the
// spelling the module reports.
std::string Describe(const ResourceKey& key) {
  if (const auto* id = std::get_if<uint16_t>(&key)) {
    std::string text(1, '#');
    text += std::to_string(*id);
    return text;
  }
  return std::get<std::string>(key);
}

TEST_F(Win32ModulesTest, FindsResourcesByNameOrId) {
  const HMODULE module = LoadLibraryA(Write("strings.mod", kModule).c_str());
  ASSERT_NE(module, 0u);
  // Name comes before type, the argument order of FindResourceA; both are ResourceKey, so swapping
  // them would still compile.
  struct Case {
    ResourceKey name;
    ResourceKey type;
    Bytes data;
  };
  const Case kCases[] = {
      {std::string("MAIN"), std::string("XMNU"), {'x', 'y', 'z'}},
      {std::string("main"), std::string("xmnu"), {'x', 'y', 'z'}},  // case does not count
      {uint16_t{128}, std::string("XMNU"), {9}},
      {std::string("#128"), std::string("XMNU"), {9}},  // "#" and digits name an id
      {std::string("ABC"), std::string("XMNU"), {1, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c.name));
    const HRSRC locator = FindResourceA(module, c.name, c.type);
    ASSERT_NE(locator, 0u);
    EXPECT_EQ(FindResourceA(module, c.name, c.type), locator);  // always the same one
    EXPECT_EQ(Data(module, locator), c.data);
  }
  // A resource without data is still found. Only its size of 0 and its null address set it apart
  // from one with bytes.
  const HRSRC empty = FindResourceA(module, uint16_t{7}, std::string("TEXT"));
  EXPECT_EQ(SizeofResource(module, empty), 0u);
  EXPECT_EQ(LockResource(LoadResource(module, empty)), nullptr);
  EXPECT_EQ(FreeLibrary(module), 1);
}

TEST_F(Win32ModulesTest, MissingResourcesSayWhatIsMissing) {
  const HMODULE module = LoadLibraryA(Write("strings.mod", kModule).c_str());
  EXPECT_EQ(FindResourceA(module, std::string("NONE"), std::string("XMNU")), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // MAIN exists under XMNU, but the type is looked at first: with no type 6 in the module, the
  // error names the type and not the name.
  EXPECT_EQ(FindResourceA(module, std::string("MAIN"), uint16_t{6}), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  // A number far from the real handle stands for a module that was never loaded, which is reported
  // as a bad handle rather than as a missing resource.
  EXPECT_EQ(FindResourceA(module + 1000, std::string("MAIN"), std::string("XMNU")), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  FreeLibrary(module);
}

TEST_F(Win32ModulesTest, EnumeratesInAStableOrder) {
  const HMODULE module = LoadLibraryA(Write("strings.mod", kModule).c_str());
  std::vector<std::string> seen;
  // The lambda captures nothing, since only then does it convert to the plain function pointer.
  // The vector to fill travels through param instead.
  auto types = [](HMODULE, const ResourceKey& type, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(Describe(type));
    return 1;
  };
  EXPECT_EQ(EnumResourceTypesA(module, types, reinterpret_cast<LONG_PTR>(&seen)), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"TEXT", "XMNU"}));

  // Names in upper-case order, then ids upward.
  seen.clear();
  auto names = [](HMODULE, const ResourceKey&, const ResourceKey& name, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(Describe(name));
    return 1;
  };
  EXPECT_EQ(
      EnumResourceNamesA(module, std::string("XMNU"), names, reinterpret_cast<LONG_PTR>(&seen)), 1);
  // "abc" comes before "MAIN" because ABC sorts before MAIN; comparing the raw bytes would put the
  // capital M first. The id comes last although its record is the first in the file, and "abc"
  // keeps its own spelling.
  EXPECT_EQ(seen, (std::vector<std::string>{"abc", "MAIN", "#128"}));

  // Counts through param and answers TRUE on the first call (1 < 2) and FALSE on the second, so
  // the third name of XMNU must not be reached.
  auto stop = [](HMODULE, const ResourceKey&, const ResourceKey&, LONG_PTR param) -> BOOL {
    return ++*reinterpret_cast<int32_t*>(param) < 2;
  };
  int32_t calls = 0;
  EXPECT_EQ(
      EnumResourceNamesA(module, std::string("XMNU"), stop, reinterpret_cast<LONG_PTR>(&calls)), 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_ENUM_USER_STOP);
  // param is 0 here, which the callback would use as a vector address, so this also relies on no
  // callback being made for an unknown type.
  EXPECT_EQ(EnumResourceNamesA(module, std::string("NONE"), names, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  FreeLibrary(module);
}

TEST_F(Win32ModulesTest, RefusesMalformedModuleFiles) {
  // Overwrites bytes of a copy of the good module without changing its length. Offsets count from
  // the file's start: 4 is the version, 6 the count, 8 the first key's tag, 9 its length, and 17
  // the first data size, after a six-byte type key and a three-byte name key.
  auto with = [](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes out = kModule;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
  };
  Bytes trailing = kModule;
  trailing.push_back(0);
  // The count has to grow with the added record; left at 4, the file would be refused for trailing
  // bytes and the duplicate check would not be reached. The lower-case "main" also shows that
  // duplicates are matched without regard to case.
  Bytes duplicate = kModule;
  duplicate[6] = 5;  // one record more: a second "MAIN" of XMNU
  duplicate.insert(duplicate.end(),
                   {1, 4, 'X', 'M', 'N', 'U', 1, 4, 'm', 'a', 'i', 'n', 0, 0, 0, 0});
  struct Case {
    const char* fault;
    Bytes bytes;
  };
  const std::vector<Case> kCases = {
      {"empty", {}},
      {"wrong magic", with(0, {'X'})},
      {"wrong version", with(4, {2})},
      {"count beyond the records", with(6, {5})},
      {"data beyond the end", with(17, {0xFF, 0xFF})},
      {"unknown key tag", with(8, {2})},
      {"empty name", with(9, {0})},
      {"trailing bytes", trailing},
      {"duplicate resource", duplicate},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fault);
    // Clears the error left by the previous case, so that each refusal has to set it anew.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA(Write("bad.mod", c.bytes).c_str()), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  }
  EXPECT_EQ(LoadLibraryA((folder_ + "/missing.mod").c_str()), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // A refused file must leave nothing registered, neither a module nor a reference.
  EXPECT_EQ(hooks::LoadedModuleCount(), 0u);
}

TEST_F(Win32ModulesTest, LoadingAgainCountsReferences) {
  const std::string path = Write("strings.mod", kModule);
  const HMODULE module = LoadLibraryA(path.c_str());
  EXPECT_EQ(LoadLibraryA(path.c_str()), module);
  // A different spelling of the same path has to reach the same module. This is the third
  // reference to it, which the three FreeLibrary calls below undo.
  EXPECT_EQ(LoadLibraryA((folder_ + "/./strings.mod").c_str()), module);
  const HMODULE builtIn = LoadLibraryA("msimg32");
  ASSERT_NE(builtIn, 0u);
  EXPECT_EQ(LoadLibraryA("MSIMG32.DLL"), builtIn);
  EXPECT_EQ(hooks::LoadedModuleCount(), 2u);
  // The callback would let the enumeration go on, so the 0 can only come from the module having no
  // resources.
  EXPECT_EQ(EnumResourceTypesA(
                builtIn, [](HMODULE, const ResourceKey&, LONG_PTR) -> BOOL { return 1; }, 0),
            0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);

  const HRSRC locator = FindResourceA(module, std::string("MAIN"), std::string("XMNU"));
  const HGLOBAL loaded = LoadResource(module, locator);
  // Taken once the locator and the data handle exist. Other live handles may be in the table, so
  // the check after unloading compares against this number and not against zero.
  const size_t handles = standin::Handles().LiveCount();
  EXPECT_EQ(FreeLibrary(module), 1);
  EXPECT_EQ(FreeLibrary(module), 1);
  EXPECT_EQ(Data(module, locator), (Bytes{'x', 'y', 'z'}));  // still loaded once
  EXPECT_EQ(FreeLibrary(module), 1);
  // Unloaded: the module, its locator and its loaded data are gone.
  EXPECT_EQ(standin::Handles().LiveCount(), handles - 3);
  EXPECT_EQ(SizeofResource(module, locator), 0u);
  EXPECT_EQ(LockResource(loaded), nullptr);
  // A fourth release has no load to match: the handle is gone, so it fails instead of counting
  // below zero.
  EXPECT_EQ(FreeLibrary(module), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(FreeLibrary(builtIn), 1);
  EXPECT_EQ(FreeLibrary(builtIn), 1);
  EXPECT_EQ(hooks::LoadedModuleCount(), 0u);
}

TEST_F(Win32ModulesTest, Advapi32ExportsTheSecurityCallsUntilATestRemovesIt) {
  const HMODULE advapi = LoadLibraryA("advapi32.dll");
  ASSERT_NE(advapi, 0u);
  const char* const kNames[] = {"AllocateAndInitializeSid",     "FreeSid",
                                "InitializeAcl",                "AddAccessAllowedAce",
                                "InitializeSecurityDescriptor", "SetSecurityDescriptorDacl",
                                "SetFileSecurityA"};
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    EXPECT_NE(GetProcAddress(advapi, name), nullptr);
  }
  // FARPROC carries no signature, so the pointer is cast to the call's own type first. Calling it
  // shows that the export works and is not merely non-null.
  const auto initialize = reinterpret_cast<InitializeSecurityDescriptorProc>(
      GetProcAddress(advapi, "InitializeSecurityDescriptor"));
  SECURITY_DESCRIPTOR descriptor;
  EXPECT_TRUE(initialize(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  EXPECT_EQ(GetProcAddress(advapi, "RegOpenKeyExA"), nullptr);
  EXPECT_EQ(FreeLibrary(advapi), 1);

  // Comes after the release, since switching the library off does not unload a module that is
  // already loaded.
  hooks::SetAdvapi32Present(false);
  EXPECT_EQ(LoadLibraryA("ADVAPI32"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The switch holds for the whole process; left off, later loads of advapi32 would fail.
  hooks::SetAdvapi32Present(true);
  EXPECT_EQ(hooks::LoadedModuleCount(), 0u);
}

}  // namespace

}  // namespace modules_test
}  // namespace w32
