#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cells/CellAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/GlobalMemory.h"
#include "sheet/SheetArea.h"
#include "testing/PlainText.h"

// Text pasted into an area: fields go across and lines down from the origin,
// each field taken whole into its cell.

namespace sheet_area_text_paste_test {

namespace {

// A Talo area edits its cells in this selection mode.
constexpr int16_t kCellMode = 9;
constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'

/// A Talo area of 4 x 4 unlocked cells, as the clipboard's text reaches it.
class SheetAreaTextPasteTest : public ::testing::Test {
 protected:
  SheetAreaTextPasteTest() {
    area_.SetColumnCount(4, false);
    area_.SetRowCount(4, false);
    area_.SetSelectionMode(kCellMode);
    CellAttributes open;
    open.locked = 0;
    open.hidden = 0;
    area_.SetDefaultAttributes(open);
  }

  ~SheetAreaTextPasteTest() override { tbport::ZeroScrap(); }

  /// Pastes the text from the clipboard at A1; answers the global memory
  /// blocks allocated or resized meanwhile.
  uint64_t Paste(const std::string& text) {
    tbport::ZeroScrap();
    tbport::PutScrap(kTextType, text.data(), text.size());
    area_.SetCurrentCell(1, 1, false, kRedrawNone);
    const uint64_t before = w32::hooks::AllocationAttempts();
    area_.PasteFromClipboard(true, true, true, true);
    return w32::hooks::AllocationAttempts() - before;
  }
  std::string Entry(int32_t column, int32_t row) {
    std::unique_ptr<VValue> entry(area_.GetCellEntryValue(column, row));
    if (!entry) return "<none>";
    VUniHandleString text;
    entry->GetText(text, nullptr);
    return plain_text::Narrow(text);
  }

  SheetArea area_{nullptr, SheetArea::kTaloWindowId};
};

TEST_F(SheetAreaTextPasteTest, FieldsGoAcrossAndLinesDown) {
  Paste("ab\tcd\r\nef\t\tgh\rij");
  struct Cell {
    int32_t column;
    int32_t row;
    std::string entry;
  };
  const Cell kCells[] = {{1, 1, "ab"}, {2, 1, "cd"}, {1, 2, "ef"},    {2, 2, "<none>"},
                         {3, 2, "gh"}, {1, 3, "ij"}, {3, 1, "<none>"}};
  for (const Cell& c : kCells) EXPECT_EQ(Entry(c.column, c.row), c.entry) << c.column << "," << c.row;
}

// A long field costs no more handle work than a short one: grown a
// character at a time, its handle was resized once per character.
TEST_F(SheetAreaTextPasteTest, ALongFieldIsTakenInOneStep) {
  const std::string shortField(8, 'x');
  const std::string longField(4000, 'y');
  const uint64_t forShort = Paste(shortField);
  ASSERT_EQ(Entry(1, 1), shortField);
  const uint64_t forLong = Paste(longField);
  ASSERT_EQ(Entry(1, 1), longField);
  EXPECT_LE(forLong, forShort + 8) << "short: " << forShort;
}

}  // namespace

}  // namespace sheet_area_text_paste_test
