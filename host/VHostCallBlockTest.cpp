/*
 * Checks how the block behaves at its edges as well as in its fields: zeroed start, byte order,
 * sign, refused ranges and cut texts. The write cases compare the complete contents with an image
 * that is zero outside the expected bytes, so a refused write is one that leaves everything zero.
 * The read cases load their bytes with SetBytes and compare what an accessor answers.
 */
#include "host/VHostCallBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace vhost_call_block_test {

namespace {

// The images below are written in this machine's order, the order the host
// reads.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

// The parentheses matter: braces would make a list of two elements instead of count copies of
// byte.
Bytes Repeat(uint8_t byte, size_t count) { return Bytes(count, byte); }

Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

// A block of all zeros except the image at offset.
std::array<uint8_t, VHostCallBlock::kSize> Image(int32_t offset, const Bytes& bytes) {
  std::array<uint8_t, VHostCallBlock::kSize> image{};
  // Nothing is checked here, so offset plus the number of bytes must stay within kSize.
  std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
  return image;
}

std::array<uint8_t, VHostCallBlock::kSize> Contents(const VHostCallBlock& block) {
  std::array<uint8_t, VHostCallBlock::kSize> bytes{};
  std::memcpy(bytes.data(), block.Bytes(), bytes.size());
  return bytes;
}

TEST(VHostCallBlock, StartsZeroedWhateverTheMemoryHeld) {
  alignas(VHostCallBlock) uint8_t storage[sizeof(VHostCallBlock)];
  // Filling the memory first makes any byte the constructor failed to set show up as CD; fresh
  // memory might be zero by chance.
  std::memset(storage, 0xCD, sizeof storage);
  auto* block = new (storage) VHostCallBlock;
  EXPECT_EQ(Contents(*block), Image(0, {}));
  EXPECT_EQ(static_cast<const void*>(block->Bytes()), static_cast<const void*>(storage))
      << "the host reads from the block's own address";
  // The block was built in a local array, so it is ended by hand; delete would try to free memory
  // that did not come from the heap.
  block->~VHostCallBlock();
}

TEST(VHostCallBlock, WritesFieldsAtTheirOffsetsInTheMachinesOrder) {
  // Longer than the longest text field, so each limit can be exceeded. The cases below hold it by
  // reference, and it outlives them.
  const std::string letters300(300, 'q');
  struct Case {
    const char* name;
    std::function<void(VHostCallBlock&)> write;
    int32_t offset;
    // Empty for a write that must be refused: the whole block then has to stay zero, whatever the
    // offset.
    Bytes bytes;
  };
  const Case kCases[] = {
      {"i16 error", [](auto& b) { b.SetI16(VHostCallBlock::kError, -2); }, 270, {0xFE, 0xFF}},
      {"i16 first short", [](auto& b) { b.SetI16(VHostCallBlock::kFirstShort, 0x1234); }, 0,
       {0x34, 0x12}},
      {"i32 kind", [](auto& b) { b.SetI32(VHostCallBlock::kFirstLong, 11); }, 272,
       {0x0B, 0, 0, 0}},
      {"i32 smallest", [](auto& b) { b.SetI32(VHostCallBlock::kFifthLong, INT32_MIN); }, 304,
       {0, 0, 0, 0x80}},
      {"u32 handle", [](auto& b) { b.SetU32(VHostCallBlock::kHandle, 0xCAFEF00D); }, 266,
       {0x0D, 0xF0, 0xFE, 0xCA}},
      {"u32 last word", [](auto& b) { b.SetU32(448, 0x01020304); }, 448, {4, 3, 2, 1}},
      {"i32 past the end", [](auto& b) { b.SetI32(449, 1); }, 0, {}},
      {"i16 before the start", [](auto& b) { b.SetI16(-1, 1); }, 0, {}},
      {"bytes real", [](auto& b) {
         const uint8_t real[8] = {1, 2, 3, 4, 5, 6, 7, 8};
         EXPECT_TRUE(b.SetBytes(VHostCallBlock::kReal, real, 8));
       }, 288, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"bytes past the end", [](auto& b) {
         const uint8_t word[4] = {1, 2, 3, 4};
         EXPECT_FALSE(b.SetBytes(450, word, 4));
       }, 0, {}},
      {"short text at 310", [](auto& b) {
         b.SetPascal(VHostCallBlock::kSecondText, reinterpret_cast<const uint8_t*>("abc"), 3,
                     VHostCallBlock::kTimeTextMax);
       }, 310, {3, 'a', 'b', 'c'}},
      {"time text cut to 82", [&](auto& b) {
         // One character more than the limit of 82 is offered, the smallest excess that must be
         // cut.
         b.SetPascal(VHostCallBlock::kSecondText,
                     reinterpret_cast<const uint8_t*>(letters300.data()), 83,
                     VHostCallBlock::kTimeTextMax);
       }, 310, Join({{82}, Repeat('q', 82)})},
      {"text at 10 cut to 255", [&](auto& b) {
         b.SetPascal(VHostCallBlock::kText, reinterpret_cast<const uint8_t*>(letters300.data()),
                     300, VHostCallBlock::kTextMax);
       }, 10, Join({{255}, Repeat('q', 255)})},
      {"text cut at the block's end", [&](auto& b) {
         // Here the block's end is the limit, not max: after the count byte at 440, bytes 441 to
         // 451 leave room for 11 characters.
         b.SetPascal(440, reinterpret_cast<const uint8_t*>(letters300.data()), 20,
                     VHostCallBlock::kTextMax);
       }, 440, Join({{11}, Repeat('q', 11)})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VHostCallBlock block;
    c.write(block);
    EXPECT_EQ(Contents(block), Image(c.offset, c.bytes));
  }
}

TEST(VHostCallBlock, ReadsFieldsFromTheHostsBytes) {
  struct Case {
    const char* name;
    int32_t offset;
    Bytes bytes;
    std::function<int64_t(const VHostCallBlock&)> read;
    int64_t expected;
  };
  // Two cases fix what counts as failure: 00 01 at 270 reads as 256, so a high byte alone is
  // enough, while a byte at 272 lies just behind the error field and must not count. The seconds
  // case is 0x0E8B, or 3723.
  const Case kCases[] = {
      {"i16 error", 270, {0xFE, 0xFF}, [](auto& b) { return b.GetI16(VHostCallBlock::kError); },
       -2},
      {"i32 seconds", 304, {0x8B, 0x0E, 0, 0},
       [](auto& b) { return b.GetI32(VHostCallBlock::kFifthLong); }, 3723},
      {"i32 smallest", 272, {0, 0, 0, 0x80},
       [](auto& b) { return b.GetI32(VHostCallBlock::kFirstLong); }, INT32_MIN},
      {"u32 top bit", 272, {0, 0, 0, 0x80},
       [](auto& b) { return b.GetU32(VHostCallBlock::kFirstLong); }, 0x80000000LL},
      {"i32 past the end", 448, {1, 2, 3, 4}, [](auto& b) { return b.GetI32(449); }, 0},
      {"failed", 270, {0, 1}, [](auto& b) { return b.Failed() ? 1 : 0; }, 1},
      {"not failed", 272, {1}, [](auto& b) { return b.Failed() ? 1 : 0; }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VHostCallBlock block;
    // Should the block refuse the bytes, the test stops here, since the read below would say
    // nothing about the accessor.
    ASSERT_TRUE(block.SetBytes(c.offset, c.bytes.data(), static_cast<int32_t>(c.bytes.size())));
    EXPECT_EQ(c.read(block), c.expected);
  }
}

TEST(VHostCallBlock, ReadsACountedTextNoFurtherThanItsFieldAndTheBlock) {
  struct Case {
    const char* name;
    int32_t offset;
    uint8_t count;
    int32_t max;
    int32_t expected;
  };
  const Case kCases[] = {
      {"as counted", 310, 5, 82, 5},
      {"count over the field", 310, 200, 82, 82},
      {"count over the block", 440, 255, 255, 11},
      {"empty", 10, 0, 255, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VHostCallBlock block;
    // Letters fill the block to its last byte whatever the count says, so a copy that runs too far
    // brings back a 't' where a zero is expected.
    const Bytes image = Join({{c.count}, Repeat('t', VHostCallBlock::kSize - c.offset - 1)});
    ASSERT_TRUE(block.SetBytes(c.offset, image.data(), static_cast<int32_t>(image.size())));
    // One byte more than the largest max, so that out[c.expected] exists even for an answer of
    // 255.
    uint8_t out[256];
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(block.GetPascal(c.offset, out, c.max), c.expected);
    EXPECT_EQ(out[c.expected], 0) << "copied past the count";
    // An empty text has no last character, and the index would be -1.
    if (c.expected > 0) {
      EXPECT_EQ(out[c.expected - 1], 't');
    }
  }
}

}  // namespace

}  // namespace vhost_call_block_test
