/*
 * Translates between HostValue objects and the host's fixed-layout value records, whose larger
 * contents hang from porting-layer handles. EncodeRecord clears a record, writes its kind and
 * fills it through EncodeSingle or EncodeArrayData, making new handles as needed. DecodeRecord
 * goes the other way and copies the contents out, leaving the record and its handles as they were.
 * ReleaseRecord disposes of what a record holds, so an encoded record owns its handles until then.
 * Rows of a two-dimensional array are records themselves, and all three functions recurse into
 * them.
 */
#include "testing/host/HostValueCodec.h"

#include <algorithm>

#include "platform/tbport/Memory.h"
#include "testing/host/BlockView.h"

namespace standin {

namespace {

// The longest text whose length still fits the single length byte in front of it.
constexpr int32_t kStringMax = 255;

// Element sizes of the array kinds.
constexpr int32_t kRealSize = 8;
constexpr int32_t kShortSize = 2;
constexpr int32_t kLongSize = 4;
constexpr int32_t kDateSize = 6;
// Two bytes of length and four of handle without padding, so the handle in a slot is not aligned
// to four bytes and is accessed through ReadWord and WriteWord.
constexpr int32_t kTextSlotSize = 6;
constexpr int32_t kHandleSize = 4;
constexpr int32_t kBitsPerByte = 8;
// Kind 21: the width word, then the elements.
constexpr int32_t kWidthSize = 2;
// A date: day, month, year.
constexpr int32_t kMonthAt = 2;
constexpr int32_t kYearAt = 4;
// A text slot: length, then handle.
constexpr int32_t kSlotHandleAt = 2;

// The bytes of a porting-layer handle, locked while the object lives.
class Locked {
 public:
  // A zero handle is accepted and gives null data with size 0, so callers can loop over Size
  // without checking first. The members are initialized in the order they are declared, handle_
  // first.
  explicit Locked(uint32_t handle)
      : handle_(handle),
        size_(handle ? tbport::GetHandleSize(handle) : 0),
        data_(handle ? static_cast<uint8_t*>(tbport::HLock(handle)) : nullptr) {}
  ~Locked() {
    if (handle_) tbport::HUnlock(handle_);
  }
  // A copy would unlock the same handle a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  uint8_t* Data() const { return data_; }
  // Reports 0 when locking gave no pointer, so that a size above 0 always comes with bytes to
  // read.
  int32_t Size() const { return data_ ? size_ : 0; }

