/*
 * Answers a plug-in's requests inside the block that carried them: arguments are read at fixed
 * offsets, the work is done on the host's tables and variables, and the result goes back into the
 * block, a handle or a table's selection. Answer picks the handler by selector. A refused request
 * goes through Fail, which marks the block and returns, so the handler itself has to stop. Reports
 * live in reports_ from the request that makes them until their release, and later requests find
 * them by the reference at 266. Both sorts leave a copy of their block in lastSortBlock_.
 */
#include "testing/host/RequestModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Offsets of the host's calls.
constexpr int32_t kTableOffset = 0;
// Shared by 527's block and 504's pairs, which both put a field's number right behind a 16-bit
// table number.
constexpr int32_t kFieldOffset = 2;
constexpr int32_t kFlag8Offset = 8;
constexpr int32_t kFlag9Offset = 9;
constexpr int32_t kHandleOffset = 266;

// The field-list request and its answer.
constexpr int32_t kRequestFirst = 0;
constexpr int32_t kRequestCount = 4;
constexpr int32_t kRequestTable = 8;
constexpr int32_t kRequestFields = 10;
constexpr int32_t kRequestPairs = 12;
constexpr int32_t kPairSize = 4;
// The arrays start behind the 16-bit count, so array k lies at 2 + 10 * k.
constexpr int32_t kAnswerArrays = 2;
constexpr int32_t kAnswerArraySize = 10;
constexpr int32_t kAnswerLast = 2;
constexpr int32_t kAnswerHandle = 6;

// The sort block and its items.
constexpr int32_t kSortItemCount = 400;
constexpr int32_t kSortFirstItem = 402;
constexpr int32_t kSortItemSize = 50;
constexpr int32_t kItemField = 2;  // 518: the scope
constexpr int32_t kItemTable = 4;
constexpr int32_t kItemDirection = 6;
constexpr int32_t kItemName = 8;  // 518's result item: the handle
constexpr uint8_t kDescending = 5;
constexpr int16_t kResultScope = -1;
constexpr int16_t kInterprocessScope = 2;
constexpr int32_t kLongSize = 4;

// 530's sub-commands.
constexpr uint32_t kShowCommand = 0x53484F57;  // 'SHOW'
constexpr uint32_t kHideCommand = 0x48494445;  // 'HIDE'
constexpr int32_t kCommandText = 255;

// The error word is set whether or not the host is strict; strictness only adds the test failure
// with a dump of the block. The dump is taken first, so it shows the block as it was before the
// error went in.
void Fail(StandInHost& host, int32_t selector, BlockView block, const std::string& why) {
  if (host.IsStrict()) ADD_FAILURE() << why << "\n" << DumpBlock(selector, block.Bytes());
  block.SetI16(kErrorOffset, kHostFailed);
}

// A value reduced to what sorting compares: a number or a text.
struct SortKey {
  bool text = false;
  double number = 0.0;
  std::string chars;
};

