/*
 * Turns keys, clicks, focus changes and drops into selection, editing and scrolling of a sheet
 * area. KeyDown tries selected pictures first, then an open edit, scrolling keys, edit keys and
 * moves; ClickInCell goes from pictures to picking a formula reference, editing and selecting.
 * Both consult the navigation and edit bits, and both finish a move with AfterMove. Ending an edit
 * or tracking the mouse may destroy the area, so a VPaneGuard is checked after such calls before
 * members are touched again. Event flags are raised along the way, on Talo areas only.
 */
#include <algorithm>
#include <cstdint>

#include "foundation/geometry/VPoint.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollablePane.h"
#include "panes/VTextEditPane.h"
#include "sheet/CellTextEditor.h"
#include "sheet/ReferencePickTracker.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaDropGeometry.h"
#include "sheet/SheetFormulaBar.h"
#include "sheet/SheetWindow.h"

// Keys, clicks, focus and selection changes: what the settings allow, and
// the event flags a Talo area raises for its host methods.

namespace {

// The flags the area raises, by what happened.
constexpr int32_t kFocusTakenFlag = 0;
constexpr int32_t kFocusLostFlag = 1;
constexpr int32_t kScrolledFlag = 5;
constexpr int32_t kSelectionFlag = 7;
constexpr int32_t kCurrentCellFlag = 8;

// Navigation setting bits for keys.
constexpr uint32_t kArrowsMove = 0x1;
constexpr uint32_t kTabMoves = 0x2;
// This word also holds the click bits 0x8 to 0x400 that ClickSelects tests, so a new key bit must
// not fall among them.
constexpr uint32_t kReturnMoves = 0x4;
// Edit setting bits for keys.
constexpr uint32_t kCharacterEdits = 0x1;
// The edit word is shared in the same way with ClickEdits, and kEditsAfterMove further down takes
// 0x4.
constexpr uint32_t kEnterEdits = 0x2;

// Header hits answer whether the drag offers one of these.
constexpr uint32_t kColumnDropBits = sheet_drop::kColumnKinds;
constexpr uint32_t kRowDropBits = sheet_drop::kRowKinds;

// Gives null both for a missing pane and for a scrolled pane of another class, so callers need
// just one check.
VCellsPane* CellsViewOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

// The bits of the click's kind; with modifiers, one per modifier, so that
// any of them set in a setting lets the click through.
uint32_t ClickKindBits(const VEventState& event) {
  // Command and Shift together give 0x280 for a single click and 0x500 for a double one. Control
  // adds no bit, so a Control click alone counts as a plain click, 0x8.
  const bool twice = event.IsDoubleClick();
  uint32_t bits = 0;
  if (event.IsCommand()) bits |= twice ? 0x100 : 0x80;
  if (event.IsOption()) bits |= twice ? 0x40 : 0x20;
  if (event.IsShift()) bits |= twice ? 0x400 : 0x200;
  if (bits == 0) bits = twice ? 0x10 : 0x8;
  return bits;
}

// Whether the pane is there and is not another sheet area.
bool IsOtherKind(const VPane* pane) {
  // Null is not another kind: focus going nowhere is treated like focus going to another sheet
  // area.
  return pane != nullptr && pane->GetKind() != SheetArea::kKind;
}

// The view's box in the area's coordinates, grown by the margins.
bool ViewHolds(const VPane& area, const VPane* view, const VPoint& point,
               const SheetArea::DropMargins& margins) {
  if (view == nullptr || !view->IsVisible()) return false;
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return sheet_drop::BoxHolds(sheet_drop::BoxInArea(area, *view), x, y, margins.left, margins.top,
                              margins.right, margins.bottom);
}

}  // namespace

// The flag is only set here and stays set until something else clears it; other areas ignore the
// call.
void SheetArea::RaiseEventFlag(int32_t index) {
  if (IsTaloArea()) SetEventFlag(index, true);
}

// --- The settings -----------------------------------------------------------------

bool SheetArea::IsNavigationKey(const VKeyStroke& key) const {
  // Modifiers are not looked at. A key whose bit is off is no navigation key, so KeyDown offers it
  // to the editing branch instead.
  switch (key.GetKeyCode()) {
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
      return (navigationBits_ & kArrowsMove) != 0;
    case kKeyCodeTab:
      return (navigationBits_ & kTabMoves) != 0;
    case kKeyCodeReturn:
      return (navigationBits_ & kReturnMoves) != 0;
    default:
      return false;
  }
}

