/*
 * Runs VMacResourceFile on real files in temporary folders and on the porting layer's test hooks.
 * A test typically makes a container with Create, fills it with Add, then checks what the
 * container answers or, through StoredData, what the file on disk holds. Destroying a container is
 * often a step of the test: an owned file is written and closed, so a second Create of the same
 * name starts from disk. The current resource file, the open-file chain and the hooks are shared
 * by the process, so a test has to use up or switch off a hook it sets.
 */
#include "foundation/resources/VMacResourceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/VFileSystemItem.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceTestSupportPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GlobalMemory.h"

namespace vmac_resource_file_test {

namespace {

using namespace resource_test;
namespace fs = std::filesystem;

constexpr uint32_t kOtherType = 0x4F544852;  // OTHR

/// The bytes of a resource of the container.
Bytes DataOf(VResourceFile& file, ResHandle resource) {
  // The result is a copy, so it stays valid after the unlock. An empty resource returns before the
  // lock, which keeps memcpy away from null pointers.
  Bytes out(static_cast<size_t>(file.GetDataSize(resource)));
  if (out.empty()) return out;
  std::memcpy(out.data(), file.LockData(resource), out.size());
  file.UnlockData(resource);
  return out;
}

/// The stored bytes of a resource in the file on disk; empty when absent.
Bytes StoredData(const std::string& path, uint32_t type, int16_t id) {
  // Decodes the file itself and bypasses any open container, so changes not yet written do not
  // show. An undecodable file, an absent resource and a resource without data all come back empty,
  // so tests that expect bytes prove more than tests that expect none.
  tbport::format::ResourceFileImage image;
  if (!tbport::format::DecodeResourceFile(ReadFile(path), &image, nullptr)) return {};
  for (const auto& record : image.resources)
    if (record.type == type && record.id == id) return record.data;
  return {};
}

// The order of a directory walk is unspecified. The callers therefore compare folders with at most
// one entry, or one unchanged folder with itself.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// The folder is a member of the fixture, so it outlives the containers that are local to a test
// body and still write their files when they are destroyed.
class VMacResourceFileTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
  // folder path.
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }

  /// A new container on a new file of the folder.
  std::unique_ptr<VMacResourceFile> Create(const std::string& name) {
    // The flag true creates the file when it is missing; for a file that is there the same call
    // opens it with its resources, which the reopening tests rely on.
    VUniStr255 path = Text(folder_ / name);
    auto file = std::make_unique<VMacResourceFile>(path, true);
    // ASSERT macros return without a value and cannot be used in a function that returns one, so a
    // failed open is recorded here and the test goes on.
    EXPECT_TRUE(file->IsOpen());
    return file;
  }

  // The ASSERT ends only this helper, not the calling test. It compares the returned id with the
  // requested one, which also catches an add that fails with kNoResourceId.
  void Add(VResourceFile& file, uint32_t type, int16_t id, const Bytes& data,
           const char* name = nullptr) {
    // Built even when there is no name, so that the address passed below refers to an object that
    // lives through the call. Without a name AddResource gets null, not an empty string.
    VUniStr255 text = Text(name ? name : "");
    ASSERT_EQ(file.AddResource(type, id, name ? &text : nullptr, data.data(),
                               static_cast<int32_t>(data.size())),
              id);
  }

  TempFolder folder_;
};

// --- Opening ---------------------------------------------------------------------

TEST_F(VMacResourceFileTest, OpensUnderTheNamingRule) {
  struct Case {
    const char* name;
    const char* opened;
  };
  // An ending of at most three characters after the dot is replaced: Prefs.txt gives Prefs.RSR,
  // and Report. with its empty ending gives Report.RSR. A longer one stays, so Archive.2003
  // becomes Archive.2003.RSR. The rows with backslashes expect the whole string as one folder
  // entry, which holds only where the file system takes a backslash as an ordinary character.
  const Case kCases[] = {
      {"Data", "Data.RSR"},
      {"Data.rsr", "Data.RSR"},
      {"Prefs.txt", "Prefs.RSR"},
      {"Archive.2003", "Archive.2003.RSR"},
      {"Prefs.html", "Prefs.html.RSR"},
      {"C:\\x.y\\Prefs", "C:\\x.y\\Prefs.RSR"},
      {"x.y\\ab", "x.y\\ab.RSR"},  // the backslash comes before the dot
      {"Report.", "Report.RSR"},
      {"a.b", "a.RSR"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own folder, because the check below expects exactly one entry and several
    // rows lead to the same name.
    TempFolder folder;
    // Opening must not leave the new file as the current one, so the number is taken before and
    // compared after.
    const int16_t current = tbport::CurResFile();
    VUniStr255 path = Text(folder / c.name);
    VMacResourceFile file(path, true);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(tbport::CurResFile(), current);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{c.opened});
  }
}

