/*
 * Runs an event loop inside a process of the host: it asks the host for an event, turns it into
 * mouse, key, drawing or idle calls on one of its windows, and ends once its state reaches
 * kClosing. The base class keeps the window list, the queued requests and the idle clock; the
 * derived class adds the process and the event handling. Start passes the loop object to the new
 * process through a hand-over slot and waits until ProcessMain signals. At the end Run sets
 * process_ to 0, which is what a RequestClose from another process waits for. A window may close
 * while it handles a call, so ForEachWindow goes by tokens and some handlers hold a guard.
 */
#include "plugin/VWindowEventLoop.h"

#include <functional>
#include <vector>

#include "graphics/port/VOffscreenPort.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHelpTipState.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "host/VProcessHandOver.h"
#include "host/VProcessRequest.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VNativeWindow.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Input.h"
#include "plugin/VDockWindow.h"
#include "services/VEnvironment.h"

using standin::TokenKind;
using standin::Tokens;

namespace {

// The event request and its filter, and the idle-only loop's question.
enum LoopSelector : int32_t {
  kEventRequestSelector = -361,
  kEventFilterSelector = -360,
  kMustEndSelector = -414,
};
// Every event kind.
constexpr int32_t kEveryEvent = 0xFFFF;
// The kind the event loop answers the quit event with.
constexpr int16_t kQuitEvent = 33;
// What the waits hand the host: give the others one turn.
constexpr int32_t kOneTurn = -1;
// Ticks in 100 ms.
constexpr int32_t kTicksPerTenth = 6;
constexpr int32_t kMillisecondsPerTenth = 100;

// The file the new process makes current, set by the starter.
int16_t gStartResourceFile = -1;
// The loops' process entry, permanent once issued.
uint32_t gEntryToken = 0;

// Lends the event record to the host for one call.
class LentRecord {
 public:
  // The host receives a token in place of the address. The token is valid only during this
  // object's life, so the record has to outlive it.
  explicit LentRecord(uint8_t* record) : token_(Tokens().Issue(TokenKind::kHostEventRecord, record)) {}
  ~LentRecord() { Tokens().Release(token_); }
  // A copy would release the same token a second time.
  LentRecord(const LentRecord&) = delete;
  LentRecord& operator=(const LentRecord&) = delete;
  uint32_t Token() const { return token_; }

 private:
  uint32_t token_;
};

// Mouse buttons, keys and the quit event call this to have the next help tip delayed; without a
// tip state there is nothing to do.
void NextTipWaits() {
  if (gHelpTipState) gHelpTipState->SetDelayNextTip(true);
}

}  // namespace

// --- VWindowEventLoop ---------------------------------------------------------------

VWindowEventLoop::VWindowEventLoop() : VWindowEventLoop(nullptr, 0, true) { state_ = kUnstarted; }

// A loop made here counts as running at once; the default constructor comes through here too and
// then sets its state to kUnstarted. The blink interval is read this one time, so a later change
// of it does not reach the loop.
VWindowEventLoop::VWindowEventLoop(VPane* owner, int32_t stackSize, bool eventLoop)
    : owner_(owner),
      state_(kRunning),
      eventLoop_(eventLoop),
      stackSize_(stackSize),
      idleInterval_(gEnvironment ? gEnvironment->GetBlinkInterval() : 0) {}

// Requests nobody took are deleted here. TakeRequest unlinks each one first, so the list does not
// hold a deleted request. The listed windows are left alone.
VWindowEventLoop::~VWindowEventLoop() {
  while (VProcessRequest* request = TakeRequest()) delete request;
}

// Only marks the state; a running loop notices it at its next check.
void VWindowEventLoop::RequestClose() { state_ = kClosing; }

VCommand* VWindowEventLoop::FindCommand(int32_t) { return nullptr; }

// Call returns this answer, so a loop that does not override it reports its calls as not handled.
bool VWindowEventLoop::HandleCall(int32_t, int32_t, int32_t) { return false; }

// The loop owns the request from here until TakeRequest hands it out.
void VWindowEventLoop::PostRequest(VProcessRequest* request) { requests_.Append(request); }

