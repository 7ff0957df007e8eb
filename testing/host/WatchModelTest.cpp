/*
 * Checks when and to whom the host reports a change, using a call-back that writes down what it is
 * told. The fixture issues the tokens a plug-in would hold and builds blocks that start a field
 * watch, which the tests send as they are or alter first. Changes are made through the host's
 * tables and variables, so the path from those models to the watches is covered as well. The
 * reports are a global list, cleared before and after each test.
 */
#include "testing/host/WatchModel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace watch_model_test {
namespace {

constexpr int16_t kTable = 1;
constexpr int16_t kField = 2;

struct Report {
  uint32_t owner;
  std::vector<uint32_t> watchers;
};
// Global because the host calls a plain function pointer, which has no room for a fixture's
// address.
std::vector<Report> gReports;

// Copies the watcher tokens, as the array is not valid after the call.
void Record(uint32_t owner, const uint32_t* watchers, int32_t count) {
  gReports.push_back({owner, std::vector<uint32_t>(watchers, watchers + count)});
}

// Tokens for an owner, two watchers and the call-back, as the plug-in
// would hold them.
class WatchModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Declares the field that the tests watch and change.
    host_.Tables().AddField(kTable, kField, HostKind::kLong);
    gReports.clear();
  }
  void TearDown() override {
    for (uint32_t token : {owner_, first_, second_, callBack_}) Tokens().Release(token);
    gReports.clear();
  }
  // The block for selector 501, with this fixture's owner and call-back. A test for another
  // selector changes the fields that differ.
  BlockImage FieldWatch(uint32_t watcher, int32_t process) {
    BlockImage block;
    block.Put16(0, kTable);
    block.Put16(2, kField);
    block.Put32(266, owner_);
    block.Put32(272, callBack_);
    block.Put32(276, watcher);
    block.Put32(280, static_cast<uint32_t>(process));
    return block;
  }

  StandInHost host_;
  // Gives the tokens three distinct addresses to stand for. The watch model checks that they
  // resolve and does not look behind them.
  int anchor_[3] = {};
  const uint32_t owner_ = Tokens().Issue(TokenKind::kWatchOwner, &anchor_[0]);
  const uint32_t first_ = Tokens().Issue(TokenKind::kWatchObject, &anchor_[1]);
  const uint32_t second_ = Tokens().Issue(TokenKind::kWatchObject, &anchor_[2]);
  const uint32_t callBack_ =
      Tokens().Issue(TokenKind::kWatchCallBack, reinterpret_cast<void*>(&Record));
};

// A watch of another process hears of a change only when that process
// yields, and only once.
TEST_F(WatchModelTest, AnotherProcesssWatchWaitsForItsYield) {
  // Any number but the running process will do: the model compares it and does not need such a
  // process to exist.
  const int32_t other = host_.Processes().Current() + 1;
  FieldWatch(first_, other).Send(WatchModel::kWatchField);
  FieldWatch(second_, host_.Processes().Current()).Send(WatchModel::kWatchField);
  // Both watches match and share owner and call-back, but the process is part of the grouping.
  // That makes two deliveries: one called now, one queued.
  host_.Tables().SetField(kTable, kField, HostValue::Long(3));
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].watchers, std::vector<uint32_t>{second_});

  // A yield of the running process must leave the other one's delivery in the queue.
  host_.Watches().DeliverPending(host_.Processes().Current());
  EXPECT_EQ(gReports.size(), 1u);
  host_.Watches().DeliverPending(other);
  ASSERT_EQ(gReports.size(), 2u);
  EXPECT_EQ(gReports[1].owner, owner_);
  EXPECT_EQ(gReports[1].watchers, std::vector<uint32_t>{first_});
  // The delivery left the queue when it was made, so a second yield has nothing to tell.
  host_.Watches().DeliverPending(other);
  EXPECT_EQ(gReports.size(), 2u);
}

// 503 names the watcher at 272 and ends only that watcher's watches.
TEST_F(WatchModelTest, StoppingEndsTheWatchesOfThatWatcher) {
  FieldWatch(first_, 1).Send(WatchModel::kWatchField);
  FieldWatch(second_, 1).Send(WatchModel::kWatchField);
  BlockImage stop;
  stop.Put32(266, owner_);
  // In a stop block 272 names the watcher, where the start blocks above have the call-back.
  stop.Put32(272, first_);
  stop.Send(WatchModel::kStopWatching);
  ASSERT_EQ(host_.Watches().Watches().size(), 1u);
  EXPECT_EQ(host_.Watches().Watches()[0].watcher, second_);
}

// Tokens in the wrong places name nothing of their kind: the test fails.
TEST_F(WatchModelTest, AWatchWithoutLiveTokensFailsTheTest) {
  // Puts the call-back's token at 276 and, below, a watcher's at 272. Both are live, so it is
  // their kind that gets them refused.
  BlockImage swapped = FieldWatch(callBack_, 1);
  swapped.Put32(272, first_);
  EXPECT_NONFATAL_FAILURE(swapped.Send(WatchModel::kWatchField), "live owner, watcher and call-back");
  EXPECT_EQ(swapped.Get16(270), -1);
  EXPECT_TRUE(host_.Watches().Watches().empty());
}

TEST_F(WatchModelTest, VariableWatchesTellTheScopesApart) {
  // The table and field at 0 and 2 stay in the block, and a variable watch does not read them.
  BlockImage watch = FieldWatch(first_, 1);
  watch.PutText(10, "Total");
  watch.bytes[8] = 1;
  watch.Send(WatchModel::kWatchVariable);
  host_.Variables().Set(VariableModel::Scope::kProcess, "Total", HostValue::Long(1));
  EXPECT_TRUE(gReports.empty());
  host_.Variables().Set(VariableModel::Scope::kInterprocess, "Total", HostValue::Long(1));
  // The report is there without a yield because the watch names process 1, the running one; for
  // another process it would still be queued.
  EXPECT_EQ(gReports.size(), 1u);
}

}  // namespace

}  // namespace watch_model_test
}  // namespace standin
