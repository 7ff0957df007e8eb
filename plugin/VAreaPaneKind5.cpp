#include "plugin/VAreaPaneKind5.h"

#include <algorithm>

#include "foundation/streams/ByteOrder.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/VAreaInstancesPrivate.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"

namespace {

using standin::TokenKind;

constexpr AreaInstanceList kPrintingList{&VPackage::AddPrintingInstance,
                                         &VPackage::RemovePrintingInstance};

// Where the host puts what the binding needs in the event record: the
// interprocess byte in the where field, and for event 16 the table in the
// when field; event 602's table is in the opening record.
constexpr int32_t kEventInterprocess = VHostAreaEvent::kWhereV;
constexpr int32_t kEventTable = VHostAreaEvent::kWhen;
constexpr int32_t kAreaNameMax = 40;

}  // namespace

VAreaPaneKind5::VAreaPaneKind5(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  instanceToken_ = EnterAreaInstance(this, kPrintingList, hostAreaBlock);
  ReadHostBlock(hostAreaBlock);
}

VAreaPaneKind5::~VAreaPaneKind5() {
  // The list was left on event 17; one deleted without it must not stay
  // listed.
  LeaveAreaInstance(this, kPrintingList, instanceToken_);
  delete binding_;
}

void VAreaPaneKind5::ReadHostBlock(void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  if (const auto* name = static_cast<const uint8_t*>(
          standin::Tokens().Resolve(block.GetToken(VHostAreaBlock::kName), TokenKind::kAreaName))) {
    uint8_t cut[kAreaNameMax + 1] = {};
    cut[0] = static_cast<uint8_t>(std::min<int32_t>(name[0], kAreaNameMax));
    std::copy_n(name + 1, cut[0], cut + 1);
    areaName_.SetFromMacPascal(cut);
  }
  uint8_t* event = block.GetEvent();
  if (event == nullptr) return;
  interprocess_ = event[kEventInterprocess] != 0 ? 1 : 0;
  const VHostAreaEvent areaEvent(event);
  if (areaEvent.GetCode() == kAreaOpened) {
    table_ = LoadNative<int16_t>(event + kEventTable);
    return;
  }
  if (areaEvent.GetCode() != kAreaOpenedWithRecord) return;
  // A record the host does not name gives no table.
  const auto* opening = static_cast<const uint8_t*>(standin::Tokens().Resolve(
      static_cast<uint32_t>(areaEvent.GetMessage()), TokenKind::kAreaOpeningRecord));
  if (opening != nullptr) table_ = LoadNative<int16_t>(opening + kOpeningTable);
}

void VAreaPaneKind5::BindAndLoad() {
  if (binding_ == nullptr) binding_ = NewHostBinding();
  if (binding_ == nullptr) return;
  binding_->BindToHostField(table_, areaName_, interprocess_ != 0);
  binding_->LoadFromField();
}

void VAreaPaneKind5::OnAreaOpened(void*, int32_t) {}

void VAreaPaneKind5::OnAreaClosing() {}

int32_t VAreaPaneKind5::NextPageExtent(bool) { return 0; }

void VAreaPaneKind5::DrawPage(VGraphicsPort&, int32_t) {}

void VAreaPaneKind5::HandleHostEvent(void* hostAreaBlock) {
  HandleOpenAndClose(*this, kPrintingList, hostAreaBlock);
}
