// Text moving into and out of strings across the Mac, Windows and UTF-16
// sets: the isWindows rule, cutting at the capacity, copies out, handles,
// hexadecimal text and HTML.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringTestSupportPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/win32/GlobalMemory.h"

namespace vstring_convert_test {

namespace {

using namespace string_test;

using UnitList = std::vector<uint16_t>;

// One character in each set: e acute is 0xE9 in Windows and 0x8E in Mac;
// the byte 0xE9 read as Mac is E grave, 0xC8 in Windows.
constexpr uint8_t kWinEAcute = 0xE9;
constexpr uint8_t kMacEAcute = 0x8E;
constexpr uint8_t kMacEGrave = 0xE9;
constexpr uint8_t kWinEGrave = 0xC8;
// Small e grave is 0x8F in the Mac set and 0xE8 in UTF-16 (kSmallEGrave); the capacity test uses
// the two as input and expected result.
constexpr uint8_t kMacSmallEGrave = 0x8F;
constexpr char16_t kEAcute = 0x00E9;
constexpr char16_t kEGrave = 0x00C8;
constexpr char16_t kSmallEGrave = 0x00E8;
// No counterpart in either 8-bit set.
constexpr char16_t kCjk = 0x4E2D;
// Output buffers are filled with this mark before a copy, so a place that still holds it was not
// written. The value fits a byte as well as a 16-bit unit, and one constant serves both kinds of
// buffer.
constexpr uint16_t kUntouched = 0xEE;

// The caller owns the string. With no second argument the string starts out empty.
std::unique_ptr<VString> Make(int32_t kind, std::string_view ascii = {}) {
  std::unique_ptr<VString> text(NewStringOfStorageKind(kind));
  PutAscii(*text, ascii);
  return text;
}

// The parentheses matter: UnitList{count, unit} would be a list of two elements instead of count
// copies of unit.
UnitList Repeat(uint16_t unit, size_t count) { return UnitList(count, unit); }

UnitList Concat(std::initializer_list<UnitList> pieces) {
  UnitList all;
  for (const UnitList& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

// --- The set of an 8-bit argument -------------------------------------------

// isWindows -1 is the string's own 8-bit set (Windows for UTF-16 strings),
// 0 the Mac set, anything else the Windows set; every form reads it alike.
TEST(VStringConvert, IsWindowsNamesTheSetOfAnEightBitArgument) {
  // The argument is 0xE9 throughout and only its reading changes. For a Windows string with
  // isWindows 0, the byte is read as Mac E grave and then stored in the string's own set as 0xC8.
  // For a Mac string with isWindows 1, it is read as e acute and stored as 0x8E.
  struct Case {
    int32_t kind;
    int32_t isWindows;
    uint16_t expected;
  };
  const Case kCases[] = {
      {kUniFixedStorage, -1, kEAcute},   {kUniFixedStorage, 0, kEGrave},
      {kUniHandleStorage, 1, kEAcute},   {kUniFixedStorage, 7, kEAcute},
      {kWinFixedStorage, -1, kWinEAcute}, {kWinFixedStorage, 0, kWinEGrave},
      {kWinHandleStorage, 1, kWinEAcute}, {kMacFixedStorage, -1, kMacEGrave},
      {kMacHandleStorage, 0, kMacEGrave}, {kMacFixedStorage, 1, kMacEAcute},
  };
  // The cast is needed because 0xE9 does not fit a signed char, and a braced initializer refuses
  // to narrow it. The array is static so that the lambdas below can use it without capturing it.
  static const char kCText[] = {static_cast<char>(0xE9), 0};
  // A Pascal string starts with its count, here 1, and has no terminator.
  static const uint8_t kPascal[] = {1, 0xE9};
  struct Form {
    const char* name;
    // Tells whether the 'x' put in beforehand must survive: an append keeps it in front, a setter
    // replaces it.
    bool appends;
    std::function<void(VString&, int32_t)> apply;
  };
  const Form kForms[] = {
      {"AppendChar8", true, [](VString& s, int32_t w) { s.AppendChar8(0xE9, w); }},
      {"AppendCString8", true, [](VString& s, int32_t w) { s.AppendCString8(kCText, w); }},
      {"AppendPascal8", true, [](VString& s, int32_t w) { s.AppendPascal8(kPascal, w); }},
      {"SetFromChar8", false, [](VString& s, int32_t w) { s.SetFromChar8(0xE9, w); }},
      {"SetFromCString8", false, [](VString& s, int32_t w) { s.SetFromCString8(kCText, w); }},
      {"SetFromPascal8", false, [](VString& s, int32_t w) { s.SetFromPascal8(kPascal, w); }},
  };
  for (const Form& form : kForms) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << form.name << ", kind " << c.kind << ", isWindows "
                                      << c.isWindows);
      auto text = Make(c.kind, "x");
      form.apply(*text, c.isWindows);
      // Braces build a list of one unit, where parentheses would build c.expected zeros. The
      // parentheses around the two-element list keep its comma from splitting the macro's
      // arguments.
      EXPECT_EQ(Units(*text), form.appends ? (UnitList{'x', c.expected}) : UnitList{c.expected});
    }
  }
}

// A charset code -1 is the string's own set too, and code 2 reads as Windows.
TEST(VStringConvert, CharsetAppendsReadTheNamedSet) {
  struct Case {
    int32_t kind;
    int32_t charset;
    uint16_t expected;
  };
  // The charset names how the byte is read, not how it is stored. In the kUnicodeCharset case,
  // 0xE9 is read as Windows e acute and lands in the Mac string as 0x8E.
  const Case kCases[] = {
      {kMacFixedStorage, kOwnCharset, kMacEGrave},     {kMacFixedStorage, kMacCharset, kMacEGrave},
      {kMacHandleStorage, kWindowsCharset, kMacEAcute}, {kMacFixedStorage, kUnicodeCharset, kMacEAcute},
      {kWinFixedStorage, kOwnCharset, kWinEAcute},     {kWinHandleStorage, kMacCharset, kWinEGrave},
      {kUniFixedStorage, kOwnCharset, kEAcute},        {kUniHandleStorage, kMacCharset, kEGrave},
  };
  static const char kCText[] = {static_cast<char>(0xE9), 0};
  static const uint8_t kPascal[] = {1, 0xE9};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", charset " << c.charset);
    auto text = Make(c.kind);
    // The three forms add to the same string in turn, so one comparison with three equal units
    // covers them all.
    text->AppendCharInCharset(0xE9, c.charset);
    text->AppendCStringInCharset(kCText, c.charset);
    text->AppendPascalInCharset(kPascal, c.charset);
    EXPECT_EQ(Units(*text), Repeat(c.expected, 3));
  }
}

