/*
 * Tests the conversion of text between Mac and Windows byte sets and UTF-16, together with the
 * case and class tables that the same object loads from resource files. Most tests load a
 * VTextEncoding from whichever resource file is current, then compare its member conversions with
 * expected bytes or codes, while the free functions WinToMacText and MacToWinText take no object
 * and follow the global gTextEncoding. Small helpers run a whole buffer through one direction and
 * check that the input was used up. State shared between tests is the global encoding, the current
 * resource file and the locale defaults, so scope objects and TearDown methods must put each back.
 * Several tests load one object twice from different files, relying on the rule that a table once
 * loaded stays.
 */
#include "foundation/text/VTextEncoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/text/VTextEncodingTestSupportPrivate.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Locale.h"

namespace {

using text_test::CurrentResFile;
using text_test::FourCharCode;
using text_test::GlobalEncodingScope;
using text_test::ReadResource;
using text_test::ResourceImage;
using text_test::ScratchResFile;
using text_test::TableImage;
using ::testing::HasSubstr;

// Resource types of the tables. "macu" and "winu" lead from bytes to UTF-16 codes, "umac" and
// "uwin" lead back. The "lwr" and "upr" pairs map case: the type ending in n serves variant false,
// the one ending in a serves variant true. "uset" holds the class sets.
constexpr uint32_t kMacu = FourCharCode("macu");
constexpr uint32_t kUmac = FourCharCode("umac");
constexpr uint32_t kWinu = FourCharCode("winu");
constexpr uint32_t kUwin = FourCharCode("uwin");
constexpr uint32_t kLwrn = FourCharCode("lwrn");
constexpr uint32_t kLwra = FourCharCode("lwra");
constexpr uint32_t kUprn = FourCharCode("uprn");
constexpr uint32_t kUpra = FourCharCode("upra");
constexpr uint32_t kUset = FourCharCode("uset");

constexpr int32_t kRussian = 1049;
constexpr int32_t kJapanese = 1041;
// Conversion tables are looked up by script code, which LanguageScriptCode gives as 8 for 1049.
// Case tables are looked up by the language id itself, so the two kinds of id must not be mixed
// when a test builds resources.
constexpr int16_t kCyrillicCode = 8;
// LoadTables returns 0 only when nothing is missing. kTableMissing still leaves the tables found
// so far in the object, and many tests here depend on that.
constexpr int32_t kLoaded = 0;

// Loads the code-8 conversion tables of the fixture file; the case and class
// tables are not there, so the load stops at "lwrn".
void LoadCyrillicConversions(VTextEncoding& encoding) {
  // The fixture file is current only until this function returns, so a second load by the caller
  // reads the product file again. A failed ASSERT leaves just this helper, not the test that
  // called it.
  CurrentResFile fixtures(SHEETPACK_ENCODING_FIXTURES);
  ASSERT_TRUE(fixtures.IsOpen());
  ASSERT_EQ(encoding.LoadTables(kRussian), VTextEncoding::kTableMissing);
}

std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// Direct conversion of a whole buffer with room for all of it.
std::vector<uint8_t> Direct(bool fromWindows, const std::vector<uint8_t>& input) {
  // The output is as long as the input and is returned whole, so this helper fits only conversions
  // that give one byte for each byte.
  std::vector<uint8_t> output(input.size());
  const uint8_t* source = input.data();
  uint8_t* destination = output.data();
  const auto count = static_cast<int32_t>(input.size());
  const bool all = fromWindows
                       ? WinToMacText(source, destination, output.data() + output.size(), count)
                       : MacToWinText(source, destination, output.data() + output.size(), count);
  EXPECT_TRUE(all);
  EXPECT_EQ(source, input.data() + input.size());
  return output;
}

// The result depends on the global encoding in force at the time of the call, so tests that need
// another language set a GlobalEncodingScope first.
uint8_t DirectByte(bool fromWindows, uint8_t byte) { return Direct(fromWindows, {byte})[0]; }

std::u16string ToUnicode(VTextEncoding& encoding, bool fromWindows,
                         const std::vector<uint8_t>& input) {
  // One unit more than the input needs, so a full output can never be what ends the conversion,
  // and empty input still has a valid buffer.
  std::u16string output(input.size() + 1, u'\0');
  const uint8_t* source = input.data();
  char16_t* destination = output.data();
  const auto count = static_cast<int32_t>(input.size());
  char16_t* end = output.data() + output.size();
  EXPECT_TRUE(fromWindows ? encoding.WinToUnicode(source, destination, end, count)
                          : encoding.MacToUnicode(source, destination, end, count));
  EXPECT_EQ(source, input.data() + input.size());
  // Cut to what was written. Bytes without a character are dropped, so the result can be shorter
  // than the input, and callers compare that length too.
  output.resize(static_cast<size_t>(destination - output.data()));
  return output;
}

std::vector<uint8_t> FromUnicode(VTextEncoding& encoding, bool toWindows,
                                 const std::u16string& input) {
  // Up to two bytes for each code, as the Japanese tables need, and one to spare so the output
  // never fills.
  std::vector<uint8_t> output(input.size() * 2 + 1);
  const char16_t* source = input.data();
  uint8_t* destination = output.data();
  const auto count = static_cast<int32_t>(input.size());
  uint8_t* end = output.data() + output.size();
  EXPECT_TRUE(toWindows ? encoding.UnicodeToWin(source, destination, end, count)
                        : encoding.UnicodeToMac(source, destination, end, count));
  EXPECT_EQ(source, input.data() + input.size());
  output.resize(static_cast<size_t>(destination - output.data()));
  return output;
}

// The tables of the plug-in's resource file, loaded by the test environment
// for language 1033.

TEST(VTextEncodingProductTables, DirectConversionAgreesWithTheRouteThroughUnicode) {
  VTextEncoding& encoding = *gTextEncoding;
  // Each byte is taken through both routes. Mac byte 173, for example, decodes to 0x20AC, which
  // encodes to Windows byte 128, and the direct conversion of 173 must give 128 as well.
  for (int32_t byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto b = static_cast<uint8_t>(byte);
    const std::u16string fromMac = ToUnicode(encoding, false, {b});
    const std::u16string fromWindows = ToUnicode(encoding, true, {b});
    // An ASSERT, because the comparisons below need exactly one code to work on.
    ASSERT_EQ(fromMac.size(), 1u) << "every Mac byte has a character";
    ASSERT_EQ(fromWindows.size(), 1u) << "every Windows byte has a character";
    EXPECT_EQ(FromUnicode(encoding, true, fromMac), std::vector<uint8_t>{DirectByte(false, b)});
    EXPECT_EQ(FromUnicode(encoding, false, fromWindows),
              std::vector<uint8_t>{DirectByte(true, b)});
    // The way back to the same set must return the starting byte, so no two bytes of a set may
    // share a code.
    EXPECT_EQ(FromUnicode(encoding, false, fromMac), std::vector<uint8_t>{b});
    EXPECT_EQ(FromUnicode(encoding, true, fromWindows), std::vector<uint8_t>{b});
    if (byte < 128) {
      EXPECT_EQ(fromMac, std::u16string(1, static_cast<char16_t>(byte)));
      EXPECT_EQ(fromWindows, std::u16string(1, static_cast<char16_t>(byte)));
      EXPECT_EQ(DirectByte(true, b), b);
      EXPECT_EQ(DirectByte(false, b), b);
    }
  }
}

TEST(VTextEncodingProductTables, KnownCharactersOfBothSets) {
  // Each row is one character in three forms, and the loop checks all six ways between them. A
  // wrong entry in a single table therefore fails only the checks that use it, which points to the
  // table at fault.
  struct Case {
    uint8_t mac;
    uint8_t windows;
    char16_t code;
  } const kCases[] = {
      {173, 128, 0x20AC},  // euro sign
      {0x8E, 0xE9, 0x00E9},  // e acute
      {0xDB, 0xA4, 0x00A4},  // currency sign: Mac Roman's euro byte
      {0xB0, 0x81, 0x0081},  // a byte code page 1252 leaves undefined
      {0xD9, 0x9F, 0x0178},  // Y diaeresis
  };
  VTextEncoding& encoding = *gTextEncoding;
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.code));
    EXPECT_EQ(encoding.MacCharToUnicode(c.mac), c.code);
    EXPECT_EQ(encoding.WinCharToUnicode(c.windows), c.code);
    EXPECT_EQ(FromUnicode(encoding, false, std::u16string(1, c.code)),
              std::vector<uint8_t>{c.mac});
    EXPECT_EQ(FromUnicode(encoding, true, std::u16string(1, c.code)),
              std::vector<uint8_t>{c.windows});
    EXPECT_EQ(DirectByte(true, c.windows), c.mac);
    EXPECT_EQ(DirectByte(false, c.mac), c.windows);
  }
}

