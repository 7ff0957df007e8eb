// Measures the grid: sizes and hit tests over many rows and columns with
// sizes of their own, the cell store, range lists, and drawing a cells pane
// while it scrolls. Not a test: it prints the figures and fails when a
// sampled look-up disagrees with the walk over the records that it stands
// for, or when a frame draws no cell.
//
//   grid_bench           N = 8,190, 65,536 and 1,048,576 rows, 256 and
//                        32,767 columns, 1,000,000 look-ups, k = 1,000 and
//                        10,000 ranges; k = 1,000 selected cells and
//                        drawing over N = 8,190 and 1,048,576 rows;
//                        deleting a row and a column among N = 8,190 and
//                        1,048,576 cells
//   grid_bench --small   N = 8,190, 256 columns, 10,000 look-ups, k = 1,000
//
// The output is one line per case and size: "rows RowAtY N=1048576
// ns/op=...". Look-ups should grow at most with the logarithm of the
// records; the first look-up after a zoom change rebuilds the zoomed sums
// and grows with them. The time per drawn frame should not grow with N.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "graphics/port/VDibPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "panes/VScrollablePane.h"

namespace {

constexpr int32_t kOpen = 2147483647;
constexpr int32_t kSamples = 200;
constexpr double kZoom = 1.5;
constexpr double kOtherZoom = 2.0;
constexpr int32_t kHiddenEvery = 7;
constexpr int32_t kCellColumns = 256;

/// The process-wide heap and memory manager that framework objects use.
class Environment {
 public:
  Environment() {
    gBlockHeap = new VBlockHeap();
    gMemoryManager = new VGlobalMemoryManager();
  }
  ~Environment() {
    delete gMemoryManager;
    gMemoryManager = nullptr;
    delete gBlockHeap;
    gBlockHeap = nullptr;
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
};

int failures = 0;

void Report(const char* group, const char* operation, const char* size, int64_t n, double seconds,
            int64_t operations) {
  const double ns = operations > 0 ? seconds * 1e9 / static_cast<double>(operations) : 0;
  std::printf("%s %s %s=%lld ns/op=%.1f\n", group, operation, size, static_cast<long long>(n), ns);
  std::fflush(stdout);
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// One direction of the grid, so that rows and columns run the same cases.
struct Direction {
  const char* group;
  const char* sizeName;
  std::function<void(int16_t, int32_t)> setSize;
  std::function<void(int32_t)> hide;
  std::function<int32_t(int32_t, bool)> leading;
  std::function<int32_t(int32_t, bool)> at;
  std::function<int32_t(int32_t, bool)> size;
  const char* leadingName;
  const char* atName;
};

int32_t Scaled(int32_t size, double zoom, bool zoomed) {
  if (!zoomed) return size;
  const double scaled = std::trunc(size * zoom);
  return scaled >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(scaled);
}

/// The walks over the records, written out: what the index must answer.
struct Walks {
  struct Record {
    int32_t number;
    int16_t size;
    bool visible;
  };
  std::vector<Record> records;  // by increasing number
  int64_t d = 0;
  double zoom = 1.0;
  bool zoomed = false;
  int32_t displayed = 0;

  int64_t Leading(int32_t n) const {
    if (n < 0 || n > displayed) return 0;
    int64_t sum = 0;
    int64_t counted = 0;
    for (const Record& record : records) {
      if (record.number >= n) break;
      if (record.visible && record.size == -1) continue;
      if (record.visible) sum += Scaled(record.size, zoom, zoomed);
      ++counted;
    }
    return std::min<int64_t>(sum + (int64_t{n} - 1 - counted) * d, kOpen);
  }

  int32_t At(int32_t x) const {
    if (x < 0 || displayed < 1) return 0;
    int64_t number = 0;
    int64_t position = 0;
    for (const Record& record : records) {
      const int64_t gap = (record.number - number - 1) * d;
      if (d != 0 && x < position + gap) return Bounded(number + 1 + (x - position) / d);
      position += gap;
      number = record.number;
      if (!record.visible) continue;
      position += record.size == -1 ? d : Scaled(record.size, zoom, zoomed);
      if (position > x) return Bounded(number);
    }
    if (d == 0) return 0;
    return Bounded(number + 1 + (x - position) / d);
  }

  int32_t Bounded(int64_t n) const { return n > displayed ? 0 : static_cast<int32_t>(n); }
};

/// Sizes set in random order, every seventh hidden, then timed look-ups,
/// sampled against the walks.
void SizesAndLookUps(VGridArea& grid, const Direction& direction, int32_t n, int64_t lookUps) {
  std::mt19937 random(static_cast<uint32_t>(n));
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i + 1;
  std::shuffle(order.begin(), order.end(), random);
  Walks walks;
  std::vector<int16_t> sizes(static_cast<size_t>(n) + 1);
  for (int32_t i = 1; i <= n; ++i) sizes[static_cast<size_t>(i)] = static_cast<int16_t>(5 + random() % 60);

  grid.SuspendUpdates();
  double seconds = Seconds([&] {
    for (int32_t number : order) direction.setSize(sizes[static_cast<size_t>(number)], number);
  });
  Report(direction.group, "SetSize", direction.sizeName, n, seconds, n);
  seconds = Seconds([&] {
    for (int32_t number = kHiddenEvery; number <= n; number += kHiddenEvery) direction.hide(number);
  });
  Report(direction.group, "Hide", direction.sizeName, n, seconds, n / kHiddenEvery);
  grid.ResumeUpdates();
  for (int32_t i = 1; i <= n; ++i) {
    const int16_t size = sizes[static_cast<size_t>(i)];
    if (size != direction.size(0, false) || i % kHiddenEvery == 0) {
      walks.records.push_back({i, size, i % kHiddenEvery != 0});
    }
  }

  grid.SetZoom(kZoom);
  const int64_t total = direction.leading(n, true) + direction.size(n, true);
  std::vector<int32_t> numbers(static_cast<size_t>(lookUps));
  std::vector<int32_t> positions(static_cast<size_t>(lookUps));
  for (int64_t i = 0; i < lookUps; ++i) {
    numbers[static_cast<size_t>(i)] = static_cast<int32_t>(1 + random() % static_cast<uint32_t>(n));
    positions[static_cast<size_t>(i)] = static_cast<int32_t>(random() % static_cast<uint64_t>(total + 1));
  }
  int64_t sink = 0;
  seconds = Seconds([&] {
    for (int32_t number : numbers) sink += direction.leading(number, true);
  });
  Report(direction.group, direction.leadingName, direction.sizeName, n, seconds, lookUps);
  seconds = Seconds([&] {
    for (int32_t position : positions) sink += direction.at(position, true);
  });
  Report(direction.group, direction.atName, direction.sizeName, n, seconds, lookUps);
  grid.SetZoom(kOtherZoom);
  seconds = Seconds([&] { sink += direction.at(positions[0], true); });
  Report(direction.group, "FirstLookUpAfterZoom", direction.sizeName, n, seconds, 1);
  if (sink == 42) std::printf("\n");

  walks.displayed = n;
  for (bool zoomed : {false, true}) {
    walks.zoomed = zoomed;
    walks.zoom = grid.GetZoom();
    walks.d = direction.size(0, zoomed);
    for (int32_t i = 0; i < kSamples; ++i) {
      const int32_t number = numbers[static_cast<size_t>(i) % numbers.size()];
      const int32_t position = static_cast<int32_t>(random() % static_cast<uint64_t>(total * 2 + 1));
      if (direction.leading(number, zoomed) != walks.Leading(number) ||
          direction.at(position, zoomed) != walks.At(position)) {
        std::fprintf(stderr, "grid_bench: %s disagree with the walks at %d / %d\n", direction.group, number,
                     position);
        ++failures;
        return;
      }
    }
  }
}

void Rows(int32_t n, int64_t lookUps) {
  VGridArea grid;
  grid.SetColumnCount(kCellColumns, false);
  grid.SetRowCount(n, false);
  const Direction rows{"rows",
                       "N",
                       [&](int16_t h, int32_t r) { grid.SetRowHeight(h, r, 0); },
                       [&](int32_t r) { grid.SetRowVisible(r, false, 0); },
                       [&](int32_t r, bool z) { return grid.RowTop(r, z); },
                       [&](int32_t y, bool z) { return grid.RowAtY(y, z); },
                       [&](int32_t r, bool z) { return grid.RowHeight(r, z); },
                       "RowTop",
                       "RowAtY"};
  SizesAndLookUps(grid, rows, n, lookUps);
}

void Columns(int32_t c, int64_t lookUps) {
  VGridArea grid;
  grid.SetColumnCount(c, false);
  grid.SetRowCount(1, false);
  const Direction columns{"columns",
                          "C",
                          [&](int16_t w, int32_t col) { grid.SetColumnWidth(w, col, 0); },
                          [&](int32_t col) { grid.SetColumnVisible(col, false, 0); },
                          [&](int32_t col, bool z) { return grid.ColumnLeft(col, z); },
                          [&](int32_t x, bool z) { return grid.ColumnAtX(x, z); },
                          [&](int32_t col, bool z) { return grid.ColumnWidth(col, z); },
                          "ColumnLeft",
                          "ColumnAtX"};
  SizesAndLookUps(grid, columns, c, lookUps);
}

/// N cells over 256 columns: storing, then reading them.
void Cells(int32_t n) {
  VGridArea grid;
  grid.SetColumnCount(kCellColumns, false);
  grid.SetRowCount(n / kCellColumns + 1, false);
  double seconds = Seconds([&] {
    for (int32_t i = 0; i < n; ++i) grid.SetCell(1 + i % kCellColumns, 1 + i / kCellColumns, new VGridItem(), true);
  });
  Report("cells", "SetCell", "N", n, seconds, n);
  int64_t found = 0;
  seconds = Seconds([&] {
    for (int32_t i = 0; i < n; ++i) found += grid.GetCell(1 + i % kCellColumns, 1 + i / kCellColumns) != nullptr;
  });
  Report("cells", "GetCell", "N", n, seconds, n);
  if (found != n) {
    std::fprintf(stderr, "grid_bench: %lld of %d cells found\n", static_cast<long long>(found), n);
    ++failures;
  }

  // One view recorded in a cell among the N: finding and removing it, and
  // a width change that places the views, walk no cells.
  VScrollablePane* cells = grid.PaneAt(1, 1) ? grid.PaneAt(1, 1)->GetScrolledPane() : nullptr;
  if (!cells) {
    std::fprintf(stderr, "grid_bench: the grid has no cells view\n");
    ++failures;
    return;
  }
  auto* view = new VPane(cells, nullptr);
  const int32_t viewColumn = kCellColumns / 2;
  const int32_t viewRow = n / kCellColumns / 2 + 1;
  grid.RecordView(view, viewColumn, viewRow);
  int32_t column = 0;
  int32_t row = 0;
  seconds = Seconds([&] { grid.FindCellOfView(view, &column, &row); });
  Report("views", "FindCellOfView", "N", n, seconds, 1);
  seconds = Seconds([&] { grid.SetColumnWidth(50, viewColumn, kRedrawLater); });
  Report("views", "SetColumnWidth", "N", n, seconds, 1);
  int32_t x = 0;
  int32_t y = 0;
  view->GetPosition(&x, &y);
  if (column != viewColumn || row != viewRow || x != grid.ColumnLeft(viewColumn, true)) {
    std::fprintf(stderr, "grid_bench: the view was found at %d, %d and placed at %d\n", column, row, x);
    ++failures;
  }
  seconds = Seconds([&] { grid.RemoveView(view); });
  Report("views", "RemoveView", "N", n, seconds, 1);

  seconds = Seconds([&] { grid.InsertRows(1, 1, true); });
  Report("cells", "InsertRows", "N", n, seconds, 1);
  seconds = Seconds([&] { grid.InsertColumns(1, 1, true); });
  Report("cells", "InsertColumns", "N", n, seconds, 1);
  if (!grid.GetCell(2, 2) || grid.GetCell(1, 1)) {
    std::fprintf(stderr, "grid_bench: the cells did not move with the insertions\n");
    ++failures;
  }
}

/// N cells over 256 columns, then one row and one column deleted: the
/// stores shift their keys, so the time grows with the stored cells.
void Deletion(int32_t n) {
  VGridArea grid;
  grid.SetColumnCount(kCellColumns, false);
  grid.SetRowCount(n / kCellColumns + 1, false);
  for (int32_t i = 0; i < n; ++i) grid.SetCell(1 + i % kCellColumns, 1 + i / kCellColumns, new VGridItem(), true);
  VGridItem* moved = grid.GetCell(2, 2);
  double seconds = Seconds([&] { grid.DeleteRows(1, 1, true, true); });
  Report("cells", "DeleteRows", "N", n, seconds, 1);
  seconds = Seconds([&] { grid.DeleteColumns(1, 1, true, true); });
  Report("cells", "DeleteColumns", "N", n, seconds, 1);
  if (grid.GetCell(1, 1) != moved) {
    std::fprintf(stderr, "grid_bench: the cells did not move with the deletions\n");
    ++failures;
  }
}

/// k one-cell ranges added one by one and removed again; one cell taken
/// out of the whole sheet and put back.
void Ranges(int32_t k) {
  PointerList list;
  constexpr int32_t kAcross = 100;
  auto cell = [](int32_t i) {
    const int32_t column = 1 + 2 * (i % kAcross);
    const int32_t row = 1 + 2 * (i / kAcross);
    return VCellRange(column, row, column, row);
  };
  double seconds = Seconds([&] {
    for (int32_t i = 0; i < k; ++i) cell(i).AddToList(list);
  });
  Report("ranges", "AddToList", "k", k, seconds, k);
  if (list.Count() != k) {
    std::fprintf(stderr, "grid_bench: %d ranges listed, %d added\n", list.Count(), k);
    ++failures;
  }
  seconds = Seconds([&] {
    for (int32_t i = 0; i < k; ++i) cell(i).SubtractFromList(list);
  });
  Report("ranges", "SubtractFromList", "k", k, seconds, k);
  if (list.Count() != 0) {
    std::fprintf(stderr, "grid_bench: %d ranges left\n", list.Count());
    ++failures;
  }
  list.RemoveAll(false);

  VCellRange(1, 1, kOpen, kOpen).AddToList(list);
  const VCellRange one(5, 5, 5, 5);
  seconds = Seconds([&] { one.SubtractFromList(list); });
  Report("ranges", "SubtractCellFromSheet", "k", 1, seconds, 1);
  seconds = Seconds([&] { one.AddToList(list); });
  Report("ranges", "AddCellBackToSheet", "k", 1, seconds, 1);
  list.RemoveAll(false);
}

/// k one-cell ranges added to the selection one by one with redraw, over
/// N rows, then each asked for.
void Selection(int32_t n, int32_t k) {
  VGridArea grid;
  grid.SetColumnCount(kCellColumns, false);
  grid.SetRowCount(n, false);
  grid.ShowSelection(true);
  constexpr int32_t kAcross = 50;
  // Spread down the rows and never side by side, so that no two merge.
  const int32_t stride = std::max(1, n / std::max(1, k / kAcross + 1));
  auto column = [](int32_t i) { return 1 + 2 * (i % kAcross); };
  auto row = [&](int32_t i) { return 1 + (i / kAcross) * stride; };
  double seconds = Seconds([&] {
    for (int32_t i = 0; i < k; ++i) {
      grid.Select(VCellRange(column(i), row(i), column(i), row(i)), VGridArea::kSelectAdd, VGridArea::kAutomatic,
                  VGridArea::kAutomatic, true);
    }
  });
  Report("selection", "Select", "N", n, seconds, k);
  int32_t found = 0;
  seconds = Seconds([&] {
    for (int32_t i = 0; i < k; ++i) found += grid.IsCellSelected(column(i), row(i)) ? 1 : 0;
  });
  Report("selection", "IsCellSelected", "N", n, seconds, k);
  PointerList ranges;
  grid.CopySelection(ranges);
  const int32_t listed = ranges.Count();
  ranges.RemoveAll(false);
  if (found != k || listed != k || grid.IsCellSelected(column(0) + 1, row(0))) {
    std::fprintf(stderr, "grid_bench: %d of %d cells selected in %d ranges\n", found, k, listed);
    ++failures;
  }
}

// --- Drawing while scrolling -------------------------------------------------------------------

constexpr int32_t kPaneWidth = 1000;
constexpr int32_t kPaneHeight = 600;
constexpr int32_t kFrames = 100;
// --small draws only a few: the check that frames draw, not the figure.
constexpr int32_t kSmallFrames = 5;
constexpr int32_t kRowsPerFrame = 20;
constexpr int32_t kStoredCells = 10000;
constexpr int32_t kOwnHeightEvery = 10;

/// A grid that counts the cells it draws and draws them as the grid does.
class CountingGrid : public VGridArea {
 public:
  void DrawCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t column, int32_t row,
                int32_t left, int32_t top, int32_t width, int32_t height, bool currentPane, int16_t pass,
                bool zoomed) override {
    ++drawn;
    VGridArea::DrawCell(port, update, pane, column, row, left, top, width, height, currentPane, pass, zoomed);
  }
  int64_t drawn = 0;
};

/// A 1000 x 600 cells pane over N rows, every tenth with a height of its
/// own and 10,000 stored cells, drawn into an offscreen port frame by frame,
/// each frame 20 rows further down. The figure is per frame.
void DrawWhileScrolling(int32_t n, int32_t frames) {
  InitGraphics();
  {
    CountingGrid grid;
    grid.SetColumnCount(kCellColumns, false);
    grid.SetRowCount(n, false);
    grid.SuspendUpdates();
    for (int32_t row = kOwnHeightEvery; row <= n; row += kOwnHeightEvery) {
      grid.SetRowHeight(static_cast<int16_t>(12 + row % 17), row, kRedrawNone);
    }
    grid.ResumeUpdates();
    for (int32_t i = 0; i < kStoredCells; ++i) {
      const int32_t row = static_cast<int32_t>(1 + int64_t{i} * n / kStoredCells);
      grid.SetCell(1 + i % 12, row, new VGridItem(), true);
    }
    auto* view = grid.PaneAt(1, 1) ? dynamic_cast<VCellsPane*>(grid.PaneAt(1, 1)->GetScrolledPane()) : nullptr;
    if (!view) {
      std::fprintf(stderr, "grid_bench: the grid has no cells view\n");
      ++failures;
      ReleaseGraphics();
      return;
    }
    grid.SetSize(kPaneWidth + 40, kPaneHeight + 40, kRedrawNone);
    view->SetSize(kPaneWidth, kPaneHeight, kRedrawNone);
    grid.UpdateColumnExtent(kRedrawNone);
    grid.UpdateRowExtent(kRedrawNone);
    VDibPort port(kPaneWidth, kPaneHeight, 32);
    int32_t firstRow = 1;
    int64_t emptyFrames = 0;
    const double seconds = Seconds([&] {
      for (int32_t frame = 0; frame < frames; ++frame) {
        const int32_t dy = grid.RowTop(firstRow + kRowsPerFrame, true) - grid.RowTop(firstRow, true);
        firstRow += kRowsPerFrame;
        int32_t sx = 0;
        int32_t sy = 0;
        view->GetScrollPosition(&sx, &sy);
        // The port's origin at the content origin after the move; without a
        // window the whole pane counts as uncovered.
        port.PushOrigin(-sx, -(sy + dy));
        const int64_t before = grid.drawn;
        view->ScrollContentBy(&port, 0, dy);
        port.PopOrigin();
        if (grid.drawn == before) ++emptyFrames;
      }
    });
    Report("drawing", "FrameWhileScrolling", "N", n, seconds, frames);
    if (emptyFrames > 0) {
      std::fprintf(stderr, "grid_bench: %lld frames drew no cell\n", static_cast<long long>(emptyFrames));
      ++failures;
    }
  }
  ReleaseGraphics();
}

}  // namespace

int main(int argc, char** argv) {
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  if (argc > 1 && !small) {
    std::fprintf(stderr, "usage: grid_bench [--small]\n");
    return EXIT_FAILURE;
  }
  Environment environment;
  const std::vector<int32_t> rowCounts = small ? std::vector<int32_t>{8190} : std::vector<int32_t>{8190, 65536, 1048576};
  const std::vector<int32_t> columnCounts = small ? std::vector<int32_t>{256} : std::vector<int32_t>{256, 32767};
  const std::vector<int32_t> rangeCounts = small ? std::vector<int32_t>{1000} : std::vector<int32_t>{1000, 10000};
  const int64_t lookUps = small ? 10000 : 1000000;
  for (int32_t n : rowCounts) Rows(n, lookUps);
  for (int32_t c : columnCounts) Columns(c, lookUps);
  for (int32_t n : rowCounts) Cells(n);
  for (int32_t n : small ? std::vector<int32_t>{8190} : std::vector<int32_t>{8190, 1048576}) Deletion(n);
  for (int32_t k : rangeCounts) Ranges(k);
  for (int32_t n : small ? std::vector<int32_t>{8190} : std::vector<int32_t>{8190, 1048576}) Selection(n, 1000);
  const std::vector<int32_t> drawnRowCounts = small ? std::vector<int32_t>{8190} : std::vector<int32_t>{8190, 1048576};
  for (int32_t n : drawnRowCounts) DrawWhileScrolling(n, small ? kSmallFrames : kFrames);
  if (failures > 0) {
    std::fprintf(stderr, "grid_bench: %d checks failed\n", failures);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
