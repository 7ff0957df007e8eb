/*
 * Plays the window at the root of a pane tree. Drawing borrows the single port through GetPort and
 * must give it back with Flush before the next borrow. Messages other than activation and the grow
 * box are logged, then put to Answer and to the test's handler. Typed keys try the focus group and
 * then the key bindings, whose command comes back in through HandleMessage.
 */
#include "testing/panes/TestWindowPane.h"

#include "graphics/port/VOffscreenPort.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VCommandTarget.h"
#include "panes/VKeyBinding.h"
#include "panes/VKeyStroke.h"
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
  group_ = new VCommandTarget(this);
  commands_ = new VCommandList();
}

TestWindowPane::~TestWindowPane() {
  Close();
  ReleaseFocusGroup();
  keyBindings_.RemoveAll(false);
  delete commands_;
  // The port draws on the window's device context, so it goes before the window is disposed.
  port_.reset();
  tbport::DisposeWindow(window_);
}

VPane* TestWindowPane::GetWindow() const { return const_cast<TestWindowPane*>(this); }

VGraphicsPort* TestWindowPane::GetPort() {
  // A second call before Flush gets null and leaves the count alone.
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
  const VPaneGuard self(this);
  const bool answered = Answer(sender, code, argument);
  // onMessage is a member, so the guard is asked before it is read.
  if (!self.IsAlive() || !onMessage) return answered;
  // The handler runs even when the window has already answered, and a true from either wins.
  // Nothing of this object is touched afterwards, since the handler may delete it.
  return onMessage(sender, code, argument) || answered;
}

// --- Commands, key bindings and focus group ----------------------------------------

void TestWindowPane::LoadCommands(VResourceFile* file, int16_t commandsId, int16_t keysId) {
  commands_->Load(file, commandsId);
  LoadKeyBindings(keyBindings_, file, keysId);
}

VCommand* TestWindowPane::FindCommand(int32_t command) { return commands_->Get(command); }

VKeyBinding* TestWindowPane::FindKeyBinding(int32_t command) {
  return FindBindingOfCommand(keyBindings_, command);
}

int32_t TestWindowPane::TypeKey(VKeyStroke& key) {
  const int32_t answer = group_ ? group_->HandleKeyDown(key, true) : kKeyNotHandled;
  if (answer != kKeyNotHandled) return answer;
  const VKeyBinding* binding = FindMatchingBinding(keyBindings_, key);
  if (!binding) return kKeyNotHandled;
  const int32_t number = binding->GetCommand();
  const VCommand* command = FindCommand(number);
  // A disabled or unknown command sends nothing, yet the key counts as handled because a binding
  // matched it.
  if (command && command->IsEnabled()) HandleMessage(this, number, 0);
  return kKeyHandled;
}

bool TestWindowPane::Answer(VStreamable* sender, int32_t code, intptr_t argument) {
  // The range takes in whatever code is numbered between its ends, so a new message given such a
  // number goes to the group.
  const bool focusMessage =
      (code >= kMsgGetFocusGroup && code <= kMsgLostFocus) || code == kMsgDetach;
  if (focusMessage) return group_ && group_->HandleMessage(sender, code, argument);
  switch (code) {
    case kMsgMayMoveFocus:
      return allowFocusMoves;
    case kMsgMayShowTip:
      return allowHelpTips;
    case kMsgIdleNow:
      ++idleRequests;
      // A closing tree is not idled: its panes are on their way out.
      if (!IsClosing()) IdleTree(true);
      return idleAnswer;
    default:
      return false;
  }
}

void TestWindowPane::ShareFocusGroup(VCommandTarget* group) {
  // Without this, sharing the group already held could drop its last reference and delete it
  // before it is stored again.
  if (group == group_) return;
  ReleaseFocusGroup();
  group_ = group;
  if (group_) group_->HandleMessage(this, kMsgFocusGroupReference, 1);
}

void TestWindowPane::ReleaseFocusGroup() {
  if (!group_) return;
  VCommandTarget* group = group_;
  // Cleared first, so that a focus message reaching the window during the release finds no group
  // and goes unanswered.
  group_ = nullptr;
  group->HandleMessage(this, kMsgFocusGroupReference, 0);
  // Stays 0 if the group leaves it unwritten, and the group is then deleted.
  int32_t references = 0;
  group->HandleMessage(this, kMsgGetFocusGroupReferences, reinterpret_cast<intptr_t>(&references));
  if (references == 0) delete group;
}

}  // namespace pane_testing