TEST_F(VMacResourceFileTest, LongNamesGetTheExtensionOnlyWhenItFits) {
  struct Case {
    size_t length;
    const char* suffix;
    const char* added;
  };
  // The limit is 255 characters for the whole path. With 251 the four characters of .RSR just fit,
  // with 252 they would make 256 and the name stays as it is. In the last row cutting .txt leaves
  // 248, and the new ending brings it back to 252.
  const Case kCases[] = {
      {251, "", ".RSR"},
      {252, "", ""},
      {255, "", ""},
      {252, ".txt", ".RSR"},  // the cut name fits again
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.length << c.suffix);
    TempFolder folder;
    const std::string start = folder / "";
    const std::string suffix = c.suffix;
    // The filler makes up what the folder and the suffix leave of the wanted length. For 252 with
    // .txt and a folder part of 20 characters that is 228 times n.
    const std::string path =
        start + std::string(c.length - start.size() - suffix.size(), 'n') + suffix;
    ASSERT_EQ(path.size(), c.length);
    VUniHandleString name;
    name.SetFromWinCString(path.c_str());
    VMacResourceFile file(name, true);
    EXPECT_TRUE(file.IsOpen());
    // The expected file name starts from the path without its old suffix, since a short suffix is
    // cut before the new one is added.
    const std::string stem = suffix.empty() ? path : path.substr(0, path.size() - suffix.size());
    EXPECT_TRUE(fs::exists(stem + c.added));
  }
}

TEST_F(VMacResourceFileTest, OpensAnExistingFileUnderAnyOfItsNames) {
  // The returned container is a temporary and is destroyed at the end of this statement, so the
  // file is closed before it is opened again below.
  Create("Data");
  const std::vector<std::string> before = FolderEntries(folder_.Path());
  VUniStr255 name = Text(folder_ / "Data.rsr");
  // With create off the open succeeds only if Data.rsr is mapped to the Data.RSR made above; the
  // unchanged folder listing shows that no second file appeared.
  VMacResourceFile file(name, false);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(FolderEntries(folder_.Path()), before);
}

TEST_F(VMacResourceFileTest, OpensTheItemsPath) {
  // The naming rule applies to the path of an item as well: the .txt is cut before the extension
  // is added.
  VFileSystemItem item((folder_ / "Item.txt").c_str());
  VMacResourceFile file(item, true);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(fs::exists(folder_ / "Item.RSR"));
}

TEST_F(VMacResourceFileTest, ClosedContainerAnswersWithoutThePortingLayer) {
  VUniStr255 name = Text(folder_ / "Missing");
  // With create off a missing file leaves the container closed, and nothing may be created on the
  // way.
  VMacResourceFile file(name, false);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(FolderEntries(folder_.Path()).empty());

  // Any call of the porting layer would use up the injected error.
  tbport::hooks::InjectResError(tbport::ioErr);
  const uint8_t data[2] = {1, 2};
  VUniStr255 out = Text("leftover");
  VUniStr255 resourceName = Text("Name");
  // A made-up handle that refers to nothing. A closed container has to answer without looking at
  // it.
  const ResHandle some = static_cast<ResHandle>(1);
  EXPECT_EQ(file.Update(), VMacResourceFile::kNoFileError);
  EXPECT_EQ(file.AddResource(kTestType, 128, nullptr, data, 2), kNoResourceId);
  EXPECT_EQ(file.AddResource(kTestType, kNoResourceId, nullptr, data, 2), kNoResourceId);
  EXPECT_FALSE(file.RemoveResourceHandle(some));
  EXPECT_FALSE(file.RemoveResource(kTestType, 128));
  EXPECT_FALSE(file.RemoveNamedResource(kTestType, resourceName));
  EXPECT_EQ(file.GetResourceByCName(kTestType, "Name", nullptr), kNoResHandle);
  EXPECT_EQ(file.GetResourceByName(kTestType, resourceName, nullptr), kNoResHandle);
  EXPECT_EQ(file.GetResource(kTestType, 128, nullptr), kNoResHandle);
  EXPECT_EQ(file.GetResourceId(some), kNoResourceId);
  EXPECT_EQ(file.GetIdByIndex(kTestType, 1), kNoResourceId);
  EXPECT_EQ(file.IdFromName(kTestType, resourceName), kNoResourceId);
  EXPECT_EQ(file.UniqueId(kTestType), kNoResourceId);
  file.ReleaseResource(kTestType, 128);
  file.ReleaseResourceHandle(some);
  EXPECT_EQ(file.GetIndexedResource(kTestType, 1, nullptr), kNoResHandle);
  file.GetResourceName(out, kTestType, 128);
  // The name held text before the call, so this shows that a failed lookup clears the output
  // instead of leaving the old name in place.
  EXPECT_EQ(out.GetLength(), 0);
  EXPECT_EQ(file.CountResources(kTestType), 0);
  EXPECT_EQ(file.LockData(some), nullptr);
  EXPECT_EQ(file.GetDataSize(some), 0);
  EXPECT_FALSE(file.SetDataSize(some, 4));
  EXPECT_EQ(file.DetachResource(some), 0u);
  file.WriteResource(some);
  EXPECT_EQ(file.GetResourceSize(kTestType, 128), 0);
  EXPECT_FALSE(file.RemoveAll(kTestType));
  file.SetResourceInfo(kTestType, 128, resourceName);
  EXPECT_FALSE(file.HasResource(kTestType, 128));
  // BeginUse and EndUse on a closed container have no file to switch to, so the current file has
  // to stay as it was.
  const int16_t current = tbport::CurResFile();
  file.BeginUse();
  file.EndUse();
  EXPECT_EQ(tbport::CurResFile(), current);
  file.GetIndexedString(out, 1, 1);

  // The first direct call that can take the injected error still finds it, so none of the
  // container calls above has used it up.
  tbport::Count1Resources(kTestType);
  EXPECT_EQ(tbport::ResError(), tbport::ioErr);
}

