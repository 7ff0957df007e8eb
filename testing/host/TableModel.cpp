/*
 * Answers numbered selectors about tables, fields, records and selections from data held in
 * memory, reading its arguments from a block at fixed offsets and writing results back there.
 * Answer offers a selector to three groups in turn, and most cases that name a table resolve it
 * through CallTable or CallField, which turn the block's numbers into stored ones and mark the
 * block failed when nothing matches. The current record's values live in its table's buffer, the
 * other records hold plain values, and SetCurrentRecord moves values between the two. Buffered
 * text, picture and blob fields own a memory handle, replaced through TakeHandle. Declare fields
 * before giving them values, since AddField empties the field in the buffer and in the existing
 * records.
 */
#include "testing/host/TableModel.h"

#include <algorithm>
#include <string>

#include "platform/tbport/Memory.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block the table selectors use.
enum FieldOffset : int32_t {
  // Several names share an offset because different selectors use the same bytes: 272 is a kind, a
  // count, a code or a property. 284 carries the numbering on the way in and the attributes on the
  // way out, so a case has to resolve its table and field before it writes its answer.
  kTable = 0,
  kField = 2,
  kPosition = 4,
  kName = 10,
  kKind = 272,
  kCount = 272,
  kCode = 272,
  kListed = 280,
  kNumbering = 284,
  kAttributes = 284,
  kPropertyA = 272,
  kPropertyB = 276,
  kPropertyC = 280,
  kReal = 288,
  kDay = 298,
  kMonth = 300,
  kYear = 302,
  kLong = 304,
  kShort = 308,
  kString = 310,
  kLength = 392,
  kDataHandle = 394,
};

// The string starts at 310 and the length field at 392, so 82 bytes lie between them and 80 of
// text fit.
constexpr int32_t kStringMax = 80;
// What -533 answers for a code a test set nothing for.
constexpr int32_t kDefaultAnswer533 = 1;
constexpr int32_t kNameMax = 255;
constexpr int16_t kWholeHandle = -1;
// The largest length the signed 16-bit field at 392 can carry. Read reports a longer one as
// kWholeHandle.
constexpr int32_t kLongestLength = 32767;

// -50: a table name in brackets, then the field's name.
constexpr char kTableOpen = '[';
constexpr char kTableClose = ']';

// For these kinds the content is in FieldData's handle and length, and FieldData's value does not
// follow it. PutValue, ValueOf, Read and Write each branch on this, so a kind added here changes
// how all four treat it.
bool KeepsHandle(HostKind kind) {
  return kind == HostKind::kText || kind == HostKind::kFieldPicture || kind == HostKind::kPicture ||
         kind == HostKind::kBlob;
}

// The bytes a length at 392 gives of the handle: -1 all of them, another
// negative length none, never more than the handle holds.
int32_t LengthIn(int16_t length, uint32_t handle) {
  // With a handle of 10 bytes, -1 gives 10, -5 gives 0, 4 gives 4 and 20 gives 10. Handle 0 has
  // size 0, so it gives 0 whatever the length.
  const int32_t size = handle ? tbport::GetHandleSize(handle) : 0;
  if (length == kWholeHandle) return size;
  return std::clamp<int32_t>(length, 0, size);
}

HostValue EmptyOf(HostKind kind) {
  HostValue value;
  value.kind = kind;
  return value;
}

// The number -510 works on; false for kinds that hold none.
bool NumberOf(const HostValue& value, double* number) {
  switch (value.kind) {
    case HostKind::kReal:
    case HostKind::kReal28: *number = value.real; return true;
    case HostKind::kShort:
    case HostKind::kLong: *number = value.number; return true;
    default: return false;
  }
}

// Only failures are written: a successful answer leaves the error field as the caller set it.
void Fail(BlockView block) { block.SetI16(kErrorOffset, kHostFailed); }

}  // namespace

// Only the buffers own handles. Stored records keep text and bytes inside their HostValue and free
// them by themselves.
TableModel::~TableModel() {
  for (auto& [number, table] : tables_)
    for (auto& [field, data] : table.buffer)
      if (data.handle) tbport::DisposeHandle(data.handle);
}

// --- Structure -------------------------------------------------------------

