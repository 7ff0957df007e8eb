/*
 * Tests the host's built-in answers, its formatting table, its strict mode, its call log, and the
 * ways a test can override or fail a selector. A BlockImage is filled at fixed offsets and sent to
 * the current StandInHost, which answers in the same bytes and keeps a copy from before and after.
 * The formatting tests share a fixture that lends the host a table by token; the host fills it
 * with tokens of its routines, which the tests resolve and call. Settings belong to one host
 * object, so each test starts from the defaults by making its own.
 */
#include "testing/host/StandInHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/core/TokenRegistry.h"
#include "testing/host/BlockImage.h"

namespace standin {

namespace stand_in_host_test {
namespace {

// The byte images below are written by hand in this machine's order.
static_assert(std::endian::native == std::endian::little);

using Block = BlockImage;

// A counted text of the formatting routines.
struct RoutineText {
  // A count byte and up to 255 characters, the longest text one byte can count.
  std::array<uint8_t, 256> bytes{};

  // The text must have 255 characters at most, or the count wraps and the copy runs past the
  // array. The default gives an empty text.
  explicit RoutineText(const std::string& text = "") {
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
  }
  std::string Text() const {
    return std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]);
  }
};

TEST(StandInHostAnswers, TextToTimeReadsClockTextsAndFailsOthers) {
  struct Case {
    const char* text;
    bool read;
    int32_t seconds;
  };
  // Hours may pass 23, but minutes and seconds must have two digits and stay below 60. 12:30 is 12
  // * 3600 + 30 * 60 = 45000. The largest time readable is 596523:14:07, which is 2147482800 + 847
  // = 2147483647; one second more no longer fits and fails.
  const Case kCases[] = {
      {"1:02:03", true, 3723},
      {"12:30", true, 45000},
      {"0:00", true, 0},
      {"100:00:00", true, 360000},
      {"596523:14:07", true, INT32_MAX},
      {"596523:14:08", false, 0},
      {"99999999999:00", false, 0},
      {"", false, 0},
      {"12", false, 0},
      {":30", false, 0},
      {"1:2", false, 0},
      {"1:60", false, 0},
      {"1:00:60", false, 0},
      {"1:00:00:00", false, 0},
      {"12:30 PM", false, 0},
  };
  StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Block block;
    block.Put32(272, 11);
    block.PutText(310, c.text);
    block.Send(61);
    EXPECT_EQ(block.Get16(270), c.read ? 0 : kHostFailed);
    // A text that cannot be read leaves 0 here, so the error at 270 is what tells it from a true
    // 0:00.
    EXPECT_EQ(block.Get32(304), c.seconds);
  }
}

TEST(StandInHostAnswers, TextToTimeReadsAtMostTheFirst82Characters) {
  StandInHost host;
  Block block;
  // 78 zeros and "1:00" make exactly 82. If the ninth digit at the end were read as well, the text
  // would be "1:009" and fail; cut off, it is one hour, as leading zeros do not count.
  block.PutText(310, std::string(78, '0') + "1:00" + "9");  // 83 characters
  block.Send(61);
  EXPECT_EQ(block.Get16(270), 0);
  EXPECT_EQ(block.Get32(304), 3600);
  EXPECT_EQ(host.LastCall().fields.text310.size(), 83u) << "the log shows what was sent";
}

TEST(StandInHostAnswers, TimeToTextWritesTheFormattedTimeAt310) {
  struct Case {
    int32_t seconds;
    int32_t format;
    const char* text;
  };
  // A negative time is written as a sign and its size. The size of INT32_MIN is 2147483648, one
  // more than int32_t can hold, and must still come out right. Format 0 adds nothing, while
  // another number is shown in brackets.
  const Case kCases[] = {
      {3723, 0, "1:02:03"},
      {0, 0, "0:00:00"},
      {-1, 0, "-0:00:01"},
      {INT32_MIN, 0, "-596523:14:08"},
      {45000, 2, "12:30:00 [2]"},
  };
  StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Block block;
    block.Put32(272, 11);
    block.Put32(276, static_cast<uint32_t>(c.format));
    block.Put32(304, static_cast<uint32_t>(c.seconds));
    block.Send(47);
    EXPECT_EQ(block.Get16(270), 0);
    EXPECT_EQ(block.GetText(310), c.text);
  }
}