// The texts put ASCII runs at the start, in the middle and at the end, next to single and
// neighbouring high bytes. The last one holds a zero byte, which a counted conversion must treat
// as data and not as the end.
TEST(VTextEncodingProductTables, AsciiRunsAroundOtherCharactersConvertAsEachByteAlone) {
  const std::vector<uint8_t> kTexts[] = {
      {},
      {'a', 'b', 'c'},
      {0xE9},
      {0xE9, 'x', 0x80},
      {'1', '2', 0x80, 0x8E, '.', '5', 0xD9},
      {'=', 'R', '[', '-', '1', ']', 'C', 0x7F, 0x00, 0xFF},
  };
  VTextEncoding& encoding = *gTextEncoding;
  for (const std::vector<uint8_t>& text : kTexts) {
    SCOPED_TRACE(text.size());
    for (bool windows : {false, true}) {
      // Built one byte at a time with the single-character calls, so the buffer conversion is
      // measured against a route that knows nothing of runs.
      std::u16string expected;
      for (uint8_t byte : text) {
        expected += windows ? encoding.WinCharToUnicode(byte) : encoding.MacCharToUnicode(byte);
      }
      EXPECT_EQ(ToUnicode(encoding, windows, text), expected);
    }
  }
  // Without tables ASCII still converts, and nothing else does.
  VTextEncoding bare;
  // The byte without a table entry is skipped and conversion goes on behind it, so the b still
  // arrives.
  EXPECT_EQ(ToUnicode(bare, true, {'a', 0xE9, 'b'}), u"ab");
  EXPECT_EQ(ToUnicode(bare, false, {0x8E, 'c'}), u"c");
}

TEST(VTextEncodingProductTables, CaseMappingIsSimpleAndBothVariantsAgree) {
  struct Case {
    char16_t lower;
    char16_t upper;
  } const kCases[] = {
      {u'a', u'A'},       {0x00E9, 0x00C9},  // e acute
      {0x00FF, 0x0178},  // y diaeresis: the capital lies outside Latin-1
      {0x0101, 0x0100},  // Latin Extended-A
      {0x03C3, 0x03A3},  // sigma
      {0x0436, 0x0416},  // zhe
      {0x0451, 0x0401},  // io
      {u'5', u'5'},      {0x00DF, 0x00DF},  // sharp s keeps its case: its capital is two letters
  };
  VTextEncoding& encoding = *gTextEncoding;
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.lower));
    for (bool variant : {false, true}) {
      // The mapping works in place, so the code is set afresh before each direction. Characters
      // without case, such as the digit 5, must come back unchanged both ways.
      char16_t code = c.lower;
      encoding.ToUpperChar(code, variant);
      EXPECT_EQ(code, c.upper);
      code = c.upper;
      encoding.ToLowerChar(code, variant);
      EXPECT_EQ(code, c.lower);
    }
  }

  std::u16string text = u"stra\u00DFe \u00E9t\u00E9 \u0436";
  // Sharp s stays as it is because the text is changed in place and cannot grow.
  EXPECT_TRUE(encoding.ToUpper(text.data(), static_cast<int32_t>(text.size()), false));
  EXPECT_EQ(text, u"STRA\u00DFE \u00C9T\u00C9 \u0416");
  // The count covers s, t, r and a only. The sharp s at index 4 and the capitals after it must
  // stay as the first call left them.
  EXPECT_TRUE(encoding.ToLower(text.data(), 4, true));
  EXPECT_EQ(text, u"stra\u00DFE \u00C9T\u00C9 \u0416") << "only the count given changes";
}