bool SheetArea::IsEditKey(const VKeyStroke& key) const {
  // Command keys are refused first, so shortcuts such as Command with = do not open an editor.
  // Enter has its own bit; other keys must carry a character.
  if (key.IsCommand()) return false;
  if (key.GetKeyCode() == kKeyCodeEnter) return (editBits_ & kEnterEdits) != 0;
  return key.GetCharacter() != 0 && (editBits_ & kCharacterEdits) != 0;
}

bool SheetArea::ClickSelects(const VEventState& event) const {
  // Only the press counts; otherwise the release would select a second time.
  if (event.IsButtonUp()) return false;
  return (navigationBits_ & ClickKindBits(event)) != 0;
}

bool SheetArea::ClickEdits(const VEventState& event) const {
  // A Control click never edits, whatever the bits say; in ClickInCell it can still select.
  if (event.IsButtonUp() || event.IsControl()) return false;
  return (editBits_ & ClickKindBits(event)) != 0;
}

// --- Focus ------------------------------------------------------------------------

void SheetArea::TakeFocus() {
  VGridArea::TakeFocus();
  // A non-zero flag means focus had only gone to a pane of another kind, as LoseFocus noted. The
  // return is then silent: the flag is used up, with no event and no redraw.
  if (focusFlag_ != 0) {
    focusFlag_ = 0;
    return;
  }
  RaiseEventFlag(kFocusTakenFlag);
  Invalidate(kRedrawLater);
}

void SheetArea::LoseFocus(VPane* newFocus) {
  VGridArea::LoseFocus(newFocus);
  // Focus moving to another kind of pane, for instance a text field, leaves the edit open and
  // raises no event. Only focus going nowhere or to another sheet area ends the edit.
  if (IsOtherKind(newFocus)) {
    focusFlag_ = 1;
    return;
  }
  EndEditing(false);
  RaiseEventFlag(kFocusLostFlag);
}

void SheetArea::FocusChanged(VPane* oldFocus, VPane* newFocus) {
  VGridArea::FocusChanged(oldFocus, newFocus);
  if (IsOtherKind(newFocus)) return;
  // Focus did not go to a pane of another kind, so the mark for a silent return no longer applies.
  focusFlag_ = 0;
  Invalidate(kRedrawNow);
}

void SheetArea::OnActivate(bool active) {
  VGridArea::OnActivate(active);
  RaiseEventFlag(active ? kFocusTakenFlag : kFocusLostFlag);
}

// --- Selection, current cell and scrolling ----------------------------------------

void SheetArea::Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
                       bool redraw) {
  // Cells and pictures are not selected together: choosing cells drops the picture selection, and
  // a redraw is asked for only if there was one.
  if (pictures_.SelectOnly(nullptr) && redraw) Invalidate(kRedrawLater);
  VGridArea::Select(range, mode, column, row, redraw);
  UpdateCellNameBox(column == -1 && row == -1);
  RaiseEventFlag(kSelectionFlag);
}

void SheetArea::SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row,
                             bool redraw) {
  if (pictures_.SelectOnly(nullptr) && redraw) Invalidate(kRedrawLater);
  VGridArea::SelectRanges(ranges, mode, column, row, redraw);
  UpdateCellNameBox(column == -1 && row == -1);
  RaiseEventFlag(kSelectionFlag);
}

void SheetArea::SetCurrentCellRaw(int32_t column, int32_t row) {
  // Must come before the base call, which overwrites the current cell that is remembered here.
  SetPreviousCell(CurrentColumn(), CurrentRow());
  RaiseEventFlag(kCurrentCellFlag);
  VGridArea::SetCurrentCellRaw(column, row);
  UpdateFormulaBar();
}

void SheetArea::ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t mode) {
  SheetWindow* window = SheetWindow::Of(*this);
  // The counter is raised only while the base class scrolls. The window is looked up once so that
  // the same counter goes up and down again.
  if (window != nullptr) ++window->ScrollingCounter();
  VGridArea::ScrollPanes(dx, dy, column, row, mode);
  if (window != nullptr) --window->ScrollingCounter();
  RaiseEventFlag(kScrolledFlag);
}

