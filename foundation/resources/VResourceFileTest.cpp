/*
 * Checks how a resource file finds, caches and guards its strings, and how its names, handles and
 * swap procedure behave. The fixture builds a file of known lists and strings in a temporary
 * folder before each test, through a spy subclass that logs list loads and releases on their way
 * to the real file. The cache has no direct probe, so its tests read a string, change something,
 * read again and compare the log. The other tests mostly run tables of inputs and expected
 * results.
 */
#include "foundation/resources/VResourceFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceTestSupportPrivate.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VModuleResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace vresource_file_test {

namespace {

using namespace resource_test;

/// Counts the list loads and the releases the string services make.
class SpyFile : public VMacResourceFile {
 public:
  using VMacResourceFile::VMacResourceFile;

  // The string services reach lists through this virtual call, so a load that the cache spares
  // leaves no entry. Only list loads are logged; lookups of single strings pass unrecorded.
  ResHandle GetResource(uint32_t type, int16_t id, bool* outFlag) override {
    if (type == kStringListResource) listLoads.push_back(id);
    return VMacResourceFile::GetResource(type, id, outFlag);
  }
  void ReleaseResourceHandle(ResHandle resource) override {
    releases.push_back(resource);
    VMacResourceFile::ReleaseResourceHandle(resource);
  }

  std::vector<int16_t> listLoads;
  std::vector<ResHandle> releases;
};

class VResourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenNew("Strings"); }

  /// A new file with the lists of the tests, in place of the one before.
  void OpenNew(const std::string& fileName) {
    ASSERT_FALSE(folder_.Path().empty());
    // The old file object goes before the next is built; a plain assignment would construct the
    // new one while the old one was still alive.
    file_.reset();
    VUniStr255 name = Text(folder_ / fileName);
    file_ = std::make_unique<SpyFile>(name, true);
    ASSERT_TRUE(file_->IsOpen());
    std::vector<std::string> fifty;
    for (int32_t i = 1; i <= 50; ++i) {
      std::string item(1, 's');
      item += std::to_string(i);
      fifty.push_back(item);
    }
    Add(kStringListResource, 12260, NativeStrList(fifty));
    Add(kStringResource, 12260, Pascal("single"));
    Add(kStringResource, 300, Pascal("three hundred"), "Title");
    Add(kStringListResource, 100, NativeStrList({"one", "two", "three"}), "Hundred");
    Add(kStringListResource, 101, NativeStrList({"uno"}));
  }

  // Returns void because ASSERT_EQ can only be used in a void function. Without a name a null
  // pointer is passed on, not an empty string.
  void Add(uint32_t type, int16_t id, const Bytes& data, const char* name = nullptr) {
    VUniStr255 text = Text(name ? name : "");
    ASSERT_EQ(file_->AddResource(type, id, name ? &text : nullptr, data.data(),
                                 static_cast<int32_t>(data.size())),
              id);
  }

  std::u16string Indexed(int16_t listId, int16_t index) {
    // The text put in first proves that an empty answer was written by the call and not just left
    // there.
    VUniStr255 out = Text("leftover");
    file_->GetIndexedString(out, listId, index);
    EXPECT_FALSE(out.IsNull());
    return Uni(out);
  }

  std::u16string Reference(const Bytes& text) {
    VUniStr255 out = Text("leftover");
    file_->ResolveStringReference(out, text.data());
    return Uni(out);
  }

  // Members are destroyed in reverse order, so the file goes before the folder that holds it.
  TempFolder folder_;
  std::unique_ptr<SpyFile> file_;
};

