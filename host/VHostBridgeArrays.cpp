#include "host/VHostBridge.h"

#include <algorithm>
#include <cstring>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

// The host's arrays are edited in place: the record names the handle, and
// every element sits in it at an offset fixed by the kind. Nothing here
// trusts the record: an element is touched only when the handle holds every
// element up to the record's last one.

namespace {

template <class T>
T Load(const uint8_t* at) {
  T value{};
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void Store(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// Element widths of the fixed-size kinds.
constexpr int32_t kRealElement = 8;
constexpr int32_t kShortElement = 2;
constexpr int32_t kLongElement = 4;
constexpr int32_t kDateElement = 6;
constexpr int32_t kTextElement = 6;     // a text slot: i16 length, handle
constexpr int32_t kPictureElement = 4;  // a handle

// A text slot's handle, after its length.
constexpr int32_t kTextSlotHandle = 2;

// A date element: day, month, year.
constexpr int32_t kDateDay = 0;
constexpr int32_t kDateMonth = 2;
constexpr int32_t kDateYear = 4;

// Fixed-width texts: a width word, then the elements, each a count byte and
// at most width - 1 characters, laid the width rounded up to even apart.
constexpr int32_t kWidthWord = 2;
constexpr int16_t kNewFixedWidth = 80;
constexpr int32_t kCountByteMax = 255;

constexpr int32_t kBitsPerByte = 8;

// Rows of a two-dimensional array count from 1; row 0 is not a user row.
constexpr int32_t kFirstRow = 1;
// Setters on a row leave element 0 alone.
constexpr int32_t kFirstRowElement = 1;

constexpr int32_t kNoRowKind = -1;

// The last element of an array without even element 0.
constexpr int32_t kNoElement = -1;

constexpr int64_t kLargestHandle = INT32_MAX;

int32_t KindOf(const uint8_t* array) { return array[VHostValue::kKind]; }

int32_t LastOf(const uint8_t* array) { return Load<int32_t>(array + VHostValue::kLastElement); }

ToolboxHandle HandleOf(const uint8_t* array) {
  return Load<ToolboxHandle>(array + VHostValue::kArrayHandle);
}

void SetLast(uint8_t* array, int32_t last) { Store(array + VHostValue::kLastElement, last); }

void SetHandle(uint8_t* array, ToolboxHandle handle) {
  Store(array + VHostValue::kArrayHandle, handle);
}

bool IsNumberKind(int32_t kind) {
  return kind == kHostRealArrayKind || kind == kHostShortArrayKind || kind == kHostLongArrayKind;
}

bool IsTextKind(int32_t kind) {
  return kind == kHostTextArrayKind || kind == kHostFixedTextArrayKind;
}

// Kinds whose elements own a handle each.
bool OwnsHandles(int32_t kind) {
  return kind == kHostTextArrayKind || kind == kHostPictureArrayKind;
}

// Where the elements of an array kind sit in its handle.
struct Layout {
  int32_t kind = 0;
  int32_t start = 0;   // offset of element 0
  int32_t stride = 0;  // bytes from one element to the next; 0 for bits
  int32_t width = 0;   // fixed-width texts: the width word

  bool Bits() const { return kind == kHostBooleanArrayKind; }
  int64_t Offset(int32_t index) const { return start + int64_t{stride} * index; }
  /// The handle size that holds elements 0 to last.
  int64_t SizeFor(int32_t last) const {
    if (Bits()) return (int64_t{last} + kBitsPerByte) / kBitsPerByte;
    return Offset(last) + stride;
  }
  /// Most characters a fixed-width element takes.
  int32_t MaxChars() const { return std::min(width - 1, kCountByteMax); }
};

Layout FixedTextLayout(int16_t width) {
  // Odd widths are laid out one byte further apart, as the host does.
  const int32_t stride = (int32_t{width} + 1) & ~1;
  return {kHostFixedTextArrayKind, kWidthWord, stride, width};
}

int16_t WidthOf(ToolboxHandle handle) {
  LockedHostHandle lock(handle);
  return lock.Size() >= kWidthWord ? Load<int16_t>(lock.Data()) : 0;
}

// The layout of a kind the accessors size and move; false for the others,
// and for a fixed-width handle without a usable width word.
bool LayoutOf(int32_t kind, ToolboxHandle handle, Layout& layout) {
  switch (kind) {
    case kHostRealArrayKind: layout = {kind, 0, kRealElement, 0}; return true;
    case kHostShortArrayKind: layout = {kind, 0, kShortElement, 0}; return true;
    case kHostLongArrayKind: layout = {kind, 0, kLongElement, 0}; return true;
    case kHostDateArrayKind: layout = {kind, 0, kDateElement, 0}; return true;
    case kHostTextArrayKind: layout = {kind, 0, kTextElement, 0}; return true;
    case kHostPictureArrayKind: layout = {kind, 0, kPictureElement, 0}; return true;
    case kHostBooleanArrayKind: layout = {kind, 0, 0, 0}; return true;
    case kHostFixedTextArrayKind: {
      const int16_t width = WidthOf(handle);
      if (width < 1) return false;
      layout = FixedTextLayout(width);
      return true;
    }
    default: return false;
  }
}

// The record's layout when its handle holds every element up to its last
// (none when the last is -1, after element 0 was removed).
bool WholeArray(const uint8_t* array, Layout& layout) {
  const ToolboxHandle handle = HandleOf(array);
  if (!handle || LastOf(array) < kNoElement) return false;
  if (!LayoutOf(KindOf(array), handle, layout)) return false;
  return tbport::GetHandleSize(handle) >= layout.SizeFor(LastOf(array));
}

// The index after the record's last element; false when there is none.
bool NextIndex(const uint8_t* array, int32_t& index) {
  const int64_t next = int64_t{LastOf(array)} + 1;
  if (next > INT32_MAX) return false;
  index = static_cast<int32_t>(next);
  return true;
}

bool GetBit(const uint8_t* data, int32_t index) {
  return (data[index / kBitsPerByte] >> (index % kBitsPerByte)) & 1;
}

void SetBit(uint8_t* data, int32_t index, bool flag) {
  const auto mask = static_cast<uint8_t>(1u << (index % kBitsPerByte));
  uint8_t& byte = data[index / kBitsPerByte];
  byte = flag ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// Frees the handles elements first to last own and clears them.
void FreeElementHandles(uint8_t* data, const Layout& layout, int32_t first, int32_t last) {
  const int32_t handleAt = layout.kind == kHostTextArrayKind ? kTextSlotHandle : 0;
  for (int32_t i = first; i <= last; ++i) {
    uint8_t* element = data + layout.Offset(i);
    tbport::DisposeHandle(Load<ToolboxHandle>(element + handleAt));
    std::memset(element, 0, static_cast<size_t>(layout.stride));
  }
}

// Element index of a one-dimensional record, locked while this lives. False
// when the index is outside 0 to the last element or the handle does not
// hold the whole array.
class LockedElement {
 public:
  LockedElement(const uint8_t* array, int32_t index)
      : index_(index),
        whole_(WholeArray(array, layout_) && index >= 0 && index <= LastOf(array)),
        lock_(whole_ ? HandleOf(array) : 0) {}

  explicit operator bool() const { return lock_.Data() != nullptr; }
  int32_t Kind() const { return layout_.kind; }
  const Layout& GetLayout() const { return layout_; }
  uint8_t* Address() const { return lock_.Data() + layout_.Offset(index_); }
  bool Bit() const { return GetBit(lock_.Data(), index_); }
  void SetBit(bool flag) const { ::SetBit(lock_.Data(), index_, flag); }
  /// Bytes of the handle after the element's first one.
  int32_t RoomAfterFirstByte() const {
    return static_cast<int32_t>(lock_.Size() - layout_.Offset(index_) - 1);
  }

 private:
  Layout layout_;
  int32_t index_;
  bool whole_;
  LockedHostHandle lock_;
};

int64_t LoadInteger(const LockedElement& element) {
  switch (element.Kind()) {
    case kHostRealArrayKind: return TruncateRealToInteger(Load<double>(element.Address()));
    case kHostShortArrayKind: return Load<int16_t>(element.Address());
    case kHostLongArrayKind: return Load<int32_t>(element.Address());
    default: return 0;
  }
}

// Integers go into short and long elements cut to their width.
void StoreInteger(const LockedElement& element, int64_t value) {
  switch (element.Kind()) {
    case kHostRealArrayKind: Store(element.Address(), static_cast<double>(value)); return;
    case kHostShortArrayKind: Store(element.Address(), static_cast<int16_t>(value)); return;
    case kHostLongArrayKind: Store(element.Address(), static_cast<int32_t>(value)); return;
    default: return;
  }
}

// A new zero-filled handle of the size; 0 when none can be had.
ToolboxHandle NewZeroedHandle(int64_t size) {
  if (size < 0 || size > kLargestHandle) return 0;
  const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(size));
  if (!handle) return 0;
  LockedHostHandle lock(handle);
  if (lock.Data()) std::memset(lock.Data(), 0, static_cast<size_t>(size));
  return handle;
}

// A record without a handle gets one holding elements 0 to last, all zero.
void MakeArrayHandle(uint8_t* array, int32_t last) {
  Layout layout;
  if (KindOf(array) == kHostFixedTextArrayKind) {
    layout = FixedTextLayout(kNewFixedWidth);
  } else if (!LayoutOf(KindOf(array), 0, layout)) {
    return;
  }
  const ToolboxHandle handle = NewZeroedHandle(layout.SizeFor(last));
  if (!handle) return;
  if (layout.kind == kHostFixedTextArrayKind) {
    LockedHostHandle lock(handle);
    Store(lock.Data(), kNewFixedWidth);
  }
  SetHandle(array, handle);
  SetLast(array, last);
}

// Clears the new elements from first to last.
void ClearElements(ToolboxHandle handle, const Layout& layout, int32_t first, int32_t last) {
  if (first > last) return;
  LockedHostHandle lock(handle);
  if (!lock.Data()) return;
  if (layout.Bits()) {
    // Through the end of the last byte, so that later growth finds zeros.
    const int64_t end = layout.SizeFor(last) * kBitsPerByte;
    for (int64_t i = first; i < end; ++i) SetBit(lock.Data(), static_cast<int32_t>(i), false);
    return;
  }
  std::memset(lock.Data() + layout.Offset(first), 0,
              static_cast<size_t>(layout.SizeFor(last) - layout.Offset(first)));
}

// Runs member on row of a two-dimensional record, the row table locked
// around it. False when the record is not two-dimensional, the row is out
// of range or the table does not hold every row.
template <class Member>
bool WithRow(uint8_t* array, int32_t row, Member&& member) {
  if (KindOf(array) != kHostTwoDimensionalKind) return false;
  const int32_t last = LastOf(array);
  if (row < kFirstRow || row > last) return false;
  const ToolboxHandle table = HandleOf(array);
  const int64_t needed = int64_t{VHostValue::kArrayRecordSize} * (int64_t{last} + 1);
  if (!table || tbport::GetHandleSize(table) < needed) return false;
  LockedHostHandle lock(table);
  if (!lock.Data()) return false;
  member(lock.Data() + int64_t{VHostValue::kArrayRecordSize} * row);
  return true;
}

}  // namespace

double VHostBridge::GetArrayReal(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  if (!element) return 0;
  switch (element.Kind()) {
    case kHostRealArrayKind: return Load<double>(element.Address());
    case kHostShortArrayKind: return Load<int16_t>(element.Address());
    case kHostLongArrayKind: return Load<int32_t>(element.Address());
    default: return 0;
  }
}

int16_t VHostBridge::GetArrayShort(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  if (!element) return 0;
  return static_cast<int16_t>(LoadInteger(element));
}

int32_t VHostBridge::GetArrayLong(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  if (!element) return 0;
  return static_cast<int32_t>(LoadInteger(element));
}

void VHostBridge::SetArrayReal(uint8_t* array, int32_t index, double value) {
  LockedElement element(array, index);
  if (!element || !IsNumberKind(element.Kind())) return;
  if (element.Kind() == kHostRealArrayKind) {
    Store(element.Address(), value);
    return;
  }
  StoreInteger(element, TruncateRealToInteger(value));
}

void VHostBridge::SetArrayShort(uint8_t* array, int32_t index, int16_t value) {
  LockedElement element(array, index);
  if (element) StoreInteger(element, value);
}

void VHostBridge::SetArrayLong(uint8_t* array, int32_t index, int32_t value) {
  LockedElement element(array, index);
  if (element) StoreInteger(element, value);
}

void VHostBridge::GetArrayDate(uint8_t* array, int32_t index, VDateRecord& date) {
  date = VDateRecord{};
  LockedElement element(array, index);
  if (!element || element.Kind() != kHostDateArrayKind) return;
  date.day = Load<int16_t>(element.Address() + kDateDay);
  date.month = Load<int16_t>(element.Address() + kDateMonth);
  date.year = Load<int16_t>(element.Address() + kDateYear);
}

void VHostBridge::SetArrayDate(uint8_t* array, int32_t index, const VDateRecord& date) {
  LockedElement element(array, index);
  if (!element || element.Kind() != kHostDateArrayKind) return;
  Store(element.Address() + kDateDay, date.day);
  Store(element.Address() + kDateMonth, date.month);
  Store(element.Address() + kDateYear, date.year);
}

bool VHostBridge::GetArrayBoolean(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  return element && element.Kind() == kHostBooleanArrayKind && element.Bit();
}

void VHostBridge::SetArrayBoolean(uint8_t* array, int32_t index, bool flag) {
  LockedElement element(array, index);
  if (element && element.Kind() == kHostBooleanArrayKind) element.SetBit(flag);
}

void VHostBridge::GetArrayText(uint8_t* array, int32_t index, VString& out) {
  out.Clear();
  LockedElement element(array, index);
  if (!element) return;
  if (element.Kind() == kHostTextArrayKind) {
    TextFromHostText(out, element.Address());
    return;
  }
  if (element.Kind() != kHostFixedTextArrayKind) return;
  // The count byte may claim more than the handle holds.
  const int32_t count = std::min<int32_t>(element.Address()[0], element.RoomAfterFirstByte());
  out.SetFromChars8(element.Address() + 1, 0, count, kMacCharset);
}

void VHostBridge::SetArrayText(uint8_t* array, int32_t index, VString& text) {
  LockedElement element(array, index);
  if (!element) return;
  if (element.Kind() == kHostTextArrayKind) {
    TextToHostText(text, element.Address());
    return;
  }
  if (element.Kind() != kHostFixedTextArrayKind) return;
  uint8_t chars[kCountByteMax] = {};
  const int32_t count = text.GetChars8(chars, element.GetLayout().MaxChars(), kMacCharset);
  element.Address()[0] = static_cast<uint8_t>(count);
  std::memcpy(element.Address() + 1, chars, static_cast<size_t>(count));
}

void VHostBridge::ResizeArray(uint8_t* array, int32_t last) {
  if (last < 0) return;
  const ToolboxHandle handle = HandleOf(array);
  if (!handle) {
    MakeArrayHandle(array, last);
    return;
  }
  Layout layout;
  if (!WholeArray(array, layout)) return;
  const int32_t oldLast = LastOf(array);
  const int64_t size = layout.SizeFor(last);
  if (size > kLargestHandle) return;

  if (OwnsHandles(layout.kind) && last < oldLast) {
    LockedHostHandle lock(handle);
    if (lock.Data()) FreeElementHandles(lock.Data(), layout, last + 1, oldLast);
  }
  if (!tbport::SetHandleSize(handle, static_cast<int32_t>(size))) return;
  // The new elements start empty, whatever lay beyond the old last one.
  ClearElements(handle, layout, oldLast + 1, last);
  SetLast(array, last);
}

void VHostBridge::AppendArrayReal(uint8_t* array, double value) {
  int32_t index = 0;
  if (!IsNumberKind(KindOf(array)) || !NextIndex(array, index)) return;
  ResizeArray(array, index);
  SetArrayReal(array, index, value);
}

void VHostBridge::AppendArrayLong(uint8_t* array, int32_t value) {
  int32_t index = 0;
  if (!IsNumberKind(KindOf(array)) || !NextIndex(array, index)) return;
  ResizeArray(array, index);
  SetArrayLong(array, index, value);
}

void VHostBridge::AppendArrayShort(uint8_t* array, int16_t value) {
  int32_t index = 0;
  if (!IsNumberKind(KindOf(array)) || !NextIndex(array, index)) return;
  ResizeArray(array, index);
  SetArrayShort(array, index, value);
}

void VHostBridge::AppendArrayText(uint8_t* array, VString& text) {
  int32_t index = 0;
  if (!IsTextKind(KindOf(array)) || !NextIndex(array, index)) return;
  ResizeArray(array, index);
  SetArrayText(array, index, text);
}

void VHostBridge::DeleteArrayElements(uint8_t* array, int32_t first, int32_t count) {
  Layout layout;
  if (!WholeArray(array, layout)) return;
  const int32_t last = LastOf(array);
  if (first < 0 || first > last || count <= 0) return;
  count = std::min(count, last - first + 1);
  const ToolboxHandle handle = HandleOf(array);
  {
    LockedHostHandle lock(handle);
    uint8_t* data = lock.Data();
    if (!data) return;
    if (OwnsHandles(layout.kind)) FreeElementHandles(data, layout, first, first + count - 1);
    if (layout.Bits()) {
      for (int32_t i = first; i + count <= last; ++i) SetBit(data, i, GetBit(data, i + count));
    } else {
      std::memmove(data + layout.Offset(first), data + layout.Offset(first + count),
                   static_cast<size_t>(layout.SizeFor(last) - layout.Offset(first + count)));
    }
  }
  SetLast(array, last - count);
  tbport::SetHandleSize(handle, static_cast<int32_t>(layout.SizeFor(last - count)));
}

int32_t VHostBridge::GetArraySize(const uint8_t* array) { return LastOf(array); }

int16_t VHostBridge::GetArrayCurrent(const uint8_t* array) {
  return Load<int16_t>(array + VHostValue::kCurrentElement);
}

void VHostBridge::SetArrayCurrent(uint8_t* array, int16_t index) {
  Store(array + VHostValue::kCurrentElement, index);
}

int32_t VHostBridge::GetRowElementKind(uint8_t* array) {
  if (KindOf(array) != kHostTwoDimensionalKind) return kNoRowKind;
  const ToolboxHandle table = HandleOf(array);
  if (tbport::GetHandleSize(table) < VHostValue::kArrayRecordSize) return kNoRowKind;
  LockedHostHandle lock(table);
  return lock.Data() ? KindOf(lock.Data()) : kNoRowKind;
}

int32_t VHostBridge::GetRowSize(uint8_t* array, int32_t row) {
  int32_t size = 0;
  WithRow(array, row, [&](uint8_t* record) { size = GetArraySize(record); });
  return size;
}

double VHostBridge::GetRowReal(uint8_t* array, int32_t row, int32_t index) {
  double value = 0;
  WithRow(array, row, [&](uint8_t* record) { value = GetArrayReal(record, index); });
  return value;
}

int16_t VHostBridge::GetRowShort(uint8_t* array, int32_t row, int32_t index) {
  int16_t value = 0;
  WithRow(array, row, [&](uint8_t* record) { value = GetArrayShort(record, index); });
  return value;
}

int32_t VHostBridge::GetRowLong(uint8_t* array, int32_t row, int32_t index) {
  int32_t value = 0;
  WithRow(array, row, [&](uint8_t* record) { value = GetArrayLong(record, index); });
  return value;
}

void VHostBridge::GetRowDate(uint8_t* array, int32_t row, int32_t index, VDateRecord& date) {
  date = VDateRecord{};
  WithRow(array, row, [&](uint8_t* record) { GetArrayDate(record, index, date); });
}

void VHostBridge::GetRowText(uint8_t* array, int32_t row, int32_t index, VString& out) {
  out.Clear();
  WithRow(array, row, [&](uint8_t* record) { GetArrayText(record, index, out); });
}

void VHostBridge::SetRowReal(uint8_t* array, int32_t row, int32_t index, double value) {
  if (index < kFirstRowElement) return;
  WithRow(array, row, [&](uint8_t* record) { SetArrayReal(record, index, value); });
}

void VHostBridge::SetRowShort(uint8_t* array, int32_t row, int32_t index, int16_t value) {
  if (index < kFirstRowElement) return;
  WithRow(array, row, [&](uint8_t* record) { SetArrayShort(record, index, value); });
}

void VHostBridge::SetRowLong(uint8_t* array, int32_t row, int32_t index, int32_t value) {
  if (index < kFirstRowElement) return;
  WithRow(array, row, [&](uint8_t* record) { SetArrayLong(record, index, value); });
}

void VHostBridge::SetRowDate(uint8_t* array, int32_t row, int32_t index,
                             const VDateRecord& date) {
  if (index < kFirstRowElement) return;
  WithRow(array, row, [&](uint8_t* record) { SetArrayDate(record, index, date); });
}

void VHostBridge::SetRowText(uint8_t* array, int32_t row, int32_t index, VString& text) {
  if (index < kFirstRowElement) return;
  WithRow(array, row, [&](uint8_t* record) { SetArrayText(record, index, text); });
}

void VHostBridge::SetRowBoolean(uint8_t* array, int32_t row, int32_t index, bool flag) {
  if (index < kFirstRowElement) return;
  WithRow(array, row, [&](uint8_t* record) { SetArrayBoolean(record, index, flag); });
}

void VHostBridge::ResizeRow(uint8_t* array, int32_t row, int32_t last) {
  WithRow(array, row, [&](uint8_t* record) { ResizeArray(record, last); });
}

VValue* VHostBridge::NewValueFromArrayElement(uint8_t* array, int32_t index) {
  switch (KindOf(array)) {
    case kHostRealArrayKind: return new VReal(GetArrayReal(array, index));
    case kHostShortArrayKind: return new VShort(GetArrayShort(array, index));
    case kHostLongArrayKind: return new VLong(GetArrayLong(array, index));
    case kHostDateArrayKind: {
      VDateRecord date;
      GetArrayDate(array, index, date);
      return new VDate(date);
    }
    case kHostTextArrayKind:
    case kHostFixedTextArrayKind: {
      auto* text = new VUniHandleString();
      GetArrayText(array, index, *text);
      return text;
    }
    case kHostBooleanArrayKind: return new VBoolean(GetArrayBoolean(array, index) ? 1 : 0);
    default: return nullptr;
  }
}
