#pragma once

// What the drawing tests of the graphics port share: a port over a memory
// device context with a 32-bit bitmap, pixel snapshots, a probe into the
// port's protected state, the system to run as and the strokes drawn.
// Included by tests only.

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
  int32_t OriginX() const { return originX_; }
  int32_t OriginY() const { return originY_; }
  int32_t DeviceX(int32_t x) const { return ToDeviceX(x); }
  int32_t DeviceY(int32_t y) const { return ToDeviceY(y); }
  double RefRatioX() const { return refRatioX_; }
  double RefRatioY() const { return refRatioY_; }
  w32::HDC RefDC() const { return refDC_; }
  const VCharWidthCache* FontInfo() const { return fontInfo_; }
  bool FontIsTrueType() const { return fontIsTrueType_ != 0; }
};

/// Runs on the Windows of a system kind (2, 3, 4, 5 or 7) from now on: the
/// environment decides the kind again when it is made.
inline void UseSystemKind(int32_t kind) {
  struct Version {
    int32_t kind;
    w32::DWORD platform, major, minor;
  };
  constexpr Version kVersions[] = {
      {2, w32::VER_PLATFORM_WIN32_NT, 3, 51},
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

/// A line from one device point to another, as MoveToEx and LineTo log it.
struct Stroke {
  int64_t fromX, fromY, toX, toY;
};

/// Expects the captured calls to draw exactly these strokes, in order.
inline void ExpectStrokes(const w32::hooks::GdiCallCapture& capture,
                          const std::vector<Stroke>& strokes) {
  const auto moves = capture.Calls("MoveToEx");
  const auto lines = capture.Calls("LineTo");
  ASSERT_EQ(moves.size(), strokes.size());
  ASSERT_EQ(lines.size(), strokes.size());
  for (size_t i = 0; i < strokes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(moves[i].args[1], strokes[i].fromX);
    EXPECT_EQ(moves[i].args[2], strokes[i].fromY);
    EXPECT_EQ(lines[i].args[1], strokes[i].toX);
    EXPECT_EQ(lines[i].args[2], strokes[i].toY);
  }
}

/// Memory device contexts over 32-bit bitmaps, made as a test needs them
/// and deleted together.
class MemoryContexts {
 public:
  MemoryContexts() = default;
  MemoryContexts(const MemoryContexts&) = delete;
  MemoryContexts& operator=(const MemoryContexts&) = delete;

  w32::HDC Make(int32_t width, int32_t height) {
    const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
    const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(w32::HDC(), width, height);
    w32::SelectObject(dc, bitmap);
    dcs_.push_back(dc);
    bitmaps_.push_back(bitmap);
    return dc;
  }

  void DeleteAll() {
    for (size_t i = 0; i < dcs_.size(); ++i) {
      w32::SelectObject(dcs_[i], w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
      w32::DeleteObject(bitmaps_[i]);
      w32::DeleteDC(dcs_[i]);
    }
    dcs_.clear();
    bitmaps_.clear();
  }

 private:
  std::vector<w32::HDC> dcs_;
  std::vector<w32::HBITMAP> bitmaps_;
};

/// A port's memory device context over a 32-bit bitmap of size x size; at
/// the end every GDI object it made must be gone and the stand-ins are
/// reset.
class PortSurfaceTest : public ::testing::Test {
 protected:
  explicit PortSurfaceTest(int32_t size) : size_(size) {}

  void SetUp() override {
    // The palette count is kept for the module's run: start from a fresh one
    // whatever ran before.
    SetPaletteColorCount(0);
    InitGraphics();
    baseline_ = w32::hooks::LiveObjectCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    bitmap_ = w32::CreateCompatibleBitmap(w32::HDC(), size_, size_);
    w32::SelectObject(dc_, bitmap_);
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
    // The system kind is module-wide: decided again on the reset Windows.
    delete new VEnvironment();
  }

  int32_t size_;
  size_t baseline_ = 0;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
};

class PortDrawingTest : public PortSurfaceTest {
 protected:
  static constexpr int32_t kSize = 64;
  static constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);
  static constexpr w32::COLORREF kBlack = w32::RGB(0, 0, 0);
  static constexpr w32::COLORREF kRed = w32::RGB(255, 0, 0);
  static constexpr w32::COLORREF kGreen = w32::RGB(0, 255, 0);
  static constexpr w32::COLORREF kBlue = w32::RGB(0, 0, 255);
  /// A colour nothing draws, to tell untouched pixels.
  static constexpr w32::COLORREF kPaper = w32::RGB(250, 240, 230);

  PortDrawingTest() : PortSurfaceTest(kSize) {}

  void SetUp() override {
    PortSurfaceTest::SetUp();
    Fill(kPaper);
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
};
