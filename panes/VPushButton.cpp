/*
 * Builds, draws, tracks and copies a push button with a title, icons or both. MouseDown runs one
 * of three loops that poll the mouse until release, for a plain press, a toggle or a button in a
 * group, and then sends the command if the press counted. During a plain or toggle press the
 * command's value is overwritten in place with a drawing state and put back before anything final
 * is set; a group press uses a separate shown state instead. GetDrawState turns either into the
 * state to draw. Grouped buttons form a linked chain, built by CopyFrom in copying order and
 * mended by the destructor. Redraws and sends may destroy the button, so the tracking code checks
 * a VPaneGuard before it touches members again.
 */
#include "panes/VPushButton.h"

#include <algorithm>

#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "services/VEnvironment.h"

namespace {

// 'XBUT' after the head: the title field, the icon id, a reserved word,
// the flags.
constexpr int32_t kTitleOffset = 20;
constexpr int32_t kTitleFieldSize = 32;
constexpr int32_t kIconIdOffset = 52;
constexpr int32_t kFlagsOffset = 56;
// The title field takes bytes 20 to 51, the icon id 52 and 53, the reserved word 54 and 55 and the
// flags byte 56, which makes 57.
constexpr int32_t kTemplateSize = 57;

// Independent bits of one byte. The icon list bit does not add an icon: it changes the meaning of
// the icon id, which then names an 'XIC#' list and not a single icon.
enum ButtonFlag : uint8_t {
  kFlagAutoRepeat = 0x80,
  kFlagToggles = 0x40,
  kFlagBoldTitle = 0x20,
  kFlagIconOnly = 0x10,
  kFlagIconList = 0x08,
};

// 'XIC#': 16-bit 'cicn' ids in this order, swapped on load.
enum IconListSlot : int32_t {
  kMainIconSlot = 0,
  kOnIconSlot = 1,
  kMixedIconSlot = 2,
  kDisabledIconSlot = 3,
  kIconListSlots = 4,
};
constexpr int32_t kIconIdSize = 2;

constexpr int32_t kDefaultWidth = 60;
constexpr int32_t kDefaultHeight = 20;
// A size the sizing left at 0.
constexpr int32_t kSmallestSide = 16;
// Room around an icon, and around a title.
constexpr int32_t kIconMargin = 4;
constexpr int32_t kTitleMargin = 16;
constexpr int32_t kTitleHeightMargin = 4;

// Icon modes of DrawColorIcon.
enum IconMode : int32_t {
  kIconFull = 0,
  kIconSilhouette = 1,
  kIconShaded = 2,
};

// How far a pressed or on icon moves right and down.
constexpr int32_t kPressShift = 1;
constexpr int32_t kPressedOnShift = 2;

// The grouped button copied last, which the next copy of its chain follows;
// cleared after the copy of a chain's last button.
VPushButton* gLastCopiedInGroup = nullptr;

/// The value of a command as a button keeps it: a long.
void EnsureLongValue(VCommand* command, VStreamable* sender) {
  if (command == nullptr) return;
  VValue* value = command->GetValue();
  // A long is left alone. PutValueInPlace writes only to longs, so a value of another kind has to
  // be replaced before tracking starts.
  if (value != nullptr && value->GetKind() == kLongKind) return;
  // A missing or null value becomes 0.
  const int32_t converted = value != nullptr && !value->IsNull() ? value->GetLong() : 0;
  command->SetValue(sender, new VLong(converted), true, kRedrawLater);
}

/// Half by arithmetic shift: a negative difference rounds down.
int32_t Half(int32_t value) { return value >> 1; }

}  // namespace

// The template is a temporary that lives only until the delegated constructor returns, so nothing
// may hold on to it.
VPushButton::VPushButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                         int16_t templateId, int32_t commandNumber)
    : VPushButton(parent, port, VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                  commandNumber) {}

