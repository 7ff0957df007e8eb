/*
 * Builds a bar from a resource template, arranges its items in a left and a right group, and swaps
 * the left group for a progress indicator on request. The constructor reads the template and sets
 * the height, while SetSize and the progress methods run LayoutItems to place the items. The group
 * lists hold plain pointers to child panes, so RemoveChild has to clear a departing pane from each
 * of them. SaveToResource finds the template again through the tag that the constructor set.
 */
#include "panes/VStatusBar.h"

#include <algorithm>
#include <vector>

#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/BarItems.h"
#include "panes/VControl.h"
#include "panes/VProgressIndicator.h"

namespace {

// 'XBAR' after the swap on load; the status bar reads only its flag and
// its items.
constexpr int32_t kFlagsOffset = 1;
constexpr int32_t kCountOffset = 42;
constexpr int32_t kItemsOffset = 44;
constexpr uint8_t kVisibleFlag = 0x80;

// Without a template the bar is as high as an item of 21 pixels.
constexpr int32_t kTallestWithoutTemplate = 21;
constexpr int32_t kHeightOverItems = 5;
constexpr int32_t kItemTop = 3;
constexpr int32_t kMargin = 4;
constexpr int32_t kGrowBoxMargin = 20;
constexpr int32_t kTopLineColor = 21;

// Keeps the order of the remaining panes, on which the layout depends, and does nothing when the
// pane is not in the list.
void Drop(std::vector<VPane*>& list, const VPane* pane) {
  list.erase(std::remove(list.begin(), list.end(), pane), list.end());
}

}  // namespace

VStatusBar::VStatusBar(VContainerPane* parent) : VContainerPane(parent) {}

VStatusBar::VStatusBar(VContainerPane* dockHost, VGraphicsPort* port, VResourceFile* file,
                       int16_t id)
    : VContainerPane(dockHost) {
  SetTag(id);
  int32_t tallest = 0;
  if (!ReadTemplate(port, file, id, &tallest)) tallest = kTallestWithoutTemplate;
  int32_t width = 0;
  int32_t height = 0;
  if (dockHost != nullptr) dockHost->GetSize(&width, &height);
  // Names the base method to skip the override's layout, so the items are not placed until a later
  // SetSize or LayoutItems. A template that yields no items leaves tallest at 0 and the bar 5
  // high; only a failed read uses 21 + 5 = 26.
  VContainerPane::SetSize(width, tallest + kHeightOverItems, kRedrawLater);
}

bool VStatusBar::ReadTemplate(VGraphicsPort* port, VResourceFile* file, int16_t id,
                              int32_t* tallest) {
  std::vector<uint8_t> data;
  if (!CopyResourceData(file, kTemplateType, id, &data)) return false;
  const auto size = static_cast<int32_t>(data.size());
  // Guards the fixed reads: 44 bytes cover the flag at 1 and the two-byte count at 42.
  if (size < kItemsOffset) return false;
  const int32_t count =
      ClampEntryCount(LoadNative<int16_t>(data.data() + kCountOffset), size, kItemsOffset,
                      kBarItemEntrySize);
  // Turns true at the first tab item and never back, so further tabs change nothing.
  bool right = false;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* entry = data.data() + kItemsOffset + k * kBarItemEntrySize;
    const auto type = LoadNative<uint32_t>(entry);
    const auto itemId = LoadNative<int16_t>(entry + 4);
    if (type == kBarItemTab) {
      right = true;
      continue;
    }
    // Groups and the two choice menus are the tool bars' own.
    if (type == kBarItemGroup || type == kBarItemListChoice || type == kBarItemPatternChoice) {
      continue;
    }
    VPane* item = MakeBarItem(this, port, file, type, itemId);
    if (item == nullptr) continue;
    (right ? right_ : left_).push_back(item);
    *tallest = std::max(*tallest, ItemHeight(item));
  }
  Show((data[kFlagsOffset] & kVisibleFlag) != 0);
  return true;
}

// --- Layout --------------------------------------------------------------------------

void VStatusBar::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  VContainerPane::SetSize(width, height, kRedrawNone);
  LayoutItems();
  Invalidate(redrawMode);
}

