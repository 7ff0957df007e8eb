/*
 * Keeps the typed entry of the current cell in step with its sheet area, in both directions. Keys
 * pass through KeyDown, which compares the text before and after and calls TextChanged only for a
 * real difference; insertions from the popup arrive in HandleMessage and end in InsertText, which
 * calls it as well. TextChanged then reports to the area and echoes the text in the cell, while
 * ShowText carries the area's text into the field without that report. SetArea has to come first:
 * without an area the insertions do nothing and no popup exists.
 */
#include "document/FormulaField.h"

#include <cstdint>
#include <string>

#include "document/DocumentWindow.h"
#include "document/HostImportSwitch.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/ColumnLetters.h"
#include "host/VHostBridge.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/menus/FieldMenu.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace {

// A key in the formula bar, among the area's event flags.
constexpr int32_t kKeyEventFlag = 6;
// The function names of each edition and the package texts.
constexpr int16_t kTaloFunctionNames = 12280;
constexpr int16_t kLumoFunctionNames = 12258;
constexpr int16_t kPackageTexts = 12260;
constexpr int16_t kFieldMenuTitle = 42;
// The host field kinds, plus one, the field menu leaves out; 0 ends it.
constexpr uint8_t kExcludedFieldKinds[] = {4, 6, 8, 31, 0};
// A host field travels in one message argument: the table in the bits above the low 16, the field
// in the low 16. 0x00030007 is table 3, field 7.
constexpr int32_t kTableShift = 16;
constexpr intptr_t kFieldMask = 0xFFFF;
// The line-break settings: which modifier makes Return break the line.
enum LineBreakSetting : int32_t {
  kBreakAlways = 1,
  kBreakWithCommand = 2,
  kBreakWithOption = 3,
  kBreakWithShift = 4,
};

// A setting outside 1 to 4 breaks no line, so Return then goes on to the area.
bool BreaksLine(int32_t setting, const VKeyStroke& key) {
  switch (setting) {
    case kBreakAlways: return true;
    case kBreakWithCommand: return key.IsCommand();
    case kBreakWithOption: return key.IsOption();
    case kBreakWithShift: return key.IsShift();
    default: return false;
  }
}

// Makes a copy, so that KeyDown can compare the text before a key with the text after it.
// Characters are read from position 1.
std::u16string TextOf(VTextEditPane& pane) {
  std::u16string text;
  const int32_t length = pane.GetLength(false);
  for (int32_t i = 1; i <= length; ++i) text += pane.GetCharAt(i);
  return text;
}

}  // namespace

FormulaField::FormulaField(VContainerPane* parent, bool singleStyle)
    : VTextEditPane(parent, true, true, singleStyle) {
  // The array position is the command number less 1000; FindCommand relies on this order.
  for (int32_t i = 0; i < 3; ++i) {
    commands_[i] = std::make_unique<VCommand>(kInsertFunctionCommand + i);
  }
}

FormulaField::~FormulaField() {
  // The menu's items watch the commands: it goes first.
  popup_.reset();
  if (window_ != nullptr) window_->SetFormulaField(nullptr);
}

void FormulaField::SetArea(SheetArea* area) {
  area_ = area;
  SetNextKeyHandler(area);
  // The old popup goes before the null test, so unlinking the area also leaves the field without
  // one, and ContextMouseDown then answers false.
  popup_.reset();
  if (area == nullptr) return;
  // Reads area_ to find the window, so the area must be stored before this call.
  RegisterWithWindow();
  popup_ = std::make_unique<VResourceMenu>(this, nullptr, kInsertFunctionCommand,
                                           GetPlugInResourceFile(),
                                           area->IsTaloArea() ? kTaloPopupMenu : kLumoPopupMenu);
}

// Unlike SetArea with null, this keeps the popup. The insertions and PreparePopupMenu therefore
// test area_ themselves.
void FormulaField::DetachArea() {
  area_ = nullptr;
  SetNextKeyHandler(nullptr);
}

void FormulaField::RegisterWithWindow() {
  if (area_ == nullptr) return;
  // An area may sit in a window of another kind; the cast then gives null and no link is made.
  if (auto* window = dynamic_cast<DocumentWindow*>(SheetWindow::Of(*area_))) {
    window->SetFormulaField(this);
  }
}

// Does not go through TextChanged: text shown by the area is not typing and must not be echoed
// back into the cell.
void FormulaField::ShowText(VString& text) {
  SetText(text, true);
  Invalidate(kRedrawNow);
}

void FormulaField::SetLocked(bool locked) {
  const uint8_t flag = locked ? 1 : 0;
  // An unchanged state returns early, so a cursor set by someone else in the meantime stays.
  if (flag == locked_) return;
  locked_ = flag;
  SetCursorId(locked ? kLockedCursor : kTextCursor);
}

