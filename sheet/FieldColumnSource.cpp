/*
 * Shows one database field of the link's records in a sheet column. Cells are read through the
 * link by the result index that Register hands out, while single numbers and partial aggregates
 * send the host a request of their own. An edit goes to the host first and reaches the link's
 * cached element only if the host accepts it. Whether the field holds times is asked of the host
 * when a source is read or cloned and then kept, because times arrive as long integers. Changes
 * reported by the host make the link recount and the column redraw.
 */
#include "sheet/FieldColumnSource.h"

#include <cstring>
#include <memory>

#include "cells/CellAttributes.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VNull.h"
#include "graphics/port/VGraphicsPort.h"
#include "host/VFieldListRequest.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

namespace {

// WriteRecord stores this number and Read refuses any higher one, so both have to change together
// with the layout.
constexpr int16_t kRecordVersion = 1;

// What GotoSelectedRecord passes besides the position.
constexpr uint8_t kGotoPlain = 0;

// The record number GetRecordNumber answers for a record the host makes.
constexpr int32_t kNewRecordNumber = -3;

// Fixed-width fields are measured by a sample as wide as their widest
// value, not by the record's own value.
constexpr const char* kRealSample = "999 999 999.99";
// The leading space is measured along with the digits, which makes the column a little wider than
// the date itself.
constexpr const char* kDateSample = " 99/99/9999";
constexpr const char* kShortSample = "9 999 999";
constexpr const char* kLongSample = "999 999 999";
constexpr const char* kTimeSample = " 99:99:99";
// What a sample gets beside its text.
constexpr int32_t kSampleMargin = 1;

// A field kind the host keeps to itself; its fields are never edited here.
constexpr int32_t kHostReservedKind = 7;

// The field kinds that cannot be edited in a cell: undefined, the host's
// own, pictures of value records, and every kind above time.
bool IsUneditableKind(int32_t kind) {
  // The last test compares the kinds by number, so a kind numbered above kHostTimeKind counts as
  // uneditable unless it is let through here.
  return kind == kHostUndefinedKind || kind == kHostReservedKind || kind == kHostPictureKind ||
         kind > kHostTimeKind;
}

// The sample of a fixed-width field kind; false for the kinds measured by
// their values or not at all.
bool SampleText(int32_t kind, VString& out) {
  const char* sample = nullptr;
  switch (kind) {
    case kHostRealKind: sample = kRealSample; break;
    case kHostDateKind: sample = kDateSample; break;
    case kHostShortKind: sample = kShortSample; break;
    case kHostLongKind: sample = kLongSample; break;
    case kHostTimeKind: sample = kTimeSample; break;
    // The words depend on the locale, so this sample is built at run time. The choice goes by
    // character count, not by drawn width: of "True" and "False" the second is taken, with a space
    // added.
    case kHostBooleanKind: {
      VUniStr255 yes;
      VUniStr255 no;
      current_locale::BooleanText(yes, true);
      current_locale::BooleanText(no, false);
      out.SetEmpty(false);
      out.Append(yes.GetLength() >= no.GetLength() ? yes : no);
      out.AppendUniChar(u' ');
      return true;
    }
    default: return false;
  }
  out.SetFromCString8(sample, 0);
  return true;
}

// A kind that is neither listed here nor given a sample is measured as 0 wide.
bool IsMeasuredByValue(int32_t kind) {
  return kind == kHostStringKind || kind == kHostTextKind || kind == kHostFieldPictureKind ||
         kind == kHostPictureKind;
}

}  // namespace

// Does not ask the host about the field, so whoever needs the time flag calls TakeTimeFromHost
// afterwards, as Read and Clone do.
FieldColumnSource::FieldColumnSource(int32_t column, int16_t masterTable, int16_t table,
                                     int16_t field, int16_t resultIndex)
    : ColumnSource(column),
      resultIndex_(resultIndex),
      masterTable_(masterTable),
      table_(table),
      field_(field) {}

// The flag is kept so that reading a value or a number need not ask the host for the field's kind
// each time.
void FieldColumnSource::TakeTimeFromHost() {
  SetTime(VHostBridge::GetFieldKind(table_, field_, false) == kHostTimeKind);
}

// --- Values ----------------------------------------------------------------

