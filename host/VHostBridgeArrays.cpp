/*
 * Reads, writes, resizes and deletes elements of host arrays directly in their memory handles. A
 * small record holds the kind, the last index and the handle; the kind, plus a stored width for
 * fixed-width texts, gives a layout from which offsets and sizes are computed. Element accessors
 * check and lock through one helper object, and a failed check makes a getter return zero or empty
 * and a setter do nothing. Appending resizes first and then stores through the ordinary setter.
 * Row methods find a row's record inside a locked table and pass it to the one-dimensional
 * methods, so both share the same checks.
 */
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

using Host = VHostValue;

// Fixed-width texts made here get this width.
constexpr int16_t kNewFixedWidth = 80;

// Rows of a two-dimensional array count from 1; row 0 is not a user row.
constexpr int32_t kFirstRow = 1;
// Setters on a row leave element 0 alone.
constexpr int32_t kFirstRowElement = 1;

// Cannot be mistaken for a real kind, since KindOf reads one unsigned byte and gives 0 to 255.
constexpr int32_t kNoRowKind = -1;

// The last element of an array without even element 0.
constexpr int32_t kNoElement = -1;

// Sizes are computed in 64 bits and compared with this before they are narrowed for the memory
// calls.
constexpr int64_t kLargestHandle = INT32_MAX;

int32_t KindOf(const uint8_t* array) { return array[Host::kKind]; }

int32_t LastOf(const uint8_t* array) { return Host::GetI32(array, Host::kLastElement); }

ToolboxHandle HandleOf(const uint8_t* array) { return Host::GetU32(array, Host::kArrayHandle); }

// Changes the record only. The handle must already hold elements 0 to last, or WholeArray will
// refuse the array from then on.
void SetLast(uint8_t* array, int32_t last) { Host::SetI32(array, Host::kLastElement, last); }

void SetHandle(uint8_t* array, ToolboxHandle handle) {
  Host::SetU32(array, Host::kArrayHandle, handle);
}

bool IsNumberKind(int32_t kind) {
  return kind == kHostRealArrayKind || kind == kHostShortArrayKind || kind == kHostLongArrayKind;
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
  // The product is taken in 64 bits, so a large index cannot overflow. Boolean arrays have stride
  // 0, which makes this the start of the handle for every index; their elements are reached by bit
  // number instead.
  int64_t Offset(int32_t index) const { return start + int64_t{stride} * index; }
  /// The handle size that holds elements 0 to last.
  int64_t SizeFor(int32_t last) const {
    // Rounds up to whole bytes: last 7 gives 15 / 8 = 1 byte, last 8 gives 16 / 8 = 2, and last -1
    // gives 7 / 8 = 0.
    if (Bits()) return (int64_t{last} + Host::kBitsPerByte) / Host::kBitsPerByte;
    // For last -1 the stride cancels out and only start remains, so an emptied fixed-width array
    // still keeps its width word.
    return Offset(last) + stride;
  }
  /// Most characters a fixed-width element takes.
  int32_t MaxChars() const { return Host::FixedTextMaxChars(static_cast<int16_t>(width)); }
};

Layout FixedTextLayout(int16_t width) {
  // Element 0 begins after the width word, which is stored once at the front of the handle.
  return {kHostFixedTextArrayKind, Host::kWidthWordSize, Host::FixedTextStride(width), width};
}

int16_t WidthOf(ToolboxHandle handle) {
  LockedHostHandle lock(handle);
  return Host::FixedTextWidth(lock.Data(), lock.Size());
}

