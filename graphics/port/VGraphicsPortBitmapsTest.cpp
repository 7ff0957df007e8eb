// Mac bit maps and pixel maps made into GDI bitmaps, and bitmap copies.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/port/MacImageViews.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/tbport/PackBits.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DeviceBitmaps.h"

namespace vgraphics_port_bitmaps_test {

namespace {

using Bytes = std::vector<uint8_t>;

// One colour table entry before it is stored: the index it names and its components in 8 bits,
// which ColorTable widens to 16. The value is signed so that a test can name -1.
struct Entry {
  int16_t value;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

/// A colour table as the resource layer hands it over: seed, flags, size
/// field, then entries of 16-bit components (c * 257), the machine's order.
Bytes ColorTable(const std::vector<Entry>& entries, int16_t sizeField) {
  // Zero-filled, so the six bytes in front of the size field are 0. FillColorTable does not read
  // them.
  Bytes table(8 + 8 * entries.size(), 0);
  // The bytes are copied in the machine's order, as ReadI16 copies them out. A component above
  // 32767 goes through the cast as a negative number with the same bits: 255 * 257 = 65535 is
  // stored as 0xFFFF, and ReadU16 gets 65535 back.
  const auto put = [&table](size_t at, int32_t value) {
    const auto v = static_cast<int16_t>(value);
    std::memcpy(table.data() + at, &v, sizeof v);
  };
  put(6, sizeField);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = 8 + 8 * i;
    put(at, entries[i].value);
    // Times 257 puts the byte into both halves, so the high byte that FillColorTable keeps is the
    // exact 8-bit value: 10 * 257 = 0x0A0A, and shifted right by 8 that is 10 again.
    put(at + 2, entries[i].red * 257);
    put(at + 4, entries[i].green * 257);
    put(at + 6, entries[i].blue * 257);
  }
  return table;
}

Bytes ColorTable(const std::vector<Entry>& entries) {
  // The size field holds the number of entries less one, and FillColorTable adds the one back:
  // sixteen entries store 15.
  return ColorTable(entries, static_cast<int16_t>(entries.size() - 1));
}

/// Sixteen colours, none of them white or black.
w32::COLORREF IndexColor(int32_t index) {
  // Index 0 gives 1, 250, 3 and index 15 gives 241, 55, 108, so no component wraps in that range.
  // Each step of the index changes all three components, so a pixel with the wrong index shows as
  // a wrong colour.
  return w32::RGB(static_cast<uint8_t>(16 * index + 1), static_cast<uint8_t>(250 - 13 * index),
                  static_cast<uint8_t>(7 * index + 3));
}

std::vector<Entry> SixteenEntries() {
  std::vector<Entry> entries;
  for (int16_t i = 0; i < 16; ++i) {
    const w32::COLORREF c = IndexColor(i);
    entries.push_back({i, w32::GetRValue(c), w32::GetGValue(c), w32::GetBValue(c)});
  }
  return entries;
}

/// A pixel map of width x height from the origin over the bytes.
MacPixMapView MapOver(const Bytes& bits, uint16_t rowBytes, int16_t width, int16_t height) {
  // The map borrows the bytes, it does not hold them. The vector passed in must outlive the map,
  // which is why the tests keep their bytes in named locals.
  MacPixMapView map;
  map.bits = bits.data();
  map.bitsLength = static_cast<int32_t>(bits.size());
  map.rowBytes = rowBytes;
  map.bottom = height;
  map.right = width;
  return map;
}

MacPixMapView IndexedMap(const Bytes& bits, uint16_t rowBytes, int16_t width, int16_t height,
                         int16_t componentSize, const Bytes& table) {
  MacPixMapView map = MapOver(bits, rowBytes, width, height);
  map.pixelSize = componentSize;
  map.componentCount = 1;
  map.componentSize = componentSize;
  // An empty table is handed over as a null pointer. FillColorTable then stops after it has set
  // entry 0 to white.
  map.colorTable = table.empty() ? nullptr : table.data();
  map.colorTableLength = static_cast<int32_t>(table.size());
  return map;
}

// Reads the finished bitmaps back through GDI, as colours with PixelsOf or as stored bytes, row
// padding included, with BitsOf. Neither helper deletes the bitmap; that stays with the test.
class MacImageTest : public PortDrawingTest {
 protected:
  /// The bitmap's pixels, row by row from the top.
  static std::vector<w32::COLORREF> PixelsOf(w32::HBITMAP bitmap) {
    w32::BITMAP description;
    EXPECT_NE(w32::GetObjectA(bitmap, sizeof description, &description), 0);
    const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
    const w32::HGDIOBJ was = w32::SelectObject(dc, bitmap);
    std::vector<w32::COLORREF> pixels;
    for (int32_t y = 0; y < description.bmHeight; ++y) {
      for (int32_t x = 0; x < description.bmWidth; ++x) pixels.push_back(w32::GetPixel(dc, x, y));
    }
    // GDI lets a bitmap be selected into one device context at a time and does not delete it while
    // it is selected. Putting the old object back first leaves the bitmap free for the next reader
    // and for the test's DeleteObject.
    w32::SelectObject(dc, was);
    w32::DeleteDC(dc);
    return pixels;
  }

