#pragma once

// The demo's session through the document window's commands, as a person
// runs them: the open and save-as commands with their file dialogs
// answered through the stand-in host, an entry typed into the formula
// field, the recalculation commands and the close with its save question.
// Each step throws ScriptFailure when the window does not do it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "testing/demo/SheetDemo.h"

class VResourceFile;

namespace sheet_demo {

/// The file types of the Talo window's open and save-as dialogs.
constexpr int32_t kOpenDocument = 1;
constexpr int32_t kOpenSylk = 3;
constexpr int32_t kSaveAsDocument = 1;
constexpr int32_t kSaveAsText = 3;
constexpr int32_t kSaveAsSylk = 4;

/// The folder behind a drive letter while the object lives.
class MappedDrive {
 public:
  MappedDrive(char drive, const std::filesystem::path& folder);
  ~MappedDrive();
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;

  /// "D:\name" on the drive.
  static std::string PathOn(char drive, const std::string& fileName);
  std::string PathOf(const std::string& fileName) const { return PathOn(drive_, fileName); }
  /// A text in the Windows character set as this machine's UTF-8, the
  /// drive's paths in it as the folder's: what a person knows of a file is
  /// where it is on this machine.
  std::string Real(const std::string& windowsText) const;

 private:
  char drive_;
  std::filesystem::path folder_;
};

/// The plug-in's own resource file, which the environment made current,
/// answers the file dialogs and names the file types while the object
/// lives; the pane harness's fixtures stand in for it before and after.
class PlugInResources {
 public:
  PlugInResources();
  ~PlugInResources();
  PlugInResources(const PlugInResources&) = delete;
  PlugInResources& operator=(const PlugInResources&) = delete;

 private:
  VResourceFile* file_;
  VResourceFile* previous_;
};

/// The window's open command (102), the file chosen with the dialog's
/// file type; what the plug-in says goes to stderr, its paths named on
/// the drive.
void OpenByCommand(DemoWindow& demo, const MappedDrive& drive, const std::string& path,
                   int32_t filter);
/// Opens the goods sheet Gnumeric wrote as SYLK (committed beside the
/// demo) through the open command, its folder behind drive G meanwhile.
void OpenGnumericGoods(DemoWindow& demo, const MappedDrive& drive);
/// The save-as command (104), the path typed into the dialog with the
/// file type chosen.
void SaveAsByCommand(DemoWindow& demo, const MappedDrive& drive, const std::string& path,
                     int32_t filter);
/// The area saved as a web page, the path typed into its dialog.
void SaveWebPage(DemoWindow& demo, const MappedDrive& drive, const std::string& path);

/// Chooses the cell, types the text into the formula field with the field
/// focused, and accepts the entry.
void EnterThroughFormulaField(DemoWindow& demo, int32_t column, int32_t row,
                              const std::string& text);
/// Recalculation off (416), the changed quantity typed and its total
/// waiting, recalculate (414), recalculation on (415).
void ChangeWithRecalculationOff(DemoWindow& demo);

/// The window asked to close with unsaved changes: its save question is
/// answered with Save, and the changes go into the document file.
void CloseSavingChanges(DemoWindow& demo);

}  // namespace sheet_demo
