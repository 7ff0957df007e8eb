#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VCharWidthCache.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Text.h"
#include "services/VEnvironment.h"
#include "services/VWinPrintRecordTestSupport.h"
#include "services/Win32Utilities.h"

namespace vgraphics_port_fonts_test {

namespace {

using w32::hooks::GdiCallCapture;

VUniStr255 Uni(const char16_t* text) {
  VUniStr255 s;
  s.SetFromUniCString(text);
  return s;
}

/// The stand-in's own measure of a text on a context, in the font selected
/// there.
int32_t ExtentOn(w32::HDC dc, const std::u16string& text) {
  w32::SIZE size;
  EXPECT_NE(w32::GetTextExtentPoint32W(dc, text.data(), static_cast<int32_t>(text.size()), &size),
            0);
  return size.cx;
}

// Answers for whatever font is selected at the moment, so it has to be called after the port has
// updated its font.
w32::TEXTMETRICA MetricsOn(w32::HDC dc) {
  w32::TEXTMETRICA metrics{};
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_NE(w32::GetTextMetricsA(dc, &metrics), 0);
  return metrics;
}

std::string FaceOf(const w32::LOGFONTA& record) {
  // strnlen stops at the end of the array, so a name that fills it without a final zero is not
  // read past its end.
  return std::string(record.lfFaceName, strnlen(record.lfFaceName, w32::LF_FACESIZE));
}

// Gives each test a bitmap context and compares the number of live GDI objects before and after.
// Ports have to be gone when the test body ends, or their fonts count as leaks.
class PortFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the first context is made, so that TearDown can expect the same number once
    // all contexts are deleted.
    objects_ = w32::hooks::LiveObjectCount();
    dc_ = NewDC();
    // The list is global: one left by an earlier test could already hold a face that this test
    // expects to be added.
    ASSERT_EQ(gFontRecordList, nullptr);
  }

  void TearDown() override {
    // The contexts go before the count is compared, since they are GDI objects themselves.
    contexts_.DeleteAll();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "GDI objects leaked";
    DeleteFontRecords();
    w32::hooks::ResetGdi();
    w32::hooks::ResetPrinters();
    w32::hooks::ResetFontFaces();
    w32::hooks::Reset();
  }

  /// A memory context drawing into a 32-bit bitmap.
  w32::HDC NewDC() { return contexts_.Make(200, 60); }

  /// The records ports added; the environment's destructor does this in
  /// the plug-in.
  static void DeleteFontRecords() {
    // A test that never needed a font record leaves no list, so null is a normal case here.
    if (!gFontRecordList) return;
    // Positions in the list start at 1, hence the loop up to and including Count().
    for (int32_t i = 1; i <= gFontRecordList->Count(); ++i) {
      gBlockHeap->Free(gFontRecordList->GetAt(i));
    }
    gFontRecordList->RemoveAll(true);
    delete gFontRecordList;
    // Null again, as the next SetUp demands.
    gFontRecordList = nullptr;
  }

  static void SetScreenResolution(int32_t dpi) {
    // Only the two resolutions are set; the other capabilities keep the defaults of the struct.
    w32::hooks::DeviceCaps caps;
    caps.logPixelsX = dpi;
    caps.logPixelsY = dpi;
    w32::hooks::SetDeviceCaps(caps);
  }

  size_t objects_ = 0;
  // Owned by contexts_, like every context from NewDC; tests do not delete it.
  w32::HDC dc_;
  MemoryContexts contexts_;
};

