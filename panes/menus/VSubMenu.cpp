/*
 * Presents the environment's font families as a menu tied to a command's text value, in two forms:
 * a native menu and a self-drawn, scrolling list. Build creates the native items, Rebuild
 * refreshes their states in place, and ChooseItem writes the chosen family to the command before
 * sending it. The list form needs MeasureMenu first, because drawing, hit testing and scrolling
 * share the row height and visible range it sets. Families count from 1, native positions from 0.
 */
#include "panes/menus/VSubMenu.h"

#include <algorithm>
#include <string>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuModule.h"
#include "platform/win32/Menus.h"
#include "services/VEnvironment.h"

namespace {

constexpr uint32_t kDisabledState = w32::MFS_GRAYED | w32::MFS_DISABLED;
// Redraw mode of the notifications: mark for a later update.
constexpr int32_t kNotifyRedraw = 1;
// The mark column: the width of this character and a little.
constexpr uint16_t kMarkCharacter = 0x12;
constexpr int32_t kMarkPadding = 2;
constexpr int32_t kNamePadding = 10;
constexpr int32_t kNameIndent = 4;
constexpr int32_t kPaperCode = 0;
constexpr int32_t kInkCode = 10;
constexpr int32_t kNoArrow = 0;
constexpr int32_t kUpperArrow = 1;
constexpr int32_t kLowerArrow = 2;
constexpr int32_t kFastScrollStep = 3;

// The native menu call takes bytes, so the text is converted to the Windows charset; the returned
// string is a copy that outlives the local buffer.
std::string Bytes(VString& text) {
  char bytes[512] = {};
  text.GetCString8(bytes, sizeof bytes, kWindowsCharset);
  return bytes;
}

}  // namespace

VSubMenu::VSubMenu(VPane* owner, VGraphicsPort*, int32_t commandId, bool allFonts)
    : VMenu(owner, commandId), allFonts_(allFonts) {
  WatchCommand();
}

VSubMenu::VSubMenu(VMenu* parent, VGraphicsPort*, int32_t commandId, bool allFonts)
    : VMenu(parent, commandId), allFonts_(allFonts) {
  WatchCommand();
}

VSubMenu::~VSubMenu() = default;

VTextArray* VSubMenu::Names() const {
  return gEnvironment != nullptr ? &gEnvironment->GetFontNames(allFonts_) : nullptr;
}

int32_t VSubMenu::ItemCount() const {
  VTextArray* names = Names();
  return names != nullptr ? names->Count() : 0;
}

// A missing command counts as a disabled one. The check is independent of that, so a disabled
// family can still show as the current one.
uint32_t VSubMenu::StateOf(bool checked) const {
  const bool enabled = GetCommand() != nullptr && GetCommand()->IsEnabled();
  return (enabled ? 0 : kDisabledState) | (checked ? w32::MFS_CHECKED : 0);
}

void VSubMenu::Build(VGraphicsPort*, bool popup, int32_t) {
  VTextArray* names = Names();
  const int32_t count = ItemCount();
  VCommand* command = GetCommand();
  if (!popup && command != nullptr) command->AddListener(this);
  // Without a command there is no value to show or set: the families show
  // disabled.
  VUniStr255 current;
  if (command != nullptr) {
    VValue* value = command->GetValue();
    if ((value == nullptr || value->GetKind() != kTextKind) && count > 0) {
      auto* first = new VUniStr255();
      names->GetText(*first, nullptr, 1);
      // Taken before SetValue, because a follower may destroy this menu while being notified; the
      // token can then be looked up without touching a member.
      const uint32_t self = GetMenuToken();
      command->SetValue(nullptr, first, true, kNotifyRedraw);
      // A follower of the command may have taken the menu away.
      if (FromToken(self) == nullptr || GetCommand() == nullptr) return;
      command = GetCommand();
    }
    if (command->GetValue() != nullptr) command->GetValue()->GetText(current, nullptr);
  }

  // Each showing has a fresh native menu.
  DestroyNative();
  const w32::HMENU native = popup ? w32::CreatePopupMenu() : w32::CreateMenu();
  const int32_t perColumn = MenuColumnLength(count);
  for (int32_t j = 1; j <= count; ++j) {
    VUniStr255 name;
    names->GetText(name, nullptr, j);
    w32::MENUITEMINFOA info;
    info.fMask = w32::MIIM_STATE | w32::MIIM_ID | w32::MIIM_TYPE | w32::MIIM_DATA;
    info.fType = w32::MFT_STRING;
    // Starts a new column after each full one: with 30 per column, items 31 and 61 get the break.
    // Item 1 is excluded, since 0 % perColumn is 0 too.
    if (j > 1 && (j - 1) % perColumn == 0) info.fType |= w32::MFT_MENUBARBREAK;
    info.fState = StateOf(command != nullptr && name.Compare(current, 0) == 0);
    auto* record = new MenuCommandId(this, static_cast<int16_t>(j));
    info.wID = static_cast<uint32_t>(record->GetNativeId());
    if (info.wID == 0) {
      // No id is left: a choice could never come back to the item.
      delete record;
      info.fState |= kDisabledState;
    }
    // Has to live until the insert below, because dwTypeData points into its buffer.
    std::string text = Bytes(name);
    info.dwTypeData = text.data();
    w32::InsertMenuItemA(native, static_cast<uint32_t>(j - 1), 1, &info);
  }
  SetNativeMenu(native);
}

