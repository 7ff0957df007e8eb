/*
 * Turns a press and the mouse moves after it into selection calls on the grid. The constructor
 * maps the grid's mode to the region and makes the click's change at once; TrackMove then selects
 * the block up to the cell under the mouse whenever that cell changes. Add and remove drags go
 * through Apply, which works from the selection saved at the click, and the other drags replace
 * the selection with a block from the current cell. A grid call can close the area, so liveness is
 * tested again before the grid is used further. The removal frame is inverted, so its drawings
 * must come in pairs over the same cells.
 */
#include "grid/VSelectionTracker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/geometry/VPoint.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "services/VEnvironment.h"

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;
constexpr int32_t kAutomatic = VGridArea::kAutomatic;
constexpr int32_t kFrameThickness = 2;
// Closer to the edge than this (both ways) a scroll waits after itself.
constexpr int64_t kSlowScrollDistance = 50;

// The selection modes that matter here (the rest select as they are).
enum Mode : int32_t {
  kModeNothing = 0,
  kModeRowAlone = 1,
  kModeRows = 2,
  kModeRowsToggling = 3,
  kModeColumnAlone = 4,
  kModeColumns = 5,
  kModeColumnsToggling = 6,
  kModeCellAlone = 7,
  kModeCells = 8,
  kModeCellsAdding = 9,
  kModeCellsToggling = 10,
};

// The modes named Alone belong to none of these three groups, and TrackMove returns on that: in
// them a drag changes nothing after the click.
bool IsRowMode(int32_t mode) { return mode == kModeRows || mode == kModeRowsToggling; }
bool IsColumnMode(int32_t mode) { return mode == kModeColumns || mode == kModeColumnsToggling; }
bool IsCellMode(int32_t mode) {
  return mode == kModeCells || mode == kModeCellsAdding || mode == kModeCellsToggling;
}

// Ranges the holder deletes with itself.
struct OwnedRanges {
  OwnedRanges() = default;
  // A copied list would hold the same pointers, and both destructors would delete them.
  OwnedRanges(const OwnedRanges&) = delete;
  OwnedRanges& operator=(const OwnedRanges&) = delete;
  ~OwnedRanges() { list.RemoveAll(false); }
  PointerList list;
};

}  // namespace

VSelectionTracker::VSelectionTracker(VGridArea* grid, VCellsPane* view, int32_t kind,
                                     const VEventState& mouseEvent)
    : VDragTracker(grid, mouseEvent), grid_(grid), view_(view), kind_(kind) {
  // With both flags false, as for the cells, the view scrolls both ways; one true flag keeps a
  // header to its own direction.
  SetAutoScrollPane(view, kind == kRowHeader, kind == kColumnHeader);
  // Start and Block read mode_, so it is set first. Start may already close the area, so nothing
  // follows it here.
  mode_ = AppliedMode(kind, grid->GetSelectionMode());
  Start();
}

VSelectionTracker::~VSelectionTracker() { savedSelection_.RemoveAll(false); }

// Modes across the header's direction give nothing, and cell modes for several cells become the
// matching column or row mode. Mode 9 becomes 6 in a column header, so a Command click on a
// selected column removes it there, while in the cells mode 9 goes on adding.
int32_t VSelectionTracker::AppliedMode(int32_t kind, int32_t mode) {
  if (kind == kColumnHeader) {
    switch (mode) {
      case kModeRowAlone:
      case kModeRows:
      case kModeRowsToggling:
      case kModeCellAlone: return kModeNothing;
      case kModeCells: return kModeColumns;
      case kModeCellsAdding:
      case kModeCellsToggling: return kModeColumnsToggling;
      default: return mode;
    }
  }
  if (kind == kRowHeader) {
    switch (mode) {
      case kModeColumnAlone:
      case kModeColumns:
      case kModeColumnsToggling:
      case kModeCellAlone: return kModeNothing;
      case kModeCells: return kModeRows;
      case kModeCellsAdding:
      case kModeCellsToggling: return kModeRowsToggling;
      default: return mode;
    }
  }
  return mode;
}