// Points become size * dpi / 72 rounded to the nearest pixel, while pixel sizes are truncated: 8
// pt at 96 dpi is 10.67 and gives 11, but 13.9 px gives 13.
TEST_F(PortFontsTest, FontHeightFollowsSizeUnitAndResolution) {
  struct Case {
    const char* name;
    int32_t dpi;
    double size;
    bool inPixels;
    // The value passed to GDI. It is negative because that asks for the height of the characters,
    // where a positive one would ask for the height of the cell.
    int64_t height;
  };
  const Case kCases[] = {
      {"12 pt at 96 dpi", 96, 12.0, false, -16},    {"8 pt at 96 dpi", 96, 8.0, false, -11},
      {"13 px", 96, 13.0, true, -13},               {"13.9 px truncated", 96, 13.9, true, -13},
      {"12 pt at 120 dpi", 120, 12.0, false, -20},  {"10.5 pt at 96 dpi", 96, 10.5, false, -14},
      {"13 px ignore the resolution", 120, 13.0, true, -13},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetScreenResolution(c.dpi);
    // A new port for each case has no font yet, so exactly one creation can be expected even where
    // two cases lead to the same height.
    VGraphicsPort port(dc_);
    port.SetFontSize(c.size, c.inPixels);
    GdiCallCapture capture;
    port.UpdateFont(VGraphicsPort::kFontObject);
    const auto fonts = capture.Calls("CreateFontIndirectA");
    ASSERT_EQ(fonts.size(), 1U);
    EXPECT_EQ(fonts[0].args[0], c.height);
  }
}

// Setters only record the wish: the font is made at the next measure, and
// only when something changed.
TEST_F(PortFontsTest, FontIsMadeOnceForAnyNumberOfChanges) {
  VGraphicsPort port(dc_);
  VUniStr255 arial = Uni(u"Arial");
  VUniStr255 text = Uni(u"Lazy fonts");
  {
    GdiCallCapture capture;
    port.SetFontName(arial);
    port.SetFontSize(12.0, false);
    port.SetBold(true);
    port.SetItalic(true);
    port.TextWidth(text);
    // The second measure finds nothing changed and must reuse the font of the first.
    port.TextWidth(text);
    EXPECT_EQ(capture.Count("CreateFontIndirectA"), 1U);
  }
  VUniStr255 shouting = Uni(u"ARIAL");
  struct Case {
    const char* name;
    std::function<void()> change;
    // Fonts expected from the change together with the measure that follows it.
    size_t fonts;
  };
  // The cases run on one port and build on each other, so their order matters. SetTextStyle has a
  // font made even when the bits are the same, 0x03 being the bold and italic already set, whereas
  // SetBold and SetUnderline compare first. ClearTextStyle needs a font only while some bit is
  // set.
  const Case kCases[] = {
      {"bold again", [&] { port.SetBold(true); }, 0},
      {"the name in other case", [&] { port.SetFontName(shouting); }, 0},
      {"the same size", [&] { port.SetFontSize(12.0, false); }, 0},
      {"the same style bits", [&] { port.SetTextStyle(0x03); }, 1},
      {"underline", [&] { port.SetUnderline(true); }, 1},
      {"underline again", [&] { port.SetUnderline(true); }, 0},
      {"the size in pixels", [&] { port.SetFontSize(12.0, true); }, 1},
      {"a style bit outside the GDI font", [&] { port.SetCondense(true); }, 1},
      {"every bit cleared", [&] { port.ClearTextStyle(); }, 1},
      {"nothing to clear", [&] { port.ClearTextStyle(); }, 0},
      {"another face", [&] { port.SetFontName(text); }, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GdiCallCapture capture;
    c.change();
    port.TextWidth(text);
    EXPECT_EQ(capture.Count("CreateFontIndirectA"), c.fonts);
  }
  // The port keeps only the font it has selected.
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Font), 1U);
}

TEST_F(PortFontsTest, StyleBitsReadBack) {
  VGraphicsPort port(dc_);
  port.SetBold(true);
  port.SetShadow(true);
  port.SetExtend(true);
  uint8_t bits = 0;
  port.GetTextStyle(&bits);
  // One bit for each of the three styles: 0x01 + 0x10 + 0x40 = 0x51.
  EXPECT_EQ(bits, 0x51);
  EXPECT_TRUE(port.IsBold());
  EXPECT_FALSE(port.IsItalic());
  EXPECT_TRUE(port.IsShadow());
  EXPECT_TRUE(port.IsExtended());
  port.SetBold(false);
  EXPECT_FALSE(port.IsBold());
  port.SetTextAngle(30.0F);
  EXPECT_FLOAT_EQ(port.GetTextAngle(), 30.0F);
}

