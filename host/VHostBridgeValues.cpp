/*
 * Converts between the plug-in's values and the host's value records, and reads and writes host
 * variables through those records. A read has the host fill a record, from which a new value is
 * copied; a write builds a record from a value, lends it to the host by token, and frees its
 * handles only if the host did not take it. The record's kind byte selects each conversion. Arrays
 * in the host's form carry an element 0, so n elements take n + 1 slots, and reading is bounded by
 * the size of the handle as well as by the record's own count.
 */
#include "host/VHostBridge.h"

#include <algorithm>
#include <cstring>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VDateArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VPictureArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostBridgeValuesPrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "host/VHostVariableRef.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictureData.h"

namespace {

using Field = VHostValue::Field;

// Variable names: at most 31 Mac characters after the scope prefix.
constexpr int32_t kVariableNameMax = 31;
constexpr char16_t kLocalPrefix = u'$';
// The interprocess prefix is the lozenge: the Mac byte as the host sees
// names, whatever character the Mac table pairs with it, or the lozenge as
// Unicode names it, which that table cannot hold.
constexpr char16_t kLozenge = u'\u25CA';
constexpr char16_t kInterprocessOpen = u'<';
constexpr char16_t kInterprocessClose = u'>';

// System variables: their names are the texts before ":" in the host
// file's STR# 3; they are written with the caller flag 1.
constexpr int16_t kSystemVariableList = 3;
constexpr char16_t kSystemNameEnd = u':';
constexpr uint8_t kSystemVariableFlag = 1;
constexpr int32_t kSuccessVariable = 1;
constexpr int32_t kDocumentVariable = 4;

// Framework array kinds without a class of their own, by their element
// kind: wide integers and blobs.
constexpr int32_t kWideIntegerArrayKind = 103;
constexpr int32_t kBlobArrayKind = 108;

// Fixed-width texts stored here get this width when the handle has none.
constexpr int16_t kNewFixedWidth = 255;

// False when there is no bridge, so StoreValueInHost then gives an undefined record a kind from
// the value.
bool FlagC() { return gHostBridge && gHostBridge->GetFlag(VHostBridge::kFlagC); }

uint8_t KindOf(const uint8_t* record) { return record[Field::kKind]; }

// Null for a value that is not an array. The store functions return at once on null, which leaves
// the record's handle and counts untouched.
VValueArray* AsArray(VValue& value) {
  return value.IsArray() ? dynamic_cast<VValueArray*>(&value) : nullptr;
}

// The value's text, whatever its kind.
void TextOf(VValue& value, VString& out) {
  // Emptied first, so that nothing of an earlier text remains if the value supplies none.
  out.SetEmpty(false);
  value.GetText(out, nullptr, -1);
}

// How many of the elements 1 to last the bytes hold, element 0 first.
// The least an element of an array whose layout the host keeps to itself
// (kind 29) can take.
constexpr int32_t kSmallestElementSize = 1;

// Element 0 takes a slot but is not counted. With 4-byte elements, 24 bytes hold elements 0 to 5,
// so a last of 9 gives 5 and a last of 3 gives 3. Zero bytes work out to -1 and are raised to 0.
// The result keeps the builders inside the handle even when the record claims more than it holds.
int32_t ElementsHeld(int32_t last, int32_t bytes, int32_t elementSize) {
  if (last <= 0 || elementSize <= 0) return 0;
  return std::clamp(bytes / elementSize - 1, 0, last);
}

bool IsLozenge(char16_t character) {
  if (character == kLozenge) return true;
  // Any other character is turned into its Mac byte and compared with the host's mark. A
  // conversion that yields no byte counts as no match.
  VUniStr4 one;
  one.SetFromUniChar(character);
  uint8_t mac = 0;
  return one.GetChars8(&mac, 1, kMacCharset) == 1 && mac == kMacInterprocessMark;
}

// --- Host records to values ------------------------------------------------

VValue* NewStringValue(const uint8_t* record) {
  auto* text = new VUniStr255();
  const uint8_t* pascal = record + Field::kStringText;
  // The count byte comes first, so the characters start at index 1. A count byte cannot exceed
  // 255, which is what this string holds.
  text->SetFromChars8(pascal, 1, pascal[0], kMacCharset);
  return text;
}

VValue* NewTextValue(uint8_t* record, bool release) {
  auto* text = new VUniHandleString();
  uint8_t* slot = record + Field::kTextLength;
  // The text must be read before the slot is cleared, because clearing disposes the handle it is
  // read from. Without release the record keeps both.
  VHostBridge::TextFromHostText(*text, slot);
  if (release) VHostBridge::ClearHostText(slot);
  return text;
}

VValue* NewDateValue(const uint8_t* record) {
  // The braces fill the date by position, so this order of day, month and year has to match the
  // declaration of VDateRecord.
  const VDateRecord date{VHostValue::GetI16(record, Field::kDateDay),
                         VHostValue::GetI16(record, Field::kDateMonth),
                         VHostValue::GetI16(record, Field::kDateYear)};
  return new VDate(date);
}

// Takes the record's data handle (pictures and blobs) when releasing.
void ReleaseDataHandle(uint8_t* record, bool release) {
  if (!release) return;
  const ToolboxHandle handle = VHostValue::GetU32(record, Field::kDataHandle);
  if (handle) tbport::DisposeHandle(handle);
  // With the handle and size zeroed, a second release of the same record finds nothing to dispose.
  // The kind byte stays as it was.
  VHostValue::SetU32(record, Field::kDataHandle, 0);
  VHostValue::SetI32(record, Field::kDataSize, 0);
}

// Gives null for a record without a handle or with size 0. Otherwise the handle is released after
// the conversion whether or not that made a picture, so with release a failed conversion still
// uses up the record's data.
VValue* NewPictureValue(uint8_t* record, bool release) {
  const ToolboxHandle handle = VHostValue::GetU32(record, Field::kDataHandle);
  if (!handle || VHostValue::GetI32(record, Field::kDataSize) == 0) return nullptr;
  VValue* picture = NewPictureFromHostHandle(handle);
  ReleaseDataHandle(record, release);
  return picture;
}

VValue* NewBlobValue(uint8_t* record, bool release) {
  const ToolboxHandle handle = VHostValue::GetU32(record, Field::kDataHandle);
  const int32_t size = VHostValue::GetI32(record, Field::kDataSize);
  if (!handle || size == 0) return nullptr;
  VValue* blob = nullptr;
  {
    // The lock ends with this block, before the handle may be disposed below.
    LockedHostHandle data(handle);
    // The copy never exceeds the handle: a record that claims 500 bytes over a handle of 300 gives
    // 300, and a negative size gives none.
    blob = new VBlobValue(data.Data(), std::clamp(size, 0, data.Size()));
  }
  ReleaseDataHandle(record, release);
  return blob;
}

// ElementsHeld fixes the count from the handle's size, the array is made with that count, and
// elements 1 to count are copied across. The host's element 0 is skipped because it is not one of
// the value's counted elements. The builders for short, long and date arrays below follow the same
// steps.
VValueArray* NewRealArray(const LockedHostHandle& data, int32_t last) {
  const int32_t count = ElementsHeld(last, data.Size(), VHostValue::kRealElementSize);
  auto* array = new VRealArray(count);
  for (int32_t i = 1; i <= count; ++i)
    array->SetReal(VHostValue::GetReal(data.Data(), i * VHostValue::kRealElementSize), i);
  return array;
}

VValueArray* NewShortArray(const LockedHostHandle& data, int32_t last) {
  const int32_t count = ElementsHeld(last, data.Size(), VHostValue::kShortElementSize);
  auto* array = new VIntegerArray(count);
  for (int32_t i = 1; i <= count; ++i)
    array->SetShort(VHostValue::GetI16(data.Data(), i * VHostValue::kShortElementSize), i);
  return array;
}

VValueArray* NewLongArray(const LockedHostHandle& data, int32_t last) {
  const int32_t count = ElementsHeld(last, data.Size(), VHostValue::kLongElementSize);
  auto* array = new VLongArray(count);
  for (int32_t i = 1; i <= count; ++i)
    array->SetLong(VHostValue::GetI32(data.Data(), i * VHostValue::kLongElementSize), i);
  return array;
}

VValueArray* NewDateArray(const LockedHostHandle& data, int32_t last) {
  const int32_t count = ElementsHeld(last, data.Size(), VHostValue::kDateElementSize);
  auto* array = new VDateArray(count);
  for (int32_t i = 1; i <= count; ++i) {
    // A date inside an array has field offsets of its own, counted from the start of its element,
    // and not those of a single date record.
    const int32_t at = i * VHostValue::kDateElementSize;
    const VDateRecord date{VHostValue::GetI16(data.Data(), at + VHostValue::kDateElementDay),
                           VHostValue::GetI16(data.Data(), at + VHostValue::kDateElementMonth),
                           VHostValue::GetI16(data.Data(), at + VHostValue::kDateElementYear)};
    array->SetDate(date, i);
  }
  return array;
}

VValueArray* NewTextArray(const LockedHostHandle& data, int32_t last, bool release) {
  const int32_t count = ElementsHeld(last, data.Size(), VHostValue::kTextElementSize);
  auto* array = new VTextArray(count);
  for (int32_t i = 1; i <= count; ++i) {
    uint8_t* slot = data.Data() + i * VHostValue::kTextElementSize;
    // A slot whose length is zero or negative gets no string. It is still cleared below when
    // releasing, since it may hold a handle all the same.
    if (VHostValue::GetI16(slot, VHostValue::kTextSlotLength) > 0) {
      auto* text = new VUniHandleString();
      VHostBridge::TextFromHostText(*text, slot);
      array->SetOwnedAt(text, i);
    }
    if (release) VHostBridge::ClearHostText(slot);
  }
  return array;
}

VValueArray* NewPictureArray(const LockedHostHandle& data, int32_t last, bool release) {
  const int32_t count = ElementsHeld(last, data.Size(), VHostValue::kPictureElementSize);
  auto* array = new VPictureArray(count);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t at = i * VHostValue::kPictureElementSize;
    const ToolboxHandle element = VHostValue::GetU32(data.Data(), at + VHostValue::kElementValue);
    // An element without a handle stays without a picture, and the ones after it keep their
    // places.
    if (!element) continue;
    VMemoryHandle own = 0;
    if (release) {
      // The element's own handle passes to the picture.
      own = gMemoryManager->FromPortingHandle(element, false);
      // The number is wiped from the host's array so that the picture is left as the one owner.
      // Otherwise the host could dispose the same handle later.
      VHostValue::SetU32(data.Data(), at + VHostValue::kElementValue, 0);
    } else {
      // Without release the bytes are copied, so the host's element and the new picture do not
      // share memory.
      LockedHostHandle bytes(element);
      own = gMemoryManager->NewHandleFromData(bytes.Data(), static_cast<uint32_t>(bytes.Size()));
    }
    // No picture is made around a zero handle, so an element whose memory could not be had is left
    // empty.
    if (own) array->SetOwnedAt(new VPictData(own, true), i);
  }
  return array;
}