TEST(StandInHostAnswers, TimeToTextCutsALongTextAt82Characters) {
  StandInHost host;
  // The limit has to hold for a formatter set by a test too, not just for the built-in one.
  host.SetTimeFormatter([](int32_t, int32_t) { return std::string(100, 'x'); });
  Block block;
  block.Send(47);
  EXPECT_EQ(block.bytes[310], 82);
  // The count is at 310 and the characters run from 311 to 392, so 392 is the last byte of the
  // text and 393 the first beyond it.
  EXPECT_EQ(block.bytes[392], 'x');
  EXPECT_EQ(block.bytes[393], 0) << "the text ran past its field";
}

TEST(StandInHostAnswers, CenturyGivesPivotAt272AndCenturyAt276) {
  StandInHost host;
  Block first;
  first.Send(531);
  EXPECT_EQ(first.Get32(272), 30);
  EXPECT_EQ(first.Get32(276), 19);

  // Zero is a real pivot and must be answered as such, not taken as unset.
  host.SetYearPivot(0, 20);
  Block second;
  second.Send(531);
  EXPECT_EQ(second.Get32(272), 0);
  EXPECT_EQ(second.Get32(276), 20);
  EXPECT_EQ(second.Get16(270), 0);
}

TEST(StandInHostLook, LookIndexGivesTheSetIndexAt272AndNothingElse) {
  StandInHost host;
  struct Case {
    const char* name;
    bool set;
    int32_t index;
  };
  const Case kCases[] = {
      {"default", false, 2}, {"Macintosh", true, 0}, {"picture-based", true, 4},
      {"outside the table", true, -7}, {"large", true, INT32_MAX},
  };
  // One host serves all the cases, so the default has to come first, before SetLookIndex is
  // called.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.set) host.SetLookIndex(c.index);
    Block block;
    block.Send(-164);
    Block expected;
    expected.Put32(272, static_cast<uint32_t>(c.index));
    // Compares the whole block, so a write anywhere but at 272 fails the test, the error field
    // included.
    EXPECT_EQ(block.bytes, expected.bytes);
  }
}

// The plug-in's side of selector 401: a table in its own memory, known to the
// host only through a token.
class StandInHostFormattingTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Issued before the test makes its host and released after the host is gone, so the table
    // stays valid for all of the host's life.
    cookie_ = Tokens().Issue(TokenKind::kHostFormattingTable, table_.data());
  }
  void TearDown() override { Tokens().Release(cookie_); }

  // Needs a live host. On return table_ holds what the host wrote, and error_ the answer at 270.
  void Fetch() {
    Block block;
    block.Put32(272, cookie_);
    block.Send(401);
    error_ = block.Get16(270);
  }
  uint32_t Entry(int32_t entry) const {
    const uint8_t* at = table_.data() + 4 * entry;
    // The top byte is widened to unsigned first: as an int, a byte of 0x80 or more would be
    // shifted into the sign bit.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
  }
  template <typename Routine>
  Routine Resolve(int32_t entry, TokenKind kind) const {
    // Null when the entry is dead or of another kind, so a test must check the pointer before
    // calling it.
    return reinterpret_cast<Routine>(Tokens().Resolve(Entry(entry), kind));
  }

  // Six entries of four bytes, all zero until the host fills them; an entry it skips can be seen
  // as 0.
  std::array<uint8_t, 24> table_{};
  uint32_t cookie_ = 0;
  int16_t error_ = 0;
};