// --- Cursor and drops -------------------------------------------------------------

int32_t SheetArea::CursorInCells(VCellsPane*, const VPoint& point) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  // The extent test applies to Talo areas only; the test against the last column and row below
  // applies to all areas.
  if (IsTaloArea() && (x >= displayedExtentRight_ || y >= displayedExtentBottom_)) return 0;
  // Columns and rows past the displayed counts have no place: the last
  // one with a place ends the cells.
  const int32_t lastColumn = std::min(ColumnCount(), DisplayedColumnCount());
  const int32_t lastRow = std::min(RowCount(), DisplayedRowCount());
  // Right and bottom edges are exclusive: with the last column ending at 300, x 299 is in the
  // cells and x 300 is not.
  if (x >= ColumnRight(lastColumn, true) || y >= RowBottom(lastRow, true)) return 0;
  // The cells' cursor is the default, which a picture under the point may replace.
  int32_t cursor = kCellsCursor;
  pictures_.CursorAt(*this, x, y, cursor);
  return cursor;
}

bool SheetArea::AcceptsDropAt(VPane*, uint32_t typeMask, const DropMargins& margins,
                              const VPoint& point, bool enlarged) {
  // Two passes: exact boxes first, then cells grown by the margins. A point truly inside one pane
  // is thus decided before a neighbour's margin can claim it.
  const DropMargins none;
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      VGridPane* pane = PaneAt(paneColumn, paneRow);
      if (pane == nullptr) continue;
      if (ViewHolds(*this, CellsViewOf(pane), point, none)) return true;
      // An enlarged test looks at cells only, so the headers below are passed over.
      if (enlarged) continue;
      // Column headers are tested in the top row of panes and row headers in the first column. A
      // hit ends the search either way: the answer is whether the drag offers a fitting kind.
      if (paneRow == 1 && ViewHolds(*this, pane->ColumnHeaderView(), point, none))
        return (typeMask & kColumnDropBits) != 0;
      if (paneColumn == 1 && ViewHolds(*this, pane->RowHeaderView(), point, none))
        return (typeMask & kRowDropBits) != 0;
    }
  }
  // Without margins the second pass would repeat the first.
  if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0)
    return false;
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      if (ViewHolds(*this, CellsViewOf(PaneAt(paneColumn, paneRow)), point, margins)) return true;
    }
  }
  return false;
}

// --- Inverting a range ------------------------------------------------------------

void SheetArea::InvertRangeInPanes(const VCellRange& range) {
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      VCellsPane* view = CellsViewOf(PaneAt(paneColumn, paneRow));
      // Each visible pane inverts its own part, since with split panes a range can show in several
      // at once.
      if (view == nullptr || !view->IsVisible()) continue;
      VCellRange visible;
      VisibleRange(view, visible);
      // Open ends stop at the cells the pane shows.
      const int32_t lastColumn =
          range.lastColumn == VCellRange::kOpenEnd ? visible.lastColumn : range.lastColumn;
      const int32_t lastRow =
          range.lastRow == VCellRange::kOpenEnd ? visible.lastRow : range.lastRow;
      // Skips a pane that shows no cell of the range. For rows 2 to 5 in a pane showing rows 10 to
      // 30, lastRow 5 is below firstRow 10.
      if (lastColumn < visible.firstColumn || range.firstColumn > visible.lastColumn ||
          lastRow < visible.firstRow || range.firstRow > visible.lastRow) {
        continue;
      }
      VGraphicsPort* port = view->GetPort();
      if (port == nullptr) continue;
      // The box starts at the range's first cell even if that is scrolled away. With rows 2 to the
      // open end and rows 10 to 30 shown, it spans rows 2 to 30 and the clip cuts off what is not
      // visible.
      const int32_t left = ColumnLeft(range.firstColumn, true);
      const int32_t top = RowTop(range.firstRow, true);
      const int32_t right = ColumnRight(lastColumn, true);
      const int32_t bottom = RowBottom(lastRow, true);
      VRegionShape shown;
      view->GetVisibleRegion(&shown);
      // The clip is saved before it is narrowed and restored after drawing, so later drawing in
      // this port is not cut to the pane.
      port->SaveClip(false);
      port->SetClipRegion(shown, false);
      // The port's origin is the view's content origin, as the cells are.
      port->InvertRect(left, top, right - left, bottom - top);
      port->RestoreClip();
      view->Flush();
    }
  }
}

