/*
 * Checks TransparentBlt both as an export of msimg32 and as a drawing call. The first tests go
 * through LoadLibraryA and GetProcAddress, including the case where the library is absent; the
 * last calls the function directly and compares single pixels.
 */
#include "platform/win32/Msimg32.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"
#include "platform/win32/Modules.h"
#include "platform/win32/PngWriter.h"

namespace w32 {
namespace {

TEST(Win32ModulesMsimg32Test, TransparentBltIsFoundThroughTheModule) {
  const HMODULE module = LoadLibraryA("msimg32.dll");
  ASSERT_NE(module, 0u);
  const auto blit = reinterpret_cast<TransparentBltProc>(GetProcAddress(module, "TransparentBlt"));
  ASSERT_EQ(blit, &TransparentBlt);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetProcAddress(module, "transparentblt"), nullptr);  // names match with case
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(module, "AlphaBlend"), nullptr);

  // A 2 x 1 source, red and the key colour, stretched onto 4 x 2.
  const HDC source = CreateCompatibleDC(HDC());
  const HDC target = CreateCompatibleDC(HDC());
  const HBITMAP from = CreateCompatibleBitmap(HDC(), 2, 1);
  const HBITMAP to = CreateCompatibleBitmap(HDC(), 4, 2);
  SelectObject(source, from);
  SelectObject(target, to);
  // The background differs from both source colours, so a skipped pixel can be told from a copied
  // one.
  const COLORREF red = RGB(255, 0, 0), key = RGB(0, 255, 0), back = RGB(0, 0, 9);
  SetPixel(source, 0, 0, red);
  SetPixel(source, 1, 0, key);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) SetPixel(target, x, y, back);
  EXPECT_EQ(blit(target, 0, 0, 4, 2, source, 0, 0, 2, 1, key), 1);
  // Columns 0 and 1 sample the red pixel; 2 and 3 sample the key and keep the background.
  const COLORREF kExpected[4] = {red, red, back, back};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(GetPixel(target, x, y), kExpected[x]) << x << "," << y;
  WriteTestImage(target, "Win32ModulesMsimg32Test.TransparentBlt", HasFailure());
  EXPECT_EQ(blit(target, 0, 0, 0, 2, source, 0, 0, 2, 1, key), 0);

  // The contexts go first, as GDI does not delete a bitmap that is still selected into one.
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(from);
  DeleteObject(to);
  EXPECT_EQ(FreeLibrary(module), 1);
  EXPECT_EQ(GetProcAddress(module, "TransparentBlt"), nullptr);  // unloaded
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Win32ModulesMsimg32Test, AMissingLibraryGivesNoTransparentBlt) {
  hooks::SetMsimg32Present(false);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadLibraryA("msimg32.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // Handle 0, which the failed load answered, yields no export either.
  EXPECT_EQ(GetProcAddress(0, "TransparentBlt"), nullptr);
  // The switch is process-wide and must be back on before the next load.
  hooks::SetMsimg32Present(true);
  const HMODULE module = LoadLibraryA("MSIMG32");
  EXPECT_NE(GetProcAddress(module, "TransparentBlt"), nullptr);
  FreeLibrary(module);
}

// A monochrome source brings the destination's text (0) and background (1)
// colours, as BitBlt does; the key is compared without palette flags; a copy
// within one bitmap reads it as it was.
TEST(Win32ModulesMsimg32Test, TransparentBltConvertsMonochromeAndReadsBeforeWriting) {
  const HDC target = CreateCompatibleDC(HDC());
  const HBITMAP canvas = CreateCompatibleBitmap(HDC(), 4, 1);
  SelectObject(target, canvas);
  const COLORREF back = RGB(0, 0, 9), ink = RGB(200, 0, 0), paper = RGB(0, 200, 0);
  for (int32_t x = 0; x < 4; ++x) SetPixel(target, x, 0, back);
  // The leftmost pixel is the highest bit: 0x50 is 0101 0000. The second byte only pads the row to
  // 16 bits.
  const uint8_t bits[2] = {0x50, 0};  // 0 1 0 1
  const HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
  const HDC source = CreateCompatibleDC(HDC());
  SelectObject(source, mask);
  SetTextColor(target, ink);
  SetBkColor(target, paper);
  EXPECT_EQ(TransparentBlt(target, 0, 0, 4, 1, source, 0, 0, 4, 1, ink | 0x02000000), 1);
  // Bits of 0 become ink, which equals the key once its flag is dropped, so those pixels keep
  // back; bits of 1 become paper.
  const COLORREF kMono[4] = {back, paper, back, paper};
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(target, x, 0), kMono[x]) << x;

  // Shift the row right by one within the bitmap, nothing being the key.
  EXPECT_EQ(TransparentBlt(target, 1, 0, 3, 1, target, 0, 0, 3, 1, RGB(1, 1, 1)), 1);
  // Pixels 0 to 2 (back, paper, back) land on 1 to 3. Copying in place from the left would spread
  // the first pixel and lose the paper one.
  const COLORREF kShifted[4] = {back, back, paper, back};
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(target, x, 0), kShifted[x]) << x;
  EXPECT_EQ(TransparentBlt(target, 0, 0, -4, 1, source, 0, 0, 4, 1, back), 0);

  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(mask);
  DeleteObject(canvas);
}

}  // namespace
}  // namespace w32
