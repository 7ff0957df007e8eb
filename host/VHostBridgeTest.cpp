#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <optional>

#include <array>
#include <bit>
#include <functional>
#include <string>
#include <type_traits>

#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_test {

// The two sides declare the interface each for itself; they must agree.
static_assert(std::is_same_v<HostCallBack, decltype(&standin::CallBack)>);
static_assert(std::is_same_v<HostDateRoutine, standin::DateRoutine>);
static_assert(std::is_same_v<HostTimeRoutine, standin::TimeRoutine>);
static_assert(std::is_same_v<HostTextRoutine, standin::TextRoutine>);

namespace {

// The expected images are built least significant byte first whatever the machine, so a big-endian
// build stops here instead of comparing against them.
static_assert(std::endian::native == std::endian::little);

using Image = std::array<uint8_t, VHostCallBlock::kSize>;
using host_value_test::Put;
using host_value_test::TextOf;

// Stores the value least significant byte first: 3723, or 0x0E8B, becomes 8B 0E 00 00, and -1
// becomes four bytes of 0xFF. The offset must leave four bytes before the end of the image.
void Put32(Image& image, int32_t offset, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes a count byte and then the characters. An empty text writes just a zero count, which
// leaves a zeroed image as it was, so cases without a text can pass through here too. The count is
// one byte, so a text must stay within 255 characters.
void PutText(Image& image, int32_t offset, const std::string& text) {
  image[offset] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), image.begin() + offset + 1);
}

class VHostBridgeTest : public ::testing::Test {
 protected:
  // Declared before the session, which is built from it. Members are destroyed in reverse order,
  // so the session goes while its host is still alive.
  standin::StandInHost host_;
  std::optional<HostSession> session_{std::in_place, host_};
};

TEST_F(VHostBridgeTest, WrappersWriteOnlyTheFieldsTheirSelectorReads) {
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t selector;
    int32_t at272;
    int32_t at276;
    int32_t at304;
    std::string text310;  // absent when empty: the count byte stays 0
  };
  // ParseTimeText sends 11 at 272 and its text at 310. FormatTime sends 11 at 272, its second
  // argument at 276 and the seconds at 304, negative ones unchanged. GetYearPivot sends no
  // arguments at all.
  const Case kCases[] = {
      {"ParseTimeText", [] {
         VUniStr255 text;
         Put(text, u"12:30");
         int32_t seconds = 0;
         VHostBridge::ParseTimeText(text, &seconds);
       }, 61, 11, 0, 0, "12:30"},
      {"ParseTimeText empty", [] {
         VUniStr255 text;
         int32_t seconds = 0;
         VHostBridge::ParseTimeText(text, &seconds);
       }, 61, 11, 0, 0, ""},
      {"FormatTime", [] {
         VUniStr255 out;
         VHostBridge::FormatTime(3723, 4, out);
       }, 47, 11, 4, 3723, ""},
      {"FormatTime negative", [] {
         VUniStr255 out;
         VHostBridge::FormatTime(-1, 0, out);
       }, 47, 11, 0, -1, ""},
      {"GetYearPivot", [] {
         int32_t pivot = 0;
         int32_t century = 0;
         VHostBridge::GetYearPivot(&pivot, &century);
       }, 531, 0, 0, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The host keeps adding to its list of calls, so without this the count of one below would
    // fail from the second case on.
    host_.ClearCalls();
    c.call();
    ASSERT_EQ(host_.Calls().size(), 1u);
    const standin::HostCall& call = host_.LastCall();
    EXPECT_EQ(call.selector, c.selector);
    EXPECT_EQ(call.fields.at272, c.at272);
    EXPECT_EQ(call.fields.at276, c.at276);
    EXPECT_EQ(call.fields.at304, c.at304);
    EXPECT_EQ(call.fields.text310, c.text310);

    Image expected{};
    Put32(expected, 272, static_cast<uint32_t>(c.at272));
    Put32(expected, 276, static_cast<uint32_t>(c.at276));
    Put32(expected, 304, static_cast<uint32_t>(c.at304));
    PutText(expected, 310, c.text310);
    EXPECT_EQ(call.arrived, expected) << "a byte outside the selector's fields was written";
  }
}