void TableModel::AddTable(int16_t table, std::string name, bool listed) {
  // Naming an existing table again changes its name and listing but keeps its fields, records and
  // selection.
  Table& made = tables_[table];
  made.name = std::move(name);
  made.listed = listed;
}

void TableModel::AddField(int16_t table, int16_t field, HostKind kind, std::string name,
                          uint32_t attributes, bool listed) {
  Table& owner = tables_[table];
  FieldInfo& info = owner.fields[field];
  info = FieldInfo();
  info.name = std::move(name);
  info.attributes = attributes;
  info.listed = listed;
  FieldData& data = owner.buffer[field];
  // The old handle has to go before the assignment below, which would overwrite the only reference
  // to it. That assignment also clears the setting made by KeepEmptyInHandle.
  TakeHandle(data, 0, 0);
  data = FieldData();
  data.kind = kind;
  data.value.kind = kind;
  // Existing records lose what they held for this field, so that their values match the new kind.
  for (Record& record : owner.records) record[field] = EmptyOf(kind);
}

void TableModel::SetFieldProperties(int16_t table, int16_t field, int16_t a, int16_t b,
                                    int32_t c) {
  FieldInfo& info = tables_[table].fields[field];
  info.a = a;
  info.b = b;
  info.c = c;
}

void TableModel::SetTableQuery40(int16_t table, int32_t answer) {
  tables_[table].answer40 = answer;
}

void TableModel::SetTableQuery533(int16_t table, int32_t code, int32_t answer) {
  tables_[table].answers533[code] = answer;
}

void TableModel::SetPick(int16_t table, int16_t field) { pick_ = Picked{table, field}; }

// --- Values, records and selections ------------------------------------------

void TableModel::SetField(int16_t table, int16_t field, const HostValue& value) {
  PutValue(tables_[table].buffer[field], value);
  // The watches are told once the new value is in the buffer, so one that reads the field back
  // gets the new value.
  host_.Watches().FieldChanged(table, field);
}

HostValue TableModel::Field(int16_t table, int16_t field) const {
  const Table* owner = FindTable(table);
  if (!owner) return HostValue();
  auto found = owner->buffer.find(field);
  return found == owner->buffer.end() ? HostValue() : ValueOf(found->second);
}

// The field keeps ownership of the handle returned. It stops being valid once the field takes
// another one, for instance when SetCurrentRecord loads a different record.
uint32_t TableModel::FieldHandle(int16_t table, int16_t field) const {
  const Table* owner = FindTable(table);
  if (!owner) return 0;
  auto found = owner->buffer.find(field);
  return found == owner->buffer.end() ? 0 : found->second.handle;
}

void TableModel::KeepEmptyInHandle(int16_t table, int16_t field) {
  Table* owner = FindTable(table);
  if (!owner) return;
  auto found = owner->buffer.find(field);
  if (found == owner->buffer.end()) return;
  found->second.emptyInHandle = true;
  // Puts the present value back so that a field that is already empty gets its handle now, not at
  // the next change.
  PutValue(found->second, ValueOf(found->second));
}

// Returns the new record's index, counted from 0, and leaves the current record as it was. The
// record starts with an empty value of the right kind for each field in the buffer.
int32_t TableModel::AddRecord(int16_t table) {
  Table& owner = tables_[table];
  Record record;
  for (const auto& [field, data] : owner.buffer) record[field] = EmptyOf(data.kind);
  owner.records.push_back(std::move(record));
  return static_cast<int32_t>(owner.records.size()) - 1;
}

void TableModel::SetRecordField(int16_t table, int32_t record, int16_t field,
                                const HostValue& value) {
  Table& owner = tables_[table];
  // The current record's live values are in the buffer. Writing to the stored copy would have no
  // visible effect, because RecordField reads the buffer and StoreBuffer later overwrites the
  // copy.
  if (record == owner.current) {
    SetField(table, field, value);
    return;
  }
  if (record < 0 || record >= static_cast<int32_t>(owner.records.size())) return;
  HostValue& stored = owner.records[static_cast<size_t>(record)][field];
  const HostKind kind = owner.buffer[field].kind;
  stored = value;
  // The field decides the kind, not the value passed in, just as in PutValue.
  stored.kind = kind;
  host_.Watches().FieldChanged(table, field);
}

