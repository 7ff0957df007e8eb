#pragma once

#include <cstdint>
#include <memory>

#include "panes/VContainerPane.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Windows.h"

class VCommandTarget;
class VNativeWindowOwner;
class VOffscreenPort;
class VRectShape;
class VRegionShape;

/// A top-level window of the plug-in's own: a container pane over a window
/// of the porting layer (which holds the pane's token as its reference
/// value) and that window's HWND. It owns a focus group, shared with other
/// windows by reference count, keeps its geometry in step with the real
/// window and draws through one port on the window's device context, handed
/// out as a checkout. Every live native window is in one global list, so
/// that it can be found from its HWND.
///
/// A window may belong to an owner (VNativeWindowOwner), which hears of it
/// attaching and detaching, answers its commands first and takes the
/// messages nobody else handled.
class VNativeWindow : public VContainerPane {
 public:
  /// The window kinds of the kind table.
  enum Kind : int16_t {
    kModalDialog = 1,
    kMovableModal = 2,
    kPlainBox = 3,
    kShadowBox = 4,
    kDocument = 5,
    kFloating = 6,
    kPopup = 7,
    kPopupOther = 8,
  };

  /// A window of the kind, hidden and off screen (100 x 100 at (-500,
  /// -500)), registered, with a focus group of its own; its creator sizes,
  /// places and shows it. The flags count where the kind takes them as
  /// asked. A kind outside 1 to 8 leaves the window without a porting-layer
  /// window (GetMacPort 0), still registered.
  VNativeWindow(VPane* supervisor, int16_t kind, bool resizable, bool zoomable, bool closeBox);
  /// The same window without a supervisor, attached to the owner.
  VNativeWindow(VNativeWindowOwner& owner, int16_t kind, bool resizable, bool zoomable,
                bool closeBox);
  /// Wraps a porting-layer window made elsewhere: the kind from its
  /// definition id, the close and zoom boxes from its record, resizable
  /// from its sizing frame, the title read as Mac text. The window stays
  /// the maker's: the destructor leaves it open.
  VNativeWindow(VPane* supervisor, ToolboxPort window);
  /// Closes the tree, deletes the port, drops its focus-group reference
  /// (deleting the group with the last), unregisters, disposes of the
  /// porting-layer window it made and detaches from its owner.
  ~VNativeWindow() override;

  /// The porting-layer window moves (or takes the size) first, without
  /// redrawing; then the pane. On a size change a window with exactly one
  /// child gives it (0, 0) and the whole size.
  void MoveTo(int32_t x, int32_t y, int32_t redrawMode) override;
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// Re-reads the bounds from the HWND: the client area's screen origin and
  /// size, the frame insets and the shown flag; the window-coordinate
  /// origin stays (0, 0).
  void UpdateOrigin(bool parentScrolls) override;
  /// A window draws nothing of its own: its panes do.
  void DrawContent(VGraphicsPort* port) override;
  /// The pane's title, then the window's, in the Windows character set
  /// (255 characters at most).
  void SetTitle(VString& title) override;
  /// On a change the host hears of it (-418), once the window exists.
  void SetFocusable(bool focusable) override;
  /// Without a button down and with the focus here, some pane gets the
  /// focus; then the tree idles.
  void IdleTree(bool mouseDown) override;
  /// Swallows a press outside the focus pane while that pane will not give
  /// the focus up (the click guard); otherwise the tree takes the click.
  bool HandleClick(VEventState& event) override;
  /// The front visible child under the point takes the wheel, in its own
  /// coordinates; nobody else.
  void HandleMouseWheel(VEventState& event) override;
  /// An unchanged value does nothing; showing shows the porting-layer
  /// window and takes the focus; hiding drops the focus and hides it.
  void Show(bool shown) override;
  /// The window record's hilite byte.
  bool IsActiveWindow() const override;
  /// The focus group takes the key, Tab moving the focus.
  int32_t KeyDown(VKeyStroke& key) override;
  /// With the focus: deactivates, the group resigns, the focus is gone.
  void LoseFocus(VPane* newFocus) override;
  /// Without the focus: takes it, the group becomes current, activates.
  void TakeFocus() override;
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  VPane* GetWindow() const override;
  /// The owner's command, else the supervisor's; none without either.
  VCommand* FindCommand(int32_t command) override;
  /// The focus group resigns, then the container closes.
  void Close() override;
  /// The window's port: null while it is out, else reset, with the host's
  /// look index and then the window's appearance, counted out.
  VGraphicsPort* GetPort() override;
  ToolboxPort GetMacPort() const override { return window_; }
  w32::HWND GetHwnd() const override { return hwnd_; }
  /// Gives the port back; nothing while it is not out. An adopted window
  /// deletes it: its device context is the maker's.
  void Flush() override;
  bool IsWindow() const override { return true; }

