#include "foundation/files/VFileSystemItem.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"

namespace {

std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// A file item as the file classes make it: the extension split off, and
/// kept when the file's type is unknown.
class SplitItem : public VFileSystemItem {
 public:
  SplitItem(const char* path, bool typeUnknown) : VFileSystemItem(path) {
    SplitExtension(typeUnknown);
  }
};

TEST(VFileSystemItemTest, PathIsTheItemsOwnString) {
  VFileSystemItem item("C:\\Docs\\Report.txt");
  EXPECT_EQ(Uni(item.Path()), u"C:\\Docs\\Report.txt");
  item.Path().SetFromWinCString("D:\\Other");
  VUniHandleString out;
  item.PathWithExtension(out);
  EXPECT_EQ(Uni(out), u"D:\\Other");

  VUniStr255 text;
  text.SetFromUniCString(u"C:\\Caf\u00E9\\Menu");
  VFileSystemItem fromString(text);
  EXPECT_EQ(Uni(fromString.Path()), u"C:\\Caf\u00E9\\Menu");
}

TEST(VFileSystemItemTest, PathWithExtensionAddsTheKeptExtension) {
  struct Case {
    const char* name;
    bool typeUnknown;
    const char16_t* path;
    const char16_t* withExtension;
  };
  const Case kCases[] = {
      {"C:\\Docs\\Report.txt", true, u"C:\\Docs\\Report", u"C:\\Docs\\Report.txt"},
      // A known type takes its extension from the file-type map, which is not
      // there yet: no extension.
      {"C:\\Docs\\Report.txt", false, u"C:\\Docs\\Report", u"C:\\Docs\\Report"},
      {"Archive.tar.gz", true, u"Archive.tar", u"Archive.tar.gz"},
      {"C:\\x.y\\Prefs", true, u"C:\\x.y\\Prefs", u"C:\\x.y\\Prefs"},
      {"Report.", true, u"Report", u"Report"},
      {"Plain", true, u"Plain", u"Plain"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SplitItem item(c.name, c.typeUnknown);
    EXPECT_EQ(Uni(item.Path()), c.path);
    VUniHandleString out;
    item.PathWithExtension(out);
    EXPECT_EQ(Uni(out), c.withExtension);
  }
}

}  // namespace
