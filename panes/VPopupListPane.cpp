/*
 * Draws a drop-down's choices as rows of equal height and turns mouse and keys into a new current
 * choice. The pane keeps no selection of its own: the current index lives in the choices array,
 * counted from 1, with values below 1 meaning none. Mouse tracking changes that index and redraws
 * the two rows concerned, while arrow keys and type-ahead go through SelectChoice, which also
 * scrolls and tells the parent chain. Row positions are content coordinates derived from
 * rowHeight_ and compared with scrollV_. Messages to the parent can end the pane's life, so the
 * longer paths hold a VPaneGuard.
 */
#include "panes/VPopupListPane.h"

#include <algorithm>

#include "foundation/arrays/VValueArray.h"
#include "foundation/text/VTextEncoding.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollerPane.h"
#include "services/VEnvironment.h"

namespace {

constexpr int32_t kRowPoints = 10;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kRowPadding = 4;
constexpr int32_t kBackgroundColorCode = 27;

// The matching modes of the list's find operation the type-ahead uses:
// what each means is the array's own (for texts: equal, then greater or
// equal).
enum MatchMode : int32_t {
  kMatchExact = 0,
  kMatchNearest = 2,
};

uint32_t Now() { return gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0; }

}  // namespace

int16_t DropDownRowHeight() {
  // Multiplying before dividing matters in integer arithmetic: a resolution of 120 gives 1200 / 72
  // = 16, + 4 = 20, whereas 10 / 72 on its own would be 0.
  return static_cast<int16_t>(GetScreenResolutionX() * kRowPoints / kPointsPerInch + kRowPadding);
}

// The row height is held to at least 1 because RowAt and AdjustScrollDeltaY divide by it. It and
// the choices must be set before the body runs, since UpdateImage uses both.
VPopupListPane::VPopupListPane(VScrollerPane* scroller, VValueArray* choices, bool fontList)
    : VScrollablePane(scroller),
      choices_(choices),
      rowHeight_(std::max<int16_t>(DropDownRowHeight(), 1)),
      fontList_(fontList) {
  SetFitWidth(true);
  if (scroller != nullptr) scroller->ShowHorizontalBar(false, false);
  UpdateImage(false);
}

int32_t VPopupListPane::CountChoices() const { return choices_ != nullptr ? choices_->Count() : 0; }

int32_t VPopupListPane::GetCurrentChoice() const {
  return choices_ != nullptr ? choices_->GetCurrent() : 0;
}

// --- The image -----------------------------------------------------------------------------

void VPopupListPane::UpdateImage(bool scrollToCurrent) {
  const int32_t imageHeight = CountChoices() * rowHeight_;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (auto* scroller = dynamic_cast<VScrollerPane*>(GetParent())) {
    // Ten rows of 17 make an image of 170: a pane 150 high gets the bar, one exactly 170 high does
    // not.
    scroller->ShowVerticalBar(imageHeight > height, true);
  }
  SetImageHeight(imageHeight, true, kRedrawLater);
  if (scrollToCurrent) ScrollToChoice(GetCurrentChoice());
}

int32_t VPopupListPane::RowAt(int32_t y) const {
  // Division truncates toward zero, so without this test a y of -5 would land in row 1. With rows
  // of 17, y 0 to 16 is row 1 and y 17 starts row 2.
  if (y < 0) return 0;
  return y / rowHeight_ + 1;
}

void VPopupListPane::RedrawRow(int32_t index) {
  // Callers pass the old current index unchecked; when nothing was current it is below 1 and ends
  // here.
  if (index < 1 || index > CountChoices()) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  InvalidateRect(scrollH_, (index - 1) * rowHeight_, width, rowHeight_, kRedrawNow);
}

void VPopupListPane::MakeCurrent(int32_t index) {
  const int32_t old = GetCurrentChoice();
  if (choices_ == nullptr || index == old) return;
  choices_->SetCurrent(index);
  RedrawRow(old);
  RedrawRow(index);
}

// --- Drawing -------------------------------------------------------------------------------

void VPopupListPane::SetChoiceFont(VGraphicsPort* port, VString& text, bool fontList) {
  if (fontList) {
    port->SetFontName(text);
    port->SetFontSize(kFontListPoints, false);
  } else {
    port->SetFontByCode(kFontMessage);
  }
}