HostValue TableModel::RecordField(int16_t table, int32_t record, int16_t field) const {
  const Table* owner = FindTable(table);
  if (!owner) return HostValue();
  // Tested before the range check, so a current number with no stored record behind it still reads
  // the buffer.
  if (record == owner->current) return Field(table, field);
  if (record < 0 || record >= static_cast<int32_t>(owner->records.size())) return HostValue();
  const Record& values = owner->records[static_cast<size_t>(record)];
  auto found = values.find(field);
  return found == values.end() ? HostValue() : found->second;
}

void TableModel::SetCurrentRecord(int16_t table, int32_t record) {
  Table& owner = tables_[table];
  // Without this, a move to the same record would load equal values into new handles and dispose
  // of those a caller may have just read.
  if (record == owner.current) return;
  // Storing has to come first, while current still names the record the buffer belongs to. If the
  // new number has no stored record, LoadBuffer does nothing and the buffer keeps its values.
  StoreBuffer(owner);
  owner.current = record;
  LoadBuffer(owner);
}

int32_t TableModel::CurrentRecord(int16_t table) const {
  const Table* owner = FindTable(table);
  return owner ? owner->current : kNewRecord;
}

void TableModel::SetSelection(int16_t table, std::vector<int32_t> records) {
  tables_[table].selection = std::move(records);
  host_.Watches().SelectionChanged(table);
}

std::vector<int32_t> TableModel::Selection(int16_t table) const {
  const Table* owner = FindTable(table);
  return owner ? owner->selection : std::vector<int32_t>();
}

bool TableModel::HasRecord(const Table& table, int32_t record) {
  return record >= 0 && record < static_cast<int32_t>(table.records.size());
}

void TableModel::StoreBuffer(Table& table) {
  if (!HasRecord(table, table.current)) return;
  Record& record = table.records[static_cast<size_t>(table.current)];
  // Handles are copied out into plain text or bytes, so the record stays intact when the buffer's
  // handle is disposed of.
  for (const auto& [field, data] : table.buffer) record[field] = ValueOf(data);
}

void TableModel::LoadBuffer(Table& table) {
  if (!HasRecord(table, table.current)) return;
  const Record& record = table.records[static_cast<size_t>(table.current)];
  for (auto& [field, data] : table.buffer) {
    // A field that got into the buffer after the record was made may be missing from it, and loads
    // as empty so that the previous record's value does not stay behind.
    auto found = record.find(field);
    PutValue(data, found == record.end() ? EmptyOf(data.kind) : found->second);
  }
}

// Stores a value under the field's own kind and ignores the kind the value carries. A kind that
// keeps a handle gets a new one with a copy of the content, and the old one is disposed of.
void TableModel::PutValue(FieldData& data, const HostValue& value) {
  if (!KeepsHandle(data.kind)) {
    data.value = value;
    data.value.kind = data.kind;
    return;
  }
  const bool text = data.kind == HostKind::kText;
  const size_t count = text ? value.text.size() : value.bytes.size();
  const void* bytes = text ? static_cast<const void*>(value.text.data()) : value.bytes.data();
  // An empty value normally has handle 0. After KeepEmptyInHandle it gets a handle of no bytes
  // instead, which callers can tell apart.
  const bool handled = count != 0 || data.emptyInHandle;
  TakeHandle(data, handled ? NewHandleWith(bytes, count) : 0, static_cast<int32_t>(count));
}

HostValue TableModel::ValueOf(const FieldData& data) {
  if (!KeepsHandle(data.kind)) return data.value;
  HostValue value;
  value.kind = data.kind;
  if (data.handle) {
    const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(data.handle));
    // The handle is shared with callers through Read and may have been resized since, so the
    // remembered length is capped by its present size.
    const int32_t count = std::min(data.length, tbport::GetHandleSize(data.handle));
    if (bytes && data.kind == HostKind::kText) value.text.assign(bytes, bytes + count);
    if (bytes && data.kind != HostKind::kText) value.bytes.assign(bytes, bytes + count);
    tbport::HUnlock(data.handle);
  }
  return value;
}

