#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "graphics/port/VPortPane.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Windows.h"

class VCommand;
class VCommandTarget;
class VContainerPane;
class VDragTypeList;
class VEventState;
class VGraphicsPort;
class VKeyBinding;
class VKeyStroke;
class VLook;
class VPoint;
class VRectShape;
class VRegionShape;
class VResourceFile;
class VString;

/// Redraw modes: the argument of Invalidate and of every operation that
/// changes what a pane shows.
enum VRedrawMode : int32_t {
  kRedrawNone = 0,
  kRedrawLater = 1,  // mark for the window's next update
  kRedrawNow = 2,    // draw at once through the pane's port, then validate
  kRedrawByRoot = 3, // let the root decide (RedrawPane up the chain)
};

/// Answers of KeyDown.
enum VKeyAnswer : int32_t {
  kKeyHandled = 0,
  kKeyNotHandled = 1,
  kKeyLeaveGroupForwards = 2,
  kKeyLeaveGroupBackwards = 3,
};

/// The root of every visible object: a rectangle inside its parent
/// container, with an origin in the coordinates of its native window.
/// Questions a pane cannot answer (its window, port, commands, key bindings,
/// focus group) and pane messages travel up the parent chain.
///
/// Every pane holds a token of the registry for its whole life (VPaneGuard):
/// code that calls out to anything that may delete the pane checks it
/// before touching the pane again.
///
/// The ports and the host bridge, floors below, see a pane as a VPortPane
/// (a VPanePlace): its window, place, scrolling and visible part.
class VPane : public VStreamable, public VPortPane {
 public:
  /// Joins the parent (AddChild) and takes its origin. With a frame the pane
  /// sits at its left and top, which also move the origin, and has its
  /// size; without one it sits at (0, 0) with the parent's size (none
  /// without a parent).
  VPane(VContainerPane* parent, const VRectShape* frame);
  VPane(const VPane&) = delete;
  VPane& operator=(const VPane&) = delete;
  /// Sends -999, closes the pane's own part, leaves the parent.
  ~VPane() override;

