#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "foundation/values/VScalarValues.h"
#include "grid/CellRangeIterator.h"
#include "sheet/CellAttributesList.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace range_attributes_undo_action_test {

namespace {

using Attr = CellAttributes;

Attr Sized(uint16_t size) {
  Attr a;
  a.size = size;
  return a;
}

// The range entries and every cell's own size, as text, so that two states
// compare at a glance.
std::string Describe(SheetArea& area) {
  std::ostringstream out;
  RangeAttributeStore& store = area.GetRangeAttributes();
  for (int32_t i = 1; i <= store.Count(); ++i) {
    const RangeEntry entry = store.GetAt(i);
    out << "range " << entry.rect.firstColumn << "," << entry.rect.firstRow << "-"
        << entry.rect.lastColumn << "," << entry.rect.lastRow << " size " << entry.attributes.size
        << "; ";
  }
  CellRangeIterator cells(area);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    CellContent* content = item->AsContent();
    out << "cell " << cells.CurrentColumn() << "," << cells.CurrentRow()
        << (content->IsConstant() ? " value" : " empty");
    if (const SharedAttributes* holder = content->GetAttributes()) {
      out << " size " << holder->GetAttributes().size;
    }
    out << "; ";
  }
  return out.str();
}

SharedAttributes* OwnHolder(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  return item != nullptr ? item->AsContent()->GetAttributes() : nullptr;
}

void GiveOwn(SheetArea& area, int32_t column, int32_t row, SharedAttributes* holder) {
  VGridItem* item = area.GetCell(column, row);
  if (item == nullptr) {
    area.SetCell(column, row, new EmptyContent(holder), true);
  } else {
    item->AsContent()->SetAttributes(holder);
  }
}

}  // namespace

// The state before: a range entry; A1 and A2 sharing one holder; B1 a
// value with a holder of its own; C3 a value without attributes. The change
// replaces the range, gives A1 another holder, drops A2, formats C3 and
// adds D4.
TEST(RangeAttributesUndoActionTest, UndoAndRedoExchangeTheRangesAndTheCellsOwn) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 2, 2), Sized(10));
  auto* shared = new SharedAttributes(Sized(11));
  GiveOwn(area, 1, 1, shared);
  GiveOwn(area, 1, 2, shared);
  SharedAttributes::Release(shared);
  area.SetCell(2, 1, new ConstantContent(new VReal(1)), true);
  auto* own = new SharedAttributes(Sized(12));
  GiveOwn(area, 2, 1, own);
  SharedAttributes::Release(own);
  area.SetCell(3, 3, new ConstantContent(new VReal(2)), true);
  const std::string before = Describe(area);

  auto* action = new RangeAttributesUndoAction(area);
  EXPECT_EQ(action->GetKind(), 5);
  EXPECT_EQ(shared->GetRefCount(), 4) << "the two cells and the action's two entries";
  area.GetUndoManager().AddAction(area, action);

  area.GetRangeAttributes().Clear();
  area.GetRangeAttributes().Apply(Attr(), CellRect(5, 5, 6, 6), Sized(13));
  auto* other = new SharedAttributes(Sized(14));
  GiveOwn(area, 1, 1, other);
  GiveOwn(area, 3, 3, other);
  GiveOwn(area, 4, 4, other);
  SharedAttributes::Release(other);
  area.SetCell(1, 2, nullptr, true);
  const std::string after = Describe(area);
  ASSERT_NE(before, after);

  area.ClearChanged();
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_TRUE(area.IsChanged());
  EXPECT_EQ(OwnHolder(area, 1, 1), shared) << "the captured holder itself comes back";
  EXPECT_EQ(OwnHolder(area, 1, 2), shared) << "a cell that was gone is made again";
  EXPECT_EQ(OwnHolder(area, 2, 1), own);
  EXPECT_EQ(area.GetCell(4, 4), nullptr) << "a cell that was only formatted goes";
  EXPECT_EQ(shared->GetRefCount(), 2) << "only the cells hold it";
  EXPECT_EQ(other->GetRefCount(), 3) << "the action holds the later state once per cell";

  area.GetUndoManager().Redo(area);
  EXPECT_EQ(Describe(area), after);
  EXPECT_EQ(OwnHolder(area, 1, 1), other);
  EXPECT_EQ(shared->GetRefCount(), 2) << "the action holds the state before again";
  EXPECT_EQ(other->GetRefCount(), 3);

  // Once more round: the action still holds the state before.
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(Describe(area), before);
  area.GetUndoManager().Clear();
  EXPECT_EQ(shared->GetRefCount(), 2);
}

TEST(RangeAttributesUndoActionTest, ACapturedListHoldsItsHoldersUntilItGoes) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  auto* holder = new SharedAttributes(Sized(11));
  GiveOwn(area, 3, 1, holder);
  GiveOwn(area, 1, 5, holder);
  GiveOwn(area, 1, 2, holder);
  area.SetCell(2, 2, new EmptyContent(), true);  // no attributes: not listed
  {
    CellAttributesList list;
    area.CaptureCellAttributes(list);
    ASSERT_EQ(list.Count(), 3);
    const int32_t expected[][2] = {{1, 2}, {1, 5}, {3, 1}};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(list.Entries()[static_cast<size_t>(i)].column, expected[i][0]);
      EXPECT_EQ(list.Entries()[static_cast<size_t>(i)].row, expected[i][1]);
    }
    EXPECT_EQ(holder->GetRefCount(), 7);
  }
  EXPECT_EQ(holder->GetRefCount(), 4);
  SharedAttributes::Release(holder);
}

// Formatting as the dialogs do it, one step for a few cells and a column,
// comes back whole.
TEST(RangeAttributesUndoActionTest, FormattingIsUndoneAndRedoneWhole) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  auto* own = new SharedAttributes(Sized(11));
  GiveOwn(area, 2, 2, own);
  GiveOwn(area, 4, 4, own);
  SharedAttributes::Release(own);
  area.SetCell(3, 3, new ConstantContent(new VReal(2)), true);
  const std::string before = Describe(area);

  UndoManager& undo = area.GetUndoManager();
  undo.AddAction(area, new RangeAttributesUndoAction(area));
  area.ApplyAttributesToRect(CellRect(2, 2, 3, 3), Sized(14));   // four cells
  area.ApplyAttributesToRect(CellRect(4, 1, 4, 10), Sized(15));  // a column
  const std::string after = Describe(area);
  ASSERT_NE(before, after);

  undo.Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(area.GetCell(3, 2), nullptr) << "cells made only to hold the format go";
  undo.Redo(area);
  EXPECT_EQ(Describe(area), after);
  undo.Undo(area);
  EXPECT_EQ(Describe(area), before);
}

}  // namespace range_attributes_undo_action_test