// Makes the field the owner of the handle. Handing back the handle it already owns must not
// dispose of it: a caller may read a field, change the bytes in place and write the same handle
// back.
void TableModel::TakeHandle(FieldData& field, uint32_t handle, int32_t length) {
  if (field.handle && field.handle != handle) tbport::DisposeHandle(field.handle);
  field.handle = handle;
  field.length = length;
}

// --- The alternative numbering -----------------------------------------------

void TableModel::MapTable(int16_t stored, int16_t shown) {
  // Drops an earlier table with the same shown number, so the search in StoredTable has one
  // possible result. Mapping 1 to 5 and then 2 to 5 leaves only 2 to 5.
  std::erase_if(shownTables_, [&](const auto& pair) { return pair.second == shown; });
  shownTables_[stored] = shown;
}

void TableModel::MapField(int16_t table, int16_t stored, int16_t shown) {
  // Shown field numbers are unique within one table only, so the same number under another table
  // stays.
  std::erase_if(shownFields_, [&](const auto& pair) {
    return pair.first.first == table && pair.second == shown;
  });
  shownFields_[{table, stored}] = shown;
}

bool TableModel::ShownTable(int16_t stored, int16_t* shown) const {
  auto found = shownTables_.find(stored);
  if (found == shownTables_.end()) return false;
  *shown = found->second;
  return true;
}

// Searches the map backwards. On failure the output is left alone, and since the shown number is
// passed by value, callers may use one variable for both.
bool TableModel::StoredTable(int16_t shown, int16_t* stored) const {
  for (const auto& [from, to] : shownTables_) {
    if (to != shown) continue;
    *stored = from;
    return true;
  }
  return false;
}

// The table must be given by its stored number, because that is the key MapField uses.
bool TableModel::ShownField(int16_t storedTable, int16_t stored, int16_t* shown) const {
  auto found = shownFields_.find({storedTable, stored});
  if (found == shownFields_.end()) return false;
  *shown = found->second;
  return true;
}

bool TableModel::StoredField(int16_t storedTable, int16_t shown, int16_t* stored) const {
  for (const auto& [from, to] : shownFields_) {
    if (from.first != storedTable || to != shown) continue;
    *stored = from.second;
    return true;
  }
  return false;
}

// --- Answers ---------------------------------------------------------------

TableModel::Table* TableModel::FindTable(int16_t table) {
  auto found = tables_.find(table);
  return found == tables_.end() ? nullptr : &found->second;
}

const TableModel::Table* TableModel::FindTable(int16_t table) const {
  auto found = tables_.find(table);
  return found == tables_.end() ? nullptr : &found->second;
}

bool TableModel::StoredTableOf(BlockView block, int16_t* table) const {
  *table = block.I16(kTable);
  // The block's number is already a stored one unless the alternative numbering is active and this
  // block asks for it. Both conditions are needed.
  if (!numberingActive_ || block.I32(kNumbering) != kAlternativeNumbering) return true;
  const int16_t shown = *table;
  return StoredTable(shown, table);
}

// Returns null after marking the block failed, so callers just skip their answer and still report
// the selector as handled.
TableModel::Table* TableModel::CallTable(BlockView block) {
  int16_t number = 0;
  Table* table = StoredTableOf(block, &number) ? FindTable(number) : nullptr;
  if (!table) Fail(block);
  return table;
}

TableModel::Table* TableModel::CallField(BlockView block, int16_t* field) {
  int16_t number = 0;
  Table* table = StoredTableOf(block, &number) ? FindTable(number) : nullptr;
  *field = block.I16(kField);
  const bool shown = numberingActive_ && block.I32(kNumbering) == kAlternativeNumbering;
  // The field is looked up under the stored table number found above. A field without a mapping
  // fails the call even if its number exists as a stored one.
  if (table && shown && !StoredField(number, block.I16(kField), field)) table = nullptr;
  // Being in either map is enough: SetField alone adds a field to the buffer only, and
  // SetFieldProperties alone adds one to the descriptions only.
  if (table && !table->buffer.contains(*field) && !table->fields.contains(*field)) table = nullptr;
  if (!table) Fail(block);
  return table;
}