TEST(VTextEncodingProductTables, ClassSets) {
  // Each code belongs to at most one of the first four sets. A combining mark such as 0x0301
  // counts as part of a word but not as a letter, and the no-break space 0x00A0 counts as a space.
  struct Case {
    char16_t code;
    bool letter;
    bool digit;
    bool wordPart;
    bool space;
  } const kCases[] = {
      {u'a', true, false, false, false},     {u'Z', true, false, false, false},
      {0x00E9, true, false, false, false},   {0x0416, true, false, false, false},
      {u'5', false, true, false, false},     {0x0660, false, true, false, false},
      {u'_', false, false, true, false},     {0x0301, false, false, true, false},
      {u' ', false, false, false, true},     {u'\t', false, false, false, true},
      {0x00A0, false, false, false, true},   {u'+', false, false, false, false},
      {0, false, false, false, false},       {0xFFFF, false, false, false, false},
  };
  VTextEncoding& encoding = *gTextEncoding;
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.code));
    EXPECT_EQ(encoding.InClassSet0(c.code), c.letter);
    EXPECT_EQ(encoding.InClassSet1(c.code), c.digit);
    EXPECT_EQ(encoding.InClassSet2(c.code), c.wordPart);
    EXPECT_EQ(encoding.InClassSet3(c.code), c.space);
    // Sets 4 to 7 contain every code tried, even 0 and 0xFFFF. An object with no tables also
    // answers true for set 4, so code that asks these sets must not read the answer as a sign that
    // a table was loaded.
    EXPECT_TRUE(encoding.InClassSet4(c.code));
    EXPECT_TRUE(encoding.InClassSet5(c.code));
    EXPECT_TRUE(encoding.InClassSet6(c.code));
    EXPECT_TRUE(encoding.InClassSet7(c.code));
  }
}

// The built-in western table.

TEST(VTextEncodingDirect, WesternTableIsABijectionWhoseHalvesAreInverse) {
  // The second round runs with no global object at all: the direct conversions must work from the
  // built-in table before start-up has created one.
  for (VTextEncoding* global : {gTextEncoding, static_cast<VTextEncoding*>(nullptr)}) {
    SCOPED_TRACE(global ? "language 1033" : "before the global object exists");
    GlobalEncodingScope scope(global);
    const std::vector<uint8_t> bytes = AllBytes();
    for (bool fromWindows : {true, false}) {
      const std::vector<uint8_t> converted = Direct(fromWindows, bytes);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 128, converted.begin()));
      // Sorting the upper half and finding exactly 128 to 255 proves that no byte is produced
      // twice and none is left out.
      std::vector<uint8_t> sorted(converted.begin() + 128, converted.end());
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, std::vector<uint8_t>(bytes.begin() + 128, bytes.end()));
      // Converting back must restore all 256 bytes, so text that passes through both directions
      // loses nothing.
      EXPECT_EQ(Direct(!fromWindows, converted), bytes);
    }
    EXPECT_EQ(DirectByte(true, 128), 173);
    EXPECT_EQ(DirectByte(false, 173), 128);
  }
}

TEST(VTextEncodingDirect, LanguageChoosesCopyOrTable) {
  // Byte 128 tells the routes apart: a plain copy leaves it at 128, the western table turns it
  // into 173.
  struct Case {
    int32_t language;
    uint8_t macForWindows128;
  } const kCases[] = {
      {1028, 128}, {1041, 128}, {1042, 128}, {2052, 128},
      {1031, 173}, {1036, 173}, {2070, 173}, {3082, 173},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.language);
    VTextEncoding encoding;
    // The result is not checked, since the question is only which route the language selects, not
    // whether its tables were found.
    encoding.LoadTables(c.language);
    GlobalEncodingScope scope(&encoding);
    EXPECT_EQ(DirectByte(true, 128), c.macForWindows128);
    EXPECT_EQ(DirectByte(false, c.macForWindows128), 128);
  }
}

