#include <gtest/gtest.h>

#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace {

using Attr = CellAttributes;

constexpr int32_t kOtherWindowId = SheetArea::kTaloWindowId + 1;
constexpr int16_t kEditingMode = 9;

Attr Sized(uint16_t size) {
  Attr a;
  a.size = size;
  return a;
}
Attr Bold(Attr a = Attr()) {
  a.face = Attr::WithFaceField(a.face, Attr::kBoldShift, Attr::kFaceOn);
  return a;
}
Attr Locked(uint8_t locked) {
  Attr a;
  a.locked = locked;
  return a;
}

void GiveOwn(SheetArea& area, int32_t column, int32_t row, const Attr& record) {
  auto* holder = new SharedAttributes(record);
  area.SetCell(column, row, new EmptyContent(holder), true);
  SharedAttributes::Release(holder);
}

void SelectRanges(SheetArea& area, std::initializer_list<VCellRange> ranges) {
  int16_t mode = VGridArea::kSelectReplace;
  for (const VCellRange& range : ranges) {
    area.Select(range, mode, VGridArea::kAutomatic, VGridArea::kAutomatic, false);
    mode = VGridArea::kSelectAdd;
  }
}

}  // namespace

// --- Common attributes of the selection ---------------------------------------------

TEST(SheetAreaApplyTest, SelectionAttributesKeepWhatEveryRangeAgreesOn) {
  standin::StandInHost host;
  SheetSession session(host, 400, 400);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Sized(20));
  // B2:C3 bold over its range entry; E5 bold and 10 of its own.
  area.GetRangeAttributes().Apply(Attr(), CellRect(2, 2, 3, 3), Bold());
  GiveOwn(area, 5, 5, Bold(Sized(10)));
  GiveOwn(area, 6, 6, Sized(10));
  struct Case {
    const char* name;
    std::initializer_list<VCellRange> ranges;
    bool withDefaults;
    uint16_t size;
    uint16_t face;
  };
  const uint16_t kBold = Bold().face;
  const uint16_t kUnsetFace = Attr::kUnsetFace;
  const uint16_t kUnsetSize = Attr::kUnsetSize;
  const Case kCases[] = {
      {"the range entry over a range, with the defaults", {VCellRange(2, 2, 3, 3)}, true, 20,
       kBold},
      {"the range entry alone without the defaults", {VCellRange(2, 2, 3, 3)}, false, kUnsetSize,
       kBold},
      {"two ranges that agree on bold", {VCellRange(2, 2, 3, 3), VCellRange(5, 5, 5, 5)}, true,
       kUnsetSize, kBold},
      {"a cell's own size stands", {VCellRange(5, 5, 5, 5)}, true, 10, kBold},
      {"a cell that is not bold unsets the face",
       {VCellRange(5, 5, 5, 5), VCellRange(6, 6, 6, 6)}, true, 10, kUnsetFace},
      {"cells without attributes of their own take the defaults",
       {VCellRange(5, 5, 5, 6)}, true, kUnsetSize, kUnsetFace},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SelectRanges(area, c.ranges);
    Attr out = Sized(99);  // whatever out held goes
    area.GetSelectionAttributes(out, c.withDefaults);
    EXPECT_EQ(out.size, c.size);
    EXPECT_EQ(out.face, c.face);
  }
}

TEST(SheetAreaApplyTest, NoSelectionHasNoAttributesInCommon) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Bold(Sized(20)));
  area.ClearSelection(-1, -1, false);
  Attr out = Sized(99);
  area.GetSelectionAttributes(out, true);
  EXPECT_TRUE(out.IsAllUnset());
}

// Three hundred cells that all have their own attributes leave nothing for
// the defaults to stand for.
TEST(SheetAreaApplyTest, CellsThatAllHaveTheirOwnTakeNoDefaults) {
  standin::StandInHost host;
  SheetSession session(host, 10, 200);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Sized(20));
  for (int32_t column = 1; column <= 3; ++column) {
    for (int32_t row = 1; row <= 100; ++row) GiveOwn(area, column, row, Bold(Sized(10)));
  }
  SelectRanges(area, {VCellRange(1, 1, 3, 100)});
  Attr out;
  area.GetSelectionAttributes(out, true);
  EXPECT_EQ(out.size, 10);
  EXPECT_EQ(out.face, Bold().face);
  // One cell more, without attributes of its own, brings the defaults in.
  SelectRanges(area, {VCellRange(1, 1, 3, 101)});
  area.GetSelectionAttributes(out, true);
  EXPECT_EQ(out.size, Attr::kUnsetSize);
}

