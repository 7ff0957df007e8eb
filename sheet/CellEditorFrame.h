#pragma once

#include "panes/VScrollerPane.h"

class VPane;
class VValue;

/// What the area asks of the editor open in its current cell, whichever
/// kind it is.
class CellEditorValue {
 public:
  /// Always true: the area may take the value and remove the editor.
  virtual bool CanAnswer() { return true; }
  /// A new value with what the editor holds, owned by the caller; null
  /// while nothing was changed.
  virtual VValue* GetValue() = 0;
  /// The editor's own pane.
  virtual VPane* GetEditorPane() = 0;
  /// Shows the value; the caller keeps it.
  virtual void SetValue(VValue& value) = 0;

 protected:
  CellEditorValue() = default;
  CellEditorValue(const CellEditorValue&) = default;
  CellEditorValue& operator=(const CellEditorValue&) = default;
  virtual ~CellEditorValue() = default;
};

/// The frame a text editor sits in over the current cell: a scroller
/// without bars whose content is the editor.
class CellEditorFrame : public VScrollerPane {
 public:
  explicit CellEditorFrame(VContainerPane* parent);
  ~CellEditorFrame() override;
};
