#include <cstdint>
#include <vector>

#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollablePane.h"

namespace {

// What a child of a grid pane is to the dispatch.
enum class Slot { kCells, kColumnHeader, kRowHeader, kColumnBand, kOther };

Slot SlotOf(const VGridPane& pane, const VPane* child) {
  if (child == pane.GetScrolledPane()) return Slot::kCells;
  if (child == pane.ColumnHeaderView()) return Slot::kColumnHeader;
  if (child == pane.RowHeaderView()) return Slot::kRowHeader;
  if (child == pane.ColumnBandView()) return Slot::kColumnBand;
  return Slot::kOther;
}

// The children front to back, taken before any call out: a click may
// delete some of them or add others.
std::vector<VPaneGuard> FrontToBack(const VContainerPane& pane) {
  std::vector<VPaneGuard> guards;
  for (int32_t i = pane.CountChildren(); i >= 1; --i) guards.emplace_back(pane.GetChild(i));
  return guards;
}

// The child behind the guard while it lives, is still the pane's and the
// point (in the pane's coordinates) lies in it.
VPane* ChildUnder(const VPaneGuard& guard, const VContainerPane& pane, const VPoint& point,
                  bool clicksOnly) {
  VPane* child = guard.Get();
  if (child == nullptr || child->GetParent() != &pane) return nullptr;
  if (clicksOnly && !child->AcceptsClicks()) return nullptr;
  if (!child->IsVisible() || !child->ContainsPoint(point)) return nullptr;
  return child;
}

// The point moved from the parent's coordinates into the child's.
VEventState InChild(const VEventState& event, const VPane& child) {
  int32_t x = 0;
  int32_t y = 0;
  child.GetPosition(&x, &y);
  VEventState moved(event);
  moved.Offset(-x, -y);
  return moved;
}

// The point moved on into the child's content.
VEventState InContent(const VEventState& event, const VPane& child) {
  int32_t x = 0;
  int32_t y = 0;
  child.GetScrollPosition(&x, &y);
  VEventState moved(event);
  moved.Offset(x, y);
  return moved;
}

}  // namespace

bool VGridArea::InterceptCellsClick(VPane*, VEventState&) { return false; }
bool VGridArea::InterceptColumnHeaderClick(VPane*, VEventState&) { return false; }
bool VGridArea::InterceptRowHeaderClick(VPane*, VEventState&) { return false; }
bool VGridArea::InterceptColumnBandClick(VPane*, VEventState&) { return false; }

bool VGridArea::HandleClick(VEventState& event) {
  const VPaneGuard self(this);
  std::vector<VPaneGuard> panes;
  for (VGridPane* pane : panes_) panes.emplace_back(pane);
  for (const VPaneGuard& paneGuard : panes) {
    auto* pane = static_cast<VGridPane*>(paneGuard.Get());
    if (pane == nullptr || !IsPane(pane)) continue;
    const VEventState inPane = InChild(event, *pane);
    for (const VPaneGuard& childGuard : FrontToBack(*pane)) {
      VPane* child = ChildUnder(childGuard, *pane, inPane, true);
      if (child == nullptr) continue;
      VEventState inChild = InChild(inPane, *child);
      const bool handled = ClickPaneChild(*pane, *child, inChild);
      if (!self.IsAlive()) return handled;
      if (handled) return true;
    }
  }
  return ClickUnclaimed(event);
}

bool VGridArea::ClickPaneChild(VGridPane& pane, VPane& child, VEventState& event) {
  const Slot slot = SlotOf(pane, &child);
  if (slot == Slot::kOther || (slot != Slot::kCells && !child.IsScrollingPane())) {
    return child.HandleClick(event);
  }
  const VPaneGuard self(this);
  if (slot == Slot::kCells && !event.IsButtonUp() && !IsCurrentPane(&pane)) {
    SetCurrentPane(&pane);
    if (!self.IsAlive()) return false;
  }
  VEventState inContent = InContent(event, child);
  bool intercepted = false;
  switch (slot) {
    case Slot::kCells: intercepted = InterceptCellsClick(&child, inContent); break;
    case Slot::kColumnHeader: intercepted = InterceptColumnHeaderClick(&child, inContent); break;
    case Slot::kRowHeader: intercepted = InterceptRowHeaderClick(&child, inContent); break;
    case Slot::kColumnBand: intercepted = InterceptColumnBandClick(&child, inContent); break;
    case Slot::kOther: break;
  }
  if (!self.IsAlive() || intercepted) return false;
  return child.HandleClick(event);
}

bool VGridArea::ClickUnclaimed(VEventState& event) {
  // As the container does, except that a pane's children are not asked a
  // second time: an intercepted view would get its click after all.
  const VPaneGuard self(this);
  for (const VPaneGuard& childGuard : FrontToBack(*this)) {
    VPane* child = ChildUnder(childGuard, *this, event, true);
    if (child == nullptr) continue;
    int32_t x = 0;
    int32_t y = 0;
    child->GetPosition(&x, &y);
    event.Offset(-x, -y);
    const bool handled = IsPane(child) ? child->VPane::HandleClick(event) : child->HandleClick(event);
    // A true answer leaves the point in the child's coordinates.
    if (handled) return true;
    if (!self.IsAlive()) return false;
    event.Offset(x, y);
  }
  return VPane::HandleClick(event);
}

void VGridArea::CellUnderPoint(int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = 0;
  row = 0;
  const VEventState point(x, y, 0, false, false, false, false, false, 0, 0);
  for (VGridPane* pane : panes_) {
    const VEventState inPane = InChild(point, *pane);
    for (const VPaneGuard& childGuard : FrontToBack(*pane)) {
      VPane* child = ChildUnder(childGuard, *pane, inPane, false);
      if (child == nullptr) continue;
      const Slot slot = SlotOf(*pane, child);
      if (slot == Slot::kOther || !child->IsScrollingPane()) return;
      int32_t cx = 0;
      int32_t cy = 0;
      InContent(InChild(inPane, *child), *child).Get(&cx, &cy);
      switch (slot) {
        case Slot::kCells:
        case Slot::kColumnBand: CellAtPoint(cx, cy, column, row, true); break;
        case Slot::kColumnHeader: column = ColumnAtX(cx, true); break;
        case Slot::kRowHeader: row = RowAtY(cy, true); break;
        case Slot::kOther: break;
      }
      return;
    }
  }
}