// Short ASCII, longer ASCII and ASCII with another character anywhere read
// into UTF-16 strings as the tables read each byte.
TEST(VStringConvert, EightBitTextReadsIntoUtf16AsEachByteAlone) {
  // The lengths 64 and 65 and the positions 63 and 64 below lie on both sides of a 64-byte
  // boundary, so a conversion that works in blocks is checked at its edge as well as in its
  // remainder.
  std::vector<std::string> texts = {"0", "-12.5", "1E+020", std::string(64, '7'),
                                    std::string(65, '7'), std::string(300, 'x')};
  for (const size_t at : {0, 1, 63, 64}) {
    // Each of these texts is 65 bytes of ASCII with a single byte above 0x7F, placed first,
    // second, last but one or last.
    std::string text(65, 'a');
    text[at] = static_cast<char>(kWinEAcute);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (const bool windows : {false, true}) {
      SCOPED_TRACE(testing::Message() << text.size() << " bytes, windows " << windows);
      // The 'p' stands for the text already present before the append. The setter check further
      // down skips it by starting at begin() + 1.
      UnitList expected = {'p'};
      for (const char byte : text) {
        // Without this cast, a char of 0xE9 would be negative where char is signed, and the table
        // lookup would get the wrong code.
        const auto code = static_cast<uint8_t>(byte);
        expected.push_back(windows ? gTextEncoding->WinCharToUnicode(code)
                                   : gTextEncoding->MacCharToUnicode(code));
      }
      VUniHandleString appended;
      appended.SetFromWinCString("p");
      appended.AppendCString8(text.c_str(), windows ? 1 : 0);
      EXPECT_EQ(Units(appended), expected);
      VUniHandleString set;
      // This form is given a length instead of relying on a terminator, so the same bytes go in by
      // a second route and must give the same units.
      set.SetFromChars8(reinterpret_cast<const uint8_t*>(text.data()), 0,
                        static_cast<int32_t>(text.size()), windows ? kWindowsCharset : kMacCharset);
      EXPECT_EQ(Units(set), UnitList(expected.begin() + 1, expected.end()));
    }
  }
}

TEST(VStringConvert, WithoutTheCharacterTablesEightBitTextReadsAsNothing) {
  // gTextEncoding is global and other tests read through it, so the installed tables are kept here
  // and must be put back before this test ends.
  VTextEncoding* const installed = gTextEncoding;
  gTextEncoding = nullptr;
  VUniStr255 text;
  // The starting text is UTF-16 already and is expected to arrive even with the tables gone; the
  // 8-bit calls after it are the ones that must add or change nothing.
  text.SetFromUniCString(u"old");
  text.AppendCString8("12", 1);
  const UnitList appended = Units(text);
  text.SetFromWinCString("34");
  const UnitList set = Units(text);
  // Results are gathered first and compared only after the tables are back, so nothing in the
  // checks runs without them.
  gTextEncoding = installed;
  EXPECT_EQ(appended, (UnitList{'o', 'l', 'd'}));
  EXPECT_EQ(set, (UnitList{'o', 'l', 'd'})) << "a setter leaves the string";
}