void FormulaField::Clear() {
  // The call with an argument picks the base's overload, which the header brings in with its using
  // declaration; it does not call this method again.
  Clear(true);
  SetSelection(0, 0);
}

// --- Keys and focus ---------------------------------------------------------------

int32_t FormulaField::KeyDown(VKeyStroke& key) {
  // Raised before the key is sorted, so keys the field hands on, such as Tab, raise it too.
  if (area_ != nullptr && area_->IsTaloArea()) area_->SetEventFlag(kKeyEventFlag, true);
  const std::u16string before = TextOf(*this);
  const int16_t code = key.GetKeyCode();
  int32_t answer = kKeyNotHandled;
  switch (code) {
    case kKeyCodeTab:
    case kKeyCodeEnter:
      return kKeyNotHandled;
    case kKeyCodeReturn: {
      // Not breaking, the key goes on to the area, which accepts the entry.
      if (area_ == nullptr || !BreaksLine(area_->GetLineBreakSetting(), key)) {
        return kKeyNotHandled;
      }
      // Without the command bit and with no modifier that must match, so
      // that the pane types the break.
      VKeyStroke stroke(key.GetCharacter() != 0 ? key.GetCharacter() : u'\r', code, false,
                        key.IsOption(), key.IsShift());
      answer = VTextEditPane::KeyDown(stroke);
      break;
    }
    // These keys are listed because the default case turns away a key without a character; here
    // they reach the pane whatever character they carry.
    case kKeyCodeHome:
    case kKeyCodeEnd:
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
    case kKeyCodeBackspace:
    case kKeyCodeForwardDelete:
      answer = VTextEditPane::KeyDown(key);
      break;
    default:
      if (key.GetCharacter() == 0) return kKeyNotHandled;
      answer = VTextEditPane::KeyDown(key);
      break;
  }
  // An arrow key may be handled and leave the text as it was, and typing "A" over a selected "A"
  // changes nothing either; neither is reported to the area.
  if (answer == kKeyHandled && TextOf(*this) != before) TextChanged();
  return answer;
}

// The length is tested first, so an empty text counts as no formula and position 1 is not read.
bool FormulaField::IsFormulaText() { return GetLength(false) > 0 && GetCharAt(1) == u'='; }

void FormulaField::TextChanged() {
  if (area_ == nullptr) return;
  const bool formula = IsFormulaText();
  area_->SetFormulaTyping(formula);
  if (area_->IsTaloArea()) {
    area_->SetCommandEnabled(SheetArea::kAcceptEntryCommand, formula, kRedrawByRoot);
  }
  VUniHandleString text;
  GetText(text, false);
  area_->EchoEntryInCell(text);
}

bool FormulaField::RequestFocus() {
  if (locked_ != 0) return false;
  // TextChanged runs on edits only, and ShowText may have put in another entry since the last one,
  // so the command is matched to the present text here.
  if (area_ != nullptr && area_->IsTaloArea()) {
    area_->SetCommandEnabled(SheetArea::kAcceptEntryCommand, IsFormulaText(), kRedrawByRoot);
  }
  return VTextEditPane::RequestFocus();
}

void FormulaField::SetHidden(bool hidden) {
  VTextEditPane::SetHidden(hidden);
  if (!hidden) RegisterWithWindow();
}

void FormulaField::Close() {
  if (window_ != nullptr) window_->SetFormulaField(nullptr);
  VTextEditPane::Close();
}

// --- Commands and insertions ------------------------------------------------------

VCommand* FormulaField::FindCommand(int32_t command) {
  // Command 1002 gives index 2, the last one; 999 gives -1 and goes to the base.
  const int32_t index = command - kInsertFunctionCommand;
  if (index >= 0 && index < 3) return commands_[index].get();
  return VTextEditPane::FindCommand(command);
}

bool FormulaField::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  switch (code) {
    case kInsertFunctionCommand:
      InsertFunctionName(static_cast<int32_t>(argument));
      break;
    case kInsertCellNameCommand:
      InsertCellName(static_cast<int32_t>(argument));
      break;
    case kInsertHostFieldCommand:
      InsertHostField(argument);
      break;
    default:
      return VTextEditPane::HandleMessage(sender, code, argument);
  }
  // Reached only by the three insertions; the default case has already returned with the base's
  // answer.
  SetModified(true);
  return true;
}

// The start is read before SetText, which replaces the selection. With the caret at 1 in "=",
// inserting "SUM()" with back 1 puts it at 1 + 5 - 1 = 5, right after the "(". The closing
// TextChanged is needed because an insertion does not pass through KeyDown.
void FormulaField::InsertText(VString& text, int32_t back) {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  SetText(text, false);
  const int32_t caret = start + text.GetLength() - back;
  SetSelection(caret, caret);
  Invalidate(kRedrawNow);
  TextChanged();
}

