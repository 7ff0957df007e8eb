// Comparing strings with strings of any set, raw texts and other values.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringTestSupportPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"

namespace vstring_compare_test {

namespace {

using namespace string_test;

// The two bytes stand for one letter, U+00E9, in the two 8-bit sets. Because the bytes differ, a
// comparison of raw bytes would tell them apart where a comparison of characters must not.
constexpr uint8_t kMacEAcute = 0x8E;
constexpr uint8_t kWinEAcute = 0xE9;
constexpr int32_t kCaseBlind = 0;
constexpr int32_t kCaseCounts = 1;

using Maker = std::function<VString*()>;

// The cases hold pointers to these makers rather than to strings, so each case builds fresh
// strings and no text or null state carries over from one case to the next.
const Maker kUniFixed = [] { return new VUniStr255(); };
const Maker kUniHandle = [] { return new VUniHandleString(); };
const Maker kMac = [] { return new VMacStr255(); };
const Maker kWin = [] { return new VWinHandleString(); };

// A text, or the null string for "null".
std::unique_ptr<VString> Text(const Maker& make, std::string_view ascii) {
  // The maker answers a bare new object, and this takes ownership of it at once.
  std::unique_ptr<VString> text(make());
  if (ascii == "null") {
    text->SetNull(true);
    return text;
  }
  PutAscii(*text, ascii);
  return text;
}

// Each row runs one pair both ways of storage and set allow. The rows show that lower case orders
// after upper when case counts, that "@" in the second text matches whatever is left ("ab@" equals
// "abcd"), and that a null string orders before an empty one while two nulls are equal.
TEST(VStringCompare, CompareOrdersThroughTheCollation) {
  struct Case {
    const char* first;
    const Maker* firstMaker;
    const char* second;
    const Maker* secondMaker;
    int32_t flags;
    int32_t expected;
  };
  const Case kCases[] = {
      {"abc", &kUniFixed, "ABC", &kUniHandle, kCaseBlind, 0},
      {"abc", &kUniFixed, "ABC", &kUniHandle, kCaseCounts, 1},
      {"ABC", &kUniFixed, "abc", &kUniFixed, kCaseCounts, -1},
      // Only the low byte of the flags counts.
      {"abc", &kUniFixed, "ABC", &kUniFixed, 0x100, 0},
      {"abc", &kMac, "ABC", &kUniFixed, kCaseBlind, 0},
      {"abc", &kWin, "ABD", &kMac, kCaseBlind, -1},
      {"ab", &kUniFixed, "abc", &kUniFixed, kCaseBlind, -1},
      {"abcd", &kWin, "ab@", &kUniFixed, kCaseBlind, 0},
      {"null", &kUniFixed, "", &kUniFixed, kCaseBlind, -1},
      {"", &kMac, "null", &kUniHandle, kCaseBlind, 1},
      {"null", &kWin, "null", &kMac, kCaseBlind, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.first << " against " << c.second << ", flags "
                                    << c.flags);
    auto first = Text(*c.firstMaker, c.first);
    auto second = Text(*c.secondMaker, c.second);
    EXPECT_EQ(first->Compare(*second, c.flags), c.expected);
  }
  // The same character in the two 8-bit sets is the same character.
  VMacStr255 mac;
  // The second argument names the set of the byte, 0 for Mac and 1 for Windows. Each byte is given
  // in its string's own set, so it is stored unconverted and the strings really hold different
  // bytes.
  mac.AppendChar8(kMacEAcute, 0);
  VWinStr255 win;
  win.AppendChar8(kWinEAcute, 1);
  EXPECT_EQ(mac.Compare(win, kCaseCounts), 0);
  EXPECT_EQ(mac.Compare(win, true), 0);
}

// Raw texts are read in the set they name (-1: this string's own) and
// compared as the second text.
TEST(VStringCompare, RawTextsCompareAsTheSecondText) {
  // The leading 1 is the count, not a character; the text is the single byte after it.
  static const uint8_t kPascalMacE[] = {1, kMacEAcute};
  static const uint8_t kPascalAbc[] = {3, 'A', 'B', 'C'};
  static const char kCMacE[] = {static_cast<char>(kMacEAcute), 0};
  // Counted, unterminated: the character after the count is not read.
  static const char16_t kUniPascal[] = {2, u'a', u'b', u'X'};
  // 300 characters exceed the 254 up to which a zero-terminated text is compared in a fixed
  // string, so these two texts take the path through a handle string.
  const std::string longText(300, 'q');
  const std::u16string longUnits(300, u'q');
  struct Case {
    const char* name;
    const Maker* maker;
    std::u16string text;
    // The raw compare methods differ in their parameters, so each row wraps its own call and the
    // loop needs to know nothing but the string and the expected order.
    std::function<int32_t(VString&)> compare;
    int32_t expected;
  };
  const Case kCases[] = {
      {"Pascal8 case-blind", &kWin, u"abc",
       [](VString& s) { return s.ComparePascal8(kPascalAbc, kOwnCharset, kCaseBlind); }, 0},
      {"Pascal8 exact", &kUniFixed, u"abc",
       [](VString& s) { return s.ComparePascal8(kPascalAbc, kWindowsCharset, kCaseCounts); }, 1},
      {"Pascal8 in the Mac string's own set", &kMac, u"\u00E9",
       [](VString& s) { return s.ComparePascal8(kPascalMacE, kOwnCharset, kCaseCounts); }, 0},
      {"CString in the Mac set", &kUniFixed, u"\u00E9",
       [](VString& s) { return s.CompareCString(kCMacE, kMacCharset, kCaseCounts); }, 0},
      {"CString of 300", &kUniHandle, std::u16string(300, u'Q'),
       [&](VString& s) { return s.CompareCString(longText.c_str(), kOwnCharset, kCaseBlind); }, 0},
      {"UniCString", &kMac, u"abd",
       [](VString& s) { return s.CompareUniCString(u"abc", kCaseBlind); }, 1},
      {"UniCString of 300", &kWin, std::u16string(300, u'q'),
       [&](VString& s) { return s.CompareUniCString(longUnits.c_str(), kCaseCounts); }, 0},
      {"UniPascal reads its count", &kUniFixed, u"AB",
       [](VString& s) { return s.CompareUniPascal(kUniPascal, kCaseBlind); }, 0},
      {"UniPascal wildcard", &kMac, u"abc",
       [](VString& s) {
         // The count of 2 covers "a" and the wildcard, which matches the remaining "bc" of the
         // string, so the result is 0.
         static const char16_t kPrefix[] = {2, u'a', u'@'};
         return s.CompareUniPascal(kPrefix, kCaseBlind);
       },
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VString> text((*c.maker)());
    // The text is given as UTF-16 for each kind of string and converted into the string's own set
    // here, so U+00E9 becomes a single Mac byte in the Mac rows.
    text->SetFromUniChars(c.text.data(), 0, static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(c.compare(*text), c.expected);
  }
}

// A value that shows a fixed text.
class TextShowingValue : public VSingleValue {
 public:
  explicit TextShowingValue(std::u16string text) : text_(std::move(text)) {}
  VValue* Clone() override { return new TextShowingValue(text_); }
  bool IsData() override { return true; }
  // A kind other than text sends VString::Compare past its string cast and on to GetText, which is
  // the path the number rows are meant to exercise.
  VValueKind GetKind() override { return kRealKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return kNotComparable; }
  void GetText(VString& text, VValue*, int32_t) override {
    // The receiving string converts the units into its own set and leaves its null state, even
    // when the text is empty.
    text.SetFromUniChars(text_.data(), 0, static_cast<int32_t>(text_.size()));
  }

 private:
  std::u16string text_;
};

// Against another string the exact flag makes case count; against any
// other value the string compares with the value's text.
TEST(VStringCompare, ValueCompareUsesTheOthersText) {
  VMacStr255 text;
  PutAscii(text, "12.5E3");
  // Calling through the base class picks the overload that takes a value and an exact flag, also
  // in the rows where the other value is a string.
  VValue& value = text;
  struct Case {
    const char* name;
    std::function<VValue*()> other;
    bool exact;
    int32_t expected;
  };
  // The order is that of the texts, not of numbers: "12.5E3" comes before "12.5E30" because it is
  // a prefix of it, and after "12" for the same reason.
  const Case kCases[] = {
      {"a string case-blind", [] { return Text(kUniFixed, "12.5e3").release(); }, false, 0},
      {"a string exact", [] { return Text(kWin, "12.5e3").release(); }, true, -1},
      {"a number showing the same", [] { return new TextShowingValue(u"12.5e3"); }, false, 0},
      {"a number showing more", [] { return new TextShowingValue(u"12.5E30"); }, false, -1},
      {"a number showing less", [] { return new TextShowingValue(u"12"); }, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each row's function hands over ownership, by release() or a bare new, and the value is
    // deleted at the end of its turn.
    std::unique_ptr<VValue> other(c.other());
    EXPECT_EQ(value.Compare(*other, c.exact), c.expected);
  }
}

}  // namespace

}  // namespace vstring_compare_test
