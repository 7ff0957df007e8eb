/*
 * Keeps an ordered list of child panes that it owns and passes drawing, hit tests, input and state
 * changes down through them, back to front for drawing and front to back for finding a pane under
 * a point. Points shift into a child's coordinates on the way down. Calls that may run foreign
 * code, such as activation, idling and clicks, walk a token snapshot and look each child up again
 * just before use, with a guard telling whether the container itself survived. The iterator
 * flattens the same tree into a list of its own.
 */
#include "panes/VContainerPane.h"

#include <algorithm>

#include "foundation/geometry/VPoint.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "platform/core/TokenRegistry.h"

namespace {

// A container with this appearance takes the look the port has when its Draw begins; any other
// value is used as the look itself.
constexpr int16_t kAppearanceAsParent = -2;

// The point less the child's position: the child's own coordinates.
VPoint IntoChild(const VPoint& point, const VPane& child) {
  int32_t px = 0;
  int32_t py = 0;
  point.Get(&px, &py);
  int32_t cx = 0;
  int32_t cy = 0;
  child.GetPosition(&cx, &cy);
  // Subtracting in 64 bits keeps a large point less a negative position from overflowing int32_t,
  // which would be undefined. A point at (60, 60) over a child at (50, 50) becomes (10, 10).
  return VPoint(static_cast<int32_t>(int64_t{px} - cx), static_cast<int32_t>(int64_t{py} - cy));
}

}  // namespace

VContainerPane::VContainerPane(VContainerPane* parent) : VPane(parent, nullptr) {}

VContainerPane::VContainerPane(VContainerPane* parent, const VRectShape* frame)
    : VPane(parent, frame) {}

VContainerPane::~VContainerPane() {
  // Each child leaves the list before it goes, so its own RemoveChild
  // finds nothing and the emptying is not disturbed.
  while (!children_.empty()) {
    VPane* child = children_.front();
    children_.erase(children_.begin());
    delete child;
  }
}

// A token can be looked up after its pane is gone, where a saved pointer would dangle. The tokens
// keep the list's back to front order.
std::vector<uint32_t> VContainerPane::ChildTokens() const {
  std::vector<uint32_t> tokens;
  tokens.reserve(children_.size());
  for (const VPane* child : children_) tokens.push_back(child->GetPaneToken());
  return tokens;
}

VPane* VContainerPane::LiveChild(uint32_t token) const {
  auto* child =
      static_cast<VPane*>(standin::Tokens().Resolve(token, standin::TokenKind::kPane));
  // The lookup alone is not enough: a child may still live but have moved to another parent, or
  // have left the list through TakeOff, which does not touch its parent pointer.
  if (!child || child->GetParent() != this || !HasChild(child)) return nullptr;
  return child;
}

bool VContainerPane::HasChild(const VPane* pane) const {
  return std::find(children_.begin(), children_.end(), pane) != children_.end();
}

VPane* VContainerPane::GetChild(int32_t index) const {
  // With three children, 1 gives children_[0] and 3 gives children_[2], while 0 and 4 give null.
  if (index < 1 || index > CountChildren()) return nullptr;
  return children_[static_cast<size_t>(index - 1)];
}

void VContainerPane::AddChild(VPane* pane) {
  // Refusing duplicates keeps a pane in the list once, so the destructor cannot delete it twice.
  if (!pane || HasChild(pane)) return;
  children_.push_back(pane);
}

void VContainerPane::RemoveChild(VPane* pane) { TakeOff(pane); }

// Compares pointers without reading through them and deletes nothing, so a null or unlisted pane
// leaves the list as it is.
void VContainerPane::TakeOff(VPane* pane) {
  const auto found = std::find(children_.begin(), children_.end(), pane);
  if (found != children_.end()) children_.erase(found);
}

void VContainerPane::UpdateOrigin(bool parentScrolls) {
  VPane::UpdateOrigin(parentScrolls);
  // The children hear whether this pane scrolls, not the flag this pane was given by its own
  // parent.
  const bool scrolls = IsScrollingPane();
  for (VPane* child : children_) child->UpdateOrigin(scrolls);
}

VPane* VContainerPane::FindPaneAt(const VPoint& point) {
  if (!IsVisible()) return nullptr;
  // The last child lies in front, so the walk runs backwards and the first answer wins. Children
  // are asked without a bounds test here; this pane's own answer counts once they have all
  // declined.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VPane* child = *it;
    if (!child->IsVisible()) continue;
    if (VPane* found = child->FindPaneAt(IntoChild(point, *child))) return found;
  }
  return VPane::FindPaneAt(point);
}

VPane* VContainerPane::FindDropTarget(const VPoint& point, const VDragTypeList* offered,
                                      int32_t kind) {
  if (IsHidden() || !IsShown()) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VPane* child = *it;
    if (!child->IsVisible()) continue;
    if (VPane* found = child->FindDropTarget(IntoChild(point, *child), offered, kind)) {
      return found;
    }
  }
  return VPane::FindDropTarget(point, offered, kind);
}