// The caret lands right after the name's first "(", between the
// parentheses of its arguments; after a name without any, at its end.
void FormulaField::InsertFunctionName(int32_t index) {
  // Names are counted from 1, and the upper bound keeps the cast to int16_t below from wrapping to
  // another index.
  if (area_ == nullptr || index < 1 || index > INT16_MAX) return;
  VUniStr255 name;
  GetPlugInResourceFile()->GetIndexedString(
      name, area_->IsTaloArea() ? kTaloFunctionNames : kLumoFunctionNames,
      static_cast<int16_t>(index));
  if (name.GetLength() == 0) return;
  int32_t back = 0;
  for (int32_t i = 1; i <= name.GetLength(); ++i) {
    if (name.GetCharAt(i) == u'(') {
      // For "SUM()" the "(" is character 4 of 5, so back is 1.
      back = name.GetLength() - i;
      break;
    }
  }
  InsertText(name, back);
}

void FormulaField::InsertCellName(int32_t index) {
  if (area_ == nullptr) return;
  VUniStr255 name;
  if (!area_->GetNamedCells().NameAt(index, name)) return;
  InsertText(name, 0);
}

void FormulaField::InsertHostField(intptr_t value) {
  if (area_ == nullptr) return;
  const auto table = static_cast<int16_t>(value >> kTableShift);
  const auto field = static_cast<int16_t>(value & kFieldMask);
  VUniStr255 name;
  VHostBridge::GetFieldDisplayName(name, table, field, false);
  InsertText(name, 0);
}

// --- The popup --------------------------------------------------------------------

bool FormulaField::ContextMouseDown(VEventState& event) {
  if (!HasFocus() || popup_ == nullptr) return false;
  // Refilled at each showing, since the area's named cells and the host's fields may have changed
  // since the last one.
  PreparePopupMenu();
  if (VGraphicsPort* port = GetPort()) {
    popup_->SetLook(port->GetLookIndex());
    Flush();
  }
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  int32_t screenX = 0;
  int32_t screenY = 0;
  GetScreenOrigin(&screenX, &screenY);
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  GetScrollPosition(&scrollX, &scrollY);
  // The scroll position is taken off to turn a point in the text into one on screen: origin 100, x
  // 250 and scroll 200 give 150.
  popup_->PopUp(screenX + x - scrollX, screenY + y - scrollY, false);
  return true;
}

void FormulaField::PreparePopupMenu() {
  if (popup_ == nullptr || area_ == nullptr) return;
  VResourceFile* file = GetPlugInResourceFile();
  if (auto* names = dynamic_cast<VResourceMenu*>(popup_->FindSubMenu(kInsertCellNameCommand))) {
    // Emptied first, or the names of the previous showing would be listed a second time.
    names->RemoveAllItems(true);
    NamedCellTable& cells = area_->GetNamedCells();
    if (cells.Count() == 0) {
      names->LoadFromResource(nullptr, file, kNoCellNamesMenu);
    } else {
      for (int32_t i = 1; i <= cells.Count(); ++i) {
        VUniStr255 name;
        cells.NameAt(i, name);
        auto* item = new VNamedMenuItem(names, kInsertCellNameCommand, name, nullptr);
        // The same 1-based index comes back as the message argument, and InsertCellName looks the
        // name up with it.
        item->SetArgument(i);
      }
    }
  }
  // Without a single host field the sub-menu stays as it is.
  bool anyField = false;
  // One table with a field is enough, so the search stops at the first found.
  for (int32_t table = VHostBridge::CountTables(false); table >= 1 && !anyField; --table) {
    anyField = VHostBridge::CountFields(static_cast<int16_t>(table), false) > 0;
  }
  if (!anyField) return;
  if (HostImportSwitch::IsImportOffNow()) {
    if (auto* fields = dynamic_cast<VResourceMenu*>(popup_->FindSubMenu(kInsertHostFieldCommand))) {
      fields->RemoveAllItems(true);
      fields->LoadFromResource(nullptr, file, kNoImportMenu);
    }
    return;
  }
  VHierSubMenuItem* holder = nullptr;
  // The item itself is needed here, not its sub-menu as above, because the new menu is hung on the
  // item.
  for (int32_t i = 1; i <= popup_->ItemCount() && holder == nullptr; ++i) {
    VMenuItem* item = popup_->ItemAt(i);
    if (item == nullptr || item->GetCommand() == nullptr ||
        item->GetCommand()->GetId() != kInsertHostFieldCommand) {
      continue;
    }
    holder = dynamic_cast<VHierSubMenuItem*>(item);
  }
  if (holder == nullptr) return;
  VUniStr255 title;
  file->GetIndexedString(title, kPackageTexts, kFieldMenuTitle);
  // When no menu is built, the item keeps the sub-menu it has.
  if (VResourceMenu* menu =
          BuildFieldMenu(this, title, kInsertHostFieldCommand, kExcludedFieldKinds, 0)) {
    holder->SetSubMenu(menu);
  }
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Only A to Z count as column letters, so "a1" is not taken for a reference.
bool IsCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

// The anchoring that follows: relative, both absolute, column absolute,
// row absolute, relative again.
void NextAnchoring(bool& columnAbsolute, bool& rowAbsolute) {
  // Starting from B12, the cycle gives $B$12, $B12, B$12 and B12 again.
  if (!columnAbsolute && !rowAbsolute) {
    columnAbsolute = rowAbsolute = true;
  } else if (columnAbsolute && rowAbsolute) {
    rowAbsolute = false;
  } else if (columnAbsolute) {
    columnAbsolute = false;
    rowAbsolute = true;
  } else {
    rowAbsolute = false;
  }
}

}  // namespace

