#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/tbport/System.h"
#include "platform/win32/AsciiArt.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Text.h"
#include "platform/win32/Version.h"
#include "services/VEnvironment.h"
#include "services/VWinPrintRecordTestSupport.h"

namespace vgraphics_port_text_test {

namespace {

using w32::RECT;
using w32::hooks::GdiCallCapture;
using w32::hooks::GdiCallEntry;
using w32::hooks::LoggedText;

VUniStr255 Uni(const std::u16string& text) {
  VUniStr255 s;
  s.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return s;
}

// The bytes are marked as Windows text, so a literal such as \xC4 is read in that charset.
VWinStr255 Win(const std::string& text) {
  VWinStr255 s;
  s.SetFromChars8(reinterpret_cast<const uint8_t*>(text.data()), 0,
                  static_cast<int32_t>(text.size()), kWindowsCharset);
  return s;
}

// Widens unit by unit without a code page, so callers keep to ASCII: where char is signed, a byte
// such as 0xE4 would become 0xFFE4.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

/// The stand-in's measures in the font selected in the context.
int32_t ExtentW(w32::HDC dc, const std::u16string& text) {
  w32::SIZE size;
  w32::GetTextExtentPoint32W(dc, text.data(), static_cast<int32_t>(text.size()), &size);
  return size.cx;
}

// Expectations for the 8-bit calls are measured with the 8-bit function, as the port's wrapped
// lines are drawn with ExtTextOutA.
int32_t ExtentA(w32::HDC dc, const std::string& text) {
  w32::SIZE size;
  w32::GetTextExtentPoint32A(dc, text.data(), static_cast<int32_t>(text.size()), &size);
  return size.cx;
}

w32::TEXTMETRICA MetricsOn(w32::HDC dc) {
  w32::TEXTMETRICA metrics{};
  w32::GetTextMetricsA(dc, &metrics);
  return metrics;
}

// LoggedText gives UTF-16 for the A and the W calls alike, so one kind of expected string serves
// both.
std::vector<std::u16string> TextsOf(const std::vector<GdiCallEntry>& calls) {
  std::vector<std::u16string> texts;
  for (const GdiCallEntry& call : calls) texts.push_back(LoggedText(call));
  return texts;
}

std::u16string Joined(const std::vector<std::u16string>& texts) {
  std::u16string all;
  for (const std::u16string& text : texts) all += text;
  return all;
}

// Cuts each unit to its low byte, which keeps the text intact only for ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Owns the surfaces drawn on and checks after each test that no GDI object is left over. A port
// made in a test body is destroyed before TearDown runs, so what it holds is released before the
// count.
class PortTextTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 240;
  static constexpr int32_t kHeight = 160;
  // Paper is none of the colours the tests draw with, nor the white background colour. A
  // background painted behind the text would therefore count as ink.
  static constexpr w32::COLORREF kPaper = w32::RGB(250, 240, 230);
  static constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);
  static constexpr w32::COLORREF kRed = w32::RGB(200, 0, 0);

  void SetUp() override {
    // Counted before the first surface is made, so that the surfaces are part of the leak check
    // too.
    objects_ = w32::hooks::LiveObjectCount();
    dc_ = NewSurface(kWidth, kHeight);
  }

  void TearDown() override {
    // The contexts go first, since the count must fall back to its value from before SetUp made
    // the surface. The hooks are reset only after the comparison.
    contexts_.DeleteAll();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "GDI objects leaked";
    w32::hooks::ResetGdi();
    w32::hooks::ResetPrinters();
    w32::hooks::ResetFontFaces();
    w32::hooks::ResetVersion();
    w32::hooks::Reset();
    tbport::hooks::ResetSystem();
    delete new VEnvironment();
  }

  /// A memory context over a 32-bit bitmap filled with the paper colour.
  w32::HDC NewSurface(int32_t width, int32_t height) {
    const w32::HDC dc = contexts_.Make(width, height);
    const w32::HBRUSH paper = w32::CreateSolidBrush(kPaper);
    const RECT all{0, 0, width, height};
    w32::FillRect(dc, &all, paper);
    // Deleted at once because a leftover brush would fail the leak check in TearDown; the context
    // stays with contexts_.
    w32::DeleteObject(paper);
    return dc;
  }

  /// The box around every pixel that is not paper; empty (left > right)
  /// when there is none.
  static RECT InkBox(w32::HDC dc, const RECT& area) {
    // Starts inside out so that the first ink pixel sets all four sides: for the area {0, 0, 240,
    // 160} the box begins as {240, 160, -1, -1}, and a lone pixel at (5, 7) makes it {5, 7, 6, 8}.
    // Right and bottom are exclusive.
    RECT box{area.right, area.bottom, area.left - 1, area.top - 1};
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        if (w32::GetPixel(dc, x, y) == kPaper) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
    return box;
  }

  // One axis is enough, as InkBox moves all four sides together.
  static bool HasInk(const RECT& box) { return box.left < box.right; }

  RECT Everything() const { return RECT{0, 0, kWidth, kHeight}; }

  std::string Art(w32::HDC dc, const RECT& area) const {
    // The leading newline puts the first row of the picture under the failure message's text, so
    // the columns line up.
    return "\n" + w32::AsciiArt(dc, area, {{kPaper, '.'}, {kWhite, 'o'}, {0, '#'}, {kRed, 'r'}});
  }

  size_t objects_ = 0;
  // Belongs to contexts_ and is valid until TearDown deletes them.
  w32::HDC dc_;
  MemoryContexts contexts_;
};

// ---------------------------------------------------------------------------
// The pen

