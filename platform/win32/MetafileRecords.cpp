/*
 * Turns metafile records, bitmaps and region data into little-endian bytes and back. A
 * RecordWriter starts with a type and an empty size, grows as fields are appended in order, and
 * gives its buffer away in Finish, so that call comes last. A RecordReader borrows the bytes it
 * looks at and checks each field read against their size. Bitmap offsets count from the start of
 * the record, and a Dib keeps its rows top-down in memory whichever way round the record stored
 * them.
 */
#include "platform/win32/MetafileRecordsPrivate.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/Regions.h"

namespace w32::emf {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr uint16_t kPlanes = 1;
// The colour table entry of a DIB: blue, green, red, reserved.
constexpr size_t kQuadSize = 4;
// Offsets in the BITMAPINFOHEADER.
constexpr size_t kWidthAt = 4;
constexpr size_t kHeightAt = 8;
constexpr size_t kPlanesAt = 12;
constexpr size_t kBitCountAt = 14;
constexpr size_t kCompressionAt = 16;
constexpr size_t kClrUsedAt = 32;
// Keeps the int32 product in Dib::Stride from overflowing: 32768 * 32 + 31 is 1048607.
constexpr int32_t kLargestDibSide = 1 << 15;

// Lowest byte first: 0x12345678 goes out as 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutRect(std::vector<uint8_t>& out, const RECT& r) {
  Put32(out, static_cast<uint32_t>(r.left));
  Put32(out, static_cast<uint32_t>(r.top));
  Put32(out, static_cast<uint32_t>(r.right));
  Put32(out, static_cast<uint32_t>(r.bottom));
}

bool ValidDibSize(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kLargestDibSide && height <= kLargestDibSide;
}

}  // namespace

RecordWriter::RecordWriter(uint32_t type) {
  U32(type);
  U32(0);  // the size, filled in by Finish
}

void RecordWriter::U16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void RecordWriter::U32(uint32_t value) { Put32(bytes_, value); }

void RecordWriter::Point(const POINT& p) {
  I32(p.x);
  I32(p.y);
}

void RecordWriter::Rect(const RECT& r) { PutRect(bytes_, r); }

void RecordWriter::Bytes(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::Align() {
  while (bytes_.size() % 4 != 0) bytes_.push_back(0);
}

// Overwrites bytes that are already there and never grows the buffer, so at + 4 must not exceed
// Size().
void RecordWriter::PutU32At(size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Padding comes before the size is stored, so the size counts it: 13 bytes become 16, and 16 is
// written at offset 4. The buffer is moved out, which leaves the writer without its type and size
// fields.
std::vector<uint8_t> RecordWriter::Finish() {
  Align();
  PutU32At(4, static_cast<uint32_t>(bytes_.size()));
  return std::move(bytes_);
}

uint16_t RecordReader::U16(size_t at) const {
  if (!Has(at, 2)) return 0;
  return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8);
}

uint32_t RecordReader::U32(size_t at) const {
  if (!Has(at, 4)) return 0;
  // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more would
  // reach the sign bit.
  return uint32_t{data_[at]} | uint32_t{data_[at + 1]} << 8 | uint32_t{data_[at + 2]} << 16 |
         uint32_t{data_[at + 3]} << 24;
}

std::vector<uint8_t> Dib::InfoBytes() const {
  std::vector<uint8_t> out;
  Put32(out, kBitmapInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(-height));  // top-down
  // Planes and bit count are 16-bit fields, each written as a low byte and a zero high byte.
  out.push_back(static_cast<uint8_t>(kPlanes));
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(bitsPerPixel));
  out.push_back(0);
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<uint32_t>(bits.size()));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(colors.size()));
  Put32(out, 0);
  for (COLORREF c : colors) {
    // A COLORREF holds red in its lowest byte, the table entry blue first, hence the reversed
    // order.
    out.push_back(GetBValue(c));
    out.push_back(GetGValue(c));
    out.push_back(GetRValue(c));
    out.push_back(0);
  }
  return out;
}

// The caller keeps x and y inside the bitmap. For 1 bit the result is an index into colors, not a
// colour.
uint32_t Dib::At(int32_t x, int32_t y) const {
  const size_t row = static_cast<size_t>(y) * static_cast<size_t>(Stride());
  // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
  if (bitsPerPixel == 1) return bits[row + static_cast<size_t>(x) / 8] >> (7 - x % 8) & 1;
  const uint8_t* p = bits.data() + row + static_cast<size_t>(x) * 4;
  return RGB(p[2], p[1], p[0]);
}

void Dib::Set(int32_t x, int32_t y, uint32_t value) {
  const size_t row = static_cast<size_t>(y) * static_cast<size_t>(Stride());
  if (bitsPerPixel == 1) {
    uint8_t& byte = bits[row + static_cast<size_t>(x) / 8];
    const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
    // For 1 bit, every nonzero value sets the pixel's bit, whatever colour it might stand for.
    byte = static_cast<uint8_t>(value ? (byte | mask) : (byte & ~mask));
    return;
  }
  uint8_t* p = bits.data() + row + static_cast<size_t>(x) * 4;
  p[0] = GetBValue(value);
  p[1] = GetGValue(value);
  p[2] = GetRValue(value);
  p[3] = 0;
}

bool Dib::IsMonochrome() const {
  return bitsPerPixel == 1 && colors.size() == 2 && colors[0] == kBlack && colors[1] == kWhite;
}

