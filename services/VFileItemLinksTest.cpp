#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/ShellLinks.h"
#include "services/FileTypeMapTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFolderItem.h"

namespace vfile_item_links_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUnlistedType = 0x41424344;  // 'ABCD'

std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// Drive M: with the plug-in's file-type map (which knows LNK) and COM
/// started by the environment; M:\Data holds a.txt and the folder S.
class VFileItemLinksTest : public MappedFolderWithMapTest {
 protected:
  VFileItemLinksTest() : MappedFolderWithMapTest("SheetPackLinks") {}

  void SetUp() override {
    MappedFolderWithMapTest::SetUp();
    if (HasFatalFailure()) return;
    heapInUse_ = gBlockHeap->GetUsedBytes();
    AddFile(fs::path("Data") / "a.txt");
    fs::create_directory(root_ / "Data" / "S");
  }

  void TearDown() override {
    // Every item handed out, and every one made on the way, is gone.
    EXPECT_EQ(gBlockHeap->GetUsedBytes(), heapInUse_);
    EXPECT_EQ(w32::hooks::LiveShellLinkCount(), 0u) << "every link object is released";
    MappedFolderWithMapTest::TearDown();
  }

  int32_t heapInUse_ = 0;

  /// A link file of the stand-in's form at the relative host path.
  void PutLink(const fs::path& relative, const std::string& target) {
    const std::string text = "STANDIN-SHELL-LINK 1\n" + target + "\n\n";
    PutBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }

  /// The full path of what the link at the path resolves to; "null" for
  /// none, with "folder " before a folder's.
  static std::u16string Resolved(const char* path) {
    VFileItem link(path, 0, 0);
    std::unique_ptr<VFileSystemItem> item(link.ResolveShellLink());
    if (!item) return u"null";
    VUniStr255 full;
    item->GetFullPathString(full);
    return (item->IsFolder() ? u"folder " : u"") + Uni(full);
  }
};

TEST_F(VFileItemLinksTest, CreateShellLinkWritesALinkThatResolvesToItsTarget) {
  VFileItem target("M:\\Data\\a.txt", 0, 0);
  VFileItem link("M:\\Data\\to a.lnk", 0, 0);
  EXPECT_EQ(link.CreateShellLink(target), kFileOK);
  const std::vector<uint8_t> bytes = Bytes(fs::path("Data") / "to a.lnk");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "STANDIN-SHELL-LINK 1\nM:\\Data\\a.txt\n\n");
  EXPECT_EQ(Resolved("M:\\Data\\to a.lnk"), u"M:\\Data\\a.txt");
}

TEST_F(VFileItemLinksTest, CreateShellLinkRefusesAFileTheItemKnowsExists) {
  AddFile(fs::path("Data") / "old.lnk");
  const std::vector<uint8_t> before = Bytes(fs::path("Data") / "old.lnk");
  VFileItem target("M:\\Data\\a.txt", 0, 0);
  VFileItem link("M:\\Data\\old.lnk", 0, 0);
  ASSERT_TRUE(link.Exists());
  EXPECT_EQ(link.CreateShellLink(target), kFileExists);
  EXPECT_EQ(Bytes(fs::path("Data") / "old.lnk"), before);
  ASSERT_EQ(link.Open(1), kFileOK);
  EXPECT_EQ(link.CreateShellLink(target), kFileExists) << "open";
  link.Close(false);
  // The refusal goes by what the item knows: a fresh one has not read the
  // disk, and writes its link over the file.
  VFileItem fresh("M:\\Data\\old.lnk", 0, 0);
  EXPECT_EQ(fresh.CreateShellLink(target), kFileOK);
  EXPECT_EQ(Resolved("M:\\Data\\old.lnk"), u"M:\\Data\\a.txt");
}

