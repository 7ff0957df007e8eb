/*
 * Shows a host array variable as a linked column, where record n reads and writes element n.
 * Reads, writes, drawing and aggregates go through Resolve, which asks the host for the variable
 * once and caches the array's kind, count, data handle and text length until OnHostChange drops
 * them. Single cells then take ElementOf to a new value object, while GetNumber and the aggregates
 * walk a stack-built array record through Numbers. The element data belongs to the host, so the
 * cached handle must not be used after a host change.
 */
#include "sheet/ArrayColumnSource.h"

#include <memory>

#include "cells/HostLanguageNames.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

namespace {

// Written by WriteRecord and the highest version Read accepts; raise it when the record's layout
// changes.
constexpr int16_t kRecordVersion = 1;
constexpr int32_t kSharedScope = 2;
// The host's name of the interprocess prefix.
constexpr int32_t kInterprocessPrefixName = 39;
// The kinds a row of a two-dimensional array may have.
constexpr int32_t kFirstRowKind = kHostTwoDimensionalKind;
constexpr int32_t kLastRowKind = kHostBooleanArrayKind;

// The characters an element of a fixed-width text array holds.
int16_t FixedTextLength(uint32_t data) {
  // The size is taken with the bytes because the width is worked out from both. A block that
  // cannot be locked, or a width below 1, gives length 0.
  const auto handle = static_cast<ToolboxHandle>(data);
  const int32_t size = tbport::GetHandleSize(handle);
  const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(handle));
  if (bytes == nullptr) return 0;
  const int16_t width = VHostValue::FixedTextWidth(bytes, size);
  tbport::HUnlock(handle);
  return width < 1 ? int16_t{0} : static_cast<int16_t>(VHostValue::FixedTextMaxChars(width));
}

// Replaces the picture of element index: the old picture is freed, a value
// that is no picture leaves the element empty.
void WritePictureElement(uint32_t data, int32_t index, VValue& value) {
  const auto handle = static_cast<ToolboxHandle>(data);
  // Computed in 64 bits so that a large index cannot wrap round before the comparison with the
  // handle's size.
  const int64_t at = int64_t{index} * VHostValue::kPictureElementSize + VHostValue::kElementValue;
  if (at + VHostValue::kPictureElementSize > tbport::GetHandleSize(handle)) return;
  auto* picture = dynamic_cast<VPictureData*>(&value);
  // Made after the bounds check, so an early return there has nothing to free. A value of another
  // type gives 0, which marks the element empty.
  const ToolboxHandle replacement =
      picture != nullptr ? VHostBridge::ValueToHandle(*picture, true) : 0;
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  if (bytes == nullptr) {
    // The element was not changed, so nobody else owns the new handle and it has to be freed here.
    if (replacement) tbport::DisposeHandle(replacement);
    return;
  }
  const ToolboxHandle old = VHostValue::GetU32(bytes, static_cast<int32_t>(at));
  VHostValue::SetU32(bytes, static_cast<int32_t>(at), replacement);
  tbport::HUnlock(handle);
  // Freed only after the element holds the replacement, so the array does not point at a disposed
  // picture.
  if (old) tbport::DisposeHandle(old);
}

}  // namespace

// Stores the arguments without asking the host; the array is looked up on first use.
ArrayColumnSource::ArrayColumnSource(int32_t column, VString& name, int32_t scope)
    : ColumnSource(column), scope_(scope) {
  name_.Assign(name);
}

ArrayColumnSource* ArrayColumnSource::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (version > kRecordVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  // These reads must keep the order of WriteRecord: column, 16-bit scope, name. The status is
  // tested once after the last of them, before any object is created.
  const int32_t column = stream.GetLong();
  const int16_t scope = stream.GetShort();
  VUniHandleString name;
  name.ReadFrom(stream, 0);
  if (stream.GetStatus() != kStreamOK) return nullptr;
  return new ArrayColumnSource(column, name, scope);
}

int32_t ArrayColumnSource::WriteRecord(VStream& stream) {
  // The tag goes first because the reader picks the source type by it; Read itself starts at the
  // version.
  stream.PutLong(kRecordTag);
  stream.PutShort(kRecordVersion);
  stream.PutLong(GetColumn());
  // The scope travels in 16 bits, as the readers of stored links expect.
  stream.PutShort(static_cast<int16_t>(scope_));
  VUniHandleString name;
  name.Assign(name_);
  name.WriteTo(stream, 0);
  return stream.GetStatus();
}

ColumnSource* ArrayColumnSource::Clone() const {
  VUniHandleString name;
  // Copies the name as entered, with its braces, so the clone evaluates the index itself. No
  // cached array state is passed on, and the clone resolves separately.
  name.Assign(const_cast<VUniStr31&>(name_));
  return new ArrayColumnSource(GetColumn(), name, scope_);
}