bool VWindowEventLoop::Call(int32_t a, int32_t b, int32_t c) { return HandleCall(a, b, c); }

void VWindowEventLoop::ShowWindows(bool) {}

void VWindowEventLoop::AddWindow(VNativeWindow* window) { windows_.Append(window); }

void VWindowEventLoop::RemoveWindow(VNativeWindow* window) { windows_.Remove(window, true); }

void VWindowEventLoop::ForEachWindow(const std::function<void(VNativeWindow&)>& action) {
  // An action may close a window: walk a snapshot of tokens and skip the
  // dead and those that left the list.
  std::vector<uint32_t> tokens;
  // List positions run from 1 to Count(). A window added by an action is not visited in this walk,
  // since the tokens are gathered before the first call.
  for (int32_t i = 1; i <= windows_.Count(); ++i)
    tokens.push_back(static_cast<VNativeWindow*>(windows_.GetAt(i))->GetPaneToken());
  for (const uint32_t token : tokens) {
    // A pane token resolves to the pane; only a listed one is acted on.
    auto* pane = static_cast<VPane*>(Tokens().Resolve(token, TokenKind::kPane));
    // The registry knows the window only as a pane; the match in the list also gives it back with
    // its window type.
    VNativeWindow* window = pane ? FindByPane(pane) : nullptr;
    if (window) action(*window);
  }
}

void VWindowEventLoop::IdleWindows() {
  ForEachWindow([](VNativeWindow& window) {
    // Hidden windows are passed over here, unlike in the null event's walk, which takes the hidden
    // ones too.
    if (window.IsVisible()) window.IdleTree(false);
  });
}

VNativeWindow* VWindowEventLoop::FindWindow(VNativeWindow* window) {
  return window ? static_cast<VNativeWindow*>(windows_.Lookup(window)) : nullptr;
}

VNativeWindow* VWindowEventLoop::FindByPane(const VPane* pane) {
  for (int32_t i = 1; i <= windows_.Count(); ++i) {
    auto* window = static_cast<VNativeWindow*>(windows_.GetAt(i));
    if (window == pane) return window;
  }
  return nullptr;
}

VNativeWindow* VWindowEventLoop::FindByMacPort(uint32_t window) {
  // A point over no window gives port 0, which must not match a listed window whose own port is 0.
  if (window == 0) return nullptr;
  for (int32_t i = 1; i <= windows_.Count(); ++i) {
    auto* listed = static_cast<VNativeWindow*>(windows_.GetAt(i));
    if (listed->GetMacPort() == window) return listed;
  }
  return nullptr;
}

// Requests leave in the order they were posted, and the caller then owns the one it gets. Null
// means the queue is empty, which is what ends the destructor's loop.
VProcessRequest* VWindowEventLoop::TakeRequest() {
  if (requests_.IsEmpty()) return nullptr;
  auto* request = static_cast<VProcessRequest*>(requests_.First());
  requests_.RemoveAt(1, true);
  return request;
}

bool VWindowEventLoop::TickIdle() {
  if (!gEnvironment) return false;
  const uint32_t now = gEnvironment->ElapsedTicks();
  // The counter may have wrapped, or been set back: either way counts.
  const uint32_t since = now >= lastIdleTick_ ? now - lastIdleTick_ : lastIdleTick_ - now;
  // More than the interval must have passed: with an interval of 30 and a last tick of 100, tick
  // 130 does nothing and 131 runs the idle calls. A counter that falls from 5000 to 10 gives 4990
  // and runs them as well.
  if (since <= idleInterval_) return false;
  // Noted before the idle calls, so a tick that comes in during them has to wait a full interval
  // again.
  lastIdleTick_ = now;
  IdleWindows();
  OnIdle();
  return true;
}

// --- VProcessWindow -------------------------------------------------------------------

VProcessWindow::VProcessWindow(VPane* owner, VString* name, int32_t stackSize, bool local)
    : VWindowEventLoop(owner, stackSize == 0 ? kDefaultStackSize : stackSize, true),
      creatingProcess_(VHostBridge::GetCurrentProcess()),
      local_(local) {
  // A null name leaves name_ as it was constructed. No process exists yet: the number noted above
  // is that of the process running this constructor, and Start makes the loop's own.
  if (name) name_.Assign(*name);
}

