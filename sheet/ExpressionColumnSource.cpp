/*
 * Supplies a sheet column whose values a host method computes for a block of records. Evaluate
 * sets up a hidden interprocess array, calls the method with a reference to it, and moves the
 * elements into the block's results; their place there becomes resultIndex_. Drawing, measuring
 * and reading then find their element through the link and that index, and build a value from it.
 * Sums and extremes walk a block of all records instead. While the method runs, depth_ keeps
 * Evaluate from being entered again and DrawCell from drawing values.
 */
#include "sheet/ExpressionColumnSource.h"

#include <cstring>
#include <memory>

#include "cells/OpenAreas.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/collections/PointerList.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "host/VFieldListRequest.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "host/VHostVariableRef.h"
#include "platform/tbport/Memory.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"
#include "sheet/TableLink.h"

namespace {

// Written into each record; Read refuses a higher number, so a change of the layout needs a new
// one here.
constexpr int16_t kRecordVersion = 1;
constexpr int32_t kSharedScope = 2;
// The flags of the hidden variable's writes: made, then emptied.
constexpr uint8_t kCreateVariable = 1;
constexpr uint8_t kEmptyVariable = 0;

// The interprocess array a result type's values come back in.
struct HiddenVariable {
  int32_t kind;
  const char* name;
};

// Some result types share an array: both string kinds use fixed-width texts, and times travel as
// longs. Null means that the type has no array, and Evaluate then marks the column as having no
// results.
const HiddenVariable* HiddenVariableOf(int32_t resultType) {
  static const HiddenVariable texts{kHostFixedTextArrayKind, "__LUMO_XA__"};
  static const HiddenVariable reals{kHostRealArrayKind, "__LUMO_XR__"};
  static const HiddenVariable longTexts{kHostTextArrayKind, "__LUMO_XT__"};
  static const HiddenVariable pictures{kHostPictureArrayKind, "__LUMO_XP__"};
  static const HiddenVariable dates{kHostDateArrayKind, "__LUMO_XD__"};
  static const HiddenVariable flags{kHostBooleanArrayKind, "__LUMO_XB__"};
  static const HiddenVariable shorts{kHostShortArrayKind, "__LUMO_XI__"};
  static const HiddenVariable longs{kHostLongArrayKind, "__LUMO_XL__"};
  switch (resultType) {
    case kHostStringKind:
    case kHostPascalStringKind: return &texts;
    case kHostRealKind: return &reals;
    case kHostTextKind: return &longTexts;
    case kHostFieldPictureKind:
    case kHostPictureKind: return &pictures;
    case kHostDateKind: return &dates;
    case kHostBooleanKind: return &flags;
    case kHostShortKind: return &shorts;
    case kHostLongKind:
    case kHostTimeKind: return &longs;
    default: return nullptr;
  }
}

// Times are left out although they come back in a long array, so a time column gives no numbers to
// GetNumber, Sum, Min or Max.
bool IsNumberType(int32_t resultType) {
  return resultType == kHostRealKind || resultType == kHostShortKind ||
         resultType == kHostLongKind;
}

// Raises the counter for the life of the object, whatever ends the call.
class Raised {
 public:
  // A null counter is allowed and ignored; Evaluate passes one for an area without a window.
  explicit Raised(int32_t* counter) : counter_(counter) {
    if (counter_ != nullptr) ++*counter_;
  }
  ~Raised() {
    if (counter_ != nullptr) --*counter_;
  }
  // A copy would lower the counter a second time for a single raise.
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  int32_t* counter_;
};

// The area whose link it is, among the open ones; null when none is.
SheetArea* AreaOfLink(TableLink& link) {
  OpenAreas* areas = OpenAreas::GetRunning();
  if (areas == nullptr) return nullptr;
  // Positions count from 1. Open areas that are not sheet areas fail the cast and are passed over.
  for (int32_t position = 1; position <= areas->CountAreas(); ++position) {
    auto* area = dynamic_cast<SheetArea*>(areas->GetAreaAt(position));
    if (area != nullptr && area->GetTableLink() == &link) return area;
  }
  return nullptr;
}

// Moves the variable's elements into a handle of their own, which the
// caller gets; the variable keeps its element 0 and no handles of the
// elements. 0 when there is nothing to take.
ToolboxHandle TakeElements(uint8_t* record) {
  const auto data = static_cast<ToolboxHandle>(VHostValue::GetU32(record, VHostValue::kArrayHandle));
  const int32_t size = tbport::GetHandleSize(data);
  if (!data || size <= 0) return 0;
  const ToolboxHandle copy = tbport::NewHandle(size);
  if (!copy) return 0;
  // Both handles stay locked while their raw pointers are in use, since an unlocked block may
  // move.
  auto* from = static_cast<uint8_t*>(tbport::HLock(data));
  auto* to = static_cast<uint8_t*>(tbport::HLock(copy));
  if (from == nullptr || to == nullptr) {
    if (from != nullptr) tbport::HUnlock(data);
    if (to != nullptr) tbport::HUnlock(copy);
    tbport::DisposeHandle(copy);
    return 0;
  }
  // A flat copy: for texts and pictures the bytes are handles, which both blocks hold until the
  // original is cleared below.
  std::memcpy(to, from, static_cast<size_t>(size));
  // The copy holds the element handles now; a fixed-width array keeps its
  // width word.
  const int32_t kept =
      record[VHostValue::kKind] == kHostFixedTextArrayKind ? VHostValue::kWidthWordSize : 0;
  // Without this the variable and the copy would share the element handles, and emptying the
  // variable later would reach those the results now hold.
  if (size > kept) std::memset(from + kept, 0, static_cast<size_t>(size - kept));
  tbport::HUnlock(data);
  tbport::HUnlock(copy);
  return copy;
}

}  // namespace

