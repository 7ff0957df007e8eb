/*
 * Makes a bar of controls from a template or as a copy of another bar, fits its size to the edge
 * it sits at, and writes its place back. From a template, control runs from MakeFromTemplate
 * through BuildItems, which makes the grip and then the items, to LayoutItems and last to the dock
 * host. `edge_` decides size and layout, and AddChild lays nothing out while `suspended_` is not
 * 0. Making items, copying and sending messages can run code that deletes the bar, so afterwards a
 * VPaneGuard is asked first or the bar is left untouched.
 */
#include "plugin/VToolbar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "host/VHostBridge.h"
#include "panes/BarItems.h"
#include "panes/VBarGrip.h"
#include "panes/VControl.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"
#include "panes/VPushButton.h"

namespace {

// The head both bar templates share ('XBAR', 'XMBA'), after the swap.
constexpr int32_t kEdgeOffset = 0;
constexpr int32_t kFlagsOffset = 1;
// The 32-bit positions lie at 2 and 6, off their natural alignment, so they go through LoadNative
// and StoreNative and not through an int32_t pointer.
constexpr int32_t kXOffset = 2;
constexpr int32_t kYOffset = 6;
// SaveToResource writes only below this offset, so it asks for 10 bytes and not for a whole head.
constexpr int32_t kPositionEnd = 10;
constexpr int32_t kTitleOffset = 10;
constexpr int32_t kTextFieldSize = 32;
// Right after the title, 10 + 32. The items follow at 42 + 2 = 44; a longer template gives
// MakeFromTemplate its own count offset.
constexpr int32_t kBarCountOffset = 42;
constexpr int32_t kCountSize = 2;

// For example, 0xB0 is visible, draggable and full width (0x80 + 0x20 + 0x10), but not kept.
constexpr uint8_t kVisibleFlag = 0x80;
constexpr uint8_t kKeptFlag = 0x40;
constexpr uint8_t kDraggableFlag = 0x20;
constexpr uint8_t kFullWidthFlag = 0x10;

// While the items are made and copied the bar lays nothing out.
constexpr uint8_t kSuspendedWhileMaking = 255;
// The code here only asks whether `suspended_` is 0, so 1 and 255 hold layout off alike.
constexpr uint8_t kSuspendedWhileBuilding = 1;

// Holds as long as the four docked edges are numbered without a gap from kEdgeLeft to kEdgeBottom.
bool IsDocked(int32_t edge) { return edge >= kEdgeLeft && edge <= kEdgeBottom; }

}  // namespace

// --- Making ------------------------------------------------------------------------

VToolbar::VToolbar(VDockHost* host, VGraphicsPort* port, VResourceFile* file, int16_t id)
    : VContainerPane(host), process_(VHostBridge::GetCurrentProcess()), barId_(id) {
  SetTag(id);
  // Virtual calls made during this constructor reach this class's versions. A derived bar with its
  // own TemplateType or ReadOwnFields therefore has to begin with the empty constructor and call
  // MakeFromTemplate from its own.
  MakeFromTemplate(host, port, file, id, kBarCountOffset);
}

VToolbar::VToolbar(VContainerPane* parent, VToolbar& source, int32_t process, intptr_t argument)
    : VContainerPane(parent), process_(process) {
  const VPaneGuard self(this);
  suspended_ = kSuspendedWhileMaking;
  CopyFrom(parent, &source, argument);
  if (!self.IsAlive()) return;
  // CopyFrom takes over the source's `suspended_`, so without this the copy of a suspended bar
  // would stay suspended.
  suspended_ = 0;
  LayoutItems();
}

VToolbar::VToolbar(VContainerPane* parent) : VContainerPane(parent) {}

