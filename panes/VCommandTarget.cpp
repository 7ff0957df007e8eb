/*
 * Tracks which pane of a group of windows has the keyboard focus and moves it on request, by Tab
 * or to a default pane. Messages enter through HandleMessage; most moves end in MoveFocus, which
 * tells the listeners, switches current_ and then lets the panes lose and take the focus. Calls to
 * the owner, the panes and the listeners can delete panes or even the group, so the code reads its
 * state again after them and uses VPaneGuard or alive_ to learn what is left. Panes are held as
 * bare pointers, so a pane must send kMsgDetach before it goes.
 */
#include "panes/VCommandTarget.h"

#include "panes/VKeyStroke.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"

namespace {

// Set by BecomeCurrent and TookFocus, cleared by ResignCurrent and by the destructor of the group
// it names. It does not own the group.
VCommandTarget* gCurrentGroup = nullptr;

// The focused pane's window port current and clipped to its rectangle for
// as long as the pane works with the keys or idles; the previous port
// comes back afterwards. Touches no pane when it ends: the pane may be
// gone by then.
class FocusPort {
 public:
  // The initializer saves the port before the body switches it. When the pane has no port nothing
  // is switched, and the destructor sets the same port again.
  explicit FocusPort(const VPane* pane) : previous_(tbport::GetPort()) {
    const ToolboxPort port = pane->GetMacPort();
    if (!port) return;
    tbport::SetPort(port);
    tbport::ClipRect(tbport::GetPortRect(port));
  }
  FocusPort(const FocusPort&) = delete;
  FocusPort& operator=(const FocusPort&) = delete;
  ~FocusPort() { tbport::SetPort(previous_); }

 private:
  ToolboxPort previous_;
};

// Null when the sender is null or no pane, as in a merge, where it is another group.
VPane* AsPane(VStreamable* sender) { return dynamic_cast<VPane*>(sender); }

// The lists compare raw addresses. Going through VPane* on the way in, and back to VPane* in
// PaneAt, makes sure that one pane has one address whatever its class.
void* Item(VPane* pane) { return static_cast<void*>(pane); }

VPane* PaneAt(PointerList& list, int32_t index) { return static_cast<VPane*>(list.GetAt(index)); }

}  // namespace

VCommandTarget::VCommandTarget(VPane* owner) : owner_(owner) {
  // Joining or listening twice keeps the first position, and a merge skips panes that both groups
  // have.
  members_.SetNoDuplicates(true);
  listeners_.SetNoDuplicates(true);
  pendingRemovals_.SetNoDuplicates(true);
}

// FocusNext and HandleKeyDown keep a copy of alive_ on the stack, so they can still read the flag
// after this has run.
VCommandTarget::~VCommandTarget() {
  *alive_ = false;
  if (gCurrentGroup == this) gCurrentGroup = nullptr;
}

VCommandTarget* VCommandTarget::GetCurrent() { return gCurrentGroup; }

VPane* VCommandTarget::GetMember(int32_t index) { return PaneAt(members_, index); }

int32_t VCommandTarget::CountMembers() { return members_.Count(); }

VPane* VCommandTarget::GetListener(int32_t index) { return PaneAt(listeners_, index); }

int32_t VCommandTarget::CountListeners() { return listeners_.Count(); }

// --- Owner -----------------------------------------------------------------------

bool VCommandTarget::IdleOwner() {
  if (!owner_) return false;
  // The owner's answer also becomes the answer to a focus request that moves nothing; see Request.
  return owner_->HandleMessage(this, kMsgIdleNow, 0);
}

bool VCommandTarget::OwnerAllowsMove() {
  // Without an owner nobody can refuse, whereas IdleOwner answers false in that case.
  if (!owner_) return true;
  return owner_->HandleMessage(this, kMsgMayMoveFocus, 0);
}

// --- Current group -------------------------------------------------------------

bool VCommandTarget::CanFocusLeave() { return current_ ? current_->CanLoseFocus() : true; }