 private:
  uint32_t handle_;
  int32_t size_;
  uint8_t* data_;
};


// Copies at most limit bytes, kept between 0 and the handle's real size. A recorded length of 10
// on a 4-byte handle yields 4 bytes, and a negative length yields none.
std::vector<uint8_t> BytesOf(uint32_t handle, int32_t limit) {
  Locked locked(handle);
  const int32_t count = std::clamp(limit, 0, locked.Size());
  return std::vector<uint8_t>(locked.Data(), locked.Data() + count);
}

// Decides which of the two record layouts applies. A new array kind must be listed here and also
// handled in Last, DecodeArray and EncodeArrayData, and in ReleaseElements if its elements own
// handles.
bool IsArrayKind(HostKind kind) {
  switch (kind) {
    case HostKind::kTwoDimensional:
    case HostKind::kRealArray:
    case HostKind::kShortArray:
    case HostKind::kLongArray:
    case HostKind::kDateArray:
    case HostKind::kTextArray:
    case HostKind::kPictureArray:
    case HostKind::kFixedTextArray:
    case HostKind::kBooleanArray: return true;
    default: return false;
  }
}

// Rounds the width up to an even number so that elements start at even offsets: 5 becomes 6, and 6
// stays 6.
int32_t Stride(int16_t width) { return (width + 1) & ~1; }

// How many elements 0 to last the bytes hold; element i takes size bytes
// from start + i x size.
int32_t ElementsHeld(int32_t last, int32_t bytes, int32_t start, int32_t size) {
  // Does not rely on last alone, as the handle may be shorter than the record claims. With last 4,
  // 30 bytes, start 2 and size 6, there is room for (30 - 2) / 6 = 4 elements, so 4 is returned
  // instead of 5. A partial element at the end is not counted.
  if (last < 0 || size <= 0 || bytes < start + size) return 0;
  return std::min((bytes - start) / size, last + 1);
}

// --- Decoding ----------------------------------------------------------------

HostValue DecodeArray(HostKind kind, const uint8_t* record) {
  HostValue value;
  value.kind = kind;
  value.current = ReadShort(record + kRecordCurrent);
  // Read as signed, so a stored value of all one bits is -1 and the array decodes as empty.
  const auto last = static_cast<int32_t>(ReadWord(record + kRecordLast));
  // Stays locked until the function returns, which keeps the bytes pointer valid while nested
  // handles and rows are read.
  Locked data(ReadWord(record + kRecordArrayHandle));
  const uint8_t* bytes = data.Data();
  switch (kind) {
    case HostKind::kRealArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kRealSize); ++i)
        value.reals.push_back(ReadReal(bytes + i * kRealSize));
      break;
    case HostKind::kShortArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kShortSize); ++i)
        value.numbers.push_back(ReadShort(bytes + i * kShortSize));
      break;
    case HostKind::kLongArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kLongSize); ++i)
        value.numbers.push_back(static_cast<int32_t>(ReadWord(bytes + i * kLongSize)));
      break;
    case HostKind::kDateArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kDateSize); ++i) {
        const uint8_t* at = bytes + i * kDateSize;
        value.dates.push_back({ReadShort(at), ReadShort(at + kMonthAt), ReadShort(at + kYearAt)});
      }
      break;
    case HostKind::kTextArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kTextSlotSize); ++i) {
        const uint8_t* slot = bytes + i * kTextSlotSize;
        const uint32_t handle = ReadWord(slot + kSlotHandleAt);
        // The slot's length and the handle's size both limit the copy. An empty slot with handle 0
        // gives an empty text and keeps its place in the array.
        const std::vector<uint8_t> chars = BytesOf(handle, ReadShort(slot));
        value.texts.emplace_back(chars.begin(), chars.end());
      }
      break;
    case HostKind::kPictureArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kHandleSize); ++i) {
        const uint32_t handle = ReadWord(bytes + i * kHandleSize);
        // Picture elements carry no length of their own, so the size of the handle is the length.
        value.pictures.push_back(BytesOf(handle, tbport::GetHandleSize(handle)));
      }
      break;
    case HostKind::kFixedTextArray: {
      // The width covers the length byte as well as the characters, so width 5 holds texts of up
      // to 4 characters.
      value.width = data.Size() >= kWidthSize ? ReadShort(bytes) : int16_t{0};
      // Below 1 there is no room even for the length byte, so no elements are read.
      if (value.width < 1) break;
      const int32_t stride = Stride(value.width);
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), kWidthSize, stride); ++i) {
        const uint8_t* element = bytes + kWidthSize + i * stride;
        // A stored length beyond the element is cut to fit: with width 5, a length byte of 200
        // still reads only 4 characters and does not run into the next element.
        const int32_t count = std::min<int32_t>(element[0], value.width - 1);
        value.texts.emplace_back(reinterpret_cast<const char*>(element + 1), count);
      }
      break;
    }
    case HostKind::kBooleanArray:
      // Elements are single bits, lowest bit first. Element 9 is bit 1 of byte 1. The loop also
      // stops when the bytes run out, so a one-byte handle gives at most 8 flags.
      for (int32_t i = 0; i <= last && i / kBitsPerByte < data.Size(); ++i)
        value.flags.push_back(((bytes[i / kBitsPerByte] >> (i % kBitsPerByte)) & 1) != 0);
      break;
    case HostKind::kTwoDimensional:
      // Each row is a full array record with its own kind, current element and handle.
      for (int32_t r = 0; r < ElementsHeld(last, data.Size(), 0, kArrayRecordSize); ++r)
        value.rows.push_back(DecodeRecord(bytes + r * kArrayRecordSize));
      break;
    default: break;
  }
  return value;
}