  virtual void MoveTo(int32_t x, int32_t y, int32_t redrawMode);
  virtual void SetSize(int32_t width, int32_t height, int32_t redrawMode);
  /// Recomputes the origin from the parent; with parentScrolls the parent's
  /// scroll position is taken off.
  virtual void UpdateOrigin(bool parentScrolls);
  /// Inside [0, width) x [0, height).
  virtual bool ContainsLocalPoint(const VPoint& point) const;
  /// Inside the box in the parent's content coordinates.
  virtual bool ContainsPoint(const VPoint& point) const;
  virtual uint32_t GetKind() const { return 0; }
  virtual bool IsContainer() const { return false; }
  /// A box filled in colour code 0 and framed in code 10.
  virtual void DrawContent(VGraphicsPort* port);
  virtual void Invalidate(int32_t mode);
  /// A pane-local rectangle, in a redraw mode.
  virtual void InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode);
  /// Up the chain; the root marks the asking pane for a later update.
  virtual void RedrawPane(VPane* pane);
  /// Windows character set; null sets the empty title.
  virtual void SetTitleCString(const char* text);
  virtual void SetTitle(VString& title);
  virtual void SetTitlePascal(const uint8_t* text);
  virtual VString* GetTitle() const { return title_; }
  virtual void Show(bool shown);
  /// Shown and not hidden by an ancestor.
  virtual bool IsVisible() const { return shown_ && !hidden_; }
  virtual void SetTransparent(bool transparent) { transparent_ = transparent; }
  virtual bool IsActiveWindow() const;
  virtual bool MouseDown(VEventState& event);
  virtual bool ContextMouseDown(VEventState& event);
  virtual void MouseWheel(VEventState& event);
  /// A VKeyAnswer.
  virtual int32_t KeyDown(VKeyStroke& key);
  virtual void LoseFocus(VPane* newFocus);
  virtual void TakeFocus();
  virtual void FocusChanged(VPane* oldFocus, VPane* newFocus);
  virtual void ListenToFocusChanges(bool listen);
  virtual bool CanLoseFocus();
  virtual bool CanTakeFocus();
  virtual bool RequestFocus();
  /// Pane messages (VPaneMessage, or a command number) travel to the
  /// parent; the root answers false.
  virtual bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument);
  virtual void Idle(bool mouseDown);
  virtual void OnActivate(bool active);
  virtual void MouseOver(VEventState& event, bool entering);
  virtual void MouseEnter(VEventState& event);
  virtual void MouseWithin(VEventState& event);
  virtual void MouseLeave(VEventState& event);
  virtual int32_t GetCursorAt(VEventState& event);
  virtual int32_t GetCursorId() const { return cursorId_; }
  virtual void SetCursorId(int32_t id) { cursorId_ = id; }
  /// The input method's font and composition point (pane-local).
  virtual void SetImeFont(VString& fontName, int32_t pointSize, bool bold, bool italic, int32_t x,
                          int32_t y);
  virtual VPane* FindPaneAt(const VPoint& point);
  virtual VPane* FindDropTarget(const VPoint& point, const VDragTypeList* offered, int32_t kind);
  virtual bool AcceptsDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point);
  /// Mode 0 show, 1 erase, 2 move.
  virtual void DrawDropFeedback(const VDragTypeList* offered, int32_t kind, VRectShape* rect,
                                const VPoint& point, int32_t mode);
  virtual void ReceiveDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point);
  /// The point is not tested: the caller has.
  virtual VPane* FindTarget(const VPoint& point, bool clickableOnly);
  virtual bool WantsMouseMoved() { return false; }
  virtual void MouseMoved(VEventState& event);
  virtual VPane* GetWindow() const;
  virtual void SetFocusable(bool focusable);
  virtual VCommandTarget* GetFocusGroup();
  virtual void MakeDefaultFocus();
  virtual VPane* GetDefaultFocus();
  virtual VPane* GetFocus();
  /// From now on the pane is closing; an open composition is completed.
  virtual void Close();
  virtual void SetAcceptsClicks(bool accepts) { acceptsClicks_ = accepts; }
  virtual bool AcceptsClicks() const { return acceptsClicks_; }
  virtual void Activate(bool active);
  /// The port's origin is at the pane's top-left.
  virtual void Draw(VGraphicsPort* port);
  virtual void IdleTree(bool mouseDown);
  virtual bool HandleClick(VEventState& event);
  virtual void HandleMouseWheel(VEventState& event);
  virtual VKeyBinding* FindKeyBinding(int32_t command);
  virtual VCommand* FindCommand(int32_t command);
  virtual VPane* Clone(VContainerPane* newParent, intptr_t argument);
  virtual void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument);
  virtual bool AcceptsScrapType(uint32_t type);
  /// VEditFlag bits.
  virtual int32_t GetEditFlags() { return 0; }
  virtual bool IsModified() { return false; }
  virtual void GetUndoText(VString& text);
  virtual void GetRedoText(VString& text);
  virtual bool MouseUp(VEventState& event);
  virtual bool ContextMouseUp(VEventState& event);
  virtual void FocusIdle() {}
  virtual void DispatchMouseMoved(VEventState& event);
  /// The part of the pane that can be seen, in window coordinates.
  void GetVisibleRegion(VRegionShape* region) const override;
  /// The parent's port with the look set and the origin moved to the pane;
  /// null at the root. Every port taken goes back with Flush.
  virtual VGraphicsPort* GetPort();
  /// The porting-layer port of the pane's window; 0 without one.
  ToolboxPort GetMacPort() const override;
  virtual w32::HWND GetHwnd() const;
  virtual void SetAppearance(int16_t appearance) { appearance_ = appearance; }
  virtual void SetParent(VContainerPane* newParent);
  /// As SetParent, without message or redraw.
  virtual void SetParentQuiet(VContainerPane* newParent);
  virtual void Flush();
  /// Scrolls the pane's pixels; the region gets the uncovered part,
  /// pane-local.
  virtual void ScrollContent(int32_t dx, int32_t dy, VRegionShape* uncovered);
  /// The mouse, pane-local.
  virtual void GetMousePosition(int32_t* x, int32_t* y);
  virtual void SetHidden(bool hidden) { hidden_ = hidden; }
  /// True for panes that scroll their content; the base does not.
  bool IsScrollingPane() const override { return false; }
  virtual bool IsControl() const { return false; }
  virtual bool IsWindow() const { return false; }
  virtual bool IsClosing() const { return closing_; }
  virtual VDragTypeList* GetDropSpec() { return nullptr; }
  virtual void SetLayoutVisible(bool visible) { layoutVisible_ = visible; }
  /// The root invalidates (or validates) the window rectangle.
  virtual void MarkWindowRect(w32::HWND hwnd, const VRectShape& rect, bool validate);

  /// The pane's top-left corner in window coordinates.
  void GetOrigin(int32_t* x, int32_t* y) const override;
  /// KeyDown, then the next key handler's chain while unhandled.
  int32_t KeyDownChain(VKeyStroke& key);
  /// The pane's top-left corner in its parent's content coordinates.
  void GetPosition(int32_t* x, int32_t* y) const override;
  void GetSize(int32_t* width, int32_t* height) const override;
  void GetScreenOrigin(int32_t* x, int32_t* y) const;
  void GetTopWindowOrigin(int32_t* x, int32_t* y) const;
  void GetPositionPoint(VPoint* point) const;
  void GetOriginPoint(VPoint* point) const;
  void GetScreenOriginPoint(VPoint* point) const;
  void GetTopWindowOriginPoint(VPoint* point) const;
  void GetSizePoint(VPoint* point) const;
  /// The appearance, or the nearest ancestor's while it is -2 or less.
  int32_t GetResolvedAppearance() const;
  VLook* GetLook() const;
  /// A standard element of the port's look; without a rectangle the box.
  void DrawLookPart(VGraphicsPort* port, int32_t element, int32_t state, const VRectShape* rect,
                    VString* text, int32_t extra);
  /// directOnly: pane's parent is this; else this is on pane's chain.
  bool IsAncestorOf(const VPane* pane, bool directOnly) const;
  /// How far the content is scrolled; (0, 0) for a pane that does not scroll.
  void GetScrollPosition(int32_t* h, int32_t* v) const override;

  // --- Scroller: grow box ---
  /// The window is resizable and the pane's bottom-right corner lies within
  /// 2 pixels of the window's: layouts leave room for the grow box then.
  bool IsAtGrowBoxCorner() const;

  // --- Menus ---
  /// The 'XMNU' of the file as a popup menu owned by the pane, at
  /// pane-local (x, y); markCurrent checks the current choice. The chosen
  /// item's command runs before it returns (it may delete the pane).
  virtual void PopUpMenuAt(VResourceFile* file, int16_t menuId, int32_t x, int32_t y,
                           bool markCurrent);

  // Command helpers: the command of that number as FindCommand finds it.
  /// Nothing without the command or when its state already equals.
  void SetCommandEnabled(int32_t command, bool enabled, int32_t redrawMode);
  void SetCommandName(int32_t command, VString& name, int32_t redrawMode);
  /// Empty without the command.
  void GetCommandName(VString& name, int32_t command);
  /// False without the command.
  bool SetCommandValue(int32_t command, int32_t value, int32_t redrawMode);
  /// 0 without the command or its value.
  int32_t GetCommandValue(int32_t command);
  void SetCommandText(int32_t command, VString& text, int32_t redrawMode);
  /// Empty without the command or its value.
  void GetCommandText(VString& text, int32_t command);
  bool IsCommandEnabled(int32_t command);
  /// The command's name object; null without the command.
  VString* GetCommandNameString(int32_t command);

  VContainerPane* GetParent() const { return parent_; }
  /// The registry token that stands for the pane while it lives.
  uint32_t GetPaneToken() const { return token_; }
  bool IsShown() const { return shown_; }
  bool IsHidden() const { return hidden_; }
  bool IsLayoutVisible() const { return layoutVisible_; }
  bool IsTransparent() const { return transparent_; }
  bool IsFocusable() const { return focusable_; }
  bool HasFocus() const { return hasFocus_; }
  int16_t GetAppearance() const { return appearance_; }
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }
  VPane* GetNextKeyHandler() const { return nextKeyHandler_; }
  void SetNextKeyHandler(VPane* pane) { nextKeyHandler_ = pane; }
  bool GetRedrawMark() const { return redrawMark_; }
  void SetRedrawMark(bool mark) { redrawMark_ = mark; }

 protected:
  // Kept here so that whoever places content subtracts it the same way;
  // only scrolling panes move it.
  int32_t scrollH_ = 0;
  int32_t scrollV_ = 0;

 private:
  friend class VContainerPane;

  /// The title, made on first use; null when it cannot be made.
  VString* EnsureTitle();
  void RedrawAfterTitle();
  /// Completes an open input-method composition of the window.
  void CompleteComposition();
  /// Moves the composition window to the composition point.
  void PlaceComposition();
  /// Mode 2's drawing through the port; false without a port.
  bool DrawNow();

  uint32_t token_ = 0;
  int32_t imeX_ = -1;
  int32_t imeY_ = -1;
  VContainerPane* parent_ = nullptr;  // not owned
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  bool shown_ = true;
  bool layoutVisible_ = true;
  bool hidden_ = false;
  bool redrawMark_ = false;
  bool transparent_ = false;
  bool focusable_ = false;
  bool hasFocus_ = false;
  bool acceptsClicks_ = true;
  bool closing_ = false;
  int16_t appearance_ = -2;
  int32_t tag_ = 0;
  int32_t cursorId_ = 0;
  VString* title_ = nullptr;        // owned
  VPane* nextKeyHandler_ = nullptr; // not owned

  // --- Text field: focus without messages ---
 protected:
  /// Sets the focus flag alone, for a pane whose owner runs the focus
  /// protocol for it.
  void SetFocusFlag(bool focus) { hasFocus_ = focus; }
};

/// Bits of GetEditFlags.
enum VEditFlag : int32_t {
  kEditCanUndo = 1,
  kEditCanRedo = 2,
  kEditCanCut = 4,
  kEditCanCopy = 8,
  kEditCanPaste = 16,
  kEditCanClear = 32,
  kEditCanSelectAll = 64,
};