void VCommandTarget::BecomeCurrent() {
  // Set before the default focus is offered, so panes and listeners called from there already find
  // this group current.
  gCurrentGroup = this;
  if (!current_) FocusDefault();
}

// Does not ask the pane whether it can let go; a caller that cares asks CanFocusLeave first, as
// HandleKeyDown does.
void VCommandTarget::ResignCurrent() {
  gCurrentGroup = nullptr;
  if (current_) MoveFocus(nullptr, false);
}

void VCommandTarget::EnsureFocus() {
  if (current_) return;
  if (!defaultFocus_) {
    // With no focused pane this walk starts at the first member.
    FocusNext(false);
    return;
  }
  FocusDefault();
}

void VCommandTarget::FocusDefault() {
  VPane* target = defaultFocus_;
  if (!target) return;
  const VPaneGuard alive(target);
  // Told here because TookFocus tells the listeners only when another pane had the focus. current_
  // stays null until the pane reports that it took it.
  NotifyFocusChange(nullptr, target);
  // A listener may have deleted the default focus, or given the focus to
  // it already.
  if (!alive.IsAlive() || current_ == target) return;
  target->TakeFocus();
}

// --- Moving the focus --------------------------------------------------------

void VCommandTarget::MoveFocus(VPane* target, bool takes) {
  const VPaneGuard alive(target);
  // During this call current_ still names the old pane.
  NotifyFocusChange(current_, target);
  if (target && !alive.IsAlive()) return;
  // A listener may have moved the focus meanwhile: the pane that has it
  // now is the one that loses it.
  VPane* old = current_;
  if (old == target) return;
  // Must come before LoseFocus: when the old pane then reports its loss, LostFocus sees that it is
  // no longer current and does not tell the listeners a second time.
  current_ = target;
  if (old) old->LoseFocus(target);
  // takes is false when the target has the focus already, as in TookFocus.
  if (!target || !takes || !alive.IsAlive()) return;
  target->TakeFocus();
}

// Answers the owner's idle answer when the focus does not move, true when the sender survives the
// move, and false when it is gone. True alone does not prove that the focus moved.
bool VCommandTarget::Request(VPane* sender) {
  const VPaneGuard alive(sender);
  const bool answer = IdleOwner();
  if (!OwnerAllowsMove()) return answer;
  if (sender == current_) return answer;
  if (current_ && !current_->CanLoseFocus()) return answer;
  // Idling, or letting go, may have run a command that deleted the asking
  // pane.
  if (!alive.IsAlive()) return false;
  MoveFocus(sender, true);
  return alive.IsAlive();
}

void VCommandTarget::TookFocus(VPane* sender) {
  const VPaneGuard alive(sender);
  IdleOwner();
  if (!alive.IsAlive()) return;
  // The sender has the focus already; this only makes the group and the old pane catch up, so the
  // sender is not told to take it again.
  if (current_ && current_ != sender) MoveFocus(sender, false);
  if (!alive.IsAlive()) return;
  gCurrentGroup = this;
  current_ = sender;
}

void VCommandTarget::LostFocus(VPane* sender) {
  IdleOwner();
  if (sender != current_) return;
  NotifyFocusChange(sender, nullptr);
  // A listener may have given the focus to another pane, which must then keep it.
  if (current_ == sender) current_ = nullptr;
}

void VCommandTarget::Detach(VPane* sender) {
  // Comes first, while the group still knows the pane, so that the listeners hear of the loss. The
  // remaining pointers are dropped afterwards.
  if (sender == current_) LostFocus(sender);
  if (defaultFocus_ == sender) defaultFocus_ = nullptr;
  members_.Remove(Item(sender), true);
  StopListening(sender);
}

// --- Tab navigation ----------------------------------------------------------