void VProcessWindow::Sleep(int32_t milliseconds) {
  // The product comes before the division to keep the fraction: 1000 ms is 6000 / 100 = 60 ticks.
  // Anything below 17 ms rounds down to 0 ticks.
  VHostBridge::DelayProcess(milliseconds * kTicksPerTenth / kMillisecondsPerTenth, process_);
}

void VProcessWindow::ProcessCall88() { VHostBridge::Service88(process_); }

void VProcessWindow::ProcessCall87() { VHostBridge::Service87(process_); }

void VProcessWindow::ProcessCall97() { VHostBridge::Service97(process_); }

void VProcessWindow::RequestClose() {
  state_ = kClosing;
  // With no process there is nothing to wait for, and a loop that closes itself must return to
  // Run, because waiting here for its own end would never finish.
  if (process_ == 0 || process_ == VHostBridge::GetCurrentProcess()) return;
  ProcessCall88();
  // The loop sets its process number to 0 at its end; the host's other
  // processes run while this one yields.
  while (process_ != 0) VHostBridge::Yield(kOneTurn);
}

VCommand* VProcessWindow::FindCommand(int32_t command) {
  // Commands are looked up only in an owner of the plug-in window's kind; for another owner, or
  // none, the answer is null as in the base class.
  if (!owner_ || owner_->GetKind() != VDockWindow::kPlugInKind) return nullptr;
  return owner_->FindCommand(command);
}

void VProcessWindow::ShowWindows(bool show) {
  for (int32_t i = 1; i <= windows_.Count(); ++i) {
    auto* window = static_cast<VNativeWindow*>(windows_.GetAt(i));
    // Windows that do not report themselves visible are passed over, so showing the rest does not
    // bring up one that was hidden on its own.
    if (!window->IsVisible()) continue;
    if (show)
      tbport::ShowWindow(window->GetMacPort());
    else
      tbport::HideWindow(window->GetMacPort());
  }
}

void VProcessWindow::AddWindow(VNativeWindow* window) {
  VWindowEventLoop::AddWindow(window);
  VHostBridge::Service92(window, process_);
}

void VProcessWindow::Start() {
  // Noted before the process starts, because ProcessMain makes this file current over there.
  gStartResourceFile = tbport::CurResFile();
  if (gEntryToken == 0)
    gEntryToken = Tokens().Issue(TokenKind::kProcessEntry, reinterpret_cast<void*>(&ProcessMain));
  // Has to exist before StartProcess, since the new process fetches the loop from the hand-over
  // slot.
  auto* handOver = new VProcessHandOver(this);
  process_ = VHostBridge::StartProcess(gEntryToken, name_, GetStackSize(), local_);
  // Returns after OnProcessStart has finished in the new process. A process number of 0 means that
  // none was started; nobody would signal then, so there is no wait.
  if (process_ != 0) handOver->WaitForSignal();
  delete handOver;
}

void VProcessWindow::ProcessMain() {
  VHostBridge::Yield(kOneTurn);
  VProcessHandOver* handOver = VProcessHandOver::GetSlot();
  // Without a hand-over there is no loop to run, and the process ends here.
  if (!handOver) return;
  auto* loop = static_cast<VProcessWindow*>(handOver->GetObject());
  tbport::UseResFile(gStartResourceFile);
  // OnProcessStart may leave another port current, so this one is put back before the loop begins.
  const ToolboxPort port = tbport::GetPort();
  loop->OnProcessStart();
  tbport::SetPort(port);
  // From here the starter is free to delete the hand-over; the loop was taken out of it above, and
  // the slot is not touched again.
  handOver->Signal();
  loop->Run();
}

void VProcessWindow::Run() {
  if (eventLoop_)
    RunEvents();
  else
    RunIdleOnly();
  OnProcessEnd();
  // Lets a RequestClose waiting in another process go on, so it must come after OnProcessEnd has
  // done its work.
  process_ = 0;
  // From here on only locals: the loop may be gone.
  if (deleteAtEnd_) delete this;
  VHostBridge::Service86();
}

