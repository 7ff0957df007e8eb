/*
 * Checks the basics of a folder item on a mapped drive: how its path is completed, which state it
 * reads from disk, and what Create answers. An item keeps the state it has read, so the tests look
 * at the host folder directly, or through a second item, to see what is really there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "platform/win32/FileSystem.h"
#include "services/FileItemTestSupport.h"
#include "services/VFolderItem.h"

namespace vfolder_item_test {

namespace {

namespace fs = std::filesystem;

std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// A host folder of the test's own, mapped as drive M:, with one file.
class VFolderItemTest : public MappedFolderTest {
 protected:
  VFolderItemTest() : MappedFolderTest("SheetPackFolder") {}

  void SetUp() override {
    MappedFolderTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // file would be written with the mapping not ready.
    if (HasFatalFailure()) return;
    AddFile(fs::path("Data") / "Note.txt");
  }
};

TEST_F(VFolderItemTest, APathEndsWithABackslashUnlessItIsEmpty) {
  struct Case {
    const char* path;
    const char16_t* expected;
  };
  // A path that already ends with a backslash gets no second one. The empty path stays empty,
  // since a lone backslash would name the root of the current drive.
  const Case kCases[] = {
      {"C:\\Data", u"C:\\Data\\"},
      {"C:\\Data\\", u"C:\\Data\\"},
      {"C:\\", u"C:\\"},
      {"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    VFolderItem fromChars(c.path);
    EXPECT_EQ(Uni(fromChars.Path()), c.expected);
    VUniStr255 text;
    text.SetFromWinCString(c.path);
    VFolderItem fromString(text);
    EXPECT_EQ(Uni(fromString.Path()), c.expected);
  }
}

TEST_F(VFolderItemTest, ExistsOnlyForAFolder) {
  struct Case {
    const char* path;
    VFolderItem::State state;
  };
  // A file at the path has a state of its own, distinct from a missing folder, though Exists is
  // false for both. Letter case and a trailing backslash make no difference.
  const Case kCases[] = {
      {"M:\\Data", VFolderItem::kExists},  {"m:\\DATA\\", VFolderItem::kExists},
      {"M:\\", VFolderItem::kExists},      {"M:\\Data\\Note.txt", VFolderItem::kOtherKind},
      {"M:\\Gone", VFolderItem::kMissing}, {"Q:\\Data", VFolderItem::kMissing},
      {"", VFolderItem::kMissing},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    VFolderItem folder(c.path);
    EXPECT_EQ(folder.GetState(), c.state);
    EXPECT_EQ(folder.Exists(), c.state == VFolderItem::kExists);
  }
}

TEST_F(VFolderItemTest, TheDiskIsReadOnceUntilCreateChangesTheAnswer) {
  VFolderItem folder("M:\\Later");
  // The first question reads the disk and fixes the answer, so the folder that the host makes next
  // goes unseen by this item.
  EXPECT_FALSE(folder.Exists());
  fs::create_directory(root_ / "Later");
  EXPECT_FALSE(folder.Exists()) << "answered from what the item knows";
  EXPECT_TRUE(VFolderItem("M:\\Later").Exists());
}

TEST_F(VFolderItemTest, CreateMakesAMissingFolderInItsParent) {
  VFolderItem folder("M:\\Data\\Sub");
  // Besides checking the start, this makes the item remember the folder as missing; the later
  // Exists is true only because Create updates that memory.
  ASSERT_FALSE(folder.Exists());
  EXPECT_EQ(folder.Create(false), 0);
  EXPECT_TRUE(folder.Exists());
  EXPECT_TRUE(fs::is_directory(root_ / "Data" / "Sub"));
}

TEST_F(VFolderItemTest, CreateReportsWhatStoodInItsWay) {
  // Cut to 259 bytes, the path would name a new folder in an existing one.
  const std::string deep(200, 'a');
  fs::create_directory(root_ / "Data" / deep);
  // The path has 8 + 200 + 1 + 100 = 309 bytes. Cut to 259 it would keep 50 of the last name's
  // letters and name a folder that could be made.
  const std::string tooLong = "M:\\Data\\" + deep + "\\" + std::string(100, 'b');
  struct Case {
    const char* name;
    std::string path;
    bool replace;
    int32_t result;
  };
  // Only a folder counts as existing: a file by that name gives the system's refusal, 209, not
  // 217. Missing parents are not made along the way, and a replacement stops at the failed
  // deletion, leaving the folder and its file in place.
  const Case kCases[] = {
      {"exists", "M:\\Data", false, 217},
      {"replacing a folder that holds a file", "M:\\Data", true, 216},
      {"a file by that name", "M:\\Data\\Note.txt", false, 209},
      {"parent missing", "M:\\Gone\\Sub", false, 209},
      {"unmapped drive", "Q:\\Sub", false, 209},
      {"longer than the system takes", tooLong, false, 209},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VFolderItem folder(c.path.c_str());
    EXPECT_EQ(folder.Create(c.replace), c.result);
  }
  EXPECT_TRUE(fs::exists(root_ / "Data" / "Note.txt"));
  EXPECT_FALSE(fs::exists(root_ / "Gone"));
  EXPECT_TRUE(fs::is_empty(root_ / "Data" / deep)) << "no folder of a cut path";
}

}  // namespace

}  // namespace vfolder_item_test
