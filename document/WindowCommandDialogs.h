#pragma once

#include <cstdint>

class SheetArea;
class VHostFieldRef;

/// What the document window's commands ask of the running package: the
/// dialogs they open, each run modally over its form for the window's area
/// in the window's edition. Every run answers whether the user confirmed.
class WindowCommandDialogs {
 public:
  /// The dialogs whose confirmation is all the command reads.
  enum class Dialog : int32_t {
    kAbout,           // given the edition only
    kPrintSettings,   // the edition's own form
    kPrintPreview,
    kSort,            // the edition's own form
    kFormats,         // Talo only
    kAlignment,       // Talo only
    kStyles,          // the edition's own form
    kCellAttributes,  // Talo only
    kCellName,
    kGotoName,
    kSearch,          // the edition's own form
    kCellBorder,
    kDefaultStyles,   // the edition's own form
    kPreferences,     // the edition's own form
    kImportFields,
  };

  virtual bool RunCommandDialog(Dialog dialog, SheetArea& area, bool taloMode) = 0;
  /// Where the cells close up after a partial range is deleted: answer 1
  /// from the right, 2 from below.
  virtual bool AskDeleteCellsDirection(SheetArea& area, int32_t& answer) = 0;
  /// The column width (columns) or row height in pixels, starting at size
  /// (-1: the selection has none in common); a negative size back means
  /// the field was left empty.
  virtual bool AskColumnOrRowSize(int16_t& size, int32_t standardSize, bool columns,
                                  bool taloMode) = 0;
  /// The host data a new picture shows; picture is a new reference the
  /// caller takes, or null when the dialog yields none.
  virtual bool ChoosePictureField(SheetArea& area, bool taloMode, VHostFieldRef*& picture) = 0;

  /// The running package's, or null when no package that offers them runs.
  static WindowCommandDialogs* GetRunning();

 protected:
  WindowCommandDialogs() = default;
  WindowCommandDialogs(const WindowCommandDialogs&) = default;
  WindowCommandDialogs& operator=(const WindowCommandDialogs&) = default;
  ~WindowCommandDialogs() = default;
};
