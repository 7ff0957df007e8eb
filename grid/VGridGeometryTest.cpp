/*
 * Tests where a grid puts its columns and rows and which of them a position hits. The first tests
 * change sizes, visibility, limits, zoom and counts on a bare VGridArea and compare the answers
 * with numbers worked out by hand. The middle part asks the same questions of Walks, a plain
 * reference that steps through the size records, while Direction lets one random sequence drive
 * columns and rows alike. The last tests build a GridFixture with panes and check that sizes reach
 * the image extents, held views, scroll amounts, update rectangles and margins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"
#include "testing/panes/GridFixture.h"

namespace vgrid_geometry_test {

namespace {

// The largest int32_t. The random test uses it as a number, a count and a position, so that sums
// at the top of the range are exercised too.
constexpr int32_t kOpen = 2147483647;

/// A grid that counts the extent updates its size setters ask for.
class CountingGrid : public VGridArea {
 public:
  // Counts first and then passes the call on, so the grid keeps the behaviour of VGridArea while a
  // test sees how often a setter asked.
  void UpdateColumnExtent(int16_t redrawMode) override {
    ++columnExtents;
    VGridArea::UpdateColumnExtent(redrawMode);
  }
  void UpdateRowExtent(int16_t redrawMode) override {
    ++rowExtents;
    VGridArea::UpdateRowExtent(redrawMode);
  }
  /// Sized, and the extent updates of the sizing forgotten.
  CountingGrid& Sized(int32_t columns, int32_t rows) {
    SetColumnCount(columns, false);
    SetRowCount(rows, false);
    columnExtents = rowExtents = 0;
    return *this;
  }
  int columnExtents = 0;
  int rowExtents = 0;
};

VGridArea& Sized(VGridArea& grid, int32_t columns, int32_t rows) {
  grid.SetColumnCount(columns, false);
  grid.SetRowCount(rows, false);
  return grid;
}

TEST(VGridGeometryTest, DefaultColumnsZoomAndHiddenColumns) {
  VGridArea grid;
  Sized(grid, 10, 10);
  // Default columns are 80 wide, so column 5 starts at 4 * 80 = 320 and ends at 400. A start
  // belongs to its own column: 320 hits 5 and 319 still hits 4. A negative position hits nothing
  // and answers 0.
  EXPECT_EQ(grid.ColumnLeft(5, false), 320);
  EXPECT_EQ(grid.ColumnAtX(320, false), 5);
  EXPECT_EQ(grid.ColumnAtX(319, false), 4);
  EXPECT_EQ(grid.ColumnAtX(-1, false), 0);
  EXPECT_EQ(grid.ColumnRight(5, false), 400);

  grid.SetZoom(1.5);
  EXPECT_EQ(grid.ColumnWidth(3, true), 120);
  // 33 * 1.5 is 49.5 and is cut to 49, so column 3 starts at 120 + 49 = 169.
  grid.SetColumnWidth(33, 2, 0);
  EXPECT_EQ(grid.ColumnWidth(2, true), 49);
  EXPECT_EQ(grid.ColumnLeft(3, true), 169);
  EXPECT_EQ(grid.ColumnAtX(168, true), 2);
  EXPECT_EQ(grid.ColumnAtX(169, true), 3);
  // -1 returns column 2 to the default width, so the sums below count 80 for it.
  grid.SetColumnWidth(-1, 2, 0);

  grid.SetZoom(1.0);
  grid.SetColumnVisible(4, false, 0);
  EXPECT_EQ(grid.ColumnWidth(4, false), 0);
  EXPECT_EQ(grid.ColumnLeft(5, false), 240);
  // Hidden, column 4 takes no room: column 3 ends and column 5 starts at 240, and no position may
  // answer 4.
  for (int32_t x = 0; x < 800; ++x) ASSERT_NE(grid.ColumnAtX(x, false), 4) << x;
  EXPECT_EQ(grid.ColumnAtX(239, false), 3);
  EXPECT_EQ(grid.ColumnAtX(240, false), 5);
  // The answer is 1 when the whole range is visible, 0 when none of it is and 2 when it is mixed.
  // Numbers past the tenth column count as not visible, so 11 to 20 answers 0.
  EXPECT_EQ(grid.ColumnsVisibility(1, 3), 1);
  EXPECT_EQ(grid.ColumnsVisibility(3, 5), 2);
  EXPECT_EQ(grid.ColumnsVisibility(4, 4), 0);
  EXPECT_EQ(grid.ColumnsVisibility(4, 11), 2);
  EXPECT_EQ(grid.ColumnsVisibility(11, 20), 0);
  grid.SetColumnVisible(7, false, 0);
  EXPECT_EQ(grid.ColumnsVisibility(4, 7), 2);
  grid.SetColumnVisible(5, false, 0);
  grid.SetColumnVisible(6, false, 0);
  EXPECT_EQ(grid.ColumnsVisibility(4, 7), 0);
  for (int32_t column : {5, 6, 7}) grid.SetColumnVisible(column, true, 0);
  grid.SetColumnVisible(4, true, 0);
  // Visible again and with the default width, the column has nothing left to store, so its record
  // is gone.
  EXPECT_EQ(grid.GetColumnRecord(4), nullptr);
}

TEST(VGridGeometryTest, PastTheDisplayedCountsNothingIsHitOrWide) {
  VGridArea grid;
  Sized(grid, 5, 5);
  EXPECT_EQ(grid.ColumnWidth(6, false), 0);
  EXPECT_EQ(grid.ColumnLeft(6, false), 0);
  // Five columns of 80 end at 400, so 399 is the last position that hits one.
  EXPECT_EQ(grid.ColumnAtX(399, false), 5);
  EXPECT_EQ(grid.ColumnAtX(400, false), 0);
  EXPECT_EQ(grid.RowHeight(6, false), 0);
  EXPECT_EQ(grid.RowAtY(100, false), 0);
  // Rows past the count now report the default height, but hits still end at the count: y 100 is
  // where a sixth row would start, and it answers 0.
  grid.SetRowsPastEnd(true);
  EXPECT_EQ(grid.RowHeight(6, false), 20);
  EXPECT_EQ(grid.RowHeight(1000, true), 20);
  EXPECT_EQ(grid.RowAtY(100, false), 0);

  int32_t column = -1;
  int32_t row = -1;
  // Positions outside the grid go to the nearest cell instead of answering 0: x 1000 lies beyond
  // column 5 and becomes 5, y -5 lies above row 1 and becomes 1.
  grid.CellAtPointClamped(1000, -5, column, row, false);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 1);
  grid.CellAtPointClamped(0, 1000, column, row, false);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 5);
  VRectShape rect;
  grid.SetZoom(1.5);
  // At zoom 1.5 a column is 120 wide and a row 30 high, so cell (2, 3) starts at 1 * 120 and 2 *
  // 30. The last two numbers of the shape are its size, not its far corner.
  grid.GetCellRect(2, 3, rect, true);
  EXPECT_TRUE(rect.Equals(VRectShape(120, 60, 120, 30)));
}

// SetColumnWidth(-1) on a column without a record has nothing to do, not
// even the extent; on a record that held only its width it removes it.
TEST(VGridGeometryTest, DefaultWidthOnAColumnWithoutRecordUpdatesNothing) {
  CountingGrid grid;
  grid.Sized(5, 5);
  grid.SetColumnWidth(-1, 3, 1);
  // Setting the width that is already the default, or showing a column that is already visible,
  // makes no record and asks for no extent update either.
  grid.SetColumnWidth(80, 3, 1);
  grid.SetColumnVisible(3, true, 1);
  grid.SetRowHeight(-1, 3, 1);
  EXPECT_EQ(grid.columnExtents, 0);
  EXPECT_EQ(grid.rowExtents, 0);
  EXPECT_TRUE(grid.ColumnStore().IsEmpty());

  grid.SetColumnWidth(50, 3, 1);
  EXPECT_EQ(grid.columnExtents, 1);
  ASSERT_NE(grid.GetColumnRecord(3), nullptr);
  grid.SetColumnWidth(-1, 3, 1);
  EXPECT_EQ(grid.GetColumnRecord(3), nullptr);
  EXPECT_EQ(grid.columnExtents, 2);
  EXPECT_EQ(grid.ColumnLeft(5, false), 320);

  // Suspending nests: after the first ResumeUpdates one suspension is still open, so hiding column
  // 3 is not counted. The second ResumeUpdates does not catch up on what was held back, and the
  // count stays at 2.
  grid.SuspendUpdates().SuspendUpdates();
  grid.SetColumnWidth(50, 3, 1);
  grid.ResumeUpdates();
  grid.SetColumnVisible(3, false, 1);
  grid.ResumeUpdates();
  EXPECT_EQ(grid.columnExtents, 2);
  // Number 0 addresses the default width, and changing that does ask for an extent update.
  grid.SetColumnWidth(60, 0, 1);
  EXPECT_EQ(grid.columnExtents, 3);
}

// Keys outside the stores change nothing.
TEST(VGridGeometryTest, SettersRefuseNumbersBelowOne) {
  CountingGrid grid;
  grid.Sized(5, 5);
  // The size setters are tried with -1 and not with 0, because 0 is a valid key there and sets the
  // default size. For visibility 0 names nothing and is refused as well.
  grid.SetColumnWidth(50, -1, 1);
  grid.SetColumnVisible(0, false, 1);
  grid.SetColumnVisible(-3, false, 1);
  grid.SetRowHeight(50, -1, 1);
  grid.SetRowVisible(0, false, 1);
  grid.SetColumnSizeLimits(5, 10, -2);
  grid.SetRowSizeLimits(5, 10, -2);
  EXPECT_TRUE(grid.ColumnStore().IsEmpty());
  EXPECT_EQ(grid.columnExtents + grid.rowExtents, 0);
  EXPECT_EQ(grid.ColumnWidth(0, false), 80);
  EXPECT_EQ(grid.RowHeight(0, false), 20);
}

TEST(VGridGeometryTest, KeepingTheTotalTakesTheDifferenceFromTheColumnsAfter) {
  struct Case {
    int32_t column;
    int16_t width;
    std::vector<int32_t> widths;
  };
  // Each column after the changed one takes the remaining difference divided by the number of
  // those columns, and the last takes all that is left. Column 2 growing by 40 has three after it:
  // 40 / 3 = 13, then 27 / 3 = 9, then 18, which gives 67, 71 and 62.
  const Case kCases[] = {
      {2, 120, {80, 120, 67, 71, 62}},
      // The last column would need -140: it stops at 0.
      {4, 300, {80, 80, 80, 300, 0}},
      {1, 40, {40, 90, 87, 85, 98}},
      {5, 10, {80, 80, 80, 80, 10}},
  };
  for (const Case& c : kCases) {
    CountingGrid grid;
    grid.Sized(5, 5);
    grid.SetKeepTotalWidth(true);
    // Shrinking column 1 by 40 hands out 10, 7, 5 and 18 by the same rule. Column 5 has no column
    // after it, so its change alters the total.
    grid.SetColumnWidth(c.width, c.column, 1);
    std::vector<int32_t> widths;
    for (int32_t i = 1; i <= 5; ++i) widths.push_back(grid.ColumnWidth(i, false));
    EXPECT_EQ(widths, c.widths) << c.column << " to " << c.width;
    // One call asks for a single extent update, however many columns it resized.
    EXPECT_EQ(grid.columnExtents, 1);
    EXPECT_TRUE(grid.KeepsTotalWidth());
  }
}

TEST(VGridGeometryTest, KeepingTheTotalHonoursLimitsHiddenRowsAndLongRuns) {
  VGridArea grid;
  Sized(grid, 5, 1000000);
  grid.SetKeepTotalHeight(true);
  // A row whose minimum its share would pass takes the minimum.
  grid.SetRowSizeLimits(25, -1, 3);
  // Row 2 grows by 40, and 40 over 999998 rows is 0 in whole numbers. Row 3 still has to rise from
  // 20 to its minimum of 25, which raises what the last row should give up to 45.
  grid.SetRowHeight(60, 2, 0);
  EXPECT_EQ(grid.RowHeight(3, false), 25);
  // The million default rows after it have no share; the last one would
  // need -25 and stops at 0, so the total grows by 25.
  EXPECT_EQ(grid.RowHeight(4, false), 20);
  EXPECT_EQ(grid.RowHeight(999999, false), 20);
  EXPECT_EQ(grid.RowHeight(1000000, false), 0);
  EXPECT_EQ(grid.RowBottom(1000000, false), 20 * 1000000 + 25);

  // Hiding a row gives its height to the rows after it.
  VGridArea rows;
  Sized(rows, 1, 3);
  rows.SetKeepTotalHeight(true);
  // Hiding row 1 frees 20: row 2 takes 20 / 2 = 10 and row 3 the 10 that remain, so the total
  // stays 60.
  rows.SetRowVisible(1, false, 0);
  EXPECT_EQ(rows.RowHeight(2, false), 30);
  EXPECT_EQ(rows.RowHeight(3, false), 30);
}

TEST(VGridGeometryTest, OnlyUsableZoomsAreTaken) {
  VGridArea grid;
  Sized(grid, 5, 5);
  grid.SetZoom(1.5);
  for (double zoom : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()}) {
    // A zoom that is zero, negative, infinite or not a number is ignored, and the one set before
    // stays in force.
    grid.SetZoom(zoom);
    EXPECT_EQ(grid.GetZoom(), 1.5) << zoom;
  }
  // 32000 * 10 does not fit in int16_t, so zoomed sizes and positions need int32_t. Column 3 then
  // starts at 800 + 320000.
  grid.SetColumnWidth(32000, 2, 0);
  grid.SetZoom(10.0);
  EXPECT_EQ(grid.ColumnWidth(2, true), 320000);
  EXPECT_EQ(grid.ColumnLeft(3, true), 320800);
  EXPECT_EQ(grid.ColumnAtX(320799, true), 2);
  int32_t minimum = 0;
  int32_t maximum = 0;
  grid.GetColumnSizeLimits(minimum, maximum, 0, true);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 32000);
  // Limits are zoomed but end at 32000: 7 becomes 70, while 3300 * 10 = 33000 is held at 32000.
  grid.SetColumnSizeLimits(7, 3300, 4);
  grid.GetColumnSizeLimits(minimum, maximum, 4, true);
  EXPECT_EQ(minimum, 70);
  EXPECT_EQ(maximum, 32000);
  // -1 for both takes the limits away, and with them the record, which held nothing else.
  grid.SetColumnSizeLimits(-1, -1, 4);
  EXPECT_EQ(grid.GetColumnRecord(4), nullptr);
  // The flag chooses whether the zoom applies: the header and band heights of 20 answer 200, the
  // row header width asked without zoom answers 50.
  EXPECT_EQ(grid.ColumnHeaderHeight(true), 200);
  EXPECT_EQ(grid.RowHeaderWidth(false), 50);
  EXPECT_EQ(grid.ColumnBandHeight(true), 200);
}

// Stores changed outside the geometry tell it so; positions then follow.
TEST(VGridGeometryTest, PositionsFollowRecordsChangedOrMovedOutsideTheGeometry) {
  VGridArea grid;
  Sized(grid, 10, 10);
  grid.SetColumnWidth(30, 2, 0);
  grid.SetColumnVisible(4, false, 0);
  EXPECT_EQ(grid.ColumnLeft(6, false), 30 + 80 * 3);

  // Writing through the record bypasses the setters, so ColumnRecordChanged has to come before the
  // next question about a position.
  grid.GetColumnRecord(2)->width = 50;
  grid.ColumnRecordChanged(2);
  EXPECT_EQ(grid.ColumnLeft(6, false), 50 + 80 * 3);

  // Two columns inserted before column 2 move both records up by two.
  grid.ColumnStore().InsertSlots(2, 2);
  grid.ColumnKeysShifted();
  EXPECT_EQ(grid.ColumnWidth(4, false), 50);
  EXPECT_EQ(grid.ColumnWidth(6, false), 0);
  EXPECT_EQ(grid.ColumnLeft(4, false), 240);
  // Columns 1 to 3 take 240, column 4 the moved 50, column 5 80, the hidden column 6 nothing and
  // column 7 80. That makes 450, so 449 is the last position in column 7.
  EXPECT_EQ(grid.ColumnLeft(8, false), 240 + 50 + 80 + 0 + 80);
  EXPECT_EQ(grid.ColumnAtX(449, false), 7);
  EXPECT_EQ(grid.ColumnAtX(450, false), 8);
}

// ---- The walks, as written out for the records, as the reference ----

struct Record {
  // -1 stands for the default size, which Walks keeps in d.
  int16_t size;
  bool visible;
};

// Scales one size, cutting toward zero: 33 at 1.5 gives 49. The limits are tested before the cast,
// because converting a double that int32_t cannot hold is undefined.
int32_t Scaled(int32_t size, double zoom, bool zoomed) {
  if (!zoomed) return size;
  const double scaled = std::trunc(size * zoom);
  if (scaled >= 2147483647.0) return 2147483647;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// Sums run in int64_t and come back through here, so a position too far out answers the nearest
// limit instead of wrapping.
int32_t Clamp32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The reference answers positions and hits from the records alone, in time that grows with their
// number. The test fills the fields before asking. d has to be given already zoomed, since Scaled
// is applied to the sizes in the records and not to d.
struct Walks {
  std::map<int32_t, Record> records;
  int64_t d = 0;
  double zoom = 1.0;
  bool zoomed = false;
  int32_t count = 0;
  int32_t displayed = 0;

  // Adds the sizes of the records before c, and d for each number there without a size of its own.
  // With d 80 and a record of 50 at 2, Left(4) is 50 + (4 - 1 - 1) * 80 = 210. Number 0 passes the
  // range check and answers -d.
  int32_t Left(int32_t c) const {
    if (c < 0 || c > displayed) return 0;
    if (records.empty()) return Clamp32((int64_t{c} - 1) * d);
    int64_t sum = 0;
    int64_t counted = 0;
    for (const auto& [k, record] : records) {
      if (k >= c) break;
      // A visible record of size -1 is not counted, so its number gets d in the final sum. A
      // hidden record is counted but adds no size.
      if (record.visible && record.size == -1) continue;
      if (record.visible) sum += Scaled(record.size, zoom, zoomed);
      ++counted;
    }
    return Clamp32(sum + (int64_t{c} - 1 - counted) * d);
  }

  // Steps from record to record until x falls into a default run or a record. With d 80 and a
  // record of 50 at 2, x 100 lies past the run that ends at 80 and before 130, so it hits 2. For x
  // 140 the records run out and 2 + 1 + 10 / 80 gives 3.
  int32_t At(int32_t x) const {
    if (x < 0 || count < 1) return 0;
    int64_t column = 0;
    int64_t position = 0;
    bool ended = false;
    for (const auto& [k, record] : records) {
      // The room taken by the numbers without a record between the last one passed and k. When d
      // is 0 the run has no room to be hit, and the test below also keeps the division from
      // dividing by zero.
      const int64_t g = (k - column - 1) * d;
      if (d != 0 && x < position + g) {
        column = column + 1 + (x - position) / d;
        ended = true;
        break;
      }
      position += g;
      column = k;
      // A hidden record moves the column on but not the position, so it cannot be the hit.
      if (!record.visible) continue;
      position += record.size == -1 ? d : Scaled(record.size, zoom, zoomed);
      if (position > x) {
        ended = true;
        break;
      }
    }
    if (!ended) {
      // Only default sizes follow the last record, and when they are 0 no position lies in them.
      if (d == 0) return 0;
      column = column + 1 + (x - position) / d;
    }
    // Out of range, below 1 too, answers 0.
    return column > displayed || column < 0 ? 0 : static_cast<int32_t>(column);
  }
};

/// One direction of the grid as the oracle drives it.
struct Direction {
  const char* name;
  std::function<void(int16_t, int32_t)> setSize;
  std::function<void(int32_t, bool)> setVisible;
  std::function<void(int16_t, int16_t, int32_t)> setLimits;
  // Fills the record and answers true when the number has one; otherwise the argument stays as it
  // was.
  std::function<bool(int32_t, Record&)> record;
  std::function<int32_t(int32_t, bool)> left;
  std::function<int32_t(int32_t, bool)> at;
  std::function<int32_t()> count;
  std::function<int32_t()> displayed;
  // Changes the count. The flag says whether the displayed counts are kept, and it is set on the
  // grid first so that it applies to this very change.
  std::function<void(int32_t, bool)> grow;
  std::function<void(int32_t, int32_t)> insert;
  std::function<void(int32_t, int32_t)> remove;
  std::function<VSparseArray&()> store;
  /// Takes the record at the first number and puts it at the second, or
  /// back when that one has a record.
  std::function<void(int32_t, int32_t)> move;
};

// The functions refer to the grid and do not copy it, so the grid has to outlive the Direction.
Direction ColumnsOf(VGridArea& grid) {
  return {"columns",
          [&grid](int16_t w, int32_t c) { grid.SetColumnWidth(w, c, 0); },
          [&grid](int32_t c, bool v) { grid.SetColumnVisible(c, v, 0); },
          [&grid](int16_t lo, int16_t hi, int32_t c) { grid.SetColumnSizeLimits(lo, hi, c); },
          [&grid](int32_t c, Record& out) {
            VGridColumn* r = grid.GetColumnRecord(c);
            if (r) out = {r->width, r->visible != 0};
            return r != nullptr;
          },
          [&grid](int32_t c, bool z) { return grid.ColumnLeft(c, z); },
          [&grid](int32_t x, bool z) { return grid.ColumnAtX(x, z); },
          [&grid] { return grid.ColumnCount(); },
          [&grid] { return grid.DisplayedColumnCount(); },
          [&grid](int32_t n, bool keep) {
            grid.SetKeepDisplayedCounts(keep);
            grid.SetColumnCount(n, false);
          },
          [&grid](int32_t p, int32_t n) { grid.InsertColumns(p, n, false); },
          [&grid](int32_t p, int32_t n) { grid.DeleteColumns(p, n, true, false); },
          [&grid]() -> VSparseArray& { return grid.ColumnStore(); },
          [&grid](int32_t from, int32_t to) {
            // Once taken, the record is in no store until it is put somewhere, so it goes back to
            // its old number when the target is occupied. ASSERT_TRUE returns from this function
            // only: a refused record is reported and the sequence runs on.
            VGridColumn* record = grid.TakeColumnRecord(from);
            if (record) {
              ASSERT_TRUE(grid.PutColumnRecord(record, grid.GetColumnRecord(to) ? from : to));
            }
          }};
}

Direction RowsOf(VGridArea& grid) {
  // The members are filled by position, so their order has to match Direction and ColumnsOf.
  return {"rows",
          [&grid](int16_t h, int32_t r) { grid.SetRowHeight(h, r, 0); },
          [&grid](int32_t r, bool v) { grid.SetRowVisible(r, v, 0); },
          [&grid](int16_t lo, int16_t hi, int32_t r) { grid.SetRowSizeLimits(lo, hi, r); },
          [&grid](int32_t r, Record& out) {
            VGridRow* row = grid.GetRowRecord(r);
            if (row) out = {row->height, row->visible != 0};
            return row != nullptr;
          },
          [&grid](int32_t r, bool z) { return grid.RowTop(r, z); },
          [&grid](int32_t y, bool z) { return grid.RowAtY(y, z); },
          [&grid] { return grid.RowCount(); },
          [&grid] { return grid.DisplayedRowCount(); },
          [&grid](int32_t n, bool keep) {
            grid.SetKeepDisplayedCounts(keep);
            grid.SetRowCount(n, false);
          },
          [&grid](int32_t p, int32_t n) { grid.InsertRows(p, n, false); },
          [&grid](int32_t p, int32_t n) { grid.DeleteRows(p, n, true, false); },
          [&grid]() -> VSparseArray& { return grid.RowStore(); },
          [&grid](int32_t from, int32_t to) {
            VGridRow* record = grid.TakeRowRecord(from);
            if (record) {
              ASSERT_TRUE(grid.PutRowRecord(record, grid.GetRowRecord(to) ? from : to));
            }
          }};
}

// After every step of a seeded random sequence of size, visibility, limit,
// default, zoom and count changes, insertions, deletions and records taken
// and put elsewhere, positions and hits answer what the walks over the
// records answer, for every kind of number and position.
TEST(VGridGeometryTest, PositionsAndHitsAnswerWhatTheWalksAnswer) {
  // Close neighbours mixed with numbers far apart, so that long runs of default sizes lie between
  // records.
  const int32_t kNumbers[] = {1, 2, 3, 4, 5, 6, 7, 9, 12, 40, 255, 256, 1000, 65536, 16777216,
                              2147483646, kOpen};
  const int16_t kSizes[] = {-1, 0, 1, 7, 20, 33, 80, 120, 32000};
  const double kZooms[] = {0.25, 1.0, 1.5, 10.0};
  const int32_t kCounts[] = {3, 12, 1000, 100000, kOpen};
  for (int direction = 0; direction < 2; ++direction) {
    // A fixed seed for each direction repeats the same draws, so the step named in a failure can
    // be reached again.
    std::mt19937 random(4600 + direction);
    VGridArea grid;
    Direction axis = direction == 0 ? ColumnsOf(grid) : RowsOf(grid);
    auto pick = [&] { return kNumbers[random() % std::size(kNumbers)]; };
    // Every record there is, wherever insertions and deletions moved it.
    auto held = [&] {
      std::map<int32_t, Record> records;
      int32_t number = 1;
      while (axis.store().FindFrom(number)) {
        Record record{};
        if (axis.record(number, record)) records[number] = record;
        // Adding 1 to the largest int32_t would overflow, so the search ends here.
        if (number == kOpen) break;
        ++number;
      }
      return records;
    };
    axis.grow(kCounts[random() % 2], false);
    for (int step = 0; step < 400; ++step) {
      // Draws run from 0 to 13. Only 9 has no case of its own and goes to default, which sizes one
      // of the first twelve numbers and so keeps records dense near the start.
      switch (random() % 14) {
        case 10: {
          const int32_t position = 1 + static_cast<int32_t>(random() % 12);
          axis.insert(position, 1 + static_cast<int32_t>(random() % 3));
          break;
        }
        case 11: {
          // Choosing among the records that exist gives the move something to take. The target may
          // be occupied or free.
          const std::map<int32_t, Record> records = held();
          if (!records.empty()) {
            auto from = records.begin();
            std::advance(from, random() % records.size());
            axis.move(from->first, pick());
          }
          break;
        }
        case 12: {
          // Small blocks near the start, and blocks that run far or to the
          // end from anywhere.
          const bool near = random() % 2 == 0;
          const int32_t position = near ? 1 + static_cast<int32_t>(random() % 12) : pick();
          const int32_t count =
              near ? 1 + static_cast<int32_t>(random() % 3) : kCounts[random() % std::size(kCounts)];
          axis.remove(position, count);
          break;
        }
        case 0:
        case 1:
        case 2:
          axis.setSize(kSizes[random() % std::size(kSizes)], pick());
          break;
        case 3:
        case 4:
          axis.setVisible(pick(), random() % 3 == 0);
          break;
        case 5:
          // Limits alone make records whose size is -1.
          axis.setLimits(random() % 2 ? int16_t{5} : int16_t{-1}, -1, pick());
          break;
        case 6:
          // Number 0 sets the default size. With 0, numbers without a size of their own take no
          // room, which leads the walk into its branches for d == 0.
          axis.setSize(random() % 2 ? int16_t{0} : int16_t{80}, 0);
          break;
        case 7:
          grid.SetZoom(kZooms[random() % std::size(kZooms)]);
          break;
        case 8:
        case 13:
          // Fewer than now deletes from the end.
          axis.grow(kCounts[random() % std::size(kCounts)], random() % 2 == 0);
          break;
        default:
          axis.setSize(kSizes[random() % std::size(kSizes)], static_cast<int32_t>(1 + random() % 12));
          break;
      }
      const std::map<int32_t, Record> records = held();
      for (bool zoomed : {false, true}) {
        Walks walks;
        walks.records = records;
        walks.zoom = grid.GetZoom();
        walks.zoomed = zoomed;
        // The zoomed default, the zoom and the counts are read from the grid. What the walk checks
        // independently is how sizes add up and where positions land.
        walks.d = direction == 0 ? grid.ColumnWidth(0, zoomed) : grid.RowHeight(0, zoomed);
        walks.count = axis.count();
        walks.displayed = axis.displayed();
        // Both ends of the displayed range and the numbers just outside are asked after each step.
        // Clamp32 keeps displayed + 1 in range when displayed is already kOpen.
        std::vector<int32_t> numbers = {-1, 0, walks.displayed, walks.displayed - 1,
                                        Clamp32(int64_t{walks.displayed} + 1)};
        numbers.insert(numbers.end(), std::begin(kNumbers), std::end(kNumbers));
        std::vector<int32_t> positions = {-1, 0, 1, kOpen, static_cast<int32_t>(random() % 3000)};
        for (int32_t number : numbers) {
          const int32_t want = walks.Left(number);
          ASSERT_EQ(axis.left(number, zoomed), want)
              << axis.name << " step " << step << " number " << number << " zoomed " << zoomed;
          // A start and its two neighbours become hit positions, since that is where an answer
          // changes from one number to the next. A start at a limit of int32_t has no neighbour on
          // that side, and adding delta would overflow.
          for (int32_t delta : {-1, 0, 1}) {
            if ((delta < 0 && want == INT32_MIN) || (delta > 0 && want == INT32_MAX)) continue;
            positions.push_back(want + delta);
          }
        }
        for (int32_t position : positions)
          ASSERT_EQ(axis.at(position, zoomed), walks.At(position))
              << axis.name << " step " << step << " position " << position << " zoomed " << zoomed;
      }
    }
  }
}

// Sizes below zero make positions run backwards; the answers are still
// the walks'.
TEST(VGridGeometryTest, NegativeSizesStillAnswerWhatTheWalksAnswer) {
  struct Case {
    int16_t defaultWidth;
    std::vector<std::pair<int32_t, int16_t>> widths;
  };
  // In the first case column 2 starts at 80 and column 3 at 80 - 30 = 50, to the left of it, so
  // starts do not always increase with the number.
  const Case kCases[] = {
      {80, {{2, -30}, {4, 50}}},
      {-5, {{3, 40}}},
      {-1, {{2, 10}}},
      {0, {{2, -1}, {3, -7}, {5, 30}}},
  };
  for (const Case& c : kCases) {
    VGridArea grid;
    Sized(grid, 8, 1);
    grid.SetColumnWidth(c.defaultWidth, 0, 0);
    Walks walks;
    for (const auto& [column, width] : c.widths) {
      grid.SetColumnWidth(width, column, 0);
      // A width of -1 leaves no record, as for column 2 in the last case, so the reference takes
      // over only the records the grid holds.
      if (grid.GetColumnRecord(column)) walks.records[column] = {width, true};
    }
    walks.d = c.defaultWidth;
    walks.count = 8;
    walks.displayed = 8;
    for (int32_t column = -1; column <= 9; ++column)
      EXPECT_EQ(grid.ColumnLeft(column, false), walks.Left(column)) << column;
    // The longest case ends at 6 * 80 - 30 + 50 = 500, so the range also covers positions past the
    // last column.
    for (int32_t x = -1; x < 700; ++x) ASSERT_EQ(grid.ColumnAtX(x, false), walks.At(x)) << x;
  }
}

// ---- Over the panes ----

using pane_testing::GridFixture;
using pane_testing::GridOptions;

// Answers null when there is no pane at that place. ImageWidth uses its argument unchecked, so it
// needs a pane that exists.
VScrollablePane* CellsView(VGridArea& grid, int32_t column, int32_t row) {
  VGridPane* pane = grid.PaneAt(column, row);
  return pane ? pane->GetScrolledPane() : nullptr;
}

int32_t ImageWidth(VScrollablePane* view) {
  int32_t width = 0;
  int32_t height = 0;
  view->GetImageSize(&width, &height);
  return width;
}

GridOptions Options(int32_t columns, int32_t rows) {
  GridOptions options;
  options.columns = columns;
  options.rows = rows;
  options.verticalBar = options.horizontalBar = true;
  return options;
}

TEST(VGridGeometryPanesTest, EveryPaneGetsTheRightEdgeOfTheLastColumn) {
  GridFixture f(Options(5, 4));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(false, 1, 150, false, false));
  ASSERT_EQ(f.grid->PaneColumns(), 2);
  f.grid->SetColumnWidth(120, 2, kRedrawLater);
  // Four columns of 80 and one of 120 make 440, and 440 * 1.5 makes 660. Both panes get the full
  // width, not just the part they show.
  for (int32_t column : {1, 2}) EXPECT_EQ(ImageWidth(CellsView(*f.grid, column, 1)), 440) << column;
  f.grid->SetZoom(1.5);
  f.grid->UpdateColumnExtent(kRedrawNone);
  for (int32_t column : {1, 2}) EXPECT_EQ(ImageWidth(CellsView(*f.grid, column, 1)), 660) << column;
}

TEST(VGridGeometryPanesTest, SnappingEndsTheScrollAtAColumnEdge) {
  GridFixture f(Options(10, 4));
  f.grid->SetColumnWidth(37, 8, kRedrawNone);
  VScrollablePane* view = CellsView(*f.grid, 1, 1);
  int32_t width = 0;
  int32_t height = 0;
  view->GetSize(&width, &height);
  // Column 8 at 37 puts the later edges off the multiples of 80: the last column ends at 9 * 80 +
  // 37 = 757.
  const int32_t right = f.grid->ColumnRight(10, true);
  EXPECT_EQ(ImageWidth(view), right);

  f.grid->SetSnapColumns(true);
  f.grid->UpdateColumnExtent(kRedrawNone);
  const int32_t extent = ImageWidth(view);
  EXPECT_GT(extent, right);
  // Scrolling ends where the view reaches the end of the image. Snapping lengthens the image until
  // that point is the left edge of a column, so looking up the column there and asking for its
  // start gives the same number back.
  const int32_t furthest = extent - width;
  EXPECT_EQ(f.grid->ColumnLeft(f.grid->ColumnAtX(furthest, true), true), furthest);
}

TEST(VGridGeometryPanesTest, HeldViewsFollowTheirColumnAndRow) {
  GridFixture f(Options(5, 4));
  VGridPane* pane = f.grid->PaneAt(1, 1);
  VPane* view = f.NewView(pane);
  view->SetSize(10, 10, kRedrawNone);
  view->MoveTo(3, 4, kRedrawNone);
  f.grid->RecordView(view, 3, 2);
  f.grid->SetColumnWidth(100, 2, kRedrawLater);
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  view->GetPosition(&x, &y);
  view->GetSize(&width, &height);
  // Column 3 starts at 80 + 100 = 180 and is 80 wide. Only the columns were updated, so y and
  // height keep the values given by hand.
  EXPECT_EQ(x, 180);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(height, 10);
  f.grid->SetZoom(2.0);
  f.grid->SetRowHeight(30, 1, kRedrawLater);
  view->GetPosition(&x, &y);
  view->GetSize(&width, &height);
  // Row 2 starts at 30 * 2 = 60 and is 20 * 2 = 40 high. x remains 180 and not 360, because no
  // column update followed the zoom.
  EXPECT_EQ(y, 60);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(x, 180);
}

TEST(VGridGeometryPanesTest, ScrollingMovesByWholeColumns) {
  GridFixture f(Options(10, 4));
  f.grid->SetColumnWidth(50, 1, kRedrawNone);
  auto* view = dynamic_cast<VCellsPane*>(CellsView(*f.grid, 1, 1));
  ASSERT_NE(view, nullptr);
  // The distance asked for is rounded up to whole columns: 1 takes column 1 with its 50, and 51
  // needs column 2 as well, 50 + 80 = 130.
  EXPECT_EQ(f.grid->ScrollAmountForColumns(view, 1), 50);
  EXPECT_EQ(f.grid->ScrollAmountForColumns(view, 51), 130);
  EXPECT_EQ(f.grid->ScrollAmountForColumns(view, 0), 0);
  f.grid->SetColumnWidth(-1, 1, kRedrawNone);
  view->ScrollToX(200, false, kRedrawNone);
  // 200 lies 40 inside column 3, yet the step back is a full column of 80 and not the 40 to its
  // edge.
  EXPECT_EQ(f.grid->ScrollAmountForColumns(view, -1), -80);
  // From a column's left edge back, the whole column before it.
  f.grid->SetColumnWidth(50, 2, kRedrawNone);
  view->ScrollToX(130, false, kRedrawNone);
  EXPECT_EQ(f.grid->ScrollAmountForColumns(view, -1), -50);
  EXPECT_EQ(f.grid->ScrollAmountForColumns(view, 1), 80);
  EXPECT_EQ(f.grid->ScrollAmountForRows(view, 1), 20);
}

TEST(VGridGeometryPanesTest, InvalidatingACellMarksItsZoomedRectangle) {
  GridFixture f(Options(5, 5));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 120, false, false));
  f.grid->SetZoom(1.5);
  // Works off the updates pending from the split and the zoom, so that the rectangles read later
  // come from InvalidateCell alone.
  f.h.Update();
  ASSERT_TRUE(f.h.UpdateRects().empty());
  f.grid->InvalidateCell(2, 3, false, kRedrawLater);
  std::vector<w32::RECT> want;
  for (int32_t row : {1, 2}) {
    VScrollablePane* view = CellsView(*f.grid, 1, row);
    int32_t ox = 0;
    int32_t oy = 0;
    int32_t sx = 0;
    int32_t sy = 0;
    view->GetOrigin(&ox, &oy);
    view->GetScrollPosition(&sx, &sy);
    int32_t width = 0;
    int32_t height = 0;
    view->GetSize(&width, &height);
    // At zoom 1.5 cell (2, 3) spans x 120 to 240 and y 60 to 90. Origin and scroll shift it into
    // place, and the view cuts it at top and bottom. A pane that shows no part of the row adds no
    // rectangle.
    const int32_t top = std::max(oy, oy + 60 - sy);
    const int32_t bottom = std::min(oy + height, oy + 90 - sy);
    if (top < bottom) want.push_back({ox + 120 - sx, top, ox + 240 - sx, bottom});
  }
  // The vectors are compared element by element, so the expected rectangles are put in order from
  // the top down. The check for an empty list keeps the test from passing when neither pane shows
  // the cell.
  std::sort(want.begin(), want.end(), [](const w32::RECT& a, const w32::RECT& b) { return a.top < b.top; });
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(f.h.UpdateRects(), want);
}

TEST(VGridGeometryPanesTest, PaneMarginsMakeRoomForHeadersAndBars) {
  struct Case {
    bool rowHeaders;
    bool columnHeaders;
    bool bars;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
  };
  // The bare margin is 16 on each side. Row headers add 50 on the left, column headers 20 at the
  // top, and the bars 16 at the right and bottom.
  for (const Case& c : {Case{false, false, false, 16, 16, 16, 16}, Case{true, false, false, 66, 16, 16, 16},
                        Case{false, true, true, 16, 36, 32, 32}, Case{true, true, true, 66, 36, 32, 32}}) {
    // Enough cells that the bars, when there, have a range and show.
    GridOptions options = Options(100, 100);
    options.rowHeaders = c.rowHeaders;
    options.columnHeaders = c.columnHeaders;
    options.verticalBar = options.horizontalBar = c.bars;
    GridFixture f(options);
    // Unzoomed: the headers keep their margins at any zoom.
    f.grid->SetZoom(2.0);
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    f.grid->GetPaneMargins(1, 1, &left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<int32_t>{left, top, right, bottom}),
              (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
        << c.rowHeaders << c.columnHeaders << c.bars;
  }
}

TEST(VGridGeometryPanesTest, TheVisiblePartFollowsTheScroll) {
  GridFixture f(Options(100, 100));
  auto* view = dynamic_cast<VCellsPane*>(CellsView(*f.grid, 1, 1));
  ASSERT_NE(view, nullptr);
  view->ScrollTo(200, 45, false, kRedrawNone);
  int32_t width = 0;
  int32_t height = 0;
  view->GetSize(&width, &height);
  VCellRange range;
  f.grid->VisibleRange(view, range);
  // x 200 falls in column 200 / 80 + 1 = 3 and y 45 in row 45 / 20 + 1 = 3. The last ones follow
  // from the far edge of the view in the same way, so they depend on its size.
  EXPECT_EQ(range.firstColumn, 3);
  EXPECT_EQ(range.firstRow, 3);
  EXPECT_EQ(range.lastColumn, (200 + width) / 80 + 1);
  EXPECT_EQ(range.lastRow, (45 + height) / 20 + 1);
  EXPECT_EQ(f.grid->FirstVisibleColumn(1), 3);
  EXPECT_EQ(f.grid->LastVisibleColumn(1), range.lastColumn);
  EXPECT_EQ(f.grid->FirstVisibleRow(1), 3);
  EXPECT_EQ(f.grid->LastVisibleRow(1), range.lastRow);
  // The grid was not split, so there is no second pane column and the answer is 0.
  EXPECT_EQ(f.grid->FirstVisibleColumn(2), 0);
}

TEST(VGridGeometryPanesTest, HeaderSizesGoToTheViewsUnzoomed) {
  GridOptions options = Options(3, 3);
  options.rowHeaders = options.columnHeaders = options.columnBand = true;
  GridFixture f(options);
  // Set before the sizes, so that a view given the zoomed size would show: the header view would
  // be 60 high instead of 30.
  f.grid->SetZoom(2.0);
  f.grid->SetColumnHeaderHeight(30);
  f.grid->SetRowHeaderWidth(70);
  f.grid->SetColumnBandHeight(25);
  VGridPane* pane = f.grid->PaneAt(1, 1);
  int32_t width = 0;
  int32_t height = 0;
  pane->ColumnHeaderView()->GetSize(&width, &height);
  EXPECT_EQ(height, 30);
  pane->RowHeaderView()->GetSize(&width, &height);
  EXPECT_EQ(width, 70);
  pane->ColumnBandView()->GetSize(&width, &height);
  EXPECT_EQ(height, 25);
  EXPECT_EQ(f.grid->ColumnHeaderHeight(true), 60);
}

}  // namespace

}  // namespace vgrid_geometry_test
