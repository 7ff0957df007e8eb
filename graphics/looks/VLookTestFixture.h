#pragma once

// What the tests of the looks share: the graphics module running with the
// plug-in's resource file, a port over a 32-bit bitmap, pixel probes, and a
// way to run on the Windows of a system kind. Included by tests only.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/System.h"
#include "platform/win32/AsciiArt.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/SystemColors.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Version.h"
#include "services/VEnvironment.h"

/// Opens the port's protected state.
class LookProbePort : public VGraphicsPort {
 public:
  explicit LookProbePort(w32::HDC dc) : VGraphicsPort(dc) {}
  void SetLookForTest(VLook* look) { look_ = look; }
  int16_t TransferMode() const { return transferMode_; }
};

class LookDrawingTest : public ::testing::Test {
 protected:
  static constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);
  static constexpr w32::COLORREF kBlack = w32::RGB(0, 0, 0);
  /// A colour nothing draws, to tell untouched pixels.
  static constexpr w32::COLORREF kPaper = w32::RGB(250, 240, 230);

  // The looks as the appearance table holds them.
  static constexpr int32_t kMac = kAppearanceMac;
  static constexpr int32_t kWin = kAppearanceWindowsSecond;
  static constexpr int32_t kCop = kAppearanceCop;

  explicit LookDrawingTest(int32_t width = 160, int32_t height = 120)
      : width_(width), height_(height) {}

  void SetUp() override {
    // Lines end as on the NT family unless a test says otherwise.
    UseSystemKind(kSystemXpOrLater);
    baseline_ = w32::hooks::LiveObjectCount();
    InitGraphics();
    plugInFile_ = std::make_unique<VMacResourceFile>(tbport::CurResFile());
    SetPlugInResourceFile(plugInFile_.get());
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    bitmap_ = w32::CreateCompatibleBitmap(w32::HDC(), width_, height_);
    w32::SelectObject(dc_, bitmap_);
    Fill(kPaper);
    port_ = std::make_unique<LookProbePort>(dc_);
  }

  void TearDown() override {
    port_.reset();
    w32::SelectObject(dc_, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
    ReleaseGraphics();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), baseline_) << "GDI objects leaked";
    SetPlugInResourceFile(nullptr);
    plugInFile_.reset();
    SetPaletteColorCount(0);
    tbport::hooks::ResetDrawing();
    tbport::hooks::ResetSystem();
    w32::hooks::ResetVersion();
    w32::hooks::ResetSystemColors();
    w32::hooks::ResetSystemMetrics();
    w32::hooks::ResetGdi();
    // The system kind is module-wide: decided again on the reset Windows.
    delete new VEnvironment();
  }

  /// Runs on the Windows of a system kind from now on: a version with no
  /// kind of its own leaves the kind to the porting layer, which answers
  /// the one wanted.
  static void UseSystemKind(int32_t kind) {
    w32::hooks::SetVerifyVersionInfoPresent(false);
    w32::hooks::SetWindowsVersion(w32::VER_PLATFORM_WIN32_NT, 5, 2);
    tbport::hooks::SetSystemVersion(kind);
    delete new VEnvironment();
    ASSERT_EQ(VEnvironment::GetSystemKind(), kind);
  }

  VLook& Look(int32_t index) const { return *GetLook(index); }

  /// The look's colour of a code as the pixels show it.
  static w32::COLORREF ColorOf(const VLook& look, int32_t code) {
    return look.GetColor(code) & 0xFFFFFF;
  }

  void Fill(w32::COLORREF color) const {
    const w32::HBRUSH brush = w32::CreateSolidBrush(color);
    const w32::RECT all{0, 0, width_, height_};
    w32::FillRect(dc_, &all, brush);
    w32::DeleteObject(brush);
  }

  w32::COLORREF Pixel(int32_t x, int32_t y) const { return w32::GetPixel(dc_, x, y); }

  /// Pixels of an area of the colour.
  int32_t Count(w32::COLORREF color, const w32::RECT& area) const {
    int32_t n = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) n += Pixel(x, y) == color ? 1 : 0;
    }
    return n;
  }

  /// Pixels of an area that are not paper.
  int32_t CountDrawn(const w32::RECT& area) const {
    const int32_t all = (area.right - area.left) * (area.bottom - area.top);
    return all - Count(kPaper, area);
  }

  /// The area as text for failure messages: '#' black, '.' white, 'o'
  /// paper, letters for the colours given.
  std::string Art(const w32::RECT& area,
                  std::vector<std::pair<w32::COLORREF, char>> legend = {}) const {
    legend.insert(legend.begin(), {{kBlack, '#'}, {kWhite, '.'}, {kPaper, 'o'}});
    std::string art = "\n";
    art += w32::AsciiArt(dc_, area, legend);
    return art;
  }

  /// Writes the bitmap as an image when asked, or when a probe failed.
  void WriteImage(const std::string& name) const {
    w32::WriteTestImage(dc_, name, ::testing::Test::HasFailure());
  }

  LookProbePort& Port() const { return *port_; }

  int32_t width_;
  int32_t height_;
  size_t baseline_ = 0;
  std::unique_ptr<VMacResourceFile> plugInFile_;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  std::unique_ptr<LookProbePort> port_;
};