TEST(VTextEncodingDirect, OutputThatFillsStopsBothPositionsTogether) {
  // Four bytes of input meet room for two. Byte 0x41 comes second because it converts to itself in
  // all three languages, while the first byte differs: 173 for 1033 but 128 for 1041.
  const uint8_t input[] = {0x80, 0x41, 0xE9, 0x42};
  // One language for each route: 1033 uses the western table, 1041 copies, and Russian goes
  // through UTF-16.
  for (int32_t language : {1033, 1041, kRussian}) {
    SCOPED_TRACE(language);
    VTextEncoding encoding;
    // Must come before the load below, which then adds the remaining tables and keeps these.
    if (language == kRussian) LoadCyrillicConversions(encoding);
    encoding.LoadTables(language);
    GlobalEncodingScope scope(&encoding);
    uint8_t output[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const uint8_t* source = input;
    uint8_t* destination = output;
    EXPECT_FALSE(WinToMacText(source, destination, output + 2, 4));
    // Source and destination both stand behind the second byte, so a caller can go on from there
    // with a new buffer and lose or repeat nothing.
    EXPECT_EQ(source, input + 2);
    EXPECT_EQ(destination, output + 2);
    EXPECT_EQ(output[1], 0x41);
    EXPECT_EQ(output[2], 0xEE) << "nothing written past the end";
  }
}

// Language selection.

TEST(VTextEncodingLanguage, ScriptCodes) {
  // A language id keeps the primary language in its low ten bits and the sublanguage above them,
  // and both can matter. 4100 and 3076 share primary language 4 yet give 2 and 3, and 3098 and
  // 2074 share 0x1A yet give 8 and 9. A result of -1 means that the id has no code of its own.
  struct Case {
    int32_t language;
    int32_t code;
  } const kCases[] = {
      {1033, 0}, {20490, 0}, {1041, 1}, {4100, 2}, {3076, 3}, {2066, 4}, {16385, 5},
      {1037, 6}, {1032, 7},  {1049, 8}, {3098, 8}, {2074, 9}, {1060, 10}, {1080, 11},
      {1065, 12}, {1048, 13}, {1054, 14}, {1066, 15}, {1055, 16}, {7175, -1}, {0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(LanguageScriptCode(c.language), c.code);
  }
}

// Fixture for tests that replace the locale defaults. These hold for the whole process, so without
// the reset a later test would run in the wrong language.
class VTextEncodingLocaleTest : public ::testing::Test {
 protected:
  void TearDown() override { w32::hooks::ResetLocales(); }
};

TEST_F(VTextEncodingLocaleTest, CurrentLanguageResolvesTheDefaults) {
  w32::hooks::SetUserDefaultLCID(0x10407);  // German, phone-book order
  w32::hooks::SetSystemDefaultLCID(1036);
  // With an empty file current every load fails, which shows that the language is settled even
  // when no table is found.
  ScratchResFile empty({});
  ASSERT_TRUE(empty.IsOpen());

  VTextEncoding fresh;
  EXPECT_EQ(fresh.CurrentLanguage(), 1031) << "not chosen means the user's, low 16 bits";

  struct Case {
    int32_t language;
    int32_t current;
  } const kCases[] = {{0, 1031}, {-1, 1036}, {-2, 1031}, {3082, 3082}};
  // 0 and -2 stand for the user's default, here 1031, and -1 for the system's, here 1036. Any
  // other value, such as 3082, is taken as the language itself.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.language);
    VTextEncoding encoding;
    EXPECT_EQ(encoding.LoadTables(c.language), VTextEncoding::kTableMissing);
    EXPECT_EQ(encoding.CurrentLanguage(), c.current);
  }
}

TEST(VTextEncodingLanguage, SublanguageWithoutACodeTakesThePrimaryLanguagesDefault) {
  // 7175 is 0x1C07, whose low ten bits are 7. With the default sublanguage that becomes 0x0407, or
  // 1031, and the tables of code 0 are loaded.
  VTextEncoding encoding;
  EXPECT_EQ(encoding.LoadTables(7175), kLoaded) << "7175 takes the code of 1031, that is 0";
  EXPECT_EQ(encoding.MacCharToUnicode(173), 0x20AC);
  // Only the table lookup uses the substitute; the object still reports the language it was given.
  EXPECT_EQ(encoding.CurrentLanguage(), 7175);
}

TEST(VTextEncodingLanguage, RussianConvertsThroughUnicodeWithTheCyrillicTables) {
  VTextEncoding encoding;
  // The code-8 conversion tables come from the fixture file and the case and class tables from the
  // product file, so this object needs both loads in this order.
  LoadCyrillicConversions(encoding);
  ASSERT_EQ(encoding.LoadTables(kRussian), kLoaded) << "the rest from the product file";
  GlobalEncodingScope scope(&encoding);

  struct Case {
    uint8_t windows;
    uint8_t mac;
  } const kCases[] = {
      {0xC0, 0x80},  // capital a
      {0xE0, 0xE0},  // small a
      {0xA8, 0xDD},  // capital io
      {0xB9, 0xDC},  // numero sign
      {0x88, 0xFF},  // euro sign
      {0x41, 0x41},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.windows);
    // Windows byte 0xC0 first becomes 0x0410 and then Mac byte 0x80. Both tables of the route have
    // to be loaded, or the byte would be dropped.
    EXPECT_EQ(DirectByte(true, c.windows), c.mac);
    EXPECT_EQ(DirectByte(false, c.mac), c.windows);
  }

  // No "lwrn" 1049 exists: id 0 serves.
  char16_t zhe = 0x0416;
  encoding.ToLowerChar(zhe, false);
  EXPECT_EQ(zhe, 0x0436);
}

TEST(VTextEncodingLanguage, CaseTablesPreferTheLanguageIdAndFallBackToZero) {
  // A case table with one range that starts and ends at the same letter, followed by that letter's
  // replacement. Each table gets a different replacement, so the result shows which one was used.
  const auto lowerAto = [](char16_t replacement) {
    return TableImage().Numbers({1, u'A', u'A', replacement}).Data();
  };
  const auto upperAto = [](char16_t replacement) {
    return TableImage().Numbers({1, u'a', u'a', replacement}).Data();
  };
  VTextEncoding encoding;
  LoadCyrillicConversions(encoding);
  {
    // Covers the ways a lookup can go: both ids present, the language's own table malformed, only
    // id 0 present, and only the language's own present.
    ScratchResFile caseTables({
        {kLwrn, kRussian, lowerAto(u'q')},
        {kLwrn, 0, lowerAto(u'x')},
        {kLwra, kRussian, TableImage().Numbers({5, u'A'}).Data()},  // malformed
        {kLwra, 0, lowerAto(u'r')},
        {kUprn, 0, upperAto(u'Z')},
        {kUpra, kRussian, upperAto(u'Y')},
    });
    ASSERT_TRUE(caseTables.IsOpen());
    // The load fails over the class sets, after the case tables have already been taken.
    EXPECT_EQ(encoding.LoadTables(kRussian), VTextEncoding::kTableMissing) << "no class sets";
  }
  // The product file has case tables too, under id 0. They must not replace the ones above, or A
  // would become a instead of q.
  EXPECT_EQ(encoding.LoadTables(kRussian), kLoaded) << "class sets from the product file";

  struct Case {
    bool upper;
    bool variant;
    char16_t input;
    char16_t expected;
  } const kCases[] = {
      {false, false, u'A', u'q'},  // the language's own
      {false, true, u'A', u'r'},   // its own is malformed: id 0
      {true, false, u'a', u'Z'},   // none of its own: id 0
      {true, true, u'a', u'Y'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.upper ? "upper" : "lower") + (c.variant ? " a" : " n"));
    char16_t code = c.input;
    if (c.upper) encoding.ToUpperChar(code, c.variant);
    else encoding.ToLowerChar(code, c.variant);
    EXPECT_EQ(code, c.expected) << "tables loaded first stay";
  }
}

