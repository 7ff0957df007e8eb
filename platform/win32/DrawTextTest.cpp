/*
 * Checks DrawTextExA from two sides: by the rectangle and height it answers with DT_CALCRECT, and
 * by the black pixels it leaves on a small canvas. Expected positions come from the font's own
 * metrics and measured widths, so a test follows the font instead of fixed pixel numbers. Pixel
 * tests that draw more than once clear the canvas in between, because counts and ink boxes take in
 * whatever is already there. The specimen at the end is for the eye and checks just that each call
 * succeeds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/DcAttributes.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/TextTestSupport.h"

namespace w32 {

namespace draw_text_test {
namespace {

using testing::LogFont;

class Win32DrawTextTest : public testing::TextCanvas {
 protected:
  Win32DrawTextTest() : TextCanvas(200, 90) {}

  void SetUp() override {
    TextCanvas::SetUp();
    UseFont(LogFont("Arial", -16));
    // Transparent mode keeps text output from filling the cells behind the glyphs.
    SetBkMode(dc_, TRANSPARENT);
  }

  /// The rectangle DT_CALCRECT gives lines as they should come out.
  RECT Expected(const RECT& from, const std::vector<std::u16string>& lines,
                int32_t lineHeight) const {
    // Starting at 0 makes a text without lines expect an empty rectangle: right equals left and
    // bottom equals top.
    int32_t widest = 0;
    for (const std::u16string& line : lines) widest = std::max(widest, Width(line));
    return {from.left, from.top, from.left + widest,
            from.top + static_cast<int32_t>(lines.size()) * lineHeight};
  }

  // The rectangle is taken by value, so a test can pass the same constant box again and the call's
  // changes to it are lost.
  int32_t Draw(const char* text, RECT rect, UINT format) {
    return DrawTextExA(dc_, text, -1, &rect, format, nullptr);
  }
};

TEST_F(Win32DrawTextTest, CalcRectLaysOutLinesPrefixesAndWrapping) {
  const TEXTMETRICA m = Metrics();
  // Exactly the width of two words, so the wrapping cases also prove that a line as wide as the
  // rectangle still fits.
  const int32_t narrow = Width(u"aaaa bbbb");
  struct Case {
    const char* what;
    const char* text;
    UINT format;
    int32_t width;
    std::vector<std::u16string> lines;
  };
  // Each case lists the lines as they should be measured, after prefixes and dropped spaces are
  // gone. For example "&&x &&&y" reads as "&&", "x", a space, "&&" and "&y", which leaves "&x &y".
  const Case kCases[] = {
      {"CR, LF and CRLF end lines", "ab\ncd\r\nef\rgh", 0, 10, {u"ab", u"cd", u"ef", u"gh"}},
      {"a final break adds an empty line", "one\r\n", 0, 10, {u"one", u""}},
      {"an empty text has no line", "", 0, 10, {}},
      {"a single line keeps its breaks", "a\nb", DT_SINGLELINE, 10, {u"a\nb"}},
      {"an ampersand marks the next character", "R&D", 0, 10, {u"RD"}},
      {"no prefixes", "R&D", DT_NOPREFIX, 10, {u"R&D"}},
      {"a doubled ampersand shows one", "&&x &&&y", 0, 10, {u"&x &y"}},
      {"a final ampersand shows", "end&", 0, 10, {u"end&"}},
      {"words wrap at the last space that fits",
       "aaaa bbbb cccc",
       DT_WORDBREAK,
       narrow,
       {u"aaaa bbbb", u"cccc"}},
      {"spaces at a break are dropped",
       "aaaa   bbbb  cccc   ",
       DT_WORDBREAK,
       narrow,
       {u"aaaa", u"bbbb", u"cccc"}},
      {"a long word stands alone",
       "a verylongword b",
       DT_WORDBREAK,
       Width(u"a ver"),
       {u"a", u"verylongword", u"b"}},
      {"an edit control breaks it",
       "aaaabbbbcccc",
       DT_WORDBREAK | DT_EDITCONTROL,
       Width(u"aaaa"),
       {u"aaaa", u"bbbb", u"cccc"}},
      {"without DT_WORDBREAK lines stay whole", "aaaa bbbb cccc", 0, narrow, {u"aaaa bbbb cccc"}},
      {"a shortened line ends in dots",
       "Hello world",
       DT_END_ELLIPSIS,
       Width(u"He..."),
       {u"He..."}},
      {"a line that fits keeps its end", "Hello", DT_END_ELLIPSIS, Width(u"Hello"), {u"Hello"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The rectangle starts away from the origin and is one pixel tall, which shows that left and
    // top are kept while right and bottom are replaced.
    RECT rect{5, 7, 5 + c.width, 8};
    // A new capture for each case keeps the expected call count at one.
    hooks::GdiCallCapture capture;
    const int32_t height = DrawTextExA(dc_, c.text, -1, &rect, c.format | DT_CALCRECT, nullptr);
    EXPECT_EQ(rect, Expected({5, 7, 0, 0}, c.lines, m.tmHeight));
    EXPECT_EQ(height, static_cast<int32_t>(c.lines.size()) * m.tmHeight);
    EXPECT_EQ(capture.Count("DrawTextExA"), 1u);
    EXPECT_EQ(Count(kBlack, {0, 0, width_, height_}), 0) << "nothing drawn";
  }
}

TEST_F(Win32DrawTextTest, ExternalLeadingWidensTheLines) {
  UseFont(LogFont("Arial", -32));
  const TEXTMETRICA m = Metrics();
  // Without a leading above zero the expectation below would hold even if the flag did nothing.
  ASSERT_GT(m.tmExternalLeading, 0);
  RECT rect{0, 0, 100, 100};
  // The leading is counted after the last line too, hence twice for two lines.
  EXPECT_EQ(DrawTextExA(dc_, "a\nb", -1, &rect, DT_CALCRECT | DT_EXTERNALLEADING, nullptr),
            2 * (m.tmHeight + m.tmExternalLeading));
}

TEST_F(Win32DrawTextTest, LinesAreAlignedInTheRectangle) {
  const RECT box{20, 10, 180, 80};
  const int32_t width = Width(u"HH");
  const TEXTMETRICA m = Metrics();
  struct Case {
    const char* what;
    UINT format;
    int32_t left;
    int32_t baseline;
    int32_t answer;
  };
  // With a text height of 18, say, the box of 70 leaves 52, so the text starts 26 below the box's
  // top and the answer is 26 + 18 = 44.
  const int32_t middleTop = box.top + (box.bottom - box.top - m.tmHeight) / 2;
  const Case kCases[] = {
      {"left top", DT_LEFT, box.left, box.top + m.tmAscent, m.tmHeight},
      {"centre", DT_CENTER, box.left + (box.right - box.left - width) / 2, box.top + m.tmAscent,
       m.tmHeight},
      {"right", DT_RIGHT, box.right - width, box.top + m.tmAscent, m.tmHeight},
      {"single line, centred vertically", DT_SINGLELINE | DT_VCENTER, box.left,
       middleTop + m.tmAscent, middleTop - box.top + m.tmHeight},
      {"single line at the bottom", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, box.right - width,
       box.bottom - m.tmDescent, box.bottom - box.top},
      {"vertical placement needs a single line", DT_BOTTOM, box.left, box.top + m.tmAscent,
       m.tmHeight},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    EXPECT_EQ(Draw("HH", box, c.format), c.answer);
    const RECT ink = InkBox();
    // The letter H leaves one blank pixel column at its left, so ink begins one past the text's
    // start.
    EXPECT_EQ(ink.left, c.left + 1);
    // H has no part below the baseline, and the ink box's bottom lies one past the last inked row,
    // so the two are equal.
    EXPECT_EQ(ink.bottom, c.baseline);
  }
}

TEST_F(Win32DrawTextTest, TheDeviceContextsAlignmentPlaysNoPart) {
  Draw("Hx", {10, 10, 100, 60}, 0);
  const RECT plain = InkBox();
  Clear();
  // TA_UPDATECP would make plain text output start at the current position, and the other two bits
  // would shift it; the ink must come out the same regardless.
  SetTextAlign(dc_, TA_BASELINE | TA_RIGHT | TA_UPDATECP);
  Draw("Hx", {10, 10, 100, 60}, 0);
  EXPECT_EQ(InkBox(), plain);
}

TEST_F(Win32DrawTextTest, APrefixedCharacterIsUnderlined) {
  const TEXTMETRICA m = Metrics();
  // The underline's row lies half the descent below the baseline, but at least one pixel. With an
  // ascent of 15 and a descent of 3 it would be 10 + 15 + 1 = 26.
  const int32_t row = 10 + m.tmAscent + std::max(1, m.tmDescent / 2);
  const int32_t before = Width(u"R");
  const int32_t under = Width(u"D");
  Draw("R&D", {10, 10, 150, 60}, 0);
  // The capitals put no ink on this row, so the count is the underline alone. Equal counts over
  // the whole row and over D's cell show that it covers D and nothing else.
  EXPECT_EQ(Count(kBlack, {0, row, width_, row + 1}), under);
  EXPECT_EQ(Count(kBlack, {10 + before, row, 10 + before + under, row + 1}), under);
  Clear();
  Draw("R&D", {10, 10, 150, 60}, DT_HIDEPREFIX);
  EXPECT_EQ(Count(kBlack, {0, row, width_, row + 1}), 0);
  Clear();
  Draw("R&D", {10, 10, 150, 60}, DT_NOPREFIX);
  // The ink is two pixels narrower than the text, one blank column at each end.
  EXPECT_EQ(InkBox().right - InkBox().left, Width(u"R&D") - 2) << "all three drawn";
}

TEST_F(Win32DrawTextTest, AnEditControlLeavesOutAPartlyVisibleLastLine) {
  const TEXTMETRICA m = Metrics();
  // Room for two and a half lines.
  const RECT box{10, 0, 100, 2 * m.tmHeight + m.tmHeight / 2};
  Draw("H\nH\nH", box, DT_EDITCONTROL);
  EXPECT_EQ(InkBox().bottom, m.tmHeight + m.tmAscent) << "two lines";
  Clear();
  Draw("H\nH\nH", box, 0);
  EXPECT_EQ(InkBox().bottom, box.bottom) << "the third line, clipped";
  Clear();
  // Half a line of room is too little even for the first line, which is still drawn and clipped.
  Draw("H\nH", {10, 0, 100, m.tmHeight / 2}, DT_EDITCONTROL);
  EXPECT_GT(Count(kBlack, {0, 0, width_, height_}), 0) << "the first line always shows";
}

TEST_F(Win32DrawTextTest, OutputIsClippedToTheRectangleUnlessAskedNotTo) {
  const RECT box{10, 10, 40, 40};
  Draw("HHHHHHHH", box, 0);
  EXPECT_EQ(Count(kBlack, {box.right, 0, width_, height_}), 0);
  Clear();
  Draw("HHHHHHHH", box, DT_NOCLIP);
  EXPECT_GT(Count(kBlack, {box.right, 0, width_, height_}), 0);
}

TEST_F(Win32DrawTextTest, MarginsNarrowTheRectangle) {
  DRAWTEXTPARAMS params;
  params.iLeftMargin = 12;
  params.iRightMargin = 30;
  RECT box{10, 10, 150, 60};
  EXPECT_GT(DrawTextExA(dc_, "HH", 2, &box, DT_RIGHT, &params), 0);
  EXPECT_EQ(params.uiLengthDrawn, 2u);
  // The right margin moves the edge the text is aligned to from 150 to 120.
  EXPECT_EQ(InkBox().left, 150 - 30 - Width(u"HH") + 1);
}

TEST_F(Win32DrawTextTest, BadArgumentsFail) {
  RECT box{0, 0, 10, 10};
  EXPECT_EQ(DrawTextExA(HDC(), "a", 1, &box, 0, nullptr), 0);
  EXPECT_EQ(DrawTextExA(dc_, "a", 1, nullptr, 0, nullptr), 0);
  EXPECT_EQ(DrawTextExA(dc_, nullptr, 3, &box, 0, nullptr), 0);
  // Of the negative counts, -1 alone has a meaning.
  EXPECT_EQ(DrawTextExA(dc_, "a", -2, &box, 0, nullptr), 0);
  // Capturing starts after the failing calls, so the first recorded call is the one below.
  hooks::GdiCallCapture capture;
  EXPECT_EQ(DrawTextExA(dc_, "a&b", -1, &box, DT_CALCRECT, nullptr), Metrics().tmHeight);
  EXPECT_EQ(hooks::LoggedText(capture.Calls("DrawTextExA")[0]), u"a&b") << "as given";
}

class Win32DrawTextSpecimen : public testing::TextCanvas {
 protected:
  Win32DrawTextSpecimen() : TextCanvas(420, 200) {}
};

// For a person to look at (SHEETPACK_WRITE_IMAGES): framed boxes of wrapped,
// aligned, shortened and unprefixed text.
TEST_F(Win32DrawTextSpecimen, BoxesOfWrappedAndAlignedTextAreLegible) {
  UseFont(LogFont("Arial", -13));
  // A null brush makes Rectangle draw just its outline, so a frame does not paint over what is
  // there.
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  const char* kText =
      "Wrapped text breaks at spaces: a longer paragraph in a narrow box, with &prefixes "
      "and R&&D.";
  struct Box {
    RECT rect;
    UINT format;
  };
  const Box kBoxes[] = {
      {{4, 4, 134, 120}, DT_WORDBREAK | DT_LEFT},
      {{144, 4, 274, 120}, DT_WORDBREAK | DT_CENTER},
      {{284, 4, 414, 120}, DT_WORDBREAK | DT_RIGHT},
      {{4, 130, 204, 160}, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS},
      {{214, 130, 414, 196}, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX},
  };
  for (const Box& box : kBoxes) {
    // GDI leaves out a rectangle's right and bottom edge, so adding one puts the frame just
    // outside the text box: for 4 to 134, at columns 3 and 134.
    Rectangle(dc_, box.rect.left - 1, box.rect.top - 1, box.rect.right + 1, box.rect.bottom + 1);
    RECT rect = box.rect;
    EXPECT_GT(DrawTextExA(dc_, kText, -1, &rect, box.format, nullptr), 0);
  }
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
}

}  // namespace

}  // namespace draw_text_test
}  // namespace w32