TEST_F(StandInHostFormattingTable, FillsTheEntriesWithTokensOfItsRoutines) {
  StandInHost host;
  Fetch();
  EXPECT_EQ(error_, 0);
  // Entry 3 is left out here because it must stay empty.
  for (int32_t entry : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(entry);
    EXPECT_NE(Entry(entry), 0u);
    EXPECT_EQ(Entry(entry), host.EntryToken(entry));
  }
  EXPECT_EQ(Entry(3), 0u) << "entry 3 is absent";
  EXPECT_NE(Tokens().Resolve(Entry(0), TokenKind::kHostRoutine), nullptr);

  auto date = Resolve<DateRoutine>(1, TokenKind::kHostDateRoutine);
  auto time = Resolve<TimeRoutine>(2, TokenKind::kHostTimeRoutine);
  auto number = Resolve<TextRoutine>(4, TokenKind::kHostTextRoutine);
  auto text = Resolve<TextRoutine>(5, TokenKind::kHostTextRoutine);
  ASSERT_TRUE(date && time && number && text);

  // Day, month and year as 16-bit numbers, low byte first: E8 07 is 0x07E8, which is 2024.
  const uint8_t record[6] = {5, 0, 3, 0, 0xE8, 0x07};  // 5 March 2024
  // Starts with a text in it, to show that the routine replaces the text and its count instead of
  // adding to them.
  RoutineText out("old");
  date(record, out.bytes.data(), 0);
  EXPECT_EQ(out.Text(), "5/3/2024");
  date(record, out.bytes.data(), 7);
  EXPECT_EQ(out.Text(), "5/3/2024 [7]");

  time(3723, out.bytes.data(), 0);
  EXPECT_EQ(out.Text(), "1:02:03");

  RoutineText amount("12.5");
  const RoutineText format("###.00");
  // The first text is both input and output: the routine reads 12.5 and writes its answer over it.
  number(amount.bytes.data(), format.bytes.data());
  EXPECT_EQ(amount.Text(), "12.5[###.00]");
  RoutineText word("abc");
  text(word.bytes.data(), format.bytes.data());
  EXPECT_EQ(word.Text(), "abc{###.00}");
}

TEST_F(StandInHostFormattingTable, EntriesResolveOnlyAsTheirOwnKind) {
  StandInHost host;
  Fetch();
  // The token is live but asked for as another kind. Without this check a date routine could be
  // called with the arguments of a time routine.
  EXPECT_EQ(Tokens().Resolve(Entry(1), TokenKind::kHostTimeRoutine), nullptr);
  EXPECT_EQ(Tokens().Resolve(Entry(2), TokenKind::kHostDateRoutine), nullptr);
  EXPECT_EQ(Tokens().Resolve(Entry(4), TokenKind::kHostFormattingTable), nullptr);
}

TEST_F(StandInHostFormattingTable, RoutineTokensDieWithTheHost) {
  {
    StandInHost host;
    Fetch();
  }
  // The plug-in's table still holds the old numbers; the host's end must have released them so
  // that they lead nowhere.
  EXPECT_EQ(Tokens().Resolve(Entry(1), TokenKind::kHostDateRoutine), nullptr);
  EXPECT_EQ(Tokens().Resolve(Entry(5), TokenKind::kHostTextRoutine), nullptr);

  StandInHost next;
  EXPECT_NE(next.EntryToken(1), Entry(1)) << "tokens are never reused";
}

TEST_F(StandInHostFormattingTable, WithoutATableTheHostLeavesItAlone) {
  StandInHost host;
  host.SetFormattingTable(false);
  Fetch();
  // Having no table is not an error: the call succeeds and the zeros in the table are the only
  // sign.
  EXPECT_EQ(error_, 0);
  EXPECT_EQ(table_, (std::array<uint8_t, 24>{}));
  EXPECT_EQ(host.LastCall().fields.at272, static_cast<int32_t>(cookie_));
}

TEST_F(StandInHostFormattingTable, SetFormattersAnswerTheRoutines) {
  StandInHost host;
  host.SetDateFormatter([](int16_t d, int16_t m, int16_t y, int32_t f) {
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + "#" +
           std::to_string(f);
  });
  host.SetNumberFormatter([](const std::string&, const std::string&) {
    return std::string(300, '9');
  });
  Fetch();
  // 31 December 1903: 6F 07 is 0x076F, or 1903.
  const uint8_t record[6] = {31, 0, 12, 0, 0x6F, 0x07};
  RoutineText out;
  // The format is signed and reaches the formatter unchanged, -2 included.
  Resolve<DateRoutine>(1, TokenKind::kHostDateRoutine)(record, out.bytes.data(), -2);
  EXPECT_EQ(out.Text(), "1903-12-31#-2");

  RoutineText amount("1");
  const RoutineText format("0");
  Resolve<TextRoutine>(4, TokenKind::kHostTextRoutine)(amount.bytes.data(), format.bytes.data());
  EXPECT_EQ(amount.Text(), std::string(255, '9')) << "routine texts hold 255 characters";
}

