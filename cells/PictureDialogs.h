#pragma once

class CellArea;
class PictureObject;

/// The picture properties dialog, which lives with the routines above the
/// cells. The package installs its runner for its life; without one a
/// double click on a picture opens nothing.
class PictureDialogs {
 public:
  /// Runs the dialog modally for the picture of the area; whether it
  /// ended accepted.
  virtual bool RunPicturesDialog(CellArea& area, PictureObject& picture) = 0;

  /// The installed runner, or null.
  static PictureDialogs* GetInstalled();
  /// Null removes it.
  static void Install(PictureDialogs* dialogs);

 protected:
  PictureDialogs() = default;
  PictureDialogs(const PictureDialogs&) = default;
  PictureDialogs& operator=(const PictureDialogs&) = default;
  ~PictureDialogs() = default;
};