TEST_F(VHostBridgeTest, AnOverlongTimeTextArrivesAsItsFirst82MacCharacters) {
  // 83 characters: an e acute (0x8E in the Mac set), 80 digits and "YZ".
  const std::u16string text83 = u"\u00E9" + std::u16string(80, u'0') + u"YZ";
  // The limit counts Mac characters: one byte for the e acute, 80 digits and the Y make 82, so
  // only the Z is lost. A limit counted in UTF-8 would give the accent two bytes and lose the Y as
  // well.
  const std::string arrives = "\x8E" + std::string(80, '0') + "Y";
  VUniStr255 unicode;
  Put(unicode, text83);
  VMacStr255 mac;
  Put(mac, text83);
  struct Case {
    const char* name;
    VString* text;
  };
  // The same text is held once as UTF-16 and once as Mac characters; the cut must fall at the same
  // place for both.
  const Case kCases[] = {{"UTF-16 string", &unicode}, {"Mac string", &mac}};
  host_.SetStrict(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t seconds = 0;
    VHostBridge::ParseTimeText(*c.text, &seconds);
    EXPECT_EQ(host_.LastCall().fields.text310, arrives);
  }
}

TEST_F(VHostBridgeTest, WrappersAnswerWhatTheHostWrote) {
  VUniStr255 text;
  Put(text, u"1:02:03");
  int32_t seconds = 0;
  EXPECT_TRUE(VHostBridge::ParseTimeText(text, &seconds));
  // One hour, two minutes and three seconds: 3600 + 120 + 3 = 3723.
  EXPECT_EQ(seconds, 3723);

  VUniStr255 out;
  VHostBridge::FormatTime(45000, 0, out);
  EXPECT_EQ(TextOf(out), u"12:30:00");

  // Replaces the host's answer to selector 47. The bytes 0x8E and 0xA5 are an e acute and a bullet
  // in the Mac set, so merely widening each byte to 16 bits would give other characters.
  host_.Override(47, [](standin::BlockView block) { block.SetText(310, "\x8E" "t\xA5", 82); });
  VHostBridge::FormatTime(1, 0, out);
  EXPECT_EQ(TextOf(out), u"\u00E9t\u2022") << "the host's text is in the Mac set";

  // Neither answer is -5, so the checks below cannot pass on values the wrapper left alone.
  int32_t pivot = -5;
  int32_t century = -5;
  host_.SetYearPivot(50, 18);
  VHostBridge::GetYearPivot(&pivot, &century);
  EXPECT_EQ(pivot, 50);
  EXPECT_EQ(century, 18);
}

TEST_F(VHostBridgeTest, EachWrapperGivesItsFailureFormWhenTheHostFails) {
  struct Case {
    const char* name;
    int16_t error;
  };
  // The error is 16 bits wide and 0x100 has a zero low byte, so a wrapper that tested one byte
  // alone would take this failure for success.
  const Case kCases[] = {{"error -1", -1}, {"error 5", 5}, {"only the high byte set", 0x100}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int32_t selector : {47, 61, 531}) host_.FailSelector(selector, c.error);

    VUniStr255 text;
    Put(text, u"1:00");
    int32_t seconds = 777;
    EXPECT_FALSE(VHostBridge::ParseTimeText(text, &seconds));
    EXPECT_EQ(seconds, 0);

    VUniStr255 out;
    // The old text shows that a failure empties the string. The result must be empty but not null,
    // which the two checks below tell apart.
    Put(out, u"old");
    VHostBridge::FormatTime(3600, 0, out);
    EXPECT_EQ(TextOf(out), u"");
    EXPECT_FALSE(out.IsNull());

    int32_t pivot = 99;
    int32_t century = 99;
    VHostBridge::GetYearPivot(&pivot, &century);
    EXPECT_EQ(pivot, 0);
    EXPECT_EQ(century, 0);
  }
}

