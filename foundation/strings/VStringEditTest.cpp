// Editing strings in place and searching them, in each family.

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
#include "platform/win32/GlobalMemory.h"

namespace vstring_edit_test {

namespace {

using namespace string_test;

// The same letter has a different byte in each 8-bit set, é being 0x8E in the Mac set and 0xE9 in
// the Windows one. A byte that is copied across sets without conversion therefore fails the
// comparisons below.
constexpr uint8_t kMacEAcute = 0x8E;
constexpr uint8_t kMacCapitalEAcute = 0x83;
constexpr uint8_t kWinCapitalAGrave = 0xC0;
constexpr uint8_t kWinSmallAGrave = 0xE0;
constexpr uint8_t kWinEAcute = 0xE9;
constexpr uint8_t kWinCapitalEAcute = 0xC9;
constexpr char16_t kEAcute = 0x00E9;
constexpr char16_t kCapitalEAcute = 0x00C9;
// Stands for a character the Windows set has no byte for, so its conversion yields no units at
// all.
constexpr char16_t kCjk = 0x4E2D;

using Maker = std::function<VString*()>;

// make returns a bare new object that the caller owns. Text and the tests put it into a unique_ptr
// at once.
struct Kind {
  const char* name;
  Maker make;
};

// One of each charset and storage.
const Kind kKinds[] = {
    {"VUniStr255", [] { return new VUniStr255(); }},
    {"VUniHandleString", [] { return new VUniHandleString(); }},
    {"VWinHandleString", [] { return new VWinHandleString(); }},
    {"VWinStr255", [] { return new VWinStr255(); }},
    {"VMacStr255", [] { return new VMacStr255(); }},
    {"VMacHandleString", [] { return new VMacHandleString(); }},
};

// Each call builds a fresh string, which matters because the edits under test change their object
// in place.
std::unique_ptr<VString> Text(const Maker& make, std::string_view ascii) {
  std::unique_ptr<VString> text(make());
  PutAscii(*text, ascii);
  return text;
}

// The result is often a temporary, as in Insert(*Uni("XY"), 3). It lives until the end of that
// full expression, long enough for the call, but a reference to it must not be kept. As the text
// is UTF-16, the 8-bit kinds have to convert it.
std::unique_ptr<VString> Uni(std::string_view ascii) {
  return Text([] { return new VUniHandleString(); }, ascii);
}

// --- Ranges ------------------------------------------------------------------

// Starts below 1 count from 1 and negative counts as 0: no caller can drive
// a length negative.
TEST(VStringEdit, RangesOfAbcdef) {
  struct Case {
    const char* name;
    std::function<bool(VString&)> edit;
    std::string expected;
    bool result;
  };
  // Gives the edits that return nothing the same signature as Insert and Replace, so that one
  // table holds both. The inner lambda copies edit, because the parameter is gone by the time the
  // case runs.
  auto done = [](const std::function<void(VString&)>& edit) {
    return [edit](VString& s) {
      edit(s);
      return true;
    };
  };
  // The text has 6 characters and positions count from 1. Keep (3, 10) has its count clamped to 6
  // - 3 + 1 = 4, which gives "cdef". Delete (-1, 2) starts at 1 and takes "ab". Insert at 9 is
  // pulled back to 7, just after the end, whereas Replace from 9 does nothing and still reports
  // true. Replace (2, -1) removes nothing, so it acts as an insertion.
  const Case kCases[] = {
      {"Keep (3, 10)", done([](VString& s) { s.Keep(3, 10); }), "cdef", true},
      {"Keep (7, 1)", done([](VString& s) { s.Keep(7, 1); }), "", true},
      {"Keep (0, 2)", done([](VString& s) { s.Keep(0, 2); }), "ab", true},
      {"Keep (2, -5)", done([](VString& s) { s.Keep(2, -5); }), "", true},
      {"Delete (2, 100)", done([](VString& s) { s.Delete(2, 100); }), "a", true},
      {"Delete (7, 1)", done([](VString& s) { s.Delete(7, 1); }), "abcdef", true},
      {"Delete (-1, 2)", done([](VString& s) { s.Delete(-1, 2); }), "cdef", true},
      {"Delete (3, -1)", done([](VString& s) { s.Delete(3, -1); }), "abcdef", true},
      {"Insert at 0", [](VString& s) { return s.Insert(*Uni("XY"), 0); }, "XYabcdef", true},
      {"Insert at 3", [](VString& s) { return s.Insert(*Uni("XY"), 3); }, "abXYcdef", true},
      {"Insert at 9", [](VString& s) { return s.Insert(*Uni("XY"), 9); }, "abcdefXY", true},
      {"Insert nothing", [](VString& s) { return s.Insert(*Uni(""), 2); }, "abcdef", true},
      {"InsertChar at 1", [](VString& s) { return s.InsertChar(u'Q', 1); }, "Qabcdef", true},
      {"InsertChar at 7", [](VString& s) { return s.InsertChar(u'Q', 7); }, "abcdefQ", true},
      {"InsertChar at -3", [](VString& s) { return s.InsertChar(u'Q', -3); }, "Qabcdef", true},
      {"InsertChar at 99", [](VString& s) { return s.InsertChar(u'Q', 99); }, "abcdefQ", true},
      {"Replace (2, 3)", [](VString& s) { return s.Replace(*Uni("Z"), 2, 3); }, "aZef", true},
      {"Replace from 9", [](VString& s) { return s.Replace(*Uni("Z"), 9, 1); }, "abcdef", true},
      {"Replace past the end", [](VString& s) { return s.Replace(*Uni("XYZ"), 6, 5); },
       "abcdeXYZ", true},
      {"Replace by nothing", [](VString& s) { return s.Replace(*Uni(""), 1, 2); }, "cdef", true},
      {"Replace (0, 1)", [](VString& s) { return s.Replace(*Uni("Z"), 0, 1); }, "Zbcdef", true},
      {"Replace (2, -1)", [](VString& s) { return s.Replace(*Uni("Z"), 2, -1); }, "aZbcdef",
       true},
  };
  for (const Kind& kind : kKinds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " on " + kind.name);
      auto text = Text(kind.make, "abcdef");
      EXPECT_EQ(c.edit(*text), c.result);
      EXPECT_EQ(Ascii(*text), c.expected);
      // Emptying a handle string changes only its length.
      if (text->GetLength() > 0) {
        // The terminator has to follow the new end: after Delete (2, 100) the unit behind "a" must
        // be 0, not the old "b".
        EXPECT_EQ(UnitAfterText(*text), 0);
      }
      // Empty and null are different states, so even a Keep that leaves no characters must not
      // make the string null.
      EXPECT_FALSE(text->IsNull());
    }
  }
}