bool VToolbar::MakeFromTemplate(VDockHost* host, VGraphicsPort* port, VResourceFile* file,
                                int16_t id, int32_t countOffset) {
  // A copy: the items read other templates of the file while they are made.
  std::vector<uint8_t> data;
  if (!CopyResourceData(file, TemplateType(), id, &data)) return false;
  const auto size = static_cast<int32_t>(data.size());
  const int32_t itemsOffset = countOffset + kCountSize;
  // Everything before the first item must be there: with the count at 42, 43 bytes are refused and
  // 44 make a bar without items. Nothing of the bar has changed yet.
  if (size < itemsOffset) return false;

  edge_ = data[kEdgeOffset];
  // TakeFlags has not run yet, so on a new bar `fullWidth_` is still false and MoveTo takes the
  // template's x as it stands.
  MoveTo(LoadNative<int32_t>(data.data() + kXOffset), LoadNative<int32_t>(data.data() + kYOffset),
         kRedrawNone);
  const uint8_t flags = data[kFlagsOffset];
  TakeFlags(flags);
  VUniStr255 title;
  ReadTextField(file, data.data() + kTitleOffset, title);
  if (title.GetLength() > 0) SetTitle(title);
  ReadOwnFields(data, file);

  // BuildItems walks the entries without a bound of its own, so the count has to be fitted to the
  // data before it is passed on.
  const int32_t count = ClampEntryCount(LoadNative<int16_t>(data.data() + countOffset), size,
                                        itemsOffset, kBarItemEntrySize);
  const VPaneGuard self(this);
  suspended_ = kSuspendedWhileMaking;
  BuildItems(port, file, count, data.data() + itemsOffset);
  // If the bar was deleted while its items were made, no member may be touched, not even to end
  // the suspension.
  if (!self.IsAlive()) return false;
  suspended_ = 0;
  LayoutItems();
  const bool visible = (flags & kVisibleFlag) != 0;
  Show(visible);
  SetLayoutVisible(visible);
  int32_t x = 0;
  int32_t y = 0;
  GetPosition(&x, &y);
  if (host != nullptr) host->PlaceBar(this, edge_, x, y, false);
  return true;
}

void VToolbar::TakeFlags(uint8_t flags) {
  draggable_ = (flags & kDraggableFlag) != 0;
  bit6_ = (flags & kKeptFlag) != 0;
  fullWidth_ = (flags & kFullWidthFlag) != 0;
}

void VToolbar::ReadTextField(VResourceFile* file, const uint8_t* field, VString& text) {
  uint8_t bytes[kTextFieldSize];
  std::memcpy(bytes, field, kTextFieldSize);
  // The length byte comes from the file and could claim more than the 31 characters after it. It
  // is limited in a local copy, which leaves the template's data as it was.
  bytes[0] = ClampLengthByte(bytes[0], kTextFieldSize);
  if (bytes[0] == 0 || file == nullptr) {
    text.Clear();
    return;
  }
  file->ResolveStringReference(text, bytes);
}

void VToolbar::BuildItems(VGraphicsPort* port, VResourceFile* file, int32_t count,
                          const uint8_t* items) {
  const VPaneGuard self(this);
  suspended_ = kSuspendedWhileBuilding;
  // Made before the items so that it is the first child, which CopyFrom relies on. A bar that
  // cannot be dragged keeps its grip, hidden.
  CreateGrip();
  if (!draggable_) {
    if (VPane* grip = GetGrip()) grip->Show(false);
  }
  // An "XGRP" groups the "XBUT"s right after it; anything else ends it.
  int32_t groupCommand = 0;
  // In the order button a, group, button b, button c, separator, button d, only b and c are linked
  // and get the group's command. The separator ends the group, as would a button that could not be
  // made.
  bool grouping = false;
  VPushButton* previous = nullptr;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* entry = items + k * kBarItemEntrySize;
    const auto type = LoadNative<uint32_t>(entry);
    const auto id = LoadNative<int16_t>(entry + 4);
    if (type == kBarItemGroup) {
      groupCommand = id;
      grouping = true;
      previous = nullptr;
      continue;
    }
    VPane* item = MakeBarItem(this, port, file, type, id);
    if (item == nullptr) {
      // Types that MakeBarItem does not make are offered to the host. Without a dock host as
      // parent, such an entry is passed over.
      VDockHost* host = Host();
      item = host != nullptr ? host->CreatePaneByKind(this, port, file, type, id) : nullptr;
      if (!self.IsAlive()) return;
    }
    if (type != kBarItemButton || item == nullptr || !grouping) {
      grouping = false;
      continue;
    }
    auto* button = static_cast<VPushButton*>(item);
    if (previous != nullptr) {
      previous->SetNextInGroup(button);
      button->SetPreviousInGroup(previous);
    }
    button->AttachGroupCommand(groupCommand);
    previous = button;
  }
  suspended_ = 0;
}

