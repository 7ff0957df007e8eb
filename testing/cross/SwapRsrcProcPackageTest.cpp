// The framework's package as the swapper of the resource types SwapRsrcProc
// does not know.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VResourceSwapper.h"
#include "plugin/VPackage.h"

namespace {

constexpr uint32_t kToNative = 1;
constexpr uint32_t kUnknown = 0x41424344;  // 'ABCD'

class PlainPackage : public VPackage {};

class SwapRsrcProcPackage : public ::testing::Test {
 protected:
  void TearDown() override { SetResourceSwapper(nullptr); }

  uint8_t data_[4] = {1, 2, 3, 4};
};

TEST_F(SwapRsrcProcPackage, FrameworkPackageConvertsNothing) {
  PlainPackage package;
  SetResourceSwapper(&package);
  EXPECT_FALSE(SwapRsrcProc(kToNative, kUnknown, 4, data_));
  EXPECT_THAT(data_, ::testing::ElementsAre(1, 2, 3, 4));
}

}  // namespace