ExpressionColumnSource::ExpressionColumnSource(int32_t column, int32_t resultType,
                                               VString& methodName)
    : ColumnSource(column), resultType_(resultType), method_(methodName) {}

// Reads the fields in the order WriteRecord puts them, except for the tag, which the caller has to
// have read already. The result index is not part of the record; Register assigns it.
ExpressionColumnSource* ExpressionColumnSource::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (version > kRecordVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  const int32_t column = stream.GetLong();
  const int32_t resultType = stream.GetLong();
  VUniHandleString name;
  name.ReadFrom(stream, 0);
  // One check after all the reads is enough, as nothing has been built from the fields yet; a
  // failed stream gives null.
  if (stream.GetStatus() != kStreamOK) return nullptr;
  return new ExpressionColumnSource(column, resultType, name);
}

int32_t ExpressionColumnSource::WriteRecord(VStream& stream) {
  stream.PutLong(kRecordTag);
  stream.PutShort(kRecordVersion);
  stream.PutLong(GetColumn());
  stream.PutLong(resultType_);
  VUniHandleString name;
  name.Assign(method_.GetName());
  name.WriteTo(stream, 0);
  return stream.GetStatus();
}

// The copy gets column, type and method name but not the result index, so it needs its own
// Register call before it can find results.
ColumnSource* ExpressionColumnSource::Clone() const {
  VUniHandleString name;
  name.Assign(const_cast<VHostMethod&>(method_).GetName());
  return new ExpressionColumnSource(GetColumn(), resultType_, name);
}

void ExpressionColumnSource::Register(TableLink& link) {
  // A first index, given in the link's order; a successful Evaluate replaces it with the place its
  // elements really got.
  resultIndex_ = link.NextExpressionIndex();
}

void ExpressionColumnSource::LeftLink(TableLink& link) { link.SetFieldsChanged(); }

// The block in `temporary` has to outlive the use of `out`, whose data may lie in it. The callers
// therefore declare it before the element and keep both to the end of the method.
bool ExpressionColumnSource::ElementOf(SheetArea& area, TableLink& link, VPane* pane,
                                       int32_t record, LinkElement& out,
                                       std::unique_ptr<RowBlock>& temporary) {
  // Evaluate sets 0 for a result type without an array, so this also covers unsupported types.
  if (resultIndex_ < 1) return false;
  if (!link.GetExpressionElement(area, pane, record, resultIndex_, out, temporary)) return false;
  // The method may leave fewer elements than there are records: with a count of 8, record index 9
  // has no element and 8 is the last that does.
  return out.kind != 0 && out.index >= 1 && out.index <= out.count;
}