// The external leading is added to the ascent and returned as a negative leading, so it cancels
// out of the line height but stays in the font height. With tmAscent 15, tmDescent 3 and
// tmExternalLeading 1 the port answers 16, 3 and -1, a line height of 18 and a font height of 19.
TEST_F(PortFontsTest, MetricsComeFromTheSelectedFont) {
  struct Case {
    const char16_t* face;
    double size;
    double zoom;
  };
  const Case kCases[] = {
      {u"Arial", 12.0, 1.0},       {u"MS Sans Serif", 8.0, 1.0}, {u"Times New Roman", 20.0, 1.0},
      {u"Courier New", 9.0, 1.0},  {u"Arial", 24.0, 2.0},        {u"Times New Roman", 30.0, 3.0},
  };
  for (const Case& c : kCases) {
    VUniStr255 face = Uni(c.face);
    SCOPED_TRACE(std::to_string(c.size) + " points, zoom " + std::to_string(c.zoom));
    ProbePort port(dc_);
    if (c.zoom != 1.0) port.PushZoom(c.zoom, c.zoom);
    port.SetFontName(face);
    port.SetFontSize(c.size, false);
    // The capture starts before the first getter, which is the one that makes the font and reads
    // its metrics.
    GdiCallCapture capture;
    const int16_t ascent = port.GetFontAscent();
    const int16_t descent = port.GetFontDescent();
    const int16_t leading = port.GetFontLeading();
    const int16_t lineHeight = port.GetLineHeight();
    const int32_t fontHeight = port.GetFontHeight();
    // Checked before MetricsOn below, which makes the same GDI call and would be counted too.
    EXPECT_EQ(capture.Count("GetTextMetricsA"), 1U) << "metrics are read once per font";
    // The zoom stays out of the GDI font; the metrics are in port units.
    const w32::TEXTMETRICA tm = MetricsOn(port.GetDC());
    // Each value is divided by the zoom and cut towards zero on its own.
    const auto unzoom = [&](int32_t v) { return static_cast<int16_t>(v / c.zoom); };
    EXPECT_EQ(ascent, unzoom(tm.tmAscent + tm.tmExternalLeading));
    EXPECT_EQ(descent, unzoom(tm.tmDescent));
    EXPECT_EQ(leading, unzoom(-tm.tmExternalLeading));
    EXPECT_EQ(lineHeight, ascent + descent + leading);
    EXPECT_EQ(fontHeight, ascent + descent);
    // Under a zoom the parts are truncated before they are added, so the sum can fall short of the
    // whole: 15 / 2 and 3 / 2 give 7 + 1 = 8, while 18 / 2 is 9.
    if (c.zoom == 1.0) {
      EXPECT_EQ(lineHeight, tm.tmHeight);
    }
    EXPECT_EQ(port.FontIsTrueType(), (tm.tmPitchAndFamily & w32::TMPF_TRUETYPE) != 0);
  }
}

