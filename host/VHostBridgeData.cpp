#include "host/VHostBridge.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostCallBlock.h"

namespace {

// The numbering flag at 284: the host's alternative table and field numbers.
constexpr int32_t kAlternativeNumbering = 911;

// A display name puts the table's name in brackets before the field's.
constexpr char16_t kTableOpen = u'[';
constexpr char16_t kTableClose = u']';

void PutNumbering(VHostCallBlock& block, bool numbering) {
  block.SetI32(VHostCallBlock::kFourthLong, numbering ? kAlternativeNumbering : 0);
}

void PutField(VHostCallBlock& block, int16_t table, int16_t field, bool numbering) {
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  PutNumbering(block, numbering);
}

void TextFromBlock(VString& out, const VHostCallBlock& block) {
  uint8_t mac[VHostCallBlock::kTextMax] = {};
  const int32_t count = block.GetPascal(VHostCallBlock::kText, mac, VHostCallBlock::kTextMax);
  out.Clear();
  out.SetFromChars8(mac, 0, count, kMacCharset);
}

// -12 for the field; false when the host fails.
bool AskField(VHostCallBlock& block, int16_t table, int16_t field, bool numbering) {
  PutField(block, table, field, numbering);
  VHostBridge::Call(kFieldInfoSelector, &block);
  return !block.Failed();
}

// -11 for the table; false when the host fails.
bool AskTable(VHostCallBlock& block, int16_t table, bool numbering) {
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetU32(VHostCallBlock::kHandle, 0);
  PutNumbering(block, numbering);
  VHostBridge::Call(kTableInfoSelector, &block);
  return !block.Failed();
}

// A numbering map's conversion in place, made only while a map is active.
bool MapNumbers(int32_t selector, int16_t* table, int16_t* field) {
  VHostCallBlock active;
  VHostBridge::Call(kNumberingMapActiveSelector, &active);
  if (active.GetI32(VHostCallBlock::kFirstLong) == 0) return true;
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kError, 0);
  block.SetI16(VHostCallBlock::kFirstShort, *table);
  if (field) block.SetI16(VHostCallBlock::kSecondShort, *field);
  VHostBridge::Call(selector, &block);
  *table = block.GetI16(VHostCallBlock::kFirstShort);
  if (field) *field = block.GetI16(VHostCallBlock::kSecondShort);
  return !block.Failed();
}

}  // namespace

// --- Tables and fields --------------------------------------------------------

void VHostBridge::GetTableName(VString& out, int16_t table, bool numbering) {
  VHostCallBlock block;
  if (!AskTable(block, table, numbering)) {
    out.Clear();
    return;
  }
  TextFromBlock(out, block);
}

void VHostBridge::GetFieldName(VString& out, int16_t table, int16_t field, bool numbering) {
  VHostCallBlock block;
  if (!AskField(block, table, field, numbering)) {
    out.Clear();
    return;
  }
  TextFromBlock(out, block);
}

void VHostBridge::GetFieldDisplayName(VString& out, int16_t table, int16_t field,
                                      bool numbering) {
  out.Clear();
  VHostCallBlock tableBlock;
  if (!AskTable(tableBlock, table, numbering)) return;
  VHostCallBlock fieldBlock;
  if (!AskField(fieldBlock, table, field, numbering)) return;
  VUniStr255 tableName;
  VUniStr255 fieldName;
  TextFromBlock(tableName, tableBlock);
  TextFromBlock(fieldName, fieldBlock);
  out.AppendUniChar(kTableOpen);
  out.Append(tableName);
  out.AppendUniChar(kTableClose);
  out.Append(fieldName);
}

// --- Numbering maps -------------------------------------------------------------

bool VHostBridge::MapFieldNumbers(int16_t* table, int16_t* field) {
  return MapNumbers(kMapFieldNumbersSelector, table, field);
}

bool VHostBridge::MapFieldNumbersBack(int16_t* table, int16_t* field) {
  return MapNumbers(kMapFieldNumbersBackSelector, table, field);
}