VValueArray* NewBooleanArray(const LockedHostHandle& data, int32_t last) {
  // Each element is one bit and bit 0 belongs to element 0, so 2 bytes hold elements 0 to 15 and
  // give at most 15. The product is taken in 64 bits because a handle of 256 MB times 8 no longer
  // fits 32. A negative last is raised to 0 below, since std::clamp needs its upper limit not to
  // lie under the lower one.
  const int64_t held =
      data.Size() > 0 ? int64_t{data.Size()} * VHostValue::kBitsPerByte - 1 : 0;
  const auto count = static_cast<int32_t>(std::clamp<int64_t>(held, 0, std::max(last, 0)));
  auto* array = new VBooleanArray(count);
  for (int32_t i = 1; i <= count; ++i)
    array->SetBoolean(VHostValue::GetElementBit(data.Data(), i), i);
  return array;
}

// Kind 21 gives each element a string just big enough for it (below 8
// characters one of 8).
VString* NewStringOfCapacityFor(int32_t length) {
  // This test is strict where the ones below are not: a text of exactly 8 characters gets a
  // VUniStr15.
  if (length < VUniStr8::kCapacity) return new VUniStr8();
  if (length <= VUniStr15::kCapacity) return new VUniStr15();
  if (length <= VUniStr31::kCapacity) return new VUniStr31();
  if (length <= VUniStr63::kCapacity) return new VUniStr63();
  if (length <= VUniStr127::kCapacity) return new VUniStr127();
  return new VUniStr255();
}

