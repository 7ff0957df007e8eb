#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Finds.h"

namespace w32 {

namespace file_system_test {
namespace {

namespace fs = std::filesystem;

/// A host folder of the test's own, mapped as drive D:; removed afterwards.
class FileSystemTest : public ::testing::Test {
 protected:
  // An assertion that fails here ends the set-up, and GoogleTest then skips the test body, so no
  // test runs without its folder.
  void SetUp() override {
    // mkdtemp writes the unique name over the X's in place, so the string must be writable, and
    // root_ may be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "SheetPackFs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Mapped with a small letter while the paths below mostly say "D:", so the tests also rely on
    // the letter's case not mattering.
    hooks::SetDriveRoot('d', root_.string());
  }
  // Runs after failed assertions too. The reset comes first because it closes handles that a test
  // left open on files in the folder; the error code keeps remove_all from throwing.
  void TearDown() override {
    hooks::ResetFileSystem();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Takes a path relative to the drive's folder with the host's separators and makes the folders
  // it needs. The temporary stream closes at the end of the statement, so the one-byte file is
  // complete on return.
  void MakeFile(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }

  // The host folder behind D:; the expected host paths are built from it.
  fs::path root_;
};

// Only the mapping is checked here, so a case may name something that does not exist, such as "New
// Folder" or etc/passwd below the drive's folder.
TEST_F(FileSystemTest, DrivePathsMapOntoTheDrivesFolder) {
  fs::create_directories(root_ / "Norvo" / "Prefs");
  MakeFile("Norvo/Prefs/Sheet.RSR");
  struct Case {
    const char* path;
    const char* host;  // relative to the drive's folder; null: names nothing
  };
  const Case kCases[] = {
      {"D:\\Norvo\\Prefs\\Sheet.RSR", "Norvo/Prefs/Sheet.RSR"},
      {"d:\\NORVO\\prefs\\sheet.rsr", "Norvo/Prefs/Sheet.RSR"},  // case is ignored
      {"D:/Norvo/Prefs/", "Norvo/Prefs"},
      {"D:\\Norvo\\New Folder\\", "Norvo/New Folder"},  // a new name stays as written
      {"D:\\Norvo\\.\\Prefs\\..\\Prefs\\Sheet.RSR", "Norvo/Prefs/Sheet.RSR"},
      {"D:\\..\\..\\etc\\passwd", "etc/passwd"},  // never above the drive's folder
      {"\\\\?\\D:\\Norvo", "Norvo"},
      {"D:\\", ""},
      {"E:\\Norvo", nullptr},  // no folder for E:
      {"Norvo\\Prefs", nullptr},
      {"D:Norvo", nullptr},
      {"\\\\server\\share\\x", nullptr},
      {"D:\\Nor:vo", nullptr},
      {"D:\\What?", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const std::optional<fs::path> host = HostPathOf(c.path);
    if (!c.host) {
      EXPECT_FALSE(host);
      continue;
    }
    ASSERT_TRUE(host);
    // An empty host string means the drive's folder itself. Appending "" to root_ would add a
    // trailing separator, which lexically_normal keeps, and the comparison would fail.
    const fs::path expected = *c.host ? root_ / c.host : root_;
    EXPECT_EQ(host->lexically_normal(), expected.lexically_normal());
  }
}

// The two files differ only in case, so the test needs a host file system that tells them apart.
TEST_F(FileSystemTest, AnExactNameWinsOverOneThatDiffersInCase) {
  MakeFile("Data/report");
  MakeFile("Data/REPORT");
  EXPECT_EQ(*HostPathOf("D:\\Data\\REPORT"), root_ / "Data" / "REPORT");
  EXPECT_EQ(*HostPathOf("D:\\Data\\report"), root_ / "Data" / "report");
  // Neither name matches exactly, so the order decides: "REPORT" sorts before "report" because
  // capital letters have the smaller byte values.
  EXPECT_EQ(*HostPathOf("D:\\Data\\Report"), root_ / "Data" / "REPORT") << "the first in order";
}

// Windows names are in the ANSI code page, the host's in UTF-8: a name with
// an accent is the same name on both sides.
TEST_F(FileSystemTest, NamesOutsideAsciiAreTheHostsUtf8Names) {
  // The accented e is the two bytes C3 A9 on the host and the single byte E9 in the Windows paths
  // below. A hex escape takes in every hex digit after it, so a letter from a to f must not
  // directly follow one in these strings.
  MakeFile("Caf\xC3\xA9/r\xC3\xA9sum\xC3\xA9.txt");
  MakeFile("Caf\xC3\xA9/\xD0\x96.txt");  // a letter the code page lacks
  MakeFile("Caf\xC3\xA9/\xE9t\xE9");     // bytes that are no UTF-8
  EXPECT_EQ(*HostPathOf("D:\\Caf\xE9\\r\xE9sum\xE9.txt"),
            root_ / "Caf\xC3\xA9" / "r\xC3\xA9sum\xC3\xA9.txt");
  // Byte 80 is the euro sign in the code page, E2 82 AC in UTF-8. The file does not exist, so this
  // shows that new names are converted as well.
  EXPECT_EQ(*HostPathOf("D:\\Caf\xE9\\new \x80.txt"), root_ / "Caf\xC3\xA9" / "new \xE2\x82\xAC.txt");
  EXPECT_EQ(*HostPathOf("D:\\Caf\xE9\\\xE9t\xE9"), root_ / "Caf\xC3\xA9" / "\xE9t\xE9");

  std::vector<std::string> listed;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA("D:\\Caf\xE9\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
  // asked for.
  do {
    listed.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Sorted so that the test does not depend on the order of the listing. std::string compares
  // bytes as unsigned, which puts the name starting with E9 after the one starting with "r".
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "?.txt", "r\xE9sum\xE9.txt", "\xE9t\xE9"}));
}

// The host folder is still there; only the mapping is gone. The capital letter must therefore
// remove what SetUp mapped with a small one.
TEST_F(FileSystemTest, UnmappingADriveMakesItsPathsNameNothing) {
  hooks::SetDriveRoot('D', "");
  EXPECT_FALSE(HostPathOf("D:\\"));
  EXPECT_EQ(GetFileAttributesA("D:\\"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// The test is of the form alone: C: and Z: are not mapped, yet their paths count as drive paths.
TEST_F(FileSystemTest, IsDrivePathTellsDrivePathsFromHostPaths) {
  EXPECT_TRUE(IsDrivePath("C:\\x"));
  EXPECT_TRUE(IsDrivePath("z:/"));
  EXPECT_TRUE(IsDrivePath("\\\\?\\C:\\x"));
  EXPECT_FALSE(IsDrivePath("/tmp/x"));
  EXPECT_FALSE(IsDrivePath("C:"));
  EXPECT_FALSE(IsDrivePath("1:\\x"));
}

// A missing last name and a missing folder on the way to it must give different errors, and an
// unmapped drive answers like a missing folder.
TEST_F(FileSystemTest, FileAttributesTellFilesFoldersAndWhatIsMissing) {
  MakeFile("Docs/Note.txt");
  struct Case {
    const char* path;
    DWORD attributes;
    DWORD error;  // when INVALID_FILE_ATTRIBUTES
  };
  const Case kCases[] = {
      {"D:\\Docs\\Note.txt", FILE_ATTRIBUTE_NORMAL, 0},
      {"D:\\docs\\", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"D:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"D:\\Docs\\Gone.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"D:\\Gone\\Note.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {"Q:\\Docs", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {"D:\\Docs\\a|b", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    // Cleared for each case so that the error of the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(c.path), c.attributes);
    // The last error is compared only after a failure; for a success the test asks nothing of it.
    if (c.attributes == INVALID_FILE_ATTRIBUTES) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

TEST_F(FileSystemTest, CreateDirectoryMakesOneFolderInAnExistingOne) {
  MakeFile("Docs/Note.txt");
  EXPECT_TRUE(CreateDirectoryA("D:\\Docs\\Sub\\", nullptr));
  EXPECT_TRUE(fs::is_directory(root_ / "Docs" / "Sub"));

  struct Case {
    const char* path;
    DWORD error;
  };
  // The first case names the folder made above in another case, so the check for an existing
  // folder must ignore case too. A file in the place of the parent folder counts as a missing
  // path.
  const Case kCases[] = {
      {"D:\\DOCS\\sub", ERROR_ALREADY_EXISTS}, {"D:\\Docs\\Note.txt", ERROR_ALREADY_EXISTS},
      {"D:\\Gone\\Sub", ERROR_PATH_NOT_FOUND}, {"D:\\Docs\\Note.txt\\Sub", ERROR_PATH_NOT_FOUND},
      {"Q:\\Sub", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryA(c.path, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The failed call for "D:\Gone\Sub" must not have made the parent on its way.
  EXPECT_FALSE(fs::exists(root_ / "Gone"));
}

/// A descriptor whose list allows every user the mask.
class WorldAccess {
 public:
  // Goes through the calls in the order they need: identifier, list, entry, descriptor. EXPECT is
  // used because the ASSERT macros return from the function, which a constructor does not allow.
  explicit WorldAccess(DWORD mask) {
    PSID world = nullptr;
    EXPECT_TRUE(AllocateAndInitializeSid(&SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID, 0, 0,
                                         0, 0, 0, 0, 0, &world));
    EXPECT_TRUE(InitializeAcl(&list_, sizeof list_, ACL_REVISION));
    EXPECT_TRUE(AddAccessAllowedAce(&list_, ACL_REVISION, mask, world));
    FreeSid(world);  // the list keeps a copy
    EXPECT_TRUE(InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION));
    EXPECT_TRUE(SetSecurityDescriptorDacl(&descriptor_, 1, &list_, 0));
  }
  // Points into this object, so the object must outlive each use of the descriptor.
  const SECURITY_DESCRIPTOR* Descriptor() const { return &descriptor_; }

 private:
  // descriptor_ points at this member. A copy of the object would have a descriptor that still
  // points at the first object's list, so pass it by reference.
  ACL list_;
  SECURITY_DESCRIPTOR descriptor_;
};

// The list is set under one spelling and read back under another, so what is kept must belong to
// the resolved file and not to the text of the path.
TEST_F(FileSystemTest, SetFileSecurityKeepsTheAccessListOfTheFile) {
  MakeFile("Prefs/Sheet.RSR");
  EXPECT_FALSE(hooks::AccessOf("D:\\Prefs\\Sheet.RSR"));

  const WorldAccess access(GENERIC_READ | GENERIC_WRITE);
  ASSERT_TRUE(
      SetFileSecurityA("D:\\Prefs\\Sheet.RSR", DACL_SECURITY_INFORMATION, access.Descriptor()));
  const std::optional<hooks::FileAccess> kept = hooks::AccessOf("d:\\prefs\\SHEET.rsr");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->daclPresent);
  EXPECT_FALSE(kept->nullDacl);
  ASSERT_EQ(kept->grants.size(), 1u);
  EXPECT_TRUE(kept->grants[0].everyone);
  EXPECT_EQ(kept->grants[0].mask, GENERIC_READ | GENERIC_WRITE);

  // A descriptor without a list allows everything.
  SECURITY_DESCRIPTOR open;
  ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open, 1, nullptr, 0));
  // The second call replaces the list kept by the first. A present but null list must be told
  // apart from a file on which nothing was set.
  ASSERT_TRUE(SetFileSecurityA("D:\\Prefs\\Sheet.RSR", DACL_SECURITY_INFORMATION, &open));
  EXPECT_TRUE(hooks::AccessOf("D:\\Prefs\\Sheet.RSR")->nullDacl);
}

TEST_F(FileSystemTest, SetFileSecurityFailsWithoutAFileOrAReadyDescriptor) {
  MakeFile("Prefs/Sheet.RSR");
  const WorldAccess access(GENERIC_READ);
  // Left as constructed, with revision 0, which marks a descriptor that is not initialised.
  SECURITY_DESCRIPTOR blank;
  struct Case {
    const char* name;
    const char* path;
    const SECURITY_DESCRIPTOR* descriptor;
    DWORD error;
  };
  const Case kCases[] = {
      {"missing file", "D:\\Prefs\\Gone.RSR", access.Descriptor(), ERROR_FILE_NOT_FOUND},
      {"missing folder", "D:\\Gone\\Sheet.RSR", access.Descriptor(), ERROR_PATH_NOT_FOUND},
      {"unmapped drive", "Q:\\Sheet.RSR", access.Descriptor(), ERROR_PATH_NOT_FOUND},
      {"descriptor not initialised", "D:\\Prefs\\Sheet.RSR", &blank, ERROR_INVALID_SECURITY_DESCR},
      {"no descriptor", "D:\\Prefs\\Sheet.RSR", nullptr, ERROR_INVALID_SECURITY_DESCR},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(SetFileSecurityA(c.path, DACL_SECURITY_INFORMATION, c.descriptor));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The failures above must have left nothing kept on the existing file.
  EXPECT_FALSE(hooks::AccessOf("D:\\Prefs\\Sheet.RSR"));

  // This failure stays until it is set back to 0, and the same call then works again.
  hooks::FailFileSecurity(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(
      SetFileSecurityA("D:\\Prefs\\Sheet.RSR", DACL_SECURITY_INFORMATION, access.Descriptor()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  hooks::FailFileSecurity(0);
  EXPECT_TRUE(
      SetFileSecurityA("D:\\Prefs\\Sheet.RSR", DACL_SECURITY_INFORMATION, access.Descriptor()));
}

TEST_F(FileSystemTest, AccessListsHoldAFewEntriesAndRejectWhatIsNotReady) {
  ACL list;
  // One byte less than the structure is refused, and the list stays uninitialised until the call
  // further down.
  EXPECT_FALSE(InitializeAcl(&list, sizeof list - 1, ACL_REVISION));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  PSID world = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID, 0, 0,
                                       0, 0, 0, 0, 0, &world));
  // Its revision is still 0, so adding an entry must fail before any entry is written.
  ACL blank;
  EXPECT_FALSE(AddAccessAllowedAce(&blank, ACL_REVISION, GENERIC_READ, world));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ACL);

  ASSERT_TRUE(InitializeAcl(&list, sizeof list, ACL_REVISION));
  EXPECT_FALSE(AddAccessAllowedAce(&list, ACL_REVISION, GENERIC_READ, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SID);
  // Fills the list to its limit of 4; the fifth entry after the loop must fail.
  for (uint32_t i = 0; i < ACL::kMaxEntries; ++i)
    EXPECT_TRUE(AddAccessAllowedAce(&list, ACL_REVISION, GENERIC_READ, world));
  EXPECT_FALSE(AddAccessAllowedAce(&list, ACL_REVISION, GENERIC_READ, world));
  EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
  EXPECT_EQ(FreeSid(world), nullptr);
}

TEST_F(FileSystemTest, CreateDirectoryKeepsTheAccessItWasGiven) {
  const WorldAccess access(GENERIC_WRITE);
  // The structure takes a non-const descriptor pointer, hence the cast.
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES),
                                 const_cast<SECURITY_DESCRIPTOR*>(access.Descriptor()), 0};
  ASSERT_TRUE(CreateDirectoryA("D:\\Shared", &attributes));
  // Read back with a trailing separator, which must lead to the same folder.
  const std::optional<hooks::FileAccess> kept = hooks::AccessOf("D:\\Shared\\");
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->grants.size(), 1u);
  EXPECT_EQ(kept->grants[0].mask, GENERIC_WRITE);
}

TEST_F(FileSystemTest, RelativePathsFollowTheStandInsCurrentFolder) {
  MakeFile("Docs/Sub/Note.txt");
  MakeFile("Top.txt");
  const fs::path before = fs::current_path();
  char buffer[260];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
  EXPECT_STREQ(buffer, "C:\\");
  EXPECT_FALSE(HostPathOf("Note.txt")) << "C: is not mapped";

  ASSERT_TRUE(SetCurrentDirectoryA("D:\\Docs\\.\\Sub\\"));
  // The length leaves out the closing zero: "D:\Docs\Sub" has 11 characters. The size asked for
  // when the buffer is too small includes it, hence 12 below.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 11u);
  EXPECT_STREQ(buffer, "D:\\Docs\\Sub");
  EXPECT_EQ(GetCurrentDirectoryA(5, buffer), 12u) << "too small: the size it needs";
  EXPECT_EQ(fs::current_path(), before) << "the process's own never moves";

  struct Case {
    const char* path;
    const char* host;  // relative to the drive's folder; null: names nothing
  };
  // From D:\Docs\Sub two steps up reach the drive's folder and further ones stay there. A leading
  // separator starts at the root of the current drive, while "D:Top.txt" names nothing even with
  // D: current.
  const Case kCases[] = {
      {"Note.txt", "Docs/Sub/Note.txt"},
      {"..\\..\\Top.txt", "Top.txt"},
      {"..\\..\\..\\..\\Top.txt", "Top.txt"},
      {"\\Top.txt", "Top.txt"},
      {".", "Docs/Sub"},
      {"D:Top.txt", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const std::optional<fs::path> host = HostPathOf(c.path);
    if (!c.host) {
      EXPECT_FALSE(host);
      continue;
    }
    ASSERT_TRUE(host);
    EXPECT_EQ(host->lexically_normal(), (root_ / c.host).lexically_normal());
  }
  EXPECT_EQ(GetFileAttributesA("note.TXT"), FILE_ATTRIBUTE_NORMAL);

  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "D:\\Docs");
  EXPECT_FALSE(SetCurrentDirectoryA("Gone"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryA("D:\\Top.txt"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "D:\\Docs") << "unchanged by a failure";

  hooks::ResetFileSystem();
  GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "C:\\");
}

// The current folder holds Away.txt, so a search that wrongly fell back to it would be noticed
// when D:\Docs is given.
TEST_F(FileSystemTest, SearchPathLooksInTheOneFolderOnly) {
  MakeFile("Docs/Note.txt");
  MakeFile("Docs/Sub/Deep.txt");
  MakeFile("Other/Away.txt");
  ASSERT_TRUE(SetCurrentDirectoryA("D:\\Other"));
  struct Case {
    const char* folder;
    const char* name;
    const char* extension;
    const char* found;  // null: not found
  };
  // The answer keeps the spelling asked for: "note.TXT" is found but not rewritten to the host's
  // "Note.txt". A full path as the name makes the folder argument irrelevant.
  const Case kCases[] = {
      {"D:\\Docs", "Note.txt", nullptr, "D:\\Docs\\Note.txt"},
      {"D:\\Docs\\", "note.TXT", nullptr, "D:\\Docs\\note.TXT"},
      {"D:\\Docs", "Note", ".txt", "D:\\Docs\\Note.txt"},
      {"D:\\Docs", "Deep.txt", nullptr, nullptr},  // not in subfolders
      {"D:\\Docs", "Away.txt", nullptr, nullptr},  // nor in the current folder
      {nullptr, "Away.txt", nullptr, "D:\\Other\\Away.txt"},
      {"D:\\Other", "D:\\Docs\\Sub\\Deep.txt", nullptr, "D:\\Docs\\Sub\\Deep.txt"},
      {"D:\\Docs", "Gone.txt", nullptr, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char buffer[260] = {};
    char* name = nullptr;
    SetLastError(0);
    const DWORD length = SearchPathA(c.folder, c.name, c.extension, sizeof buffer, buffer, &name);
    if (!c.found) {
      EXPECT_EQ(length, 0u);
      EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
      continue;
    }
    EXPECT_EQ(length, std::strlen(c.found));
    EXPECT_STREQ(buffer, c.found);
    ASSERT_NE(name, nullptr);
    // filePart must point into the caller's buffer just after the last separator.
    EXPECT_STREQ(name, std::strrchr(c.found, '\\') + 1);
  }
  char tiny[4];
  // "D:\Docs\Note.txt" has 16 characters, so 17 with the zero is the size needed. The null
  // filePart must be accepted.
  EXPECT_EQ(SearchPathA("D:\\Docs", "Note.txt", nullptr, sizeof tiny, tiny, nullptr), 17u);
}

}  // namespace

}  // namespace file_system_test
}  // namespace w32
