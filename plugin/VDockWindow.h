#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VKeyStroke.h"
#include "plugin/VDockHost.h"
#include "plugin/VHostBinding.h"

class VCommand;
class VCommandList;
class VCommandTarget;
class VEventState;
class VHostAreaBlock;
class VHostDialog;
class VKeyBinding;
class VNativeWindow;
class VResourceFile;
class VString;

/// The window with docked bars that lives in a plug-in area of a host form,
/// or, made by code without an area, on its own. The host drives it with
/// area events, which it turns into the panes' mouse, key, focus, command,
/// drawing and drag operations, answering in the event record. It owns the
/// focus group of its panes, a command list and key bindings, defers
/// redraws to idle time, keeps the host's Edit menu in step with its
/// focused pane and shrinks to a placeholder when its area is too small.
///
/// Its origin is the area's top-left in host window coordinates: it sits
/// there in the native window that wraps the host's window (origin 0, 0),
/// or at (0, 0) without one.
class VDockWindow : public VDockHost {
 public:
  /// The window's states.
  enum State : int16_t {
    kPlaceholder = 0,       // the area is below the minimum size
    kLive = 1,
    kDetachRequested = 2,   // detaches at the end of the current event
    kReattachRequested = 3,
    kDetached = 4,          // in a native window of its own
  };

  /// A window of a host area (an id window): it enters the package's area
  /// windows, takes the area's data from the block and the window layout
  /// file of its id and title from the package.
  VDockWindow(int32_t windowId, void* hostAreaBlock);
  /// An id window without an area: the package counts it as detached; it
  /// sits at (0, 0), 200 x 200.
  explicit VDockWindow(int32_t windowId);
  // --- host-form dialogs ---
  /// A window of a plug-in area in a dialog's form: it enters the dialog's
  /// pane list (none without a dialog), the package's area windows and the
  /// area's slot; its title is the name and its resource id 0.
  VDockWindow(VHostDialog* dialog, VString& name, void* hostAreaBlock);
  /// Drops its reference to the focus group (deleting it with the last),
  /// leaves the package's list it entered (the detached list for a window
  /// made without an area) and the dialog's, leaves its native window
  /// (deleting the wrapper once it holds nothing) and gives back the
  /// layout file.
  ~VDockWindow() override;

  /// The dialog that made the window while that dialog lives; null for
  /// other windows and once the dialog is gone.
  VHostDialog* GetOwnerDialog() const;
  /// Made by the dialog constructor.
  bool IsDialogWindow() const { return dialogWindow_; }
  /// The dialog constructor got no dialog.
  bool HasNoOwnerDialog() const { return noOwnerDialog_; }
  /// The window's title field (40 characters at most).
  void GetTitle(VString& title);
  using VDockHost::GetTitle;

  // --- Hooks, in their slot order ---
  /// Makes the window's host binding, owned by the window; the base makes
  /// a plain VHostBinding.
  virtual VHostBinding* NewHostBinding() { return new VHostBinding; }
  /// After host event 602 (with the stored document when it passed the
  /// check) and 16 (with none).
  virtual void OnAreaOpened(void* data, int32_t length);
  /// Called by whoever made a window without an area, after construction.
  virtual void InitWithoutArea();
  /// Host event 17, before the window closes.
  virtual void OnAreaClosing();
  /// Host event 17 when the binding took no host field: may the window
  /// close? notForced is false when the host closes it anyway.
  virtual bool CanClose(bool notForced);
  /// Host event 22 with message 1.
  virtual void EndEditing();
  /// Draws the window in placeholder state.
  virtual void DrawPlaceholder(VGraphicsPort* port);
  /// Host event 82, before the drop is received: the host's drag record,
  /// kDropRecordSize bytes.
  virtual void PrepareDrop(uint8_t* dropRecord);
  /// The host's record of 80 and 82 reaches through the drag kind at +86.
  static constexpr size_t kDropRecordSize = 90;
  /// The close box (-994) and the commands nobody else took; true.
  virtual bool DoCommand(VStreamable* sender, int32_t command, intptr_t argument);
  /// Every area event of the window's area; the answers go into the event
  /// record (VDockWindowEvents.cpp).
  virtual void HandleAreaEvent(void* hostAreaBlock);
  /// A bound key whose command is missing or disabled while the host
  /// reports mode 2: true gives the key to the host. False.
  virtual bool HandleUnboundCommandKey(int32_t command);
  virtual void OnDetached();
  virtual void OnReattached();

