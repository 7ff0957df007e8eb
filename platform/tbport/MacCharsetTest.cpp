/*
 * Checks the two byte tables through their conversion functions, first as inverses over the full
 * byte range and then against a few fixed pairs.
 */
#include "platform/tbport/MacCharset.h"

#include <gtest/gtest.h>

namespace tbport {
namespace {

// Kept in int32_t, like the loop counter: a uint8_t counter would wrap to 0 after 255 and the loop
// would not end.
constexpr int32_t kByteValues = 256;

TEST(MacCharsetTest, EveryByteComesBackAndTheLowHalfStays) {
  for (int32_t value = 0; value < kByteValues; ++value) {
    const auto byte = static_cast<uint8_t>(value);
    EXPECT_EQ(WindowsToMacByte(MacToWindowsByte(byte)), byte) << "Mac " << value;
    EXPECT_EQ(MacToWindowsByte(WindowsToMacByte(byte)), byte) << "Windows " << value;
    if (value < kFirstPairedByte) {
      EXPECT_EQ(MacToWindowsByte(byte), byte);
      EXPECT_EQ(WindowsToMacByte(byte), byte);
    } else {
      EXPECT_GE(MacToWindowsByte(byte), kFirstPairedByte) << "Mac " << value;
    }
  }
}

// Two tables could undo each other and still pair the wrong characters, so these pairs pin the
// data: Mac 0x8E is 142, entry 14 of kMacToWindows, which holds 233, or 0xE9.
TEST(MacCharsetTest, KnownPairs) {
  struct Case {
    const char* what;
    uint8_t mac;
    uint8_t windows;
  };
  const Case kCases[] = {
      {"e acute", 0x8E, 0xE9},     {"A diaeresis", 0x80, 0xC4},
      {"euro sign", 0xAD, 0x80},   {"bullet", 0xA5, 0x95},
      {"right quote", 0xD5, 0x92}, {"en dash", 0xD0, 0x96},
      {"y diaeresis", 0xD8, 0xFF}, {"no-break space", 0xCA, 0xA0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MacToWindowsByte(c.mac), c.windows);
    EXPECT_EQ(WindowsToMacByte(c.windows), c.mac);
  }
}

}  // namespace
}  // namespace tbport
