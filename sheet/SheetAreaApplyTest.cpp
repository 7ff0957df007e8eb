#include <gtest/gtest.h>

#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_apply_test {

namespace {

using Attr = CellAttributes;

// Differs from kTaloWindowId by one, which is all the tests need: a session opened with it is not
// held to the editing mode.
constexpr int32_t kOtherWindowId = SheetArea::kTaloWindowId + 1;
constexpr int16_t kEditingMode = 9;

// Sets the size alone. The other fields stay unset, so a merge is free to fill them from the
// layers behind.
Attr Sized(uint16_t size) {
  Attr a;
  a.size = size;
  return a;
}
// Changes only the bold field inside the packed face word and leaves the other face fields as they
// were in the argument, so Bold(Sized(10)) carries both a size and bold.
Attr Bold(Attr a = Attr()) {
  a.face = Attr::WithFaceField(a.face, Attr::kBoldShift, Attr::kFaceOn);
  return a;
}
Attr Locked(uint8_t locked) {
  Attr a;
  a.locked = locked;
  return a;
}

// Puts an empty cell with its own record at the position. The content keeps the holder; the
// release gives up the reference that came with new. Each call makes a new holder, so two cells
// given equal records here do not start out sharing one.
void GiveOwn(SheetArea& area, int32_t column, int32_t row, const Attr& record) {
  auto* holder = new SharedAttributes(record);
  area.SetCell(column, row, new EmptyContent(holder), true);
  SharedAttributes::Release(holder);
}

// The first range replaces the old selection and later ones add to it, so a test can call this
// again without clearing first. An empty list would leave the old selection standing.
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
  // The cases share one sheet because only the selection changes between them. With defaults,
  // B2:C3 gives size 20 and bold while E5 gives 10 and bold, so together the size becomes unset
  // and bold stays. E5 with the bare E6 gives 10 against 20 and bold against unset, so neither
  // field survives.
  struct Case {
    const char* name;
    std::initializer_list<VCellRange> ranges;
    // Without the defaults a field that no nearer layer sets stays unset; in the second case that
    // is the size, since the range entry holds only bold.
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
  // Defaults with both fields set make the check telling: had the defaults been taken for an empty
  // selection, size 20 and bold would show up in out.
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
  // Three columns of 100 rows give 300 records, as many as the selected cells.
  // CollectCellAttributes folds the defaults in only when fewer cells were folded than the
  // rectangle holds, so size 20 must not disturb the common 10.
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
  // Row 101 brings three bare cells, making 303 against 300 with records. The default size 20 now
  // takes part and disagrees with 10, which unsets the size.
  area.GetSelectionAttributes(out, true);
  EXPECT_EQ(out.size, Attr::kUnsetSize);
}

// Only a common flag of exactly 0 counts as unlocked. When cells disagree the flag becomes unset,
// so one unlocked cell among locked ones is refused just like one locked cell among unlocked ones.
// A Talo area must also be in the editing mode.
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
    // A new session for each case, since the window id is fixed when the session is opened and a
    // record left on B2 would otherwise leak into the next case.
    SheetSession session(host, 10, 10, c.windowId);
    SheetArea& area = session.GetArea();
    area.SetSelectionMode(c.mode);
    area.SetDefaultAttributes(Locked(c.defaultLocked));
    if (c.ownLocked != kNone) GiveOwn(area, 2, 2, Locked(c.ownLocked));
    if (c.selected) {
      // A1:C3 holds B2 and eight bare cells, so a record on B2 is always weighed against the
      // default flag of the others.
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
    // False only when neither a range entry nor the defaults supplied anything. Outside the range
    // the answer therefore turns from false to true once the defaults are asked for.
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
    // Starts with a size that no layer has, so the case that answers false also proves that out is
    // reset rather than left alone.
    Attr out = Sized(99);
    EXPECT_EQ(area.GetRangeAttributesAt(out, c.column, 2, c.withDefaults), c.answer);
    EXPECT_EQ(out.size, c.size);
    EXPECT_EQ(out.face, c.face);
  }
}