void VSubMenu::Rebuild(VCommand*) {
  const w32::HMENU native = GetNativeMenu();
  VTextArray* names = Names();
  if (native == 0 || names == nullptr) return;
  VCommand* command = GetCommand();
  // Positions start at 1, so -1 matches no item and every check is cleared when there is no value.
  int32_t checked = -1;
  if (command != nullptr && command->GetValue() != nullptr) {
    VUniStr255 current;
    command->GetValue()->GetText(current, nullptr);
    checked = names->Find(current, 1, true, 0);
  }
  for (int32_t i = 1; i <= names->Count(); ++i) {
    w32::MENUITEMINFOA info;
    // Only the state is masked in, which leaves the text, ids and column breaks from Build
    // untouched.
    info.fMask = w32::MIIM_STATE;
    info.fState = StateOf(i == checked);
    w32::SetMenuItemInfoA(native, static_cast<uint32_t>(i - 1), 1, &info);
  }
}

void VSubMenu::ChooseItem(int32_t index) {
  VCommand* command = GetCommand();
  // Outside the list there is no family to read.
  if (command == nullptr || index < 1 || index > ItemCount()) return;
  auto* chosen = new VUniStr255();
  Names()->GetText(*chosen, nullptr, index);
  const uint32_t self = GetMenuToken();
  // Read before SetValue, so that sending does not depend on the command pointer after its
  // followers have run.
  const int32_t commandId = command->GetId();
  command->SetValue(nullptr, chosen, true, kNotifyRedraw);
  // A follower of the command may have taken the menu away.
  if (FromToken(self) == nullptr) return;
  SendCommand(this, commandId, 0);
}

// --- The families as a list ---

void VSubMenu::MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) {
  if (port == nullptr) return;
  arrowState_ = kNoArrow;
  port->SetFontByCode(IsSmall() ? 1 : 0);
  markWidth_ = static_cast<int16_t>(port->CharWidth(kMarkCharacter, kWindowsCharset) + kMarkPadding);
  int32_t widest = 0;
  for (int32_t i = 1; i <= ItemCount(); ++i) {
    VUniStr255 name;
    Names()->GetText(name, nullptr, i);
    widest = std::max(widest, static_cast<int32_t>(port->TextWidth(name)));
  }
  *width = markWidth_ + widest + kNamePadding;
  firstVisible_ = 1;
  rowHeight_ = port->GetLineHeight();
  totalHeight_ = static_cast<int16_t>(ItemCount() * rowHeight_);
  // On entry the height is the space available, on return the space used. With 120 available and
  // rows of 16, seven rows fit: the height becomes 112 and families 1 to 6 are visible, leaving
  // the seventh row for the lower arrow.
  if (*height < totalHeight_ && rowHeight_ > 0) {
    const int32_t fit = *height / rowHeight_;
    lastVisible_ = static_cast<int16_t>(fit - 1);
    *height = fit * rowHeight_;
  } else {
    *height = totalHeight_;
    lastVisible_ = static_cast<int16_t>(ItemCount());
  }
}

void VSubMenu::DrawRow(VGraphicsPort* port, int32_t y, int32_t index, int32_t width,
                       bool highlighted) {
  port->PushOrigin(0, y);
  port->SetPaintColor(highlighted ? kInkCode : kPaperCode);
  port->PaintRect(0, 0, width, rowHeight_);
  port->SetTextColor(highlighted ? kPaperCode : kInkCode);
  // Index 0 stands for an arrow row: it gets the background but no name.
  if (index >= 1 && index <= ItemCount()) {
    VUniStr255 name;
    Names()->GetText(name, nullptr, index);
    port->MoveTo(markWidth_ + kNameIndent, port->GetFontAscent());
    port->DrawText(name);
  }
  port->PopOrigin();
}

