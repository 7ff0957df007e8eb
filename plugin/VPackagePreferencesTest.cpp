#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/FileSystem.h"
#include "plugin/VPackage.h"
#include "testing/AllocationSweep.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vpackage_preferences_test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPackageType = 0x4E424E58;      // 'NBNX'
constexpr uint32_t kPreferencesType = 0x58505246;  // 'XPRF'
// Types for the test's own data, two of them so that a list can name one and the test can see what
// happens to the other.
constexpr uint32_t kTypeA = 0x54535441;            // 'TSTA'
constexpr uint32_t kTypeB = 0x54535442;            // 'TSTB'
constexpr int16_t kPackageId = 300;

// Where the host's preferences folder lies: drive P: is the test's folder.
constexpr char kFolderPath[] = "P:\\Prefs\\";
// Resource files are opened by the path without an extension, while the file on disk ends in .RSR.
// The first form is for VMacResourceFile, the second for calls that look at the disk itself.
constexpr char kPrefsPath[] = "P:\\Prefs\\TestPack Prefs";
constexpr char kPrefsFile[] = "P:\\Prefs\\TestPack Prefs.RSR";

/// An "XPRF" in the machine's order: version, count, then type and id range.
struct Entry {
  uint32_t type;
  // A first id of -1 asks for every resource of the type, as in {kTypeA, -1, 0}. Otherwise both
  // ends belong to the range: 1000 to 1005 takes in 1005.
  int16_t first;
  int16_t last;
};

// Builds the list byte by byte: one entry gives 4 + 2 + 8 = 14 bytes. A claimed count of zero or
// more is written in place of the real one, so that a test can make a list whose count disagrees
// with its data.
Bytes Template(int32_t version, const std::vector<Entry>& entries, int16_t claimed = -1) {
  Bytes out(6);
  const int16_t count = claimed >= 0 ? claimed : static_cast<int16_t>(entries.size());
  std::memcpy(out.data(), &version, 4);
  std::memcpy(out.data() + 4, &count, 2);
  for (const Entry& e : entries) {
    uint8_t bytes[8];
    std::memcpy(bytes, &e.type, 4);
    std::memcpy(bytes + 4, &e.first, 2);
    std::memcpy(bytes + 6, &e.last, 2);
    out.insert(out.end(), bytes, bytes + 8);
  }
  return out;
}

VUniStr255 Text(const char* text) {
  VUniStr255 string;
  string.SetFromWinCString(text);
  return string;
}

// Characters count from 1, so the loop runs up to and including the length. The cast to char is
// enough for the plain ASCII names used here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// The resource must be stored under the very id asked for. A failed assertion leaves only this
// helper, not the test that called it, so the test runs on with the failure recorded.
void Add(VResourceFile& file, uint32_t type, int16_t id, const char* name, const Bytes& data) {
  VUniStr255 text = Text(name);
  ASSERT_EQ(file.AddResource(type, id, &text, data.data(), static_cast<int32_t>(data.size())), id);
}

/// What a file holds of a resource: its name and data; none when absent.
struct Held {
  std::string name;
  Bytes data;
  // Lets whole vectors of ids and contents be compared in one EXPECT_EQ, where a wrong name counts
  // as much as wrong data.
  bool operator==(const Held&) const = default;
};

