/*
 * Turns questions about tables, fields, records, variables and watches into calls to the host. The
 * usual path is a new VHostCallBlock on the stack, arguments put at the offsets the selector
 * reads, one Call, and a test of Failed before the answer is read. Arguments and answers share
 * that block, so an answer can stand where an argument was. The helpers in the unnamed namespaces
 * fill the parts several wrappers have in common. A failed call shows as a fixed value such as 0,
 * false or an empty text, or as the host's own error code. No state is kept here between calls.
 */
#include "host/VHostBridge.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "platform/tbport/ToolboxTypes.h"

namespace {

// -533's codes.
constexpr int32_t kQuery533Two = 2;
constexpr int32_t kQuery533One = 1;

// What -40 answers for true.
constexpr int32_t kQuery40True = 1;

// -12's attribute bits at 284.
constexpr uint32_t kHiddenFromMenus = 0x100;
constexpr uint32_t kAttribute400 = 0x400;
constexpr uint32_t kAttribute800 = 0x800;

// A reference text reaches the host cut to this many characters.
constexpr int32_t kReferenceTextMax = VHostCallBlock::kSecondTextMax;

// Variable names are split to a count byte and this many characters.
constexpr int32_t kVariableNameMax = 31;

// Byte 8 of the variable services: 1 for an interprocess variable.
constexpr uint8_t kInterprocessFlag = 1;

// A display name puts the table's name in brackets before the field's.
constexpr char16_t kTableOpen = u'[';
constexpr char16_t kTableClose = u']';

// -12 for the field; false when the host fails.
bool AskField(VHostCallBlock& block, int16_t table, int16_t field, bool numbering) {
  // The block belongs to the caller, so after true it still holds the whole answer: the name at
  // kText, the listed value at kThirdLong and the attributes at kFourthLong.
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

// A count the host answers at 272 (0 on error); the block may carry the
// table already.
int32_t AskCount(int32_t selector, VHostCallBlock& block, bool numbering) {
  block.SetI32(VHostCallBlock::kFirstLong, 0);
  PutNumbering(block, numbering);
  VHostBridge::Call(selector, &block);
  // The field is cleared as 32 bits but the answer is read as a signed 16-bit number, so a count
  // can be 32767 at most.
  return block.Failed() ? 0 : block.GetI16(VHostCallBlock::kFirstLong);
}

// -12's attributes at 284; none on error.
uint32_t FieldAttributes(int16_t table, int16_t field, bool numbering, bool* ok) {
  VHostCallBlock block;
  *ok = AskField(block, table, field, numbering);
  // A failed call and a field with no attributes both give 0; only ok tells them apart.
  return *ok ? block.GetU32(VHostCallBlock::kFourthLong) : 0;
}

}  // namespace

double VHostBridge::FieldQuery510(int16_t table, int16_t field, FieldQueryCode code) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  block.SetI32(VHostCallBlock::kFirstLong, code);
  const double cleared = 0.0;
  // The real number travels as raw bytes at its own offset. A returned 0.0 may be the host's
  // answer or a failed call, and the caller can't tell which.
  block.SetBytes(VHostCallBlock::kReal, &cleared, sizeof cleared);
  Call(kFieldQuery510Selector, &block);
  double value = 0.0;
  if (!block.Failed()) block.GetBytes(VHostCallBlock::kReal, &value, sizeof value);
  return value;
}

namespace {

// Shared by the two members that differ only in the code they send. The code goes out in the same
// field the answer comes back in, so Failed must be tested first: after a failure the code itself,
// 1 or 2, could pass for a true answer.
bool TableQuery533(int16_t table, int32_t code) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI32(VHostCallBlock::kFirstLong, code);
  VHostBridge::Call(kTableQuery533Selector, &block);
  return !block.Failed() && block.GetI32(VHostCallBlock::kFirstLong) != 0;
}