void VStatusBar::LayoutItems() {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // The free right edge, moving left as right items are placed. In a bar 300 wide away from the
  // corner it starts at 296; an item 50 wide goes to x 246, and the next must end by 242.
  int32_t limit = width - (IsAtGrowBoxCorner() ? kGrowBoxMargin : kMargin);
  int32_t tallest = 0;
  for (const VPane* item : left_) tallest = std::max(tallest, ItemHeight(item));
  for (const VPane* item : right_) tallest = std::max(tallest, ItemHeight(item));

  for (VPane* item : right_) {
    limit -= ItemWidth(item);
    // Stopping here leaves limit below 4, so the left loop, which starts at x 4, places nothing
    // either.
    if (limit < kMargin) break;
    item->MoveTo(limit, kItemTop + (tallest - ItemHeight(item)) / 2, kRedrawLater);
    limit -= kMargin;
  }
  int32_t x = kMargin;
  for (VPane* item : left_) {
    const int32_t itemWidth = ItemWidth(item);
    if (x + itemWidth > limit) break;
    // With a tallest item of 21, one 15 high lands at y 3 + 6 / 2 = 6.
    item->MoveTo(x, kItemTop + (tallest - ItemHeight(item)) / 2, kRedrawLater);
    x += itemWidth + kMargin;
  }
}

// --- Drawing and clicks ----------------------------------------------------------------

void VStatusBar::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  DrawLookPart(port, kElementBackground, kStateOff, nullptr, nullptr, 0);
  port->SetLineColor(kTopLineColor);
  // Runs one pixel past both sides so that the line spans the full width.
  port->DrawLine(-1, 0, width + 1, 0);
}

bool VStatusBar::HandleClick(VEventState&) { return true; }

void VStatusBar::RemoveChild(VPane* pane) {
  // After this call the pane is only compared by address, never used. Clearing progress_ below
  // makes later AdvanceProgress and HideProgress calls do nothing.
  VContainerPane::RemoveChild(pane);
  Drop(left_, pane);
  Drop(right_, pane);
  Drop(hiddenForProgress_, pane);
  if (pane == progress_) progress_ = nullptr;
}

void VStatusBar::SetDrawMode(int32_t mode) {
  drawMode_ = static_cast<uint8_t>(mode);
  for (const std::vector<VPane*>* group : {&right_, &left_}) {
    for (VPane* item : *group) {
      // The groups can hold panes that are not controls; the IsControl test is what makes the cast
      // valid.
      if (item->IsControl()) static_cast<VControl*>(item)->SetDrawMode(mode);
    }
  }
}

// --- Progress ------------------------------------------------------------------------

void VStatusBar::ShowProgress(VResourceFile* file, int16_t listId, int16_t index, int32_t total) {
  // Must come before the loop: it shows the left items again, and the loop records only items that
  // are shown. With the old indicator still up they would be passed over and not restored later.
  HideProgress();
  hiddenForProgress_.clear();
  for (VPane* item : left_) {
    if (!item->IsShown()) continue;
    hiddenForProgress_.push_back(item);
    item->Show(false);
  }
  VGraphicsPort* port = GetPort();
  progress_ = new VProgressIndicator(this, port, file, listId, index, total);
  if (port != nullptr) Flush();
  // In front of the hidden items, so that the layout puts the indicator at x 4.
  left_.insert(left_.begin(), progress_);
  LayoutItems();
}

void VStatusBar::AdvanceProgress(int32_t delta) {
  if (progress_ != nullptr) progress_->Advance(delta);
}

void VStatusBar::HideProgress() {
  if (progress_ == nullptr) return;
  progress_->SetComplete();
  // Only what the indicator hid: an item the window hid stays hidden.
  const std::vector<VPane*> hidden = std::move(hiddenForProgress_);
  hiddenForProgress_.clear();
  for (VPane* item : hidden) item->Show(true);
  VProgressIndicator* indicator = progress_;
  // The pointer and the group entry go before the delete, so nothing in the bar refers to the
  // indicator while it is destroyed.
  progress_ = nullptr;
  Drop(left_, indicator);
  delete indicator;
  LayoutItems();
  Invalidate(kRedrawLater);
}

// --- Saving --------------------------------------------------------------------------

void VStatusBar::SaveToResource(VResourceFile* file) {
  if (file == nullptr) return;
  const ResHandle resource = file->GetResource(kTemplateType, static_cast<int16_t>(GetTag()), nullptr);
  if (resource == kNoResHandle) return;
  // The flag is the second byte, so the data must be at least 2 bytes long.
  if (file->GetDataSize(resource) > kFlagsOffset) {
    if (auto* data = static_cast<uint8_t*>(file->LockData(resource))) {
      // Clears bit 7 alone: 0x85 becomes 0x05, and turns back into 0x85 if the bar is shown.
      const uint8_t kept = data[kFlagsOffset] & static_cast<uint8_t>(~kVisibleFlag);
      data[kFlagsOffset] = static_cast<uint8_t>(kept | (IsShown() ? kVisibleFlag : 0));
      file->UnlockData(resource);
      file->WriteResource(resource);
    }
  }
  // Reached even when the data is too short or cannot be locked, so the handle obtained above is
  // released on each of these paths.
  file->ReleaseResourceHandle(resource);
}