void VToolbar::CreateGrip() {
  // A new grip that adds itself to a bar not suspended comes back here through AddChild and
  // LayoutItems before `grip_` is set. The flag ends that round at once; without it, grips would
  // be made without end.
  if (gripPending_) return;
  if (grip_.Get() == nullptr) {
    gripPending_ = true;
    auto* grip = new VBarGrip(this);
    gripPending_ = false;
    grip_ = VPaneGuard(grip);
    // The grip leads: the items made before it follow it.
    for (VPane* item : Items()) {
      if (item == grip) continue;
      // Taking an item out and adding it again puts it last: a, b, grip becomes b, grip, a and
      // then grip, a, b. The base class's calls are used so that no layout runs between the steps.
      VContainerPane::RemoveChild(item);
      VContainerPane::AddChild(item);
    }
  }
  VPane* grip = grip_.Get();
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  switch (edge_) {
    case kEdgeTop:
    case kEdgeBottom:
      grip->MoveTo(2, 2, kRedrawLater);
      // Leaves 2 free above and below: a bar 28 high gets a grip of 8 by 24.
      grip->SetSize(8, height - 4, kRedrawLater);
      return;
    case kEdgeLeft:
    case kEdgeRight:
      grip->MoveTo(2, 2, kRedrawLater);
      grip->SetSize(width - 4, 8, kRedrawLater);
      return;
    default:
      // A floating bar shows no grip.
      grip->MoveTo(1000, 1000, kRedrawLater);
      return;
  }
}

VDockHost* VToolbar::Host() const { return dynamic_cast<VDockHost*>(GetParent()); }

std::vector<VPane*> VToolbar::Items() const {
  std::vector<VPane*> items;
  // Children are numbered from 1. The result is a snapshot, so a caller may reorder the children
  // while walking it.
  for (int32_t i = 1; i <= CountChildren(); ++i) items.push_back(GetChild(i));
  return items;
}

// --- Pane slots --------------------------------------------------------------------

void VToolbar::MoveTo(int32_t x, int32_t y, int32_t redrawMode) {
  if (fullWidth_ && (edge_ == kEdgeTop || edge_ == kEdgeBottom)) {
    if (const VContainerPane* parent = GetParent()) {
      int32_t parentWidth = 0;
      int32_t parentHeight = 0;
      parent->GetSize(&parentWidth, &parentHeight);
      int32_t width = 0;
      int32_t height = 0;
      GetSize(&width, &height);
      // With a parent 800 wide, moving a bar of width 300 to x 50 makes it 800 wide at x 0. The
      // base SetSize keeps the height, where the bar's own would work it out anew.
      if (width != parentWidth) {
        VContainerPane::SetSize(parentWidth, height, kRedrawNone);
        // Items that span the bar take the new width.
        LayoutItems();
      }
    }
    x = 0;
  }
  VContainerPane::MoveTo(x, y, redrawMode);
}

void VToolbar::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  const VContainerPane* parent = GetParent();
  if (parent == nullptr) return;
  switch (edge_) {
    case kEdgeTop:
    case kEdgeBottom:
      if (fullWidth_) {
        int32_t parentHeight = 0;
        parent->GetSize(&width, &parentHeight);
      } else {
        width = SingleRowWidth();
      }
      height = DockedRowHeight();
      break;
    case kEdgeLeft:
    case kEdgeRight:
      width = DockedColumnWidth();
      height = SingleColumnHeight();
      break;
    default:
      // A floating bar asked for no size keeps the one it has.
      if (width == 0 && height == 0) GetSize(&width, &height);
      break;
  }
  // At the left or right, and when floating, this keeps a menu bar from getting narrower than its
  // widest item and the border.
  if (IsMenuBar()) width = std::max(width, DockedColumnWidth());
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  GetSize(&oldWidth, &oldHeight);
  // An unchanged size ends here, without a new layout or a redraw.
  if (width == oldWidth && height == oldHeight) return;
  // Nothing is redrawn until the items have their new places; the one Invalidate then covers both
  // changes.
  VContainerPane::SetSize(width, height, kRedrawNone);
  LayoutItems();
  Invalidate(redrawMode);
}

void VToolbar::DrawContent(VGraphicsPort* port) {
  DrawLookPart(port, kElementBackground, kStateOff, nullptr, nullptr, 0);
  DrawLookPart(port, kElementRaisedFrame, kStateOff, nullptr, nullptr, 0);
}

bool VToolbar::ContextMouseDown(VEventState& event) {
  if ((IsDocked(edge_) && !draggable_) || !listed_) return true;
  const int16_t menu = IsDocked(edge_) ? kDockedBarMenu : kFloatingBarMenu;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  // The chosen command comes back to the bar and may delete it: nothing of
  // the bar is touched after the menu.
  PopUpMenuAt(GetPlugInResourceFile(), menu, x, y, true);
  return true;
}

