#pragma once

#include <cstdint>

#include "panes/VContainerPane.h"

class VResourceFile;

/// The bar along the bottom of a window. So far only the progress
/// operations, which do nothing yet; the indicator and the items come
/// later.
class VStatusBar : public VContainerPane {
 public:
  explicit VStatusBar(VContainerPane* parent);

  /// Shows a progress indicator with the text of item `index` of STR#
  /// `listId` of the file, running to `total`.
  virtual void ShowProgress(VResourceFile* file, int16_t listId, int16_t index, int32_t total);
  virtual void AdvanceProgress(int32_t delta);
  virtual void HideProgress();
};