VValue* FieldColumnSource::NewRecordValue(SheetArea& area, TableLink& link, VPane* pane,
                                          int32_t record) {
  // An index below 1 means the field has no place in the link's request. The answer is null then,
  // and also when the link has no element for the record; otherwise the caller owns the value.
  if (resultIndex_ < 1) return nullptr;
  // May receive a block that holds the element, so it has to live until NewElementValue has used
  // it.
  std::unique_ptr<RowBlock> temporary;
  LinkElement element;
  if (!link.GetFieldElement(area, pane, record, resultIndex_, element, temporary)) return nullptr;
  return NewElementValue(element, IsTime());
}

VValue* FieldColumnSource::GetValue(SheetArea& area, int32_t record, TableLink& link) {
  VValue* value = NewRecordValue(area, link, nullptr, record);
  // Callers of GetValue get a value object even for a missing element, whereas drawing and
  // measuring treat null as nothing to show.
  return value ? value : new VNull;
}

bool FieldColumnSource::GetNumber(double& out, int32_t record, TableLink& link) {
  // Times are long integers in the host's arrays but no numbers here.
  if (IsTime()) return false;
  // Asks the host for this one record, so first and last are equal, instead of going through the
  // link's elements. When the request brings no results the answer is false and out keeps its
  // value.
  return Fetched(link.GetTable(), record, record)([&](bool, double number) { out = number; });
}

void FieldColumnSource::GetDisplayText(VString& out, SheetArea& area, TableLink& link,
                                       VPane* pane, int32_t record,
                                       const CellAttributes& attributes) {
  // Emptied first, so that a record without an element leaves empty text rather than the caller's
  // old text.
  out.SetEmpty(false);
  std::unique_ptr<VValue> value(NewRecordValue(area, link, pane, record));
  if (value) DisplayTextOf(out, area, attributes, *value);
}

int32_t FieldColumnSource::MeasureWidth(SheetArea& area, TableLink& link, VPane* pane,
                                        int32_t record, VGraphicsPort& port,
                                        const CellAttributes& attributes) {
  const int32_t kind = GetHostKind();
  VUniStr255 sample;
  // For these kinds no record is fetched, so each record of the column measures the same.
  if (SampleText(kind, sample)) {
    // The port measures with its current font, so the cell's font has to be set before the sample
    // is measured.
    attributes.ApplyFontToPort(area, port, true, CellAttributes::kSignPlus, false);
    int32_t width = 0;
    int32_t height = 0;
    port.MeasureTextBlock(sample, &width, &height);
    return width + kSampleMargin;
  }
  if (!IsMeasuredByValue(kind)) return 0;
  std::unique_ptr<VValue> value(NewRecordValue(area, link, pane, record));
  return value ? MeasureValue(area, port, attributes, *value) : 0;
}

void FieldColumnSource::DrawCell(SheetArea& area, TableLink& link, VPane* pane, int32_t column,
                                 int32_t row, int32_t record, VGraphicsPort& port,
                                 const CellAttributes& attributes, const VRectShape& rect,
                                 bool showReferences) {
  // Showing references needs no field value, so this branch returns before anything is fetched.
  if (showReferences) {
    DrawReference(area, port, attributes, rect, column, row, record);
    return;
  }
  std::unique_ptr<VValue> value(NewRecordValue(area, link, pane, record));
  if (value) DrawValue(area, port, attributes, rect, column, row, *value);
}

void FieldColumnSource::SetValue(VValue* value, int32_t record, TableLink& link) {
  // Takes ownership of the value on every path, and null is written as a VNull.
  std::unique_ptr<VValue> owned(value ? value : new VNull);
  // The host gets only the table and the field; record serves just the cached element below.
  // IsReadOnly is where this class moves the host to a record.
  if (!VHostBridge::WriteField(*owned, table_, field_, false)) {
    // The host kept its value: the cache must not show ours, so the next
    // draw fetches the record again.
    link.SetRecount();
    return;
  }
  // Comes only after the host accepted the value, and before the value is freed.
  link.UpdateCachedElement(record, resultIndex_, *owned, IsTime());
  owned.reset();
  VHostBridge::Service2(table_);
  VHostBridge::TouchField(table_, field_);
}

bool FieldColumnSource::IsReadOnly(int32_t record, TableLink&) {
  // Only fields of the master table can be edited, so a field taken from another table is
  // read-only, as is field 0. These tests need no call to the host and therefore come first.
  if (table_ != masterTable_ || field_ == 0) return true;
  if (IsUneditableKind(VHostBridge::GetFieldKind(table_, field_, false))) return true;
  // The queries below name a table but no record, so the host has to be moved to the record before
  // them. Asking whether a cell is read-only thus changes the table's current record.
  VHostBridge::GotoSelectedRecord(table_, record, kGotoPlain, kGotoPlain);
  if (VHostBridge::TableQuery40(table_)) return true;
  if (!VHostBridge::TableQuery533(table_)) return true;
  if (!VHostBridge::IsFieldFlag400Set(table_, field_, false)) return true;
  // With flag 800 clear the field can be edited only in a record the host is making: record number
  // -3 answers false here, record number 12 answers true.
  return !VHostBridge::IsFieldFlag800Set(table_, field_, false) &&
         VHostBridge::GetRecordNumber(table_) != kNewRecordNumber;
}

