#include "host/VHostBridge.h"

#include <algorithm>
#include <cstring>

#include "foundation/collections/PointerList.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VString.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostResourceFile.h"
#include "host/VHostValue.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "services/VEnvironmentHost.h"
#include "services/VFolderItem.h"
#include "services/VPrinterHost.h"

VHostBridge* gHostBridge = nullptr;
PointerList* gDialogList = nullptr;

namespace {

// Every wrapper reads the call-back from here. The bridge owns it: once the
// bridge is gone the wrappers are refused, and the entry point announces
// through its own copy.
HostCallBack gHostCallBack = nullptr;
// The call-back's token as the start-up record gave it: the text service
// is handed it.
uint32_t gHostCallBackToken = 0;

// The token of the call-back the start-up record names; 0 without a record.
uint32_t CallBackToken(const uint8_t* startupRecord) {
  uint32_t token = 0;
  if (startupRecord) std::memcpy(&token, startupRecord + kStartupCallBack, sizeof token);
  return token;
}

// The environment's alerts reach the host through the bridge while it lives.
class BridgeEnvironmentHost : public VEnvironmentHost {
 public:
  void ShowAlert(VString& text) override { VHostBridge::ShowAlert(text); }
};

BridgeEnvironmentHost gBridgeEnvironmentHost;

// Print records ask the host for the printer through the bridge while it
// lives. Service104 answers whether the printer is refused.
class BridgePrinterHost : public VPrinterHost {
 public:
  bool BeginPrinterUse(bool interactive, bool* owner) override {
    return !VHostBridge::Service104(interactive, owner);
  }
  void EndPrinterUse() override { VHostBridge::Service105(); }
  void BeforePrintDialog() override {
    VHostCallBlock block;
    block.SetI32(VHostCallBlock::kFirstLong, kPrintDialogValue);
    VHostBridge::Call(kBeforePrintDialogSelector, &block);
  }

 private:
  // What the host expects at 272 before the print dialog.
  static constexpr int32_t kPrintDialogValue = 43200;
};

BridgePrinterHost gBridgePrinterHost;

// Selector -56: where the flags sit in the words at 266 and 272.
constexpr uint32_t kFlagABit = 1u << 30;
constexpr uint32_t kFlagBBit = 1u << 29;
constexpr uint32_t kFlagCBit = 1u << 27;
constexpr uint32_t kFlagDBit = 1u << 26;
constexpr uint32_t kFlagEBit = 1u << 25;

// Selector -334: the flag that opens (1) or closes (0) the extra file.
constexpr uint8_t kOpenExtraFile = 1;
constexpr uint8_t kCloseExtraFile = 0;

// The file reference of no file.
constexpr int16_t kNoFileReference = -1;

// A handle never holds more than this much text and its terminator.
constexpr int32_t kHandleTextCapacity = 32000;

// The error a refused call leaves, as the host's own failures do.
constexpr int16_t kRefusedCall = -1;

// What GetLookIndex answers when the host gives no index.
constexpr int32_t kNoLookIndex = -1;

// Room for a count byte and the longest counted text.
constexpr int32_t kPascalBufferSize = 256;

// Selector -115: what the host is asked for, and the room it gets.
constexpr uint32_t kPathRequest = 0x50415448;  // 'PATH'
constexpr int32_t kPathBufferSize = 260;

int16_t SlotLength(const uint8_t* slot) {
  return VHostValue::GetI16(slot, VHostValue::kTextSlotLength);
}

ToolboxHandle SlotHandle(const uint8_t* slot) {
  return VHostValue::GetU32(slot, VHostValue::kTextSlotHandle);
}

void SetSlot(uint8_t* slot, int16_t length, ToolboxHandle handle) {
  VHostValue::SetI16(slot, VHostValue::kTextSlotLength, length);
  VHostValue::SetU32(slot, VHostValue::kTextSlotHandle, handle);
}

// Fills the handle with the text's Mac characters and cuts it to them; the
// count, or -1 when the handle cannot take them.
int32_t FillTextHandle(ToolboxHandle handle, VString& text) {
  const int32_t capacity = std::min(text.GetLength() * 2 + 1, kHandleTextCapacity);
  if (!tbport::SetHandleSize(handle, capacity)) return -1;
  auto* chars = static_cast<uint8_t*>(tbport::HLock(handle));
  const int32_t count = chars ? text.GetChars8(chars, capacity - 1, kMacCharset) : 0;
  tbport::HUnlock(handle);
  if (!chars) return -1;
  tbport::SetHandleSize(handle, count);
  return count;
}

}  // namespace

// --- Shared by the bridge's files -------------------------------------------

void PutBlockText(VHostCallBlock& block, int32_t offset, VString& text, int32_t max) {
  uint8_t mac[kPascalBufferSize] = {};
  const int32_t count = text.GetChars8(mac, kPascalBufferSize - 1, kMacCharset);
  block.SetPascal(offset, mac, count, max);
}

