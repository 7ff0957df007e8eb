/*
 * Supplies a reference cell with a host variable, known by its name and scope. ReadHostValue feeds
 * the drawing and formatting of the base class, while GetNumber and GetText read the raw host
 * record and pick the conversion by its kind. SetValue writes back to the variable, and the watch
 * methods pass the same name and scope to the host. The stream constructor and WriteContent have
 * to agree on the field order.
 */
#include "cells/VariableContent.h"

#include "cells/HostLanguageNames.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VNull.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"

namespace {

// The flag byte of a variable write made from a cell.
constexpr uint8_t kCellWriteFlag = 1;
// The real-to-text format of a host real's text.
constexpr int32_t kRealTextFormat = 3;

}  // namespace

VariableContent::VariableContent(int32_t column, int32_t row, VString& name, int16_t scope)
    : ReferenceContent(column, row), scope_(scope) {
  name_.Assign(name);
}

VariableContent::VariableContent(int32_t column, int32_t row, VStream& stream)
    : ReferenceContent(column, row) {
  ReadVersion(stream);
  // Scope comes before name, as WriteContent puts them; swapping them on one side would misread
  // stored cells.
  scope_ = stream.GetShort();
  name_.ReadFrom(stream, 0);
}

VariableContent::VariableContent(const VariableContent& other)
    : ReferenceContent(other), scope_(other.scope_) {
  // Assign takes a non-const string, hence the cast on the other cell's name.
  name_.Assign(const_cast<VUniStr31&>(other.name_));
}

void VariableContent::WriteContent(VStream& stream) {
  WriteHeader(stream, kVariableTag);
  stream << scope_;
  name_.WriteTo(stream, 0);
}

VValue* VariableContent::ReadHostValue() {
  return VHostBridge::NewValueFromVariable(name_, scope_);
}

VValueKind VariableContent::GetValueKind(CellArea&, int32_t, int32_t) {
  VValue* value = ReadHostValue();
  if (!value) return kNullKind;
  // The kind is taken before the value is deleted, because this method owns what ReadHostValue
  // returned.
  const VValueKind kind = value->GetKind();
  delete value;
  return kind;
}

// Real, short and long variables count as numbers; for other kinds and failed reads the answer is
// false and out keeps its value.
bool VariableContent::GetNumber(double& out, CellArea&, int32_t, int32_t) {
  VHostValue record;
  if (!VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) return false;
  switch (record.Kind()) {
    case kHostRealKind:
      out = VHostValue::GetReal(record.Bytes(), VHostValue::kPayload);
      return true;
    case kHostShortKind:
      // The low half of the 32-bit slot is the integer.
      out = static_cast<int16_t>(VHostValue::GetI32(record.Bytes(), VHostValue::kPayload));
      return true;
    case kHostLongKind:
      out = VHostValue::GetI32(record.Bytes(), VHostValue::kPayload);
      return true;
    default:
      return false;
  }
}

bool VariableContent::GetText(VString& out, CellArea&, int32_t, int32_t) {
  // Clearing first means a failed read or an unhandled kind leaves an empty text, not an old one.
  out.Clear();
  VHostValue record;
  if (!VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) return false;
  const uint8_t* bytes = record.Bytes();
  switch (record.Kind()) {
    case kHostRealKind:
      out.SetFromReal(VHostValue::GetReal(bytes, VHostValue::kPayload), kRealTextFormat, -1);
      break;
    case kHostTextKind:
      VHostBridge::TextFromHostText(out, bytes + VHostValue::kTextLength);
      break;
    case kHostStringKind:
    case kHostPascalStringKind:
    case kHostDateKind:
    case kHostShortKind:
    case kHostLongKind:
    case kHostTimeKind: {
      // The record's own conversion gives these kinds' texts.
      VValue* value = VHostBridge::NewValueFromHost(record.Bytes(), false);
      if (value) out.AssignFrom(*value);
      delete value;
      break;
    }
    default:
      break;
  }
  // An empty text variable also answers false, just like a variable without a text.
  return out.GetLength() > 0;
}

bool VariableContent::SetValue(VValue* value) {
  VNull none;
  VValue& written = value ? *value : none;
  const bool done = VHostBridge::WriteVariableValue(written, name_, scope_, kCellWriteFlag);
  // This call follows a failed write too; the answer was fixed before it and reports the write
  // alone.
  VHostBridge::VariableOperation511(name_, scope_);
  return done;
}

VString* VariableContent::NewReferenceText(bool) {
  auto* text = new VUniStr40();
  VString* prefix = HostLanguageNames::InterprocessPrefix();
  // The prefix is added for interprocess variables and skipped when the language names supply
  // none.
  if (scope_ == kInterprocessScope && prefix) text->Append(*prefix);
  text->Append(name_);
  return text;
}

void VariableContent::StartWatching(uint32_t watchId, uint32_t callBack) {
  VHostBridge::WatchVariable(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(),
                             callBack, name_, scope_);
}

void VariableContent::StopWatching(uint32_t watchId) {
  // Id and token must be those given to WatchVariable, since together they name the watch to end.
  VHostBridge::StopWatching(watchId, GetWatchToken());
}
