/*
 * Tests packing and unpacking against rows written out by hand, then with damaged input, then by
 * round trips over generated rows. The hand-written table serves both directions, so an error
 * shared by packer and unpacker cannot hide there. Guard bytes after the buffers, or buffers of
 * the exact size, expose writes past the end.
 */
#include "platform/tbport/PackBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace tbport {

namespace pack_bits_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Parentheses matter here: braces would build a vector of the two values instead of count copies.
Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// 0, 1, 2, ...: no two neighbours equal.
Bytes Distinct(size_t count, uint8_t first = 0) {
  Bytes bytes(count);
  // Values wrap after 255, and neighbours still differ. Distinct(129) ends with 128, the lone
  // literal expected in the second packet of its fixture.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

Bytes Pack(const Bytes& row) {
  // One byte more than the worst case, filled with 0xEE; the last byte must still hold that value
  // after packing.
  Bytes packed(static_cast<size_t>(MaxPackedSize(static_cast<int32_t>(row.size()))) + 1, 0xEE);
  const uint8_t* source = row.data();
  uint8_t* dest = packed.data();
  PackBits(&source, &dest, static_cast<int32_t>(row.size()));
  EXPECT_EQ(source, row.data() + row.size()) << "the source moves past the row";
  EXPECT_EQ(packed.back(), 0xEE) << "nothing past the worst case";
  // Cut to what was written, as measured by how far PackBits moved the pointer.
  packed.resize(static_cast<size_t>(dest - packed.data()));
  return packed;
}

struct Fixture {
  const char* name;
  Bytes row;
  Bytes packed;
};

// Written by hand from the scheme: a flag byte n >= 0 leads n + 1 literal
// bytes, n < 0 repeats the next byte 1 - n times.
const std::vector<Fixture>& Fixtures() {
  // In the first row, 0xFE repeats 0xAA three times, 0x02 leads three literals, and 0xF7, which is
  // 247, stands for 257 - 247 = 10 copies at the end. The 128 to 131 rows step across the packet
  // limit, where the remainder turns from nothing to a literal to a new run. In the last row the
  // literals start at 10, so they do not lengthen the run of nines.
  static const std::vector<Fixture> fixtures = {
      {"mixed runs and literals",
       {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00,
        0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
       {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA, 0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA}},
      {"a run of 128 is one packet", Repeat(7, 128), {0x81, 7}},
      {"a run of 129 leaves one literal byte", Repeat(7, 129), {0x81, 7, 0x00, 7}},
      {"a run of 130 leaves two, kept literal", Repeat(7, 130), {0x81, 7, 0x01, 7, 7}},
      {"a run of 131 leaves a run of three", Repeat(7, 131), {0x81, 7, 0xFE, 7}},
      {"a literal run at the row's end", {0x05, 0x05, 0x05, 0x01, 0x02}, {0xFE, 0x05, 0x01, 0x01, 0x02}},
      {"a pair at the row's end stays literal", {0x01, 0x02, 0x03, 0x04, 0x04},
       {0x04, 0x01, 0x02, 0x03, 0x04, 0x04}},
      {"a pair inside a literal stays in it", {0x01, 0x05, 0x05, 0x02}, {0x03, 0x01, 0x05, 0x05, 0x02}},
      {"one byte", {0x42}, {0x00, 0x42}},
      {"an empty row", {}, {}},
      {"128 literals fill one packet", Distinct(128), Join({{0x7F}, Distinct(128)})},
      {"129 literals take two packets", Distinct(129), Join({{0x7F}, Distinct(128), {0x00, 128}})},
      {"a literal of 128 ending the row after a run", Join({Repeat(9, 3), Distinct(128, 10)}),
       Join({{0xFE, 9, 0x7F}, Distinct(128, 10)})},
  };
  return fixtures;
}

TEST(TbportPackBitsTest, PacksTheHandWrittenRows) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(Pack(f.row), f.packed);
  }
}

TEST(TbportPackBitsTest, UnpacksTheHandWrittenRows) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    // The spare byte is a guard, and it also gives the empty row a real address to unpack to.
    Bytes row(f.row.size() + 1, 0xEE);
    const uint8_t* source = f.packed.data();
    uint8_t* dest = row.data();
    EXPECT_TRUE(UnpackBits(&source, static_cast<int32_t>(f.packed.size()), &dest,
                           static_cast<int32_t>(f.row.size())));
    // A row made by the scheme is used up exactly: source and destination reach their ends
    // together.
    EXPECT_EQ(source, f.packed.data() + f.packed.size());
    EXPECT_EQ(dest, row.data() + f.row.size());
    EXPECT_EQ(row.back(), 0xEE);
    row.pop_back();
    EXPECT_EQ(row, f.row);
  }
}