// --- The current file -------------------------------------------------------------

TEST_F(VMacResourceFileTest, EveryOperationRestoresTheCurrentFile) {
  auto file = Create("Current");
  Add(*file, kTestType, 128, Bytes{1, 2, 3}, "First");
  Add(*file, kTestType, 129, Bytes{4, 5}, "Second");
  const Bytes data{9, 9};
  VUniStr255 name = Text("First");
  VUniStr255 out;
  using Op = std::function<void(VMacResourceFile&)>;
  // Fetches resource 128 anew for each row that needs a handle, because earlier rows may have
  // released, replaced or detached it.
  auto resource = [](VMacResourceFile& f) { return f.GetResource(kTestType, 128, nullptr); };
  // The rows run in order on one container and build on each other: 140 is added before it is
  // removed, and the rows that remove 128 and 129 stand near the end because earlier rows look
  // these ids up. Results are ignored; only the current file is checked. The DetachResource row
  // disposes of the handle, since detaching hands it to the caller.
  const std::vector<std::pair<const char*, Op>> kOperations = {
      {"AddResource", [&](auto& f) { f.AddResource(kTestType, 140, nullptr, data.data(), 2); }},
      {"AddResource fresh id",
       [&](auto& f) { f.AddResource(kTestType, kNoResourceId, nullptr, data.data(), 2); }},
      {"AddResource over",
       [&](auto& f) { f.AddResource(kTestType, 129, nullptr, data.data(), 2); }},
      {"RemoveResource", [](auto& f) { f.RemoveResource(kTestType, 140); }},
      {"GetResourceByCName", [](auto& f) { f.GetResourceByCName(kTestType, "Second", nullptr); }},
      {"GetResourceByName", [&](auto& f) { f.GetResourceByName(kTestType, name, nullptr); }},
      {"GetResource", [&](auto& f) { resource(f); }},
      {"GetResourceId", [&](auto& f) { f.GetResourceId(resource(f)); }},
      {"GetIdByIndex", [](auto& f) { f.GetIdByIndex(kTestType, 1); }},
      {"IdFromCName", [](auto& f) { f.IdFromCName(kTestType, "Second"); }},
      {"UniqueId", [](auto& f) { f.UniqueId(kTestType); }},
      {"ReleaseResource", [](auto& f) { f.ReleaseResource(kTestType, 129); }},
      {"ReleaseResourceHandle", [&](auto& f) { f.ReleaseResourceHandle(resource(f)); }},
      {"Update", [](auto& f) { f.Update(); }},
      {"GetIndexedResource", [](auto& f) { f.GetIndexedResource(kTestType, 1, nullptr); }},
      {"GetResourceName", [&](auto& f) { f.GetResourceName(out, kTestType, 129); }},
      {"GetHandleName", [&](auto& f) { f.GetHandleName(out, resource(f)); }},
      {"CountResources", [](auto& f) { f.CountResources(kTestType); }},
      {"LockData",
       [&](auto& f) {
         const ResHandle r = resource(f);
         f.LockData(r);
         f.UnlockData(r);
       }},
      {"SetDataSize", [&](auto& f) { f.SetDataSize(resource(f), 5); }},
      {"WriteResource", [&](auto& f) { f.WriteResource(resource(f)); }},
      {"GetResourceSize", [](auto& f) { f.GetResourceSize(kTestType, 128); }},
      {"SetResourceInfo", [&](auto& f) { f.SetResourceInfo(kTestType, 128, name); }},
      {"HasResource", [](auto& f) { f.HasResource(kTestType, 128); }},
      {"GetIndexedString", [&](auto& f) { f.GetIndexedString(out, 128, 1); }},
      {"DetachResource",
       [&](auto& f) { gMemoryManager->DisposeHandle(f.DetachResource(resource(f))); }},
      {"RemoveNamedResource", [&](auto& f) { f.RemoveNamedResource(kTestType, name); }},
      {"RemoveResourceHandle",
       [](auto& f) { f.RemoveResourceHandle(f.GetResource(kTestType, 129, nullptr)); }},
      {"RemoveAll", [](auto& f) { f.RemoveAll(kTestType); }},
  };
  ASSERT_EQ(file->Update(), 0);
  const int16_t current = tbport::CurResFile();
  // If the container's file were already current, an operation that forgot to restore the number
  // would go unnoticed.
  ASSERT_NE(current, file->GetFileNumber());
  for (const auto& [operation, run] : kOperations) {
    SCOPED_TRACE(operation);
    run(*file);
    EXPECT_EQ(tbport::CurResFile(), current);
  }
}

