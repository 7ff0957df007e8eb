#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/Files.h"
#include "platform/win32/Finds.h"
#include "platform/win32/Version.h"
#include "services/FileTypeMapTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"
#include "services/FileDialogs.h"
#include "services/VFolderIterator.h"

namespace vfolder_iterator_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPictType = 0x50494354;   // 'PICT'
constexpr uint32_t kEveryType = 0x3F3F3F3F;  // '????'

std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// How an item reads in the tests: the last name of its full path, with a
/// slash after a folder's. A file's extension comes from its type, so a.txt
/// reads a.txt; data.gz keeps its own.
std::u16string Describe(VFileSystemItem& item) {
  VUniStr255 full;
  item.GetFullPathString(full);
  VUniStr255 name;
  VFileSystemItem::ExtractFileName(full, name, false, true);
  return Uni(name) + (item.IsFolder() ? u"/" : u"");
}

/// Drive M: with the plug-in's file-type map; M:\Data holds a.txt, b.pct,
/// .profile, data.gz and the folder S.
class VFolderIteratorTest : public DataFolderTest {
 protected:
  VFolderIteratorTest() : DataFolderTest("SheetPackWalks") {}

  /// What First and Next hand out until the end.
  static std::vector<std::u16string> Walk(VFolderIterator& walk) {
    std::vector<std::u16string> items;
    for (std::unique_ptr<VFileSystemItem> item(walk.First()); item; item.reset(walk.Next()))
      items.push_back(Describe(*item));
    return items;
  }

  static std::vector<std::u16string> Walk(const char* folder, int32_t flags, uint32_t type) {
    VFolderItem where(folder);
    VWin32FolderIterator walk(where, flags, type);
    return Walk(walk);
  }
};

using Items = std::vector<std::u16string>;

TEST_F(VFolderIteratorTest, FlagsAndTypeChooseTheEntries) {
  struct Case {
    const char* name;
    int32_t flags;
    uint32_t type;
    Items items;
  };
  const Case kCases[] = {
      {"text files", 4, kTextType, {u"a.txt"}},
      {"picture files", 4, kPictType, {u"b.pct"}},
      {"files", 4, 0, {u"a.txt", u"b.pct", u"data.gz"}},
      {"a type the map does not list filters nothing", 4, kEveryType,
       {u"a.txt", u"b.pct", u"data.gz"}},
      {"folders", 2, 0, {u"S/"}},
      {"folders, the type for files only", 2, kTextType, {u"S/"}},
      {"both", 6, 0, {u"a.txt", u"b.pct", u"data.gz", u"S/"}},
      {"neither", 1, 0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Walk("M:\\Data", c.flags, c.type), c.items);
  }
}

TEST_F(VFolderIteratorTest, AFilterAcceptsItsTypesAndQuestionMarksAcceptEveryType) {
  struct Case {
    const char* name;
    std::vector<uint32_t> types;
    Items items;
  };
  const Case kCases[] = {
      {"pictures", {kPictType}, {u"b.pct"}},
      {"pictures and every type", {kPictType, kEveryType}, {u"a.txt", u"b.pct", u"data.gz"}},
      {"an empty list", {}, {u"a.txt", u"b.pct", u"data.gz"}},
  };
  VFolderItem data("M:\\Data");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VWin32FolderIterator walk(data, 4, kTextType);
    auto* filter = new VFileTypeFilter();
    // Straight into the list: the map need not know four question marks.
    for (uint32_t type : c.types) filter->GetTypes().AppendLong(static_cast<int32_t>(type), false);
    walk.SetFilter(filter);
    EXPECT_EQ(Walk(walk), c.items);
  }
  VWin32FolderIterator unfiltered(data, 4, kTextType);
  unfiltered.SetFilter(nullptr);
  EXPECT_EQ(Walk(unfiltered), (Items{u"a.txt", u"b.pct", u"data.gz"}));
}

TEST_F(VFolderIteratorTest, CountGrowsWithEachEntryAndIsZeroAtTheEnd) {
  VFolderItem data("M:\\Data");
  VWin32FolderIterator walk(data, 4, kTextType);
  EXPECT_EQ(walk.Next(), nullptr) << "nothing before First";
  EXPECT_TRUE(walk.IsDone());
  std::unique_ptr<VFileSystemItem> first(walk.First());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Describe(*first), u"a.txt");
  EXPECT_NE(dynamic_cast<VFileItem*>(first.get()), nullptr);
  EXPECT_EQ(walk.Count(), 1);
  EXPECT_FALSE(walk.IsDone());
  EXPECT_EQ(walk.Next(), nullptr);
  EXPECT_EQ(walk.Count(), 0);
  EXPECT_TRUE(walk.IsDone());
  EXPECT_EQ(walk.Next(), nullptr) << "ended until First again";
  std::unique_ptr<VFileSystemItem> again(walk.First());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Describe(*again), u"a.txt");
}