// With a length of 0, start 1 is already past the end, so Keep takes its Clear branch. That call
// is what ends the null state; a plain early return would leave it.
TEST(VStringEdit, KeepPastTheEndOfANullStringClearsIt) {
  VMacStr255 text;
  text.SetNull(true);
  text.Keep(1, 1);
  EXPECT_FALSE(text.IsNull());
}

// A fixed string gives up the end of its old text first, then the end of
// the inserted text; Replace and InsertChar refuse what does not fit.
TEST(VStringEdit, FixedStringsKeepWithinTheirCapacity) {
  struct Case {
    const char* name;
    Maker make;
    std::string before;
    std::function<bool(VString&)> edit;
    std::string expected;
    bool result;
  };
  // Capacity is 4. Inserting "12" at 2 has room for 4 - 1 = 3 units, so 2 go to the new text and 1
  // is left for the old tail: "a12b". With "123456" the new text alone exceeds the 3, so it is cut
  // to "123" and the tail goes. At position 5 the room is 0, yet Insert still returns true.
  // Replace (2, 1) would need 4 - 1 + 2 = 5 and is refused, while Replace (2, 2) needs exactly 4.
  const Case kCases[] = {
      {"the tail is cut", [] { return new VUniStr4(); }, "abcd",
       [](VString& s) { return s.Insert(*Uni("12"), 2); }, "a12b", true},
      {"the inserted text is cut", [] { return new VMacStr4(); }, "ab",
       [](VString& s) { return s.Insert(*Uni("123456"), 2); }, "a123", true},
      {"nothing fits after a full string", [] { return new VWinStr4(); }, "abcd",
       [](VString& s) { return s.Insert(*Uni("XY"), 5); }, "abcd", true},
      {"Replace that does not fit", [] { return new VUniStr4(); }, "abcd",
       [](VString& s) { return s.Replace(*Uni("XY"), 2, 1); }, "abcd", false},
      {"Replace that fits exactly", [] { return new VWinStr4(); }, "abcd",
       [](VString& s) { return s.Replace(*Uni("XY"), 2, 2); }, "aXYd", true},
      {"InsertChar into a full string", [] { return new VMacStr4(); }, "abcd",
       [](VString& s) { return s.InsertChar(u'Q', 2); }, "abcd", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = Text(c.make, c.before);
    EXPECT_EQ(c.edit(*text), c.result);
    EXPECT_EQ(Ascii(*text), c.expected);
    EXPECT_EQ(UnitAfterText(*text), 0);
  }
}

TEST(VStringEdit, HandleThatCannotGrowLeavesTheText) {
  // 15 UTF-16 characters and their terminator fill the handle's 32 bytes.
  const std::string full = "abcdefghijklmno";
  // Indexes 1, 2 and 5 are the handle strings of the three charsets, so reordering kKinds would
  // change what is tested here.
  for (const Kind& kind : {kKinds[1], kKinds[2], kKinds[5]}) {
    SCOPED_TRACE(kind.name);
    auto text = Text(kind.make, full);
    auto other = Uni("XYZ");
    // Failures start only once both strings are built, as building them needs memory too. All
    // three edits grow the text, so each asks SetLength for room before it moves a character; that
    // order is what keeps the old text whole. Replace goes from 15 to 17 characters and so takes
    // its growing branch.
    w32::hooks::FailAllocations(1, -1);
    EXPECT_FALSE(text->Insert(*other, 2));
    EXPECT_FALSE(text->Replace(*other, 2, 1));
    EXPECT_FALSE(text->InsertChar(u'Q', 2));
    w32::hooks::Reset();
    EXPECT_EQ(Ascii(*text), full);
  }
}

// The other text is converted first; inserting a string into itself reads
// a copy.
TEST(VStringEdit, InsertionsConvertToTheOwnSet) {
  VMacStr255 mac;
  PutAscii(mac, "ab");
  VUniStr255 accent;
  accent.SetFromUniChar(kEAcute);
  // Insert converts through StringText and InsertChar through ConvertUnits, so both paths are
  // covered. The text goes from "ab" to a, é, b and then to é, a, é, b.
  EXPECT_TRUE(mac.Insert(accent, 2));
  EXPECT_TRUE(mac.InsertChar(kEAcute, 1));
  EXPECT_EQ(Units(mac), (std::vector<uint16_t>{kMacEAcute, 'a', kMacEAcute, 'b'}));

  // A character the set lacks is dropped, as in every conversion.
  VWinHandleString win;
  PutAscii(win, "ab");
  // True here means that nothing failed, not that the text changed.
  EXPECT_TRUE(win.InsertChar(kCjk, 2));
  EXPECT_EQ(Ascii(win), "ab");

  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto text = Text(kind.make, "abc");
    // "abc" put into itself at 2 gives "a" + "abc" + "bc". Without the copy, the shift of the tail
    // would overwrite characters still to be read. The Replace after it swaps all 6 characters for
    // themselves, so the length stays the same.
    EXPECT_TRUE(text->Insert(*text, 2));
    EXPECT_EQ(Ascii(*text), "aabcbc");
    EXPECT_TRUE(text->Replace(*text, 1, 6));
    EXPECT_EQ(Ascii(*text), "aabcbc");
  }
}

