/*
 * Builds the docked bars of a window from a template, keeps them in one ordered list per edge and
 * fits the content pane into the space inside the margins. The edge lists, the margins and the two
 * layout flags are the state the methods share: adding or removing a bar changes a list, and a
 * layout then runs at once or waits for the next idle pass. The lists hold plain pointers to child
 * panes, so a child that leaves has to be dropped from them too. Code that runs foreign handlers
 * holds a guard on the host and stops using its members once the host is gone.
 */
#include "plugin/VDockHost.h"

#include <algorithm>
#include <vector>

#include "foundation/resources/ResourceData.h"
#include "foundation/streams/ByteOrder.h"
#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VProcessRequest.h"
#include "panes/VPaneMessage.h"
#include "panes/VStatusBar.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/DockProcessWindowMaker.h"
#include "plugin/VDockMenuBar.h"
#include "plugin/VToolbar.h"
#include "plugin/VWindowEventLoop.h"

namespace {

// 'XDOK': 16-bit words in this machine's order after the swap on load.
constexpr int32_t kMenuBarOffset = 0;
constexpr int32_t kStatusBarOffset = 2;
constexpr int32_t kCountOffset = 4;
// The bar ids follow the count, so id k lies at 6 + 2k. An image with the words 0, 662, 2, 665,
// 664 has no menu bar, the status bar 662 and the two tool bars 665 and 664.
constexpr int32_t kBarsOffset = 6;
constexpr int32_t kWordSize = 2;

// The content's old and new boxes are redrawn this much larger: the well
// drawn around the content lies just outside it.
constexpr int32_t kWellMargin = 2;

// Panes are compared by address, so a pane that is no tool bar can be passed and changes nothing.
// The order of the remaining bars is kept.
void Drop(std::vector<VToolbar*>& list, const VPane* pane) {
  list.erase(std::remove(list.begin(), list.end(), pane), list.end());
}

}  // namespace

VDockHost::VDockHost(VContainerPane* parent) : VContainerPane(parent) {}

// Closing here, before the base class is destroyed, lets the requests still queued reach the
// parent while the host's members exist.
VDockHost::~VDockHost() { CloseProcessWindow(); }

// --- Building ----------------------------------------------------------------------

void VDockHost::BuildFromResource(VGraphicsPort* port, VResourceFile* file, int16_t id) {
  // The tag is set before the resource is looked up, so the host carries the id even when there is
  // no template.
  SetTag(id);
  std::vector<uint8_t> data;
  if (!CopyResourceData(file, kTemplateType, id, &data)) return;
  const auto size = static_cast<int32_t>(data.size());
  // The head's words are used as far as they read whole.
  const auto word = [&data, size](int32_t offset) -> int16_t {
    // With 5 bytes of data the words at 0 and 2 are read, but the count at 4 would need 6 bytes
    // and becomes 0, which means no tool bars.
    return offset + kWordSize <= size ? LoadNative<int16_t>(data.data() + offset) : 0;
  };
  // The host may be deleted while a bar is constructed; the checks after the constructors return
  // before a member is touched.
  const VPaneGuard self(this);
  // A bar whose template is missing or cut places nothing: it is not made.
  const auto keepPlaced = [this](VToolbar* bar) {
    // Nothing in this method calls PlaceBar for a bar: being in one of the lists after
    // construction is what counts as placed.
    if (ListHolding(bar) != nullptr) return true;
    delete bar;
    return false;
  };
  if (const int16_t menuId = word(kMenuBarOffset); menuId != 0) {
    auto* menuBar = new VDockMenuBar(this, port, file, menuId);
    if (!self.IsAlive()) return;
    // The pointer is kept only for a placed bar, as keepPlaced has deleted the other one.
    if (keepPlaced(menuBar)) menuBar_ = menuBar;
  }
  if (const int16_t statusId = word(kStatusBarOffset); statusId != 0) {
    auto* statusBar = new VStatusBar(this, port, file, statusId);
    if (!self.IsAlive()) return;
    // The status bar belongs to no edge list, so the test for a placed bar does not apply to it.
    SetStatusBar(statusBar);
  }
  // The loop reads the ids without a check of its own, so the count must not exceed what the data
  // hold: 10 bytes have room for (10 - 6) / 2 = 2 ids, whatever the count word says.
  const int32_t count = ClampEntryCount(word(kCountOffset), size, kBarsOffset, kWordSize);
  for (int32_t k = 0; k < count; ++k) {
    const auto barId = LoadNative<int16_t>(data.data() + kBarsOffset + k * kWordSize);
    auto* bar = new VToolbar(this, port, file, barId);
    if (!self.IsAlive()) return;
    keepPlaced(bar);
  }
  Layout();
}

