#include "platform/tbport/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/CodePage.h"

namespace tbport {
namespace {

constexpr int16_t kKeyboard = 38;

// The double-byte code page for the guard's life.
class DoubleByteCodePage {
 public:
  explicit DoubleByteCodePage(bool on) { w32::hooks::SetDoubleByteCodePage(on); }
  ~DoubleByteCodePage() { w32::hooks::SetDoubleByteCodePage(false); }
  DoubleByteCodePage(const DoubleByteCodePage&) = delete;
  DoubleByteCodePage& operator=(const DoubleByteCodePage&) = delete;
};

TEST(KeyTranslateTest, LettersAndDigitsOfTheUsLayout) {
  struct Case {
    uint16_t key;
    uint16_t modifiers;
    uint8_t character;
  };
  const Case kCases[] = {
      {0x01, kKeyTranslateShift, 'S'},  // S, shifted
      {0x01, 0, 's'},                   // S, plain
      {0x00, kKeyTranslateShift, 'A'},  // first of the table
      {0x2E, kKeyTranslateShift, 'M'},  // last of the table
      {0x06, kKeyTranslateShift, 'Z'},
      {0x10, kKeyTranslateShift, 'Y'},
      {0x12, kKeyTranslateShift, '1'},  // digits stay digits with shift
      {0x16, 0, '6'},                   // the US row is not in order
      {0x17, 0, '5'},
      {0x1C, kKeyTranslateShift, '8'},
      {0x1D, kKeyTranslateShift, '0'},
      {0x0A, kKeyTranslateShift, 0},  // a key that is no key on the layout
      {0x18, kKeyTranslateShift, 0},  // '=' is neither letter nor digit
      {0x24, kKeyTranslateShift, 0},  // Return
      {0x31, kKeyTranslateShift, 0},  // Space
      {0x52, kKeyTranslateShift, 0},  // keypad 0: not a key of the table
      {0x7A, kKeyTranslateShift, 0},  // F1
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(KeyTranslate(kKeyboard, static_cast<uint16_t>(c.key | c.modifiers)), c.character)
        << "key " << c.key << " modifiers " << c.modifiers;
  }
}

TEST(KeyTranslateTest, TestsFindTheKeyOfALetterOrDigit) {
  for (uint8_t character : {'A', 'z', 'S', 'M', '0', '5', '9'}) {
    const int32_t key = hooks::KeyOfCharacter(character);
    ASSERT_GE(key, 0) << character;
    const bool small = character >= 'a' && character <= 'z';
    const auto upper = static_cast<uint8_t>(small ? character - ('a' - 'A') : character);
    EXPECT_EQ(KeyTranslate(kKeyboard, static_cast<uint16_t>(key | kKeyTranslateShift)), upper)
        << character;
  }
  for (uint8_t character : {'=', ' ', '\r', '\0', '\xE9'})
    EXPECT_EQ(hooks::KeyOfCharacter(character), -1) << int(character);
}

TEST(KeyInputToWindowsTest, IsTheIdentityInBothCodePagesAndCutsToTheRoom) {
  std::vector<uint8_t> all(256);
  for (int32_t byte = 0; byte < 256; ++byte) all[byte] = static_cast<uint8_t>(byte);
  for (bool doubleByte : {false, true}) {
    DoubleByteCodePage codePage(doubleByte);
    std::vector<uint8_t> out(256, 0xEE);
    EXPECT_EQ(KeyInputToWindows(all.data(), 256, out.data(), 256), 256);
    EXPECT_EQ(out, all) << "double byte " << doubleByte;
  }
  const uint8_t pair[2] = {0x82, 0xA0};
  uint8_t one[2] = {0, 0xEE};
  EXPECT_EQ(KeyInputToWindows(pair, 2, one, 1), 1);
  EXPECT_EQ(one[0], 0x82);
  EXPECT_EQ(one[1], 0xEE) << "nothing past the room";
  EXPECT_EQ(KeyInputToWindows(pair, 0, one, 2), 0);
  EXPECT_EQ(KeyInputToWindows(nullptr, 2, one, 2), 0);
}

TEST(CharacterByteTypeTest, ScansFromTheStartOfTheText) {
  // Hiragana a, 'a', katakana me (its trail byte 0x81 is also a lead byte
  // value), "table" (trail 0x5C), then a lone lead byte at the end.
  const std::string text = "\x82\xA0" "a" "\x83\x81" "\x95\x5C" "\x83";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  struct Case {
    int32_t offset;
    int16_t kind;
  };
  const Case kCases[] = {
      {0, kFirstByte}, {1, kLastByte}, {2, kSingleByte}, {3, kFirstByte}, {4, kLastByte},
      {5, kFirstByte}, {6, kLastByte}, {7, kFirstByte},
  };
  {
    DoubleByteCodePage codePage(true);
    for (const Case& c : kCases)
      EXPECT_EQ(CharacterByteType(bytes, c.offset), c.kind) << "offset " << c.offset;
    const uint8_t leads[3] = {0x82, 0x82, 0x82};
    EXPECT_EQ(CharacterByteType(leads, 1), kLastByte) << "a lead byte's next byte is its trail";
    EXPECT_EQ(CharacterByteType(leads, 2), kFirstByte);
    EXPECT_EQ(CharacterByteType(bytes, -1), kSingleByte);
    EXPECT_EQ(CharacterByteType(nullptr, 0), kSingleByte);
  }
  for (const Case& c : kCases)
    EXPECT_EQ(CharacterByteType(bytes, c.offset), kSingleByte) << "1252, offset " << c.offset;
}

}  // namespace
}  // namespace tbport