// --- Keys -------------------------------------------------------------------------

namespace {

// With the flags at the top these use the indexes 0 to 8 once each; a new flag must not reuse one.
constexpr int32_t kKeyFlag = 6;
constexpr int32_t kClickFlag = 2;
constexpr int32_t kControlClickFlag = 3;
constexpr int32_t kDoubleClickFlag = 4;
// Recalculating everything is allowed while the window enables it.
constexpr int32_t kRecalculateCommand = 414;
// SetCommandEnabled's redraw argument for the accept command.
constexpr int32_t kCommandRedraw = 3;
constexpr int32_t kPictureStep = 1;
constexpr int32_t kPictureCommandStep = 10;
// The edit setting's bit for editing after every move.
constexpr uint32_t kEditsAfterMove = 0x4;

// Both ends are included, so InModes(mode, 4, 6) holds for 4, 5 and 6.
bool InModes(int16_t mode, int16_t first, int16_t last) { return mode >= first && mode <= last; }

}  // namespace

int32_t SheetArea::PictureKeyDown(VKeyStroke& key) {
  const int32_t step = key.IsCommand() ? kPictureCommandStep : kPictureStep;
  switch (key.GetKeyCode()) {
    // With Command or Option, Tab asks the caller to leave the group and the pictures stay
    // selected. A plain Tab unselects them and reports the key as not handled.
    case kKeyCodeTab:
      if (key.IsCommand() || key.IsOption())
        return key.IsShift() ? kKeyLeaveGroupBackwards : kKeyLeaveGroupForwards;
      if (pictures_.SelectOnly(nullptr)) Invalidate(kRedrawLater);
      return kKeyNotHandled;
    // Arrows move the pictures by 1, or by 10 with Command.
    case kKeyCodeLeftArrow: pictures_.MoveSelected(*this, -step, 0); return kKeyHandled;
    case kKeyCodeRightArrow: pictures_.MoveSelected(*this, step, 0); return kKeyHandled;
    case kKeyCodeUpArrow: pictures_.MoveSelected(*this, 0, -step); return kKeyHandled;
    case kKeyCodeDownArrow: pictures_.MoveSelected(*this, 0, step); return kKeyHandled;
    case kKeyCodeBackspace:
    case kKeyCodeForwardDelete: pictures_.DeleteSelected(*this); return kKeyHandled;
    default: return kKeyNotHandled;
  }
}

// Scrolls the current pane without moving the current cell. The target is worked out in 64 bits,
// so adding or subtracting a height cannot overflow.
void SheetArea::ScrollByKey(int16_t code) {
  VGridPane* pane = CurrentPane();
  VScrollablePane* view = pane ? pane->GetScrolledPane() : nullptr;
  if (view == nullptr) return;
  int32_t sx = 0, sy = 0, width = 0, height = 0, imageWidth = 0, imageHeight = 0;
  view->GetScrollPosition(&sx, &sy);
  view->GetSize(&width, &height);
  view->GetImageSize(&imageWidth, &imageHeight);
  int64_t to = sy;
  switch (code) {
    case kKeyCodeHome: to = 0; break;
    // Negative when the image is shorter than the view: 100 less 300 gives -200, which the clamp
    // below turns into 0.
    case kKeyCodeEnd: to = int64_t{imageHeight} - height; break;
    case kKeyCodePageUp: {
      // Puts the row found one view height up at the top. From 500 with a height of 200 it looks
      // at y 300; if that row starts at 290, the view goes to 290. The outer max turns a result of
      // 0 into row 1.
      const int32_t row = std::max(1, RowAtY(static_cast<int32_t>(std::max<int64_t>(0, int64_t{sy} - height)), true));
      to = RowTop(row, true);
      break;
    }
    case kKeyCodePageDown: {
      const int32_t row = RowAtY(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{sy} + height)), true);
      // No row lies one view height down, so the view stays where it is.
      if (row == 0) return;
      to = RowTop(row, true);
      break;
    }
    default: return;
  }
  to = std::max<int64_t>(0, to);
  // ScrollPanes takes a distance: going from 500 to 290 passes -210.
  ScrollPanes(0, static_cast<int32_t>(to - sy), pane->PaneColumn(), pane->PaneRow(), kRedrawNow);
}