VValueArray* NewFixedTextArray(const LockedHostHandle& data, int32_t last) {
  const int16_t width = VHostValue::FixedTextWidth(data.Data(), data.Size());
  // A handle with no width holds no texts.
  if (width < 1) return new VTextArray(0);
  const int32_t stride = VHostValue::FixedTextStride(width);
  // The width word stands in front of element 0, so its bytes are taken off before the strides are
  // counted.
  const int32_t count = ElementsHeld(last, data.Size() - VHostValue::kWidthWordSize, stride);
  auto* array = new VTextArray(count);
  for (int32_t i = 1; i <= count; ++i) {
    const uint8_t* element = data.Data() + VHostValue::kWidthWordSize + i * stride;
    // The count byte uses one byte of the width, so a width of 20 leaves 19 for characters. A
    // stray count of 200 is then read as 19 instead of running on into the elements behind it.
    const int32_t length = std::min<int32_t>(element[0], width - 1);
    VString* text = NewStringOfCapacityFor(length);
    text->SetFromChars8(element, 1, length, kMacCharset);
    array->SetOwnedAt(text, i);
  }
  return array;
}

VValue* NewArrayValue(uint8_t* record, bool release) {
  // Only an array's bytes at 6 are a handle.
  if (!VHostBridge::IsArrayKind(KindOf(record))) return nullptr;
  const int32_t last = VHostValue::GetI32(record, Field::kLastElement);
  // The data stay locked until this function returns, so the text and picture builders can clear
  // the host's slots in place while they read.
  LockedHostHandle data(VHostValue::GetU32(record, Field::kArrayHandle));
  VValueArray* array = nullptr;
  switch (KindOf(record)) {
    case kHostRealArrayKind: array = NewRealArray(data, last); break;
    case kHostShortArrayKind: array = NewShortArray(data, last); break;
    case kHostLongArrayKind: array = NewLongArray(data, last); break;
    case kHostDateArrayKind: array = NewDateArray(data, last); break;
    case kHostTextArrayKind: array = NewTextArray(data, last, release); break;
    case kHostPictureArrayKind: array = NewPictureArray(data, last, release); break;
    case kHostFixedTextArrayKind: array = NewFixedTextArray(data, last); break;
    case kHostBooleanArrayKind: array = NewBooleanArray(data, last); break;
    // Converted as zeros: the host says no more of it. Its elements take a
    // byte at least, so its handle still bounds how many there are.
    case kHostArray29Kind:
      array = new VRealArray(ElementsHeld(last, data.Size(), kSmallestElementSize));
      break;
    // Kind 26 passes the test for arrays above but has no case here, so it makes no value.
    default: return nullptr;
  }
  array->SetCurrent(VHostValue::GetI16(record, Field::kCurrentElement));
  return array;
}

// --- Values into records the host set ---------------------------------------

// The kind an undefined record takes from a value: the kind mapping's,
// except that wide integers travel as 32 bits, blob arrays as picture
// arrays, and a variable reference gives the record no kind.
int32_t StoredKindOf(int32_t valueKind) {
  switch (valueKind) {
    case kWideIntegerKind: return kHostLongKind;
    case kWideIntegerArrayKind: return kHostLongArrayKind;
    case kBlobArrayKind: return kHostPictureArrayKind;
    case kHostVariableRefKind: return kHostUndefinedKind;
    default: return VHostBridge::HostKindFromValueKind(valueKind);
  }
}

