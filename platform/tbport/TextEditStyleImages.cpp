/*
 * Converts style scraps, style tables and style records between structures and their little-endian
 * byte images. Encoders size the buffer first and then fill it through shared field writers;
 * decoders check that the declared entries fit before reading them and return nullopt for data
 * that breaks a rule. Run starts must rise strictly and lie inside the text, which StartFollows
 * checks for both scraps and records. A separate pair of functions swaps a scrap's byte order in
 * place.
 */
#include "platform/tbport/TextEditStyleImages.h"

#include <utility>

#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

// Field offsets inside a scrap run and a table entry; the two share every
// field from @4 on, and differ only in the first (start or use count) and
// the byte at @11 (spare or pad).
enum StyleFieldOffset : int32_t {
  kFirstField = 0,
  kLineHeightField = 4,
  kAscentField = 6,
  kFontField = 8,
  kFaceField = 10,
  kSpareField = 11,
  kSizeField = 12,
  kRedField = 14,
  kGreenField = 16,
  kBlueField = 18,
};

// The first five offsets count from the start of the record image, the last two from the start of
// a run entry.
enum StyleRecordOffset : int32_t {
  kRunCountField = 0,
  kStyleCountField = 2,
  kStyleTableField = 4,
  kLineHeightsField = 8,
  kNullStyleField = 12,
  kRunStartField = 0,
  kRunIndexField = 4,
};

void WriteI16(uint8_t* p, int16_t v) { WriteLE16(p, static_cast<uint16_t>(v)); }
void WriteI32(uint8_t* p, int32_t v) { WriteLE32(p, static_cast<uint32_t>(v)); }

/// The fields a scrap run and a table entry share, from @4 on.
struct StyleFields {
  int16_t lineHeight = 0;
  int16_t ascent = 0;
  int16_t font = 0;
  uint8_t face = 0;
  uint8_t spare = 0;
  int16_t size = 0;
  ToolboxRgbColor color;
};

void WriteFields(uint8_t* p, const StyleFields& f) {
  WriteI16(p + kLineHeightField, f.lineHeight);
  WriteI16(p + kAscentField, f.ascent);
  WriteI16(p + kFontField, f.font);
  p[kFaceField] = f.face;
  p[kSpareField] = f.spare;
  WriteI16(p + kSizeField, f.size);
  WriteLE16(p + kRedField, f.color.red);
  WriteLE16(p + kGreenField, f.color.green);
  WriteLE16(p + kBlueField, f.color.blue);
}

StyleFields ReadFields(const uint8_t* p) {
  StyleFields f;
  f.lineHeight = ReadLE16(p + kLineHeightField);
  f.ascent = ReadLE16(p + kAscentField);
  f.font = ReadLE16(p + kFontField);
  f.face = p[kFaceField];
  f.spare = p[kSpareField];
  f.size = ReadLE16(p + kSizeField);
  f.color = {ReadLEU16(p + kRedField), ReadLEU16(p + kGreenField), ReadLEU16(p + kBlueField)};
  return f;
}

/// Whether `count` entries of `entrySize` after `header` bytes fit the data.
bool Fits(int32_t size, int32_t header, int64_t count, int32_t entrySize) {
  // The count is 64-bit so that the product cannot overflow. A header of 2 and two entries of 20
  // need 42 bytes; spare bytes after the entries are accepted.
  if (size < header || count < 0) return false;
  return header + count * entrySize <= size;
}

/// A run start that may follow `previous` (none before the first) in a text
/// of the length.
bool StartFollows(int32_t start, std::optional<int32_t> previous, int32_t textLength) {
  // In a text of length 5 the starts 0 and 3 pass, while a second 3 or a 5 is refused. An empty
  // text has no offset below its length, so a lone start of 0 is let through for it.
  if (start < 0) return false;
  if (previous && start <= *previous) return false;
  if (start < textLength) return true;
  return start == 0 && textLength == 0;
}

