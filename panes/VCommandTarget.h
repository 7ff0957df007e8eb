#pragma once

#include <cstdint>
#include <memory>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"

class VKeyStroke;
class VPane;

/// The focus group of a window: which pane has the keyboard focus, which
/// one gets it by default, the Tab order (members) and the panes told of
/// every focus change (listeners). Windows hand it the focus messages
/// (-2000 to -1989 and -999); several windows may share one group and
/// count their references. One group at a time is the current group of
/// the process: its focused pane receives the keys.
///
/// The group owns none of the panes it points to. Whenever the focus
/// moves, `current` names the new pane before the old one hears
/// LoseFocus, so listeners see one (old -> new) change per move.
class VCommandTarget : public VStreamable {
 public:
  /// An empty group with one reference; the owner hears -993 and -996.
  explicit VCommandTarget(VPane* owner);
  VCommandTarget(const VCommandTarget&) = delete;
  VCommandTarget& operator=(const VCommandTarget&) = delete;
  /// Clears the process's current group when it is this one.
  ~VCommandTarget() override;

  /// The process's current focus group; null when none is.
  static VCommandTarget* GetCurrent();

  /// The focused pane's CanLoseFocus; true without one.
  bool CanFocusLeave();
  /// Makes this the current group; without a focused pane the default
  /// focus, when there is one, takes it.
  void BecomeCurrent();
  /// No group is current afterwards; the focused pane loses the focus.
  void ResignCurrent();
  /// Gives the focus to the default focus, or to the next member, when no
  /// pane has it.
  void EnsureFocus();
  /// Tab navigation: the next member that can take the focus after the
  /// focused one, wrapping around; backward walks the other way. A nested
  /// group that serves the focused pane does the walk instead.
  void FocusNext(bool backward);
  /// The focused pane's key chain, then Tab navigation; a VKeyAnswer.
  int32_t HandleKeyDown(VKeyStroke& key, bool tabNavigates);
  /// The focused pane's FocusIdle with its window's port current.
  void FocusIdle();
  /// Tells every listener not waiting for removal, in order.
  void NotifyFocusChange(VPane* oldFocus, VPane* newFocus);
  /// The focus messages; false for every other code.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument);

  VPane* GetOwner() const { return owner_; }
  int32_t GetReferenceCount() const { return referenceCount_; }
  VPane* GetCurrentPane() const { return current_; }
  VPane* GetDefaultFocusPane() const { return defaultFocus_; }
  /// 1-based; null outside 1..count.
  VPane* GetMember(int32_t index);
  int32_t CountMembers();
  /// 1-based; null outside 1..count.
  VPane* GetListener(int32_t index);
  int32_t CountListeners();

 private:
  /// -993 to the owner; false without one.
  bool IdleOwner();
  /// -996 to the owner; allowed without one.
  bool OwnerAllowsMove();
  /// The listeners hear (null -> default focus), then it takes the focus.
  void FocusDefault();
  /// Moves the focus to `target` (null for none): the listeners hear it,
  /// current names the target, the old pane loses the focus and the
  /// target takes it when `takes`.
  void MoveFocus(VPane* target, bool takes);
  bool Request(VPane* sender);
  void TookFocus(VPane* sender);
  void LostFocus(VPane* sender);
  void Detach(VPane* sender);
  void ChangeReferences(VStreamable* sender, bool add);
  void MergeFrom(VCommandTarget* other);
  void StopListening(VPane* pane);
  /// The member that Tab reaches from the focused pane; null when none
  /// can take the focus.
  VPane* NextMember(bool backward);

  VPane* owner_;
  // Cleared by the destructor: a focused pane's CanLoseFocus or key chain
  // may run a handler that closes the window and the group with it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int32_t referenceCount_ = 1;
  int32_t notifyDepth_ = 0;
  VPane* current_ = nullptr;
  VPane* defaultFocus_ = nullptr;
  PointerList members_;
  PointerList listeners_;
  PointerList pendingRemovals_;
};
