#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/strings/VHandleString.h"
#include "services/FileTypeMapTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"

namespace vfile_item_names_test {

namespace {

constexpr uint32_t kText = 0x54455854;  // 'TEXT'
constexpr uint32_t kTtxt = 0x74747874;  // 'ttxt'
constexpr uint32_t kUnknown = 0x3F3F3F3F;  // '????'
constexpr uint32_t kData = 0x44415441;  // 'DATA', which the map does not list

std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

class VFileItemNames : public MappedFolderWithMapTest {
 protected:
  VFileItemNames() : MappedFolderWithMapTest("SheetPackNames") {}
};

TEST_F(VFileItemNames, TheExtensionComesFromTheTypeOrStaysAsWritten) {
  struct Case {
    const char* path;
    uint32_t type;
    uint32_t creator;
    const char16_t* itemPath;
    const char16_t* name;
    const char16_t* fullPath;
    const char16_t* extension;
    uint32_t typeAfter;
    uint32_t creatorAfter;
  };
  const Case kCases[] = {
      {"M:\\Docs\\Report.txt", kText, kTtxt, u"M:\\Docs\\Report", u"Report",
       u"M:\\Docs\\Report.TXT", u".TXT", kText, kTtxt},
      // Type 0 is derived from the name; the user's spelling stays.
      {"M:\\Docs\\Report.txt", 0, kTtxt, u"M:\\Docs\\Report", u"Report", u"M:\\Docs\\Report.txt",
       u".txt", kText, 0},
      {"M:\\Docs\\Data.xyz", 0, 0, u"M:\\Docs\\Data", u"Data", u"M:\\Docs\\Data.xyz", u".xyz", 0,
       0},
      // An empty kept extension keeps the map out of it.
      {"M:\\Docs\\README", 0, 0, u"M:\\Docs\\README", u"README", u"M:\\Docs\\README", u"", 0, 0},
      // The map's extension for four question marks is four question marks.
      {"M:\\Docs\\README", kUnknown, 0, u"M:\\Docs\\README", u"README", u"M:\\Docs\\README", u"",
       kUnknown, 0},
      {"M:\\x.y\\README", 0, 0, u"M:\\x.y\\README", u"README", u"M:\\x.y\\README", u"", 0, 0},
      // A known type replaces only an extension the map knows, and only
      // the last one: any other dot is part of the name.
      {"M:\\Docs\\v1.2", kText, kTtxt, u"M:\\Docs\\v1.2", u"v1.2", u"M:\\Docs\\v1.2.TXT", u".TXT",
       kText, kTtxt},
      {"M:\\Docs\\a.txt.txt", kText, kTtxt, u"M:\\Docs\\a.txt", u"a.txt", u"M:\\Docs\\a.txt.TXT",
       u".TXT", kText, kTtxt},
      // A type the map does not list adds nothing, and takes nothing away.
      {"M:\\Docs\\Data.bin", kData, 0, u"M:\\Docs\\Data.bin", u"Data.bin", u"M:\\Docs\\Data.bin",
       u"", kData, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " type " + std::to_string(c.type));
    VFileItem item(c.path, c.type, c.creator);
    EXPECT_EQ(Uni(item.Path()), c.itemPath);
    VUniHandleString text;
    item.GetName(text);
    EXPECT_EQ(Uni(text), c.name);
    item.GetFullPath(text);
    EXPECT_EQ(Uni(text), c.fullPath);
    item.GetFullPathString(text);
    EXPECT_EQ(Uni(text), c.fullPath);
    item.GetExtension(text);
    EXPECT_EQ(Uni(text), c.extension);
    EXPECT_EQ(item.GetFileType(), c.typeAfter);
    EXPECT_EQ(item.GetCreator(), c.creatorAfter);
  }
}

TEST_F(VFileItemNames, ParentsAreFolderItems) {
  struct Case {
    const char* path;
    bool folder;
    const char16_t* parent;  // null: none
  };
  const Case kCases[] = {
      {"M:\\Docs\\Report.txt", false, u"M:\\Docs\\"},
      {"Report.txt", false, u"Report\\"},
      {"", false, nullptr},
      {"M:\\Data\\Sub", true, u"M:\\Data\\"},
      {"M:\\", true, u"M:\\"},
      {"Data", true, u"Data\\"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<VFileSystemItem> item;
    if (c.folder) {
      item.reset(new VFolderItem(c.path));
    } else {
      item.reset(new VFileItem(c.path, kText, 0));
    }
    std::unique_ptr<VFolderItem> parent(item->GetParentFolder());
    if (!c.parent) {
      EXPECT_EQ(parent, nullptr);
      continue;
    }
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Uni(parent->Path()), c.parent);
  }
}

TEST_F(VFileItemNames, AFoldersNameLeavesItsBackslashOut) {
  struct Case {
    const char* path;
    const char16_t* name;
  };
  for (const Case& c : {Case{"C:\\Data\\Sub\\", u"Sub"}, Case{"C:\\Data\\Sub", u"Sub"},
                        Case{"Sub", u"Sub"}, Case{"", u""}}) {
    SCOPED_TRACE(c.path);
    VFolderItem folder(c.path);
    VUniHandleString name;
    folder.GetName(name);
    EXPECT_EQ(Uni(name), c.name);
    folder.GetExtension(name);
    EXPECT_EQ(Uni(name), u"");
  }
}

TEST_F(VFileItemNames, AFoldersFullPathIsTheOneTheSystemResolves) {
  std::filesystem::create_directories(root_ / "Data" / "Sub");
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\Data"));
  struct Case {
    const char* path;
    const char16_t* fullPath;
  };
  for (const Case& c : {Case{"M:\\Data\\Sub\\", u"M:\\Data\\Sub"}, Case{"M:\\", u"M:\\"},
                        Case{"M:\\data\\.\\sub", u"M:\\data\\sub"}}) {
    SCOPED_TRACE(c.path);
    VFolderItem folder(c.path);
    VUniHandleString full;
    folder.GetFullPath(full);
    EXPECT_EQ(Uni(full), c.fullPath);
    folder.GetFullPathString(full);
    EXPECT_EQ(Uni(folder.Path()), Uni(full)) << "the string form is the path itself";
    char current[260] = {};
    w32::GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, "M:\\Data");
  }
}

TEST_F(VFileItemNames, ANameInAFolderStaysInIt) {
  VFolderItem folder("M:\\Docs");
  struct Case {
    const char* name;
    const char16_t* fullPath;
  };
  for (const Case& c : {Case{"Report.txt", u"M:\\Docs\\Report.txt"}, Case{"..\\x", u""},
                        Case{"a/b.txt", u""}, Case{"..", u""}}) {
    SCOPED_TRACE(c.name);
    VUniHandleString name;
    name.SetFromWinCString(c.name);
    VFileItem item(folder, name, 0, 0);
    VUniHandleString full;
    item.GetFullPath(full);
    EXPECT_EQ(Uni(full), c.fullPath);
  }
}

}  // namespace

}  // namespace vfile_item_names_test