// An undefined record takes a kind from the value; arrays start without a
// handle, texts, pictures and blobs without data.
void ChooseKind(VValue& value, uint8_t* record) {
  const int32_t kind = StoredKindOf(value.GetKind());
  // A value without a matching host kind leaves the record undefined. StoreValueInHost then finds
  // no case for it and writes nothing.
  if (kind == kHostUndefinedKind) return;
  record[Field::kKind] = static_cast<uint8_t>(kind);
  switch (kind) {
    case kHostTextKind:
      // An undefined record may hold leftover bytes where a handle belongs. The store functions
      // take any nonzero number there for a live handle, so these fields must be zero before they
      // run.
      VHostValue::SetI16(record, Field::kTextLength, 0);
      VHostValue::SetU32(record, Field::kTextHandle, 0);
      return;
    case kHostBlobKind:
    case kHostPictureKind:
      VHostValue::SetI32(record, Field::kDataSize, 0);
      VHostValue::SetU32(record, Field::kDataHandle, 0);
      return;
    default:
      if (!VHostBridge::IsArrayKind(kind)) return;
      VHostValue::SetI32(record, Field::kLastElement, 0);
      VHostValue::SetU32(record, Field::kArrayHandle, 0);
      VHostValue::SetI16(record, Field::kCurrentElement, 0);
  }
}

void StoreString(VValue& value, uint8_t* record) {
  VUniHandleString text;
  TextOf(value, text);
  uint8_t* pascal = record + Field::kStringText;
  // Longer texts are cut at kStringMax Mac characters. The count that comes back is what was
  // really written, so both length fields take it and not the value's own length.
  const int32_t count = text.GetChars8(pascal + 1, VHostValue::kStringMax, kMacCharset);
  pascal[0] = static_cast<uint8_t>(count);
  // The length the host reads is the count of what is there.
  VHostValue::SetI16(record, Field::kStringLength, static_cast<int16_t>(count));
}

void StoreText(VValue& value, uint8_t* record) {
  VUniHandleString text;
  TextOf(value, text);
  uint8_t* slot = record + Field::kTextLength;
  const ToolboxHandle handle = VHostValue::GetU32(slot, VHostValue::kTextSlotHandle);
  // The handle in the record is the host's (a variable's own, after a
  // read): an empty text empties it rather than freeing it under the host.
  if (text.GetLength() == 0 && handle) {
    tbport::SetHandleSize(handle, 0);
    VHostValue::SetI16(slot, VHostValue::kTextSlotLength, 0);
    return;
  }
  // Reached with characters to store, or with an empty text and no handle that would have to be
  // kept.
  VHostBridge::TextToHostText(text, slot);
}

// Writes the three date fields and leaves the kind byte alone: MakeArgumentRecord sets it
// beforehand, and StoreValueInHost finds it in the record.
void StoreDate(VValue& value, uint8_t* record) {
  VDateRecord date;
  value.GetDate(date, -1);
  VHostValue::SetI16(record, Field::kDateDay, date.day);
  VHostValue::SetI16(record, Field::kDateMonth, date.month);
  VHostValue::SetI16(record, Field::kDateYear, date.year);
}

// The record's array handle at the size, made when there is none. False
// when it cannot be had: the record then stays as it is.
bool SizeArrayHandle(uint8_t* record, int64_t size) {
  // Callers work the size out in 64 bits, so one that is too large is refused here instead of
  // wrapping round. 600,000,000 elements of 4 bytes, with element 0, would need 2,400,000,004
  // bytes.
  if (size < 0 || size > INT32_MAX) return false;
  ToolboxHandle handle = VHostValue::GetU32(record, Field::kArrayHandle);
  // An existing handle is resized under its own number, so the record and whoever else knows the
  // handle still refer to the same one.
  if (handle) return tbport::SetHandleSize(handle, static_cast<int32_t>(size));
  handle = tbport::NewHandle(static_cast<int32_t>(size));
  if (!handle) return false;
  VHostValue::SetU32(record, Field::kArrayHandle, handle);
  return true;
}

// Each store function calls this after SizeArrayHandle has succeeded, so the record does not claim
// elements its handle has no room for. The current element has just 16 bits in the record.
void SetLastAndCurrent(uint8_t* record, VValueArray& array) {
  VHostValue::SetI32(record, Field::kLastElement, array.Count());
  VHostValue::SetI16(record, Field::kCurrentElement, static_cast<int16_t>(array.GetCurrent()));
}

// Kinds 14, 15 and 16. Element 0 is 0 whether the elements come as a block
// or one by one: the value's element 0 reads as 0.
void StoreNumbers(VValue& value, uint8_t* record) {
  VValueArray* array = AsArray(value);
  if (!array) return;
  const int32_t kind = KindOf(record);
  const int32_t size = kind == kHostRealArrayKind    ? VHostValue::kRealElementSize
                       : kind == kHostShortArrayKind ? VHostValue::kShortElementSize
                                                     : VHostValue::kLongElementSize;
  const int32_t count = array->Count();
  // Element 0 adds a slot, so three elements need room for four. The sum is done in 64 bits for
  // the check in SizeArrayHandle. On failure the old count stays beside the old handle.
  if (!SizeArrayHandle(record, int64_t{size} * (int64_t{count} + 1))) return;
  SetLastAndCurrent(record, *array);
  // Locked after the resizing and not before, because changing a handle's size may move its data.
  LockedHostHandle data(VHostValue::GetU32(record, Field::kArrayHandle));
  if (!data.Data()) return;
  for (int32_t i = 0; i <= count; ++i) {
    if (kind == kHostRealArrayKind)
      VHostValue::SetReal(data.Data(), i * size, array->GetReal(i));
    else if (kind == kHostShortArrayKind)
      VHostValue::SetI16(data.Data(), i * size, array->GetShort(i));
    else
      VHostValue::SetI32(data.Data(), i * size, array->GetLong(i));
  }
}