// The layout of a kind the accessors size and move; false for the others,
// and for a fixed-width handle without a usable width word.
bool LayoutOf(int32_t kind, ToolboxHandle handle, Layout& layout) {
  switch (kind) {
    case kHostRealArrayKind: layout = {kind, 0, Host::kRealElementSize, 0}; return true;
    case kHostShortArrayKind: layout = {kind, 0, Host::kShortElementSize, 0}; return true;
    case kHostLongArrayKind: layout = {kind, 0, Host::kLongElementSize, 0}; return true;
    case kHostDateArrayKind: layout = {kind, 0, Host::kDateElementSize, 0}; return true;
    case kHostTextArrayKind: layout = {kind, 0, Host::kTextElementSize, 0}; return true;
    case kHostPictureArrayKind: layout = {kind, 0, Host::kPictureElementSize, 0}; return true;
    case kHostBooleanArrayKind: layout = {kind, 0, 0, 0}; return true;
    // The only kind whose layout depends on the handle's contents: the stride comes from the width
    // stored there. The other kinds can be laid out with handle 0, which MakeArrayHandle relies
    // on.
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
  // A last element of -1 is a valid empty array; anything lower is a damaged record.
  if (!handle || LastOf(array) < kNoElement) return false;
  if (!LayoutOf(KindOf(array), handle, layout)) return false;
  // A larger handle is accepted too. DeleteArrayElements can leave one behind when the final
  // shrink does not succeed.
  return tbport::GetHandleSize(handle) >= layout.SizeFor(LastOf(array));
}

// The index after the record's last element; false when there is none.
bool NextIndex(const uint8_t* array, int32_t& index) {
  // Added in 64 bits because INT32_MAX + 1 does not fit the index type. An emptied array with last
  // -1 gets index 0.
  const int64_t next = int64_t{LastOf(array)} + 1;
  if (next > INT32_MAX) return false;
  index = static_cast<int32_t>(next);
  return true;
}

// Frees the handles elements first to last own and clears them.
void FreeElementHandles(uint8_t* data, const Layout& layout, int32_t first, int32_t last) {
  // The two owning kinds keep their handle at different places within the element, so the offset
  // is picked by kind.
  const int32_t handleAt = layout.kind == kHostTextArrayKind ? int32_t{Host::kTextSlotHandle}
                                                              : int32_t{Host::kElementValue};
  for (int32_t i = first; i <= last; ++i) {
    uint8_t* element = data + layout.Offset(i);
    tbport::DisposeHandle(Host::GetU32(element, handleAt));
    // Clearing the slot keeps a disposed handle from being found again, which matters when the
    // array is not shortened afterwards.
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

  // Must be tested before Address, Bit or SetBit are used. After a failed check the lock was given
  // handle 0, and there is no element behind it.
  explicit operator bool() const { return lock_.Data() != nullptr; }
  int32_t Kind() const { return layout_.kind; }
  const Layout& GetLayout() const { return layout_; }
  // For Boolean arrays this is the start of the handle, not the element's byte; use Bit and SetBit
  // there.
  uint8_t* Address() const { return lock_.Data() + layout_.Offset(index_); }
  bool Bit() const { return Host::GetElementBit(lock_.Data(), index_); }
  void SetBit(bool flag) const { Host::SetElementBit(lock_.Data(), index_, flag); }
  /// Bytes of the handle after the element's first one.
  int32_t RoomAfterFirstByte() const {
    // Measured to the end of the whole handle, not of the element. An element at offset 82 in a
    // handle of 164 bytes gives 164 - 82 - 1 = 81.
    return static_cast<int32_t>(lock_.Size() - layout_.Offset(index_) - 1);
  }

 private:
  // The declaration order of these members matters: the check that sets whole_ also fills layout_,
  // so layout_ has to be constructed before it, and lock_ reads whole_ to decide whether to lock.
  Layout layout_;
  int32_t index_;
  bool whole_;
  LockedHostHandle lock_;
};

// Widens a number of any of the three kinds to 64 bits and leaves the narrowing to the caller.
// Kinds that are not numbers give 0.
int64_t LoadInteger(const LockedElement& element) {
  switch (element.Kind()) {
    case kHostRealArrayKind:
      return TruncateRealToInteger(Host::GetReal(element.Address(), Host::kElementValue));
    case kHostShortArrayKind: return Host::GetI16(element.Address(), Host::kElementValue);
    case kHostLongArrayKind: return Host::GetI32(element.Address(), Host::kElementValue);
    default: return 0;
  }
}

// Integers go into short and long elements cut to their width.
void StoreInteger(const LockedElement& element, int64_t value) {
  switch (element.Kind()) {
    case kHostRealArrayKind:
      Host::SetReal(element.Address(), Host::kElementValue, static_cast<double>(value));
      return;
    case kHostShortArrayKind:
      // Only the low 16 bits stay: 70000 is stored as 70000 - 65536 = 4464.
      Host::SetI16(element.Address(), Host::kElementValue, static_cast<int16_t>(value));
      return;
    case kHostLongArrayKind:
      Host::SetI32(element.Address(), Host::kElementValue, static_cast<int32_t>(value));
      return;
    default: return;
  }
}

// A new zero-filled handle of the size; 0 when none can be had.
ToolboxHandle NewZeroedHandle(int64_t size) {
  // Has to come before the cast below, which would otherwise turn an oversized request into a
  // different, smaller one.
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
    // Without a handle there is no width word to read, so the width for new arrays is used. This
    // branch also keeps LayoutOf from looking for a width in handle 0.
    layout = FixedTextLayout(kNewFixedWidth);
  } else if (!LayoutOf(KindOf(array), 0, layout)) {
    return;
  }
  const ToolboxHandle handle = NewZeroedHandle(layout.SizeFor(last));
  if (!handle) return;
  if (layout.kind == kHostFixedTextArrayKind) {
    LockedHostHandle lock(handle);
    // The zero fill left the width at 0, which LayoutOf rejects; until this is written the array
    // could not be accessed.
    Host::SetI16(lock.Data(), Host::kWidthWord, kNewFixedWidth);
  }
  // The record changes only after the handle was obtained, so a failed allocation leaves it as it
  // was.
  SetHandle(array, handle);
  SetLast(array, last);
}

// Clears the new elements from first to last.
void ClearElements(ToolboxHandle handle, const Layout& layout, int32_t first, int32_t last) {
  // Happens when an array shrinks or keeps its size, as ResizeArray then passes a first that lies
  // past last.
  if (first > last) return;
  LockedHostHandle lock(handle);
  if (!lock.Data()) return;
  if (layout.Bits()) {
    // Through the end of the last byte, so that later growth finds zeros.
    const int64_t end = layout.SizeFor(last) * Host::kBitsPerByte;
    // Growing from last 3 to last 9 takes 2 bytes, so bits 4 to 15 are cleared. The counter is 64
    // bits wide because end can be one more than the largest 32-bit index.
    for (int64_t i = first; i < end; ++i)
      Host::SetElementBit(lock.Data(), static_cast<int32_t>(i), false);
    return;
  }
  // Starts at the first new element, so older elements and the width word are untouched.
  std::memset(lock.Data() + layout.Offset(first), 0,
              static_cast<size_t>(layout.SizeFor(last) - layout.Offset(first)));
}

// Runs member on row of a two-dimensional record, the row table locked
// around it. False when the record is not two-dimensional, the row is out
// of range or the table does not hold every row.
template <class Member>
bool WithRow(uint8_t* array, int32_t row, Member&& member) {
  // When a check fails member is not called at all, so callers set their default result
  // beforehand. The record passed to member points into the locked table and must not be kept
  // after the call.
  if (KindOf(array) != kHostTwoDimensionalKind) return false;
  const int32_t last = LastOf(array);
  if (row < kFirstRow || row > last) return false;
  const ToolboxHandle table = HandleOf(array);
  // The table has a record for row 0 as well: with last 3 it must hold 4 records, and row 3 begins
  // after the first three.
  const int64_t needed = int64_t{Host::kArrayRecordSize} * (int64_t{last} + 1);
  if (!table || tbport::GetHandleSize(table) < needed) return false;
  LockedHostHandle lock(table);
  if (!lock.Data()) return false;
  member(lock.Data() + int64_t{Host::kArrayRecordSize} * row);
  return true;
}

}  // namespace

