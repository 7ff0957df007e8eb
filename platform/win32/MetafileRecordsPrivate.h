#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/BandedRegion.h"
#include "platform/win32/GdiObjects.h"

// The records of the stand-in's enhanced metafiles, shared by the recorder
// and the player. Every record is the public layout: a 32-bit type and a
// 32-bit size (a multiple of 4), then its fields, little-endian, read and
// written byte by byte at their offsets.
namespace w32::emf {

enum RecordType : uint32_t {
  kHeader = 1,
  kPolygon = 3,
  kPolyline = 4,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetStretchBltMode = 21,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kSelectPalette = 48,
  kCreatePalette = 49,
  kRealizePalette = 52,
  kExtFloodFill = 53,
  kLineTo = 54,
  kBeginPath = 59,
  kEndPath = 60,
  kStrokePath = 64,
  kAbortPath = 68,
  kGdiComment = 70,
  kFillRgn = 71,
  kFrameRgn = 72,
  kInvertRgn = 73,
  kPaintRgn = 74,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
  kTransparentBlt = 116,
};

/// An object index with this bit names a stock object by its
/// GetStockObject index.
constexpr uint32_t kStockObject = 0x80000000;

/// The stand-in's own comment record for DrawTextExA, which has no record
/// of its own: after cbData, "DrTx", the rectangle, the format, the count
/// and the 8-bit characters. Playback lays the text out again on the
/// target.
constexpr uint32_t kDrawTextComment = 0x78547244;
constexpr size_t kCommentDataAt = 12;
constexpr size_t kDrawTextRectAt = kCommentDataAt + 4;
constexpr size_t kDrawTextFormatAt = kDrawTextRectAt + 16;
constexpr size_t kDrawTextCountAt = kDrawTextFormatAt + 4;
constexpr size_t kDrawTextCharsAt = kDrawTextCountAt + 4;

// The header record.
constexpr size_t kHeaderSize = 108;
constexpr uint32_t kVersion = 0x10000;
constexpr size_t kEofSize = 20;

// Offsets shared by the blit records (EMR_BITBLT, EMR_STRETCHBLT,
// EMR_TRANSPARENTBLT).
constexpr size_t kBlitDestAt = 24;
constexpr size_t kBlitRopAt = 40;
constexpr size_t kBlitSourceAt = 44;
constexpr size_t kBlitBackColorAt = 76;
constexpr size_t kBlitBmiAt = 84;
constexpr size_t kBlitSourceSizeAt = 100;
constexpr size_t kBitBltSize = 100;
constexpr size_t kStretchBltSize = 108;

// The text records (EMR_EXTTEXTOUTA/W): the EMRTEXT part.
constexpr size_t kTextReferenceAt = 36;
constexpr size_t kTextCountAt = 44;
constexpr size_t kTextStringAt = 48;
constexpr size_t kTextOptionsAt = 52;
constexpr size_t kTextRectAt = 56;
constexpr size_t kTextDxAt = 72;
constexpr size_t kTextFixedSize = 76;

/// LOGFONTW: 5 int32, 8 bytes, 32 UTF-16 units.
constexpr size_t kLogFontWSize = 92;
constexpr size_t kLogFontFaceAt = 28;
constexpr size_t kFaceUnits = 32;

/// The 40-byte BITMAPINFOHEADER.
constexpr size_t kBitmapInfoHeaderSize = 40;

/// Builds one record.
class RecordWriter {
 public:
  explicit RecordWriter(uint32_t type);
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void Point(const POINT& p);
  void Rect(const RECT& r);
  void Bytes(const std::vector<uint8_t>& bytes);
  /// Zero bytes up to a multiple of 4.
  void Align();
  size_t Size() const { return bytes_.size(); }
  void PutU32At(size_t at, uint32_t value);
  /// The record with its size filled in, padded to a multiple of 4.
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> bytes_;
};

/// Reads the fields of one record; past its end every field reads 0, and
/// Has tells whether a field lies inside.
class RecordReader {
 public:
  RecordReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Type() const { return U32(0); }
  size_t Size() const { return size_; }
  bool Has(size_t at, size_t count) const { return at <= size_ && count <= size_ - at; }
  uint8_t U8(size_t at) const { return Has(at, 1) ? data_[at] : 0; }
  uint16_t U16(size_t at) const;
  uint32_t U32(size_t at) const;
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  POINT PointAt(size_t at) const { return {I32(at), I32(at + 4)}; }
  RECT RectAt(size_t at) const { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
  const uint8_t* Data() const { return data_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

/// The pixels a record carries: a top-down DIB of 1 bit (a colour table)
/// or 32 bits per pixel, rows padded to 32 bits.
struct Dib {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;
  std::vector<COLORREF> colors;
  std::vector<uint8_t> bits;

  int32_t Stride() const { return (width * bitsPerPixel + 31) / 32 * 4; }
  /// The 40-byte header and the colour table.
  std::vector<uint8_t> InfoBytes() const;
  /// One bit of a 1-bit DIB, one colour of a 32-bit one.
  uint32_t At(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, uint32_t value);
  /// A 1-bit DIB whose table is black then white: the pixels of a
  /// monochrome device bitmap, which take the target's text and background
  /// colours.
  bool IsMonochrome() const;
};

/// A blank DIB of the size and depth (1 gets the black and white table).
Dib NewDib(int32_t width, int32_t height, int32_t bitsPerPixel);
/// The DIB at (offBmi, cbBmi, offBits, cbBits) of a record; none unless it
/// is a top-down or bottom-up 1- or 32-bit BI_RGB DIB whose bits are all
/// there.
std::optional<Dib> ReadDib(const RecordReader& record, size_t offsetsAt);
/// Writes the four offset fields at `offsetsAt` and appends the DIB.
void AppendDib(RecordWriter& record, size_t offsetsAt, const Dib& dib);

/// Region data as GetRegionData writes it.
std::vector<uint8_t> RegionBytes(const BandedRegion& region);
/// The region of region data; none when it is not rectangle data.
std::optional<BandedRegion> RegionFromBytes(const uint8_t* data, size_t size);

/// UTF-16 units of 8-bit text read as code page 1252.
std::u16string WidenCp1252(const std::string& text);

}  // namespace w32::emf