void GetBlockText(const VHostCallBlock& block, int32_t offset, int32_t max, VString& out) {
  uint8_t mac[VHostCallBlock::kTextMax] = {};
  const int32_t count = block.GetPascal(offset, mac, max);
  out.Clear();
  out.SetFromChars8(mac, 0, count, kMacCharset);
}

void AskHostPath(int32_t selector, VHostCallBlock& block, standin::TokenKind kind,
                 uint32_t request, char* path, int32_t size) {
  {
    LentAddress lent(kind, path);
    block.SetU32(VHostCallBlock::kSecondLong, request);
    block.SetU32(VHostCallBlock::kThirdLong, lent.Token());
    block.SetI32(VHostCallBlock::kFourthLong, size);
    VHostBridge::Call(selector, &block);
  }
  // A host that fills the whole buffer still leaves a terminated path.
  path[size - 1] = 0;
}

VHostBridge::VHostBridge(const uint8_t* startupRecord) {
  gHostCallBack = CallBackFromRecord(startupRecord);
  gHostCallBackToken = CallBackToken(startupRecord);
  SetEnvironmentHost(&gBridgeEnvironmentHost);
  SetPrinterHost(&gBridgePrinterHost);
  Initialize();
  SetHostTextServices(this);
}

VHostBridge::~VHostBridge() {
  if (GetHostTextServices() == this) SetHostTextServices(nullptr);
  delete gDialogList;
  gDialogList = nullptr;
  delete hostFileResources_;
  delete extraResourceFile_;
  delete hostResourceFile_;
  ForgetPlugInResourceFile();
  if (GetEnvironmentHost() == &gBridgeEnvironmentHost) SetEnvironmentHost(nullptr);
  if (GetPrinterHost() == &gBridgePrinterHost) SetPrinterHost(nullptr);
  gHostCallBack = nullptr;
  gHostCallBackToken = 0;
}

void VHostBridge::ForgetPlugInResourceFile() {
  if (!plugInResourceFile_) return;
  if (GetPlugInResourceFile() == plugInResourceFile_) SetPlugInResourceFile(nullptr);
  delete plugInResourceFile_;
  plugInResourceFile_ = nullptr;
}

HostCallBack VHostBridge::CallBackFromRecord(const uint8_t* startupRecord) {
  if (!startupRecord) return nullptr;
  return reinterpret_cast<HostCallBack>(standin::Tokens().Resolve(
      CallBackToken(startupRecord), standin::TokenKind::kHostCallBack));
}

void VHostBridge::Initialize() {
  VHostCallBlock block;
  Call(kBridgeStartSelector, &block);
  // A host that fails the call said nothing of itself: version 0, no flags,
  // no texts, no file.
  const bool failed = block.Failed();
  if (failed) block = VHostCallBlock();
  const int16_t hostFile =
      failed ? kNoFileReference : static_cast<int16_t>(block.GetI32(VHostCallBlock::kFifthLong));

  hostVersion_ = block.GetU32(VHostCallBlock::kSecondLong);
  const uint32_t first = block.GetU32(VHostCallBlock::kHandle);
  const uint32_t second = block.GetU32(VHostCallBlock::kFirstLong);
  flags_[kFlagA] = (first & kFlagABit) ? 1 : 0;
  flags_[kFlagB] = (first & kFlagBBit) ? 1 : 0;
  flags_[kFlagC] = (second & kFlagCBit) ? 1 : 0;
  flags_[kFlagD] = (second & kFlagDBit) ? 1 : 0;
  flags_[kFlagE] = (second & kFlagEBit) ? 1 : 0;
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, firstHostText_);
  GetBlockText(block, VHostCallBlock::kSecondText, VHostCallBlock::kSecondTextMax,
               secondHostText_);

  delete hostFileResources_;
  hostFileResources_ = new VMacResourceFile(hostFile);
  hostFileResources_->SetThisFileOnly(true);

  delete hostResourceFile_;
  hostResourceFile_ = new VHostResourceFile();

  delete gDialogList;
  gDialogList = new PointerList();

  ForgetPlugInResourceFile();
  plugInResourceFile_ = new VMacResourceFile(tbport::CurResFile());
  SetPlugInResourceFile(plugInResourceFile_);
}

VMacResourceFile* VHostBridge::OpenExtraResourceFile() {
  VHostCallBlock block;
  block.Bytes()[VHostCallBlock::kFirstFlag] = kOpenExtraFile;
  Call(kExtraResourceFileSelector, &block);
  const auto reference = static_cast<int16_t>(block.GetI32(VHostCallBlock::kFirstLong));
  if (reference == 0) return nullptr;
  delete extraResourceFile_;
  extraResourceFile_ = new VMacResourceFile(reference);
  return extraResourceFile_;
}

void VHostBridge::CloseExtraResourceFile() {
  delete extraResourceFile_;
  extraResourceFile_ = nullptr;
  VHostCallBlock block;
  block.Bytes()[VHostCallBlock::kFirstFlag] = kCloseExtraFile;
  Call(kExtraResourceFileSelector, &block);
}