// Kind 18: the old elements' handles go first, then each element 0 to n
// gets a text slot of its own.
void StoreTexts(VValue& value, uint8_t* record) {
  VValueArray* array = AsArray(value);
  if (!array) return;
  {
    // This lock covers the clearing alone and ends before the same handle is resized.
    LockedHostHandle old(VHostValue::GetU32(record, Field::kArrayHandle));
    const int32_t held = ElementsHeld(VHostValue::GetI32(record, Field::kLastElement), old.Size(),
                                      VHostValue::kTextElementSize);
    // ElementsHeld gives 0 both for an array with just element 0 and for one with no room even for
    // that. This test tells them apart, as the loop would touch element 0 in either case.
    if (old.Data() && old.Size() >= VHostValue::kTextElementSize) {
      for (int32_t i = 0; i <= held; ++i)
        VHostBridge::ClearHostText(old.Data() + i * VHostValue::kTextElementSize);
    }
  }
  const int32_t count = array->Count();
  // The old texts are gone by this point, so a failure here leaves the record with its old element
  // count and emptied slots.
  if (!SizeArrayHandle(record, int64_t{VHostValue::kTextElementSize} * (int64_t{count} + 1)))
    return;
  SetLastAndCurrent(record, *array);
  LockedHostHandle data(VHostValue::GetU32(record, Field::kArrayHandle));
  if (!data.Data()) return;
  // Slots gained by the resizing hold undefined bytes. Zeroing them gives each slot no handle and
  // no length before TextToHostText sees it.
  std::memset(data.Data(), 0, static_cast<size_t>(data.Size()));
  VUniHandleString text;
  for (int32_t i = 0; i <= count; ++i) {
    // One string serves all the elements, so it is emptied each time; an element without text
    // would otherwise repeat the one before it.
    text.SetEmpty(false);
    array->GetText(text, nullptr, i);
    VHostBridge::TextToHostText(text, data.Data() + i * VHostValue::kTextElementSize);
  }
}

// Kind 21: a handle keeps its width; a new one (or one without a width)
// gets 255.
void StoreFixedTexts(VValue& value, uint8_t* record) {
  VValueArray* array = AsArray(value);
  if (!array) return;
  int16_t width = kNewFixedWidth;
  {
    LockedHostHandle old(VHostValue::GetU32(record, Field::kArrayHandle));
    // The old width has to be read now, because the clearing further down wipes the width word
    // along with the texts.
    const int16_t oldWidth = VHostValue::FixedTextWidth(old.Data(), old.Size());
    if (oldWidth >= 1) width = oldWidth;
  }
  const int32_t stride = VHostValue::FixedTextStride(width);
  const int32_t count = array->Count();
  // The width word comes first, then one stride for each element from 0 to count.
  const int64_t size = VHostValue::kWidthWordSize + int64_t{stride} * (int64_t{count} + 1);
  if (!SizeArrayHandle(record, size)) return;
  SetLastAndCurrent(record, *array);
  LockedHostHandle data(VHostValue::GetU32(record, Field::kArrayHandle));
  if (!data.Data()) return;
  std::memset(data.Data(), 0, static_cast<size_t>(data.Size()));
  // Put back after the clearing, since NewFixedTextArray takes a handle with no width for an empty
  // array.
  VHostValue::SetI16(data.Data(), VHostValue::kWidthWord, width);
  VUniHandleString text;
  for (int32_t i = 0; i <= count; ++i) {
    text.SetEmpty(false);
    array->GetText(text, nullptr, i);
    // The product fits 32 bits because SizeArrayHandle has already accepted the size of the whole
    // array.
    uint8_t* element = data.Data() + VHostValue::kWidthWordSize + i * stride;
    // A text too long for the width is cut, and the count byte records what was written. The rest
    // of the element keeps the zeros from the clearing.
    element[0] = static_cast<uint8_t>(
        text.GetChars8(element + 1, VHostValue::FixedTextMaxChars(width), kMacCharset));
  }
}

// What the plug-in's own records hold, freed when the host did not take
// the record.
void FreeArgumentRecord(uint8_t* record) {
  switch (KindOf(record)) {
    case kHostTextKind: VHostBridge::ClearHostText(record + Field::kTextLength); return;
    case kHostPictureKind:
    case kHostBlobKind: ReleaseDataHandle(record, true); return;
    case kHostReferenceKind: {
      const ToolboxHandle handle = VHostValue::GetU32(record, Field::kReferenceHandle);
      if (handle) tbport::DisposeHandle(handle);
      VHostValue::SetU32(record, Field::kReferenceHandle, 0);
      return;
    }
    // Numbers, dates and strings lie inside the record itself, so there is nothing to free.
    default: return;
  }
}

