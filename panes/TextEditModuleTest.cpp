/*
 * Checks that tear-down disposes of the shared world alone and copes with having none. Each test
 * keeps a second world outside the global, so the live count tells whether too much went.
 */
#include "panes/TextEditModule.h"

#include <gtest/gtest.h>

namespace {

class TextEditModuleTest : public ::testing::Test {
 protected:
  // The global outlives a test; zeroing it keeps a stale handle from the next one.
  void TearDown() override {
    gTextEditSharedWorld = 0;
    tbport::hooks::ResetOffscreen();
  }
};

TEST_F(TextEditModuleTest, TeardownDisposesTheSharedWorldAndForgetsIt) {
  TextEditModuleInit();
  EXPECT_EQ(gTextEditSharedWorld, 0u) << "start-up made a world before any pane drew";

  const ToolboxOffscreenWorld paneOwn = tbport::NewOffscreenWorld({0, 0, 40, 200});
  gTextEditSharedWorld = tbport::NewOffscreenWorld({0, 0, 100, 300});
  ASSERT_NE(gTextEditSharedWorld, 0u);
  ASSERT_EQ(tbport::hooks::LiveOffscreenWorldCount(), 2u);

  // Two worlds live before, one after: the pane's own must remain.
  TextEditModuleTeardown();
  EXPECT_EQ(gTextEditSharedWorld, 0u);
  EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), 1u) << "not exactly the shared world went";
  tbport::DisposeOffscreenWorld(paneOwn);
}

TEST_F(TextEditModuleTest, TeardownWithoutASharedWorldDisposesNothing) {
  const ToolboxOffscreenWorld paneOwn = tbport::NewOffscreenWorld({0, 0, 40, 200});
  TextEditModuleTeardown();
  TextEditModuleTeardown();
  EXPECT_EQ(gTextEditSharedWorld, 0u);
  EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), 1u);
  tbport::DisposeOffscreenWorld(paneOwn);
}

}  // namespace