  static Bytes BitsOf(w32::HBITMAP bitmap) {
    // The first call has no buffer and gives the number of bytes needed; the second fills a vector
    // of that size.
    Bytes bits(static_cast<size_t>(w32::GetBitmapBits(bitmap, 0, nullptr)));
    w32::GetBitmapBits(bitmap, static_cast<int32_t>(bits.size()), bits.data());
    return bits;
  }
};

// ---------------------------------------------------------------------------
// Bit maps

TEST_F(MacImageTest, BitMapBitsAreComplementedIntoEvenRows) {
  struct Case {
    const char* name;
    int16_t width;
    uint16_t rowBytes;
    int32_t destRowBytes;
  };
  // The expected row is the image bytes rounded up to an even count: 9 pixels need (9 + 7) >> 3 =
  // 2 bytes, 17 pixels need 3 and get 4. The flag in 0x8002 is masked off, which leaves rows of 2
  // bytes.
  const Case kCases[] = {
      {"16 wide", 16, 2, 2},
      {"16 wide, flag on the row bytes", 16, 0x8002, 2},
      {"9 wide", 9, 2, 2},
      {"9 wide, longer source rows", 9, 4, 2},
      {"17 wide", 17, 4, 4},
  };
  constexpr int16_t kHeight = 16;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int32_t sourceRowBytes = c.rowBytes & 0x7FFF;
    Bytes source(static_cast<size_t>(sourceRowBytes * kHeight));
    // 37 is odd, so the bytes do not repeat within 256. The longest source here has 64, so a byte
    // taken from the wrong row or column cannot match by chance.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
    VGraphicsPort port(dc_);
    const MacBitMapView map{source.data(), c.rowBytes, 0, 0, kHeight, c.width};
    const w32::HBITMAP bitmap = port.MakeBitmapFromMacBitmap(map);
    ASSERT_TRUE(bitmap);
    w32::BITMAP description;
    ASSERT_NE(w32::GetObjectA(bitmap, sizeof description, &description), 0);
    EXPECT_EQ(description.bmWidth, c.width);
    EXPECT_EQ(description.bmHeight, kHeight);
    EXPECT_EQ(description.bmWidthBytes, c.destRowBytes);
    EXPECT_EQ(description.bmBitsPixel, 1);
    const Bytes bits = BitsOf(bitmap);
    // The padding byte is left out of the comparison: for 17 pixels, 3 of the 4 bytes in a row are
    // checked. Unused bits inside the last image byte are complemented with the rest, so they do
    // count.
    const int32_t imageBytes = (c.width + 7) / 8;
    for (int32_t row = 0; row < kHeight; ++row) {
      for (int32_t i = 0; i < imageBytes; ++i) {
        EXPECT_EQ(bits[static_cast<size_t>(row * c.destRowBytes + i)],
                  static_cast<uint8_t>(~source[static_cast<size_t>(row * sourceRowBytes + i)]))
            << "row " << row << " byte " << i;
      }
    }
    w32::DeleteObject(bitmap);
  }
}

TEST_F(MacImageTest, SetMacBitsReadBackBlack) {
  // A diagonal in a 10 x 3 map, rows of 2 bytes.
  const Bytes source{0x80, 0x00, 0x40, 0x00, 0x00, 0x40};
  VGraphicsPort port(dc_);
  // The numbers after the row bytes are top, left, bottom and right. The origin is not 0,0, so the
  // size must come from the differences: 13 - 3 = 10 wide and 8 - 5 = 3 high.
  const w32::HBITMAP bitmap = port.MakeBitmapFromMacBitmap({source.data(), 2, 5, 3, 8, 13});
  const std::vector<w32::COLORREF> pixels = PixelsOf(bitmap);
  ASSERT_EQ(pixels.size(), 30u);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      // 0x80 is the leftmost pixel of its byte and 0x40 the one beside it. In the last row 0x40
      // stands in the second byte, so it is x = 8 + 1 = 9.
      const bool set = (y == 0 && x == 0) || (y == 1 && x == 1) || (y == 2 && x == 9);
      EXPECT_EQ(pixels[static_cast<size_t>(y * 10 + x)], set ? kBlack : kWhite) << x << "," << y;
    }
  }
  w32::DeleteObject(bitmap);
}

