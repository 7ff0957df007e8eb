/*
 * Exercises VDibPort on the simulated GDI of the port fixture: section size and depth, colour
 * tables, failed construction and icon conversion. The tests look past the port at its bitmap, its
 * raw bits and the DC's colour table, using Describe and ColorTable. Several change global state,
 * such as device capabilities, the layer palette or failing calls, and put it back before they
 * end. Ports that must be gone before a resource is deleted or counted live in an inner block.
 */
#include "graphics/port/VDibPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Palette.h"

namespace {

class VDibPortTest : public PortDrawingTest {
 protected:
  static w32::BITMAP Describe(const VDibPort& port) {
    w32::BITMAP bitmap;
    EXPECT_NE(w32::GetObjectA(port.GetBitmap(), sizeof bitmap, &bitmap), 0);
    return bitmap;
  }

  // Holds only the entries GDI reports, so a table shorter than count shows up in the size of the
  // result.
  static std::vector<w32::COLORREF> ColorTable(const VDibPort& port, uint32_t count) {
    std::vector<w32::RGBQUAD> quads(count);
    const w32::UINT got = w32::GetDIBColorTable(port.GetDC(), 0, count, quads.data());
    std::vector<w32::COLORREF> colors;
    for (w32::UINT i = 0; i < got; ++i) {
      colors.push_back(w32::RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
    }
    return colors;
  }
};

// The section is at least 8 x 1; the port answers the size it was asked.
TEST_F(VDibPortTest, TheSectionIsAtLeastEightByOne) {
  struct Case {
    int32_t width, height, depth;
    int32_t sectionWidth, sectionHeight;
  };
  // Only the side that is too small is raised: 5 x 0 becomes 8 x 1, while 3 x 4 becomes 8 x 4 and
  // keeps its height.
  const Case kCases[] = {
      {5, 0, 8, 8, 1},
      {3, 4, 1, 8, 4},
      {20, 10, 24, 20, 10},
      {9, 2, 16, 9, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.depth);
    VDibPort port(c.width, c.height, c.depth);
    ASSERT_TRUE(port.GetDC());
    EXPECT_EQ(port.PixelWidth(), c.width);
    EXPECT_EQ(port.PixelHeight(), c.height);
    const w32::BITMAP bitmap = Describe(port);
    EXPECT_EQ(bitmap.bmWidth, c.sectionWidth);
    EXPECT_EQ(bitmap.bmHeight, c.sectionHeight);
    EXPECT_EQ(bitmap.bmBitsPixel, c.depth);
    EXPECT_EQ(bitmap.bmBits, port.GetBits());
  }
}

// Depth 0 takes the screen's.
TEST_F(VDibPortTest, DepthZeroIsTheScreens) {
  for (const int32_t screen : {32, 16, 8}) {
    SCOPED_TRACE(screen);
    // The capabilities must be set before the port is made, because the constructor reads
    // BITSPIXEL only once, when depth is 0.
    w32::hooks::DeviceCaps caps;
    caps.bitsPixel = screen;
    w32::hooks::SetDeviceCaps(caps);
    VDibPort port(10, 10, 0);
    ASSERT_TRUE(port.GetDC());
    EXPECT_EQ(Describe(port).bmBitsPixel, screen);
  }
  w32::hooks::ResetGdi();
}

// One bit: entry 0 white, entry 1 black, so black drawing sets bits.
TEST_F(VDibPortTest, BlackDrawingSetsBitsOfAOneBitSection) {
  VDibPort port(16, 2, 1);
  ASSERT_TRUE(port.GetDC());
  EXPECT_EQ(ColorTable(port, 2), (std::vector<w32::COLORREF>{kWhite, kBlack}));
  port.SetPaintColorRGB(kWhite);
  port.PaintRect(0, 0, 16, 2);
  port.SetPaintColorRGB(kBlack);
  port.PaintRect(0, 0, 3, 1);
  port.PaintRect(9, 1, 2, 1);
  const auto* bits = static_cast<const uint8_t*>(port.GetBits());
  constexpr int32_t kStride = 4;  // rows padded to 32 bits
  // The leftmost pixel is the top bit. Pixels 0 to 2 of the first row give 1110 0000, and pixels 9
  // and 10 of the second row are bits 6 and 5 of its second byte, 0110 0000.
  EXPECT_EQ(bits[0], 0xE0);
  EXPECT_EQ(bits[1], 0x00);
  EXPECT_EQ(bits[kStride], 0x00);
  EXPECT_EQ(bits[kStride + 1], 0x60);
}

// Without a palette, indexed sections get a table of real colours: drawing
// in one of them stores its index and reads back exact.
TEST_F(VDibPortTest, IndexedSectionsWithoutAPaletteGetTheDefaultTable) {
  struct Entry {
    uint32_t index;
    w32::COLORREF color;
  };
  struct Case {
    int32_t depth;
    uint32_t count;
    std::vector<Entry> entries;
  };
  // The 256-colour entries sit at the seams of the table: 16 and 231 are the first and last of the
  // cube's 216 colours, 232 and 255 the ends of the greys.
  const Case kCases[] = {
      {2, 4, {{0, kWhite}, {1, w32::RGB(170, 170, 170)}, {2, w32::RGB(85, 85, 85)}, {3, kBlack}}},
      {4, 16, {{0, kWhite}, {5, w32::RGB(128, 128, 128)}, {10, kBlack}, {11, kRed}, {15, w32::RGB(255, 15, 255)}}},
      {8, 256, {{11, kRed}, {16, kBlack}, {67, w32::RGB(51, 102, 153)}, {231, kWhite},
                {232, kBlack}, {243, w32::RGB(122, 122, 122)}, {255, kWhite}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.depth);
    VDibPort port(8, 1, c.depth);
    ASSERT_TRUE(port.GetDC());
    const std::vector<w32::COLORREF> table = ColorTable(port, c.count);
    ASSERT_EQ(table.size(), c.count);
    for (const Entry& e : c.entries) {
      SCOPED_TRACE(e.index);
      EXPECT_EQ(table[e.index], e.color);
      EXPECT_EQ(VDibPort::DefaultTableColor(static_cast<int32_t>(c.count),
                                            static_cast<int32_t>(e.index)),
                e.color);
      // The colour is compared rather than the stored index, since some colours occur more than
      // once: white is entry 0, 231 and 255 of the large table.
      port.SetPaintColorRGB(e.color);
      port.PaintRect(0, 0, 1, 1);
      EXPECT_EQ(port.GetPixel(0, 0), e.color);
    }
  }
}

// With a palette, its entries colour the table; entries it lacks stay the
// default ones.
TEST_F(VDibPortTest, ThePortingLayersPaletteColoursTheTable) {
  w32::LOGPALETTE logical;
  logical.palNumEntries = 16;
  for (uint8_t i = 0; i < 16; ++i) {
    // Entry 15 becomes (240, 240, 7). The constant blue of 7 tells these entries apart from the
    // default colours checked below.
    logical.palPalEntry[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), 7, 0};
  }
  const w32::HPALETTE palette = w32::CreatePalette(&logical);
  // Set before the port is made, because the colour table is filled during construction.
  tbport::hooks::SetLayerPalette(palette);
  {
    // The inner block ends the port first, so its destructor has selected the old palette back by
    // the time this one is deleted.
    VDibPort port(8, 1, 8);
    ASSERT_TRUE(port.GetDC());
    const std::vector<w32::COLORREF> table = ColorTable(port, 256);
    ASSERT_EQ(table.size(), 256U);
    EXPECT_EQ(table[0], w32::RGB(0, 255, 7));
    EXPECT_EQ(table[15], w32::RGB(240, 240, 7));
    EXPECT_EQ(table[16], kBlack) << "beyond the palette: the cube";
    EXPECT_EQ(table[67], w32::RGB(51, 102, 153));
    EXPECT_EQ(w32::GetCurrentObject(port.GetDC(), w32::OBJ_PAL), palette);
  }
  tbport::hooks::SetLayerPalette(w32::HPALETTE());
  w32::DeleteObject(palette);
}

// A section that cannot be made leaves the port without a DC, and nothing
// behind.
TEST_F(VDibPortTest, WithoutASectionThePortHasNoDc) {
  struct Case {
    const char* name;
    int32_t depth;
    const char* failing;
  };
  // Depth 3 needs no hook, as the section is refused for the depth itself. The other two rows stop
  // construction after the DC exists and before it does.
  const Case kCases[] = {
      {"depth 3", 3, nullptr},
      {"CreateDIBSection fails", 8, "CreateDIBSection"},
      {"CreateCompatibleDC fails", 8, "CreateCompatibleDC"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Counted before the port exists and compared after it is destroyed, so a DC left over from a
    // failed section would show as one object too many.
    const size_t live = w32::hooks::LiveObjectCount();
    if (c.failing) w32::hooks::FailCalls(c.failing);
    {
      VDibPort port(12, 6, c.depth);
      EXPECT_FALSE(port.GetDC());
      EXPECT_EQ(port.GetBits(), nullptr);
      EXPECT_EQ(port.PixelWidth(), 12);
      // With no context, drawing must simply do nothing, and both conversions must answer empty;
      // DrawIconAsPict returns before it uses the icon number.
      port.PaintRect(0, 0, 4, 4);
      EXPECT_EQ(port.ConvertToPict(), nullptr);
      EXPECT_EQ(port.DrawIconAsPict(0), 0U);
    }
    if (c.failing) w32::hooks::FailCalls(c.failing, 0);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), live);
  }
}

// An icon drawn on white and handed out as PICT data of the port's size.
TEST_F(VDibPortTest, DrawsAnIconAsPictData) {
  // A 16 x 16 icon: a red square (4, 4, 8, 8) on a transparent ground.
  const w32::HBITMAP mask = w32::CreateBitmap(16, 16, 1, 1, nullptr);
  const w32::HBITMAP color = w32::CreateCompatibleBitmap(dc_, 16, 16);
  {
    const w32::HDC work = w32::CreateCompatibleDC(dc_);
    const w32::HGDIOBJ old = w32::SelectObject(work, mask);
    const w32::RECT all{0, 0, 16, 16};
    const w32::RECT square{4, 4, 12, 12};
    // In an icon mask a white bit lets the ground through and a black one covers it, so only the
    // square becomes opaque. The colour bitmap is black outside the square, which leaves the
    // ground there unchanged.
    w32::FillRect(work, &all, w32::HBRUSH(w32::GetStockObject(w32::WHITE_BRUSH)));
    w32::FillRect(work, &square, w32::HBRUSH(w32::GetStockObject(w32::BLACK_BRUSH)));
    w32::SelectObject(work, color);
    w32::FillRect(work, &all, w32::HBRUSH(w32::GetStockObject(w32::BLACK_BRUSH)));
    const w32::HBRUSH red = w32::CreateSolidBrush(kRed);
    w32::FillRect(work, &square, red);
    w32::DeleteObject(red);
    // Frees the colour bitmap from the DC; the mask was released when the colour bitmap was
    // selected in its place.
    w32::SelectObject(work, old);
    w32::DeleteDC(work);
  }
  w32::ICONINFO info;
  info.hbmMask = mask;
  info.hbmColor = color;
  const w32::HICON icon = w32::CreateIconIndirect(&info);
  ASSERT_NE(icon, 0U);
  {
    VDibPort port(20, 18, 32);
    const VMemoryHandle data = port.DrawIconAsPict(icon);
    ASSERT_NE(data, 0U);
    // The icon's 16 x 16 area is painted white first and then the red square, so (5, 5) is red and
    // (1, 1) white. Column 17 lies beyond that area and keeps its initial zero.
    EXPECT_EQ(port.GetPixel(5, 5), kRed);
    EXPECT_EQ(port.GetPixel(1, 1), kWhite);
    EXPECT_EQ(port.GetPixel(17, 1), 0U) << "outside the icon: the section as it was";
    // The head in host order: size 0, then the frame 0, 0, 18, 20.
    ASSERT_GE(gMemoryManager->GetHandleSize(data), 10U);
    const auto* head = static_cast<const uint8_t*>(gMemoryManager->LockHandle(data));
    // Five 16-bit words: the size, then top, left, bottom and right. The frame is therefore 18
    // high and 20 wide, the port's size and not the icon's.
    const int16_t expected[] = {0, 0, 0, 18, 20};
    for (size_t i = 0; i < 5; ++i) {
      int16_t word = 0;
      std::memcpy(&word, head + 2 * i, sizeof word);
      EXPECT_EQ(word, expected[i]) << "head word " << i;
    }
    gMemoryManager->UnlockHandle(data);
    // DrawIconAsPict gave the handle away, so the test has to dispose of it.
    gMemoryManager->DisposeHandle(data);
  }
  // CreateIconIndirect copies the two bitmaps, so the icon and both originals are released
  // separately.
  w32::DestroyIcon(icon);
  w32::DeleteObject(mask);
  w32::DeleteObject(color);
  EXPECT_EQ(w32::hooks::LiveIconCount(), 0U);
}

}  // namespace
