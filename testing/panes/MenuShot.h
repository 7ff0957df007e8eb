/*
 * Copies the pixels of a captured menu window into a bitmap selected in a memory DC, so the check
 * that compares a DC with a reference image works for menus too.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Menus.h"
#include "testing/ReferenceImage.h"

namespace pane_testing {

/// Whether a menu window as the stand-in's user saw it matches the
/// reference image of that name (testing/ReferenceImage.h).
inline ::testing::AssertionResult ShotMatchesReference(const w32::hooks::MenuWindowShot& shot,
                                                       const std::string& name) {
  const int32_t width = shot.rect.right - shot.rect.left;
  const int32_t height = shot.rect.bottom - shot.rect.top;
  std::vector<uint8_t> bytes;
  for (const w32::COLORREF pixel : shot.pixels) {
    // Each pixel becomes four bytes, blue first and the last one zero, while a COLORREF keeps red
    // in its lowest byte: red 1, green 2, blue 3 is written as 3, 2, 1, 0.
    bytes.insert(bytes.end(), {w32::GetBValue(pixel), w32::GetGValue(pixel),
                               w32::GetRValue(pixel), 0});
  }
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(w32::HDC(), width, height);
  const w32::HGDIOBJ old = w32::SelectObject(dc, bitmap);
  w32::SetBitmapBits(bitmap, static_cast<w32::DWORD>(bytes.size()), bytes.data());
  ::testing::AssertionResult result = testimages::MatchesReference(dc, name);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  w32::SelectObject(dc, old);
  w32::DeleteObject(bitmap);
  w32::DeleteDC(dc);
  return result;
}

}  // namespace pane_testing
