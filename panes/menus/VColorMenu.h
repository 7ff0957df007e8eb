#pragma once

#include <cstdint>
#include <memory>

#include "panes/menus/VGridMenu.h"

class PaletteResource;
class VValueArray;

/// The colour grid: the 256 entries of the palette ('pltt' 9000) in 16 rows
/// of 16 cells, a band of two swatches (the command's colour and the cell
/// under the mouse), and below it the named colours of the command's text
/// list. A cell chooses its entry's colour, a named row k (from 0) the value
/// 0xFF000001 + k. Cells the palette does not hold stay blank and choose
/// nothing.
class VColorMenu : public VGridMenu {
 public:
  /// The port is not used.
  VColorMenu(VPane* owner, VGraphicsPort* port, int32_t commandId);
  VColorMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId);
  ~VColorMenu() override;

  /// The grid and the swatches, and the named rows below them.
  void MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) override;
  void DrawItems(VGraphicsPort* port, int32_t width, int32_t height) override;
  /// Cells 1 to 256, named rows from 257, 0 for none; the highlight and the
  /// right swatch follow.
  int32_t TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                      int32_t current, int32_t* under) override;
  void GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height) override;
  /// Stores the colour of the cell (or the named row's value) unless the
  /// command holds it already, then sends the command.
  void ChooseItem(int32_t index) override;
  void LoadResources() override;
  void ReleaseResources() override;

  /// Palette entries shown: what the palette holds, at most 256; 0 while
  /// it is not loaded.
  int32_t CellCount() const;

 private:
  struct Geometry {
    int32_t cell;
    int32_t gap;
    int32_t swatch;
    int32_t Step() const { return cell + gap; }
    int32_t Grid() const;
  };
  Geometry Sizes() const;
  /// The command's texts, when its value provider is a list of texts.
  VValueArray* TextList() const;
  /// The colour of a cell (from 1); false for one the palette does not hold.
  bool CellColor(int32_t index, uint32_t* colour) const;
  void DrawNamedRow(VGraphicsPort* port, int32_t row, int32_t width, int32_t state);
  /// The XOR frame around a cell: drawn twice it is gone.
  void FrameCell(VGraphicsPort* port, int32_t index);

  std::unique_ptr<PaletteResource> palette_;
  int16_t textRowHeight_ = 0;
  int32_t textRowCount_ = 0;
};
