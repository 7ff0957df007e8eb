#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VGridArea;
class VGridItem;

/// A row that differs from the grid's defaults. Like a column record it
/// releases nothing when deleted (ReleaseItem comes first).
class VGridRow : public VStreamable {
 public:
  static constexpr int16_t kDefaultSize = -1;

  explicit VGridRow(int16_t height = kDefaultSize) : height(height) {}
  ~VGridRow() override = default;
  VGridRow(const VGridRow&) = delete;
  VGridRow& operator=(const VGridRow&) = delete;

  bool IsDefault() const;
  /// Disposes and deletes the row item.
  void ReleaseItem(VGridArea& area, int32_t row);

  uint8_t visible = 1;
  VGridItem* rowItem = nullptr;
  int16_t height;
  int16_t minHeight = kDefaultSize;
  int16_t maxHeight = kDefaultSize;
};
