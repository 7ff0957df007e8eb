/*
 * Checks the metrics and settings queries: their default values, the changes tests can make, the
 * refusals and the call log. Requests for non-client metrics start from Request, because the
 * record must state its own size before the call. The compile-time checks pin the record's layout,
 * and the fixture undoes changes to both the metrics and the GDI state.
 */
#include "platform/win32/SystemMetrics.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

class Win32SystemMetricsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hooks::ResetSystemMetrics();
    // Screen size and injected failures belong to the GDI state, which ResetSystemMetrics does not
    // cover.
    hooks::ResetGdi();
  }

  // All fields but cbSize are zero, so whatever a test finds in them afterwards came from the
  // call.
  static NONCLIENTMETRICSA Request() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    return metrics;
  }
};

// The record's layout is the one every 32-bit caller passes.
static_assert(offsetof(NONCLIENTMETRICSA, lfCaptionFont) == 24);
// A LOGFONTA takes 60 bytes, so the caption font at 24 ends at 84.
static_assert(offsetof(NONCLIENTMETRICSA, iSmCaptionWidth) == 84);
// The two small-caption sizes take 8 bytes: 84 + 8 = 92.
static_assert(offsetof(NONCLIENTMETRICSA, lfSmCaptionFont) == 92);
// 92 + 60 = 152, where the two menu sizes start.
static_assert(offsetof(NONCLIENTMETRICSA, iMenuWidth) == 152);
static_assert(offsetof(NONCLIENTMETRICSA, lfMenuFont) == 160);
static_assert(offsetof(NONCLIENTMETRICSA, lfStatusFont) == 220);
// The last font ends at 280 + 60 = 340, the full size of the record.
static_assert(offsetof(NONCLIENTMETRICSA, lfMessageFont) == 280);
// The 32 bytes of the face name after offset 28 make up the 60 of a LOGFONTA.
static_assert(offsetof(LOGFONTA, lfFaceName) == 28);

TEST_F(Win32SystemMetricsTest, TheFixedMetricsOfAClassicDesktop) {
  struct Case {
    int32_t index;
    int32_t value;
  };
  // The screen size comes from the device's default capabilities, the other known values from the
  // metrics table.
  const Case kCases[] = {
      {SM_CXSCREEN, 1280},    {SM_CYSCREEN, 960},    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},
      {SM_CXHSCROLL, 16},     {SM_CYVSCROLL, 16},    {SM_CXHTHUMB, 16},    {SM_CYVTHUMB, 16},
      {SM_CYCAPTION, 19},     {SM_CYMENU, 19},       {SM_CXBORDER, 1},     {SM_CYBORDER, 1},
      {SM_CXDLGFRAME, 3},     {SM_CYDLGFRAME, 3},    {SM_CXFRAME, 4},      {SM_CYFRAME, 4},
      {SM_CXICON, 32},        {SM_CYICON, 32},       {SM_CXSMICON, 16},    {SM_CYSMICON, 16},
      {SM_CXMENUCHECK, 13},   {SM_CYMENUCHECK, 13},
      // Indexes the stand-in does not know.
      {13, 0},                {-1, 0},               {1000, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetSystemMetrics(c.index), c.value);
  }
}

TEST_F(Win32SystemMetricsTest, TheScreenFollowsTheDeviceAndTestsMayChangeAnyMetric) {
  hooks::DeviceCaps caps;
  caps.horzRes = 800;
  caps.vertRes = 600;
  hooks::SetDeviceCaps(caps);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);

  hooks::SetSystemMetric(SM_CYMENU, 25);
  // An override set by a test takes precedence over the device's 800.
  hooks::SetSystemMetric(SM_CXSCREEN, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 25);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  hooks::ResetSystemMetrics();
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
  // The reset removes the override only: 800 comes from the device capabilities, which are still
  // in force.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
}

TEST_F(Win32SystemMetricsTest, NonClientMetricsAgreeWithTheSystemMetrics) {
  NONCLIENTMETRICSA metrics = Request();
  ASSERT_EQ(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0), 1);
  EXPECT_EQ(metrics.cbSize, 340u);
  EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(metrics.iScrollHeight, GetSystemMetrics(SM_CYHSCROLL));
  // The record's menu and caption heights are 18 while the system metrics say 19, so one is added
  // before comparing.
  EXPECT_EQ(metrics.iMenuHeight + 1, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(metrics.iCaptionHeight + 1, GetSystemMetrics(SM_CYCAPTION));
  struct Case {
    const char* name;
    // Points into the record filled above, so each row checks what the call wrote.
    const LOGFONTA* font;
    int32_t weight;
  };
  const Case kCases[] = {
      {"caption", &metrics.lfCaptionFont, FW_BOLD},   {"small caption", &metrics.lfSmCaptionFont, FW_BOLD},
      {"menu", &metrics.lfMenuFont, FW_NORMAL},       {"status", &metrics.lfStatusFont, FW_NORMAL},
      {"message", &metrics.lfMessageFont, FW_NORMAL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.font->lfFaceName, "MS Sans Serif") << "a face of the font table";
    EXPECT_EQ(c.font->lfHeight, -11) << "8 points at 96 dpi";
    EXPECT_EQ(c.font->lfWeight, c.weight);
    EXPECT_EQ(c.font->lfItalic, 0);
    EXPECT_EQ(c.font->lfCharSet, ANSI_CHARSET);
  }

  LOGFONTA iconTitle{};
  ASSERT_EQ(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0), 1);
  EXPECT_STREQ(iconTitle.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(iconTitle.lfHeight, -11);
  EXPECT_EQ(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, 0, &iconTitle, 0), 1)
      << "a zero size is taken as the record's";
}

