/*
 * Runs an editable text field on top of a Toolbox-style text record, which holds the text as Mac
 * character bytes together with the selection and layout. The pane turns keys, clicks, edit
 * commands and repaint requests into calls on that record. A key filter, when set, gets keys,
 * clicks and values first; OwnKeyDown, Click, SetText and GetText are the plain paths behind it.
 * The record's rectangles are in window coordinates, so a move or resize has to place them again.
 * Typing, selecting and focus changes run with the record's port current and put the previous port
 * back afterwards.
 */
#include "panes/VTextField.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/TextEditModule.h"
#include "panes/VCommand.h"
#include "panes/VControl.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextEditPanePrivate.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Keyboard.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "services/VEnvironment.h"

namespace {

using tbport::ToolboxTextEditRecord;
using tbport::ToolboxTextStyle;

// The look's font of edit fields.
constexpr int32_t kFieldFontCode = 5;
constexpr int32_t kPointsPerInch = 72;
// Without a frame the owner sizes the field later.
constexpr int32_t kUnsizedSide = 5;
// Select-all and clear reach past any text the record can hold.
constexpr int16_t kWholeText = 32767;
// CopyBits' plain copy.
constexpr int32_t kCopyMode = 0;
constexpr uint32_t kTextType = 0x54455854;  // TEXT

/// Alignments of SetAlignment.
enum FieldAlignment : int32_t {
  kFieldLeft = 0,
  kFieldCentred = 1,
  kFieldRight = 2,
};

// Pins a value to the 16-bit range of Toolbox coordinates instead of letting it wrap: 40000
// becomes 32767, where a bare cast would give -25536.
int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// The sums are taken in 64 bits so that they cannot overflow before the clamp.
ToolboxRect Moved(const ToolboxRect& rect, int32_t dh, int32_t dv) {
  return {Clamp16(int64_t{rect.top} + dv), Clamp16(int64_t{rect.left} + dh),
          Clamp16(int64_t{rect.bottom} + dv), Clamp16(int64_t{rect.right} + dh)};
}

/// Makes the port current for a scope and puts the previous one back.
class PortScope {
 public:
  explicit PortScope(ToolboxPort port) : saved_(tbport::GetPort()) { tbport::SetPort(port); }
  ~PortScope() { tbport::SetPort(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  ToolboxPort saved_;
};

/// Clips the current port to a rectangle for a scope: activation draws the
/// caret or highlight, which must stay inside the field, while the window's
/// port keeps its own clip for everything else.
class ClipScope {
 public:
  // The region has to exist before the current clip can be read into it, hence the empty one.
  explicit ClipScope(const ToolboxRect& rect) : saved_(w32::CreateRectRgn(0, 0, 0, 0)) {
    if (saved_) tbport::GetClip(saved_);
    tbport::ClipRect(rect);
  }
  ~ClipScope() {
    if (!saved_) return;
    tbport::SetClip(saved_);
    w32::DeleteObject(saved_);
  }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  w32::HRGN saved_;
};

/// The character's Mac-character-set bytes that the field takes.
std::vector<uint8_t> AcceptedMacBytes(char16_t character) {
  // Room for the longest character of any table.
  uint8_t converted[8] = {};
  uint8_t* end = converted;
  // Without an encoding only ASCII maps to itself. A character from 0x80 up then gives no bytes,
  // and the empty result makes TypeCharacter report the key as not handled.
  if (gTextEncoding != nullptr) {
    const char16_t* source = &character;
    gTextEncoding->UnicodeToMac(source, end, converted + sizeof converted, 1);
  } else if (character < 0x80) {
    *end++ = static_cast<uint8_t>(character);
  }
  std::vector<uint8_t> accepted;
  for (const uint8_t* b = converted; b < end; ++b)
    if (VEnvironment::CharInClass(*b, VEnvironment::kCharClassPrintable)) accepted.push_back(*b);
  return accepted;
}

/// Types the bytes into the record when the text stays within `limit`
/// bytes; false, nothing typed, otherwise.
bool TypeBytes(tbport::ToolboxTextEdit record, const uint8_t* bytes, int32_t count,
               int32_t limit) {
  const ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields) return false;
  // Typing replaces the selection, so its bytes are taken off first: with 10 bytes held, 4
  // selected and a limit of 10, up to 4 new bytes fit. The count is checked as a whole, so a
  // two-byte character is typed completely or not at all.
  const int32_t selected = std::max(fields->selEnd - fields->selStart, 0);
  if (int64_t{fields->length} - selected + count > limit) return false;
  for (int32_t i = 0; i < count; ++i) tbport::Key(record, bytes[i]);
  return true;
}

}  // namespace

VTextFieldPane::VTextFieldPane(VContainerPane* parent, const VRectShape* frame)
    : VPane(parent, frame) {
  SetCursorId(1);
  // The base version is enough here, since the record is made further down from the resulting box.
  if (frame == nullptr) VPane::SetSize(kUnsizedSide, kUnsizedSide, kRedrawNone);

  // The field's font: the look's, sized for the screen.
  ToolboxTextStyle style;
  bool haveFont = false;
  VUniHandleString name;
  int16_t points = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  if (StandardFont(w32::HDC(), kFieldFontCode, name, &points, &bold, &italic)) {
    style.font = VEnvironment::FontIdFromName(name);
    style.face = tbport::kFacePlain;
    // Points become pixels, rounded down, plus one: 8 points at 96 dots per inch give 8 * 96 / 72
    // + 1 = 11.
    style.size = Clamp16(int64_t{points} * GetScreenResolutionY() / kPointsPerInch + 1);
    haveFont = true;
  }

  PortScope port(GetMacPort());
  const ToolboxRect box = WindowBox();
  textRecord_ = tbport::NewStyledRecord(box, box);
  if (!textRecord_) return;
  tbport::CalText(textRecord_);
  tbport::SetSelect(textRecord_, 0, 0);
  if (haveFont) tbport::SetStyle(textRecord_, tbport::kStyleAll, style, false);
  // The record starts inactive and shows no caret until TakeFocus activates it.
  tbport::Deactivate(textRecord_);
}

VTextFieldPane::~VTextFieldPane() {
  // The filter is deleted only if SetKeyFilter was told the pane owns it; the record is the pane's
  // own in either case.
  if (ownsFilter_) delete keyFilter_;
  keyFilter_ = nullptr;
  tbport::DisposeRecord(textRecord_);
  textRecord_ = 0;
}

// --- Geometry ---------------------------------------------------------------

ToolboxRect VTextFieldPane::WindowBox() const {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  GetOrigin(&x, &y);
  GetSize(&width, &height);
  // Toolbox rectangles go top, left, bottom, right, so y comes first. Origin (10, 20) with size
  // 100 by 30 gives {20, 10, 50, 110}.
  return {Clamp16(y), Clamp16(x), Clamp16(int64_t{y} + height), Clamp16(int64_t{x} + width)};
}

// Puts the record where the pane is now and lays its lines out again for the new width. Callers
// must update the pane's geometry first, because WindowBox reads it; that is why MoveTo and
// SetSize call the base class before this.
void VTextFieldPane::PlaceRecord() {
  ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  const ToolboxRect box = WindowBox();
  fields->destRect = box;
  fields->viewRect = box;
  tbport::CalText(textRecord_);
}

void VTextFieldPane::MoveTo(int32_t x, int32_t y, int32_t redrawMode) {
  VPane::MoveTo(x, y, redrawMode);
  PlaceRecord();
}

void VTextFieldPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  VPane::SetSize(width, height, redrawMode);
  PlaceRecord();
}

