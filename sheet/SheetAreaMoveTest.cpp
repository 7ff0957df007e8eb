#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "foundation/collections/PointerList.h"
#include "foundation/values/VScalarValues.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_move_test {

namespace {

using Attr = CellAttributes;

constexpr int32_t kOpen = VCellRange::kOpenEnd;

Attr Sized(uint16_t size) {
  Attr a;
  a.size = size;
  return a;
}
Attr Bold(Attr a = Attr()) {
  a.face = Attr::WithFaceField(a.face, Attr::kBoldShift, Attr::kFaceOn);
  return a;
}

/// A value that writes its own number to the log each time it is stored
/// in a cell, so that the log shows the order the cells were moved in.
class TracedContent : public ConstantContent {
 public:
  TracedContent(double number, std::vector<double>* log)
      : ConstantContent(new VReal(number)), number_(number), log_(log) {}
  TracedContent(const TracedContent& other) = default;

  CellContent* Clone() override { return new TracedContent(*this); }
  void Attached(VGridArea& area, int32_t column, int32_t row) override {
    ConstantContent::Attached(area, column, row);
    if (log_ != nullptr) log_->push_back(number_);
  }

 private:
  double number_;
  std::vector<double>* log_;
};

// A cell's value tells where it came from: column * 10 + row.
double Origin(int32_t column, int32_t row) { return column * 10 + row; }

void PutValue(SheetArea& area, int32_t column, int32_t row, std::vector<double>* log = nullptr) {
  area.SetCellContent(column, row, new TracedContent(Origin(column, row), log), true);
}

void PutValues(SheetArea& area, const VCellRange& range, std::vector<double>* log = nullptr) {
  for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      PutValue(area, column, row, log);
    }
  }
}

void GiveOwn(SheetArea& area, int32_t column, int32_t row, const Attr& record) {
  auto* holder = new SharedAttributes(record);
  VGridItem* item = area.GetCell(column, row);
  if (item == nullptr) {
    area.SetCellContent(column, row, new EmptyContent(holder), true);
  } else {
    item->AsContent()->SetAttributes(holder);
  }
  SharedAttributes::Release(holder);
}

void GiveRange(SheetArea& area, const CellRect& rect, const Attr& record) {
  area.GetRangeAttributes().Apply(area.GetDefaultAttributes(), rect, record);
}

std::string Letters(int32_t column, int32_t row) {
  std::string name(1, static_cast<char>('A' + column - 1));
  return name + std::to_string(row);
}

// What a record sets of size and face, in a few letters.
std::string Fields(const Attr& record) {
  std::string text;
  if (record.size != Attr::kUnsetSize) text += " size " + std::to_string(record.size);
  if (Attr::FaceField(record.face, Attr::kBoldShift) == Attr::kFaceOn) text += " bold";
  return text;
}

/// Every stored cell with its value (its origin) and its own attributes,
/// then the range rectangles with theirs.
std::string Describe(SheetArea& area) {
  std::ostringstream out;
  CellRangeIterator cells(area);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    CellContent* content = item->AsContent();
    out << Letters(cells.CurrentColumn(), cells.CurrentRow());
    double number = 0;
    if (content->GetNumber(number, area, cells.CurrentColumn(), cells.CurrentRow())) {
      out << "=" << number;
    }
    if (const SharedAttributes* own = content->GetAttributes()) {
      out << Fields(own->GetAttributes());
    }
    out << "; ";
  }
  RangeAttributeStore& store = area.GetRangeAttributes();
  for (int32_t i = 1; i <= store.Count(); ++i) {
    const RangeEntry entry = store.GetAt(i);
    out << "[" << Letters(entry.rect.firstColumn, entry.rect.firstRow) << ":"
        << Letters(entry.rect.lastColumn, entry.rect.lastRow) << Fields(entry.attributes)
        << "] ";
  }
  return out.str();
}

std::string DescribeSelection(SheetArea& area) {
  std::ostringstream out;
  VCellRange range;
  for (int32_t n = 1; area.GetSelectionRange(range, n); ++n) {
    out << Letters(range.firstColumn, range.firstRow) << ":"
        << Letters(range.lastColumn, range.lastRow) << " ";
  }
  out << "at " << area.CurrentColumn() << "," << area.CurrentRow();
  return out.str();
}