// Copies name and data out while the resource is locked, so the result stays valid after the file
// is closed. An absent resource gives nullopt, which differs from a resource that is there with no
// data.
std::optional<Held> Find(VResourceFile& file, uint32_t type, int16_t id) {
  const ResHandle resource = file.GetResource(type, id, nullptr);
  if (resource == kNoResHandle) return std::nullopt;
  Held held;
  VUniStr255 name;
  file.GetHandleName(name, resource);
  held.name = Narrow(name);
  const int32_t size = file.GetDataSize(resource);
  const auto* data = static_cast<const uint8_t*>(file.LockData(resource));
  if (data) held.data.assign(data, data + size);
  file.UnlockData(resource);
  file.ReleaseResourceHandle(resource);
  return held;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch.
void PrintTo(const Held& held, std::ostream* out) {
  *out << '"' << held.name << "\" {";
  // A uint8_t would go to the stream as a character; the cast prints its number.
  for (const uint8_t byte : held.data) *out << ' ' << static_cast<int>(byte);
  *out << " }";
}

/// Every resource of the type in the file by id: the id and what it holds.
std::vector<std::pair<int16_t, Held>> All(VResourceFile& file, uint32_t type) {
  std::vector<std::pair<int16_t, Held>> all;
  // Resource indexes start at 1. Each id comes from the file itself, which is why the result of
  // Find is dereferenced without a check.
  for (int16_t i = 1; i <= file.CountResources(type); ++i) {
    const int16_t id = file.GetIdByIndex(type, i);
    all.emplace_back(id, *Find(file, type, id));
  }
  // Sorted so that the expected lists need not depend on the order in which the file keeps its
  // resources.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

/// The stand-in host with its bridge, a folder of the test's own mapped as
/// drive P: holding the host's preferences folder, and a plug-in resource
/// file in memory whose package is "TestPack".
class PackageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in the string itself, so the pattern holds the real folder name
    // afterwards and each run gets a folder of its own.
    std::string pattern = (fs::temp_directory_path() / "SheetPackPkg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "Prefs");
    w32::hooks::SetDriveRoot('P', root_.string());
    host_.SetPreferencesFolder(kFolderPath);
  }
  // The order matters: the package goes first, while its resource file and session still exist.
  // The saved file is put back before the set is destroyed, so VPackage is not left pointing at a
  // dead set, and the memory image goes after the set built on it. Some tests call this by hand
  // between cases, so it must also work on a fixture that never got past SetUp, and leave the
  // members ready for another SetUp.
  void TearDown() override {
    package_.reset();
    if (set_) VPackage::SetResourceFile(saved_);
    set_.reset();
    if (image_) gMemoryManager->DisposeHandle(image_);
    image_ = 0;
    session_.reset();
    w32::hooks::ResetFileSystem();
    // With an error code, remove_all reports trouble without throwing, so a leftover file cannot
    // fail the test here.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  /// The bridge, as start-up makes it: from here on the host answers.
  void StartSession() { session_ = std::make_unique<HostSession>(host_); }
  /// Replaces the plug-in's resource file by a set in memory.
  void UseResourcesInMemory() {
    // The session must exist before the current resource file is read, since it is start-up that
    // finds the plug-in's own file. That file is kept in saved_ for TearDown to put back.
    if (!session_) StartSession();
    saved_ = VPackage::GetResourceFile();
    image_ = gMemoryManager->NewHandle(0, 0);
    set_ = std::make_unique<VMemoryResourceSet>(image_, true);
    VPackage::SetResourceFile(set_.get());
    // The name of this resource becomes the package's name, and from it comes the name of the
    // preferences file, "TestPack Prefs".
    Add(*set_, kPackageType, kPackageId, "TestPack", {0, 0});
  }
  // The fixture keeps ownership, so the reference is good only until package_ is reset, which
  // ReadPrefs does.
  VPackage& MakePackage() {
    package_ = std::make_unique<VPackage>(nullptr);
    return *package_;
  }

  /// Fills the preferences file on disk before the package opens it.
  void WritePrefs(const std::function<void(VResourceFile&)>& fill) {
    VUniStr255 path = Text(kPrefsPath);
    // Here true makes the file when it is missing. The file closes when this method returns, so
    // the package later opens what is on disk.
    VMacResourceFile file(path, true);
    ASSERT_TRUE(file.IsOpen());
    // Keeps lookups inside this file; otherwise they could find resources of other open files,
    // such as the plug-in's own.
    file.SetThisFileOnly(true);
    fill(file);
  }
  /// The preferences file as it stands on disk, once the package is gone.
  void ReadPrefs(const std::function<void(VResourceFile&)>& check) {
    // Destroying the package closes its preferences file first. Pointers from GetPreferencesFile
    // are dead from here on.
    package_.reset();
    VUniStr255 path = Text(kPrefsPath);
    // With false a missing file is not made, so the test fails at IsOpen instead of checking a
    // new, empty file.
    VMacResourceFile file(path, false);
    ASSERT_TRUE(file.IsOpen());
    file.SetThisFileOnly(true);
    check(file);
  }

  // Declared before the session that is built on it, so it is destroyed after it.
  standin::StandInHost host_;
  std::unique_ptr<HostSession> session_;
  std::unique_ptr<VMemoryResourceSet> set_;
  std::unique_ptr<VPackage> package_;
  fs::path root_;

 private:
  VResourceFile* saved_ = nullptr;
  VMemoryHandle image_ = 0;
};

// --- Refreshing the preferences file ---------------------------------------------------

using VPackagePreferences = PackageFilesTest;

// The plug-in's list has version 3, and only a lower version, or none that can be read, brings a
// refresh. A list of two bytes cannot hold the four-byte version and counts as older.
TEST_F(VPackagePreferences, TheFileIsRefreshedWhenItsListIsMissingOrOlder) {
  const Bytes wanted = Template(3, {{kTypeA, -1, 0}});
  struct Case {
    const char* name;
    bool fileExists;
    std::optional<Bytes> ownList;  // the preferences file's "XPRF"
    bool refreshed;
  };
  const Case kCases[] = {
      {"no file", false, std::nullopt, true},
      {"no list", true, std::nullopt, true},
      {"older", true, Template(2, {}), true},
      // The versions compare signed: all bits set is -1, not the newest.
      {"negative, so older", true, Template(-1, {}), true},
      {"too short to hold a version", true, Bytes{0, 0}, true},
      {"same version", true, Template(3, {}), false},
      {"newer", true, Template(4, {}), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // GoogleTest has already run SetUp once for the test. Taking that down and starting over gives
    // each case an empty folder and a fresh host.
    TearDown();
    SetUp();
    UseResourcesInMemory();
    Add(*set_, kPreferencesType, 128, "TestPack", wanted);
    Add(*set_, kTypeA, 128, "New", {1, 2, 3});
    Add(*set_, kTypeA, 129, "Two", {4});
    if (c.fileExists) {
      WritePrefs([&](VResourceFile& prefs) {
        // Its id, 500, differs from the plug-in's 128, so a refresh that only added the new list
        // would leave two and fail the count below.
        if (c.ownList) Add(prefs, kPreferencesType, 500, "TestPack", *c.ownList);
        Add(prefs, kTypeA, 128, "Old", {9});
        // The plug-in has no resource 200. A refresh of the whole type must remove it, and a file
        // left alone must still have it.
        Add(prefs, kTypeA, 200, "Stale", {8});
      });
    }

    ASSERT_NE(MakePackage().GetPreferencesFile(), nullptr);
    ReadPrefs([&](VResourceFile& prefs) {
      const std::vector<std::pair<int16_t, Held>> lists = All(prefs, kPreferencesType);
      ASSERT_EQ(lists.size(), 1u) << "one list, the old one replaced";
      EXPECT_EQ(lists[0].second.name, "TestPack");
      if (c.refreshed) {
        EXPECT_EQ(lists[0].second.data, wanted);
        // Every resource of the type, as the plug-in has them.
        EXPECT_EQ(All(prefs, kTypeA), (std::vector<std::pair<int16_t, Held>>{
                                          {128, {"New", {1, 2, 3}}}, {129, {"Two", {4}}}}));
      } else {
        EXPECT_EQ(lists[0].second.data, *c.ownList);
        EXPECT_EQ(All(prefs, kTypeA), (std::vector<std::pair<int16_t, Held>>{
                                          {128, {"Old", {9}}}, {200, {"Stale", {8}}}}));
      }
    });
  }
}

// The range is 1000 to 1005. Resource 1001 is in both files and is replaced; 1002 lies in the
// range but the plug-in has none, so it stays; 1005 is copied because the end belongs to the
// range. 999 keeps its old content and 1010 is not copied, both being outside.
TEST_F(VPackagePreferences, ARangedEntryReplacesOnlyWhatThePlugInHasInTheRange) {
  UseResourcesInMemory();
  Add(*set_, kPreferencesType, 128, "TestPack", Template(1, {{kTypeB, 1000, 1005}}));
  Add(*set_, kTypeB, 999, "below", {99});
  Add(*set_, kTypeB, 1001, "in", {1});
  Add(*set_, kTypeB, 1005, "last", {5});
  Add(*set_, kTypeB, 1010, "above", {10});
  WritePrefs([](VResourceFile& prefs) {
    Add(prefs, kTypeB, 999, "kept below", {0xA});
    Add(prefs, kTypeB, 1001, "replaced", {0xB});
    Add(prefs, kTypeB, 1002, "kept inside", {0xC});
  });

  ASSERT_NE(MakePackage().GetPreferencesFile(), nullptr);
  ReadPrefs([](VResourceFile& prefs) {
    EXPECT_EQ(All(prefs, kTypeB), (std::vector<std::pair<int16_t, Held>>{
                                      {999, {"kept below", {0xA}}},
                                      {1001, {"in", {1}}},
                                      {1002, {"kept inside", {0xC}}},
                                      {1005, {"last", {5}}},
                                  }));
  });
}

TEST_F(VPackagePreferences, ACountPastTheListsDataReadsOnlyTheEntriesItHolds) {
  UseResourcesInMemory();
  // Claims two entries; the second holds only its type.
  Bytes list = Template(1, {{kTypeA, -1, 0}}, 2);
  // The type alone is 4 bytes of an 8-byte entry, so the list is 6 + 8 + 4 = 18 bytes long where
  // two entries would need 22.
  const uint32_t partial = kTypeB;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&partial);
  list.insert(list.end(), bytes, bytes + 4);
  Add(*set_, kPreferencesType, 128, "TestPack", list);
  Add(*set_, kTypeA, 1, "a", {1});
  Add(*set_, kTypeB, 1, "b", {2});

  ASSERT_NE(MakePackage().GetPreferencesFile(), nullptr);
  ReadPrefs([&](VResourceFile& prefs) {
    // The list itself is copied byte for byte, with its wrong count and its cut-off entry; only
    // the reading of the entries stops early.
    EXPECT_EQ(Find(prefs, kPreferencesType, All(prefs, kPreferencesType).at(0).first)->data, list);
    EXPECT_EQ(prefs.CountResources(kTypeA), 1);
    EXPECT_EQ(prefs.CountResources(kTypeB), 0);
  });
}

TEST_F(VPackagePreferences, WithoutAListInThePlugInTheFileIsOpenedUnchanged) {
  UseResourcesInMemory();
  Add(*set_, kTypeA, 1, "a", {1});
  VResourceFile* prefs = MakePackage().GetPreferencesFile();
  ASSERT_NE(prefs, nullptr);
  // Without a list nothing is copied, not even the plug-in's resource of type A, yet the file is
  // still made on disk.
  EXPECT_EQ(prefs->CountResources(kPreferencesType), 0);
  EXPECT_EQ(prefs->CountResources(kTypeA), 0);
  EXPECT_TRUE(fs::is_regular_file(root_ / "Prefs" / "TestPack Prefs.RSR"));
}

TEST_F(VPackagePreferences, ThePlugInsOwnFileGivesAFreshFileItsList) {
  // The plug-in's resource file stays the one the bridge found current.
  StartSession();
  ASSERT_NE(VPackage::GetResourceFile(), nullptr);
  VPackage& package = MakePackage();
  // The name comes from the plug-in's real resource file this time, so the preferences file below
  // is "SheetPack Prefs".
  ASSERT_EQ(Narrow(package.GetName()), "SheetPack");
  ASSERT_NE(package.GetPreferencesFile(), nullptr);
  package_.reset();

  VUniStr255 path = Text("P:\\Prefs\\SheetPack Prefs");
  VMacResourceFile prefs(path, false);
  ASSERT_TRUE(prefs.IsOpen());
  prefs.SetThisFileOnly(true);
  const std::vector<std::pair<int16_t, Held>> lists = All(prefs, kPreferencesType);
  ASSERT_EQ(lists.size(), 1u) << "the lookup in the new file must not find the plug-in's list";
  EXPECT_EQ(lists[0].second.name, "SheetPack");
  EXPECT_EQ(lists[0].second.data, Template(1, {})) << "version 1, nothing listed";
}

TEST_F(VPackagePreferences, TheFileIsOpenToEveryUser) {
  UseResourcesInMemory();
  ASSERT_NE(MakePackage().GetPreferencesFile(), nullptr);
  const std::optional<w32::hooks::FileAccess> access = w32::hooks::AccessOf(kPrefsFile);
  ASSERT_TRUE(access);
  ASSERT_EQ(access->grants.size(), 1u);
  EXPECT_TRUE(access->grants[0].everyone);
  // Compared for equality, so a wider mask would fail as well as a narrower one.
  EXPECT_EQ(access->grants[0].mask, w32::GENERIC_READ | w32::GENERIC_WRITE);
}

TEST_F(VPackagePreferences, WithoutAFolderThereIsNoFileAndTheNextCallTriesAgain) {
  host_.SetPreferencesFolder("P:\\Gone\\");
  UseResourcesInMemory();
  Add(*set_, kPreferencesType, 128, "TestPack", Template(1, {}));
  VPackage& package = MakePackage();
  EXPECT_EQ(package.GetPreferencesFile(), nullptr);
  // The package must not make the host's preferences folder itself when it is missing.
  EXPECT_FALSE(fs::exists(root_ / "Gone"));

  fs::create_directory(root_ / "Gone");
  // The same package is asked again: a failed open is not remembered, and the later one also does
  // the refresh, as the copied list shows.
  VResourceFile* prefs = package.GetPreferencesFile();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->CountResources(kPreferencesType), 1);
}

TEST_F(VPackagePreferences, WithoutAnAnswerFromTheHostThereIsNoFile) {
  UseResourcesInMemory();
  host_.FailSelector(-115, 1);
  EXPECT_EQ(MakePackage().GetPreferencesFile(), nullptr);
  // The folder is there and could take a file, so the null result comes from the host's failed
  // answer alone, and nothing may be left on disk.
  EXPECT_TRUE(fs::is_empty(root_ / "Prefs"));
}

TEST_F(VPackagePreferences, OpeningAgainReplacesTheFileAlreadyOpen) {
  UseResourcesInMemory();
  VPackage& package = MakePackage();
  const size_t filesBefore = tbport::hooks::OpenFileChain().size();
  package.OpenPreferencesFile();
  auto* first = dynamic_cast<VMacResourceFile*>(package.GetPreferencesFile());
  ASSERT_NE(first, nullptr);
  const int16_t firstNumber = first->GetFileNumber();
  package.OpenPreferencesFile();
  auto* second = dynamic_cast<VMacResourceFile*>(package.GetPreferencesFile());
  ASSERT_NE(second, nullptr);
  // File numbers are not reused: a new one shows the first was closed.
  EXPECT_NE(second->GetFileNumber(), firstNumber);
  // Two opens add just one file to the chain, so the second open did not leave the first one
  // behind.
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), filesBefore + 1);

  // Still open under the package: deleting the first did not close it.
  VResourceFile* prefs = package.GetPreferencesFile();
  ASSERT_NE(prefs, nullptr);
  // Writing through the pointer and then reading from disk proves that the second file works, not
  // just that it is listed as open.
  Add(*prefs, kTypeA, 7, "after", {7});
  ReadPrefs([](VResourceFile& file) { EXPECT_EQ(Find(file, kTypeA, 7), (Held{"after", {7}})); });
}