// Reads (flag null) or writes a variable through the record. A local
// variable is refused without a call.
bool CallWithVariable(int32_t processSelector, int32_t interprocessSelector, uint8_t* record,
                      VString& name, int32_t scope, const uint8_t* flag) {
  uint8_t bare[kVariableNameMax + 1];
  // Replaces kScopeFromPrefix by the scope the name's prefix stands for, so this has to come
  // before the test for a local variable. It also fills bare, with its count in byte 0.
  scope = VHostBridge::SplitVariableName(bare, name, scope);
  if (scope == kLocalScope) return false;
  VHostCallBlock block;
  block.SetPascal(VHostCallBlock::kText, bare + 1, bare[0], kVariableNameMax);
  // The host gets a token for the record and not its address. The object has to stay in scope
  // until the call below has returned.
  LentAddress lent(standin::TokenKind::kHostValueRecord, record);
  block.SetU32(VHostCallBlock::kHandle, lent.Token());
  if (flag) block.Bytes()[VHostCallBlock::kCallerFlag] = *flag;
  // With local names already turned away, any scope other than the interprocess one goes to the
  // process selector.
  VHostBridge::Call(scope == kInterprocessScope ? interprocessSelector : processSelector, &block);
  return !block.Failed();
}

}  // namespace

// Returns a new value that the caller owns, or null if the conversion gives nothing. The converted
// metafile is a handle of its own, disposed here once its bytes are in the value. The picture
// handle passed in is not disposed here; ReleaseDataHandle does that for records that are
// released.
VValue* NewPictureFromHostHandle(ToolboxHandle picture) {
  const ToolboxHandle metafile = VHostBridge::ConvertPicture(picture);
  if (!metafile) return nullptr;
  auto* value = new VEmfData();
  {
    LockedHostHandle bytes(metafile);
    if (bytes.Data()) value->SetBytes(bytes.Data(), bytes.Size());
  }
  tbport::DisposeHandle(metafile);
  return value;
}

// --- Kinds -------------------------------------------------------------------

int32_t VHostBridge::ValueKindFromHostKind(int32_t hostKind) {
  switch (hostKind) {
    case kHostStringKind:
    case kHostTextKind:
    case kHostPascalStringKind: return kTextKind;
    case kHostRealKind: return kRealKind;
    case kHostFieldPictureKind:
    case kHostPictureKind: return kPictureKind;
    case kHostDateKind: return kDateKind;
    case kHostBooleanKind: return kBooleanKind;
    case kHostShortKind: return kShortKind;
    case kHostLongKind: return kLongKind;
    case kHostTimeKind: return kTimeKind;
    case kHostRealArrayKind: return kRealArrayKind;
    case kHostShortArrayKind: return kShortArrayKind;
    case kHostLongArrayKind: return kLongArrayKind;
    case kHostDateArrayKind: return kDateArrayKind;
    case kHostTextArrayKind:
    case kHostFixedTextArrayKind: return kTextArrayKind;
    case kHostPictureArrayKind: return kPictureArrayKind;
    case kHostBooleanArrayKind: return kBooleanArrayKind;
    case kHostBlobKind: return kBlobKind;
    default: return kNullKind;
  }
}

// Not the exact reverse of the mapping above: a time array goes out as a long array and would come
// back as one. Unlisted kinds, such as null and blob arrays, give the undefined kind. StoredKindOf
// changes the answer for four kinds when an undefined record is being filled.
int32_t VHostBridge::HostKindFromValueKind(int32_t valueKind) {
  switch (valueKind) {
    case kBooleanKind: return kHostBooleanKind;
    case kShortKind: return kHostShortKind;
    case kLongKind: return kHostLongKind;
    case kWideIntegerKind: return kHostWideIntegerKind;
    case kRealKind: return kHostRealKind;
    case kTimeKind: return kHostTimeKind;
    case kDateKind: return kHostDateKind;
    case kTextKind: return kHostTextKind;
    case kBlobKind: return kHostBlobKind;
    case kPictureKind: return kHostPictureKind;
    case kHostVariableRefKind: return kHostReferenceKind;
    case kBooleanArrayKind: return kHostBooleanArrayKind;
    case kShortArrayKind: return kHostShortArrayKind;
    case kLongArrayKind:
    case kTimeArrayKind: return kHostLongArrayKind;
    case kWideIntegerArrayKind: return kHostArray26Kind;
    case kRealArrayKind: return kHostRealArrayKind;
    case kDateArrayKind: return kHostDateArrayKind;
    case kTextArrayKind: return kHostTextArrayKind;
    case kPictureArrayKind: return kHostPictureArrayKind;
    default: return kHostUndefinedKind;
  }
}

// The range takes in every number from the real to the boolean array kind, so 18 and 21 count
// without being named. Passing this test means that the bytes at 6 are an array handle, not that
// NewArrayValue can convert the kind.
bool VHostBridge::IsArrayKind(int32_t hostKind) {
  return (hostKind >= kHostRealArrayKind && hostKind <= kHostBooleanArrayKind) ||
         hostKind == kHostArray26Kind || hostKind == kHostArray29Kind;
}

// Narrower than IsArrayKind: date, text, picture and boolean arrays are left out.
bool VHostBridge::IsNumericArrayKind(int32_t hostKind) {
  return (hostKind >= kHostRealArrayKind && hostKind <= kHostLongArrayKind) ||
         hostKind == kHostArray26Kind || hostKind == kHostArray29Kind;
}

bool VHostBridge::IsTextArrayKind(int32_t hostKind) {
  return hostKind == kHostTextArrayKind || hostKind == kHostFixedTextArrayKind;
}