const TableModel::FieldInfo& TableModel::InfoOf(const Table& table, int16_t field) {
  // A field only given a value has no description: no name, listed, no
  // attributes or properties.
  static const FieldInfo kUndescribed;
  auto found = table.fields.find(field);
  return found == table.fields.end() ? kUndescribed : found->second;
}

// True means that the selector is known, not that the call succeeded. Failure is reported through
// the block's error field.
bool TableModel::Answer(int32_t selector, BlockView block) {
  return AnswerStructure(selector, block) || AnswerRecords(selector, block) ||
         AnswerNumbering(selector, block);
}

bool TableModel::AnswerStructure(int32_t selector, BlockView block) {
  switch (selector) {
    case kCountTables:
      block.SetI32(kCount, static_cast<int32_t>(tables_.size()));
      return true;
    case kCountFields:
      if (Table* table = CallTable(block))
        block.SetI32(kCount, static_cast<int32_t>(table->fields.size()));
      return true;
    case kTableInfo:
      if (Table* table = CallTable(block)) {
        block.SetText(kName, table->name, kNameMax);
        block.SetI32(kListed, table->listed ? 1 : 0);
      }
      return true;
    case kFieldInfo: {
      int16_t field = 0;
      Table* table = CallField(block, &field);
      if (!table) return true;
      const FieldInfo& info = InfoOf(*table, field);
      block.SetI32(kKind, static_cast<int32_t>(table->buffer[field].kind));
      block.SetText(kName, info.name, kNameMax);
      block.SetI32(kListed, info.listed ? 1 : 0);
      // This overwrites the numbering at 284, which CallField has already read.
      block.SetU32(kAttributes, info.attributes);
      return true;
    }
    case kReadField: {
      int16_t field = 0;
      if (Table* table = CallField(block, &field)) Read(block, table->buffer[field]);
      return true;
    }
    case kWriteField: {
      int16_t field = 0;
      if (Table* table = CallField(block, &field)) Write(block, table->buffer[field]);
      return true;
    }
    case kFieldProperties: {
      int16_t field = 0;
      Table* table = CallField(block, &field);
      if (!table) return true;
      const FieldInfo& info = InfoOf(*table, field);
      block.SetI32(kPropertyA, info.a);
      block.SetI32(kPropertyB, info.b);
      block.SetI32(kPropertyC, info.c);
      return true;
    }
    case kParseReference: ParseReference(block); return true;
    case kPickInTable:
    case kPickInAll: AnswerPick(block); return true;
    case kDefaultTable: block.SetI16(kTable, defaultTable_); return true;
    case kTableQuery40:
      if (Table* table = CallTable(block)) block.SetI32(kCode, table->answer40);
      return true;
    case kTableQuery533:
      if (Table* table = CallTable(block)) {
        // The code asked about and its answer share offset 272, so the lookup has to happen before
        // the write.
        auto found = table->answers533.find(block.I32(kCode));
        block.SetI32(kCode, found == table->answers533.end() ? kDefaultAnswer533 : found->second);
      }
      return true;
    // Notes the numbers just as the block gives them, without checking that the table or field
    // exists.
    case kTouchField: touched_.emplace_back(block.I16(kTable), block.I16(kField)); return true;
    case kFieldQuery510: FieldQuery(block); return true;
    default: return false;
  }
}

bool TableModel::AnswerRecords(int32_t selector, BlockView block) {
  switch (selector) {
    case kCountSelected:
      if (Table* table = CallTable(block))
        block.SetI32(kCount, static_cast<int32_t>(table->selection.size()));
      return true;
    case kGotoSelected: GotoSelected(block); return true;
    case kRecordNumber:
      // Here 4 receives the current record's number, while GotoSelected reads a position in the
      // selection from the same offset.
      if (Table* table = CallTable(block)) block.SetI32(kPosition, table->current);
      return true;
    case kCurrentRecord:
      if (Table* table = CallTable(block)) block.SetI32(kCount, table->current);
      return true;
    // These do nothing except check the table, so an unknown one still fails.
    case kTableCall2:
    case kTableCall13:
    case kTableCall14: CallTable(block); return true;
    case kNotice65: ++notices65_; return true;
    default: return false;
  }
}