TEST_F(VHostBridgeTest, ATextTheHostCannotReadIsNotATime) {
  VUniStr255 text;
  Put(text, u"soon");
  int32_t seconds = 777;
  EXPECT_FALSE(VHostBridge::ParseTimeText(text, &seconds));
  EXPECT_EQ(seconds, 0);
}

TEST_F(VHostBridgeTest, WithoutACallBackEveryCallIsRefused) {
  // emplace destroys the first session and builds one without a host, so a bridge exists but has
  // nothing to call.
  session_.emplace();
  VHostCallBlock block;
  VHostBridge::Call(531, &block);
  // The refusal is written into the block, so a caller that tests the block's error handles it
  // just as it handles a failing host.
  EXPECT_EQ(block.GetI16(VHostCallBlock::kError), -1);

  VUniStr255 text;
  Put(text, u"1:00");
  int32_t seconds = 777;
  EXPECT_FALSE(VHostBridge::ParseTimeText(text, &seconds));
  EXPECT_EQ(seconds, 0);
  int32_t pivot = 99;
  int32_t century = 99;
  VHostBridge::GetYearPivot(&pivot, &century);
  EXPECT_EQ(pivot, 0);
  // The host object itself is still alive, so its empty list shows that nothing reached it.
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(VHostBridgeTest, AGoneBridgeTakesItsCallBackWithIt) {
  // Here there is no bridge at all, yet the static Call must still mark the block as failed.
  session_.reset();
  VHostCallBlock block;
  VHostBridge::Call(531, &block);
  EXPECT_EQ(block.GetI16(VHostCallBlock::kError), -1);
  EXPECT_TRUE(host_.Calls().empty());
}

// The plug-in's side of selector 401: its table is its own memory, passed
// as a token; each entry is resolved before it is called.
class VHostBridgeFormatters : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // The bridge's call-back routes to whichever host is current: each
      // test makes its own.
      standin::StandInHost starter;
      session_.emplace(starter);
    }
    // The block carries the table in a 32-bit field, which a 64-bit pointer would not fit, so a
    // token stands for it.
    cookie_ = standin::Tokens().Issue(standin::TokenKind::kHostFormattingTable, table_);
  }
  void TearDown() override {
    // Released while table_ still exists, so the token does not outlive the memory it names.
    standin::Tokens().Release(cookie_);
    session_.reset();
  }

  void Fetch() {
    VHostCallBlock block;
    block.SetU32(VHostCallBlock::kFirstLong, cookie_);
    VHostBridge::Call(kFetchFormattersSelector, &block);
  }
  // Puts the entry together byte by byte, because a byte array need not be aligned for a 32-bit
  // read. The top byte is widened to unsigned first, since shifting a promoted int of 0x80 or more
  // by 24 reaches the sign bit.
  uint32_t Entry(int32_t entry) const {
    const uint8_t* at = table_ + 4 * entry;
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
  }
  template <typename Routine>
  Routine Resolve(int32_t entry, standin::TokenKind kind) const {
    return reinterpret_cast<Routine>(standin::Tokens().Resolve(Entry(entry), kind));
  }

  std::optional<HostSession> session_;
  uint8_t table_[4 * kFormatterEntryCount] = {};
  uint32_t cookie_ = 0;
};