// --- Names -------------------------------------------------------------------

int32_t VHostBridge::SplitVariableName(uint8_t* name, VString& text, int32_t scope) {
  if (scope != kScopeFromPrefix) {
    name[0] = static_cast<uint8_t>(text.GetChars8(name + 1, kVariableNameMax, kMacCharset));
    return scope;
  }
  VUniHandleString bare(text);
  scope = StripScopePrefix(bare);
  name[0] = static_cast<uint8_t>(bare.GetChars8(name + 1, kVariableNameMax, kMacCharset));
  return scope;
}

// Works on the text it is given and returns the scope: $total becomes total with the local scope,
// <>total becomes total with the interprocess scope, and plain total has the process scope. A lone
// < without its > is no prefix and stays in the name.
int32_t VHostBridge::StripScopePrefix(VString& text) {
  int32_t scope = kProcessScope;
  int32_t prefix = 0;
  const char16_t first = text.GetCharAt(1);
  if (first == kLocalPrefix) {
    scope = kLocalScope;
    prefix = 1;
  } else if (first != 0 && IsLozenge(first)) {
    scope = kInterprocessScope;
    prefix = 1;
  } else if (first == kInterprocessOpen && text.GetCharAt(2) == kInterprocessClose) {
    scope = kInterprocessScope;
    prefix = 2;
  }
  if (prefix > 0) text.Delete(1, prefix);
  // Cut after the prefix has gone, so the prefix uses up none of the 31 characters: <> followed by
  // 31 letters keeps all the letters.
  if (text.GetLength() > kVariableNameMax) text.Keep(1, kVariableNameMax);
  return scope;
}

// --- Variables ---------------------------------------------------------------

bool VHostBridge::ReadVariable(uint8_t* record, VString& name, int32_t scope) {
  return CallWithVariable(kReadVariableSelector, kReadInterprocessVariableSelector, record, name,
                          scope, nullptr);
}

// The flag is passed on by address, so even a flag of 0 is written into the block, whereas the
// null from ReadVariable leaves that byte alone.
bool VHostBridge::WriteVariable(uint8_t* record, VString& name, int32_t scope, uint8_t flag) {
  return CallWithVariable(kWriteVariableSelector, kWriteInterprocessVariableSelector, record, name,
                          scope, &flag);
}

bool VHostBridge::WriteVariableValue(VValue& value, VString& name, int32_t scope, uint8_t flag) {
  VHostValue record;
  MakeArgumentRecord(value, record.Bytes());
  // On success the handles are the host's, and freeing them here would take them from under the
  // variable. A local name also comes back as false, without a call, and its record is freed just
  // the same.
  if (WriteVariable(record.Bytes(), name, scope, flag)) return true;
  // The host takes the record's handles only with the record.
  FreeArgumentRecord(record.Bytes());
  return false;
}

// Gives null when the read fails and when the record's kind makes no value. A variable that is
// merely undefined gives a VNull, so callers can tell the two apart.
VValue* VHostBridge::NewValueFromVariable(VString& name, int32_t scope) {
  VHostValue record;
  if (!ReadVariable(record.Bytes(), name, scope)) return nullptr;
  // The record holds the variable's own data: it is copied, never taken.
  return NewValueFromHost(record.Bytes(), false);
}

bool VHostBridge::SetSystemVariable(int32_t index, VValue& value) {
  // The names come from the host file, so without a bridge or its resources there is nothing to
  // look up and the write is refused.
  if (!gHostBridge || !gHostBridge->GetHostFileResources()) return false;
  VUniStr255 name;
  gHostBridge->GetHostFileResources()->GetIndexedString(name, kSystemVariableList,
                                                        static_cast<int16_t>(index));
  const int32_t end = name.FindChar(kSystemNameEnd, 1, false);
  // Removes the colon and all that follows. In OK:text the colon is character 3 of 7, so 7 - 3 + 1
  // = 5 characters go and OK remains. A name without a colon is used whole.
  if (end > 0) name.Delete(end, name.GetLength() - end + 1);
  return WriteVariableValue(value, name, kScopeFromPrefix, kSystemVariableFlag);
}

bool VHostBridge::SetSuccessVariable(bool flag) {
  VBoolean value(flag ? 1 : 0);
  return SetSystemVariable(kSuccessVariable, value);
}

bool VHostBridge::SetDocumentVariable(VString& text) {
  // A string is itself a value, so it needs no wrapper as the flag above does.
  return SetSystemVariable(kDocumentVariable, text);
}

// --- Records -------------------------------------------------------------------

VValue* VHostBridge::NewValueFromHost(uint8_t* record, bool release) {
  switch (KindOf(record)) {
    case kHostStringKind:
    case kHostPascalStringKind: return NewStringValue(record);
    case kHostRealKind:
    case kHostReal28Kind: return new VReal(VHostValue::GetReal(record, Field::kPayload));
    case kHostTextKind: return NewTextValue(record, release);
    case kHostDateKind: return NewDateValue(record);
    case kHostUndefinedKind: return new VNull();
    case kHostBooleanKind: return new VBoolean(record[Field::kPayload]);
    case kHostShortKind: return new VShort(VHostValue::GetI16(record, Field::kPayload));
    case kHostLongKind: return new VLong(VHostValue::GetI32(record, Field::kPayload));
    case kHostTimeKind: return new VTime(VHostValue::GetI32(record, Field::kPayload));
    case kHostPictureKind: return NewPictureValue(record, release);
    case kHostBlobKind: return NewBlobValue(record, release);
    default: return NewArrayValue(record, release);
  }
}

