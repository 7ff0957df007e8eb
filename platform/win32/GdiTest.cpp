/*
 * Exercises the GDI calls through their public handles: stock objects, selection, saved states,
 * origins, bitmaps at each depth, DIB sections and device capabilities. The fixture gives each
 * test a fresh memory context and, at the end, deletes it and checks that no object is left alive
 * and that the number of refused handles is the expected one. Tests that select a bitmap therefore
 * put the stock bitmap back and delete their own before they end. The object and refusal counts
 * and the device configuration outlive a single test, so a test that changes them has to account
 * for it.
 */
#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

#include "platform/win32/PngWriter.h"
#include "platform/win32/Regions.h"

namespace w32 {
namespace {

/// A device context per test; its image is written when asked, and always
/// when the test failed.
class Win32GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(HDC());
    // Counted process-wide: only this test's refusals count here.
    invalidHandlesBefore_ = hooks::InvalidHandleCount();
  }
  void TearDown() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The image is written while the context still exists, and before the checks below, so only
    // failures up to here force it.
    WriteTestImage(dc_, std::string(info->test_suite_name()) + "." + info->name(), HasFailure());
    EXPECT_EQ(DeleteDC(dc_), 1);
    // A bitmap, region or context that a test created and did not delete shows up here.
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    EXPECT_EQ(hooks::InvalidHandleCount() - invalidHandlesBefore_, invalidHandlesExpected_);
    // The count is process-wide: the next test must not see this one's refusals.
    if (invalidHandlesExpected_ != 0) hooks::ResetGdi();
  }

  HDC dc_;
  uint64_t invalidHandlesBefore_ = 0;
  // The number of refusals a test provokes on purpose; the test body sets it.
  uint64_t invalidHandlesExpected_ = 0;
};

TEST_F(Win32GdiTest, StockObjectsAreFixedAndUndeletable) {
  struct Case {
    int32_t index;
    DWORD type;
  };
  const Case kCases[] = {
      {WHITE_BRUSH, OBJ_BRUSH},      {LTGRAY_BRUSH, OBJ_BRUSH},    {GRAY_BRUSH, OBJ_BRUSH},
      {DKGRAY_BRUSH, OBJ_BRUSH},     {BLACK_BRUSH, OBJ_BRUSH},     {NULL_BRUSH, OBJ_BRUSH},
      {WHITE_PEN, OBJ_PEN},          {BLACK_PEN, OBJ_PEN},         {NULL_PEN, OBJ_PEN},
      {SYSTEM_FONT, OBJ_FONT},       {DEFAULT_GUI_FONT, OBJ_FONT}, {ANSI_VAR_FONT, OBJ_FONT},
      {DEFAULT_PALETTE, OBJ_PAL},    {STANDIN_DEFAULT_BITMAP, OBJ_BITMAP},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    const HGDIOBJ object = GetStockObject(c.index);
    ASSERT_TRUE(object);
    EXPECT_EQ(GetStockObject(c.index), object);
    EXPECT_EQ(GetObjectType(object), c.type);
    // Deleting a stock object reports success but must have no effect, which the handle's
    // unchanged type proves.
    EXPECT_EQ(DeleteObject(object), 1);
    EXPECT_EQ(GetObjectType(object), c.type);  // still there
  }
  // Win32 leaves index 9 unassigned, between NULL_PEN at 8 and the first stock font at 10.
  EXPECT_FALSE(GetStockObject(9));
  EXPECT_FALSE(GetStockObject(-1));
}

TEST_F(Win32GdiTest, NewContextsStartWithGdisDefaults) {
  EXPECT_EQ(GetObjectType(dc_), OBJ_MEMDC);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BITMAP), GetStockObject(STANDIN_DEFAULT_BITMAP));
  // The default bitmap is 1 x 1 and monochrome: red lands as black.
  EXPECT_EQ(SetPixel(dc_, 0, 0, RGB(255, 0, 0)), RGB(0, 0, 0));
  // The smaller squared distance decides: 3 * 55 * 55 = 9075 to white against 3 * 200 * 200 =
  // 120000 to black.
  EXPECT_EQ(SetPixel(dc_, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 1, 0), CLR_INVALID);
  // A bitmap compatible with it is monochrome too.
  const HBITMAP mono = CreateCompatibleBitmap(dc_, 3, 3);
  SelectObject(dc_, mono);
  EXPECT_EQ(SetPixel(dc_, 2, 2, RGB(0, 0, 255)), RGB(0, 0, 0));
  // A selected bitmap cannot be deleted, so the stock one goes back in first.
  SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteObject(mono);
}