TEST_F(VMacResourceFileTest, BeginUseAndEndUseNest) {
  auto first = Create("First");
  auto second = Create("Second");
  const int16_t start = tbport::CurResFile();
  first->BeginUse();
  EXPECT_EQ(tbport::CurResFile(), first->GetFileNumber());
  second->BeginUse();
  // Here first is entered again while second is current, so it has to remember two files at once:
  // start from its first BeginUse and second from this one. A single saved number would lose
  // start, and the last EndUse could not return to it.
  first->BeginUse();
  EXPECT_EQ(tbport::CurResFile(), first->GetFileNumber());
  first->EndUse();
  EXPECT_EQ(tbport::CurResFile(), second->GetFileNumber());
  second->EndUse();
  EXPECT_EQ(tbport::CurResFile(), first->GetFileNumber());
  first->EndUse();
  EXPECT_EQ(tbport::CurResFile(), start);
  first->EndUse();  // without a BeginUse
  EXPECT_EQ(tbport::CurResFile(), start);
}

// --- Lookups ------------------------------------------------------------------------

TEST_F(VMacResourceFileTest, LookupsFollowTheThisFileOnlyFlag) {
  // Opened before Newer, so its resources can be reached from Newer through the chain of open
  // files. The rows marked elsewhere depend on this and on the type that only this file holds.
  auto older = Create("Older");
  Add(*older, kOtherType, 500, Bytes{1}, "Elsewhere");
  auto file = Create("Newer");
  Add(*file, kTestType, 128, Bytes{1, 2, 3}, "First");
  Add(*file, kTestType, 129, Bytes{4, 5}, "Second");
  Add(*file, kPictureResource, 128, Bytes{0, 0});

  // One lookup with its two expected results. Every answer is turned into an int32_t, with true as
  // 1 and false as 0, so ids, counts, sizes and flags fit in one table.
  struct Case {
    const char* lookup;
    std::function<int32_t(VMacResourceFile&)> run;
    int32_t allFiles;
    int32_t thisFileOnly;
  };
  // Where nothing is found an id lookup expects -1, and a count, size or flag expects 0. The
  // lookup of second finds the resource named Second, so names match without regard to case.
  const Case kCases[] = {
      {"GetIdByIndex", [](auto& f) { return f.GetIdByIndex(kTestType, 2); }, 129, 129},
      {"GetIdByIndex past the end", [](auto& f) { return f.GetIdByIndex(kTestType, 3); }, -1, -1},
      {"IdFromCName", [](auto& f) { return f.IdFromCName(kTestType, "second"); }, 129, 129},
      {"IdFromCName elsewhere", [](auto& f) { return f.IdFromCName(kOtherType, "Elsewhere"); }, 500,
       -1},
      {"IdFromPascalName",
       [](auto& f) { return f.IdFromPascalName(kTestType, Pascal("First").data()); }, 128, 128},
      {"CountResources", [](auto& f) { return f.CountResources(kTestType); }, 2, 2},
      {"CountResources elsewhere", [](auto& f) { return f.CountResources(kOtherType); }, 1, 0},
      {"HasResource elsewhere", [](auto& f) { return int32_t{f.HasResource(kOtherType, 500)}; }, 1,
       0},
      {"GetResourceSize", [](auto& f) { return f.GetResourceSize(kTestType, 128); }, 3, 3},
      {"GetResourceSize absent", [](auto& f) { return f.GetResourceSize(kTestType, 130); }, 0, 0},
      {"GetResource elsewhere",
       [](auto& f) { return int32_t{f.GetResource(kOtherType, 500, nullptr) != kNoResHandle}; }, 1,
       0},
      {"GetResource PICT",
       [](auto& f) { return f.GetDataSize(f.GetResource(kPictureResource, 128, nullptr)); }, 2, 2},
      {"GetIndexedResource",
       [](auto& f) { return f.GetResourceId(f.GetIndexedResource(kTestType, 1, nullptr)); }, 128,
       128},
  };
  // Both passes use the same open container, so the flag has to act on each call and not just at
  // opening time.
  for (bool thisFileOnly : {false, true}) {
    file->SetThisFileOnly(thisFileOnly);
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.lookup << (thisFileOnly ? " (this file only)" : ""));
      EXPECT_EQ(c.run(*file), thisFileOnly ? c.thisFileOnly : c.allFiles);
    }
  }
}

