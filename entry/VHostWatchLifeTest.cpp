/*
 * Runs one start and stop of the plug-in around a field watch whose watcher is destroyed while its
 * owner lives on, then compares the live tokens, kind by kind, with a count taken before the
 * start. The module is loaded ahead of that count because the call-back's token outlasts the stop
 * and would otherwise show up as a difference. A change to the watched field reaches the owner,
 * which adds up the counts it is handed.
 */
#include "host/VHostWatchOwner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "entry/NorvoPack.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "host/VHostBridge.h"
#include "platform/core/TokenRegistry.h"
#include "platform/win32/Windows.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/StandInHost.h"

namespace vhost_watch_life_test {

namespace {

using standin::TokenKind;
using standin::Tokens;

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
constexpr int16_t kTable = 1;
constexpr int16_t kField = 1;

// Entry i is the count for kind i, kLastTokenKind included, so two results compare as whole
// vectors.
std::vector<size_t> LiveTokens() {
  std::vector<size_t> counts;
  for (uint32_t kind = 0; kind <= static_cast<uint32_t>(standin::kLastTokenKind); ++kind)
    counts.push_back(Tokens().LiveCount(static_cast<TokenKind>(kind)));
  return counts;
}

class CountingOwner : public VHostWatchOwner {
 public:
  void HostChanged(VHostWatcher* const*, int32_t count) override { heard += count; }
  int32_t heard = 0;
};

class Watcher : public VHostWatcher {};

// The call-back's token is the library's from its load on; a watch made
// while the plug-in runs, whose watcher goes without stopping, leaves
// nothing behind once the plug-in stops.
TEST(VHostWatchLife, AWatchWhoseWatcherWentLeavesTheTokensAsTheyWere) {
  LoadPlugInModule();
  const uint32_t callBack = VHostWatchOwner::GetCallBackToken();
  ASSERT_NE(Tokens().Resolve(callBack, TokenKind::kWatchCallBack), nullptr);

  standin::StandInHost host;
  host.SetEntryPoint(&NorvoPack);
  host.Tables().AddField(kTable, kField, standin::HostKind::kLong);
  host.HostFileReference();
  host.OpenPlugInFile(SHEETPACK_RESOURCE_FILE, &SwapRsrcProc);
  // The host's main window makes its bitmap on its first device context.
  w32::ReleaseDC(host.MainWindow(), w32::GetDC(host.MainWindow()));
  // Counted after the table, file and window are set up, so that tokens they hold stand on both
  // sides of the comparison.
  const std::vector<size_t> before = LiveTokens();

  ASSERT_TRUE(host.Start(kStart));
  {
    // The block ends the owner before the stop, and so before the second count.
    CountingOwner owner;
    auto watcher = std::make_unique<Watcher>();
    VHostBridge::WatchField(owner.GetWatchToken(), watcher->GetWatchToken(),
                            host.Processes().Current(), callBack, kTable, kField);
    host.Tables().SetField(kTable, kField, standin::HostValue::Long(1));
    EXPECT_EQ(owner.heard, 1);
    // The owner stays to listen: a notice still sent for the lost watcher would take heard past 1.
    watcher.reset();
    host.Tables().SetField(kTable, kField, standin::HostValue::Long(2));
    EXPECT_EQ(owner.heard, 1);
  }
  host.Stop(kStop);

  EXPECT_EQ(LiveTokens(), before) << "tokens by kind";
  EXPECT_EQ(VHostWatchOwner::GetCallBackToken(), callBack);
  EXPECT_NE(Tokens().Resolve(callBack, TokenKind::kWatchCallBack), nullptr)
      << "the call-back stays the host's to call";
}

}  // namespace

}  // namespace vhost_watch_life_test