// Characters given to a null string make it a string again.
TEST(VStringEdit, InsertingIntoANullStringMakesItNotNull) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<VString> text(kind.make());
    text->SetNull(true);
    // An insertion of nothing succeeds but leaves the length at 0, and the string stays null until
    // a character really arrives.
    EXPECT_TRUE(text->Insert(*Uni(""), 1));
    EXPECT_TRUE(text->IsNull());
    EXPECT_TRUE(text->InsertChar(u'x', 1));
    EXPECT_FALSE(text->IsNull());
  }
}

// --- Search ------------------------------------------------------------------

TEST(VStringEdit, FindComparesWindowsWithThePattern) {
  struct Case {
    const char* name;
    std::string pattern;
    int32_t start;
    bool exact;
    int32_t expected;
  };
  // Results are positions from 1, with 0 for not found. "ef" from 6 would need a window up to 6 +
  // 2 - 1 = 7, past the 6 characters, so no window is compared. An empty pattern matches the empty
  // window at its start, hence 2 from 2, but from 7 Find gives up before comparing. In "c@" the
  // wildcard takes part in the window's length, so "cd" is the window that matches.
  const Case kCases[] = {
      {"case-blind", "CD", 1, false, 3},
      {"exact", "CD", 1, true, 0},
      {"exact and equal", "cd", 1, true, 3},
      {"a trailing wildcard", "c@", 1, false, 3},
      {"the wildcard alone", "@", 4, false, 4},
      {"from past the match", "cd", 4, false, 0},
      {"a window past the end", "ef", 6, false, 0},
      {"at the very end", "ef", 5, false, 5},
      {"an empty pattern", "", 2, false, 2},
      {"an empty pattern past the end", "", 7, false, 0},
      {"a start below 1", "ab", -3, false, 1},
      {"longer than the text", "abcdefg", 1, false, 0},
  };
  // A UTF-16 pattern is used directly by the search and an 8-bit one through a converted copy, so
  // both ways are run against each kind of text.
  const Maker kPatternMakers[] = {[] { return new VUniStr255(); },
                                  [] { return new VMacHandleString(); }};
  for (const Kind& kind : kKinds) {
    for (const Maker& patternMaker : kPatternMakers) {
      for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " in " + kind.name);
        auto text = Text(kind.make, "abcdef");
        auto pattern = Text(patternMaker, c.pattern);
        EXPECT_EQ(text->Find(*pattern, c.start, c.exact), c.expected);
      }
    }
  }
}