TEST_F(VMacResourceFileTest, IdentityLookupsLeaveTheDataOnDisk) {
  const std::string path = folder_ / "Lazy.RSR";
  // The temporary container writes and closes the file at the end of the statement. The one opened
  // below therefore starts with no data loaded.
  Add(*Create("Lazy"), kTestType, 128, Bytes{1, 2, 3}, "First");
  VUniStr255 name = Text(folder_ / "Lazy");
  VMacResourceFile file(name, false);
  VUniStr255 resourceName = Text("First");
  VUniStr255 out;

  // The swap procedure sees every resource the porting layer reads.
  tbport::hooks::ResetSwapProcCallCount();
  EXPECT_TRUE(file.HasResource(kTestType, 128));
  EXPECT_EQ(file.GetResourceSize(kTestType, 128), 3);
  EXPECT_EQ(file.GetIdByIndex(kTestType, 1), 128);
  EXPECT_EQ(file.IdFromName(kTestType, resourceName), 128);
  file.GetResourceName(out, kTestType, 128);
  EXPECT_EQ(Uni(out), u"First");
  file.ReleaseResource(kTestType, 128);
  // A count of zero shows that ids, names and sizes come from the resource map alone, and that
  // releasing a resource that was never loaded does not load it first.
  EXPECT_EQ(tbport::hooks::SwapProcCallCount(), 0);

  EXPECT_EQ(DataOf(file, file.GetResource(kTestType, 128, nullptr)), (Bytes{1, 2, 3}));
  // Fetching the resource is what reads its data, and it does so once.
  EXPECT_EQ(tbport::hooks::SwapProcCallCount(), 1);
}

// Names are stored in the Mac set but read back in the Windows set, so they survive a round trip
// only as far as the two sets agree. The ASCII names of the other tests do; the character used
// here does not.
TEST_F(VMacResourceFileTest, NamesAreReadAsWindowsText) {
  auto file = Create("Names");
  VUniStr255 name;
  name.SetFromUniCString(u"\u00E4");  // stored as the Mac byte 0x8A
  const uint8_t data = 0;
  ASSERT_EQ(file->AddResource(kTestType, 128, &name, &data, 1), 128);
  VUniStr255 out;
  file->GetResourceName(out, kTestType, 128);
  EXPECT_EQ(Uni(out), u"\u0160");  // 0x8A in the Windows set
}

// --- Adding and removing -----------------------------------------------------------

TEST_F(VMacResourceFileTest, FreshIdsFollowTheThisFileOnlyFlag) {
  auto older = Create("Older");
  Add(*older, kTestType, 128, Bytes{1});
  auto file = Create("Newer");
  const uint8_t data = 0;
  // The flag starts off, so ids in use in any open file are avoided: 128 is taken in Older and the
  // next one is 129.
  EXPECT_EQ(file->AddResource(kTestType, kNoResourceId, nullptr, &data, 1), 129);
  EXPECT_EQ(file->UniqueId(kTestType), 128);  // always this file alone
  file->SetThisFileOnly(true);
  // With the flag on only Newer counts. It holds 129 alone, so 128 is free although Older uses it.
  EXPECT_EQ(file->AddResource(kTestType, kNoResourceId, nullptr, &data, 1), 128);
}