// Start-up and its fallback.

class VTextEncodingInitTest : public ::testing::Test {
 protected:
  // Deletes the object that InitTextEncoding created. This must happen before scope_ is destroyed,
  // and it does, since TearDown runs ahead of the member destructors. In the other order the
  // delete would hit the test environment's own object.
  void TearDown() override {
    delete gTextEncoding;
    w32::hooks::ResetLocales();
  }
  // Starts each test without a global encoding, as at program start.
  GlobalEncodingScope scope_{nullptr};
};

TEST_F(VTextEncodingInitTest, LanguagesWithTablesNeedNoFallback) {
  // A plain id, an id that borrows the code of 1031, and a locale whose bits above the low 16
  // carry a sort order.
  for (w32::LCID user : {1033u, 7175u, 0x10407u}) {
    SCOPED_TRACE(user);
    w32::hooks::SetUserDefaultLCID(user);
    EXPECT_TRUE(InitTextEncoding());
    ASSERT_NE(gTextEncoding, nullptr);
    EXPECT_EQ(gTextEncoding->CurrentLanguage(), static_cast<int32_t>(user & 0xFFFF));
  }
}

TEST_F(VTextEncodingInitTest, MissingTablesFallBackTo1033) {
  w32::hooks::SetUserDefaultLCID(kRussian);
  // False means that the user's language could not be loaded in full. An object exists all the
  // same and works with the 1033 tables.
  EXPECT_FALSE(InitTextEncoding());
  ASSERT_NE(gTextEncoding, nullptr);
  EXPECT_EQ(gTextEncoding->CurrentLanguage(), 1033);
  EXPECT_EQ(gTextEncoding->MacCharToUnicode(173), 0x20AC);
  EXPECT_EQ(gTextEncoding->WinCharToUnicode(128), 0x20AC);
}

TEST_F(VTextEncodingInitTest, FallbackLoadsOnlyWhatTheFirstAttemptMissed) {
  std::vector<ResourceImage> resources;
  {
    CurrentResFile fixtures(SHEETPACK_ENCODING_FIXTURES);
    ASSERT_TRUE(fixtures.IsOpen());
    // Read while the fixture file is still current; the bytes are kept in the vector and outlive
    // the block.
    resources.push_back({kMacu, kCyrillicCode, ReadResource(kMacu, kCyrillicCode)});
    resources.push_back({kUmac, kCyrillicCode, ReadResource(kUmac, kCyrillicCode)});
  }
  // The Windows tables exist for 1033 alone, the case tables by 1033's id.
  resources.push_back({kWinu, 0, ReadResource(kWinu, 0)});
  resources.push_back({kUwin, 0, ReadResource(kUwin, 0)});
  for (uint32_t type : {kLwrn, kLwra, kUprn, kUpra}) {
    // Data of id 0 stored under id 1033. Russian looks for 1049 and then 0 and finds neither, so
    // only the fallback can pick these up.
    resources.push_back({type, 1033, ReadResource(type, 0)});
  }
  for (int16_t id = 0; id < 4; ++id) resources.push_back({kUset, id, ReadResource(kUset, id)});
  // A resource that could not be read would otherwise look like a missing table and change what
  // the test proves.
  for (const ResourceImage& resource : resources) ASSERT_FALSE(resource.data.empty());

  ScratchResFile partial(resources);
  ASSERT_TRUE(partial.IsOpen());
  w32::hooks::SetUserDefaultLCID(kRussian);
  EXPECT_FALSE(InitTextEncoding());
  ASSERT_NE(gTextEncoding, nullptr);
  // The object ends up mixed: Mac byte 0x80 is Cyrillic from the first attempt, while Windows byte
  // 0x80 is the euro sign from the second.
  EXPECT_EQ(gTextEncoding->MacCharToUnicode(0x80), 0x0410) << "the Cyrillic Mac table stays";
  EXPECT_EQ(gTextEncoding->WinCharToUnicode(0x80), 0x20AC) << "the 1033 Windows table";
  // Capital E acute can only come from the case tables stored under 1033, so the fallback did
  // reach them.
  char16_t code = 0x00E9;
  gTextEncoding->ToUpperChar(code, false);
  EXPECT_EQ(code, 0x00C9);
  EXPECT_TRUE(gTextEncoding->InClassSet0(u'a'));
}

// Bytes and codes below 128.

