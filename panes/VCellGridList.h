#pragma once

#include <cstdint>

#include "foundation/collections/VList.h"
#include "panes/VScrollablePane.h"

class VEventState;
class VGraphicsPort;
class VKeyStroke;

/// The elements of one list in cells of a fixed size, left to right and top
/// to bottom, one of them selected. The pane only lays out, scrolls and
/// selects: a subclass draws the cells. The list is the creator's and must
/// outlive its use here.
///
/// Layout: columns = max(1, width / cellWidth); element i (from 1) sits in
/// row (i - 1) / columns, column (i - 1) mod columns; the image is as wide
/// as the pane and rows x cellHeight high. Cell sizes below 1 count as 1,
/// so no caller's size makes a division by 0.
///
/// Selection changes and activations are reported up the parent chain as
/// (the pane, message, selected index) with the creator's message codes;
/// 0 sends nothing.
class VCellGridList : public VScrollablePane {
 public:
  using ItemList = VList<void*>;

  /// Focusable, fitted to its width, showing `items` (SetItems).
  VCellGridList(VContainerPane* parent, int16_t cellWidth, int16_t cellHeight, ItemList* items,
                int32_t selectMessage, int32_t activateMessage);

  /// Scrolls to (0, 0), keeps the list and selects nothing; the image
  /// height follows the list (0 without one).
  void SetItems(ItemList* items);
  /// SetItems, then element 1 selected without scrolling when the list has
  /// one and the pane selects on reset.
  void SetItemsAndSelect(ItemList* items);
  /// Selects the cell of an index (0 none): scrolls it into view through
  /// -988 with `scroll`, then redraws the old and the new cell at once on
  /// the pane's port. Nothing without a list or when already selected.
  void Select(int32_t index, bool scroll);
  /// Selects the element's position in the list; an absent element clears
  /// the selection.
  void SelectValue(void* element, bool scroll);
  int32_t GetSelected() const { return selected_; }
  /// The list's element at the selected index; null without a list or a
  /// selection.
  void* GetSelectedItem() const;
  void GetCellSize(int16_t* width, int16_t* height) const;
  /// Sizes below 1 count as 1; a change lays the grid out again.
  void SetCellSize(int16_t width, int16_t height);
  /// 1 and 1 without a list.
  void GetGridSize(int32_t* rows, int32_t* columns) const;
  /// Set (the default): a new list selects its first element
  /// (SetItemsAndSelect) and a click beside the cells clears the selection.
  void SetSelectOnReset(bool selectOnReset) { selectOnReset_ = selectOnReset; }
  bool IsSelectOnReset() const { return selectOnReset_; }

  // --- Pane operations ---
  /// A changed size lays the grid out again.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The visible band erased, then every cell in it.
  void DrawContent(VGraphicsPort* port) override;
  /// A double click activates the selection; another click selects the
  /// cell under it. Always handled.
  bool MouseDown(VEventState& event) override;
  int32_t KeyDown(VKeyStroke& key) override;

  // --- Scrolling by cells ---
  int32_t GetVerticalLineStep(bool backwards) override;
  /// The pane's height rounded up to whole cells.
  int32_t GetVerticalPageStep(bool backwards) override;

  /// Draws one cell with the port's origin at its top-left corner. During
  /// a selection change (redrawOnly) the cell paints its whole area over
  /// the old picture; in a full redraw the background is already erased.
  virtual void DrawCell(VGraphicsPort* port, void* element, bool selected, bool redrawOnly) = 0;

 private:
  int32_t CountItems() const;
  int32_t CountColumns() const;
  /// Whole rows the elements fill.
  int64_t CountRows() const;
  /// The image height of the list as it is now.
  void UpdateImageHeight();
  /// The cell of the index, drawn over its old picture on a port whose
  /// origin is the image's.
  void RedrawCell(VGraphicsPort* port, int32_t index, bool selected);
  /// Select, then the select message when the selection moved. False when
  /// the pane did not survive the message.
  bool MoveSelection(int32_t index);
  /// (the pane, code, selected); false when the pane is gone afterwards.
  bool Send(int32_t code);

  int16_t cellWidth_ = 1;
  int16_t cellHeight_ = 1;
  int32_t selected_ = 0;
  bool selectOnReset_ = true;
  ItemList* items_ = nullptr;  // not owned
  int32_t selectMessage_ = 0;
  int32_t activateMessage_ = 0;
};
