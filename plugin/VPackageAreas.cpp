// The package's side of the host's area events: one instance per area,
// made, fed and deleted here, and the focus moved between area windows.

#include <array>

#include "foundation/streams/ByteOrder.h"
#include "host/VHostBridgePrivate.h"
#include "panes/VPane.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "plugin/VAreaPaneKind1.h"
#include "plugin/VAreaPaneKind4.h"
#include "plugin/VAreaPaneKind5.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"

namespace {

using standin::TokenKind;

/// A focus event of the package's own: its event record and a slot cell
/// that holds the window stand in the host's block for one call. The
/// host's two tokens go back, and the package's are released, however the
/// call ends.
class FocusEvent {
 public:
  FocusEvent(void* parameters, uint16_t code, uint32_t windowToken)
      : block_(parameters),
        hostEvent_(block_.GetToken(VHostAreaBlock::kEvent)),
        hostSlot_(block_.GetToken(VHostAreaBlock::kSlot)) {
    VHostAreaEvent(record_.data()).SetCode(code);
    StoreNative(slotCell_.data(), windowToken);
    block_.SetToken(VHostAreaBlock::kEvent, lentRecord_.Token());
    block_.SetToken(VHostAreaBlock::kSlot, lentSlot_.Token());
  }
  ~FocusEvent() {
    block_.SetToken(VHostAreaBlock::kEvent, hostEvent_);
    block_.SetToken(VHostAreaBlock::kSlot, hostSlot_);
  }
  FocusEvent(const FocusEvent&) = delete;
  FocusEvent& operator=(const FocusEvent&) = delete;

 private:
  VHostAreaBlock block_;
  uint32_t hostEvent_;
  uint32_t hostSlot_;
  std::array<uint8_t, VHostAreaEvent::kSize> record_{};
  std::array<uint8_t, sizeof(uint32_t)> slotCell_{};
  // Released after the host's tokens are back.
  LentAddress lentRecord_{TokenKind::kAreaEventRecord, record_.data()};
  LentAddress lentSlot_{TokenKind::kAreaSlot, slotCell_.data()};
};

/// True while the token still names the instance: an instance that died
/// while it handled its event has released it.
bool StillAlive(uint32_t token, VPane* instance) {
  return standin::Tokens().Resolve(token, TokenKind::kPane) == instance;
}

/// The kind event 16 or 602 asks for.
InstanceKind OpeningKind(VHostAreaEvent event) {
  if (event.GetCode() == kAreaOpened) {
    if (event.GetMessage() != 0) return kPrintingKind;
    return event.GetModifiers() != 0 ? kAreaWindowKind : kOutputKind;
  }
  // A record the host does not name asks for neither.
  const auto* record = static_cast<const uint8_t*>(standin::Tokens().Resolve(
      static_cast<uint32_t>(event.GetMessage()), TokenKind::kAreaOpeningRecord));
  if (record && record[kOpeningAsksPrinting] != 0) return kPrintingKind;
  if (record && record[kOpeningAsksWindow] != 0) return kAreaWindowKind;
  return kOutputKind;
}

}  // namespace

void VPackage::DispatchAreaEvent(int32_t selector, void* parameters, int32_t*) {
  uint8_t* event = VHostAreaBlock(parameters).GetEvent();
  if (!event) return;
  switch (VHostAreaEvent(event).GetCode()) {
    case kAreaOpened:
    case kAreaOpenedWithRecord:
      OpenArea(selector, parameters, event);
      return;
    case kDesignDraw:
    case kDesignProperties:
    case kDesignReleaseData:
    case kDesignEvent603:
      RunDesignInstance(selector, parameters, false);
      return;
    case kDesignKept:
      RunDesignInstance(selector, parameters, true);
      return;
    case kAreaToolIcon:
      AnswerToolIcon(selector, event);
      return;
    case kAreaClosing:
    case kDesignEnds:
      SendToInstanceInSlot(parameters, true);
      return;
    default:
      SendToInstanceInSlot(parameters, false);
      return;
  }
}

void VPackage::OpenArea(int32_t selector, void* parameters, uint8_t* event) {
  const InstanceKind kind = OpeningKind(VHostAreaEvent(event));
  // Instances set ports as they are made.
  const ToolboxPort port = tbport::GetPort();
  VPane* instance = nullptr;
  switch (kind) {
    case kPrintingKind:
      instance = DoCreatePrintingPlugIn(selector, parameters);
      break;
    case kAreaWindowKind:
      instance = DoCreatePlugIn(selector, parameters);
      break;
    default:
      instance = DoCreateOutputPlugIn(selector, parameters);
      break;
  }
  tbport::SetPort(port);
  if (!instance) return;
  switch (kind) {
    case kPrintingKind:
      SendToPrintingInstance(instance, parameters);
      return;
    case kAreaWindowKind:
      SendToAreaWindow(instance, parameters);
      return;
    default:
      SendToOutputInstance(instance, parameters);
      return;
  }
}

