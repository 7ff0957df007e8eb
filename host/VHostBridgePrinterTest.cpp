#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/VHostBridgeTestSupport.h"
#include "services/VPrintRecord.h"
#include "services/VPrinterHost.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

using host_bridge_test::Selectors;

class VHostBridgePrinter : public ::testing::Test {
 protected:
  ~VHostBridgePrinter() override {
    // The session goes first, while the host it was built on still stands.
    session_.reset();
    host_.Processes().EndAll();
  }

  standin::StandInHost host_;
  std::optional<HostSession> session_{std::in_place, host_};
};

// Only the outermost period of printer use reaches the host.
TEST_F(VHostBridgePrinter, NestedPrinterUseMakesOneBeginAndOneEnd) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "interactive" : "not interactive");
    host_.ClearCalls();
    VPrintRecord record;
    EXPECT_TRUE(record.BeginPrinterUse(interactive));
    EXPECT_TRUE(record.BeginPrinterUse(interactive));
    // Process 1 is the running one, so the holder is 1 while either period is open.
    EXPECT_EQ(host_.Processes().PrinterHolder(), 1);
    record.EndPrinterUse();
    EXPECT_EQ(host_.Processes().PrinterHolder(), 1);
    record.EndPrinterUse();
    EXPECT_EQ(host_.Processes().PrinterHolder(), 0);
    // -91 comes first because Service104 asks which process is running before it asks for the
    // printer.
    EXPECT_EQ(Selectors(host_),
              (std::vector<int32_t>{-91, interactive ? -104 : -120, -105}));
  }
}

TEST_F(VHostBridgePrinter, PrinterUseHeldElsewhereIsRefusedWithoutWaiting) {
  // A holder of 0 at 272 is how -120 says no.
  host_.Override(-120, [](standin::BlockView block) { block.SetI32(272, 0); });
  VPrintRecord record;
  EXPECT_FALSE(record.BeginPrinterUse(false));
  // A refused begin must leave the depth at 0, or a later begin would count as nested and skip the
  // host.
  EXPECT_EQ(record.GetUseDepth(), 0);
}

TEST_F(VHostBridgePrinter, TheCallBeforeThePrintDialogCarries43200) {
  ASSERT_NE(GetPrinterHost(), nullptr);
  GetPrinterHost()->BeforePrintDialog();
  ASSERT_EQ(Selectors(host_), std::vector<int32_t>{554});
  auto bytes = host_.LastCall().arrived;
  int32_t value = 0;
  std::memcpy(&value, &bytes[272], sizeof value);
  EXPECT_EQ(value, 43200);
  // With the one expected value cleared, the rest of the block must be zero.
  std::memset(&bytes[272], 0, sizeof value);
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(VHostBridgePrinter, TheBridgeInstallsThePrinterHostWhileItLives) {
  EXPECT_NE(GetPrinterHost(), nullptr);
  session_.reset();
  EXPECT_EQ(GetPrinterHost(), nullptr);
}

}  // namespace
