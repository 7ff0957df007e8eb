/*
 * Takes the host's call-backs about form dialogs and turns them into calls on the VHostDialog
 * found for the form. A form event is dispatched by its low code byte, with click positions first
 * made relative to the form or to one object. An area event is repacked as an area block for a
 * dock window, which the opening events create and a closing event may delete. The rest issues the
 * call-back tokens on first use, installs area objects and pops up resource menus. Handlers may
 * delete the dialog, so a token taken before the dispatch decides whether it is used afterwards.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VBitmapPort.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "panes/VKeyStroke.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "plugin/VDialogMenuOwner.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VHostDialog.h"
#include "plugin/VPackage.h"

namespace {

using standin::TokenKind;
using standin::Tokens;

// Form event codes (the low byte of the code argument).
enum FormEventCode : int32_t {
  // Codes 4 and 25 carry a position measured from the form's corner, code 13 one measured from the
  // named object's corner.
  kEventClickAt = 4,
  kEventObjectClickAt = 13,
  kEventFirst10 = 10,
  kEventFirst11 = 11,
  kEventFirst12 = 12,
  kEvent14 = 14,
  kEvent15 = 15,
  kEventArea16 = 16,
  kEventKey17 = 17,
  kEventMenu = 18,
  kEventObject20 = 20,
  kEventArea21 = 21,
  kEventClickAt25 = 25,
  kEvent27 = 27,
  kEventKey28 = 28,
  kEvent29 = 29,
};
// Higher bits of the code are dropped before the dispatch, so 0x0104 is handled as event 4.
constexpr int32_t kCodeMask = 0xFF;

// Form event 18: the menu of the form's own items.
constexpr int32_t kFormMenu = 262;
// These are compared with the low half of the event's message. Item 2 has no handler, so choosing
// it does nothing.
enum FormMenuItem : int32_t {
  kItem1 = 1,
  kItem3 = 3,
  kItem4 = 4,
  kItem5 = 5,
  kItem6 = 6,
  kItem7 = 7,
};

// Modifier bits the click handlers are told about.
constexpr uint16_t kModifier1000 = 0x1000;
constexpr uint16_t kModifier100 = 0x100;
constexpr uint16_t kModifier800 = 0x800;

// -222 for form event 13 names the object with at most this many bytes.
constexpr int32_t kEventObjectNameMax = 40;

// The area-object call-back: the areas' names reach the pane cut to this.
constexpr int32_t kAreaNameMax = 63;
// -221: the constant sent with a non-zero flag.
constexpr int32_t kAreaObjectMagic = 6642;

// Splits a long into two 16-bit halves: 0x01060003 gives 0x0106, which is 262, and 3.
constexpr uint32_t kHalfShift = 16;
constexpr uint32_t kHalfMask = 0xFFFF;

/// The top-left corner of an object's rectangle (-222); the name is cut at
/// max bytes (empty: the form's own).
void ObjectCorner(int32_t form, const uint8_t* name, int32_t length, int32_t max, int32_t* left,
                  int32_t* top) {
  ToolboxRect rect;
  {
    // The lent address belongs to this inner scope, so the loan ends before the corner is read out
    // of rect.
    LentAddress lent(TokenKind::kHostRect, &rect);
    VHostCallBlock block;
    block.SetI32(VHostCallBlock::kFirstLong, form);
    block.SetU32(VHostCallBlock::kSecondLong, lent.Token());
    // A length of 60 with a max of 40 sends 40 bytes. A length of 0 leaves the text field unset,
    // and name is then not read, so it may be null.
    const int32_t cut = std::min(length, max);
    if (cut > 0) block.SetBytes(VHostCallBlock::kSecondText, name, cut);
    VHostBridge::Call(kObjectRectSelector, &block);
  }
  *top = rect.top;
  *left = rect.left;
}

/// Runs the form-event dispatch of a dialog that was found for the form.
class FormEventDispatch {
 public:
  // Keeps the raw event and name pointers without copying, so both must outlive the dispatch. The
  // name is a Pascal string; when it is null, nameText_ stays as default-constructed.
  FormEventDispatch(VHostDialog& dialog, uint8_t* event, const uint8_t* name)
      : dialog_(dialog), event_(event), name_(name) {
    if (name != nullptr) nameText_.SetFromMacPascal(name);
  }

  void Run(int32_t code, int16_t page);

 private:
  void ClickAt(int32_t code, int16_t page);
  void ObjectClickAt(int16_t page);
  void FromSource(int32_t code, int16_t page);
  void Key(int32_t code, int16_t page);
  void Menu();

  // A null event gives a default record, so the handlers below need no null check of their own.
  tbport::ToolboxEventRecord Record() const {
    return event_ != nullptr ? tbport::ToolboxEventRecord(event_) : tbport::ToolboxEventRecord();
  }

  VHostDialog& dialog_;
  uint8_t* event_;
  const uint8_t* name_;
  VUniStr255 nameText_;
};

// Each branch makes the dialog's handler its last use of dialog_, because that handler may delete
// the dialog. Keep that order when adding a case. An unknown code is ignored.
void FormEventDispatch::Run(int32_t code, int16_t page) {
  switch (code) {
    case kEventClickAt:
    case kEventClickAt25: ClickAt(code, page); return;
    case kEventObjectClickAt: ObjectClickAt(page); return;
    case kEventFirst10: dialog_.OnFormEvent10(); return;
    case kEventFirst11: dialog_.OnFormEvent11(); return;
    case kEventFirst12: dialog_.OnFormEvent12(); return;
    case kEvent14: dialog_.OnFormEvent14(nameText_, page); return;
    case kEvent15: dialog_.OnFormEvent15(nameText_, page); return;
    case kEventArea16:
    case kEventArea21: FromSource(code, page); return;
    case kEventKey17:
    case kEventKey28: Key(code, page); return;
    case kEventMenu: Menu(); return;
    case kEventObject20: dialog_.OnFormEvent20(nameText_, page); return;
    case kEvent27: dialog_.OnFormEvent27(page); return;
    case kEvent29: dialog_.OnFormEvent29(page); return;
    default: return;
  }
}

// Events 4 and 25 differ only in the handler called. With the form's left edge at 100, an event at
// 130 is reported as x = 30; a point left of or above the corner comes out negative.
void FormEventDispatch::ClickAt(int32_t code, int16_t page) {
  int32_t left = 0;
  int32_t top = 0;
  ObjectCorner(dialog_.GetFormReference(), nullptr, 0, 0, &left, &top);
  const tbport::ToolboxEventRecord record = Record();
  const int32_t x = record.WhereH() - left;
  const int32_t y = record.WhereV() - top;
  const uint16_t modifiers = record.Modifiers();
  const bool bit1000 = (modifiers & kModifier1000) != 0;
  const bool bit100 = (modifiers & kModifier100) != 0;
  const bool bit800 = (modifiers & kModifier800) != 0;
  if (code == kEventClickAt)
    dialog_.OnFormEvent4(nameText_, page, x, y, bit1000, bit100, bit800);
  else
    dialog_.OnFormEvent25(nameText_, page, x, y, bit1000, bit100, bit800);
}

void FormEventDispatch::ObjectClickAt(int16_t page) {
  int32_t left = 0;
  int32_t top = 0;
  // The first byte of a Pascal string is its length, so the characters begin at name_ + 1. Without
  // a name the length is 0 and the position is measured from the form's corner instead.
  const int32_t length = name_ != nullptr ? name_[0] : 0;
  ObjectCorner(dialog_.GetFormReference(), name_ != nullptr ? name_ + 1 : nullptr, length,
               kEventObjectNameMax, &left, &top);
  const tbport::ToolboxEventRecord record = Record();
  dialog_.OnFormEvent13(nameText_, page, record.WhereH() - left, record.WhereV() - top);
}

// The call-back's own arguments do not say where the area event came from. The host is asked for
// that first, then for the page of the form it names, and both answers go to the handler together.
void FormEventDispatch::FromSource(int32_t code, int16_t page) {
  VHostCallBlock source;
  source.SetI32(VHostCallBlock::kFirstLong, dialog_.GetFormReference());
  VHostBridge::Call(kEventSourceSelector, &source);
  VUniStr80 name;
  GetBlockText(source, VHostCallBlock::kSecondText, VHostCallBlock::kSecondTextMax, name);
  VUniStr255 text;
  GetBlockText(source, VHostCallBlock::kText, VHostCallBlock::kTextMax, text);
  // One long carries two signed 16-bit values: 0x00020005 gives high 2 and low 5, and a half of
  // 0xFFFF reads as -1.
  const uint32_t at276 = source.GetU32(VHostCallBlock::kSecondLong);
  const auto high = static_cast<int16_t>((at276 >> kHalfShift) & kHalfMask);
  const auto low = static_cast<int16_t>(at276 & kHalfMask);
  const int32_t at280 = source.GetI32(VHostCallBlock::kThirdLong);
  const int32_t sourceForm = source.GetI32(VHostCallBlock::kFourthLong);
  const int32_t at304 = source.GetI32(VHostCallBlock::kFifthLong);

  // This is the page of the form the host reported as the source, passed on beside the page of the
  // dialog's own form.
  VHostCallBlock pageBlock;
  pageBlock.SetI32(VHostCallBlock::kFirstLong, sourceForm);
  VHostBridge::Call(kGetFormPageSelector, &pageBlock);
  const auto sourcePage = static_cast<int16_t>(pageBlock.GetI32(VHostCallBlock::kSecondLong));

  if (code == kEventArea16)
    dialog_.OnFormEvent16(name, page, high, low, at280, sourceForm, sourcePage, text, at304);
  else
    dialog_.OnFormEvent21(name, page, high, low, at280, sourceForm, sourcePage, text, at304);
}

void FormEventDispatch::Key(int32_t code, int16_t page) {
  VKeyStroke key(Record());
  if (code == kEventKey17)
    dialog_.OnFormEvent17(nameText_, page, key);
  else
    dialog_.OnFormEvent28(nameText_, page, key);
}

// The message holds the menu number in its high half and the item in its low half: 0x01060003 is
// item 3 of menu 262 and calls OnMenuItem3. Messages of other menus are dropped.
void FormEventDispatch::Menu() {
  const auto message = static_cast<uint32_t>(Record().Message());
  if (message == 0 || (message >> kHalfShift) != kFormMenu) return;
  switch (static_cast<int32_t>(message & kHalfMask)) {
    case kItem1: dialog_.OnMenuItem1(); return;
    case kItem3: dialog_.OnMenuItem3(); return;
    case kItem4: dialog_.OnMenuItem4(); return;
    case kItem5: dialog_.OnMenuItem5(); return;
    case kItem6: dialog_.OnMenuItem6(); return;
    case kItem7: dialog_.OnMenuItem7(); return;
    default: return;
  }
}

// Never released: the host may keep them as long as the library is loaded.
uint32_t gFormEventToken = 0;
uint32_t gModelessToken = 0;
uint32_t gAreaObjectToken = 0;

// Asks the registry by token, so the check itself does not follow a dialog pointer that may be
// stale.
bool IsAlive(uint32_t token) { return Tokens().Resolve(token, TokenKind::kHostDialog) != nullptr; }

/// The form whose area event the host is sending (-261).
int32_t CurrentForm() {
  VHostCallBlock block;
  VHostBridge::Call(kCurrentFormSelector, &block);
  return block.GetI32(VHostCallBlock::kSecondLong);
}

}  // namespace

// Entry point for the host's form events. An event of a form that has no dialog is ignored.
void VHostDialog::OnFormEvent(int32_t form, uint8_t* event, const uint8_t* name, int32_t code,
                              int32_t) {
  VHostDialog* dialog = FindDialogForForm(form);
  if (dialog == nullptr) return;
  // Copied now because the handler may delete the dialog, after which token_ could no longer be
  // read from it.
  const uint32_t token = dialog->token_;
  FormEventDispatch dispatch(*dialog, event, name);
  const int16_t page = dialog->GetFormPage();
  // A handler may draw and leave another port current, so the host's port is put back after the
  // dispatch.
  const ToolboxPort port = tbport::GetPort();
  dispatch.Run(code & kCodeMask, page);
  tbport::SetPort(port);
  // The update is ended only after the handler has returned, and only if the dialog survived it.
  if (IsAlive(token)) dialog->EndObjectUpdate();
}

// Entry point for the host's area events. An opening event creates the pane through the dialog;
// any other code goes to the pane the block already leads to.
void VHostDialog::AreaObjectCallback(uint32_t* slot, const uint8_t* name, int32_t value,
                                     uint8_t* event) {
  // Leaving here, before BeginUse, keeps the BeginUse and EndUse calls paired.
  if (event == nullptr) return;
  VResourceFile* file = VPackage::GetResourceFile();
  if (file != nullptr) file->BeginUse();

  // The area block the pane is given, rebuilt from the arguments; the
  // value stands where the host's own area events carry the rectangle.
  uint8_t block[VHostAreaBlock::kSize] = {};
  // These three loans last until the function returns, so the tokens in the block cover both the
  // pane's creation and its handling of the event. Code that keeps a token for longer cannot count
  // on it.
  LentAddress eventLent(TokenKind::kAreaEventRecord, event);
  LentAddress nameLent(TokenKind::kAreaName, const_cast<uint8_t*>(name));
  LentAddress slotLent(TokenKind::kAreaSlot, slot);
  VHostAreaBlock area(block);
  area.SetToken(VHostAreaBlock::kEvent, eventLent.Token());
  area.SetToken(VHostAreaBlock::kRect, static_cast<uint32_t>(value));
  area.SetToken(VHostAreaBlock::kName, nameLent.Token());
  area.SetToken(VHostAreaBlock::kSlot, slotLent.Token());

  const uint16_t code = VHostAreaEvent(event).GetCode();
  VPane* pane = nullptr;
  if (code == kAreaOpened || code == kAreaOpenedWithRecord) {
    const ToolboxPort port = tbport::GetPort();
    if (VHostDialog* dialog = FindDialogForForm(CurrentForm())) {
      VUniStr63 areaName;
      if (name != nullptr) {
        uint8_t cut[kAreaNameMax + 1] = {};
        // A name of 70 bytes becomes length 63 and its first 63 bytes. Without the cut the copy
        // could run past the 64-byte buffer.
        cut[0] = static_cast<uint8_t>(std::min<int32_t>(name[0], kAreaNameMax));
        std::memcpy(cut + 1, name + 1, cut[0]);
        areaName.SetFromMacPascal(cut);
      }
      pane = dialog->NewAreaObject(areaName, block);
    }
    tbport::SetPort(port);
  } else {
    pane = area.GetInstance();
  }

  // The cast gives null for a missing pane as well as for a pane of another type, and both skip
  // the event.
  if (auto* window = dynamic_cast<VDockWindow*>(pane)) {
    // Handling the event may delete the window, so the guard must exist before the call and be
    // asked before the window is used again.
    VPaneGuard guard(window);
    window->HandleAreaEvent(block);
    // A window that refused to close stays, as the package keeps it.
    if (code == kAreaClosing && guard.IsAlive() && window->IsDeleteAfterClose()) {
      // The dialog lets go of the window before the delete, so it is not left with a dangling
      // pane. If no dialog is found for the form, the window is deleted all the same.
      if (VHostDialog* dialog = FindDialogForForm(CurrentForm())) dialog->RemovePane(window);
      delete window;
    }
  }
  if (file != nullptr) file->EndUse();
}

// A null call-back, or AreaObjectCallback itself, uses the shared token. Flag 1 sends 1 and 6642,
// flag 0 sends 0 and 0.
void VHostDialog::InstallAreaObject(const char* objectName, AreaObjectCallBack callBack,
                                    uint8_t flag) {
  uint32_t callBackToken = GetAreaObjectToken();
  if (callBack != nullptr && callBack != &AreaObjectCallback) {
    // A call-back of the caller's own gets a permanent token, once.
    static std::map<AreaObjectCallBack, uint32_t> own;
    // A new key starts at 0, and the reference writes the issued token back into the map.
    // Installing the same call-back again therefore reuses its token.
    uint32_t& token = own[callBack];
    if (token == 0)
      token = Tokens().Issue(TokenKind::kAreaObjectCallBack, reinterpret_cast<void*>(callBack));
    callBackToken = token;
  }
  VHostCallBlock block;
  PrepareObjectBlock(block, objectName);
  block.SetU32(VHostCallBlock::kSecondLong, callBackToken);
  block.SetI32(VHostCallBlock::kHandle, flag);
  block.SetI32(VHostCallBlock::kFifthLong, flag != 0 ? kAreaObjectMagic : 0);
  VHostBridge::Call(kAreaObjectSelector, &block);
}

void VHostDialog::PopUpMenu(VResourceFile* file, int16_t menuId, int32_t x, int32_t y,
                            const char* objectName, int32_t option) {
  std::unique_ptr<VResourceMenu> menu;
  {
    // This port is needed only while the menu is being built and is gone before the menu pops up.
    VBitmapPort scratch;
    menu = std::make_unique<VResourceMenu>(std::make_unique<VDialogMenuOwner>(this), &scratch, 0,
                                           file, menuId);
  }
  // The position adds up the dialog's frame, the object's corner if one is named, and the caller's
  // offset: 200 + 30 + 5 pops up at 235.
  int32_t originX = 0;
  int32_t originY = 0;
  GetFrame(&originX, &originY, nullptr, nullptr);
  if (objectName != nullptr) {
    int32_t left = 0;
    int32_t top = 0;
    // Here the name is a C string, so its length comes from strlen and no length byte is skipped.
    ObjectCorner(formReference_, reinterpret_cast<const uint8_t*>(objectName),
                 static_cast<int32_t>(std::strlen(objectName)), kObjectNameMax, &left, &top);
    originX += left;
    originY += top;
  }
  menu->SetMarked(option != 0);
  // The chosen command may delete this dialog: the menu is the call's own
  // and asks the dialog only through its token.
  menu->PopUp(originX + x, originY + y, false);
}

// The first token stands for all three: once it is set, later calls return at once and the host
// keeps seeing the same values.
void VHostDialog::RegisterCallBacks() {
  if (gFormEventToken != 0) return;
  gFormEventToken =
      Tokens().Issue(TokenKind::kFormEventCallBack, reinterpret_cast<void*>(&OnFormEvent));
  gModelessToken =
      Tokens().Issue(TokenKind::kModelessCallBack, reinterpret_cast<void*>(&ModelessCallback));
  gAreaObjectToken =
      Tokens().Issue(TokenKind::kAreaObjectCallBack, reinterpret_cast<void*>(&AreaObjectCallback));
}

// The token getters register on demand, so callers need no set-up call before them.
uint32_t VHostDialog::GetFormEventToken() {
  RegisterCallBacks();
  return gFormEventToken;
}

uint32_t VHostDialog::GetModelessToken() {
  RegisterCallBacks();
  return gModelessToken;
}

uint32_t VHostDialog::GetAreaObjectToken() {
  RegisterCallBacks();
  return gAreaObjectToken;
}