// --- Encoding ----------------------------------------------------------------

// A new handle of the size, zero-filled, whose bytes fill writes.
template <typename Fill>
uint32_t NewArrayHandle(size_t size, Fill fill) {
  const uint32_t handle = tbport::NewHandle(static_cast<int32_t>(size));
  if (handle == 0 || size == 0) return handle;
  Locked locked(handle);
  // The encoders depend on these zeros: empty text and picture slots are skipped, and the boolean
  // encoder only sets bits.
  std::fill_n(locked.Data(), size, 0);
  fill(locked.Data());
  return handle;
}

// Element 0 is written like the others, so the vectors must already contain it. The returned
// handle belongs to the record it is stored in; kinds that are not arrays give 0.
uint32_t EncodeArrayData(const HostValue& value) {
  switch (value.kind) {
    case HostKind::kRealArray:
      return NewArrayHandle(value.reals.size() * kRealSize, [&](uint8_t* at) {
        for (size_t i = 0; i < value.reals.size(); ++i)
          WriteReal(at + i * kRealSize, value.reals[i]);
      });
    case HostKind::kShortArray:
      // Elements are held as 32-bit numbers but stored in 16 bits, so they need to lie between
      // -32768 and 32767 to come back unchanged.
      return NewArrayHandle(value.numbers.size() * kShortSize, [&](uint8_t* at) {
        for (size_t i = 0; i < value.numbers.size(); ++i)
          WriteShort(at + i * kShortSize, static_cast<int16_t>(value.numbers[i]));
      });
    case HostKind::kLongArray:
      return NewArrayHandle(value.numbers.size() * kLongSize, [&](uint8_t* at) {
        for (size_t i = 0; i < value.numbers.size(); ++i)
          WriteWord(at + i * kLongSize, static_cast<uint32_t>(value.numbers[i]));
      });
    case HostKind::kDateArray:
      return NewArrayHandle(value.dates.size() * kDateSize, [&](uint8_t* at) {
        for (size_t i = 0; i < value.dates.size(); ++i) {
          WriteShort(at + i * kDateSize, value.dates[i].day);
          WriteShort(at + i * kDateSize + kMonthAt, value.dates[i].month);
          WriteShort(at + i * kDateSize + kYearAt, value.dates[i].year);
        }
      });
    case HostKind::kTextArray:
      return NewArrayHandle(value.texts.size() * kTextSlotSize, [&](uint8_t* at) {
        for (size_t i = 0; i < value.texts.size(); ++i) {
          const std::string& text = value.texts[i];
          // The slot stays all zero, length 0 and handle 0, which DecodeArray reads as an empty
          // text.
          if (text.empty()) continue;
          // The length is a signed short, so a text may have at most 32767 bytes.
          WriteShort(at + i * kTextSlotSize, static_cast<int16_t>(text.size()));
          WriteWord(at + i * kTextSlotSize + kSlotHandleAt,
                    NewHandleWith(text.data(), text.size()));
        }
      });
    case HostKind::kPictureArray:
      return NewArrayHandle(value.pictures.size() * kHandleSize, [&](uint8_t* at) {
        for (size_t i = 0; i < value.pictures.size(); ++i) {
          const std::vector<uint8_t>& picture = value.pictures[i];
          // An empty picture keeps handle 0 in its slot instead of getting a handle of size 0.
          if (!picture.empty())
            WriteWord(at + i * kHandleSize, NewHandleWith(picture.data(), picture.size()));
        }
      });
    case HostKind::kFixedTextArray: {
      const int32_t stride = Stride(value.width);
      // Room for the width word and the rounded elements: width 5 and three texts take 2 + 3 x 6 =
      // 20 bytes.
      return NewArrayHandle(kWidthSize + value.texts.size() * stride, [&](uint8_t* at) {
        WriteShort(at, value.width);
        for (size_t i = 0; i < value.texts.size(); ++i) {
          uint8_t* element = at + kWidthSize + i * stride;
          // One byte of the width goes to the length, so with width 5 the text abcdef is stored as
          // abcd.
          const size_t count =
              std::min<size_t>(value.texts[i].size(), std::max(value.width - 1, 0));
          element[0] = static_cast<uint8_t>(count);
          std::copy_n(value.texts[i].begin(), count, element + 1);
        }
      });
    }
    case HostKind::kBooleanArray:
      // Rounds up to whole bytes: 8 flags take 1 byte and 9 take 2.
      return NewArrayHandle(value.flags.empty() ? 0 : (value.flags.size() + 7) / kBitsPerByte,
                            [&](uint8_t* at) {
                              for (size_t i = 0; i < value.flags.size(); ++i)
                                if (value.flags[i]) at[i / kBitsPerByte] |= 1 << (i % kBitsPerByte);
                            });
    case HostKind::kTwoDimensional:
      // Rows should be of array kinds, since the slots are sized for array records. Each
      // EncodeRecord call makes the row's own handle while this one is locked.
      return NewArrayHandle(value.rows.size() * kArrayRecordSize, [&](uint8_t* at) {
        for (size_t r = 0; r < value.rows.size(); ++r)
          EncodeRecord(value.rows[r], at + r * kArrayRecordSize);
      });
    default: return 0;
  }
}