TEST(VTextEncodingIdentity, BelowOneTwentyEightEveryConversionIsTheIdentity) {
  // Tables that map everything, the ASCII range included, elsewhere.
  TableImage toCodes;
  // Gives every byte a code from 0x0400 up, so byte 0x41 would become 0x0441 if the table were
  // asked.
  toCodes.Number(1);
  for (int32_t byte = 0; byte < 256; ++byte) toCodes.Number(0x0400 + byte);
  TableImage toBytes;
  // Two ranges with two bytes for each code. Codes 0 to 0x7F would all become 0xAA, and 0x0480 to
  // 0x04FF become 0x80 to 0xFF, which matches the other table above 127.
  toBytes.Numbers({1, 2, 0x0000, 0x007F});
  for (int32_t code = 0; code < 128; ++code) toBytes.Bytes({0xAA, 0x00});
  toBytes.Numbers({0x0480, 0x04FF});
  for (int32_t code = 0x80; code < 0x100; ++code) toBytes.Bytes({static_cast<uint8_t>(code), 0});

  VTextEncoding encoding;
  {
    ScratchResFile hostile({
        {kMacu, kCyrillicCode, toCodes.Data()},
        {kUmac, kCyrillicCode, toBytes.Data()},
        {kWinu, kCyrillicCode, toCodes.Data()},
        {kUwin, kCyrillicCode, toBytes.Data()},
    });
    ASSERT_TRUE(hostile.IsOpen());
    EXPECT_EQ(encoding.LoadTables(kRussian), VTextEncoding::kTableMissing);
  }
  // These two checks give the test its meaning: had the tables been rejected, the ASCII results
  // below would be right for the wrong reason.
  ASSERT_EQ(encoding.MacCharToUnicode(0x80), 0x0480) << "the tables are in use";
  ASSERT_EQ(FromUnicode(encoding, true, u"\u0480"), std::vector<uint8_t>{0x80});

  std::vector<uint8_t> ascii(128);
  std::iota(ascii.begin(), ascii.end(), 0);
  std::u16string asciiCodes(128, u'\0');
  std::iota(asciiCodes.begin(), asciiCodes.end(), 0);
  for (bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "Windows" : "Mac");
    EXPECT_EQ(ToUnicode(encoding, windows, ascii), asciiCodes);
    EXPECT_EQ(FromUnicode(encoding, windows, asciiCodes), ascii);
    // Starts at 1 because zero ends the zero-terminated forms. The counted conversions above cover
    // byte 0.
    for (int32_t byte = 1; byte < 128; ++byte) {
      SCOPED_TRACE(byte);
      const auto b = static_cast<uint8_t>(byte);
      const char16_t c = static_cast<char16_t>(byte);
      EXPECT_EQ(windows ? encoding.WinCharToUnicode(b) : encoding.MacCharToUnicode(b), c);

      const uint8_t text[] = {b, 0};
      const uint8_t* source = text;
      // The filler differs from every expected code, so a call that writes nothing is noticed.
      char16_t codes[2] = {0xEEEE, 0xEEEE};
      char16_t* destination = codes;
      // The step calls convert one character and take no end pointer, so the caller must make sure
      // there is room.
      if (windows) encoding.WinToUnicodeStep(source, destination);
      else encoding.MacToUnicodeStep(source, destination);
      EXPECT_EQ(codes[0], c);
      source = text;
      destination = codes;
      // Two units are enough for the character and its terminator; with only one the call would
      // report failure.
      EXPECT_TRUE(windows ? encoding.WinCStringToUnicode(source, destination, codes + 2)
                          : encoding.MacCStringToUnicode(source, destination, codes + 2));
      EXPECT_EQ(codes[0], c);

      const char16_t unicode[] = {c, 0};
      const char16_t* input = unicode;
      uint8_t bytes[2] = {0xEE, 0xEE};
      uint8_t* output = bytes;
      if (windows) encoding.UnicodeToWinStep(input, output);
      else encoding.UnicodeToMacStep(input, output);
      EXPECT_EQ(bytes[0], b);
      input = unicode;
      output = bytes;
      EXPECT_TRUE(windows ? encoding.UnicodeCStringToWin(input, output, bytes + 2)
                          : encoding.UnicodeCStringToMac(input, output, bytes + 2));
      EXPECT_EQ(bytes[0], b);
    }
  }

  // The direct conversions for 1049 use the tables of this object, so the rule for codes below 128
  // has to hold on that route too.
  GlobalEncodingScope scope(&encoding);
  EXPECT_EQ(Direct(true, ascii), ascii) << "through UTF-16 for 1049";
  EXPECT_EQ(Direct(false, ascii), ascii);
}

// Ends of buffers.

TEST(VTextEncodingBufferEnds, ZeroTerminatedOutputFillingAtTheTerminatorFails) {
  VTextEncoding& encoding = *gTextEncoding;
  const uint8_t bytes[] = {'a', 0xE9, 'c', 0};
  const char16_t codes[] = {u'a', 0x00E9, u'c', 0};
  for (int32_t room : {3, 4}) {
    SCOPED_TRACE(room);
    // All three characters fit in either case. With room for 3 the output is full when the
    // terminator is reached, and that alone turns the result to false.
    const bool fits = room > 3;
    for (bool windows : {false, true}) {
      const uint8_t* source = bytes;
      char16_t unicode[4] = {};
      char16_t* destination = unicode;
      EXPECT_EQ(windows ? encoding.WinCStringToUnicode(source, destination, unicode + room)
                        : encoding.MacCStringToUnicode(source, destination, unicode + room),
                fits);
      EXPECT_EQ(source, bytes + 3) << "the terminator is not consumed";
      // The positions are the same on success and failure, so a caller must look at the result to
      // tell the two apart.
      EXPECT_EQ(destination, unicode + 3);

      const char16_t* input = codes;
      uint8_t output[4] = {};
      uint8_t* end = output + room;
      uint8_t* cursor = output;
      EXPECT_EQ(windows ? encoding.UnicodeCStringToWin(input, cursor, end)
                        : encoding.UnicodeCStringToMac(input, cursor, end),
                fits);
      EXPECT_EQ(input, codes + 3);
      EXPECT_EQ(cursor, output + 3);
    }
  }
}