TEST_F(VResourceFileTest, ResolvesTextReferences) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A leading colon makes a reference, with a list id and an index after it. ":12260,50" picks
  // item 50 of the list built by OpenNew, "s50"; an index below 1, or none at all, picks the
  // single string of that id. A colon further in, as in "x:100,1", leaves the text as it is.
  const Case kCases[] = {
      {":12260,50", "s50"},
      {":12260", "single"},  // no comma: the "STR " resource, not a list entry
      {":300", "three hundred"},
      {":300,0", "three hundred"},
      {":100,3", "three"},
      {":100,4", ""},
      {":100,-1", ""},  // index below 1: "STR " 100, which is absent
      {":999,1", ""},
      {":", ""},
      {"abc", "abc"},
      {"x:100,1", "x:100,1"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Reference(Pascal(c.text)), Uni(c.expected));
  }
}

TEST_F(VResourceFileTest, CopiesPlainTextInTheContainersCharset) {
  // 0x8A is a-umlaut in the Mac set and S-caron in the Windows set.
  const Bytes text = Pascal("\x8A");
  EXPECT_EQ(Reference(text), u"\u00E4");

  // The same byte goes through a second kind of container, so the different result comes from that
  // container's charset.
  VModuleResourceFile module(w32::LoadLibraryA("msimg32"));
  VUniStr255 out;
  module.ResolveStringReference(out, text.data());
  EXPECT_EQ(Uni(out), u"\u0160");
  w32::FreeLibrary(module.GetModule());
}

TEST_F(VResourceFileTest, IndexRulesAndTheListCache) {
  EXPECT_EQ(Indexed(100, 1), u"one");
  EXPECT_EQ(Indexed(100, 3), u"three");
  EXPECT_EQ(Indexed(100, 4), u"");
  // Indexes below 1 read the single string 300, so the log still shows one list load after five
  // reads.
  EXPECT_EQ(Indexed(300, 0), u"three hundred");
  EXPECT_EQ(Indexed(300, -2), u"three hundred");
  EXPECT_EQ(file_->listLoads, (std::vector<int16_t>{100}));

  // Hands back the same handle the cache holds, but is itself logged as a load, which is why the
  // logs are cleared next.
  const ResHandle hundred = file_->GetResource(kStringListResource, 100, nullptr);
  file_->listLoads.clear();
  file_->releases.clear();
  // One list is cached at a time: reading 101 releases the handle of 100, so the next read of 100
  // has to load it again.
  EXPECT_EQ(Indexed(101, 1), u"uno");
  EXPECT_EQ(file_->releases, (std::vector<ResHandle>{hundred}));
  EXPECT_EQ(Indexed(100, 2), u"two");
  EXPECT_EQ(file_->listLoads, (std::vector<int16_t>{101, 100}));
}

TEST_F(VResourceFileTest, MissingListIsLookedForAgainOnlyAfterItChanges) {
  // A failed lookup is remembered too: two reads of the absent list 555 make one load. Adding the
  // list drops that memory, so the third read looks again and finds "late".
  EXPECT_EQ(Indexed(555, 1), u"");
  EXPECT_EQ(Indexed(555, 2), u"");
  EXPECT_EQ(file_->listLoads, (std::vector<int16_t>{555}));

  Add(kStringListResource, 555, NativeStrList({"late"}));
  EXPECT_EQ(Indexed(555, 1), u"late");
  EXPECT_EQ(file_->listLoads, (std::vector<int16_t>{555, 555}));
}