VPane* VDockHost::CreatePaneByKind(VToolbar*, VGraphicsPort*, VResourceFile*, uint32_t, int16_t) {
  return nullptr;
}

// --- The lists ---------------------------------------------------------------------

std::vector<VToolbar*>* VDockHost::ListOf(int32_t edge) {
  switch (edge) {
    case kEdgeFloating: return &floating_;
    case kEdgeLeft: return &left_;
    case kEdgeTop: return &top_;
    case kEdgeRight: return &right_;
    case kEdgeBottom: return &bottom_;
    default: return nullptr;
  }
}

const std::vector<VToolbar*>& VDockHost::BarsAt(int32_t edge) const {
  // One shared empty list gives an unknown edge a reference that stays valid. The cast only lets
  // this const method use ListOf, which changes nothing.
  static const std::vector<VToolbar*> kNone;
  const std::vector<VToolbar*>* list = const_cast<VDockHost*>(this)->ListOf(edge);
  return list != nullptr ? *list : kNone;
}

std::vector<VToolbar*>* VDockHost::ListHolding(const VToolbar* bar) {
  // The search goes by pointer and not by the bar's edge, so it also finds a bar whose edge has
  // been changed since it was listed.
  for (std::vector<VToolbar*>* list : {&top_, &bottom_, &left_, &right_, &floating_}) {
    if (std::find(list->begin(), list->end(), bar) != list->end()) return list;
  }
  return nullptr;
}

// The bar must be in no list when it comes here: the other lists are not searched, and a bar still
// docked would be listed twice. To move a bar, call RemoveBar first.
void VDockHost::PlaceBar(VToolbar* bar, int32_t edge, int32_t x, int32_t y, bool relayoutNow) {
  std::vector<VToolbar*>* list = ListOf(edge);
  if (bar == nullptr || list == nullptr) return;
  if (edge == kEdgeFloating) {
    // The bar floats hidden in the host; what shows it is the floating
    // window's.
    bar->SetEdge(kEdgeFloating);
    bar->Show(false);
    list->push_back(bar);
  } else {
    bar->SetEdge(edge);
    bar->SetSize(0, 0, kRedrawLater);
    // Only both coordinates together mean no position; such a bar skips the comparison with its
    // neighbours.
    if (x == kNoPosition && y == kNoPosition) {
      bar->MoveTo(0, 0, kRedrawLater);
      list->push_back(bar);
    } else {
      bar->MoveTo(x, y, kRedrawLater);
      int32_t width = 0;
      int32_t height = 0;
      // The size is read back from the bar instead of being taken as 0 by 0, because the right and
      // bottom edges compare far sides.
      bar->GetSize(&width, &height);
      // The first bar farther from the edge; equal places go after.
      const auto farther = [edge, x, y, width, height](const VToolbar* other) {
        int32_t ox = 0;
        int32_t oy = 0;
        int32_t ow = 0;
        int32_t oh = 0;
        other->GetPosition(&ox, &oy);
        other->GetSize(&ow, &oh);
        // Left and top compare the near side, right and bottom the far side. At the top, a bar
        // placed at y 20 goes after others at 20 and before one at 40. At the right, a bar ending
        // at 200 goes before one ending at 170, which lies farther in.
        switch (edge) {
          case kEdgeLeft: return ox > x;
          case kEdgeTop: return oy > y;
          case kEdgeRight: return ox + ow < x + width;
          default: return oy + oh < y + height;
        }
      };
      list->insert(std::find_if(list->begin(), list->end(), farther), bar);
    }
  }
  if (relayoutNow) {
    Layout();
  } else {
    // The flag only records that a layout is due, so several changes before the next idle pass
    // share one layout in IdleTree.
    layoutDeferred_ = true;
  }
}

void VDockHost::RemoveBar(VToolbar* bar, bool relayoutNow) {
  if (bar == nullptr) return;
  bar->Invalidate(kRedrawLater);
  // A bar removed twice is in no list: there is nothing more to do.
  std::vector<VToolbar*>* list = ListHolding(bar);
  if (list == nullptr) return;
  // Only the list entry goes. The bar is neither deleted nor taken from the children, so it can be
  // handed to PlaceBar again.
  Drop(*list, bar);
  if (relayoutNow) {
    Layout();
  } else {
    layoutDeferred_ = true;
  }
}

