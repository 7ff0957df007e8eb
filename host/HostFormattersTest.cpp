/*
 * Checks the host's formatting table from both ends: how it is fetched, kept, refused and given
 * up, and what the string operations make of its routines. A test host supplies the routines and
 * records the bridge calls, so call counts show when the table was really asked for. The table is
 * module-wide and outlives a single string or host, which is why tests release it or switch hosts
 * to force a new fetch.
 */
#include "host/HostFormatters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "platform/core/TokenRegistry.h"
#include "testing/cross/TextTestFixtures.h"

namespace host_formatters_test {

namespace {

using text_test::Put;
using text_test::Text;

constexpr int32_t kTableSelector = standin::kFormattingTableSelector;

class HostFormattersFetch : public text_test::HostTextTest {};

TEST_F(HostFormattersFetch, TheHostFillsTheTableOnceThroughATokenOfIt) {
  ASSERT_TRUE(FetchHostFormatters());
  ASSERT_EQ(CallsOf(kTableSelector), 1);
  // The field holds the token the fetch stored in the call block, not an address, so it has to be
  // resolved as a formatting table.
  const auto cookie = static_cast<uint32_t>(host_.LastCall().fields.at272);
  EXPECT_NE(standin::Tokens().Resolve(cookie, standin::TokenKind::kHostFormattingTable), nullptr);
  EXPECT_NE(HostDateFormatter(), nullptr);
  EXPECT_NE(HostTimeFormatter(), nullptr);
  EXPECT_NE(HostNumberFormatter(), nullptr);
  EXPECT_NE(HostTextFormatter(), nullptr);
  // Each getter runs the fetch first, but entry 0 still resolves, so none of the four reaches the
  // host and the count stays at 1.
  EXPECT_EQ(CallsOf(kTableSelector), 1);

  // Given up, the table's token resolves no more and the host is asked again.
  ReleaseHostFormatters();
  EXPECT_EQ(standin::Tokens().Resolve(cookie, standin::TokenKind::kHostFormattingTable), nullptr);
  EXPECT_TRUE(FetchHostFormatters());
  EXPECT_EQ(CallsOf(kTableSelector), 2);
}

TEST_F(HostFormattersFetch, AHostWithoutRoutinesIsAskedAtEveryUse) {
  host_.SetFormattingTable(false);
  EXPECT_FALSE(FetchHostFormatters());
  EXPECT_EQ(HostDateFormatter(), nullptr);
  EXPECT_EQ(HostTextFormatter(), nullptr);
  // A missing table is not remembered: the direct fetch and the two getters make one call each, 1
  // + 2 = 3.
  EXPECT_EQ(CallsOf(kTableSelector), 3);
  host_.SetFormattingTable(true);
  EXPECT_TRUE(FetchHostFormatters());
}

TEST_F(HostFormattersFetch, AFailedCallGivesNoTable) {
  host_.FailSelector(kTableSelector, -1);
  EXPECT_FALSE(FetchHostFormatters());
  HostSession refused;
  EXPECT_FALSE(FetchHostFormatters());
}

// The routines are resolved before each call: those of a host that is gone
// resolve to nothing, and the next host is asked for its own.
TEST(HostFormattersHosts, ATableOfAHostThatIsGoneIsFetchedAgain) {
  VUniStr255 text;
  // The bridge's call-back routes to whichever host is current.
  std::optional<HostSession> session;
  {
    standin::StandInHost first;
    session.emplace(first);
    first.SetDateFormatter([](int16_t, int16_t, int16_t, int32_t) { return std::string("first"); });
    // This first use fills the table with the first host's tokens. Once that host is destroyed
    // entry 0 no longer resolves, so the same call further down must fetch again.
    text.SetFromDate({1, 2, 2000}, 0);
    EXPECT_EQ(Text(text), u"first");
  }
  {
    standin::StandInHost second;
    second.SetDateFormatter([](int16_t, int16_t, int16_t, int32_t) { return std::string("second"); });
    text.SetFromDate({1, 2, 2000}, 0);
    EXPECT_EQ(Text(text), u"second");
    // One call only: the date routine is invoked directly through its resolved pointer, so the
    // table fetch is all that the bridge records.
    ASSERT_EQ(second.Calls().size(), 1u);
    EXPECT_EQ(second.Calls()[0].selector, kTableSelector);
  }
  // No fixture surrounds this test, so it gives up the shared table itself rather than leave it
  // filled with tokens of a destroyed host.
  ReleaseHostFormatters();
}

class HostFormattersText : public text_test::HostTextTest {};

TEST_F(HostFormattersText, DatesAndTimesAreTheHostsMacTexts) {
  struct Seen {
    int16_t day = 0, month = 0, year = 0;
    // Starts at -1, a value the test never passes, so the 7 seen later must have come through the
    // call.
    int32_t format = -1;
  } seen;
  host_.SetDateFormatter([&](int16_t day, int16_t month, int16_t year, int32_t format) {
    seen = {day, month, year, format};
    return std::string("le 29 f\x8Evr.");  // Mac 0x8E is e acute
  });
  VUniStr255 text;
  Put(text, u"on ");
  text.AppendDateText({29, 2, 2000}, 7);
  EXPECT_EQ(Text(text), u"on le 29 f\u00E9vr.");
  EXPECT_EQ(seen.day, 29);
  EXPECT_EQ(seen.month, 2);
  EXPECT_EQ(seen.year, 2000);
  EXPECT_EQ(seen.format, 7);
}

TEST_F(HostFormattersText, EveryDateAndTimeOperation) {
  struct Case {
    const char* name;
    std::function<void(VString&)> write;
    std::u16string expected;
  };
  // Expected texts that keep the leading x belong to operations that append, FormatTime among
  // them; the others replace the text. The host's default routines add the format in brackets
  // unless it is 0. Times are in seconds: 3661 is 3600 + 60 + 1, hence 1:01:01, and 37800 is 10 *
  // 3600 + 30 * 60, hence 10:30:00.
  const Case kCases[] = {
      {"AppendDateText", [](VString& s) { s.AppendDateText({4, 3, 2005}, 0); }, u"x4/3/2005"},
      {"AppendDateValueText",
       [](VString& s) {
         VDate date({4, 3, 2005});
         s.AppendDateValueText(date, 2);
       },
       u"x4/3/2005 [2]"},
      {"SetFromDate", [](VString& s) { s.SetFromDate({4, 3, 2005}, 0); }, u"4/3/2005"},
      {"SetFromDateValue",
       [](VString& s) {
         VDate date({4, 3, 2005});
         s.SetFromDateValue(date);
       },
       u"4/3/2005"},
      {"SetDate", [](VString& s) { s.SetDate({4, 3, 2005}); }, u"4/3/2005"},
      {"AppendTimeText", [](VString& s) { s.AppendTimeText(3661, 0); }, u"x1:01:01"},
      {"FormatTime",
       [](VString& s) {
         VLong seconds(-3661);
         s.FormatTime(seconds, 1);
       },
       u"x-1:01:01 [1]"},
      {"SetFromTimeRef", [](VString& s) { s.SetFromTimeRef(37800, 1); }, u"10:30:00 [1]"},
      {"SetFromTimeValue",
       [](VString& s) {
         VTime time(37800);
         s.SetFromTimeValue(time);
       },
       u"10:30:00"},
      {"SetTime", [](VString& s) { s.SetTime(37800); }, u"10:30:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 text;
    Put(text, u"x");
    // The string goes through null and then gets its x again, so each case starts from the same
    // text and must end up not null.
    text.SetNull(true);
    Put(text, u"x");
    c.write(text);
    EXPECT_EQ(Text(text), c.expected);
    EXPECT_FALSE(text.IsNull());
  }
}

// An append without the host's routine appends nothing: the text there
// stays.
TEST_F(HostFormattersText, WithoutATableNothingIsAppendedAndNothingLost) {
  host_.SetFormattingTable(false);
  VUniStr255 text;
  Put(text, u"kept");
  text.AppendDateText({4, 3, 2005}, 0);
  text.AppendTimeText(60, 0);
  EXPECT_EQ(Text(text), u"kept");
  text.SetDate({4, 3, 2005});
  // Setting differs from appending here: with no routine the old text is dropped, and the result
  // is empty but not null.
  EXPECT_EQ(Text(text), u"");
  EXPECT_FALSE(text.IsNull());
}

TEST_F(HostFormattersText, FormatsRewriteTheTextThroughTheHost) {
  VUniStr255 format;
  Put(format, u"#0");
  VUniStr255 text;
  Put(text, u"1.5");
  text.ApplyNumberFormat(format);
  EXPECT_EQ(Text(text), u"1.5[#0]");
  // Works on the result of the number format, so the braces land after the brackets.
  text.ApplyTextFormat(format);
  EXPECT_EQ(Text(text), u"1.5[#0]{#0}");
}

TEST_F(HostFormattersText, AnEmptyFormatDoesNotAskTheHost) {
  VUniStr255 empty;
  VUniStr255 text;
  Put(text, u"1.5");
  text.ApplyNumberFormat(empty);
  text.ApplyTextFormat(empty);
  EXPECT_EQ(Text(text), u"1.5");
  // Not even the table is requested, so the empty format must be caught before the routine is
  // looked up.
  EXPECT_TRUE(host_.Calls().empty());
}

// The routines see Mac texts of at most 255 characters.
TEST_F(HostFormattersText, TheRoutinesSeeMacTextsOfAtMost255Characters) {
  std::string seenText;
  std::string seenFormat;
  host_.SetNumberFormatter([&](const std::string& text, const std::string& format) {
    seenText = text;
    seenFormat = format;
    return std::string("ok");
  });
  // Handle strings are used because both texts have to be longer than 255 characters before the
  // call.
  VUniHandleString text;
  Put(text, std::u16string(300, u'\u00E9'));
  VUniHandleString format;
  Put(format, std::u16string(280, u'#'));
  text.ApplyNumberFormat(format);
  // Text and format are cut separately, 300 to 255 and 280 to 255. Each e acute becomes the single
  // Mac byte 0x8E, so characters and bytes count alike.
  EXPECT_EQ(seenText, std::string(255, '\x8E'));
  EXPECT_EQ(seenFormat.size(), 255u);
  EXPECT_EQ(Text(text), u"ok");
}

// Without the host's routine there is nothing to gain from the Mac copy: the
// text stays whole, even beyond 255 characters or the Mac set.
TEST_F(HostFormattersText, WithoutATableFormatsKeepTheTextWhole) {
  host_.SetFormattingTable(false);
  VUniStr255 format;
  Put(format, u"#0");
  VUniHandleString text;
  // 301 characters, the last one outside the Mac set. Converting before checking for a routine
  // would lose both the tail and that character.
  const std::u16string whole = std::u16string(300, u'x') + u"\u4E2D";
  Put(text, whole);
  text.ApplyNumberFormat(format);
  text.ApplyTextFormat(format);
  EXPECT_EQ(Text(text), whole);
}

}  // namespace

}  // namespace host_formatters_test