TEST_F(MacImageTest, BitMapWithoutPixelsGivesNoBitmap) {
  const Bytes source(8, 0xFF);
  VGraphicsPort port(dc_);
  // The three maps have a height of 0, a width of 0, and a bottom above the top, which makes the
  // height 0 - 4 = -4.
  EXPECT_FALSE(port.MakeBitmapFromMacBitmap({source.data(), 2, 0, 0, 0, 16}));
  EXPECT_FALSE(port.MakeBitmapFromMacBitmap({source.data(), 2, 0, 0, 4, 0}));
  EXPECT_FALSE(port.MakeBitmapFromMacBitmap({source.data(), 2, 4, 0, 0, 16}));
  // Without bits the bitmap is made all the same, without its pixels.
  const w32::HBITMAP bare = port.MakeBitmapFromMacBitmap({nullptr, 2, 0, 0, 4, 16});
  // GDI leaves the contents of a bitmap made without bits undefined, so the test asks for a handle
  // and does not look at the pixels.
  EXPECT_TRUE(bare);
  w32::DeleteObject(bare);
}

// ---------------------------------------------------------------------------
// Indexed pixel maps

TEST_F(MacImageTest, IndexedRowsExpandMostSignificantBitsFirstFromTheTop) {
  struct Case {
    const char* name;
    int16_t componentSize;
    Bytes bits;  // two rows
    uint16_t rowBytes;
    std::vector<int32_t> indexes;  // 5 per row
  };
  // With 2 bits, 0x1B is 00 01 10 11 and gives 0, 1, 2, 3; the fifth pixel is the top of 0xC0,
  // which is 3. With 4 bits, three bytes hold six pixels and the width drops the last. The two
  // rows differ in every case, so an image turned upside down would fail.
  const Case kCases[] = {
      {"1 bit", 1, {0xA8, 0x00, 0x50, 0x00}, 2, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
      {"2 bits", 2, {0x1B, 0xC0, 0xE4, 0x40}, 2, {0, 1, 2, 3, 3, 3, 2, 1, 0, 1}},
      {"4 bits", 4, {0x12, 0x34, 0x50, 0xFE, 0xDC, 0xB0}, 3, {1, 2, 3, 4, 5, 15, 14, 13, 12, 11}},
      {"8 bits", 8, {9, 8, 7, 6, 5, 0, 1, 2, 3, 4, 5, 0}, 6, {9, 8, 7, 6, 5, 1, 2, 3, 4, 5}},
      {"8 bits, flag on the row bytes", 8, {9, 8, 7, 6, 5, 0, 1, 2, 3, 4, 5, 0}, 0x8006,
       {9, 8, 7, 6, 5, 1, 2, 3, 4, 5}},
  };
  const Bytes table = ColorTable(SixteenEntries());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VGraphicsPort port(dc_);
    const w32::HBITMAP bitmap =
        port.MakeBitmapFromPixMap(IndexedMap(c.bits, c.rowBytes, 5, 2, c.componentSize, table));
    ASSERT_TRUE(bitmap);
    const std::vector<w32::COLORREF> pixels = PixelsOf(bitmap);
    ASSERT_EQ(pixels.size(), 10u);
    for (size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_EQ(pixels[i], IndexColor(c.indexes[i])) << "pixel " << i;
    }
    w32::DeleteObject(bitmap);
  }
}