TEST_F(VFolderIteratorTest, CurrentAndRewind) {
  VFolderItem data("M:\\Data");
  VWin32FolderIterator walk(data, 6, 0);
  EXPECT_EQ(walk.Current(), nullptr);
  std::unique_ptr<VFileSystemItem> item(walk.First());
  std::unique_ptr<VFileSystemItem> current(walk.Current());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(Describe(*current), u"a.txt");
  EXPECT_NE(current.get(), item.get());
  item.reset(walk.Next());
  item.reset(walk.Next());
  item.reset(walk.Next());
  EXPECT_EQ(Describe(*item), u"S/");
  current.reset(walk.Current());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(Describe(*current), u"S/");
  EXPECT_EQ(walk.Count(), 4);

  EXPECT_EQ(walk.Rewind(), 0);
  EXPECT_EQ(walk.Count(), 0);
  EXPECT_EQ(walk.Current(), nullptr);
  item.reset(walk.Next());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Describe(*item), u"a.txt");
  EXPECT_EQ(walk.Count(), 1);

  while (item) item.reset(walk.Next());
  EXPECT_EQ(walk.Current(), nullptr);
  EXPECT_EQ(walk.Rewind(), 0);
  EXPECT_TRUE(walk.IsDone()) << "an ended walk is not rewound";
}

TEST_F(VFolderIteratorTest, LastKeepsOnlyTheLastItem) {
  VFolderItem data("M:\\Data");
  VWin32FolderIterator walk(data, 6, 0);
  std::unique_ptr<VFileSystemItem> last(walk.Last());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Describe(*last), u"S/");
  EXPECT_TRUE(walk.IsDone());
  std::unique_ptr<VFileSystemItem> first(walk.First());
  std::unique_ptr<VFileSystemItem> second(walk.Next());
  last.reset(walk.Last());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Describe(*last), u"S/");
  VWin32FolderIterator none(data, 4, kPictType);
  std::unique_ptr<VFileSystemItem> only(none.Last());
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(Describe(*only), u"b.pct") << "one entry is its own last";
}

TEST_F(VFolderIteratorTest, HiddenEntriesOnlyWithTheirFlag) {
  AddFile(fs::path("Hid") / "h.txt");
  AddFile(fs::path("Hid") / "v.txt");
  fs::create_directory(root_ / "Hid" / "HF");
  ASSERT_TRUE(w32::SetFileAttributesA("M:\\Hid\\h.txt", w32::FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(w32::SetFileAttributesA("M:\\Hid\\HF", w32::FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Walk("M:\\Hid", 6, 0), (Items{u"v.txt"}));
  EXPECT_EQ(Walk("M:\\Hid", 14, 0), (Items{u"h.txt", u"HF/", u"v.txt"}));
}

TEST_F(VFolderIteratorTest, LinksAreFollowedWithTheirFlag) {
  const auto putLink = [this](const char* name, const std::string& target) {
    const std::string text = "STANDIN-SHELL-LINK 1\n" + target + "\n\n";
    PutBytes(fs::path("Links") / name, std::vector<uint8_t>(text.begin(), text.end()));
  };
  putLink("toA.lnk", "M:\\Data\\a.txt");
  putLink("toS.lnk", "M:\\Data\\S");
  putLink("broken.lnk", "M:\\Data\\gone.txt");
  EXPECT_EQ(Walk("M:\\Links", 4, 0), (Items{u"broken.lnk", u"toA.lnk", u"toS.lnk"}))
      << "the links themselves";
  EXPECT_EQ(Walk("M:\\Links", 20, 0), (Items{u"a.txt", u"S/"}));
  EXPECT_EQ(Walk("M:\\Links", 20, kTextType), (Items{u"a.txt"})) << "a folder has no type";
  EXPECT_EQ(Walk("M:\\Links", 18, 0), (Items{})) << "links are files";

  VFolderItem links("M:\\Links");
  VWin32FolderIterator walk(links, 20, 0);
  std::unique_ptr<VFileSystemItem> first(walk.First());
  std::unique_ptr<VFileSystemItem> second(walk.Next());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(dynamic_cast<VFolderItem*>(second.get()), nullptr);
  std::unique_ptr<VFileSystemItem> current(walk.Current());
  EXPECT_EQ(Describe(*current), u"toS.lnk") << "the entry itself, not where it leads";
}

TEST_F(VFolderIteratorTest, SystemsOutsideTheNtFamilyUseThe8BitSearch) {
  struct Case {
    const char* name;
    w32::DWORD platform;
    w32::DWORD major;
    w32::DWORD minor;
    const char* call;
    const char* pattern;
  };
  const Case kCases[] = {
      {"XP", w32::VER_PLATFORM_WIN32_NT, 5, 1, "FindFirstFileW", "\\\\?\\M:\\Data\\*"},
      {"NT 4", w32::VER_PLATFORM_WIN32_NT, 4, 0, "FindFirstFileW", "\\\\?\\M:\\Data\\*"},
      {"98", w32::VER_PLATFORM_WIN32_WINDOWS, 4, 10, "FindFirstFileA", "M:\\Data\\*"},
  };
  w32::hooks::SetVerifyVersionInfoPresent(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::hooks::SetWindowsVersion(c.platform, c.major, c.minor);
    { VEnvironment deciding; }  // an environment decides the system's kind
    w32::hooks::ClearFileCalls();
    EXPECT_EQ(Walk("M:\\Data", 6, 0), (Items{u"a.txt", u"b.pct", u"data.gz", u"S/"}));
    bool searched = false;
    for (const w32::hooks::FileCall& call : w32::hooks::FileCalls())
      searched = searched || (call.function == c.call && call.path == c.pattern);
    EXPECT_TRUE(searched);
  }
  w32::hooks::ResetVersion();
  { VEnvironment restoring; }
}

}  // namespace

}  // namespace vfolder_iterator_test
