/*
 * Keeps the titles and sources that row and column items own through raw pointers, and works out
 * how wide a column's content is. The setters replace what an item holds, the Take methods hand it
 * out and clear the pointer, and the destructors delete whatever is left. An item that still holds
 * something refuses disposal before the base class is asked. MeasureWidth draws on the title and
 * the link source together.
 */
#include "sheet/LineInfo.h"

#include <algorithm>

#include "cells/CellAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

namespace {

// Room beside a title.
constexpr int32_t kTitleMargin = 3;
// A linked column is measured on its first records only.
constexpr int32_t kMeasuredRecords = 21;

}  // namespace

LineInfo::~LineInfo() { delete title_; }

bool LineInfo::IsDisposable() {
  if (title_ != nullptr || documentMark_ != 0) return false;
  return VGridItem::IsDisposable();
}

void LineInfo::SetTitle(VValue* value, bool adopt) {
  VValue* const old = title_;
  title_ = nullptr;
  if (value != nullptr) title_ = adopt ? value : value->Clone();
  // The copy comes first: the value may be the old title itself.
  if (old != title_) delete old;
}

VValue* LineInfo::TakeTitle() {
  VValue* const title = title_;
  title_ = nullptr;
  return title;
}

ColumnInfo::~ColumnInfo() {
  delete linkSource_;
  delete secondSource_;
}

bool ColumnInfo::IsDisposable() {
  if (linkSource_ != nullptr || secondSource_ != nullptr || titleFlag_ != 0) return false;
  return LineInfo::IsDisposable();
}

void ColumnInfo::Detached(VGridArea& area, int32_t column, int32_t row) {
  LineInfo::Detached(area, column, row);
  auto* sheet = dynamic_cast<SheetArea*>(&area);
  // The pointer is not cleared here, so the destructor still deletes the source after it has been
  // detached.
  if (linkSource_ != nullptr && sheet != nullptr) sheet->DetachColumnSource(*linkSource_);
}

void ColumnInfo::SetLinkSource(ColumnSource* source, bool deleteOld) {
  if (deleteOld && linkSource_ != source) delete linkSource_;
  linkSource_ = source;
}

ColumnSource* ColumnInfo::TakeLinkSource() {
  ColumnSource* const source = linkSource_;
  linkSource_ = nullptr;
  return source;
}

void ColumnInfo::SetSecondSource(VStreamable* source) {
  if (secondSource_ != source) delete secondSource_;
  secondSource_ = source;
}

int16_t ColumnInfo::MeasureWidth(SheetArea& area, VGraphicsPort& port, int32_t column) {
  int32_t widest = 0;
  if (VValue* title = Title()) {
    CellAttributes heading;
    area.GetCellAttributes(heading, column, -1, true);
    heading.ApplyFontToPortScaled(area, port, false);
    VUniHandleString text;
    title->GetText(text, nullptr);
    widest = static_cast<int32_t>(port.TextWidth(text)) + kTitleMargin;
  }
  if (linkSource_ != nullptr) {
    TableLink* link = area.GetTableLink();
    // Without a link the source still answers its first record.
    TableLink none(0);
    TableLink& used = link != nullptr ? *link : none;
    int32_t first = 0;
    int32_t last = 0;
    if (link != nullptr) {
      first = link->GetFirstRow();
      if (link->GetRowCount() > 0) {
        // The sum is made in 64 bits and capped: a first row of 2147483647 with 5 rows would
        // overflow 32 bits. With a row count of 0, last stays 0, so a first row of 1 or more
        // measures no record.
        last = static_cast<int32_t>(
            std::min<int64_t>(int64_t{first} + link->GetRowCount() - 1, INT32_MAX));
      }
    }
    CellAttributes attributes;
    area.GetCellAttributes(attributes, column, first, true);
    if (link == nullptr) {
      widest = std::max(widest, linkSource_->MeasureWidth(area, used, nullptr, 1, port, attributes));
    } else {
      // First row 10 and last row 100 give end 30, so rows 10 to 30 are measured as records 1 to
      // 21.
      const int64_t end = std::min<int64_t>(last, int64_t{first} + kMeasuredRecords - 1);
      // A 64-bit row can step past an end of INT32_MAX, where a 32-bit one would overflow.
      for (int64_t row = first; row <= end; ++row) {
        const auto record = static_cast<int32_t>(row - first + 1);
        widest = std::max(widest,
                          linkSource_->MeasureWidth(area, used, nullptr, record, port, attributes));
      }
    }
  }
  // Clamped before the cast, since 40000 cut to 16 bits would turn negative.
  return static_cast<int16_t>(std::clamp<int32_t>(widest, 0, INT16_MAX));
}
