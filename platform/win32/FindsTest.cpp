/*
 * Checks folder searches and folder removal against real files in a temporary host folder mapped
 * as drive F:. The tests lay out files mostly through the host's own file system and then ask
 * through the Win32 calls, so the answers are compared with something those calls did not make.
 * ListA runs one whole search through the 8-bit calls, and NamesA cuts its result down to the
 * names. The drive mapping and the open searches outlive a fixture object, so the teardown resets
 * them for the next test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/Finds.h"

namespace w32 {

namespace finds_test {
namespace {

namespace fs = std::filesystem;

/// A host folder of the test's own, mapped as drive F:; removed afterwards.
class FindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters in place, so the string must be writable
    // and root_ is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "SheetPackFinds-XXXXXX").string();
    // A fatal failure here keeps the test body from running, but TearDown still runs, with root_
    // empty.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    hooks::SetDriveRoot('F', root_.string());
  }
  void TearDown() override {
    // The reset comes before the host folder is deleted, so no search or mapping still refers to
    // it.
    hooks::ResetFileSystem();
    // With an error code passed, a removal that fails doesn't throw out of the teardown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The stream is a temporary, so the file is written and closed before this returns and a later
  // search sees it complete.
  void MakeFile(const fs::path& relative, const std::string& bytes = "x") {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << bytes;
  }

  /// Every entry of a search of the pattern, with its attributes, through
  /// the 8-bit calls; the search is closed.
  static std::vector<std::pair<std::string, DWORD>> ListA(const char* pattern) {
    std::vector<std::pair<std::string, DWORD>> entries;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(pattern, &data);
    // A search that didn't start gives an empty list, and the last error is left for the caller to
    // read.
    if (search == INVALID_HANDLE_VALUE) return entries;
    // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do {
      entries.emplace_back(data.cFileName, data.dwFileAttributes);
    } while (FindNextFileA(search, &data));
    // Read before FindClose, which can set an error of its own. It tells a search that ran out
    // from one that broke off.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return entries;
  }

  static std::vector<std::string> NamesA(const char* pattern) {
    std::vector<std::string> names;
    for (const auto& entry : ListA(pattern)) names.push_back(entry.first);
    return names;
  }

  fs::path root_;
};

using Names = std::vector<std::string>;

TEST_F(FindsTest, BothPatternsListEveryEntryByNameWithTheDotsFirst) {
  MakeFile("Data/b.pct");
  MakeFile("Data/a.txt");
  MakeFile("Data/data.gz");
  MakeFile("Data/.profile");
  fs::create_directory(root_ / "Data" / "S");
  // By exact bytes "S" (0x53) would come before "a.txt" (0x61); ignoring case puts it last.
  const Names expected{".", "..", ".profile", "a.txt", "b.pct", "data.gz", "S"};
  // The drive letter and folder in another case, forward slashes and the long-path prefix must all
  // reach the same folder.
  for (const char* pattern : {"F:\\Data\\*", "F:\\Data\\*.*", "f:\\DATA\\*", "F:/Data/*.*",
                              "\\\\?\\F:\\Data\\*"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(NamesA(pattern), expected);
  }
  EXPECT_EQ(hooks::OpenSearchCount(), 0u);
}

TEST_F(FindsTest, CaseBreaksTiesOnlyWhenTheNamesAreOtherwiseEqual) {
  // This needs a host file system that tells case apart; otherwise "b" and "B" would be one file.
  // They tie when case is ignored, so the bytes decide: "B" (0x42) before "b" (0x62).
  MakeFile("Data/b");
  MakeFile("Data/B");
  MakeFile("Data/A");
  MakeFile("Data/a2");
  EXPECT_EQ(NamesA("F:\\Data\\*"), (Names{".", "..", "A", "a2", "B", "b"}));
}

TEST_F(FindsTest, ADrivesRootHasNoDotEntries) {
  MakeFile("z.txt");
  EXPECT_EQ(NamesA("F:\\*.*"), (Names{"z.txt"}));
}

// Other folders have at least the two dot entries, so only a root can come up empty.
TEST_F(FindsTest, AnEmptyRootHasNoEntryAtAll) {
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA("F:\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FindsTest, EntriesCarryTheirAttributes) {
  MakeFile("Data/shown.txt");
  MakeFile("Data/secret.txt");
  fs::create_directory(root_ / "Data" / "Sub");
  // Set before the search starts, since a search shows the entries as they were at its start.
  ASSERT_TRUE(SetFileAttributesA("F:\\Data\\secret.txt", FILE_ATTRIBUTE_HIDDEN));
  const auto entries = ListA("F:\\Data\\*");
  // FILE_ATTRIBUTE_NORMAL stands only where no other attribute does: the hidden file shows its
  // hidden bit alone.
  const std::vector<std::pair<std::string, DWORD>> expected{
      {".", FILE_ATTRIBUTE_DIRECTORY},
      {"..", FILE_ATTRIBUTE_DIRECTORY},
      {"secret.txt", FILE_ATTRIBUTE_HIDDEN},
      {"shown.txt", FILE_ATTRIBUTE_NORMAL},
      {"Sub", FILE_ATTRIBUTE_DIRECTORY},
  };
  EXPECT_EQ(entries, expected);
}

TEST_F(FindsTest, NamedStreamsAreNeverListed) {
  hooks::SetNamedStreams('F', true);
  MakeFile("Data/doc.txt");
  const HANDLE stream = CreateFileA("F:\\Data\\doc.txt:AFP_AfpInfo", GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(stream, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(stream));
  // Proves that the side file is really in the host folder; without it the listing below would
  // pass with nothing to leave out.
  ASSERT_TRUE(fs::exists(root_ / "Data" / "doc.txt:AFP_AfpInfo"));
  EXPECT_EQ(NamesA("F:\\Data\\*"), (Names{".", "..", "doc.txt"}));
}

TEST_F(FindsTest, TheWideCallsGiveTheSameEntriesInUtf16) {
  // The dot ends the hex escape; a hex digit in its place would be read as part of it.
  MakeFile("Data/caf\xE9.txt");  // the Windows character set's e acute
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(u"\\\\?\\F:\\Data\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::u16string> names{data.cFileName};
  while (FindNextFileW(search, &data)) names.emplace_back(data.cFileName);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"caf\u00E9.txt"}));
}

TEST_F(FindsTest, ASearchThatCannotStartSaysWhy) {
  MakeFile("Data/a.txt");
  struct Case {
    const char* pattern;
    DWORD error;
  };
  // In order: a missing folder, a drive that isn't mapped, a file used as a folder, a pattern that
  // selects by extension, and no pattern at all.
  const Case kCases[] = {
      {"F:\\Gone\\*", ERROR_PATH_NOT_FOUND},
      {"Q:\\*", ERROR_PATH_NOT_FOUND},
      {"F:\\Data\\a.txt\\*", ERROR_DIRECTORY},
      {"F:\\Data\\*.txt", ERROR_INVALID_PARAMETER},
      {"F:\\Data\\", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(c.pattern, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A start that fails must not leave a search counted as open.
  EXPECT_EQ(hooks::OpenSearchCount(), 0u);
}

TEST_F(FindsTest, AClosedSearchIsNoSearch) {
  MakeFile("Data/a.txt");
  WIN32_FIND_DATAA data;
  const HANDLE search = FindFirstFileA("F:\\Data\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(hooks::OpenSearchCount(), 1u);
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A second close fails like any unknown number, so a handle is good for one FindClose.
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindsTest, ResettingTheFileSystemEndsOpenSearches) {
  MakeFile("Data/a.txt");
  WIN32_FIND_DATAA data;
  // The handle isn't kept, because the reset alone has to end this search.
  ASSERT_NE(FindFirstFileA("F:\\Data\\*", &data), INVALID_HANDLE_VALUE);
  hooks::ResetFileSystem();
  EXPECT_EQ(hooks::OpenSearchCount(), 0u);
}

TEST_F(FindsTest, RemoveDirectoryTakesOnlyAnEmptyFolderNobodyUses) {
  MakeFile("Full/a.txt");
  MakeFile("Open/a.txt");
  MakeFile("Deep/Inner/a.txt");
  MakeFile("file.txt");
  fs::create_directory(root_ / "Empty");
  fs::create_directory(root_ / "Searched");
  fs::create_directories(root_ / "Above" / "Searched");
  // The open file lies two levels below "Deep", so refusing to remove "Deep" takes a check of the
  // whole subtree and not just of its direct entries.
  const HANDLE file =
      CreateFileA("F:\\Deep\\Inner\\a.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE open = CreateFileA("F:\\Open\\a.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAA data;
  const HANDLE search = FindFirstFileA("F:\\Searched\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // Both searches may fill the same data, since only their handles matter here.
  const HANDLE inner = FindFirstFileA("F:\\Above\\Searched\\*", &data);
  ASSERT_NE(inner, INVALID_HANDLE_VALUE);
  struct Case {
    const char* path;
    DWORD error;  // ERROR_SUCCESS: removed
  };
  // "Open" also holds a file, so its sharing violation shows that use is checked before emptiness.
  // "Searched" is empty, so only the search protects it. "Gone" lacks just the last part of the
  // path, while "Gone\Sub" lacks the parent, hence the two different errors.
  const Case kCases[] = {
      {"F:\\Full", ERROR_DIR_NOT_EMPTY},
      {"F:\\Open", ERROR_SHARING_VIOLATION},
      {"F:\\Deep", ERROR_SHARING_VIOLATION},
      {"F:\\Searched", ERROR_SHARING_VIOLATION},
      {"F:\\Above", ERROR_SHARING_VIOLATION},
      {"F:\\Gone", ERROR_FILE_NOT_FOUND},
      {"F:\\Gone\\Sub", ERROR_PATH_NOT_FOUND},
      {"F:\\file.txt", ERROR_DIRECTORY},
      {"F:\\", ERROR_ACCESS_DENIED},
      {"f:\\EMPTY\\", ERROR_SUCCESS},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const BOOL removed = RemoveDirectoryA(c.path);
    EXPECT_EQ(removed != 0, c.error == ERROR_SUCCESS);
    // The last error is compared only after a failure, since a success need not set it.
    if (!removed) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "Empty"));
  // A refused removal must leave the folder in place.
  for (const char* kept : {"Full", "Open", "Deep", "Searched", "Above"})
    EXPECT_TRUE(fs::exists(root_ / kept)) << kept;
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_TRUE(CloseHandle(open));
  EXPECT_TRUE(FindClose(search));
  EXPECT_TRUE(FindClose(inner));
  // With its search closed, nothing holds the empty folder any more.
  EXPECT_TRUE(RemoveDirectoryA("F:\\Searched"));
  EXPECT_EQ(RemoveDirectoryA("F:\\Open"), 0);
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY) << "closed, the file is just there";
}

}  // namespace

}  // namespace finds_test
}  // namespace w32
