/*
 * Keeps standard metafiles as bytes and converts between them and enhanced ones as far as the
 * picture's size goes, without translating drawing records. Towards the standard form,
 * GetWinMetaFileBits reads the enhanced header's frame and writes it as a window origin and
 * extent. The other way, SetWinMetaFileBits checks only the incoming header, takes the size from
 * the METAFILEPICT and stores a metafile of a header and an end record. The remaining calls keep,
 * copy out and delete the bytes of a WindowsMetafileObj, which has a kind of its own among the GDI
 * objects.
 */
#include <algorithm>
#include <memory>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/MetafilesPrivate.h"

namespace w32 {
namespace gdi {
namespace {

struct WindowsMetafileObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::MetaFile;
  WindowsMetafileObj() : GdiObject(kKind) {}
  // Exactly as long as their header declares: SetMetaFileBitsEx, which fills them, cuts off the
  // rest.
  std::vector<uint8_t> bytes;
};

// Standard metafile header fields, in bytes.
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kDiskMetafile = 2;
constexpr uint16_t kHeaderWords = kMetaHeaderSize / 2;
constexpr uint16_t kVersion = 0x0300;
constexpr size_t kTotalWordsAt = 6;
// A window origin or extent record: size (2 words), function, two values.
constexpr uint32_t kPointRecordWords = 5;
constexpr uint32_t kEndRecordWords = 3;

// The enhanced metafile GDI makes of an old one: header and end only.
constexpr uint32_t kEofRecordSize = 20;
constexpr uint32_t kEmfVersion = 0x00010000;

void PutLe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}
uint32_t Le16At(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Le32At(const uint8_t* p) { return Le16At(p) | Le16At(p + 2) << 16; }

// 16-bit values are stored y first, as the records have them.
void PutPointRecord(std::vector<uint8_t>& out, uint16_t function, int32_t x, int32_t y) {
  // 5 words are 10 bytes: 4 of size, 2 of function and 2 for each value. The casts below keep the
  // low 16 bits, so an extent of 70000 is stored as 4464.
  PutLe32(out, kPointRecordWords);
  PutLe16(out, function);
  PutLe16(out, static_cast<uint16_t>(y));
  PutLe16(out, static_cast<uint16_t>(x));
}

// Writes 9 + 2 * 5 + 3 = 22 words, 44 bytes. For a frame of (0, 0, 2500, 1250) the origin record
// holds 0 and 0, the extent record 1250 and then 2500.
std::vector<uint8_t> StandardMetafileOfFrame(const RECT& frame) {
  // Must match what is written below: SetMetaFileBitsEx refuses bytes whose declared total is
  // longer than the buffer.
  constexpr uint32_t kTotalWords = kHeaderWords + 2 * kPointRecordWords + kEndRecordWords;
  std::vector<uint8_t> out;
  PutLe16(out, kMemoryMetafile);
  PutLe16(out, kHeaderWords);
  PutLe16(out, kVersion);
  PutLe32(out, kTotalWords);
  PutLe16(out, 0);  // objects
  PutLe32(out, kPointRecordWords);
  PutLe16(out, 0);  // parameters
  PutPointRecord(out, META_SETWINDOWORG, frame.left, frame.top);
  PutPointRecord(out, META_SETWINDOWEXT, frame.right - frame.left, frame.bottom - frame.top);
  PutLe32(out, kEndRecordWords);
  PutLe16(out, 0);
  return out;
}

// Looks at the type and the header length only; the declared total is left to SetMetaFileBitsEx.
// The size test must come before the reads.
bool IsStandardHeader(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kMetaHeaderSize) return false;
  const uint32_t type = Le16At(bytes);
  return (type == kMemoryMetafile || type == kDiskMetafile) && Le16At(bytes + 2) == kHeaderWords;
}

// Must stay a whole metafile, since AddMetafile stores it unchecked: 88 + 20 = 108 bytes in two
// records, with nBytes and the record count to match. The fields are written in the order of their
// offsets, so adding or dropping one shifts those after it.
std::vector<uint8_t> HeaderOnlyEnhMetafile(int32_t width, int32_t height) {
  const hooks::DeviceCaps caps = CurrentDeviceCaps();
  const uint32_t total = kEnhMetaHeaderSize + kEofRecordSize;
  std::vector<uint8_t> out;
  PutLe32(out, EMR_HEADER);
  PutLe32(out, kEnhMetaHeaderSize);
  for (int32_t value : {0, 0, 0, 0}) PutLe32(out, static_cast<uint32_t>(value));  // bounds
  for (int32_t value : {0, 0, width, height}) PutLe32(out, static_cast<uint32_t>(value));
  PutLe32(out, ENHMETA_SIGNATURE);
  PutLe32(out, kEmfVersion);
  PutLe32(out, total);
  PutLe32(out, 2);  // records
  PutLe16(out, 1);  // handles: the metafile's own
  PutLe16(out, 0);
  PutLe32(out, 0);  // description
  PutLe32(out, 0);
  PutLe32(out, 0);  // palette entries
  PutLe32(out, static_cast<uint32_t>(caps.horzRes));
  PutLe32(out, static_cast<uint32_t>(caps.vertRes));
  PutLe32(out, static_cast<uint32_t>(caps.horzSizeMm));
  PutLe32(out, static_cast<uint32_t>(caps.vertSizeMm));
  PutLe32(out, EMR_EOF);
  PutLe32(out, kEofRecordSize);
  PutLe32(out, 0);                    // palette entries
  // Offset 16 is the end record's last word, where the entries would begin if the palette were not
  // empty.
  PutLe32(out, kEofRecordSize - 4);   // palette offset
  PutLe32(out, kEofRecordSize);       // last size
  return out;
}

}  // namespace
}  // namespace gdi

