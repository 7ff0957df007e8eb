#include <string>
#include <vector>

#include "platform/tbport/MacCharset.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"
#include "platform/win32/CodePage.h"

namespace tbport {

namespace text_edit_charset_test {
namespace {

using testing::FontProbe;
using testing::kApplicationFace;
using testing::kDefaultSize;
using testing::TextEditFixture;

// Mac bytes and the Windows bytes they stand for. Each Mac byte read as code
// page 1252 is a different, wider glyph (Ž, Õ, Ð), so measuring or drawing
// the bytes as they are shows up.
const std::string kMacCafe = "caf\x8E";         // café
const std::string kWindowsCafe = "caf\xE9";
const std::string kMacQuote = "it\xD5s \xD0 ok";  // it’s – ok
const std::string kWindowsQuote = "it\x92s \x96 ok";

/// The double-byte code page for the life of a scope, off again however the
/// scope ends.
class DoubleByteScope {
 public:
  DoubleByteScope() { w32::hooks::SetDoubleByteCodePage(true); }
  ~DoubleByteScope() { w32::hooks::SetDoubleByteCodePage(false); }
  DoubleByteScope(const DoubleByteScope&) = delete;
  DoubleByteScope& operator=(const DoubleByteScope&) = delete;
};

class TextEditCharsetTest : public TextEditFixture {
 protected:
  /// A record whose destination is `width` wide at (10, 10).
  ToolboxTextEdit Wide(bool styled, int32_t width = 220) {
    return Make(styled, {10, 10, 110, static_cast<int16_t>(10 + width)});
  }
  /// GDI's own drawing of the bytes in the records' font at (x, y).
  void Reference(const std::string& bytes, int32_t x, int32_t y) {
    const w32::HGDIOBJ previous = w32::SelectObject(dc_, font_.Font());
    w32::SetBkMode(dc_, w32::TRANSPARENT);
    w32::TextOutA(dc_, x, y, bytes.data(), static_cast<int32_t>(bytes.size()));
    w32::SelectObject(dc_, previous);
  }

  FontProbe font_{kApplicationFace, kDefaultSize};
  int32_t h_ = font_.LineHeight();
};

TEST_F(TextEditCharsetTest, MacTextMeasuresAndDrawsAsItsWindowsGlyphs) {
  // Without these the test would pass with the bytes drawn as they are.
  ASSERT_NE(font_.Extent(kMacCafe), font_.Extent(kWindowsCafe));
  ASSERT_NE(font_.Extent(kMacQuote), font_.Extent(kWindowsQuote));
  struct Case {
    const char* what;
    bool styled;
    std::string mac;
    std::string windows;
  };
  const Case kCases[] = {
      {"plain, a letter", false, kMacCafe, kWindowsCafe},
      {"styled, a letter", true, kMacCafe, kWindowsCafe},
      {"plain, punctuation", false, kMacQuote, kWindowsQuote},
      {"styled, punctuation", true, kMacQuote, kWindowsQuote},
  };
  const int32_t below = 60;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    const ToolboxTextEdit record = Wide(c.styled);
    ASSERT_TRUE(Set(record, c.mac));
    const auto n = static_cast<int32_t>(c.mac.size());
    EXPECT_EQ(GetPoint(record, n).h, 10 + font_.Extent(c.windows));
    for (int32_t i = 1; i < n; ++i)
      EXPECT_EQ(GetPoint(record, i).h, 10 + font_.Extent(c.windows.substr(0, i))) << "offset " << i;
    // The offset at a point follows the same widths: just left of the
    // last glyph's middle is before it, just right is after it.
    const int32_t lastLeft = 10 + font_.Extent(c.windows.substr(0, n - 1));
    const int32_t lastRight = 10 + font_.Extent(c.windows);
    const int32_t middle = (lastLeft + lastRight) / 2;
    EXPECT_EQ(GetOffset(record, {20, static_cast<int16_t>(middle - 1)}), n - 1);
    EXPECT_EQ(GetOffset(record, {20, static_cast<int16_t>(middle + 2)}), n);

    Update(record, {10, 10, 110, 230});
    Reference(c.windows, 10, 10 + below);
    EXPECT_EQ(Pixels({0, 10, kWidth, 10 + h_}), Pixels({0, 10 + below, kWidth, 10 + below + h_}));
    // The text keeps its Mac bytes.
    EXPECT_EQ(Text(record), c.mac);
    Drop(record);
  }
}

TEST_F(TextEditCharsetTest, LinesBreakWhereTheWindowsGlyphsEnd) {
  // Three words of high bytes; a line exactly as wide as the first two
  // (in Windows glyphs) holds them, one pixel less holds only the first.
  const std::string mac = "\xD5\xD5 \xD0\xD0 \xD5\xD5";
  const std::string windows = "\x92\x92 \x96\x96 \x92\x92";
  const int32_t twoWords = font_.Extent(windows.substr(0, 5));
  // The bytes as they are would not fit two words into that width.
  ASSERT_GT(font_.Extent(mac.substr(0, 5)), twoWords);
  struct Case {
    const char* what;
    int32_t width;
    std::vector<int16_t> starts;
  };
  const Case kCases[] = {
      {"two words fit", twoWords, {0, 6, 8}},
      {"one pixel less: one word", twoWords - 1, {0, 3, 6, 8}},
  };
  for (const bool styled : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (styled ? ", styled" : ", plain"));
      const ToolboxTextEdit record = Wide(styled, c.width);
      ASSERT_TRUE(Set(record, mac));
      EXPECT_EQ(Starts(record), c.starts);
      Drop(record);
    }
  }
}

TEST_F(TextEditCharsetTest, DoubleByteTextGoesAsItIs) {
  // 'a', a two-byte character, 'b'. Its bytes paired as Mac bytes would be
  // other glyphs of other widths.
  const std::string text = "a\x82\xA0" "b";
  const std::string paired{'a', static_cast<char>(MacToWindowsByte(0x82)),
                           static_cast<char>(MacToWindowsByte(0xA0)), 'b'};
  ASSERT_NE(font_.Extent(text), font_.Extent(paired));
  const DoubleByteScope doubleByte;
  const int32_t below = 60;
  const ToolboxTextEdit record = Wide(false);
  ASSERT_TRUE(Set(record, text));
  const int32_t before = 10 + font_.Extent("a");
  const int32_t after = 10 + font_.Extent(text.substr(0, 3));
  EXPECT_EQ(GetPoint(record, 1).h, before);
  EXPECT_EQ(GetPoint(record, 3).h, after);
  EXPECT_EQ(GetPoint(record, 4).h, 10 + font_.Extent(text));
  // The character is one: no point inside it answers the offset between
  // its bytes.
  for (int32_t x = before; x < after; ++x) {
    const int16_t offset = GetOffset(record, {20, static_cast<int16_t>(x)});
    EXPECT_TRUE(offset == 1 || offset == 3) << "x " << x << " gave " << offset;
  }
  Update(record, {10, 10, 110, 230});
  Reference(text, 10, 10 + below);
  EXPECT_EQ(Pixels({0, 10, kWidth, 10 + h_}), Pixels({0, 10 + below, kWidth, 10 + below + h_}));
}

}  // namespace

}  // namespace text_edit_charset_test
}  // namespace tbport