// --- Cutting at the capacity -------------------------------------------------

// Fixed strings cut after conversion, so the cut counts the characters of
// the string's own set; characters the set lacks take no room.
TEST(VStringConvert, FixedStringsCutConvertedText) {
  const std::string windows300(300, static_cast<char>(kWinEAcute));
  const std::string mac10(10, static_cast<char>(kMacEAcute));
  const std::u16string accents = {kEAcute, kSmallEGrave, u'z'};
  // Six units, of which the second has no Windows counterpart. Converting first leaves "abcde",
  // cut to "abcd" in a string of 4. Cutting first would keep 'a', the dropped character, 'b' and
  // 'c', and give only "abc".
  const std::u16string withCjk = {u'a', kCjk, u'b', u'c', u'd', u'e'};
  const std::u16string long1000(1000, kEAcute);
  const std::u16string uni255(255, u'x');
  const std::string ascii255(255, 'x');
  struct Case {
    const char* name;
    std::function<VString*()> make;
    std::string preset;
    // These lambdas refer to the local texts above, so they may run only while this test's locals
    // are alive.
    std::function<void(VString&)> add;
    UnitList expected;
  };
  // The first case holds 10 characters in a capacity of 255, so 245 of the 300 fit. In the Mac
  // case two places are free, which the two accents take, and the 'z' is cut. The u"\x0006" prefix
  // is the count unit of a Pascal string with six characters.
  const Case kCases[] = {
      {"300 Windows characters after 10 in a VUniStr255", [] { return new VUniStr255(); },
       std::string(10, 'a'),
       [&](VString& s) { s.AppendCString8(windows300.c_str(), 1); },
       Concat({Repeat('a', 10), Repeat(kEAcute, 245)})},
      {"UTF-16 into a Mac string of 4 holding 2", [] { return new VMacStr4(); }, "ab",
       [&](VString& s) { s.AppendUniCString(accents.c_str()); },
       {'a', 'b', kMacEAcute, kMacSmallEGrave}},
      {"a dropped character takes no room", [] { return new VWinStr4(); }, "",
       [&](VString& s) { s.AppendUniPascal((u"\x0006" + withCjk).c_str()); },
       {'a', 'b', 'c', 'd'}},
      {"a setter cuts the same", [] { return new VWinStr8(); }, "old",
       [&](VString& s) { s.SetFromMacCString(mac10.c_str()); }, Repeat(kWinEAcute, 8)},
      {"exactly 255 characters fill a VMacStr255", [] { return new VMacStr255(); }, "",
       [&](VString& s) { s.AppendUniCString(uni255.c_str()); }, Repeat('x', 255)},
      {"exactly 255 characters fill a VUniStr255", [] { return new VUniStr255(); }, "",
       [&](VString& s) { s.AppendCString8(ascii255.c_str(), 1); }, Repeat('x', 255)},
      {"a handle string takes all", [] { return new VWinHandleString(); }, "",
       [&](VString& s) { s.AppendUniCString(long1000.c_str()); }, Repeat(kWinEAcute, 1000)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // make() hands back a raw pointer, and ownership is taken here so the string is freed at the
    // end of each case.
    std::unique_ptr<VString> text(c.make());
    PutAscii(*text, c.preset);
    c.add(*text);
    EXPECT_EQ(Units(*text), c.expected);
    // The 0 after the text must be there even when the string is filled to its capacity.
    EXPECT_EQ(UnitAfterText(*text), 0);
  }
}

// --- Copies out ----------------------------------------------------------------

// Hand-written images of the buffers: the count, the characters, the
// terminator and the first byte left alone.
TEST(VStringConvert, CopiesOutWriteCountsCharactersAndTerminators) {
  // No case is expected to write more than four elements, so the tail of the buffer shows any
  // overrun. Several cases pass a limit of 255, far above this size, and rely on the text being
  // short; a longer text there needs a larger buffer.
  constexpr size_t kBuffer = 8;
  // The appended byte is already in the string's own set, so it is stored as 0x8E.
  auto mac = [] { auto s = Make(kMacFixedStorage, "a"); s->AppendChar8(kMacEAcute, 0); return s; };
  auto win = [] { return Make(kWinHandleStorage, "abc"); };
  auto uni = [] {
    auto s = Make(kUniHandleStorage, "a");
    s->AppendUniChar(kEAcute);
    return s;
  };
  // Runs one copy into a freshly marked buffer and returns the whole of it, widened to 16-bit
  // units so that byte and UTF-16 cases share one type of expected image.
  auto bytes = [](const std::function<void(uint8_t*)>& write) {
    std::vector<uint8_t> buffer(kBuffer, kUntouched);
    write(buffer.data());
    return UnitList(buffer.begin(), buffer.end());
  };
  auto units = [](const std::function<void(char16_t*)>& write) {
    std::vector<char16_t> buffer(kBuffer, kUntouched);
    write(buffer.data());
    return UnitList(buffer.begin(), buffer.end());
  };
  // Pads the written part with the mark up to the full buffer: {0} becomes a 0 followed by seven
  // untouched places, and {} means nothing was written at all.
  auto image = [](UnitList written) {
    written.resize(kBuffer, kUntouched);
    return written;
  };
  struct Case {
    const char* name;
    std::function<UnitList()> run;
    UnitList expected;
  };
  // The limits differ by route. For "abc" with a max of 2, a Pascal copy in the string's own set
  // writes the count 2 and then two characters, three elements in all. A converted copy counts the
  // length element within max, so it writes the count 1 and 'a'.
  const Case kCases[] = {
      {"Pascal8 of a Mac string in Windows",
       [&] { return bytes([&](uint8_t* b) { mac()->GetPascal8(b, 255, kWindowsCharset); }); },
       image({2, 'a', kWinEAcute})},
      {"Pascal8 in its own set keeps max",
       [&] { return bytes([&](uint8_t* b) { win()->GetPascal8(b, 2, kOwnCharset); }); },
       image({2, 'a', 'b'})},
      {"Pascal8 converted keeps max - 1",
       [&] { return bytes([&](uint8_t* b) { win()->GetPascal8(b, 2, kMacCharset); }); },
       image({1, 'a'})},
      {"Pascal8 of UTF-16 drops what the set lacks",
       [&] {
         // The string holds four characters here, but the count written must be 3, because it
         // counts what reached the buffer after the drop.
         auto s = uni();
         s->AppendUniChar(kCjk);
         s->AppendUniChar(u'z');
         return bytes([&](uint8_t* b) { s->GetPascal8(b, 255, kMacCharset); });
       },
       image({3, 'a', kMacEAcute, 'z'})},
      {"CString8 of UTF-16 in Mac",
       [&] { return bytes([&](uint8_t* b) { uni()->GetCString8(reinterpret_cast<char*>(b), 3, kMacCharset); }); },
       image({'a', kMacEAcute, 0})},
      {"CString8 cut to size - 1",
       [&] { return bytes([&](uint8_t* b) { win()->GetCString8(reinterpret_cast<char*>(b), 3, kOwnCharset); }); },
       image({'a', 'b', 0})},
      {"CString8 of size 1 is the terminator alone",
       [&] { return bytes([&](uint8_t* b) { win()->GetCString8(reinterpret_cast<char*>(b), 1, kOwnCharset); }); },
       image({0})},
      {"CString8 of size 0 writes nothing",
       [&] { return bytes([&](uint8_t* b) { win()->GetCString8(reinterpret_cast<char*>(b), 0, kOwnCharset); }); },
       image({})},
      {"Chars8 converted fills max",
       [&] { return bytes([&](uint8_t* b) { EXPECT_EQ(uni()->GetChars8(b, 2, kOwnCharset), 2); }); },
       image({'a', kWinEAcute})},
      {"UniPascal of a Mac string",
       [&] { return units([&](char16_t* b) { mac()->GetUniPascal(b, 5); }); },
       image({2, 'a', kEAcute})},
      {"UniPascal converted keeps max - 1",
       [&] { return units([&](char16_t* b) { win()->GetUniPascal(b, 2); }); }, image({1, 'a'})},
      {"UniPascal of UTF-16 keeps max",
       [&] {
         auto s = Make(kUniFixedStorage, "abc");
         return units([&](char16_t* b) { s->GetUniPascal(b, 2); });
       },
       image({2, 'a', 'b'})},
      {"UniCString of a Windows string",
       [&] { return units([&](char16_t* b) { win()->GetUniCString(b, 3); }); },
       image({'a', 'b', 0})},
      {"UniChars of a Mac string",
       [&] { return units([&](char16_t* b) { EXPECT_EQ(mac()->GetUniChars(b, 5), 2); }); },
       image({'a', kEAcute})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The whole buffer is compared, so a stray write past the expected end fails just as a wrong
    // character does.
    EXPECT_EQ(c.run(), c.expected);
  }
}

TEST(VStringConvert, LongCopiesOutStopAtTheirLimits) {
  auto text = Make(kWinHandleStorage, std::string(300, 'x'));
  std::vector<uint8_t> bytes(400, kUntouched);
  // The limit equals the length of the text, so all 300 characters go out. The next byte stays
  // untouched because GetChars8 adds no terminator.
  EXPECT_EQ(text->GetChars8(bytes.data(), 300, kMacCharset), 300);
  EXPECT_EQ(bytes[300], kUntouched);
  std::vector<char16_t> units(400, kUntouched);
  // A Windows string is converted here, so one of the 280 units goes to the count and 279 are left
  // for characters. They fill units 1 to 279, and unit 280 must stay untouched.
  text->GetUniPascal(units.data(), 280);
  EXPECT_EQ(units[0], 279);
  EXPECT_EQ(units[280], kUntouched);
  // The same buffer is written again from its start. The limit of 400 is not reached, so the text
  // fills units 0 to 299 and the terminator follows at 300.
  text->GetUniCString(units.data(), 400);
  EXPECT_EQ(units[299], u'x');
  EXPECT_EQ(units[300], 0);
}

// --- Append, Assign and the null flag ---------------------------------------

TEST(VStringConvert, AppendReadsTheOtherUpToItsFirstZero) {
  // The 0 sits inside the text and nothing ends the array, so it must be passed with its length of
  // 4 and not as a C string.
  const char16_t kWithZero[] = {u'a', u'b', 0, u'c'};
  VUniHandleString other;
  other.SetFromUniChars(kWithZero, 0, 4);
  VMacStr255 text;
  PutAscii(text, "x");
  text.Append(other);
  EXPECT_EQ(Ascii(text), "xab");
}

// Appending a string to itself doubles its text, within the capacity; a
// handle string reads from a copy, since its own handle is locked while
// read.
TEST(VStringConvert, AppendingAStringToItselfDoublesIt) {
  // The fixed string of 4 shows the cut: "abc" and "abc" make six characters, and only "abca"
  // fits.
  struct Case {
    const char* name;
    std::function<VString*()> make;
    std::string expected;
  };
  const Case kCases[] = {
      {"VUniHandleString", [] { return new VUniHandleString(); }, "abcabc"},
      {"VMacHandleString", [] { return new VMacHandleString(); }, "abcabc"},
      {"VWinStr255", [] { return new VWinStr255(); }, "abcabc"},
      {"VUniStr4", [] { return new VUniStr4(); }, "abca"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VString> text(c.make());
    PutAscii(*text, "abc");
    // Source and target are one object, so the first character added takes the place of the 0 that
    // ends the source. Reading on until a 0 while writing would chase the growing text; the
    // expected result needs just the original three characters.
    text->Append(*text);
    EXPECT_EQ(Ascii(*text), c.expected);
    EXPECT_EQ(UnitAfterText(*text), 0);
  }
}

// Setters make the string not null whatever they set; appends do when they
// add characters, since a null string is empty; an empty append changes
// nothing.
TEST(VStringConvert, NullFlagAfterSettersAndAppends) {
  static const uint8_t kEmptyPascal[] = {0};
  struct Case {
    const char* name;
    std::function<void(VString&)> apply;
    // The flag expected after the call. The same empty text clears it through a setter and leaves
    // it set through an append.
    bool null;
    std::string text;
  };
  const Case kCases[] = {
      {"SetFromUniCString empty", [](VString& s) { s.SetFromUniCString(u""); }, false, ""},
      {"SetFromMacPascal empty", [](VString& s) { s.SetFromMacPascal(kEmptyPascal); }, false, ""},
      {"SetFromWinCString", [](VString& s) { s.SetFromWinCString("ab"); }, false, "ab"},
      {"SetFromUniChar", [](VString& s) { s.SetFromUniChar(u'q'); }, false, "q"},
      {"SetFromCString8 of none", [](VString& s) { s.SetFromCString8(nullptr, 1); }, false, ""},
      {"AppendUniChar", [](VString& s) { s.AppendUniChar(u'q'); }, false, "q"},
      {"AppendCString8 empty", [](VString& s) { s.AppendCString8("", 1); }, true, ""},
      {"Append of an empty string",
       [](VString& s) {
         VUniStr4 empty;
         s.Append(empty);
       },
       true, ""},
  };
  // One kind for each character set, with both fixed and handle storage among them.
  for (int32_t kind : {kUniFixedStorage, kMacHandleStorage, kWinFixedStorage}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
      auto text = Make(kind);
      // Each case starts from a null string, so a flag that is clear afterwards was cleared by the
      // call under test.
      text->SetNull(true);
      c.apply(*text);
      EXPECT_EQ(text->IsNull(), c.null);
      EXPECT_EQ(Ascii(*text), c.text);
    }
  }
}

// --- Temporary room --------------------------------------------------------

// Conversions up to about 500 characters run on the stack; longer ones take
// a pointer, and when none can be had a setter leaves the string and an
// append adds nothing.
TEST(VStringConvert, LongConversionsTakeAPointerAndGiveUpWithoutOne) {
  struct Case {
    const char* name;
    std::function<VString*()> make;
    // The longest input that converts without an allocation. One character more must cause exactly
    // one, so these numbers have to change together with the size of the conversion's stack
    // buffers.
    int32_t onStack;
    std::function<void(VString&, int32_t)> set;
    std::function<void(VString&, int32_t)> append;
  };
  // The sources must be longer than the largest count used, which is 1003 + 1, because the lambdas
  // take the first n elements without checking.
  const std::vector<uint8_t> bytes(1100, kWinEAcute);
  const std::u16string codes(1100, kEAcute);
  const Case kCases[] = {
      {"8-bit to UTF-16", [] { return new VUniStr255(); }, 491,
       [&](VString& s, int32_t n) { s.SetFromChars8(bytes.data(), 0, n, kWindowsCharset); },
       [&](VString& s, int32_t n) {
         // The C string form needs a terminator after n bytes, which the longer source does not
         // have there, so the piece is copied into a string of its own.
         std::string text(bytes.begin(), bytes.begin() + n);
         s.AppendCString8(text.c_str(), 1);
       }},
      {"UTF-16 to 8-bit", [] { return new VMacStr255(); }, 501,
       [&](VString& s, int32_t n) { s.SetFromUniChars(codes.data(), 0, n); },
       [&](VString& s, int32_t n) { s.AppendUniCString(codes.substr(0, n).c_str()); }},
      {"8-bit to 8-bit", [] { return new VMacStr255(); }, 1003,
       [&](VString& s, int32_t n) { s.SetFromChars8(bytes.data(), 0, n, kWindowsCharset); },
       [&](VString& s, int32_t n) {
         std::string text(bytes.begin(), bytes.begin() + n);
         s.AppendCString8(text.c_str(), 1);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VString> text(c.make());
    // Attempts are compared with this starting count because making strings and earlier tests may
    // have added to it. The targets are fixed strings, so the attempt counted below belongs to the
    // conversion and not to the growth of the text.
    const uint64_t before = w32::hooks::AllocationAttempts();
    c.set(*text, c.onStack);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), before);
    EXPECT_EQ(text->GetLength(), 255);
    c.set(*text, c.onStack + 1);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), before + 1);

    PutAscii(*text, "keep");
    // From here until Reset, allocations fail. The setter must keep "keep" instead of clearing it
    // first, and the append must not add a part of its text.
    w32::hooks::FailAllocations(1, -1);
    c.set(*text, c.onStack + 1);
    EXPECT_EQ(Ascii(*text), "keep");
    c.append(*text, c.onStack + 1);
    EXPECT_EQ(Ascii(*text), "keep");
    w32::hooks::Reset();
    // The same append now succeeds: "keep" takes 4 places, and 251 converted characters fill the
    // rest up to 255.
    c.append(*text, c.onStack + 1);
    EXPECT_EQ(text->GetLength(), 255);
  }
}