Dib NewDib(int32_t width, int32_t height, int32_t bitsPerPixel) {
  Dib dib;
  dib.width = width;
  dib.height = height;
  dib.bitsPerPixel = bitsPerPixel;
  if (bitsPerPixel == 1) dib.colors = {kBlack, kWhite};
  // Stride needs width and depth set first. A 1-bit row 33 pixels wide takes 8 bytes.
  dib.bits.assign(static_cast<size_t>(dib.Stride()) * static_cast<size_t>(height), 0);
  return dib;
}

std::optional<Dib> ReadDib(const RecordReader& record, size_t offsetsAt) {
  const uint32_t offBmi = record.U32(offsetsAt);
  const uint32_t cbBmi = record.U32(offsetsAt + 4);
  const uint32_t offBits = record.U32(offsetsAt + 8);
  const uint32_t cbBits = record.U32(offsetsAt + 12);
  if (cbBmi < kBitmapInfoHeaderSize || !record.Has(offBmi, cbBmi) || !record.Has(offBits, cbBits))
    return std::nullopt;
  const int32_t width = record.I32(offBmi + kWidthAt);
  const int32_t rawHeight = record.I32(offBmi + kHeightAt);
  const auto bitCount = static_cast<int32_t>(record.U16(offBmi + kBitCountAt));
  // INT32_MIN is refused because the negation below would overflow.
  if (record.U16(offBmi + kPlanesAt) != kPlanes || record.U32(offBmi + kCompressionAt) != 0 ||
      (bitCount != 1 && bitCount != 32) || rawHeight == INT32_MIN)
    return std::nullopt;
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (!ValidDibSize(width, height)) return std::nullopt;
  Dib dib = NewDib(width, height, bitCount);
  if (bitCount == 1) {
    const uint32_t used = record.U32(offBmi + kClrUsedAt);
    const uint32_t count = used == 0 ? 2 : used;
    // A 1-bit table may have one entry or two, so the header and table need at least 44 or 48
    // bytes.
    if (count > 2 || cbBmi < kBitmapInfoHeaderSize + kQuadSize * count) return std::nullopt;
    dib.colors.clear();
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = offBmi + kBitmapInfoHeaderSize + kQuadSize * i;
      dib.colors.push_back(RGB(record.U8(at + 2), record.U8(at + 1), record.U8(at)));
    }
  }
  // Must precede the copy, which goes through the raw pointer and so bypasses the reader's own
  // checks. Surplus bytes are ignored.
  if (cbBits < dib.bits.size()) return std::nullopt;
  const auto stride = static_cast<size_t>(dib.Stride());
  for (int32_t y = 0; y < height; ++y) {
    // A positive height means bottom-up rows: with height 3, row 0 comes from stored row 2.
    const int32_t from = rawHeight < 0 ? y : height - 1 - y;
    const uint8_t* row = record.Data() + offBits + static_cast<size_t>(from) * stride;
    std::copy(row, row + stride, dib.bits.begin() + static_cast<ptrdiff_t>(y * stride));
  }
  return dib;
}

// The caller must already have written the record's fixed part, including the 16 bytes at
// offsetsAt, because the offsets are taken from the current size and the fields are patched in
// place.
void AppendDib(RecordWriter& record, size_t offsetsAt, const Dib& dib) {
  const std::vector<uint8_t> info = dib.InfoBytes();
  const auto offBmi = static_cast<uint32_t>(record.Size());
  record.Bytes(info);
  record.Align();
  const auto offBits = static_cast<uint32_t>(record.Size());
  record.Bytes(dib.bits);
  record.PutU32At(offsetsAt, offBmi);
  record.PutU32At(offsetsAt + 4, static_cast<uint32_t>(info.size()));
  record.PutU32At(offsetsAt + 8, offBits);
  record.PutU32At(offsetsAt + 12, static_cast<uint32_t>(dib.bits.size()));
}

std::vector<uint8_t> RegionBytes(const BandedRegion& region) {
  const std::vector<RECT> rects = region.Rects();
  std::vector<uint8_t> out;
  Put32(out, kRegionDataHeaderSize);
  Put32(out, RDH_RECTANGLES);
  Put32(out, static_cast<uint32_t>(rects.size()));
  Put32(out, static_cast<uint32_t>(rects.size() * kRegionDataRectSize));
  PutRect(out, region.Box());
  for (const RECT& r : rects) PutRect(out, r);
  return out;
}

std::optional<BandedRegion> RegionFromBytes(const uint8_t* data, size_t size) {
  const RecordReader reader(data, size);
  if (size < kRegionDataHeaderSize || reader.U32(0) != kRegionDataHeaderSize ||
      reader.U32(4) != RDH_RECTANGLES)
    return std::nullopt;
  const uint32_t count = reader.U32(8);
  // Dividing the space left, instead of multiplying the count, cannot overflow, and the size check
  // above keeps the subtraction from wrapping. The stored byte size and box are not consulted.
  if (count > (size - kRegionDataHeaderSize) / kRegionDataRectSize) return std::nullopt;
  std::vector<RECT> rects;
  for (uint32_t i = 0; i < count; ++i)
    rects.push_back(reader.RectAt(kRegionDataHeaderSize + size_t{i} * kRegionDataRectSize));
  return BandedRegion::FromRects(rects);
}

std::u16string WidenCp1252(const std::string& text) {
  std::u16string out;
  // The cast keeps bytes from 0x80 up from turning negative where char is signed. Each byte gives
  // one unit, so the length stays the same.
  for (char c : text) out.push_back(Cp1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace w32::emf