// --- The link ----------------------------------------------------------------

void FieldColumnSource::Register(TableLink& link) {
  VFieldListRequest& request = link.GetRequest();
  request.AddField(table_, field_);
  // Read after AddField, so it is the field's position counted from 1: a field added to a request
  // of two gets 3. The order in which sources register therefore decides their indexes.
  resultIndex_ = request.GetCount();
}

// Counts the master table's selection even when the field belongs to another table.
int32_t FieldColumnSource::GetCount() { return VHostBridge::CountSelectedRecords(masterTable_); }

// --- Aggregates --------------------------------------------------------------

bool FieldColumnSource::IsNumericField() {
  const int32_t kind = GetHostKind();
  // Dates, times and booleans are left out, so RangeOf refuses to aggregate them.
  return kind == kHostRealKind || kind == kHostShortKind || kind == kHostLongKind;
}

FieldColumnSource::Range FieldColumnSource::RangeOf(SheetArea& area, int32_t first,
                                                    int32_t last) {
  TableLink* link = area.GetTableLink();
  // The tests that need the host stand last, so a missing link or a backwards range is refused
  // without asking it. With 10 selected records, 0 to 3 and 4 to 11 are both refused.
  if (!link || first < 1 || first > last || !IsNumericField() || last > GetCount()) {
    return Range::kRefused;
  }
  // The host's own aggregate is given no range, so it fits only when the field is in the link's
  // table and every row is wanted. With 10 rows, 1 to 10 qualifies, while 2 to 10 is fetched.
  const bool whole = table_ == link->GetTable() && first == 1 && last == link->GetRowCount();
  return whole ? Range::kWholeLink : Range::kPart;
}

ColumnSource::NumberWalk FieldColumnSource::Fetched(int16_t linkTable, int32_t first,
                                                    int32_t last) {
  // Nothing is sent until the walk is called, and each call sends a new request. The walk holds a
  // pointer to this source and must not outlive it.
  return [this, linkTable, first, last](const NumberTake& take) {
    VFieldListRequest request(linkTable);
    request.AddField(table_, field_);
    // Both ends are included, so records 2 to 4 make 3.
    const int32_t count = last - first + 1;
    const VMemoryHandle results = request.Send(first, count);
    if (!results) return false;
    int16_t kind = 0;
    uint8_t array[VHostValue::kArrayRecordSize];
    // This request holds a single field, so its result is number 1 whatever resultIndex_ is.
    VFieldListRequest::GetResult(results, 1, &kind, array);
    // The walk has to finish before the results are freed. Its answer is kept in a variable so
    // that they are freed whether it succeeded or not.
    const bool walked = WalkNumbers(array, 1, count, take);
    VFieldListRequest::FreeResults(results);
    return walked;
  };
}

bool FieldColumnSource::Aggregate(SheetArea& area, VHostBridge::FieldQueryCode code,
                                  bool (*of)(const NumberWalk&, double&), double& out,
                                  int32_t first, int32_t last) {
  // A refused range leaves out as it was.
  switch (RangeOf(area, first, last)) {
    case Range::kRefused: return false;
    case Range::kWholeLink:
      // The host computes it over the whole selection without sending it.
      out = VHostBridge::FieldQuery510(table_, field_, code);
      return true;
    case Range::kPart: break;
  }
  // The link cannot be null here, since RangeOf refuses an area without one.
  return of(Fetched(area.GetTableLink()->GetTable(), first, last), out);
}

bool FieldColumnSource::AppendNumbers(SheetArea& area, VRealArray& values, int32_t first,
                                      int32_t last) {
  // A whole range has no shortcut here: the single values are wanted, so they are fetched in
  // either case.
  if (RangeOf(area, first, last) == Range::kRefused) return false;
  return AppendOf(Fetched(area.GetTableLink()->GetTable(), first, last), values);
}

// Sum, Min and Max each pair a host query code with the walk that computes the same thing, so that
// whole and partial ranges agree.
bool FieldColumnSource::Sum(SheetArea& area, double& out, int32_t first, int32_t last) {
  return Aggregate(area, VHostBridge::kFieldSumCode, SumOf, out, first, last);
}