// Expects a record that EncodeRecord has just cleared. The early returns for empty contents rely
// on this, as they leave length and handle at zero.
void EncodeSingle(const HostValue& value, uint8_t* record) {
  uint8_t* payload = record + kRecordPayload;
  switch (value.kind) {
    case HostKind::kString:
    case HostKind::kPascalString: {
      // Longer texts are cut to 255 bytes. The count is written twice, as a short at the payload
      // and as the byte before the characters; DecodeRecord uses the byte.
      const size_t count = std::min<size_t>(value.text.size(), kStringMax);
      WriteShort(payload, static_cast<int16_t>(count));
      record[kRecordStringText] = static_cast<uint8_t>(count);
      std::copy_n(value.text.begin(), count, record + kRecordStringText + 1);
      return;
    }
    case HostKind::kReal:
    case HostKind::kReal28: WriteReal(payload, value.real); return;
    case HostKind::kText:
      if (value.text.empty()) return;
      WriteShort(payload, static_cast<int16_t>(value.text.size()));
      WriteWord(
          record + kRecordTextHandle,
          NewHandleWith(value.text.data(), value.text.size()));
      return;
    case HostKind::kDate:
      WriteShort(payload, value.date.day);
      WriteShort(payload + kMonthAt, value.date.month);
      WriteShort(payload + kYearAt, value.date.year);
      return;
    case HostKind::kBoolean: WriteWord(payload, value.number != 0 ? 1 : 0); return;
    case HostKind::kShort:
      // Narrows to 16 bits first and then extends the sign over the whole word, so -2 fills all
      // four bytes as hex FFFFFFFE.
      WriteWord(payload,
                static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value.number))));
      return;
    case HostKind::kLong:
    case HostKind::kTime: WriteWord(payload, static_cast<uint32_t>(value.number)); return;
    case HostKind::kPicture:
    case HostKind::kFieldPicture:
    case HostKind::kBlob:
      if (value.bytes.empty()) return;
      // The byte count goes beside the handle, and DecodeRecord copies no more than the smaller of
      // this count and the handle's size.
      WriteWord(payload, static_cast<uint32_t>(value.bytes.size()));
      WriteWord(record + kRecordDataHandle, NewHandleWith(value.bytes.data(), value.bytes.size()));
      return;
    case HostKind::kVariableRef:
      // The handle itself sits in the payload with no length beside it, so its size has to tell
      // the length. Unlike a blob, a reference asks for a handle even when there are no bytes.
      WriteWord(payload, NewHandleWith(value.bytes.data(), value.bytes.size()));
      return;
    default: return;
  }
}

// --- Releasing ---------------------------------------------------------------

