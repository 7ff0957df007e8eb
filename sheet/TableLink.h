#pragma once

#include <cstdint>
#include <vector>

class ColumnSource;

/// Ties a band of rows of an area to a host table: from the first row on,
/// row r shows record r - first row + 1, and the columns with a source
/// take their values from it. The link lists its sources; they belong to
/// their columns. Fetching and watching come with the host side of the
/// link.
class TableLink {
 public:
  explicit TableLink(int32_t firstRow) : firstRow_(firstRow) {}
  TableLink(const TableLink&) = delete;
  TableLink& operator=(const TableLink&) = delete;
  /// Virtual: the host side of the link derives from it.
  virtual ~TableLink() = default;

  int32_t GetFirstRow() const { return firstRow_; }
  void SetFirstRow(int32_t row) { firstRow_ = row; }
  /// The number of records shown, as last counted.
  int32_t GetRowCount() const { return rowCount_; }
  /// Until the link counts the host's records itself, its owner tells it.
  void SetRowCount(int32_t count) { rowCount_ = count; }

  /// Appends the source (not owned).
  void AddSource(ColumnSource* source);
  /// Takes it out of the list without deleting it.
  void RemoveSource(ColumnSource* source);
  int32_t SourceCount() const { return static_cast<int32_t>(sources_.size()); }
  /// The source at index (from 1), or null.
  ColumnSource* GetSource(int32_t index) const;
  /// The first source of the column, or null.
  ColumnSource* FindSource(int32_t column) const;
  /// The smallest column of the sources, the largest integer without one;
  /// the largest, 0 without one.
  int32_t FirstColumn() const;
  int32_t LastColumn() const;

 private:
  int32_t firstRow_;
  int32_t rowCount_ = 0;
  std::vector<ColumnSource*> sources_;  // not owned
};
