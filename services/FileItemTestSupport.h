#pragma once

// What the file and folder item tests share: a host folder of the test's
// own, mapped as drive M:. Included by tests only.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/tbport/Files.h"
#include "platform/win32/FileSystem.h"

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
    tbport::hooks::ResetFiles();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  /// Makes a file holding "x" at the relative host path, and its folders.
  void AddFile(const std::filesystem::path& relative) const {
    std::filesystem::create_directories(root_ / relative.parent_path());
    std::ofstream(root_ / relative) << "x";
  }

  /// Makes a file holding the bytes at the relative host path, and its
  /// folders.
  void PutBytes(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(root_ / relative.parent_path());
    std::ofstream(root_ / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  /// The bytes of the file at the relative host path; empty when missing.
  std::vector<uint8_t> Bytes(const std::filesystem::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  bool HostExists(const std::filesystem::path& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(root_ / relative, ignored);
  }

  const char* prefix_;
  std::filesystem::path root_;
};