void VHostBridge::TextToHostText(VString& text, uint8_t* slot) {
  ToolboxHandle handle = SlotHandle(slot);
  if (text.GetLength() == 0) {
    // An empty text has no handle: one already in the slot goes.
    if (handle) tbport::DisposeHandle(handle);
    SetSlot(slot, 0, 0);
    return;
  }
  if (!handle) handle = tbport::NewHandle(0);
  const int32_t count = handle ? FillTextHandle(handle, text) : -1;
  if (count <= 0) {
    if (handle) tbport::DisposeHandle(handle);
    SetSlot(slot, 0, 0);
    return;
  }
  SetSlot(slot, static_cast<int16_t>(count), handle);
}

void VHostBridge::TextFromHostText(VString& out, const uint8_t* slot) {
  out.Clear();
  const int16_t length = SlotLength(slot);
  const ToolboxHandle handle = SlotHandle(slot);
  if (length <= 0 || !handle) return;
  const auto* chars = static_cast<const uint8_t*>(tbport::HLock(handle));
  // Never past the handle's end, whatever the length says.
  const int32_t count = std::min<int32_t>(length, tbport::GetHandleSize(handle));
  if (chars) out.SetFromChars8(chars, 0, count, kMacCharset);
  tbport::HUnlock(handle);
}

ToolboxHandle VHostBridge::TextToNewHandle(VString& text) {
  ToolboxHandle handle = tbport::NewHandle(0);
  if (!handle) return 0;
  if (FillTextHandle(handle, text) < 0) {
    tbport::DisposeHandle(handle);
    return 0;
  }
  return handle;
}

void VHostBridge::Call(int32_t selector, VHostCallBlock* block) {
  if (!block) return;
  if (!gHostCallBack) {
    block->SetI16(VHostCallBlock::kError, kRefusedCall);
    return;
  }
  gHostCallBack(selector, block);
}

bool VHostBridge::ParseTimeText(VString& text, int32_t* seconds) {
  // Converted with room to spare, so that the cut below, not the
  // conversion, decides how many characters the host sees.
  uint8_t mac[kPascalBufferSize] = {};
  text.GetPascal8(mac, kPascalBufferSize - 1, kMacCharset);

  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, kHostTimeKind);
  // The host writes the seconds only when it reads a time.
  block.SetI32(VHostCallBlock::kFifthLong, 0);
  block.SetPascal(VHostCallBlock::kSecondText, mac + 1, mac[0], VHostCallBlock::kTimeTextMax);
  Call(kParseTimeTextSelector, &block);

  *seconds = block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFifthLong);
  return !block.Failed();
}

void VHostBridge::FormatTime(int32_t seconds, int32_t format, VString& out) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, kHostTimeKind);
  block.SetI32(VHostCallBlock::kSecondLong, format);
  block.SetI32(VHostCallBlock::kFifthLong, seconds);
  Call(kFormatTimeSelector, &block);

  out.Clear();
  if (block.Failed()) return;
  uint8_t mac[VHostCallBlock::kTimeTextMax] = {};
  const int32_t count =
      block.GetPascal(VHostCallBlock::kSecondText, mac, VHostCallBlock::kTimeTextMax);
  out.SetFromChars8(mac, 0, count, kMacCharset);
}

void VHostBridge::GetYearPivot(int32_t* pivot, int32_t* century) {
  VHostCallBlock block;
  Call(kGetYearPivotSelector, &block);

  const bool failed = block.Failed();
  *pivot = failed ? 0 : block.GetI32(VHostCallBlock::kFirstLong);
  *century = failed ? 0 : block.GetI32(VHostCallBlock::kSecondLong);
}

int32_t VHostBridge::GetLookIndex() {
  VHostCallBlock block;
  Call(kGetLookIndexSelector, &block);
  return block.Failed() ? kNoLookIndex : block.GetI32(VHostCallBlock::kFirstLong);
}

VFolderItem* VHostBridge::GetPreferencesFolder() {
  char path[kPathBufferSize] = {};
  VHostCallBlock block;
  AskHostPath(kGetPreferencesFolderSelector, block, standin::TokenKind::kHostPathBuffer,
              kPathRequest, path, kPathBufferSize);
  if (block.Failed()) return nullptr;
  return new VFolderItem(path);
}

void VHostBridge::ShowAlert(VString& text) {
  // Copied without a count first: the counted copy of a converted text
  // stops one character short of the 255 the host takes.
  uint8_t mac[kPascalBufferSize] = {};
  mac[0] = static_cast<uint8_t>(text.GetChars8(mac + 1, kPascalBufferSize - 1, kMacCharset));

  VHostCallBlock block;
  LentAddress lent(standin::TokenKind::kHostAlertText, mac);
  block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
  Call(kShowAlertSelector, &block);
}

void VHostBridge::GetNameByNumber(int32_t number, VString& out) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, number);
  Call(kGetNameByNumberSelector, &block);

  if (block.Failed()) {
    out.SetNull(true);
    return;
  }
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, out);
}

uint32_t VHostBridge::GetHostCallBackToken() { return gHostCallBackToken; }