void Dispose(uint8_t* field) {
  const uint32_t handle = ReadWord(field);
  if (handle) tbport::DisposeHandle(handle);
  WriteWord(field, 0);
}

// Frees the handles stored inside the elements, which can be reached only while the array's own
// handle still exists. Kinds whose elements lie directly in the array have nothing to free here.
// The lock ends on return, before ReleaseRecord disposes of the array.
void ReleaseElements(HostKind kind, const uint8_t* record) {
  Locked data(ReadWord(record + kRecordArrayHandle));
  const auto last = static_cast<int32_t>(ReadWord(record + kRecordLast));
  switch (kind) {
    case HostKind::kTextArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kTextSlotSize); ++i)
        Dispose(data.Data() + i * kTextSlotSize + kSlotHandleAt);
      return;
    case HostKind::kPictureArray:
      for (int32_t i = 0; i < ElementsHeld(last, data.Size(), 0, kHandleSize); ++i)
        Dispose(data.Data() + i * kHandleSize);
      return;
    case HostKind::kTwoDimensional:
      for (int32_t r = 0; r < ElementsHeld(last, data.Size(), 0, kArrayRecordSize); ++r)
        ReleaseRecord(data.Data() + r * kArrayRecordSize);
      return;
    default: return;
  }
}

}  // namespace

// --- HostValue ---------------------------------------------------------------

bool HostValue::IsArray() const { return IsArrayKind(kind); }

// Gives the index of the last element, not the count: entries 0, 1 and 2 give 2. An array without
// even element 0 and a value that is not an array both give -1.
int32_t HostValue::Last() const {
  size_t entries = 0;
  switch (kind) {
    case HostKind::kRealArray: entries = reals.size(); break;
    case HostKind::kShortArray:
    case HostKind::kLongArray: entries = numbers.size(); break;
    case HostKind::kDateArray: entries = dates.size(); break;
    case HostKind::kTextArray:
    case HostKind::kFixedTextArray: entries = texts.size(); break;
    case HostKind::kPictureArray: entries = pictures.size(); break;
    case HostKind::kBooleanArray: entries = flags.size(); break;
    case HostKind::kTwoDimensional: entries = rows.size(); break;
    default: return -1;
  }
  return static_cast<int32_t>(entries) - 1;
}

// Keeps the text at full length; the cut to 255 bytes happens when it is encoded.
HostValue HostValue::String(std::string text) {
  HostValue value;
  value.kind = HostKind::kString;
  value.text = std::move(text);
  return value;
}

HostValue HostValue::Text(std::string text) {
  HostValue value;
  value.kind = HostKind::kText;
  value.text = std::move(text);
  return value;
}

HostValue HostValue::Real(double real) {
  HostValue value;
  value.kind = HostKind::kReal;
  value.real = real;
  return value;
}

// Shares the number field with the short, long and time kinds; only kind tells them apart.
HostValue HostValue::Boolean(bool flag) {
  HostValue value;
  value.kind = HostKind::kBoolean;
  value.number = flag ? 1 : 0;
  return value;
}

HostValue HostValue::Short(int16_t number) {
  HostValue value;
  value.kind = HostKind::kShort;
  value.number = number;
  return value;
}

HostValue HostValue::Long(int32_t number) {
  HostValue value;
  value.kind = HostKind::kLong;
  value.number = number;
  return value;
}

HostValue HostValue::Time(int32_t seconds) {
  HostValue value;
  value.kind = HostKind::kTime;
  value.number = seconds;
  return value;
}

HostValue HostValue::Date(int16_t day, int16_t month, int16_t year) {
  HostValue value;
  value.kind = HostKind::kDate;
  value.date = {day, month, year};
  return value;
}

HostValue HostValue::Picture(std::vector<uint8_t> data) {
  HostValue value;
  value.kind = HostKind::kPicture;
  value.bytes = std::move(data);
  return value;
}

HostValue HostValue::Blob(std::vector<uint8_t> data) {
  HostValue value;
  value.kind = HostKind::kBlob;
  value.bytes = std::move(data);
  return value;
}

