/*
 * Draws a drop-down control, works out where its list goes, and shares mouse, focus, resize and
 * message events between an optional text field and the open list. A click takes the focus first,
 * which may make the text field, and then goes either to that field or to OpenPopup. While the
 * modal loop runs it owns the popup window, so the methods here signal it through popupOpen_ and
 * closeMarked_ instead of deleting the window. Focus changes and list updates can destroy the
 * control, so VPaneGuard is checked before members are used again.
 */
#include "panes/VPopupList.h"

#include <algorithm>

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextField.h"

namespace {

// The list's default height, and what the default width leaves of the
// control's.
constexpr int32_t kDefaultListHeight = 70;
constexpr int32_t kListWidthInset = 4;

// The arrow sits inside the frame: this far from the top and the bottom,
// and two pixels narrower than the look's drop-arrow width.
constexpr int32_t kArrowInset = 2;
// The framed text box: 3 in from the left, 2 from the top and bottom.
constexpr int32_t kFramedTextLeft = 3;
constexpr int32_t kFramedTextTop = 2;
// Unframed, the box touches the frame but for one pixel.
constexpr int32_t kUnframedInset = 1;
// The list keeps this gap from the control; the room above or below also
// keeps a margin of 4.
constexpr int32_t kListGap = 2;
constexpr int32_t kRoomMargin = 4;

}  // namespace

// --- Placement ---------------------------------------------------------------

int32_t PopupAvailableHeight(int32_t originY, int32_t height, int32_t clientHeight,
                             int32_t menuBarHeight) {
  // With originY 100, height 20, a client height of 400 and a menu bar of 20, above is 76 and
  // below is 276, so 276 is returned. The result is not clamped: it is negative when neither side
  // has room.
  const int32_t above = originY - kRoomMargin - menuBarHeight;
  const int32_t below = clientHeight - originY - height - kRoomMargin;
  return std::max(above, below);
}

VPopupPlacement PlacePopupList(int32_t originX, int32_t originY, int32_t width, int32_t height,
                               int32_t clientWidth, int32_t clientHeight, int32_t listWidth,
                               int32_t listHeight) {
  VPopupPlacement place;
  place.width = listWidth;
  place.height = listHeight;
  place.x = originX + kListGap;
  // A 120-wide list for an 80-wide control at x 100 in a 200-wide client would end at 222, so x
  // becomes 100 + (80 - 2 - 120) = 58 and the list ends at 178, two pixels inside the control's
  // right edge. With the default ListWidth both formulas give the same x.
  if (originX + listWidth + kListGap > clientWidth) place.x = originX + (width - kListGap - listWidth);
  place.y = originY + height + kListGap;
  // A control at y 380, 20 high, with a 70-high list in a 400-high client needs 472, so the list
  // goes to 380 - 2 - 70 = 308. The size is not reduced here; ListHeight has to settle it
  // beforehand.
  if (originY + height + listHeight + kListGap > clientHeight) {
    place.y = originY - kListGap - listHeight;
  }
  return place;
}

// --- VPopupList --------------------------------------------------------------

VPopupList::VPopupList(VContainerPane* parent, int32_t commandNumber)
    : VPopupControl(parent, commandNumber) {}

VPopupList::VPopupList(VContainerPane* parent, const VControlTemplate& source,
                       int32_t commandNumber)
    : VPopupControl(parent, source, commandNumber) {}

VPopupList::~VPopupList() {
  ReleasePopupWindow();
  ForgetOpenList(this);
  DeleteTextField();
}

void VPopupList::ReleasePopupWindow() {
  // The loop still uses the window: it takes it down once it sees the mark.
  if (looping_) {
    popupOpen_ = false;
    closeMarked_ = true;
    return;
  }
  VPopupWindow* window = popupWindow_;
  if (window == nullptr) return;
  // The member is cleared before Close because closing the window can ask this control to take the
  // focus back; code run from there must not find the dying window.
  popupWindow_ = nullptr;
  window->Close();
  delete window;
}

// The ignored argument is the room from PopupAvailableHeight; a list that must shrink to fit
// overrides this.
int32_t VPopupList::ListHeight(int32_t) { return kDefaultListHeight; }

int32_t VPopupList::ListWidth(int32_t) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // A control 80 wide gets a list 76 wide, which with the two-pixel shift in PlacePopupList leaves
  // two pixels free on either side.
  return width - kListWidthInset;
}

void VPopupList::DrawValue(VGraphicsPort*, const VRectShape&) {}

namespace {

int32_t DropArrowWidth(const VLook* look) {
  return look != nullptr ? look->GetMetric(kMetricDropDownWidth) : 0;
}

}  // namespace

void VPopupList::GetArrowRect(VRectShape* box) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t m = DropArrowWidth(GetLook());
  // For a 100 x 20 control and an arrow width of 16, the framed arrow is 14 x 16 at (84, 2);
  // unframed it is 14 x 18 at (84, 1).
  if (framed_) {
    *box = VRectShape(width - m, kArrowInset, m - kArrowInset, height - 2 * kArrowInset);
    return;
  }
  *box = VRectShape(width - m, kArrowInset - 1, m - kArrowInset, height - 2 * kArrowInset + 2);
}

void VPopupList::GetTextRect(VRectShape* box) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t m = DropArrowWidth(GetLook());
  // The box ends where the arrow begins: at width 100 and arrow width 16, framed gives 3 + 81 = 84
  // and unframed 1 + 83 = 84. Overrides of either rectangle should keep them apart.
  if (framed_) {
    *box = VRectShape(kFramedTextLeft, kFramedTextTop, width - m - kFramedTextLeft,
                      height - 2 * kFramedTextTop);
    return;
  }
  *box = VRectShape(kUnframedInset, kUnframedInset, width - m - kUnframedInset,
                    height - 2 * kUnframedInset);
}