// Numbers sort before texts, so keys of mixed kinds still have one fixed order. Texts compare byte
// by byte, which puts "B" before "a".
int32_t Compare(const SortKey& a, const SortKey& b) {
  if (a.text != b.text) return a.text ? 1 : -1;
  if (a.text) return a.chars < b.chars ? -1 : (a.chars > b.chars ? 1 : 0);
  return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// Packs a date into one number that rises with the calendar: 15 March 2024 becomes 20240315, and 1
// April 2024 becomes 20240401.
double DateNumber(const HostDate& date) {
  return date.year * 10000.0 + date.month * 100.0 + date.day;
}

SortKey KeyOf(const HostValue& value) {
  SortKey key;
  switch (value.kind) {
    case HostKind::kString:
    case HostKind::kPascalString:
    case HostKind::kText: key.text = true; key.chars = value.text; break;
    case HostKind::kReal:
    case HostKind::kReal28: key.number = value.real; break;
    case HostKind::kDate: key.number = DateNumber(value.date); break;
    // Integers, times and booleans sort by their number, as does a kind without a case of its own.
    default: key.number = value.number;
  }
  return key;
}

// Element i of an array; an element past its end sorts as 0.
SortKey KeyAt(const HostValue& array, size_t i) {
  SortKey key;
  switch (array.kind) {
    case HostKind::kRealArray:
      if (i < array.reals.size()) key.number = array.reals[i];
      break;
    case HostKind::kShortArray:
    case HostKind::kLongArray:
      if (i < array.numbers.size()) key.number = array.numbers[i];
      break;
    case HostKind::kDateArray:
      if (i < array.dates.size()) key.number = DateNumber(array.dates[i]);
      break;
    case HostKind::kTextArray:
    case HostKind::kFixedTextArray:
      // Set before the bounds check, so a missing element of a text array compares as an empty
      // text and not as the number 0.
      key.text = true;
      if (i < array.texts.size()) key.chars = array.texts[i];
      break;
    case HostKind::kBooleanArray:
      if (i < array.flags.size()) key.number = array.flags[i] ? 1 : 0;
      break;
    // A value that is no array gives each position the same key, so it decides nothing and the
    // next key is asked.
    default: break;
  }
  return key;
}

// The host array of a field's values, or kind undefined for a field kind
// that has none.
HostValue ArrayOf(HostKind kind, const std::vector<HostValue>& values) {
  // The field's kind chooses the array, not the values, so an empty list of values still gives an
  // array of the right kind. Element 0 is not added here; the values begin with the first record
  // taken.
  switch (kind) {
    case HostKind::kString:
    case HostKind::kPascalString:
    case HostKind::kText: {
      std::vector<std::string> texts;
      for (const HostValue& v : values) texts.push_back(v.text);
      return HostValue::Texts(std::move(texts));
    }
    case HostKind::kReal:
    case HostKind::kReal28: {
      std::vector<double> reals;
      for (const HostValue& v : values) reals.push_back(v.real);
      return HostValue::Reals(std::move(reals));
    }
    case HostKind::kDate: {
      std::vector<HostDate> dates;
      for (const HostValue& v : values) dates.push_back(v.date);
      return HostValue::Dates(std::move(dates));
    }
    case HostKind::kBoolean: {
      std::vector<bool> flags;
      for (const HostValue& v : values) flags.push_back(v.number != 0);
      return HostValue::Booleans(std::move(flags));
    }
    case HostKind::kShort:
    case HostKind::kLong:
    case HostKind::kTime: {
      std::vector<int32_t> numbers;
      for (const HostValue& v : values) numbers.push_back(v.number);
      return kind == HostKind::kShort ? HostValue::Shorts(std::move(numbers))
                                      : HostValue::Longs(std::move(numbers));
    }
    case HostKind::kPicture:
    case HostKind::kFieldPicture: {
      std::vector<std::vector<uint8_t>> pictures;
      for (const HostValue& v : values) pictures.push_back(v.bytes);
      return HostValue::Pictures(std::move(pictures));
    }
    default: return HostValue();
  }
}

// SYLK's form of a cell's value; false for a value it has none for.
bool SylkValue(const HostValue& value, std::string* out) {
  char text[64];
  switch (value.kind) {
    case HostKind::kString:
    case HostKind::kPascalString:
    case HostKind::kText: *out = "\"" + value.text + "\""; return true;
    case HostKind::kReal:
    case HostKind::kReal28:
      // Fifteen significant digits print 0.1 as 0.1 and not with the tail of its binary form.
      std::snprintf(text, sizeof text, "%.15g", value.real);
      *out = text;
      return true;
    case HostKind::kDate:
      // Day, month, year, in quotes like a text: 5 March 2024 becomes "5/3/2024". Only the year is
      // padded.
      std::snprintf(text, sizeof text, "\"%d/%d/%04d\"", value.date.day, value.date.month,
                    value.date.year);
      *out = text;
      return true;
    case HostKind::kBoolean: *out = value.number ? "TRUE" : "FALSE"; return true;
    case HostKind::kShort:
    case HostKind::kLong:
    case HostKind::kTime: *out = std::to_string(value.number); return true;
    default: return false;
  }
}

// The record at position i (0-based) of the table's selection, -1 past its end.
int32_t RecordAt(const std::vector<int32_t>& selection, size_t i) {
  // Selections of two tables can differ in length, so a position taken from one may lie past the
  // end of the other.
  return i < selection.size() ? selection[i] : -1;
}

}  // namespace