void ArrayColumnSource::Resolve() {
  // A found array is kept until OnHostChange. A failed search leaves the kind unresolved, so the
  // next call tries again.
  if (IsResolved()) return;
  resolvedName_.Assign(name_);
  // Turns "arr{2}" into the name "arr" and index 2; a name without braces gives -1. Both results
  // are stored before the lookup, so StartWatching has a name even when the variable is not found.
  elementIndex_ = VHostBridge::EvaluateBracedExpression(resolvedName_, true);
  uint8_t record[VHostValue::kSize] = {};
  if (!VHostBridge::ReadVariable(record, resolvedName_, scope_)) return;

  uint8_t row[VHostValue::kArrayRecordSize] = {};
  const int32_t kind = record[VHostValue::kKind];
  const uint8_t* taken = nullptr;
  // A plain array is taken only without an index. A two-dimensional one needs an index from 1 to
  // its last row, so "arr" and "arr{0}" both stay unresolved for it.
  if (VHostBridge::IsArrayKind(kind) && elementIndex_ == -1) {
    taken = record;
  } else if (kind == kHostTwoDimensionalKind && elementIndex_ >= 1 &&
             elementIndex_ <= VHostValue::GetI32(record, VHostValue::kLastElement)) {
    // The row table holds an array record per row from row 0 on.
    const auto table = static_cast<ToolboxHandle>(VHostValue::GetU32(record, VHostValue::kArrayHandle));
    // Row 0 fills the first slot, so row 2 starts at twice the record size. The end of the slot is
    // checked against the table's real size, not just the row count.
    const int64_t at = int64_t{elementIndex_} * VHostValue::kArrayRecordSize;
    if (table && at + VHostValue::kArrayRecordSize <= tbport::GetHandleSize(table)) {
      if (const auto* rows = static_cast<const uint8_t*>(tbport::HLock(table))) {
        // Copied out while the table is locked, because the fields are read after it is unlocked.
        std::copy(rows + at, rows + at + VHostValue::kArrayRecordSize, row);
        tbport::HUnlock(table);
        if (row[VHostValue::kKind] >= kFirstRowKind && row[VHostValue::kKind] <= kLastRowKind) {
          taken = row;
        }
      }
    }
  }
  if (taken == nullptr) return;
  arrayKind_ = taken[VHostValue::kKind];
  elementCount_ = VHostValue::GetI32(taken, VHostValue::kLastElement);
  elementData_ = VHostValue::GetU32(taken, VHostValue::kArrayHandle);
  // Must follow the kind and data assignments, since it depends on both.
  elementLength_ = arrayKind_ == kHostFixedTextArrayKind ? FixedTextLength(elementData_) : 0;
}

// Copies the cached fields but shares the data handle, so a write through the record reaches the
// host's own array.
void ArrayColumnSource::MakeArrayRecord(uint8_t* record) const {
  record[VHostValue::kKind] = static_cast<uint8_t>(arrayKind_);
  VHostValue::SetI32(record, VHostValue::kLastElement, elementCount_);
  VHostValue::SetU32(record, VHostValue::kArrayHandle, elementData_);
}

bool ArrayColumnSource::ElementOf(int32_t record, LinkElement& out) {
  Resolve();
  // Records count from 1: with three elements, 1 to 3 pass and 0 and 4 fail. On failure the
  // caller's element is left untouched.
  if (!IsResolved() || record < 1 || record > elementCount_) return false;
  out.kind = static_cast<int16_t>(arrayKind_);
  out.count = elementCount_;
  out.data = elementData_;
  out.index = record;
  out.elementLength = elementLength_;
  return true;
}

VValue* ArrayColumnSource::GetValue(SheetArea&, int32_t record, TableLink&) {
  LinkElement element;
  // The caller gets an object to delete in this case too, not a null pointer.
  if (!ElementOf(record, element)) return new VNull();
  return NewElementValue(element, IsTime());
}

bool ArrayColumnSource::GetNumber(double& out, int32_t record, TableLink&) {
  // Walks a range of one record, so a record outside the array fails just as an aggregate over it
  // would.
  return Numbers(record, record)([&](bool, double number) { out = number; });
}

void ArrayColumnSource::SetValue(VValue* value, int32_t record, TableLink&) {
  // Takes ownership before any return, so a rejected write still frees the value. A null pointer
  // is written as a null value.
  std::unique_ptr<VValue> owned(value != nullptr ? value : new VNull());
  LinkElement element;
  if (!ElementOf(record, element)) return;
  uint8_t array[VHostValue::kArrayRecordSize] = {};
  MakeArrayRecord(array);
  // Pictures take their own path because the element holds a handle that must be freed when
  // replaced.
  if (arrayKind_ == kHostPictureArrayKind) {
    WritePictureElement(elementData_, record, *owned);
  } else if (!VHostBridge::SetArrayElementFromValue(array, record, *owned, IsTime())) {
    // The element was not stored, so the host is not told of a change.
    return;
  }
  owned.reset();
  // Uses the name without its index, since the host knows the variable and not the row expression.
  VHostBridge::VariableOperation511(resolvedName_, scope_);
}

