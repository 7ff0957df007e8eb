/*
 * Packs sort criteria into the host's sort block and sends it with call 13 for table fields or
 * call 518 for variables. AddItem collects the criteria in a list; Send reads the list without
 * emptying it, so a request can be sent again until Clear. List positions count from 1 and block
 * items from 0, hence the k + 1 in both loops. Each Send disposes of its block right after the
 * call.
 */
#include "host/VSortRequest.h"

#include <algorithm>
#include <cstring>

#include "foundation/strings/VUniStr.h"
#include "foundation/arrays/VValueArray.h"
#include "foundation/values/VValue.h"
#include "host/RecordBytes.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "platform/tbport/Memory.h"

namespace {

using namespace record_bytes;

constexpr int32_t kLongSize = 4;

// Two items take 402 + 2 * 50 = 502 bytes.
int32_t BlockSize(int32_t items) {
  return kSortBlockFirstItem + items * kSortBlockItemSize;
}

uint8_t* ItemAt(uint8_t* block, int32_t k) {
  return block + kSortBlockFirstItem + k * kSortBlockItemSize;
}

// Negative means ascending: -1 gives 3, 1 gives 5 and 0 gives 0.
uint8_t DirectionCode(int16_t direction) {
  if (direction < 0) return kSortAscending;
  if (direction > 0) return kSortDescending;
  return kSortNoDirection;
}

// The longs of the host's answer after its first become the array's
// elements; the array is sized to them first, so none is stored past it.
void StoreSortedOrder(ToolboxHandle answer, VValue& array) {
  const LockedHostHandle longs(answer);
  // An answer of 16 bytes holds four longs, so count is 3. An empty answer gives -1 and a single
  // long gives 0; both leave the array as it was.
  const int32_t count = longs.Size() / kLongSize - 1;
  if (count < 1) return;
  auto* elements = dynamic_cast<VValueArray*>(&array);
  if (elements) elements->SetCount(count, true);
  for (int32_t i = 1; i <= count; ++i) array.SetLong(ReadI32(longs.Data() + i * kLongSize), i);
}

}  // namespace

// --- VSortRequest ------------------------------------------------------------

VSortRequest::VSortRequest(int16_t table) : table_(table) {}

void VSortRequest::AddItem(int16_t table, int16_t field, bool ascending) {
  items_.Append(Item{table, field, static_cast<uint8_t>(ascending ? 1 : 0), 0});
}

void VSortRequest::Clear() { items_.RemoveAll(false); }

void VSortRequest::Send() {
  const int32_t count = items_.Count();
  if (count < 1) return;
  uint8_t* block = VHostBridge::NewLongBlock(BlockSize(count));
  if (!block) return;
  WriteI16(block + kSortBlockTable, table_);
  WriteI16(block + kSortBlockItemCount, static_cast<int16_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const Item item = items_.GetAt(k + 1);
    uint8_t* at = ItemAt(block, k);
    WriteI16(at + kSortItemField, item.field);
    WriteI16(at + kSortItemTable, item.table);
    at[kSortItemDirection] = item.ascending ? kSortAscending : kSortDescending;
    // One item of another table is enough to mark the whole block.
    if (item.table != table_) block[kSortBlockForeignTable] = 1;
  }
  VHostBridge::CallLongBlock(kSelector, block);
  VHostBridge::DisposeLongBlock(block);
}

// --- VExpressionSortRequest --------------------------------------------------

void VExpressionSortRequest::AddItem(VString& text, int32_t scope, int32_t direction) {
  Item item{};
  // The split fills the counted name and returns the scope it settled on. Braces stay in the name
  // until Send.
  item.scope = VHostBridge::SplitVariableName(item.name, text, scope);
  item.direction = static_cast<int16_t>(direction < 0 ? -1 : (direction > 0 ? 1 : 0));
  items_.Append(item);
}

void VExpressionSortRequest::Clear() { items_.RemoveAll(false); }

void VExpressionSortRequest::Send(VValue* resultArray) {
  const int32_t count = items_.Count();
  if (count < 1) return;
  // The result array costs one more item, placed after the criteria.
  const int32_t sent = count + (resultArray ? 1 : 0);
  uint8_t* block = VHostBridge::NewLongBlock(BlockSize(sent));
  if (!block) return;
  WriteI16(block + kSortBlockItemCount, static_cast<int16_t>(sent));
  for (int32_t k = 0; k < count; ++k) {
    const Item item = items_.GetAt(k + 1);
    uint8_t* at = ItemAt(block, k);
    WriteI16(at + kSortItemField, static_cast<int16_t>(item.scope));
    VUniStr40 name;
    name.SetFromChars8(item.name + 1, 0, item.name[0], kMacCharset);
    // The braces are evaluated at each Send, and this must come before the name is copied out:
    // arKeys{7} yields 7 and leaves arKeys, while a name without braces yields -1.
    const int32_t value = VHostBridge::EvaluateBracedExpression(name, true);
    // Zero-filled, since all 40 bytes are copied and a short name must not carry stray bytes into
    // the block.
    uint8_t counted[kNameCapacity] = {};
    name.GetPascal8(counted, kNameCapacity - 1, kMacCharset);
    std::memcpy(at + kSortItemName, counted, kNameCapacity);
    // The 32-bit value and the direction byte share byte 6: the direction
    // goes in after the value, so the sort keeps its order and the value
    // its low half.
    WriteI32(at + kSortItemTable, value);
    at[kSortItemDirection] = DirectionCode(item.direction);
  }
  ToolboxHandle answer = 0;
  if (resultArray) {
    // Starts empty; the host fills it during the call, finding it by the handle value written into
    // the last item.
    answer = tbport::NewHandle(0);
    uint8_t* at = ItemAt(block, count);
    WriteI16(at + kSortItemField, kResultScope);
    WriteU32(at + kSortItemName, answer);
  }
  VHostBridge::CallLongBlock(kSelector, block);
  VHostBridge::DisposeLongBlock(block);
  // No result was asked for, or no handle could be made.
  if (!answer) return;
  StoreSortedOrder(answer, *resultArray);
  tbport::DisposeHandle(answer);
}