// Turns every field of the scrap in one direction: 16-bit fields and the
// 32-bit start, the face and spare bytes stay. The count is read in the
// host's order: after turning on the way in, before turning on the way out.
void TurnStyleScrap(uint8_t* data, int32_t size, bool toNative) {
  if (size < kStyleScrapHeaderBytes) return;
  // Reverses a field in place by swapping its ends inwards: for width 4, bytes 0 and 3, then 1 and
  // 2.
  auto turn = [](uint8_t* p, int32_t width) {
    for (int32_t i = 0; i < width / 2; ++i) std::swap(p[i], p[width - 1 - i]);
  };
  // A count of 2 is 02 00 in host order and 00 02 when turned. Reading it on the wrong side of the
  // swap would give 512 runs.
  if (toNative) turn(data, 2);
  const int16_t count = ReadLE16(data);
  if (!toNative) turn(data, 2);
  if (count < 0) return;
  const int32_t whole = (size - kStyleScrapHeaderBytes) / kStyleScrapRunBytes;
  // A count larger than the data is cut to the whole runs present: 42 bytes hold two, so a count
  // of 3 turns two. Bytes after the turned runs stay as they are.
  const int32_t runs = count < whole ? count : whole;
  static constexpr struct {
    int32_t offset;
    int32_t width;
  } kTurned[] = {{kFirstField, 4}, {kLineHeightField, 2}, {kAscentField, 2}, {kFontField, 2},
                 {kSizeField, 2},  {kRedField, 2},        {kGreenField, 2},  {kBlueField, 2}};
  for (int32_t i = 0; i < runs; ++i) {
    uint8_t* run = data + kStyleScrapHeaderBytes + i * kStyleScrapRunBytes;
    for (const auto& field : kTurned) turn(run + field.offset, field.width);
  }
}

}  // namespace

// The count is stored in 16 bits, so the list must hold no more runs than an int16_t can express.
std::vector<uint8_t> EncodeStyleScrap(const std::vector<StyleScrapRun>& runs) {
  std::vector<uint8_t> bytes(kStyleScrapHeaderBytes + runs.size() * kStyleScrapRunBytes);
  WriteI16(bytes.data(), static_cast<int16_t>(runs.size()));
  uint8_t* p = bytes.data() + kStyleScrapHeaderBytes;
  for (const StyleScrapRun& run : runs) {
    WriteI32(p + kFirstField, run.start);
    WriteFields(p, {run.lineHeight, run.ascent, run.font, run.face, run.spare, run.size,
                    run.color});
    p += kStyleScrapRunBytes;
  }
  return bytes;
}

// Refuses the whole scrap if one run is out of order or outside the text. A count of 0 is valid
// and gives an empty list, which differs from nullopt, and the first run need not start at 0.
std::optional<std::vector<StyleScrapRun>> DecodeStyleScrap(const uint8_t* data, int32_t size,
                                                          int32_t textLength) {
  if (!data || size < kStyleScrapHeaderBytes) return std::nullopt;
  const int16_t count = ReadLE16(data);
  if (!Fits(size, kStyleScrapHeaderBytes, count, kStyleScrapRunBytes)) return std::nullopt;
  std::vector<StyleScrapRun> runs;
  std::optional<int32_t> previous;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = data + kStyleScrapHeaderBytes + i * kStyleScrapRunBytes;
    const int32_t start = ReadLE32(p + kFirstField);
    if (!StartFollows(start, previous, textLength)) return std::nullopt;
    previous = start;
    const StyleFields f = ReadFields(p);
    runs.push_back({start, f.lineHeight, f.ascent, f.font, f.face, f.spare, f.size, f.color});
  }
  return runs;
}

std::vector<uint8_t> EncodeStyleTable(const std::vector<StyleTableEntry>& entries) {
  std::vector<uint8_t> bytes(entries.size() * kStyleTableEntryBytes);
  uint8_t* p = bytes.data();
  for (const StyleTableEntry& e : entries) {
    WriteI32(p + kFirstField, e.useCount);
    // The table entry has no spare field, so the pad byte at that place is written as 0.
    WriteFields(p, {e.lineHeight, e.ascent, e.font, e.face, 0, e.size, e.color});
    p += kStyleTableEntryBytes;
  }
  return bytes;
}

// The table image carries no count of its own, so the caller supplies it. Null data is accepted
// for a count of 0 and refused otherwise.
std::optional<std::vector<StyleTableEntry>> DecodeStyleTable(const uint8_t* data, int32_t size,
                                                            int32_t count) {
  if (!Fits(size, 0, count, kStyleTableEntryBytes)) return std::nullopt;
  if (count > 0 && !data) return std::nullopt;
  std::vector<StyleTableEntry> entries;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * kStyleTableEntryBytes;
    const StyleFields f = ReadFields(p);
    entries.push_back({ReadLE32(p + kFirstField), f.lineHeight, f.ascent, f.font, f.face, f.size,
                       f.color});
  }
  return entries;
}