TEST(TbportPackBitsTest, UnpackingStopsAtTheRowAndSkipsTheEmptyFlag) {
  // Two rows back to back, with a -128 flag that leads nothing.
  const Bytes packed = {0x80, 0xFF, 0x01, /* next row: */ 0x01, 0x02, 0x03, 0xFE, 0x09};
  Bytes rows(7, 0);
  const uint8_t* source = packed.data();
  uint8_t* dest = rows.data();
  // The 0x80 is skipped and 0xFF, 01 gives two bytes, which fills the row after three source
  // bytes.
  ASSERT_TRUE(UnpackBits(&source, static_cast<int32_t>(packed.size()), &dest, 2));
  // Five source bytes remain: two literals and a run of three make the five bytes of the second
  // row. Both pointers carry on from the first call.
  ASSERT_TRUE(UnpackBits(&source, static_cast<int32_t>(packed.data() + packed.size() - source),
                         &dest, 5));
  EXPECT_EQ(rows, (Bytes{0x01, 0x01, 0x02, 0x03, 0x09, 0x09, 0x09}))
      << "the first row ends after its run, the second reads on from there";
}

TEST(TbportPackBitsTest, BadRowsNeverReadOrWritePastTheirLimits) {
  struct Case {
    const char* name;
    Bytes packed;
    int32_t destBytes;
    Bytes written;  // what lands in the row
  };
  // The first two cases overrun the row, the rest run out of source. In the fourth, the literal 1,
  // 2 is kept although the flag after it has no byte to repeat.
  const Case kCases[] = {
      {"a run longer than the row", {0xFD, 0x07}, 2, {0x07, 0x07}},
      {"a literal longer than the row", {0x03, 1, 2, 3, 4}, 3, {1, 2, 3}},
      {"a literal cut short by the source", {0x05, 1, 2}, 6, {1, 2}},
      {"a run without its byte", {0x01, 1, 2, 0xFD}, 5, {1, 2}},
      {"the source ends before the row", {0xFF, 0x04}, 4, {0x04, 0x04}},
      {"an empty source", {}, 1, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Exactly sized copies, so that the sanitizer sees any stray access.
    const std::vector<uint8_t> packed = c.packed;
    std::vector<uint8_t> row(static_cast<size_t>(c.destBytes), 0xEE);
    const uint8_t* source = packed.data();
    uint8_t* dest = row.data();
    EXPECT_FALSE(UnpackBits(&source, static_cast<int32_t>(packed.size()), &dest, c.destBytes));
    // Not an equality, because a literal that does not fit leaves its tail unread: in the second
    // case the byte 4 stays behind.
    EXPECT_LE(source, packed.data() + packed.size());
    // The destination pointer has to report the part that was written, even though the call
    // failed.
    EXPECT_EQ(static_cast<size_t>(dest - row.data()), c.written.size());
    EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), row.begin()));
  }
}

TEST(TbportPackBitsTest, RowsComeBackWholeAndWithinTheWorstCase) {
  // A fixed start makes the generated rows the same on each run, so a failure can be repeated.
  uint32_t seed = 99;
  // The lengths gather around the 128-byte packet limit and its double, with a few very short and
  // longer rows.
  for (int32_t length : {1, 2, 3, 127, 128, 129, 250, 251, 300, 1000}) {
    for (int32_t flavour = 0; flavour < 3; ++flavour) {
      SCOPED_TRACE(::testing::Message() << length << " bytes, flavour " << flavour);
      Bytes row(static_cast<size_t>(length));
      for (uint8_t& b : row) {
        // Unsigned arithmetic, so overflow simply wraps.
        seed = seed * 1103515245u + 12345u;
        // Noise, short runs and long runs.
        const uint32_t spread = flavour == 0 ? 256 : flavour == 1 ? 3 : 1;
        // Flavour 0 gives any byte and flavour 1 the values 0 to 2. In flavour 2 the remainder by
        // 1 is 0, and the second term is 1 only when the seed's top two bits are both set, so
        // zeros dominate and form long runs.
        b = static_cast<uint8_t>((seed >> 16) % spread + (flavour == 2 ? (seed >> 30) / 3 : 0));
      }
      const Bytes packed = Pack(row);
      EXPECT_LE(static_cast<int32_t>(packed.size()), MaxPackedSize(length));
      Bytes back(row.size());
      const uint8_t* source = packed.data();
      uint8_t* dest = back.data();
      ASSERT_TRUE(UnpackBits(&source, static_cast<int32_t>(packed.size()), &dest, length));
      EXPECT_EQ(back, row);
    }
  }
  // The worst case itself: pairs never pack, so each 128 bytes cost one flag.
  Bytes pairs;
  // Gives 0, 0, 1, 1 and so on up to 126, 126. No run reaches three, so all 254 bytes go out as
  // literals of 128 and 126, with one flag each.
  for (int32_t i = 0; i < 254; ++i) pairs.push_back(static_cast<uint8_t>(i / 2));
  EXPECT_EQ(static_cast<int32_t>(Pack(pairs).size()), 254 + 2);
  EXPECT_EQ(MaxPackedSize(254), 254 + 2);
}

}  // namespace

}  // namespace pack_bits_test
}  // namespace tbport
