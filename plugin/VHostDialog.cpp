/*
 * Holds the state of a dialog built on a host form and turns its operations into host calls, whose
 * blocks carry the form reference obtained at construction. The dialog is registered under a
 * token, and the lookup at the end goes the other way, from form to token to dialog. Frame, kind
 * and title can be given before the window exists and are kept in members; once there is a window,
 * frame and title go to it directly and the kind is fixed. The event operations are defaults for
 * derived dialogs to override.
 */
#include "plugin/VHostDialog.h"

#include <algorithm>
#include <cstring>

#include "foundation/strings/VWinStr.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "panes/VCommand.h"
#include "panes/VKeyBinding.h"
#include "panes/VPane.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/GlobalMemory.h"

namespace {

using standin::TokenKind;
using standin::Tokens;

// Withdrawn names (-236) are cut where the host compares them.
constexpr int32_t kWithdrawnNameMax = 80;

// Window kinds of SetWindowKind by type.
enum WindowType : int16_t {
  kTypePlain = 1,
  kTypeModal = 2,
  kTypeThird = 3,
  kTypeFourth = 4,
  kTypeDocument = 5,
  kTypeFloating = 6,
  kTypeFloatingToo = 7,
};

enum HostWindowKind : int16_t {
  kKindPlain = 1,
  kKindModal = 5,
  kKindThird = 2,
  kKindFourth = 3,
  kKindDocumentBoth = 8,
  kKindDocumentSecond = 12,
  kKindDocumentFirst = 0,
  kKindDocumentNeither = 4,
  kKindFloating = 722,
  // This and the next are added to kKindFloating and are no kinds of their own here: 722 plain,
  // 726 with first, 730 with second, 734 with both.
  kKindFloatingFirst = 4,
  kKindFloatingSecond = 8,
};

// The block of 553: the form reference at 272, the count at 400 and from
// 402 one 50-byte item per array.
constexpr int32_t kSortBlockSize = 1402;
constexpr int32_t kSortCountOffset = 400;
constexpr int32_t kSortItemsOffset = 402;
constexpr int32_t kSortItemSize = 50;
// Twenty items of 50 bytes from 402 on end at 1402, exactly the block's size, so one more would be
// written past it.
constexpr int32_t kSortItemsMax = 20;
enum SortItemField : int32_t {
  kItemOne = 2,        // i16 = 1
  kItemMinusOne = 4,   // i16 = -1
  kItemDirection = 6,  // byte
  kItemNameLength = 8,
  kItemName = 9,
};
// Longest name that fits in its item after the count byte.
constexpr int32_t kSortNameMax = kSortItemSize - kItemName;
constexpr uint8_t kSortAscending = 3;
constexpr uint8_t kSortDescending = 5;

/// -236 for a name the dialog registered.
void WithdrawFromHost(const VHostDialog& dialog, VString& name) {
  // One byte longer than the cut and zeroed, so a name that fills all 80 bytes is still
  // terminated.
  char bytes[kWithdrawnNameMax + 1] = {};
  name.GetChars8(reinterpret_cast<uint8_t*>(bytes), kWithdrawnNameMax, kOwnCharset);
  VHostCallBlock block;
  dialog.PrepareObjectBlock(block, bytes);
  VHostBridge::Call(kWithdrawObjectSelector, &block);
}

}  // namespace

// The token is issued before the body runs, and the form reference must be fetched before the
// registration, whose block pairs the two. A null form name is kept as an empty one.
VHostDialog::VHostDialog(VPane* owner, const char* formName)
    : owner_(owner), token_(Tokens().Issue(TokenKind::kHostDialog, this)) {
  formName_.SetFromCString8(formName ? formName : "", 1);
  VHostCallBlock reference;
  VHostBridge::Call(kNewFormReferenceSelector, &reference);
  formReference_ = reference.GetI32(VHostCallBlock::kFirstLong);

  VHostCallBlock registration;
  registration.SetI32(VHostCallBlock::kFirstLong, formReference_);
  registration.SetU32(VHostCallBlock::kSecondLong, token_);
  VHostBridge::Call(kRegisterDialogSelector, &registration);

  if (gDialogList) gDialogList->Append(this);
}

// The lists' flag tells who owns the entries: true only takes them off, as for the panes, while
// false deletes them too, as for the names and key bindings.
VHostDialog::~VHostDialog() {
  panes_.RemoveAll(true);
  if (gDialogList) gDialogList->Remove(this, true);
  Tokens().Release(token_);
  registeredNames_.RemoveAll(false);
  keyBindings_.RemoveAll(false);
}

// --- Virtual operations: the defaults ---