// The variable's split name at 10; its scope.
int32_t PutVariableName(VHostCallBlock& block, VString& name, int32_t scope) {
  // One count byte and up to 31 characters: a five-letter name has 5 in bare[0] and its letters
  // from bare[1] on.
  uint8_t bare[kVariableNameMax + 1] = {};
  // The split returns a scope of its own, which may differ from the one passed in. Callers that
  // act on the scope must use the returned one.
  scope = VHostBridge::SplitVariableName(bare, name, scope);
  block.SetPascal(VHostCallBlock::kText, bare + 1, bare[0], kVariableNameMax);
  return scope;
}

// The fields every watch passes.
void PutWatch(VHostCallBlock& block, uint32_t id, uint32_t object, int32_t process,
              uint32_t callBack) {
  block.SetU32(VHostCallBlock::kHandle, id);
  // The block's order is not the parameters' order: the call-back comes first, then the object,
  // then the process.
  block.SetU32(VHostCallBlock::kFirstLong, callBack);
  block.SetU32(VHostCallBlock::kSecondLong, object);
  block.SetI32(VHostCallBlock::kThirdLong, process);
}

// A numbering map's conversion in place, made only while a map is active
// (a failed -301 says none is). A failed conversion leaves the numbers as
// they were: the host's fields then hold nothing to take.
bool MapNumbers(int32_t selector, int16_t* table, int16_t* field) {
  VHostCallBlock active;
  VHostBridge::Call(kNumberingMapActiveSelector, &active);
  // True without a conversion means the numbers can be used as they stand, so the result doesn't
  // say whether a map was applied.
  if (active.Failed() || active.GetI32(VHostCallBlock::kFirstLong) == 0) return true;
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kError, 0);
  block.SetI16(VHostCallBlock::kFirstShort, *table);
  // The table-only conversions pass a null field; the second short is then neither sent nor
  // written back.
  if (field) block.SetI16(VHostCallBlock::kSecondShort, *field);
  VHostBridge::Call(selector, &block);
  if (block.Failed()) return false;
  *table = block.GetI16(VHostCallBlock::kFirstShort);
  // Both numbers are written only after the failure test, so a caller never gets a new table with
  // an old field.
  if (field) *field = block.GetI16(VHostCallBlock::kSecondShort);
  return true;
}

}  // namespace

// --- Tables and fields --------------------------------------------------------

void VHostBridge::GetTableName(VString& out, int16_t table, bool numbering) {
  VHostCallBlock block;
  if (!AskTable(block, table, numbering)) {
    // Without this the caller would keep whatever text it passed in and could take it for the
    // table's name.
    out.Clear();
    return;
  }
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, out);
}

void VHostBridge::GetFieldName(VString& out, int16_t table, int16_t field, bool numbering) {
  VHostCallBlock block;
  if (!AskField(block, table, field, numbering)) {
    out.Clear();
    return;
  }
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, out);
}

