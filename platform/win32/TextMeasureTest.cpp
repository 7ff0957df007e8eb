/*
 * Checks what the GDI measuring calls report for the font selected into the canvas's device
 * context: metrics, extents, fitting counts and single character widths. Each test selects its
 * font first, because the calls take only dc_ and measure whatever font it holds. The early tests
 * take their expected values from the font model itself. The later ones compare the entry points
 * with one another through Width, so the 8-bit and UTF-16 forms must agree. The closing tests
 * cover failures, the call log and the code page mapping beneath the 8-bit forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/CodePage.h"
#include "platform/win32/FontModel.h"
#include "platform/win32/Text.h"
#include "platform/win32/TextTestSupport.h"

namespace w32 {

namespace text_measure_test {
namespace {

using testing::LogFont;

class Win32TextMeasureTest : public testing::TextCanvas {
 protected:
  /// The model's own extent of the text in the selected font.
  int32_t ModelWidth(const LOGFONTA& font, const std::u16string& text) const {
    // Bypasses the device context, so comparing with it tests both the font selection and the
    // summing. The font must be the one last given to UseFont, or two different fonts are
    // compared.
    return fonts::Extent(fonts::ModelOf(font), text.data(), static_cast<int32_t>(text.size()));
  }
};

TEST_F(Win32TextMeasureTest, TheSelectedFontDecidesTheMetrics) {
  struct Case {
    LOGFONTA font;
  };
  // Covers both signs of lfHeight, which GDI reads differently: negative is the character height,
  // positive the whole cell. The unknown face must still select and measure.
  const Case kCases[] = {
      {LogFont("Arial", -16)},         {LogFont("Times New Roman", 20, FW_BOLD, true, true)},
      {LogFont("MS Sans Serif", -11)}, {LogFont("Courier New", -13)},
      {LogFont("Unknown Face", -100)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.font.lfFaceName) + " " + std::to_string(c.font.lfHeight));
    UseFont(c.font);
    // Expected values are computed from the same LOGFONT, so changing the model's tables needs no
    // new numbers here.
    const TEXTMETRICA expected = fonts::MetricsOf(fonts::ModelOf(c.font));
    TEXTMETRICA a{};
    ASSERT_EQ(GetTextMetricsA(dc_, &a), 1);
    EXPECT_EQ(a.tmHeight, expected.tmHeight);
    EXPECT_EQ(a.tmAscent, expected.tmAscent);
    EXPECT_EQ(a.tmExternalLeading, expected.tmExternalLeading);
    EXPECT_EQ(a.tmWeight, expected.tmWeight);
    EXPECT_EQ(a.tmItalic, expected.tmItalic);
    EXPECT_EQ(a.tmUnderlined, expected.tmUnderlined);
    EXPECT_EQ(a.tmPitchAndFamily, expected.tmPitchAndFamily);
    TEXTMETRICW w{};
    ASSERT_EQ(GetTextMetricsW(dc_, &w), 1);
    // Compared with the A result, which the checks above have just tied to the model.
    EXPECT_EQ(w.tmHeight, a.tmHeight);
    EXPECT_EQ(w.tmDescent, a.tmDescent);
    EXPECT_EQ(w.tmPitchAndFamily, a.tmPitchAndFamily);
  }
}

TEST_F(Win32TextMeasureTest, AStockFontMeasuresByItsFace) {
  SelectObject(dc_, GetStockObject(ANSI_FIXED_FONT));
  SIZE narrow{};
  SIZE wide{};
  ASSERT_EQ(GetTextExtentPoint32A(dc_, "i", 1, &narrow), 1);
  ASSERT_EQ(GetTextExtentPoint32A(dc_, "W", 1, &wide), 1);
  EXPECT_EQ(narrow.cx, wide.cx) << "a fixed-pitch face";
  SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_EQ(GetTextExtentPoint32A(dc_, "i", 1, &narrow), 1);
  ASSERT_EQ(GetTextExtentPoint32A(dc_, "W", 1, &wide), 1);
  // The two variables are measured again after the font change. In a variable-pitch face "i" has
  // to be strictly narrower than "W".
  EXPECT_LT(narrow.cx, wide.cx);
}

TEST_F(Win32TextMeasureTest, ExtentsAddTheAdvancesInBothCharacterSets) {
  const LOGFONTA font = LogFont("Arial", -16);
  UseFont(font);
  struct Case {
    const char* bytes;
    std::u16string wide;
  };
  // Each pair spells one text in both encodings. Bytes 0x80 to 0x9F are where code page 1252
  // departs from a plain widening: 0x85 must measure as U+2026, not as U+0085. The empty text
  // still expects the full height in cy.
  const Case kCases[] = {
      {"", u""},
      {"Hello, world", u"Hello, world"},
      {"Caf\xE9 \x85", u"Caf\u00E9 \u2026"},  // code page 1252
      {"\x80\x93", u"\u20AC\u201C"},
  };
  const int32_t height = fonts::MetricsOf(fonts::ModelOf(font)).tmHeight;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    const auto count = static_cast<int32_t>(std::strlen(c.bytes));
    SIZE a{};
    SIZE a32{};
    SIZE w{};
    ASSERT_EQ(GetTextExtentPointA(dc_, c.bytes, count, &a), 1);
    ASSERT_EQ(GetTextExtentPoint32A(dc_, c.bytes, count, &a32), 1);
    ASSERT_EQ(GetTextExtentPoint32W(dc_, c.wide.data(), static_cast<int32_t>(c.wide.size()), &w),
              1);
    // Only the wide result is checked against the model. The two 8-bit results follow through
    // SIZE's ==, which compares cx and cy.
    EXPECT_EQ(w.cx, ModelWidth(font, c.wide));
    EXPECT_EQ(w.cy, height);
    EXPECT_EQ(a, w);
    EXPECT_EQ(a32, w);
  }
}

TEST_F(Win32TextMeasureTest, StyleChangesTheWidthOnlyWhenBold) {
  const std::u16string text = u"Styled text";
  const auto count = static_cast<int32_t>(text.size());
  UseFont(LogFont("Arial", -16));
  const int32_t plain = Width(text);
  UseFont(LogFont("Arial", -16, FW_BOLD));
  // The text has 11 characters, so the bold width must be the plain one plus 11.
  EXPECT_EQ(Width(text), plain + count) << "one pixel more a character";
  UseFont(LogFont("Arial", -16, FW_NORMAL, true, true));
  EXPECT_EQ(Width(text), plain) << "italic and underline keep the advances";
}

TEST_F(Win32TextMeasureTest, ExtentExFindsWhatFitsAndTheRunningWidths) {
  UseFont(LogFont("Arial", -16));
  const std::u16string text = u"Wide words";
  const auto count = static_cast<int32_t>(text.size());
  std::vector<int32_t> running;
  // running[n - 1] is the width of the first n characters, each measured by its own call, which
  // makes it an independent check on the positions array.
  for (int32_t n = 1; n <= count; ++n) running.push_back(Width(text.substr(0, n)));
  struct Case {
    const char* what;
    int32_t maxExtent;
    int32_t fit;
  };
  // The limit is inclusive: a maximum equal to the width of "Wid" fits 3 characters, and one pixel
  // less fits 2.
  const Case kCases[] = {
      {"exactly three characters", running[2], 3},
      {"one pixel short of three", running[2] - 1, 2},
      {"nothing fits", 0, 0},
      {"everything fits", running.back(), count},
      {"more than enough", INT32_MAX, count},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Starting at -1 shows whether the call wrote the result, since 0 is a valid answer when
    // nothing fits.
    int32_t fit = -1;
    std::vector<int32_t> positions(text.size(), -1);
    SIZE size{};
    ASSERT_EQ(
        GetTextExtentExPointW(dc_, text.data(), count, c.maxExtent, &fit, positions.data(), &size),
        1);
    EXPECT_EQ(fit, c.fit);
    // All ten positions are expected in every case, even when few or no characters fit; the limit
    // affects only the fit count.
    EXPECT_EQ(positions, running);
    EXPECT_EQ(size.cx, running.back());
    // Narrowing unit by unit works because this text is plain ASCII.
    std::string bytes(text.begin(), text.end());
    int32_t fitA = -1;
    SIZE sizeA{};
    ASSERT_EQ(GetTextExtentExPointA(dc_, bytes.data(), count, c.maxExtent, &fitA, nullptr, &sizeA),
              1);
    EXPECT_EQ(fitA, c.fit);
    EXPECT_EQ(sizeA, size);
  }
}

TEST_F(Win32TextMeasureTest, CharWidthsAgreeWithExtents) {
  UseFont(LogFont("Times New Roman", -24, FW_BOLD));
  int32_t widths[5] = {};
  ASSERT_EQ(GetCharWidth32W(dc_, u'a', u'e', widths), 1);
  // The bold font makes this stricter: the extra pixel has to be in the single widths as well as
  // in the extents.
  for (char16_t ch = u'a'; ch <= u'e'; ++ch) EXPECT_EQ(widths[ch - u'a'], Width({ch}));
  int32_t ellipsis = 0;
  ASSERT_EQ(GetCharWidth32A(dc_, 0x85, 0x85, &ellipsis), 1);
  EXPECT_EQ(ellipsis, Width(u"\u2026")) << "byte 0x85 is the ellipsis in code page 1252";
  // Both ends of the range are inclusive, so 0x41 to 0x40 is refused rather than treated as empty.
  // In the next call one end past 0xFF fails the whole range.
  EXPECT_EQ(GetCharWidth32A(dc_, 0x41, 0x40, widths), 0) << "last before first";
  EXPECT_EQ(GetCharWidth32A(dc_, 0xFF, 0x100, widths), 0) << "past the 8-bit range";
}

TEST_F(Win32TextMeasureTest, BadArgumentsFail) {
  SIZE size{};
  int32_t fit = 0;
  EXPECT_EQ(GetTextExtentPoint32A(dc_, "abc", -1, &size), 0);
  EXPECT_EQ(GetTextExtentPoint32W(dc_, u"abc", 3, nullptr), 0);
  EXPECT_EQ(GetTextExtentPoint32W(dc_, nullptr, 3, &size), 0);
  // A null text is accepted only with a count of 0.
  EXPECT_EQ(GetTextExtentPoint32W(dc_, nullptr, 0, &size), 1) << "nothing to read";
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(GetTextExtentExPointW(HDC(), u"abc", 3, 10, &fit, nullptr, &size), 0);
  TEXTMETRICA metrics{};
  EXPECT_EQ(GetTextMetricsA(HDC(), &metrics), 0);
  EXPECT_EQ(GetTextMetricsA(dc_, nullptr), 0);
  EXPECT_FALSE(CreateFontIndirectA(nullptr));
  // The argument below is valid, so a null handle can come only from the injected failure.
  hooks::FailCalls("CreateFontIndirectA");
  const LOGFONTA font = LogFont("Arial", -16);
  EXPECT_FALSE(CreateFontIndirectA(&font));
}

TEST_F(Win32TextMeasureTest, TheLogKeepsTheCharacters) {
  UseFont(LogFont("Arial", -16));
  // Capturing starts after UseFont, whose own calls would otherwise upset the count of three.
  hooks::GdiCallCapture capture;
  SIZE size{};
  GetTextExtentPoint32A(dc_, "A\x85", 2, &size);
  GetTextExtentPoint32W(dc_, u"\u4E00b", 2, &size);
  GetTextExtentExPointW(dc_, u"xyz", 3, 10, nullptr, nullptr, &size);
  const std::vector<hooks::GdiCallEntry> calls = capture.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(hooks::LoggedText(calls[0]), u"A\u2026");
  EXPECT_EQ(hooks::LoggedText(calls[1]), u"\u4E00b");
  EXPECT_EQ(hooks::LoggedText(calls[2]), u"xyz");
  // The text pointer is not among the arguments: index 0 is the device context, 1 the count and 2
  // the maximum extent.
  EXPECT_EQ(calls[2].args[2], 10) << "the maximum extent";
}

TEST_F(Win32TextMeasureTest, AFontsLogHoldsItsLogfont) {
  hooks::GdiCallCapture capture;
  UseFont(LogFont("Times New Roman", -100, FW_BOLD, true, false));
  const std::vector<hooks::GdiCallEntry> calls = capture.Calls("CreateFontIndirectA");
  ASSERT_EQ(calls.size(), 1u);
  // The seven values are height, width, escapement, orientation, weight, italic and underline.
  EXPECT_EQ((std::vector<int64_t>(calls[0].args.begin(), calls[0].args.begin() + 7)),
            (std::vector<int64_t>{-100, 0, 0, 0, FW_BOLD, 1, 0}));
  EXPECT_EQ(hooks::LoggedText(calls[0]), u"Times New Roman");
}

TEST(Win32CodePageTest, BytesAndUnitsMapBothWays) {
  struct Case {
    uint8_t byte;
    char16_t unit;
  };
  // 0x81 has no character in code page 1252 and maps to the control unit of the same value, in
  // both directions.
  const Case kCases[] = {
      {0x41, u'A'},      {0x80, u'\u20AC'}, {0x85, u'\u2026'}, {0x8C, u'\u0152'},
      {0x9F, u'\u0178'}, {0x81, u'\u0081'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unit);
    EXPECT_EQ(UnicodeToCp1252(c.unit), c.byte);
  }
  // Mapping back is no plain cast below 0x100: U+0081 has a byte, but U+0080 has none because its
  // byte is taken.
  EXPECT_EQ(UnicodeToCp1252(u'\u0080'), -1) << "0x80 is the euro sign";
  EXPECT_EQ(UnicodeToCp1252(u'\u4E00'), -1);
  // The counter is wider than a byte, since a uint8_t would wrap from 255 to 0 and the loop would
  // not end.
  for (int32_t byte = 0; byte < 256; ++byte)
    EXPECT_EQ(IsDBCSLeadByte(static_cast<uint8_t>(byte)), 0);
}

}  // namespace

}  // namespace text_measure_test
}  // namespace w32