TEST(VTextEncodingBufferEnds, CountedConversionsStopWhenTheOutputFills) {
  VTextEncoding& encoding = *gTextEncoding;
  const uint8_t bytes[] = {'a', 'b', 'c'};
  const uint8_t* source = bytes;
  char16_t unicode[3] = {};
  char16_t* destination = unicode;
  // Three bytes with room for two: the result is false and c is left unread for a further call.
  EXPECT_FALSE(encoding.MacToUnicode(source, destination, unicode + 2, 3));
  EXPECT_EQ(source, bytes + 2);
  EXPECT_EQ(destination, unicode + 2);

  const char16_t codes[] = {u'a', u'b', u'c'};
  const char16_t* input = codes;
  uint8_t output[3] = {};
  uint8_t* cursor = output;
  EXPECT_FALSE(encoding.UnicodeToWin(input, cursor, output + 2, 3));
  EXPECT_EQ(input, codes + 2);
  EXPECT_EQ(cursor, output + 2);
}

// Fixture with the Japanese tables, where a character takes one or two bytes. The load ends with a
// missing table, but the conversion tables are in place by then. The tests use the member
// conversions because the direct ones merely copy for 1041.
class VTextEncodingTwoByteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentResFile fixtures(SHEETPACK_ENCODING_FIXTURES);
    ASSERT_TRUE(fixtures.IsOpen());
    ASSERT_EQ(encoding_.LoadTables(kJapanese), VTextEncoding::kTableMissing);
  }
  VTextEncoding encoding_;
};

TEST_F(VTextEncodingTwoByteTest, DecodesWholeSequencesAndNeverReadsPastTheInput) {
  // In the first row 0x41 gives A, the pair 0x82 0xA0 gives 0x3042, 0xB1 alone gives 0xFF71, and
  // the last 0x82 has no partner and is dropped. In the third row the pair 0x82 0x41 is unknown,
  // so only 0x82 is dropped and 0x41 is read again as A.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::u16string expected;
  } const kCases[] = {
      {"lead byte at the end", {0x41, 0x82, 0xA0, 0xB1, 0x82}, u"A\u3042\uFF71"},
      {"lead byte alone at the end", {0x82}, u""},
      {"unknown pair: one byte dropped", {0x82, 0x41}, u"A"},
      {"two pairs", {0x8A, 0xBF, 0x82, 0xA2}, u"\u6F22\u3044"},
      {"no entry", {0x90, 0x90}, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool windows : {false, true}) {
      // Exactly as long as the input, so a read past it is caught.
      const auto input = std::make_unique<uint8_t[]>(c.bytes.size());
      std::copy(c.bytes.begin(), c.bytes.end(), input.get());
      // Each code uses up at least one byte, so an output as long as the input cannot overflow.
      std::u16string output(c.bytes.size(), u'\0');
      const uint8_t* source = input.get();
      char16_t* destination = output.data();
      const auto count = static_cast<int32_t>(c.bytes.size());
      char16_t* end = output.data() + output.size();
      // True says only that the output had room. Dropped bytes do not make the call fail, and the
      // source still reaches the end.
      EXPECT_TRUE(windows ? encoding_.WinToUnicode(source, destination, end, count)
                          : encoding_.MacToUnicode(source, destination, end, count));
      EXPECT_EQ(source, input.get() + c.bytes.size());
      output.resize(static_cast<size_t>(destination - output.data()));
      EXPECT_EQ(output, c.expected);
    }
  }

  // A lead byte right before the terminator must not take the zero as its second byte, or reading
  // would run on past the string. The source therefore stops on the zero and nothing is written.
  const auto text = std::make_unique<uint8_t[]>(2);
  text[0] = 0x82;
  text[1] = 0;
  const uint8_t* source = text.get();
  char16_t unicode[2] = {};
  char16_t* destination = unicode;
  EXPECT_TRUE(encoding_.MacCStringToUnicode(source, destination, unicode + 2));
  EXPECT_EQ(destination, unicode);
  EXPECT_EQ(source, text.get() + 1);
  EXPECT_EQ(encoding_.MacCharToUnicode(0xB1), 0xFF71);
  EXPECT_EQ(encoding_.MacCharToUnicode(0x82), 0) << "half a character has no code";
}

TEST_F(VTextEncodingTwoByteTest, EncodesOnlyWhatFitsWhole) {
  // A pair is written whole or not at all. After a letter with room for two, A goes out, one byte
  // is left, and the pair stays unread with the result false. A code without bytes is skipped
  // instead: it counts as consumed and the result is still true.
  struct Case {
    const char* name;
    std::u16string codes;
    int32_t room;
    bool result;
    std::vector<uint8_t> written;
    size_t consumed;
  } const kCases[] = {
      {"pair with room", u"\u3042", 2, true, {0x82, 0xA0}, 1},
      {"pair without room", u"\u3042", 1, false, {}, 0},
      {"pair after a letter", u"A\u3042", 2, false, {0x41}, 1},
      {"single byte from a two-byte slot", u"\uFF71", 1, true, {0xB1}, 1},
      {"empty slot inside a range", u"\u3043", 1, true, {}, 1},
      {"code outside every range", u"\u00E9A", 1, true, {0x41}, 2},
  };
  constexpr uint8_t kUntouched = 0xEE;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool windows : {false, true}) {
      // Four bytes beyond the stated room keep the filler value, so a write past the end shows up
      // in the check below without damaging other memory.
      std::vector<uint8_t> output(static_cast<size_t>(c.room) + 4, kUntouched);
      const char16_t* source = c.codes.data();
      uint8_t* destination = output.data();
      uint8_t* end = output.data() + c.room;
      const auto count = static_cast<int32_t>(c.codes.size());
      EXPECT_EQ(windows ? encoding_.UnicodeToWin(source, destination, end, count)
                        : encoding_.UnicodeToMac(source, destination, end, count),
                c.result);
      EXPECT_EQ(source, c.codes.data() + c.consumed);
      // An ASSERT, since the comparisons that follow split the buffer at this length.
      ASSERT_EQ(destination, output.data() + c.written.size());
      EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), output.begin()));
      EXPECT_TRUE(std::all_of(output.begin() + static_cast<ptrdiff_t>(c.written.size()),
                              output.end(), [](uint8_t b) { return b == kUntouched; }));
    }
  }

  const char16_t zeroTerminated[] = {0x3042, 0};
  const char16_t* source = zeroTerminated;
  uint8_t output[2] = {kUntouched, kUntouched};
  uint8_t* destination = output;
  // The zero-terminated form follows the same rule: one byte of room takes no part of the pair.
  EXPECT_FALSE(encoding_.UnicodeCStringToMac(source, destination, output + 1));
  EXPECT_EQ(destination, output);
  EXPECT_EQ(output[1], kUntouched);
}