TEST_F(MacImageTest, PixelMapIsABottomUpDibMadeOnThePortsContext) {
  const Bytes bits{0x12, 0x34, 0x50, 0x00};
  const Bytes table = ColorTable(SixteenEntries());
  VGraphicsPort port(dc_);
  w32::hooks::GdiCallCapture capture;
  const w32::HBITMAP bitmap = port.MakeBitmapFromPixMap(IndexedMap(bits, 4, 5, 1, 4, table));
  ASSERT_EQ(capture.Count("CreateDIBitmap"), 1u);
  // The context, the width, the height, and the two flags. The height is a positive 1, which marks
  // a bottom-up DIB; a top-down one would have -1.
  const std::vector<int64_t> expected{dc_.value, 5, 1, w32::CBM_INIT, w32::DIB_RGB_COLORS};
  EXPECT_EQ(capture.Calls("CreateDIBitmap")[0].args, expected);
  w32::DeleteObject(bitmap);
}

TEST_F(MacImageTest, ColourTableEntriesOutsideTheTableAreSkipped) {
  struct Case {
    const char* name;
    Bytes table;
    std::vector<w32::COLORREF> expected;  // indexes 0, 3, 7, 4, 255
  };
  const w32::COLORREF kNamed = w32::RGB(10, 20, 30);
  const w32::COLORREF kOther = w32::RGB(40, 50, 60);
  // Entries no table names are black because the BITMAPINFO starts cleared, and index 0 is white
  // until an entry names it. A claimed count of 3 with 16 bytes of table is held to (16 - 8) / 8 =
  // 1 entry. A size field of -5 claims -4 entries, which is clamped to 0.
  const Case kCases[] = {
      {"values 300 and -1 skipped",
       ColorTable({{300, 1, 2, 3}, {-1, 4, 5, 6}, {3, 10, 20, 30}, {255, 40, 50, 60}}),
       {kWhite, kNamed, kBlack, kBlack, kOther}},
      // Three entries claimed, the bytes of one: only that one is read.
      {"table shorter than its count", ColorTable({{3, 10, 20, 30}}, 2),
       {kWhite, kNamed, kBlack, kBlack, kBlack}},
      {"index 0 named", ColorTable({{0, 10, 20, 30}}), {kNamed, kBlack, kBlack, kBlack, kBlack}},
      {"negative count", ColorTable({{3, 10, 20, 30}}, -5), {kWhite, kBlack, kBlack, kBlack, kBlack}},
      {"no table", Bytes(), {kWhite, kBlack, kBlack, kBlack, kBlack}},
  };
  // Five pixels and one spare byte. The row copy takes all 6 bytes, but a row of the DIB is 5
  // rounded up to 8, so the sixth lands in the padding.
  const Bytes bits{0, 3, 7, 4, 255, 0};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VGraphicsPort port(dc_);
    const w32::HBITMAP bitmap = port.MakeBitmapFromPixMap(IndexedMap(bits, 6, 5, 1, 8, c.table));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelsOf(bitmap), c.expected);
    w32::DeleteObject(bitmap);
  }
}

