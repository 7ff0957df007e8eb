#pragma once

// The file-dialog tests' setting: an environment of their own whose map
// knows the types a test gives it, the compiled fixture resources open, and
// the dialog stand-ins reset afterwards. Included by tests only.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Locale.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ShellFolders.h"
#include "platform/win32/Version.h"
#include "services/VEnvironment.h"

namespace dialog_test {

constexpr uint32_t Code(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

constexpr uint32_t kText = Code("TEXT");
constexpr uint32_t kPict = Code("PICT");
constexpr uint32_t kAny = Code("????");
constexpr uint32_t kTxt = Code("TXT\0");
constexpr uint32_t kPct = Code("PCT\0");

/// A type of the map with its extension code.
struct MapEntry {
  uint32_t type;
  uint32_t extension;
};

inline std::string Text(VString& text) {
  char buffer[512] = {};
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

inline VUniStr255 Uni(const char* text) {
  VUniStr255 string;
  string.SetFromWinCString(text);
  return string;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = gEnvironment;
    UseEnvironment({{kText, kTxt}});
    const std::string path = SHEETPACK_FILE_DIALOG_FIXTURES;
    std::vector<uint8_t> name(1, static_cast<uint8_t>(path.size()));
    name.insert(name.end(), path.begin(), path.end());
    const int16_t current = tbport::CurResFile();
    fileNumber_ = tbport::OpenResFile(name.data());
    tbport::UseResFile(current);
    ASSERT_NE(fileNumber_, tbport::kNoResFile);
    tbport::InstallSwapProc(fileNumber_, SwapRsrcProc);
    file_ = std::make_unique<VMacResourceFile>(fileNumber_);
  }

  void TearDown() override {
    file_.reset();
    if (fileNumber_ != tbport::kNoResFile) tbport::CloseResFile(fileNumber_);
    delete gEnvironment;
    gEnvironment = previous_;
    w32::hooks::ResetFileDialogs();
    w32::hooks::ResetShellFolders();
    w32::hooks::ResetMessageQueue();
    w32::hooks::ResetVersion();
    w32::hooks::SetSystemDefaultLCID(w32::kEnglishUnitedStates);
    // The system kind is module-wide: decided again on the reset Windows.
    delete new VEnvironment();
  }

  /// A new environment, of the Windows the version stand-in gives, whose
  /// map holds the entries.
  void UseEnvironment(const std::vector<MapEntry>& map) {
    delete environment_;
    environment_ = new VEnvironment();
    gEnvironment = environment_;
    for (const MapEntry& entry : map) environment_->AddFileType(entry.type, entry.extension, 0);
  }

  VResourceFile& File() { return *file_; }

  VEnvironment* environment_ = nullptr;

 private:
  VEnvironment* previous_ = nullptr;
  int16_t fileNumber_ = tbport::kNoResFile;
  std::unique_ptr<VMacResourceFile> file_;
};

}  // namespace dialog_test
