#pragma once

#include <cstdint>

#include "panes/VTextEditPane.h"
#include "sheet/CellEditorFrame.h"

class SheetArea;

/// The text editor of a cell, inside its frame. It is the area's active
/// text editor from its making until it closes; the keys it leaves go on
/// to the area.
class CellTextEditor : public VTextEditPane, public CellEditorValue {
 public:
  CellTextEditor(VContainerPane* parent, SheetArea& area);
  ~CellTextEditor() override;

  /// The editor's key rules, then the text-edit pane's handling; a key the
  /// area should handle answers kKeyNotHandled.
  int32_t KeyDown(VKeyStroke& key) override;
  /// Forgets itself as the area's active text editor first.
  void Close() override;

  VValue* GetValue() override;
  VPane* GetEditorPane() override { return this; }
  /// A text as it is; another value formatted by the current cell's
  /// display format, reals read as times when the source flag is set.
  void SetValue(VValue& value) override;

  /// The display flag of a linked column's source.
  void SetSourceFlag(uint8_t flag) { sourceFlag_ = flag; }

 private:
  /// The arrow setting at the text's edges: whether the key stays here.
  bool KeepsArrow(int16_t code);
  /// What follows every key the pane handled.
  void AfterKey();

  SheetArea& area_;
  uint8_t sourceFlag_ = 0;
};
