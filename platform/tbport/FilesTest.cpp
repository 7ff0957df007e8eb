/*
 * Checks the FileSpec conversion, the reference numbers and the security query against a real
 * temporary folder mapped as drive M. The fixture builds Docs, Docs\Sub and Docs\Report.txt anew
 * for each test, and afterwards resets the layer's and the Win32 file system's shared state, so
 * numbers and mappings don't leak from one test to the next.
 */
#include "platform/tbport/Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"

namespace tbport {

namespace files_test {
namespace {

namespace fs = std::filesystem;

class PortFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "SheetPackPortFiles-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so root_ can take the path only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    w32::hooks::SetDriveRoot('M', root_.string());
    fs::create_directories(root_ / "Docs" / "Sub");
    std::ofstream(root_ / "Docs" / "Report.txt") << "x";
  }
  void TearDown() override {
    hooks::ResetFiles();
    w32::hooks::ResetFileSystem();
    // The error code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static std::string NameOf(const FileSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
  }

  fs::path root_;
};

TEST_F(PortFilesTest, APathBecomesVolumeFolderNumberAndName) {
  FileSpec report;
  ASSERT_EQ(PathToFileSpec("M:\\Docs\\Report.txt", &report), 0);
  EXPECT_EQ(report.vRefNum, -1);
  EXPECT_EQ(NameOf(report), "Report.txt");

  struct Case {
    const char* path;
    int16_t result;
    const char* name;  // null: nothing filled
    bool inDocs;       // the parent is M:\Docs
  };
  // The digits-only name has 64 characters, one over the limit. "M:\" fails because stripping its
  // separator leaves "M:", and a name may not hold a colon.
  const Case kCases[] = {
      {"m:\\DOCS\\report.txt", 0, "report.txt", true},
      {"M:\\Docs\\a", fnfErr, "a", true},  // how a folder's own numbers are asked
      {"M:\\Docs\\Sub\\", 0, "Sub", true},
      {"M:\\Docs\\Sub\\a", fnfErr, "a", false},
      {"M:\\Gone\\a", dirNFErr, nullptr, false},
      {"Q:\\Docs\\a", dirNFErr, nullptr, false},
      {"M:\\Docs\\a|b", bdNamErr, nullptr, false},
      {"M:\\", bdNamErr, nullptr, false},
      {"M:\\Docs\\1234567890123456789012345678901234567890123456789012345678901234", bdNamErr,
       nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    FileSpec spec;
    // A marker no folder gets here, since numbers start at 100; finding it afterwards shows that a
    // failed call left parID alone.
    spec.parID = 12345;
    EXPECT_EQ(PathToFileSpec(c.path, &spec), c.result);
    if (!c.name) {
      EXPECT_EQ(spec.parID, 12345) << "nothing filled";
      continue;
    }
    EXPECT_EQ(spec.vRefNum, -1);
    EXPECT_EQ(NameOf(spec), c.name);
    // Compares two truths, so it checks both ways: paths in Docs must share the report's number,
    // and the path inside Sub must not.
    EXPECT_EQ(spec.parID == report.parID, c.inDocs) << "one number per folder";
  }
  EXPECT_EQ(PathToFileSpec(nullptr, &report), bdNamErr);
}

TEST_F(PortFilesTest, AFileReferenceNumberGivesItsWin32Handle) {
  const w32::HANDLE file = w32::CreateFileA("M:\\Docs\\Report.txt", w32::GENERIC_READ, 0, nullptr,
                                            w32::OPEN_EXISTING, 0, 0);
  ASSERT_NE(file, w32::INVALID_HANDLE_VALUE);
  const int16_t refNum = hooks::AddFileReference(file);
  EXPECT_EQ(Win32HandleOfFileReference(refNum), file);
  // Only one reference was added, so the next number is still unknown and gives 0.
  EXPECT_EQ(Win32HandleOfFileReference(static_cast<int16_t>(refNum + 1)), 0u);
  // The test closes the handle it opened, as ResetFiles only forgets the number.
  EXPECT_TRUE(w32::CloseHandle(file));
  hooks::ResetFiles();
  EXPECT_EQ(Win32HandleOfFileReference(refNum), 0u);
}

TEST_F(PortFilesTest, TheFileSecurityQueryAnswersOneUntilSet) {
  EXPECT_EQ(FileSecurityQuery(), 1);
  hooks::SetFileSecurityQuery(0);
  EXPECT_EQ(FileSecurityQuery(), 0);
  hooks::ResetFiles();
  EXPECT_EQ(FileSecurityQuery(), 1);
}

}  // namespace

}  // namespace files_test
}  // namespace tbport
