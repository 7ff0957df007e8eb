#pragma once

#include <cstdint>

#include "panes/VColumnListPane.h"

class VKeyStroke;
class VScrollerPane;
class VValueArray;

/// A column list of two columns: a check box per row over a boolean
/// source, and a text column that takes the rest of the width. A click in
/// the check column or Space flips the row's check and reports it with the
/// select message.
class VCheckListPane : public VColumnListPane {
 public:
  static constexpr int16_t kCheckColumnWidth = 20;

  VCheckListPane(VScrollerPane* scroller, int32_t selectMessage, int32_t activateMessage);

  /// The check column (20 pixels, fixed) over `checks` and the text column
  /// (the rest of the pane, flexible) over `texts`, laid out once.
  void SetSources(VValueArray* checks, VValueArray* texts);

  /// Space flips the current row's check; other keys as the column list.
  int32_t KeyDown(VKeyStroke& key) override;
  /// A click in the check column flips that row's check and counts as a
  /// change.
  bool ClickCell(VValueArray* source, int32_t row, VValueArray* previousSource,
                 int32_t previousRow) override;
};