void VHostDialog::AfterModelessClose() {}
bool VHostDialog::OnAccepted() { return true; }
// The answer of OnCancel and OnAccept is a verdict: true lets the run end, so an override returns
// false to keep the form open.
bool VHostDialog::OnCancel(VString&, int16_t) { return true; }
bool VHostDialog::OnAccept(VString&, int16_t) { return true; }
VPane* VHostDialog::NewAreaObject(VString&, void*) { return nullptr; }
bool VHostDialog::BeforeOpen() { return true; }
bool VHostDialog::AfterOpen() { return true; }
void VHostDialog::BeforeClose() {}
bool VHostDialog::Reserved15(intptr_t, intptr_t, intptr_t) { return false; }
bool VHostDialog::Reserved16(intptr_t, intptr_t, intptr_t) { return false; }
void VHostDialog::OnObjectEvent(VString&, int16_t) {}
void VHostDialog::OnFormEvent27(int16_t) {}
void VHostDialog::OnFormEvent29(int16_t) {}

void VHostDialog::OnFormEvent20(VString& name, int16_t page) {
  // Lets an override of OnObjectEvent learn through IsRaisedByEvent20 what called it. An override
  // of this method that calls OnObjectEvent itself leaves the flag at 0.
  raisedByEvent20_ = 1;
  OnObjectEvent(name, page);
  raisedByEvent20_ = 0;
}

void VHostDialog::OnFormEvent14(VString&, int16_t) {}
void VHostDialog::OnFormEvent15(VString&, int16_t) {}
void VHostDialog::OnMenuItem1() {}
void VHostDialog::OnMenuItem3() {}
void VHostDialog::OnMenuItem4() {}
void VHostDialog::OnMenuItem5() {}
void VHostDialog::OnMenuItem6() {}
void VHostDialog::OnMenuItem7() {}
void VHostDialog::OnFormEvent17(VString&, int16_t, VKeyStroke&) {}
void VHostDialog::OnFormEvent28(VString&, int16_t, VKeyStroke&) {}
void VHostDialog::OnFormEvent4(VString&, int16_t, int32_t, int32_t, bool, bool, bool) {}
void VHostDialog::OnFormEvent25(VString&, int16_t, int32_t, int32_t, bool, bool, bool) {}
void VHostDialog::OnFormEvent13(VString&, int16_t, int32_t, int32_t) {}
void VHostDialog::OnFormEvent10() {}
void VHostDialog::OnFormEvent11() {}
void VHostDialog::OnFormEvent12() {}
void VHostDialog::OnFormEvent21(VString&, int16_t, int16_t, int16_t, int32_t, int32_t, int16_t,
                                VString&, int32_t) {}
void VHostDialog::OnFormEvent16(VString&, int16_t, int16_t, int16_t, int32_t, int32_t, int16_t,
                                VString&, int32_t) {}
bool VHostDialog::OnAreaCommand(VStreamable*, int32_t, intptr_t) { return false; }

// --- Update bracket, page and title ---

void VHostDialog::CallWithForm(int32_t selector) const {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  VHostBridge::Call(selector, &block);
}

void VHostDialog::BeginObjectUpdate() {
  // Brackets do not nest: a second begin finds the state at kOpenUpdating and returns, so a single
  // end closes the bracket however many begins came before.
  if (state_ != kOpen) return;
  state_ = kOpenUpdating;
  CallWithForm(kBeginObjectUpdateSelector);
}

void VHostDialog::EndObjectUpdate() {
  // An end without a begin sends nothing, which lets callers end the bracket without knowing
  // whether one is open.
  if (state_ < kOpenUpdating) return;
  state_ = kOpen;
  CallWithForm(kEndObjectUpdateSelector);
}

int16_t VHostDialog::GetFormPage() {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  VHostBridge::Call(kGetFormPageSelector, &block);
  // The host answers in the same block that carried the question.
  return static_cast<int16_t>(block.GetI32(VHostCallBlock::kSecondLong));
}

void VHostDialog::SetFormPage(int16_t page) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  block.SetI32(VHostCallBlock::kSecondLong, page);
  VHostBridge::Call(kSetFormPageSelector, &block);
}

void VHostDialog::SetTitle(VString& title) {
  // Kept even when there is no window yet to show it.
  title_.Assign(title);
  if (!window_) return;
  // Byte 0 holds the count and the text starts at byte 1, hence the extra byte. The string below
  // is built from that count and needs no terminator.
  uint8_t counted[VHostCallBlock::kTextMax + 1];
  title.GetPascal8(counted, VHostCallBlock::kTextMax, kMacCharset);
  tbport::SetWTitle(window_, std::string(reinterpret_cast<const char*>(counted + 1), counted[0]));
}

void VHostDialog::GetFormTitle(VString& title) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  VHostBridge::Call(kFormTitleSelector, &block);
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, title);
}

// --- Window ---