void VHostBridge::GetFieldDisplayName(VString& out, int16_t table, int16_t field,
                                      bool numbering) {
  // Cleared first because both early returns must leave an empty text and the parts below are
  // appended.
  out.Clear();
  VHostCallBlock tableBlock;
  if (!AskTable(tableBlock, table, numbering)) return;
  // Both names come back at kText, so a second block keeps the table's name from being
  // overwritten.
  VHostCallBlock fieldBlock;
  if (!AskField(fieldBlock, table, field, numbering)) return;
  VUniStr255 tableName;
  VUniStr255 fieldName;
  GetBlockText(tableBlock, VHostCallBlock::kText, VHostCallBlock::kTextMax, tableName);
  GetBlockText(fieldBlock, VHostCallBlock::kText, VHostCallBlock::kTextMax, fieldName);
  // Table People and field Name give "[People]Name". Nothing is appended until both calls have
  // worked, so half a name never comes out.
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

bool VHostBridge::MapTableNumber(int16_t* table) {
  return MapNumbers(kMapTableNumberSelector, table, nullptr);
}

bool VHostBridge::MapTableNumberBack(int16_t* table) {
  return MapNumbers(kMapTableNumberBackSelector, table, nullptr);
}

// --- Tables and fields, continued ----------------------------------------------

int32_t VHostBridge::CountTables(bool numbering) {
  VHostCallBlock block;
  return AskCount(kCountTablesSelector, block, numbering);
}

int32_t VHostBridge::CountFields(int16_t table, bool numbering) {
  VHostCallBlock block;
  // The table must be in the block before AskCount, which makes the call itself.
  block.SetI16(VHostCallBlock::kFirstShort, table);
  return AskCount(kCountFieldsSelector, block, numbering);
}

bool VHostBridge::IsTableListed(int16_t table, bool numbering) {
  VHostCallBlock block;
  // The third long is looked at only after a good call; a failure counts as not listed.
  return AskTable(block, table, numbering) && block.GetI32(VHostCallBlock::kThirdLong) != 0;
}

bool VHostBridge::IsFieldListed(int16_t table, int16_t field, bool numbering) {
  VHostCallBlock block;
  return AskField(block, table, field, numbering) && block.GetI32(VHostCallBlock::kThirdLong) != 0;
}

bool VHostBridge::IsFieldFlag100Clear(int16_t table, int16_t field, bool numbering) {
  bool ok = false;
  const uint32_t attributes = FieldAttributes(table, field, numbering, &ok);
  // ok is needed here because a failed call gives attributes of 0, which would pass as a clear
  // bit. With 0x500 the result is false, with 0x400 true.
  return ok && (attributes & kHiddenFromMenus) == 0;
}

bool VHostBridge::IsFieldFlag400Set(int16_t table, int16_t field, bool numbering) {
  bool ok = false;
  // No test of ok is needed: a failure gives 0, and the bit then reads as not set. With 0x500 the
  // result is true.
  return (FieldAttributes(table, field, numbering, &ok) & kAttribute400) != 0;
}

bool VHostBridge::IsFieldFlag800Set(int16_t table, int16_t field, bool numbering) {
  bool ok = false;
  return (FieldAttributes(table, field, numbering, &ok) & kAttribute800) != 0;
}

void VHostBridge::GetFieldProperties(int16_t table, int16_t field, int16_t* a, int16_t* b,
                                     int32_t* c, bool numbering) {
  VHostCallBlock block;
  PutField(block, table, field, numbering);
  block.SetU32(VHostCallBlock::kHandle, 0);
  Call(kFieldPropertiesSelector, &block);
  // All three results are written in either case, so none of the pointers may be null. The first
  // two are read as 16 bits, the third as 32.
  const bool ok = !block.Failed();
  *a = ok ? block.GetI16(VHostCallBlock::kFirstLong) : 0;
  *b = ok ? block.GetI16(VHostCallBlock::kSecondLong) : 0;
  *c = ok ? block.GetI32(VHostCallBlock::kThirdLong) : 0;
}

int32_t VHostBridge::ParseFieldReference(VString& text, int16_t* table, int16_t* field,
                                         bool numbering) {
  uint8_t mac[kReferenceTextMax] = {};
  // The text goes out in the Mac set, and the count is what was really converted, so a longer
  // reference is cut and not refused.
  const int32_t count = text.GetChars8(mac, kReferenceTextMax, kMacCharset);
  VHostCallBlock block;
  block.SetPascal(VHostCallBlock::kText, mac, count, kReferenceTextMax);
  PutNumbering(block, numbering);
  Call(kParseReferenceSelector, &block);
  const bool ok = !block.Failed();
  *table = ok ? block.GetI16(VHostCallBlock::kFirstShort) : 0;
  *field = ok ? block.GetI16(VHostCallBlock::kSecondShort) : 0;
  // The host's code is returned on failure too, next to a table and field of 0.
  return block.GetI16(VHostCallBlock::kError);
}

int16_t VHostBridge::ParseTableName(VString& text, bool numbering) {
  VUniStr255 reference;
  // The parser is given a table alone by leaving out the field: Orders becomes "[Orders]".
  reference.AppendUniChar(kTableOpen);
  reference.Append(text);
  reference.AppendUniChar(kTableClose);
  int16_t table = 0;
  int16_t field = 0;
  ParseFieldReference(reference, &table, &field, numbering);
  // The error code is dropped, since a failed parse has already set table to 0.
  return table;
}

bool VHostBridge::PickField(ToolboxPoint point, int16_t* table, int16_t* field, bool numbering) {
  // The table passed in chooses the kind of pick. With 12 tables, 1 to 12 keep it to that table,
  // while 0 or 13 offer them all. If the count fails it is 0, so the general pick is used.
  const bool oneTable = *table >= 1 && *table <= CountTables(numbering);
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, oneTable ? *table : 0);
  block.SetI16(VHostCallBlock::kSecondShort, 0);
  // Vertical goes before horizontal; swapping them would move the pick to another place.
  block.SetI32(VHostCallBlock::kFirstLong, point.v);
  block.SetI32(VHostCallBlock::kSecondLong, point.h);
  PutNumbering(block, numbering);
  Call(oneTable ? kPickFieldInTableSelector : kPickFieldSelector, &block);
  // On failure the caller's table and field stay as they were.
  if (block.Failed()) return false;
  *table = block.GetI16(VHostCallBlock::kFirstShort);
  *field = block.GetI16(VHostCallBlock::kSecondShort);
  return true;
}