VToolbar* VDockHost::FindBar(int32_t id) const {
  // Only the low 16 bits count: 66200 finds the bar 664, and 65535 looks for the tag -1.
  const int32_t wanted = static_cast<int16_t>(id & 0xFFFF);
  for (const std::vector<VToolbar*>* list : {&top_, &bottom_, &left_, &right_, &floating_}) {
    for (VToolbar* bar : *list) {
      if (bar->GetTag() == wanted) return bar;
    }
  }
  return nullptr;
}

bool VDockHost::IsBarVisible(int32_t id) const {
  const VToolbar* bar = FindBar(id);
  return bar != nullptr && bar->IsLayoutVisible();
}

// A menu bar is counted through its edge list. Floating bars count as well, so a host with nothing
// but those still gets the well and places its content by the margins.
int32_t VDockHost::HasBars() const {
  const size_t bars =
      top_.size() + bottom_.size() + left_.size() + right_.size() + floating_.size();
  return static_cast<int32_t>(bars) + (statusBar_ != nullptr ? 1 : 0);
}

void VDockHost::RemoveChild(VPane* pane) {
  VContainerPane::RemoveChild(pane);
  // Any child can arrive here, so all lists are tried. The content pane needs no line of its own,
  // as its guard answers null once the pane is gone.
  for (std::vector<VToolbar*>* list : {&top_, &bottom_, &left_, &right_, &floating_}) {
    Drop(*list, pane);
  }
  if (pane == statusBar_) statusBar_ = nullptr;
  if (pane == menuBar_) menuBar_ = nullptr;
}

// --- Content and status bar --------------------------------------------------------

void VDockHost::SetContentPane(VPane* pane) {
  VPane* previous = content_.Get();
  // Passing the pane already held closes nothing and only places it again.
  if (previous != nullptr && previous != pane) {
    const VPaneGuard self(this);
    const VPaneGuard guard(previous);
    previous->Close();
    if (!self.IsAlive()) return;
    // Close may already have deleted the pane, and a second delete would follow without the guard.
    if (guard.IsAlive()) delete previous;
  }
  content_ = VPaneGuard(pane);
  PlaceContentPane();
}

void VDockHost::PlaceContentPane() {
  VPane* content = content_.Get();
  if (content == nullptr) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (HasBars() == 0) {
    content->MoveTo(0, 0, kRedrawLater);
    content->SetSize(width, height, kRedrawLater);
    return;
  }
  const auto invalidateAround = [this, content] {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    content->GetPosition(&x, &y);
    content->GetSize(&w, &h);
    // Content at (0, 30) of 200 by 100 invalidates the box at (-2, 28) of 204 by 104.
    InvalidateRect(x - kWellMargin, y - kWellMargin, w + 2 * kWellMargin, h + 2 * kWellMargin,
                   kRedrawLater);
  };
  invalidateAround();
  // The pane moves and resizes without redrawing, since the calls before and after mark its old
  // and its new box.
  content->MoveTo(leftMargin_, topMargin_, kRedrawNone);
  content->SetSize(width - leftMargin_ - rightMargin_, height - topMargin_ - bottomMargin_,
                   kRedrawNone);
  invalidateAround();
}

void VDockHost::SetStatusBar(VStatusBar* bar) {
  VStatusBar* previous = statusBar_;
  if (previous == bar) return;
  // Cleared before Close, so that code run from there does not find the bar that is going away.
  statusBar_ = nullptr;
  if (previous != nullptr) {
    const VPaneGuard self(this);
    const VPaneGuard guard(previous);
    previous->Close();
    if (!self.IsAlive()) return;
    if (guard.IsAlive()) delete previous;
  }
  statusBar_ = bar;
  Layout();
}

void VDockHost::SetBarsDrawMode(int32_t mode) {
  drawMode_ = static_cast<uint8_t>(mode);
  const VPane* content = content_.Get();
  for (int32_t i = 1; i <= CountChildren(); ++i) {
    VPane* child = GetChild(i);
    // The content pane keeps its own draw mode, even if it is itself a tool bar.
    if (child == content) continue;
    if (child == statusBar_) {
      statusBar_->SetDrawMode(mode);
    } else if (auto* bar = dynamic_cast<VToolbar*>(child)) {
      bar->SetDrawMode(mode);
    }
  }
}