// Clearing takes both the range fields and the cells' own records inside the selection. An empty
// cell exists only for its record and goes with it, while a cell with a value loses the record and
// keeps the value.
TEST(SheetAreaApplyTest, ClearingTheSelectionsAttributesKeepsWhatLiesOutside) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 6, 6), Bold(Sized(12)));
  GiveOwn(area, 2, 2, Sized(14));          // inside, empty: goes
  GiveOwn(area, 8, 8, Sized(14));          // outside: stays
  auto* holder = new SharedAttributes(Sized(16));
  area.SetCell(4, 4, new ConstantContent(new VReal(7)), true);  // inside, a value: stays
  // GiveOwn would put an empty content here, so the record is attached to the constant by hand.
  // Its size 16 would show in the results if clearing missed it.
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
  // Set after the clearing so that 20 marks the cells where no nearer layer is left. The others
  // still show 12 from the range entry or, at 8, 8, their own 14.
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

// The mask picks the fields to clear. The inner 2 by 2 block loses its size but keeps bold, so it
// still answers true, while the cells around it keep size 12.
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
  // With every bit of the mask set over the whole original rectangle no piece has a field left,
  // and entries without fields are dropped instead of staying in the store empty.
  area.ClearRangeAttributesInRect(CellRect(1, 1, 4, 4), 0xFFFF);
  EXPECT_EQ(area.GetRangeAttributes().Count(), 0);
}

// --- Applying attributes ---------------------------------------------------------------

namespace {

// The cell's own record; nullptr when it has none (or no cell).
const Attr* OwnOf(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  if (content == nullptr || content->GetAttributes() == nullptr) return nullptr;
  // The address lies inside the shared holder, so equal pointers from two cells mean one holder,
  // not merely equal values. Fetch it again after attributes are applied, because the cell may
  // have let go of the old holder.
  return &content->GetAttributes()->GetAttributes();
}

// The id exists only once the name has been added, so the record is attached second. The returned
// id is what goes into a record's style field.
uint16_t AddStyle(SheetArea& area, const char* name, const Attr& record) {
  VUniStr63 text;
  text.SetFromWinCString(name);
  const uint16_t id = area.GetStyleTable().AddByName(text);
  area.GetStyleTable().SetAttributes(id, record);
  return id;
}

// Carries only the id. The style's own fields are looked up on reading, behind the cell's record
// and the range entry.
Attr Styled(uint16_t id) {
  Attr a;
  a.style = id;
  return a;
}

}  // namespace

// Six cells take the record themselves, each keeping what it had; seven
// make one range rectangle, and the cells' own records lose what it sets.
TEST(SheetAreaApplyTest, SixCellsTakeTheRecordThemselvesSevenMakeARange) {
  struct Case {
    const char* name;
    CellRect rect;
    bool range;
  };
  // The first rectangle is 2 columns by 3 rows, the second 1 column by 7 rows, so they sit on
  // either side of the limit. All three cover rows 2 to 4 of column 2, which the closing loop
  // relies on.
  const Case kCases[] = {
      {"six cells", CellRect(2, 2, 3, 4), false},
      {"seven cells", CellRect(2, 2, 2, 8), true},
      {"the whole sheet", CellRect(1, 1, kCellRectOpenEnd, kCellRectOpenEnd), true},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    GiveOwn(area, 2, 2, Sized(12));                  // keeps its size either way
    GiveOwn(area, 2, 3, Bold(Sized(12)));            // bold already
    area.SetCell(2, 4, new ConstantContent(new VReal(5)), true);  // a value, no attributes

    area.ApplyAttributesToRect(c.rect, Bold());

    const Attr* sized = OwnOf(area, 2, 2);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->size, 12);
    if (!c.range) {
      EXPECT_EQ(area.GetRangeAttributes().Count(), 0) << "the store is unchanged";
      EXPECT_EQ(sized->face, Bold().face);
      ASSERT_NE(OwnOf(area, 2, 4), nullptr);
      EXPECT_EQ(OwnOf(area, 2, 4)->face, Bold().face);
      EXPECT_TRUE(area.GetCell(2, 4)->AsContent()->IsConstant()) << "the value stays";
      EXPECT_EQ(OwnOf(area, 3, 4), OwnOf(area, 2, 4)) << "new cells share one holder";
      EXPECT_EQ(OwnOf(area, 3, 3)->face, Bold().face);
    } else {
      ASSERT_EQ(area.GetRangeAttributes().Count(), 1);
      // Entries are counted from 1, so GetAt(1) is the only one here.
      EXPECT_EQ(area.GetRangeAttributes().GetAt(1).rect, c.rect);
      // The cell's record would win over the range, so fields that the range now sets are taken
      // out of it. Size 12 was not part of the applied record and stays.
      EXPECT_EQ(sized->face, Attr::kUnsetFace) << "bold shows through from the range";
      EXPECT_EQ(OwnOf(area, 2, 4), nullptr);
      // Matters most for the whole sheet, whose rectangle covers 3, 3; an open end must not lead
      // to a cell being created for each position.
      EXPECT_EQ(area.GetCell(3, 3), nullptr) << "no cell is made";
      ASSERT_NE(OwnOf(area, 2, 3), nullptr);
      // Cell 2, 3 had bold and size 12 and loses bold, which leaves the same record as in 2, 2.
      // The two began with separate holders, so the sharing comes from the apply.
      EXPECT_EQ(OwnOf(area, 2, 3), OwnOf(area, 2, 2)) << "equal results share one holder";
    }
    for (int32_t row = 2; row <= 4; ++row) {
      Attr effective;
      area.GetCellAttributes(effective, 2, row, false);
      EXPECT_EQ(effective.face, Bold().face) << "row " << row;
    }
  }
}