// Works in two steps: the first switch finds the target and may refuse the move, the second
// carries it out. Refusals come before EndEditing, so an arrow with nowhere to go leaves an open
// edit alone.
int32_t SheetArea::MoveByKey(VKeyStroke& key, bool& moved) {
  moved = false;
  const int16_t mode = GetSelectionMode();
  const int16_t code = key.GetKeyCode();
  const int32_t column = CurrentColumn();
  const int32_t row = CurrentRow();
  int32_t toColumn = column;
  int32_t toRow = row;
  switch (code) {
    case kKeyCodeTab:
    case kKeyCodeReturn:
      if (mode == 0) return kKeyHandled;
      break;
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow: {
      // Left and right need mode 4 to 10; up and down need 1 to 3 or 7 to 10. In other modes the
      // key is swallowed without moving.
      if (!InModes(mode, 4, 10)) return kKeyHandled;
      const bool left = code == kKeyCodeLeftArrow;
      toColumn = 0;
      if (left) {
        // Hidden columns are stepped over: from column 5 with 4 hidden, the target is 3. toColumn
        // stays 0 if none is left, since real columns start at 1.
        for (int32_t c = column - 1; c >= 1; --c) {
          if (IsColumnVisible(c)) { toColumn = c; break; }
        }
      } else {
        for (int32_t c = column + 1; c <= DisplayedColumnCount(); ++c) {
          if (IsColumnVisible(c)) { toColumn = c; break; }
        }
      }
      if (toColumn == 0) return kKeyHandled;
      break;
    }
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow: {
      if (!InModes(mode, 1, 3) && !InModes(mode, 7, 10)) return kKeyHandled;
      const bool up = code == kKeyCodeUpArrow;
      toRow = 0;
      if (up) {
        for (int32_t r = row - 1; r >= 1; --r) {
          if (IsRowVisible(r)) { toRow = r; break; }
        }
      } else {
        // The search stops at the displayed row count, so rows past it cannot be reached with the
        // arrows.
        for (int32_t r = row + 1; r <= DisplayedRowCount(); ++r) {
          if (IsRowVisible(r)) { toRow = r; break; }
        }
      }
      if (toRow == 0) return kKeyHandled;
      break;
    }
    default:
      return kKeyHandled;
  }
  const VPaneGuard self(this);
  // Opened before the edit ends, so that steps recorded by the edit and by the move fall within
  // one group.
  UndoManager::GroupScope group(undo_, *this, 0);
  EndEditing(false);
  if (!self.IsAlive()) return kKeyHandled;
  switch (code) {
    case kKeyCodeTab:
      // The edit has already been ended here; the result tells the caller to leave the group, and
      // moved stays false.
      if (key.IsCommand() || key.IsOption())
        return key.IsShift() ? kKeyLeaveGroupBackwards : kKeyLeaveGroupForwards;
      [[fallthrough]];
    case kKeyCodeReturn: {
      // Tab goes across and Return goes down; Shift reverses either.
      const bool across = code == kKeyCodeTab;
      if (key.IsShift()) {
        MoveToPreviousCell(across, true, true, kRedrawLater);
      } else {
        MoveToNextCell(across, true, true, kRedrawLater);
      }
      break;
    }
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
      // Modes 4 to 6 select the whole column and 7 to 10 a single cell. Rows follow the same split
      // below, with modes 1 to 3.
      if (InModes(mode, 4, 6)) {
        SelectColumns(toColumn, 1, kSelectReplace, toColumn, row, true);
      } else {
        SelectCell(toColumn, row, kSelectReplace, toColumn, row, true);
      }
      ScrollToCurrentCell(0, false, kRedrawNow);
      break;
    default:
      if (InModes(mode, 1, 3)) {
        SelectRows(toRow, 1, kSelectReplace, column, toRow, true);
      } else {
        SelectCell(column, toRow, kSelectReplace, column, toRow, true);
      }
      break;
  }
  // Compares with the starting cell, because the calls above may leave the current cell where it
  // was. KeyDown runs AfterMove only for a real change.
  moved = CurrentColumn() != column || CurrentRow() != row;
  return kKeyHandled;
}