TEST(SheetAreaApplyTest, SelectionIsEditableWhenItsCommonLockedFlagIsOff) {
  struct Case {
    const char* name;
    int32_t windowId;
    int16_t mode;
    uint8_t defaultLocked;
    uint8_t ownLocked;  // of B2; the unset flag leaves B2 without a record
    bool selected;
    bool editable;
  };
  constexpr uint8_t kNone = Attr::kUnsetFlag;
  const Case kCases[] = {
      {"a Talo area in editing mode", SheetArea::kTaloWindowId, kEditingMode, 0, kNone, true,
       true},
      {"a Talo area in another mode", SheetArea::kTaloWindowId, 7, 0, kNone, true, false},
      {"another area in any mode", kOtherWindowId, 7, 0, kNone, true, true},
      {"locked by default", kOtherWindowId, 7, 1, kNone, true, false},
      {"one locked cell", kOtherWindowId, 7, 0, 1, true, false},
      {"one unlocked cell among locked ones", kOtherWindowId, 7, 1, 0, true, false},
      {"no selection", kOtherWindowId, 7, 0, kNone, false, false},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, 10, 10, c.windowId);
    SheetArea& area = session.GetArea();
    area.SetSelectionMode(c.mode);
    area.SetDefaultAttributes(Locked(c.defaultLocked));
    if (c.ownLocked != kNone) GiveOwn(area, 2, 2, Locked(c.ownLocked));
    if (c.selected) {
      SelectRanges(area, {VCellRange(1, 1, 3, 3)});
    } else {
      area.ClearSelection(-1, -1, false);
    }
    EXPECT_EQ(area.IsSelectionEditable(), c.editable);
  }
}

// --- Range attributes at a cell and clearing them ---------------------------------

TEST(SheetAreaApplyTest, RangeAttributesAtACellComeWithTheDefaultsWhenAsked) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Sized(20));
  area.GetRangeAttributes().Apply(Attr(), CellRect(2, 2, 3, 3), Bold());
  struct Case {
    const char* name;
    int32_t column;
    bool withDefaults;
    bool answer;
    uint16_t size;
    uint16_t face;
  };
  const Case kCases[] = {
      {"in a range, alone", 2, false, true, Attr::kUnsetSize, Bold().face},
      {"in a range, completed", 2, true, true, 20, Bold().face},
      {"outside, alone", 5, false, false, Attr::kUnsetSize, Attr::kUnsetFace},
      {"outside, the defaults", 5, true, true, 20, Attr::kUnsetFace},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Attr out = Sized(99);
    EXPECT_EQ(area.GetRangeAttributesAt(out, c.column, 2, c.withDefaults), c.answer);
    EXPECT_EQ(out.size, c.size);
    EXPECT_EQ(out.face, c.face);
  }
}

TEST(SheetAreaApplyTest, ClearingTheSelectionsAttributesKeepsWhatLiesOutside) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 6, 6), Bold(Sized(12)));
  GiveOwn(area, 2, 2, Sized(14));          // inside, empty: goes
  GiveOwn(area, 8, 8, Sized(14));          // outside: stays
  auto* holder = new SharedAttributes(Sized(16));
  area.SetCell(4, 4, new ConstantContent(new VReal(7)), true);  // inside, a value: stays
  area.GetCell(4, 4)->AsContent()->SetAttributes(holder);
  SharedAttributes::Release(holder);
  SelectRanges(area, {VCellRange(2, 2, 3, 3), VCellRange(4, 4, 4, 4)});

  area.ClearRangeAttributes();

  struct Case {
    int32_t column;
    int32_t row;
    uint16_t size;
  };
  const Case kCases[] = {{2, 2, 20}, {3, 3, 20}, {4, 4, 20}, {5, 5, 12}, {1, 1, 12}, {8, 8, 14}};
  area.SetDefaultAttributes(Sized(20));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    Attr out;
    area.GetCellAttributes(out, c.column, c.row, true);
    EXPECT_EQ(out.size, c.size);
  }
  EXPECT_EQ(area.GetCell(2, 2), nullptr) << "an empty cell without attributes goes";
  ASSERT_NE(area.GetCell(4, 4), nullptr);
  EXPECT_EQ(area.GetCell(4, 4)->AsContent()->GetAttributes(), nullptr);
  EXPECT_TRUE(area.GetCell(4, 4)->AsContent()->IsConstant());
}

TEST(SheetAreaApplyTest, ClearingSomeFieldsOfARectangleKeepsTheOthers) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 4, 4), Bold(Sized(12)));
  area.ClearRangeAttributesInRect(CellRect(2, 2, 3, 3), Attr::kClearSize);
  Attr inside;
  Attr outside;
  EXPECT_TRUE(area.GetRangeAttributesAt(inside, 2, 2, false));
  EXPECT_TRUE(area.GetRangeAttributesAt(outside, 4, 4, false));
  EXPECT_EQ(inside.size, Attr::kUnsetSize);
  EXPECT_EQ(inside.face, Bold().face);
  EXPECT_EQ(outside.size, 12);
  area.ClearRangeAttributesInRect(CellRect(1, 1, 4, 4), 0xFFFF);
  EXPECT_EQ(area.GetRangeAttributes().Count(), 0);
}