// The caller owns the value it gets. A missing element gives a new VNull, so the result can be
// used without a test for null.
VValue* ExpressionColumnSource::GetValue(SheetArea& area, int32_t record, TableLink& link) {
  std::unique_ptr<RowBlock> temporary;
  LinkElement element;
  if (!ElementOf(area, link, nullptr, record, element, temporary)) return new VNull();
  return NewElementValue(element, IsTime());
}

bool ExpressionColumnSource::GetNumber(double& out, int32_t record, TableLink& link) {
  if (!IsNumberType(resultType_)) return false;
  // No area is passed in, yet GetValue needs one, so it is looked up by its link; if that area is
  // not among the open ones there is no number.
  SheetArea* area = AreaOfLink(link);
  if (area == nullptr) return false;
  std::unique_ptr<VValue> value(GetValue(*area, record, link));
  const VValueKind kind = value->GetKind();
  // The declared type does not settle this: the element may be missing, or the method may have
  // left an array of another kind, which Evaluate accepts.
  if (kind != kRealKind && kind != kShortKind && kind != kLongKind) return false;
  out = value->GetReal();
  return true;
}

// The column takes no input, but the value is handed over with the call and has to be deleted
// here.
void ExpressionColumnSource::SetValue(VValue* value, int32_t, TableLink&) { delete value; }

int32_t ExpressionColumnSource::MeasureWidth(SheetArea& area, TableLink& link, VPane* pane,
                                             int32_t record, VGraphicsPort& port,
                                             const CellAttributes& attributes) {
  std::unique_ptr<RowBlock> temporary;
  LinkElement element;
  if (!ElementOf(area, link, pane, record, element, temporary)) return 0;
  std::unique_ptr<VValue> value(NewElementValue(element, IsTime()));
  return MeasureValue(area, port, attributes, *value);
}

void ExpressionColumnSource::DrawCell(SheetArea& area, TableLink& link, VPane* pane,
                                      int32_t column, int32_t row, int32_t record,
                                      VGraphicsPort& port, const CellAttributes& attributes,
                                      const VRectShape& rect, bool showReferences) {
  // References need no results, so they are drawn before the check on the running method.
  if (showReferences) {
    DrawReference(area, port, attributes, rect, column, row, record);
    return;
  }
  // The method is running: its results are not there yet.
  if (depth_ > 0) return;
  std::unique_ptr<RowBlock> temporary;
  LinkElement element;
  if (!ElementOf(area, link, pane, record, element, temporary)) return;
  std::unique_ptr<VValue> value(NewElementValue(element, IsTime()));
  DrawValue(area, port, attributes, rect, column, row, *value);
}

void ExpressionColumnSource::GetDisplayText(VString& out, SheetArea& area, TableLink& link,
                                            VPane* pane, int32_t record,
                                            const CellAttributes& attributes) {
  // Emptied first, so that a record without an element does not keep the text of an earlier call.
  out.SetEmpty(false);
  std::unique_ptr<RowBlock> temporary;
  LinkElement element;
  if (!ElementOf(area, link, pane, record, element, temporary)) return;
  std::unique_ptr<VValue> value(NewElementValue(element, IsTime()));
  DisplayTextOf(out, area, attributes, *value);
}

bool ExpressionColumnSource::IsReadOnly(int32_t, TableLink&) { return true; }

ColumnSource::NumberWalk ExpressionColumnSource::Numbers(SheetArea& area, int32_t first,
                                                        int32_t last) {
  // The returned walk holds this source and the area by reference, so it has to run while both
  // exist; the methods below use it at once. Link, type and index are checked when it runs, not
  // when it is made.
  return [this, &area, first, last](const NumberTake& take) {
    TableLink* link = area.GetTableLink();
    if (link == nullptr || !IsNumberType(resultType_) || resultIndex_ < 1) return false;
    // A block of all the link's records.
    std::unique_ptr<RowBlock> all;
    RowBlock* block = link->GetRowBlock(area, nullptr, 0, all);
    if (block == nullptr) return false;
    int16_t kind = 0;
    uint8_t array[VHostValue::kArrayRecordSize] = {};
    VFieldListRequest::GetResult(block->expressionResults, resultIndex_, &kind, array);
    return WalkNumbers(array, first, last, take);
  };
}

bool ExpressionColumnSource::AppendNumbers(SheetArea& area, VRealArray& values, int32_t first,
                                           int32_t last) {
  // This and the three methods below differ only in what they do with the numbers; which columns
  // count and which records are visited is decided in Numbers.
  return AppendOf(Numbers(area, first, last), values);
}