// What the cell shows of size and face from its own and its range
// attributes.
std::string Effective(SheetArea& area, int32_t column, int32_t row) {
  Attr out;
  area.GetCellAttributes(out, column, row, false);
  return Fields(out);
}

void SelectRanges(SheetArea& area, std::initializer_list<VCellRange> ranges, int32_t column,
                  int32_t row) {
  PointerList list;
  for (const VCellRange& range : ranges) list.Append(new VCellRange(range));
  area.SelectRanges(list, VGridArea::kSelectReplace, column, row, false);
  list.RemoveAll(false);
}

}  // namespace

// The walk never overwrites a cell before it moved: the order follows
// where the target lies, columns outermost.
TEST(SheetAreaMoveTest, TheWalkOrderKeepsEverySourceUntilItMoved) {
  struct Case {
    const char* name;
    VCellRange source;
    int32_t column;
    int32_t row;
    std::vector<double> order;
    const char* after;
  };
  const Case kCases[] = {
      {"down and right over itself: right to left, bottom to top", VCellRange(1, 1, 2, 2), 2, 2,
       {22, 21, 12, 11}, "B2=11; B3=12; C2=21; C3=22; "},
      {"up and left over itself: left to right, top to bottom", VCellRange(2, 2, 3, 3), 1, 1,
       {22, 23, 32, 33}, "A1=22; A2=23; B1=32; B2=33; "},
      {"down and left over itself: left to right, bottom to top", VCellRange(2, 1, 3, 2), 1, 2,
       {22, 21, 32, 31}, "A2=21; A3=22; B2=31; B3=32; "},
      {"up and right over itself: right to left, bottom to top", VCellRange(1, 2, 2, 3), 2, 1,
       {23, 22, 13, 12}, "B1=12; B2=13; C1=22; C2=23; "},
      {"apart: left to right, top to bottom", VCellRange(1, 1, 2, 2), 5, 5, {11, 12, 21, 22},
       "E5=11; E6=12; F5=21; F6=22; "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    std::vector<double> order;
    PutValues(area, c.source, &order);
    order.clear();

    area.MoveRange(c.source, c.column, c.row, SheetArea::kMovePlain);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Describe(area), c.after);
    EXPECT_TRUE(area.IsChanged());
  }
}

// Deleting cells closes up the cells below (right of) them: the used part
// moves over the gap, and the cells it leaves lose their range attributes.
TEST(SheetAreaMoveTest, ClosingUpMovesTheCellsBeyondAndClearsWhatTheyLeave) {
  struct Case {
    const char* name;
    VCellRange filled;
    CellRect ranged;
    VCellRange source;
    int32_t column;
    int32_t row;
    int32_t kind;
    const char* after;
  };
  const Case kCases[] = {
      {"B2:B3 deleted, shift up", VCellRange(2, 1, 3, 8), CellRect(2, 6, 3, 8),
       VCellRange(2, 4, 2, kOpen), 2, 2, SheetArea::kMoveShiftUp,
       "B1=21; B2=24; B3=25; B4=26 size 20; B5=27 size 20; B6=28 size 20; "
       "C1=31; C2=32; C3=33; C4=34; C5=35; C6=36; C7=37; C8=38; [C6:C8 size 20] "},
      {"B2:C2 deleted, shift left", VCellRange(1, 2, 8, 3), CellRect(6, 2, 8, 3),
       VCellRange(4, 2, kOpen, 2), 2, 2, SheetArea::kMoveShiftLeft,
       "A2=12; A3=13; B2=42; B3=23; C2=52; C3=33; D2=62 size 20; D3=43; E2=72 size 20; E3=53; "
       "F2=82 size 20; F3=63; G3=73; H3=83; [F3:F3 size 20] [G3:G3 size 20] [H3:H3 size 20] "},
      {"more rows deleted than are used below: the rest empties",
       VCellRange(2, 1, 2, 6), CellRect(2, 3, 2, 4), VCellRange(2, 6, 2, kOpen), 2, 2,
       SheetArea::kMoveShiftUp, "B1=21; B2=26; [B3:B4 size 20] "},
      {"nothing used below", VCellRange(2, 1, 2, 5), CellRect(2, 3, 2, 4),
       VCellRange(2, 6, 2, kOpen), 2, 2, SheetArea::kMoveShiftUp, "B1=21; [B3:B4 size 20] "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 20, 30);
    SheetArea& area = session.GetArea();
    PutValues(area, c.filled);
    GiveRange(area, c.ranged, Sized(20));

    area.MoveRange(c.source, c.column, c.row, c.kind);
    EXPECT_EQ(Describe(area), c.after);
  }
}