VPane* VContainerPane::FindTarget(const VPoint& point, bool clickableOnly) {
  if (IsHidden() || !IsShown()) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VPane* child = *it;
    // ContainsPoint takes the point in this pane's coordinates, so it must run before IntoChild
    // shifts it.
    if (!child->IsVisible() || !child->ContainsPoint(point)) continue;
    if (VPane* found = child->FindTarget(IntoChild(point, *child), clickableOnly)) return found;
  }
  // A child that refuses clicks gives null and the search goes on behind it, ending at this
  // container. The container does not test the point against its own box; a parent container has
  // done that before asking.
  if (clickableOnly && !AcceptsClicks()) return nullptr;
  return this;
}

void VContainerPane::Close() {
  VPaneGuard self(this);
  // Reads the front afresh each round instead of a snapshot, so children added while others close
  // are closed too.
  while (!children_.empty()) {
    VPane* child = children_.front();
    VPaneGuard guard(child);
    child->Close();
    // This test comes before the loop condition, which would read the list of a deleted container.
    if (!self.IsAlive()) return;
    // A child that went during its own Close has left the list already.
    if (!guard.IsAlive()) continue;
    // Off the list before the delete, so no dangling pointer stays in it while the child's
    // destructor runs.
    TakeOff(child);
    delete child;
    if (!self.IsAlive()) return;
  }
  VPane::Close();
}

void VContainerPane::Activate(bool active) {
  VPaneGuard self(this);
  OnActivate(active);
  if (!self.IsAlive()) return;
  // The snapshot is taken after OnActivate, so children it adds are included; those added by a
  // later child's Activate are not.
  for (const uint32_t token : ChildTokens()) {
    VPane* child = LiveChild(token);
    if (!child) continue;
    child->Activate(active);
    if (!self.IsAlive()) return;
  }
}

void VContainerPane::Draw(VGraphicsPort* port) {
  // Leaves before SaveClip, so each saved clip meets its RestoreClip below.
  if (IsHidden() || !IsShown() || !port->IsPaneVisible(*this)) return;
  const int32_t look =
      GetAppearance() == kAppearanceAsParent ? port->GetLookIndex() : GetAppearance();
  port->SaveClip(false);
  port->ClipToPane(*this, nullptr, true);
  port->SetLookIndex(look);
  DrawContent(port);
  for (const uint32_t token : ChildTokens()) {
    VPane* child = LiveChild(token);
    if (!child || !child->IsVisible()) continue;
    int32_t cx = 0;
    int32_t cy = 0;
    child->GetPosition(&cx, &cy);
    port->PushOrigin(cx, cy);
    // Set again for each child, because a child with its own look leaves that look on the port.
    // Without this, a sibling drawn after it would inherit the wrong one.
    port->SetLookIndex(look);
    child->Draw(port);
    port->PopOrigin();
  }
  port->SetLookIndex(look);
  port->RestoreClip();
}

void VContainerPane::IdleTree(bool mouseDown) {
  if (IsHidden() || !IsShown()) return;
  VPaneGuard self(this);
  // The container idles before its children, and Idle may delete it, hence the test before the
  // list is read.
  Idle(mouseDown);
  if (!self.IsAlive()) return;
  for (const uint32_t token : ChildTokens()) {
    VPane* child = LiveChild(token);
    if (!child) continue;
    child->IdleTree(mouseDown);
    if (!self.IsAlive()) return;
  }
}

bool VContainerPane::HandleClick(VEventState& event) {
  VPaneGuard self(this);
  const std::vector<uint32_t> tokens = ChildTokens();
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    VPane* child = LiveChild(*it);
    if (!child || !child->AcceptsClicks() || !child->IsVisible() || !child->ContainsPoint(event)) {
      continue;
    }
    int32_t cx = 0;
    int32_t cy = 0;
    child->GetPosition(&cx, &cy);
    // The event itself is shifted, not a copy, so a refused click has to be shifted back before
    // the next sibling is tested.
    event.Offset(-cx, -cy);
    // A true answer leaves the point in the child's coordinates.
    if (child->HandleClick(event)) return true;
    if (!self.IsAlive()) return false;
    // Uses the position saved before the call, so the point returns to its place even when the
    // child moved itself meanwhile.
    event.Offset(cx, cy);
  }
  return VPane::HandleClick(event);
}

void VContainerPane::HandleMouseWheel(VEventState& event) {
  if (!GiveWheelToChild(event)) MouseWheel(event);
}

bool VContainerPane::GiveWheelToChild(VEventState& event) {
  // The live list is enough here: the method returns right after the child's call and reads
  // nothing of this container again. Panes behind that child are not asked, whatever it does with
  // the wheel.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VPane* child = *it;
    if (!child->IsVisible() || !child->ContainsPoint(event)) continue;
    int32_t cx = 0;
    int32_t cy = 0;
    child->GetPosition(&cx, &cy);
    event.Offset(-cx, -cy);
    child->HandleMouseWheel(event);
    return true;
  }
  return false;
}