// The window is as long as the pattern, so a pattern of more than 255
// characters is found too.
TEST(VStringEdit, FindsPatternsLongerThan255) {
  for (const Kind& kind : {kKinds[1], kKinds[2]}) {
    SCOPED_TRACE(kind.name);
    auto text = Text(kind.make, std::string(100, 'x') + std::string(300, 'y'));
    // The text has 400 characters and the pattern 300, so the last window starts at 101, which is
    // also the first one without an x. The match thus checks the upper bound of the scan as well
    // as the handle window used above 255 characters.
    auto pattern = Text(kind.make, std::string(299, 'Y') + "@");
    EXPECT_EQ(text->Find(*pattern, 1, false), 101);
    // The capital Y differs from the text's y once case counts.
    EXPECT_EQ(text->Find(*pattern, 1, true), 0);
  }
}

// Both kinds honour the direction; 8-bit strings compare the UTF-16 form of
// each byte.
TEST(VStringEdit, FindCharSearchesInTheAskedDirection) {
  struct Case {
    const char* name;
    char16_t character;
    int32_t from;
    bool backward;
    int32_t expected;
  };
  // In "banana" the letter a stands at 2, 4 and 6. Position 5 holds an n, so the two directions
  // must give different answers from there. Backward starts are clamped to the length and forward
  // starts to 1; a start beyond the opposite end finds nothing.
  const Case kCases[] = {
      {"backward from 5", u'a', 5, true, 4},
      {"forward from 5", u'a', 5, false, 6},
      {"forward from 0", u'a', 0, false, 2},
      {"backward from past the end", u'a', 99, true, 6},
      {"forward from past the end", u'a', 99, false, 0},
      {"backward from 0", u'b', 0, true, 0},
      {"absent", u'z', 1, false, 0},
      {"backward to the first", u'b', 6, true, 1},
  };
  for (const Kind& kind : kKinds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " in " + kind.name);
      auto text = Text(kind.make, "banana");
      EXPECT_EQ(text->FindChar(c.character, c.from, c.backward), c.expected);
    }
  }
  VMacStr255 mac;
  PutAscii(mac, "x");
  mac.AppendChar8(kMacEAcute, 0);
  // The byte 0x8E must be found as U+00E9, not as the unit 0x008E. The start position itself is
  // searched in both directions, so going backward from 2 finds it too.
  EXPECT_EQ(mac.FindChar(kEAcute, 1, false), 2);
  EXPECT_EQ(mac.FindChar(kEAcute, 2, true), 2);
}

