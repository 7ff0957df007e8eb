/*
 * Holds what array, expression and field sources share when host data feeds a sheet column. Host
 * array elements are turned into values, and those are formatted, drawn or measured by common
 * helpers. Aggregates come in two halves: a walk delivers the numbers of a range or refuses it,
 * and SumOf, MinOf, MaxOf and AppendOf each fold the walk they are given. ReadRecord picks the
 * concrete source's reader from a record's tag.
 */
#include "sheet/ColumnSource.h"

#include <memory>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "cells/HostLanguageNames.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"
#include "services/pictures/VPictData.h"
#include "sheet/ArrayColumnSource.h"
#include "sheet/ExpressionColumnSource.h"
#include "sheet/FieldColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

namespace {

// Space around a measured text.
constexpr int32_t kTextMargin = 5;

// The array record the bridge's element getters read, over the element's
// column (its handle stays the column's).
struct ElementArray {
  uint8_t bytes[VHostValue::kArrayRecordSize] = {};
  // Fills in just the kind, the last element and the data handle; the other bytes stay zero. The
  // record borrows the handle and frees nothing.
  explicit ElementArray(const LinkElement& element) {
    bytes[VHostValue::kKind] = static_cast<uint8_t>(element.kind);
    VHostValue::SetI32(bytes, VHostValue::kLastElement, element.count);
    VHostValue::SetU32(bytes, VHostValue::kArrayHandle, element.data);
  }
};

// A copy of the picture element's data, or null when it has none.
VValue* NewPictureElement(const LinkElement& element) {
  const auto handle = static_cast<ToolboxHandle>(element.data);
  // Records count from 1 and index slots directly, so record 3 starts three element sizes in, past
  // slot 0. The 64-bit product cannot overflow for a large index.
  const int64_t at = int64_t{element.index} * VHostValue::kPictureElementSize;
  ToolboxHandle picture = 0;
  {
    const int32_t size = tbport::GetHandleSize(handle);
    // Compares the end of the slot with the handle's real size, so a count larger than the data
    // cannot lead to a read past it.
    if (at + VHostValue::kPictureElementSize > size) return nullptr;
    const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
    if (data == nullptr) return nullptr;
    // The picture handle is copied out while the array is locked; data must not be used after the
    // unlock.
    picture = VHostValue::GetU32(data, static_cast<int32_t>(at) + VHostValue::kElementValue);
    tbport::HUnlock(handle);
  }
  if (!picture) return nullptr;
  const int32_t length = tbport::GetHandleSize(picture);
  const void* bytes = tbport::HLock(picture);
  // Built while the picture is locked, since bytes points into its handle. An empty picture gives
  // null, which NewElementValue turns into a null value.
  VValue* value = bytes != nullptr && length > 0 ? new VPictData(bytes, length) : nullptr;
  if (bytes != nullptr) tbport::HUnlock(picture);
  return value;
}

}  // namespace

int32_t ColumnSource::GetElementKind() { return ElementKindOfArrayKind(GetArrayKind()); }

void ColumnSource::GetReferenceText(VString& out) { out.SetEmpty(false); }

bool ColumnSource::HasComparableValues(bool) {
  switch (GetElementKind()) {
    case kBooleanKind:
    case kShortKind:
    case kLongKind:
    case kRealKind:
    case kTimeKind:
    case kDateKind:
    case kTextKind: return true;
    default: return false;
  }
}

ColumnSource* ColumnSource::ReadRecord(VStream& stream, int32_t tag) {
  switch (tag) {
    case ArrayColumnSource::kRecordTag: return ArrayColumnSource::Read(stream);
    case ExpressionColumnSource::kRecordTag: return ExpressionColumnSource::Read(stream);
    case FieldColumnSource::kRecordTag: return FieldColumnSource::Read(stream);
    // The tag has been read already, so an unknown one returns null with nothing more taken from
    // the stream.
    default: return nullptr;
  }
}

VValue* ColumnSource::NewElementValue(const LinkElement& element, bool time) {
  // Index 0 and anything beyond count give a null value object instead of a null pointer, so
  // callers can use the result without a test.
  if (element.data == 0 || element.index < 1 || element.index > element.count) return new VNull();
  ElementArray array(element);
  VValue* value = nullptr;
  switch (element.kind) {
    case kHostLongArrayKind:
      // Only long integers can stand for times; for the other kinds the time flag has no effect.
      value = time ? static_cast<VValue*>(
                         new VTime(VHostBridge::GetArrayLong(array.bytes, element.index)))
                   : VHostBridge::NewValueFromArrayElement(array.bytes, element.index);
      break;
    case kHostPictureArrayKind: value = NewPictureElement(element); break;
    default: value = VHostBridge::NewValueFromArrayElement(array.bytes, element.index); break;
  }
  return value != nullptr ? value : new VNull();
}

