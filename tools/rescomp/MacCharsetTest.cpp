#include "tools/rescomp/MacCharset.h"

#include <gtest/gtest.h>

#include <optional>

namespace rescomp {
namespace {

TEST(RescompMacCharset, MapsCharactersToTheBytesThePlugInReadsBack) {
  struct Case {
    char32_t character;
    std::optional<uint8_t> byte;
  };
  const Case kCases[] = {
      {U'A', 0x41},
      {U'\0', 0x00},
      {0x7F, 0x7F},
      {U'é', 0x8E},
      {U'ü', 0x9F},
      {U'ß', 0xA7},
      {U'…', 0xC9},
      {U'ÿ', 0xD8},
      // Where Mac Roman and the plug-in's tables part, the plug-in wins: it
      // reads Mac 173 as the euro sign and Mac 219 as the currency sign.
      {U'€', 173},
      {U'¤', 219},
      {U'Š', 222},
      {U'≠', std::nullopt},
      {U'∞', std::nullopt},
      {0x4E2D, std::nullopt},
      {0x0081, std::nullopt},  // a byte code page 1252 leaves undefined
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.character));
    EXPECT_EQ(MacByteForCharacter(c.character), c.byte);
  }
}

TEST(RescompMacCharset, EveryHighByteWithACharacterRoundTrips) {
  int32_t withCharacter = 0;
  for (int32_t byte = 128; byte <= 255; ++byte) {
    SCOPED_TRACE(byte);
    const std::optional<char32_t> character = CharacterForMacByte(static_cast<uint8_t>(byte));
    if (!character) continue;
    ++withCharacter;
    EXPECT_GE(*character, 128u);
    EXPECT_EQ(MacByteForCharacter(*character), byte);
  }
  // Only the five Mac bytes paired with undefined Windows bytes have none.
  EXPECT_EQ(withCharacter, 123);
}

}  // namespace
}  // namespace rescomp