TEST_F(Win32GdiTest, SelectingAnswersThePreviousObjectAndGuardsDeletion) {
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 8, 8);
  const HGDIOBJ defaultBitmap = SelectObject(dc_, bitmap);
  EXPECT_EQ(defaultBitmap, GetStockObject(STANDIN_DEFAULT_BITMAP));
  EXPECT_EQ(SelectObject(dc_, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));

  // A bitmap lives in one device context at a time; the default one in many.
  const HDC other = CreateCompatibleDC(dc_);
  EXPECT_FALSE(SelectObject(other, bitmap));
  EXPECT_EQ(DeleteObject(bitmap), 0);  // selected
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);

  EXPECT_EQ(SelectObject(dc_, defaultBitmap), bitmap);
  // Now that the first context has let the bitmap go, the second accepts it and hands back the
  // same stock bitmap.
  EXPECT_EQ(SelectObject(other, bitmap), defaultBitmap);
  EXPECT_EQ(DeleteDC(other), 1);
  // Deleting the context also ended the bitmap's selection, so this deletion is no longer refused.
  EXPECT_EQ(DeleteObject(bitmap), 1);
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  // The one counted refusal is the type query on the bitmap's dead handle. Turning down the
  // deletion of a selected bitmap is not counted: the next test does that too and leaves the
  // expected number at 0.
  invalidHandlesExpected_ = 1;
}

TEST_F(Win32GdiTest, RestoreBringsBackObjectsOriginsAndClip) {
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 20, 20);
  SelectObject(dc_, bitmap);
  // Level 1 holds the bitmap with zero origins and no clip, level 2 the same bitmap with moved
  // origins and a clip, and level 3 the second bitmap.
  EXPECT_EQ(SaveDC(dc_), 1);
  SetViewportOrgEx(dc_, 5, 6, nullptr);
  SetWindowOrgEx(dc_, 1, 1, nullptr);
  IntersectClipRect(dc_, 0, 0, 3, 3);
  EXPECT_EQ(SaveDC(dc_), 2);
  const HBITMAP second = CreateCompatibleBitmap(HDC(), 4, 4);
  SelectObject(dc_, second);
  EXPECT_EQ(DeleteObject(bitmap), 0);  // kept by the saved state
  EXPECT_EQ(SaveDC(dc_), 3);

  EXPECT_EQ(RestoreDC(dc_, 4), 0);
  EXPECT_EQ(RestoreDC(dc_, 0), 0);
  // A negative level counts back from the newest: with three saved, -1 means 3 and -2 means 2.
  // Level 1 stays available for the restore further down.
  EXPECT_EQ(RestoreDC(dc_, -2), 1);  // back to level 2, dropping 2 and 3
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BITMAP), bitmap);
  POINT origin;
  GetViewportOrgEx(dc_, &origin);
  EXPECT_EQ(origin, (POINT{5, 6}));
  EXPECT_EQ(RestoreDC(dc_, 2), 0);  // gone
  EXPECT_EQ(RestoreDC(dc_, 1), 1);
  GetViewportOrgEx(dc_, &origin);
  EXPECT_EQ(origin, (POINT{0, 0}));
  GetWindowOrgEx(dc_, &origin);
  EXPECT_EQ(origin, (POINT{0, 0}));
  // GetClipRgn fills a region that must already exist, and answers 0 when the context has no clip.
  const HRGN clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc_, clip), 0);
  EXPECT_EQ(RestoreDC(dc_, -1), 0);

  SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  EXPECT_EQ(DeleteObject(bitmap), 1);
  // Going back to level 2 dropped level 3, the last state that held this bitmap.
  EXPECT_EQ(DeleteObject(second), 1);
  DeleteObject(clip);
}