  // --- Pane slots ---
  /// The origin in host window coordinates becomes (x, y); the children
  /// follow.
  void MoveTo(int32_t x, int32_t y, int32_t redrawMode) override;
  /// Nothing while the bars' draw mode is not 0; else the look's
  /// background, or back colour 0, over the whole window.
  void DrawContent(VGraphicsPort* port) override;
  /// Collects the pane's rectangle for the next idle past the deadline.
  void RedrawPane(VPane* pane) override;
  /// The pane's title; a window of an area without table tells the host
  /// (66).
  void SetTitle(VString& title) override;
  bool IsActiveWindow() const override;
  void LoseFocus(VPane* newFocus) override;
  void TakeFocus() override;
  bool CanLoseFocus() override;
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// The point in host window coordinates.
  VPane* FindTarget(const VPoint& point, bool clickableOnly) override;
  VPane* GetWindow() const override;
  void SetFocusable(bool focusable) override;
  /// The placeholder in placeholder state.
  void Draw(VGraphicsPort* port) override;
  /// A press outside the focused pane that will not give the focus up is
  /// swallowed.
  bool HandleClick(VEventState& event) override;
  void HandleMouseWheel(VEventState& event) override;
  VKeyBinding* FindKeyBinding(int32_t command) override;
  VCommand* FindCommand(int32_t command) override;
  /// The visible rectangle recorded at the last host event (the window's
  /// box until there was one).
  void GetVisibleRegion(VRegionShape* region) const override;
  /// Without a parent the origin is the area's place all the same.
  void GetOrigin(int32_t* x, int32_t* y) const override;
  /// The window's own port (VDockWindowDrawing.cpp); null while in use.
  VGraphicsPort* GetPort() override;
  void Flush() override;

  // --- Further operations ---
  int32_t GetWindowId() const { return windowId_; }
  int32_t GetResourceId() const { return resourceId_; }
  int16_t GetState() const { return state_; }
  /// Stores the size and runs the size check.
  void SetMinimumSize(int32_t width, int32_t height);
  /// State 0 or 1 becomes 2.
  void RequestDetach();
  /// State 4 becomes 3.
  void RequestReattach();
  /// Moves the window into a native window of its own until it comes back
  /// (state 4 meanwhile). Not built yet: the window cannot detach and
  /// stays live.
  virtual void Detach();
  /// The binding, made and bound on first use.
  VHostBinding* GetHostBinding();
  /// When UpdateEditCommands tells the host.
  enum EditUpdateMode : int32_t { kEditUpdateChanged = 1, kEditUpdateAlways = 2 };
  /// Brings the Edit commands in step with the focused pane and tells the
  /// host as the mode says.
  void UpdateEditCommands(int32_t mode);
  /// Finds or makes the command (in the group's radio group when not 0).
  VCommand* AddCommand(int32_t id, int32_t group);
  void RemoveCommand(int32_t id);
  VCommandList* GetCommands() const { return commands_; }
  PointerList& GetKeyBindings() { return keyBindings_; }
  VCommandTarget* GetFocusGroupObject() const { return group_; }
  VNativeWindow* GetNativeWindow() const { return nativeWindow_; }

  // --- The dock configuration (VDockConfiguration.cpp) ---
  /// Finds, checks or assembles the window's configuration, builds its
  /// commands, key bindings and bars from it and keeps it.
  void LoadDockConfiguration(VString& name);
  /// Writes the bars' state into the configuration and stores it.
  void SaveDockConfiguration(VString& name);
  /// The commands and key bindings of the set's 'XCOM' and 'XKEY'.
  void LoadCommands(VResourceFile* set, int16_t id);
  void LoadKeyBindings(VResourceFile* set, int16_t id);
  /// The configuration's handle (a resource set); 0 without one.
  VMemoryHandle GetDockConfiguration() const { return configuration_; }
  VResourceFile* GetLayoutFile() const { return layoutFile_; }

  /// Set when the window closed on event 17: the package then deletes it.
  bool IsDeleteAfterClose() const { return deleteAfterClose_; }
  /// What the area's slot holds for this window, and what routines name
  /// it by.
  uint32_t GetInstanceToken() const { return GetPaneToken(); }
  bool IsMadeWithoutArea() const { return madeWithoutArea_; }
  int16_t GetTable() const { return table_; }
  int16_t GetPage() const { return page_; }
  bool IsInterprocess() const { return interprocess_ != 0; }
  void GetAreaName(VString& name) { name.Assign(areaName_); }
  uint32_t GetRedrawDeadline() const { return redrawDeadline_; }
  void SetRedrawDelay(uint32_t ticks) { redrawDelay_ = ticks; }
  const VRegionShape& GetPendingRegion() const { return pending_; }
  bool IsPortInUse() const { return portInUse_; }
  bool HasPort() const { return port_ != nullptr; }
  void SetTabNavigates(bool navigates) { tabNavigates_ = navigates ? 1 : 0; }
  void SetLookBackground(bool look) { lookBackground_ = look ? 1 : 0; }

  /// A plug-in window: 'PLUG', whose commands a process window's loop
  /// looks up.
  static constexpr uint32_t kPlugInKind = 0x504C5547;  // 'PLUG'
  uint32_t GetKind() const override { return kPlugInKind; }