// True means that the selector belongs to the model, not that the request succeeded; a refusal
// shows in the block's error word. On false the block is untouched.
bool RequestModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kFieldList: FieldList(block); return true;
    case kSort: Sort(block); return true;
    case kExpressionSort: ExpressionSort(block); return true;
    case kReportCreate:
    case kReportLoad:
    case kReportRelease:
    case kReportRun:
    case kReportNewColumn:
    case kReportAddColumn:
    case kReportCommand: AnswerReport(selector, block); return true;
    default: return false;
  }
}

// --- 504 ---------------------------------------------------------------------

void RequestModel::FieldList(BlockView block) {
  // The request is only read and stays the caller's to free. The answer later overwrites this
  // word, so the caller must keep its own copy of the handle.
  const uint32_t request = block.U32(kHandleOffset);
  const std::vector<uint8_t> bytes = HandleBytes(request);
  // The four fixed fields end at byte 12; without this check the reads below could run past a
  // short request.
  if (bytes.size() < size_t{kRequestPairs}) {
    Fail(host_, kFieldList, block, "the word at 266 is not a field-list request");
    return;
  }
  const int32_t first = static_cast<int32_t>(ReadWord(&bytes[kRequestFirst]));
  const int32_t count = static_cast<int32_t>(ReadWord(&bytes[kRequestCount]));
  const int16_t table = ReadShort(&bytes[kRequestTable]);
  const int16_t fields = ReadShort(&bytes[kRequestFields]);
  // Two pairs need 12 + 2 * 4 = 20 bytes. A negative count would make this sum small enough to
  // pass, which is why the sign is tested as well.
  const int64_t needed = int64_t{kRequestPairs} + int64_t{fields} * kPairSize;
  if (fields < 0 || static_cast<int64_t>(bytes.size()) < needed) {
    Fail(host_, kFieldList, block, "the request holds fewer pairs than its count");
    return;
  }

  // The positions taken: from the 1-based first, count of them, inside the
  // request table's selection.
  const size_t selected = host_.Tables().Selection(table).size();
  std::vector<size_t> positions;
  // First 2, count 2 and three selected records give p = 2 and 3, so positions 1 and 2. A first
  // record below 1 uses up part of the count: first 0 with count 2 takes only position 0. The sum
  // is 64 bits wide so that a huge count cannot overflow it.
  for (int64_t p = std::max(first, 1); p < int64_t{first} + count && p <= int64_t(selected); ++p)
    positions.push_back(static_cast<size_t>(p - 1));

  std::vector<HostValue> arrays;
  for (int16_t k = 0; k < fields; ++k) {
    const uint8_t* pair = &bytes[static_cast<size_t>(kRequestPairs + k * kPairSize)];
    const int16_t pairTable = ReadShort(pair);
    const int16_t field = ReadShort(pair + kFieldOffset);
    // Taken from the field's definition, since with no positions there is no value to tell the
    // kind.
    const HostKind kind = host_.Tables().Field(pairTable, field).kind;
    // The positions come from the request's table but are looked up in the selection of the pair's
    // own table.
    const std::vector<int32_t> selection = host_.Tables().Selection(pairTable);
    std::vector<HostValue> values;
    for (size_t p : positions)
      values.push_back(host_.Tables().RecordField(pairTable, RecordAt(selection, p), field));
    HostValue array = ArrayOf(kind, values);
    // All arrays are built before the first one is encoded. Encoding makes the element handles, so
    // a refusal here has none to give back.
    if (array.kind == HostKind::kUndefined) {
      Fail(host_, kFieldList, block,
           "field " + std::to_string(field) + " of table " + std::to_string(pairTable) +
               " has no array kind");
      return;
    }
    arrays.push_back(std::move(array));
  }

  // Two fields take 2 + 2 * 10 = 22 bytes.
  std::vector<uint8_t> answer(static_cast<size_t>(kAnswerArrays + fields * kAnswerArraySize));
  WriteShort(answer.data(), fields);
  for (size_t k = 0; k < arrays.size(); ++k) {
    uint8_t record[kArrayRecordSize];
    // The codec writes its own record layout, so the parts are repacked: the kind widened to 16
    // bits, then the last index at 2 and the element handle at 6.
    EncodeRecord(arrays[k], record);
    uint8_t* at = &answer[kAnswerArrays + k * kAnswerArraySize];
    WriteShort(at, static_cast<int16_t>(arrays[k].kind));
    WriteWord(at + kAnswerLast, ReadWord(record + kRecordLast));
    WriteWord(at + kAnswerHandle, ReadWord(record + kRecordArrayHandle));
  }
  // From here on the caller owns the answer and the handles it names, including one for each
  // element of a text array.
  block.SetU32(kHandleOffset, NewHandleWith(answer.data(), answer.size()));
}

