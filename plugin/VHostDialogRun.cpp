/*
 * Runs a host-owned form as a dialog, in two ways. A modal run opens the form, asks the host for
 * one step after another until a handler ends the run, then closes the form and returns whether it
 * was accepted. A modeless run opens the form, registers it and returns; the host's events then
 * arrive through a static call-back, which finds the dialog by its form and closes and deletes it
 * when it ends. Both share continue_, which keeps a run going, and accepted_, which holds its
 * outcome.
 */
#include <cstring>

#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Windows.h"
#include "plugin/VHostDialog.h"

namespace {

using standin::TokenKind;
using standin::Tokens;

// The open request (-201).
constexpr int32_t kOpenMagic = 0x36353635;
constexpr int16_t kModalKind = 5;
constexpr int16_t kFloatingKind = 722;
constexpr int16_t kModelessKind = 0;
constexpr int16_t kModalWindow = 1;
constexpr int16_t kFloatingWindow = 2;
constexpr int16_t kModelessWindow = 0;
constexpr uint8_t kOpenAsDialog = 1;
constexpr int32_t kFormNameMax = 255;
constexpr int32_t kTitleMax = 80;

// The resource bracket (-408) and the modeless registration (-358).
constexpr uint32_t kDialogResourceTag = 0x444C4E56;  // 'DLNV'
constexpr uint8_t kResourcesIn = 0;
constexpr uint8_t kResourcesOut = 1;

// -425: how the plug-in ends a step.
constexpr int32_t kEndAccept = 0;
constexpr int32_t kEndCancel = 1;

// A reported name that begins with this character is dropped, but the step's end and cancel flags
// still count: a cancel from "+c" reaches OnCancel with an empty name.
constexpr uint8_t kHiddenName = '+';

/// What a step (-203) or a modeless event (-385) reported, copied out of the
/// block before any handler runs.
struct StepReport {
  VUniStr80 name;
  bool hasName = false;
  bool ends = false;
  bool cancels = false;
};

StepReport ReadReport(const VHostCallBlock& block) {
  StepReport report;
  uint8_t counted[VHostCallBlock::kSecondTextMax + 1] = {};
  counted[0] = static_cast<uint8_t>(
      block.GetPascal(VHostCallBlock::kSecondText, counted + 1, VHostCallBlock::kSecondTextMax));
  if (counted[0] > 0 && counted[1] != kHiddenName) {
    report.name.SetFromMacPascal(counted);
    report.hasName = true;
  }
  report.ends = block.Bytes()[VHostCallBlock::kSecondFlag] != 0;
  report.cancels = block.Bytes()[VHostCallBlock::kFirstFlag] != 0;
  return report;
}

void ResourceBracket(int16_t resourceId, uint8_t leaving) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, resourceId);
  block.SetU32(VHostCallBlock::kSecondLong, kDialogResourceTag);
  block.Bytes()[VHostCallBlock::kFirstFlag] = leaving;
  VHostBridge::Call(kDialogResourcesSelector, &block);
}

void TellOwner(VPane* owner, VStreamable* dialog, int32_t message) {
  if (owner != nullptr) owner->HandleMessage(dialog, message, 0);
}

// Asks the registry by token, so it can be called after a handler has deleted the dialog without
// reading the object.
bool IsAlive(uint32_t token) { return Tokens().Resolve(token, TokenKind::kHostDialog) != nullptr; }

}  // namespace

