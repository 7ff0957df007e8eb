/*
 * Each test builds a FontModel with ModelOf from a LOGFONTA and compares what MetricsOf, Advance
 * or Extent derive from it with literal pixel values. Three of the tests walk a table of cases, so
 * one loop covers many faces, heights and characters. Faces are looked up in a process-wide table
 * that a test may edit, which is why the fixture restores that table after each test.
 */
#include <gtest/gtest.h>

#include "platform/win32/FontModel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"
#include "platform/win32/TextTestSupport.h"

namespace w32::fonts {
namespace {

using testing::LogFont;

class Win32FontModelTest : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed assertion, so a face added by one test cannot change
  // the measurements of the next.
  void TearDown() override { hooks::ResetFontFaces(); }
};

TEST_F(Win32FontModelTest, MetricsFollowTheHeightAndTheFace) {
  struct Case {
    const char* face;
    int32_t lfHeight;
    int32_t em;
    // The numbers in a row depend on each other: height is ascent plus descent (14 + 4 = 18), and
    // internal leading is height minus em (18 - 16 = 2). That is also why a cell height of 18 and
    // a character height of -16 give the same em.
    int32_t height, ascent, descent, internalLeading, externalLeading;
  };
  const Case kCases[] = {
      {"Arial", -16, 16, 18, 14, 4, 2, 1},
      {"Arial", 18, 16, 18, 14, 4, 2, 1},  // a positive height is the cell height
      {"Arial", 0, 13, 14, 11, 3, 1, 0},
      {"MS Sans Serif", -11, 11, 12, 9, 3, 1, 0},  // a raster face: no external leading
      {"Times New Roman", -100, 100, 112, 89, 23, 12, 6},
      {"No Such Face", -16, 16, 18, 14, 4, 2, 1},  // measured as Arial
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.lfHeight));
    const FontModel model = ModelOf(LogFont(c.face, c.lfHeight));
    EXPECT_EQ(model.em, c.em);
    EXPECT_EQ(model.face, c.face) << "the requested name is kept";
    const TEXTMETRICA m = MetricsOf(model);
    EXPECT_EQ(m.tmHeight, c.height);
    EXPECT_EQ(m.tmAscent, c.ascent);
    EXPECT_EQ(m.tmDescent, c.descent);
    EXPECT_EQ(m.tmInternalLeading, c.internalLeading);
    EXPECT_EQ(m.tmExternalLeading, c.externalLeading);
  }
}

TEST_F(Win32FontModelTest, PitchFamilyAndStyleReachTheMetrics) {
  struct Case {
    LOGFONTA font;
    // TMPF_FIXED_PITCH has the reverse of its apparent meaning: the bit is set for variable-pitch
    // faces, so Arial has it and Courier New does not.
    BYTE pitchAndFamily;
    // FW_DONTCARE has to come out as 400, the normal weight, not as the 0 that was requested.
    int32_t weight;
    BYTE italic, underlined;
  };
  const Case kCases[] = {
      {LogFont("Arial", -16), TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS, 400, 0, 0},
      {LogFont("Courier New", -16), TMPF_VECTOR | TMPF_TRUETYPE | FF_MODERN, 400, 0, 0},
      {LogFont("MS Sans Serif", -11), TMPF_FIXED_PITCH | FF_SWISS, 400, 0, 0},
      {LogFont("Arial", -16, FW_BOLD, true, true),
       TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS, 700, 1, 1},
      {LogFont("Arial", -16, FW_DONTCARE),
       TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS, 400, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.font.lfFaceName + std::string(" weight ") + std::to_string(c.font.lfWeight));
    const TEXTMETRICA m = MetricsOf(ModelOf(c.font));
    EXPECT_EQ(m.tmPitchAndFamily, c.pitchAndFamily);
    EXPECT_EQ(m.tmWeight, c.weight);
    EXPECT_EQ(m.tmItalic, c.italic);
    EXPECT_EQ(m.tmUnderlined, c.underlined);
  }
}

