/*
 * Takes enhanced metafiles in and hands them out as plain bytes, checking the record structure
 * once on the way in. SetEnhMetaFileBits walks the records, trims to the declared size and stores
 * a copy through AddMetafile; CopyEnhMetaFileA stores through it too, without a new walk. The
 * readers resolve the handle to its MetafileObj and rely on that earlier check: decoding the
 * header assumes that its 88 bytes are there.
 */
#include "platform/win32/Metafiles.h"

#include <algorithm>

#include "platform/win32/MetafilesPrivate.h"

namespace w32 {
namespace gdi {
namespace {

constexpr size_t kRecordHeadSize = 8;
constexpr uint32_t kRecordAlignment = 4;

// Offsets in the header record.
constexpr size_t kBoundsAt = 8;
constexpr size_t kFrameAt = 24;
constexpr size_t kSignatureAt = 40;
constexpr size_t kVersionAt = 44;
constexpr size_t kBytesAt = 48;
constexpr size_t kRecordsAt = 52;
constexpr size_t kHandlesAt = 56;
constexpr size_t kReservedAt = 58;
constexpr size_t kDescriptionCountAt = 60;
constexpr size_t kDescriptionOffsetAt = 64;
constexpr size_t kPaletteEntriesAt = 68;
constexpr size_t kDeviceAt = 72;
constexpr size_t kMillimetresAt = 80;

// Each byte is widened to unsigned before the shift: as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit. Reading bytewise also needs no alignment of p.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int32_t LeInt(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }

RECT RectAt(const uint8_t* p) { return {LeInt(p), LeInt(p + 4), LeInt(p + 8), LeInt(p + 12)}; }
SIZE SizeAt(const uint8_t* p) { return {LeInt(p), LeInt(p + 4)}; }

// Needs at least 88 bytes, which holds for what passed IsWholeMetafile. Fields are decoded one by
// one, so the layout of the in-memory structure need not match the record.
ENHMETAHEADER HeaderOf(const std::vector<uint8_t>& bytes) {
  const uint8_t* p = bytes.data();
  ENHMETAHEADER header;
  header.iType = Le32(p);
  header.nSize = Le32(p + 4);
  header.rclBounds = RectAt(p + kBoundsAt);
  header.rclFrame = RectAt(p + kFrameAt);
  header.dSignature = Le32(p + kSignatureAt);
  header.nVersion = Le32(p + kVersionAt);
  header.nBytes = Le32(p + kBytesAt);
  header.nRecords = Le32(p + kRecordsAt);
  header.nHandles = Le16(p + kHandlesAt);
  header.sReserved = Le16(p + kReservedAt);
  header.nDescription = Le32(p + kDescriptionCountAt);
  header.offDescription = Le32(p + kDescriptionOffsetAt);
  header.nPalEntries = Le32(p + kPaletteEntriesAt);
  header.szlDevice = SizeAt(p + kDeviceAt);
  header.szlMillimeters = SizeAt(p + kMillimetresAt);
  return header;
}

// The size test comes first so that the reads up to offset 43 stay inside the buffer. A header
// record may be longer than 88; whether it fits the metafile is left to the walk in
// IsWholeMetafile.
bool IsHeaderRecord(const uint8_t* bytes, size_t size) {
  if (size < kEnhMetaHeaderSize) return false;
  const uint32_t recordSize = Le32(bytes + 4);
  return Le32(bytes) == EMR_HEADER && recordSize >= kEnhMetaHeaderSize &&
         Le32(bytes + kSignatureAt) == ENHMETA_SIGNATURE;
}

}  // namespace

// For a 108-byte metafile of two records the walk goes from 0 to 88 to 108 and ends on type 14, so
// it is whole. A declared size of 0 skips the loop, leaves lastType at 0 and is refused.
bool IsWholeMetafile(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || !IsHeaderRecord(bytes, size)) return false;
  const size_t total = Le32(bytes + kBytesAt);
  if (total > size) return false;
  size_t at = 0;
  uint32_t lastType = 0;
  while (at < total) {
    if (total - at < kRecordHeadSize) return false;
    const uint32_t recordSize = Le32(bytes + at + 4);
    // The minimum of 8 makes each step advance, so the loop ends. Comparing with total - at, not
    // at + recordSize, cannot wrap and keeps at from passing total.
    if (recordSize < kRecordHeadSize || recordSize % kRecordAlignment != 0 ||
        recordSize > total - at)
      return false;
    lastType = Le32(bytes + at);
    at += recordSize;
  }
  return lastType == EMR_EOF;
}

HENHMETAFILE AddMetafile(std::vector<uint8_t> bytes) {
  auto metafile = std::make_unique<MetafileObj>();
  metafile->bytes = std::move(bytes);
  return HENHMETAFILE(AddObject(std::move(metafile)));
}

}  // namespace gdi

using gdi::GdiCall;
using gdi::LogValue;
using gdi::MetafileObj;

HENHMETAFILE SetEnhMetaFileBits(UINT size, const uint8_t* bytes) {
  GdiCall call("SetEnhMetaFileBits", {size});
  if (call.Injected() || !gdi::IsWholeMetafile(bytes, size)) return call.Answer(HENHMETAFILE());
  // IsWholeMetafile has shown that total is at most size; bytes past it are dropped.
  const size_t total = gdi::Le32(bytes + gdi::kBytesAt);
  return call.Answer(gdi::AddMetafile(std::vector<uint8_t>(bytes, bytes + total)));
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, uint8_t* out) {
  GdiCall call("GetEnhMetaFileBits", {LogValue(metafile), size});
  const MetafileObj* object = gdi::Resolve<MetafileObj>(call, metafile.value);
  if (!object) return call.Answer(UINT{0});
  const auto total = static_cast<UINT>(object->bytes.size());
  if (out == nullptr) return call.Answer(total);
  const UINT copied = std::min(size, total);
  std::copy_n(object->bytes.begin(), copied, out);
  return call.Answer(copied);
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* out) {
  GdiCall call("GetEnhMetaFileHeader", {LogValue(metafile), size});
  const MetafileObj* object = gdi::Resolve<MetafileObj>(call, metafile.value);
  if (!object) return call.Answer(UINT{0});
  constexpr auto kFilled = static_cast<UINT>(sizeof(ENHMETAHEADER));
  if (out == nullptr) return call.Answer(kFilled);
  // Unlike the bytes, the header is not handed out in part: a short buffer is left untouched.
  if (size < kFilled) return call.Answer(UINT{0});
  *out = gdi::HeaderOf(object->bytes);
  return call.Answer(kFilled);
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, const char* fileName) {
  GdiCall call("CopyEnhMetaFileA", {LogValue(metafile)});
  const MetafileObj* object = gdi::Resolve<MetafileObj>(call, metafile.value);
  if (!object || fileName != nullptr || call.Injected()) return call.Answer(HENHMETAFILE());
  return call.Answer(gdi::AddMetafile(object->bytes));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  GdiCall call("DeleteEnhMetaFile", {LogValue(metafile)});
  if (!gdi::Resolve<MetafileObj>(call, metafile.value)) return call.Answer(0);
  gdi::RemoveObject(metafile.value);
  return call.Answer(1);
}

}  // namespace w32