TEST_F(PortTextTest, PenMovesInPortUnits) {
  ProbePort port(dc_);
  double x = 0;
  double y = 0;
  port.MoveTo(10.5, 20.25);
  port.GetPen(&x, &y);
  EXPECT_DOUBLE_EQ(x, 10.5);
  EXPECT_DOUBLE_EQ(y, 20.25);
  port.Move(3, -4);
  port.GetPen(&x, &y);
  EXPECT_DOUBLE_EQ(x, 13.5);
  EXPECT_DOUBLE_EQ(y, 16.25);

  port.PushZoom(1.5, 2.0);
  port.MoveTo(10, 5);
  port.Move(3, 3);  // 4.5 device pixels truncate to 4
  port.GetPen(&x, &y);
  // MoveTo puts the pen at device (15, 10). Move adds 4.5 cut to 4 across and 6 down, giving (19,
  // 16), which reads back as 19 / 1.5 and 16 / 2 = 8.
  EXPECT_DOUBLE_EQ(x, (15.0 + 4.0) / 1.5);
  EXPECT_DOUBLE_EQ(y, 8.0);
  port.PopZoom();

  port.MoveTo(1, 1);
  port.AdvancePenX(0.3F);
  const float remainder = port.WidthRemainder();
  // Without a fraction left over, the checks on saving, clearing and restoring it would hold for
  // no reason. The 0.3 is less than a pixel, so the pen itself stays at 1.
  ASSERT_NE(remainder, 0.0F);
  port.SavePen();
  // Passing true drops the fraction, so the value seen after RestorePen can only come from the
  // saved pen.
  port.MoveTo(50, 60, true);
  EXPECT_EQ(port.WidthRemainder(), 0.0F);
  port.RestorePen();
  port.GetPen(&x, &y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
  EXPECT_EQ(port.WidthRemainder(), remainder);
  // Only x changes here. The printer test below moves to another line with the same false and
  // expects the fraction to be gone.
  port.MoveTo(2, 1, false);
  EXPECT_EQ(port.WidthRemainder(), remainder) << "kept on the same line without a printer";
}

TEST_F(PortTextTest, TextAtThePenAdvancesIt) {
  struct Case {
    const char* name;
    int32_t charset;
    const char* call;
  };
  // Mac text is expected in a W call because it is converted to UTF-16 before it is drawn; Windows
  // text goes out in its own bytes.
  const Case kCases[] = {
      {"UTF-16", kUnicodeCharset, "TextOutW"},
      {"Windows", kWindowsCharset, "TextOutA"},
      {"Mac", kMacCharset, "TextOutW"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const w32::HDC dc = NewSurface(kWidth, 40);
    VGraphicsPort port(dc);
    port.PushOrigin(7, 3);
    port.MoveTo(5, 20);
    const std::u16string shown = u"Pen \xC4";  // A-diaeresis is 0x80 in the Mac set
    const std::string win = "Pen \xC4";
    const std::string mac = "Pen \x80";
    GdiCallCapture capture;
    if (c.charset == kUnicodeCharset) port.DrawChars(shown.data(), 5, c.charset);
    if (c.charset == kWindowsCharset) port.DrawChars(win.data(), 5, c.charset);
    if (c.charset == kMacCharset) port.DrawChars(mac.data(), 5, c.charset);
    const auto outs = capture.Calls(c.call);
    ASSERT_EQ(outs.size(), 1U);
    EXPECT_EQ(LoggedText(outs[0]), shown);
    const auto moves = capture.Calls("MoveToEx");
    ASSERT_FALSE(moves.empty());
    // The origin (7, 3) plus the pen (5, 20) gives the device point (12, 23). It is also the last
    // move logged, so the advance shows in GetPen and not in a further MoveToEx.
    EXPECT_EQ(moves.back().args[1], 12);
    EXPECT_EQ(moves.back().args[2], 23);
    double x = 0;
    double y = 0;
    port.GetPen(&x, &y);
    const int32_t advance = ExtentW(dc, shown);
    // GetPen answers in port coordinates, so the origin's 7 is not part of the expected value.
    EXPECT_DOUBLE_EQ(x, 5.0 + advance);
    EXPECT_DOUBLE_EQ(y, 20.0);
    const w32::TEXTMETRICA tm = MetricsOn(dc);
    const RECT ink = InkBox(dc, RECT{0, 0, kWidth, 40});
    ASSERT_TRUE(HasInk(ink));
    // The pen's y is the baseline: ink may reach one ascent above 23 and one descent below it, and
    // across it stays within the advance.
    EXPECT_GE(ink.left, 12);
    EXPECT_LE(ink.right, 12 + advance);
    EXPECT_GE(ink.top, 23 - tm.tmAscent);
    EXPECT_LE(ink.bottom, 23 + tm.tmDescent);
  }
}

// ---------------------------------------------------------------------------
// One line in a box

TEST_F(PortTextTest, TruncatedTextEndsInAnEllipsis) {
  w32::hooks::FontFace dots;
  dots.name = "Narrow Dots";
  // Makes the ellipsis narrow enough for the limit of 4 used below, so that this face has to fall
  // back to three periods.
  dots.ellipsisUnits = 4;
  w32::hooks::AddFontFace(dots);
  const std::u16string text = u"Truncated text";
  struct Case {
    const char* name;
    int32_t kind;
    int32_t widthOverText;
    bool narrowDots;
  };
  const Case kCases[] = {
      {"one pixel wider than the text", 7, 1, false},
      {"exactly as wide", 7, 0, false},
      {"narrower", 7, -9, false},
      {"narrower, measured from the width cache", 5, -9, false},
      {"far narrower", 7, -60, false},
      {"a face whose ellipsis is a dot wide", 7, -9, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UseSystemKind(c.kind);
    VGraphicsPort port(dc_);
    if (c.narrowDots) {
      VUniStr255 face = Uni(u"Narrow Dots");
      port.SetFontName(face);
    }
    // Selects the port's font in the context; without it the helpers would measure with whatever
    // font was there before.
    port.UpdateFont(VGraphicsPort::kFontMetrics);
    const w32::HDC dc = port.GetDC();
    const int32_t width = ExtentW(dc, text) + c.widthOverText;
    std::u16string ellipsis = u"\x2026";
    // States the expected choice: an ellipsis character at most 4 wide gives way to three periods.
    if (ExtentW(dc, ellipsis) <= 4) ellipsis = u"...";
    int32_t fit = 0;
    w32::SIZE size;
    // Finds how many characters fit beside the ellipsis, by taking its width off the box first. In
    // the far narrower case there may be room for none.
    w32::GetTextExtentExPointW(dc, text.data(), static_cast<int32_t>(text.size()),
                               width - ExtentW(dc, ellipsis), &fit, nullptr, &size);
    VUniStr255 s = Uni(text);
    GdiCallCapture capture;
    port.DrawTextInBox(s, 0, 0, 10, 10, width, 30, true);
    const auto texts = TextsOf(capture.Calls("TextOutW"));
    // Only a box wider than the text shows it whole. At exactly the same width, where
    // widthOverText is 0, the ellipsis is expected already.
    if (c.widthOverText > 0) {
      EXPECT_EQ(texts, std::vector<std::u16string>{text});
      continue;
    }
    // Keeps the table honest: the made-up face must take the periods and the other faces the
    // single character.
    EXPECT_EQ(ellipsis == u"...", c.narrowDots);
    std::vector<std::u16string> expected;
    // The shortened text and the ellipsis are two separate calls; when nothing fits, the ellipsis
    // is drawn alone.
    if (fit > 0) expected.push_back(text.substr(0, static_cast<size_t>(fit)));
    expected.push_back(ellipsis);
    EXPECT_EQ(texts, expected);
  }
}

TEST_F(PortTextTest, LineIsPlacedByItsAlignment) {
  const std::u16string text = u"Hi there";
  VGraphicsPort port(dc_);
  port.PushOrigin(3, 4);
  port.UpdateFont(VGraphicsPort::kFontMetrics);
  const w32::TEXTMETRICA tm = MetricsOn(port.GetDC());
  // The baseline lies an ascent plus the external leading under the line's top, while the line
  // height used for placing leaves the leading out.
  const int32_t ascent = tm.tmAscent + tm.tmExternalLeading;
  const int32_t lineHeight = tm.tmHeight;
  const int32_t textWidth = ExtentW(port.GetDC(), text);
  constexpr int32_t kLeft = 20;
  constexpr int32_t kTop = 10;
  // Both box sizes are odd, so that the halving in the centred cases can have a half pixel to
  // round down.
  constexpr int32_t kBoxWidth = 101;
  constexpr int32_t kBoxHeight = 41;
  struct Case {
    int32_t hAlign;
    int32_t vAlign;
    int32_t x;
    int32_t lineTop;
  };
  // For a text 40 wide this is 20 + (61 >> 1) + 3 = 53, where 3 is the origin's x.
  const int32_t centreX = kLeft + ((kBoxWidth - textWidth) >> 1) + 3;
  // One pixel below the exact centre.
  const int32_t centreTop = kTop + ((kBoxHeight - lineHeight) >> 1) + 4 + 1;
  // Horizontally 0 is left, 2 right, and 1 and 3 both centre; vertically 0 is top, 2 bottom, and 1
  // and 3 both centre. Left-aligned text starts one pixel inside the box, while right-aligned text
  // ends exactly on the edge.
  const Case kCases[] = {
      {0, 0, kLeft + 3 + 1, kTop + 4},
      {2, 0, kLeft + kBoxWidth + 3 - textWidth, kTop + 4},
      {1, 0, centreX, kTop + 4},
      {3, 0, centreX, kTop + 4},
      {0, 2, kLeft + 3 + 1, kTop + kBoxHeight + 4 - lineHeight},
      {0, 1, kLeft + 3 + 1, centreTop},
      {0, 3, kLeft + 3 + 1, centreTop},
      {2, 2, kLeft + kBoxWidth + 3 - textWidth, kTop + kBoxHeight + 4 - lineHeight},
  };
  VUniStr255 s = Uni(text);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.hAlign) + ", " + std::to_string(c.vAlign));
    GdiCallCapture capture;
    port.DrawTextInBox(s, c.hAlign, c.vAlign, kLeft, kTop, kBoxWidth, kBoxHeight, true);
    const auto moves = capture.Calls("MoveToEx");
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves[0].args[1], c.x);
    // The move goes to the baseline, so the ascent is added to the expected line top.
    EXPECT_EQ(moves[0].args[2], c.lineTop + ascent);
  }
}

