#pragma once

#include <cstdint>
#include <vector>

#include "panes/VScrollablePane.h"

class VEventState;
class VGraphicsPort;
class VKeyStroke;
class VScrollerPane;
class VValueArray;

/// A table whose columns are value arrays shown side by side, one row per
/// element, with a common current row: every column's current element. The
/// arrays are the creator's and must outlive their use here.
///
/// Columns have a width and may be flexible: while the pane fits its width
/// to the scroller, the flexible columns absorb the difference between the
/// pane's width and the sum of the widths, each in proportion to its width
/// and the last flexible one taking the remainder, so the widths add up to
/// the pane's. No width goes below 0. Otherwise the image is as wide as the
/// columns.
///
/// Clicks and key moves report (the pane, selectMessage, current source),
/// double clicks and Return (the pane, activateMessage, current source), the
/// source as a VValueArray* in the argument; codes of 0 send nothing.
class VColumnListPane : public VScrollablePane {
 public:
  static constexpr int16_t kDefaultRowHeight = 14;

  /// Focusable, without columns; fits its width to the scroller unless the
  /// scroller has a horizontal bar.
  VColumnListPane(VScrollerPane* scroller, int32_t selectMessage, int32_t activateMessage);

  /// Appends a column; a width below 0 counts as 0. The first source
  /// added becomes the current source.
  void AddColumn(VValueArray* source, int16_t width, bool flexible);
  /// Removes that source's column; a current source that was it gives way
  /// to the first column's.
  void RemoveColumn(VValueArray* source);
  void RemoveAllColumns();
  /// The source of column i (from 1); null outside.
  VValueArray* GetColumnSource(int32_t column) const;
  /// The width column i (from 1) has now; 0 outside.
  int16_t GetColumnWidth(int32_t column) const;
  int32_t CountColumns() const { return static_cast<int32_t>(columns_.size()); }
  /// The column last clicked; the first column's until then.
  VValueArray* GetCurrentSource() const { return currentSource_; }
  /// Holds the layout back until the matching EndUpdate; the outermost
  /// EndUpdate lays out once.
  void BeginUpdate();
  void EndUpdate();
  /// Heights below 1 count as 1.
  void SetRowHeight(int16_t height);
  int16_t GetRowHeight() const { return rowHeight_; }
  /// Every column's current element becomes the row, which is scrolled
  /// into view; a row already in view is redrawn at once.
  void SelectRow(int32_t row);

  // --- Pane operations ---
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The visible rows of every column.
  void DrawContent(VGraphicsPort* port) override;
  /// The clicked row becomes every column's current row and the clicked
  /// column's source the current source. Always handled.
  bool MouseDown(VEventState& event) override;
  /// Return and Enter activate; Up and Down move the current row.
  int32_t KeyDown(VKeyStroke& key) override;

  /// A click on a row of a column, with the current source and row from
  /// before it: whether it changed anything beyond the current row.
  virtual bool ClickCell(VValueArray* source, int32_t row, VValueArray* previousSource,
                         int32_t previousRow);

 protected:
  /// (the pane, code, source); false when the pane is gone afterwards.
  /// Nothing for code 0.
  bool Send(int32_t code, VValueArray* source);
  /// Redraws the list at once, then sends the select message with the
  /// source.
  void ShowChange(VValueArray* source);

 private:
  struct Column {
    VValueArray* source;  // not owned
    int16_t width;
    bool flexible;
  };

  /// The flexible widths, the image width and the image height from the
  /// columns as they are now; nothing while an update holds it back.
  void Relayout();
  /// Fits the flexible columns to the pane's width.
  void FitColumns(int64_t total, int64_t flexibleTotal, int32_t paneWidth);
  /// The largest element count of the sources.
  int32_t CountRows() const;

  std::vector<Column> columns_;
  VValueArray* currentSource_ = nullptr;  // not owned
  int32_t selectMessage_ = 0;
  int32_t activateMessage_ = 0;
  int16_t updateLock_ = 0;
  int16_t rowHeight_ = kDefaultRowHeight;
};