// EXPECT_NONFATAL_FAILURE takes no local variables: these work on the
// current host.
int16_t SendStaleCookie() {
  static uint8_t table[24];
  const uint32_t token = Tokens().Issue(TokenKind::kHostFormattingTable, table);
  // Released before sending, so the host gets a number that was once valid.
  Tokens().Release(token);
  Block block;
  block.Put32(272, token);
  block.Send(401);
  return block.Get16(270);
}

int16_t SendUnknownSelector() {
  Block block;
  block.Put32(272, 0x1234);
  block.Send(-999);
  return block.Get16(270);
}

TEST(StandInHostStrict, AStaleFormattingTableTokenFailsTheTest) {
  StandInHost host;
  EXPECT_NONFATAL_FAILURE(SendStaleCookie(), "not a live formatting-table token");
  EXPECT_EQ(host.LastCall().answered[270], 0xFF) << "the call is failed too";
}

TEST(StandInHostStrict, AnUnexpectedSelectorFailsTheTestWithADump) {
  StandInHost host;
  // 0x1234 is 4660 in the decoded fields, while the byte dump shows it low byte first as 34 12 00
  // 00.
  EXPECT_NONFATAL_FAILURE(SendUnknownSelector(), "selector -999: error270=0 at272=4660");
  EXPECT_NONFATAL_FAILURE(SendUnknownSelector(), " 272: 34 12 00 00");
  // Both refused calls are in the log: an unexpected selector is recorded like any other.
  ASSERT_EQ(host.Calls().size(), 2u);
  EXPECT_EQ(host.LastCall().selector, -999);
}

TEST(StandInHostStrict, WhenNotStrictAnUnexpectedSelectorOnlyFailsTheCall) {
  StandInHost host;
  host.SetStrict(false);
  // Strictness decides only whether the test fails; the plug-in sees the same error either way.
  EXPECT_EQ(SendUnknownSelector(), kHostFailed);
  EXPECT_EQ(host.LastCall().selector, -999);
}

TEST(StandInHostStrict, ACallWithNoHostFailsTheTestAndTheCall) {
  int16_t error = 0;
  // No host is made here, so hosts of earlier tests must have withdrawn when they were destroyed.
  // CallBack itself has to write the error.
  EXPECT_NONFATAL_FAILURE(error = SendUnknownSelector(), "with no stand-in host");
  EXPECT_EQ(error, kHostFailed);
}

TEST(StandInHostLog, RecordsEachCallDecodedAtThePublishedOffsets) {
  StandInHost host;
  // An override that does nothing makes -7 an expected selector and leaves the block alone, so the
  // arrived copy can be compared with the block after the call.
  host.Override(-7, [](BlockView) {});
  Block block;
  block.Put16(0, -3);
  block.Put16(2, 128);
  block.Put32(4, 70000);
  block.bytes[8] = 1;
  block.bytes[9] = 2;
  block.PutText(10, "Name");
  block.Put32(266, 0xCAFEF00D);
  // Read back as signed, this is -1, and 0x80000000 at 304 is INT32_MIN; the word at 266 stays
  // unsigned.
  block.Put32(272, 0xFFFFFFFF);
  block.Put32(276, 276);
  block.Put32(280, 280);
  block.Put32(284, 911);
  block.Put32(304, 0x80000000);
  block.Put16(308, 308);
  block.PutText(310, "second");
  block.Send(-7);

  ASSERT_EQ(host.Calls().size(), 1u);
  const HostCall& call = host.LastCall();
  EXPECT_EQ(call.selector, -7);
  const BlockFields& f = call.fields;
  EXPECT_EQ(f.at0, -3);
  EXPECT_EQ(f.at2, 128);
  EXPECT_EQ(f.at4, 70000);
  EXPECT_EQ(f.at8, 1);
  EXPECT_EQ(f.at9, 2);
  EXPECT_EQ(f.text10, "Name");
  EXPECT_EQ(f.at266, 0xCAFEF00Du);
  EXPECT_EQ(f.error270, 0);
  EXPECT_EQ(f.at272, -1);
  EXPECT_EQ(f.at276, 276);
  EXPECT_EQ(f.at280, 280);
  EXPECT_EQ(f.at284, 911);
  EXPECT_EQ(f.at304, INT32_MIN);
  EXPECT_EQ(f.at308, 308);
  EXPECT_EQ(f.text310, "second");
  EXPECT_EQ(call.arrived, block.bytes);
}