// --- Handles ---------------------------------------------------------------

VMemoryHandle HandleWith(const std::vector<uint8_t>& bytes) {
  // The caller owns the new handle and must dispose of it. An empty list gives a handle of size 0,
  // which the empty-handle case relies on.
  return gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Returns a copy of the contents, so the result stays valid after the handle is unlocked or
// disposed of.
std::vector<uint8_t> HandleBytes(VMemoryHandle handle) {
  std::vector<uint8_t> bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  // The pointer is used only between the lock and the unlock; the bytes are copied out before the
  // handle is released.
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  bytes.assign(data, data + bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

// Only one trailing 0 unit is dropped; the rest is text.
TEST(VStringConvert, SetFromHandleTakesTheTextItHolds) {
  struct Case {
    const char* name;
    int32_t kind;
    // UTF-16 contents are spelled out byte by byte with the low byte first, so 'a', 0 is one unit.
    std::vector<uint8_t> bytes;
    int32_t charset;
    UnitList expected;
  };
  // In the first case eight bytes make the units 'a', 'b', 0, 0. Dropping one 0 leaves three
  // units, the last of them a 0 that counts as text. With kOwnCharset the width follows the
  // string: bytes for a Mac string, 16-bit units for a UTF-16 one.
  const Case kCases[] = {
      {"UTF-16 with two 0 units", kUniFixedStorage, {'a', 0, 'b', 0, 0, 0, 0, 0}, kUnicodeCharset,
       {'a', 'b', 0}},
      {"UTF-16 into a Mac string", kMacHandleStorage, {0xE9, 0, 'b', 0}, kUnicodeCharset,
       {kMacEAcute, 'b'}},
      {"Mac bytes ending in 0", kUniHandleStorage, {'a', kMacEAcute, 0}, kMacCharset,
       {'a', kEAcute}},
      {"Windows bytes without a 0", kMacFixedStorage, {'a', kWinEAcute}, kWindowsCharset,
       {'a', kMacEAcute}},
      {"the own set of a Mac string", kMacFixedStorage, {kMacEAcute, 0}, kOwnCharset,
       {kMacEAcute}},
      {"the own set of a UTF-16 string", kUniFixedStorage, {'z', 0, 0, 0}, kOwnCharset, {'z'}},
      {"an empty handle", kWinFixedStorage, {}, kWindowsCharset, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VMemoryHandle handle = HandleWith(c.bytes);
    auto text = Make(c.kind, "old");
    // The flag is set beforehand so that every case, the empty handle included, must clear it.
    text->SetNull(true);
    text->SetFromHandle(handle, c.charset);
    EXPECT_EQ(Units(*text), c.expected);
    EXPECT_FALSE(text->IsNull());
    // Reading from a handle does not take it over, so the test still has to dispose of it.
    gMemoryManager->DisposeHandle(handle);
  }
  auto text = Make(kUniFixedStorage, "old");
  // A handle of 0 empties the string; it does not leave "old" in place.
  text->SetFromHandle(0, kUnicodeCharset);
  EXPECT_EQ(text->GetLength(), 0);
}

TEST(VStringConvert, CopyToHandleLeavesTheTextAndAskedTerminator) {
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<uint16_t> units;
    int32_t charset;
    bool terminator;
    std::vector<uint8_t> expected;
  };
  // The terminator has the width of the target set: two bytes for UTF-16, one for Mac and Windows.
  // Empty text with a terminator therefore gives a handle of one 0 byte, not an empty handle.
  const Case kCases[] = {
      {"UTF-16 abc with a terminator", kUniFixedStorage, {'a', 'b', 'c'}, kOwnCharset, true,
       {'a', 0, 'b', 0, 'c', 0, 0, 0}},
      {"UTF-16 abc without", kUniHandleStorage, {'a', 'b', 'c'}, kUnicodeCharset, false,
       {'a', 0, 'b', 0, 'c', 0}},
      {"Mac into Windows", kMacFixedStorage, {kMacEAcute}, kWindowsCharset, true,
       {kWinEAcute, 0}},
      {"Windows into UTF-16", kWinHandleStorage, {kWinEAcute, 'x'}, kUnicodeCharset, false,
       {0xE9, 0, 'x', 0}},
      {"UTF-16 into Mac drops what Mac lacks", kUniFixedStorage, {kCjk, 'x'}, kMacCharset, false,
       {'x'}},
      {"empty with a terminator", kWinFixedStorage, {}, kOwnCharset, true, {0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = Make(c.kind);
    for (uint16_t unit : c.units) {
      // The units are written in the string's own set. An 8-bit string takes each as a byte under
      // kOwnCharset, so it is stored without conversion.
      if (text->IsUnicode()) text->AppendUniChar(unit);
      else text->AppendChar8(static_cast<uint8_t>(unit), kOwnCharset);
    }
    // The handle starts with three other bytes, while the expected sizes run from one byte to
    // eight. The copy must therefore both grow and shrink it, and any leftover 9 would show.
    const VMemoryHandle handle = HandleWith({9, 9, 9});
    EXPECT_TRUE(text->CopyToHandle(handle, c.charset, c.terminator));
    EXPECT_EQ(HandleBytes(handle), c.expected);
    gMemoryManager->DisposeHandle(handle);

    // A new handle must hold the same bytes as the one filled by CopyToHandle.
    const VMemoryHandle fresh = text->NewTextHandle(c.charset, c.terminator);
    // ASSERT stops the test here, because the lines below would otherwise read and dispose of a
    // handle of 0.
    ASSERT_NE(fresh, 0u);
    EXPECT_EQ(HandleBytes(fresh), c.expected);
    gMemoryManager->DisposeHandle(fresh);
  }
}

TEST(VStringConvert, CopyToHandleThatCannotGrowLeavesTheHandle) {
  // The text needs 101 bytes with its terminator, far more than the 3 in the handle. It is built
  // before allocations are made to fail, since a handle string needs memory for its own text.
  auto text = Make(kWinHandleStorage, std::string(100, 'x'));
  const VMemoryHandle handle = HandleWith({1, 2, 3});
  // Counted once the text and the handle exist, so an equal count at the end shows that the failed
  // calls left no block behind.
  const size_t live = w32::hooks::LiveBlockCount();
  w32::hooks::FailAllocations(1, -1);
  EXPECT_FALSE(text->CopyToHandle(handle, kOwnCharset, true));
  EXPECT_EQ(HandleBytes(handle), (std::vector<uint8_t>{1, 2, 3}));
  // A new handle that cannot be filled would pass for an empty text.
  EXPECT_EQ(text->NewTextHandle(kOwnCharset, true), 0u);
  w32::hooks::Reset();
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
  gMemoryManager->DisposeHandle(handle);
}

// --- Hexadecimal text --------------------------------------------------------

TEST(VStringConvert, SetFromHexBytesWritesUpperCasePairs) {
  // 171 is 0xAB, so it must come out as the letters AB, and the 0 byte must keep both of its
  // digits as 00.
  const uint8_t kBytes[] = {0, 171, 0x5F};
  for (int32_t kind : {kUniFixedStorage, kMacHandleStorage, kWinFixedStorage}) {
    SCOPED_TRACE(kind);
    auto text = Make(kind, "old");
    text->SetNull(true);
    text->SetFromHexBytes(kBytes, 2);
    EXPECT_EQ(Ascii(*text), "00AB");
    EXPECT_FALSE(text->IsNull());
    // The second call replaces the "00AB" of the first; it does not add to it.
    text->SetFromHexBytes(kBytes, 3);
    EXPECT_EQ(Ascii(*text), "00AB5F");
  }
  // Long runs go in pieces.
  const std::vector<uint8_t> many(300, 0xC3);
  // 300 bytes make 600 characters, more than a fixed string of 255 could hold, so this part uses a
  // handle string.
  VWinHandleString text;
  text.SetFromHexBytes(many.data(), 300);
  EXPECT_EQ(Ascii(text), [] {
    std::string pairs;
    for (int i = 0; i < 300; ++i) pairs += "C3";
    return pairs;
  }());
}

// Pairs of either case give bytes, at most as many as the buffer holds; a
// last unpaired digit is left over; anything else is refused before a byte
// is written.
TEST(VStringConvert, GetHexBytesReadsPairsWithinTheBuffer) {
  struct Case {
    const char* name;
    int32_t kind;
    std::string text;
    int32_t size;
    // The number of bytes written, or -1 when the text is refused.
    int32_t answer;
    std::vector<uint8_t> expected;
  };
  // "12345" gives 0x12 and 0x34 and leaves the 5. "0g12" fails on its first pair, and the good
  // pair after it is not written either. The single "1" must not be paired with the terminator
  // behind it, so the answer is 0 and not -1.
  const Case kCases[] = {
      {"lower case", kMacFixedStorage, "00ab", 4, 2, {0x00, 0xAB, 0xEE, 0xEE}},
      {"upper case in UTF-16", kUniHandleStorage, "FF7e", 4, 2, {0xFF, 0x7E, 0xEE, 0xEE}},
      {"odd length", kWinFixedStorage, "12345", 4, 2, {0x12, 0x34, 0xEE, 0xEE}},
      {"short buffer", kWinHandleStorage, "a1b2c3", 2, 2, {0xA1, 0xB2, 0xEE, 0xEE}},
      {"not a digit", kMacHandleStorage, "0g12", 4, -1, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"a terminator is no digit", kWinFixedStorage, "1", 4, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"no room", kUniFixedStorage, "1234", 0, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = Make(c.kind, c.text);
    // The buffer has four bytes even when the size passed is 2 or 0, so a write beyond the stated
    // size lands in marked bytes and is caught.
    std::vector<uint8_t> buffer(4, 0xEE);
    EXPECT_EQ(text->GetHexBytes(buffer.data(), c.size), c.answer);
    EXPECT_EQ(buffer, c.expected);
  }
}

// --- HTML --------------------------------------------------------------------

std::string HtmlOf(VString& text) {
  // The stream is given the address of this variable and puts its handle there. The inner block
  // closes and destroys the stream before the contents are read, and this function then disposes
  // of the handle.
  VMemoryHandle handle = 0;
  {
    VHandleStream stream(&handle);
    stream.OpenForWriting();
    // A failed write is reported but does not end the helper, so the caller still compares
    // whatever was written.
    EXPECT_EQ(text.WriteHtmlEncoded(stream), kStreamOK);
    stream.CloseWriting(true);
  }
  const std::vector<uint8_t> bytes = HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return std::string(bytes.begin(), bytes.end());
}

TEST(VStringConvert, WriteHtmlEncodedEncodesEachCharacter) {
  struct Case {
    const char* name;
    int32_t kind;
    // Every kind gets its text as UTF-16 and converts it when it is set. The e acute is 0x8E in
    // the Mac string and 0xE9 in the Windows one, yet both must give &eacute;, so the encoding has
    // to go by character and not by stored byte.
    std::u16string text;
    std::string expected;
  };
  // The numbers are decimal code points: U+1F600 is 128512 and a tab is 9. Each lone half becomes
  // 65533, which is U+FFFD, the replacement character. In that literal the 'z' also ends the
  // hexadecimal escape before it, as it is no hexadecimal digit.
  const Case kCases[] = {
      {"UTF-16", kUniFixedStorage, u"a<\u00E9", "a&lt;&eacute;"},
      {"Mac", kMacHandleStorage, u"a<\u00E9", "a&lt;&eacute;"},
      {"Windows", kWinFixedStorage, u"a<\u00E9", "a&lt;&eacute;"},
      {"a carriage return and a tab", kWinHandleStorage, u"a\rb\t", "a<br>b&#9;"},
      {"a surrogate pair is one character", kUniHandleStorage, u"x\U0001F600y",
       "x&#128512;y"},
      {"a half alone is no character", kUniFixedStorage, u"\xD83Dz\xDE00",
       "&#65533;z&#65533;"},
      {"empty", kUniFixedStorage, u"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = Make(c.kind);
    // The length counts 16-bit units, so the surrogate pair contributes two of the four units in
    // its text.
    text->SetFromUniChars(c.text.data(), 0, static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(HtmlOf(*text), c.expected);
  }
}

}  // namespace

}  // namespace vstring_convert_test
