/*
 * Checks that device contexts for the virtual printer answer the right capabilities, are found by
 * name, and give text sizes that follow the printer's resolution. Screen contexts serve as the
 * contrast in each comparison. Each test deletes the contexts it makes, and the fixture then
 * resets printers and GDI and expects no live objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/win32/Printers.h"
#include "platform/win32/Text.h"
#include "platform/win32/TextTestSupport.h"

namespace w32 {
namespace {

class Win32PrintersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hooks::ResetPrinters();
    hooks::ResetGdi();
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
  }
};

TEST_F(Win32PrintersTest, APrinterAnswersItsOwnCapabilities) {
  const HDC printer = CreateDCA("winspool", "Stand-in Printer", nullptr, nullptr);
  ASSERT_TRUE(printer);
  const HDC screen = CreateCompatibleDC(HDC());
  struct Case {
    const char* name;
    int32_t index;
    int32_t printer;
    int32_t screen;
  };
  // The printer's figures follow from 600 dpi Letter: 8.5 inches are 5100 pixels, less 150 on each
  // side leaves 4800, and 4800 pixels are 203.2 mm, cut to 203. The screen has no physical page,
  // so those rows are 0.
  const Case kCases[] = {
      {"TECHNOLOGY", TECHNOLOGY, DT_RASPRINTER, DT_RASDISPLAY},
      {"LOGPIXELSX", LOGPIXELSX, 600, 96},
      {"LOGPIXELSY", LOGPIXELSY, 600, 96},
      {"PHYSICALWIDTH", PHYSICALWIDTH, 5100, 0},
      {"PHYSICALHEIGHT", PHYSICALHEIGHT, 6600, 0},
      {"PHYSICALOFFSETX", PHYSICALOFFSETX, 150, 0},
      {"PHYSICALOFFSETY", PHYSICALOFFSETY, 150, 0},
      {"HORZRES", HORZRES, 4800, 1280},
      {"VERTRES", VERTRES, 6300, 960},
      {"HORZSIZE", HORZSIZE, 203, 338},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetDeviceCaps(printer, c.index), c.printer);
    EXPECT_EQ(GetDeviceCaps(screen, c.index), c.screen);
  }
  const HDC compatible = CreateCompatibleDC(printer);
  EXPECT_EQ(GetDeviceCaps(compatible, LOGPIXELSY), 600) << "made compatible with the printer";
  EXPECT_EQ(DeleteDC(compatible), 1);
  EXPECT_EQ(DeleteDC(screen), 1);
  EXPECT_EQ(DeleteDC(printer), 1);
}

TEST_F(Win32PrintersTest, DevicesAreFoundByName) {
  struct Case {
    const char* what;
    const char* driver;
    const char* device;
    bool made;
    int32_t dpi;
  };
  hooks::Printer draft;
  draft.name = "Draft Printer";
  // Only the resolution differs from the standard printer, which is enough to tell whose
  // capabilities a context got. No settings block is needed, as the contexts are made without one.
  draft.caps = hooks::StandardPrinter().caps;
  draft.caps.logPixelsX = 300;
  draft.caps.logPixelsY = 300;
  hooks::AddPrinter(draft);
  const Case kCases[] = {
      {"the standard printer, any case", "WINSPOOL", "stand-in printer", true, 600},
      {"a printer a test added", "winspool", "Draft Printer", true, 300},
      {"the display", "DISPLAY", nullptr, true, 96},
      {"an unknown printer", "winspool", "Nowhere", false, 0},
      {"no device", "winspool", nullptr, false, 0},
      {"no driver", nullptr, "Stand-in Printer", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Both functions share the lookup, so every row must hold for either.
    for (auto create : {&CreateDCA, &CreateICA}) {
      const HDC dc = create(c.driver, c.device, nullptr, nullptr);
      EXPECT_EQ(static_cast<bool>(dc), c.made);
      if (!dc) continue;
      EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
      EXPECT_EQ(DeleteDC(dc), 1);
    }
  }
  hooks::ResetPrinters();
  // Starts after the loop, so the refused call below is the first CreateDCA it holds. Its name is
  // in the log although the printer is gone.
  hooks::GdiCallCapture capture;
  EXPECT_FALSE(CreateDCA("winspool", "Draft Printer", nullptr, nullptr));
  EXPECT_EQ(hooks::LoggedText(capture.Calls("CreateDCA").at(0)), u"Draft Printer");
  hooks::FailCalls("CreateDCA");
  // This printer exists again after the reset, so only the injected failure can make the call
  // answer null.
  EXPECT_FALSE(CreateDCA("winspool", "Stand-in Printer", nullptr, nullptr));
}

TEST_F(Win32PrintersTest, TextMeasuredOnThePrinterFollowsItsResolution) {
  // A 12-point font made for each device's resolution, as a port makes it.
  const HDC printer = CreateDCA("winspool", "Stand-in Printer", nullptr, nullptr);
  const HDC screen = CreateCompatibleDC(HDC());
  auto measure = [](HDC dc) {
    const int32_t pixels = GetDeviceCaps(dc, LOGPIXELSY) * 12 * 2 / 72;  // twice, to round
    // At 600 dpi pixels is 200 and the height 100; at 96 dpi they are 32 and 16. The height is
    // negative to ask for character height rather than cell height.
    const LOGFONTA logical = testing::LogFont("Arial", -((pixels + 1) / 2));
    const HFONT font = CreateFontIndirectA(&logical);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, u"Printed text", 12, &size);
    // The font must be out of the context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    return size.cx;
  };
  const int32_t onPrinter = measure(printer);
  const int32_t onScreen = measure(screen);
  // 100 / 16 is 6.25, the same as 600 / 96. The tolerance leaves room for glyph widths that do not
  // scale exactly at the small size.
  EXPECT_NEAR(static_cast<double>(onPrinter) / onScreen, 6.25, 0.25);
  EXPECT_EQ(DeleteDC(screen), 1);
  EXPECT_EQ(DeleteDC(printer), 1);
}

}  // namespace
}  // namespace w32