int32_t SheetArea::KeyDown(VKeyStroke& key) {
  RaiseEventFlag(kKeyFlag);
  // Selected pictures take every key, so none of the cell handling below runs while one is
  // selected.
  if (pictures_.CountSelected() > 0) return PictureKeyDown(key);
  const VPaneGuard self(this);
  // Key 152 first ends an open edit; the setting may then carry on as Tab
  // or Return.
  VKeyStroke stroke(key);
  // The formula bar counts as an open edit too when its field has the focus, even without an
  // editor in the cell.
  SheetFormulaBar* bar = GetFormulaField();
  const bool barFocused = bar != nullptr && bar->HasFieldFocus();
  if (stroke.GetKeyCode() == kKeyCodeEnter && (GetActiveTextEditor() != nullptr || barFocused)) {
    EndEditing(false);
    if (!self.IsAlive()) return kKeyHandled;
    // The replacement key keeps its character and modifiers, so Shift with Enter still moves
    // backwards. It must pass IsNavigationKey below like a typed key.
    if (key152Action_ == 1) {
      stroke = VKeyStroke(stroke.GetCharacter(), kKeyCodeTab, stroke.IsCommand(), stroke.IsOption(), stroke.IsShift());
    } else if (key152Action_ == 2) {
      stroke = VKeyStroke(stroke.GetCharacter(), kKeyCodeReturn, stroke.IsCommand(), stroke.IsOption(), stroke.IsShift());
    } else {
      return kKeyHandled;
    }
  }
  const int16_t code = stroke.GetKeyCode();
  // Relies on the four scrolling key codes being consecutive, from Home up to Page Down.
  if (code >= kKeyCodeHome && code <= kKeyCodePageDown) {
    ScrollByKey(code);
    return kKeyHandled;
  }
  // Escape passes true where the other paths pass false. Without an active editor it falls through
  // to the normal handling.
  if (code == kKeyCodeEscape && GetActiveEditor() != nullptr) {
    EndEditing(true);
    return kKeyHandled;
  }
  int32_t result = kKeyNotHandled;
  if (!IsNavigationKey(stroke)) {
    const int32_t column = CurrentColumn();
    const int32_t row = CurrentRow();
    if (GetActiveTextEditor() == nullptr && column >= 1 && row >= 1) {
      // Clears the cell and then opens it for editing. This does not ask the edit bits, and
      // forward delete works this way on Talo areas only.
      if (code == kKeyCodeBackspace || (code == kKeyCodeForwardDelete && IsTaloArea())) {
        EnterCell(column, row, nullptr);
        if (!self.IsAlive()) return kKeyHandled;
        InvalidateCurrentCell(false, kRedrawNow);
        UpdateFormulaBar();
        // A made-up Enter without a character opens the editor, so the deleting key itself is not
        // passed to it.
        VKeyStroke enter(0, kKeyCodeEnter, false, false, false);
        EditCellByKey(column, row, enter);
        result = kKeyHandled;
      } else if (IsEditKey(stroke)) {
        EditCellByKey(column, row, stroke);
        result = kKeyHandled;
      }
    }
  } else {
    bool moved = false;
    result = MoveByKey(stroke, moved);
    // Leave-group results go straight back to the caller, without the command update or AfterMove.
    if (result != kKeyHandled || !self.IsAlive()) return result;
    if (moved) {
      if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(true);
      AfterMove(&stroke);
    }
  }
  if (!self.IsAlive()) return kKeyHandled;
  // Command with = reaches this point because IsEditKey refuses Command keys. It counts as handled
  // even when recalculating is disabled, but the edit ends either way.
  if (stroke.GetCharacter() == u'=' && stroke.IsCommand() && !stroke.IsOption() && !stroke.IsShift()) {
    EndEditing(false);
    if (!self.IsAlive()) return kKeyHandled;
    if (IsCommandEnabled(kRecalculateCommand)) Recalculate(true);
    result = kKeyHandled;
  }
  return result;
}