// Each case starts from a new file with list 100 cached, applies one change and reads item 1
// again. Changes that only let go of the loaded data expect "one", since the resource still stands
// in the file; removals expect an empty string, and new contents expect "new".
TEST_F(VResourceFileTest, CachedListIsDroppedWheneverTheListChanges) {
  const Bytes replacement = NativeStrList({"new"});
  struct Case {
    const char* change;
    std::function<void(VResourceFile&)> apply;
    const char16_t* expected;
  };
  const std::vector<Case> kCases = {
      {"replaced by an add",
       [&](VResourceFile& f) {
         f.AddResource(kStringListResource, 100, nullptr, replacement.data(),
                       static_cast<int32_t>(replacement.size()));
       },
       u"new"},
      {"removed", [](VResourceFile& f) { f.RemoveResource(kStringListResource, 100); }, u""},
      {"removed by handle",
       [](VResourceFile& f) {
         f.RemoveResourceHandle(f.GetResource(kStringListResource, 100, nullptr));
       },
       u""},
      {"removed by name",
       [](VResourceFile& f) {
         VUniStr255 name = Text("Hundred");
         f.RemoveNamedResource(kStringListResource, name);
       },
       u""},
      {"all removed", [](VResourceFile& f) { f.RemoveAll(kStringListResource); }, u""},
      {"released elsewhere",
       [](VResourceFile& f) {
         f.ReleaseResourceHandle(f.GetResource(kStringListResource, 100, nullptr));
       },
       u"one"},
      {"released by id", [](VResourceFile& f) { f.ReleaseResource(kStringListResource, 100); },
       u"one"},
      {"detached",
       [](VResourceFile& f) {
         // A detached handle belongs to the caller, so the test disposes of it itself.
         gMemoryManager->DisposeHandle(
             f.DetachResource(f.GetResource(kStringListResource, 100, nullptr)));
       },
       u"one"},
      {"rewritten in place",
       [&](VResourceFile& f) {
         const ResHandle list = f.GetResource(kStringListResource, 100, nullptr);
         // The list shrinks from 16 bytes (a 2-byte count, then 4, 4 and 6 for the strings) to 6.
         // The resize comes before the lock so that the pointer is taken from the block at its
         // final size.
         ASSERT_TRUE(f.SetDataSize(list, static_cast<int32_t>(replacement.size())));
         std::memcpy(f.LockData(list), replacement.data(), replacement.size());
         f.WriteResource(list);
         f.UnlockData(list);
       },
       u"new"},
  };
  int32_t serial = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    OpenNew("Case" + std::to_string(++serial));
    EXPECT_EQ(Indexed(100, 1), u"one");
    c.apply(*file_);
    // The change may load the list itself, as the by-handle cases do; clearing here leaves only
    // the load made by the read below.
    file_->listLoads.clear();
    EXPECT_EQ(Indexed(100, 1), c.expected);
    EXPECT_EQ(file_->listLoads, (std::vector<int16_t>{100}));  // looked for afresh
  }
}