// Missing and malformed tables.

TEST(VTextEncodingMissingTables, ConversionsKeepAsciiAndDropTheRestSayingSoOnce) {
  VTextEncoding empty;
  ::testing::internal::CaptureStderr();
  const uint8_t bytes[] = {'A', 0xE9, 'B'};
  EXPECT_EQ(ToUnicode(empty, false, {bytes, bytes + 3}), u"AB");
  EXPECT_EQ(ToUnicode(empty, true, {bytes, bytes + 3}), u"AB");
  EXPECT_EQ(FromUnicode(empty, false, u"A\u00E9B"), (std::vector<uint8_t>{'A', 'B'}));
  EXPECT_EQ(FromUnicode(empty, true, u"A\u00E9B"), (std::vector<uint8_t>{'A', 'B'}));
  EXPECT_EQ(empty.MacCharToUnicode(0xE9), 0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Five calls in both directions ran into missing tables, yet the log holds a single line, so
  // long texts cannot flood it.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  char16_t code = 0x00E9;
  // Without tables the case mapping leaves a code alone and set 0 contains nothing, so callers
  // need no check of their own first.
  empty.ToUpperChar(code, false);
  EXPECT_EQ(code, 0x00E9);
  EXPECT_FALSE(empty.InClassSet0(u'a'));
  EXPECT_TRUE(empty.InClassSet4(u'a'));
}

TEST(VTextEncodingMissingTables, MalformedTableCountsAsMissing) {
  VTextEncoding encoding;
  ::testing::internal::CaptureStderr();
  {
    ScratchResFile malformed({
        {kMacu, kCyrillicCode, TableImage().Numbers({2, 5, 0x3042}).Bytes({0x82, 0xA0}).Data()},
    });
    ASSERT_TRUE(malformed.IsOpen());
    EXPECT_EQ(encoding.LoadTables(kRussian), VTextEncoding::kTableMissing);
  }
  // The message names the table by type and id, which is enough to find the bad resource.
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("'macu' table 8"));
  const uint8_t bytes[] = {'A', 0x82, 0xA0, 'B'};
  // The rejected data contained this very pair, so dropping it shows that nothing of a malformed
  // table is used.
  EXPECT_EQ(ToUnicode(encoding, false, {bytes, bytes + 4}), u"AB");

  // Missing, so a later load may still bring a sound one.
  LoadCyrillicConversions(encoding);
  EXPECT_EQ(encoding.MacCharToUnicode(0x80), 0x0410);
}

// Life cycle.

TEST(VTextEncodingLifeCycle, DestructorGivesEveryTableBack) {
  const size_t before = w32::hooks::LiveBlockCount();
  {
    VTextEncoding encoding;
    ASSERT_EQ(encoding.LoadTables(1033), kLoaded);
    EXPECT_EQ(encoding.MacCharToUnicode(173), 0x20AC);
    // Shows that loaded tables are counted as live blocks; without this the final comparison would
    // hold even if nothing had been tracked.
    EXPECT_GT(w32::hooks::LiveBlockCount(), before);
  }
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before);
}

TEST(VTextEncodingLifeCycle, NewObjectsHaveTheWildcardOn) {
  VTextEncoding encoding;
  EXPECT_EQ(encoding.GetWildcard(), u'@');
  EXPECT_TRUE(encoding.IsWildcardEnabled());
}

TEST(VTextEncodingCopy, CopiesOnlyForTheWantedTypeAndAtMostTheRoom) {
  constexpr uint32_t kText = FourCharCode("TEXT");
  constexpr uint32_t kPict = FourCharCode("PICT");
  // The size argument goes in as the room and comes out as the number of bytes copied, the smaller
  // of length and room: length 5 with room 3 gives 3. With another type the call returns false and
  // leaves both the size and the destination as they were.
  struct Case {
    uint32_t type;
    int32_t length;
    int32_t size;
    bool result;
    int32_t sizeAfter;
  } const kCases[] = {
      {kText, 5, 3, true, 3},
      {kText, 2, 8, true, 2},
      {kText, 0, 8, true, 0},
      {kPict, 5, 8, false, 8},
  };
  const char source[] = "abcde";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    char destination[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    int32_t size = c.size;
    EXPECT_EQ(CopyIfSameType(source, c.length, c.type, destination, size, kText), c.result);
    EXPECT_EQ(size, c.sizeAfter);
    for (int32_t i = 0; i < 8; ++i) {
      // The size after a refused copy is still 8, so the result has to be part of the condition;
      // otherwise the loop would expect copied bytes. Past the copied part the filler must remain,
      // so no terminator is added.
      EXPECT_EQ(destination[i], i < c.sizeAfter && c.result ? source[i] : 'x') << i;
    }
  }
}

}  // namespace
