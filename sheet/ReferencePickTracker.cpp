/*
 * Lets a drag over the cells pick a block, shown inverted, and turns such a block into formula
 * text. The constructor inverts the clicked cell; each move to another cell inverts the old block
 * back and then the new one. Inverting twice restores the screen, so every later change of the
 * corner must sit between two InvertBlock calls, and EndTracking makes the last one.
 * BuildReference and InsertReference are static: the caller passes them the four cell numbers.
 */
#include "sheet/ReferencePickTracker.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "foundation/geometry/VPoint.h"
#include "foundation/strings/VUniStr.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaTables.h"
#include "grid/ColumnLetters.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "panes/VEventState.h"
#include "panes/VTextEditPane.h"
#include "sheet/SheetArea.h"

namespace {

// The function a block typed after "=" alone goes into.
constexpr int16_t kBlockFunction = 17;
// Before this caret position there is no operand the reference could
// follow.
constexpr int32_t kFirstJoinedPosition = 3;

// The characters after which a reference stands as an operand of its own.
constexpr std::u16string_view kOperandStarts = u"#%&(*+-/:;<=>\\^|~\u00AC\u00F7\u2260";

void AppendCell(VString& out, int32_t column, int32_t row) {
  VUniStr31 letters;
  ColumnLetters(letters, column);
  out.Append(letters);
  out.AppendNumber(row, 0);
}

}  // namespace

ReferencePickTracker::ReferencePickTracker(SheetArea* area, VCellsPane* view,
                                           const VEventState& event)
    : VDragTracker(area, view->ContentEventIn(*area, event)), area_(area), view_(view) {
  SetAutoScrollPane(view, false, false);
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  area->CellAtPointClamped(x, y, anchorColumn_, anchorRow_, true);
  // The corner must equal the anchor before the first InvertBlock, or the block would stretch from
  // the zero defaults.
  cornerColumn_ = anchorColumn_;
  cornerRow_ = anchorRow_;
  InvertBlock();
}

ReferencePickTracker::~ReferencePickTracker() = default;

bool ReferencePickTracker::KeepsTracking() const {
  return GetSource() != nullptr && view_.IsAlive();
}

void ReferencePickTracker::GetBlock(VCellRange& range) const {
  // The drag may run up or left, so each axis is ordered by itself: anchor (3, 5) and corner (2,
  // 7) give columns 2 to 3, rows 5 to 7.
  range = VCellRange(std::min(anchorColumn_, cornerColumn_), std::min(anchorRow_, cornerRow_),
                     std::max(anchorColumn_, cornerColumn_), std::max(anchorRow_, cornerRow_));
}

void ReferencePickTracker::InvertBlock() {
  // The bare area_ pointer may be used only while the source lives. The view is not asked about,
  // so the block can still be inverted back when just the view is gone.
  if (GetSource() == nullptr) return;
  VCellRange range;
  GetBlock(range);
  area_->InvertRangeInPanes(range);
}

bool ReferencePickTracker::MouseInView(int32_t* x, int32_t* y) const {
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
  int32_t sx = 0;
  int32_t sy = 0;
  view->GetScrollPosition(&sx, &sy);
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  view->GetImageSize(&imageWidth, &imageHeight);
  // Compared in 64 bits: a point that passes lies between int32_t bounds, so the casts below lose
  // nothing. On false x and y stay unset.
  if (vx < sx || vy < sy || vx > imageWidth || vy > imageHeight) return false;
  *x = static_cast<int32_t>(vx);
  *y = static_cast<int32_t>(vy);
  return true;
}

void ReferencePickTracker::BeginTracking(VGraphicsPort*) {}

void ReferencePickTracker::TrackMove(VGraphicsPort*, VPane*, VPane*, int32_t, int32_t) {
  if (!KeepsTracking()) return;
  int32_t x = 0;
  int32_t y = 0;
  if (!MouseInView(&x, &y)) return;
  int32_t column = 0;
  int32_t row = 0;
  area_->CellAtPointClamped(x, y, column, row, true);
  if (column == cornerColumn_ && row == cornerRow_) return;
  InvertBlock();
  cornerColumn_ = column;
  cornerRow_ = row;
  InvertBlock();
}

void ReferencePickTracker::EndTracking(VGraphicsPort*, VPane*) { InvertBlock(); }

void ReferencePickTracker::DrawFeedback(VGraphicsPort*, bool) {}

void ReferencePickTracker::AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) {
  // The inversion is off while the content moves; the second call inverts the cells at their new
  // place.
  InvertBlock();
  VDragTracker::AutoScroll(port, dx, dy);
  InvertBlock();
}

void ReferencePickTracker::BuildReference(VString& out, SheetArea& area, VTextEditPane& editor,
                                          int32_t anchorColumn, int32_t anchorRow,
                                          int32_t cornerColumn, int32_t cornerRow) {
  out.SetEmpty(false);
  const bool block = anchorColumn != cornerColumn || anchorRow != cornerRow;
  const int32_t caret = editor.GetSelectionStart();
  bool function = false;
  if (caret >= kFirstJoinedPosition) {
    // At position 3 in "=A1" the character "1" is not in the list, so B2 goes in as "+B2"; at 4 in
    // "=A1*" the "*" is, and plain "B2" goes in.
    if (kOperandStarts.find(editor.GetCharAt(caret)) == std::u16string_view::npos)
      out.AppendUniChar(u'+');
  } else if (block && editor.GetLength(false) == 1 && editor.GetCharAt(1) == u'=') {
    const FormulaFunctionList* list = area.IsTaloArea() ? gTaloFunctionList : gLumoFunctionList;
    VUniStr255 name;
    // The length test keeps SetLength from getting -1. Without a list, item or name the block goes
    // in bare, with no ")" after it.
    if (list != nullptr && list->GetItem(kBlockFunction, name) && name.GetLength() > 0) {
      // Its argument list "()" loses the ")", which comes after the block.
      name.SetLength(name.GetLength() - 1);
      out.Append(name);
      function = true;
    }
  }
  AppendCell(out, anchorColumn, anchorRow);
  if (block) {
    out.AppendUniChar(u':');
    AppendCell(out, cornerColumn, cornerRow);
  }
  if (function) out.AppendUniChar(u')');
}

void ReferencePickTracker::InsertReference(SheetArea& area, VTextEditPane& editor,
                                           int32_t anchorColumn, int32_t anchorRow,
                                           int32_t cornerColumn, int32_t cornerRow) {
  VUniStr255 reference;
  // Built first, since the text depends on the caret and characters that SetText then changes.
  BuildReference(reference, area, editor, anchorColumn, anchorRow, cornerColumn, cornerRow);
  editor.SetText(reference, false);
  editor.SetModified(true);
}