// Returns false with state_ unchanged when the host answers 0 or the call fails, so the callers
// can tell a refused open from a form that must be closed.
bool VHostDialog::OpenForm(int16_t defaultKind, int16_t windowKind308, bool modeless) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  block.SetI32(VHostCallBlock::kFourthLong, formReference_);
  char name[kFormNameMax + 1] = {};
  formName_.GetChars8(reinterpret_cast<uint8_t*>(name), kFormNameMax, kMacCharset);
  block.SetBytes(VHostCallBlock::kText, name, static_cast<int32_t>(std::strlen(name)) + 1);
  uint8_t title[kTitleMax + 1] = {};
  title[0] = static_cast<uint8_t>(title_.GetChars8(title + 1, kTitleMax, kMacCharset));
  block.SetBytes(VHostCallBlock::kSecondText, title, title[0] + 1);

  ToolboxRect rect;
  // With x 30, y 20, width 200 and height 100 this gives top 20, left 30, bottom 120 and right
  // 230.
  rect.top = static_cast<int16_t>(y_);
  rect.left = static_cast<int16_t>(x_);
  rect.bottom = static_cast<int16_t>(y_ + height_);
  rect.right = static_cast<int16_t>(x_ + width_);

  // -1 means no kind was chosen. The default is stored, so a later run of the same dialog keeps
  // the kind of its first one.
  if (windowKind_ == -1) windowKind_ = defaultKind;
  block.SetI32(VHostCallBlock::kThirdLong, windowKind_);
  block.SetI16(VHostCallBlock::kShortValue, windowKind308);
  block.Bytes()[VHostCallBlock::kFirstFlag] = windowFlag_;
  block.SetI32(VHostCallBlock::kFifthLong, kOpenMagic);
  block.Bytes()[VHostCallBlock::kSecondFlag] = kOpenAsDialog;
  if (modeless) block.SetU32(VHostCallBlock::kHandle, 0);
  {
    // The block carries a token, not the rectangle's address, and the call is made while the
    // lender is still in scope.
    LentAddress lent(TokenKind::kHostRect, &rect);
    block.SetU32(VHostCallBlock::kSecondLong, lent.Token());
    VHostBridge::Call(kOpenFormSelector, &block);
  }

  // The answer comes back in the field that carried the request's form reference; once accepted,
  // it replaces the stored one.
  const int32_t opened = block.GetI32(VHostCallBlock::kFirstLong);
  if (opened == 0 || block.Failed()) return false;
  formReference_ = opened;
  state_ = kOpen;

  VHostCallBlock window;
  window.SetI32(VHostCallBlock::kFirstLong, formReference_);
  VHostBridge::Call(kFormWindowSelector, &window);
  window_ = window.GetU32(VHostCallBlock::kSecondLong);
  windowHandle_ = tbport::GetWindowHwnd(window_);
  return true;
}

bool VHostDialog::RunModal(int16_t resourceId) {
  // The owner may go while the form runs; the dialog itself may not.
  VPaneGuard owner(owner_);
  TellOwner(owner.Get(), this, kMsgDeactivate);
  accepted_ = 0;
  bool opened = false;
  state_ = kInBeforeOpen;
  continue_ = BeforeOpen() ? 1 : 0;
  state_ = kClosed;
  if (continue_) {
    // Both ends of the bracket sit inside the same condition, so a refused open still sends the
    // leaving call.
    if (resourceId != 0) ResourceBracket(resourceId, kResourcesIn);
    opened = OpenForm(kModalKind, kModalWindow, false);
    if (opened) {
      continue_ = AfterOpen() ? 1 : 0;
      // Closes an object update that AfterOpen may have begun, before the window is shown.
      EndObjectUpdate();
      if (continue_) {
        ShowWindow(true);
        BringToFront();
      }
      while (continue_) RunStep();
      if (accepted_) OnAccepted();
    }
    if (resourceId != 0) ResourceBracket(resourceId, kResourcesOut);
  }
  // Reached on every path, also when BeforeOpen or the host refused, so BeforeClose cannot assume
  // an open form.
  BeforeClose();
  WithdrawAllNames();
  window_ = 0;
  windowHandle_ = 0;
  // Left open only by a handler of the last step; the host closes it with the form.
  state_ = kClosed;
  CallWithForm(opened ? kCloseFormSelector : kCancelFormOpenSelector);
  TellOwner(owner.Get(), this, kMsgActivate);
  return accepted_ != 0;
}

void VHostDialog::RunStep() {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, formReference_);
  block.SetU32(VHostCallBlock::kSecondLong, GetFormEventToken());
  VHostBridge::Call(kRunFormStepSelector, &block);
  StepReport report = ReadReport(block);
  const int16_t page = GetFormPage();
  if (report.hasName) OnObjectEvent(report.name, page);
  // A handler that called Accept or Cancel has already cleared continue_, so OnAccept and OnCancel
  // are not asked again. When they are asked, false keeps the run going.
  if (continue_ && report.ends) continue_ = AskToEnd(report.name, page, report.cancels) ? 0 : 1;
  EndObjectUpdate();
}