// The gate for clicks, keys, caret blinking, SetSelection and immediate redraws: a hidden or
// unfocused field ignores them.
bool VTextFieldPane::IsEditing() const { return IsVisible() && HasFocus(); }

// --- Drawing ------------------------------------------------------------------

void VTextFieldPane::DrawContent(VGraphicsPort* port) {
  // Draws the text into the shared offscreen world and copies it to the port in one step, so the
  // erase before it never shows. The record points at the world meanwhile, and its port and
  // rectangles are put back at the end.
  ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields || !port) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (width <= 0 || height <= 0) return;

  // The shared world is read afresh: a field replaces one that is too
  // small, and no pane keeps it between draws.
  if (gTextEditSharedWorld != 0 && (tbport::GetWorldWidth(gTextEditSharedWorld) < width ||
                                    tbport::GetWorldHeight(gTextEditSharedWorld) < height)) {
    tbport::DisposeOffscreenWorld(gTextEditSharedWorld);
    gTextEditSharedWorld = 0;
  }
  // The new world takes exactly this field's size: when a 300 by 20 field meets a 100 by 50 world,
  // the result is 300 by 20, not 300 by 50.
  if (gTextEditSharedWorld == 0) {
    gTextEditSharedWorld = tbport::NewOffscreenWorld({0, 0, Clamp16(height), Clamp16(width)});
  }
  const ToolboxOffscreenWorld world = gTextEditSharedWorld;
  if (world == 0) return;

  const ToolboxPort recordPort = fields->port;
  const ToolboxRect dest = fields->destRect;
  const ToolboxRect view = fields->viewRect;
  const ToolboxRect sel = fields->selRect;
  {
    tbport::WorldScope current(world);
    fields->port = tbport::GetWorldPort(world);
    tbport::ClipRect(tbport::GetWorldBounds(world));
    tbport::EraseWorld(world);
    // The world's (0, 0) is the field's top-left.
    const ToolboxRect box = WindowBox();
    // For a field at left 40 and top 60, a view of {60, 40, 80, 140} becomes {0, 0, 20, 100}.
    fields->destRect = Moved(dest, -box.left, -box.top);
    fields->viewRect = Moved(view, -box.left, -box.top);
    fields->selRect = Moved(sel, -box.left, -box.top);
    tbport::Update(textRecord_, fields->viewRect);

    VGraphicsPort worldPort(tbport::GetWorldDC(world));
    worldPort.CopyBits(VRectShape(0, 0, width, height), *port, VRectShape(0, 0, width, height),
                       kCopyMode);
    // The device context belongs to the world, so the temporary port lets go of it before it is
    // destroyed.
    worldPort.DetachDC();
  }
  // Update may have laid the record out again: its fields are read anew.
  fields = tbport::Record(textRecord_);
  if (!fields) return;
  fields->destRect = dest;
  fields->viewRect = view;
  fields->selRect = sel;
  fields->port = recordPort;
}