VPushButton::VPushButton(VContainerPane* parent, VGraphicsPort* port,
                         const VControlTemplate& source, int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  // Without template data the button has no icon or title and falls back to 60 x 20.
  if (!source.IsLoaded()) {
    source.Place(*this, kDefaultWidth, kDefaultHeight);
    return;
  }
  const uint8_t flags = source.ReadByte(kFlagsOffset);
  autoRepeat_ = (flags & kFlagAutoRepeat) != 0;
  toggles_ = (flags & kFlagToggles) != 0;
  boldTitle_ = (flags & kFlagBoldTitle) != 0;
  iconOnly_ = (flags & kFlagIconOnly) != 0;
  const int16_t iconId = source.ReadI16(kIconIdOffset);
  VResourceFile* file = source.GetFile();
  if (iconId != 0 && (flags & kFlagIconList) != 0) {
    ReadIconList(port, file, iconId);
  } else if (iconId != 0) {
    icon_ = new VColorIcon(port, file, iconId);
    // Icons made here belong to the button, and DeleteIcons frees them.
    ownsIcons_ = true;
  }
  if (source.HasTitle(kTitleOffset)) {
    VUniStr255 title;
    source.ReadTitle(title, kTitleOffset, kTitleFieldSize);
    SetTitle(title);
  }
  int32_t width = 0;
  int32_t height = 0;
  // Comes after the icons and the title are in place, because it measures both.
  SizeFrom(port, (flags & kFlagIconList) != 0, source.GetWidth(), source.GetHeight(), &width,
           &height);
  source.Place(*this, width, height);
}

// Sets up neither icon, title nor size; Clone uses it and lets CopyFrom fill in the rest.
VPushButton::VPushButton(VContainerPane* parent, int32_t commandNumber)
    : VControl(parent, commandNumber) {}

VPushButton::VPushButton(VContainerPane* parent, VGraphicsPort* port, VColorIcon* icon,
                         VString* title, int32_t commandNumber)
    : VControl(parent, commandNumber) {
  // Unlike the template constructor, this one does not mark the icon as owned: it stays with the
  // caller and has to outlive its use here.
  icon_ = icon;
  if (title != nullptr) SetTitle(*title);
  int32_t width = 0;
  int32_t height = 0;
  SizeFrom(port, false, 0, 0, &width, &height);
  MoveTo(0, 0, kRedrawNone);
  SetSize(width, height, kRedrawNone);
}

VPushButton::~VPushButton() {
  // Otherwise the next grouped copy would link itself to a destroyed button.
  if (gLastCopiedInGroup == this) gLastCopiedInGroup = nullptr;
  // The chain closes over the gap, so no neighbour keeps this button.
  if (previousInGroup_ != nullptr) previousInGroup_->nextInGroup_ = nextInGroup_;
  if (nextInGroup_ != nullptr) nextInGroup_->previousInGroup_ = previousInGroup_;
  // The group command must drop its reference before the button is gone.
  if (groupCommand_ != nullptr) groupCommand_->RemovePane(this);
  groupCommand_ = nullptr;
  DeleteIcons();
}

// Clears the pointers whether or not the icons were owned, so it can be called again, as CopyFrom
// does before it borrows another button's icons.
void VPushButton::DeleteIcons() {
  if (ownsIcons_) {
    delete icon_;
    delete onIcon_;
    delete mixedIcon_;
    delete disabledIcon_;
  }
  icon_ = nullptr;
  onIcon_ = nullptr;
  mixedIcon_ = nullptr;
  disabledIcon_ = nullptr;
  ownsIcons_ = false;
}

void VPushButton::ReadIconList(VGraphicsPort* port, VResourceFile* file, int16_t listId) {
  if (file == nullptr) return;
  const ResHandle resource = file->GetResource(kIconListType, listId, nullptr);
  if (resource == kNoResHandle) return;
  const int32_t size = file->GetDataSize(resource);
  const auto* data = static_cast<const uint8_t*>(file->LockData(resource));
  if (data == nullptr) return;
  // Only the ids the list holds: a list shorter than one id has no icon.
  const int32_t count = std::min<int32_t>(kIconListSlots, size / kIconIdSize);
  // Slots that the list does not reach stay 0, which means no icon for the on, mixed and disabled
  // slots.
  int16_t ids[kIconListSlots] = {};
  for (int32_t slot = 0; slot < count; ++slot) {
    ids[slot] = static_cast<int16_t>(ReadLE16(data, static_cast<size_t>(slot * kIconIdSize)));
  }
  // The ids have been copied out, so the data is not needed past this point.
  file->UnlockData(resource);
  if (count == 0) return;
  ownsIcons_ = true;
  icon_ = new VColorIcon(port, file, ids[kMainIconSlot]);
  // A slot left at 0 keeps its pointer null, and IconFor then falls back to the main icon.
  if (ids[kOnIconSlot] != 0) onIcon_ = new VColorIcon(port, file, ids[kOnIconSlot]);
  if (ids[kMixedIconSlot] != 0) mixedIcon_ = new VColorIcon(port, file, ids[kMixedIconSlot]);
  if (ids[kDisabledIconSlot] != 0) {
    disabledIcon_ = new VColorIcon(port, file, ids[kDisabledIconSlot]);
  }
}