// A scaled port lays the box out on the device: the box and the font's
// measures are scaled, the text is placed from them.
TEST_F(PortTextTest, ScaledBoxesAreLaidOutOnTheDevice) {
  ProbePort port(dc_);
  port.SetPortScale(2.0, 3.0);
  // Both measures come back in port units, which is why the check below multiplies them by the
  // vertical scale of 3.
  const int16_t ascent = port.GetFontAscent();
  const int16_t lineHeight = port.GetLineHeight();
  VUniStr255 s = Uni(u"Hi");
  {
    GdiCallCapture capture;
    port.DrawTextInBox(s, 0, 2, 10, 5, 60, 20, true);
    const auto moves = capture.Calls("MoveToEx");
    ASSERT_EQ(moves.size(), 1U);
    // The one-pixel inset of left-aligned text is not scaled: 10 * 2 + 1 = 21.
    EXPECT_EQ(moves[0].args[1], 10 * 2 + 1);
    // The box bottom is at 15 + 60 = 75 on the device; the line's top lies one scaled line height
    // above it and the baseline a scaled ascent below that top.
    EXPECT_EQ(moves[0].args[2], 5 * 3 + 20 * 3 - lineHeight * 3 + ascent * 3);
  }
  VWinStr255 block = Win("Block");
  GdiCallCapture capture;
  port.DrawTextBlock(block, 0, 0, VRectShape(10, 10, 100, 40));
  const auto blocks = capture.Calls("DrawTextExA");
  ASSERT_EQ(blocks.size(), 1U);
  // Inset by the scale: left and right by 2, the bottom by 3.
  EXPECT_EQ(blocks[0].args[2], 20 + 2);
  // The top is scaled but not inset, 10 * 3 = 30, so text in the block starts at the very top of
  // the rectangle.
  EXPECT_EQ(blocks[0].args[3], 30);
  EXPECT_EQ(blocks[0].args[4], 20 + 200 - 2);
  // The rectangle ends at 30 + 120 = 150 and the inset of one port unit takes 3 device pixels off,
  // leaving 147.
  EXPECT_EQ(blocks[0].args[5], 30 + 120 - 3);
}

TEST_F(PortTextTest, EmptyBoxesDrawNothing) {
  VGraphicsPort port(dc_);
  VUniStr255 text = Uni(u"Nothing");
  VUniStr255 empty;
  GdiCallCapture capture;
  // The four calls cover a zero width, a zero height, a negative width and an empty string, with
  // the last argument both true (one line) and false (wrapped).
  port.DrawTextInBox(text, 0, 0, 10, 10, 0, 20, true);
  port.DrawTextInBox(text, 0, 0, 10, 10, 50, 0, false);
  port.DrawTextInBox(text, 0, 0, 10, 10, -5, 20, false);
  port.DrawTextInBox(empty, 0, 0, 10, 10, 50, 20, false);
  // Asks for calls of every name: the port must return before it so much as moves the pen in the
  // context.
  EXPECT_TRUE(capture.Calls().empty());
}

// ---------------------------------------------------------------------------
// Wrapped lines

// Seven words, two to a line: the lines hold every word once, in order,
// each as many as fit. Subtracting the width of the candidate that did not
// fit would put the last three words on one clipped line.
TEST_F(PortTextTest, WrappedLinesHoldEveryWord) {
  VGraphicsPort port(dc_);
  port.UpdateFont(VGraphicsPort::kFontMetrics);
  const w32::HDC dc = port.GetDC();
  const std::string text = "wwww wwww wwww wwww wwww wwww wwww";
  // The trailing space is part of the width, because a wrapped line keeps the space that follows
  // its last word.
  const int32_t width = ExtentA(dc, "wwww wwww ");
  const int32_t lineHeight = port.GetLineHeight();
  VUniStr255 s = Uni(Widen(text));
  GdiCallCapture capture;
  port.DrawTextInBox(s, 0, 0, 10, 10, width, 140, false);
  const auto outs = capture.Calls("ExtTextOutA");
  // Seven words at two a line make three full lines and one word alone.
  const std::vector<std::u16string> expected = {u"wwww wwww ", u"wwww wwww ", u"wwww wwww ",
                                                u"wwww"};
  EXPECT_EQ(TextsOf(outs), expected);
  for (size_t i = 1; i < outs.size(); ++i) {
    EXPECT_EQ(outs[i].args[2] - outs[i - 1].args[2], lineHeight) << "baselines a line apart";
  }
}