void SheetArea::AfterMove(const VKeyStroke*) {
  // The linked record is visited before the editor opens. An editor that is already active is
  // kept, not started anew.
  GotoCurrentLinkedRecord();
  if ((editBits_ & kEditsAfterMove) != 0 && GetActiveEditor() == nullptr) StartCellEditor(true);
}

// --- Clicks -----------------------------------------------------------------------

void SheetArea::ClickInCell(VCellsPane* view, int32_t column, int32_t row, VEventState& event) {
  if (event.IsButtonUp()) return;
  // Comes before the flags, so a click past the displayed cells raises no event.
  if (IsTaloArea() && (column > DisplayedColumnCount() || row > DisplayedRowCount())) return;
  // Control wins over a double click: a double click with Control raises the Control flag alone.
  RaiseEventFlag(event.IsControl() ? kControlClickFlag
                 : event.IsDoubleClick() ? kDoubleClickFlag
                                         : kClickFlag);
  const VPaneGuard self(this);
  // Pictures get the click first, and one they take goes no further.
  if (pictures_.MouseDown(*this, event)) return;
  if (!self.IsAlive()) return;
  SetClickAnchor(column, row);
  if (IsTaloArea()) SetCommandEnabled(kAcceptEntryCommand, IsFormulaTyping(), kCommandRedraw);
  // While a formula is being typed, a click adds a reference to it. Returning here keeps the edit
  // open and the current cell unchanged.
  if (IsFormulaTyping()) {
    PickReference(view, event);
    return;
  }
  // A click in the current cell keeps its edit open; a click elsewhere ends the edit first.
  if (!IsCurrentCell(column, row)) {
    EndEditing(false);
    if (!self.IsAlive()) return;
  }
  // A click that edits never goes on to select, even if the cell turns out not to be editable; the
  // area then only asks for focus.
  if (column >= 1 && row >= 1 && ClickEdits(event)) {
    RequestFocus();
    if (IsCellEditable(column, row)) {
      SetCurrentCell(column, row, false, kRedrawNow);
      EditCellAtClick(column, row, view, event);
    }
    return;
  }
  // Column 0 passes this test, but row 0 does not.
  if (!ClickSelects(event) || row == 0) return;
  RequestFocus();
  if (event.IsControl()) {
    SelectCell(column, row, kSelectReplace, -1, -1, true);
  } else {
    TrackSelection(view, event);
  }
  // Tracking runs until the mouse is released and may destroy the area, so this check must precede
  // the updates below.
  if (!self.IsAlive()) return;
  if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(true);
  UpdateCellNameBox(false);
  AfterMove(nullptr);
}

void SheetArea::PickReference(VCellsPane* view, VEventState& event) {
  const VPaneGuard self(this);
  int32_t anchorColumn = 0, anchorRow = 0, cornerColumn = 0, cornerRow = 0;
  {
    // The picked cells are copied out in this block, so the tracker is gone before the area is
    // checked and the text changed.
    ReferencePickTracker tracker(this, view, event);
    tracker.Track();
    anchorColumn = tracker.AnchorColumn();
    anchorRow = tracker.AnchorRow();
    cornerColumn = tracker.CornerColumn();
    cornerRow = tracker.CornerRow();
  }
  if (!self.IsAlive()) return;
  SheetFormulaBar* bar = GetFormulaField();
  // An editor in the cell takes precedence. Its new text is copied to the bar if the field is
  // shown, so both show the same formula.
  if (CellTextEditor* editor = GetActiveTextEditor()) {
    ReferencePickTracker::InsertReference(*this, *editor, anchorColumn, anchorRow, cornerColumn,
                                          cornerRow);
    if (bar != nullptr && bar->IsFieldShown()) {
      VUniHandleString text;
      editor->GetText(text, false);
      bar->ShowText(text);
    }
    return;
  }
  // Without an editor the formula is typed in the bar.
  auto* field = dynamic_cast<VTextEditPane*>(bar);
  // Also covers a missing bar, since casting null gives null; bar can therefore be used below.
  if (field == nullptr) return;
  ReferencePickTracker::InsertReference(*this, *field, anchorColumn, anchorRow, cornerColumn,
                                        cornerRow);
  VUniHandleString text;
  bar->GetFieldText(text);
  // With no editor in the cell, the bar's text is drawn there so that the cell follows the
  // formula.
  DrawValueInCurrentCell(text);
}