TEST_F(VMacResourceFileTest, AddingOverAResourceReplacesItInPlace) {
  auto file = Create("Replace");
  Add(*file, kTestType, 128, Bytes{1, 2, 3}, "Old");
  Add(*file, kTestType, 128, Bytes{4, 5, 6, 7, 8}, "New");
  EXPECT_EQ(file->CountResources(kTestType), 1);
  ASSERT_EQ(file->Update(), 0);
  // Closes the file, so that the checks below read what was written and not what was in memory.
  file.reset();

  auto reopened = Create("Replace");
  VUniStr255 name;
  reopened->GetResourceName(name, kTestType, 128);
  EXPECT_EQ(Uni(name), u"New");
  EXPECT_EQ(DataOf(*reopened, reopened->GetResource(kTestType, 128, nullptr)),
            (Bytes{4, 5, 6, 7, 8}));
}

TEST_F(VMacResourceFileTest, FailedAddKeepsTheResourceItWouldReplace) {
  auto file = Create("Keep");
  Add(*file, kTestType, 128, Bytes{1, 2, 3}, "Old");
  ASSERT_EQ(file->Update(), 0);
  const ResHandle old = file->GetResource(kTestType, 128, nullptr);
  // Far larger than the three bytes stored, so taking it over needs memory that the hook refuses.
  const Bytes bigger(4096, 0xAB);
  w32::hooks::FailAllocations(1, -1);
  VUniStr255 name = Text("New");
  EXPECT_EQ(file->AddResource(kTestType, 128, &name, bigger.data(), 4096), kNoResourceId);
  w32::hooks::FailAllocations(0);

  // The handle was fetched before the failed add and must still lead to the old data. The name is
  // checked too, because a replacement undone halfway could leave the new one.
  EXPECT_EQ(DataOf(*file, old), (Bytes{1, 2, 3}));
  VUniStr255 kept;
  file->GetResourceName(kept, kTestType, 128);
  EXPECT_EQ(Uni(kept), u"Old");
  // Destroying the container writes pending changes; a trace of the failed add would show up in
  // the file afterwards.
  file.reset();
  EXPECT_EQ(StoredData(folder_ / "Keep.RSR", kTestType, 128), (Bytes{1, 2, 3}));
}

TEST_F(VMacResourceFileTest, PortingLayerErrorFailsTheAddAndLeaksNothing) {
  auto file = Create("Error");
  // Taken before the add, so a data block that was allocated and not freed after the error makes
  // the count differ.
  const size_t blocks = w32::hooks::LiveBlockCount();
  const uint8_t data[2] = {1, 2};
  tbport::hooks::InjectResError(tbport::ioErr);
  EXPECT_EQ(file->AddResource(kTestType, 200, nullptr, data, 2), kNoResourceId);
  EXPECT_FALSE(file->HasResource(kTestType, 200));
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
}

TEST_F(VMacResourceFileTest, RemoveAllRemovesThisFilesResourcesOnly) {
  auto older = Create("Older");
  Add(*older, kTestType, 128, Bytes{1});
  Add(*older, kTestType, 129, Bytes{2});
  auto file = Create("Newer");
  Add(*file, kTestType, 130, Bytes{3});
  Add(*file, kTestType, 131, Bytes{4});
  Add(*file, kOtherType, 130, Bytes{5});
  const size_t blocks = w32::hooks::LiveBlockCount();

  EXPECT_TRUE(file->RemoveAll(kTestType));
  // Each of the two removed resources had one memory block. Older's resources of the same type are
  // visible at this point, since the flag is off, and their blocks must stay.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks - 2);
  // From here on the counts cover Newer alone; otherwise the resources in Older would be counted
  // with them.
  file->SetThisFileOnly(true);
  EXPECT_EQ(file->CountResources(kTestType), 0);
  EXPECT_EQ(file->CountResources(kOtherType), 1);
  EXPECT_EQ(older->CountResources(kTestType), 2);
}

