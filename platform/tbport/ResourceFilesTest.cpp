/*
 * Checks creating, opening and closing resource files through drive paths, against real files on
 * the host. The fixture maps drive K to a fresh temporary folder for each test and undoes the
 * mapping afterwards. Each test passes Pascal strings to the resource calls, then compares
 * ResError with what is on the disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbport/Resources.h"
#include "platform/win32/FileSystem.h"

// Resource files named by Windows-style paths live in the folders the file
// system stand-in maps drives to.
namespace tbport {

namespace resource_files_test {
namespace {

namespace fs = std::filesystem;

// The length goes into one byte, so the text may have at most 255 bytes.
std::vector<uint8_t> Pascal(const std::string& text) {
  std::vector<uint8_t> bytes(text.size() + 1);
  bytes[0] = static_cast<uint8_t>(text.size());
  std::memcpy(bytes.data() + 1, text.data(), text.size());
  return bytes;
}

class DriveResourceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "SheetPackRf-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "Prefs");
    w32::hooks::SetDriveRoot('K', root_.string());
  }
  void TearDown() override {
    // Open files are dropped before their folder is deleted, so a test that stopped early leaves
    // nothing behind for the next.
    hooks::Reset();
    w32::hooks::ResetFileSystem();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path root_;
};

TEST_F(DriveResourceFilesTest, ADrivePathCreatesAndOpensTheFileInTheMappedFolder) {
  CreateResFile(Pascal("K:\\Prefs\\Sheet Prefs.RSR").data());
  ASSERT_EQ(ResError(), noErr);
  EXPECT_TRUE(fs::is_regular_file(root_ / "Prefs" / "Sheet Prefs.RSR"));

  const int16_t file = OpenResFile(Pascal("k:\\PREFS\\sheet prefs.rsr").data());
  ASSERT_NE(file, kNoResFile) << "names match without regard to case";
  EXPECT_EQ(OpenResFile(Pascal("K:\\Prefs\\Sheet Prefs.RSR").data()), file)
      << "one file, however it is written";
  CloseResFile(file);
}

TEST_F(DriveResourceFilesTest, APathThatNamesNothingFailsAndWritesNothing) {
  const fs::path before = fs::current_path();
  // The first path uses a drive that was never mapped, the second a character that Windows names
  // may not contain.
  for (const char* path : {"Q:\\Prefs\\Sheet.RSR", "K:\\Prefs\\Bad|Name.RSR"}) {
    SCOPED_TRACE(path);
    CreateResFile(Pascal(path).data());
    EXPECT_EQ(ResError(), fnfErr);
    EXPECT_EQ(OpenResFile(Pascal(path).data()), kNoResFile);
    EXPECT_EQ(ResError(), fnfErr);
  }
  // Had a failed mapping been used as an empty path, the file written aside would be named just
  // "~write" and land in the working directory.
  EXPECT_FALSE(fs::exists(before / "~write"));
  EXPECT_TRUE(fs::is_empty(root_ / "Prefs"));
}

TEST_F(DriveResourceFilesTest, AFileInAMissingFolderIsNotCreated) {
  CreateResFile(Pascal("K:\\Gone\\Sheet.RSR").data());
  // Only failure matters here, not which code reports it.
  EXPECT_NE(ResError(), noErr);
  EXPECT_FALSE(fs::exists(root_ / "Gone"));
  EXPECT_EQ(OpenResFile(Pascal("K:\\Gone\\Sheet.RSR").data()), kNoResFile);
}

}  // namespace

}  // namespace resource_files_test
}  // namespace tbport