TEST(StandInHostLog, KeepsTheBlockAsItArrivedAndAsItWasAnswered) {
  StandInHost host;
  Block block;
  block.PutText(310, "0:01");
  block.Send(61);
  Block second;
  second.Send(531);

  ASSERT_EQ(host.Calls().size(), 2u);
  const HostCall& first = host.Calls()[0];
  EXPECT_EQ(first.selector, 61);
  // The fields are decoded before the host answers, so this is still 0 although the answer, 60
  // seconds, is in the answered copy.
  EXPECT_EQ(first.fields.at304, 0);
  EXPECT_EQ(first.answered[304], 60);
  EXPECT_EQ(first.answered, block.bytes);
  EXPECT_EQ(host.LastCall().selector, 531);

  host.ClearCalls();
  EXPECT_TRUE(host.Calls().empty());
}

TEST(StandInHostOverride, ReplacesTheHostsAnswerUntilRemoved) {
  StandInHost host;
  host.Override(531, [](BlockView block) {
    block.SetI32(272, 45);
    block.SetText(310, "set by the test", 80);
  });
  host.Override(-164, [](BlockView block) { block.SetI32(272, 3); });

  Block pivot;
  pivot.Send(531);
  EXPECT_EQ(pivot.Get32(272), 45);
  // Stays 0 instead of 19: an override replaces the whole answer and is not laid over the host's
  // own.
  EXPECT_EQ(pivot.Get32(276), 0);
  EXPECT_EQ(pivot.GetText(310), "set by the test");

  Block look;
  look.Send(-164);  // no failure: the override answers it
  EXPECT_EQ(look.Get32(272), 3);

  // A null function removes the override, and the default pivot of 30 returns.
  host.Override(531, nullptr);
  Block again;
  again.Send(531);
  EXPECT_EQ(again.Get32(272), 30);
}

TEST(StandInHostFailure, AFailedSelectorSetsTheErrorAndLeavesJunk) {
  StandInHost host;
  host.FailSelector(61, -108);
  Block block;
  block.PutText(310, "1:00");
  block.Send(61);
  EXPECT_EQ(block.Get16(270), -108);
  // The result must be neither the right answer nor the 0 that was sent, so that a plug-in which
  // ignores the error is found out.
  EXPECT_NE(block.Get32(304), 3600);
  EXPECT_NE(block.Get32(304), 0) << "a failed call leaves its results undefined";
  EXPECT_EQ(host.LastCall().fields.text310, "1:00");

  // Error 0 ends the failure, and the host answers the selector itself again.
  host.FailSelector(61, 0);
  Block again;
  again.PutText(310, "1:00");
  again.Send(61);
  EXPECT_EQ(again.Get16(270), 0);
  EXPECT_EQ(again.Get32(304), 3600);
}

TEST(StandInHostFailure, FailureTakesPrecedenceOverAnOverride) {
  StandInHost host;
  host.Override(531, [](BlockView block) { block.SetI32(272, 45); });
  // The error code is passed on as given and need not be negative.
  host.FailSelector(531, 1);
  Block block;
  block.Send(531);
  EXPECT_EQ(block.Get16(270), 1);
}

}  // namespace

}  // namespace stand_in_host_test
}  // namespace standin