TEST_F(Win32FontModelTest, AdvancesComeFromTheCharacterClass) {
  struct Case {
    LOGFONTA font;
    char16_t ch;
    // At an em of 16 one sixteenth of an em is one pixel, so those rows show the class widths
    // directly. Semibold and bold add one pixel to the 9 of an "a", while weight 500 does not,
    // which puts the threshold above 500.
    int32_t advance;
  };
  const Case kCases[] = {
      {LogFont("Arial", -16), u'i', 4},
      {LogFont("Arial", -16), u' ', 4},
      {LogFont("Arial", -16), u'(', 5},
      {LogFont("Arial", -16), u'a', 9},
      {LogFont("Arial", -16), u'7', 9},
      {LogFont("Arial", -16), u'A', 11},
      {LogFont("Arial", -16), u'm', 13},
      {LogFont("Arial", -16), u'W', 15},
      {LogFont("Arial", -16), u'\u2026', 16},
      {LogFont("Arial", -16), u'\u4E00', 16},
      {LogFont("Arial", -16), u'\u00E9', 9},  // e acute measures as e
      {LogFont("Arial", -16), u'\u00C9', 11},
      {LogFont("Arial", -16), u'~', 9},
      {LogFont("Arial", -11), u'a', 6},  // (11 * 9 + 8) / 16
      {LogFont("Arial", -1), u'i', 1},   // never below one pixel
      {LogFont("Arial", -16, FW_BOLD), u'a', 10},
      {LogFont("Arial", -16, FW_SEMIBOLD), u'a', 10},
      {LogFont("Arial", -16, 500), u'a', 9},
      {LogFont("Courier New", -16), u'i', 10},
      {LogFont("Courier New", -16), u'W', 10},
      {LogFont("Times New Roman", -16), u'a', 8},  // serif letters are one unit narrower
      {LogFont("Times New Roman", -16), u'7', 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.font.lfFaceName) + " " + std::to_string(c.font.lfHeight) + " U+" +
                 std::to_string(static_cast<int>(c.ch)));
    EXPECT_EQ(Advance(ModelOf(c.font), c.ch), c.advance);
  }
}

TEST_F(Win32FontModelTest, AFaceMayNarrowItsEllipsis) {
  // Four sixteenths of a 16-pixel em is 4 pixels. Only the ellipsis changes, so "a" must still
  // measure 9.
  hooks::FontFace narrow{"Narrow Dots"};
  narrow.ellipsisUnits = 4;
  hooks::AddFontFace(narrow);
  EXPECT_EQ(Advance(ModelOf(LogFont("Narrow Dots", -16)), u'\u2026'), 4);
  EXPECT_EQ(Advance(ModelOf(LogFont("Narrow Dots", -16)), u'a'), 9);
  hooks::ResetFontFaces();
  // ModelOf runs again after the reset, so this request no longer finds the face and falls back to
  // the usual 16.
  EXPECT_EQ(Advance(ModelOf(LogFont("Narrow Dots", -16)), u'\u2026'), 16)
      << "gone from the table: measured as Arial";
}

TEST_F(Win32FontModelTest, ExtremeHeightsStayInRange) {
  // INT32_MIN has no positive counterpart in 32 bits, so it checks that the height is limited
  // without a plain negation.
  const FontModel huge = ModelOf(LogFont("Arial", INT32_MIN));
  EXPECT_EQ(huge.em, kLargestEm);
  EXPECT_EQ(ModelOf(LogFont("Arial", INT32_MAX)).em, kLargestEm);
  EXPECT_GT(MetricsOf(huge).tmHeight, kLargestEm);
  // The text must be long enough for 200 advances at the largest em to add up past INT32_MAX; a
  // much shorter one might fit and prove nothing.
  const std::u16string text(200, u'W');
  EXPECT_EQ(Extent(huge, text.data(), 200), INT32_MAX) << "the sum is pinned";
}

}  // namespace
}  // namespace w32::fonts
