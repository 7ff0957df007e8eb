/*
 * Pins the block's layout against offsets and bytes typed in as literals, apart from the constants
 * the class itself uses. The write test runs each entry of Cases on a fresh block and compares all
 * 452 bytes with the image Expected builds. The read tests go the other way: they plant bytes
 * through Bytes() and ask the accessors for the value. A constant that moves, a field of the wrong
 * width or a stray write therefore shows up as a mismatch.
 */
#include "host/VHostCallBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vhost_call_block_layout_test {

// The host interface fixes the block at 452 bytes.
static_assert(sizeof(VHostCallBlock) == 452);
static_assert(VHostCallBlock::kSize == 452);

namespace {

// The expected bytes below are written for the machine's order as it is here.
static_assert(std::endian::native == std::endian::little);

using Image = std::array<uint8_t, 452>;

// Copies the whole block, so that a comparison also sees bytes outside the field under test.
Image RawBytes(const VHostCallBlock& block) {
  Image image{};
  for (size_t i = 0; i < image.size(); ++i) image[i] = block.Bytes()[i];
  return image;
}

// A counted text of n characters 'a', 'b', ... as the host reads it.
std::vector<uint8_t> CountedText(int32_t n) {
  // The count byte holds n modulo 256. A count of 300 leaves 44 here, which does no harm in
  // WriteText because that skips this byte.
  std::vector<uint8_t> bytes{static_cast<uint8_t>(n)};
  // The letters repeat after 26, so a text shifted by a few characters does not compare equal, as
  // it could with one repeated letter.
  for (int32_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>('a' + i % 26));
  return bytes;
}

// Hands SetPascal the characters alone, since it writes a count byte of its own. A count above max
// tests the cut: 300 characters offered with a max of 80 must leave the same bytes as
// CountedText(80).
void WriteText(VHostCallBlock& block, int32_t offset, int32_t count, int32_t max) {
  const std::vector<uint8_t> text = CountedText(count);
  block.SetPascal(offset, text.data() + 1, count, max);
}

// One field of the host interface's table: where it sits (typed from the
// table), the bytes a distinctive value leaves there, and how the plug-in
// writes that value through the field's named offset.
struct Case {
  const char* field;
  // Kept as a plain number and compared with what the named constant does inside write; taking it
  // from the constant would make the test agree with itself.
  int32_t offset;
  // Also sets the width: a write that touches more bytes than are listed here fails, unless the
  // extra ones are zero.
  std::vector<uint8_t> bytes;
  std::function<void(VHostCallBlock&)> write;
};

const std::vector<Case>& Cases() {
  using B = VHostCallBlock;
  // Built on the first call and shared afterwards, so the reference handed out stays valid for the
  // rest of the run.
  static const std::vector<Case> kCases = {
      {"first short", 0, {0x34, 0x12}, [](B& b) { b.SetI16(B::kFirstShort, 0x1234); }},
      {"first short as 32 bits", 0, {0x78, 0x56, 0x34, 0x12},
       [](B& b) { b.SetI32(B::kFirstShort, 0x12345678); }},
      {"second short", 2, {0xFE, 0xFF}, [](B& b) { b.SetI16(B::kSecondShort, -2); }},
      {"long argument", 4, {0x04, 0x03, 0x02, 0x81},
       [](B& b) { b.SetI32(B::kLongArgument, static_cast<int32_t>(0x81020304)); }},
      {"first flag", 8, {0x01}, [](B& b) {
         // The block has no accessor for a single byte, so flags go through SetBytes with a count
         // of 1.
         const uint8_t flag = 1;
         b.SetBytes(B::kFirstFlag, &flag, 1);
       }},
      {"second flag", 9, {0xC3}, [](B& b) {
         const uint8_t flag = 0xC3;
         b.SetBytes(B::kSecondFlag, &flag, 1);
       }},
      {"text, 255 characters", 10, CountedText(255),
       [](B& b) { WriteText(b, B::kText, 255, B::kTextMax); }},
      {"handle", 266, {0xEF, 0xBE, 0xAD, 0xDE},
       [](B& b) { b.SetU32(B::kHandle, 0xDEADBEEF); }},
      {"error", 270, {0xFF, 0xFF}, [](B& b) { b.SetI16(B::kError, -1); }},
      {"first long", 272, {0x11, 0x22, 0x33, 0x44},
       [](B& b) { b.SetI32(B::kFirstLong, 0x44332211); }},
      {"second long", 276, {0x55, 0x66, 0x77, 0x08},
       [](B& b) { b.SetI32(B::kSecondLong, 0x08776655); }},
      {"third long", 280, {0x9A, 0xBC, 0xDE, 0x0F},
       [](B& b) { b.SetI32(B::kThirdLong, 0x0FDEBC9A); }},
      {"fourth long: the numbering flag", 284, {0x8F, 0x03, 0x00, 0x00},
       [](B& b) { b.SetI32(B::kFourthLong, 911); }},
      {"real as two 32-bit values", 288, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       [](B& b) {
         // The halves go in as separate 32-bit values, low half first; each is reversed in memory,
         // which gives 01 to 08 in rising order.
         b.SetI32(B::kReal, 0x04030201);
         b.SetI32(B::kReal + 4, 0x08070605);
       }},
      {"real as a double", 288, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F},
       [](B& b) {
         const double one = 1.0;
         // The bits of 1.0 are 0x3FF0000000000000, so in little-endian order only the last two
         // bytes, F0 3F, are not zero.
         const auto bits = std::bit_cast<std::array<uint8_t, 8>>(one);
         b.SetBytes(B::kReal, bits.data(), 8);
       }},
      {"date: day, month, year", 298, {0x1F, 0x00, 0x0C, 0x00, 0xCF, 0x07},
       [](B& b) {
         // Three 16-bit values in a row: 31 is 1F 00, 12 is 0C 00 and 1999 is 0x07CF, stored as CF
         // 07.
         b.SetI16(B::kDate, 31);
         b.SetI16(B::kDate + 2, 12);
         b.SetI16(B::kDate + 4, 1999);
       }},
      {"fifth long", 304, {0xA1, 0xB2, 0xC3, 0x74},
       [](B& b) { b.SetI32(B::kFifthLong, 0x74C3B2A1); }},
      {"short value", 308, {0x9C, 0xFF}, [](B& b) { b.SetI16(B::kShortValue, -100); }},
      {"second text, 80 characters", 310, CountedText(80),
       [](B& b) { WriteText(b, B::kSecondText, 300, B::kSecondTextMax); }},
      {"time text, 82 characters", 310, CountedText(82),
       [](B& b) { WriteText(b, B::kSecondText, 300, B::kTimeTextMax); }},
      {"handle length", 392, {0xD2, 0x04}, [](B& b) { b.SetI16(B::kHandleLength, 1234); }},
      {"text handle", 394, {0x0D, 0xF0, 0xAD, 0x0B},
       [](B& b) { b.SetU32(B::kTextHandle, 0x0BADF00D); }},
      {"caller flag", 398, {0x01}, [](B& b) {
         const uint8_t flag = 1;
         b.SetBytes(B::kCallerFlag, &flag, 1);
       }},
      {"cleared short", 400, {0x21, 0x43}, [](B& b) { b.SetI16(B::kClearedShort, 0x4321); }},
  };
  return kCases;
}

