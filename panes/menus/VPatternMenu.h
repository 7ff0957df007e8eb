#pragma once

#include <cstdint>
#include <memory>

#include "panes/menus/VGridMenu.h"

class PatternList;
class VColorIcon;
class VRectShape;

/// The pattern grid over 'PAT#' 9000: 6 rows of 6 cells, cell 1 "no
/// pattern" (the icon 'cicn' 9016, 9017 when small), cell i the pattern
/// i - 1. A cell chooses its index. Cells the list does not hold stay blank
/// and choose nothing.
class VPatternMenu : public VGridMenu {
 public:
  /// The port is not used.
  VPatternMenu(VPane* owner, VGraphicsPort* port, int32_t commandId);
  VPatternMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId);
  /// Releases the patterns and the icon.
  ~VPatternMenu() override;

  void MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) override;
  void DrawItems(VGraphicsPort* port, int32_t width, int32_t height) override;
  /// The cell under the point, 0 for none; the highlight follows.
  int32_t TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                      int32_t current, int32_t* under) override;
  /// 26 x 18 at both sizes.
  void GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height) override;
  /// Stores the index when it differs from the command's value (or the
  /// value is new), then sends the command.
  void ChooseItem(int32_t index) override;
  void LoadResources() override;
  void ReleaseResources() override;

  /// Cells shown: the no-pattern cell and the patterns the list holds, at
  /// most 36; 0 while the list is not loaded.
  int32_t CellCount() const;

 private:
  struct Geometry {
    int32_t width;
    int32_t height;
    int32_t gap;
  };
  Geometry Sizes() const;
  VRectShape CellRect(int32_t index) const;
  /// The no-pattern icon, loaded on first use.
  VColorIcon* NoPatternIcon(VGraphicsPort* port);
  void DrawCell(VGraphicsPort* port, int32_t index);
  void FrameCell(VGraphicsPort* port, int32_t index, int32_t code);
  /// Redraws the cell on the menu's box, as when nothing is highlighted.
  void RestoreCell(VGraphicsPort* port, int32_t index, int32_t width, int32_t height);

  std::unique_ptr<PatternList> patterns_;
  std::unique_ptr<VColorIcon> icon_;
};