TEST_F(VMacResourceFileTest, RemovingByIdByNameAndByHandle) {
  auto file = Create("Remove");
  Add(*file, kTestType, 128, Bytes{1}, "One");
  Add(*file, kTestType, 129, Bytes{2}, "Two");
  Add(*file, kTestType, 130, Bytes{3});
  // Written in lower case on purpose: removal by name has to find the resource named Two.
  VUniStr255 two = Text("two");
  EXPECT_TRUE(file->RemoveResource(kTestType, 128));
  // A second removal of the same resource reports false, by id here and by name below.
  EXPECT_FALSE(file->RemoveResource(kTestType, 128));
  EXPECT_TRUE(file->RemoveNamedResource(kTestType, two));
  EXPECT_FALSE(file->RemoveNamedResource(kTestType, two));
  EXPECT_TRUE(file->RemoveResourceHandle(file->GetResource(kTestType, 130, nullptr)));
  EXPECT_EQ(file->CountResources(kTestType), 0);
  ASSERT_EQ(file->Update(), 0);
  EXPECT_TRUE(StoredData(folder_ / "Remove.RSR", kTestType, 130).empty());
}

// --- Data ---------------------------------------------------------------------------

TEST_F(VMacResourceFileTest, ChangedDataSurvivesReleaseUntilUpdate) {
  auto file = Create("Changed");
  Add(*file, kTestType, 128, Bytes{1, 2, 3});
  // A STR# goes to disk with its count big-endian and comes back native.
  Add(*file, kStringListResource, 128, NativeStrList({"abc", "x"}));
  ASSERT_EQ(file->Update(), 0);

  const ResHandle resource = file->GetResource(kTestType, 128, nullptr);
  // Grows the data from three bytes to four. No WriteResource follows, so the resizing and the
  // write through the lock have to be enough for the change to be kept.
  ASSERT_TRUE(file->SetDataSize(resource, 4));
  std::memcpy(file->LockData(resource), "\x0A\x0B\x0C\x0D", 4);
  file->UnlockData(resource);
  // The porting layer would keep changed data itself; here the file's own
  // check has to.
  tbport::hooks::ReleaseChangedData(true);
  file->ReleaseResourceHandle(resource);
  // The hook is shared by the process and is switched off at once, before other code releases data
  // under it.
  tbport::hooks::ReleaseChangedData(false);
  EXPECT_EQ(DataOf(*file, file->GetResource(kTestType, 128, nullptr)), (Bytes{10, 11, 12, 13}));
  // The container already answers with the new bytes while the file still has the old ones,
  // because nothing is written before Update.
  EXPECT_EQ(StoredData(folder_ / "Changed.RSR", kTestType, 128), (Bytes{1, 2, 3}));

  ASSERT_EQ(file->Update(), 0);
  file.reset();
  const std::string path = folder_ / "Changed.RSR";
  EXPECT_EQ(StoredData(path, kTestType, 128), (Bytes{10, 11, 12, 13}));
  // The stored form is the count 2 with its high byte first, then each string behind its length
  // byte: 3 and abc, 1 and x.
  EXPECT_EQ(StoredData(path, kStringListResource, 128),
            (Bytes{0x00, 0x02, 3, 'a', 'b', 'c', 1, 'x'}));
  auto reopened = Create("Changed");
  EXPECT_EQ(DataOf(*reopened, reopened->GetResource(kStringListResource, 128, nullptr)),
            NativeStrList({"abc", "x"}));
}

TEST_F(VMacResourceFileTest, UnchangedDataIsReleased) {
  // Written and closed in one statement, so the data read below counts as unchanged and may be
  // dropped.
  Add(*Create("Release"), kTestType, 128, Bytes{1, 2, 3});
  auto file = Create("Release");
  const ResHandle resource = file->GetResource(kTestType, 128, nullptr);
  // Reset after the first load, so that only a second read of the file is counted.
  tbport::hooks::ResetSwapProcCallCount();
  file->ReleaseResourceHandle(resource);
  EXPECT_EQ(DataOf(*file, file->GetResource(kTestType, 128, nullptr)), (Bytes{1, 2, 3}));
  EXPECT_EQ(tbport::hooks::SwapProcCallCount(), 1);  // read from the file again
}

TEST_F(VMacResourceFileTest, LockDataReloadsPurgedData) {
  Add(*Create("Purge"), kTestType, 128, Bytes{1, 2, 3});
  auto file = Create("Purge");
  const ResHandle resource = file->GetResource(kTestType, 128, nullptr);
  // Drops the data while the resource handle stays valid. LockData has to notice this and load the
  // bytes again before it returns a pointer.
  ASSERT_TRUE(tbport::hooks::PurgeResourceData(static_cast<ToolboxHandle>(resource)));
  const auto* data = static_cast<const uint8_t*>(file->LockData(resource));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + file->GetDataSize(resource)), (Bytes{1, 2, 3}));
  file->UnlockData(resource);
}