// The bytes are the contents of the referenced handle, which is made anew on each encoding, and
// not a handle value.
HostValue HostValue::Reference(std::vector<uint8_t> handleBytes) {
  HostValue value;
  value.kind = HostKind::kVariableRef;
  value.bytes = std::move(handleBytes);
  return value;
}

// Puts a zero element in front, because the host's arrays have an element 0 and the caller's first
// value belongs at index 1. Passing 1.5 and 2.5 stores 0, 1.5, 2.5, and Last gives 2. The other
// array factories do the same.
HostValue HostValue::Reals(std::vector<double> elements) {
  HostValue value;
  value.kind = HostKind::kRealArray;
  elements.insert(elements.begin(), 0.0);
  value.reals = std::move(elements);
  return value;
}

HostValue HostValue::Shorts(std::vector<int32_t> elements) {
  HostValue value;
  value.kind = HostKind::kShortArray;
  elements.insert(elements.begin(), 0);
  value.numbers = std::move(elements);
  return value;
}

// Both kinds keep their elements in numbers, so Shorts adds element 0 and only the kind has to
// change.
HostValue HostValue::Longs(std::vector<int32_t> elements) {
  HostValue value = Shorts(std::move(elements));
  value.kind = HostKind::kLongArray;
  return value;
}

HostValue HostValue::Dates(std::vector<HostDate> elements) {
  HostValue value;
  value.kind = HostKind::kDateArray;
  elements.insert(elements.begin(), HostDate{});
  value.dates = std::move(elements);
  return value;
}

HostValue HostValue::Texts(std::vector<std::string> elements) {
  HostValue value;
  value.kind = HostKind::kTextArray;
  elements.insert(elements.begin(), std::string());
  value.texts = std::move(elements);
  return value;
}

// Texts adds the empty element 0. The width includes the length byte, so it must be one more than
// the longest text to be kept.
HostValue HostValue::FixedTexts(int16_t width, std::vector<std::string> elements) {
  HostValue value = Texts(std::move(elements));
  value.kind = HostKind::kFixedTextArray;
  value.width = width;
  return value;
}

HostValue HostValue::Pictures(std::vector<std::vector<uint8_t>> elements) {
  HostValue value;
  value.kind = HostKind::kPictureArray;
  elements.insert(elements.begin(), std::vector<uint8_t>());
  value.pictures = std::move(elements);
  return value;
}

HostValue HostValue::Booleans(std::vector<bool> elements) {
  HostValue value;
  value.kind = HostKind::kBooleanArray;
  elements.insert(elements.begin(), false);
  value.flags = std::move(elements);
  return value;
}

HostValue HostValue::Rows(std::vector<HostValue> rows) {
  HostValue value;
  value.kind = HostKind::kTwoDimensional;
  // Row 0 is an array without elements, not even an element 0, and is encoded without a handle. It
  // takes the kind of the first row given, or the long kind if there are none.
  HostValue empty;
  empty.kind = rows.empty() ? HostKind::kLongArray : rows.front().kind;
  rows.insert(rows.begin(), empty);
  value.rows = std::move(rows);
  return value;
}

// --- The codec -----------------------------------------------------------------