int16_t VHostBridge::GetDefaultTable() {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, 0);
  Call(kDefaultTableSelector, &block);
  return block.Failed() ? 0 : block.GetI16(VHostCallBlock::kFirstShort);
}

bool VHostBridge::TableQuery40(int16_t table) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  Call(kTableQuery40Selector, &block);
  // Only exactly 1 is true: an answer of 2 gives false here, where TableQuery533 would take any
  // non-zero value.
  return !block.Failed() && block.GetI32(VHostCallBlock::kFirstLong) == kQuery40True;
}

// The leading :: reaches the two-argument helper; inside the class the plain name would find this
// member and not compile.
bool VHostBridge::TableQuery533(int16_t table) { return ::TableQuery533(table, kQuery533Two); }

bool VHostBridge::TableQuery533One(int16_t table) { return ::TableQuery533(table, kQuery533One); }

void VHostBridge::TouchField(int16_t table, int16_t field) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  Call(kTouchFieldSelector, &block);
}

// --- Records ------------------------------------------------------------------

int32_t VHostBridge::CountSelectedRecords(int16_t table) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI32(VHostCallBlock::kFirstLong, 0);
  Call(kCountSelectedRecordsSelector, &block);
  // Read as a full 32 bits, unlike the table and field counts, so selections above 32767 come
  // through.
  return block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFirstLong);
}

int32_t VHostBridge::GotoSelectedRecord(int16_t table, int32_t position, uint8_t a, uint8_t b) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  // The host counts positions from 0.
  block.SetI32(VHostCallBlock::kLongArgument, position - 1);
  block.Bytes()[VHostCallBlock::kFirstFlag] = a;
  block.Bytes()[VHostCallBlock::kSecondFlag] = b;
  Call(kGotoSelectedRecordSelector, &block);
  // The caller gets the host's error code itself, not a yes or no.
  return block.GetI16(VHostCallBlock::kError);
}

int32_t VHostBridge::GetRecordNumber(int16_t table) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  Call(kRecordNumberSelector, &block);
  // Failure is -1 here, not the 0 used by the counts, so callers must test for that value.
  return block.Failed() ? -1 : block.GetI32(VHostCallBlock::kLongArgument);
}

void VHostBridge::Service2(int16_t table) { CallWithTable(kService2Selector, table); }

void VHostBridge::Service13(int16_t table) { CallWithTable(kService13Selector, table); }

void VHostBridge::Service14(int16_t table) { CallWithTable(kService14Selector, table); }

int32_t VHostBridge::Service51(int16_t table) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  Call(kService51Selector, &block);
  // Moves the host's answer up by one: 0 becomes 1 and 4 becomes 5, which keeps 0 for a failed
  // call as long as the answer isn't negative.
  return block.Failed() ? 0 : block.GetI32(VHostCallBlock::kFirstLong) + 1;
}

