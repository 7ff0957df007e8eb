#include "testing/host/StandInHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "platform/core/TokenRegistry.h"

namespace standin {

namespace stand_in_host_calls_test {
namespace {

static_assert(std::endian::native == std::endian::little);

constexpr uint32_t kPath = 0x50415448;  // 'PATH'

// A block as the plug-in hands it over, written without the host's reader.
struct Block {
  std::array<uint8_t, kBlockSize> bytes{};

  void Put32(int32_t offset, uint32_t value) {
    // Lowest byte first: kPath at 276 becomes 48 54 41 50.
    for (int32_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  int16_t Get16(int32_t offset) const {
    // The cast restores the sign: bytes FF FF join to 65535 and come back as -1.
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  std::string GetText(int32_t offset) const {
    return std::string(bytes.begin() + offset + 1, bytes.begin() + offset + 1 + bytes[offset]);
  }
  void Send(int32_t selector) {
    CallBack(selector, reinterpret_cast<VHostCallBlock*>(bytes.data()));
  }
};

// A buffer of the plug-in's, lent to the host for one call.
template <size_t N>
struct Lent {
  std::array<uint8_t, N> bytes{};
  uint32_t token;

  explicit Lent(TokenKind kind) : token(Tokens().Issue(kind, bytes.data())) {}
  // The token resolves only while this object lives; ShowStaleAlert relies on that to get a dead
  // one.
  ~Lent() { Tokens().Release(token); }
};

// Asks -115 with a buffer of the given size; answers the buffer's bytes.
std::array<uint8_t, 300> AskPath(int32_t size, Block* sent = nullptr) {
  Lent<300> buffer(TokenKind::kHostPathBuffer);
  // A fill other than zero tells bytes the host left alone from the terminator it wrote. The 300
  // bytes exceed the sizes asked for, so an overrun lands where the tests can see it.
  buffer.bytes.fill(0xEE);
  Block block;
  block.Put32(276, kPath);
  block.Put32(280, buffer.token);
  block.Put32(284, static_cast<uint32_t>(size));
  block.Send(-115);
  if (sent) *sent = block;
  return buffer.bytes;
}

// Needs a zero among the bytes. AskPath leaves none of its own, so it has to come from the host.
std::string ZeroTerminated(const std::array<uint8_t, 300>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()));
}

TEST(StandInHostCallsPreferences, WritesTheSetPathZeroTerminatedIntoTheLentBuffer) {
  StandInHost host;
  EXPECT_EQ(ZeroTerminated(AskPath(260)), "C:\\Norvo\\Preferences\\");

  host.SetPreferencesFolder("D:\\Caf\xE9\\Prefs\\");
  Block block;
  const auto bytes = AskPath(260, &block);
  EXPECT_EQ(ZeroTerminated(bytes), "D:\\Caf\xE9\\Prefs\\");
  // The path has 14 characters, so its zero is at 14 and the fill must begin again at 15.
  EXPECT_EQ(bytes[16], 0xEE) << "nothing is written past the terminator";
  EXPECT_EQ(block.Get16(270), 0);
}

TEST(StandInHostCallsPreferences, NeverWritesPastTheSizeAt284) {
  StandInHost host;
  host.SetPreferencesFolder("C:\\0123456789");
  const auto bytes = AskPath(5);
  // Size 5 counts the terminator: four characters, then the zero at index 4.
  EXPECT_EQ(ZeroTerminated(bytes), "C:\\0");
  EXPECT_EQ(bytes[5], 0xEE);
}

void AskPathWithoutPATH() {
  Lent<260> buffer(TokenKind::kHostPathBuffer);
  // The word at 276 stays 0; token and size are valid, so only the missing 'PATH' can be refused.
  Block block;
  block.Put32(280, buffer.token);
  block.Put32(284, 260);
  block.Send(-115);
}

void AskPathWithAnAlertToken() {
  // A live token of the wrong kind: the host must check the kind as well as the number.
  Lent<260> buffer(TokenKind::kHostAlertText);
  Block block;
  block.Put32(276, kPath);
  block.Put32(280, buffer.token);
  block.Put32(284, 260);
  block.Send(-115);
}

void ShowStaleAlert() {
  uint32_t stale = 0;
  {
    Lent<256> text(TokenKind::kHostAlertText);
    stale = text.token;
  }
  Block block;
  block.Put32(272, stale);
  block.Send(-249);
}

TEST(StandInHostCallsStrict, AMalformedRequestFailsTheTestAndTheCall) {
  StandInHost host;
  EXPECT_NONFATAL_FAILURE(AskPathWithoutPATH(), "not 'PATH'");
  // The helpers' blocks are gone by now, so the error is read from the host's log; 0xFF is the low
  // byte of -1.
  EXPECT_EQ(host.LastCall().answered[270], 0xFF);
  EXPECT_NONFATAL_FAILURE(AskPathWithAnAlertToken(), "no live path buffer token");
  EXPECT_EQ(host.LastCall().answered[270], 0xFF);
  EXPECT_NONFATAL_FAILURE(ShowStaleAlert(), "not a live alert text token");
  EXPECT_EQ(host.LastCall().answered[270], 0xFF);
  EXPECT_TRUE(host.Alerts().empty());
}

TEST(StandInHostCallsAlert, RecordsEachAlertsCountedTextInOrder) {
  StandInHost host;
  // Lengths 0 and 255 are the two ends of what a count byte can hold.
  const std::string kTexts[] = {"First", "", std::string(255, 'x')};
  for (const std::string& t : kTexts) {
    Lent<256> text(TokenKind::kHostAlertText);
    text.bytes[0] = static_cast<uint8_t>(t.size());
    std::copy(t.begin(), t.end(), text.bytes.begin() + 1);
    Block block;
    block.Put32(272, text.token);
    block.Send(-249);
    EXPECT_EQ(block.Get16(270), 0);
  }
  ASSERT_EQ(host.Alerts().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(host.Alerts()[i], kTexts[i]);
}

TEST(StandInHostCallsNames, AnswersTheSetNameAt10AndFailsAnUnknownNumber) {
  StandInHost host;
  host.SetNameByNumber(15, "Formula:");
  // One count byte allows 255 characters, so the last 45 of these 300 must be cut.
  host.SetNameByNumber(-3, std::string(300, 'n'));
  struct Case {
    int32_t number;
    int16_t error;
    std::string name;
  };
  const Case kCases[] = {
      {15, 0, "Formula:"},
      {-3, 0, std::string(255, 'n')},
      {16, -1, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    Block block;
    block.Put32(272, static_cast<uint32_t>(c.number));
    block.Send(-505);
    EXPECT_EQ(block.Get16(270), c.error);
    EXPECT_EQ(block.GetText(10), c.name);
  }
}

}  // namespace

}  // namespace stand_in_host_calls_test
}  // namespace standin