// --- Pane slots --------------------------------------------------------------------

void VDockHost::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  // The new size must be set first, because placing the content pane reads it back from the host.
  VContainerPane::SetSize(width, height, kRedrawNone);
  Layout();
  Invalidate(redrawMode);
}

void VDockHost::DrawContent(VGraphicsPort* port) {
  if (drawMode_ != 0) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  DrawLookPart(port, kElementBackground, kStateOff, nullptr, nullptr, 0);
  DrawLookPart(port, kElementSunkenFrame, kStateOff, nullptr, nullptr, 0);
  if (HasBars() != 0) {
    // This is the same rectangle PlaceContentPane gives the content; the two must change together.
    const VRectShape well(leftMargin_, topMargin_, width - leftMargin_ - rightMargin_,
                          height - topMargin_ - bottomMargin_);
    DrawLookPart(port, kElementEditField, kStateOff, &well, nullptr, 0);
  }
  // A bottom margin equal to the status bar's height means no bars are docked there. With height
  // 300, status height 20 and bottom margin 50, the line is drawn at y 280, running 2 past either
  // side.
  if (bottomMargin_ != statusHeight_) {
    const VRectShape line(-2, height - statusHeight_, width + 4, 0);
    DrawLookPart(port, kElementSeparator, kStateOff, &line, nullptr, 0);
  }
}

void VDockHost::Show(bool shown) {
  if (IsShown() == shown) return;
  if (processWindow_ != nullptr) processWindow_->ShowWindows(shown);
  VContainerPane::Show(shown);
  if (!layoutPending_) return;
  // Cleared before the call, so that whatever Layout leaves in the flag stands.
  layoutPending_ = false;
  Layout();
}

bool VDockHost::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (code == kCommandToolbarsDialog) return ShowToolbarsDialog();
  return VContainerPane::HandleMessage(sender, code, argument);
}

// Opens nothing here, but the true answer still ends the message at this host.
bool VDockHost::ShowToolbarsDialog() { return true; }

void VDockHost::Idle(bool mouseDown) {
  VContainerPane::Idle(mouseDown);
  // A window from EnsureProcessWindow has to receive its first window before the next idle, or it
  // is closed here and the caller's pointer is stale.
  if (processWindow_ != nullptr && processWindow_->CountWindows() == 0) CloseProcessWindow();
}

void VDockHost::IdleTree(bool mouseDown) {
  const VPaneGuard self(this);
  VContainerPane::IdleTree(mouseDown);
  if (!self.IsAlive()) return;
  if (layoutDeferred_) Layout();
}

// --- The process window ------------------------------------------------------------

VProcessWindow* VDockHost::EnsureProcessWindow() {
  if (processWindow_ != nullptr) return processWindow_;
  const DockProcessWindowMaker maker = GetDockProcessWindowMaker();
  if (maker == nullptr) return nullptr;
  processWindow_ = maker(this);
  // Started only once the member is set, so code running during the start already finds it through
  // GetProcessWindow.
  if (processWindow_ != nullptr) processWindow_->Start();
  return processWindow_;
}

void VDockHost::CloseProcessWindow() {
  VProcessWindow* window = processWindow_;
  if (window == nullptr) return;
  // Clearing the member first makes a nested call, for instance from a message handled below,
  // return at once instead of deleting the window twice.
  processWindow_ = nullptr;
  window->RequestClose();
  // What the floating bars still asked for goes to the window's chain in
  // order; a close box has nothing left to close.
  const VPaneGuard self(this);
  // Each request taken is owned here, so its fields are copied out before it is deleted. Without a
  // parent the queue is still emptied.
  while (VProcessRequest* request = window->TakeRequest()) {
    int32_t sender = 0;
    int32_t code = 0;
    int32_t argument = 0;
    request->GetFields(&sender, &code, &argument);
    delete request;
    if (code == kMsgCloseRequest || GetParent() == nullptr) continue;
    auto* from = static_cast<VPane*>(
        standin::Tokens().Resolve(static_cast<uint32_t>(sender), standin::TokenKind::kPane));
    GetParent()->HandleMessage(from, code, argument);
    // Leaves the loop rather than the method, because the window is now held only by the local
    // pointer and must still be deleted.
    if (!self.IsAlive()) break;
  }
  delete window;
}
