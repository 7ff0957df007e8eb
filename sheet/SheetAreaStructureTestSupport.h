#pragma once

// What the tests of inserting and deleting columns and rows share: typing
// into cells, giving them attributes, and the whole sheet as text so that
// two states compare at a glance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "cells/BandAttributeMap.h"
#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/EmptyContent.h"
#include "cells/NamedCellTable.h"
#include "cells/PictureObject.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "grid/CellRangeIterator.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridRow.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"

namespace structure_test {

inline std::string Ascii(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

inline VUniHandleString* NewText(const std::string& text) {
  auto* out = new VUniHandleString();
  out->SetFromWinCString(text.c_str());
  return out;
}

/// Types the text into the cell, as the editor hands it over.
inline void Type(SheetArea& area, int32_t column, int32_t row, const std::string& text) {
  ASSERT_TRUE(area.EnterCell(column, row, NewText(text))) << column << "," << row << " " << text;
}

/// What entering recreates the cell from; "-" for no cell, "" for a cell
/// without a value.
inline std::string Entry(SheetArea& area, int32_t column, int32_t row) {
  std::unique_ptr<VValue> value(area.GetCellEntryValue(column, row));
  if (area.GetCell(column, row) == nullptr) return "-";
  if (!value) return "";
  VUniHandleString text;
  value->GetText(text, nullptr);
  return Ascii(text);
}

/// The text the cell shows.
inline std::string Shown(SheetArea& area, int32_t column, int32_t row) {
  VUniHandleString text;
  area.CellDisplayText(text, column, row);
  return Ascii(text);
}

inline CellAttributes Sized(uint16_t size) {
  CellAttributes attributes;
  attributes.size = size;
  return attributes;
}

inline SharedAttributes* HolderOf(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  return content != nullptr ? content->GetAttributes() : nullptr;
}

/// The size of the cell's own attributes; 0 without any.
inline int32_t OwnSize(SheetArea& area, int32_t column, int32_t row) {
  SharedAttributes* holder = HolderOf(area, column, row);
  return holder != nullptr ? holder->GetAttributes().size : 0;
}

/// The cell's own attributes become the record; a missing cell is made.
inline void GiveOwn(SheetArea& area, int32_t column, int32_t row, const CellAttributes& record) {
  auto* holder = new SharedAttributes(record);
  VGridItem* item = area.GetCell(column, row);
  if (CellContent* content = item != nullptr ? item->AsContent() : nullptr) {
    content->SetAttributes(holder);
  } else {
    area.SetCell(column, row, new EmptyContent(holder), true);
  }
  SharedAttributes::Release(holder);
}

inline void Name(SheetArea& area, int32_t column, int32_t row, const std::string& name) {
  VUniStr255 text;
  text.SetFromWinCString(name.c_str());
  area.SetCellName(column, row, text);
}

/// Where the name lies, "column,row"; "gone" when no cell has it.
inline std::string Named(SheetArea& area, const std::string& name) {
  VUniStr255 text;
  text.SetFromWinCString(name.c_str());
  int32_t column = 0;
  int32_t row = 0;
  if (!area.GetNamedCells().Find(text, &column, &row)) return "gone";
  return std::to_string(column) + "," + std::to_string(row);
}

inline BorderSpec Line(uint8_t kind) { return BorderSpec(kind, 0, 0, 0); }

inline std::string RectText(const CellRect& rect) {
  return std::to_string(rect.firstColumn) + "," + std::to_string(rect.firstRow) + "-" +
         std::to_string(rect.lastColumn) + "," + std::to_string(rect.lastRow);
}

inline std::string TitleText(VValue* title) {
  if (title == nullptr) return "";
  VUniHandleString text;
  title->GetText(text, nullptr);
  return " '" + Ascii(text) + "'";
}

/// Everything the sheet keeps by position, as text: the counts, the cells
/// with their entries and own sizes, the names, the borders, the range
/// attributes, the column and row records with their items, the column
/// and row attribute entries and the pictures' anchors.
inline std::string Describe(SheetArea& area) {
  std::ostringstream out;
  out << "counts " << area.ColumnCount() << "x" << area.RowCount() << "\n";
  CellRangeIterator cells(area);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    const int32_t column = cells.CurrentColumn();
    const int32_t row = cells.CurrentRow();
    out << "cell " << column << "," << row << " [" << Entry(area, column, row) << "]";
    if (const int32_t size = OwnSize(area, column, row)) out << " size " << size;
    out << "\n";
  }
  NamedCellTable& names = area.GetNamedCells();
  for (int32_t i = 1; i <= names.Count(); ++i) {
    VUniStr255 name;
    names.NameAt(i, name);
    out << "name " << Ascii(name) << " " << Named(area, Ascii(name)) << "\n";
  }
  BorderStore& borders = area.GetBorders();
  for (int32_t i = 1; i <= borders.CountHorizontal(); ++i) {
    const BorderSegment segment = borders.GetHorizontalAt(i);
    out << "horizontal " << int{segment.spec.kind} << " " << RectText(segment.rect) << "\n";
  }
  for (int32_t i = 1; i <= borders.CountVertical(); ++i) {
    const BorderSegment segment = borders.GetVerticalAt(i);
    out << "vertical " << int{segment.spec.kind} << " " << RectText(segment.rect) << "\n";
  }
  RangeAttributeStore& ranges = area.GetRangeAttributes();
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    const RangeEntry entry = ranges.GetAt(i);
    out << "range " << RectText(entry.rect) << " size " << entry.attributes.size << "\n";
  }
  // The grid may leave a record that a deletion emptied: it holds nothing.
  for (int32_t column = 1; VStreamable* found = area.ColumnStore().FindFrom(column); ++column) {
    auto* record = static_cast<VGridColumn*>(found);
    if (!record->IsDefault()) {
      out << "column " << column << " width " << record->width << " visible "
          << int{record->visible};
      if (auto* info = dynamic_cast<ColumnInfo*>(record->columnItem)) {
        out << " mark " << int{info->DocumentMark()} << " flag " << int{info->TitleFlag()}
            << TitleText(info->Title());
      }
      out << "\n";
    }
    if (column == VGridArea::kStoreCapacity) break;
  }
  for (int32_t row = 1; VStreamable* found = area.RowStore().FindFrom(row); ++row) {
    auto* record = static_cast<VGridRow*>(found);
    if (!record->IsDefault()) {
      out << "row " << row << " height " << record->height << " visible " << int{record->visible};
      if (auto* info = dynamic_cast<LineInfo*>(record->rowItem)) {
        out << " mark " << int{info->DocumentMark()} << TitleText(info->Title());
      }
      out << "\n";
    }
    if (row == VGridArea::kStoreCapacity) break;
  }
  for (int32_t i = 1; i <= area.GetColumnAttributes().Count(); ++i) {
    out << "column attributes " << area.GetColumnAttributes().GetAt(i).key << "\n";
  }
  for (int32_t i = 1; i <= area.GetRowAttributes().Count(); ++i) {
    out << "row attributes " << area.GetRowAttributes().GetAt(i).key << "\n";
  }
  for (int32_t i = 1; i <= area.GetPictures().Count(); ++i) {
    const PictureObject* picture = area.GetPictures().GetAt(i);
    out << "picture " << picture->GetColumn() << "," << picture->GetRow() << "\n";
  }
  return out.str();
}

}  // namespace structure_test
