/*
 * Checks how paths are stored, split, joined and copied into fixed buffers, mostly with tables of
 * cases run in a loop. SplitItem stands in for a real file item by splitting its extension on
 * construction, and Uni turns library strings into standard ones for comparison. Results are
 * compared as whole strings, so a stray dot or backslash fails a case. No test here reads the
 * disk; the paths are plain text.
 */
#include "foundation/files/VFileSystemItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"

namespace vfile_system_item_test {

namespace {

// Reads through GetCharAt, whose positions start at 1 and run up to and including the length.
std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// A file item as the file classes make it: the extension split off, and
/// kept when the file's type is unknown.
class SplitItem : public VFileSystemItem {
 public:
  // SplitExtension is protected, so a derived class is needed to reach it. The base constructor
  // has stored the whole path by the time the body splits it.
  SplitItem(const char* path, bool typeUnknown) : VFileSystemItem(path) {
    SplitExtension(typeUnknown);
  }
};

TEST(VFileSystemItemTest, PathIsTheItemsOwnString) {
  VFileSystemItem item("C:\\Docs\\Report.txt");
  EXPECT_EQ(Uni(item.Path()), u"C:\\Docs\\Report.txt");
  // Path() returns a reference to the item's own string, so this write must show up in the full
  // path read next.
  item.Path().SetFromWinCString("D:\\Other");
  VUniHandleString out;
  item.GetFullPath(out);
  EXPECT_EQ(Uni(out), u"D:\\Other");

  VUniStr255 text;
  text.SetFromUniCString(u"C:\\Caf\u00E9\\Menu");
  // Passes a different string class from the item's own, which exercises the constructor taking a
  // VString reference.
  VFileSystemItem fromString(text);
  EXPECT_EQ(Uni(fromString.Path()), u"C:\\Caf\u00E9\\Menu");
}

TEST(VFileSystemItemTest, FullPathAddsTheKeptExtension) {
  struct Case {
    const char* name;
    bool typeUnknown;
    const char16_t* path;
    const char16_t* withExtension;
  };
  // The path column is what remains after the split, the last column what GetFullPath rebuilds.
  // Only the last dot counts, so "Archive.tar.gz" keeps "gz", and the dot in the folder "x.y" is
  // not reached because the search stops at the backslash.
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
    // Names the failing row, since the rows share the same expectation lines.
    SCOPED_TRACE(c.name);
    SplitItem item(c.name, c.typeUnknown);
    EXPECT_EQ(Uni(item.Path()), c.path);
    VUniHandleString out;
    item.GetFullPath(out);
    EXPECT_EQ(Uni(out), c.withExtension);
  }
}

TEST(VFileSystemItemTest, ExtractFileNameTakesTheLastComponent) {
  struct Case {
    const char* path;
    bool strip;
    bool ignoreTrailing;
    const char16_t* name;
  };
  const Case kCases[] = {
      {"C:\\a\\b\\", false, true, u"b"},
      {"C:\\a\\b\\", false, false, u""},
      {"C:\\a\\x.tar.gz", true, false, u"x.tar"},
      {"C:\\a\\x.tar.gz", false, false, u"x.tar.gz"},
      // Only a backslash after the first character lets the extension go.
      {"\\x.txt", true, false, u"x.txt"},
      {"noslash.txt", true, false, u"noslash.txt"},
      {"C:\\x.y\\Prefs", true, false, u"Prefs"},
      {"", true, true, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + (c.strip ? " strip" : "") + (c.ignoreTrailing ? " ignore" : ""));
    VUniHandleString path;
    path.SetFromWinCString(c.path);
    VUniHandleString name;
    // Starts with old text so that the rows expecting an empty name prove the output is cleared.
    name.SetFromWinCString("old");
    VFileSystemItem::ExtractFileName(path, name, c.strip, c.ignoreTrailing);
    EXPECT_EQ(Uni(name), c.name);
  }
}

TEST(VFileSystemItemTest, ExtractFolderPathTakesWhatComesBeforeTheLastBackslash) {
  struct Case {
    const char* path;
    const char16_t* folder;
  };
  for (const Case& c : {Case{"C:\\a\\b.txt", u"C:\\a"}, Case{"b.txt", u""}, Case{"", u""},
                        Case{"C:\\a\\", u"C:\\a"}}) {
    SCOPED_TRACE(c.path);
    VUniHandleString path;
    path.SetFromWinCString(c.path);
    VUniHandleString folder;
    // The same guard against leftovers, for paths that have no backslash and so no folder part.
    folder.SetFromWinCString("old");
    VFileSystemItem::ExtractFolderPath(path, folder);
    EXPECT_EQ(Uni(folder), c.folder);
  }
}

TEST(VFileSystemItemTest, ANameThatCouldLeaveItsFolderNamesNothing) {
  VFileSystemItem folder("C:\\Docs\\");
  struct Case {
    const char* name;
    const char16_t* path;
  };
  // The dots in "..x" are harmless because it is longer than two characters; the refused names
  // leave the path empty, without even the folder's part.
  const Case kCases[] = {
      {"Report.txt", u"C:\\Docs\\Report.txt"},
      {"..x", u"C:\\Docs\\..x"},
      {"", u""},
      {".", u""},
      {"..", u""},
      {"..\\..\\x", u""},
      {"a\\b", u""},
      {"a/b", u""},
      {"Report.txt:AFP_AfpInfo", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniHandleString name;
    name.SetFromWinCString(c.name);
    VFileSystemItem item(folder, name);
    EXPECT_EQ(Uni(item.Path()), c.path);
  }
}

TEST(VFileSystemItemTest, AFullPathThatDoesNotFitGivesAnEmptyStringNotACutOne) {
  SplitItem item("C:\\Docs\\Report.txt", true);  // full path of 18 characters
  char narrow[32];
  char16_t wide[32];
  struct Case {
    int32_t size;
    bool fits;
  };
  // 19 is 18 characters and the terminator, the smallest size that fits. At 15 a cut copy would
  // read "C:\Docs\Report", a believable path to another file, and at 1 there is room for the
  // terminator alone.
  for (const Case& c : {Case{19, true}, Case{18, false}, Case{15, false}, Case{1, false}}) {
    SCOPED_TRACE(c.size);
    // Filled with x so that an empty result must have been written by the call.
    std::memset(narrow, 'x', sizeof narrow);
    std::fill(std::begin(wide), std::end(wide), u'x');
    EXPECT_EQ(item.GetFullPathCString(narrow, c.size, kWindowsCharset), c.fits);
    EXPECT_EQ(item.GetFullPathUni(wide, c.size), c.fits);
    EXPECT_EQ(std::string(narrow), c.fits ? "C:\\Docs\\Report.txt" : "");
    EXPECT_EQ(std::u16string(wide), c.fits ? u"C:\\Docs\\Report.txt" : u"");
  }
}

}  // namespace

}  // namespace vfile_system_item_test