void VPackage::RunDesignInstance(int32_t selector, void* parameters, bool kept) {
  const ToolboxPort port = tbport::GetPort();
  VPane* instance = DoCreateDesignPlugIn(selector, parameters);
  tbport::SetPort(port);
  if (!instance) return;
  SendToDesignInstance(instance, parameters);
  if (kept) return;
  instance->Close();
  delete instance;
}

void VPackage::AnswerToolIcon(int32_t selector, uint8_t* event) {
  const int16_t icon = GetPlugInToolIconID(selector);
  if (icon == 0) return;
  VHostAreaEvent answer(event);
  answer.SetMessage(kAreaToolIcon);
  answer.SetWhen(icon);
}

void VPackage::SendToInstanceInSlot(void* parameters, bool closing) {
  const VHostAreaBlock block(parameters);
  const uint32_t token = block.GetInstanceToken();
  VPane* instance = block.GetInstance();
  switch (GetInstanceKind(instance)) {
    case kDesignKind:
      SendToDesignInstance(instance, parameters);
      break;
    case kAreaWindowKind: {
      SendToAreaWindow(instance, parameters);
      if (!closing || !StillAlive(token, instance)) return;
      // A window goes only when it closed itself: it may refuse.
      auto* window = dynamic_cast<VDockWindow*>(instance);
      if (window && window->IsDeleteAfterClose()) delete window;
      return;
    }
    case kOutputKind:
      SendToOutputInstance(instance, parameters);
      break;
    case kPrintingKind:
      SendToPrintingInstance(instance, parameters);
      break;
    default:
      // Detached windows take no area events; a stranger or a dead
      // instance is nobody's.
      return;
  }
  if (closing && StillAlive(token, instance)) delete instance;
}

void VPackage::SendToAreaWindow(VPane* instance, void* parameters) {
  auto* window = dynamic_cast<VDockWindow*>(instance);
  if (!window) return;
  uint8_t* event = VHostAreaBlock(parameters).GetEvent();
  if (!event) return;
  const VHostAreaEvent record(event);
  // A focus event's handler may close and delete any window, this one
  // too: the focus moves before the events go, so that a window deleted
  // meanwhile leaves no focus behind, and nothing reaches the window once
  // its token is gone.
  const uint32_t token = instance->GetPaneToken();
  VPane* focused = focusedAreaWindow_;
  switch (record.GetCode()) {
    case kAreaClick:
      if (instance == focused) break;
      focusedAreaWindow_ = instance;
      if (focused) SendFocusEvent(focused, kAreaFocusLost, parameters);
      if (!StillAlive(token, instance)) return;
      SendFocusEvent(instance, kAreaFocusGained, parameters);
      break;
    case kAreaFocusGained:
      if (record.GetMessage() != kFocusStays) focusedAreaWindow_ = instance;
      if (focused && focused != instance) SendFocusEvent(focused, kAreaFocusLost, parameters);
      break;
    case kAreaFocusLost:
      if (record.GetMessage() != kFocusStays) focusedAreaWindow_ = nullptr;
      break;
    case kAreaGiveUpFocus:
      if (!focused || focused != instance) break;
      focusedAreaWindow_ = nullptr;
      SendFocusEvent(instance, kAreaFocusLost, parameters);
      break;
    default:
      break;
  }
  if (!StillAlive(token, instance)) return;
  window->HandleAreaEvent(parameters);
}

void VPackage::SendFocusEvent(VPane* window, uint16_t code, void* parameters) {
  auto* dockWindow = dynamic_cast<VDockWindow*>(window);
  if (!dockWindow) return;
  FocusEvent focusEvent(parameters, code, dockWindow->GetInstanceToken());
  dockWindow->HandleAreaEvent(parameters);
}

void VPackage::SendToDesignInstance(VPane* instance, void* parameters) {
  if (auto* design = dynamic_cast<VAreaPaneKind1*>(instance)) design->HandleHostEvent(parameters);
}

void VPackage::SendToOutputInstance(VPane* instance, void* parameters) {
  if (auto* output = dynamic_cast<VAreaPaneKind4*>(instance)) output->HandleHostEvent(parameters);
}

void VPackage::SendToPrintingInstance(VPane* instance, void* parameters) {
  if (auto* printing = dynamic_cast<VAreaPaneKind5*>(instance))
    printing->HandleHostEvent(parameters);
}