void ColumnSource::DisplayTextOf(VString& out, SheetArea& area, const CellAttributes& attributes,
                                 VValue& value) {
  out.SetEmpty(false);
  // The text is emptied beforehand, so a picture or null value leaves it blank and not with its
  // earlier content.
  if (value.GetKind() == kPictureKind || value.GetKind() == kNullKind) return;
  DisplayFormatter::FormatValue(attributes, area, value, out);
}

void ColumnSource::DrawValue(SheetArea& area, VGraphicsPort& port,
                             const CellAttributes& attributes, const VRectShape& rect,
                             int32_t column, int32_t row, VValue& value) {
  if (value.GetKind() == kNullKind) return;
  area.DrawCellValue(port, value, attributes, column, row, rect, false, true);
}

int32_t ColumnSource::MeasureValue(SheetArea& area, VGraphicsPort& port,
                                   const CellAttributes& attributes, VValue& value) {
  if (value.GetKind() == kPictureKind) {
    auto* picture = dynamic_cast<VPictureData*>(&value);
    // A picture's own width is returned without the text margin.
    return picture != nullptr ? picture->Width() : 0;
  }
  VUniHandleString text;
  DisplayTextOf(text, area, attributes, value);
  if (text.GetLength() == 0) return 0;
  // The font has to be in the port before MeasureTextBlock, which measures with the port's
  // settings. A text 40 wide then gives 45 with the margin.
  attributes.ApplyFontToPortScaled(area, port, false);
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(text, &width, &height);
  return width + kTextMargin;
}

void ColumnSource::DrawReference(SheetArea& area, VGraphicsPort& port,
                                 const CellAttributes& attributes, const VRectShape& rect,
                                 int32_t column, int32_t row, int32_t record) {
  VUniHandleString text;
  GetReferenceText(text);
  VUniHandleString number;
  VLong(record).GetText(number, nullptr);
  // Record 12 is appended as the opening bracket, 12 and the closing bracket. With no names
  // installed the number follows the reference text directly.
  if (HostLanguageNames* names = HostLanguageNames::GetInstalled()) {
    text.Append(names->elementOpening);
    text.Append(number);
    text.Append(names->elementClosing);
  } else {
    text.Append(number);
  }
  area.DrawCellValue(port, text, attributes, column, row, rect, true, true);
}

bool ColumnSource::WalkNumbers(uint8_t* array, int32_t first, int32_t last,
                               const NumberTake& take) {
  const int32_t kind = array[VHostValue::kKind];
  if (kind != kHostRealArrayKind && kind != kHostShortArrayKind && kind != kHostLongArrayKind) {
    return false;
  }
  // Checked before the first take, so a refused range delivers no numbers at all. With 10
  // elements, 3 to 10 is accepted, while 0 to 5, 4 to 3 and 5 to 11 are refused.
  if (first < 1 || first > last || last > VHostValue::GetI32(array, VHostValue::kLastElement)) {
    return false;
  }
  for (int32_t index = first; index <= last; ++index) {
    take(index == first, VHostBridge::GetArrayReal(array, index));
  }
  return true;
}

bool ColumnSource::SumOf(const NumberWalk& walk, double& out) {
  double sum = 0;
  // Summed into a local, so out keeps its value when the walk is refused.
  if (!walk([&](bool, double number) { sum += number; })) return false;
  out = sum;
  return true;
}

bool ColumnSource::MinOf(const NumberWalk& walk, double& out) {
  double kept = 0;
  // A later number replaces the kept one unless it is greater or equal.
  if (!walk([&](bool start, double number) {
        // The start flag makes the first number count whatever kept began as: 5, 3, 7 keeps 5,
        // then 3, and ends with 3. The negated test is not the same as number < kept, because a
        // NaN passes it and replaces the kept number.
        if (start || !(number >= kept)) kept = number;
      })) {
    return false;
  }
  out = kept;
  return true;
}

bool ColumnSource::MaxOf(const NumberWalk& walk, double& out) {
  double kept = 0;
  if (!walk([&](bool start, double number) {
        // Without the start flag a run of negatives such as -5, -3 would end at the initial 0 and
        // not at -3.
        if (start || number > kept) kept = number;
      })) {
    return false;
  }
  out = kept;
  return true;
}

bool ColumnSource::AppendOf(const NumberWalk& walk, VRealArray& values) {
  // Numbers are appended one at a time as the walk delivers them, after whatever values already
  // holds.
  return walk([&](bool, double number) { values.AppendFromBuffer(&number, 1); });
}