TEST_F(Win32SystemMetricsTest, TestsSetTheFontsAnswered) {
  NONCLIENTMETRICSA custom = Request();
  custom.lfMessageFont.lfHeight = -13;
  custom.lfMessageFont.lfWeight = FW_BOLD;
  custom.lfMessageFont.lfItalic = 1;
  std::strcpy(custom.lfMessageFont.lfFaceName, "Arial");
  custom.cbSize = 0;  // not kept
  hooks::SetNonClientMetrics(custom);
  LOGFONTA title{};
  title.lfHeight = -16;
  std::strcpy(title.lfFaceName, "Times New Roman");
  hooks::SetIconTitleFont(title);

  NONCLIENTMETRICSA metrics = Request();
  // A uiParam of 0 is accepted here; the record's own cbSize is still checked.
  ASSERT_EQ(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0), 1);
  // The stored record had a cbSize of 0, so 340 shows that the call sets the field itself after
  // copying.
  EXPECT_EQ(metrics.cbSize, 340u);
  EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, "Arial");
  EXPECT_EQ(metrics.lfMessageFont.lfHeight, -13);
  EXPECT_EQ(metrics.lfMessageFont.lfItalic, 1);
  LOGFONTA read{};
  ASSERT_EQ(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, 0, &read, 0), 1);
  EXPECT_STREQ(read.lfFaceName, "Times New Roman");
  EXPECT_EQ(read.lfHeight, -16);
}

TEST_F(Win32SystemMetricsTest, AWrongRequestFailsAndWritesNothing) {
  struct Case {
    const char* name;
    UINT action;
    UINT cbSize;
    UINT uiParam;
    bool withRecord;
  };
  // Each row spoils one part of a request. In the third, for example, cbSize is the right 340 but
  // uiParam says 344; in the icon-title row cbSize plays no part and 92 is not the 60 of a
  // LOGFONTA.
  const Case kCases[] = {
      {"a record size of 0", SPI_GETNONCLIENTMETRICS, 0, 0, true},
      {"a later, longer record", SPI_GETNONCLIENTMETRICS, 344, 344, true},
      {"a size argument that disagrees", SPI_GETNONCLIENTMETRICS, 340, 344, true},
      {"no record", SPI_GETNONCLIENTMETRICS, 340, 340, false},
      {"an icon-title font of the wrong size", SPI_GETICONTITLELOGFONT, 340, 92, true},
      {"an action the stand-in does not know", 0x0030, 340, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = c.cbSize;
    // A marker that no default contains, so an unwanted write to the record would show.
    metrics.iMenuHeight = 77;
    // Clears the last error so that the code read below must come from this call.
    SetLastError(0);
    EXPECT_EQ(SystemParametersInfoA(c.action, c.uiParam, c.withRecord ? &metrics : nullptr, 0), 0);
    // 87 is ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetLastError(), 87u);
    EXPECT_EQ(metrics.iMenuHeight, 77);
    EXPECT_EQ(metrics.lfMenuFont.lfFaceName[0], '\0');
  }
  // The injected failure is used up by one call: the same request fails first and then succeeds.
  hooks::FailCalls("SystemParametersInfoA");
  NONCLIENTMETRICSA metrics = Request();
  EXPECT_EQ(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0), 0)
      << "tests can make it fail";
  EXPECT_EQ(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0), 1);
}

TEST_F(Win32SystemMetricsTest, TheCallsAreLogged) {
  hooks::GdiCallCapture capture;
  GetSystemMetrics(SM_CYMENU);
  NONCLIENTMETRICSA metrics = Request();
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0);
  ASSERT_EQ(capture.Count("GetSystemMetrics"), 1u);
  EXPECT_EQ(capture.Calls("GetSystemMetrics")[0].args, std::vector<int64_t>{SM_CYMENU});
  EXPECT_EQ(capture.Calls("GetSystemMetrics")[0].result, 19);
  ASSERT_EQ(capture.Count("SystemParametersInfoA"), 1u);
  // The action, uiParam and winIni are logged; the address of the record is not, so the expected
  // list is the same on every run.
  EXPECT_EQ(capture.Calls("SystemParametersInfoA")[0].args,
            (std::vector<int64_t>{SPI_GETNONCLIENTMETRICS, 340, 0}));
}

}  // namespace
}  // namespace w32
