// The dock host's layout: the status bar across the bottom, then the bars
// of each edge in list order, each kept reachable and moved off the bars
// before it, then the content pane in what is left.
#include <algorithm>
#include <vector>

#include "panes/VNativeWindow.h"
#include "panes/VStatusBar.h"
#include "plugin/VDockHost.h"
#include "plugin/VToolbar.h"

namespace {

// A bar overlapping an earlier one by less than this is pushed along; by
// more it starts a new row (or column).
constexpr int32_t kPushAlong = 16;
// Every bar keeps this much inside the host.
constexpr int32_t kReachable = 30;
// The corner a native window's size box takes.
constexpr int32_t kSizeBoxAllowance = 17;

struct Box {
  int32_t x, y, w, h;
};

Box BoxOf(const VPane* pane) {
  Box box{};
  pane->GetPosition(&box.x, &box.y);
  pane->GetSize(&box.w, &box.h);
  return box;
}

/// Closed rectangles: touching edges overlap.
bool Overlap(const Box& a, const Box& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

void MoveBar(VToolbar* bar, int32_t x, int32_t y) { bar->MoveTo(x, y, kRedrawLater); }

/// Moves the bar off each earlier bar it overlaps, in list order, each
/// comparison with the place the previous one gave: along the row (or
/// column) when the overlap is small, else into the next one. `alongX`
/// says which way the bars run; `next` gives the next row's (or column's)
/// coordinate from the earlier bar.
template <typename NextRow>
void MoveOffEarlier(VToolbar* bar, const std::vector<VToolbar*>& earlier, bool alongX,
                    NextRow next) {
  for (const VToolbar* other : earlier) {
    const Box before = BoxOf(other);
    const Box box = BoxOf(bar);
    if (!Overlap(before, box)) continue;
    const int32_t overlap = alongX ? before.x + before.w - box.x : before.y + before.h - box.y;
    if (overlap < kPushAlong) {
      if (alongX) {
        MoveBar(bar, before.x + before.w + 1, box.y);
      } else {
        MoveBar(bar, box.x, before.y + before.h + 1);
      }
    } else if (alongX) {
      MoveBar(bar, box.x, next(before, box));
    } else {
      MoveBar(bar, next(before, box), box.y);
    }
  }
}

/// The w - 30 rule along a row: x at most w - 30, and 0 when that is not
/// positive; then never negative.
int32_t KeepInRow(int32_t x, int32_t width) {
  if (x > width - kReachable) x = width - kReachable > 0 ? width - kReachable : 0;
  return std::max(x, 0);
}

}  // namespace

void VDockHost::Layout() {
  if (!IsVisible()) {
    layoutPending_ = true;
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const auto* window = dynamic_cast<const VNativeWindow*>(GetWindow());
  int32_t allowance = window != nullptr && window->IsResizable() ? kSizeBoxAllowance : 0;
  statusHeight_ = 0;
  topMargin_ = 0;
  bottomMargin_ = 0;
  leftMargin_ = 0;
  rightMargin_ = 0;

  if (statusBar_ != nullptr && statusBar_->IsVisible()) {
    const Box box = BoxOf(statusBar_);
    statusHeight_ = box.h;
    statusBar_->MoveTo(0, height - box.h, kRedrawLater);
    statusBar_->SetSize(width, box.h, kRedrawLater);
    // The status bar takes the size box's corner.
    allowance = 0;
  }
  LayOutTop(width);
  LayOutBottom(width, height, allowance);
  LayOutLeft(height);
  LayOutRight(width, height, allowance);
  OrderChildren();
  layoutDeferred_ = false;
  PlaceContentPane();
  Invalidate(kRedrawLater);
}

void VDockHost::LayOutTop(int32_t width) {
  std::vector<VToolbar*> placed;
  int32_t row = 0;
  for (VToolbar* bar : top_) {
    if (!bar->IsVisible()) continue;
    MoveBar(bar, BoxOf(bar).x, row);
    MoveBar(bar, KeepInRow(BoxOf(bar).x, width), row);
    MoveOffEarlier(bar, placed, true,
                   [](const Box& before, const Box&) { return before.y + before.h; });
    const Box box = BoxOf(bar);
    topMargin_ = std::max(topMargin_, box.y + box.h);
    row = std::max(row, box.y);
    placed.push_back(bar);
  }
}

void VDockHost::LayOutBottom(int32_t width, int32_t height, int32_t allowance) {
  std::vector<VToolbar*> placed;
  int32_t offset = statusHeight_;
  bottomMargin_ = statusHeight_;
  for (VToolbar* bar : bottom_) {
    if (!bar->IsVisible()) continue;
    Box box = BoxOf(bar);
    MoveBar(bar, box.x, height - offset - box.h);
    box = BoxOf(bar);
    int32_t x = box.x;
    if (allowance != 0) {
      // The size box's corner, not the 30 pixels, limits a bottom bar.
      if (x + box.w > width - allowance) x = width - box.w - allowance;
      x = std::max(x, 0);
    } else {
      x = KeepInRow(x, width);
    }
    MoveBar(bar, x, box.y);
    MoveOffEarlier(bar, placed, true,
                   [](const Box& before, const Box& moved) { return before.y - moved.h; });
    box = BoxOf(bar);
    bottomMargin_ = std::max(bottomMargin_, height - box.y);
    offset = std::max(offset, height - box.y - box.h);
    placed.push_back(bar);
  }
}

void VDockHost::LayOutLeft(int32_t height) {
  std::vector<VToolbar*> placed;
  int32_t column = 0;
  for (VToolbar* bar : left_) {
    if (!bar->IsVisible()) continue;
    MoveBar(bar, column, BoxOf(bar).y);
    int32_t y = BoxOf(bar).y;
    // No lower bound here: the top margin's rule comes after and wins.
    if (y > height - bottomMargin_ - kReachable) y = height - bottomMargin_ - kReachable;
    if (y < topMargin_) y = topMargin_;
    MoveBar(bar, column, y);
    MoveOffEarlier(bar, placed, false,
                   [](const Box& before, const Box&) { return before.x + before.w; });
    const Box box = BoxOf(bar);
    leftMargin_ = std::max(leftMargin_, box.x + box.w);
    column = std::max(column, box.x);
    placed.push_back(bar);
  }
}

void VDockHost::LayOutRight(int32_t width, int32_t height, int32_t allowance) {
  std::vector<VToolbar*> placed;
  int32_t offset = 0;
  for (VToolbar* bar : right_) {
    if (!bar->IsVisible()) continue;
    Box box = BoxOf(bar);
    MoveBar(bar, width - offset - box.w, box.y);
    box = BoxOf(bar);
    int32_t y = box.y;
    // Only while nothing is docked at the bottom does the size box limit
    // a right bar.
    if (allowance != 0 && bottomMargin_ == 0 && y + box.h > height - allowance) {
      y = height - allowance - box.h;
    }
    if (y > height - bottomMargin_ - kReachable) y = height - bottomMargin_ - kReachable;
    if (y < topMargin_) y = topMargin_;
    MoveBar(bar, box.x, y);
    MoveOffEarlier(bar, placed, false,
                   [](const Box& before, const Box& moved) { return before.x - moved.w; });
    box = BoxOf(bar);
    rightMargin_ = std::max(rightMargin_, width - box.x);
    offset = std::max(offset, width - box.x - box.w);
    placed.push_back(bar);
  }
}

void VDockHost::OrderChildren() {
  // Drawing and hit-testing follow this order; the floating bars keep
  // their places.
  for (const std::vector<VToolbar*>* list : {&left_, &right_, &top_, &bottom_}) {
    for (VToolbar* bar : *list) {
      VContainerPane::RemoveChild(bar);
      VContainerPane::AddChild(bar);
    }
  }
  if (statusBar_ != nullptr) {
    VContainerPane::RemoveChild(statusBar_);
    VContainerPane::AddChild(statusBar_);
  }
}
