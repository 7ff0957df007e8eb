#include "testing/panes/TestWindowPane.h"

#include "graphics/port/VOffscreenPort.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"

namespace pane_testing {

namespace {

constexpr char kTitle[] = "Panes";

}  // namespace

TestWindowPane::TestWindowPane(const ToolboxRect& bounds, int16_t look)
    : VContainerPane(nullptr, nullptr) {
  window_ = tbport::NewWindow(bounds, kTitle, true, tbport::kDocumentWindow, 0);
  hwnd_ = tbport::GetWindowHwnd(window_);
  tbport::SetWRefCon(window_, static_cast<int32_t>(GetPaneToken()));
  port_ = std::make_unique<VOffscreenPort>(tbport::GetPortDC(window_));
  SetAppearance(look);
  const ToolboxRect portRect = tbport::GetPortRect(window_);
  SetSize(portRect.right - portRect.left, portRect.bottom - portRect.top, kRedrawNone);
}

TestWindowPane::~TestWindowPane() {
  Close();
  port_.reset();
  tbport::DisposeWindow(window_);
}

VPane* TestWindowPane::GetWindow() const { return const_cast<TestWindowPane*>(this); }

VGraphicsPort* TestWindowPane::GetPort() {
  if (portOut_ || !port_) return nullptr;
  portOut_ = true;
  ++checkouts_;
  // Every checkout starts from a fresh state.
  port_->Reset();
  port_->SetLookIndex(GetAppearance());
  return port_.get();
}

void TestWindowPane::Flush() {
  if (!portOut_) return;
  port_->Flush();
  port_->Reset();
  portOut_ = false;
}

bool TestWindowPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  switch (code) {
    case kMsgDeactivate:
    case kMsgActivate: {
      VPaneGuard self(this);
      active_ = code == kMsgActivate;
      Activate(active_);
      if (self.IsAlive()) Invalidate(kRedrawNow);
      return true;
    }
    case kMsgDrawGrowBox:
      return true;
    default:
      break;
  }
  messages.push_back({sender, code, argument});
  return onMessage ? onMessage(sender, code, argument) : false;
}

}  // namespace pane_testing
