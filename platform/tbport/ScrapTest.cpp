/*
 * Checks the scrap through its public calls: items kept apart by type, whole replacement, copying
 * in both directions, the empty item and the change count. The scrap is one store for the whole
 * process, so the fixture resets it around each test and the counts start from 0.
 */
#include "platform/tbport/Scrap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tbport {

namespace scrap_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPictureType = 0x50494354;  // 'PICT', never put here

class TbportScrapTest : public ::testing::Test {
 protected:
  void SetUp() override { hooks::ResetScrap(); }
  void TearDown() override { hooks::ResetScrap(); }
};

TEST_F(TbportScrapTest, EachTypeHoldsItsOwnItemAndAPutReplacesIt) {
  const Bytes text{'a', 'b', 'c'};
  const Bytes style{1, 0, 0, 0, 0, 0, 12, 0};
  PutScrap(kScrapText, text.data(), text.size());
  PutScrap(kScrapStyle, style.data(), style.size());
  EXPECT_EQ(GetScrap(kScrapText), text);
  EXPECT_EQ(GetScrap(kScrapStyle), style);
  EXPECT_FALSE(GetScrap(kPictureType).has_value());
  EXPECT_FALSE(ScrapHas(kPictureType));

  // One byte after three: a put that only overwrote the front would leave 'z', 'b', 'c' and fail
  // the comparison.
  const Bytes shorter{'z'};
  PutScrap(kScrapText, shorter.data(), shorter.size());
  EXPECT_EQ(GetScrap(kScrapText), shorter) << "the old item was not replaced whole";
  EXPECT_EQ(GetScrap(kScrapStyle), style);
}

TEST_F(TbportScrapTest, TheScrapKeepsItsOwnCopy) {
  Bytes text{'a', 'b', 'c'};
  PutScrap(kScrapText, text.data(), text.size());
  // Changing the source after the put and the result after the get tests both copies.
  text[0] = 'X';
  std::optional<Bytes> got = GetScrap(kScrapText);
  ASSERT_TRUE(got.has_value());
  (*got)[1] = 'Y';
  EXPECT_EQ(GetScrap(kScrapText), (Bytes{'a', 'b', 'c'}));
}

TEST_F(TbportScrapTest, AnEmptyItemIsAnItem) {
  PutScrap(kScrapText, nullptr, 0);
  EXPECT_TRUE(ScrapHas(kScrapText));
  // An optional without a value equals no vector, so this also tells an empty item from a missing
  // one.
  EXPECT_EQ(GetScrap(kScrapText), Bytes());
}

TEST_F(TbportScrapTest, ZeroScrapEmptiesItAndCountsAGeneration) {
  EXPECT_EQ(GetScrapCount(), 0);
  const uint8_t byte = 7;
  PutScrap(kScrapText, &byte, 1);
  EXPECT_EQ(GetScrapCount(), 0) << "putting is no new generation";
  EXPECT_EQ(ZeroScrap(), 1);
  EXPECT_FALSE(ScrapHas(kScrapText));
  EXPECT_FALSE(GetScrap(kScrapText).has_value());
  EXPECT_EQ(ZeroScrap(), 2);
  EXPECT_EQ(GetScrapCount(), 2);
}

}  // namespace

}  // namespace scrap_test
}  // namespace tbport
