/*
 * Asks the host once to resolve a name, and keeps a private copy of the record and element index
 * it answers with, so the host's handle can be disposed of before Resolve returns. Table and field
 * references are written straight into the same record without a call. The kind is therefore read
 * from the record's contents when asked for, not stored beside it. ToHandle writes the layout that
 * Resolve reads: the record, then the index at byte 36.
 */
#include "host/VHostVariableRef.h"

#include <cstring>
#include <string>

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

namespace {

// Fields of the host's record that the plug-in reads.
constexpr int32_t kVariableFlag = 0;
constexpr int32_t kFieldNumber = 2;
constexpr int32_t kTableNumber = 4;

// The reference text at 10 never runs past 80 characters.
constexpr int32_t kReferenceTextMax = 80;
// Appends what fits of the bytes to the counted text (room for max).
void AppendBytes(uint8_t* text, const void* bytes, int32_t count, int32_t max) {
  // The count byte is both the length so far and the place to append, so the pieces must be added
  // in order. With 78 characters present and a max of 80, "{12}" is cut to "{1".
  const int32_t room = max - text[0];
  if (room <= 0 || count <= 0) return;
  const int32_t taken = count < room ? count : room;
  std::memcpy(text + 1 + text[0], bytes, static_cast<size_t>(taken));
  text[0] = static_cast<uint8_t>(text[0] + taken);
}

}  // namespace

VHostVariableRef::VHostVariableRef() { std::memset(record_, 0, sizeof record_); }

VHostVariableRef::VHostVariableRef(const VHostVariableRef& other) : VSingleValue() {
  std::memcpy(record_, other.record_, sizeof record_);
  index_ = other.index_;
}

VHostVariableRef& VHostVariableRef::operator=(const VHostVariableRef& other) {
  std::memcpy(record_, other.record_, sizeof record_);
  index_ = other.index_;
  return *this;
}

VHostVariableRef::VHostVariableRef(VString& name, int32_t index, int32_t scope)
    : VHostVariableRef() {
  Resolve(name, index, scope);
}

VHostVariableRef::VHostVariableRef(const uint8_t* name, int32_t index, int32_t scope)
    : VHostVariableRef() {
  // A null name skips the conversion, but the host is still asked.
  VUniStr31 text;
  if (name) text.SetFromMacPascal(name);
  Resolve(text, index, scope);
}

VHostVariableRef::VHostVariableRef(int16_t table) : VHostVariableRef() {
  VHostValue::SetI16(record_, kTableNumber, table);
}

VHostVariableRef::VHostVariableRef(int16_t table, int16_t field) : VHostVariableRef(table) {
  VHostValue::SetI16(record_, kFieldNumber, field);
}

void VHostVariableRef::Resolve(VString& name, int32_t index, int32_t scope) {
  uint8_t text[kReferenceTextMax + 1] = {};
  if (scope == kInterprocessScope) AppendBytes(text, &kMacInterprocessMark, 1, kReferenceTextMax);
  uint8_t mac[kReferenceTextMax];
  AppendBytes(text, mac, name.GetChars8(mac, kReferenceTextMax, kMacCharset), kReferenceTextMax);
  // Index 0 names an element too; a negative index means the variable itself and adds no braces.
  if (index >= 0) {
    std::string element = "{";
    element += std::to_string(index);
    element += '}';
    AppendBytes(text, element.data(), static_cast<int32_t>(element.size()), kReferenceTextMax);
  }

  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, 0);
  // Zeroed beforehand, so that a 0 here after the call can be read as no answer.
  block.SetU32(VHostCallBlock::kHandle, 0);
  block.SetPascal(VHostCallBlock::kText, text + 1, text[0], kReferenceTextMax);
  VHostBridge::Call(kResolveVariableSelector, &block);

  // The old reference goes before any of the early returns below, so a failed lookup can't leave
  // the previous variable in place.
  Clear();
  // A failed call leaves 266 undefined: nothing there is the host's handle.
  if (block.Failed()) return;
  const ToolboxHandle answer = block.GetU32(VHostCallBlock::kHandle);
  if (answer == 0) return;
  // An answer too short for the record and its index is no reference.
  if (tbport::GetHandleSize(answer) >= kHandleSize) {
    const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(answer));
    if (bytes) {
      std::memcpy(record_, bytes, sizeof record_);
      index_ = VHostValue::GetI16(bytes, kRecordSize);
    }
    tbport::HUnlock(answer);
  }
  // Done for an answer that was too short as well, since the handle is this side's to free once
  // the call succeeds.
  tbport::DisposeHandle(answer);
}

void VHostVariableRef::Clear() {
  std::memset(record_, 0, sizeof record_);
  index_ = 0;
}

ToolboxHandle VHostVariableRef::ToHandle() const {
  const ToolboxHandle handle = tbport::NewHandle(kHandleSize);
  if (handle == 0) return 0;
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  if (bytes) {
    std::memcpy(bytes, record_, sizeof record_);
    VHostValue::SetI16(bytes, kRecordSize, index_);
  }
  tbport::HUnlock(handle);
  return handle;
}

int32_t VHostVariableRef::GetReferenceKind() const {
  // The flag is tested first because a variable's record belongs to the host, and its bytes at 2
  // and 4 need not be table and field numbers. Without the flag a table number is required: table
  // 0 with field 2 is no reference, table 5 with field 0 is the table.
  if (record_[kVariableFlag] != 0) return kVariableReference;
  if (GetTable() == 0) return kNoReference;
  return GetField() != 0 ? kFieldReference : kTableReference;
}

int16_t VHostVariableRef::GetTable() const { return VHostValue::GetI16(record_, kTableNumber); }

int16_t VHostVariableRef::GetField() const { return VHostValue::GetI16(record_, kFieldNumber); }

VValue* VHostVariableRef::Clone() { return new VHostVariableRef(*this); }

int32_t VHostVariableRef::Compare(VValue&, bool, int32_t) { return kNotComparable; }
