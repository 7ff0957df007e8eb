#include "graphics/looks/VLook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "graphics/looks/VCopLook.h"
#include "graphics/looks/VMacLook.h"
#include "graphics/looks/VWinLook.h"

namespace {

// Codes 0 to 16 are the standard table whichever look answers.
TEST(VLook, EveryLookAnswersTheStandardColours) {
  const std::unique_ptr<VLook> looks[] = {std::make_unique<VMacLook>(),
                                          std::make_unique<VWinLook>(),
                                          std::make_unique<VCopLook>()};
  struct Case {
    int32_t code;
    uint32_t color;
  };
  const Case kCases[] = {
      {0, 0xFFFFFF}, {2, 0xCCCCCC}, {9, 0x1A1A1A}, {10, 0x000000}, {11, 0x0000FF},
      {13, 0xFF0000}, {15, 0xFF0FFF}, {16, 0xFFFF00}, {-1, VLook::kNoColor},
  };
  for (const auto& look : looks) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.code);
      EXPECT_EQ(look->GetColor(c.code), c.color);
    }
  }
}

}  // namespace