TEST_F(MacImageTest, PixelMapsThatCannotBeConvertedGiveNone) {
  const Bytes bits(16, 1);
  const Bytes table = ColorTable(SixteenEntries());
  VGraphicsPort port(dc_);
  MacPixMapView threeComponents = IndexedMap(bits, 4, 4, 4, 8, table);
  // The map is not of the direct type, so any component count but 1 is refused.
  threeComponents.componentCount = 3;
  EXPECT_FALSE(port.MakeBitmapFromPixMap(threeComponents));
  EXPECT_FALSE(port.MakeBitmapFromPixMap(IndexedMap(bits, 4, 0, 4, 8, table)));
  EXPECT_FALSE(port.MakeBitmapFromPixMap(IndexedMap(bits, 4, 4, 0, 8, table)));
  MacPixMapView reversed = IndexedMap(bits, 4, 4, 4, 8, table);
  // The bottom is 4, so the height becomes -2.
  reversed.top = 6;
  EXPECT_FALSE(port.MakeBitmapFromPixMap(reversed));
  // The refused maps must leave no GDI object behind.
  EXPECT_EQ(w32::hooks::LiveObjectCount(), baseline_ + 2) << "only the port's own objects";
}

TEST_F(MacImageTest, IndexedRowsThatAreNotThereStayIndexZero) {
  const Bytes table = ColorTable(SixteenEntries());
  VGraphicsPort port(dc_);
  struct Case {
    const char* name;
    MacPixMapView map;
    std::vector<int32_t> indexes;  // 3 per row, 2 rows
  };
  const Bytes bits{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7};
  const Bytes oneRow(bits.begin(), bits.begin() + 9);
  const Bytes shortRows{0x12, 0x34};
  // Index 0 is a colour of the table here, not black, so the expected pixels show that the index
  // stayed 0. In the last case a row of one byte holds two 4-bit pixels, so the third pixel of
  // each row keeps its 0.
  const Case kCases[] = {
      // 9 bytes a row, only one row of data.
      {"data for one row", IndexedMap(oneRow, 9, 3, 2, 8, table),
       {5, 6, 7, 0, 0, 0}},
      {"packed rows", [&] {
         // For indexed maps, pack type 1 does not count as unpacked, unlike for direct ones. Rows
         // of 9 bytes are over the limit of 7, so no row is read, yet the bitmap is still made.
         MacPixMapView map = IndexedMap(bits, 9, 3, 2, 8, table);
         map.packType = 1;
         return map;
       }(),
       {0, 0, 0, 0, 0, 0}},
      {"rows of 7 bytes are never packed", [&] {
         MacPixMapView map = IndexedMap(bits, 7, 3, 2, 8, table);
         // The row size decides before the pack type does. The second row starts at byte 7, which
         // holds 12.
         map.packType = 1;
         return map;
       }(),
       {5, 6, 7, 12, 13, 14}},
      {"component size 16", IndexedMap(bits, 9, 3, 2, 16, table), {0, 0, 0, 0, 0, 0}},
      {"4-bit rows too short for the width", IndexedMap(shortRows, 1, 3, 2, 4, table),
       {1, 2, 0, 3, 4, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const w32::HBITMAP bitmap = port.MakeBitmapFromPixMap(c.map);
    ASSERT_TRUE(bitmap);
    const std::vector<w32::COLORREF> pixels = PixelsOf(bitmap);
    for (size_t i = 0; i < c.indexes.size(); ++i) {
      EXPECT_EQ(pixels[i], IndexColor(c.indexes[i])) << i;
    }
    w32::DeleteObject(bitmap);
  }
}

// ---------------------------------------------------------------------------
// Direct pixel maps

MacPixMapView DirectMap(const Bytes& bits, uint16_t rowBytes, int16_t width, int16_t height,
                        int16_t pixelSize, int16_t packType) {
  MacPixMapView map = MapOver(bits, rowBytes, width, height);
  map.pixelType = kMacDirectPixelType;
  map.pixelSize = pixelSize;
  map.packType = packType;
  // With three components the red plane of a component-run row comes first; with four, a pad plane
  // would be skipped in front of it. The reader of direct rows does not use componentSize.
  map.componentCount = 3;
  map.componentSize = pixelSize == 16 ? 5 : 8;
  return map;
}

TEST_F(MacImageTest, DirectMapsInEachPublishedForm) {
  const w32::COLORREF kRedColor = w32::RGB(255, 0, 0);
  const w32::COLORREF kGreenColor = w32::RGB(0, 255, 0);
  const w32::COLORREF kBlueColor = w32::RGB(0, 0, 255);
  // (16 << 3) | (16 >> 2) is 128 + 4 = 132, or 0x84, and 31 gives 248 + 7 = 255. The 16-bit forms
  // can therefore match the 8-bit ones exactly.
  const w32::COLORREF kGrey = w32::RGB(0x84, 0x84, 0x84);  // 5 bits 16 expand to 0x84
  // Two rows of four: red, red, red, green; then blue, green, red, grey.
  const std::vector<w32::COLORREF> kExpected{kRedColor, kRedColor,   kRedColor, kGreenColor,
                                            kBlueColor, kGreenColor, kRedColor, kGrey};
  // 16-bit pixels: a pad bit, then 5 bits of red, green, blue.
  const Bytes red16{0x7C, 0x00};
  const Bytes green16{0x03, 0xE0};
  const Bytes blue16{0x00, 0x1F};
  const Bytes grey16{0x42, 0x10};

  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
  };
  const Bytes plain32 = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0,
                         0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0x84, 0x84, 0x84};
  // Here a row takes 4 * 3 = 12 bytes, although the map's row bytes say 16: the reader of this
  // form steps by the width, so the second row starts at byte 12.
  const Bytes triplets = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0,
                          0, 0, 255, 0, 255, 0, 255, 0, 0, 0x84, 0x84, 0x84};
  const Bytes plain16 = join({red16, red16, red16, green16, blue16, green16, red16, grey16});
  // Word runs: three red pixels repeated, one green literal; then four
  // literals. Each row after its byte count.
  const Bytes wordRuns = join({{6, 0xFE}, red16, {0}, green16, {9, 3}, blue16, green16, red16, grey16});
  // Component runs: the red, green and blue planes of a row, packed
  // together by the porting layer.
  const auto packRow = [](const Bytes& planes) {
    Bytes packed(static_cast<size_t>(tbport::MaxPackedSize(static_cast<int32_t>(planes.size()))));
    const uint8_t* in = planes.data();
    uint8_t* out = packed.data();
    tbport::PackBits(&in, &out, static_cast<int32_t>(planes.size()));
    packed.resize(static_cast<size_t>(out - packed.data()));
    // Rows below 251 bytes carry a count of one byte, and the map's row bytes are 16. The size is
    // taken before the insertion, so the count does not include itself.
    packed.insert(packed.begin(), static_cast<uint8_t>(packed.size()));
    return packed;
  };
  const Bytes componentRuns =
      join({packRow({255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0}),
            packRow({0, 0, 255, 0x84, 0, 255, 0, 0x84, 255, 0, 0, 0x84})});

  struct Case {
    const char* name;
    MacPixMapView map;
  };
  // In the first word-run row 0xFE is -2, so 1 + 2 = 3 copies of red follow, then flag 0 brings
  // one literal: 1 + 2 + 1 + 2 = 6 bytes, the count in front. The 16-bit rows have 8 bytes, just
  // over the limit of 7 below which the pack type would be ignored.
  const Case kCases[] = {
      {"32 bits unpacked", DirectMap(plain32, 16, 4, 2, 32, 1)},
      {"32 bits, pack type 0", DirectMap(plain32, 16, 4, 2, 32, 0)},
      {"32 bits, pad dropped", DirectMap(triplets, 16, 4, 2, 32, 2)},
      {"32 bits, component runs", DirectMap(componentRuns, 16, 4, 2, 32, 4)},
      {"16 bits unpacked", DirectMap(plain16, 8, 4, 2, 16, 1)},
      {"16 bits, word runs", DirectMap(wordRuns, 8, 4, 2, 16, 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VGraphicsPort port(dc_);
    const w32::HBITMAP bitmap = port.MakeBitmapFromPixMap(c.map);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelsOf(bitmap), kExpected);
    w32::DeleteObject(bitmap);
  }
}