void VHostDialog::SetFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Before the window exists the frame is only remembered. Afterwards the window alone is changed,
  // and the members stay behind until GetFrame reads them back.
  if (!window_) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    return;
  }
  tbport::MoveWindow(window_, static_cast<int16_t>(x), static_cast<int16_t>(y), false);
  tbport::SizeWindow(window_, static_cast<int16_t>(width), static_cast<int16_t>(height), true);
}

// With a window the members are refreshed first: the corner is the client area's origin in screen
// coordinates, the size that of the port. Without one the last stored values are given. Null
// pointers are skipped.
void VHostDialog::GetFrame(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (window_) {
    w32::POINT origin{0, 0};
    w32::ClientToScreen(windowHandle_, &origin);
    const ToolboxRect port = tbport::GetPortRect(window_);
    x_ = origin.x;
    y_ = origin.y;
    width_ = port.right - port.left;
    height_ = port.bottom - port.top;
  }
  if (x) *x = x_;
  if (y) *y = y_;
  if (width) *width = width_;
  if (height) *height = height_;
}

void VHostDialog::GetWindowSize(int32_t* width, int32_t* height) {
  // Without a window the caller's variables stay untouched, so they need values beforehand.
  if (!window_) return;
  const ToolboxRect port = tbport::GetPortRect(window_);
  if (width) *width = port.right - port.left;
  if (height) *height = port.bottom - port.top;
}

void VHostDialog::ResizeWindow(int32_t width, int32_t height) {
  if (!window_) return;
  int32_t currentWidth = 0;
  int32_t currentHeight = 0;
  GetWindowSize(&currentWidth, &currentHeight);
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  // The host takes both sizes at once, so the one to keep is filled in from the window: at 400 by
  // 300, a call with -1 and 200 sends 400 and 200.
  block.SetI32(VHostCallBlock::kSecondLong, width == -1 ? currentWidth : width);
  block.SetI32(VHostCallBlock::kThirdLong, height == -1 ? currentHeight : height);
  VHostBridge::Call(kResizeFormWindowSelector, &block);
}

void VHostDialog::SetWindowKind(int16_t type, bool first, bool second, uint8_t windowFlag) {
  // The kind can be chosen only until the window exists; later calls change nothing, not even the
  // flag.
  if (window_) return;
  windowFlag_ = windowFlag;
  switch (type) {
    case kTypePlain: windowKind_ = kKindPlain; return;
    case kTypeModal: windowKind_ = kKindModal; return;
    case kTypeThird: windowKind_ = kKindThird; return;
    case kTypeFourth: windowKind_ = kKindFourth; return;
    case kTypeDocument:
      // The two switches give four separate kinds: both 8, second alone 12, first alone 0, neither
      // 4.
      if (first && second) windowKind_ = kKindDocumentBoth;
      else if (second) windowKind_ = kKindDocumentSecond;
      else if (first) windowKind_ = kKindDocumentFirst;
      else windowKind_ = kKindDocumentNeither;
      return;
    case kTypeFloating:
    case kTypeFloatingToo:
      windowKind_ = static_cast<int16_t>(kKindFloating + (first ? kKindFloatingFirst : 0) +
                                         (second ? kKindFloatingSecond : 0));
      return;
    default:
      // An unknown type keeps the earlier kind, -1 if none was set, though the window flag has
      // already been taken over.
      return;
  }
}

void VHostDialog::ShowWindow(bool show) {
  if (window_) {
    if (show) tbport::ShowWindow(window_);
    else tbport::HideWindow(window_);
  }
  // Recorded without a window too, so a wish to hide the dialog can be stated before it opens.
  hidden_ = show ? 0 : 1;
}

void VHostDialog::BringToFront() {
  // A hidden window is left alone, since selecting it is for windows on show; a form still in
  // BeforeOpen does not count as open.
  if (state_ <= kInBeforeOpen || hidden_ || !window_) return;
  tbport::SelectWindow(window_);
}

// --- Panes, commands and key bindings ---

void VHostDialog::AddPane(VPane* pane) {
  // Positions count from 1 and 0 means absent, so a pane added twice is listed once.
  if (pane && panes_.IndexOf(pane) == 0) panes_.Append(pane);
}

void VHostDialog::RemovePane(VPane* pane) {
  if (panes_.IndexOf(pane) > 0) panes_.Remove(pane, true);
}

void VHostDialog::LoadCommands(VResourceFile* file, int16_t id) { commands_.Load(file, id); }

void VHostDialog::AddCommand(int32_t index, VString& command) { commands_.Add(index, command); }

void VHostDialog::RemoveCommand(int32_t index) { commands_.Delete(index); }

VCommand* VHostDialog::GetCommand(int32_t commandId) { return commands_.Get(commandId); }