// grid_ is a plain pointer; the drag's source is the same area and tells whether grid_ may still
// be used.
bool VSelectionTracker::Alive() const { return GetSource() != nullptr && view_.IsAlive(); }

bool VSelectionTracker::MouseInView(int32_t* x, int32_t* y) const {
  auto* view = static_cast<VCellsPane*>(view_.Get());
  if (view == nullptr) return false;
  VPoint mouse(0, 0);
  GetCurrentPoint(&mouse, kDragSpaceScreen);
  int32_t mx = 0;
  int32_t my = 0;
  mouse.Get(&mx, &my);
  int64_t vx = 0;
  int64_t vy = 0;
  view->ScreenToContent(mx, my, &vx, &vy);
  int32_t width = 0;
  int32_t height = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  view->GetSize(&width, &height);
  view->GetImageSize(&imageWidth, &imageHeight);
  // A header is as deep as the view across its own direction.
  if (kind_ == kColumnHeader) imageHeight = height;
  if (kind_ == kRowHeader) imageWidth = width;
  // Tested in 64 bits, so the casts below fit. The bound is the whole image, not its visible part:
  // a point past the view's edge still counts while content lies there, so an auto-scrolling drag
  // goes on selecting.
  if (vx < 0 || vy < 0 || vx > imageWidth || vy > imageHeight) return false;
  *x = static_cast<int32_t>(vx);
  *y = static_cast<int32_t>(vy);
  return true;
}

// ---- The click ----

void VSelectionTracker::Start() {
  if (mode_ == kModeNothing) return;
  auto* view = static_cast<VCellsPane*>(view_.Get());
  if (view == nullptr) return;
  VPoint start(0, 0);
  GetStartPoint(&start, kDragSpaceScreen);
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t ox = 0;
  int32_t oy = 0;
  start.Get(&sx, &sy);
  view->GetScreenOrigin(&ox, &oy);
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  view->GetScrollPosition(&scrollX, &scrollY);
  int32_t column = 0;
  int32_t row = 0;
  // Screen to content: less the view's screen origin, plus the scroll. A press at 300 with the
  // origin at 100 and a scroll of 40 gives 240.
  grid_->CellAtPoint(static_cast<int32_t>(int64_t{sx} - ox + scrollX),
                     static_cast<int32_t>(int64_t{sy} - oy + scrollY), column, row, true);
  // A column or row that comes back as 0 is replaced by the last displayed one, so the anchor
  // names a cell as long as the grid has some.
  if (column == 0) column = grid_->DisplayedColumnCount();
  if (row == 0) row = grid_->DisplayedRowCount();
  // The last cell starts as the anchor, so a move within the pressed cell changes nothing.
  anchorColumn_ = lastMouseColumn_ = column;
  anchorRow_ = lastMouseRow_ = row;

  const int32_t currentColumn = grid_->CurrentColumn();
  const int32_t currentRow = grid_->CurrentRow();
  const bool shift = mouseEvent_.IsShift();
  const bool command = mouseEvent_.IsCommand();
  constexpr int16_t kReplace = VGridArea::kSelectReplace;
  constexpr int16_t kAdd = VGridArea::kSelectAdd;
  constexpr int16_t kRemove = VGridArea::kSelectRemove;
  // The unit block from the current cell to the clicked one, current cell kept.
  auto extend = [&] {
    grid_->Select(Block(currentColumn, currentRow, column, row), kReplace, currentColumn,
                  currentRow, true);
  };
  auto alone = [&] { grid_->Select(Block(column, row, column, row), kReplace, column, row, true); };
  auto moveCurrent = [&] { grid_->SetCurrentCell(column, row, false, kRedrawNow); };
  auto toggle = [&](bool removing) {
    toggling_ = true;
    removing_ = removing;
    grid_->Select(Block(column, row, column, row), removing ? kRemove : kAdd,
                  removing ? kAutomatic : column, removing ? kAutomatic : row, true);
    // Every move rebuilds from this copy; the block always holds the
    // anchor, so taking it after the click changes nothing.
    if (Alive()) grid_->CopySelection(savedSelection_);
  };

  switch (mode_) {
    case kModeRowAlone:
      if (command && grid_->IsRowSelected(row) && grid_->ClickDeselectsRow()) {
        grid_->SelectRows(row, 1, kRemove, kAutomatic, kAutomatic, true);
      } else {
        grid_->SelectRows(row, 1, kReplace, column, row, true);
      }
      return;
    case kModeColumnAlone: grid_->SelectColumns(column, 1, kReplace, column, row, true); return;
    case kModeCellAlone: grid_->SelectCell(column, row, kReplace, column, row, true); return;
    case kModeRows:
    case kModeColumns:
    case kModeCells: {
      const bool selected = mode_ == kModeRows      ? grid_->IsRowSelected(row)
                            : mode_ == kModeColumns ? grid_->IsColumnSelected(column)
                                                : grid_->IsCellSelected(column, row);
      // Shift wins, and Command is not looked at in these modes. A plain press on something
      // selected keeps the selection, but the first move to a new cell, row or column replaces it
      // with a block from there.
      if (shift) {
        extend();
      } else if (selected) {
        moveCurrent();
      } else {
        alone();
      }
      return;
    }
    case kModeRowsToggling:
    case kModeColumnsToggling:
    case kModeCellsAdding:
    case kModeCellsToggling: {
      // Neither key, or both together.
      if (shift == command) {
        alone();
      } else if (shift) {
        extend();
      } else {
        // Mode 9 always adds.
        const bool selected = mode_ == kModeRowsToggling      ? grid_->IsRowSelected(row)
                              : mode_ == kModeColumnsToggling ? grid_->IsColumnSelected(column)
                              : mode_ == kModeCellsToggling   ? grid_->IsCellSelected(column, row)
                                                          : false;
        toggle(selected);
      }
      return;
    }
    default: return;
  }
}