TEST_F(PortFontsTest, WidthCacheMeasuresEachUnitOnce) {
  ProbePort port(dc_);
  // Makes and selects the font ahead of the captures, so that they see the work of the width cache
  // alone.
  port.UpdateFont(VGraphicsPort::kFontMetrics);
  std::vector<float> widths;
  {
    GdiCallCapture capture;
    for (char16_t ch = 0; ch < 256; ++ch) widths.push_back(port.CachedCharWidth(ch));
    // Widths are filled in one at a time as they are asked for, one GDI call for each of the 256
    // units of the page.
    EXPECT_EQ(capture.Count("GetTextExtentPoint32W"), 256U);
  }
  {
    GdiCallCapture capture;
    for (char16_t ch = 0; ch < 256; ++ch) {
      EXPECT_EQ(port.CachedCharWidth(ch), widths[ch]);
    }
    EXPECT_EQ(capture.Calls().size(), 0U) << "a page is measured once";
  }
  // The comparison with the context waits until here because ExtentOn makes the very call that was
  // counted above.
  for (const char16_t ch : {u'i', u'W', u'0', u'&'}) {
    EXPECT_EQ(widths[ch], ExtentOn(port.GetDC(), std::u16string(1, ch)));
  }
  // A new font has a new cache.
  port.SetBold(true);
  GdiCallCapture capture;
  const float bold = port.CachedCharWidth(u'W');
  EXPECT_EQ(bold, ExtentOn(port.GetDC(), u"W"));
  EXPECT_EQ(bold, widths[u'W'] + 1) << "bold adds a pixel";
  EXPECT_EQ(port.CachedCharWidth(u'W'), bold);
  // One call for the first bold W and one by ExtentOn; the repeated W comes from the cache.
  EXPECT_EQ(capture.Count("GetTextExtentPoint32W"), 2U);
}

// The high byte of a unit chooses its page, and a page is allocated at its first use. 0x0041 opens
// page 0x00, which 0x0042 shares; 0x0141 opens 0x01, which serves 0x01FF as well; 0x2026 opens
// 0x20.
TEST_F(PortFontsTest, WidthCachePagesByHighByte) {
  ProbePort port(dc_);
  // The first case expects an allocation, so updating the font to this level must leave the cache
  // without pages.
  port.UpdateFont(VGraphicsPort::kFontMetrics);
  struct Case {
    char16_t unit;
    uint64_t newPages;
  };
  const Case kCases[] = {{0x0041, 1}, {0x0042, 0}, {0x0141, 1}, {0x01FF, 0}, {0x2026, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.unit));
    const uint64_t before = w32::hooks::AllocationAttempts();
    EXPECT_EQ(port.CachedCharWidth(c.unit), ExtentOn(port.GetDC(), std::u16string(1, c.unit)));
    EXPECT_EQ(w32::hooks::AllocationAttempts() - before, c.newPages);
  }
}

TEST_F(PortFontsTest, WidthCacheWithoutMemoryAnswersZero) {
  ProbePort port(dc_);
  port.UpdateFont(VGraphicsPort::kFontMetrics);
  // Set only after the font is ready, so that the one failure hits the page of the cache and not
  // something the font needs.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(port.CachedCharWidth(u'\x3042'), 0.0F);
  w32::hooks::Reset();
  // The zero was not remembered: the same unit is tried again and now gets its real width.
  EXPECT_EQ(port.CachedCharWidth(u'\x3042'), ExtentOn(port.GetDC(), u"\x3042"));
}

