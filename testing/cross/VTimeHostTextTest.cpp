// A time's text through the host: its text in a format number, and a text
// read as a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vtime_host_text_test {

namespace {

// Passes the length along, so the text is not measured by looking for a terminator.
void SetText(VString& string, const std::u16string& text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

// Copies the characters out between LockChars and UnlockChars, so the result does not depend on
// the pointer after the unlock. An empty string returns before any lock is taken.
std::u16string TextOf(VUniStr255& string) {
  const int32_t length = string.GetLength();
  if (length == 0) return {};
  const auto* chars = static_cast<const char16_t*>(string.LockChars());
  std::u16string text(chars, chars + length);
  string.UnlockChars();
  return text;
}

class VTimeHostTest : public ::testing::Test {
 protected:
  standin::StandInHost host_;
  // Declared after the host it is built on, so it is constructed second and destroyed first.
  HostSession session_{host_};
};

TEST_F(VTimeHostTest, GetTextAsksTheHostInTheFormatNumber) {
  struct Case {
    const char* name;
    VValue* format;
    int32_t wantFormat;
    std::u16string wantText;
  };
  VLong three(3);
  VReal realFormat(2.9);
  // No format reaches the host as 0, and a real format loses its fraction, so 2.9 asks for format
  // 2.
  const Case kCases[] = {
      {"no format", nullptr, 0, u"1:01:01"},
      {"32-bit format", &three, 3, u"1:01:01 [3]"},
      {"real format", &realFormat, 2, u"1:01:01 [2]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Forgets the calls of earlier rows, so that the count of one below belongs to this row alone.
    host_.ClearCalls();
    // 3661 seconds are 1 * 3600 + 1 * 60 + 1, hence 1:01:01.
    VTime time(3661);
    VUniStr255 text;
    SetText(text, u"old");
    time.GetText(text, c.format);
    EXPECT_EQ(TextOf(text), c.wantText);
    // Asserted rather than expected, because the lines below read the last call and need one to be
    // there.
    ASSERT_EQ(host_.Calls().size(), 1u);
    const standin::HostCall& call = host_.LastCall();
    EXPECT_EQ(call.selector, 47);
    EXPECT_EQ(call.fields.at272, 11);
    EXPECT_EQ(call.fields.at276, c.wantFormat);
    // The host is given the plain seconds and does the formatting itself.
    EXPECT_EQ(call.fields.at304, 3661);
  }
}

TEST_F(VTimeHostTest, GetTextIsEmptyWhenTheHostFails) {
  host_.FailSelector(47, -108);
  VTime time(3661);
  VUniStr255 text;
  // When the host fails, this earlier text must be gone, but the string must be empty rather than
  // null.
  SetText(text, u"old");
  time.GetText(text, nullptr);
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_FALSE(text.IsNull());
}

TEST_F(VTimeHostTest, SetFromStringTakesTheHostsSeconds) {
  struct Case {
    std::u16string text;
    int32_t want;
  };
  const Case kCases[] = {{u"1:01:01", 3661}, {u"10:30", 37800}, {u"0:00", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // Starts with seconds that no row expects and with the null flag set. Otherwise the "0:00" row
    // could not tell a result of 0 from a time that was never written.
    VTime time(-5);
    time.SetNull(true);
    VUniStr255 text;
    SetText(text, c.text);
    time.SetFromString(text);
    EXPECT_EQ(time.GetTime(), c.want);
    EXPECT_FALSE(time.IsNull());
    EXPECT_EQ(host_.LastCall().selector, 61);
    EXPECT_EQ(host_.LastCall().fields.text310, std::string(c.text.begin(), c.text.end()));
  }
}

// The host reads the text whatever its null flag.
TEST_F(VTimeHostTest, SetFromStringDoesNotLookAtTheTextsNullFlag) {
  // The host's answer is fixed here, so the result depends only on the host being asked at all,
  // not on what it makes of a null string.
  host_.Override(61, [](standin::BlockView block) { block.SetI32(standin::kFifthLongOffset, 3661); });
  VUniStr255 text;
  text.SetNull(true);
  VTime time(0);
  time.SetFromString(text);
  EXPECT_EQ(time.GetTime(), 3661);
  EXPECT_FALSE(time.IsNull());
}

// A text the host cannot read leaves the seconds and makes the time null; it
// stays a time.
TEST_F(VTimeHostTest, SetFromStringOfATextTheHostCannotReadIsNull) {
  struct Case {
    const char* name;
    std::u16string text;
    bool failSelector;
  };
  const Case kCases[] = {
      {"not a time", u"half past ten", false},
      {"host failure", u"10:30", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The first row fails because of its text and passes 0 here; the second has a readable text,
    // so only the forced error can make it fail.
    host_.FailSelector(61, c.failSelector ? -1 : 0);
    // The 123 must survive the failed reading; a caller can tell the failure only by the null
    // flag.
    VTime time(123);
    VUniStr255 text;
    SetText(text, c.text);
    time.SetFromString(text);
    EXPECT_TRUE(time.IsNull());
    EXPECT_EQ(time.GetTime(), 123);
    EXPECT_EQ(time.GetKind(), kTimeKind);
  }
}

}  // namespace

}  // namespace vtime_host_text_test