// The corners may come in any order. (4, 5) and (2, 2) give columns 2 to 4 and rows 2 to 5 in the
// cell modes, rows 2 to 5 from column 1 to the open end in the row modes, and columns 2 to 4 from
// row 1 to the open end in the column modes.
VCellRange VSelectionTracker::Block(int32_t column1, int32_t row1, int32_t column2,
                                    int32_t row2) const {
  const int32_t firstColumn = std::min(column1, column2);
  const int32_t lastColumn = std::max(column1, column2);
  const int32_t firstRow = std::min(row1, row2);
  const int32_t lastRow = std::max(row1, row2);
  if (IsRowMode(mode_) || mode_ == kModeRowAlone) return VCellRange(1, firstRow, kOpen, lastRow);
  if (IsColumnMode(mode_) || mode_ == kModeColumnAlone) {
    return VCellRange(firstColumn, 1, lastColumn, kOpen);
  }
  return VCellRange(firstColumn, firstRow, lastColumn, lastRow);
}

// ---- The drag ----

void VSelectionTracker::BeginTracking(VGraphicsPort*) { DrawRemovalFrame(); }

void VSelectionTracker::EndTracking(VGraphicsPort*, VPane*) { DrawRemovalFrame(); }

void VSelectionTracker::DrawFeedback(VGraphicsPort*, bool) {}