// A record whose every set field the range attributes over the cell
// already have takes the cell's own attributes away.
TEST(SheetAreaApplyTest, ARecordEqualToTheRangeOverACellRemovesItsOwn) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 4, 4), Bold(Sized(12)));
  GiveOwn(area, 2, 2, Sized(14));  // empty: goes
  area.SetCell(3, 3, new ConstantContent(new VReal(5)), true);
  auto* holder = new SharedAttributes(Sized(14));
  area.GetCell(3, 3)->AsContent()->SetAttributes(holder);
  SharedAttributes::Release(holder);

  // The range already gives size 12, so keeping a record of 12 would say nothing new; dropping the
  // old 14 lets the range show through. One call hits an empty cell, the other a cell with a
  // value.
  area.ApplyAttributesToRect(CellRect(2, 2, 2, 2), Sized(12));
  area.ApplyAttributesToRect(CellRect(3, 3, 3, 3), Sized(12));
  EXPECT_EQ(area.GetCell(2, 2), nullptr);
  ASSERT_NE(area.GetCell(3, 3), nullptr);
  EXPECT_EQ(OwnOf(area, 3, 3), nullptr);

  // Outside the range the same record is the cell's own.
  area.ApplyAttributesToRect(CellRect(6, 6, 6, 6), Sized(12));
  ASSERT_NE(OwnOf(area, 6, 6), nullptr);
  EXPECT_EQ(OwnOf(area, 6, 6)->size, 12);
}

TEST(SheetAreaApplyTest, AStyleReplacesTheCellsOwnAndTheirRangeFields) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  const uint16_t style = AddStyle(area, "Heading", Sized(18));
  area.GetRangeAttributes().Apply(Attr(), CellRect(1, 1, 4, 4), Bold());
  GiveOwn(area, 2, 2, Sized(12));

  // A style is read behind the range entry, so bold left in the range would override it. That is
  // why the range fields are cleared under these four cells as well as their own records.
  area.ApplyAttributesToRect(CellRect(2, 2, 3, 3), Styled(style));

  for (const auto& [column, row] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) {
    SCOPED_TRACE(testing::Message() << column << ", " << row);
    const Attr* own = OwnOf(area, column, row);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->style, style);
    EXPECT_EQ(own->size, Attr::kUnsetSize) << "the style replaces the cell's own";
    Attr range;
    EXPECT_FALSE(area.GetRangeAttributesAt(range, column, row, false));
    Attr effective;
    area.GetCellAttributes(effective, column, row, false);
    EXPECT_EQ(effective.size, 18);
    EXPECT_EQ(effective.face, Attr::kUnsetFace);
  }
  Attr beside;
  // The clearing is confined to the 2 by 2 rectangle; the rest of the old range entry must survive
  // it.
  EXPECT_TRUE(area.GetRangeAttributesAt(beside, 4, 4, false));
  EXPECT_EQ(beside.face, Bold().face);

  // Over seven cells or more the style goes into the range; the cells' own
  // attributes go.
  GiveOwn(area, 6, 6, Sized(12));
  // Ten cells, so the style is stored once as a range. The record of 6, 6 has to go, or its size
  // 12 would hide the style's 18.
  area.ApplyAttributesToRect(CellRect(6, 1, 6, 10), Styled(style));
  EXPECT_EQ(OwnOf(area, 6, 6), nullptr);
  Attr effective;
  area.GetCellAttributes(effective, 6, 6, false);
  EXPECT_EQ(effective.size, 18);
}

