#include "host/VHostBridge.h"

#include "foundation/strings/VString.h"
#include "host/VHostCallBlock.h"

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