std::vector<uint8_t> EncodeStyleRecord(const StyleRecordImage& image, int32_t textLength) {
  // One entry more than the runs: the closing entry holds the text length, so the end of the last
  // run can be read like that of the others. Runs at 0 and 3 in a text of 5 give entries starting
  // at 0, 3 and 5.
  const size_t entries = image.runs.size() + 1;
  std::vector<uint8_t> bytes(kStyleRecordHeaderBytes + entries * kStyleRunEntryBytes);
  uint8_t* p = bytes.data();
  WriteI16(p + kRunCountField, static_cast<int16_t>(image.runs.size()));
  WriteI16(p + kStyleCountField, image.styleCount);
  // The buffer holds at least the header, so the size check inside cannot fail here and the result
  // is not needed.
  WriteStyleRecordHandles(p, static_cast<int32_t>(bytes.size()), image.styleTable,
                          image.lineHeights, image.nullStyle);
  p += kStyleRecordHeaderBytes;
  for (const StyleRunEntry& run : image.runs) {
    WriteI32(p + kRunStartField, run.start);
    WriteI16(p + kRunIndexField, run.styleIndex);
    p += kStyleRunEntryBytes;
  }
  WriteI32(p + kRunStartField, textLength);
  WriteI16(p + kRunIndexField, 0);
  return bytes;
}

// Stricter than the scrap decoder: there must be at least one run and one style, the first run
// must start at 0, and each run's index must lie below the style count. The handles are copied out
// as numbers, without being resolved.
std::optional<StyleRecordImage> DecodeStyleRecord(const uint8_t* data, int32_t size,
                                                  int32_t textLength) {
  if (!data || size < kStyleRecordHeaderBytes) return std::nullopt;
  const int16_t runCount = ReadLE16(data + kRunCountField);
  StyleRecordImage image;
  image.styleCount = ReadLE16(data + kStyleCountField);
  image.styleTable = ReadLEU32(data + kStyleTableField);
  image.lineHeights = ReadLEU32(data + kLineHeightsField);
  image.nullStyle = ReadLEU32(data + kNullStyleField);
  if (runCount < 1 || image.styleCount < 1) return std::nullopt;
  // The closing entry belongs to the image even though only its place is used.
  if (!Fits(size, kStyleRecordHeaderBytes, int64_t{runCount} + 1, kStyleRunEntryBytes))
    return std::nullopt;
  std::optional<int32_t> previous;
  for (int32_t i = 0; i < runCount; ++i) {
    const uint8_t* p = data + kStyleRecordHeaderBytes + i * kStyleRunEntryBytes;
    const StyleRunEntry run{ReadLE32(p + kRunStartField), ReadLE16(p + kRunIndexField)};
    // Without a run at 0 the first characters would have no style.
    if (i == 0 && run.start != 0) return std::nullopt;
    if (!StartFollows(run.start, previous, textLength)) return std::nullopt;
    if (run.styleIndex < 0 || run.styleIndex >= image.styleCount) return std::nullopt;
    previous = run.start;
    image.runs.push_back(run);
  }
  return image;
}

// Overwrites the three handle fields in place and leaves counts and runs alone, so an existing
// image can get new handles without being encoded again.
bool WriteStyleRecordHandles(uint8_t* data, int32_t size, ToolboxHandle styleTable,
                             ToolboxHandle lineHeights, ToolboxHandle nullStyle) {
  if (!data || size < kStyleRecordHeaderBytes) return false;
  WriteLE32(data + kStyleTableField, styleTable);
  WriteLE32(data + kLineHeightsField, lineHeights);
  WriteLE32(data + kNullStyleField, nullStyle);
  return true;
}

// This and StyleScrapToStored make the same swaps but read the count at different moments, so each
// must be given data in the order it expects.
void StyleScrapToNative(uint8_t* data, int32_t size) { TurnStyleScrap(data, size, true); }

void StyleScrapToStored(uint8_t* data, int32_t size) { TurnStyleScrap(data, size, false); }

}  // namespace tbport