double VHostBridge::GetArrayReal(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  if (!element) return 0;
  switch (element.Kind()) {
    // Read directly rather than through LoadInteger, which would drop the fraction.
    case kHostRealArrayKind: return Host::GetReal(element.Address(), Host::kElementValue);
    case kHostShortArrayKind: return Host::GetI16(element.Address(), Host::kElementValue);
    case kHostLongArrayKind: return Host::GetI32(element.Address(), Host::kElementValue);
    default: return 0;
  }
}

int16_t VHostBridge::GetArrayShort(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  if (!element) return 0;
  // Wider values are cut to 16 bits, so a long element of 70000 reads as 4464.
  return static_cast<int16_t>(LoadInteger(element));
}

int32_t VHostBridge::GetArrayLong(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  if (!element) return 0;
  return static_cast<int32_t>(LoadInteger(element));
}

void VHostBridge::SetArrayReal(uint8_t* array, int32_t index, double value) {
  LockedElement element(array, index);
  // The kind is tested here so that the real value is converted only for short and long elements.
  if (!element || !IsNumberKind(element.Kind())) return;
  if (element.Kind() == kHostRealArrayKind) {
    Host::SetReal(element.Address(), Host::kElementValue, value);
    return;
  }
  StoreInteger(element, TruncateRealToInteger(value));
}

void VHostBridge::SetArrayShort(uint8_t* array, int32_t index, int16_t value) {
  LockedElement element(array, index);
  // No kind test is needed, as StoreInteger ignores elements that are not numbers.
  if (element) StoreInteger(element, value);
}

void VHostBridge::SetArrayLong(uint8_t* array, int32_t index, int32_t value) {
  LockedElement element(array, index);
  if (element) StoreInteger(element, value);
}