void VProcessWindow::RunIdleOnly() {
  bool more = true;
  while (more && state_ < kClosing) {
    VHostBridge::Yield(1);
    // A false answer ends the loop, but only after the host has been asked once more below; state_
    // may then still be short of kClosing.
    more = IdleStep();
    // The idle step may itself have asked for the close, and then the host is not asked again.
    if (state_ >= kClosing) break;
    VHostCallBlock block;
    block.SetI32(VHostCallBlock::kFirstLong, 0);
    VHostBridge::Call(kMustEndSelector, &block);
    if (block.Bytes()[VHostCallBlock::kFirstFlag] != 0) state_ = kClosing;
  }
}

void VProcessWindow::RunEvents() {
  // The state is checked only between events: a close asked for during the wait still lets the
  // event in hand be dispatched.
  while (state_ < kClosing) {
    // The record lives in the loop's frame and is lent for each call.
    uint8_t record[tbport::ToolboxEventRecord::kSize] = {};
    // The host may change the current port while it waits for an event, so the port is restored
    // right after the request.
    const ToolboxPort port = tbport::GetPort();
    {
      LentRecord lent(record);
      VHostCallBlock request;
      request.SetI32(VHostCallBlock::kFirstLong, kEveryEvent);
      request.SetI32(VHostCallBlock::kSecondLong, hostWindowKind_);
      request.SetI32(VHostCallBlock::kThirdLong, 0);
      request.SetU32(VHostCallBlock::kHandle, lent.Token());
      VHostBridge::Call(kEventRequestSelector, &request);
      tbport::SetPort(port);
      VHostCallBlock filter;
      filter.SetU32(VHostCallBlock::kHandle, lent.Token());
      filter.SetI32(VHostCallBlock::kFirstLong, 0);
      VHostBridge::Call(kEventFilterSelector, &filter);
      // A nonzero answer keeps the event from the windows. Leaving through continue still ends the
      // block, so the token is released on this path too.
      if (filter.GetI32(VHostCallBlock::kSecondLong) != 0) continue;
    }
    // By now the token is released; the handlers work on the record through its address alone.
    DispatchEvent(record);
  }
}

void VProcessWindow::DispatchEvent(uint8_t* bytes) {
  const tbport::ToolboxEventRecord record(bytes);
  switch (record.What()) {
    case tbport::kNullEvent:
      OnNullEvent(bytes);
      return;
    case tbport::kMouseDownEvent:
      OnMouseDown(bytes);
      return;
    case tbport::kMouseUpEvent:
      OnMouseUp(bytes);
      return;
    case tbport::kKeyDownEvent:
    case tbport::kAutoKeyEvent:
      OnKey(bytes);
      return;
    case tbport::kUpdateEvent:
      OnUpdate(bytes);
      return;
    case kQuitEvent:
      // Nothing is torn down here: the state ends RunEvents at its next check, and Run does the
      // rest.
      NextTipWaits();
      state_ = kClosing;
      return;
    default:
      // Every kind of event is requested, so the ones without a handler end here unanswered.
      return;
  }
}

namespace {

// The event's point on the screen.
ToolboxPoint Where(const tbport::ToolboxEventRecord& record) {
  // A toolbox point holds the vertical value first.
  return ToolboxPoint{record.WhereV(), record.WhereH()};
}

// The screen point in the window's coordinates: the window's port becomes
// current and the point is converted there.
ToolboxPoint LocalPoint(VPane& window, ToolboxPoint global) {
  // The port stays on this window afterwards, so callers save the current port before and restore
  // it when done.
  tbport::SetPort(window.GetMacPort());
  tbport::GlobalToLocal(&global);
  return global;
}

// A copy of the record whose point is the local one.
tbport::ToolboxEventRecord LocalRecord(const tbport::ToolboxEventRecord& record,
                                       const ToolboxPoint& local) {
  tbport::ToolboxEventRecord moved = record;
  moved.SetWhereH(local.h);
  moved.SetWhereV(local.v);
  return moved;
}

}  // namespace