/// Notes, at start-up, whether the preferences file was there already.
class StartingPackage : public VPackage {
 public:
  StartingPackage() : VPackage(nullptr) {}
  bool Startup() override {
    prefsAtStartup.push_back(w32::GetFileAttributesA(kPrefsFile) != w32::INVALID_FILE_ATTRIBUTES);
    return true;
  }
  // Holds one value for each call of Startup, so comparing it with {true} also fails when Startup
  // ran twice or not at all.
  std::vector<bool> prefsAtStartup;
};

TEST_F(VPackagePreferences, TheStartNoticesOpenTheFileBeforeStartup) {
  UseResourcesInMemory();
  for (const int32_t notice : {-1, -200}) {
    SCOPED_TRACE(notice);
    // Removes the file the previous notice left, so its presence at Startup has to come from this
    // round. In the first round there is none, which remove accepts.
    fs::remove(root_ / "Prefs" / "TestPack Prefs.RSR");
    StartingPackage package;
    package.Dispatch(notice, nullptr, nullptr);
    EXPECT_EQ(package.prefsAtStartup, std::vector<bool>{true});
  }
}

// A refresh short of memory either brings the file up whole or leaves it to
// be refreshed whole by the next open: never a current list over entries
// that were not copied.
TEST_F(VPackagePreferences, ARefreshShortOfMemoryIsDoneWholeByTheNextOpen) {
  UseResourcesInMemory();
  // Type A is replaced whole, while type B covers only ids 1 and 2. A complete refresh therefore
  // brings B's 1 from the plug-in and keeps the file's own 7.
  const Bytes wanted = Template(3, {{kTypeA, -1, 0}, {kTypeB, 1, 2}});
  Add(*set_, kPreferencesType, 128, "TestPack", wanted);
  Add(*set_, kTypeA, 128, "New", {1, 2, 3});
  Add(*set_, kTypeA, 129, "Two", {4});
  Add(*set_, kTypeB, 1, "B", {5});
  const std::vector<std::pair<int16_t, Held>> wantedA = {{128, {"New", {1, 2, 3}}},
                                                         {129, {"Two", {4}}}};
  const std::vector<std::pair<int16_t, Held>> wantedB = {{1, {"B", {5}}}, {7, {"Kept", {7}}}};
  const auto isWhole = [&](VResourceFile& prefs) {
    const std::vector<std::pair<int16_t, Held>> lists = All(prefs, kPreferencesType);
    return lists.size() == 1 && lists[0].second.data == wanted && All(prefs, kTypeA) == wantedA &&
           All(prefs, kTypeB) == wantedB;
  };
  const auto attempt = [&] {
    // Each attempt starts from the same old file, since the one before has left it refreshed.
    fs::remove(root_ / "Prefs" / "TestPack Prefs.RSR");
    WritePrefs([](VResourceFile& prefs) {
      Add(prefs, kPreferencesType, 500, "TestPack", Template(2, {}));
      Add(prefs, kTypeA, 128, "Old", {9});
      Add(prefs, kTypeB, 7, "Kept", {7});
    });
    VPackage& package = MakePackage();
    // Only the open runs between Begin and End, so the set-up before it and the check after it are
    // outside the sweep.
    allocsweep::Begin();
    const bool opened = package.OpenPreferencesFile();
    allocsweep::End();
    // A failed open must leave the file so that the next one, now with memory, refreshes it
    // completely. An open that reports success gets no second chance and must be whole already.
    if (!opened) {
      EXPECT_TRUE(package.OpenPreferencesFile()) << "the next open";
    }
    ReadPrefs([&](VResourceFile& prefs) { EXPECT_TRUE(isWhole(prefs)); });
    return opened;
  };
  for (const allocsweep::HeapPath path :
       {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
    SCOPED_TRACE(path == allocsweep::HeapPath::kChunked ? "chunked heap" : "current heap");
    const allocsweep::SweepResult result = allocsweep::Sweep(attempt, path);
    EXPECT_GT(result.failuresRefused, 0);
  }
}

// --- Shared resource files -------------------------------------------------------------

using VPackageSharedFiles = PackageFilesTest;

TEST_F(VPackageSharedFiles, OneKeyGivesOneFileUntilItsLastRelease) {
  UseResourcesInMemory();
  VPackage& package = MakePackage();
  const size_t filesBefore = tbport::hooks::OpenFileChain().size();
  VUniStr255 folder = Text("Layouts");

  VResourceFile* first = package.AcquireSharedResourceFile(5, folder);
  ASSERT_NE(first, nullptr);
  // The second call for key 5 returns the same file and counts as another user, so two releases
  // are needed before it closes.
  EXPECT_EQ(package.AcquireSharedResourceFile(5, folder), first);
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), filesBefore + 1);
  EXPECT_TRUE(fs::is_directory(root_ / "Prefs" / "Layouts")) << "the folder is made";
  EXPECT_TRUE(fs::is_regular_file(root_ / "Prefs" / "Layouts" / "Norvo.RSR"))
      << "named by the host's first text";
  EXPECT_TRUE(w32::hooks::AccessOf("P:\\Prefs\\Layouts\\Norvo.RSR"));

  package.ReleaseSharedResourceFile(first);
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), filesBefore + 1) << "one user left";
  // Adding a resource shows that the file can still be used after the first of the two releases.
  // After the second the pointer must not be used.
  Add(*first, kTypeA, 1, "still open", {1});
  package.ReleaseSharedResourceFile(first);
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), filesBefore);
}