void VPopupList::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  VRectShape arrow;
  GetArrowRect(&arrow);
  VRectShape text;
  GetTextRect(&text);
  // The plain look ignores the enabled state, and draws the value even when a text field exists.
  if (IsPlain()) {
    DrawLookPart(port, kElementEditField, kStateOff, nullptr, nullptr, 0);
    DrawLookPart(port, kElementDropDownArrow, kStateOff, &arrow, nullptr, 0);
    DrawValue(port, text);
    return;
  }
  const int32_t state = IsEnabled() ? kStateOff : kStateDisabled;
  // Unframed, the edit box reaches one pixel past the control on each side,
  // so the text box inside it lines up with the control's edge.
  const VRectShape box = framed_ ? VRectShape(0, 0, width, height)
                                 : VRectShape(-1, -1, width + 2, height + 2);
  DrawLookPart(port, kElementEditField, state, &box, nullptr, 0);
  DrawLookPart(port, kElementDropDownArrow, state, &arrow, nullptr, 0);
  // The text field occupies this same box, so the value is left out while there is one.
  if (textField_ == nullptr) DrawValue(port, text);
}

bool VPopupList::MouseDown(VEventState& event) {
  if (!IsVisible() || !IsEnabled() || GetCommand() == nullptr) return true;
  committed_ = false;
  const VPaneGuard self(this);
  if (!HasFocus()) {
    RequestFocus();
    // Taking the focus can destroy the control or be refused; either way the click is used up. It
    // must come before the textField_ test, since TakeFocus may have just made the field.
    if (!self.IsAlive() || !HasFocus()) return true;
  }
  VRectShape arrow;
  GetArrowRect(&arrow);
  if (textField_ != nullptr) {
    int32_t fx = 0;
    int32_t fy = 0;
    textField_->GetPosition(&fx, &fy);
    if (textField_->ContainsPoint(event)) {
      // The event is shifted in place to the field's coordinates: with the field at (3, 2), a
      // click at (10, 8) becomes (7, 6). The arrow test below needs the unshifted point, so this
      // branch has to return.
      event.Offset(-fx, -fy);
      return textField_->MouseDown(event);
    }
    if (CanPopUp() && arrow.ContainsPoint(event)) OpenPopup(event);
    return true;
  }
  if (CanPopUp()) OpenPopup(event);
  return true;
}

void VPopupList::TakeFocus() {
  const VPaneGuard self(this);
  VPopupControl::TakeFocus();
  if (!self.IsAlive()) return;
  if (IsEditable()) {
    // A field left from an earlier focus is kept. CreateTextField can destroy the control or leave
    // no field, hence both checks after it.
    if (textField_ == nullptr) CreateTextField();
    if (!self.IsAlive()) return;
    if (textField_ != nullptr) textField_->TakeFocus();
  }
  committed_ = false;
  cancelled_ = false;
}

void VPopupList::LoseFocus(VPane* newFocus) {
  const VPaneGuard self(this);
  VPopupControl::LoseFocus(newFocus);
  if (!self.IsAlive()) return;
  DeleteTextField();
  // With the field gone, DrawContent has to paint the value in its place.
  if (IsVisible()) Invalidate(kRedrawLater);
}

void VPopupList::OnActivate(bool active) {
  VPopupControl::OnActivate(active);
  // Activation clears the flag as well as deactivation. The window stays until the loop tests the
  // flag on its next pass.
  popupOpen_ = false;
}

void VPopupList::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  // The base goes first because PlaceTextField reads the new size through GetTextRect.
  VPopupControl::SetSize(width, height, redrawMode);
  PlaceTextField();
}

void VPopupList::PlaceTextField() {
  if (textField_ == nullptr) return;
  VRectShape box;
  GetTextRect(&box);
  textField_->MoveTo(box.GetLeft(), box.GetTop(), kRedrawNone);
  textField_->SetSize(box.GetWidth(), box.GetHeight(), kRedrawNone);
}

void VPopupList::DeleteTextField() {
  VTextFieldPane* field = textField_;
  if (field == nullptr) return;
  // Cleared first, so a nested call during LoseFocus or Close finds no field and cannot delete it
  // twice.
  textField_ = nullptr;
  field->LoseFocus(nullptr);
  field->Close();
  delete field;
}

void VPopupList::Close() {
  // The window goes before the field: its Close may return the focus here, and TakeFocus could
  // then make a new text field that DeleteTextField must still remove.
  ReleasePopupWindow();
  DeleteTextField();
  VPopupControl::Close();
}

int32_t VPopupList::GetEditFlags() {
  return textField_ != nullptr ? textField_->GetEditFlags() : 0;
}

bool VPopupList::AcceptsScrapType(uint32_t type) {
  return textField_ != nullptr && textField_->AcceptsScrapType(type);
}

bool VPopupList::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (code == kMsgPopupTakesChoice) {
    const VPaneGuard self(this);
    UpdateFromList();
    if (!self.IsAlive()) return true;
    // The tracking port is set while the loop runs, so the new choice shows at once behind the
    // open list.
    if (trackPort_ != nullptr) Draw(trackPort_);
    return true;
  }
  if (code == kMsgCloseRequest) {
    // Unlike ReleasePopupWindow, this leaves closeMarked_ alone, so EndPopup still runs after the
    // loop.
    popupOpen_ = false;
    return true;
  }
  // The range test relies on the edit codes being consecutive. Without a text field they go to the
  // base class.
  if (code >= kEditCut && code <= kEditSelectAll && textField_ != nullptr) {
    return textField_->HandleMessage(sender, code, argument);
  }
  return VPopupControl::HandleMessage(sender, code, argument);
}
