#pragma once

#include <cstdint>
#include <memory>

#include "panes/VPane.h"
#include "sheet/CellEditorFrame.h"

class SheetArea;
class VPictureData;

/// The editor of a picture cell: it shows the picture over the cell with a
/// blinking mark in its corners, and cuts, copies, pastes and clears it
/// through the clipboard.
class CellPictureEditor : public VPane, public CellEditorValue {
 public:
  CellPictureEditor(VContainerPane* parent, SheetArea& area);
  ~CellPictureEditor() override;

  /// One pixel smaller each way than asked.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// Erased, then the picture stretched over the pane.
  void DrawContent(VGraphicsPort* port) override;
  /// Arrows by the arrow setting, 149 and 150 and plain keys swallowed;
  /// the others go on to the area.
  int32_t KeyDown(VKeyStroke& key) override;
  /// Edit commands 1 to 6; others to the base.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// Toggles the mark once the caret's blink interval has passed; with
  /// erase only to take a shown mark away.
  void IdleTree(bool erase) override;
  /// Only 'PICT'.
  bool AcceptsScrapType(uint32_t type) override;
  /// Paste alone while there is no picture, else cut, copy, paste, clear.
  int32_t GetEditFlags() override;

  /// The picture when it was changed, handed over; null otherwise.
  VValue* GetValue() override;
  VPane* GetEditorPane() override { return this; }
  /// A copy of the picture; no longer empty.
  void SetValue(VValue& value) override;

  bool IsEmpty() const { return empty_ != 0; }
  bool IsChanged() const { return changed_ != 0; }
  bool IsMarkShown() const { return blink_ != 0; }

 private:
  /// An empty picture in place of the one shown; changed, redrawn.
  void ReplaceByEmpty();
  void ToggleMark();

  SheetArea& area_;
  std::unique_ptr<VPictureData> picture_;
  uint8_t empty_ = 1;
  uint8_t changed_ = 0;
  uint8_t blink_ = 0;
  uint32_t lastBlink_ = 0;
};