// Any paragraph in any box: each line is as long as fits, a word wider
// than the box stands alone, and nothing is lost.
TEST_F(PortTextTest, WrappingTable) {
  struct Case {
    const char* text;
    int32_t width;
  };
  const Case kCases[] = {
      {"The quick brown fox jumps over the lazy dog", 60},
      {"The quick brown fox jumps over the lazy dog", 100},
      {"a extraordinarilylongword b c", 40},
      {"extraordinarilylongword", 30},
      {"lead extraordinarilylongword", 30},
      {"one  two   three", 25},
      {"ends with a space ", 35},
      {"R&D costs", 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    VGraphicsPort port(dc_);
    const w32::HDC dc = port.GetDC();
    VUniStr255 s = Uni(Widen(c.text));
    GdiCallCapture capture;
    port.DrawTextInBox(s, 0, 0, 0, 0, c.width, 150, false);
    const std::vector<std::u16string> lines = TextsOf(capture.Calls("ExtTextOutA"));
    // Joining the lines must give back the very text, so double spaces and a space at the end
    // survive wrapping as well.
    EXPECT_EQ(Narrow(Joined(lines)), c.text);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string line = Narrow(lines[i]);
      const size_t space = line.find(' ');
      // True for a line without a space or with spaces only after its word. In "word " the first
      // space is at 4 and the last other character at 3, so it counts as one word; in "b c" they
      // are at 1 and 2, so it does not.
      const bool oneWord = space == std::string::npos || space >= line.find_last_not_of(' ');
      // A single word may be wider than the box, since it has nowhere to break; lines of several
      // words must fit.
      if (!oneWord) {
        EXPECT_LE(ExtentA(dc, line), c.width) << line;
      }
      if (i + 1 == lines.size()) continue;
      // The next line's first word, with its space, would not have fitted.
      const std::string next = Narrow(lines[i + 1]);
      const size_t nextSpace = next.find(' ');
      // The check below measures a word together with the space after it, so a next line that is
      // one bare word is left out.
      if (nextSpace == std::string::npos) continue;
      // Shows that no line was broken too early: had the next word fitted, it would belong on this
      // line.
      EXPECT_GT(ExtentA(dc, line + next.substr(0, nextSpace + 1)), c.width) << line << "|" << next;
    }
  }
}

TEST_F(PortTextTest, LongWordIsClippedAtTheBox) {
  VGraphicsPort port(dc_);
  VUniStr255 s = Uni(u"a extraordinarilylongword b c");
  GdiCallCapture capture;
  port.DrawTextInBox(s, 0, 0, 20, 10, 40, 100, false);
  // The long word does not fit after "a ", so it starts a line of its own, and the words after it
  // start afresh on the third.
  const std::vector<std::u16string> expected = {u"a ", u"extraordinarilylongword ", u"b c"};
  EXPECT_EQ(TextsOf(capture.Calls("ExtTextOutA")), expected);
  const RECT ink = InkBox(dc_, Everything());
  ASSERT_TRUE(HasInk(ink));
  EXPECT_GE(ink.left, 20);
  // The box runs from 20 to 60 and InkBox's right side is exclusive, so 60 still means inside.
  EXPECT_LE(ink.right, 60) << Art(dc_, RECT{10, 10, 80, 50});
  EXPECT_TRUE(HasInk(InkBox(dc_, RECT{50, 10, 60, 50}))) << "the long word reaches the edge";
}

TEST_F(PortTextTest, WrappedLinesAreAlignedAndPlaced) {
  const std::string text = "Lines of a paragraph placed in their box by alignment";
  constexpr int32_t kLeft = 8;
  constexpr int32_t kTop = 6;
  constexpr int32_t kBoxWidth = 70;
  constexpr int32_t kBoxHeight = 120;
  struct Case {
    int32_t hAlign;
    int32_t vAlign;
    w32::UINT align;
  };
  const Case kCases[] = {
      {0, 0, w32::TA_BASELINE | w32::TA_LEFT},  {2, 0, w32::TA_BASELINE | w32::TA_RIGHT},
      {1, 0, w32::TA_BASELINE | w32::TA_CENTER}, {0, 2, w32::TA_BASELINE | w32::TA_LEFT},
      {0, 1, w32::TA_BASELINE | w32::TA_LEFT},  {3, 3, w32::TA_BASELINE | w32::TA_CENTER},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.hAlign) + ", " + std::to_string(c.vAlign));
    VGraphicsPort port(dc_);
    port.PushOrigin(2, 1);
    port.UpdateFont(VGraphicsPort::kFontMetrics);
    const w32::HDC dc = port.GetDC();
    const int32_t lineHeight = port.GetLineHeight();
    const int32_t ascent = port.GetFontAscent();
    // The lines are aligned by the context's text alignment, so the x passed is an anchor and not
    // the left edge of the text: 10 for left, 10 + 35 = 45 for centre and 80 for right.
    int32_t anchor = kLeft + 2 + (kBoxWidth >> 1);
    if (c.hAlign == 0) anchor = kLeft + 2;
    if (c.hAlign == 2) anchor = kLeft + 2 + kBoxWidth;
    // Remembered because the port changes the alignment while it draws and has to put it back.
    const w32::UINT before = w32::GetTextAlign(dc);
    VUniStr255 s = Uni(Widen(text));
    GdiCallCapture capture;
    port.DrawTextInBox(s, c.hAlign, c.vAlign, kLeft, kTop, kBoxWidth, kBoxHeight, false);
    const auto aligns = capture.Calls("SetTextAlign");
    ASSERT_FALSE(aligns.empty());
    EXPECT_EQ(aligns[0].args[1], c.align);
    const auto outs = capture.Calls("ExtTextOutA");
    // With a box of more than two lines the whole paragraph is placed as a block; lower boxes
    // follow the rule in LowBoxesPlaceTheFirstLine.
    ASSERT_GE(outs.size(), 3U);
    // The block is as high as its lines, so a bottom-aligned paragraph ends
    // at the bottom and a centred one sits in the middle.
    const int32_t block = lineHeight * static_cast<int32_t>(outs.size());
    // The paragraph has to leave room in the box, or the vertical alignments could not be told
    // apart.
    ASSERT_LT(block, kBoxHeight);
    int32_t top = kTop + 1;
    // With four lines of 16 the block is 64 high: a bottom block starts at 7 + 56 = 63 and a
    // centred one at 7 + 28 = 35.
    if (c.vAlign == 2) top += kBoxHeight - block;
    if (c.vAlign == 1 || c.vAlign == 3) top += (kBoxHeight - block) >> 1;
    EXPECT_EQ(outs[0].args[2], top + ascent);
    // Checking the first and the last baseline also fixes the height of the block between them.
    EXPECT_EQ(outs.back().args[2], top + block - lineHeight + ascent);
    for (const GdiCallEntry& out : outs) {
      EXPECT_EQ(out.args[1], anchor);
      EXPECT_EQ(out.args[3], w32::ETO_CLIPPED);
      // Clipped to the box from the first line down.
      EXPECT_EQ(out.args[4], kLeft + 2);
      EXPECT_EQ(out.args[5], top);
      EXPECT_EQ(out.args[6], kLeft + 2 + kBoxWidth);
      // The clip's bottom stays at the box's own, 6 + 1 + 120 = 127, whatever the vertical
      // alignment.
      EXPECT_EQ(out.args[7], kTop + 1 + kBoxHeight);
    }
    EXPECT_EQ(w32::GetTextAlign(dc), before);
    EXPECT_EQ(w32::GetBkMode(dc), w32::TRANSPARENT) << "the port's text mode";
  }
}