TEST_F(VFileItemLinksTest, CreateShellLinkRefusesAPathLongerThanTheSystemTakes) {
  const std::string folder(200, 'f');
  fs::create_directory(root_ / "Data" / folder);
  VFileItem target("M:\\Data\\a.txt", 0, 0);
  // 259 characters fit with their zero; 260 do not.
  const std::string base = "M:\\Data\\" + folder + "\\";
  struct Case {
    size_t nameLength;
    int32_t result;
  };
  for (const Case& c : {Case{259 - base.size() - 4, kFileOK}, Case{260 - base.size() - 4, -1},
                        Case{300 - base.size() - 4, -1}}) {
    const std::string path = base + std::string(c.nameLength, 'n') + ".lnk";
    SCOPED_TRACE(path.size());
    VFileItem link(path.c_str(), 0, 0);
    EXPECT_EQ(link.CreateShellLink(target), c.result);
    EXPECT_EQ(VFileItem(path.c_str(), 0, 0).Exists(), c.result == kFileOK);
  }
  // Cut to 260 characters, the path would have named a file in the folder.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_ / "Data" / folder))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(VFileItemLinksTest, ResolveFollowsChainsToTheirEnd) {
  PutLink(fs::path("Data") / "one.lnk", "M:\\Data\\a.txt");
  PutLink(fs::path("Data") / "two.lnk", "M:\\Data\\one.lnk");
  PutLink(fs::path("Data") / "folder.lnk", "M:\\Data\\S");
  PutLink(fs::path("Data") / "via.lnk", "M:\\Data\\folder.lnk");
  PutLink(fs::path("Data") / "missing.lnk", "M:\\Data\\gone.txt");
  PutLink(fs::path("Data") / "A.lnk", "M:\\Data\\B.lnk");
  PutLink(fs::path("Data") / "B.lnk", "M:\\Data\\A.lnk");
  PutLink(fs::path("Data") / "self.lnk", "M:\\Data\\self.lnk");
  PutLink(fs::path("Data") / "empty.lnk", "");
  AddFile(fs::path("Data") / "plain.lnk");  // not of the link form
  struct Case {
    const char* path;
    const char16_t* resolved;
  };
  const Case kCases[] = {
      {"M:\\Data\\one.lnk", u"M:\\Data\\a.txt"},
      {"M:\\Data\\two.lnk", u"M:\\Data\\a.txt"},
      {"M:\\Data\\folder.lnk", u"folder M:\\Data\\S\\"},
      {"M:\\Data\\via.lnk", u"folder M:\\Data\\S\\"},
      {"M:\\Data\\a.txt", u"M:\\Data\\a.txt"},
      {"M:\\Data\\plain.lnk", u"M:\\Data\\plain.lnk"},
      {"M:\\Data\\missing.lnk", u"null"},
      {"M:\\Data\\A.lnk", u"null"},
      {"M:\\Data\\self.lnk", u"null"},
      {"M:\\Data\\empty.lnk", u"null"},
      {"M:\\Data\\gone.lnk", u"null"},
      {"M:\\Data\\S", u"null"},  // a folder is no file
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Resolved(c.path), c.resolved);
  }
}

TEST_F(VFileItemLinksTest, ResolveFollowsSixteenLinksAndNoMore) {
  // l1 leads to l2 and so on; the last link leads to a.txt.
  const auto chain = [this](int32_t links) {
    for (int32_t i = 1; i <= links; ++i) {
      const std::string next =
          i == links ? "M:\\Data\\a.txt" : "M:\\Data\\l" + std::to_string(i + 1) + ".lnk";
      PutLink(fs::path("Data") / ("l" + std::to_string(i) + ".lnk"), next);
    }
  };
  chain(16);
  EXPECT_EQ(Resolved("M:\\Data\\l1.lnk"), u"M:\\Data\\a.txt");
  chain(17);
  EXPECT_EQ(Resolved("M:\\Data\\l1.lnk"), u"null");
  EXPECT_EQ(Resolved("M:\\Data\\l2.lnk"), u"M:\\Data\\a.txt");
}

TEST_F(VFileItemLinksTest, IsShellLinkByTheExtensionOfAnExistingFile) {
  AddFile(fs::path("Data") / "x.lnk");
  AddFile(fs::path("Data") / "readme");
  AddFile(fs::path("Data") / "kept.lnk");
  struct Case {
    const char* path;
    uint32_t type;
    bool link;
  };
  const Case kCases[] = {
      {"M:\\Data\\x.lnk", 0, true},
      {"M:\\Data\\gone.lnk", 0, false},
      {"M:\\Data\\readme", kUnlistedType, false},
      {"M:\\Data\\readme", 0, false},
      {"M:\\Data\\a.txt", 0, false},
      // Unknown types keep the extension they were named with.
      {"M:\\Data\\kept.lnk", 0x3F3F3F3F, true},
      {"M:\\Data\\x", 0x4C4E4B20, true},  // 'LNK ', whose extension is LNK
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    VFileItem item(c.path, c.type, 0);
    EXPECT_EQ(item.IsShellLink(), c.link);
  }
}

}  // namespace

}  // namespace vfile_item_links_test
