#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VGridArea;
class VGridItem;
class VPane;

/// A row that differs from the grid's defaults. Like a column record it
/// releases nothing when deleted (ReleaseItem comes first).
class VGridRow : public VStreamable {
 public:
  static constexpr int16_t kDefaultSize = -1;

  explicit VGridRow(int16_t height = kDefaultSize) : height(height) {}
  ~VGridRow() override = default;
  VGridRow(const VGridRow&) = delete;
  VGridRow& operator=(const VGridRow&) = delete;

  void SetVisible(bool shown) { visible = shown ? 1 : 0; }
  /// Deletes the previous item and stores the new one.
  void SetItem(VGridItem* item);
  bool IsDefault() const;
  /// Takes the view out of the row item, which is deleted when it becomes
  /// disposable.
  void RemoveView(const VPane* view);
  /// Empties the row item's view list, leaving the views in their panes;
  /// the area forgets them first.
  void CloseViews(VGridArea& area);
  /// Disposes and deletes the row item.
  void ReleaseItem(VGridArea& area, int32_t row);

  uint8_t visible = 1;
  VGridItem* rowItem = nullptr;
  int16_t height;
  int16_t minHeight = kDefaultSize;
  int16_t maxHeight = kDefaultSize;
};