// In a box of two lines or less the first line is placed as a single line
// would be; the rest follows below it, clipped.
TEST_F(PortTextTest, LowBoxesPlaceTheFirstLine) {
  const std::string text = "wwww wwww wwww";
  struct Case {
    int32_t vAlign;
    int32_t lines;
  };
  const Case kCases[] = {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.vAlign) + ", " + std::to_string(c.lines));
    VGraphicsPort port(dc_);
    const int32_t lineHeight = port.GetLineHeight();
    const int32_t ascent = port.GetFontAscent();
    // A box exactly one line high leaves nothing to distribute, so in those cases every alignment
    // starts at 5.
    const int32_t height = c.lines * lineHeight;
    int32_t top = 5;
    // Only the first line is counted here, not the block. With lines of 16 in a box of two, bottom
    // alignment gives 5 + 32 - 16 = 21.
    if (c.vAlign == 2) top += height - lineHeight;
    if (c.vAlign == 1) top += (height - lineHeight) >> 1;
    VUniStr255 s = Uni(Widen(text));
    GdiCallCapture capture;
    port.DrawTextInBox(s, 0, c.vAlign, 5, 5, ExtentA(port.GetDC(), "wwww "), height, false);
    const auto outs = capture.Calls("ExtTextOutA");
    // The box is one word wide, so there are three lines, and those below the box are still sent
    // and left to the clip.
    ASSERT_EQ(outs.size(), 3U);
    EXPECT_EQ(outs[0].args[2], top + ascent);
    EXPECT_EQ(outs[2].args[2], top + 2 * lineHeight + ascent);
  }
}

// A Mac text longer than the 128 characters converted on the stack keeps
// all of its characters, on one line and wrapped.
TEST_F(PortTextTest, LongMacTextKeepsEveryCharacter) {
  std::string mac;
  std::u16string uni;
  std::string win;
  for (int32_t i = 0; i < 200; ++i) {
    // A space after every six characters gives the wrapped case places to break, and the accented
    // letter sits in the middle of each word.
    const bool space = i % 7 == 6;
    const bool accented = i % 7 == 3;
    // The accented letter is 0x8A in the Mac set but 0xE4 in UTF-16 and in the Windows set, so
    // bytes passed on without conversion would show up as a difference.
    mac.push_back(space ? ' ' : accented ? '\x8A' : static_cast<char>('a' + i % 26));
    uni.push_back(space ? u' ' : accented ? u'\xE4' : static_cast<char16_t>(u'a' + i % 26));
    win.push_back(space ? ' ' : accented ? '\xE4' : static_cast<char>('a' + i % 26));
  }
  VMacStr255 text;
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(mac.data()), 0, 200, kMacCharset);
  // Makes sure that the string itself holds all 200 characters, so that a loss found later comes
  // from drawing.
  ASSERT_EQ(text.GetLength(), 200);
  VGraphicsPort port(dc_);
  {
    GdiCallCapture capture;
    // The box is far wider than the text, so no ellipsis can shorten it and the whole text has to
    // come in one call.
    port.DrawTextInBox(text, 0, 0, 0, 0, 30000, 30, true);
    EXPECT_EQ(TextsOf(capture.Calls("TextOutW")), std::vector<std::u16string>{uni});
  }
  {
    GdiCallCapture capture;
    // Wrapped lines leave as 8-bit calls, so here the text is converted on to the Windows set as
    // well; the log gives it back as UTF-16.
    port.DrawTextInBox(text, 0, 0, 0, 0, 120, 150, false);
    std::u16string drawn;
    for (const std::u16string& line : TextsOf(capture.Calls("ExtTextOutA"))) drawn += line;
    EXPECT_EQ(drawn, uni);
    EXPECT_EQ(drawn.size(), 200U);
  }
}

// ---------------------------------------------------------------------------
// Text blocks

TEST_F(PortTextTest, TextBlockIsPlacedInTheInsetRectangle) {
  const std::string text = "First line\r\nSecond line";
  constexpr int32_t kLeft = 10;
  constexpr int32_t kTop = 10;
  constexpr int32_t kBoxWidth = 200;
  constexpr int32_t kBoxHeight = 80;
  struct Case {
    int32_t hAlign;
    int32_t vAlign;
    w32::UINT alignFlag;
  };
  // The vertical value 7 is none of the known alignments and is expected to act like top.
  const Case kCases[] = {{0, 0, w32::DT_LEFT}, {1, 1, w32::DT_CENTER}, {2, 2, w32::DT_RIGHT},
                         {0, 7, w32::DT_LEFT}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.hAlign) + ", " + std::to_string(c.vAlign));
    const w32::HDC dc = NewSurface(kWidth, 120);
    VGraphicsPort port(dc);
    port.UpdateFont(VGraphicsPort::kFontMetrics);
    const int32_t lineHeight = MetricsOn(dc).tmHeight;
    // The bottom is inset by one pixel, 10 + 80 - 1 = 89, and the sides likewise, but the top is
    // not.
    const int32_t insetBottom = kTop + kBoxHeight - 1;
    int32_t top = kTop;
    // With two lines of 16 a centred block starts at 10 + (79 - 32) / 2 = 33 and a bottom block at
    // 89 - 32 = 57.
    if (c.vAlign == 1) top += (insetBottom - kTop - 2 * lineHeight) / 2;
    if (c.vAlign == 2) top = insetBottom - 2 * lineHeight;
    VWinStr255 s = Win(text);
    GdiCallCapture capture;
    port.DrawTextBlock(s, c.hAlign, c.vAlign, VRectShape(kLeft, kTop, kBoxWidth, kBoxHeight));
    const auto blocks = capture.Calls("DrawTextExA");
    // A centred or bottom block takes two calls, as its height must be known before its top can be
    // chosen. The last one draws, hence back() below.
    ASSERT_EQ(blocks.size(), c.vAlign == 1 || c.vAlign == 2 ? 2U : 1U);
    const GdiCallEntry& drawn = blocks.back();
    EXPECT_EQ(drawn.args[2], kLeft + 1);
    EXPECT_EQ(drawn.args[3], top);
    EXPECT_EQ(drawn.args[4], kLeft + kBoxWidth - 1);
    EXPECT_EQ(drawn.args[5], insetBottom);
    EXPECT_EQ(drawn.args[6], w32::DT_EDITCONTROL | w32::DT_NOPREFIX | c.alignFlag);
    const RECT ink = InkBox(dc, RECT{0, 0, kWidth, 120});
    ASSERT_TRUE(HasInk(ink));
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, insetBottom);
    EXPECT_GE(ink.left, kLeft + 1);
    EXPECT_LE(ink.right, kLeft + kBoxWidth - 1);
    // The bounds above would also accept text placed too high, so a bottom block must have ink in
    // the lower half of its last line.
    if (c.vAlign == 2) {
      EXPECT_GT(ink.bottom, insetBottom - lineHeight / 2) << "the last line sits at the bottom";
    }
  }
}