TEST_F(PortFontsTest, RunsMeasureAlikeInEveryCharset) {
  VGraphicsPort port(dc_);
  // The same 200 characters in the three sets: beyond the 128 converted on
  // the stack, with letters outside ASCII.
  std::vector<uint8_t> mac;
  std::vector<char> win;
  std::u16string uni;
  // Each row is one character in Mac Roman, in Windows-1252 and in UTF-16. The A with diaeresis,
  // for example, is 0x80, 0xC4 and U+00C4, so a byte read in the wrong set would measure another
  // letter.
  const struct {
    uint8_t mac;
    uint8_t win;
    char16_t uni;
  } kLetters[] = {{'W', 'W', u'W'}, {0x80, 0xC4, u'\xC4'}, {'i', 'i', u'i'},
                  {0x8A, 0xE4, u'\xE4'}, {' ', ' ', u' '}, {0xA5, 0x95, u'\x2022'},
                  {'m', 'm', u'm'},      {0xD0, 0x96, u'\x2013'}};
  for (int32_t i = 0; i < 200; ++i) {
    const auto& letter = kLetters[i % 8];
    mac.push_back(letter.mac);
    win.push_back(static_cast<char>(letter.win));
    uni.push_back(letter.uni);
  }
  const float width = port.TextWidthChars(uni.data(), 200, kUnicodeCharset);
  // The Unicode run is checked against the context first and then serves as the yardstick for the
  // other sets.
  EXPECT_EQ(width, ExtentOn(port.GetDC(), uni));
  EXPECT_EQ(port.TextWidthChars(mac.data(), 200, kMacCharset), width);
  EXPECT_EQ(port.TextWidthChars(win.data(), 200, kWindowsCharset), width);
  // 200 characters also fit into the 255 of the string classes, so the same run can be measured
  // through them.
  VMacStr255 macText;
  macText.SetFromChars8(mac.data(), 0, 200, kMacCharset);
  VWinStr255 winText;
  winText.SetFromChars8(reinterpret_cast<const uint8_t*>(win.data()), 0, 200, kWindowsCharset);
  VUniStr255 uniText;
  uniText.SetFromUniChars(uni.data(), 0, 200);
  EXPECT_EQ(port.TextWidth(macText), width);
  EXPECT_EQ(port.TextWidth(winText), width);
  EXPECT_EQ(port.TextWidth(uniText), width);
  // Both codes stand for the same letter, the A with diaeresis.
  EXPECT_EQ(port.CharWidth(0x80, kMacCharset), port.CharWidth(0xC4, kWindowsCharset));
  EXPECT_EQ(port.CharWidth(u'\xC4', kUnicodeCharset), ExtentOn(port.GetDC(), u"\xC4"));
}

TEST_F(PortFontsTest, NothingToMeasureTouchesNothing) {
  VGraphicsPort port(dc_);
  const char16_t text[] = u"abc";
  // Started after the port is made, so any call seen comes from the measures. Even making the font
  // would show, so an empty count or an unknown set has to be turned away before the font is
  // updated.
  GdiCallCapture capture;
  EXPECT_EQ(port.TextWidthChars(text, 0, kUnicodeCharset), 0.0F);
  EXPECT_EQ(port.TextWidthChars(text, -3, kWindowsCharset), 0.0F);
  EXPECT_EQ(port.TextWidthChars(text, 3, 7), 0.0F) << "a set it cannot be in";
  port.DrawChars(text, 3, -1);
  EXPECT_TRUE(capture.Calls().empty());
}

// The context measures in device pixels and the port divides by its scale: a text 100 pixels wide
// there is 50 units wide at a scale of 2.
TEST_F(PortFontsTest, ScaledPortMeasuresInPortUnits) {
  ProbePort port(dc_);
  port.SetPortScale(2.0, 2.0);
  VUniStr255 text = Uni(u"Half as wide");
  const float width = port.TextWidth(text);
  EXPECT_FLOAT_EQ(width, ExtentOn(port.GetDC(), u"Half as wide") / 2.0F);
  EXPECT_FLOAT_EQ(port.CachedCharWidth(u'W'), ExtentOn(port.GetDC(), u"W") / 2.0F);
}

TEST_F(PortFontsTest, FallbackFontForEveryCode) {
  VGraphicsPort port(dc_);
  for (const int32_t code : {5, 0, 3, 99}) {
    SCOPED_TRACE(code);
    // Gives the fallback something to overwrite: style, size and unit all differ from what it
    // sets.
    port.SetBold(true);
    port.SetUnderline(true);
    port.SetFontSize(20.0, true);
    port.SetFontByCode(code);
    VUniStr255 name;
    port.GetFontName(name);
    EXPECT_EQ(name.CompareUniCString(u"MS Sans Serif", 1), 0);
    EXPECT_EQ(port.GetFontSize(), 8.0);
    // Starts with all bits on, so that a call which wrote nothing could not pass for a plain
    // style.
    uint8_t bits = 0xFF;
    port.GetTextStyle(&bits);
    EXPECT_EQ(bits, 0);
  }
}

