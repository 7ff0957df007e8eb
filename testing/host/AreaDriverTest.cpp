#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace area_driver_test {
namespace {

// The byte images below are written in the machine's order of this build.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

uint32_t Word(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

/// What the plug-in found behind the block's four tokens during the call.
struct Seen {
  int32_t selector = 0;
  std::array<uint32_t, 4> tokens{};
  Bytes event;
  Bytes rect;
  Bytes name;
  Bytes opening;
  bool slotIsTheAreasCell = false;
};

Bytes Copy(void* at, size_t size) {
  if (!at) return {};
  auto* bytes = static_cast<uint8_t*>(at);
  return Bytes(bytes, bytes + size);
}

class AreaDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Areas().SetDelivery([this](int32_t selector, void* block) { Look(selector, block); });
  }

  void Look(int32_t selector, void* parameters) {
    auto* block = static_cast<uint8_t*>(parameters);
    seen_.selector = selector;
    for (int32_t i = 0; i < 4; ++i) seen_.tokens[i] = Word(block + 4 * i);
    seen_.event = Copy(Tokens().Resolve(seen_.tokens[0], TokenKind::kAreaEventRecord), 16);
    seen_.rect = Copy(Tokens().Resolve(seen_.tokens[1], TokenKind::kAreaRect), 8);
    seen_.name = Copy(Tokens().Resolve(seen_.tokens[2], TokenKind::kAreaName), 6);
    seen_.slotIsTheAreasCell =
        Tokens().Resolve(seen_.tokens[3], TokenKind::kAreaSlot) == area_->SlotCell();
    if (!seen_.event.empty()) {
      void* opening = Tokens().Resolve(Word(seen_.event.data() + 2), TokenKind::kAreaOpeningRecord);
      seen_.opening = Copy(opening, 38);
    }
    if (answer_) answer_(block);
  }

  StandInHost host_;
  PlugInArea* area_ = nullptr;
  Seen seen_;
  std::function<void(uint8_t* block)> answer_;
};

TEST_F(AreaDriverTest, TheBlockNamesTheHostsRecordsByTokensForTheCallAlone) {
  area_ = &host_.Areas().Add(0x00020001, "Sheet", {0x0102, 0x0304, 0x0506, 0x0708});
  const size_t live = Tokens().LiveCount();
  AreaEvent event = AreaEvent::Other(0x1234, 0x0A0B0C0D);
  event.when = 0x11223344;
  event.whereV = 0x5566;
  event.whereH = 0x7788;
  event.modifiers = 0x99AA;
  host_.Areas().Send(*area_, event);

  EXPECT_EQ(seen_.selector, 0x00020001);
  EXPECT_EQ(seen_.event, (Bytes{0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A, 0x44, 0x33, 0x22, 0x11, 0x66,
                                0x55, 0x88, 0x77, 0xAA, 0x99}));
  EXPECT_EQ(seen_.rect, (Bytes{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07}))
      << "top, left, bottom, right";
  EXPECT_EQ(seen_.name, (Bytes{5, 'S', 'h', 'e', 'e', 't'}));
  EXPECT_TRUE(seen_.slotIsTheAreasCell);
  EXPECT_TRUE(seen_.opening.empty()) << "only 602 names a record";
  for (uint32_t token : seen_.tokens) EXPECT_NE(token, 0u);
  EXPECT_EQ(Tokens().LiveCount(), live) << "every token is released after the call";
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(Word(host_.Areas().LastBlock().data() + 4 * i), seen_.tokens[i]);
}

TEST_F(AreaDriverTest, Event602NamesItsOpeningRecordByAToken) {
  area_ = &host_.Areas().Add(1);
  struct Case {
    bool window;
    bool printing;
  };
  const Case kCases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.window << c.printing);
    host_.Areas().Send(*area_, AreaEvent::OpenWithRecord(c.window, c.printing));
    ASSERT_EQ(seen_.event.size(), 16u);
    EXPECT_EQ(seen_.event[0] | seen_.event[1] << 8, 602);
    Bytes expected(38, 0);
    expected[24] = c.window ? 1 : 0;
    expected[25] = c.printing ? 1 : 0;
    EXPECT_EQ(seen_.opening, expected);
  }
}

TEST_F(AreaDriverTest, AnswersAndTheSlotAreReadBackAfterTheCall) {
  area_ = &host_.Areas().Add(1);
  answer_ = [](uint8_t* block) {
    auto* event = static_cast<uint8_t*>(Tokens().Resolve(Word(block), TokenKind::kAreaEventRecord));
    auto* slot = static_cast<uint8_t*>(Tokens().Resolve(Word(block + 12), TokenKind::kAreaSlot));
    const int32_t message = 604;
    const int32_t when = 12550;
    std::memcpy(event + 2, &message, 4);
    std::memcpy(event + 6, &when, 4);
    const uint32_t instance = 0x4242;
    std::memcpy(slot, &instance, 4);
  };
  const AreaAnswer answer = host_.Areas().Send(*area_, AreaEvent::ToolIcon());
  EXPECT_EQ(answer.code, 604);
  EXPECT_EQ(answer.message, 604);
  EXPECT_EQ(answer.when, 12550);
  EXPECT_TRUE(answer.blockRestored);
  EXPECT_EQ(area_->SlotToken(), 0x4242u) << "the slot keeps what the plug-in put there";
  host_.Areas().Send(*area_, AreaEvent::Click());
  EXPECT_EQ(area_->SlotToken(), 0x4242u);
}

TEST_F(AreaDriverTest, ABlockThatComesBackChangedFailsTheTest) {
  area_ = &host_.Areas().Add(1);
  answer_ = [](uint8_t* block) { block[12] ^= 0xFF; };
  AreaAnswer answer;
  EXPECT_NONFATAL_FAILURE(answer = host_.Areas().Send(*area_, AreaEvent::Click()),
                          "the block came back changed");
  EXPECT_FALSE(answer.blockRestored);
}

TEST(AreaDriverDelivery, WithoutADeliveryEventsGoThroughTheEntryPointWithThePackageSlot) {
  static void* seenSlot = nullptr;
  static int32_t seenSelector = 0;
  static int32_t* seenResult = nullptr;
  StandInHost host;
  host.SetEntryPoint([](int32_t selector, void*, void** slot, int32_t* result) {
    seenSelector = selector;
    seenSlot = *slot;
    seenResult = result;
  });
  int package = 0;
  host.Slot() = &package;
  PlugInArea& area = host.Areas().Add(0x00050001);
  host.Areas().Send(area, AreaEvent::Open());
  EXPECT_EQ(seenSelector, 0x00050001);
  EXPECT_EQ(seenSlot, &package);
  EXPECT_NE(seenResult, nullptr);
}

}  // namespace

}  // namespace area_driver_test
}  // namespace standin
