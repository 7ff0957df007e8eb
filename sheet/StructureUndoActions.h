#pragma once

#include <cstdint>
#include <memory>

#include "sheet/UndoAction.h"

class ColumnSource;
class SheetArea;
class VValue;

/// A band of columns or rows that a structural action puts back or takes
/// again.
class BandUndoAction : public UndoAction {
 public:
  int32_t GetFirst() const { return first_; }
  int32_t GetCount() const { return count_; }

 protected:
  BandUndoAction(int32_t kind, int32_t first, int32_t count)
      : UndoAction(kind), first_(first), count_(count) {}

  int32_t first_;
  int32_t count_;
};

/// Columns a command inserted: Undo deletes them again, Redo inserts them.
class InsertColumnsUndoAction : public BandUndoAction {
 public:
  /// Names the step "insert" in the Edit menu.
  static constexpr int32_t kKind = 2;

  InsertColumnsUndoAction(int32_t first, int32_t count) : BandUndoAction(kKind, first, count) {}
  void Undo(SheetArea& area) override;
  void Redo(SheetArea& area) override;
};

/// The row twin.
class InsertRowsUndoAction : public BandUndoAction {
 public:
  static constexpr int32_t kKind = 2;

  InsertRowsUndoAction(int32_t first, int32_t count) : BandUndoAction(kKind, first, count) {}
  void Undo(SheetArea& area) override;
  void Redo(SheetArea& area) override;
};

/// Columns a deletion took away: Undo inserts them again and gives the
/// formulas their references into them back; Redo deletes them. The rest
/// of the deletion's group fills them.
class DeleteColumnsUndoAction : public BandUndoAction {
 public:
  DeleteColumnsUndoAction(int32_t first, int32_t count) : BandUndoAction(0, first, count) {}
  void Undo(SheetArea& area) override;
  void Redo(SheetArea& area) override;
};

/// The row twin.
class DeleteRowsUndoAction : public BandUndoAction {
 public:
  DeleteRowsUndoAction(int32_t first, int32_t count) : BandUndoAction(0, first, count) {}
  void Undo(SheetArea& area) override;
  void Redo(SheetArea& area) override;
};

/// What a row's record held: its height, visibility, document mark and
/// title. Made, the title is taken out of the row's item; Undo puts it all
/// back (the title handed to the area), Redo takes it again.
class RowInfoUndoAction : public UndoAction {
 public:
  RowInfoUndoAction(SheetArea& area, int32_t row);
  ~RowInfoUndoAction() override;

  void Undo(SheetArea& area) override;
  void Redo(SheetArea& area) override { Capture(area); }

  int32_t GetRow() const { return row_; }
  /// The stored height, -1 for the default (and for a row without record).
  int16_t GetHeight() const { return height_; }
  bool IsVisible() const { return visible_ != 0; }
  uint8_t GetDocumentMark() const { return documentMark_; }
  /// Still the action's; null once handed back.
  VValue* GetTitle() const { return title_.get(); }

 private:
  void Capture(SheetArea& area);

  int32_t row_;
  int16_t height_ = -1;
  uint8_t visible_ = 1;
  uint8_t documentMark_ = 0;
  std::unique_ptr<VValue> title_;
};

/// The column twin, with the flag stored with the title and the column's
/// source: taken, the source stops watching and leaves the link; put back,
/// it returns to the link and watches again.
class ColumnInfoUndoAction : public UndoAction {
 public:
  ColumnInfoUndoAction(SheetArea& area, int32_t column);
  ~ColumnInfoUndoAction() override;

  void Undo(SheetArea& area) override;
  void Redo(SheetArea& area) override { Capture(area); }

  int32_t GetColumn() const { return column_; }
  int16_t GetWidth() const { return width_; }
  bool IsVisible() const { return visible_ != 0; }
  uint8_t GetDocumentMark() const { return documentMark_; }
  uint8_t GetTitleFlag() const { return titleFlag_; }
  VValue* GetTitle() const { return title_.get(); }
  /// Still the action's; null once handed back.
  ColumnSource* GetSource() const { return source_.get(); }

 private:
  void Capture(SheetArea& area);

  int32_t column_;
  int16_t width_ = -1;
  uint8_t visible_ = 1;
  uint8_t documentMark_ = 0;
  uint8_t titleFlag_ = 0;
  std::unique_ptr<VValue> title_;
  std::unique_ptr<ColumnSource> source_;
};

/// The first row and table of a link that a column deletion left empty (0
/// and 0 without a link): Undo gives the area a link with them again before
/// the columns and their sources come back. Redo does nothing: the
/// deletion's refresh drops the link again.
class TableLinkUndoAction : public UndoAction {
 public:
  explicit TableLinkUndoAction(SheetArea& area);

  void Undo(SheetArea& area) override;
  void Redo(SheetArea&) override {}

  int32_t GetFirstRow() const { return firstRow_; }
  int16_t GetTable() const { return table_; }

 private:
  int32_t firstRow_ = 0;
  int16_t table_ = 0;
};
