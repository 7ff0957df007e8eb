/*
 * Pairs a column of checks with a column of texts and flips a check on a click or on Space. The
 * check source is fetched from its column each time, so both ways of flipping work on the source
 * last given to SetSources.
 */
#include "panes/VCheckListPane.h"

#include <algorithm>
#include <limits>

#include "foundation/arrays/VValueArray.h"
#include "panes/VKeyStroke.h"

namespace {

constexpr int32_t kCheckColumn = 1;
constexpr int32_t kFirstRow = 1;

void FlipCheck(VValueArray* checks, int32_t row) {
  // Rows count from 1, and callers make sure the row exists.
  checks->SetBoolean(!checks->GetBoolean(row), row);
}

}  // namespace

VCheckListPane::VCheckListPane(VScrollerPane* scroller, int32_t selectMessage,
                               int32_t activateMessage)
    : VColumnListPane(scroller, selectMessage, activateMessage) {}

void VCheckListPane::SetSources(VValueArray* checks, VValueArray* texts) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  BeginUpdate();
  RemoveAllColumns();
  AddColumn(checks, kCheckColumnWidth, false);
  // A pane narrower than the check column leaves the text column at 0.
  const int32_t textWidth = std::clamp<int32_t>(width - kCheckColumnWidth, 0, std::numeric_limits<int16_t>::max());
  AddColumn(texts, static_cast<int16_t>(textWidth), true);
  EndUpdate();
}

bool VCheckListPane::ClickCell(VValueArray* source, int32_t row, VValueArray*, int32_t) {
  VValueArray* checks = GetColumnSource(kCheckColumn);
  // Clicks in the text column are not handled here.
  if (source == nullptr || source != checks) return false;
  // Below the last check there is nothing to flip.
  if (row < kFirstRow || row > checks->Count()) return false;
  FlipCheck(checks, row);
  return true;
}

int32_t VCheckListPane::KeyDown(VKeyStroke& key) {
  if (key.GetKeyCode() != kKeyCodeSpace) return VColumnListPane::KeyDown(key);
  VValueArray* checks = GetColumnSource(kCheckColumn);
  // A current row below 1 means none is chosen, so nothing is flipped.
  if (checks != nullptr && checks->GetCurrent() >= kFirstRow) {
    FlipCheck(checks, checks->GetCurrent());
  }
  ShowChange(checks);
  return kKeyHandled;
}