void VSelectionTracker::TrackMove(VGraphicsPort*, VPane*, VPane*, int32_t, int32_t) {
  if (!Alive()) return;
  if (!IsRowMode(mode_) && !IsColumnMode(mode_) && !IsCellMode(mode_)) return;
  int32_t x = 0;
  int32_t y = 0;
  if (!MouseInView(&x, &y)) return;
  int32_t column = 0;
  int32_t row = 0;
  grid_->CellAtPointClamped(x, y, column, row, true);
  // Movement along a row or down a column would give the same block again in these modes, so it
  // makes no call.
  if (IsRowMode(mode_) && row == lastMouseRow_) return;
  if (IsColumnMode(mode_) && column == lastMouseColumn_) return;
  if (IsCellMode(mode_) && column == lastMouseColumn_ && row == lastMouseRow_) return;

  // The frame is drawn from the last mouse cell, so it must go before that cell changes; inverting
  // at the new one would leave the old frame standing.
  DrawRemovalFrame();
  if (!Alive()) return;
  if (toggling_) {
    Apply(Block(anchorColumn_, anchorRow_, column, row));
  } else {
    // The fixed corner is the current cell, not the anchor: after a Shift click it is still the
    // cell the click extended from.
    grid_->Select(Block(grid_->CurrentColumn(), grid_->CurrentRow(), column, row),
                  VGridArea::kSelectReplace, kAutomatic, kAutomatic, true);
  }
  if (!Alive()) return;
  lastMouseColumn_ = column;
  lastMouseRow_ = row;
  DrawRemovalFrame();
}

void VSelectionTracker::Apply(const VCellRange& range) {
  OwnedRanges fresh;
  // The list operations below change the list they are given, so they get new copies and the saved
  // ranges stay whole. With rows 2 to 7 saved, removing 3 to 5 leaves 2 and 6 to 7; back at 3 to 4
  // the work starts from 2 to 7 again, and row 5 returns. Positions count from 1.
  for (int32_t i = 1; i <= savedSelection_.Count(); ++i) {
    fresh.list.Append(new VCellRange(*static_cast<VCellRange*>(savedSelection_.GetAt(i))));
  }
  if (removing_) {
    range.SubtractFromList(fresh.list);
  } else {
    range.AddToList(fresh.list);
  }
  grid_->SelectRanges(fresh.list, VGridArea::kSelectReplace, removing_ ? kAutomatic : anchorColumn_,
                      removing_ ? kAutomatic : anchorRow_, true);
}

// One call shows the frame and the next takes it off, so neither the cells nor frameShown_ may
// change between the two.
void VSelectionTracker::DrawRemovalFrame() {
  if (!toggling_ || !removing_ || !frameShown_ || !Alive()) return;
  const VCellRange cells(std::min(anchorColumn_, lastMouseColumn_),
                         std::min(anchorRow_, lastMouseRow_),
                         std::max(anchorColumn_, lastMouseColumn_),
                         std::max(anchorRow_, lastMouseRow_));
  grid_->DrawRangeFrame(cells, kFrameThickness, true);
}

// ---- Auto-scrolling ----

void VSelectionTracker::AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) {
  if (!Alive()) return;
  // A scroll may shift pixels already on the screen; a frame left on them would travel along, and
  // the next inversion would miss it.
  DrawRemovalFrame();
  VDragTracker::AutoScroll(port, dx, dy);
  if (!Alive()) return;
  DrawRemovalFrame();
  const int64_t across = std::abs(int64_t{dx});
  const int64_t down = std::abs(int64_t{dy});
  if (across >= kSlowScrollDistance || down >= kSlowScrollDistance) return;
  // Both values are below 50 here, so the sum is at most 98 and the result is not negative. 0 and
  // 20 wait 8 ticks, 20 and 20 wait 6, 49 and 49 wait none.
  Wait(static_cast<uint32_t>((100 - across - down) / 10));
}

// Polls the clock and the button without sleeping. A release ends the wait early, and 0 ticks
// return at once.
void VSelectionTracker::Wait(uint32_t ticks) {
  if (gEnvironment == nullptr) return;
  const uint32_t start = gEnvironment->ElapsedTicks();
  // Unsigned: the difference stays right when the clock wraps.
  while (gEnvironment->ElapsedTicks() - start < ticks) {
    if (!gEnvironment->IsMouseButtonDown()) return;
  }
}