TEST_F(VHostBridgeFormatters, TheHostFillsTheTableWithTokensOfItsRoutines) {
  standin::StandInHost host;
  Fetch();
  EXPECT_NE(Entry(kFormattersPresentEntry), 0u);
  // The token written through kFirstLong must turn up at offset 272.
  EXPECT_EQ(host.LastCall().fields.at272, static_cast<int32_t>(cookie_));

  auto date = Resolve<HostDateRoutine>(kDateFormatterEntry, standin::TokenKind::kHostDateRoutine);
  auto time = Resolve<HostTimeRoutine>(kTimeFormatterEntry, standin::TokenKind::kHostTimeRoutine);
  auto number =
      Resolve<HostTextRoutine>(kNumberFormatterEntry, standin::TokenKind::kHostTextRoutine);
  auto text = Resolve<HostTextRoutine>(kTextFormatterEntry, standin::TokenKind::kHostTextRoutine);
  ASSERT_TRUE(date && time && number && text);

  const uint8_t record[6] = {29, 0, 2, 0, 0xD0, 0x07};  // 29 February 2000
  uint8_t out[256] = {};
  date(record, out, 0);
  EXPECT_EQ(std::string(out + 1, out + 1 + out[0]), "29/2/2000");
  // 3661 is 3600 + 60 + 1, so the result has one sign in front of unsigned parts.
  time(-3661, out, 0);
  EXPECT_EQ(std::string(out + 1, out + 1 + out[0]), "-1:01:01");

  uint8_t amount[256] = {3, '1', '.', '5'};
  const uint8_t format[256] = {2, '#', '0'};
  // The routine rewrites the amount in place, so the buffer needs room to grow: the three
  // characters of 1.5 become seven here and eleven after the text routine.
  number(amount, format);
  EXPECT_EQ(std::string(amount + 1, amount + 1 + amount[0]), "1.5[#0]");
  text(amount, format);
  EXPECT_EQ(std::string(amount + 1, amount + 1 + amount[0]), "1.5[#0]{#0}");
}

TEST_F(VHostBridgeFormatters, WithoutATableEntryZeroStaysEmpty) {
  standin::StandInHost host;
  host.SetFormattingTable(false);
  Fetch();
  for (int32_t entry = 0; entry < kFormatterEntryCount; ++entry) EXPECT_EQ(Entry(entry), 0u);
}

TEST_F(VHostBridgeFormatters, ARoutineOfAHostThatIsGoneResolvesToNull) {
  {
    // The host dies at the end of this block while its token numbers stay in table_. Only the
    // registry can then tell that they lead nowhere.
    standin::StandInHost host;
    Fetch();
    ASSERT_NE(Entry(kDateFormatterEntry), 0u);
  }
  EXPECT_EQ(Resolve<HostDateRoutine>(kDateFormatterEntry, standin::TokenKind::kHostDateRoutine),
            nullptr);
  EXPECT_EQ(Resolve<HostTextRoutine>(kTextFormatterEntry, standin::TokenKind::kHostTextRoutine),
            nullptr);
}

}  // namespace

namespace {

class VHostBridgeLook : public ::testing::Test {
 protected:
  standin::StandInHost host_;
  std::optional<HostSession> session_{std::in_place, host_};
};

TEST_F(VHostBridgeLook, SendsAnEmptyBlockAndAnswersTheIndexAt272AsTheHostLeftIt) {
  struct Case {
    const char* name;
    int32_t index;
  };
  // The bridge hands on what the host says; mapping a stray index is the
  // graphics module's business.
  const Case kCases[] = {{"Macintosh", 0}, {"Windows", 1}, {"picture-based", 4},
                         {"negative", -3}, {"beyond the table", 5}, {"high bit", INT32_MIN}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    host_.SetLookIndex(c.index);
    EXPECT_EQ(VHostBridge::GetLookIndex(), c.index);
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, -164);
    // The image was taken before the host wrote its answer, so zeros here mean that the wrapper
    // sent nothing.
    EXPECT_EQ(host_.LastCall().arrived, Image{}) << "the block did not arrive zeroed";
  }
}

TEST_F(VHostBridgeLook, AFailedOrRefusedCallAnswersNoIndex) {
  // A host that fails may still leave a plausible index behind.
  host_.Override(-164, [](standin::BlockView block) {
    // Index 0 is a valid answer and the 5 at 270 is the error, so a wrapper that skipped the error
    // check would return 0 instead of -1.
    block.SetI32(272, 0);
    block.SetI16(270, 5);
  });
  EXPECT_EQ(VHostBridge::GetLookIndex(), -1) << "what the failed host left was read";

  // The empty override hands the selector back to the host's own answer, which shows that the -1
  // above came from the error alone.
  host_.Override(-164, {});
  host_.SetLookIndex(0);
  EXPECT_EQ(VHostBridge::GetLookIndex(), 0);

  session_.emplace();
  EXPECT_EQ(VHostBridge::GetLookIndex(), -1);
}

}  // namespace

}  // namespace vhost_bridge_test