// With the graphics module running, a code takes the font of the port's
// look; a code the look has no font for, or a look that cannot answer,
// takes the fallback.
TEST_F(PortFontsTest, CodesTakeTheLooksFonts) {
  InitGraphics();
  struct Case {
    int32_t lookIndex;
    int32_t code;
    bool failSystemFonts;
  };
  const Case kCases[] = {
      {0, kFontBold, false}, {0, kFontSmall, false}, {2, kFontMenuBar, false},
      {2, kFontMessage, false}, {2, kFontMenuBar, true}, {3, kFontBold, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.lookIndex << " " << c.code << " " << c.failSystemFonts);
    VGraphicsPort port(dc_);
    port.SetLookIndex(c.lookIndex);
    // Enough failures for both the direct question to the look below and the port's own in
    // SetFontByCode.
    if (c.failSystemFonts) w32::hooks::FailCalls("SystemParametersInfoA", 10);
    VUniStr255 expectedName;
    int16_t expectedSize = 8;
    uint8_t bold = 0;
    uint8_t italic = 0;
    // The expected font comes from asking the look directly, so the test does not depend on which
    // fonts the look has.
    const bool known =
        GetLook(c.lookIndex)->GetFont(dc_, c.code, expectedName, &expectedSize, &bold, &italic);
    // When the look declines, anything it may have written to the out values is replaced by the
    // fallback.
    if (!known) expectedName.SetFromCString8("MS Sans Serif", 1);
    if (!known) expectedSize = 8;

    port.SetFontByCode(c.code);
    // Takes back the failures that were not used up, so that the next case starts without them.
    w32::hooks::FailCalls("SystemParametersInfoA", 0);
    VUniStr255 name;
    port.GetFontName(name);
    EXPECT_EQ(name.Compare(expectedName, 1), 0);
    EXPECT_EQ(port.GetFontSize(), expectedSize);
    // Without this check the forced case could pass with the look's own font and show nothing
    // about the fallback.
    if (c.failSystemFonts) {
      EXPECT_FALSE(known) << "the case must reach the fallback";
    }
  }
  // The fixture's TearDown does not do this, so the test ends what it started. Each port is gone
  // by now, at the end of its own pass.
  ReleaseGraphics();
}