// Works out the room the contents need and treats the template's size as a minimum. For a single
// 16 x 16 icon, a title 40 wide and a line height of 12, the width is 16 + 4 + 40 + 16 = 76 and
// the height max(20, 16) = 20; a template of 60 x 30 would then give 76 x 30. A side still 0 at
// the end becomes 16.
void VPushButton::SizeFrom(VGraphicsPort* port, bool iconList, int32_t templateWidth,
                           int32_t templateHeight, int32_t* sizedWidth, int32_t* sizedHeight) {
  int32_t width = 0;
  int32_t height = 0;
  if (icon_ != nullptr) {
    // A listed icon is the button's size; a single one gets a margin.
    const int32_t margin = iconList ? 0 : kIconMargin;
    width = icon_->GetWidth() + margin;
    height = icon_->GetHeight() + margin;
  }
  VString* title = GetTitle();
  if (title != nullptr && title->GetLength() > 0 && port != nullptr) {
    // The font has to be set before the width and line height are asked for.
    port->SetFontByCode(kFontBold);
    width += static_cast<int32_t>(port->TextWidth(*title)) + kTitleMargin;
    height = std::max(height, port->GetLineHeight() + kTitleHeightMargin);
  }
  width = std::max(width, templateWidth);
  height = std::max(height, templateHeight);
  *sizedWidth = width == 0 ? kSmallestSide : width;
  *sizedHeight = height == 0 ? kSmallestSide : height;
}

// --- Value and state ---------------------------------------------------------------

void VPushButton::EnsureCommandValue() { EnsureLongValue(GetCommand(), this); }

// Writes into the value object itself and bypasses the command's own setters, since the states of
// a press are passing ones and not results. A missing value or one that is not a long is skipped
// without notice.
void VPushButton::PutValueInPlace(int32_t value) {
  // Looked up each time: a handler run by a send may have replaced it.
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  VValue* current = command->GetValue();
  if (current == nullptr || current->GetKind() != kLongKind) return;
  current->SetLong(value);
}

// The shown state set by group tracking comes first, then disabled, then the command's value,
// which is used directly as a state. While a toggle that was on is held down, TrackToggle writes
// pushed or off, and these are drawn as pushed-on inside the button and hover-on outside it. The
// pressed flag turns off, on and mixed into their hover forms; MouseEnter sets the same flag for
// hot tracking.
int32_t VPushButton::GetDrawState() {
  if (shownState_ != kNoShownState) return shownState_;
  VCommand* command = GetCommand();
  if (command == nullptr || !IsEnabled()) return kStateDisabled;
  int32_t state = command->GetLongValue();
  if (wasOnAtPress_) state = state != kStateOff ? kStatePushedOn : kStateHoverOn;
  if (pressed_) {
    if (state == kStateOff) return kStateHoverOff;
    if (state == kStateOn) return kStateHoverOn;
    if (state == kStateMixed) return kStateHoverMixed;
  }
  return state;
}

void VPushButton::SetBoldTitle(bool bold) {
  // No change means no redraw. The button's size is not worked out again.
  if (bold == boldTitle_) return;
  boldTitle_ = bold;
  if (IsVisible()) Invalidate(kRedrawLater);
}

// --- Drawing ---------------------------------------------------------------------------