VNativeWindow* VProcessWindow::WindowAt(ToolboxPoint global, int16_t* part) {
  tbport::ToolboxWindow under = 0;
  const int16_t found = tbport::FindWindow(global, &under);
  // The part is reported even when the window under the point is not one of this loop's and null
  // is returned. OnMouseDown needs that to recognise the menu bar.
  if (part) *part = found;
  return FindByMacPort(under);
}

void VProcessWindow::OnNullEvent(uint8_t* bytes) {
  OnIdle();
  const tbport::ToolboxEventRecord record(bytes);
  const ToolboxPort port = tbport::GetPort();
  w32::POINT cursor{};
  // The cursor is read live; the point in the record is not used to find the window.
  w32::GetCursorPos(&cursor);
  const ToolboxPoint global{static_cast<int16_t>(cursor.y), static_cast<int16_t>(cursor.x)};
  VNativeWindow* window = WindowAt(global);
  // The window tracked at the last null event may have closed since, so a pointer that is no
  // longer listed is dropped before it is used.
  if (trackedWindow_ && !FindWindow(trackedWindow_)) trackedWindow_ = nullptr;
  VNativeWindow* target = window ? window : trackedWindow_;
  if (target) {
    const VPaneGuard guard(target);
    const ToolboxPoint local = LocalPoint(*target, global);
    // A still mouse over the same window sends nothing. The point compared is the local one, so a
    // window that moves under a still mouse counts as a move too.
    if (local != lastMouse_ || window != trackedWindow_) {
      // Leaving every window: the last one gets this one last event.
      trackedWindow_ = window;
      lastMouse_ = local;
      VEventState event(LocalRecord(record, local));
      if (!buttonWentDown_) {
        target->DispatchMouseMoved(event);
      } else {
        const VPoint point(local.h, local.v);
        VPane* pane = target->FindTarget(point, false);
        // Only a pane inside the window that asks for moves gets the event directly. No pane, the
        // window itself or a pane that does not ask leaves it to the window's own dispatch.
        if (pane && pane != target && pane->WantsMouseMoved()) {
          int32_t x = 0;
          int32_t y = 0;
          pane->GetOrigin(&x, &y);
          // Shifts the event into the pane's coordinates: a window point of 60, 40 over a pane
          // with origin 50, 30 arrives as 10, 10.
          event.Offset(-x, -y);
          pane->MouseMoved(event);
        } else if (guard.IsAlive()) {
          target->DispatchMouseMoved(event);
        }
      }
    }
  }
  ForEachWindow([](VNativeWindow& each) {
    tbport::SetPort(each.GetMacPort());
    each.IdleTree(false);
  });
  tbport::SetPort(port);
  // The flag therefore lasts from a press to the end of the next null event, or to the release if
  // that comes first.
  buttonWentDown_ = false;
}

void VProcessWindow::OnMouseDown(uint8_t* bytes) {
  const tbport::ToolboxEventRecord record(bytes);
  NextTipWaits();
  buttonWentDown_ = true;
  ForEachWindow([](VNativeWindow& each) {
    if (each.IsVisible()) each.IdleTree(true);
  });
  const ToolboxPoint global = Where(record);
  int16_t part = tbport::kInNoWindow;
  VNativeWindow* window = WindowAt(global, &part);
  if (part == tbport::kInMenuBar) {
    // The menu bar is nobody's window: the host's menus are tracked, and
    // whatever is chosen is theirs.
    tbport::MenuSelect(global);
    tbport::HiliteMenu(0);
    return;
  }
  if (!window) return;
  const ToolboxPort port = tbport::GetPort();
  const ToolboxPort macPort = window->GetMacPort();
  tbport::SetPort(macPort);
  switch (part) {
    case tbport::kInContent: {
      // The first press on a window without focus only brings the focus; it is not passed on as a
      // click.
      if (!window->HasFocus()) {
        window->TakeFocus();
        break;
      }
      VEventState event(LocalRecord(record, LocalPoint(*window, global)));
      event.CountClicks();
      window->HandleClick(event);
      break;
    }
    case tbport::kInDrag:
      window->DragWindow();
      break;
    case tbport::kInGrow: {
      VRectShape main;
      if (gEnvironment) gEnvironment->GetMainWindowRect(main);
      const ToolboxRect limit{static_cast<int16_t>(main.GetTop()),
                              static_cast<int16_t>(main.GetLeft()),
                              static_cast<int16_t>(main.GetTop() + main.GetHeight()),
                              static_cast<int16_t>(main.GetLeft() + main.GetWidth())};
      const auto size = static_cast<uint32_t>(tbport::GrowWindow(macPort, global, limit));
      // The new size comes packed in one number, the width in the low half and the height in the
      // high half: 0x00C80190 is 400 wide and 200 high. Zero means the size did not change.
      if (size != 0) {
        window->SetSize(static_cast<int32_t>(size & 0xFFFF),
                        static_cast<int32_t>(size >> 16), kRedrawNow);
      }
      break;
    }
    case tbport::kInGoAway:
      // No pane sends this: the loop is not one.
      if (tbport::TrackBox(macPort, global, part)) window->HandleMessage(nullptr, kMsgCloseRequest, 0);
      break;
    case tbport::kInZoomIn:
    case tbport::kInZoomOut:
      if (tbport::TrackBox(macPort, global, part)) window->ToggleZoom();
      break;
    default:
      break;
  }
  // The cases break instead of returning so that they all end here. Only the saved port is used,
  // since a close request may have taken the window away.
  tbport::SetPort(port);
}