TEST(VStringEdit, ReplaceAllReplacesSuccessiveOccurrences) {
  struct Case {
    const char* name;
    std::string pattern;
    std::string replacement;
    int32_t start;
    int32_t count;
    std::string expected;
  };
  // A count of -1 is never decremented and so sets no limit. After each replacement the search
  // resumes behind the inserted text, so "a" to "aa" ends, with "baanaanaa". With an empty
  // replacement it resumes at the same place: "banana" becomes "bana", then "ba".
  const Case kCases[] = {
      {"all", "an", "AN", 1, -1, "bANANa"},
      {"one", "an", "AN", 1, 1, "bANana"},
      {"none", "an", "AN", 1, 0, "banana"},
      {"case-blind", "AN", "x", 1, -1, "bxxa"},
      {"from 4", "an", "AN", 4, -1, "banANa"},
      {"a replacement holding the pattern", "a", "aa", 1, -1, "baanaanaa"},
      {"by nothing", "an", "", 1, -1, "ba"},
      {"an empty pattern replaces nothing", "", "X", 1, -1, "banana"},
      {"absent", "q", "X", 1, -1, "banana"},
  };
  for (const Kind& kind : kKinds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " in " + kind.name);
      auto text = Text(kind.make, "banana");
      // The pattern is Mac text and the replacement UTF-16, so most kinds need a conversion for
      // one or the other.
      auto pattern = Text([] { return new VMacStr255(); }, c.pattern);
      auto replacement = Uni(c.replacement);
      text->ReplaceAll(*pattern, *replacement, c.start, c.count);
      EXPECT_EQ(Ascii(*text), c.expected);
    }
  }
}

// A replacement that does not fit ends the work instead of cutting the
// text after it.
TEST(VStringEdit, ReplaceAllStopsWhereAReplacementDoesNotFit) {
  VUniStr8 text;
  PutAscii(text, "banana");
  // The first replacement gives 6 - 2 + 4 = 8 characters, exactly the capacity. The search goes on
  // at 2 + 4 = 6 and finds "an" there, but that would need 10, so Replace refuses and the second
  // "an" stays.
  text.ReplaceAll(*Uni("an"), *Uni("ANAN"), 1, -1);
  EXPECT_EQ(Ascii(text), "bANANana");
}

// --- Stripping and case ----------------------------------------------------