// A face nobody listed gets one zero-filled record with its name cut to
// 31 characters; later uses find it.
TEST_F(PortFontsTest, UnknownFaceAddsOneRecord) {
  VUniStr255 face = Uni(u"An Uncommonly Long Face Name That Goes On");
  VUniStr255 other = Uni(u"an uncommonly long face name that goes on");
  ProbePort first(dc_);
  first.SetFontName(face);
  // This level finds or adds the record but does not make the font, which is why the numeric
  // fields can still be checked for zero below.
  first.UpdateFont(VGraphicsPort::kFontRecordAndWidths);
  ASSERT_NE(gFontRecordList, nullptr);
  const int32_t records = gFontRecordList->Count();
  const w32::LOGFONTA* record = first.FontInfo()->GetFontRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(FaceOf(*record), "An Uncommonly Long Face Name Th");
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  // The 28 bytes ahead of the name are five 4-byte numbers and eight single bytes.
  for (int32_t i = 0; i < 28; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  // The name takes 31 of its 32 bytes, so what is left to check is the final zero at byte 59.
  for (int32_t i = 28 + 31; i < 60; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  EXPECT_EQ(gBlockHeap->GetRequestedSize(const_cast<w32::LOGFONTA*>(record)), 60);

  ProbePort second(NewDC());
  // Differs in case and is longer than the stored name, so the search has to ignore case and
  // compare the name as it was cut.
  second.SetFontName(other);
  second.UpdateFont(VGraphicsPort::kFontMetrics);
  EXPECT_EQ(gFontRecordList->Count(), records);
  EXPECT_EQ(second.FontInfo()->GetFontRecord(), record);
  // The record carries the last font made from it.
  EXPECT_EQ(record->lfHeight, -11);
  EXPECT_EQ(record->lfWeight, 400);
}

// An enumerated record is used as it is: its character set and pitch stay,
// the port writes the rest.
TEST_F(PortFontsTest, EnumeratedFacesAreFoundNotAdded) {
  VEnvironment environment;
  environment.LoadFontsAndPrinter();
  ASSERT_NE(gFontRecordList, nullptr);
  const int32_t records = gFontRecordList->Count();
  VUniStr255 face = Uni(u"courier new");
  {
    // The port's font info points into the list, so the port ends with this block, before the
    // environment frees the records.
    ProbePort port(dc_);
    port.SetFontName(face);
    port.SetBold(true);
    port.SetItalic(true);
    port.UpdateFont(VGraphicsPort::kFontMetrics);
    EXPECT_EQ(gFontRecordList->Count(), records);
    w32::LOGFONTA* record = FindFontRecord(face);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(port.FontInfo()->GetFontRecord(), record);
    // The record was found through a lower-case name and keeps the spelling it was enumerated
    // with.
    EXPECT_EQ(FaceOf(*record), "Courier New");
    EXPECT_EQ(record->lfPitchAndFamily, w32::FIXED_PITCH | w32::FF_MODERN);
    EXPECT_EQ(record->lfWeight, 700);
    EXPECT_EQ(record->lfItalic, 1);
    EXPECT_EQ(record->lfHeight, -11);
  }
  // The environment frees the list with its records.
}

TEST_F(PortFontsTest, ReferenceDeviceMeasuresOnThePrinter) {
  // Declared before the port so that it outlives it; the port still refers to the record until it
  // lets go.
  TestPrintRecord record;
  ProbePort port(dc_);
  VUniStr255 arial = Uni(u"Arial");
  port.SetFontName(arial);
  port.SetFontSize(12.0, false);
  port.SetReferenceDevice(&record);
  // 600 dpi on the printer over 96 dpi on the screen is 6.25.
  EXPECT_DOUBLE_EQ(port.RefRatioX(), 6.25);
  EXPECT_DOUBLE_EQ(port.RefRatioY(), 6.25);
  VUniStr255 text = Uni(u"Printed widths");
  GdiCallCapture capture;
  const float width = port.TextWidth(text);
  const auto fonts = capture.Calls("CreateFontIndirectA");
  ASSERT_EQ(fonts.size(), 2U);
  EXPECT_EQ(fonts[0].args[0], -100) << "12 points at 600 dpi";
  EXPECT_EQ(fonts[1].args[0], -16) << "12 points at 96 dpi";
  const w32::HDC printer = record.GetInfoDC();
  EXPECT_EQ(port.RefDC(), printer);
  EXPECT_EQ(record.GetInfoDCUser(), &port);
  const int32_t printed = ExtentOn(printer, u"Printed widths");
  // Printer pixels come back as screen units: 625 pixels on the printer are a width of 100.
  EXPECT_FLOAT_EQ(width, printed / 6.25F);
  EXPECT_FLOAT_EQ(port.CachedCharWidth(u'W'), ExtentOn(printer, u"W") / 6.25F);

  port.ClearReferenceDevice();
  EXPECT_DOUBLE_EQ(port.RefRatioX(), 1.0);
  EXPECT_EQ(port.RefDC(), w32::HDC());
  EXPECT_EQ(record.GetInfoDCUser(), nullptr);
  // The printer's context has its stock font back. GDI does not delete a font that is still
  // selected, so the port must take its own out before dropping it.
  EXPECT_EQ(w32::GetCurrentObject(printer, w32::OBJ_FONT), w32::GetStockObject(w32::SYSTEM_FONT));
  const float screen = port.TextWidth(text);
  EXPECT_EQ(screen, ExtentOn(port.GetDC(), u"Printed widths"));
}

// Two ports measuring on one printer: each finds its own font selected
// again after the other used the context.
TEST_F(PortFontsTest, PortsSharingAPrinterKeepTheirFonts) {
  // The information context holds one selected font at a time, and the record remembers which port
  // selected it. A port that is no longer the user must select its font again before measuring.
  TestPrintRecord record;
  VUniStr255 text = Uni(u"Shared printer");
  {
    ProbePort small(dc_);
    ProbePort large(NewDC());
    large.SetFontSize(24.0, false);
    large.SetBold(true);
    small.SetReferenceDevice(&record);
    large.SetReferenceDevice(&record);
    const float first = small.TextWidth(text);
    const float other = large.TextWidth(text);
    EXPECT_EQ(record.GetInfoDCUser(), &large);
    // The large font was selected last; without selecting its own again, this port would measure
    // in 24 point bold.
    const float again = small.TextWidth(text);
    EXPECT_EQ(record.GetInfoDCUser(), &small);
    EXPECT_FLOAT_EQ(again, first);
    // Shows that the two fonts really differ, without which the equal widths would prove nothing.
    EXPECT_NE(other, first);
    EXPECT_FLOAT_EQ(large.TextWidth(text), other);
    // The port that is not the last user lets go first: the last user's
    // font must still come out of the printer's context.
    small.TextWidth(text);
    large.ClearReferenceDevice();
    EXPECT_EQ(record.GetInfoDCUser(), &small);
  }
  EXPECT_EQ(record.GetInfoDCUser(), nullptr);
  EXPECT_EQ(w32::GetCurrentObject(record.GetInfoDC(), w32::OBJ_FONT),
            w32::GetStockObject(w32::SYSTEM_FONT));
  // The record and its context are still alive here, so the fonts must have been deselected and
  // deleted by the ports themselves.
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Font), 0U);
}