bool VContainerPane::FocusHoldsClick(VPane* focus, bool canHold, int32_t h, int32_t v) {
  if (canHold) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    focus->GetOrigin(&x, &y);
    focus->GetSize(&width, &height);
    // The right and bottom edges are outside: a pane at x 10 with width 100 holds 10 to 109.
    if (h >= x && h < x + width && v >= y && v < y + height) return false;
  }
  const VPaneGuard self(this);
  const bool gives = focus->CanLoseFocus();
  return !self.IsAlive() || !gives;
}

VPane* VContainerPane::Clone(VContainerPane* newParent, intptr_t argument) {
  // A subclass that does not override Clone is copied as a plain VContainerPane.
  auto* pane = new VContainerPane(newParent);
  pane->CopyFrom(newParent, this, argument);
  return pane;
}

void VContainerPane::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  VPaneGuard self(this);
  VPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  auto* container = dynamic_cast<VContainerPane*>(source);
  if (!container) return;
  // Clones join this list at its end; the source's list as it is now.
  for (VPane* child : std::vector<VPane*>(container->children_)) {
    // The result can be dropped, since constructing a pane with a parent already puts it in that
    // parent's list.
    child->Clone(this, argument);
    if (!self.IsAlive()) return;
  }
}

void VContainerPane::SetHidden(bool hidden) {
  VPane::SetHidden(hidden);
  for (VPane* child : children_) child->SetHidden(hidden);
}

void VContainerPane::SetLayoutVisible(bool visible) {
  VPane::SetLayoutVisible(visible);
  for (VPane* child : children_) child->SetLayoutVisible(visible);
}

void VContainerPane::SubtractFrontSiblings(const VPane* child, VRegionShape* region) const {
  if (region->IsEmpty()) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Starts just past the child, as panes before it lie behind and cover nothing of it. An unlisted
  // child has left the region untouched above.
  for (++it; it != children_.end(); ++it) {
    const VPane* sibling = *it;
    if (!sibling->IsVisible()) continue;
    int32_t ox = 0;
    int32_t oy = 0;
    sibling->GetOrigin(&ox, &oy);
    int32_t width = 0;
    int32_t height = 0;
    sibling->GetSize(&width, &height);
    region->DiffRect(VRectShape(ox, oy, width, height));
    if (region->IsEmpty()) return;
  }
}

int32_t ComparePanesByPosition(const VPane* a, const VPane* b) {
  int32_t ax = 0;
  int32_t ay = 0;
  int32_t bx = 0;
  int32_t by = 0;
  a->GetPosition(&ax, &ay);
  b->GetPosition(&bx, &by);
  // Comparing instead of subtracting avoids overflow. Position is relative to the parent, so the
  // order is meaningful among siblings.
  if (ay != by) return ay < by ? -1 : 1;
  if (ax != bx) return ax < bx ? -1 : 1;
  return 0;
}

// --- VPaneIterator ---------------------------------------------------------------

VPaneIterator::VPaneIterator(VContainerPane* container, bool recurse)
    : container_(container), recurse_(recurse) {}

VPaneIterator::~VPaneIterator() = default;

bool VPaneIterator::Accept(VPane*) { return true; }

void VPaneIterator::Collect(VContainerPane* container) {
  for (int32_t i = 1; i <= container->CountChildren(); ++i) {
    VPane* child = container->GetChild(i);
    if (Accept(child)) order_.push_back(child);
    // Runs whether or not Accept took the child, so a refused container still has its subtree
    // visited.
    if (!recurse_) continue;
    auto* inner = dynamic_cast<VContainerPane*>(child);
    if (inner && inner->CountChildren() > 0) Collect(inner);
  }
}

// Collects anew each time, so changes to the tree show up after the next First or Last. Collecting
// here, not in the constructor, lets a subclass's Accept be called.
VPane* VPaneIterator::First() {
  order_.clear();
  if (container_) Collect(container_);
  position_ = order_.empty() ? -1 : 0;
  current_ = order_.empty() ? nullptr : order_.front();
  return current_;
}

VPane* VPaneIterator::Last() {
  order_.clear();
  if (container_) Collect(container_);
  // An empty walk gives 0 - 1 = -1, the position before the start.
  position_ = static_cast<int32_t>(order_.size()) - 1;
  current_ = order_.empty() ? nullptr : order_.back();
  return current_;
}

VPane* VPaneIterator::Next() {
  // Lets a fresh iterator begin with Next. After Previous has run off the front the list is still
  // filled, and Next gives index 0 again.
  if (position_ < 0 && order_.empty()) return First();
  if (position_ + 1 >= static_cast<int32_t>(order_.size())) {
    // Parks one past the end: with three panes the position becomes 3, and Previous then reads
    // index 2, the last pane.
    position_ = static_cast<int32_t>(order_.size());
    current_ = nullptr;
    return nullptr;
  }
  current_ = order_[static_cast<size_t>(++position_)];
  return current_;
}

VPane* VPaneIterator::Previous() {
  // A fresh iterator also lands here, so Previous gives null without collecting anything.
  if (position_ <= 0) {
    position_ = -1;
    current_ = nullptr;
    return nullptr;
  }
  current_ = order_[static_cast<size_t>(--position_)];
  return current_;
}
