#include "panes/HelpTextForms.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/streams/ByteOrder.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEditStyleImages.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kNamedHelpTextTypes[] = {
    0x4E564845,  // NVHE
    0x42414845,  // BAHE
    0x43434845,  // CCHE
    0x46494845,  // FIHE
    0x464F4845,  // FOHE
    0x47524845,  // GRHE
    0x49484845,  // IHHE
    0x4D454845,  // MEHE
};

/// "HE" as the first two characters of a type.
constexpr uint32_t kHelpTextPrefix = 0x48450000;
constexpr uint32_t kPrefixMask = 0xFFFF0000;

enum HelpTextFormWord : uint32_t {
  kLargestNoTextValue = 0xFFFF,
  kPackedFormHigh = 1,
  kFormHighShift = 16,
};

enum HelpTextLayout : int32_t {
  kIntBytes = 4,
  // Stream form.
  kStreamTagAt = 0,
  kStreamVersionAt = 4,
  kStreamScrapSizeAt = 8,
  kStreamScrapAt = 12,
  /// Two unused values, then the selection's start and end.
  kStreamTrailerBytes = 16,
  kStreamSelStartInTrailer = 8,
  kStreamSelEndInTrailer = 12,
  // Packed form.
  kPackedTextSizeAt = 4,
  kPackedTextAt = 8,
  // Scrap runs.
  kScrapRunFaceAt = 10,
  kScrapRunSpareAt = 11,
};

/// A bounded reader of little-endian values: every read checks that the
/// bytes lie inside the data, and a failed read leaves it failed.
class Cursor {
 public:
  Cursor(const uint8_t* data, int32_t size) : data_(data), size_(data ? std::max(size, 0) : 0) {}

  bool Ok() const { return ok_; }
  int32_t Remaining() const { return size_ - at_; }

  int32_t Int32() {
    if (!Has(kIntBytes)) return 0;
    const auto value = static_cast<int32_t>(ReadLE32(data_, static_cast<size_t>(at_)));
    at_ += kIntBytes;
    return value;
  }

  /// `count` bytes from here; null (and failed) when they are not all there.
  const uint8_t* Take(int64_t count) {
    Require(count >= 0);
    if (!Has(count)) return nullptr;
    const uint8_t* start = data_ + at_;
    at_ += static_cast<int32_t>(count);
    return start;
  }

  /// Marks the reader failed unless the condition holds.
  void Require(bool condition) {
    if (!condition) ok_ = false;
  }

 private:
  bool Has(int64_t count) {
    if (ok_ && count <= Remaining()) return true;
    ok_ = false;
    return false;
  }

  const uint8_t* data_;
  int32_t size_;
  int32_t at_ = 0;
  bool ok_ = true;
};

/// A text length a help text may bring.
bool TextLengthFits(int32_t length) { return length >= 0 && length <= kHelpTextMaxBytes; }

/// Wide, so that no length the data claims can overflow.
int64_t PaddedToEven(int32_t size) { return int64_t{size} + (size & 1); }

/// A new handle of the layer holding the bytes; 0 when none can be had.
ToolboxHandle HandleWith(const uint8_t* bytes, int32_t count) {
  const ToolboxHandle handle = tbport::NewHandle(count);
  if (!handle || count == 0) return handle;
  void* data = tbport::HLock(handle);
  if (data) std::memcpy(data, bytes, static_cast<size_t>(count));
  tbport::HUnlock(handle);
  return handle;
}

Bytes HandleBytes(ToolboxHandle handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  Bytes bytes(static_cast<size_t>(std::max(size, 0)));
  if (bytes.empty()) return bytes;
  const void* data = tbport::HLock(handle);
  if (data) std::memcpy(bytes.data(), data, bytes.size());
  tbport::HUnlock(handle);
  return bytes;
}

/// Resizes the handle and fills it; false (the handle as it was, or at least
/// resized back) when it cannot take the bytes.
bool FillHandle(ToolboxHandle handle, const uint8_t* bytes, int32_t count) {
  if (!tbport::SetHandleSize(handle, count)) return false;
  if (count == 0) return true;
  void* data = tbport::HLock(handle);
  if (data) std::memcpy(data, bytes, static_cast<size_t>(count));
  tbport::HUnlock(handle);
  return data != nullptr;
}

}  // namespace

bool IsHelpTextType(uint32_t type) {
  if ((type & kPrefixMask) == kHelpTextPrefix) return true;
  return std::find(std::begin(kNamedHelpTextTypes), std::end(kNamedHelpTextTypes), type) !=
         std::end(kNamedHelpTextTypes);
}

HelpTextForm HelpTextFormOf(const uint8_t* data, int32_t size) {
  if (!data || size < kIntBytes) return kHelpTextNoText;
  const uint32_t first = ReadLE32(data, 0);
  if (first <= kLargestNoTextValue) return kHelpTextNoText;
  if ((first >> kFormHighShift) != kPackedFormHigh) return kHelpTextStream;
  // The packed form needs more than its form word.
  return size > kIntBytes ? kHelpTextPacked : kHelpTextNoText;
}