TEST_F(MacImageTest, DirectRowsPastTheDataStayBlack) {
  const w32::COLORREF kRedColor = w32::RGB(255, 0, 0);
  struct Case {
    const char* name;
    MacPixMapView map;
  };
  const Bytes oneRow32 = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0};
  // The second row's count claims more bytes than there are.
  const Bytes runs = {4, 0xFD, 0xFF, 0x00, 0x00, 40, 0xFD};
  // The first row is whole: 0xFD is -3 and repeats red four times. The second claims 30 bytes
  // where one is left, so reading stops and the cleared buffer shows as black.
  const Bytes wordRuns = {3, 0xFD, 0x7C, 0x00, 30, 0x00};
  const Case kCases[] = {
      {"unpacked", DirectMap(oneRow32, 16, 4, 2, 32, 1)},
      {"component runs", [&] {
         // Of the first row's 4 packed bytes, 0xFD 0xFF fills the red plane with four 0xFF and the
         // rest is one literal 0. The planes start zeroed, so green and blue are 0 even where no
         // data reaches them.
         MacPixMapView map = DirectMap(runs, 16, 4, 2, 32, 4);
         return map;
       }()},
      {"word runs", DirectMap(wordRuns, 8, 4, 2, 16, 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VGraphicsPort port(dc_);
    const w32::HBITMAP bitmap = port.MakeBitmapFromPixMap(c.map);
    ASSERT_TRUE(bitmap);
    const std::vector<w32::COLORREF> pixels = PixelsOf(bitmap);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pixels[i], kRedColor) << i;
    for (size_t i = 4; i < 8; ++i) EXPECT_EQ(pixels[i], kBlack) << i;
    w32::DeleteObject(bitmap);
  }
}