TEST_F(PortFontsTest, ReferenceDeviceIsSkippedWhenItCannotMeasure) {
  VUniStr255 text = Uni(u"Screen widths");
  {
    TestPrintRecord none(TestPrintRecord::kNoPrinter);
    ProbePort port(dc_);
    port.SetReferenceDevice(&none);
    // Without a printer the ratio stays 1 and the measure below falls to the port's own context.
    EXPECT_DOUBLE_EQ(port.RefRatioX(), 1.0);
    const float width = port.TextWidth(text);
    EXPECT_EQ(width, ExtentOn(port.GetDC(), u"Screen widths"));
  }
  {
    TestPrintRecord record;
    ProbePort port(dc_);
    port.SetPortScale(2.0, 2.0);
    port.SetReferenceDevice(&record);
    EXPECT_EQ(port.RefDC(), w32::HDC()) << "a scaled port measures on its own context";
    const float width = port.TextWidth(text);
    EXPECT_FLOAT_EQ(width, ExtentOn(port.GetDC(), u"Screen widths") / 2.0F);
    // The record must not count a port as its user when that port never measures on it.
    EXPECT_EQ(record.GetInfoDCUser(), nullptr);
  }
}

// The print record keeps the port that measures on its information context.
TEST_F(PortFontsTest, APrintRecordReportsChangesOfItsUser) {
  TestPrintRecord record;
  // Nothing is drawn or measured here, only the addresses of the ports matter, so they need no
  // context.
  VGraphicsPort first((w32::HDC()));
  VGraphicsPort second((w32::HDC()));
  VGraphicsPort* a = &first;
  VGraphicsPort* b = &second;
  struct Case {
    VGraphicsPort* port;
    bool changed;
  };
  // The cases run in sequence on one record. It starts without a user, so the first port is a
  // change, and setting the same user again, null included, is not.
  const Case kCases[] = {{a, true},  {a, false},       {b, true},
                         {a, true},  {nullptr, true}, {nullptr, false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(record.SetInfoDCUser(c.port), c.changed);
    EXPECT_EQ(record.GetInfoDCUser(), c.port);
  }
}

}  // namespace

}  // namespace vgraphics_port_fonts_test