void VHostBridge::Notify65() {
  // Goes out with no arguments put in, and nothing is read back.
  VHostCallBlock block;
  Call(kNotify65Selector, &block);
}

// --- Variables ------------------------------------------------------------------

void VHostBridge::Service306(VString& name, int32_t scope) {
  VHostCallBlock block;
  scope = PutVariableName(block, name, scope);
  // A local variable is never sent to the host. The test uses the scope from the split, so it must
  // come after it.
  if (scope == kLocalScope) return;
  // The interprocess mark is a 32-bit value at kFirstLong for this selector; Service532 and
  // WatchVariable send it as a byte at kFirstFlag.
  block.SetI32(VHostCallBlock::kFirstLong, scope == kInterprocessScope ? 1 : 0);
  Call(kService306Selector, &block);
}

void VHostBridge::Service514(int32_t value, VString& name, int32_t scope) {
  VHostCallBlock block;
  // The scope only steers how the name is split; it is not sent.
  PutVariableName(block, name, scope);
  block.SetI32(VHostCallBlock::kFirstLong, value);
  Call(kService514Selector, &block);
}

void VHostBridge::VariableOperation511(VString& name, int32_t scope) {
  VHostCallBlock block;
  PutVariableName(block, name, scope);
  Call(kVariableOperation511Selector, &block);
}

void VHostBridge::Service532(VString& text, int32_t scope) {
  VHostCallBlock block;
  // text serves both ways: it brings the variable's name in and takes the host's answer out.
  scope = PutVariableName(block, text, scope);
  block.Bytes()[VHostCallBlock::kFirstFlag] = scope == kInterprocessScope ? kInterprocessFlag : 0;
  Call(kService532Selector, &block);
  if (block.Failed()) return;
  uint8_t chars[VHostCallBlock::kTextMax] = {};
  // The answer replaces the name at kText and may be longer than the 31 characters a name can
  // have, so the buffer has the full text size.
  const int32_t count = block.GetPascal(VHostCallBlock::kText, chars, VHostCallBlock::kTextMax);
  text.Clear();
  // The answer is decoded from the Windows set, whereas ParseFieldReference sends its text in the
  // Mac set.
  text.SetFromChars8(chars, 0, count, kWindowsCharset);
}

// --- Watches ----------------------------------------------------------------------

void VHostBridge::WatchVariable(uint32_t id, uint32_t object, int32_t process, uint32_t callBack,
                                VString& name, int32_t scope) {
  VHostCallBlock block;
  scope = PutVariableName(block, name, scope);
  block.Bytes()[VHostCallBlock::kFirstFlag] = scope == kInterprocessScope ? kInterprocessFlag : 0;
  PutWatch(block, id, object, process, callBack);
  Call(kWatchVariableSelector, &block);
}

void VHostBridge::WatchField(uint32_t id, uint32_t object, int32_t process, uint32_t callBack,
                             int16_t table, int16_t field) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  PutWatch(block, id, object, process, callBack);
  Call(kWatchFieldSelector, &block);
}

void VHostBridge::WatchWithCallback(uint32_t id, uint32_t object, int32_t process,
                                    uint32_t callBack, int16_t value) {
  VHostCallBlock block;
  // The value takes the place where WatchField puts its table.
  block.SetI16(VHostCallBlock::kFirstShort, value);
  PutWatch(block, id, object, process, callBack);
  Call(kWatchWithCallbackSelector, &block);
}

void VHostBridge::StopWatching(uint32_t id, uint32_t object) {
  VHostCallBlock block;
  // The id stays at the offset PutWatch uses; no process or call-back is sent to end a watch.
  block.SetU32(VHostCallBlock::kHandle, id);
  // Here the object goes at 272, where the watches put the call-back.
  block.SetU32(VHostCallBlock::kFirstLong, object);
  Call(kStopWatchingSelector, &block);
}
