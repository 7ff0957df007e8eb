#pragma once

// The fixture of the tests that open and save documents by type: a document
// session whose drive K is a temporary folder, the plug-in's file-type map
// loaded, files put and read on that folder, and save dialogs scripted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/formats/DocumentFilesPrivate.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Files.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/LegacyImage.h"
#include "testing/NativeImage.h"
#include "testing/host/StandInHost.h"

namespace document_files_test {

using native_test::ByteList;

constexpr DocumentPlace kTalo{SheetArea::kTaloWindowId, 96};
constexpr DocumentPlace kLumo{2, 96};

using document_files::kAnyType;
using document_files::kCreator;
using document_files::kDmul;
using document_files::kHtml;
using document_files::kLumd;
using document_files::kLumt;
using document_files::kLutd;
using document_files::kLutt;
using document_files::kMtxt;
using document_files::kNvss;
using document_files::kSylk;
using document_files::kText;
// kTalo here is the Talo window's place.
constexpr uint32_t kTaloType = document_files::kTalo;

/// An older chunked document whose first cell holds the text "7".
inline ByteList LegacyDocument(bool bigEndian = false) {
  legacy_test::Document document;
  document.data = {{0, 0, document.strings.Text("7")}};
  return document.Build(bigEndian);
}

inline std::string Text(const ByteList& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// A native document whose cell (1, 1) holds the number.
inline ByteList NativeDocument(double value, bool bigEndian = false) {
  native_test::DocumentImage image;
  image.cells = {{1, 1, native_test::RealContent(value)}};
  return image.Build(bigEndian).Data();
}

/// A native document cut inside its second cell: the first, (1, 1), holds
/// the number and reads; the reader then raises 25.
inline ByteList NativeDocumentCutInCells(double value) {
  native_test::DocumentImage image;
  image.cells = {{1, 1, native_test::RealContent(value)}, {1, 2, native_test::RealContent(2)}};
  native_test::NativeImage cut = image.Build();
  cut.CutAt(cut.MarkOf("cell2") + 14);
  return cut.Data();
}

class DocumentFilesTest : public ::testing::Test {
 protected:
  DocumentFilesTest() { Open(kTalo); }
  ~DocumentFilesTest() override {
    environment_.reset();
    session_.reset();
    w32::hooks::FailFileCall(w32::hooks::FileFunction::kWriteFile, 0, 0);
    w32::hooks::FailFileCall(w32::hooks::FileFunction::kMoveFile, 0, 0);
    w32::hooks::FailFileCall(w32::hooks::FileFunction::kCreateFile, 0, 0);
    w32::hooks::ResetFileDialogs();
  }

  void Open(DocumentPlace place) {
    environment_.reset();
    session_.reset();
    session_ = std::make_unique<DocumentSession>(host_, place);
    environment_.emplace(*session_);
    gEnvironment->LoadFileTypeMap();
    Area().SetColumnCount(256, true);
    Area().SetRowCount(8190, true);
    Area().SetDocumentModified(false);
  }
  SheetArea& Area() { return session_->Area(); }
  DocumentWindow& Window() { return session_->Window(); }
  standin::StandInHost& Host() { return host_; }

  std::filesystem::path Disk(const std::string& name) const { return session_->Folder() / name; }
  void Put(const std::string& name, const ByteList& bytes) {
    std::ofstream out(Disk(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Put(const std::string& name, const std::string& text) { Put(name, ByteList(text.begin(), text.end())); }
  ByteList Get(const std::string& name) const {
    std::ifstream in(Disk(name), std::ios::binary);
    return ByteList(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool OnDisk(const std::string& name) const { return std::filesystem::exists(Disk(name)); }
  /// The files of the folder, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(session_->Folder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  /// A new item for the name on drive K.
  static VFileItem* Item(const std::string& name, uint32_t type, uint32_t creator = 0) {
    return new VFileItem(("K:\\" + name).c_str(), type, creator);
  }

  /// The error kind OpenDocumentByType raised; none when it read.
  std::optional<int32_t> OpenFile(VFileItem* file, uint32_t type, bool keepFile = false) {
    try {
      Area().OpenDocumentByType(file, type, keepFile);
    } catch (const LumoLanguageErrorKind& error) {
      return error.kind;
    }
    return std::nullopt;
  }

  std::optional<double> Number(int32_t column, int32_t row) {
    double value = 0;
    if (!Area().GetLinkedValue(value, column, row)) return std::nullopt;
    return value;
  }

  standin::StandInHost host_;
  std::unique_ptr<DocumentSession> session_;
  std::optional<InstalledEnvironment> environment_;
};

}  // namespace document_files_test
