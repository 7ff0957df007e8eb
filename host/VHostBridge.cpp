#include "host/VHostBridge.h"

#include "foundation/strings/VString.h"
#include "host/VHostCallBlock.h"
#include "platform/core/TokenRegistry.h"
#include "services/VFileSystemItem.h"

namespace {

// Every wrapper reads the call-back from here.
HostCallBack gHostCallBack = nullptr;

// The error a refused call leaves, as the host's own failures do.
constexpr int16_t kRefusedCall = -1;

// The host's kind number of a time.
constexpr int32_t kHostTimeKind = 11;

// What GetLookIndex answers when the host gives no index.
constexpr int32_t kNoLookIndex = -1;

// Room for a count byte and the longest counted text.
constexpr int32_t kPascalBufferSize = 256;

// Selector -115: what the host is asked for, and the room it gets.
constexpr uint32_t kPathRequest = 0x50415448;  // 'PATH'
constexpr int32_t kPathBufferSize = 260;

// Lends the host the address of a buffer of the call's frame for as long as
// the call lasts: a stale token resolves to null on the host's side.
class LentBuffer {
 public:
  LentBuffer(standin::TokenKind kind, void* buffer)
      : token_(standin::Tokens().Issue(kind, buffer)) {}
  ~LentBuffer() { standin::Tokens().Release(token_); }
  LentBuffer(const LentBuffer&) = delete;
  LentBuffer& operator=(const LentBuffer&) = delete;

  uint32_t Token() const { return token_; }

 private:
  uint32_t token_;
};

}  // namespace

void VHostBridge::InstallCallBack(HostCallBack callBack) { gHostCallBack = callBack; }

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

VFileSystemItem* VHostBridge::GetPreferencesFolder() {
  char path[kPathBufferSize] = {};
  VHostCallBlock block;
  {
    LentBuffer lent(standin::TokenKind::kHostPathBuffer, path);
    block.SetU32(VHostCallBlock::kSecondLong, kPathRequest);
    block.SetU32(VHostCallBlock::kThirdLong, lent.Token());
    block.SetI32(VHostCallBlock::kFourthLong, kPathBufferSize);
    Call(kGetPreferencesFolderSelector, &block);
  }
  if (block.Failed()) return nullptr;
  // A host that fills the whole buffer still leaves a terminated path.
  path[kPathBufferSize - 1] = 0;
  return new VFileSystemItem(path);
}

void VHostBridge::ShowAlert(VString& text) {
  // Copied without a count first: the counted copy of a converted text
  // stops one character short of the 255 the host takes.
  uint8_t mac[kPascalBufferSize] = {};
  mac[0] = static_cast<uint8_t>(text.GetChars8(mac + 1, kPascalBufferSize - 1, kMacCharset));

  VHostCallBlock block;
  LentBuffer lent(standin::TokenKind::kHostAlertText, mac);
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
  out.Clear();
  uint8_t mac[VHostCallBlock::kTextMax] = {};
  const int32_t count = block.GetPascal(VHostCallBlock::kText, mac, VHostCallBlock::kTextMax);
  out.SetFromChars8(mac, 0, count, kMacCharset);
}