TEST_F(Win32GdiTest, OriginsMapLogicalToDevice) {
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 10, 10);
  SelectObject(dc_, bitmap);
  // Starts at a value the context never had, so that the zeros below must have been written by the
  // call.
  POINT previous{-1, -1};
  SetViewportOrgEx(dc_, 4, 2, &previous);
  EXPECT_EQ(previous, (POINT{0, 0}));
  SetWindowOrgEx(dc_, 1, 1, nullptr);
  // Device is logical minus window origin plus viewport origin: 0 - 1 + 4 = 3 across and 0 - 1 + 2
  // = 1 down.
  SetPixel(dc_, 0, 0, RGB(1, 2, 3));  // device (3, 1)
  // With both origins back at zero, logical and device coordinates agree for the reads below.
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dc_, 3, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 0, 0));
  SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteObject(bitmap);
}

TEST_F(Win32GdiTest, SurfacesKeepRealPixelsAtEveryDepth) {
  struct Case {
    int32_t bits;
    COLORREF written;
    COLORREF read;
  };
  // Up to 8 bits the nearest table colour comes back: 190 grey becomes 192 at 2 bits, while (255,
  // 0, 85) is exactly entry 225 of the 3-3-2 table. At 16 bits each channel loses its low three
  // bits: 8 is kept as 1 and widened to 8 again, and 7 is lost.
  const Case kCases[] = {
      {1, RGB(250, 240, 230), RGB(255, 255, 255)},
      {2, RGB(190, 190, 190), RGB(192, 192, 192)},
      {4, RGB(0, 0, 250), RGB(0, 0, 255)},
      {8, RGB(255, 0, 85), RGB(255, 0, 85)},
      {16, RGB(255, 8, 7), RGB(255, 8, 0)},  // five bits a channel
      {24, RGB(1, 2, 3), RGB(1, 2, 3)},
      {32, RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    // The last pixel of an odd width is used because its row ends in padding at the low depths; at
    // 1 bit it also shares a byte with the neighbour checked below.
    const HBITMAP bitmap = CreateBitmap(13, 5, 1, static_cast<UINT>(c.bits), nullptr);
    ASSERT_TRUE(bitmap);
    SelectObject(dc_, bitmap);
    EXPECT_EQ(SetPixel(dc_, 12, 4, c.written), c.read);
    EXPECT_EQ(GetPixel(dc_, 12, 4), c.read);
    EXPECT_EQ(GetPixel(dc_, 11, 4), RGB(0, 0, 0));  // neighbours untouched
    EXPECT_EQ(GetPixel(dc_, 12, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 13, 4), CLR_INVALID);
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    DeleteObject(bitmap);
  }
  // These are refused for a depth of 3 bits, a second colour plane and a negative width.
  EXPECT_FALSE(CreateBitmap(4, 4, 1, 3, nullptr));
  EXPECT_FALSE(CreateBitmap(4, 4, 2, 8, nullptr));
  EXPECT_FALSE(CreateBitmap(-4, 4, 1, 8, nullptr));
}

TEST_F(Win32GdiTest, CreateBitmapReadsWordAlignedRows) {
  // 9 pixels of one bit: two bytes a row, high bit first.
  const uint8_t bits[] = {0x80, 0x80, 0x7F, 0x00};
  const HBITMAP bitmap = CreateBitmap(9, 2, 1, 1, bits);
  SelectObject(dc_, bitmap);
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // Pixel 0 is the top bit of a row's first byte and pixel 8 the top bit of its second, whose
  // other seven bits are padding. So 0x80 0x80 sets pixels 0 and 8, and 0x7F 0x00 sets pixels 1 to
  // 7.
  const COLORREF kExpected[2][9] = {
      {white, black, black, black, black, black, black, black, white},
      {black, white, white, white, white, white, white, white, black},
  };
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(GetPixel(dc_, x, y), kExpected[y][x]) << x << "," << y;
  SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteObject(bitmap);
}

TEST_F(Win32GdiTest, DibSectionsShareTheirPixelsWithTheCaller) {
  struct Case {
    int32_t height;
    size_t offsetOfTopRow;  // rows are 12 bytes: 3 pixels of 24 bits, padded to 32 bits
  };
  // A positive height means bottom-up rows, so the top one of two starts after 12 bytes; a
  // negative height means top-down rows, so it starts at 0.
  const Case kCases[] = {{2, 12}, {-2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.height);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_TRUE(bitmap);
    ASSERT_NE(bits, nullptr);
    SelectObject(dc_, bitmap);
    SetPixel(dc_, 0, 0, RGB(0x11, 0x22, 0x33));
    // The pixel's bytes lie in the order blue, green, red, the reverse of the arguments of RGB.
    const auto* bytes = static_cast<const uint8_t*>(bits) + c.offsetOfTopRow;
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    static_cast<uint8_t*>(bits)[c.offsetOfTopRow + 3] = 0xFF;  // blue of (1, 0)
    EXPECT_EQ(GetPixel(dc_, 1, 0), RGB(0, 0, 0xFF));
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    DeleteObject(bitmap);
  }
}

TEST_F(Win32GdiTest, DibSectionsUseTheirColourTable) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biBitCount = 2;
  info.bmiHeader.biClrUsed = 2;
  // An RGBQUAD lists blue, green, red and then a reserved byte.
  info.bmiColors[0] = {0x00, 0x80, 0x00, 0};  // green
  info.bmiColors[1] = {0xFF, 0x00, 0x00, 0};  // blue
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_TRUE(bitmap);
  SelectObject(dc_, bitmap);
  // Blue wins with a squared distance of 55 * 55 = 3025, against 128 * 128 + 200 * 200 = 56384 for
  // green.
  EXPECT_EQ(SetPixel(dc_, 3, 0, RGB(0, 0, 200)), RGB(0, 0, 255));
  EXPECT_EQ(static_cast<const uint8_t*>(bits)[0], 0x01);  // index 1 in the low two bits
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 128, 0));
  SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteObject(bitmap);

  struct Bad {
    const char* fault;
    BITMAPINFOHEADER header;
    UINT usage;
  };
  // Each entry breaks one rule: the bitmap needs rows, no compression, a supported depth, a full
  // 40-byte header, no more colours than the depth can index (two at 1 bit), and a table of
  // colours rather than palette indices.
  const Bad kBad[] = {
      {"zero height", {40, 4, 0, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"compressed", {40, 4, 4, 1, 32, 1, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"odd depth", {40, 4, 4, 1, 12, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"short header", {12, 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"too many colours", {40, 4, 4, 1, 1, BI_RGB, 0, 0, 0, 3, 0}, DIB_RGB_COLORS},
      {"palette indices", {40, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0}, 1},
  };
  for (const Bad& c : kBad) {
    SCOPED_TRACE(c.fault);
    info.bmiHeader = c.header;
    // Points somewhere non-null first, so the check below proves that a refusal clears the
    // caller's pointer.
    bits = &info;
    EXPECT_FALSE(CreateDIBSection(HDC(), &info, c.usage, &bits, 0, 0));
    EXPECT_EQ(bits, nullptr);
  }
}

TEST_F(Win32GdiTest, DeviceCapsComeFromTheConfiguration) {
  struct Case {
    int32_t index;
    int32_t value;
  };
  // The sizes in millimetres follow from the pixels and the resolution: 1280 / 96 * 25.4 is 338
  // when cut to a whole number, and 960 / 96 * 25.4 is 254. A colour count of -1 stands for a
  // device deeper than 8 bits.
  const Case kDefaults[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {HORZRES, 1280},
                            {VERTRES, 960},   {BITSPIXEL, 32},  {PLANES, 1},
                            {NUMCOLORS, -1},  {HORZSIZE, 338},  {VERTSIZE, 254}};
  for (const Case& c : kDefaults) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetDeviceCaps(dc_, c.index), c.value);
  }
  hooks::DeviceCaps caps;
  caps.logPixelsX = 120;
  caps.bitsPixel = 8;
  caps.numColors = 256;
  hooks::SetDeviceCaps(caps);
  EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(dc_, NUMCOLORS), 256);
  // The screen's depth makes the bitmaps compatible with it.
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 2, 2);
  SelectObject(dc_, bitmap);
  EXPECT_EQ(SetPixel(dc_, 0, 0, RGB(0, 255, 0)), RGB(0, 255, 0));
  // A 32-bit bitmap would keep this colour; the 8-bit table's nearest entry is pure green, at a
  // squared distance of 100 + 25 + 100 = 225.
  EXPECT_EQ(SetPixel(dc_, 1, 0, RGB(10, 250, 10)), RGB(0, 255, 0));
  SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteObject(bitmap);
  // The configuration is shared by the whole process, so the defaults must return before another
  // test runs. The context stays usable across the reset, as the last check shows.
  hooks::ResetGdi();
  invalidHandlesBefore_ = 0;  // the reset clears the count too
  EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSX), 96);
}

}  // namespace
}  // namespace w32
