// The window's drawing: its own port, the deferred redraw and the host's
// update event.

#include <memory>

#include "graphics/port/VDibPort.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VOffscreenPort.h"
#include "panes/VNativeWindow.h"
#include "panes/VPaneGuard.h"
#include "panes/VStatusBar.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Windows.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "services/VEnvironment.h"

namespace {

// Without a native window the port draws into a scrap bitmap of this side.
constexpr int32_t kScrapSide = 16;
constexpr int32_t kScrapDepth = 32;

uint32_t Now() { return gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0; }

}  // namespace

// --- The drawing port ---------------------------------------------------------------

VGraphicsPort* VDockWindow::GetPort() {
  if (portInUse_) return nullptr;
  if (port_ == nullptr) {
    const ToolboxPort window = nativeWindow_ != nullptr ? nativeWindow_->GetMacPort() : 0;
    if (window != 0) {
      const ToolboxPort previous = tbport::GetPort();
      tbport::SetPort(window);
      port_ = new VOffscreenPort(tbport::GetPortDC(window));
      tbport::SetPort(previous);
    } else {
      port_ = new VDibPort(kScrapSide, kScrapSide, kScrapDepth);
    }
  } else {
    port_->ResetState();
  }
  portInUse_ = true;
  port_->SetLookIndex(GetAppearance());
  int32_t x = 0;
  int32_t y = 0;
  GetOrigin(&x, &y);
  port_->PushOrigin(x, y);
  return port_;
}

void VDockWindow::Flush() {
  if (port_ == nullptr || !portInUse_) return;
  // A pass that did not end is dropped, not copied.
  port_->DropBuffer();
  portInUse_ = false;
  // A table area's window may be placed anew by the next event: its port
  // is made again.
  if (table_ > 0) {
    delete port_;
    port_ = nullptr;
    return;
  }
  port_->Reset();
}

// --- Deferred redraw ----------------------------------------------------------------

void VDockWindow::MoveDeadline() {
  redrawDeadline_ = Now() + redrawDelay_;
  // 0 means no deadline: a sum that wraps to it is a tick later.
  if (redrawDeadline_ == 0) redrawDeadline_ = 1;
}

void VDockWindow::RedrawPane(VPane* pane) {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  pane->GetOrigin(&x, &y);
  pane->GetSize(&width, &height);
  pending_.UnionRectLTWH(x, y, width, height);
  MoveDeadline();
}

void VDockWindow::RedrawPending() {
  // The tick count wraps at 2^32: the difference says which comes first.
  if (redrawDeadline_ == 0 || !IsDeadlineReached(Now(), redrawDeadline_)) return;
  const VPaneGuard self(this);
  if (HasFocus()) UpdateEditCommands(kEditUpdateChanged);
  if (!self.IsAlive()) return;
  if (!pending_.IsEmpty()) {
    const w32::HWND hwnd = GetHwnd();
    if (hwnd != 0) InvalidateWindowRgn(hwnd, &pending_, false);
    pending_.Clear();
  }
  redrawDeadline_ = 0;
}

// --- The host's update event ----------------------------------------------------------

void VDockWindow::DrawUpdate(VHostAreaBlock& block) {
  const VPaneGuard self(this);
  const ToolboxPort saved = tbport::GetPort();
  const int16_t look = GetAppearance();
  const bool detached = state_ == kDetached;
  if (!detached && nativeWindow_ != nullptr) nativeWindow_->UpdateOrigin(false);
  const bool ownPort = detached || (!dialogWindow_ && table_ == 0);
  const bool addLine = TakesExtraPixel();
  if (FollowAreaRect(block, addLine, addLine)) {
    if (!self.IsAlive()) return;
    UpdateLiveState();
    const w32::HWND hwnd = GetHwnd();
    if (hwnd != 0) w32::ValidateRect(hwnd, nullptr);
    tbport::SetPort(saved);
    pending_.Clear();
  }

  // What the host asks to be drawn: its clip, or the window without one.
  const w32::HDC dc = tbport::GetPortDC(tbport::GetPort());
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  if (dc != w32::HDC() && w32::GetClipRgn(dc, clip) == 1) {
    pending_.UnionRegion(VRegionShape(clip, false));
  } else {
    int32_t x = 0, y = 0, width = 0, height = 0;
    GetOrigin(&x, &y);
    GetSize(&width, &height);
    pending_.UnionRectLTWH(x, y, width, height);
  }
  w32::DeleteObject(clip);

  VGraphicsPort* own = ownPort ? GetPort() : nullptr;
  std::unique_ptr<VGraphicsPort> temporary;
  VGraphicsPort* port = own;
  if (own != nullptr) {
    own->SaveClip(false);
    own->SetClipRegion(pending_, false);
    pending_.Clear();
    own->BeginDraw(this);
  } else {
    temporary = std::make_unique<VGraphicsPort>(dc);
    port = temporary.get();
    port->SaveClip(false);
    port->SetClipRegion(pending_, false);
    pending_.Clear();
    int32_t x = 0;
    int32_t y = 0;
    GetOrigin(&x, &y);
    port->PushOrigin(x, y);
  }
  port->SetLookIndex(look);

  Draw(port);
  if (!self.IsAlive()) return;
  if (own != nullptr) {
    HandleMessage(this, kMsgDrawGrowBox, reinterpret_cast<intptr_t>(own));
    if (!self.IsAlive()) return;
    own->EndDrawAll(false);
    own->RestoreClip();
    Flush();
  } else {
    port->RestoreClip();
    temporary.reset();
    tbport::SetPort(saved);
  }
  redrawDeadline_ = 0;
}
