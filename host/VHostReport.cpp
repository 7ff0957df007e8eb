/*
 * Drives a report that the host keeps and names by the number in report_, which is sent in the
 * handle field of the call blocks. Create, AddColumn and Load obtain that number, the commands
 * change the report and do nothing while the number is 0, and Run fetches its output as text.
 * Release gives the report back and also runs from the destructor.
 */
#include "host/VHostReport.h"

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "platform/tbport/Memory.h"

namespace {

// The statistic codes of 'STAT' for kinds 0 to 4.
constexpr int32_t kStatisticCodes[] = {1, 2, 4, 8, 16};
// Has to match the number of codes above, since SetStatistics uses it as the bound for its index.
constexpr int32_t kStatisticKinds = 5;
constexpr int32_t kNoStatistic = 0;

}  // namespace

VHostReport::~VHostReport() { Release(); }

void VHostReport::Release() {
  if (!report_) return;
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, report_);
  VHostBridge::Call(kReleaseSelector, &block);
  // Cleared so that another Release, or the destructor, does not give the same report back twice.
  report_ = 0;
}

bool VHostReport::Create() {
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, report_);
  block.SetI16(VHostCallBlock::kFirstShort, table_);
  VHostBridge::Call(kCreateSelector, &block);
  const uint32_t answer = block.Failed() ? 0 : block.GetU32(VHostCallBlock::kHandle);
  // A failed call or an answer of 0 keeps the report there was, so a true result says that a
  // report exists and not that this call made one.
  if (answer) report_ = answer;
  return report_ != 0;
}

void VHostReport::AddColumn(int16_t table, int16_t field, uint8_t flag8, uint8_t flag9) {
  // Without a report the host is asked for one first, and the column is then added through a block
  // of its own.
  if (!report_) {
    VHostCallBlock block;
    block.SetI16(VHostCallBlock::kFirstShort, table);
    VHostBridge::Call(kNewColumnSelector, &block);
    if (!block.Failed()) report_ = block.GetU32(VHostCallBlock::kHandle);
  }
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, report_);
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  block.Bytes()[VHostCallBlock::kFirstFlag] = flag8;
  block.Bytes()[VHostCallBlock::kSecondFlag] = flag9;
  VHostBridge::Call(kAddColumnSelector, &block);
  // The number is taken from the answer again, so report_ follows the host if it names another
  // one.
  if (!block.Failed()) report_ = block.GetU32(VHostCallBlock::kHandle);
}

bool VHostReport::Load(const void* data, int32_t size) {
  // The old report goes first, so a failed load leaves none at all.
  Release();
  VHostCallBlock block;
  {
    // The bytes are the caller's: the host reads them during the call only.
    LentAddress lent(standin::TokenKind::kHostDataBuffer, const_cast<void*>(data));
    // The token stands for the caller's address and ends with this scope, right after the call.
    // The block is declared outside because the answer is read from it later.
    block.SetU32(VHostCallBlock::kHandle, lent.Token());
    block.SetI32(VHostCallBlock::kFirstLong, size);
    block.SetI16(VHostCallBlock::kFirstShort, table_);
    VHostBridge::Call(kLoadSelector, &block);
  }
  if (block.Failed()) return false;
  report_ = block.GetU32(VHostCallBlock::kHandle);
  return true;
}

bool VHostReport::Run(VValue& value) {
  Create();
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, report_);
  VHostBridge::Call(kRunSelector, &block);
  const ToolboxHandle text = block.Failed() ? 0 : block.GetU32(VHostCallBlock::kFirstLong);
  if (!text) return false;
  {
    LockedHostHandle bytes(text);
    VUniHandleString content;
    // Without data the content stays empty, and value is still assigned the empty text.
    if (bytes.Data()) content.SetFromChars8(bytes.Data(), 0, bytes.Size(), kMacCharset);
    value.AssignFromValue(content);
  }
  // Comes after the inner scope, so that the lock on the text has ended before its handle is
  // freed.
  tbport::DisposeHandle(text);
  return true;
}

void VHostReport::ShowHide(int32_t column, bool show) {
  Command530(show ? kShowCommand : kHideCommand, column, 0, 0);
}

void VHostReport::SetStatistics(int32_t column, int32_t row, int32_t kind) {
  // Kind 3 gives code 8; kinds such as -1 or 5 lie outside the table and give 0 instead of being
  // used as an index.
  const bool known = kind >= 0 && kind < kStatisticKinds;
  Command530(kStatisticsCommand, column, row, known ? kStatisticCodes[kind] : kNoStatistic);
}

void VHostReport::SetTitle(int32_t column, int32_t row, VString& text) {
  if (!report_) return;
  // Builds its own block because the title needs a text, which Command530 does not carry.
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, report_);
  block.SetU32(VHostCallBlock::kFirstLong, kTitleCommand);
  block.SetI32(VHostCallBlock::kSecondLong, column);
  block.SetI32(VHostCallBlock::kThirdLong, row);
  PutBlockText(block, VHostCallBlock::kText, text, VHostCallBlock::kTextMax);
  VHostBridge::Call(kCommandSelector, &block);
}

void VHostReport::SetRepeat(int32_t value, bool flag) {
  Command530(kRepeatCommand, value, flag ? 1 : 0, 0);
}

// The command takes the first long, so each argument moves up by one: first goes into the second
// long, third into the fourth.
void VHostReport::Command530(uint32_t command, int32_t first, int32_t second, int32_t third) {
  if (!report_) return;
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, report_);
  block.SetU32(VHostCallBlock::kFirstLong, command);
  block.SetI32(VHostCallBlock::kSecondLong, first);
  block.SetI32(VHostCallBlock::kThirdLong, second);
  block.SetI32(VHostCallBlock::kFourthLong, third);
  VHostBridge::Call(kCommandSelector, &block);
}

int32_t VHostReport::Call441(int32_t a, int32_t b, int32_t c, int32_t d) {
  VHostCallBlock block;
  block.Bytes()[VHostCallBlock::kFirstFlag] = 1;
  block.SetI32(VHostCallBlock::kHandle, a);
  block.SetI32(VHostCallBlock::kFirstLong, b);
  block.SetI32(VHostCallBlock::kSecondLong, c);
  block.SetI32(VHostCallBlock::kThirdLong, d);
  VHostBridge::Call(kCall441Selector, &block);
  return block.GetI32(VHostCallBlock::kFifthLong);
}

// Uses the selector of Call441 without setting the first flag, and sends d and e ahead of b and c:
// the arguments 1, 2, 3, 4, 5 travel as 1, 4, 5, 2, 3.
int32_t VHostReport::Call441Swapped(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kHandle, a);
  block.SetI32(VHostCallBlock::kFirstLong, d);
  block.SetI32(VHostCallBlock::kSecondLong, e);
  block.SetI32(VHostCallBlock::kThirdLong, b);
  block.SetI32(VHostCallBlock::kFourthLong, c);
  VHostBridge::Call(kCall441Selector, &block);
  return block.GetI32(VHostCallBlock::kFifthLong);
}