// ---------------------------------------------------------------------------
// Copies

TEST_F(MacImageTest, CopyHasTheSizeFormatAndPixels) {
  VGraphicsPort port(dc_);
  const w32::HBITMAP colour = w32::CreateCompatibleBitmap(dc_, 5, 3);
  const w32::HBITMAP mono = w32::CreateBitmap(9, 2, 1, 1, nullptr);
  {
    const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
    const w32::HGDIOBJ was = w32::SelectObject(dc, colour);
    // The fifteen pixels of the 5 x 3 bitmap get different colours, row by row, so a shifted or
    // partial copy shows.
    for (int32_t i = 0; i < 15; ++i) w32::SetPixel(dc, i % 5, i / 5, IndexColor(i));
    // Selecting the second bitmap releases the first, and putting the old object back releases the
    // second. CopyBitmap has to select the source into a context of its own, so neither may still
    // be held here.
    w32::SelectObject(dc, mono);
    w32::SetPixel(dc, 8, 1, kWhite);
    w32::SelectObject(dc, was);
    w32::DeleteDC(dc);
  }
  for (const w32::HBITMAP source : {colour, mono}) {
    const w32::HBITMAP copy = port.CopyBitmap(source);
    ASSERT_TRUE(copy);
    // The copy must be a bitmap of its own, since the caller deletes it apart from the source.
    EXPECT_NE(copy, source);
    w32::BITMAP a;
    w32::BITMAP b;
    ASSERT_NE(w32::GetObjectA(source, sizeof a, &a), 0);
    ASSERT_NE(w32::GetObjectA(copy, sizeof b, &b), 0);
    EXPECT_EQ(b.bmWidth, a.bmWidth);
    EXPECT_EQ(b.bmHeight, a.bmHeight);
    EXPECT_EQ(b.bmBitsPixel, a.bmBitsPixel);
    EXPECT_EQ(PixelsOf(copy), PixelsOf(source));
    w32::DeleteObject(copy);
  }
  w32::DeleteObject(colour);
  w32::DeleteObject(mono);
  // Both calls return before CopyBitmap creates anything: the null handle at once, the deleted one
  // when GetObjectA gives 0. The second check therefore has to follow the DeleteObject of that
  // bitmap.
  EXPECT_FALSE(port.CopyBitmap(w32::HBITMAP()));
  EXPECT_FALSE(port.CopyBitmap(colour)) << "a deleted bitmap has no description";
}

}  // namespace

}  // namespace vgraphics_port_bitmaps_test