VColorIcon* VPushButton::IconFor(int32_t state, int32_t* mode, int32_t* shift) const {
  *mode = kIconFull;
  *shift = 0;
  // On and pushed icons move by one pixel, pushed-on by two, so pressing a button that is already
  // on still shows a movement.
  if (state == kStatePushed || state == kStateOn || state == kStateHoverOn) *shift = kPressShift;
  if (state == kStatePushedOn) *shift = kPressedOnShift;
  switch (state) {
    case kStateDisabled:
      // A dedicated icon is drawn as it is; only the main icon standing in for it needs the shaded
      // mode. Mixed works the same way with the silhouette mode.
      if (disabledIcon_ != nullptr) return disabledIcon_;
      *mode = kIconShaded;
      return icon_;
    case kStateMixed:
    case kStateHoverMixed:
      if (mixedIcon_ != nullptr) return mixedIcon_;
      *mode = kIconSilhouette;
      return icon_;
    case kStatePushed:
    case kStatePushedOn:
    case kStateOn:
    case kStateHoverOn:
      // Every on and pressed state shows the on icon.
      return onIcon_ != nullptr ? onIcon_ : icon_;
    default:
      return icon_;
  }
}

void VPushButton::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  VString* title = GetTitle();
  const bool hasTitle = title != nullptr && title->GetLength() > 0;
  port->SetFontByCode(boldTitle_ ? kFontMenu : kFontBold);
  const bool plain = IsPlain();
  // Plain drawing shows the off state whatever the command's value, and even for a disabled
  // button.
  const int32_t state = plain ? kStateOff : GetDrawState();
  if (icon_ == nullptr) {
    // With no icon the look draws the face and the title in one go. With an icon the face is drawn
    // without a title, which follows separately to the right of the icon.
    DrawLookPart(port, kElementPushButton, state, nullptr, title, 0);
    return;
  }
  if (!iconOnly_) {
    const int32_t element = hotTrack_ && !plain ? kElementFlatButton : kElementPushButton;
    DrawLookPart(port, element, state, nullptr, nullptr, 0);
  }
  int32_t mode = kIconFull;
  int32_t shift = 0;
  VColorIcon* icon = plain ? icon_ : IconFor(state, &mode, &shift);
  // Taken from the main icon even when another one is shown, so the title keeps its place if the
  // icons differ in width.
  const int32_t iconWidth = icon_->GetWidth();
  // Beside a title the icon keeps to its own part of the button.
  const int32_t room = hasTitle ? iconWidth + kIconMargin : width;
  // In a 60 x 20 button without a title, a 16 x 16 icon lands at 22, 2, or at 23, 3 when on. If
  // the icon is 3 pixels wider than its room, the half is -2 and not -1.
  icon->SetOrigin(Half(room - icon->GetWidth()) + shift, Half(height - icon->GetHeight()) + shift);
  port->DrawColorIcon(*icon, mode);
  if (!hasTitle) return;
  const int32_t left = iconWidth + kIconMargin;
  const VRectShape box(left, 0, width - left, height);
  DrawLookPart(port, kElementButtonTitle, state, &box, title, 0);
}

// --- Clicks ----------------------------------------------------------------------------

bool VPushButton::SendCommand() {
  // The handler may destroy the button, so the result tells the caller whether it may go on using
  // members. A command number of 0 sends nothing and still reports the button as alive.
  const VPaneGuard self(this);
  const int32_t number = GetCommandId();
  if (number != 0) HandleMessage(this, number, 0);
  return self.IsAlive();
}

bool VPushButton::MouseDown(VEventState& event) {
  // A disabled button or one without a command still takes the click; every path here returns
  // true.
  if (!IsEnabled() || GetCommand() == nullptr) return true;
  // The tip ends before anything is sent: a handler may take the button.
  EndHelpTip();
  const VPaneGuard self(this);
  if (groupCommand_ != nullptr) {
    // The group command is tested again because ForgetCommand may have cleared it during tracking.
    if (!TrackGroup(event) || !self.IsAlive() || groupCommand_ == nullptr) return true;
    // A group sends its own number with the chosen button's command id as the argument, while a
    // single button sends its number with 0.
    HandleMessage(this, groupCommand_->GetId(), groupCommand_->GetLongValue());
    return true;
  }
  const bool counts = toggles_ ? TrackToggle(event) : TrackPress(event);
  if (counts && self.IsAlive()) SendCommand();
  return true;
}

