/*
 * Exercises the cell and range references directly on a test area, with no formula evaluated:
 * ordering of corners, copying, comparison and the refusal to be written to a stream. Comparison
 * and streaming go through VValue pointers, so the same checks run on both classes.
 */
#include "formula/CellReferenceValue.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellAreaTestSupport.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/values/VScalarValues.h"

namespace {

using cell_area_test::TestCellArea;

TEST(ReferenceValues, ARangeIsNormalisedWhenMade) {
  TestCellArea area;
  struct Case {
    int32_t column1, row1, column2, row2;
  };
  // The same rectangle named by each diagonal from each end; all four must give columns 1 to 2 and
  // rows 1 to 5.
  const Case kCases[] = {{2, 5, 1, 1}, {1, 1, 2, 5}, {1, 5, 2, 1}, {2, 1, 1, 5}};
  for (const Case& c : kCases) {
    RangeReferenceValue range(&area, c.column1, c.row1, c.column2, c.row2);
    int32_t bounds[4] = {};
    range.GetBounds(&bounds[0], &bounds[1], &bounds[2], &bounds[3]);
    EXPECT_EQ(bounds[0], 1);
    EXPECT_EQ(bounds[1], 1);
    EXPECT_EQ(bounds[2], 2);
    EXPECT_EQ(bounds[3], 5);
    EXPECT_EQ(range.GetArea(), &area);
    EXPECT_EQ(range.GetKind(), kRangeReferenceKind);
    EXPECT_FALSE(range.IsArray());
  }
}

TEST(ReferenceValues, CloneCopiesAreaAndCoordinates) {
  TestCellArea area;
  CellReferenceValue cell(&area, 3, 7);
  // Clone hands over a new object, which the caller has to delete.
  std::unique_ptr<VValue> cellCopy(cell.Clone());
  auto* cellClone = dynamic_cast<CellReferenceValue*>(cellCopy.get());
  ASSERT_NE(cellClone, nullptr);
  EXPECT_NE(cellClone, &cell);
  EXPECT_EQ(cellClone->GetArea(), &area);
  EXPECT_EQ(cellClone->GetColumn(), 3);
  EXPECT_EQ(cellClone->GetRow(), 7);
  EXPECT_EQ(cellClone->GetKind(), kCellReferenceKind);

  // The corners are given in reverse, so the copy must show the ordered bounds: columns 2 to 4,
  // rows 3 to 9.
  RangeReferenceValue range(&area, 4, 9, 2, 3);
  std::unique_ptr<VValue> rangeCopy(range.Clone());
  auto* rangeClone = dynamic_cast<RangeReferenceValue*>(rangeCopy.get());
  ASSERT_NE(rangeClone, nullptr);
  EXPECT_EQ(rangeClone->GetArea(), &area);
  int32_t bounds[4] = {};
  rangeClone->GetBounds(&bounds[0], &bounds[1], &bounds[2], &bounds[3]);
  EXPECT_EQ(bounds[0], 2);
  EXPECT_EQ(bounds[1], 3);
  EXPECT_EQ(bounds[2], 4);
  EXPECT_EQ(bounds[3], 9);
}

TEST(ReferenceValues, CompareWithNothingInEitherDirection) {
  TestCellArea area;
  CellReferenceValue cell(&area, 1, 1);
  // Same area, column and row as the first cell: even equal references do not compare as equal.
  CellReferenceValue sameCell(&area, 1, 1);
  RangeReferenceValue range(&area, 1, 1, 1, 1);
  VReal real(1.0);
  VValue* values[] = {&cell, &sameCell, &range, &real};
  // The real number appears only as the other operand; its own Compare is not exercised here.
  for (VValue* reference : {static_cast<VValue*>(&cell), static_cast<VValue*>(&range)}) {
    for (VValue* other : values) {
      // Between two references this covers both directions.
      EXPECT_EQ(reference->Compare(*other, true), kNotComparable);
      EXPECT_EQ(reference->Compare(*other, false), kNotComparable);
    }
  }
}

TEST(ReferenceValues, HaveNoStreamForm) {
  TestCellArea area;
  CellReferenceValue cell(&area, 1, 1);
  RangeReferenceValue range(&area, 1, 1, 2, 2);
  for (VValue* value : {static_cast<VValue*>(&cell), static_cast<VValue*>(&range)}) {
    VMemoryHandle handle = 0;
    {
      VHandleStream stream(&handle);
      stream.OpenForWriting();
      // The refusal comes back as the result -2, even for a stream open for writing.
      EXPECT_EQ(stream.PutValue(*value, true), -2);
      // Not even the kind: a reader must not take the next bytes for one.
      EXPECT_EQ(stream.GetLength(), 0);
      stream.CloseWriting(true);
    }
    // The handle belongs to the test and outlives the stream, so it is disposed of only after the
    // stream has closed and gone.
    gMemoryManager->DisposeHandle(handle);
  }
}

}  // namespace
