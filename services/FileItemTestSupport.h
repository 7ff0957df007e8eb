#pragma once

// What the file and folder item tests share: a host folder of the test's
// own, mapped as drive M:. Included by tests only.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/FileSystem.h"
#include "services/VEnvironment.h"

class MappedFolderTest : public ::testing::Test {
 protected:
  /// `prefix` names the temporary folder, to tell the suites' folders apart.
  explicit MappedFolderTest(const char* prefix) : prefix_(prefix) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix_).string();
    pattern += "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    w32::hooks::SetDriveRoot('M', root_.string());
  }

  void TearDown() override {
    w32::hooks::ResetFileSystem();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  /// Makes a file holding "x" at the relative host path, and its folders.
  void AddFile(const std::filesystem::path& relative) const {
    std::filesystem::create_directories(root_ / relative.parent_path());
    std::ofstream(root_ / relative) << "x";
  }

  const char* prefix_;
  std::filesystem::path root_;
};

/// The same folder, with an environment whose file-type map is the plug-in's
/// own ('FMAP' of the resource file the test main opened), so that items
/// split their extensions and take them from their types.
class MappedFolderWithMapTest : public MappedFolderTest {
 protected:
  explicit MappedFolderWithMapTest(const char* prefix) : MappedFolderTest(prefix) {}

  void SetUp() override {
    MappedFolderTest::SetUp();
    if (HasFatalFailure()) return;
    previous_ = gEnvironment;
    gEnvironment = new VEnvironment();
    VMacResourceFile file(tbport::CurResFile());
    VResourceFile* previousFile = GetPlugInResourceFile();
    SetPlugInResourceFile(&file);
    ASSERT_TRUE(gEnvironment->LoadFileTypeMap());
    SetPlugInResourceFile(previousFile);
    ASSERT_NE(gEnvironment->ExtensionOfType(kTextType), 0u);
  }

  void TearDown() override {
    delete gEnvironment;
    gEnvironment = previous_;
    MappedFolderTest::TearDown();
  }

  static constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'

 private:
  VEnvironment* previous_ = nullptr;
};