// The block shows "R&D" as typed, so it is as wide as MeasureTextBlock says.
TEST_F(PortTextTest, AmpersandsAreDrawnAsTyped) {
  VGraphicsPort port(dc_);
  VWinStr255 ampersand = Win("A&B");
  VWinStr255 plain = Win("AB");
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(ampersand, &width, &height);
  EXPECT_EQ(width, ExtentA(port.GetDC(), "A&B"));
  // A surface of its own for the plain text lets both blocks start at the same point, so that
  // their right edges can be compared.
  const w32::HDC other = NewSurface(kWidth, 40);
  VGraphicsPort second(other);
  port.DrawTextBlock(ampersand, 0, 0, VRectShape(0, 0, 100, 30));
  second.DrawTextBlock(plain, 0, 0, VRectShape(0, 0, 100, 30));
  const RECT withAmpersand = InkBox(dc_, RECT{0, 0, 100, 30});
  const RECT without = InkBox(other, RECT{0, 0, 100, 30});
  // Both texts end in the same B, so the space after the glyph cancels out and the edges differ by
  // exactly the ampersand's width. Were it taken as a prefix, the edges would agree.
  EXPECT_EQ(withAmpersand.right - without.right, ExtentA(port.GetDC(), "&"))
      << Art(dc_, RECT{0, 0, 40, 16});
}