VPane* VCommandTarget::NextMember(bool backward) {
  const int32_t count = members_.Count();
  // 0 stands for no focus and equally for a focused pane outside the Tab order: the walk then
  // starts at the first member, or backwards at the last.
  const int32_t at = current_ ? members_.IndexOf(Item(current_)) : 0;
  if (backward) {
    // From the first member at - 1 is 0, so this loop does nothing and the next one starts at the
    // last.
    for (int32_t i = (at > 0 ? at - 1 : count); i >= 1; --i) {
      if (VPane* pane = PaneAt(members_, i); pane->CanTakeFocus()) return pane;
    }
    for (int32_t i = count; i >= 1; --i) {
      if (VPane* pane = PaneAt(members_, i); pane->CanTakeFocus()) return pane;
    }
    return nullptr;
  }
  // The second pass covers the whole list, the focused pane included. With three members and the
  // focus on 2 the order is 3, then 1, 2, 3; if no other pane can take the focus, the answer is 2
  // itself.
  for (int32_t i = at + 1; i <= count; ++i) {
    if (VPane* pane = PaneAt(members_, i); pane->CanTakeFocus()) return pane;
  }
  for (int32_t i = 1; i <= count; ++i) {
    if (VPane* pane = PaneAt(members_, i); pane->CanTakeFocus()) return pane;
  }
  return nullptr;
}

void VCommandTarget::FocusNext(bool backward) {
  if (current_) {
    const std::shared_ptr<bool> alive = alive_;
    if (!current_->CanLoseFocus() || !*alive) return;
    // Letting go may have moved or dropped the focus: ask whoever has it now.
    if (current_) {
      VCommandTarget* served = current_->GetFocusGroup();
      // The comparison with this ends the recursion: the group that serves the pane does the walk
      // itself.
      if (served && served != this) {
        served->FocusNext(backward);
        return;
      }
    }
  }
  VPane* next = NextMember(backward);
  // No move when the walk came back to the focused pane. When no member can take the focus, next
  // is null and the focused pane loses it.
  if (next != current_) MoveFocus(next, true);
}

int32_t VCommandTarget::HandleKeyDown(VKeyStroke& key, bool tabNavigates) {
  const std::shared_ptr<bool> alive = alive_;
  int32_t answer = kKeyNotHandled;
  if (current_) {
    // The block ends before any navigation, so the previous port is back by then.
    const FocusPort port(current_);
    answer = current_->KeyDownChain(key);
  }
  // A key whose handler closed the window has done its work.
  if (!*alive) return answer == kKeyNotHandled ? kKeyHandled : answer;
  // The pane's own answer wins, even for Tab; only a Tab it left unhandled goes on.
  if (answer != kKeyNotHandled || key.GetKeyCode() != kKeyCodeTab) return answer;
  const bool shift = key.IsShift();
  if (tabNavigates) {
    // Only compared, not dereferenced, since the pane may be gone after the move.
    const VPane* before = current_;
    FocusNext(shift);
    if (!*alive) return kKeyHandled;
    return current_ != before ? kKeyHandled : kKeyNotHandled;
  }
  if (!CanFocusLeave()) return kKeyNotHandled;
  ResignCurrent();
  return shift ? kKeyLeaveGroupBackwards : kKeyLeaveGroupForwards;
}

void VCommandTarget::FocusIdle() {
  if (!current_) return;
  const FocusPort port(current_);
  current_->FocusIdle();
}

// --- Listeners -----------------------------------------------------------------

void VCommandTarget::NotifyFocusChange(VPane* oldFocus, VPane* newFocus) {
  if (listeners_.Count() > 0) {
    // A depth and not a flag: a listener may move the focus and so start a notification inside
    // this one. Only the outermost one carries out the removals.
    ++notifyDepth_;
    // Removals wait for the end, so positions hold; listeners added
    // meanwhile are told as well.
    for (int32_t i = 1; i <= listeners_.Count(); ++i) {
      VPane* listener = PaneAt(listeners_, i);
      if (pendingRemovals_.IndexOf(Item(listener)) > 0) continue;
      listener->FocusChanged(oldFocus, newFocus);
    }
    --notifyDepth_;
  }
  if (notifyDepth_ != 0) return;
  // PaneAt gives null for position 1 once the list is empty, which ends the loop.
  while (VPane* pane = PaneAt(pendingRemovals_, 1)) {
    pendingRemovals_.RemoveAt(1, true);
    listeners_.Remove(Item(pane), true);
  }
}