void VTextFieldPane::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t mode) {
  // Other modes are left to the base class. An immediate redraw repaints from the record before
  // returning, and only in the field being edited.
  if (mode != kRedrawNow) {
    VPane::InvalidateRect(x, y, width, height, mode);
    return;
  }
  if (!IsEditing()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  int32_t ox = 0;
  int32_t oy = 0;
  GetOrigin(&ox, &oy);
  // The rectangle arrives relative to the field; adding the origin gives the window coordinates
  // that the record uses.
  const int64_t left = int64_t{ox} + x;
  const int64_t top = int64_t{oy} + y;
  const ToolboxRect rect{Clamp16(top), Clamp16(left), Clamp16(top + height),
                         Clamp16(left + width)};
  {
    PortScope current(fields->port);
    // White is needed only for this erase and update, so the port's own background colour is saved
    // and put back.
    ToolboxRgbColor background;
    tbport::GetBackColor(&background);
    tbport::BackColor(tbport::kWhiteColor);
    tbport::EraseRect(rect);
    tbport::Update(textRecord_, rect);
    tbport::RGBBackColor(background);
  }
  const w32::HWND hwnd = GetHwnd();
  if (!hwnd) return;
  MarkWindowRect(hwnd, VRectShape(static_cast<int32_t>(left), static_cast<int32_t>(top), width,
                                  height),
                 true);
}

// --- Focus and activation -------------------------------------------------------

void VTextFieldPane::LoseFocus(VPane*) {
  if (!IsEditing()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (fields) {
    PortScope current(fields->port);
    // Opened after the port scope so that it saves the clip of the record's port. Scopes unwind in
    // reverse, so the clip is restored while that port is still current.
    ClipScope clip(fields->viewRect);
    tbport::Deactivate(textRecord_);
  }
  SetFocusFlag(false);
}

void VTextFieldPane::TakeFocus() {
  if (!IsVisible()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (fields) {
    PortScope current(fields->port);
    ClipScope clip(fields->viewRect);
    tbport::Activate(textRecord_);
  }
  SetFocusFlag(true);
}

// Switches the record's caret or highlight without touching the focus flag, so a field made
// inactive here is still the focused one when it is activated again.
void VTextFieldPane::Activate(bool active) {
  if (!IsEditing()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  PortScope current(fields->port);
  if (active) {
    tbport::Activate(textRecord_);
  } else {
    tbport::Deactivate(textRecord_);
  }
}

// Has to be called regularly while the field is edited, since Idle is what blinks the caret.
void VTextFieldPane::IdleTree(bool) {
  if (!IsEditing()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  PortScope current(fields->port);
  tbport::Idle(textRecord_);
}

// --- Text and values ------------------------------------------------------------------

void VTextFieldPane::InsertLimited(const uint8_t* bytes, int32_t count) {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields || !bytes || count <= 0) return;
  // Selected bytes do not count against the limit: with a limit of 20, 15 bytes held and 5
  // selected, kept is 10 and at most 10 new bytes are taken, fewer if the record itself has less
  // room. Longer input is cut short here, whereas typing is refused outright.
  const int32_t kept = fields->length - std::max(fields->selEnd - fields->selStart, 0);
  const int32_t room = std::min(text_edit_pane::RoomForReplacement(textRecord_), maxLength_ - kept);
  const int32_t fitting = text_edit_pane::FittingCount(bytes, count, room);
  if (fitting <= 0) return;
  tbport::Insert(textRecord_, bytes, fitting);
}

// Replaces the whole text without asking the key filter. A null pointer or null string just
// empties the field. The modified flag stays as it was, so a caller such as Revert has to set it.
void VTextFieldPane::SetText(VString* text) {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  {
    PortScope current(fields->port);
    // Emptying the record first leaves the full length limit to the new text.
    tbport::SetSelect(textRecord_, 0, kWholeText);
    tbport::Delete(textRecord_);
    if (text != nullptr && !text->IsNull()) {
      // Converted into a string the conversion itself sizes: a Mac form
      // may take two bytes for a character.
      VMacHandleString mac;
      VString* bytes = text;
      if (!text->IsMacCharset()) {
        mac.Assign(*text);
        bytes = &mac;
      }
      const int32_t count = bytes->GetLength();
      const auto* chars = static_cast<const uint8_t*>(bytes->LockChars());
      InsertLimited(chars, count);
      bytes->UnlockChars();
    }
    tbport::SetSelect(textRecord_, 0, 0);
  }
  Invalidate(kRedrawLater);
}

void VTextFieldPane::GetText(VString& text) {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields || fields->length <= 0) {
    text.SetEmpty(false);
    return;
  }
  // The text sits in a handle, so it stays locked for as long as the bytes are read through the
  // pointer.
  const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(fields->text));
  if (!bytes) {
    text.SetEmpty(false);
    return;
  }
  text.SetFromChars8(bytes, 0, fields->length, kMacCharset);
  tbport::HUnlock(fields->text);
}

void VTextFieldPane::SetValue(VString& text) {
  // A filter that wants to store text in the field has to use SetText: calling SetValue on the
  // pane it is given would come straight back to the filter.
  if (keyFilter_ != nullptr) {
    keyFilter_->SetText(text, *this);
    return;
  }
  SetText(&text);
}

void VTextFieldPane::GetValue(VString& text) {
  if (keyFilter_ != nullptr) {
    keyFilter_->GetText(text, *this);
    return;
  }
  GetText(text);
}

// Goes back to the value of the parent control's command, not to the previous edit. Without such a
// control, command or value the text stays empty and the field is cleared.
void VTextFieldPane::Revert() {
  VUniHandleString text;
  const auto* control = dynamic_cast<const VControl*>(GetParent());
  VCommand* command = control ? control->GetCommand() : nullptr;
  if (command != nullptr && command->GetValue() != nullptr) {
    command->GetValue()->GetText(text, nullptr);
  }
  // SetValue may run a filter, and code there could destroy this pane, so the guard is asked
  // before a member is written.
  VPaneGuard self(this);
  SetValue(text);
  if (!self.IsAlive()) return;
  modified_ = false;
}

// --- Selection ---------------------------------------------------------------------------

void VTextFieldPane::GetSelection(int32_t* start, int32_t* end) const {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  *start = fields ? fields->selStart : 0;
  *end = fields ? fields->selEnd : 0;
}

int32_t VTextFieldPane::GetSelectionStart() const {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  return start;
}

void VTextFieldPane::SetSelection(int32_t start, int32_t end) {
  if (!IsEditing()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  PortScope current(fields->port);
  tbport::SetSelect(textRecord_, start, end);
}

void VTextFieldPane::SelectAll() {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  // Goes through SetSelection and so works only while the field is being edited. The select-all
  // edit command sets the record's selection directly instead.
  SetSelection(0, fields->length);
}

void VTextFieldPane::SetAlignment(int32_t kind) {
  // Left is the fallback for a kind that is neither centred nor right.
  int16_t just = tbport::kAlignLeft;
  if (kind == kFieldCentred) just = tbport::kAlignCenter;
  if (kind == kFieldRight) just = tbport::kAlignRight;
  tbport::SetAlignment(textRecord_, just);
  if (IsVisible()) Invalidate(kRedrawLater);
}

// --- Keys and clicks -----------------------------------------------------------------------

int32_t VTextFieldPane::KeyDown(VKeyStroke& key) {
  if (keyFilter_ != nullptr) return keyFilter_->FieldKeyDown(key, *this);
  return OwnKeyDown(key);
}

// Reports the click as taken even when Click ignores it because the field is not being edited.
bool VTextFieldPane::MouseDown(VEventState& event) {
  if (keyFilter_ != nullptr) {
    keyFilter_->FieldMouseDown(event, *this);
    return true;
  }
  Click(event);
  return true;
}

void VTextFieldPane::Click(VEventState& event) {
  if (!IsEditing()) return;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  int32_t ox = 0;
  int32_t oy = 0;
  GetOrigin(&ox, &oy);
  // Points put the vertical first: with the field at (10, 20), a click at x 5, y 3 becomes {23,
  // 15}.
  const ToolboxPoint point{Clamp16(int64_t{oy} + y), Clamp16(int64_t{ox} + x)};
  const bool extend = gEnvironment != nullptr && gEnvironment->IsShiftDown();
  PortScope current(fields->port);
  tbport::Click(textRecord_, point, extend);
}

int32_t VTextFieldPane::OwnKeyDown(VKeyStroke& key) {
  if (key.IsCommand() || !IsEditing()) return kKeyNotHandled;
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return kKeyNotHandled;
  bool handled = false;
  {
    PortScope current(fields->port);
    handled = HandleKey(key);
  }
  if (!handled) return kKeyNotHandled;
  modified_ = true;
  return kKeyHandled;
}

// True means the key was used up, even if nothing changed, as with Left at the start of the text.
// OwnKeyDown must have checked the record and made its port current, because the cases below use
// both without asking again.
bool VTextFieldPane::HandleKey(VKeyStroke& key) {
  switch (key.GetKeyCode()) {
    case kKeyCodeTab:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
    case kKeyCodeEnter:
      return false;
    case kKeyCodeReturn: {
      if (!acceptsReturn_) return false;
      const uint8_t carriageReturn = tbport::kTextEditReturn;
      // Return is held to the length limit like other typing, so a full field reports it as not
      // handled.
      return TypeBytes(textRecord_, &carriageReturn, 1, maxLength_);
    }
    case kKeyCodeLeftArrow:
      MoveLeft(key.IsShift());
      return true;
    case kKeyCodeRightArrow:
      MoveRight(key.IsShift());
      return true;
    case kKeyCodeBackspace:
      activeStart_ = false;
      tbport::Key(textRecord_, tbport::kTextEditBackspace);
      return true;
    case kKeyCodeForwardDelete: {
      const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
      // Forward delete works as a backspace from one character further on: in "abc" with the caret
      // at 1, the caret moves to 2 and the backspace removes "b". An existing selection is simply
      // deleted.
      if (fields->selStart == fields->selEnd) {
        // With nothing after the caret, going on would make the backspace remove the character
        // before it.
        if (fields->selStart >= fields->length) return true;
        const int32_t next = tbport::CharacterAfter(textRecord_, fields->selStart);
        tbport::SetSelect(textRecord_, next, next);
      }
      activeStart_ = false;
      tbport::Key(textRecord_, tbport::kTextEditBackspace);
      return true;
    }
    default:
      return TypeCharacter(key);
  }
}

bool VTextFieldPane::TypeCharacter(VKeyStroke& key) {
  const std::vector<uint8_t> bytes = AcceptedMacBytes(key.GetCharacter());
  // A key that gives no printable bytes, or whose bytes do not fit, leaves the text alone and goes
  // back to the caller as not handled.
  if (bytes.empty()) return false;
  if (!TypeBytes(textRecord_, bytes.data(), static_cast<int32_t>(bytes.size()), maxLength_)) {
    return false;
  }
  activeStart_ = false;
  return true;
}

// Steps go by characters: a double-byte character's two bytes are one.
void VTextFieldPane::MoveLeft(bool shift) {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  int32_t start = fields->selStart;
  int32_t end = fields->selEnd;
  if (!shift) {
    activeStart_ = false;
    if (start <= 0) return;
    // A plain arrow steps even from a selection: with 3 to 6 selected in single-byte text, Left
    // puts the caret at 2 and Right puts it at 7.
    const int32_t caret = tbport::CharacterBefore(textRecord_, start);
    tbport::SetSelect(textRecord_, caret, caret);
    return;
  }
  // activeStart_ tells which end of the selection the shifted arrows move, and the first press
  // from a caret chooses it. From a caret at 5, two shifted Lefts select 3 to 5, and a shifted
  // Right then moves the start again, giving 4 to 5.
  if (start == end) activeStart_ = true;
  if (activeStart_) {
    start = tbport::CharacterBefore(textRecord_, start);
  } else {
    // The moving end can shrink the selection to a caret but not cross the start; the next shifted
    // Left then makes the start the moving end.
    end = std::max(tbport::CharacterBefore(textRecord_, end), start);
  }
  tbport::SetSelect(textRecord_, start, std::max(end, start));
}

void VTextFieldPane::MoveRight(bool shift) {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  int32_t start = fields->selStart;
  int32_t end = fields->selEnd;
  if (!shift) {
    activeStart_ = false;
    const int32_t caret = tbport::CharacterAfter(textRecord_, end);
    tbport::SetSelect(textRecord_, caret, caret);
    return;
  }
  if (start == end) activeStart_ = false;
  if (activeStart_) {
    start = tbport::CharacterAfter(textRecord_, start);
  } else {
    end = tbport::CharacterAfter(textRecord_, end);
  }
  tbport::SetSelect(textRecord_, start, std::max(end, start));
}

// --- Edit commands -------------------------------------------------------------------------

bool VTextFieldPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // Relies on the edit codes forming one unbroken range from kEditUndo to kEditSelectAll, since a
  // code in between is claimed here and does not reach the base class.
  if (code >= kEditUndo && code <= kEditSelectAll) return RunEditCommand(code);
  return VPane::HandleMessage(sender, code, argument);
}

bool VTextFieldPane::RunEditCommand(int32_t code) {
  // Undo is dealt with before a record pointer or port scope is held. Revert can run a filter that
  // destroys the pane, so no member may be used after it.
  if (code == kEditUndo) {
    Revert();
    return true;
  }
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  if (!fields) return true;
  PortScope current(fields->port);
  switch (code) {
    case kEditCut:
      tbport::Cut(textRecord_);
      modified_ = true;
      break;
    case kEditCopy:
      tbport::Copy(textRecord_);
      break;
    case kEditPaste:
      Paste();
      modified_ = true;
      break;
    case kEditClear:
      // Clear with only a caret empties the whole field; with a selection it removes just that.
      if (fields->selStart == fields->selEnd) tbport::SetSelect(textRecord_, 0, kWholeText);
      tbport::Delete(textRecord_);
      modified_ = true;
      break;
    case kEditSelectAll:
      tbport::SetSelect(textRecord_, 0, kWholeText);
      break;
    default:
      break;
  }
  return true;
}

void VTextFieldPane::Paste() {
  const std::optional<std::vector<uint8_t>> text = tbport::GetScrap(tbport::kScrapText);
  // Without text on the scrap the field stays as it is. Otherwise the bytes go in unconverted and
  // are cut to the room left.
  if (!text) return;
  InsertLimited(text->data(), static_cast<int32_t>(text->size()));
}

// --- Copies, scrap and edit flags ----------------------------------------------------------

VPane* VTextFieldPane::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* field = new VTextFieldPane(newParent, nullptr);
  VPaneGuard copy(field);
  field->CopyFrom(newParent, this, argument);
  // The copy's record was made for the small box of a field without a frame, so it is placed again
  // once CopyFrom has run.
  if (copy.IsAlive()) field->PlaceRecord();
  return field;
}

bool VTextFieldPane::AcceptsScrapType(uint32_t type) { return type == kTextType; }

int32_t VTextFieldPane::GetEditFlags() {
  const ToolboxTextEditRecord* fields = tbport::Record(textRecord_);
  int32_t flags = kEditCanPaste;
  if (fields && fields->length > 0) {
    flags |= kEditCanClear;
    // Offered only while some text lies outside the selection: with 5 bytes, 0 to 4 selected
    // allows it and 0 to 5 does not.
    if (fields->selStart > 0 || fields->selEnd < fields->length) flags |= kEditCanSelectAll;
    if (fields->selStart != fields->selEnd) flags |= kEditCanCut | kEditCanCopy;
  }
  if (modified_) flags |= kEditCanUndo;
  return flags;
}

// --- Filters ---------------------------------------------------------------------------------

void VTextFieldPane::SetKeyFilter(VKeyFilter* filter, bool owned) {
  // Setting the same filter again must not delete it, so the old one is freed only when a
  // different one, or null, takes its place. Passing the same filter is thus a way to change
  // ownership alone.
  if (ownsFilter_ && filter != keyFilter_) delete keyFilter_;
  keyFilter_ = filter;
  ownsFilter_ = owned;
}

// --- Edit field: length limit ---

void VTextFieldPane::SetMaxLength(int32_t bytes) {
  // The limit counts bytes, so a double-byte character uses two. It is applied only when text goes
  // in: a field already longer keeps its text, and 0 lets nothing more be added.
  maxLength_ = std::clamp(bytes, 0, kMaxFieldLength);
}