// A target with nothing to move onto it is emptied, whether the step is
// recorded or not.
TEST(SheetAreaMoveTest, AnEmptySourceRemovesTheStoredTarget) {
  for (const bool recording : {true, false}) {
    SCOPED_TRACE(recording ? "recording" : "not recording");
    standin::StandInHost host;
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    UndoManager& undo = area.GetUndoManager();
    if (!recording) undo.SetLimit(0);
    PutValue(area, 3, 1);
    GiveOwn(area, 3, 1, Bold());
    PutValue(area, 3, 2);

    area.MoveRange(VCellRange(1, 1, 1, 2), 3, 1, SheetArea::kMovePlain);
    EXPECT_EQ(Describe(area), "");
    EXPECT_EQ(undo.UndoCount(), recording ? 2 : 0);
    if (!recording) continue;
    undo.Undo(area);
    undo.Undo(area);
    EXPECT_EQ(Describe(area), "C1=31; C2=32; ");
  }
}

// Own attributes travel with the cell; range attributes are taken along
// as the cell's own and leave the source. A cell with nothing but
// attributes moves too.
TEST(SheetAreaMoveTest, AMovedCellTakesItsOwnAndItsRangeAttributes) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  PutValues(area, VCellRange(2, 2, 2, 3));
  GiveOwn(area, 2, 2, Bold());
  GiveOwn(area, 2, 4, Bold());
  GiveRange(area, CellRect(1, 1, 3, 3), Sized(20));

  area.MoveRange(VCellRange(2, 2, 2, 4), 6, 6, SheetArea::kMovePlain);
  struct Case {
    int32_t column;
    int32_t row;
    const char* effective;
  };
  const Case kCases[] = {
      {6, 6, " size 20 bold"},  // B2: its own bold, its range's size
      {6, 7, " size 20"},       // B3: its range's size
      {6, 8, " bold"},          // B4: only its own
      {2, 2, ""},               // the sources keep nothing
      {2, 3, ""},
      {2, 4, ""},
      {1, 1, " size 20"},  // the rest of the range stays
      {3, 3, " size 20"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Letters(c.column, c.row));
    EXPECT_EQ(Effective(area, c.column, c.row), c.effective);
  }
  CellRangeIterator sources(area, VCellRange(2, 2, 2, 4));
  EXPECT_EQ(sources.First(), nullptr);
  EXPECT_EQ(Describe(area), "F6=22 size 20 bold; F7=23 size 20; F8 bold; [A1:A3 size 20] "
                            "[C1:C3 size 20] [B1:B1 size 20] ");
}

// Along a column closing up, cells that carry the same attributes are laid
// down as one rectangle; attributes that only repeat the defaults are not
// laid down at all.
TEST(SheetAreaMoveTest, ClosingUpLaysDownRunsOfEqualAttributesTogether) {
  standin::StandInHost host;
  SheetSession session(host, 10, 30);
  SheetArea& area = session.GetArea();
  area.SetDefaultAttributes(Sized(12));
  PutValues(area, VCellRange(1, 1, 1, 12));
  for (int32_t row = 3; row <= 10; ++row) GiveOwn(area, 1, row, Bold());
  // A range entry that says what the defaults say.
  area.GetRangeAttributes().Append(RangeEntry{CellRect(1, 11, 1, 12), Sized(12)});

  area.MoveRange(VCellRange(1, 3, 1, kOpen), 1, 1, SheetArea::kMoveShiftUp);
  EXPECT_EQ(Describe(area),
            "A1=13; A2=14; A3=15; A4=16; A5=17; A6=18; A7=19; A8=20; A9=21; A10=22; "
            "[A1:A8 bold] ");
}