TEST_F(PortTextTest, TextBlocksMeasureTheirLines) {
  struct Case {
    const char* text;
    int32_t lines;
    const char* widest;
  };
  // CR LF, a lone LF and a lone CR each end one line, and a break at the very end adds an empty
  // line to the height.
  const Case kCases[] = {
      {"One line", 1, "One line"},
      {"ab\r\nlonger line\r\nmid", 3, "longer line"},
      {"first\nsecond\rthird", 3, "second"},
      {"trailing break\r\n", 2, "trailing break"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    ProbePort port(dc_);
    VWinStr255 s = Win(c.text);
    int32_t width = 0;
    int32_t height = 0;
    port.MeasureTextBlock(s, &width, &height);
    const int32_t lineHeight = MetricsOn(port.GetDC()).tmHeight;
    EXPECT_EQ(width, ExtentA(port.GetDC(), c.widest));
    EXPECT_EQ(height, c.lines * lineHeight);
    port.SetPortScale(2.0, 2.0);
    port.MeasureTextBlock(s, &width, &height);
    // The font grows with the scale, so the extent is taken again from the context after measuring
    // and then brought back to port units.
    EXPECT_EQ(width, ExtentA(port.GetDC(), c.widest) / 2);
    // Each side back by its own factor.
    port.SetPortScale(2.0, 3.0);
    port.MeasureTextBlock(s, &width, &height);
    EXPECT_EQ(width, ExtentA(port.GetDC(), c.widest) / 2);
    // The lines are multiplied before the division, so rounding happens once for the whole block:
    // two lines of 17 give 34 / 3 = 11, not 2 * 5 = 10.
    EXPECT_EQ(height, c.lines * MetricsOn(port.GetDC()).tmHeight / 3);
  }
  VGraphicsPort port(dc_);
  VWinStr255 empty;
  // Starting from -1 shows that the zeros are really written and not just left alone.
  int32_t width = -1;
  int32_t height = -1;
  GdiCallCapture capture;
  port.MeasureTextBlock(empty, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(PortTextTest, TextBlockKeepsTheClip) {
  VGraphicsPort port(dc_);
  // The clip ends at 40, in the middle of the block's 10 to 210, so the text must be cut by it.
  port.SetClipRect(VRectShape(0, 0, 40, 100), false);
  VWinStr255 s = Win("Clipped block of text");
  port.DrawTextBlock(s, 0, 0, VRectShape(10, 10, 200, 40));
  // GetClipRgn copies into an existing region, so an empty one is made for it; it is the test's to
  // delete, or the leak check fails.
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(w32::GetClipRgn(dc_, clip), 1);
  RECT box;
  w32::GetRgnBox(clip, &box);
  EXPECT_EQ(box, (RECT{0, 0, 40, 100}));
  w32::DeleteObject(clip);
  // Pixels outside a clip cannot be read.
  w32::SelectClipRgn(dc_, w32::HRGN());
  const RECT ink = InkBox(dc_, Everything());
  ASSERT_TRUE(HasInk(ink));
  // Together with the region compared above, this shows that the clip held during the drawing and
  // not only after it.
  EXPECT_LE(ink.right, 40);
}

// ---------------------------------------------------------------------------
// Text at an angle

TEST_F(PortTextTest, TurnedTextLiesAlongItsAngle) {
  const std::u16string text = u"Upward";
  struct Case {
    float angle;
    // The ink box relative to the pen, in ascent (a), descent (d) and
    // advance (w) units: left, top, right, bottom.
    int32_t left[3];
    int32_t top[3];
    int32_t right[3];
    int32_t bottom[3];
  };
  // {a, d, w} coefficients.
  const Case kCases[] = {
      {90.0F, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0}},
      {180.0F, {0, 0, -1}, {0, -1, 0}, {0, 0, 0}, {1, 0, 0}},
      {270.0F, {0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    const w32::HDC dc = NewSurface(kWidth, kHeight);
    VGraphicsPort port(dc);
    port.SetTextColorRGB(kRed);
    port.SetTextAngle(c.angle);
    port.MoveTo(120, 80);
    port.UpdateFont(VGraphicsPort::kFontMetrics);
    const w32::TEXTMETRICA tm = MetricsOn(dc);
    const int32_t w = ExtentW(dc, text);
    // Turns a triple of coefficients into pixels from the pen. At 90 degrees the text climbs from
    // (120, 80): the box runs from 120 - ascent to 120 + descent across and from 80 - advance to
    // 80 down.
    const auto at = [&](const int32_t (&k)[3]) {
      return k[0] * tm.tmAscent + k[1] * tm.tmDescent + k[2] * w;
    };
    VUniStr255 s = Uni(text);
    port.DrawText(s);
    const RECT ink = InkBox(dc, Everything());
    ASSERT_TRUE(HasInk(ink));
    EXPECT_GE(ink.left, 120 + at(c.left)) << Art(dc, RECT{90, 30, 160, 130});
    EXPECT_GE(ink.top, 80 + at(c.top)) << Art(dc, RECT{90, 30, 160, 130});
    EXPECT_LE(ink.right, 120 + at(c.right)) << Art(dc, RECT{90, 30, 160, 130});
    EXPECT_LE(ink.bottom, 80 + at(c.bottom)) << Art(dc, RECT{90, 30, 160, 130});
    // Turned a quarter, the text is taller than wide.
    const bool upright = c.angle != 180.0F;
    // Shows that the text was really turned, which the outer bounds alone would not prove.
    EXPECT_EQ(ink.bottom - ink.top > ink.right - ink.left, upright);
    // Only text-coloured pixels on untouched paper.
    for (int32_t y = ink.top; y < ink.bottom; ++y) {
      for (int32_t x = ink.left; x < ink.right; ++x) {
        const w32::COLORREF pixel = w32::GetPixel(dc, x, y);
        // The white background of the text's own bitmap must not reach the surface, nor may any
        // shade between paper and red.
        ASSERT_TRUE(pixel == kPaper || pixel == kRed) << x << ", " << y;
      }
    }
    // The port's colours have to be in force again in the context once the turned text is copied.
    EXPECT_EQ(w32::GetTextColor(dc), kRed);
    EXPECT_EQ(w32::GetBkColor(dc), kWhite);
    double x = 0;
    double y = 0;
    port.GetPen(&x, &y);
    // The pen is expected at (w, ascent), without the starting point (120, 80), so a caller
    // drawing more text after turned text needs a MoveTo of its own.
    EXPECT_DOUBLE_EQ(x, w) << "the end of the unturned text";
    EXPECT_DOUBLE_EQ(y, tm.tmAscent);
  }
}

// 360 goes the whole way through the bitmap and its rotation and lands
// where text drawn straight lands.
TEST_F(PortTextTest, FullTurnDrawsLikeStraightText) {
  const w32::HDC straight = NewSurface(kWidth, 40);
  const w32::HDC turned = NewSurface(kWidth, 40);
  VUniStr255 s = Uni(u"Round trip: 360");
  for (const w32::HDC dc : {straight, turned}) {
    VGraphicsPort port(dc);
    port.SetTextColorRGB(kRed);
    // Set on one surface only; the other port keeps its initial angle and draws directly.
    if (dc == turned) port.SetTextAngle(360.0F);
    port.MoveTo(10, 25);
    port.DrawText(s);
  }
  int32_t differing = 0;
  int32_t ink = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const w32::COLORREF a = w32::GetPixel(straight, x, y);
      differing += a != w32::GetPixel(turned, x, y) ? 1 : 0;
      ink += a == kRed ? 1 : 0;
    }
  }
  // Two blank surfaces would agree as well, so a fair amount of red is required before the
  // difference means anything.
  EXPECT_GT(ink, 40);
  EXPECT_EQ(differing, 0) << Art(straight, RECT{8, 12, 60, 30}) << Art(turned, RECT{8, 12, 60, 30});
}

TEST_F(PortTextTest, TurnedTextWithoutMemoryIsNotDrawn) {
  VGraphicsPort port(dc_);
  VUniStr255 s = Uni(u"Lost");
  port.TextWidth(s);  // the width cache has its pages
  port.SetTextAngle(45.0F);
  port.MoveTo(100, 100);
  // Done ahead of the failing allocation so that selecting the font cannot use up one of the
  // counted blocks.
  port.UpdateFont(VGraphicsPort::kFontMetrics);
  // The first block is the unturned bitmap's, the second the turned one's.
  w32::hooks::FailAllocations(2);
  port.DrawText(s);
  // Lifted before anything else allocates, as the checks and the next test need memory again.
  w32::hooks::Reset();
  EXPECT_FALSE(HasInk(InkBox(dc_, Everything())));
  double x = 0;
  double y = 0;
  port.GetPen(&x, &y);
  // The pen still advances by the width of the text, although not a pixel of it was drawn.
  EXPECT_DOUBLE_EQ(x, ExtentW(dc_, u"Lost"));
}

// ---------------------------------------------------------------------------
// Measured on a printer

// Widths come from the printer, a fraction of a screen pixel each: every
// run is placed to the nearest pixel of the exact sum so far, the fraction
// carried from run to run.
TEST_F(PortTextTest, PrinterWidthsCarryTheirFractionAcrossRuns) {
  // Declared before the port, which is given its address, so it is destroyed after the port.
  TestPrintRecord record;
  ProbePort port(dc_);
  VUniStr255 face = Uni(u"Arial");
  port.SetFontName(face);
  port.SetFontSize(10.0, false);
  port.SetReferenceDevice(&record);
  port.MoveTo(10, 40);
  const std::vector<std::u16string> runs = {u"Wide", u"il", u"mmm ", u"x", u"Quite a run"};
  // exact adds up the true widths in screen pixels and placed the whole pixels handed out. Both
  // run on over all the runs, since each run starts from the fraction the one before it left.
  double exact = 0.0;
  int64_t placed = 0;
  for (const std::u16string& run : runs) {
    SCOPED_TRACE(Narrow(run));
    VUniStr255 s = Uni(run);
    GdiCallCapture capture;
    port.DrawText(s);
    const auto outs = capture.Calls("ExtTextOutW");
    ASSERT_EQ(outs.size(), 1U);
    EXPECT_EQ(LoggedText(outs[0]), run);
    for (const char16_t ch : run) {
      // Here 6.25 printer units make a screen pixel, so a character of 40 units adds 6.4. Summing
      // character by character matches how widths are added for this text.
      exact += ExtentW(record.GetInfoDC(), std::u16string(1, ch)) / 6.25;
    }
    for (const int32_t advance : w32::hooks::LoggedAdvances(outs[0])) placed += advance;
    // Two characters of 6.4 show the rule: the first ends at 6 and the second at 13, the nearest
    // to 12.8, so it is given 7 pixels.
    EXPECT_EQ(placed, static_cast<int64_t>(std::floor(exact + 0.5)));
    // The fraction is what rounding left over and may be negative: 12.8 placed at 13 leaves -0.2.
    // It is kept as a float, so it is compared with a tolerance.
    EXPECT_NEAR(port.WidthRemainder(), exact - static_cast<double>(placed), 1e-3);
    double x = 0;
    double y = 0;
    port.GetPen(&x, &y);
    EXPECT_DOUBLE_EQ(x, 10.0 + static_cast<double>(placed));
  }
  // Windows text goes by the distances the printer gives for the run.
  VWinStr255 win = Win("Win run");
  GdiCallCapture capture;
  // Drawn on the same line without a MoveTo, so the 8-bit run has to take up the fraction left by
  // the UTF-16 runs.
  port.DrawText(win);
  const auto outs = capture.Calls("ExtTextOutA");
  ASSERT_EQ(outs.size(), 1U);
  for (const char ch : std::string("Win run")) {
    exact += ExtentA(record.GetInfoDC(), std::string(1, ch)) / 6.25;
  }
  for (const int32_t advance : w32::hooks::LoggedAdvances(outs[0])) placed += advance;
  EXPECT_EQ(placed, static_cast<int64_t>(std::floor(exact + 0.5)));
  // A new line starts without the fraction.
  port.MoveTo(10, 60, false);
  // The y changes from 40 to 60, so the fraction goes even though false is passed.
  EXPECT_EQ(port.WidthRemainder(), 0.0F);
}

// ---------------------------------------------------------------------------
// Recorded in a metafile

class RecordingPort : public VGraphicsPort {
 public:
  explicit RecordingPort(w32::HDC dc) : VGraphicsPort(dc) {}
  // Sends the port down its recording path while it really draws on a memory bitmap, where the
  // captured calls can be checked.
  bool IsRecording() const override { return true; }
};

// Metafiles of the Windows 95 family hold 8-bit text only.
TEST_F(PortTextTest, RecordedTextIsEightBitOnWindows95) {
  // The accented letter is E9 both in UTF-16 and in the Windows set, so the logged text is the
  // same for the two calls.
  const std::u16string text = u"Caf\xE9";
  struct Case {
    int32_t kind;
    const char* call;
  };
  // Kind 5 is the case limited to 8-bit text; under kind 7 the same characters stay UTF-16.
  const Case kCases[] = {{5, "TextOutA"}, {7, "TextOutW"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    UseSystemKind(c.kind);
    RecordingPort port(dc_);
    port.MoveTo(10, 30);
    GdiCallCapture capture;
    port.DrawChars(text.data(), 4, kUnicodeCharset);
    EXPECT_EQ(TextsOf(capture.Calls(c.call)), std::vector<std::u16string>{text});
  }
}

// Recorded with printer widths, 8-bit text is placed one character at a
// time, each at the start plus the advances before it.
TEST_F(PortTextTest, RecordedPrinterTextIsPlacedCharacterByCharacter) {
  UseSystemKind(5);
  TestPrintRecord record;
  RecordingPort port(dc_);
  port.SetReferenceDevice(&record);
  port.MoveTo(10, 30);
  const std::string text = "Wide text";
  VWinStr255 s = Win(text);
  GdiCallCapture capture;
  port.DrawText(s);
  const auto outs = capture.Calls("TextOutA");
  // The nine characters of the text come as nine calls, in place of one call with an array of
  // distances.
  ASSERT_EQ(outs.size(), text.size());
  const auto moves = capture.Calls("MoveToEx");
  ASSERT_EQ(moves.size(), text.size() + 2) << "the start, each character, the end";
  double exact = 0.0;
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(LoggedText(outs[i]), std::u16string(1, static_cast<char16_t>(text[i])));
    // moves[0] is the start, so character i belongs to move i + 1. The position is rounded from
    // the whole sum: with advances of 6.4 the characters stand at 10, 16 and 23, and rounding
    // errors do not pile up.
    EXPECT_EQ(moves[i + 1].args[1], 10 + static_cast<int64_t>(std::floor(exact + 0.5)));
    EXPECT_EQ(moves[i + 1].args[2], 30);
    // Added after the checks, because a character's place depends only on the advances before it.
    exact += ExtentA(record.GetInfoDC(), std::string(1, text[i])) / 6.25;
  }
  double x = 0;
  double y = 0;
  port.GetPen(&x, &y);
  // The last move and the pen go to the end of the text, rounded the same way as the characters.
  EXPECT_DOUBLE_EQ(x, 10 + std::floor(exact + 0.5));
}

// ---------------------------------------------------------------------------
// A picture for a person to look at

TEST_F(PortTextTest, ShowcaseImage) {
  constexpr int32_t kImageWidth = 420;
  constexpr int32_t kImageHeight = 260;
  const w32::HDC dc = NewSurface(kImageWidth, kImageHeight);
  VGraphicsPort port(dc);
  // The surface is erased in the paper colour, which InkBox needs to tell ink from background;
  // white then becomes the background colour again.
  port.SetBackColorRGB(kPaper);
  port.EraseRect(0, 0, kImageWidth, kImageHeight);
  port.SetBackColorRGB(kWhite);
  VUniStr255 arial = Uni(u"Arial");
  port.SetFontName(arial);
  port.SetFontSize(11.0, false);
  const std::u16string paragraph =
      u"The quick brown fox jumps over the lazy dog while the cat watches from the fence.";
  VUniStr255 text = Uni(paragraph);
  const int32_t hAligns[] = {0, 1, 2};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t left = 10 + i * 135;
    // The frame lies two pixels outside the text box, so its lines stay out of the areas checked
    // at the end and cannot pass for text.
    port.FrameRect(left - 2, 8, 128, 104);
    // The index serves as both alignments: left and top, centre and middle, right and bottom. The
    // boxes start at 10, 145 and 280.
    port.DrawTextInBox(text, hAligns[i], i, left, 10, 124, 100, false);
  }
  port.FrameRect(8, 122, 204, 24);
  port.SetTextColorRGB(kRed);
  port.DrawTextInBox(text, 0, 1, 10, 124, 200, 20, true);
  port.SetTextColorRGB(0);
  VWinStr255 block = Win("A text block with R&D\r\nand a second line, centred");
  port.FrameRect(8, 156, 204, 44);
  port.DrawTextBlock(block, 1, 1, VRectShape(8, 156, 204, 44));
  VUniStr255 up = Uni(u"Rotated 90");
  VUniStr255 slanted = Uni(u"At 30 degrees");
  port.SetTextAngle(90.0F);
  // Turned text does not leave the pen where the next text should start, so each text below is
  // given its own MoveTo.
  port.MoveTo(250, 250);
  port.DrawText(up);
  port.SetTextAngle(30.0F);
  port.SetTextColorRGB(w32::RGB(0, 0, 180));
  port.MoveTo(280, 240);
  port.DrawText(slanted);
  // The angle stays set on the port until changed, so it goes back to 0 before the bold line.
  port.SetTextAngle(0.0F);
  port.SetBold(true);
  port.SetTextColorRGB(0);
  port.MoveTo(280, 140);
  VUniStr255 bold = Uni(u"Bold at the pen");
  port.DrawText(bold);

  // Covers the three paragraphs, the single line and the two turned texts. It asks only for some
  // ink in each; how they look is left to the person viewing the image.
  for (const RECT& area : {RECT{10, 10, 134, 110}, RECT{145, 10, 269, 110},
                           RECT{280, 10, 404, 110}, RECT{10, 124, 210, 144},
                           RECT{236, 150, 256, 250}, RECT{280, 150, 420, 250}}) {
    EXPECT_TRUE(HasInk(InkBox(dc, area))) << area.left << ", " << area.top;
  }
  // Comes last so that HasFailure takes in the checks above.
  w32::WriteTestImage(dc, "VGraphicsPortText.Showcase", HasFailure());
}

}  // namespace

}  // namespace vgraphics_port_text_test
