#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/ValueTestSupportPrivate.h"
#include "host/VHostBridge.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

void SetText(VString& string, const std::u16string& text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

std::u16string TextOf(VUniStr255& string) {
  const int32_t length = string.GetLength();
  if (length == 0) return {};
  const auto* chars = static_cast<const char16_t*>(string.LockChars());
  std::u16string text(chars, chars + length);
  string.UnlockChars();
  return text;
}

// --- Parts ----------------------------------------------------------------------

TEST(VTimeParts, SplitTowardZeroWithTheSignOfTheSeconds) {
  struct Case {
    int32_t seconds;
    int32_t hours;
    int32_t minutes;
    int32_t secs;
  };
  const Case kCases[] = {
      {3661, 1, 1, 1},       {-1, 0, 0, -1},          {-3661, -1, -1, -1}, {86399, 23, 59, 59},
      {0, 0, 0, 0},          {90000, 25, 0, 0},       {INT32_MAX, 596523, 14, 7},
      {INT32_MIN, -596523, -14, -8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    VTime time(c.seconds);
    EXPECT_EQ(time.GetHours(), c.hours);
    EXPECT_EQ(time.GetMinutes(), c.minutes);
    EXPECT_EQ(time.GetSeconds(), c.secs);
  }
}

// Each setter replaces one part and keeps the other two; the null flag stays.
TEST(VTimeParts, SettersReplaceOnePart) {
  enum Part { kHours, kMinutes, kSeconds };
  struct Case {
    int32_t seconds;
    Part part;
    int16_t value;
    int32_t want;
  };
  const Case kCases[] = {
      {3661, kMinutes, 30, 5401},
      {3661, kHours, 2, 7261},
      {3661, kSeconds, 59, 3719},
      {3661, kHours, -1, -3600 + 61},
      {0, kMinutes, 90, 5400},
      {-1, kHours, 1, 3599},
      {0, kHours, 32767, 32767 * 3600},
      // Past 32 bits: not a time.
      {INT32_MAX, kMinutes, 32767, kNotATime},
      {INT32_MIN, kMinutes, -32768, kNotATime},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " part " << c.part << " = " << c.value);
    VTime time(c.seconds);
    time.SetNull(true);
    switch (c.part) {
      case kHours: time.SetHours(c.value); break;
      case kMinutes: time.SetMinutes(c.value); break;
      case kSeconds: time.SetSeconds(c.value); break;
    }
    EXPECT_EQ(time.GetTime(), c.want);
    EXPECT_TRUE(time.IsNull());
  }
}

// --- Value protocol ---------------------------------------------------------------

TEST(VTimeValue, DefaultHoldsMinusOneAndCloneOwnsItsCopy) {
  VTime time;
  EXPECT_EQ(time.GetTime(), -1);
  EXPECT_FALSE(time.IsNull());
  EXPECT_EQ(time.GetKind(), kTimeKind);
  EXPECT_TRUE(time.IsData());
  EXPECT_FALSE(time.IsNumeric());
  EXPECT_EQ(time.GetFlatSize(), 4);

  time.SetNull(true);
  time.Clear();
  EXPECT_EQ(time.GetTime(), 0);
  EXPECT_FALSE(time.IsNull());

  VTime source(3661);
  source.SetNull(true);
  std::unique_ptr<VValue> clone(source.Clone());
  ASSERT_NE(dynamic_cast<VTime*>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetTime(), 3661);
  EXPECT_FALSE(clone->IsNull());

  int32_t field = 100;
  VTimeRef ref(&field, false);
  std::unique_ptr<VValue> fromRef(ref.Clone());
  ASSERT_NE(dynamic_cast<VTime*>(fromRef.get()), nullptr);
  fromRef->SetTime(5);
  EXPECT_EQ(field, 100);
  ref.SetMinutes(2);
  EXPECT_EQ(field, 160);
}

TEST(VTimeValue, TakesNoTruthAndNoDate) {
  VTime time(7);
  time.SetNull(true);
  time.SetBoolean(true);
  time.SetDate(VDateRecord{1, 1, 2000});
  EXPECT_EQ(time.GetTime(), 7);
  EXPECT_TRUE(time.IsNull());
  VDateRecord date{1, 2, 3};
  time.GetDate(date);
  EXPECT_EQ(date.year, 0);
}

// --- Text through the host --------------------------------------------------------

class VTimeHostTest : public ::testing::Test {
 protected:
  standin::StandInHost host_;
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
  const Case kCases[] = {
      {"no format", nullptr, 0, u"1:01:01"},
      {"32-bit format", &three, 3, u"1:01:01 [3]"},
      {"real format", &realFormat, 2, u"1:01:01 [2]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    VTime time(3661);
    VUniStr255 text;
    SetText(text, u"old");
    time.GetText(text, c.format);
    EXPECT_EQ(TextOf(text), c.wantText);
    ASSERT_EQ(host_.Calls().size(), 1u);
    const standin::HostCall& call = host_.LastCall();
    EXPECT_EQ(call.selector, 47);
    EXPECT_EQ(call.fields.at272, 11);
    EXPECT_EQ(call.fields.at276, c.wantFormat);
    EXPECT_EQ(call.fields.at304, 3661);
  }
}

TEST_F(VTimeHostTest, GetTextIsEmptyWhenTheHostFails) {
  host_.FailSelector(47, -108);
  VTime time(3661);
  VUniStr255 text;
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
    host_.FailSelector(61, c.failSelector ? -1 : 0);
    VTime time(123);
    VUniStr255 text;
    SetText(text, c.text);
    time.SetFromString(text);
    EXPECT_TRUE(time.IsNull());
    EXPECT_EQ(time.GetTime(), 123);
    EXPECT_EQ(time.GetKind(), kTimeKind);
  }
}

// --- Now --------------------------------------------------------------------------

class VTimeNowTest : public valuetest::FixedClockTest {};

TEST_F(VTimeNowTest, TakesTheLocalTimeToTheSecond) {
  w32::SYSTEMTIME now;
  now.wYear = 2004;
  now.wMonth = 3;
  now.wDay = 5;
  now.wHour = 13;
  now.wMinute = 7;
  now.wSecond = 9;
  now.wMilliseconds = 999;
  w32::hooks::SetLocalTime(now);
  VTime time;
  time.SetNull(true);
  time.SetToNow();
  EXPECT_EQ(time.GetTime(), 13 * 3600 + 7 * 60 + 9);
  EXPECT_FALSE(time.IsNull());
}

}  // namespace
