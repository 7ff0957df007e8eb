#pragma once

// What the drawing tests of the graphics port share: a port over a memory
// device context with a 32-bit bitmap, pixel snapshots, and a probe into the
// port's protected state. Included by tests only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/System.h"
#include "platform/win32/AsciiArt.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Version.h"
#include "services/VEnvironment.h"

/// Opens the port's protected state and the scaled port's setter.
class ProbePort : public VGraphicsPort {
 public:
  explicit ProbePort(w32::HDC dc) : VGraphicsPort(dc) {}
  using VGraphicsPort::SetPortScale;
  int16_t PreparedFor() const { return preparedFor_; }
  double PenX() const { return penX_; }
  float WidthRemainder() const { return widthRemainder_; }
  uint32_t StoredBackColor() const { return backColor_; }
  uint32_t StoredTextColor() const { return textColor_; }
  uint8_t LineByPlotting() const { return lineByPlotting_; }
  int32_t FontCode() const { return fontCode_; }
};

class PortDrawingTest : public ::testing::Test {
 protected:
  static constexpr int32_t kSize = 64;
  static constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);
  static constexpr w32::COLORREF kBlack = w32::RGB(0, 0, 0);
  static constexpr w32::COLORREF kRed = w32::RGB(255, 0, 0);
  static constexpr w32::COLORREF kGreen = w32::RGB(0, 255, 0);
  static constexpr w32::COLORREF kBlue = w32::RGB(0, 0, 255);
  /// A colour nothing draws, to tell untouched pixels.
  static constexpr w32::COLORREF kPaper = w32::RGB(250, 240, 230);

  void SetUp() override {
    InitGraphics();
    baseline_ = w32::hooks::LiveObjectCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    bitmap_ = w32::CreateCompatibleBitmap(w32::HDC(), kSize, kSize);
    w32::SelectObject(dc_, bitmap_);
    Fill(kPaper);
  }

  void TearDown() override {
    w32::SelectObject(dc_, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), baseline_) << "GDI objects leaked";
    ReleaseGraphics();
    SetPaletteColorCount(0);
    tbport::hooks::ResetDrawing();
    tbport::hooks::ResetSystem();
    w32::hooks::ResetVersion();
    w32::hooks::ResetGdi();
  }

  /// Runs on the Windows of a system kind (3, 4, 5 or 7) from now on: the
  /// environment decides the kind again when it is made.
  static void UseSystemKind(int32_t kind) {
    struct Version {
      int32_t kind;
      w32::DWORD platform, major, minor;
    };
    constexpr Version kVersions[] = {
        {3, w32::VER_PLATFORM_WIN32_WINDOWS, 3, 0},
        {4, w32::VER_PLATFORM_WIN32_NT, 4, 0},
        {5, w32::VER_PLATFORM_WIN32_WINDOWS, 4, 10},
        {7, w32::VER_PLATFORM_WIN32_NT, 5, 1},
    };
    for (const Version& v : kVersions) {
      if (v.kind == kind) w32::hooks::SetWindowsVersion(v.platform, v.major, v.minor);
    }
    delete new VEnvironment();
    ASSERT_EQ(VEnvironment::GetSystemKind(), kind);
  }

  void Fill(w32::COLORREF color) const {
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) w32::SetPixel(dc_, x, y, color);
    }
  }

  w32::COLORREF Pixel(int32_t x, int32_t y) const { return w32::GetPixel(dc_, x, y); }

  std::vector<w32::COLORREF> Snapshot() const {
    std::vector<w32::COLORREF> pixels;
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }

  /// The pixels that differ from a snapshot, as their box and count.
  struct Changes {
    int32_t count = 0;
    w32::RECT box{kSize, kSize, 0, 0};
  };

  Changes ChangesSince(const std::vector<w32::COLORREF>& before) const {
    Changes c;
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        if (Pixel(x, y) == before[static_cast<size_t>(y * kSize + x)]) continue;
        ++c.count;
        c.box.left = std::min(c.box.left, x);
        c.box.top = std::min(c.box.top, y);
        c.box.right = std::max(c.box.right, x + 1);
        c.box.bottom = std::max(c.box.bottom, y + 1);
      }
    }
    return c;
  }

  /// Pixels of an area of the colour.
  int32_t Count(w32::COLORREF color, const w32::RECT& area) const {
    int32_t n = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) n += Pixel(x, y) == color ? 1 : 0;
    }
    return n;
  }

  /// The area as text for failure messages: '#' black, '.' white, 'o' paper,
  /// 'r', 'g', 'b' red, green, blue.
  std::string Art(const w32::RECT& area) const {
    std::string art = "\n";
    art += w32::AsciiArt(dc_, area,
                         {{kBlack, '#'}, {kWhite, '.'}, {kPaper, 'o'}, {kRed, 'r'}, {kGreen, 'g'},
                          {kBlue, 'b'}});
    return art;
  }

  size_t baseline_ = 0;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
};
