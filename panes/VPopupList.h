#pragma once

#include <cstdint>

#include "panes/VControl.h"
#include "panes/VNativeWindow.h"

class VControlTemplate;
class VGraphicsPort;
class VPopupWindow;
class VRectShape;
class VTextFieldPane;

/// The base of the popup family: a control with no behaviour of its own.
class VPopupControl : public VControl {
 public:
  VPopupControl(VContainerPane* parent, int32_t commandNumber)
      : VControl(parent, commandNumber) {}
  VPopupControl(VContainerPane* parent, const VControlTemplate& source, int32_t commandNumber)
      : VControl(parent, source, commandNumber) {}
};

/// Where an open list goes in the host main window's client area.
struct VPopupPlacement {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

/// The room for an open list: the larger of the room above the control
/// (below the menu bar) and below it, in the main window's client area.
int32_t PopupAvailableHeight(int32_t originY, int32_t height, int32_t clientHeight,
                             int32_t menuBarHeight);
/// Where a list of listWidth x listHeight goes for a control at its
/// top-window origin (originX, originY) of width x height, in a client area
/// of clientWidth x clientHeight: below, two pixels in; right-aligned with
/// the control when it would pass the right edge, above when it would pass
/// the bottom.
VPopupPlacement PlacePopupList(int32_t originX, int32_t originY, int32_t width, int32_t height,
                               int32_t clientWidth, int32_t clientHeight, int32_t listWidth,
                               int32_t listHeight);

/// A control that shows its current choice in an edit-box frame with an
/// arrow and, when clicked, opens a list of choices in a window of its own
/// under (or above) itself: the base of the drop-down list. It owns the
/// frame, the arrow, an optional text field for typing and the modal loop of
/// the open list.
///
/// The loop runs inside the host's call: it yields to the host on every
/// pass, with the host main window's and the popup window's window
/// procedures replaced so that keys, clicks outside and deactivation reach
/// the list. One list is open at a time in the process: opening a second
/// one while a loop runs does nothing. The host may close the form during a
/// yield; the loop then ends on its own copies (the popup window, the saved
/// procedures), puts everything back and touches the control no more.
class VPopupList : public VPopupControl {
 public:
  VPopupList(VContainerPane* parent, int32_t commandNumber);
  VPopupList(VContainerPane* parent, const VControlTemplate& source, int32_t commandNumber);
  /// Deletes the text field; a popup window the loop still runs is left to
  /// the loop, which deletes it.
  ~VPopupList() override;

  // --- Pane slots ---
  void DrawContent(VGraphicsPort* port) override;
  /// Opens the popup from the arrow (or anywhere without a text field);
  /// clicks in the text field go to it. Handled.
  bool MouseDown(VEventState& event) override;
  /// The pane's focus; an editable list makes its text field and hands it
  /// the focus. Clears committed and cancelled.
  void TakeFocus() override;
  /// The pane's; the text field goes. Redraws later when visible.
  void LoseFocus(VPane* newFocus) override;
  /// Closes an open popup.
  void OnActivate(bool active) override;
  /// The container's resize; the text field follows GetTextRect.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The popup window goes (or, while the loop runs, is marked for the loop
  /// to take down); then the text field.
  void Close() override;
  /// The text field's; 0 without one.
  int32_t GetEditFlags() override;
  /// The text field's; false without one.
  bool AcceptsScrapType(uint32_t type) override;
  /// -1000 takes the list's choice and redraws on the tracking port; -994
  /// closes; edit commands 3 to 7 go to the text field; the rest up.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;