// Translates into local copies and writes them back only if the whole mapping succeeds, so a
// failed call leaves both numbers in the block unchanged. While the alternative numbering is
// inactive, the mapping selectors succeed and change nothing.
bool TableModel::AnswerNumbering(int32_t selector, BlockView block) {
  int16_t table = block.I16(kTable);
  int16_t field = block.I16(kField);
  bool mapped = true;
  switch (selector) {
    case kNumberingActive: block.SetI32(kCount, numberingActive_ ? 1 : 0); return true;
    case kMapFieldNumbers:
      if (!numberingActive_) return true;
      // The field goes first because its lookup needs the stored table number, which ShownTable
      // then replaces. Field 0 means that only a table is given and is not looked up.
      mapped = (field == 0 || ShownField(table, field, &field)) && ShownTable(table, &table);
      break;
    case kMapFieldNumbersBack:
      if (!numberingActive_) return true;
      // The reverse order applies here: the table has to become a stored number before the field
      // can be found under it.
      mapped = StoredTable(table, &table) && (field == 0 || StoredField(table, field, &field));
      break;
    case kMapTableNumber:
      if (!numberingActive_) return true;
      mapped = ShownTable(table, &table);
      break;
    case kMapTableNumberBack:
      if (!numberingActive_) return true;
      mapped = StoredTable(table, &table);
      break;
    default: return false;
  }
  if (!mapped) {
    Fail(block);
    return true;
  }
  block.SetI16(kTable, table);
  block.SetI16(kField, field);
  return true;
}

// Splits a reference at the first closing bracket and matches both names exactly. In
// "[People]Name" the bracket is at 7, so the table is the 6 characters from 1 and the field is the
// rest from 8. "[People]" alone is valid and gives field 0. The outputs are set only on success.
bool TableModel::FindReference(const std::string& text, int16_t* table, int16_t* field) const {
  const size_t close = text.find(kTableClose);
  if (text.empty() || text.front() != kTableOpen || close == std::string::npos) return false;
  const std::string tableName = text.substr(1, close - 1);
  const std::string fieldName = text.substr(close + 1);
  auto named = std::find_if(tables_.begin(), tables_.end(),
                            [&](const auto& pair) { return pair.second.name == tableName; });
  if (named == tables_.end()) return false;
  const auto& fields = named->second.fields;
  int16_t number = 0;
  if (!fieldName.empty()) {
    auto found = std::find_if(fields.begin(), fields.end(),
                              [&](const auto& pair) { return pair.second.name == fieldName; });
    if (found == fields.end()) return false;
    number = found->first;
  }
  *table = named->first;
  *field = number;
  return true;
}

void TableModel::ParseReference(BlockView block) {
  int16_t table = 0;
  int16_t field = 0;
  if (!FindReference(block.Text(kName), &table, &field)) {
    Fail(block);
    return;
  }
  int16_t shownTable = table;
  int16_t shownField = field;
  const bool shown = numberingActive_ && block.I32(kNumbering) == kAlternativeNumbering;
  // Both numbers must have a mapping before either is written. Field 0, from a reference to a
  // table alone, needs none.
  if (shown && (!ShownTable(table, &shownTable) ||
                (field != 0 && !ShownField(table, field, &shownField)))) {
    Fail(block);
    return;
  }
  block.SetI16(kTable, shownTable);
  block.SetI16(kField, shownField);
}

void TableModel::AnswerPick(BlockView block) {
  // 48 offers one table's fields: a pick from another table is no answer.
  const int16_t offered = block.I16(kTable);
  // Table 0 accepts a pick from whichever table. With a pick of field 3 in table 2, asking for 0
  // or 2 answers 2 and 3, and asking for 1 fails.
  if (!pick_ || (offered != 0 && pick_->table != offered)) {
    Fail(block);
    return;
  }
  block.SetI16(kTable, pick_->table);
  block.SetI16(kField, pick_->field);
}

