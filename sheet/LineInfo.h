#pragma once

#include <cstdint>

#include "grid/VGridItem.h"

class ColumnSource;
class SheetArea;
class VGraphicsPort;
class VValue;

/// A row's item: its title and the mark the document reader sets on the
/// rows a document lists. The area makes one per row on demand.
class LineInfo : public VGridItem {
 public:
  LineInfo() = default;
  /// Deletes the title.
  ~LineInfo() override;

  /// Not while a title or the document mark holds it; then the grid's rule.
  bool IsDisposable() override;

  VValue* Title() const { return title_; }
  /// Deletes the old title; a value is kept as it is with adopt, else a
  /// clone of it. Null only clears.
  void SetTitle(VValue* value, bool adopt);
  /// The caller takes the title over; the item has none afterwards.
  VValue* TakeTitle();

  uint8_t DocumentMark() const { return documentMark_; }
  void SetDocumentMark(uint8_t mark) { documentMark_ = mark; }

 private:
  VValue* title_ = nullptr;
  uint8_t documentMark_ = 0;
};

/// A column's item: a row item that also owns the column's source when the
/// area has a table link, and the flag stored with the title.
class ColumnInfo : public LineInfo {
 public:
  ColumnInfo() = default;
  /// Deletes both sources.
  ~ColumnInfo() override;

  /// Not while a source or the title flag holds it; then the row rule.
  bool IsDisposable() override;
  /// The column goes with the item: its source stops watching and leaves
  /// the area's link before it is deleted.
  void Detached(VGridArea& area, int32_t column, int32_t row) override;

  ColumnSource* LinkSource() const { return linkSource_; }
  /// With deleteOld the old source is deleted first, unless it is the new
  /// one; without, the caller still owns the old one.
  void SetLinkSource(ColumnSource* source, bool deleteOld);
  /// The caller takes the source over.
  ColumnSource* TakeLinkSource();

  /// Set only by the table link; owned.
  VStreamable* SecondSource() const { return secondSource_; }
  void SetSecondSource(VStreamable* source);

  uint8_t TitleFlag() const { return titleFlag_; }
  void SetTitleFlag(uint8_t flag) { titleFlag_ = flag; }

  /// The width the item's own content needs, 0 when it has none: the
  /// title's in the column heading's font, unzoomed, + 3; a linked
  /// column's widest record among the link's first 21 (record 1 without a
  /// link). The larger of the two.
  int16_t MeasureWidth(SheetArea& area, VGraphicsPort& port, int32_t column);

 private:
  ColumnSource* linkSource_ = nullptr;
  VStreamable* secondSource_ = nullptr;
  uint8_t titleFlag_ = 0;
};