// With two ranges the one without the current cell moves there; with one
// the range itself; with three nothing moves and nothing is recorded.
TEST(SheetAreaMoveTest, TheSelectionMovesToTheCurrentCell) {
  struct Case {
    const char* name;
    std::initializer_list<VCellRange> ranges;
    int32_t column;
    int32_t row;
    const char* after;
    int32_t steps;
  };
  const Case kCases[] = {
      {"the current cell in the first of two: the second moves",
       {VCellRange(1, 1, 1, 2), VCellRange(3, 5, 3, 6)}, 1, 1, "A1=35; A2=36; ", 1},
      {"the current cell in the second of two: the first moves",
       {VCellRange(1, 1, 1, 2), VCellRange(3, 5, 3, 6)}, 3, 6, "C5=35; C6=11; C7=12; ", 1},
      {"one range moves to the current cell in it", {VCellRange(1, 1, 1, 2)}, 1, 2,
       "A2=11; A3=12; C5=35; C6=36; ", 1},
      {"three ranges: nothing",
       {VCellRange(1, 1, 1, 2), VCellRange(3, 5, 3, 6), VCellRange(5, 1, 5, 1)}, 1, 1,
       "A1=11; A2=12; C5=35; C6=36; ", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 10, 10);
    SheetArea& area = session.GetArea();
    PutValues(area, VCellRange(1, 1, 1, 2));
    PutValues(area, VCellRange(3, 5, 3, 6));
    SelectRanges(area, c.ranges, c.column, c.row);
    area.ClearChanged();

    area.MoveSelection();
    EXPECT_EQ(Describe(area), c.after);
    EXPECT_EQ(area.GetUndoManager().UndoCount(), c.steps);
    EXPECT_EQ(area.IsChanged(), c.steps != 0);
  }
}

// Moved against the last column or row, the cells that fit move and the
// rest stay where they are with their attributes; no target is counted in
// 32 bits.
TEST(SheetAreaMoveTest, ABlockMovedAgainstTheEdgeMovesWhatFits) {
  struct Case {
    const char* name;
    VCellRange source;
    int32_t column;
    int32_t row;
    const char* after;
  };
  const Case kCases[] = {
      {"the last column", VCellRange(1, 1, 3, 1), 4, 1, "C1=31 bold; D1=11; E1=21; "},
      {"the last row", VCellRange(3, 1, 3, 3), 3, 5, "C3=33; C5=31 bold; C6=32; "},
      {"nothing fits", VCellRange(1, 1, 3, 1), kOpen, 1, "A1=11; B1=21; C1=31 bold; "},
      {"nothing fits below", VCellRange(3, 1, 3, 3), 3, kOpen,
       "C1=31 bold; C2=32; C3=33; "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 5, 6);
    SheetArea& area = session.GetArea();
    PutValues(area, c.source);
    GiveOwn(area, 3, 1, Bold());

    area.MoveRange(c.source, c.column, c.row, SheetArea::kMovePlain);
    EXPECT_EQ(Describe(area), c.after);
  }
}

// One Undo takes the whole move back: the cells, their own and range
// attributes and the selection; Redo moves them again.
TEST(SheetAreaMoveTest, UndoOfAMoveRestoresEverythingInOneStep) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  UndoManager& undo = area.GetUndoManager();
  PutValues(area, VCellRange(1, 1, 2, 3));
  GiveOwn(area, 1, 1, Bold());
  GiveOwn(area, 2, 4, Sized(9));  // attributes only
  GiveRange(area, CellRect(1, 2, 2, 5), Sized(20));
  PutValues(area, VCellRange(3, 3, 3, 4));  // replaced by the move
  SelectRanges(area, {VCellRange(1, 1, 2, 4)}, 2, 2);
  const std::string before = Describe(area);
  const std::string selectedBefore = DescribeSelection(area);

  area.MoveSelection();
  const std::string after = Describe(area);
  ASSERT_NE(after, before);
  ASSERT_EQ(undo.UndoCount(), 1);

  undo.Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(DescribeSelection(area), selectedBefore);
  EXPECT_EQ(undo.UndoCount(), 0);
  undo.Redo(area);
  EXPECT_EQ(Describe(area), after);
  undo.Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(DescribeSelection(area), selectedBefore);
}

}  // namespace sheet_area_move_test