void VPopupListPane::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetPaintColor(kBackgroundColorCode);
  port->PaintRect(scrollH_, scrollV_, width, height);
  const int32_t count = CountChoices();
  const int32_t first = std::max(RowAt(scrollV_), 1);
  // The last visible line is scrollV_ + height - 1. Scrolled to 34 with a height of 50 and rows of
  // 17, rows 3 to 5 are drawn, the partly visible one included. The limit to count also keeps the
  // loop from running when choices_ is null.
  const int32_t last = std::min(RowAt(scrollV_ + height - 1), count);
  const int32_t current = GetCurrentChoice();
  for (int32_t i = first; i <= last; ++i) {
    VUniStr255 text;
    choices_->GetText(text, nullptr, i);
    SetChoiceFont(port, text, fontList_);
    const VRectShape row(scrollH_, (i - 1) * rowHeight_, width, rowHeight_);
    DrawLookPart(port, kElementListItem, i == current ? kStatePushed : kStateOff, &row, &text, 0);
  }
}

// --- Mouse ---------------------------------------------------------------------------------

void VPopupListPane::MouseWithin(VEventState& event) {
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  const int32_t row = RowAt(y);
  if (row < 1 || row > CountChoices()) return;
  MakeCurrent(row);
}

// Polls the button until it is released instead of waiting for further events. Redraws and scrolls
// inside the loop can run other code, so the guard is asked before members are used again, and
// once more before the closing message.
bool VPopupListPane::MouseDown(VEventState&) {
  const VPaneGuard self(this);
  uint32_t lastScroll = Now();
  bool scrolled = false;
  while (gEnvironment != nullptr && gEnvironment->IsMouseButtonDown()) {
    if (!self.IsAlive()) return true;
    int32_t x = 0;
    int32_t y = 0;
    GetMousePosition(&x, &y);
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    if (y >= scrollV_ && y < scrollV_ + height) {
      // A short list can leave empty space below its last row; there the current choice stays as
      // it was.
      const int32_t row = RowAt(y);
      if (row >= 1 && row <= CountChoices()) MakeCurrent(row);
      continue;
    }
    // Outside the pane the list creeps a row at a time, not as fast as the
    // loop can spin.
    const uint32_t now = Now();
    // The first step outside the pane is immediate, and later ones wait for the interval. The
    // unsigned difference stays right when the tick counter wraps.
    if (scrolled && now - lastScroll < kAutoScrollInterval) continue;
    scrolled = true;
    lastScroll = now;
    ScrollRows(y < scrollV_ ? -rowHeight_ : rowHeight_);
  }
  if (!self.IsAlive()) return true;
  Send(kMsgCloseRequest, 0);
  return true;
}

bool VPopupListPane::MouseUp(VEventState&) {
  Send(kMsgCloseRequest, 0);
  return true;
}

// --- Scrolling -----------------------------------------------------------------------------

int32_t VPopupListPane::GetVerticalLineStep(bool) { return rowHeight_; }

// With rows of 17, a delta of 5 becomes 17, 40 becomes 34 and -40 becomes -34; 0 stays 0. Small
// deltas are rounded up because cutting them to whole rows would give 0 and no movement.
int32_t VPopupListPane::AdjustScrollDeltaY(int32_t dy) {
  if (dy > 0 && dy <= rowHeight_) return rowHeight_;
  if (dy < 0 && dy >= -rowHeight_) return -rowHeight_;
  return dy - dy % rowHeight_;
}

void VPopupListPane::ScrollRows(int32_t dy) {
  if (GetParent() != nullptr) GetParent()->HandleMessage(this, kMsgScrollV, dy);
}

