/*
 * Checks HostResourceModel directly, without a StandInHost, by handing it blocks and reading back
 * the bytes. Answer returns true for a selector it handles and puts its results in the block: a
 * handle at 266, an error at 270, an id at 276 or a count at 280. The type asked for goes in at
 * 272. The tests dispose of the list handles they receive, while a handle given to kAdd passes to
 * the model.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbport/Memory.h"
#include "testing/host/HostResourceModel.h"

namespace standin {

namespace stand_in_host_resources_test {
namespace {

// 'PICT'; in a block its bytes stand in reverse, 54 43 49 50.
constexpr uint32_t kPict = 0x50494354;

using Block = std::array<uint8_t, kBlockSize>;

// Returns a copy, so the caller can dispose of the handle and still compare. An empty handle gives
// an empty vector without being locked.
std::vector<uint8_t> HandleBytes(uint32_t handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0) std::memcpy(bytes.data(), tbport::HLock(handle), bytes.size());
  tbport::HUnlock(handle);
  return bytes;
}

// Blocks are written byte by byte here, at the published offsets, so that
// the model's reading is checked against the layout and not against itself.
TEST(StandInHostResources, ListsAreHandlesInThePublishedLayouts) {
  HostResourceModel model;
  model.Add(kPict, 128, "Logo", {});
  model.Add(kPict, -2, std::string(40, 'x'), {});

  Block names{};
  names[272] = 0x54; names[273] = 0x43; names[274] = 0x49; names[275] = 0x50;  // PICT
  ASSERT_TRUE(model.Answer(HostResourceModel::kNames, BlockView(names.data())));
  const uint32_t namesHandle = ReadWord(names.data() + 266);
  // Two entries of 32 bytes, each a count byte and room for 31 characters; the second starts at
  // 32, and unused bytes must be zero.
  std::vector<uint8_t> expected(64, 0);
  expected[0] = 4;
  std::memcpy(&expected[1], "Logo", 4);
  expected[32] = 31;  // cut to the entry
  std::memset(&expected[33], 'x', 31);
  EXPECT_EQ(HandleBytes(namesHandle), expected);
  tbport::DisposeHandle(namesHandle);

  // The copy keeps the type at 272. Its word at 266 still names the handle just disposed, which
  // the answer must replace.
  Block ids = names;
  ASSERT_TRUE(model.Answer(HostResourceModel::kIds, BlockView(ids.data())));
  const uint32_t idsHandle = ReadWord(ids.data() + 266);
  // Two bytes an id, low byte first and without a count: 128 is 80 00 and -2 is FE FF.
  EXPECT_EQ(HandleBytes(idsHandle), (std::vector<uint8_t>{0x80, 0x00, 0xFE, 0xFF}));
  tbport::DisposeHandle(idsHandle);

  Block count = names;
  ASSERT_TRUE(model.Answer(HostResourceModel::kCount, BlockView(count.data())));
  EXPECT_EQ(count[280], 2);
}

TEST(StandInHostResources, AddTakesTheHandleOverAndRefusesATakenId) {
  HostResourceModel model;
  model.Add(kPict, 128, "", {});
  // Not disposed of in this test, because the model takes it over; the last check of the added
  // resource expects this very handle.
  const uint32_t handle = tbport::NewHandle(2);
  std::memcpy(tbport::HLock(handle), "ab", 2);
  tbport::HUnlock(handle);

  Block add{};
  WriteWord(add.data() + 272, kPict);
  add[8] = 1;  // a new id
  add[10] = 3;
  std::memcpy(&add[11], "New", 3);
  WriteWord(add.data() + 266, handle);
  ASSERT_TRUE(model.Answer(HostResourceModel::kAdd, BlockView(add.data())));
  EXPECT_EQ(ReadShort(add.data() + 270), 0);
  // 128 is taken, so the new id is 129.
  EXPECT_EQ(ReadShort(add.data() + 276), 129);
  const auto* added = model.Find(kPict, 129);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "New");
  EXPECT_EQ(added->data, (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(added->handle, handle);

  Block taken{};
  WriteWord(taken.data() + 272, kPict);
  // Byte 8 stays 0, so the id given here is used as it is. The byte at 277 is 0, which makes this
  // 128 and not a negative id.
  taken[276] = 128;
  ASSERT_TRUE(model.Answer(HostResourceModel::kAdd, BlockView(taken.data())));
  EXPECT_EQ(ReadShort(taken.data() + 270), HostResourceModel::kAddFailed);
}

TEST(StandInHostResources, FlagAnswersOnlyWhenAskedAndLoadingSwitchAnswersThePrevious) {
  HostResourceModel model;
  model.Add(kPict, 5, "", {1}, /*mustRelease=*/true);
  struct Case {
    uint8_t asked;
    uint8_t answered;
  };
  // The resource must be released, yet the block says so only if byte 8 came in as 1.
  const Case kCases[] = {{0, 0}, {1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    Block get{};
    WriteWord(get.data() + 272, kPict);
    get[276] = 5;
    get[8] = c.asked;
    ASSERT_TRUE(model.Answer(HostResourceModel::kGet, BlockView(get.data())));
    EXPECT_NE(ReadWord(get.data() + 266), 0u);
    EXPECT_EQ(get[8], c.answered);
  }

  Block off{};
  ASSERT_TRUE(model.Answer(HostResourceModel::kLoading, BlockView(off.data())));
  // Byte 8 works both ways: 0 goes in to switch loading off, and the earlier state, on, comes out.
  EXPECT_EQ(off[8], 1);
  EXPECT_FALSE(model.Loading());
}

TEST(StandInHostResources, OtherSelectorsAreNotAnswered) {
  HostResourceModel model;
  Block block{};
  // False tells the caller that the block is still unanswered.
  EXPECT_FALSE(model.Answer(-56, BlockView(block.data())));
}

}  // namespace

}  // namespace stand_in_host_resources_test
}  // namespace standin