// A record that already has a kind keeps it, and the value is converted to fit: a text stored into
// a long record goes through GetLong. This is the opposite of MakeArgumentRecord, where the value
// decides the kind. Kinds without a case below get no data.
void VHostBridge::StoreValueInHost(VValue& value, uint8_t* record) {
  if (KindOf(record) == kHostUndefinedKind) {
    // With flag C the host decides what an undefined record becomes.
    if (FlagC()) return;
    ChooseKind(value, record);
  }
  switch (KindOf(record)) {
    case kHostStringKind:
    case kHostPascalStringKind: StoreString(value, record); return;
    case kHostRealKind: VHostValue::SetReal(record, Field::kPayload, value.GetReal(-1)); return;
    case kHostTextKind: StoreText(value, record); return;
    case kHostDateKind: StoreDate(value, record); return;
    case kHostBooleanKind:
      VHostValue::SetI32(record, Field::kPayload, value.GetBoolean(-1) ? 1 : 0);
      return;
    case kHostShortKind:
    // A short is stored as 32 bits too, so no old bytes stay behind in the rest of that word;
    // NewValueFromHost reads back 16 of them.
    case kHostLongKind: VHostValue::SetI32(record, Field::kPayload, value.GetLong(-1)); return;
    case kHostTimeKind: VHostValue::SetI32(record, Field::kPayload, value.GetTime(-1)); return;
    case kHostRealArrayKind:
    case kHostShortArrayKind:
    case kHostLongArrayKind: StoreNumbers(value, record); return;
    case kHostTextArrayKind: StoreTexts(value, record); return;
    case kHostFixedTextArrayKind: StoreFixedTexts(value, record); return;
    default: return;
  }
}

void VHostBridge::MakeArgumentRecord(VValue& value, uint8_t* record) {
  // The record is wiped without looking at it, so it must not hold handles that still need
  // freeing. Values without a case below, and those whose class does not match their kind, leave
  // it all zeros.
  std::memset(record, 0, VHostValue::kSize);
  switch (static_cast<int32_t>(value.GetKind())) {
    case kNullKind: record[Field::kKind] = kHostUndefinedKind; return;
    case kBooleanKind:
      record[Field::kKind] = kHostBooleanKind;
      record[Field::kPayload] = value.GetBoolean(-1) ? 1 : 0;
      return;
    // Shorts travel as longs, so the host sees a single integer kind in arguments.
    case kShortKind:
    case kLongKind:
      record[Field::kKind] = kHostLongKind;
      VHostValue::SetI32(record, Field::kPayload, value.GetLong(-1));
      return;
    case kRealKind:
      record[Field::kKind] = kHostRealKind;
      VHostValue::SetReal(record, Field::kPayload, value.GetReal(-1));
      return;
    case kTimeKind:
      record[Field::kKind] = kHostTimeKind;
      VHostValue::SetI32(record, Field::kPayload, value.GetTime(-1));
      return;
    case kDateKind:
      record[Field::kKind] = kHostDateKind;
      StoreDate(value, record);
      return;
    case kTextKind:
      // Texts travel inside the record as a string, cut by StoreString if too long, so a text
      // argument has no handle to free.
      record[Field::kKind] = kHostPascalStringKind;
      StoreString(value, record);
      return;
    case kPictureKind: {
      auto* picture = dynamic_cast<VPictureData*>(&value);
      if (!picture) return;
      record[Field::kKind] = kHostPictureKind;
      const ToolboxHandle handle = ValueToHandleWithTrailer(*picture, true);
      VHostValue::SetU32(record, Field::kDataHandle, handle);
      // The size is read from the handle and so counts the trailer: a picture of 100 bytes gives
      // 106. Without a handle it is 0, which NewPictureValue reads as no picture.
      VHostValue::SetI32(record, Field::kDataSize, handle ? tbport::GetHandleSize(handle) : 0);
      return;
    }
    case kHostVariableRefKind: {
      auto* reference = dynamic_cast<VHostVariableRef*>(&value);
      if (!reference) return;
      record[Field::kKind] = kHostReferenceKind;
      // The handle goes with the record from here on; FreeArgumentRecord disposes it if the host
      // does not take the record.
      VHostValue::SetU32(record, Field::kReferenceHandle, reference->ToHandle());
      return;
    }
    default: return;
  }
}

// Lends the record by token in the block's first long, not in the handle field that the variable
// calls use. The block's error is not looked at, so the caller does not learn of a failure.
void VHostBridge::ReleaseHostValue(uint8_t* record) {
  VHostCallBlock block;
  LentAddress lent(standin::TokenKind::kHostValueRecord, record);
  block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
  Call(kReleaseHostValueSelector, &block);
}

// Disposes the text's handle and zeroes both fields, so a second call on the same slot does
// nothing. The slot may lie in a record or in an element of a text array, as both have the same
// layout.
void VHostBridge::ClearHostText(uint8_t* slot) {
  const ToolboxHandle handle = VHostValue::GetU32(slot, VHostValue::kTextSlotHandle);
  if (handle) tbport::DisposeHandle(handle);
  VHostValue::SetI16(slot, VHostValue::kTextSlotLength, 0);
  VHostValue::SetU32(slot, VHostValue::kTextSlotHandle, 0);
}