TEST(VStringEdit, StripAndTrim) {
  struct Case {
    const char* name;
    std::string before;
    std::function<bool(VString&)> edit;
    std::string expected;
    bool result;
  };
  // A single quote is refused because one character cannot be both the opening and the closing
  // one. StripLeading takes one character per call, so "xxa" keeps an x. For "   " the leading
  // pass of Trim removes everything, and the trailing pass then finds a length of 0.
  const Case kCases[] = {
      {"enclosed", "\"ab\"", [](VString& s) { return s.StripEnclosing(u'"'); }, "ab", true},
      {"two quotes", "\"\"", [](VString& s) { return s.StripEnclosing(u'"'); }, "", true},
      {"one quote", "\"", [](VString& s) { return s.StripEnclosing(u'"'); }, "\"", false},
      {"open only", "\"ab", [](VString& s) { return s.StripEnclosing(u'"'); }, "\"ab", false},
      {"leading", "xxa", [](VString& s) { return s.StripLeading(u'x'); }, "xa", true},
      {"no leading", "axx", [](VString& s) { return s.StripLeading(u'x'); }, "axx", false},
      {"leading of empty", "", [](VString& s) { return s.StripLeading(u'x'); }, "", false},
      {"trim", "  a b  ", [](VString& s) { s.Trim(u' '); return true; }, "a b", true},
      {"trim all", "   ", [](VString& s) { s.Trim(u' '); return true; }, "", true},
      {"trim nothing", "a", [](VString& s) { s.Trim(u' '); return true; }, "a", true},
  };
  for (const Kind& kind : kKinds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " in " + kind.name);
      auto text = Text(kind.make, c.before);
      EXPECT_EQ(c.edit(*text), c.result);
      EXPECT_EQ(Ascii(*text), c.expected);
    }
  }
}

// 8-bit strings change case through UTF-16 and stay in their own set; long
// ones take a buffer of their own.
TEST(VStringEdit, CaseChangesKeepTheCharset) {
  struct Case {
    const char* name;
    Maker make;
    std::vector<uint16_t> before;
    bool upper;
    std::vector<uint16_t> expected;
  };
  // The Mac é goes from 0x8E to U+00E9, is raised to U+00C9 and comes back as 0x83. The 40
  // characters exceed the 31 that use the stack buffer, so they take an allocated one of 40 * 4 /
  // 2 = 80 units.
  const Case kCases[] = {
      {"Mac abc", [] { return new VMacStr255(); }, {'a', 'b', 'c'}, true, {'A', 'B', 'C'}},
      {"Mac e acute", [] { return new VMacHandleString(); }, {kMacEAcute, 'x'}, true,
       {kMacCapitalEAcute, 'X'}},
      {"UTF-16", [] { return new VUniStr255(); }, {'a', kEAcute}, true, {'A', kCapitalEAcute}},
      {"Windows lower", [] { return new VWinStr255(); }, {kWinCapitalAGrave, 'B'}, false,
       {kWinSmallAGrave, 'b'}},
      {"Windows of 40", [] { return new VWinHandleString(); },
       std::vector<uint16_t>(40, kWinEAcute), true, std::vector<uint16_t>(40, kWinCapitalEAcute)},
      {"empty", [] { return new VMacStr255(); }, {}, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VString> text(c.make());
    for (uint16_t unit : c.before) {
      // The units in the table are already in the string's own set, so 8-bit ones are appended
      // under kOwnCharset rather than as UTF-16.
      if (text->IsUnicode()) text->AppendUniChar(unit);
      else text->AppendChar8(static_cast<uint8_t>(unit), kOwnCharset);
    }
    const VStringCharset charset = text->GetCharset();
    if (c.upper) text->ToUpper(false);
    else text->ToLower(false);
    EXPECT_EQ(Units(*text), c.expected);
    EXPECT_EQ(text->GetCharset(), charset);
  }
}

}  // namespace

}  // namespace vstring_edit_test