bool VPushButton::TrackPress(VEventState& event) {
  const VPaneGuard self(this);
  EnsureCommandValue();
  // Replacing the value may have run handlers, so both the button and its command are checked
  // again.
  if (!self.IsAlive() || GetCommand() == nullptr) return false;
  // Kept for the end, since the loop overwrites the value with drawing states.
  const int32_t value = GetCommand()->GetLongValue();
  const uint32_t pressTick = gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0;
  const uint32_t repeatDelay = gEnvironment != nullptr ? gEnvironment->GetDoubleClickInterval() : 0;
  bool inside = ContainsLocalPoint(event);
  pressed_ = true;
  PutValueInPlace(inside ? kStatePushed : kStateOff);
  Invalidate(kRedrawNow);
  if (!self.IsAlive()) return false;
  // An auto-repeating button sends its first command at the press, not at the release.
  if (autoRepeat_ && inside) {
    if (!SendCommand()) return false;
    // The handler may have changed the value, so the pushed state is written again for as long as
    // the button is held.
    PutValueInPlace(kStatePushed);
  }
  // The first wait is counted in passes of this loop, each of which reads
  // the button: the clock moves only there.
  bool waited = false;
  while (gEnvironment != nullptr && gEnvironment->IsMouseButtonDown()) {
    int32_t x = 0;
    int32_t y = 0;
    GetMousePosition(&x, &y);
    const bool now = ContainsLocalPoint(VPoint(x, y));
    // Redraws only when the pointer crosses the edge, not on each pass.
    if (now != inside) {
      inside = now;
      PutValueInPlace(inside ? kStatePushed : kStateOff);
      Invalidate(kRedrawNow);
      if (!self.IsAlive()) return false;
    }
    // Outside the button the repeat pauses, and it goes on when the pointer comes back.
    if (!autoRepeat_ || !inside) continue;
    if (!waited) {
      // With a delay of 30 ticks and a press at tick 100, nothing repeats before tick 130. After
      // that each pass inside the button sends once.
      if (gEnvironment->ElapsedTicks() - pressTick < repeatDelay) continue;
      waited = true;
    }
    if (!SendCommand()) return false;
    PutValueInPlace(kStatePushed);
  }
  // Restored before the caller sends the command, so a handler finds the real value and not a
  // drawing state.
  PutValueInPlace(value);
  pressed_ = false;
  Invalidate(kRedrawNow);
  if (!self.IsAlive()) return false;
  // An auto-repeating button has sent what it had to.
  return autoRepeat_ ? false : inside;
}

bool VPushButton::TrackToggle(VEventState& event) {
  const VPaneGuard self(this);
  EnsureCommandValue();
  if (!self.IsAlive() || GetCommand() == nullptr) return false;
  const int32_t value = GetCommand()->GetLongValue();
  bool inside = ContainsLocalPoint(event);
  pressed_ = true;
  // Must be noted before the value is overwritten; GetDrawState needs it to tell a pressed on
  // button from a pressed off one.
  wasOnAtPress_ = value == kStateOn;
  PutValueInPlace(inside ? kStatePushed : kStateOff);
  Invalidate(kRedrawNow);
  if (!self.IsAlive()) return false;
  while (gEnvironment != nullptr && gEnvironment->IsMouseButtonDown()) {
    int32_t x = 0;
    int32_t y = 0;
    GetMousePosition(&x, &y);
    const bool now = ContainsLocalPoint(VPoint(x, y));
    if (now == inside) continue;
    inside = now;
    PutValueInPlace(inside ? kStatePushed : kStateOff);
    Invalidate(kRedrawNow);
    if (!self.IsAlive()) return false;
  }
  // The old value goes back first, so that the setter below changes the real value and not a
  // leftover drawing state. Releasing outside the button leaves it at that.
  PutValueInPlace(value);
  pressed_ = false;
  wasOnAtPress_ = false;
  if (inside && GetCommand() != nullptr) {
    // On becomes off; off, mixed and other values become on.
    GetCommand()->SetLongValue(this, value == kStateOn ? kStateOff : kStateOn, kRedrawLater);
    if (!self.IsAlive()) return false;
  }
  Invalidate(kRedrawNow);
  if (!self.IsAlive()) return false;
  return inside;
}