// --- 13 and 518 ---------------------------------------------------------------

void RequestModel::Sort(BlockView block) {
  // A negative count is read as no items; the sort then keeps the order it finds.
  const int16_t items = std::max<int16_t>(block.I16(kSortItemCount), 0);
  const uint8_t* bytes = block.Bytes();
  // Copied before anything is sorted. Two items make 402 + 2 * 50 = 502 bytes, so the caller's
  // block must really reach to the end of its last item.
  lastSortBlock_.assign(bytes, bytes + kSortFirstItem + items * kSortItemSize);
  const int16_t table = block.I16(kTableOffset);

  struct Key {
    int16_t field;
    bool descending;
  };
  std::vector<Key> keys;
  for (int16_t k = 0; k < items; ++k) {
    const uint8_t* item = bytes + kSortFirstItem + k * kSortItemSize;
    if (ReadShort(item + kItemTable) != table) continue;
    keys.push_back({ReadShort(item + kItemField), item[kItemDirection] == kDescending});
  }
  const TableModel& tables = host_.Tables();
  // A copy is sorted and put back at the end, so the table keeps its old selection while the
  // comparisons read its records.
  std::vector<int32_t> selection = tables.Selection(table);
  // Stability is what keeps records with equal keys in their earlier order.
  std::stable_sort(selection.begin(), selection.end(), [&](int32_t a, int32_t b) {
    for (const Key& key : keys) {
      const int32_t order = Compare(KeyOf(tables.RecordField(table, a, key.field)),
                                    KeyOf(tables.RecordField(table, b, key.field)));
      // The first key that differs decides. Descending asks for order > 0 instead of negating the
      // ascending answer, because equal records must give false in both directions for the
      // comparison to be a valid ordering.
      if (order != 0) return key.descending ? order > 0 : order < 0;
    }
    return false;
  });
  host_.Tables().SetSelection(table, std::move(selection));
}