bool VHostDialog::AskToEnd(VString& name, int16_t page, bool cancels) {
  // Stored before the handler runs, because a modeless handler may delete the dialog. A refused
  // accept therefore leaves accepted_ at 1 until a later step cancels.
  accepted_ = cancels ? 0 : 1;
  return cancels ? OnCancel(name, page) : OnAccept(name, page);
}

void VHostDialog::EndStep(bool accept) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, accept ? kEndAccept : kEndCancel);
  block.SetI32(VHostCallBlock::kSecondLong, 0);
  block.SetI32(VHostCallBlock::kHandle, formReference_);
  VHostBridge::Call(kEndFormStepSelector, &block);
  continue_ = 0;
  accepted_ = accept ? 1 : 0;
}

void VHostDialog::Accept() { EndStep(true); }

void VHostDialog::Cancel() { EndStep(false); }

// On success the dialog must be on the heap, since closing deletes it; on failure it is left to
// the caller. The result tells which.
bool VHostDialog::RunModeless(int16_t resourceId, bool floating) {
  state_ = kInBeforeOpen;
  continue_ = BeforeOpen() ? 1 : 0;
  state_ = kClosed;
  bool opened = false;
  if (continue_) {
    opened = OpenForm(floating ? kFloatingKind : kModelessKind,
                      floating ? kFloatingWindow : kModelessWindow, true);
    continue_ = 0;
    if (opened) {
      continue_ = AfterOpen() ? 1 : 0;
      EndObjectUpdate();
    }
    if (continue_) {
      ShowWindow(true);
      BringToFront();
      VHostCallBlock block;
      block.SetI32(VHostCallBlock::kFirstLong, formReference_);
      block.SetU32(VHostCallBlock::kSecondLong, GetModelessToken());
      block.SetU32(VHostCallBlock::kThirdLong, kDialogResourceTag);
      block.SetI32(VHostCallBlock::kFourthLong, resourceId);
      VHostBridge::Call(kRegisterModelessSelector, &block);
    }
  }
  if (continue_) return true;
  WithdrawAllNames();
  window_ = 0;
  windowHandle_ = 0;
  state_ = kClosed;
  CallWithForm(opened ? kCloseModelessSelector : kCancelFormOpenSelector);
  return false;
}

bool VHostDialog::ModelessCallback(int32_t form, uint8_t* event) {
  VHostDialog* dialog = FindDialogForForm(form);
  if (dialog == nullptr) return false;
  // Copied now, because the dialog may be gone by the time it is checked.
  const uint32_t token = dialog->token_;

  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, form);
  block.SetU32(VHostCallBlock::kSecondLong, GetFormEventToken());
  {
    LentAddress lent(TokenKind::kHostEventRecord, event);
    block.SetU32(VHostCallBlock::kThirdLong, lent.Token());
    VHostBridge::Call(kModelessEventSelector, &block);
  }
  if (!IsAlive(token)) return true;
  // Zero means the event was not for this form; false hands that back to the caller.
  if (block.GetI32(VHostCallBlock::kFifthLong) == 0) return false;

  StepReport report = ReadReport(block);
  const bool reportsObject = block.GetI16(VHostCallBlock::kShortValue) != 0 && report.hasName;
  dialog->continue_ = 1;
  const int16_t page = dialog->GetFormPage();
  if (reportsObject) {
    dialog->OnObjectEvent(report.name, page);
    if (!IsAlive(token)) return true;
    dialog->EndObjectUpdate();
  }
  if (dialog->continue_ && report.ends) {
    const bool ends = dialog->AskToEnd(report.name, page, report.cancels);
    // A handler may delete the dialog: nothing of it is touched after.
    if (!IsAlive(token)) return true;
    dialog->continue_ = ends ? 0 : 1;
  }
  // What the accept or cancel handler changed is closed like every step.
  dialog->EndObjectUpdate();
  if (!dialog->continue_) dialog->CloseModeless();
  return true;
}

void VHostDialog::CloseModeless() {
  BeforeClose();
  AfterModelessClose();
  window_ = 0;
  windowHandle_ = 0;
  state_ = kClosed;
  // The last use of the members, so it has to precede the deletion; callers touch nothing of the
  // dialog afterwards.
  CallWithForm(kCloseModelessSelector);
  delete this;
}
