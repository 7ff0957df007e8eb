#include "platform/tbport/Offscreen.h"

#include <gtest/gtest.h>

namespace tbport {
namespace {

class TbportOffscreenTest : public ::testing::Test {
 protected:
  void TearDown() override { hooks::ResetOffscreen(); }
};

TEST_F(TbportOffscreenTest, WorldsCountWhileTheyLive) {
  const ToolboxOffscreenWorld first = NewOffscreenWorld({0, 0, 20, 100});
  const ToolboxOffscreenWorld second = NewOffscreenWorld({-5, -5, 5, 5});
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 2u);

  DisposeOffscreenWorld(first);
  DisposeOffscreenWorld(first);  // already gone: ignored
  DisposeOffscreenWorld(0);
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 1u);

  const ToolboxOffscreenWorld third = NewOffscreenWorld({0, 0, 1, 1});
  EXPECT_NE(third, first) << "a disposed world's number came back";
  DisposeOffscreenWorld(second);
  DisposeOffscreenWorld(third);
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 0u);
}

TEST_F(TbportOffscreenTest, EmptyBoundsGiveNoWorld) {
  struct Case {
    const char* name;
    ToolboxRect bounds;
  };
  const Case kCases[] = {
      {"no width", {0, 10, 20, 10}},
      {"no height", {10, 0, 10, 20}},
      {"inverted", {20, 20, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NewOffscreenWorld(c.bounds), 0u);
  }
  EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 0u);
}

}  // namespace
}  // namespace tbport