bool VToolbar::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (code == kMsgBarGripDrag) return true;
  if (code == kCommandHideBar && IsDocked(edge_)) {
    if (VDockHost* host = Host()) {
      Show(false);
      SetLayoutVisible(false);
      host->Layout();
    }
    // The window may rebuild its bars on the news: the bar is not touched
    // after the send.
    VContainerPane::HandleMessage(this, kMsgDockLayoutChanged, 0);
    return true;
  }
  return VContainerPane::HandleMessage(sender, code, argument);
}

void VToolbar::IdleTree(bool mouseDown) {
  if (suspended_ != 0) return;
  if (IsHidden() || !IsShown()) {
    Idle(mouseDown);
    return;
  }
  VContainerPane::IdleTree(mouseDown);
}

VPane* VToolbar::Clone(VContainerPane* newParent, intptr_t argument) {
  return new VToolbar(newParent, *this, process_, argument);
}

void VToolbar::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  auto* bar = dynamic_cast<VToolbar*>(source);
  if (bar != nullptr) {
    suspended_ = bar->suspended_;
    // The edge is taken before the items are cloned, because the layouts set off by their arrival
    // go by it.
    edge_ = bar->edge_;
    SetLayoutVisible(bar->IsLayoutVisible());
    listed_ = bar->listed_;
    bit6_ = bar->bit6_;
    fullWidth_ = bar->fullWidth_;
    previousEdge_ = bar->previousEdge_;
    previousX_ = bar->previousX_;
    previousY_ = bar->previousY_;
    process_ = bar->process_;
  }
  // The items' copies lay the bar out as they come: the grip is the first
  // of them, so none may be made meanwhile.
  gripPending_ = true;
  grip_ = VPaneGuard(nullptr);
  const VPaneGuard self(this);
  VContainerPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  // The children were cloned in order, so the first is the copy of the source's grip. Only from
  // here on may CreateGrip place it.
  grip_ = VPaneGuard(GetChild(1));
  gripPending_ = false;
}

void VToolbar::AddChild(VPane* pane) {
  VContainerPane::AddChild(pane);
  // Each item added to a bar that is not suspended costs a full layout, which is why building
  // suspends it first.
  if (suspended_ == 0) LayoutItems();
}

// --- The bar's own -----------------------------------------------------------------

void VToolbar::SetEdge(int32_t edge) {
  // The old edge has to be kept before it is overwritten: going from top to floating leaves top as
  // the previous edge, and that is what SaveToResource writes for a floating bar.
  previousEdge_ = edge_;
  edge_ = static_cast<uint8_t>(edge);
}

void VToolbar::SetDrawMode(int32_t mode) {
  // Stored in one byte, so modes must stay within 0 to 255; 256 would become 0. Going back to 0
  // lays nothing out by itself: items added meanwhile wait for the next LayoutItems.
  suspended_ = static_cast<uint8_t>(mode);
  for (VPane* item : Items()) {
    if (item->IsControl()) static_cast<VControl*>(item)->SetDrawMode(mode);
  }
}

void VToolbar::SaveToResource(VResourceFile* file) {
  if (file == nullptr) return;
  const ResHandle resource = file->GetResource(TemplateType(), barId_, nullptr);
  if (resource == kNoResHandle) return;
  if (file->GetDataSize(resource) >= kPositionEnd) {
    if (auto* data = static_cast<uint8_t*>(file->LockData(resource))) {
      // Only bit 7 is replaced: 0xB0 becomes 0x30 for a hidden bar, and the other flags stay.
      const uint8_t kept = data[kFlagsOffset] & static_cast<uint8_t>(~kVisibleFlag);
      data[kFlagsOffset] = static_cast<uint8_t>(kept | (IsLayoutVisible() ? kVisibleFlag : 0));
      int32_t x = previousX_;
      int32_t y = previousY_;
      uint8_t edge = previousEdge_;
      if (edge_ != kEdgeFloating) {
        GetPosition(&x, &y);
        edge = edge_;
      }
      data[kEdgeOffset] = edge;
      StoreNative<int32_t>(data + kXOffset, x);
      StoreNative<int32_t>(data + kYOffset, y);
      file->UnlockData(resource);
      file->WriteResource(resource);
    }
  }
  // Reached whether or not anything was written, so the handle from GetResource is given back even
  // for a template that is too short.
  file->ReleaseResourceHandle(resource);
}