 protected:
  /// The size check: in a window of a table area, or one made without an
  /// area, and never while detached, placeholder below the minimum size,
  /// else live.
  void UpdateLiveState();
  void SetState(int16_t state) { state_ = state; }
  void SetTable(int16_t table) { table_ = table; }
  void SetResourceId(int32_t id) { resourceId_ = id; }
  /// Redraw deadline = now + the delay.
  void MoveDeadline();

 public:
  /// Whether a tick count has reached the deadline; the count wraps at
  /// 2^32, so a deadline just before the wrap is reached just after it.
  static bool IsDeadlineReached(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) >= 0;
  }

 protected:

 private:
  // Initialisation (VDockWindow.cpp).
  void InitInstance(void* hostAreaBlock);
  /// The id window's resource id and title, from the package's.
  void TakeIdentity();
  void TakeAreaData(VHostAreaBlock& block);
  void AdoptNativeWindow();
  void LeaveNativeWindow();
  /// Selector 66 with the title.
  void TellHostTitle(VString& title);
  /// The focused pane when the window has the focus, else the default one.
  VPane* EditPane();
  /// 1 to 7 to the focused pane.
  bool ForwardEditCommand(VStreamable* sender, int32_t code, intptr_t argument);
  void ShowFloatingBars(bool follow);

  // Host events (VDockWindowEvents.cpp).
  void DispatchAreaEvent(VHostAreaBlock& block, uint8_t* event);
  void HandleIdle();
  void HandleMouseDown(uint8_t* event);
  void HandleMouseUp(uint8_t* event);
  void HandleKey(uint8_t* event);
  void HandleUpdateEvent(VHostAreaBlock& block, uint8_t* event);
  void HandleOpened(VHostAreaBlock& block);
  void HandleOpenedWithRecord(VHostAreaBlock& block, uint8_t* event);
  void HandleClosing(uint8_t* event);
  void HandleMouseMoved(uint8_t* event);
  /// What 21 and 22 share: false when the event ends there.
  bool BeginFocusEvent(uint8_t* event, bool active);
  void HandleFocusIn(uint8_t* event);
  void HandleFocusOut(uint8_t* event);
  void HandleFocusWord(uint8_t* event);
  void HandleResized(VHostAreaBlock& block);
  void HandleWheel(uint8_t* event);
  void HandleEditEvent(int32_t command);
  void HandleDrag(uint8_t* event);
  /// A point of the host's window inside the window's box.
  bool ContainsHostPoint(int32_t h, int32_t v) const;
  /// The event's point moved into window coordinates.
  void ToWindowPoint(VEventState& state);
  /// Moves and sizes the window to the block's rectangle, a pixel wider or
  /// higher when asked; true when it changed.
  bool FollowAreaRect(VHostAreaBlock& block, bool addColumn, bool addLine);
  /// The host's geometry takes a pixel more each way for a detached window
  /// and for an id window without table or status bar.
  bool TakesExtraPixel() const;
  /// Loads the document from the host's field when the binding accepted it.
  void LoadFieldIfAccepted();
  /// Event 6 with value 0 (VDockWindowDrawing.cpp).
  void DrawUpdate(VHostAreaBlock& block);
  /// Idle past the deadline: the pending region is invalidated.
  void RedrawPending();

  int32_t windowId_;
  int32_t resourceId_ = 0;
  VUniStr40 title_;
  VUniStr40 areaName_;
  VNativeWindow* nativeWindow_ = nullptr;  // deleted with its last child
  VCommandTarget* group_ = nullptr;        // shared by reference count
  VCommandList* commands_ = nullptr;       // owned
  PointerList keyBindings_;                // owns its VKeyBinding
  VKeyStroke keyStroke_;
  // --- host-form dialogs ---
  uint32_t dialogToken_ = 0;  // the owner dialog's object token
  bool dialogWindow_ = false;
  bool noOwnerDialog_ = false;
  bool madeWithoutArea_ = false;
  VPane* mousePane_ = nullptr;  // the pane under the mouse
  int32_t lastMouseX_ = 0;
  int32_t lastMouseY_ = 0;
  bool mouseDown_ = false;
  bool keyHeld_ = false;
  bool forwardingEdit_ = false;
  uint32_t redrawDeadline_ = 0;
  uint32_t redrawDelay_ = 2;
  VRegionShape pending_;
  VRectShape visible_;
  bool visibleRecorded_ = false;
  int16_t table_ = 0;
  int16_t page_ = -1;
  uint8_t interprocess_ = 0;
  bool deleteAfterClose_ = false;
  uint8_t tabNavigates_ = 0;
  uint8_t lookBackground_ = 1;
  VResourceFile* layoutFile_ = nullptr;  // the package's, acquired
  VHostBinding* binding_ = nullptr;      // owned
  VMemoryHandle configuration_ = 0;      // owned
  int16_t state_ = kLive;
  int16_t minWidth_ = 0;
  int16_t minHeight_ = 0;
  VGraphicsPort* port_ = nullptr;  // owned
  bool portInUse_ = false;
};