// Caret positions are 0-based; GetCharAt reads 1-based, so the character
// before position p is GetCharAt(p).
void FormulaField::CycleReference() {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  bool found = false;
  if (start == end && start > 0) {
    // Walks back from the caret over digits, "$" and letters. In "=SUM($B$12" with the caret at
    // 10, p stops at 8 after the digits, at 7 after the "$" and at 6 after the letter; the "$"
    // there makes the start 5.
    int32_t p = end;
    while (p > 0 && IsDigit(GetCharAt(p))) --p;
    if (p > 0 && GetCharAt(p) == u'$') --p;
    while (p > 0 && IsCapital(GetCharAt(p))) --p;
    // A "$" before the letters belongs to the reference.
    start = p > 0 && GetCharAt(p) == u'$' ? p - 1 : p;
    found = true;
  } else if (start != end) {
    // Trims the selection to begin at a "$" or capital and end at a digit: in "=B2+C3", selection
    // 1 to 4 holds "B2+" and shrinks to 1 to 3. With neither in it, the selection stays untouched.
    int32_t first = start;
    while (first < end && GetCharAt(first + 1) != u'$' && !IsCapital(GetCharAt(first + 1))) ++first;
    if (first < end) {
      start = first;
      while (end > start && !IsDigit(GetCharAt(end))) --end;
      found = true;
    }
  }
  if (found) {
    // SetText below replaces the selection, so it must cover exactly the text parsed here.
    SetSelection(start, end);
    int32_t p = start + 1;
    bool columnAbsolute = false;
    bool rowAbsolute = false;
    if (p <= end && GetCharAt(p) == u'$') {
      columnAbsolute = true;
      ++p;
    }
    // Letters count in base 26 with A as 1, so AA is 1 * 26 + 1 = 27. In 64 bits a step from a
    // value within INT32_MAX cannot overflow before the test; -1 then marks the column as too
    // large for good.
    int64_t column = 0;
    for (; p <= end && IsCapital(GetCharAt(p)); ++p) {
      // Beyond any grid: no reference, however it goes on.
      if (column >= 0) column = column * 26 + (GetCharAt(p) - u'A' + 1);
      if (column > INT32_MAX) column = -1;
    }
    if (p <= end && GetCharAt(p) == u'$') {
      rowAbsolute = true;
      ++p;
    }
    int64_t row = 0;
    for (; p <= end && IsDigit(GetCharAt(p)); ++p) {
      if (row >= 0) row = row * 10 + (GetCharAt(p) - u'0');
      if (row > INT32_MAX) row = -1;
    }
    // Both parts are required: "SUM" leaves the row at 0 and an oversized column is -1. The text
    // then stays as it is, though the scanned part remains selected.
    if (column > 0 && row > 0) {
      NextAnchoring(columnAbsolute, rowAbsolute);
      VUniStr255 reference;
      if (columnAbsolute) reference.AppendUniChar(u'$');
      VUniStr31 letters;
      ColumnLetters(letters, static_cast<int32_t>(column));
      reference.Append(letters);
      if (rowAbsolute) reference.AppendUniChar(u'$');
      // The row is written from its value, so leading zeros are dropped: A01 becomes $A$1.
      const std::string digits = std::to_string(row);
      reference.AppendCString8(digits.c_str(), 0);
      SetText(reference, false);
      // One past the end: the next cycle trims it again.
      SetSelection(start, start + reference.GetLength() + 1);
      SetModified(true);
    }
  }
  Invalidate(kRedrawNow);
}