TEST_F(VPackageSharedFiles, KeysShareNothingAndUnknownFilesAreIgnored) {
  UseResourcesInMemory();
  VPackage& package = MakePackage();
  VUniStr255 layouts = Text("Layouts");
  VUniStr255 bars = Text("Bars");
  VResourceFile* a = package.AcquireSharedResourceFile(1, layouts);
  VResourceFile* b = package.AcquireSharedResourceFile(2, bars);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);

  // The two calls that follow must change nothing. The set in memory is a real resource file but
  // was never acquired here, and it still belongs to the fixture.
  const size_t open = tbport::hooks::OpenFileChain().size();
  package.ReleaseSharedResourceFile(nullptr);
  package.ReleaseSharedResourceFile(set_.get());
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), open);
  package.ReleaseSharedResourceFile(a);
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), open - 1);
  // b is the package's still: deleting the package closes it.
  package_.reset();
  // One file fewer for the release of a, and one more for b, which was never released.
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), open - 2);
}

TEST_F(VPackageSharedFiles, NoFileWithoutAFolderOrAName) {
  struct Case {
    const char* name;
    const char* folder;  // the host's preferences folder
    const char* firstHostText;
  };
  const Case kCases[] = {
      {"preferences folder missing", "P:\\Gone\\", "Norvo"},
      {"no host text to name the file", kFolderPath, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The host is set up before UseResourcesInMemory starts the session, so the package never sees
    // the default folder or texts.
    host_.SetPreferencesFolder(c.folder);
    host_.SetHostTexts(c.firstHostText, "");
    UseResourcesInMemory();
    VPackage& package = MakePackage();
    VUniStr255 folder = Text("Layouts");
    EXPECT_EQ(package.AcquireSharedResourceFile(1, folder), nullptr);
    EXPECT_EQ(package.OpenFolderResourceFile(folder), nullptr);
    EXPECT_FALSE(fs::exists(root_ / "Gone"));
    const fs::path made = root_ / "Prefs" / "Layouts";
    // The subfolder may or may not have been made before the open failed; either will do, as long
    // as no file is left in it.
    EXPECT_TRUE(!fs::exists(made) || fs::is_empty(made));
  }
}

TEST_F(VPackageSharedFiles, AFolderResourceFileIsTheCallersOwn) {
  UseResourcesInMemory();
  VPackage& package = MakePackage();
  VUniStr255 folder = Text("Layouts");
  const size_t filesBefore = tbport::hooks::OpenFileChain().size();
  VResourceFile* file = package.OpenFolderResourceFile(folder);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsOpen());
  // No release call is involved: the caller deletes the file, and that closes it and takes it off
  // the chain.
  delete file;
  EXPECT_EQ(tbport::hooks::OpenFileChain().size(), filesBefore);
}

}  // namespace

}  // namespace vpackage_preferences_test
