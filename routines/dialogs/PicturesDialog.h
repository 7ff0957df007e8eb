#pragma once

#include "cells/PictureDialogs.h"
#include "plugin/VHostDialog.h"

class CellArea;
class PictureObject;

/// The picture properties dialog over the host form "TaloPictures" (the
/// Talo edition) or "LumoPictures", run modally for one picture of an
/// area.
class PicturesDialog : public VHostDialog {
 public:
  static constexpr const char* kTaloForm = "TaloPictures";
  static constexpr const char* kLumoForm = "LumoPictures";

  PicturesDialog(CellArea& area, PictureObject& picture, bool taloEdition);
  ~PicturesDialog() override;

  CellArea& GetArea() const { return area_; }
  PictureObject& GetPicture() const { return picture_; }

 private:
  CellArea& area_;
  PictureObject& picture_;
};

/// Runs a PicturesDialog for the picture, in the edition of the area.
class PicturesDialogRunner : public PictureDialogs {
 public:
  bool RunPicturesDialog(CellArea& area, PictureObject& picture) override;
};