int32_t ArrayColumnSource::MeasureWidth(SheetArea& area, TableLink&, VPane*, int32_t record,
                                        VGraphicsPort& port, const CellAttributes& attributes) {
  LinkElement element;
  if (!ElementOf(record, element)) return 0;
  std::unique_ptr<VValue> value(NewElementValue(element, IsTime()));
  return MeasureValue(area, port, attributes, *value);
}

void ArrayColumnSource::DrawCell(SheetArea& area, TableLink&, VPane*, int32_t column, int32_t row,
                                 int32_t record, VGraphicsPort& port,
                                 const CellAttributes& attributes, const VRectShape& rect,
                                 bool showReferences) {
  // Returns before the element is looked up, so the reference can be drawn for an unresolved array
  // too.
  if (showReferences) {
    DrawReference(area, port, attributes, rect, column, row, record);
    return;
  }
  LinkElement element;
  if (!ElementOf(record, element)) return;
  std::unique_ptr<VValue> value(NewElementValue(element, IsTime()));
  DrawValue(area, port, attributes, rect, column, row, *value);
}

void ArrayColumnSource::GetDisplayText(VString& out, SheetArea& area, TableLink&, VPane*,
                                       int32_t record, const CellAttributes& attributes) {
  // Cleared first, so a record without an element yields empty text instead of the caller's old
  // text.
  out.SetEmpty(false);
  LinkElement element;
  if (!ElementOf(record, element)) return;
  std::unique_ptr<VValue> value(NewElementValue(element, IsTime()));
  DisplayTextOf(out, area, attributes, *value);
}

bool ArrayColumnSource::IsReadOnly(int32_t, TableLink&) { return false; }

int32_t ArrayColumnSource::GetCount() {
  Resolve();
  return IsResolved() ? elementCount_ : 0;
}

ColumnSource::NumberWalk ArrayColumnSource::Numbers(int32_t first, int32_t last) {
  // The walk resolves when it is run, not when it is made. It captures this, so it must not
  // outlive the source.
  return [this, first, last](const NumberTake& take) {
    Resolve();
    if (!IsResolved()) return false;
    uint8_t array[VHostValue::kArrayRecordSize] = {};
    MakeArrayRecord(array);
    return WalkNumbers(array, first, last, take);
  };
}

bool ArrayColumnSource::AppendNumbers(SheetArea&, VRealArray& values, int32_t first,
                                      int32_t last) {
  return AppendOf(Numbers(first, last), values);
}

bool ArrayColumnSource::Sum(SheetArea&, double& out, int32_t first, int32_t last) {
  return SumOf(Numbers(first, last), out);
}

bool ArrayColumnSource::Min(SheetArea&, double& out, int32_t first, int32_t last) {
  return MinOf(Numbers(first, last), out);
}

bool ArrayColumnSource::Max(SheetArea&, double& out, int32_t first, int32_t last) {
  return MaxOf(Numbers(first, last), out);
}

int32_t ArrayColumnSource::GetArrayKind() {
  Resolve();
  return VHostBridge::ValueKindFromHostKind(arrayKind_);
}

int32_t ArrayColumnSource::GetHostKind() {
  Resolve();
  // Gives -1 while the source is unresolved.
  return arrayKind_;
}

void ArrayColumnSource::GetReferenceText(VString& out) {
  out.SetEmpty(false);
  if (scope_ == kSharedScope) {
    if (VString* prefix = HostLanguageNames::InterprocessPrefix()) {
      out.Assign(*prefix);
    } else {
      VHostBridge::GetNameByNumber(kInterprocessPrefixName, out);
    }
  }
  // Appends the name as entered, keeping the braces: a shared "arr{1}" reads as the prefix
  // followed by "arr{1}".
  out.Append(name_);
}

void ArrayColumnSource::OnHostChange(CellArea& area) {
  // Forgotten before the sheet is told, so formulas that read the column again resolve the new
  // array. This happens even when the area is no sheet.
  arrayKind_ = kUnresolved;
  elementCount_ = 0;
  elementData_ = 0;
  elementLength_ = 0;
  auto* sheet = dynamic_cast<SheetArea*>(&area);
  if (sheet == nullptr) return;
  if (TableLink* link = sheet->GetTableLink()) link->SetRecount();
  sheet->NotifyLinkedColumnsChanged(GetColumn(), GetColumn());
}

void ArrayColumnSource::StartWatching(uint32_t watchId, uint32_t callBack) {
  // Resolving fills the brace-free name passed below; without it a fresh source would watch an
  // empty name.
  Resolve();
  VHostBridge::WatchVariable(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                             resolvedName_, scope_);
}

void ArrayColumnSource::StopWatching(uint32_t watchId) {
  VHostBridge::StopWatching(watchId, GetWatchToken());
}