  /// Shares `group` from now on: it merges the old group's state, the old
  /// group loses this window's reference (deleted with its last) and the
  /// new one gains one.
  virtual void SetFocusGroup(VCommandTarget* group);
  /// Always true: the pane is a native window.
  virtual bool IsNativeWindow() const { return true; }
  /// Follows the mouse (window coordinates): while a button is down the
  /// mouse pane, when it wants moves, first gets one from the last position;
  /// then the pane under the point is entered (the one before left) or
  /// hovered again. Outside the window no pane is.
  virtual void TrackMouse(VEventState& event);
  /// Detaches from the present owner, then attaches to the new one.
  void SetOwner(VNativeWindowOwner* owner);
  VNativeWindowOwner* GetOwner() const { return owner_; }
  /// True for a window wrapped, not made.
  bool IsAdopted() const { return adopted_; }
  /// The sizes a window may take: width from left to right, height from
  /// top to bottom (0 to 32767 each).
  void GetSizeLimits(w32::RECT* limits) const;
  /// Where the window's top-left may be dragged so that 10 pixels of it
  /// stay on the screen.
  void GetDragLimits(w32::RECT* limits) const;
  /// Lets the user drag the window by a grey outline while the button is
  /// down; dropped inside the desktop less the windows in front, it moves
  /// by the outline's offset. Takes the focus first unless Control is held.
  void DragWindow();

  /// The registered window whose HWND it is; null for any other.
  static VNativeWindow* FindByHwnd(w32::HWND hwnd);
  /// The window pane of a porting-layer window: the live pane whose token
  /// the window holds; null for a window without one.
  static VContainerPane* FindByWindow(ToolboxPort window);

  int16_t GetWindowKind() const { return kind_; }
  bool HasCloseBox() const { return closeBox_; }
  bool IsResizable() const { return resizable_; }
  bool IsZoomable() const { return zoomable_; }
  bool HasCaption() const { return caption_; }
  VPane* GetSupervisor() const { return supervisor_; }
  /// The frame widths outside the client area.
  void GetFrameInsets(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  /// Ports handed out and not yet flushed: 0 or 1.
  int32_t GetPortUseCount() const { return portUses_; }
  /// The window's focus group (shared).
  VCommandTarget* GetWindowFocusGroup() const { return group_; }
  /// The pane last seen under the mouse; null for none.
  VPane* GetMousePane() const { return mousePane_; }

 private:
  /// Steps 1 to 4 of creating the porting-layer window.
  void CreatePortingWindow(bool resizable, bool zoomable, bool closeBox);
  /// Kind, flags and title of an adopted window.
  void ReadAdoptedWindow();
  /// Leaves the owner; false when the window went meanwhile.
  bool DetachFromOwner();
  /// The mouse-move step of TrackMouse; false when the window went.
  bool SendMouseMove(VEventState& event);
  /// Moves the mouse pane to the target (null for none), leaving the one
  /// before; the event is in window coordinates.
  void EnterPane(VPane* target, VEventState& event);
  /// Drops this window's reference on its group; the last deletes it.
  void ReleaseFocusGroup();
  /// The hilite byte and the tree's activation.
  void SetActive(bool active);
  /// The grow box of a resizable window into the port, or into its own
  /// port (given back after) without one.
  void DrawGrowBox(VGraphicsPort* port);

  VNativeWindowOwner* owner_ = nullptr;  // not owned
  VPane* supervisor_ = nullptr;  // not owned
  std::unique_ptr<VOffscreenPort> port_;
  int32_t portUses_ = 0;
  bool closeBox_ = false;
  bool resizable_ = false;
  bool zoomable_ = false;
  bool caption_ = false;
  bool clickGuard_ = true;
  bool adopted_ = false;
  ToolboxPort window_ = 0;
  w32::HWND hwnd_ = 0;
  int16_t kind_ = 0;
  int32_t insetLeft_ = 0;
  int32_t insetRight_ = 0;
  int32_t insetTop_ = 0;
  int32_t insetBottom_ = 0;
  VPane* mousePane_ = nullptr;  // not owned
  int32_t lastMouseX_ = 0;
  int32_t lastMouseY_ = 0;
  VCommandTarget* group_ = nullptr;

  // --- Zooming ---
 public:
  /// Zoomed: back to the saved place and size. Not zoomed: saves them and
  /// fills the main window's client area less 10 pixels all round, below
  /// the menu bar (20 more for a window with a caption). Hidden meanwhile,
  /// shown after.
  virtual void ToggleZoom();
  bool IsZoomed() const { return zoomed_; }

 private:
  bool zoomed_ = false;
  int32_t savedLeft_ = 0;
  int32_t savedTop_ = 0;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
};

/// Marks the shape's rectangle of the window's client area for update, or
/// takes it off the update region when `validate`; the whole client area
/// without a shape.
void InvalidateWindowRect(w32::HWND window, const VRectShape* rect, bool validate);
/// The same for the region's pixels; the whole client area without one.
void InvalidateWindowRgn(w32::HWND window, VRegionShape* region, bool validate);