Image Expected(const Case& c) {
  Image image{};
  // There is no bounds check here: a new case must keep offset plus the number of bytes within
  // 452.
  for (size_t i = 0; i < c.bytes.size(); ++i) image[static_cast<size_t>(c.offset) + i] = c.bytes[i];
  return image;
}

TEST(VHostCallBlockLayout, EachFieldLandsAtItsOffsetAndWidthAndNowhereElse) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.field);
    // A new block for each case keeps one field's bytes from hiding or spoiling another's.
    VHostCallBlock block;
    c.write(block);
    EXPECT_EQ(RawBytes(block), Expected(c));
  }
}

TEST(VHostCallBlockLayout, EachFieldReadsBackTheHostsBytesAtItsOffset) {
  using B = VHostCallBlock;
  struct ReadCase {
    const char* field;
    int32_t offset;
    std::vector<uint8_t> bytes;
    // Widening to 64 bits keeps signed and unsigned answers apart: the handle must come back as
    // 0xDEADBEEF and not as a negative number, while FF FF FF FF read as signed must be -1.
    std::function<int64_t(const B&)> read;
    int64_t value;
  };
  const ReadCase kCases[] = {
      {"first short", 0, {0x34, 0x12}, [](const B& b) { return b.GetI16(B::kFirstShort); }, 0x1234},
      {"second short", 2, {0xFE, 0xFF}, [](const B& b) { return b.GetI16(B::kSecondShort); }, -2},
      {"long argument", 4, {0x04, 0x03, 0x02, 0x01},
       [](const B& b) { return b.GetI32(B::kLongArgument); }, 0x01020304},
      {"handle", 266, {0xEF, 0xBE, 0xAD, 0xDE},
       [](const B& b) { return b.GetU32(B::kHandle); }, 0xDEADBEEF},
      {"error", 270, {0x07, 0x00}, [](const B& b) { return b.GetI16(B::kError); }, 7},
      {"first long", 272, {0xFF, 0xFF, 0xFF, 0xFF},
       [](const B& b) { return b.GetI32(B::kFirstLong); }, -1},
      {"second long", 276, {0x02, 0x00, 0x00, 0x00},
       [](const B& b) { return b.GetI32(B::kSecondLong); }, 2},
      {"third long", 280, {0x03, 0x00, 0x01, 0x00},
       [](const B& b) { return b.GetI32(B::kThirdLong); }, 0x10003},
      {"fourth long", 284, {0x8F, 0x03, 0x00, 0x00},
       [](const B& b) { return b.GetI32(B::kFourthLong); }, 911},
      {"fifth long", 304, {0x00, 0x01, 0x00, 0x00},
       [](const B& b) { return b.GetI32(B::kFifthLong); }, 256},
      {"short value", 308, {0x9C, 0xFF}, [](const B& b) { return b.GetI16(B::kShortValue); }, -100},
      {"handle length", 392, {0xD2, 0x04},
       [](const B& b) { return b.GetI16(B::kHandleLength); }, 1234},
      {"text handle", 394, {0x0D, 0xF0, 0xAD, 0x0B},
       [](const B& b) { return b.GetU32(B::kTextHandle); }, 0x0BADF00D},
      {"cleared short", 400, {0x21, 0x43},
       [](const B& b) { return b.GetI16(B::kClearedShort); }, 0x4321},
  };
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.field);
    VHostCallBlock block;
    // The bytes are planted without the setters, so that a mistake shared by setter and getter
    // cannot cancel itself out.
    for (size_t i = 0; i < c.bytes.size(); ++i)
      block.Bytes()[static_cast<size_t>(c.offset) + i] = c.bytes[i];
    EXPECT_EQ(c.read(block), c.value);
  }
}

TEST(VHostCallBlockLayout, TextsAreReadFromTheirCountByteAtTheTablesOffsets) {
  VHostCallBlock block;
  const uint8_t first[] = {3, 'N', 'a', 'm'};
  const uint8_t second[] = {2, 'O', 'k'};
  for (size_t i = 0; i < sizeof first; ++i) block.Bytes()[10 + i] = first[i];
  for (size_t i = 0; i < sizeof second; ++i) block.Bytes()[310 + i] = second[i];

  // Room for kTextMax characters, the larger of the two limits passed below.
  uint8_t out[255] = {};
  ASSERT_EQ(block.GetPascal(VHostCallBlock::kText, out, VHostCallBlock::kTextMax), 3);
  EXPECT_EQ(std::string(out, out + 3), "Nam");
  // The second text overwrites only the first two characters of out, which then holds "Okm"; that
  // is why just two are compared.
  ASSERT_EQ(block.GetPascal(VHostCallBlock::kSecondText, out, VHostCallBlock::kSecondTextMax), 2);
  EXPECT_EQ(std::string(out, out + 2), "Ok");
}

}  // namespace

}  // namespace vhost_call_block_layout_test
