#pragma once

// What the cell-block tests share: the block of the layout's example, blocks
// written to and pasted from handles, and an area with cells to fill.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/collections/PointerList.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaCellBlockPrivate.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace cell_block_test {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kOpenEnd = VCellRange::kOpenEnd;

// The block of one cell (2, 3) holding a constant without value, with
// nothing else in the area, written from the layout.
inline const Bytes kExampleBlock = {
    0x44, 0x4D, 0x55, 0x4C, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x53, 0x4F, 0x50, 0x53,
    0x5B, 0x00, 0x00, 0x00, 0x4C, 0x59, 0x54, 0x53, 0x00, 0x00, 0x00, 0x00, 0x41, 0x54, 0x41, 0x44,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4C, 0x41, 0x56, 0x56,
    0x01, 0x00, 0x45, 0x4E, 0x4F, 0x4E, 0x00, 0x47, 0x44, 0x45, 0x52, 0x00, 0x00, 0x00, 0x00, 0x47,
    0x44, 0x45, 0x43, 0x00, 0x00, 0x00, 0x00, 0x48, 0x53, 0x59, 0x53, 0x63, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00,
};

inline VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

inline std::u16string Utf16(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

using RangeList = cell_block::RangeList;

/// The bytes WriteCellBlock leaves in a new handle.
inline Bytes WriteBlock(SheetArea& area, PointerList* ranges = nullptr) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    VHandleStream stream(&handle);
    EXPECT_EQ(area.WriteCellBlock(stream, ranges), kStreamOK);
  }
  bytes.resize(gMemoryManager->GetHandleSize(handle));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

struct PasteChoices {
  bool values = true;
  bool formulas = true;
  bool formats = true;
  bool borders = true;
};

/// PasteCellBlock's answer for the bytes, read from a handle of their own.
inline int32_t PasteBlock(SheetArea& area, const Bytes& bytes, PasteChoices choices = {}) {
  VMemoryHandle handle =
      gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  int32_t answer = 0;
  {
    VHandleStream stream(&handle);
    answer = area.PasteCellBlock(stream, choices.values, choices.formulas, choices.formats,
                                 choices.borders);
  }
  gMemoryManager->DisposeHandle(handle);
  return answer;
}

/// Puts a little-endian long into a block at the offset.
inline void PutLong(Bytes& bytes, size_t at, int32_t value) {
  const auto raw = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(raw >> (8 * i));
}

/// Cells and styles to fill an area with.
class AreaFiller {
 public:
  explicit AreaFiller(SheetArea* area = nullptr) : area_(area) {}
  void FillArea(SheetArea& area) { area_ = &area; }

  void SelectBlock(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    area_->Select(VCellRange(c1, r1, c2, r2), VGridArea::kSelectReplace, -1, -1, false);
  }
  void PlaceNumber(int32_t column, int32_t row, double value) {
    area_->SetCell(column, row, new ConstantContent(new VReal(value)), true);
  }
  /// Gives the cell's content its own attributes.
  void GiveAttributes(int32_t column, int32_t row, const CellAttributes& attributes) {
    VGridItem* item = area_->GetCell(column, row);
    if (!item) {
      item = new EmptyContent();
      area_->SetCell(column, row, item, true);
    }
    auto* holder = new SharedAttributes(attributes);
    item->AsContent()->SetAttributes(holder);
    SharedAttributes::Release(holder);
  }
  uint16_t NewStyle(const std::u16string& name, const CellAttributes& attributes) {
    VUniHandleString text = Text(name);
    const uint16_t id = area_->AddStyle(text);
    area_->SetStyleAttributes(id, attributes);
    return id;
  }
  /// The real the cell's value holds; -1 for a missing or empty value.
  double Number(int32_t column, int32_t row) {
    VValue* value = area_->GetCellValue(column, row);
    const double number = value && !value->IsNull() ? value->GetReal() : -1;
    delete value;
    return number;
  }

 private:
  SheetArea* area_;
};

/// Makes the area's cells ones that may be edited, and so cleared and
/// pasted over: the selection mode that allows it in a Talo area, and
/// defaults neither locked nor hidden.
inline void MakeEditable(SheetArea& area) {
  constexpr int16_t kEditableMode = 9;
  area.SetSelectionMode(kEditableMode);
  CellAttributes defaults = area.GetDefaultAttributes();
  defaults.locked = 0;
  defaults.hidden = 0;
  area.SetDefaultAttributes(defaults);
}

/// An area of 10 columns and 12 rows alone, with the filler's helpers.
class BlockTest : public ::testing::Test, public AreaFiller {
 protected:
  BlockTest() {
    FillArea(session_.GetArea());
    MakeEditable(session_.GetArea());
  }
  SheetArea& Area() { return session_.GetArea(); }

  standin::StandInHost host_;
  SheetSession session_{host_, 10, 12};
};

}  // namespace cell_block_test