// --- Groups ----------------------------------------------------------------------------

void VPushButton::AttachGroupCommand(int32_t commandNumber) {
  // The old group is left first, so a number of 0 simply detaches the button, and so does a number
  // for which no command is found.
  if (groupCommand_ != nullptr) groupCommand_->RemovePane(this);
  groupCommand_ = nullptr;
  if (commandNumber == 0) return;
  VCommand* group = FindCommand(commandNumber);
  if (group == nullptr) return;
  groupCommand_ = group;
  group->AddPane(this);
  VValue* choice = group->GetValue();
  // Only a long that is not null counts as a choice. If the first button attached has command 501,
  // the group's value becomes 501 and that button is turned on; the next one finds a choice and
  // changes nothing.
  const bool chosen = choice != nullptr && choice->GetKind() == kLongKind && !choice->IsNull();
  VCommand* own = GetCommand();
  if (chosen || own == nullptr) return;
  // The first button attached to a group without a choice is its choice.
  const VPaneGuard self(this);
  group->SetValue(this, new VLong(own->GetId()), true, kRedrawLater);
  // Setting the group's value may run handlers, which can destroy the button or take its command.
  if (!self.IsAlive() || GetCommand() == nullptr) return;
  GetCommand()->SetLongValue(this, kStateOn, kRedrawLater);
}

int32_t VPushButton::GetGroupCommandId() const {
  return groupCommand_ != nullptr ? groupCommand_->GetId() : 0;
}

// Walks back to the first button, so the loops over a group cover the whole chain whichever button
// was clicked.
VPushButton* VPushButton::ChainHead() {
  VPushButton* head = this;
  while (head->previousInGroup_ != nullptr) head = head->previousInGroup_;
  return head;
}

VPushButton* VPushButton::ChainButtonUnderMouse() {
  for (VPushButton* button = ChainHead(); button != nullptr; button = button->nextInGroup_) {
    VCommand* command = button->GetCommand();
    // Buttons without a command or with a disabled one are passed over, so dragging cannot choose
    // them.
    if (command == nullptr || !command->IsEnabled()) continue;
    int32_t x = 0;
    int32_t y = 0;
    // Asked from each button in turn, because the point is tested in that button's own
    // coordinates.
    button->GetMousePosition(&x, &y);
    if (button->ContainsLocalPoint(VPoint(x, y))) return button;
  }
  return nullptr;
}

void VPushButton::ShowState(int32_t state) {
  // Overrides the command's value for drawing only, so dragging across a group changes no command.
  // TrackGroup removes the override at the end.
  shownState_ = state;
  Invalidate(kRedrawNow);
}