  // --- The popup list's own slots ---
  virtual bool CanPopUp() { return false; }
  virtual bool IsEditable() { return editable_; }
  /// The list's height for the room there is; 70.
  virtual int32_t ListHeight(int32_t available);
  /// The list's width given the main window's client width; the control's
  /// width less 4.
  virtual int32_t ListWidth(int32_t available);
  /// Draws the current choice in the box; nothing here.
  virtual void DrawValue(VGraphicsPort* port, const VRectShape& box);
  /// The arrow part, pane-local.
  virtual void GetArrowRect(VRectShape* box);
  /// Where the value or the text field goes, pane-local.
  virtual void GetTextRect(VRectShape* box);
  /// The modal loop: opens the popup window, runs until the list closes,
  /// puts everything back. Nothing while another list is open.
  virtual void TrackModal(VEventState& event);
  /// Fills the popup window.
  virtual void BuildPopupContent(VPopupWindow* window) = 0;
  /// Called when the loop ends, while the control lives.
  virtual void EndPopup() = 0;
  /// Prepares, runs TrackModal, takes the result.
  virtual void OpenPopup(VEventState& event) = 0;
  /// Makes the text field (SetTextField).
  virtual void CreateTextField() = 0;
  /// Takes the list's current choice into the command.
  virtual void UpdateFromList() = 0;

  // --- State ---
  bool IsPopupOpen() const { return popupOpen_; }
  /// Ends the loop at its next pass (popupOpen = 0).
  void ClosePopup() { popupOpen_ = false; }
  bool IsCancelled() const { return cancelled_; }
  void SetCancelled(bool cancelled) { cancelled_ = cancelled; }
  bool IsCommitted() const { return committed_; }
  void SetCommitted(bool committed) { committed_ = committed; }
  bool IsFramed() const { return framed_; }
  void SetFramed(bool framed) { framed_ = framed; }
  void SetEditable(bool editable) { editable_ = editable; }
  VPopupWindow* GetPopupWindow() const { return popupWindow_; }
  /// The control's port while the popup is open; null otherwise.
  VGraphicsPort* GetTrackPort() const { return trackPort_; }
  VTextFieldPane* GetTextField() const { return textField_; }
  /// The field CreateTextField made; the list owns it from now on.
  void SetTextField(VTextFieldPane* field) { textField_ = field; }
  /// Close ran while the popup was open: the list is going, and what
  /// follows the loop (EndPopup, a commit) must not run.
  bool IsCloseMarked() const { return closeMarked_; }

  /// The list whose loop runs; null when none does.
  static VPopupList* GetOpenList();
  /// A modal loop runs (its list may already be gone).
  static bool IsLoopRunning();

 private:
  /// The module forgets the list as the open one (it is going).
  static void ForgetOpenList(VPopupList* list);
  /// The text field follows GetTextRect.
  void PlaceTextField();
  /// Loses the focus, closes and deletes the text field.
  void DeleteTextField();
  /// Closes and deletes a popup window no loop runs; while the loop runs,
  /// marks the list closed for the loop to take the window down.
  void ReleasePopupWindow();
  /// Sizes and places the popup window (step 3 of the loop).
  void PlacePopupWindow(VPopupWindow* window);

  VGraphicsPort* trackPort_ = nullptr;    // checked out of the window while open
  VPopupWindow* popupWindow_ = nullptr;   // owned; the loop deletes it
  VTextFieldPane* textField_ = nullptr;   // owned
  bool editable_ = false;
  bool popupOpen_ = false;
  bool cancelled_ = false;
  bool committed_ = false;
  bool framed_ = true;
  // The loop runs for this list and owns the popup window until it ends.
  bool looping_ = false;
  // Close ran while the loop was open: the loop takes the window down and
  // skips EndPopup.
  bool closeMarked_ = false;
};

/// The native window (kind 7, a borderless popup) that holds an open list.
/// Messages nobody in it answers go to its owner control; it is never
/// focusable.
class VPopupWindow : public VNativeWindow {
 public:
  explicit VPopupWindow(VPopupList* owner);

  /// The container's close, then the focus back to the owner while it
  /// lives and lacks it.
  void Close() override;
  /// The native window's messages; every other goes to the owner while it
  /// lives.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// The owner's commands while it lives.
  VCommand* FindCommand(int32_t command) override;

  /// Null once the owner is gone.
  VPopupList* GetOwner() const;

 private:
  uint32_t ownerToken_;  // the owner's pane token: it may go first
};