bool ExpressionColumnSource::Sum(SheetArea& area, double& out, int32_t first, int32_t last) {
  return SumOf(Numbers(area, first, last), out);
}

bool ExpressionColumnSource::Min(SheetArea& area, double& out, int32_t first, int32_t last) {
  return MinOf(Numbers(area, first, last), out);
}

bool ExpressionColumnSource::Max(SheetArea& area, double& out, int32_t first, int32_t last) {
  return MaxOf(Numbers(area, first, last), out);
}

void ExpressionColumnSource::Evaluate(SheetArea& area, VMemoryHandle& results,
                                      int32_t firstRecord, int32_t count) {
  // The method can lead back here, for instance through a redraw. The hidden array is shared by
  // result type, so a nested run would overwrite the one the outer call is waiting for.
  if (depth_ >= 1) return;
  const Raised running(&depth_);
  const HiddenVariable* hidden = HiddenVariableOf(resultType_);
  if (hidden == nullptr) {
    // ElementOf and Numbers take an index below 1 as having no results.
    resultIndex_ = 0;
    return;
  }
  VUniHandleString name;
  name.SetFromCString8(hidden->name, 1);

  uint8_t record[VHostValue::kSize] = {};
  // The kind has to be set before the resizing, which gets nothing but this record to tell it what
  // elements to make.
  record[VHostValue::kKind] = static_cast<uint8_t>(hidden->kind);
  VHostBridge::ResizeArray(record, count);
  if (!VHostBridge::WriteVariable(record, name, kSharedScope, kCreateVariable)) {
    // The host did not take the elements.
    tbport::DisposeHandle(VHostValue::GetU32(record, VHostValue::kArrayHandle));
    // The method is not called and resultIndex_ keeps its earlier value.
    return;
  }

  SheetWindow* window = SheetWindow::Of(area);
  // The host names the area by its window's instance, or by the area
  // itself without one.
  VLong reference(static_cast<int32_t>(window != nullptr ? window->GetInstanceToken()
                                                         : area.GetPaneToken()));
  VLong column(GetColumn());
  VLong type(resultType_);
  VHostVariableRef variable(name, -1, kSharedScope);
  VLong first(firstRecord);
  VLong records(count);
  {
    // Lives in a block of its own, so the window's counter drops as soon as the call returns,
    // before the results are taken, and also if the call throws.
    const Raised calling(window != nullptr ? &window->NestingCounter() : nullptr);
    VHostMethod::Call(method_, &reference, &column, &type, &variable, &first, &records);
  }

  uint8_t answer[VHostValue::kSize] = {};
  // Read afresh, because the method may have resized or replaced the array; the record filled
  // before the call no longer describes it.
  if (!VHostBridge::ReadVariable(answer, name, kSharedScope)) return;
  const int32_t kind = answer[VHostValue::kKind];
  const int32_t last = VHostValue::GetI32(answer, VHostValue::kLastElement);
  // The kind stored with the results is the one found here, not the one asked for, so any array
  // the method leaves is accepted.
  if (VHostBridge::IsArrayKind(kind)) {
    const ToolboxHandle elements = TakeElements(answer);
    if (elements) {
      // From here the results own the elements if the index is above 0; otherwise they are still
      // ours and are disposed of below.
      const int16_t index =
          VFieldListRequest::AppendResult(results, static_cast<int16_t>(kind), last, elements);
      if (index > 0) {
        resultIndex_ = index;
      } else {
        tbport::DisposeHandle(elements);
      }
    }
  }
  // Has to follow TakeElements. It runs even when nothing was taken, so the shared variable does
  // not carry old elements into the next evaluation.
  VHostBridge::ResizeArray(answer, 0);
  VHostBridge::WriteVariable(answer, name, kSharedScope, kEmptyVariable);
}

int32_t ExpressionColumnSource::GetArrayKind() {
  // Goes from the host's kind to the value kind and from that to the array kind, based on the
  // declared result type rather than on what the method last returned.
  return ArrayKindOfElementKind(VHostBridge::ValueKindFromHostKind(resultType_));
}

void ExpressionColumnSource::GetReferenceText(VString& out) {
  out.Assign(method_.GetName());
}

bool ExpressionColumnSource::HasComparableValues(bool) { return false; }