VKeyBinding* VHostDialog::FindKeyBinding(int32_t command) {
  return FindBindingOfCommand(keyBindings_, command);
}

void VHostDialog::LoadKeyBindings(VResourceFile* file, int16_t id) {
  ::LoadKeyBindings(keyBindings_, file, id);
}

// --- Registered names ---

void VHostDialog::PrepareObjectBlock(VHostCallBlock& block, const char* name) const {
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  // Without a name the block carries just the form reference, and its name part is left as it was.
  if (!name) return;
  const int32_t length =
      static_cast<int32_t>(std::min<size_t>(std::strlen(name), kObjectNameMax));
  block.SetBytes(VHostCallBlock::kSecondText, name, length);
  const uint8_t terminator = 0;
  // At the longest cut of 141 bytes the terminator lands at 310 + 141 = 451.
  block.SetBytes(VHostCallBlock::kSecondText + length, &terminator, 1);
}

bool VHostDialog::WithdrawRegisteredName(const char* name) {
  VWinStr255 wanted;
  wanted.SetFromCString8(name ? name : "", 1);
  for (int32_t i = 1; i <= registeredNames_.Count(); ++i) {
    auto* known = static_cast<VString*>(registeredNames_.GetAt(i));
    if (known->Compare(wanted, false) != 0) continue;
    // The host call reads the kept string, so it must come before RemoveAt, which deletes that
    // string.
    WithdrawFromHost(*this, *known);
    registeredNames_.RemoveAt(i, false);
    // Stops at the first match: a name added twice stays registered once more.
    return true;
  }
  return false;
}

// Duplicates are not looked for here; a caller registering a name again withdraws the earlier one
// first. The list owns the new string.
void VHostDialog::AddRegisteredName(const char* name) {
  auto* kept = new VWinStr255();
  kept->SetFromCString8(name ? name : "", 1);
  registeredNames_.Append(kept);
}

void VHostDialog::WithdrawAllNames() {
  // Each round removes the entry it has just withdrawn, so the first is always the next one due
  // and the loop ends with an empty list.
  while (registeredNames_.Count() > 0) {
    WithdrawFromHost(*this, *static_cast<VString*>(registeredNames_.First()));
    registeredNames_.RemoveAt(1, false);
  }
}

// --- Sorting form arrays ---

void VHostDialog::SortArrays(bool ascending, const char* const* names) {
  uint8_t* block = VHostBridge::NewLongBlock(kSortBlockSize);
  // Without a block nothing is sent and the arrays keep their order.
  if (block == nullptr) return;
  std::memcpy(block + VHostCallBlock::kFirstLong, &formReference_, sizeof formReference_);
  int16_t count = 0;
  // Here count is both the index of the next name and, after the loop, the number of items sent. A
  // null list or an empty one gives 0, and the host is still called.
  for (; names != nullptr && names[count] != nullptr && count < kSortItemsMax; ++count) {
    // The third array, at count 2, starts at 402 + 100 = 502, with its name length at 510 and its
    // characters from 511.
    uint8_t* item = block + kSortItemsOffset + count * kSortItemSize;
    const int16_t one = 1;
    const int16_t minusOne = -1;
    std::memcpy(item + kItemOne, &one, sizeof one);
    std::memcpy(item + kItemMinusOne, &minusOne, sizeof minusOne);
    // Only the first array gets a direction, because the others are reordered along with it.
    if (count == 0) item[kItemDirection] = ascending ? kSortAscending : kSortDescending;
    // Cut so that a long name never runs into the next item.
    const auto length = static_cast<uint8_t>(
        std::min<size_t>(std::strlen(names[count]), kSortNameMax));
    // The stored length is the one after the cut, so a name of 60 bytes is sent as its first 41
    // with a length of 41.
    item[kItemNameLength] = length;
    std::memcpy(item + kItemName, names[count], length);
  }
  std::memcpy(block + kSortCountOffset, &count, sizeof count);
  VHostBridge::CallLongBlock(kSortFormArraysSelector, block);
  VHostBridge::DisposeLongBlock(block);
}

// --- Finding the dialog of a form ---

VHostDialog* VHostDialog::FindDialogForForm(int32_t formReference) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference);
  VHostBridge::Call(kFindFormDialogSelector, &block);
  // The host gives back the token from the registration, not a pointer. Resolving it by kind keeps
  // a token issued for something else from being taken for a dialog.
  auto* dialog = static_cast<VHostDialog*>(
      Tokens().Resolve(block.GetU32(VHostCallBlock::kSecondLong), TokenKind::kHostDialog));
  // A resolved dialog must also be in the dialog list, so one that has left the list, or a call
  // made while there is no list, gives null.
  if (!dialog || !gDialogList || gDialogList->IndexOf(dialog) == 0) return nullptr;
  return dialog;
}