TEST(SheetAreaApplyTest, AnUnknownStyleAppliesAsNone) {
  const uint16_t kUnknown = 4321;
  struct Case {
    const char* name;
    CellRect rect;
  };
  const Case kCases[] = {{"one cell", CellRect(2, 2, 2, 2)}, {"a column", CellRect(2, 1, 2, 10)}};
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    GiveOwn(area, 2, 2, Sized(12));
    Attr record = Bold();
    // An id that is not in the style table is dropped from the record and the rest is applied. If
    // it counted as a style, the cell's size 12 would be replaced; instead it stays and bold is
    // added, by either route.
    record.style = kUnknown;
    area.ApplyAttributesToRect(c.rect, record);
    Attr effective;
    area.GetCellAttributes(effective, 2, 2, false);
    EXPECT_EQ(effective.size, 12) << "the cell's own stay as with no style";
    EXPECT_EQ(effective.face, Bold().face);
    EXPECT_EQ(effective.style, Attr::kUnsetWord);
  }
}

// Range only: a large rectangle leaves the cells' own alone; a small one
// measures the record against the defaults rather than the range.
TEST(SheetAreaApplyTest, RangeOnlyLeavesTheCellsOwnUnderARange) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Sized(9));
  GiveOwn(area, 2, 2, Bold(Sized(12)));
  GiveOwn(area, 5, 5, Sized(12));
  auto* bold = new SharedAttributes(Bold());
  // Ten cells make a range entry. The cell already has the same bold, which ApplyAttributesToRect
  // would take out of its record, but the range-only flag leaves the record whole.
  area.ApplyAttributeHolder(CellRect(2, 1, 2, 10), bold, true);
  SharedAttributes::Release(bold);
  ASSERT_NE(OwnOf(area, 2, 2), nullptr);
  EXPECT_EQ(OwnOf(area, 2, 2)->face, Bold().face);
  EXPECT_EQ(area.GetRangeAttributes().Count(), 1);

  auto* defaults = new SharedAttributes(Sized(9));
  // Size 9 equals the default, so the cell needs no record for it: the old 12 is dropped and the
  // empty cell goes with it.
  area.ApplyAttributeHolder(CellRect(5, 5, 5, 5), defaults, true);
  SharedAttributes::Release(defaults);
  EXPECT_EQ(area.GetCell(5, 5), nullptr) << "the defaults' own value is no attribute";
}

// Each range is measured by itself, not the selection as a whole. The two cells in column 1 take
// records of their own, while the twenty in column 5 become one range entry.
TEST(SheetAreaApplyTest, TheSelectionTakesTheRecordRangeByRange) {
  standin::StandInHost host;
  SheetSession session(host, 20, 20);
  SheetArea& area = session.GetArea();
  SelectRanges(area, {VCellRange(1, 1, 1, 2), VCellRange(5, 1, 5, 20)});
  area.ApplyAttributesToSelection(Sized(14));
  EXPECT_EQ(OwnOf(area, 1, 2)->size, 14);
  ASSERT_EQ(area.GetRangeAttributes().Count(), 1);
  EXPECT_EQ(area.GetRangeAttributes().GetAt(1).rect, CellRect(5, 1, 5, 20));
  Attr out;
  // Asked without the defaults, so the common 14 must come from the cell records in one range and
  // from the range entry in the other.
  area.GetSelectionAttributes(out, false);
  EXPECT_EQ(out.size, 14);
}

}  // namespace sheet_area_apply_test
