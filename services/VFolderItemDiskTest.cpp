/*
 * Checks folder items against a host folder mapped as drive M:, comparing their answers with what
 * is on disk or with the process's current folder. Most tests run a table of cases through one
 * loop, and SCOPED_TRACE names the failing row. In some tables the rows share the disk, so an
 * earlier row decides what a later one finds. The current folder belongs to the whole process, so
 * the tests that read it back set a known one first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Files.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Finds.h"
#include "services/FileTypeMapTestSupport.h"
#include "services/VFileResult.h"
#include "services/VFolderItem.h"

namespace vfolder_item_disk_test {

namespace {

namespace fs = std::filesystem;

// Characters are numbered from 1, so the loop runs through GetLength itself; an empty text gives
// an empty string.
std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// The buffer starts zeroed, so a failed call reads as an empty string and matches no expected
// folder.
std::string CurrentFolder() {
  char current[300] = {};
  w32::GetCurrentDirectoryA(sizeof current, current);
  return current;
}

// A missing array reads like an empty one here, so a test that expects an empty listing has to
// check for null first.
std::vector<std::u16string> Names(VTextArray* names) {
  std::vector<std::u16string> out;
  if (!names) return out;
  for (int32_t i = 1; i <= names->Count(); ++i) out.push_back(Uni(*names->ElementAt(i)));
  return out;
}

/// Drive M: over a folder of the test's own, with the plug-in's file-type
/// map; M:\Data holds a.txt, b.pct, .profile, data.gz and the folder S.
class VFolderItemDiskTest : public DataFolderTest {
 protected:
  VFolderItemDiskTest() : DataFolderTest("SheetPackFolders") {}

  /// An empty folder "M:\\", 150 characters, "\\" and a second name, made
  /// on disk. A second name of 103 characters makes a path of 258 bytes
  /// with its backslash: the folder calls take it, the search pattern does
  /// not fit.
  std::string MakeLongFolder(size_t secondLength) {
    // With 103 the path is 3 + 150 + 1 + 103 = 257 bytes, 258 with its backslash; adding "*.*"
    // makes 261, over the limit of 259. Using two names keeps each below the 255 characters that
    // common file systems allow for one.
    const std::string first(150, 'p');
    const std::string second(secondLength, 'q');
    fs::create_directories(root_ / first / second);
    return "M:\\" + first + "\\" + second;
  }
};

TEST_F(VFolderItemDiskTest, NamesParentsAndFullPaths) {
  fs::create_directory(root_ / "Data" / "Sub");
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\Data\\S"));
  struct Case {
    const char* path;
    const char16_t* name;
    const char16_t* parent;
    const char16_t* full;
  };
  // Names and parents come from the text alone, so missing folders and files have them too; only
  // the full path needs a folder on disk. "Sub" becomes "Sub\", which has no second-to-last
  // backslash, so its parent is the same path again. "..\Sub" is resolved from M:\Data\S and so
  // reaches M:\Data\Sub.
  const Case kCases[] = {
      {"M:\\Data\\Sub\\", u"Sub", u"M:\\Data\\", u"M:\\Data\\Sub"},
      {"M:\\Data\\Sub", u"Sub", u"M:\\Data\\", u"M:\\Data\\Sub"},
      {"M:\\", u"M:", u"M:\\", u"M:\\"},
      {"Sub", u"Sub", u"Sub\\", u""},  // relative: from M:\Data\S, where there is none
      {"..\\Sub", u"Sub", u"..\\", u"M:\\Data\\Sub"},
      {"M:\\Data\\Gone", u"Gone", u"M:\\Data\\", u""},
      {"M:\\Data\\a.txt", u"a.txt", u"M:\\Data\\", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    VFolderItem folder(c.path);
    VUniStr255 text;
    folder.GetName(text);
    EXPECT_EQ(Uni(text), c.name);
    std::unique_ptr<VFolderItem> parent(folder.GetParentFolder());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Uni(parent->Path()), c.parent);
    folder.GetFullPath(text);
    EXPECT_EQ(Uni(text), c.full);
    // Checked for failing rows as well: the current folder is set once before the loop, so a row
    // that left another one behind would change what later relative paths mean.
    EXPECT_EQ(CurrentFolder(), "M:\\Data\\S") << "the current folder is put back";
  }
}

TEST_F(VFolderItemDiskTest, CreateAndDeleteAnswerByWhatIsOnDisk) {
  fs::create_directory(root_ / "Empty");
  AddFile(fs::path("Full") / "x.txt");
  struct Case {
    const char* name;
    const char* path;
    int32_t (*operation)(VFolderItem&);
    int32_t result;
    bool presentAfter;
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointers in the
  // table.
  const auto create = [](VFolderItem& f) { return f.Create(false); };
  const auto replace = [](VFolderItem& f) { return f.Create(true); };
  const auto remove = [](VFolderItem& f) { return f.Delete(); };
  // The order of rows matters. M:\Empty must still be there for the create and replace rows, so
  // its deletion comes after them. Replacing M:\Full answers the failure of the deletion that
  // Create tries first, not the code for an existing folder.
  const Case kCases[] = {
      {"delete a folder holding a file", "M:\\Full", remove, kFileFolderNotEmpty, true},
      {"create an existing folder", "M:\\Empty", create, kFileExists, true},
      {"replace an existing empty folder", "M:\\Empty", replace, kFileOK, true},
      {"replace a folder holding a file", "M:\\Full", replace, kFileFolderNotEmpty, true},
      {"delete an empty folder", "M:\\Empty", remove, kFileOK, false},
      {"delete a missing folder", "M:\\Gone", remove, kFileMissing, false},
      {"replace a missing folder", "M:\\New", replace, kFileOK, true},
      {"delete the drive's root", "M:\\", remove, kFileFolderNotEmpty, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VFolderItem folder(c.path);
    EXPECT_EQ(c.operation(folder), c.result);
    // A new item has to read the disk, while the one just used could answer from the state it
    // remembers. That remembered state is checked separately below: 3 after making the folder, 1
    // after deleting it.
    EXPECT_EQ(VFolderItem(c.path).Exists(), c.presentAfter);
    if (c.result == kFileOK) {
      EXPECT_EQ(folder.GetState(), c.presentAfter ? 3 : 1);
    }
  }
  EXPECT_TRUE(fs::exists(root_ / "Full" / "x.txt"));
}

TEST_F(VFolderItemDiskTest, DeleteOfAFolderInUseFails) {
  fs::create_directory(root_ / "Busy");
  VFolderItem busy("M:\\Busy");
  w32::WIN32_FIND_DATAA data;
  // The open search keeps the folder in use. It is empty, so Delete gets past its check for
  // contents and the system's own refusal is what comes back; closing the search before the call
  // would let the deletion succeed.
  const w32::HANDLE search = w32::FindFirstFileA("M:\\Busy\\*", &data);
  ASSERT_NE(search, w32::INVALID_HANDLE_VALUE);
  EXPECT_EQ(busy.Delete(), kFileNotDeleted);
  EXPECT_TRUE(fs::exists(root_ / "Busy"));
  w32::FindClose(search);
}

TEST_F(VFolderItemDiskTest, IsEmptyOnlyForAFolderHoldingNothing) {
  fs::create_directory(root_ / "Empty");
  AddFile(fs::path("One") / "x.txt");
  fs::create_directories(root_ / "Nested" / "Inner");
  fs::create_directory(root_ / "Hidden");
  AddFile(fs::path("Hidden") / "h.txt");
  ASSERT_TRUE(w32::SetFileAttributesA("M:\\Hidden\\h.txt", w32::FILE_ATTRIBUTE_HIDDEN));
  const std::string longest = MakeLongFolder(103);
  const std::string deeper = MakeLongFolder(146);  // 300 bytes
  // Shows that the folder calls do take the 258-byte path, so IsEmpty's false for it comes from
  // the search pattern and not from a missing folder.
  ASSERT_TRUE(VFolderItem(longest.c_str()).Exists());
  struct Case {
    std::string path;
    bool empty;
  };
  // A subfolder or a hidden file is enough to make a folder count as not empty. False also covers
  // paths where there is no folder to ask about, so it does not mean that something was found.
  const Case kCases[] = {
      {"M:\\Empty", true},   {"m:\\EMPTY\\", true},  {"M:\\One", false},
      {"M:\\Nested", false}, {"M:\\Hidden", false}, {"M:\\", false},
      {"M:\\Gone", false},   {"M:\\One\\x.txt", false},
      // Empty folders, but their search patterns would not fit the
      // system's 259 bytes.
      {longest, false},
      {deeper, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    VFolderItem folder(c.path.c_str());
    EXPECT_EQ(folder.IsEmpty(), c.empty);
  }
}

TEST_F(VFolderItemDiskTest, ListContentsByKindAndType) {
  VLongArray text;
  text.AppendLong(static_cast<int32_t>(kTextType), false);
  VLongArray unknownOnly;
  // The iterator's filter takes this value as every type, but ListContents does not: the last row
  // expects an empty list for it.
  unknownOnly.AppendLong(0x3F3F3F3F, false);
  using Listing = std::vector<std::u16string>;
  struct Case {
    const char* name;
    VLongArray* types;
    int32_t kind;
    Listing names;
  };
  // A type list narrows files only, so S stays in the listing for kind 0 and kind 2 is unaffected
  // by it. The names are compared in order, and .profile is missing from every row because of its
  // leading dot.
  const Case kCases[] = {
      {"folders only", nullptr, 2, {u"S"}},
      {"folders only, types ignored", &text, 2, {u"S"}},
      {"text files", &text, 1, {u"a.txt"}},
      {"files of every extension", nullptr, 1, {u"a.txt", u"b.pct", u"data.gz"}},
      {"both", nullptr, 0, {u"a.txt", u"b.pct", u"data.gz", u"S"}},
      {"both, any other kind", nullptr, 7, {u"a.txt", u"b.pct", u"data.gz", u"S"}},
      {"text files and folders", &text, 0, {u"a.txt", u"S"}},
      {"a list the map answers nothing of", &unknownOnly, 1, {}},
  };
  VFolderItem folder("M:\\Data");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VTextArray> names(folder.ListContents(c.types, c.kind));
    // An empty list and a null one mean different things: the last row searched the folder and
    // matched nothing. Names would hide that difference.
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(Names(names.get()), c.names);
  }
}

// Other folders begin their search results with "." and "..", but a root has neither. A listing
// that skipped its first results by position instead of by name would lose aaa.txt.
TEST_F(VFolderItemDiskTest, ListContentsOfARootListsItsFirstEntryToo) {
  AddFile("aaa.txt");  // first, with no "." before it
  std::unique_ptr<VTextArray> names(VFolderItem("M:\\").ListContents(nullptr, 0));
  EXPECT_EQ(Names(names.get()), (std::vector<std::u16string>{u"aaa.txt", u"Data"}));
}

TEST_F(VFolderItemDiskTest, ListContentsIsNullWhenTheFolderCannotBeSearched) {
  const std::string longest = MakeLongFolder(103);
  // The long folder gets a file, so its null answer cannot be mistaken for an empty listing; what
  // stops the search is the pattern of 261 bytes.
  AddFile(fs::path(std::string(150, 'p')) / std::string(103, 'q') / "x.txt");
  for (const std::string& path : {std::string("M:\\Gone"), std::string("M:\\Data\\a.txt"),
                                  longest}) {
    SCOPED_TRACE(path);
    VFolderItem folder(path.c_str());
    EXPECT_EQ(folder.ListContents(nullptr, 0), nullptr);
  }
}

TEST_F(VFolderItemDiskTest, GetSubfolderTakesOnlyANameThatStaysInside) {
  struct Case {
    const char16_t* name;
    const char16_t* path;
  };
  // Joined to M:\Data, the name "S\..\.." would lead up to M:\, which is why a separator is
  // refused wherever it stands. A refused name still gives an item, one with an empty path, so
  // callers cannot detect it by testing for null.
  const Case kCases[] = {
      {u"S", u"M:\\Data\\S\\"}, {u"New Folder", u"M:\\Data\\New Folder\\"},
      {u"", u""},               {u".", u""},
      {u"..", u""},             {u"S\\..\\..", u""},
      {u"S/x", u""},            {u"x:y", u""},
  };
  VFolderItem folder("M:\\Data");
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)));
    VUniStr255 name;
    name.SetFromUniCString(c.name);
    std::unique_ptr<VFolderItem> sub(folder.GetSubfolder(name));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Uni(sub->Path()), c.path);
  }
}

TEST_F(VFolderItemDiskTest, TheCurrentFolderIsMadeReadAndPushed) {
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\"));
  VFolderItem data("M:\\Data");
  VFolderItem sub("M:\\Data\\S");
  VFolderItem gone("M:\\Gone");
  EXPECT_EQ(gone.MakeCurrent(), -1);
  EXPECT_EQ(gone.PushCurrentFolder(), -1);
  EXPECT_EQ(gone.PopCurrentFolder(), -1) << "nothing kept";
  EXPECT_EQ(CurrentFolder(), "M:\\");

  EXPECT_EQ(sub.MakeCurrent(), 0);
  EXPECT_EQ(CurrentFolder(), "M:\\Data\\S");
  VFolderItem read("");
  EXPECT_EQ(read.SetFromCurrentFolder(), 0);
  // The system reports M:\Data\S without a trailing backslash; the item adds it, as for any other
  // path.
  EXPECT_EQ(Uni(read.Path()), u"M:\\Data\\S\\");

  // Two pushes keep one folder: the second replaces the first.
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\"));
  EXPECT_EQ(data.PushCurrentFolder(), 0);
  EXPECT_EQ(CurrentFolder(), "M:\\Data");
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\Data\\S"));
  EXPECT_EQ(data.PushCurrentFolder(), 0);
  EXPECT_EQ(CurrentFolder(), "M:\\Data");
  EXPECT_EQ(data.PopCurrentFolder(), 0);
  EXPECT_EQ(CurrentFolder(), "M:\\Data\\S");
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\"));
  EXPECT_EQ(data.PopCurrentFolder(), 0) << "the kept folder stays";
  EXPECT_EQ(CurrentFolder(), "M:\\Data\\S");
}

TEST_F(VFolderItemDiskTest, APathChangeLetsTheKeptFolderGo) {
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\"));
  VFolderItem folder("M:\\Data");
  ASSERT_EQ(folder.PushCurrentFolder(), 0);
  VUniStr255 path;
  path.SetFromUniCString(u"M:\\Data\\S");
  folder.SetPath(path);
  EXPECT_EQ(Uni(folder.Path()), u"M:\\Data\\S\\");
  EXPECT_EQ(folder.PopCurrentFolder(), -1);
  ASSERT_EQ(folder.PushCurrentFolder(), 0);
  // The push just made M:\Data\S current, so this call sets the path the item already has; the
  // kept folder goes all the same.
  EXPECT_EQ(folder.SetFromCurrentFolder(), 0);
  EXPECT_EQ(folder.PopCurrentFolder(), -1);
}

TEST_F(VFolderItemDiskTest, TheFolderReferenceIsTheFoldersOwn) {
  // A file's spec carries the number of the folder that holds it, so parID of a.txt is the number
  // M:\Data should give for itself.
  tbport::FileSpec inside;
  ASSERT_EQ(tbport::PathToFileSpec("M:\\Data\\a.txt", &inside), 0);
  int32_t number = -5;
  int16_t volume = 0;
  EXPECT_EQ(VFolderItem("M:\\Data").GetFolderReference(number, volume), 0);
  EXPECT_EQ(number, inside.parID);
  EXPECT_EQ(volume, tbport::kFileSpecVolume);
  EXPECT_EQ(VFolderItem("M:\\Gone\\Deeper").GetFolderReference(number, volume),
            kFileNoFolderReference);
  // The failed call overwrites the number left by the successful one, so a caller that overlooks
  // the 401 does not go on with the previous folder's number.
  EXPECT_EQ(number, 0);
}

TEST_F(VFolderItemDiskTest, MakeAccessibleLetsEveryUserReadAndWriteTheFolder) {
  EXPECT_EQ(VFolderItem("M:\\Data\\S").MakeAccessible(), 0);
  const std::optional<w32::hooks::FileAccess> access = w32::hooks::AccessOf("M:\\Data\\S");
  ASSERT_TRUE(access);
  // A null DACL would also let everyone in, but with full access. The test wants a real list with
  // one entry, for everyone, granting read and write and nothing more.
  EXPECT_FALSE(access->nullDacl);
  ASSERT_EQ(access->grants.size(), 1u);
  EXPECT_TRUE(access->grants[0].everyone);
  EXPECT_EQ(access->grants[0].mask, w32::GENERIC_READ | w32::GENERIC_WRITE);
  EXPECT_EQ(VFolderItem("M:\\Gone").MakeAccessible(), -1);
}

}  // namespace

}  // namespace vfolder_item_disk_test