TEST_F(VResourceFileTest, CorruptListsNeverReadPastTheirData) {
  // Count 5 with data for 2, exactly 16 bytes: a read past them leaves the
  // block.
  Bytes shortList = NativeStrList(5, {"hello", "abcdefg"});
  // Two bytes of count, 6 for "hello" and 8 for "abcdefg", length bytes included.
  ASSERT_EQ(shortList.size(), 16u);
  Add(kStringListResource, 700, shortList);
  // The second string's count byte claims more than the data holds.
  Bytes cutList = NativeStrList(2, {"ab"});
  cutList.insert(cutList.end(), {9, 'x', 'y', 'z'});
  Add(kStringListResource, 701, cutList);
  Add(kStringListResource, 702, Bytes{5});  // not even a whole count
  Add(kStringResource, 703, Bytes{200, 'a', 'b', 'c'});

  struct Case {
    int16_t list;
    int16_t index;
    const char16_t* expected;
  };
  // Items the data does not reach read as empty, while a string cut short gives what is there: the
  // claimed 9 characters in 701 come out as "xyz", the claimed 200 in 703 as "abc".
  const Case kCases[] = {
      {700, 1, u"hello"}, {700, 2, u"abcdefg"}, {700, 3, u""}, {700, 4, u""},    {700, 5, u""},
      {701, 1, u"ab"},    {701, 2, u"xyz"},     {702, 1, u""}, {703, 0, u"abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.list << "," << c.index);
    EXPECT_EQ(Indexed(c.list, c.index), c.expected);
  }
}

TEST_F(VResourceFileTest, NumericNameRule) {
  Add(kTestType, 130, Bytes{1}, "Other");
  Add(kTestType, 200, Bytes{2}, "0130");
  Add(kTestType, 201, Bytes{3}, "Main");
  Add(kTestType, 202, Bytes{4}, "+5");
  Add(kTestType, -5, Bytes{5}, "Minus");
  struct Case {
    const char* name;
    int16_t id;
  };
  // Names match in either letter case. No resource is named "130", so it is taken as an id and
  // finds the one named "Other"; "0130" finds 200, which bears that name, and not id 130.
  const Case kCases[] = {
      {"130", 130}, {"0130", 200}, {"Main", 201},           {"main", 201},
      {"-5", -5},   {"+5", 202},   {"Nope", kNoResourceId},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 name = Text(c.name);
    // Starts true so that the check below proves the call writes false, even when nothing is
    // found.
    bool flag = true;
    const ResHandle found = file_->GetResourceByName(kTestType, name, &flag);
    EXPECT_FALSE(flag);
    if (c.id == kNoResourceId) {
      EXPECT_EQ(found, kNoResHandle);
      continue;
    }
    EXPECT_EQ(file_->GetResourceId(found), c.id);
  }
}

TEST_F(VResourceFileTest, StringsByListName) {
  struct Case {
    const char* name;
    int16_t index;
    const char16_t* expected;
  };
  // The index decides what the name is looked up as: a list from 1 upwards, a single string below
  // 1.
  const Case kCases[] = {
      {"Hundred", 2, u"two"}, {"Title", 0, u"three hundred"}, {"Title", -3, u"three hundred"},
      {"Title", 1, u""},  // a "STR " name does not name a list
      {"Nope", 1, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 name = Text(c.name);
    VUniStr255 out = Text("leftover");
    file_->GetIndexedStringByName(out, name, c.index);
    EXPECT_EQ(Uni(out), c.expected);
  }
}

TEST_F(VResourceFileTest, AddResourceFromHandleAlwaysClearsTheCallersVariable) {
  const uint8_t bytes[3] = {7, 8, 9};
  VUniStr255 missing = Text(folder_ / "Missing");
  // No such file exists and the flag is false here, unlike in the fixture, so this container stays
  // closed.
  VMacResourceFile closed(missing, false);
  struct Case {
    const char* container;
    VResourceFile* file;
    int16_t expected;
  };
  const Case kCases[] = {
      {"open", file_.get(), 42},
      {"closed", &closed, kNoResourceId},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.container);
    VMemoryHandle handle = gMemoryManager->NewHandleFromData(bytes, sizeof bytes);
    // The call zeroes the caller's variable, so a copy is kept to ask the memory manager about the
    // block afterwards.
    const VMemoryHandle given = handle;
    EXPECT_EQ(c.file->AddResourceFromHandle(handle, kTestType, 42, nullptr), c.expected);
    EXPECT_EQ(handle, 0u);
    // Disposed of either way.
    EXPECT_EQ(gMemoryManager->GetHandleSize(given), 0u);
    // Size 0 alone could also mean an empty block; the error left by that query tells that the
    // handle is no longer known.
    EXPECT_EQ(gMemoryManager->GetError(), kMemUnknownHandle);
  }
  EXPECT_EQ(file_->GetResourceSize(kTestType, 42), 3);
  VMemoryHandle none = 0;
  // A zero handle is refused even by the open file.
  EXPECT_EQ(file_->AddResourceFromHandle(none, kTestType, 44, nullptr), kNoResourceId);
}

TEST_F(VResourceFileTest, SetSwapProcAnswersThePreviousOne) {
  // A new file has no swap procedure, so the first answer is null.
  EXPECT_EQ(file_->SetSwapProc(SwapRsrcProc), nullptr);
  EXPECT_EQ(file_->SetSwapProc(nullptr), &SwapRsrcProc);
}

}  // namespace

}  // namespace vresource_file_test
