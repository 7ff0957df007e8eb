/*
 * Shows and edits a host field through its table and field numbers alone; each read asks the host
 * anew and no value is kept here. Number and text reads take a new value from ReadHostValue, copy
 * from it and delete it. The stream form stores the table number, then the field number, and the
 * reading constructor depends on that order.
 */
#include "cells/FieldContent.h"

#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VNull.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"

namespace {

// The record number the host gives a record that may be written although
// the field's attributes do not say so.
constexpr int32_t kWritableRecord = -3;

bool IsNumberKind(int32_t hostKind) {
  return hostKind == kHostRealKind || hostKind == kHostShortKind || hostKind == kHostLongKind;
}

}  // namespace

FieldContent::FieldContent(int32_t column, int32_t row, int16_t table, int16_t field)
    : ReferenceContent(column, row), table_(table), field_(field) {}

FieldContent::FieldContent(int32_t column, int32_t row, VStream& stream)
    : ReferenceContent(column, row) {
  ReadVersion(stream);
  table_ = stream.GetShort();
  field_ = stream.GetShort();
}

void FieldContent::WriteContent(VStream& stream) {
  WriteHeader(stream, kFieldTag);
  stream << table_;
  stream << field_;
}

VValue* FieldContent::ReadHostValue() { return VHostBridge::NewValueFromField(table_, field_, false); }

// The tests go from table to field and the first that decides ends them. With the 400 flag set and
// the 800 flag clear, entry is allowed only while the table's record number is -3.
bool FieldContent::IsReadOnly() {
  if (VHostBridge::TableQuery40(table_)) return true;
  if (!VHostBridge::TableQuery533(table_)) return true;
  if (!VHostBridge::IsFieldFlag400Set(table_, field_, false)) return true;
  if (VHostBridge::IsFieldFlag800Set(table_, field_, false)) return false;
  return VHostBridge::GetRecordNumber(table_) != kWritableRecord;
}

VValueKind FieldContent::GetValueKind(CellArea&, int32_t, int32_t) {
  const int32_t hostKind = VHostBridge::GetFieldKind(table_, field_, false);
  return static_cast<VValueKind>(VHostBridge::ValueKindFromHostKind(hostKind));
}

bool FieldContent::GetNumber(double& out, CellArea&, int32_t, int32_t) {
  // Asking the kind first means a field of another kind returns false without its value being
  // fetched, and out keeps what it held.
  if (!IsNumberKind(VHostBridge::GetFieldKind(table_, field_, false))) return false;
  VValue* value = ReadHostValue();
  if (!value) return false;
  out = value->GetReal();
  delete value;
  return true;
}

bool FieldContent::GetText(VString& out, CellArea&, int32_t, int32_t) {
  VValue* value = ReadHostValue();
  if (!value) return false;
  out.AssignFrom(*value);
  delete value;
  return true;
}

bool FieldContent::SetValue(VValue* value) {
  VNull none;
  // A null value is written as VNull, so emptying the cell still reaches the host. The caller's
  // value is not deleted here.
  VValue& written = value ? *value : none;
  const bool done = VHostBridge::WriteField(written, table_, field_, false);
  // Runs after a failed write too; the result still tells only how WriteField went.
  VHostBridge::TouchField(table_, field_);
  return done;
}

VString* FieldContent::NewReferenceText(bool mapNumbers) {
  // The mapping changes the numbers in place, so it works on copies and the content goes on
  // pointing at its own field.
  int16_t table = table_;
  int16_t field = field_;
  if (mapNumbers) VHostBridge::MapFieldNumbers(&table, &field);
  auto* text = new VUniStr63();
  VHostBridge::GetFieldDisplayName(*text, table, field, false);
  return text;
}

void FieldContent::StartWatching(uint32_t watchId, uint32_t callBack) {
  VHostBridge::WatchField(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                          table_, field_);
}

void FieldContent::StopWatching(uint32_t watchId) {
  VHostBridge::StopWatching(watchId, GetWatchToken());
}