bool LoadHelpTextStream(tbport::ToolboxTextEdit record, const uint8_t* data, int32_t size) {
  if (!tbport::Record(record)) return false;
  Cursor in(data, size);
  in.Require(static_cast<uint32_t>(in.Int32()) == kHelpTextStreamTag);
  in.Require(in.Int32() == static_cast<int32_t>(kHelpTextStreamVersion));
  const int32_t scrapSize = in.Int32();
  const uint8_t* scrapBytes = in.Take(scrapSize);
  const int32_t textLength = in.Int32();
  in.Require(TextLengthFits(textLength));
  const uint8_t* text = in.Take(textLength);
  const uint8_t* trailer = in.Take(kStreamTrailerBytes);
  // Without a scrap there is nothing to insert the text with.
  if (!in.Ok() || scrapSize == 0) return false;

  Bytes scrap(scrapBytes, scrapBytes + scrapSize);
  if (scrapSize < tbport::kStyleScrapHeaderBytes) return false;
  const int32_t runCount = static_cast<int16_t>(ReadLE16(scrap.data(), 0));
  const int32_t wholeRuns = (scrapSize - tbport::kStyleScrapHeaderBytes) / tbport::kStyleScrapRunBytes;
  if (runCount < 0 || runCount > wholeRuns) return false;
  for (int32_t i = 0; i < runCount; ++i) {
    uint8_t* run = scrap.data() + tbport::kStyleScrapHeaderBytes + i * tbport::kStyleScrapRunBytes;
    if (run[kScrapRunSpareAt] != 0) run[kScrapRunFaceAt] = run[kScrapRunSpareAt];
  }
  // Run starts are offsets into this text: they must ascend inside it.
  if (!tbport::DecodeStyleScrap(scrap.data(), scrapSize, textLength)) return false;

  const ToolboxHandle scrapHandle = HandleWith(scrap.data(), scrapSize);
  if (!scrapHandle) return false;
  const bool inserted = tbport::StyledInsert(record, text, textLength, scrapHandle);
  tbport::DisposeHandle(scrapHandle);
  if (!inserted) return false;
  const auto selStart = static_cast<int32_t>(ReadLE32(trailer, kStreamSelStartInTrailer));
  const auto selEnd = static_cast<int32_t>(ReadLE32(trailer, kStreamSelEndInTrailer));
  tbport::SetSelect(record, selStart, selEnd);
  return true;
}

bool LoadHelpTextPacked(tbport::ToolboxTextEdit record, const uint8_t* data, int32_t size) {
  tbport::ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields) return false;
  Cursor in(data, size);
  in.Require((static_cast<uint32_t>(in.Int32()) >> kFormHighShift) == kPackedFormHigh);
  const int32_t textLength = in.Int32();
  in.Require(TextLengthFits(textLength));
  const uint8_t* text = in.Take(PaddedToEven(textLength));
  const int32_t recordSize = in.Int32();
  const uint8_t* recordImage = in.Take(PaddedToEven(recordSize));
  const int32_t tableSize = in.Int32();
  const uint8_t* tableImage = in.Take(tableSize);
  if (!in.Ok()) return false;

  const ToolboxHandle styleRecord = tbport::GetStyleRecord(record);
  ToolboxHandle ownTable = 0;
  ToolboxHandle ownHeights = 0;
  ToolboxHandle ownNullStyle = 0;
  Bytes oldRecord;
  if (styleRecord) {
    // The images must describe this text with the table they come with.
    const auto image = tbport::DecodeStyleRecord(recordImage, recordSize, textLength);
    if (!image) return false;
    if (!tbport::DecodeStyleTable(tableImage, tableSize, image->styleCount)) return false;
    // The record's own references, as the record last wrote them.
    oldRecord = HandleBytes(styleRecord);
    const auto own = tbport::DecodeStyleRecord(oldRecord.data(),
                                               static_cast<int32_t>(oldRecord.size()),
                                               fields->length);
    if (!own) return false;
    ownTable = own->styleTable;
    ownHeights = own->lineHeights;
    ownNullStyle = own->nullStyle;
  }

  const Bytes oldText = HandleBytes(fields->text);
  if (!FillHandle(fields->text, text, textLength)) return false;
  if (styleRecord) {
    const Bytes oldTable = HandleBytes(ownTable);
    const bool filled = FillHandle(styleRecord, recordImage, recordSize) &&
                        FillHandle(ownTable, tableImage, tableSize);
    if (!filled) {
      FillHandle(fields->text, oldText.data(), static_cast<int32_t>(oldText.size()));
      FillHandle(styleRecord, oldRecord.data(), static_cast<int32_t>(oldRecord.size()));
      FillHandle(ownTable, oldTable.data(), static_cast<int32_t>(oldTable.size()));
      return false;
    }
    void* image = tbport::HLock(styleRecord);
    tbport::WriteStyleRecordHandles(static_cast<uint8_t*>(image), recordSize, ownTable, ownHeights,
                                    ownNullStyle);
    tbport::HUnlock(styleRecord);
  }
  fields = tbport::Record(record);
  fields->length = static_cast<int16_t>(textLength);
  tbport::CalText(record);
  tbport::SetSelect(record, 0, 0);
  return true;
}

bool LoadHelpText(tbport::ToolboxTextEdit record, const uint8_t* data, int32_t size) {
  switch (HelpTextFormOf(data, size)) {
    case kHelpTextStream:
      return LoadHelpTextStream(record, data, size);
    case kHelpTextPacked:
      return LoadHelpTextPacked(record, data, size);
    case kHelpTextNoText:
      break;
  }
  return false;
}