using gdi::GdiCall;
using gdi::LogValue;

UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, uint8_t* out, int32_t mapMode,
                        HDC reference) {
  GdiCall call("GetWinMetaFileBits", {LogValue(metafile), size, mapMode, LogValue(reference)});
  ENHMETAHEADER header;
  if (!gdi::Resolve<gdi::MetafileObj>(call, metafile.value)) return call.Answer(UINT{0});
  if (call.Injected() || GetEnhMetaFileHeader(metafile, sizeof(header), &header) == 0)
    return call.Answer(UINT{0});
  const std::vector<uint8_t> bits = gdi::StandardMetafileOfFrame(header.rclFrame);
  const auto total = static_cast<UINT>(bits.size());
  if (out == nullptr) return call.Answer(total);
  const UINT copied = std::min(size, total);
  std::copy_n(bits.begin(), copied, out);
  return call.Answer(copied);
}

HENHMETAFILE SetWinMetaFileBits(UINT size, const uint8_t* bytes, HDC reference,
                                const METAFILEPICT* picture) {
  GdiCall call("SetWinMetaFileBits", {size, LogValue(reference)});
  if (call.Injected() || !gdi::IsStandardHeader(bytes, size) || picture == nullptr ||
      picture->xExt <= 0 || picture->yExt <= 0)
    return call.Answer(HENHMETAFILE());
  return call.Answer(gdi::AddMetafile(gdi::HeaderOnlyEnhMetafile(picture->xExt, picture->yExt)));
}

HMETAFILE SetMetaFileBitsEx(UINT size, const uint8_t* bytes) {
  GdiCall call("SetMetaFileBitsEx", {size});
  if (call.Injected() || !gdi::IsStandardHeader(bytes, size)) return call.Answer(HMETAFILE());
  // Computed in 64 bits, as the word count comes from the caller's bytes: doubling 0x80000000 in
  // 32 bits would wrap to 0. A total below 18 bytes would cut into the header, and one above size
  // would read past the buffer.
  const uint64_t total = uint64_t{gdi::Le32At(bytes + gdi::kTotalWordsAt)} * 2;
  if (total < kMetaHeaderSize || total > size) return call.Answer(HMETAFILE());
  auto object = std::make_unique<gdi::WindowsMetafileObj>();
  object->bytes.assign(bytes, bytes + total);
  return call.Answer(HMETAFILE(gdi::AddObject(std::move(object))));
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* out) {
  GdiCall call("GetMetaFileBitsEx", {LogValue(metafile), size});
  const auto* object = gdi::Resolve<gdi::WindowsMetafileObj>(call, metafile.value);
  if (!object) return call.Answer(UINT{0});
  const auto total = static_cast<UINT>(object->bytes.size());
  if (out == nullptr) return call.Answer(total);
  const UINT copied = std::min(size, total);
  std::copy_n(object->bytes.begin(), copied, static_cast<uint8_t*>(out));
  return call.Answer(copied);
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
  GdiCall call("DeleteMetaFile", {LogValue(metafile)});
  if (!gdi::Resolve<gdi::WindowsMetafileObj>(call, metafile.value)) return call.Answer(0);
  gdi::RemoveObject(metafile.value);
  return call.Answer(1);
}

}  // namespace w32