void VHostBridge::GetArrayDate(uint8_t* array, int32_t index, VDateRecord& date) {
  // Reset first, so a wrong kind or index gives a default date rather than the caller's old one.
  date = VDateRecord{};
  LockedElement element(array, index);
  if (!element || element.Kind() != kHostDateArrayKind) return;
  date.day = Host::GetI16(element.Address(), Host::kDateElementDay);
  date.month = Host::GetI16(element.Address(), Host::kDateElementMonth);
  date.year = Host::GetI16(element.Address(), Host::kDateElementYear);
}

void VHostBridge::SetArrayDate(uint8_t* array, int32_t index, const VDateRecord& date) {
  LockedElement element(array, index);
  if (!element || element.Kind() != kHostDateArrayKind) return;
  Host::SetI16(element.Address(), Host::kDateElementDay, date.day);
  Host::SetI16(element.Address(), Host::kDateElementMonth, date.month);
  Host::SetI16(element.Address(), Host::kDateElementYear, date.year);
}

bool VHostBridge::GetArrayBoolean(uint8_t* array, int32_t index) {
  LockedElement element(array, index);
  // A missing element and a wrong kind both read as false, which callers cannot tell from a stored
  // false.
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
  // The count byte may claim more than the element or the handle holds: an
  // element keeps width - 1 characters at most, as the readers take it.
  const int32_t count = std::min({int32_t{element.Address()[0]}, element.GetLayout().MaxChars(),
                                  element.RoomAfterFirstByte()});
  // With a width of 80, a count byte of 200 is cut to 79 characters, or to fewer if the handle
  // ends sooner.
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
  uint8_t chars[Host::kStringMax] = {};
  const int32_t count = text.GetChars8(chars, element.GetLayout().MaxChars(), kMacCharset);
  // The count byte alone marks the end of the text. Bytes after a shorter new text keep their old
  // contents, and GetArrayText does not read them.
  element.Address()[0] = static_cast<uint8_t>(count);
  std::memcpy(element.Address() + 1, chars, static_cast<size_t>(count));
}

void VHostBridge::ResizeArray(uint8_t* array, int32_t last) {
  // An array cannot be emptied here; last -1 is reached only through DeleteArrayElements. Last 0
  // keeps just element 0.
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
  // Tested before any element handle is freed, so a refused size leaves the array unchanged.
  if (size > kLargestHandle) return;

  // Must come before the shrink, which cuts off the slots holding these handles and would leak
  // them. The lock ends with this block, before the handle is resized.
  if (OwnsHandles(layout.kind) && last < oldLast) {
    LockedHostHandle lock(handle);
    if (lock.Data()) FreeElementHandles(lock.Data(), layout, last + 1, oldLast);
  }
  // On failure the record keeps its old last element, which the handle still holds; slots freed
  // above then remain as empty elements.
  if (!tbport::SetHandleSize(handle, static_cast<int32_t>(size))) return;
  // The new elements start empty, whatever lay beyond the old last one.
  ClearElements(handle, layout, oldLast + 1, last);
  SetLast(array, last);
}

void VHostBridge::AppendArrayReal(uint8_t* array, double value) {
  int32_t index = 0;
  // The kind is tested before growing, because otherwise an array of another kind would gain an
  // empty element that the setter then ignores.
  if (!IsNumberKind(KindOf(array)) || !NextIndex(array, index)) return;
  ResizeArray(array, index);
  // If the resize failed, index is still past the last element and the setter does nothing, so no
  // separate error check is needed.
  SetArrayReal(array, index, value);
}

void VHostBridge::AppendArrayLong(uint8_t* array, int32_t value) {
  int32_t index = 0;
  if (!IsNumberKind(KindOf(array)) || !NextIndex(array, index)) return;
  ResizeArray(array, index);
  // In a real array the value is stored as a real, in a short array cut to 16 bits.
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
  if (!IsTextArrayKind(KindOf(array)) || !NextIndex(array, index)) return;
  // The new slot is zeroed here, so SetArrayText starts from an empty element and not from
  // leftover bytes.
  ResizeArray(array, index);
  SetArrayText(array, index, text);
}

