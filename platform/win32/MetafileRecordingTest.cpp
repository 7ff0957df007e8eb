/*
 * Records GDI drawing into enhanced metafiles, then checks both the bytes written and the pixels
 * that playback yields. DrawScene is the shared workload: it runs directly on a Canvas and,
 * through RecordScene, on a recording context, and the two pictures must match pixel for pixel at
 * scale 1 and scale 2. On the byte side, RecordsOf splits a metafile into records to compare with
 * ones that Record builds by hand, and the same builder makes damaged or extreme files that go
 * back in through SetEnhMetaFileBits. The fixture counts live GDI objects around each test, so
 * what a test creates has to be deselected and deleted before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Blit.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/FloodFill.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MapModes.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Msimg32.h"
#include "platform/win32/Palette.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Text.h"

namespace w32 {

namespace metafile_recording_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
// The transparent key for TransparentBlt. DrawScene paints nothing else in this colour, so only
// the source's key quadrant drops out.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Appends the value low byte first, the byte order of metafile fields: 0x030201 becomes 01 02 03
// 00.
void Put32(Bytes& out, uint32_t value) {
  for (int32_t shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

/// A record written by hand from the published layout.
Bytes Record(uint32_t type, std::initializer_list<uint32_t> fields) {
  Bytes out;
  Put32(out, type);
  // The size field counts the whole record, including the type and size words themselves, so one
  // field gives 8 + 4 = 12 bytes.
  Put32(out, static_cast<uint32_t>(8 + 4 * fields.size()));
  for (uint32_t field : fields) Put32(out, field);
  return out;
}

// Reads what Put32 writes. Nothing checks the range, so the caller must know that at + 3 lies
// inside the bytes. Widening each byte to uint32_t first keeps the shift by 24 out of signed
// arithmetic.
uint32_t Get32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

Bytes BitsOf(HENHMETAFILE metafile) {
  // With no buffer the call returns the size needed; the second call then fills a buffer of
  // exactly that size.
  Bytes bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
  GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

/// The metafile's records in order, each whole.
std::vector<Bytes> RecordsOf(HENHMETAFILE metafile) {
  const Bytes bytes = BitsOf(metafile);
  std::vector<Bytes> records;
  // The bound of 8 ensures that both the type and the size word can be read before Get32 touches
  // them.
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t size = Get32(bytes, at + 4);
    // A size below 8 could leave the walk stuck in place, and one past the end would copy beyond
    // the buffer. Either ends the list early, which shows up as missing types in the caller's
    // comparison.
    if (size < 8 || at + size > bytes.size()) break;
    records.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                         bytes.begin() + static_cast<ptrdiff_t>(at + size));
    at += size;
  }
  return records;
}

std::vector<uint32_t> TypesOf(const std::vector<Bytes>& records) {
  std::vector<uint32_t> types;
  for (const Bytes& r : records) types.push_back(Get32(r, 0));
  return types;
}

/// A device context on a white 32-bit bitmap of its own.
class Canvas {
 public:
  Canvas(int32_t width, int32_t height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(HDC());
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, 0, 0);
    old_ = SelectObject(dc_, bitmap_);
    // Untouched pixels must read as kWhite, because the tests compare undrawn areas with that
    // colour.
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The bitmap has to leave the context before it is deleted, so the original one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would hold the same handles, and both destructors would delete them.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int32_t x, int32_t y) const { return GetPixel(dc_, x, y); }
  /// The pixels of (left, top, width, height), row by row.
  std::vector<COLORREF> Pixels(int32_t left, int32_t top, int32_t width, int32_t height) const {
    std::vector<COLORREF> out;
    for (int32_t y = top; y < top + height; ++y)
      for (int32_t x = left; x < left + width; ++x) out.push_back(At(x, y));
    return out;
  }
  std::vector<COLORREF> Pixels() const { return Pixels(0, 0, width_, height_); }
  void Write(const std::string& name, bool failed) const {
    WriteTestImage(dc_, "MetafileRecordingTest." + name, failed);
  }

 private:
  int32_t width_;
  int32_t height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

/// An 8 x 8 source of four colours (one the transparent key) and a
/// monochrome mask, for the scene's blits.
class Sources {
 public:
  Sources() : colour_(8, 8) {
    // Quadrants of 4 x 4 pixels: red top left, key bottom left, blue top right, green bottom
    // right.
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x)
        SetPixel(colour_.dc(), x, y, x < 4 ? (y < 4 ? kRed : kKey) : (y < 4 ? kBlue : kGreen));
    // CreateBitmap takes rows padded to 16 bits, so each of the 8 rows is one byte of pixels
    // followed by one byte of padding.
    const uint8_t rows[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0,
                              0x3C, 0, 0x3C, 0, 0x3C, 0, 0x3C, 0};
    mask_ = CreateBitmap(8, 8, 1, 1, rows);
    maskDc_ = CreateCompatibleDC(HDC());
    old_ = SelectObject(maskDc_, mask_);
  }
  ~Sources() {
    // Same order as in Canvas: deselect, then delete. The colour_ member cleans up after itself
    // once this body has run.
    SelectObject(maskDc_, old_);
    DeleteObject(mask_);
    DeleteDC(maskDc_);
  }
  Sources(const Sources&) = delete;
  Sources& operator=(const Sources&) = delete;

  HDC colour() const { return colour_.dc(); }
  HDC mask() const { return maskDc_; }
  HBITMAP maskBitmap() const { return mask_; }

 private:
  Canvas colour_;
  HBITMAP mask_;
  HDC maskDc_;
  HGDIOBJ old_;
};

/// A copy of 8 x 8 source pixels at (x, y): BitBlt at scale 1, a StretchBlt
/// of the scaled size otherwise (what a scaled playback turns it into).
void Copy(HDC dc, int32_t k, int32_t x, int32_t y, HDC source, DWORD rop) {
  if (k == 1)
    BitBlt(dc, x, y, 8, 8, source, 0, 0, rop);
  else
    StretchBlt(dc, x, y, 8 * k, 8 * k, source, 0, 0, 8, 8, rop);
}

/// Lines, shapes, regions, clipping, origins, text and blits, every
/// coordinate and size times k, so that the scene at k = 2 is what its
/// recording at k = 1 plays as at twice the size.
void DrawScene(HDC dc, int32_t k, const Sources& sources) {
  // Any new coordinate or size in the scene has to go through s or be multiplied by k, or the
  // drawing at k = 2 will no longer match the recording played at twice the size.
  auto s = [k](int32_t v) { return v * k; };
  // This width stays 1 at either scale, while the next pen goes from 3 to 6. The scaled test
  // therefore expects playback to leave a one-pixel pen at one pixel.
  const HPEN red = CreatePen(PS_SOLID, 1, kRed);
  const HPEN wide = CreatePen(PS_SOLID, 3 * k, kBlue);
  const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kGreen);
  const HBRUSH solid = CreateSolidBrush(RGB(200, 100, 50));

  SelectObject(dc, red);
  MoveToEx(dc, s(2), s(2), nullptr);
  LineTo(dc, s(60), s(10));
  const POINT line[3] = {{s(2), s(12)}, {s(20), s(4)}, {s(30), s(12)}};
  Polyline(dc, line, 3);

  SelectObject(dc, wide);
  SelectObject(dc, hatch);
  // The same hatch brush is used with both background modes: here the gaps between its lines let
  // the canvas show through, and for the polygon below OPAQUE fills them with the background
  // colour.
  SetBkMode(dc, TRANSPARENT);
  Ellipse(dc, s(4), s(14), s(28), s(30));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, solid);
  RoundRect(dc, s(30), s(14), s(50), s(30), s(6), s(6));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, hatch);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 200));
  const POINT triangle[3] = {{s(52), s(14)}, {s(62), s(30)}, {s(44), s(28)}};
  Polygon(dc, triangle, 3);
  // XOR with the white brush inverts what lies under the rectangle, and XOR with the black pen
  // leaves the outline pixels as they were. The result depends on the shapes drawn before it, so a
  // wrong playback order shows up too.
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, s(20), s(20), s(36), s(26));
  // Without this the later shapes would combine with the canvas instead of replacing it.
  SetROP2(dc, R2_COPYPEN);

  // An L-shaped region: rectangles scale exactly.
  const HRGN region = CreateRectRgn(s(40), s(34), s(60), s(40));
  const HRGN foot = CreateRectRgn(s(40), s(40), s(46), s(50));
  // The result goes back into the first region. At k = 1 it is (40, 34)-(60, 40) joined with (40,
  // 40)-(46, 50).
  CombineRgn(region, region, foot, RGN_OR);
  FillRgn(dc, region, solid);
  // The frame's thickness is a size as well, so it is k rather than 1.
  FrameRgn(dc, region, HBRUSH(GetStockObject(BLACK_BRUSH)), k, k);
  DeleteObject(foot);
  DeleteObject(region);

  // The fill spans (0, 30)-(40, 50) but only (0, 32)-(20, 44) gets painted at k = 1. Restoring the
  // most recent save lifts the clip again for the rest of the scene.
  SaveDC(dc);
  IntersectClipRect(dc, s(0), s(32), s(20), s(44));
  const RECT fill{s(0), s(30), s(40), s(50)};
  FillRect(dc, &fill, hatch);
  RestoreDC(dc, -1);

  // The device point is the logical point less the window origin, so at k = 1 the pixel at (20,
  // 34) lands on (22, 36). The origin is then reset, or everything after it would be shifted.
  SetWindowOrgEx(dc, -s(2), -s(2), nullptr);
  SetPixel(dc, s(20), s(34), kRed);
  SetWindowOrgEx(dc, 0, 0, nullptr);

  LOGFONTA logFont{};
  // A negative height asks for the character height rather than the cell height.
  logFont.lfHeight = -11 * k;
  std::strcpy(logFont.lfFaceName, "Arial");
  const HFONT font = CreateFontIndirectA(&logFont);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, kBlue);
  SetBkColor(dc, RGB(255, 255, 0));
  TextOutA(dc, s(2), s(50), "Ab", 2);
  // Explicit advances fix the distance between the two letters at 7 * k, whatever widths the font
  // would give.
  const int32_t advances[2] = {7 * k, 7 * k};
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, s(22), s(50), 0, nullptr, u"Hi", 2, advances);
  RECT box{s(28), s(54), s(64), s(64)};
  DrawTextExA(dc, "go", -1, &box, DT_CENTER, nullptr);
  SelectObject(dc, oldFont);
  DeleteObject(font);

  // A monochrome source takes its colours from the target context: clear bits become the text
  // colour, set bits the background colour. With black and white, the SRCAND blit of the mask
  // blackens under clear bits and keeps what is under set bits. The yellow background left from
  // the text would tint it.
  SetTextColor(dc, kBlack);
  SetBkColor(dc, kWhite);
  Copy(dc, k, s(4), s(32), sources.colour(), SRCCOPY);
  Copy(dc, k, s(12), s(32), sources.mask(), SRCAND);
  // The bottom left quadrant of the source is kKey, so that part of the canvas stays as it was.
  TransparentBlt(dc, s(22), s(32), 8 * k, 8 * k, sources.colour(), 0, 0, 8, 8, kKey);
  SelectObject(dc, hatch);
  PatBlt(dc, s(50), s(52), s(10), s(8), PATINVERT);
  const HBRUSH pattern = CreatePatternBrush(sources.maskBitmap());
  SelectObject(dc, pattern);
  // The pattern brush is monochrome too, so its clear bits now paint red and its set bits keep the
  // white background. The colour must be set before PatBlt, which is where it is looked up.
  SetTextColor(dc, kRed);
  PatBlt(dc, s(0), s(58), s(12), s(6), PATCOPY);
  SetTextColor(dc, kBlack);
  const LOGBRUSH ink{BS_SOLID, kGreen, 0};
  // Flat caps end the line exactly at its end points, where round or square ones would add half
  // the pen width on each side.
  const HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2 * k,
                                 &ink, 0, nullptr);
  SelectObject(dc, flat);
  MoveToEx(dc, s(14), s(60), nullptr);
  LineTo(dc, s(26), s(60));
  LOGPALETTE logical;
  logical.palNumEntries = 1;
  logical.palPalEntry[0] = {1, 2, 3, 0};
  // Nothing is drawn between selecting this palette and putting the old one back; the calls are
  // here for the records they produce.
  const HPALETTE palette = CreatePalette(&logical);
  const HPALETTE oldPalette = SelectPalette(dc, palette, 0);
  RealizePalette(dc);
  SelectPalette(dc, oldPalette, 0);
  DeleteObject(palette);
  const RECT invert{s(40), s(56), s(48), s(62)};
  InvertRect(dc, &invert);

  // The flat pen and the pattern brush are still selected, so stock objects replace them before
  // the deletions. When recording, all of this happens before CloseEnhMetaFile, so the metafile
  // has to carry its own copy of each object's data.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(flat);
  DeleteObject(pattern);
  DeleteObject(red);
  DeleteObject(wide);
  DeleteObject(hatch);
  DeleteObject(solid);
}

// Side of the scene at k = 1: the DrawTextExA box and the patterned strip both reach 64.
constexpr int32_t kSceneSize = 64;

// A handle left alive by a test fails it in TearDown, which compares the live object count with
// the one taken in SetUp.
class MetafileRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = hooks::LiveObjectCount(); }
  void TearDown() override {
    hooks::ResetGdi();
    EXPECT_EQ(hooks::LiveObjectCount(), baseline_);
  }

  /// The frame of (0, 0, width, height) screen pixels, in hundredths of a
  /// millimetre, truncated as the metafile port makes it.
  static RECT FrameOf(int32_t width, int32_t height) {
    // Multiplying before dividing keeps the precision until the one final truncation. On a screen
    // 1280 pixels and 320 mm wide, 64 pixels give 64 * 320 * 100 / 1280 = 1600. A frame of the
    // drawing's own pixel size is what makes playback into an equally large rectangle run at scale
    // 1.
    const HDC screen = CreateCompatibleDC(HDC());
    const RECT frame{
        0, 0, width * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES),
        height * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES)};
    DeleteDC(screen);
    return frame;
  }

  // The caller owns the returned metafile and must delete it. The check inside is EXPECT rather
  // than ASSERT because gtest's fatal assertions need a function returning void.
  HENHMETAFILE RecordScene(const Sources& sources) {
    const RECT frame = FrameOf(kSceneSize, kSceneSize);
    const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, &frame, "Test\0Scene\0");
    EXPECT_TRUE(dc);
    DrawScene(dc, 1, sources);
    return CloseEnhMetaFile(dc);
  }

  size_t baseline_ = 0;
};

TEST_F(MetafileRecordingTest, RecordsArePublicLayoutsAndTheHeaderDescribesThem) {
  hooks::DeviceCaps caps;
  caps.horzSizeMm = 320;
  caps.vertSizeMm = 240;
  // The caps must be in place before the recording starts, since the header takes its device and
  // millimetre sizes from them.
  hooks::SetDeviceCaps(caps);
  const RECT frame{0, 0, 2500, 1250};
  const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, &frame, "Norvo\0Temporary picture\0");
  ASSERT_TRUE(dc);
  const HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  SelectObject(dc, pen);
  Rectangle(dc, 1, 2, 30, 40);
  // Deselecting the pen before deleting it is why a second select record comes ahead of the delete
  // record.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  SetTextColor(dc, RGB(9, 8, 7));
  const HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  ASSERT_TRUE(metafile);

  const std::vector<Bytes> records = RecordsOf(metafile);
  ASSERT_EQ(TypesOf(records), (std::vector<uint32_t>{1, 38, 37, 43, 37, 40, 24, 14}));
  // The pen gets handle 1 because index 0 of a metafile's handle table is reserved for the
  // metafile itself. That is also why nHandles is 2 below with a single object created. The colour
  // has red in its low byte, so RGB(1, 2, 3) is 0x030201.
  EXPECT_EQ(records[1], Record(38, {1, PS_DASH, 1, 0, 0x030201}));  // EMR_CREATEPEN
  EXPECT_EQ(records[2], Record(37, {1}));                           // EMR_SELECTOBJECT
  EXPECT_EQ(records[3], Record(43, {1, 2, 30, 40}));                // EMR_RECTANGLE
  // The high bit marks a stock object, which needs no create record and no slot in the handle
  // table.
  EXPECT_EQ(records[4], Record(37, {0x80000007}));                  // the stock BLACK_PEN
  EXPECT_EQ(records[5], Record(40, {1}));                           // EMR_DELETEOBJECT
  EXPECT_EQ(records[6], Record(24, {0x070809}));                    // EMR_SETTEXTCOLOR
  // No palette entries, the offset where they would start, and the record's size repeated as its
  // last word: 8 + 3 * 4 = 20.
  EXPECT_EQ(records[7], Record(14, {0, 16, 20}));                   // EMR_EOF

  ENHMETAHEADER header;
  ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
  EXPECT_EQ(header.rclFrame, frame);
  // Rectangle leaves out its right and bottom edges, so 30 and 40 become 29 and 39 here.
  EXPECT_EQ(header.rclBounds, (RECT{1, 2, 29, 39}));  // inclusive
  EXPECT_EQ(header.szlDevice, (SIZE{1280, 960}));
  EXPECT_EQ(header.szlMillimeters, (SIZE{320, 240}));
  EXPECT_EQ(header.nRecords, 8u);
  EXPECT_EQ(header.nHandles, 2);
  EXPECT_EQ(header.nBytes, BitsOf(metafile).size());
  // "Norvo", NUL, "Temporary picture", NUL, NUL: 25 UTF-16 units at 108.
  EXPECT_EQ(header.nDescription, 25u);
  // Fatal on a mismatch, since the loop below reads the text at this fixed offset.
  ASSERT_EQ(header.offDescription, 108u);
  const Bytes& head = records[0];
  std::u16string description;
  for (size_t i = 0; i < header.nDescription; ++i)
    description.push_back(static_cast<char16_t>(head[108 + 2 * i] | head[109 + 2 * i] << 8));
  EXPECT_EQ(description, std::u16string(u"Norvo\0Temporary picture\0\0", 25));
  // The text ends at 108 + 2 * 25 = 158, which is not a multiple of 4, so the header record has to
  // be padded.
  EXPECT_EQ(head.size() % 4, 0u);
  DeleteEnhMetaFile(metafile);
}

TEST_F(MetafileRecordingTest, ClosingTwiceGivesTheMetafileOnceAndTheContextIsGone) {
  const RECT frame{0, 0, 100, 100};
  const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetObjectType(dc), OBJ_ENHMETADC);
  const HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  EXPECT_TRUE(metafile);
  EXPECT_FALSE(CloseEnhMetaFile(dc));
  EXPECT_EQ(GetObjectType(dc), 0u);
  // The recording context is gone and the metafile is the one object left over the baseline.
  EXPECT_EQ(hooks::LiveObjectCount(), baseline_ + 1);

  // Only a recording context closes; a file name is not supported.
  const HDC memory = CreateCompatibleDC(HDC());
  EXPECT_FALSE(CloseEnhMetaFile(memory));
  EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
  DeleteDC(memory);
  EXPECT_FALSE(CreateEnhMetaFileA(HDC(), "C:\\picture.emf", &frame, nullptr));
  // A recording deleted without closing leaves nothing behind.
  const HDC dropped = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  Rectangle(dropped, 0, 0, 5, 5);
  // The count in TearDown confirms that the abandoned recording's storage went with its context.
  EXPECT_EQ(DeleteDC(dropped), 1);
  EXPECT_FALSE(CloseEnhMetaFile(dropped));
  DeleteEnhMetaFile(metafile);
}

TEST_F(MetafileRecordingTest, WithoutAFrameTheFrameIsWhatWasDrawn) {
  hooks::DeviceCaps caps;
  caps.horzSizeMm = 320;
  caps.vertSizeMm = 240;
  hooks::SetDeviceCaps(caps);
  const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, nullptr, nullptr);
  SetWindowOrgEx(dc, 10, 10, nullptr);  // logical (10, 10) is device (0, 0)
  // On the device this covers 0 to 128 by 0 to 96, so the inclusive bounds end at 127 and 95. The
  // frame is made from the full extent: 128 * 320 * 100 / 1280 = 3200 and 96 * 240 * 100 / 960 =
  // 2400. Using 127 would give 3175.
  Rectangle(dc, 10, 10, 138, 106);
  const HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  ENHMETAHEADER header;
  GetEnhMetaFileHeader(metafile, sizeof header, &header);
  EXPECT_EQ(header.rclBounds, (RECT{0, 0, 127, 95}));
  EXPECT_EQ(header.rclFrame, (RECT{0, 0, 3200, 2400}));
  EXPECT_EQ(header.nDescription, 0u);
  EXPECT_EQ(header.offDescription, 0u);
  DeleteEnhMetaFile(metafile);
}

// A printer as the reference device gives the metafile the printer's
// resolution, in the header and to GetDeviceCaps on the recording context.
TEST_F(MetafileRecordingTest, TheReferenceDeviceIsThePrinterWhenOneIsGiven) {
  const hooks::DeviceCaps printer = hooks::StandardPrinter().caps;
  const HDC reference = CreateDCA("WINSPOOL", hooks::StandardPrinter().name.c_str(), nullptr,
                                  nullptr);
  ASSERT_TRUE(reference);
  const RECT frame{0, 0, 1000, 1000};
  const HDC dc = CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), printer.horzRes);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), printer.logPixelsY);
  const HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  ENHMETAHEADER header;
  GetEnhMetaFileHeader(metafile, sizeof header, &header);
  EXPECT_EQ(header.szlDevice, (SIZE{printer.horzRes, printer.vertRes}));
  EXPECT_EQ(header.szlMillimeters, (SIZE{printer.horzSizeMm, printer.vertSizeMm}));
  DeleteEnhMetaFile(metafile);
  DeleteDC(reference);
}

// A recording context draws nowhere, but sees the whole coordinate space
// less what it is clipped to.
TEST_F(MetafileRecordingTest, ARecordingContextHasNoPixelsButClipsAsAnyOther) {
  const RECT frame{0, 0, 100, 100};
  const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  const RECT far{100000, 100000, 100010, 100010};
  EXPECT_EQ(RectVisible(dc, &far), 1);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 50, 50), SIMPLEREGION);
  EXPECT_EQ(RectVisible(dc, &far), 0);
  // A null region removes the clip altogether. Cutting a corner out of the unlimited space then
  // leaves a region that is not a rectangle, and the far point becomes visible again.
  SelectClipRgn(dc, HRGN());
  EXPECT_EQ(ExcludeClipRect(dc, 0, 0, 10, 10), COMPLEXREGION);
  const RECT inside{2, 2, 4, 4};
  EXPECT_EQ(RectVisible(dc, &inside), 0);
  EXPECT_EQ(RectVisible(dc, &far), 1);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

TEST_F(MetafileRecordingTest, ReplayingGivesTheSamePixelsAsDrawingDirectly) {
  const Sources sources;
  const HENHMETAFILE metafile = RecordScene(sources);
  ASSERT_TRUE(metafile);
  // Every kind of call the scene makes went into records of its own kind.
  const std::vector<uint32_t> types = TypesOf(RecordsOf(metafile));
  for (uint32_t type :
       {27u, 54u, 4u,   42u, 44u, 3u,  43u, 71u, 72u, 33u, 34u, 75u, 10u, 15u, 82u, 83u, 84u,
        70u, 76u, 116u, 38u, 95u, 39u, 94u, 40u, 37u, 18u, 20u, 24u, 25u, 48u, 49u, 52u}) {
    // Names the missing type in the failure message.
    SCOPED_TRACE(type);
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end());
  }
  // The other strings go through the ANSI calls, so a second record of this type would mean text
  // was recorded twice or under the wrong type.
  EXPECT_EQ(std::count(types.begin(), types.end(), 84u), 1);  // "Hi" once
  Canvas direct(kSceneSize, kSceneSize);
  DrawScene(direct.dc(), 1, sources);
  Canvas played(kSceneSize, kSceneSize);
  const RECT whole{0, 0, kSceneSize, kSceneSize};
  {
    hooks::GdiCallCapture capture;
    // Frame and target are both 64 pixels square, so this plays at scale 1.
    EXPECT_EQ(PlayEnhMetaFile(played.dc(), metafile, &whole), 1);
    // The playback's own calls are not the caller's.
    ASSERT_EQ(capture.Calls().size(), 1u);
    EXPECT_EQ(capture.Calls()[0].args,
              (std::vector<int64_t>{played.dc().value, metafile.value, 0, 0, 64, 64}));
  }
  EXPECT_EQ(played.Pixels(), direct.Pixels());
  direct.Write("Direct", HasFailure());
  played.Write("Played", HasFailure());

  // Elsewhere on a larger target, the same pixels moved (by whole hatch
  // cells: hatches keep to the device's grid).
  Canvas moved(kSceneSize + 24, kSceneSize + 32);
  const RECT there{24, 32, 24 + kSceneSize, 32 + kSceneSize};
  EXPECT_EQ(PlayEnhMetaFile(moved.dc(), metafile, &there), 1);
  EXPECT_EQ(moved.Pixels(24, 32, kSceneSize, kSceneSize), direct.Pixels());
  EXPECT_EQ(moved.Pixels(0, 0, 24, 32), std::vector<COLORREF>(24 * 32, kWhite));
  DeleteEnhMetaFile(metafile);
}

TEST_F(MetafileRecordingTest, ReplayingScaledDrawsTheScaledCalls) {
  const Sources sources;
  const HENHMETAFILE metafile = RecordScene(sources);
  Canvas direct(2 * kSceneSize, 2 * kSceneSize);
  DrawScene(direct.dc(), 2, sources);
  Canvas played(2 * kSceneSize, 2 * kSceneSize);
  // A recording with a 64-pixel frame played into 128 pixels scales by 2, the same factor as the
  // direct drawing's k.
  const RECT twice{0, 0, 2 * kSceneSize, 2 * kSceneSize};
  EXPECT_EQ(PlayEnhMetaFile(played.dc(), metafile, &twice), 1);
  EXPECT_EQ(played.Pixels(), direct.Pixels());
  direct.Write("ScaledDirect", HasFailure());
  played.Write("ScaledPlayed", HasFailure());
  DeleteEnhMetaFile(metafile);
}

// Played into a recording context, the calls are recorded again.
TEST_F(MetafileRecordingTest, AMetafilePlayedIntoARecordingIsRecordedAgain) {
  const Sources sources;
  const HENHMETAFILE first = RecordScene(sources);
  const RECT frame = FrameOf(kSceneSize, kSceneSize);
  const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  const RECT whole{0, 0, kSceneSize, kSceneSize};
  EXPECT_EQ(PlayEnhMetaFile(dc, first, &whole), 1);
  const HENHMETAFILE second = CloseEnhMetaFile(dc);
  Canvas a(kSceneSize, kSceneSize);
  Canvas b(kSceneSize, kSceneSize);
  // The two metafiles are compared by what they draw, not byte by byte, so the second may hold
  // different records as long as the picture is the same.
  PlayEnhMetaFile(a.dc(), first, &whole);
  PlayEnhMetaFile(b.dc(), second, &whole);
  EXPECT_EQ(b.Pixels(), a.Pixels());
  DeleteEnhMetaFile(first);
  DeleteEnhMetaFile(second);
}

// Playback draws within the target's clip, from a new context's state, and
// gives the target its state back.
TEST_F(MetafileRecordingTest, PlaybackKeepsToTheTargetsClipAndRestoresItsState) {
  const RECT frame = FrameOf(20, 20);
  const HDC recording = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  Rectangle(recording, 0, 0, 20, 20);  // black outline, white inside
  // Resetting the clip inside the metafile must not lift the clip that the target had before
  // playback.
  SelectClipRgn(recording, HRGN());    // no clip: the target's still holds
  const HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(recording, red);
  Rectangle(recording, 4, 4, 16, 16);
  SelectObject(recording, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  const HENHMETAFILE metafile = CloseEnhMetaFile(recording);

  Canvas target(30, 30);
  const HBRUSH blue = CreateSolidBrush(kBlue);
  const HPEN green = CreatePen(PS_SOLID, 1, kGreen);
  SelectObject(target.dc(), blue);
  SelectObject(target.dc(), green);
  SetTextColor(target.dc(), kRed);
  // Only columns 0 to 9 may change, although the metafile covers 20.
  IntersectClipRect(target.dc(), 0, 0, 10, 30);
  const RECT rect{0, 0, 20, 20};
  EXPECT_EQ(PlayEnhMetaFile(target.dc(), metafile, &rect), 1);
  EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_BRUSH), HGDIOBJ(blue));
  EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_PEN), HGDIOBJ(green));
  EXPECT_EQ(GetTextColor(target.dc()), kRed);
  RECT box;
  EXPECT_EQ(GetClipBox(target.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 10, 30}));
  // GetPixel fails outside the clip, so the clip has to go before columns past 9 can be read.
  SelectClipRgn(target.dc(), HRGN());
  EXPECT_EQ(target.At(0, 0), kBlack);  // outline, with the stock pen
  EXPECT_EQ(target.At(2, 2), kWhite);  // inside, with the stock brush
  EXPECT_EQ(target.At(5, 5), kRed);
  // Without the target's clip this pixel would be black outline, and the one at (12, 12) red.
  EXPECT_EQ(target.At(12, 0), kWhite);  // outside the target's clip
  EXPECT_EQ(target.At(12, 12), kWhite);
  SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(target.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(blue);
  DeleteObject(green);
  DeleteEnhMetaFile(metafile);
}

TEST_F(MetafileRecordingTest, PlaybackRefusesWhatItCannotMapAndSurvivesBadRecords) {
  Canvas target(10, 10);
  const RECT rect{0, 0, 10, 10};
  const RECT empty{0, 0, 0, 0};
  // A frame of zero width and height leaves playback nothing to divide by when it works out the
  // scale.
  const HDC dc = CreateEnhMetaFileA(HDC(), nullptr, &empty, nullptr);
  const HENHMETAFILE flat = CloseEnhMetaFile(dc);
  EXPECT_EQ(PlayEnhMetaFile(target.dc(), flat, &rect), 0);  // a frame without area
  EXPECT_EQ(PlayEnhMetaFile(target.dc(), flat, nullptr), 0);
  EXPECT_EQ(PlayEnhMetaFile(target.dc(), HENHMETAFILE(), &rect), 0);
  DeleteEnhMetaFile(flat);

  // Records whose counts and offsets point past their ends are passed over.
  const RECT frame = FrameOf(10, 10);
  const HDC recording = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  Rectangle(recording, 0, 0, 10, 10);
  const HENHMETAFILE good = CloseEnhMetaFile(recording);
  const Bytes bytes = BitsOf(good);
  DeleteEnhMetaFile(good);
  // The header is the first record, so its own size field tells where the other records start.
  // Only the header is kept from the real file.
  const size_t header = Get32(bytes, 4);
  Bytes bad(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(header));
  // Each record's own size is correct, so the walk from one to the next still works; only the
  // contents lie. The polyline, for instance, is 8 + 5 * 4 = 28 bytes long yet claims a million
  // points.
  const std::vector<Bytes> liars = {
      Record(4, {0, 0, 9, 9, 1000000}),                   // EMR_POLYLINE of a million points
      Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 50, 9999}),  // EMR_EXTTEXTOUTW, string far away
      Record(76,
             {0, 0, 9, 9, 0, 0, 5, 5, SRCCOPY, 0,  0,   0,
              0, 0, 0, 0, 0, 0, 0, 0, 500,     40, 600, 100}),  // EMR_BITBLT, DIB beyond the record
      Record(75, {4000, RGN_COPY}),                             // EMR_EXTSELECTCLIPRGN, no data
      Record(37, {77}),                                         // EMR_SELECTOBJECT of nothing
  };
  for (const Bytes& r : liars) bad.insert(bad.end(), r.begin(), r.end());
  const Bytes eof = Record(14, {0, 16, 20});
  bad.insert(bad.end(), eof.begin(), eof.end());
  // Bytes 48 to 51 of the header hold the file's total length, which has to match the new
  // contents. Two bytes are enough while the file stays under 65536 bytes, as the upper two are
  // already zero: a length of 340 is stored as 0x54, 0x01.
  bad[48] = static_cast<uint8_t>(bad.size());
  bad[49] = static_cast<uint8_t>(bad.size() >> 8);
  const HENHMETAFILE liar = SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data());
  ASSERT_TRUE(liar);
  // Bad records are skipped rather than ending playback, so the call still reports success and the
  // canvas stays white.
  EXPECT_EQ(PlayEnhMetaFile(target.dc(), liar, &rect), 1);
  EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(100, kWhite));
  DeleteEnhMetaFile(liar);
}

TEST_F(MetafileRecordingTest, OriginsAnywhereInThirtyTwoBitsMovePointsWithoutWrapping) {
  // A 10 x 10 frame, then the file's own origins and a rectangle inside
  // the frame, written by hand.
  const RECT frame = FrameOf(10, 10);
  const HDC recording = CreateEnhMetaFileA(HDC(), nullptr, &frame, nullptr);
  Rectangle(recording, 0, 0, 10, 10);
  const HENHMETAFILE good = CloseEnhMetaFile(recording);
  const Bytes bytes = BitsOf(good);
  DeleteEnhMetaFile(good);
  const size_t header = Get32(bytes, 4);

  struct Case {
    const char* name;
    int32_t windowX;
    int32_t viewportX;
    bool drawn;
  };
  // The device x is the logical x less the window origin plus the viewport origin. In the second
  // case the left edge, 2 + 2147483643, still fits in 32 bits, but the right edge, 8 + 2147483643,
  // does not. Wrapped, it would turn negative and the rectangle would span the target. In the last
  // case 2 + 2147483648 - 2147483648 is 2 again, provided the intermediate sum is held in a wider
  // type.
  const Case kCases[] = {
      {"origins at zero", 0, 0, true},
      // Logical x less the window origin is past 32 bits: far off the target.
      {"window origin far left", INT32_MIN + 5, 0, false},
      {"viewport origin far right", 0, INT32_MAX, false},
      // Past 32 bits on the way, back inside once both origins are applied.
      {"far origins that cancel", INT32_MIN, INT32_MIN, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes file(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(header));
    // The cast keeps the bit pattern, so INT32_MIN is written as 0x80000000 and reads back as the
    // same signed value.
    const std::vector<Bytes> records = {
        Record(10, {static_cast<uint32_t>(c.windowX), 0}),    // EMR_SETWINDOWORGEX
        Record(12, {static_cast<uint32_t>(c.viewportX), 0}),  // EMR_SETVIEWPORTORGEX
        Record(43, {2, 2, 8, 8}),                              // EMR_RECTANGLE
        Record(14, {0, 16, 20}),                               // EMR_EOF
    };
    for (const Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
    file[48] = static_cast<uint8_t>(file.size());
    file[49] = static_cast<uint8_t>(file.size() >> 8);
    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(file.size()), file.data());
    ASSERT_TRUE(metafile);
    Canvas target(10, 10);
    const RECT rect{0, 0, 10, 10};
    EXPECT_EQ(PlayEnhMetaFile(target.dc(), metafile, &rect), 1);
    // The rectangle's inside is white like the canvas, so its black outline is what tells a drawn
    // case from an empty one.
    EXPECT_EQ(target.Pixels() != std::vector<COLORREF>(100, kWhite), c.drawn);
    DeleteEnhMetaFile(metafile);
  }
}

}  // namespace

}  // namespace metafile_recording_test
}  // namespace w32
