#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"

class CellContent;
class VContainerPane;
class VGridArea;
class VPane;

/// What the grid keeps for a cell, a column, a column-band cell or a row:
/// the views placed there, and hooks the grid calls as the item is stored,
/// taken out and deleted. For a column item the row is -1, for a band item
/// -2; for a row item the column is -1.
///
/// The views are children of the cells panes; the item only lists them.
/// The grid records a view through VGridArea::RecordView, which also keeps
/// its table of views, so a view is added here only through the grid.
class VGridItem : public VStreamable {
 public:
  /// The row of a column item's hooks, and the column of a row item's.
  static constexpr int32_t kWholeLine = -1;
  /// The row of a column-band item's hooks.
  static constexpr int32_t kBandRow = -2;

  VGridItem() = default;
  /// Frees the view list's nodes; the views belong to their panes.
  ~VGridItem() override;
  VGridItem(const VGridItem&) = delete;
  VGridItem& operator=(const VGridItem&) = delete;

  /// True when no view is placed here: the grid may then drop the item.
  virtual bool IsDisposable();
  /// The item as a cell's content, null for any other item: cells are
  /// looked up on every read, too often for a type search.
  virtual CellContent* AsContent() { return nullptr; }
  /// Called after the item was stored for a cell.
  virtual void Attached(VGridArea& area, int32_t column, int32_t row);
  /// Called when the item is taken out of a cell or before it is disposed.
  virtual void Detached(VGridArea& area, int32_t column, int32_t row);
  /// Called just before the item is deleted.
  virtual void Disposing(VGridArea& area, int32_t column, int32_t row);

  /// Detached, Disposing, then the views are closed and deleted (the area
  /// forgets them first); the caller deletes the item afterwards.
  void Dispose(VGridArea& area, int32_t column, int32_t row);

  void AddView(VPane* view);
  bool HasView(const VPane* view);
  /// The listed view whose parent is the pane, or null.
  VPane* FindViewIn(const VContainerPane* pane);
  int32_t ViewCount() { return views_ ? views_->Count() : 0; }
  /// The view at index 1 .. ViewCount.
  VPane* ViewAt(int32_t index);
  /// Takes the view out of the list; the view is left alone.
  void RemoveView(const VPane* view);
  /// Empties the list, leaving the views in their panes.
  void ClearViews();
  /// Until the list is empty: takes the first view out, closes it and
  /// deletes it.
  void ReleaseViews();

 private:
  // Made with the first view: most cells never show one, and an empty list
  // would cost every cell its size.
  PointerList* views_ = nullptr;
};