void VProcessWindow::OnMouseUp(uint8_t* bytes) {
  const tbport::ToolboxEventRecord record(bytes);
  NextTipWaits();
  const ToolboxPoint global = Where(record);
  if (VNativeWindow* window = WindowAt(global)) {
    const ToolboxPort port = tbport::GetPort();
    VEventState event(LocalRecord(record, LocalPoint(*window, global)));
    // Presses and releases both go to HandleClick, which can tell them apart by the event made
    // from the record.
    window->HandleClick(event);
    tbport::SetPort(port);
  }
  // Cleared even when the button is released over none of this loop's windows.
  buttonWentDown_ = false;
}

void VProcessWindow::OnKey(uint8_t* bytes) {
  const tbport::ToolboxEventRecord record(bytes);
  NextTipWaits();
  VKeyStroke key(record);
  VNativeWindow* chosen = nullptr;
  for (int32_t i = 1; i <= windows_.Count() && !chosen; ++i) {
    auto* window = static_cast<VNativeWindow*>(windows_.GetAt(i));
    // The first listed window for which the host answers yes gets the key, and the search stops
    // there; if there is none, the key is dropped.
    if (VHostBridge::Service422(*window)) chosen = window;
  }
  if (chosen) chosen->KeyDown(key);
}

void VProcessWindow::OnUpdate(uint8_t* bytes) {
  const tbport::ToolboxEventRecord record(bytes);
  // For an update event the message field holds the window to be redrawn. One that is not in the
  // list is left alone.
  VNativeWindow* window = FindByMacPort(static_cast<uint32_t>(record.Message()));
  if (!window) return;
  const VPaneGuard guard(window);
  // This pass may close the window, so the guard is asked before the window is used again.
  window->IdleTree(true);
  if (!guard.IsAlive()) return;
  const int32_t look = VHostBridge::GetLookIndex();
  const ToolboxPort port = tbport::GetPort();
  const ToolboxPort macPort = window->GetMacPort();
  tbport::SetPort(macPort);
  // Limits drawing to the part that needs it. Each BeginUpdate needs its EndUpdate on the same
  // port, so nothing between them may return early.
  tbport::BeginUpdate(macPort);
  tbport::ClipRect(tbport::GetPortRect(macPort));
  {
    // The inner block ends the offscreen port's life before EndUpdate, while the update of the
    // port whose device context it was given is still open.
    VOffscreenPort offscreen(tbport::GetPortDC(macPort));
    offscreen.SetLookIndex(look);
    offscreen.BeginDraw(window);
    window->Draw(&offscreen);
    offscreen.EndDrawAll(false);
  }
  tbport::EndUpdate(macPort);
  // Sets the clip to the whole port again, so that later drawing does not inherit a clip left by
  // this update.
  tbport::ClipRect(tbport::GetPortRect(macPort));
  tbport::SetPort(port);
}