// Called with the choice that is already current, as UpdateImage does, it still scrolls but skips
// the row redraws.
void VPopupListPane::ScrollToChoice(int32_t index) {
  if (choices_ == nullptr) return;
  const int32_t old = GetCurrentChoice();
  choices_->SetCurrent(index);
  // From here on the provider's answer counts, not the index asked for. If it reports no current
  // choice, only the old row needs drawing, to lose its pushed look.
  index = GetCurrentChoice();
  if (index < 1) {
    RedrawRow(old);
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t top = (index - 1) * rowHeight_;
  const int32_t bottom = top + rowHeight_;
  if (top < scrollV_) {
    ScrollRows(top - scrollV_);
  } else if (bottom > scrollV_ + height) {
    // In a pane 100 high at scroll 0 with rows of 17, choice 7 spans 102 to 119, so the scroll
    // asked for is 19.
    ScrollRows(bottom - scrollV_ - height);
  }
  // A scroll marked the pane; a row in view is drawn now.
  if (index == old) return;
  RedrawRow(old);
  RedrawRow(index);
}

// The pane may be gone once this returns, so KeyDown and TypeAhead return straight afterwards
// without touching a member.
void VPopupListPane::SelectChoice(int32_t index) {
  const VPaneGuard self(this);
  ScrollToChoice(index);
  if (!self.IsAlive()) return;
  Send(kMsgPopupTakesChoice, 0);
}

bool VPopupListPane::Send(int32_t code, intptr_t argument) {
  VContainerPane* parent = GetParent();
  return parent != nullptr && parent->HandleMessage(this, code, argument);
}

// --- Keys ----------------------------------------------------------------------------------

int32_t VPopupListPane::KeyDown(VKeyStroke& key) {
  const int32_t count = CountChoices();
  const int32_t current = GetCurrentChoice();
  switch (key.GetKeyCode()) {
    case kKeyCodeHome:
    case kKeyCodeEnd:
    case kKeyCodePageUp:
    case kKeyCodePageDown:
      return HandleScrollCommand(key) ? kKeyHandled : kKeyNotHandled;
    case kKeyCodeUpArrow:
      if (count == 0) return kKeyHandled;
      // With no current choice, Up starts at the last row and Down at the first. At either end the
      // key is handled but nothing is sent, so the list does not wrap around.
      if (current != 1) SelectChoice(current < 1 ? count : current - 1);
      return kKeyHandled;
    case kKeyCodeDownArrow:
      if (count == 0) return kKeyHandled;
      if (current != count) SelectChoice(current < 1 ? 1 : current + 1);
      return kKeyHandled;
    default:
      break;
  }
  // Such keys end the typed word and are left for others to handle. The cases above return before
  // this point.
  if (key.GetCharacter() == 0 || key.IsCommand() || key.GetKeyCode() == kKeyCodeTab) {
    ClearTypeAhead();
    return kKeyNotHandled;
  }
  return TypeAhead(key);
}

void VPopupListPane::ClearTypeAhead() { typeAhead_.SetLength(0); }

int32_t VPopupListPane::TypeAhead(VKeyStroke& key) {
  const uint32_t now = Now();
  // The pause is measured from the last typed character, since only this method sets lastKeyTick_.
  // A gap of 14 ticks extends the word, one of 15 starts a new one.
  if (now - lastKeyTick_ >= kTypeAheadRestart) ClearTypeAhead();
  lastKeyTick_ = now;
  typeAhead_.AppendUniChar(key.GetCharacter());
  const int32_t found = FindTypeAhead();
  // A find that lands on the current choice sends no message, and a failed one keeps the typed
  // text. The key counts as handled either way.
  if (found > 0 && found != GetCurrentChoice()) SelectChoice(found);
  return kKeyHandled;
}

int32_t VPopupListPane::FindTypeAhead() {
  if (choices_ == nullptr || typeAhead_.GetLength() == 0) return -1;
  // The find operation matches a beginning through the collation's
  // wildcard: "co@" equals every text that starts with "co".
  VUniStr255 pattern;
  // The wildcard goes on a copy, so that typeAhead_ holds only typed characters and the next one
  // is appended directly after them.
  pattern.Assign(typeAhead_);
  if (gTextEncoding != nullptr && gTextEncoding->IsWildcardEnabled()) {
    pattern.AppendUniChar(gTextEncoding->GetWildcard());
  }
  const int32_t after = GetCurrentChoice() + 1;
  // The mode is the outer loop, so an exact match before the current choice beats a nearest one
  // after it. With choice 3 current the tries are exact from 4, exact from 1, nearest from 4,
  // nearest from 1.
  for (const int32_t mode : {kMatchExact, kMatchNearest}) {
    for (const int32_t from : {after, 1}) {
      const int32_t found = choices_->FindValue(pattern, from, true, mode);
      if (found > 0) return found;
    }
  }
  return -1;
}