void RequestModel::ExpressionSort(BlockView block) {
  const int16_t items = std::max<int16_t>(block.I16(kSortItemCount), 0);
  const uint8_t* bytes = block.Bytes();
  lastSortBlock_.assign(bytes, bytes + kSortFirstItem + items * kSortItemSize);

  struct Key {
    HostValue array;
    bool descending;
  };
  std::vector<Key> keys;
  uint32_t result = 0;
  for (int16_t k = 0; k < items; ++k) {
    const uint8_t* item = bytes + kSortFirstItem + k * kSortItemSize;
    const int16_t scope = ReadShort(item + kItemField);
    // This item carries the handle for the answer and is no sort key, so it may stand anywhere
    // among the items. If there are several, the last one counts.
    if (scope == kResultScope) {
      result = ReadWord(item + kItemName);
      continue;
    }
    // The byte at 8 is the length and the characters follow it: a length of 3 takes the bytes at 9
    // to 11.
    const std::string name(reinterpret_cast<const char*>(item + kItemName + 1), item[kItemName]);
    const auto where = scope == kInterprocessScope ? VariableModel::Scope::kInterprocess
                                                   : VariableModel::Scope::kProcess;
    // Checked while the keys are collected, so an unknown name leaves the selection as it was.
    if (!host_.Variables().Has(where, name)) {
      Fail(host_, kExpressionSort, block, "518 names the unknown variable \"" + name + "\"");
      return;
    }
    // The direction byte lies inside the braced value's 32 bits; the
    // plug-in writes it last.
    keys.push_back({host_.Variables().Get(where, name), item[kItemDirection] == kDescending});
  }

  // Positions of the selection, sorted by the arrays' elements (1-based).
  const std::vector<int32_t> selection = host_.Tables().Selection(expressionTable_);
  // Positions are sorted and not record numbers, since an array's element belongs to a place in
  // the selection as it stood before the sort. With selection {2, 0, 1} and elements 1 to 3
  // holding 30, 10, 20, the order becomes 1, 2, 0 and the new selection {0, 1, 2}.
  std::vector<size_t> order(selection.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (const Key& key : keys) {
      // Position 0 is keyed by element 1; element 0 belongs to no record.
      const int32_t c = Compare(KeyAt(key.array, a + 1), KeyAt(key.array, b + 1));
      if (c != 0) return key.descending ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<int32_t> sorted;
  for (size_t p : order) sorted.push_back(selection[p]);
  // Passed without a move, as the answer below still needs the list.
  host_.Tables().SetSelection(expressionTable_, sorted);

  // Without a result item, or with a zero handle in it, the sorted selection is the whole answer.
  if (!result) return;
  const auto count = static_cast<int32_t>(sorted.size());
  // One long for the count and one per record: three records need 16 bytes. The selection is
  // already sorted when this fails.
  if (!tbport::SetHandleSize(result, (count + 1) * kLongSize)) {
    Fail(host_, kExpressionSort, block, "the result handle at 8 cannot grow");
    return;
  }
  // Locked after the resize, so the address is that of the block at its new size.
  auto* longs = static_cast<uint8_t*>(tbport::HLock(result));
  if (!longs) return;
  WriteWord(longs, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i)
    WriteWord(longs + (i + 1) * kLongSize, static_cast<uint32_t>(sorted[static_cast<size_t>(i)]));
  tbport::HUnlock(result);
}

// --- 519 to 530 -----------------------------------------------------------------

const RequestModel::Report* RequestModel::FindReport(uint32_t reference) const {
  // The pointer leads into the map: adding other reports leaves it valid, erasing this one ends
  // it.
  auto found = reports_.find(reference);
  return found == reports_.end() ? nullptr : &found->second;
}

uint32_t RequestModel::NewReport(int16_t table) {
  // References count upwards and a released one is not handed out again, so a stale reference is
  // refused instead of reaching a newer report.
  const uint32_t reference = nextReport_++;
  reports_[reference].table = table;
  return reference;
}

RequestModel::Report* RequestModel::CallReport(int32_t selector, BlockView block) {
  auto found = reports_.find(block.U32(kHandleOffset));
  if (found != reports_.end()) return &found->second;
  // Callers get null after the failure is recorded and must leave the block's remaining work
  // undone.
  Fail(host_, selector, block, "the word at 266 names no live report");
  return nullptr;
}

void RequestModel::AnswerReport(int32_t selector, BlockView block) {
  switch (selector) {
    case kReportCreate:
      // Zero asks for a new report. Any other word must name a live one, which stays as it is
      // along with the word at 266.
      if (block.U32(kHandleOffset) == 0) {
        block.SetU32(kHandleOffset, NewReport(block.I16(kTableOffset)));
        return;
      }
      CallReport(selector, block);
      return;
    case kReportNewColumn: block.SetU32(kHandleOffset, NewReport(block.I16(kTableOffset))); return;
    case kReportAddColumn:
      if (Report* report = CallReport(selector, block))
        report->columns.push_back({block.I16(kTableOffset), block.I16(kFieldOffset),
                                   block.U8(kFlag8Offset), block.U8(kFlag9Offset), true});
      return;
    case kReportLoad: {
      const int32_t size = block.I32(kFirstLongOffset);
      const auto* data = static_cast<const uint8_t*>(
          Tokens().Resolve(block.U32(kHandleOffset), TokenKind::kHostDataBuffer));
      // A size of zero needs no live token; any larger size does.
      if (size < 0 || (size > 0 && !data)) {
        Fail(host_, selector, block, "520 lends no live data buffer of the size at 272");
        return;
      }
      const uint32_t reference = NewReport(block.I16(kTableOffset));
      // The bytes are copied because the buffer is only lent, while the report outlives the call.
      if (size > 0) reports_[reference].loaded.assign(data, data + size);
      // Replaces the token at 266, which is why the buffer is resolved first.
      block.SetU32(kHandleOffset, reference);
      return;
    }
    case kReportRelease:
      // The lookup comes first so that releasing an unknown or already released reference is
      // reported; erasing alone would pass over it in silence.
      if (CallReport(selector, block)) reports_.erase(block.U32(kHandleOffset));
      return;
    case kReportRun: {
      if (!CallReport(selector, block)) return;
      const std::string text = SylkText(block.U32(kHandleOffset));
      // The text goes into a new handle, which the caller has to free; the report stays live and
      // can be run again.
      block.SetU32(kFirstLongOffset, NewHandleWith(text.data(), text.size()));
      return;
    }
    case kReportCommand: {
      Report* report = CallReport(selector, block);
      if (!report) return;
      Command command{block.U32(kFirstLongOffset), block.I32(kSecondLongOffset),
                      block.I32(kThirdLongOffset), block.I32(kFourthLongOffset),
                      block.Text(kTextOffset)};
      if (command.text.size() > static_cast<size_t>(kCommandText)) command.text.resize(kCommandText);
      // Recorded before the code is looked at, so commands with no effect here and commands for a
      // missing column are kept too.
      report->commands.push_back(command);
      const bool show = command.code == kShowCommand;
      if (!show && command.code != kHideCommand) return;
      const int32_t column = command.at276;
      // Columns count from 1, so column 1 is columns[0]. A number outside the list changes nothing
      // and is no failure.
      if (column >= 1 && column <= static_cast<int32_t>(report->columns.size()))
        report->columns[static_cast<size_t>(column - 1)].shown = show;
      return;
    }
    default: return;
  }
}

std::string RequestModel::SylkText(uint32_t reference) const {
  const Report* report = FindReport(reference);
  if (!report) return {};
  const TableModel& tables = host_.Tables();
  std::string text = "ID;PNorvo\r\n";
  // With nothing selected the text is just the ID and E lines.
  const std::vector<int32_t> rows = tables.Selection(report->table);
  for (size_t row = 0; row < rows.size(); ++row) {
    int32_t x = 0;
    for (const Column& column : report->columns) {
      if (!column.shown) continue;
      // Only shown columns are counted, so a hidden one leaves no gap: with the second of three
      // hidden, the third is written at X2. A cell without a SYLK form has already taken its
      // number and does leave a gap.
      ++x;
      // The report's own columns read the row's record; a column of another table reads the record
      // at the same position in that table's selection.
      const int32_t record = column.table == report->table
                                 ? rows[row]
                                 : RecordAt(tables.Selection(column.table), row);
      std::string value;
      if (!SylkValue(tables.RecordField(column.table, record, column.field), &value)) continue;
      // The first row's first cell, holding the string c, becomes C;Y1;X1;K"c".
      text += "C;Y" + std::to_string(row + 1) + ";X" + std::to_string(x) + ";K" + value + "\r\n";
    }
  }
  text += "E\r\n";
  return text;
}

}  // namespace standin