void VHostBridge::DeleteArrayElements(uint8_t* array, int32_t first, int32_t count) {
  Layout layout;
  if (!WholeArray(array, layout)) return;
  const int32_t last = LastOf(array);
  if (first < 0 || first > last || count <= 0) return;
  // Cut to what is there: with last 9 and first 8, a count of 5 becomes 2.
  count = std::min(count, last - first + 1);
  const ToolboxHandle handle = HandleOf(array);
  {
    LockedHostHandle lock(handle);
    uint8_t* data = lock.Data();
    if (!data) return;
    // Freed before the move, which overwrites these slots and would lose their handles.
    if (OwnsHandles(layout.kind)) FreeElementHandles(data, layout, first, first + count - 1);
    if (layout.Bits()) {
      // Bits are copied one by one in rising order, so each source bit is read before it can be
      // overwritten.
      for (int32_t i = first; i + count <= last; ++i)
        Host::SetElementBit(data, i, Host::GetElementBit(data, i + count));
    } else {
      // The ranges can overlap, hence memmove. With last 9, first 2 and count 3, elements 5 to 9
      // move to 2 to 6; deleting through the end moves 0 bytes. Moved texts and pictures take
      // their handles along, so the copies left at the tail must not be disposed.
      std::memmove(data + layout.Offset(first), data + layout.Offset(first + count),
                   static_cast<size_t>(layout.SizeFor(last) - layout.Offset(first + count)));
    }
  }
  // Lowered before the shrink, so the record stays valid even if the handle keeps its old size.
  // Deleting everything, element 0 included, gives -1.
  SetLast(array, last - count);
  tbport::SetHandleSize(handle, static_cast<int32_t>(layout.SizeFor(last - count)));
}

// Gives the index of the last element, not a count: an array with elements 0 to 5 returns 5. The
// handle is not checked.
int32_t VHostBridge::GetArraySize(const uint8_t* array) { return LastOf(array); }

int16_t VHostBridge::GetArrayCurrent(const uint8_t* array) {
  return Host::GetI16(array, Host::kCurrentElement);
}

void VHostBridge::SetArrayCurrent(uint8_t* array, int16_t index) {
  // Stored as given, without comparing it with the last element.
  Host::SetI16(array, Host::kCurrentElement, index);
}

int32_t VHostBridge::GetRowElementKind(uint8_t* array) {
  if (KindOf(array) != kHostTwoDimensionalKind) return kNoRowKind;
  const ToolboxHandle table = HandleOf(array);
  // Room for one record is enough, since the kind is read from row 0 and so is known even when
  // there are no user rows.
  if (tbport::GetHandleSize(table) < Host::kArrayRecordSize) return kNoRowKind;
  LockedHostHandle lock(table);
  return lock.Data() ? KindOf(lock.Data()) : kNoRowKind;
}

int32_t VHostBridge::GetRowSize(uint8_t* array, int32_t row) {
  int32_t size = 0;
  // A row out of range gives 0, the same as a row that has only element 0.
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
  // Cleared here as well as in GetArrayDate, which is not reached when the row does not exist.
  date = VDateRecord{};
  WithRow(array, row, [&](uint8_t* record) { GetArrayDate(record, index, date); });
}

void VHostBridge::GetRowText(uint8_t* array, int32_t row, int32_t index, VString& out) {
  out.Clear();
  WithRow(array, row, [&](uint8_t* record) { GetArrayText(record, index, out); });
}

void VHostBridge::SetRowReal(uint8_t* array, int32_t row, int32_t index, double value) {
  // Only the setters refuse element 0; the row getters pass index 0 on and can read it.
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
  // Resizes the row's own handle, so rows can differ in length. The table keeps its size, and its
  // lock holds the record in place while the new handle and last element are written to it.
  WithRow(array, row, [&](uint8_t* record) { ResizeArray(record, last); });
}

VValue* VHostBridge::NewValueFromArrayElement(uint8_t* array, int32_t index) {
  // The kind alone decides whether an object is made: an index out of range still gives a new
  // value, zero or empty. The caller owns the result. Pictures and two-dimensional arrays give
  // nullptr.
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

bool VHostBridge::SetArrayElementFromValue(uint8_t* array, int32_t index, VValue& value, bool time) {
  // True means the kind is supported, not that something was stored: an index out of range is
  // ignored by the setter and still returns true.
  switch (KindOf(array)) {
    case kHostRealArrayKind: SetArrayReal(array, index, value.GetReal()); return true;
    case kHostShortArrayKind: SetArrayShort(array, index, value.GetShort()); return true;
    // The time flag matters for long arrays only, where the value is then taken from GetTime
    // instead of GetLong.
    case kHostLongArrayKind: SetArrayLong(array, index, time ? value.GetTime() : value.GetLong()); return true;
    case kHostDateArrayKind: {
      VDateRecord date;
      SetArrayDate(array, index, value.GetDate(date));
      return true;
    }
    case kHostTextArrayKind:
    case kHostFixedTextArrayKind: {
      VUniHandleString text;
      value.GetText(text, nullptr);
      SetArrayText(array, index, text);
      return true;
    }
    case kHostBooleanArrayKind: SetArrayBoolean(array, index, value.GetBoolean()); return true;
    default: return false;
  }
}