void VSubMenu::DrawItems(VGraphicsPort* port, int32_t width, int32_t height) {
  if (port == nullptr) return;
  port->SetFontByCode(IsSmall() ? 1 : 0);
  if (height >= totalHeight_) {
    for (int32_t i = 1; i <= ItemCount(); ++i) DrawRow(port, (i - 1) * rowHeight_, i, width, false);
    return;
  }
  if (firstVisible_ >= 2) DrawRow(port, 0, 0, width, false);
  for (int32_t i = firstVisible_; i <= lastVisible_; ++i) {
    int32_t x = 0;
    int32_t y = 0;
    GetItemRect(i, &x, &y, nullptr, nullptr);
    DrawRow(port, y, i, width, false);
  }
  if (lastVisible_ < ItemCount()) DrawRow(port, height - rowHeight_, 0, width, false);
}

// An index of 0 or less leaves the outputs unchanged, and the width is not written at all. Once
// the list is scrolled, the top row belongs to the upper arrow and families start one row lower:
// with family 3 first and rows of 16, family 5 is at 16 + 16 * 2 = 48.
void VSubMenu::GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t*, int32_t* height) {
  if (index <= 0) return;
  *x = 0;
  *y = (firstVisible_ == 1 ? 0 : rowHeight_) + rowHeight_ * (index - firstVisible_);
  if (height != nullptr) *height = rowHeight_;
}

// Returns the family under the pointer, or 0 for an arrow row or a point outside. With a port it
// also moves the highlight from current to the new row; over an arrow, each call scrolls one step,
// so repeated calls keep the list moving.
int32_t VSubMenu::TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x,
                              int32_t y, int32_t current, int32_t*) {
  if (rowHeight_ <= 0) return 0;
  const int32_t count = ItemCount();
  const bool scrolled = height < totalHeight_;
  int32_t arrow = kNoArrow;
  int32_t index = 0;
  if (x > 0 && x < width && y > 0 && y < height) {
    if (scrolled && firstVisible_ >= 2 && y < rowHeight_) {
      arrow = kUpperArrow;
    } else if (scrolled && lastVisible_ < count && y >= height - rowHeight_) {
      arrow = kLowerArrow;
    } else {
      // Inverse of GetItemRect: with family 5 first and rows of 16, y = 40 is in row 2 counted
      // from 0, giving 5 + 2 - 1 = 6, whose row starts at 32.
      index = firstVisible_ == 1 ? y / rowHeight_ + 1 : firstVisible_ + y / rowHeight_ - 1;
      if (index > count) index = 0;
    }
  }
  // Without a port this is a pure hit test that neither draws nor scrolls. An unchanged row needs
  // no redraw either.
  if (port == nullptr || (index == current && arrow == kNoArrow && arrowState_ == kNoArrow))
    return index;
  port->SetFontByCode(IsSmall() ? 1 : 0);
  if (current >= firstVisible_ && current <= lastVisible_ && current != index) {
    int32_t left = 0;
    int32_t top = 0;
    GetItemRect(current, &left, &top, nullptr, nullptr);
    DrawRow(port, top, current, width, false);
  }
  arrowState_ = kNoArrow;
  if (arrow != kNoArrow) {
    const bool fast = arrow == kUpperArrow
                          ? firstVisible_ > kFastScrollStep && y < rowHeight_ / 2
                          : count - lastVisible_ > kFastScrollStep && y > height - rowHeight_ / 2;
    // An arrow is hit only while families are hidden on its side, so this is at least 1 and the
    // moved range stays within the list.
    const int32_t beyond = arrow == kUpperArrow ? firstVisible_ - 1 : count - lastVisible_;
    const int32_t step = std::min(fast ? kFastScrollStep : 1, beyond);
    const int32_t move = arrow == kUpperArrow ? -step : step;
    firstVisible_ = static_cast<int16_t>(firstVisible_ + move);
    lastVisible_ = static_cast<int16_t>(lastVisible_ + move);
    DrawItems(port, width, height);
    // The arrow is highlighted only while more families remain beyond it; at the end of the list
    // that row shows a family again.
    if (arrow == kUpperArrow ? firstVisible_ >= 2 : lastVisible_ < count) {
      DrawRow(port, arrow == kUpperArrow ? 0 : height - rowHeight_, 0, width, true);
      arrowState_ = static_cast<int16_t>(arrow);
    }
    return 0;
  }
  if (index >= 1) {
    int32_t left = 0;
    int32_t top = 0;
    GetItemRect(index, &left, &top, nullptr, nullptr);
    DrawRow(port, top, index, width, true);
  }
  return index;
}