bool FieldColumnSource::Min(SheetArea& area, double& out, int32_t first, int32_t last) {
  return Aggregate(area, VHostBridge::kFieldMinimumCode, MinOf, out, first, last);
}

bool FieldColumnSource::Max(SheetArea& area, double& out, int32_t first, int32_t last) {
  return Aggregate(area, VHostBridge::kFieldMaximumCode, MaxOf, out, first, last);
}

// --- Kinds and names ---------------------------------------------------------

int32_t FieldColumnSource::GetHostKind() {
  // Asked anew on every call, unlike the time flag, which keeps the answer TakeTimeFromHost got.
  return VHostBridge::GetFieldKind(table_, field_, false);
}

int32_t FieldColumnSource::GetElementKind() {
  return VHostBridge::ValueKindFromHostKind(GetHostKind());
}

int32_t FieldColumnSource::GetArrayKind() { return ArrayKindOfElementKind(GetElementKind()); }

bool FieldColumnSource::HasComparableValues(bool askHost) {
  // The base class decides first, so the host is asked only if that succeeded and askHost allows
  // it.
  if (!ColumnSource::HasComparableValues(askHost)) return false;
  return !askHost || VHostBridge::IsFieldListed(table_, field_, true);
}

void FieldColumnSource::GetReferenceText(VString& out) {
  out.SetEmpty(false);
  // Copies, because the mapping writes the shown numbers back through the pointers while the
  // members must keep the numbers used in host calls. If the mapping fails the text stays empty.
  int16_t table = table_;
  int16_t field = field_;
  // The user knows the field by the host's shown numbers.
  if (VHostBridge::MapFieldNumbers(&table, &field))
    VHostBridge::GetFieldDisplayName(out, table, field, true);
}

// --- Record and copies -------------------------------------------------------

ColumnSource* FieldColumnSource::Clone() const {
  // The result index goes along so that the copy writes the same record;
  // a link gives it a new one when the copy registers.
  auto* clone = new FieldColumnSource(GetColumn(), masterTable_, table_, field_, resultIndex_);
  clone->TakeTimeFromHost();
  return clone;
}

// The order and widths have to match Read, which starts after the tag. The time flag is not
// stored.
int32_t FieldColumnSource::WriteRecord(VStream& stream) {
  stream.PutLong(kRecordTag);
  stream.PutShort(kRecordVersion);
  stream.PutLong(GetColumn());
  stream.PutShort(masterTable_);
  stream.PutShort(table_);
  stream.PutShort(field_);
  stream.PutShort(resultIndex_);
  return stream.GetStatus();
}

FieldColumnSource* FieldColumnSource::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  // Checked before the version is compared, so that a cut stream answers null instead of raising
  // the version error.
  if (stream.GetStatus() != kStreamOK) return nullptr;
  if (version > kRecordVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  const int32_t column = stream.GetLong();
  const int16_t masterTable = stream.GetShort();
  const int16_t table = stream.GetShort();
  const int16_t field = stream.GetShort();
  const int16_t resultIndex = stream.GetShort();
  // One check covers all five fields and stands before the allocation, so a cut record leaves
  // nothing to free.
  if (stream.GetStatus() != kStreamOK) return nullptr;
  auto* source = new FieldColumnSource(column, masterTable, table, field, resultIndex);
  source->TakeTimeFromHost();
  return source;
}

// --- Watching ----------------------------------------------------------------

void FieldColumnSource::OnHostChange(CellArea& area) {
  auto* sheet = dynamic_cast<SheetArea*>(&area);
  // An area that is not a sheet has no link to refresh.
  if (!sheet) return;
  TableLink* link = sheet->GetTableLink();
  if (!link) return;
  // Set before the notification, so that whatever it triggers already finds the recount requested.
  link->SetRecount();
  sheet->NotifyLinkedColumnsChanged(GetColumn(), GetColumn());
}

// The watch is known by its id together with this source's token, and StopWatching has to pass the
// same pair to end it.
void FieldColumnSource::StartWatching(uint32_t watchId, uint32_t callBack) {
  VHostBridge::WatchField(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                          table_, field_);
}

void FieldColumnSource::StopWatching(uint32_t watchId) {
  VHostBridge::StopWatching(watchId, GetWatchToken());
}

// The link's request still counts this field, and the indexes of fields added after it depend on
// that, so the link is told that its fields changed.
void FieldColumnSource::LeftLink(TableLink& link) { link.SetFieldsChanged(); }