TEST_F(VMacResourceFileTest, WriteResourceWritesAtOnce) {
  auto file = Create("Write");
  Add(*file, kTestType, 128, Bytes{1, 2});
  ASSERT_EQ(file->Update(), 0);
  const ResHandle resource = file->GetResource(kTestType, 128, nullptr);
  // Changes a byte through the pointer without changing the size, so WriteResource has to announce
  // the change. It is called here while the data is still locked.
  static_cast<uint8_t*>(file->LockData(resource))[0] = 9;
  file->WriteResource(resource);
  file->UnlockData(resource);
  // No Update ran in between and the container is still open, so the byte can only have come from
  // WriteResource.
  EXPECT_EQ(StoredData(folder_ / "Write.RSR", kTestType, 128), (Bytes{9, 2}));
}

TEST_F(VMacResourceFileTest, DetachedDataBelongsToTheCaller) {
  auto file = Create("Detach");
  Add(*file, kTestType, 128, Bytes{1, 2, 3});
  // After this the resource counts as unchanged and its data can be read from the file again once
  // the handle has been given away.
  ASSERT_EQ(file->Update(), 0);
  const VMemoryHandle detached = file->DetachResource(file->GetResource(kTestType, 128, nullptr));
  ASSERT_NE(detached, 0u);
  ASSERT_EQ(gMemoryManager->GetHandleSize(detached), 3u);
  EXPECT_EQ(std::memcmp(gMemoryManager->LockHandle(detached), "\x01\x02\x03", 3), 0);
  gMemoryManager->UnlockHandle(detached);
  // The detached handle is the test's to dispose of. The checks below then show that the resource
  // stayed in the file and is loaded anew.
  gMemoryManager->DisposeHandle(detached);
  EXPECT_TRUE(file->HasResource(kTestType, 128));
  EXPECT_EQ(DataOf(*file, file->GetResource(kTestType, 128, nullptr)), (Bytes{1, 2, 3}));
}

TEST_F(VMacResourceFileTest, UpdatePassesThePortingLayersErrorOn) {
  auto file = Create("Update");
  tbport::hooks::InjectResError(tbport::ioErr);
  EXPECT_EQ(file->Update(), tbport::ioErr);
  // The injected error counts for one call only, so the next Update succeeds and the failure has
  // not made the container unusable.
  EXPECT_EQ(file->Update(), 0);
}

// --- Wrapped files ----------------------------------------------------------------

TEST_F(VMacResourceFileTest, WrappedFileIsWrittenButNotClosed) {
  // The file is made directly through the porting layer, so the naming rule does not apply and it
  // is called Wrapped without an extension.
  const Bytes path = Pascal(folder_ / "Wrapped");
  tbport::CreateResFile(path.data());
  const int16_t current = tbport::CurResFile();
  const int16_t number = tbport::OpenResFile(path.data());
  // Opening a resource file makes it the current one, so the previous file is set back before the
  // container is tried.
  tbport::UseResFile(current);
  ASSERT_NE(number, tbport::kNoResFile);
  {
    // Built on the number of an open file and not on a name, so the container does not own the
    // file. Its destructor at the end of the block has to write the added resource but leave the
    // file open.
    VMacResourceFile file(number);
    Add(file, kTestType, 128, Bytes{1});
  }
  const auto chain = tbport::hooks::OpenFileChain();
  EXPECT_NE(std::find(chain.begin(), chain.end(), number), chain.end());
  EXPECT_EQ(StoredData(folder_ / "Wrapped", kTestType, 128), (Bytes{1}));
  // The container left the file open, so the test closes it itself.
  tbport::CloseResFile(number);
}

TEST_F(VMacResourceFileTest, SetFileNumberLeavesTheOwnedFileWrittenAndClosed) {
  auto file = Create("Owned");
  const int16_t owned = file->GetFileNumber();
  Add(*file, kTestType, 128, Bytes{1});
  auto other = Create("Other");
  Add(*other, kTestType, 128, Bytes{2});

  // From here on two containers share one open file, and only other owns it.
  file->SetFileNumber(other->GetFileNumber());
  const auto chain = tbport::hooks::OpenFileChain();
  EXPECT_EQ(std::find(chain.begin(), chain.end(), owned), chain.end());
  EXPECT_EQ(StoredData(folder_ / "Owned.RSR", kTestType, 128), (Bytes{1}));
  // The value 2 was added through other and never written by Update, so both containers work on
  // the same open file and not on separate copies.
  EXPECT_EQ(DataOf(*file, file->GetResource(kTestType, 128, nullptr)), (Bytes{2}));
  file.reset();  // not owning any more: the other file stays open
  EXPECT_TRUE(other->HasResource(kTestType, 128));
}

}  // namespace

}  // namespace vmac_resource_file_test