void VCommandTarget::StopListening(VPane* pane) {
  if (notifyDepth_ > 0) {
    // Removing listener 1 at once while it is being told would shift listener 2 to position 1, and
    // the loop, going on at 2, would miss it.
    if (listeners_.IndexOf(Item(pane)) > 0) pendingRemovals_.Add(Item(pane));
    return;
  }
  listeners_.Remove(Item(pane), true);
}

// --- References and merging ----------------------------------------------------

void VCommandTarget::ChangeReferences(VStreamable* sender, bool add) {
  if (add) {
    ++referenceCount_;
    // A group whose owner went is owned by the next window to share it.
    if (!owner_) owner_ = AsPane(sender);
    return;
  }
  // Reaching 0 does not delete the group; that is left to whoever gives up the last reference.
  --referenceCount_;
  // The owner goes while others still share the group: nobody owns it.
  if (sender == owner_ && referenceCount_ > 0) owner_ = nullptr;
}

void VCommandTarget::MergeFrom(VCommandTarget* other) {
  if (!other || other == this) return;
  // Own panes keep their places and the others follow in order. Focus, default focus and reference
  // count stay as they are.
  for (int32_t i = 1; i <= other->members_.Count(); ++i) {
    members_.Add(other->members_.GetAt(i));
  }
  for (int32_t i = 1; i <= other->listeners_.Count(); ++i) {
    listeners_.Add(other->listeners_.GetAt(i));
  }
  other->members_.RemoveAll(true);
  other->listeners_.RemoveAll(true);
}

// --- Messages ------------------------------------------------------------------

bool VCommandTarget::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // Null for a sender that is no pane. Joining, listening, losing and the like then do nothing but
  // still answer true, while a focus request answers false.
  VPane* pane = AsPane(sender);
  switch (code) {
    // For the codes that ask for something, argument is the address where the answer is written.
    case kMsgGetFocusGroup:
      *reinterpret_cast<VCommandTarget**>(argument) = this;
      return true;
    case kMsgMergeFocusGroup:
      // Here the sender is the group to be emptied into this one.
      MergeFrom(dynamic_cast<VCommandTarget*>(sender));
      return true;
    case kMsgFocusGroupReference:
      ChangeReferences(sender, argument != 0);
      return true;
    case kMsgGetFocusGroupReferences:
      *reinterpret_cast<int32_t*>(argument) = referenceCount_;
      return true;
    case kMsgJoinTabOrder:
      if (!pane) return true;
      if (argument != 0) {
        members_.Add(Item(pane));
      } else {
        members_.Remove(Item(pane), true);
      }
      return true;
    case kMsgListenToFocus:
      if (!pane) return true;
      if (argument == 0) {
        StopListening(pane);
        return true;
      }
      listeners_.Add(Item(pane));
      // Listening again undoes a removal still waiting for the end of a
      // notification.
      pendingRemovals_.Remove(Item(pane), true);
      return true;
    case kMsgMakeDefaultFocus:
      // A sender that is no pane clears the default focus.
      defaultFocus_ = pane;
      return true;
    case kMsgGetDefaultFocus:
      *reinterpret_cast<VPane**>(argument) = defaultFocus_;
      return true;
    case kMsgRequestFocus:
      return pane ? Request(pane) : false;
    case kMsgGetFocus:
      *reinterpret_cast<VPane**>(argument) = current_;
      return true;
    case kMsgTookFocus:
      if (pane) TookFocus(pane);
      return true;
    case kMsgLostFocus:
      if (pane) LostFocus(pane);
      return true;
    case kMsgDetach:
      if (pane) Detach(pane);
      return true;
    default:
      return false;
  }
}