// Follows the mouse over the whole chain and stores the command id of the button under it at
// release as the group's value. If command 1 is chosen and the user presses and releases on
// command 2, that button shows pushed and then on, the group's value becomes 2, the button of
// command 1 shows off, and the result is true.
bool VPushButton::TrackGroup(VEventState& event) {
  if (groupCommand_ == nullptr) return false;
  const VPaneGuard self(this);
  VPushButton* head = ChainHead();
  for (VPushButton* button = head; button != nullptr; button = button->nextInGroup_) {
    button->EnsureCommandValue();
    if (!self.IsAlive()) return false;
  }
  if (groupCommand_ == nullptr) return false;
  const int32_t choice = groupCommand_->GetLongValue();
  // Stays null when the group's value matches no button in the chain.
  VPushButton* current = nullptr;
  for (VPushButton* button = head; button != nullptr; button = button->nextInGroup_) {
    if (button->GetCommandId() == choice) current = button;
  }
  VCommand* own = GetCommand();
  VPushButton* tracked = own != nullptr && own->IsEnabled() && ContainsLocalPoint(event) ? this
                                                                                      : nullptr;
  if (tracked != nullptr) tracked->ShowState(kStatePushed);
  while (gEnvironment != nullptr && gEnvironment->IsMouseButtonDown()) {
    VPushButton* under = ChainButtonUnderMouse();
    if (under == tracked) continue;
    // A button the pointer leaves goes back to its look before the press: on for the present
    // choice, off for the others.
    if (tracked != nullptr) tracked->ShowState(tracked == current ? kStateOn : kStateOff);
    if (under != nullptr) under->ShowState(kStatePushed);
    tracked = under;
  }
  // Releasing away from the buttons that can be chosen keeps the old choice.
  if (tracked != nullptr) {
    const int32_t chosen = tracked->GetCommandId();
    VValue* value = groupCommand_->GetValue();
    if (value != nullptr && value->GetKind() == kLongKind) {
      // The group's existing long is reused: it gets the new id and is then passed back to the
      // command.
      value->SetLong(chosen);
      groupCommand_->SetValue(tracked, value, false, kRedrawLater);
    } else {
      // A value on the stack, passed with false, where a newly allocated one is passed with true
      // elsewhere.
      VLong fresh(chosen);
      groupCommand_->SetValue(tracked, &fresh, false, kRedrawLater);
    }
    tracked->ShowState(kStateOn);
    if (current != nullptr && current != tracked) current->ShowState(kStateOff);
  }
  for (VPushButton* button = head; button != nullptr; button = button->nextInGroup_) {
    // From here on the buttons draw from their commands' values again.
    button->shownState_ = kNoShownState;
  }
  // Choosing the button that was already chosen returns false, so MouseDown sends nothing.
  return tracked != nullptr && tracked != current;
}

// --- Hot tracking ------------------------------------------------------------------------

void VPushButton::MouseEnter(VEventState& event) {
  VControl::MouseEnter(event);
  if (!hotTrack_) return;
  // Uses the pressed flag for hovering, which makes GetDrawState pick the hover states. The value
  // is not touched and nothing is sent.
  pressed_ = true;
  Invalidate(kRedrawNow);
}

void VPushButton::MouseLeave(VEventState& event) {
  VControl::MouseLeave(event);
  if (!hotTrack_) return;
  pressed_ = false;
  Invalidate(kRedrawNow);
}

// --- Copies ----------------------------------------------------------------------------

VPane* VPushButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* button = new VPushButton(newParent, 0);
  // The new button is bare until this runs; CopyFrom brings over the icons, options and group.
  button->CopyFrom(newParent, this, argument);
  return button;
}

void VPushButton::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VControl::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  auto* original = dynamic_cast<VPushButton*>(source);
  // A source that is not a push button gives only what the base class copies.
  if (original == nullptr) return;
  // Frees the icons this button owned and marks it as owning none. The copy then shares the
  // original's icons, so their owner has to outlive it.
  DeleteIcons();
  icon_ = original->icon_;
  onIcon_ = original->onIcon_;
  mixedIcon_ = original->mixedIcon_;
  disabledIcon_ = original->disabledIcon_;
  boldTitle_ = original->boldTitle_;
  autoRepeat_ = original->autoRepeat_;
  toggles_ = original->toggles_;
  iconOnly_ = original->iconOnly_;
  hotTrack_ = original->hotTrack_;
  if (original->groupCommand_ == nullptr) return;
  if (groupCommand_ != nullptr) groupCommand_->RemovePane(this);
  groupCommand_ = original->groupCommand_;
  groupCommand_->AddPane(this);
  // Links copies in the order they are made, so a group must be copied from first to last with no
  // other grouped copy in between. For a chain A, B the copy of A is remembered because A has a
  // successor; the copy of B is linked behind it, and since B is the last, the memory is cleared
  // and the next group starts a new chain.
  if (gLastCopiedInGroup != nullptr && gLastCopiedInGroup != this) {
    previousInGroup_ = gLastCopiedInGroup;
    gLastCopiedInGroup->nextInGroup_ = this;
  }
  gLastCopiedInGroup = original->nextInGroup_ != nullptr ? this : nullptr;
}

void VPushButton::ForgetCommand(VCommand* command) {
  // Only the pointer is cleared, with no RemovePane call, and the tracking code tests it for null
  // after handlers may have run.
  if (groupCommand_ == command) groupCommand_ = nullptr;
  VControl::ForgetCommand(command);
}