// Computes a sum, maximum or minimum of one field over the selected records. An empty selection,
// or a field whose kind holds no number, gives 0 and not a failure.
void TableModel::FieldQuery(BlockView block) {
  const int16_t number = block.I16(kTable);
  const int16_t field = block.I16(kField);
  const int32_t code = block.I32(kCode);
  const Table* table = FindTable(number);
  if (!table || !table->fields.contains(field) ||
      (code != kSum && code != kMaximum && code != kMinimum)) {
    Fail(block);
    return;
  }
  double result = 0.0;
  bool first = true;
  for (int32_t record : table->selection) {
    double value = 0.0;
    // RecordField takes the current record's value from the buffer, so changes not yet stored in
    // the record count too.
    if (!NumberOf(RecordField(number, record, field), &value)) continue;
    if (code == kSum) result += value;
    // The first number is taken whatever it is. For -5 and -2 the maximum becomes -5 and then -2;
    // starting from 0 without this test, it would stay 0.
    if (code == kMaximum && (first || value > result)) result = value;
    if (code == kMinimum && (first || value < result)) result = value;
    first = false;
  }
  WriteReal(block.Bytes() + kReal, result);
}

void TableModel::GotoSelected(BlockView block) {
  Table* table = CallTable(block);
  if (!table) return;
  // This is an index into the selection, counted from 0, not a record number. With records 4 and 7
  // selected, position 1 goes to record 7.
  const int32_t position = block.I32(kPosition);
  if (position < 0 || position >= static_cast<int32_t>(table->selection.size())) {
    Fail(block);
    return;
  }
  SetCurrentRecord(static_cast<int16_t>(block.I16(kTable)),
                   table->selection[static_cast<size_t>(position)]);
}

// Writes the kind first, then the value at the offset for that kind. A kind without a case here
// that keeps no handle answers with its kind alone.
void TableModel::Read(BlockView block, const FieldData& field) const {
  block.SetI32(kKind, static_cast<int32_t>(field.kind));
  const HostValue& value = field.value;
  switch (field.kind) {
    case HostKind::kString:
    case HostKind::kPascalString: block.SetText(kString, value.text, kStringMax); return;
    case HostKind::kReal:
      WriteReal(block.Bytes() + kReal, value.real);
      return;
    case HostKind::kDate:
      block.SetI16(kDay, value.date.day);
      block.SetI16(kMonth, value.date.month);
      block.SetI16(kYear, value.date.year);
      return;
    case HostKind::kBoolean: block.SetI16(kShort, value.number != 0 ? 1 : 0); return;
    case HostKind::kShort: block.SetI16(kShort, static_cast<int16_t>(value.number)); return;
    case HostKind::kLong:
    case HostKind::kTime: block.SetI32(kLong, value.number); return;
    default:
      if (!KeepsHandle(field.kind)) return;
      // A length of 40000 does not fit in 16 bits and is sent as -1. Write turns -1 back into the
      // handle's full size.
      block.SetI16(kLength, field.length > kLongestLength ? kWholeHandle
                                                          : static_cast<int16_t>(field.length));
      // This is the field's own handle, not a copy. Changes made through it change the field, and
      // the field still owns it.
      block.SetU32(kDataHandle, field.handle);
  }
}

// The field's kind decides which offset is read, and the kind in the block is not consulted. The
// value goes into the buffer without telling the watches, unlike SetField, and reaches the stored
// record when SetCurrentRecord next leaves it.
void TableModel::Write(BlockView block, FieldData& field) {
  HostValue& value = field.value;
  switch (field.kind) {
    case HostKind::kString:
    case HostKind::kPascalString: {
      std::string text = block.Text(kString);
      if (text.size() > static_cast<size_t>(kStringMax)) text.resize(kStringMax);
      value.text = text;
      return;
    }
    case HostKind::kReal:
      value.real = ReadReal(block.Bytes() + kReal);
      return;
    case HostKind::kDate:
      value.date = {block.I16(kDay), block.I16(kMonth), block.I16(kYear)};
      return;
    case HostKind::kBoolean: value.number = block.U8(kShort) != 0 ? 1 : 0; return;
    case HostKind::kShort: value.number = block.I16(kShort); return;
    case HostKind::kLong:
    case HostKind::kTime: value.number = block.I32(kLong); return;
    default: {
      if (!KeepsHandle(field.kind)) return;
      const uint32_t handle = block.U32(kDataHandle);
      // The field now owns the caller's handle, so the caller must not dispose of it. Handle 0
      // empties the field, and the length is limited to what the handle holds.
      TakeHandle(field, handle, LengthIn(block.I16(kLength), handle));
    }
  }
}

}  // namespace standin