HostValue DecodeRecord(const uint8_t* record) {
  const auto kind = static_cast<HostKind>(record[kRecordKind]);
  if (IsArrayKind(kind)) return DecodeArray(kind, record);
  HostValue value;
  value.kind = kind;
  const uint8_t* payload = record + kRecordPayload;
  switch (kind) {
    case HostKind::kString:
    case HostKind::kPascalString:
      value.text.assign(reinterpret_cast<const char*>(record + kRecordStringText + 1),
                        record[kRecordStringText]);
      break;
    case HostKind::kReal:
    case HostKind::kReal28: value.real = ReadReal(payload); break;
    case HostKind::kText: {
      const std::vector<uint8_t> chars =
          BytesOf(ReadWord(record + kRecordTextHandle), ReadShort(payload));
      value.text.assign(chars.begin(), chars.end());
      break;
    }
    case HostKind::kDate:
      value.date = {ReadShort(payload), ReadShort(payload + kMonthAt),
                    ReadShort(payload + kYearAt)};
      break;
    // Any nonzero word becomes 1, so decoded booleans can be compared with those made by Boolean.
    case HostKind::kBoolean: value.number = ReadWord(payload) != 0 ? 1 : 0; break;
    case HostKind::kShort: value.number = ReadShort(payload); break;
    case HostKind::kLong:
    case HostKind::kTime: value.number = static_cast<int32_t>(ReadWord(payload)); break;
    case HostKind::kPicture:
    case HostKind::kFieldPicture:
    case HostKind::kBlob:
      value.bytes =
          BytesOf(ReadWord(record + kRecordDataHandle), static_cast<int32_t>(ReadWord(payload)));
      break;
    case HostKind::kVariableRef: {
      const uint32_t handle = ReadWord(payload);
      value.bytes = BytesOf(handle, tbport::GetHandleSize(handle));
      break;
    }
    default: break;
  }
  return value;
}

// Overwrites the record without looking at what it held, so a record that still owns handles must
// go through ReleaseRecord first. The caller provides kArrayRecordSize bytes for array kinds and
// kValueRecordSize bytes for the others.
void EncodeRecord(const HostValue& value, uint8_t* record) {
  if (!IsArrayKind(value.kind)) {
    std::fill_n(record, kValueRecordSize, 0);
    record[kRecordKind] = static_cast<uint8_t>(value.kind);
    EncodeSingle(value, record);
    return;
  }
  std::fill_n(record, kArrayRecordSize, 0);
  record[kRecordKind] = static_cast<uint8_t>(value.kind);
  WriteShort(record + kRecordCurrent, value.current);
  // Without even an element 0 there is no handle.
  if (value.Last() < 0) return;
  // Skipped for an array without elements, whose last then stays 0 with handle 0. It still decodes
  // as empty, because ElementsHeld finds no bytes.
  WriteWord(record + kRecordLast, static_cast<uint32_t>(value.Last()));
  WriteWord(record + kRecordArrayHandle, EncodeArrayData(value));
}

// Frees the handles and clears the lengths that go with them, but keeps the kind, so the record
// then reads as an empty value of the same kind. Kinds without handles are left untouched.
void ReleaseRecord(uint8_t* record) {
  const auto kind = static_cast<HostKind>(record[kRecordKind]);
  switch (kind) {
    case HostKind::kText:
      Dispose(record + kRecordTextHandle);
      WriteShort(record + kRecordPayload, 0);
      return;
    case HostKind::kPicture:
    case HostKind::kFieldPicture:
    case HostKind::kBlob:
      Dispose(record + kRecordDataHandle);
      WriteWord(record + kRecordPayload, 0);
      return;
    case HostKind::kVariableRef: Dispose(record + kRecordPayload); return;
    default:
      if (!IsArrayKind(kind)) return;
      // Must come before the array's handle is disposed of, or the handles inside the elements
      // would be lost.
      ReleaseElements(kind, record);
      Dispose(record + kRecordArrayHandle);
      WriteWord(record + kRecordLast, 0);
  }
}

// Returns the record's own handle, if it has one, so the list has at most one entry. Handles
// inside array elements or rows are not included. They still belong to the record.
std::vector<uint32_t> RecordHandles(const uint8_t* record) {
  uint32_t handle = 0;
  switch (const auto kind = static_cast<HostKind>(record[kRecordKind])) {
    case HostKind::kText: handle = ReadWord(record + kRecordTextHandle); break;
    case HostKind::kPicture:
    case HostKind::kFieldPicture:
    case HostKind::kBlob: handle = ReadWord(record + kRecordDataHandle); break;
    case HostKind::kVariableRef: handle = ReadWord(record + kRecordPayload); break;
    default:
      if (IsArrayKind(kind)) handle = ReadWord(record + kRecordArrayHandle);
  }
  if (handle == 0) return {};
  return {handle};
}

}  // namespace standin
