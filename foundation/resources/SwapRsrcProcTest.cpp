/*
 * Tests the in-place byte reversal of resource data from three sides: random images for the known
 * types, offset tables for some of them, and short hand-written images for the edges. The random
 * images come from Image, which writes each field in native and in big-endian order at once, so
 * the expected bytes do not depend on the converter's own table. These groups go through Swapped,
 * which also watches for writes past the data. The last group installs a mock as the global
 * swapper to see which types are handed on, and removes it after each test.
 */
#include "foundation/resources/SwapRsrcProc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/resources/VResourceSwapper.h"

namespace swap_rsrc_proc_test {

namespace {

// The fixtures below spell out native order as little-endian.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kToStored = 0;
constexpr uint32_t kToNative = 1;
constexpr uint8_t kCanary = 0xA5;
constexpr size_t kGuardBytes = 16;

// Takes a plain pointer because the codes come from the case tables at run time. It reads four
// characters without checking the length, so a shorter text must not be passed.
uint32_t Code(const char* text) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

// Swaps a copy of bytes twice: once in a block of exactly their size, so the
// sanitizer sees any access past the end, and once followed by guard bytes
// that must stay as they were. Both must give the same bytes.
Bytes Swapped(uint32_t direction, uint32_t type, const Bytes& bytes, bool* answer = nullptr) {
  const size_t size = bytes.size();
  // An empty input still gets one byte of storage, while the converter is told the true size of 0.
  auto exact = std::make_unique<uint8_t[]>(std::max<size_t>(size, 1));
  std::copy(bytes.begin(), bytes.end(), exact.get());
  // Only this first run reports its answer to the caller; the guarded run below is there for its
  // bytes.
  const bool result = SwapRsrcProc(direction, type, static_cast<int32_t>(size), exact.get());
  if (answer != nullptr) *answer = result;

  Bytes guarded(bytes);
  guarded.resize(size + kGuardBytes, kCanary);
  SwapRsrcProc(direction, type, static_cast<int32_t>(size), guarded.data());
  EXPECT_TRUE(std::all_of(guarded.begin() + static_cast<std::ptrdiff_t>(size), guarded.end(),
                          [](uint8_t byte) { return byte == kCanary; }))
      << "a byte after the data changed";
  guarded.resize(size);

  Bytes result_bytes(exact.get(), exact.get() + size);
  // The same input must give the same bytes whatever lies behind it. A difference would mean that
  // the result depended on memory past the end.
  EXPECT_EQ(result_bytes, guarded);
  return result_bytes;
}

// ---------------------------------------------------------------------------
// Fixtures for every known type, generated field by field beside their
// big-endian image. Each generator follows the type's documented layout on
// its own, so that a fault in the converter's table shows as a difference.

class Image {
 public:
  // Keeps a reference, so the generator must outlive the image. Images built one after another
  // draw on from the same sequence and therefore differ.
  explicit Image(std::mt19937& random) : random_(random) {}

  // Both ends are included, so an index into an array is picked with its size less 1.
  int32_t Pick(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random_);
  }

  // The form with a value is for numbers that shape what follows, such as counts and widths, which
  // the builder must know. The form without one draws a random number.
  void Int16(uint16_t value) { Field(value, 2); }
  void Int16() { Int16(static_cast<uint16_t>(Pick(0, 0xFFFF))); }
  void Int32(uint32_t value) { Field(value, 4); }
  // Joins two 16-bit draws, as the signed range of Pick cannot span all unsigned 32-bit values in
  // one.
  void Int32() { Int32(static_cast<uint32_t>(Pick(0, 0xFFFF)) << 16 | Pick(0, 0xFFFF)); }
  // Adds the byte to both images but records no field, which is what marks it as left alone by the
  // conversion.
  void Byte(uint8_t value) {
    native_.push_back(value);
    stored_.push_back(value);
  }
  void Raw(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Byte(static_cast<uint8_t>(Pick(0, 255)));
  }
  // 16-bit numbers over the given number of bytes; an odd last byte stays.
  void Words(int32_t bytes) {
    for (int32_t i = 0; i < bytes / 2; ++i) Int16();
    if (bytes % 2 != 0) Raw(1);
  }

  const Bytes& Native() const { return native_; }
  // The big-endian image of the first size bytes: a field cut by the end of
  // the data keeps its native bytes.
  Bytes Stored(size_t size) const {
    // Starts from the native bytes and lays only whole converted fields over them, so raw bytes
    // and a cut field need no handling of their own.
    Bytes image(native_.begin(), native_.begin() + static_cast<std::ptrdiff_t>(size));
    for (const FieldAt& field : fields_) {
      // With two 4-byte fields and a size of 5, the first ends at 4 and is converted; the second
      // would end at 8 and stays native.
      if (field.offset + field.width > size) continue;
      std::copy_n(stored_.begin() + static_cast<std::ptrdiff_t>(field.offset), field.width,
                  image.begin() + static_cast<std::ptrdiff_t>(field.offset));
    }
    return image;
  }

 private:
  struct FieldAt {
    size_t offset;
    size_t width;
  };

  void Field(uint32_t value, size_t width) {
    // The offset is taken before the bytes go in; both images have the same length at that point,
    // so one offset serves both.
    fields_.push_back({native_.size(), width});
    // Lowest byte first for native, highest first for stored: 0x1234 in 2 bytes becomes 34 12 and
    // 12 34. The shifts give these orders on their own, but the native one is right only on a
    // little-endian machine, as asserted at the top.
    for (size_t i = 0; i < width; ++i) native_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    for (size_t i = width; i-- > 0;) stored_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  std::mt19937& random_;
  Bytes native_;
  Bytes stored_;
  std::vector<FieldAt> fields_;
};

constexpr int32_t kMaxRecords = 6;
constexpr int32_t kTitle = 32;

// Draws a count, writes it as a 16-bit number and calls the record builder that many times. A
// count of 0 can come up, and a record may hold a list of its own by calling this again.
template <typename Record>
void List(Image& m, Record record) {
  const int32_t count = m.Pick(0, kMaxRecords);
  m.Int16(static_cast<uint16_t>(count));
  for (int32_t i = 0; i < count; ++i) record(m);
}

void Head(Image& m) {
  for (int i = 0; i < 5; ++i) m.Int32();
}

// The upper end of 41 lets odd lengths occur as well as even ones and no bytes at all.
void RandomWords(Image& m) { m.Words(m.Pick(0, 41)); }

// An odd width is padded to even; a negative one counts as 0.
int32_t PaddedWidth(int32_t width) { return width <= 0 ? 0 : width + width % 2; }

// Builds the width, then one of two forms that depend on it. The width 1 stands twice among the
// eight, so that the full-table form comes up in about a quarter of the images.
void CharToUnicode(Image& m) {
  constexpr int16_t kWidths[] = {1, 1, 0, 2, 3, 7, -2, -1};
  const int16_t k = kWidths[m.Pick(0, std::size(kWidths) - 1)];
  m.Int16(static_cast<uint16_t>(k));
  // The full table carries no count: its 256 numbers follow the width directly.
  if (k == 1) {
    for (int i = 0; i < 256; ++i) m.Int16();
    return;
  }
  // An entry is a 2-byte code and the padded width: 6 bytes for k = 3, and the code alone for k =
  // 0 or below.
  List(m, [k](Image& r) {
    r.Int16();
    r.Raw(PaddedWidth(k));
  });
}

// Builds the width and a counted list of code ranges. The bytes of a range follow it directly, so
// a wrongly computed length would put all later ranges out of place.
void UnicodeToChar(Image& m) {
  constexpr int16_t kWidths[] = {-1, 0, 1, 2, 3};
  const int16_t w = kWidths[m.Pick(0, std::size(kWidths) - 1)];
  m.Int16(static_cast<uint16_t>(w));
  List(m, [w](Image& r) {
    // Ranges across 0x7FFF/0x8000 tell unsigned codes from signed ones.
    const int32_t first = r.Pick(0, 2) == 0 ? 0x7FFD + r.Pick(0, 2) : r.Pick(0, 0xFFFF);
    // The last code may fall up to two below the first, which makes a range without bytes. The
    // clamp keeps it a 16-bit value near both ends.
    const int32_t last = std::clamp(first + r.Pick(-2, 4), 0, 0xFFFF);
    r.Int16(static_cast<uint16_t>(first));
    r.Int16(static_cast<uint16_t>(last));
    // A range of 5 to 7 with w = 3 holds 3 codes of 4 bytes, so 12 bytes. A range of 5 to 3 comes
    // to -1 codes, which is raised to 0.
    r.Raw(std::max(0, last - first + 1) * PaddedWidth(w));
  });
}

// Ties a type code to the function that appends one random resource of that type to an image. The
// lambdas in the table capture nothing, which lets them stand as plain function pointers.
struct TypeCase {
  const char* type;
  void (*build)(Image&);
  bool takesTrailingBytes;  // false when the layout runs to the end
};

// Each row restates a layout by hand. A changed layout has to be changed here too, and not copied
// over from the converter's table, or the comparison would prove nothing.
const TypeCase kTypes[] = {
    {"NSAM", [](Image& m) { m.Int16(); m.Int16(); }, true},
    {"BLFI", [](Image& m) { List(m, [](Image& r) { r.Raw(2); r.Int32(); }); }, true},
    {"DOCK", [](Image& m) { m.Raw(m.Pick(0, 40)); }, false},
    {"FGET",
     [](Image& m) {
       m.Raw(2); m.Int16(); m.Int16(); m.Raw(kTitle); m.Int16();
       List(m, [](Image& r) {
         r.Raw(32); r.Int32();
         List(r, [](Image& q) { q.Int32(); });
       });
     },
     true},
    {"FMAP", [](Image& m) { List(m, [](Image& r) { r.Int32(); r.Int32(); r.Int32(); r.Raw(2); }); },
     true},
    {"FPUT",
     [](Image& m) {
       m.Raw(2); m.Int16(); m.Int16(); m.Raw(kTitle); m.Int16();
       List(m, [](Image& r) { r.Raw(32); r.Int32(); r.Int32(); r.Int32(); });
     },
     true},
    {"TIPS", [](Image& m) { List(m, [](Image& r) { r.Int16(); r.Int16(); }); }, true},
    {"XBAR",
     [](Image& m) {
       m.Raw(2); m.Int32(); m.Int32(); m.Raw(kTitle);
       List(m, [](Image& r) { r.Int32(); r.Int16(); });
     },
     true},
    {"XBUT", [](Image& m) { Head(m); m.Raw(kTitle); m.Int16(); m.Int16(); }, true},
    {"XCAT",
     [](Image& m) {
       List(m, [](Image& r) {
         // The inner list's count is drawn anew for each outer record, so the outer records differ
         // in size and a walker that mixed up the two counts would lose its place.
         r.Raw(32);
         List(r, [](Image& q) { q.Int32(); q.Int16(); });
       });
     },
     true},
    {"XCCH", [](Image& m) { Head(m); m.Int16(); m.Int16(); m.Int16(); }, true},
    {"XCHK", [](Image& m) { Head(m); m.Raw(kTitle); m.Int16(); }, true},
    {"XCOM", [](Image& m) { List(m, [](Image& r) { r.Int32(); r.Raw(32); }); }, true},
    {"XDLC",
     [](Image& m) {
       List(m, [](Image& r) {
         r.Int32();
         for (int i = 0; i < 5; ++i) r.Int16();
         r.Int32(); r.Int32();
       });
     },
     true},
    {"XDLN",
     [](Image& m) {
       List(m, [](Image& r) {
         r.Int32();
         // The length goes in as a raw byte because it is not reversed, and exactly that many
         // bytes of text follow it.
         const int32_t length = r.Pick(0, 40);
         r.Byte(static_cast<uint8_t>(length));
         r.Raw(length);
       });
     },
     true},
    {"XDOK", RandomWords, false},
    {"XDRE", [](Image& m) { m.Int32(); m.Int32(); m.Int16(); }, true},
    {"XDRP",
     [](Image& m) {
       Head(m); m.Raw(kTitle); m.Int16(); m.Int16(); m.Int16(); m.Int32(); m.Raw(2);
       List(m, [](Image& r) { r.Int16(); r.Raw(64); });
     },
     true},
    {"XDVE", [](Image& m) { m.Int32(); }, true},
    {"XEDT", [](Image& m) { Head(m); m.Raw(kTitle); m.Int16(); m.Int16(); m.Int16(); }, true},
    {"XIC#", RandomWords, false},
    {"XICO", [](Image& m) { Head(m); m.Raw(kTitle); m.Int16(); RandomWords(m); }, false},
    {"XKEY", [](Image& m) { List(m, [](Image& r) { r.Int32(); r.Raw(2); }); }, true},
    {"XKLI", [](Image& m) { Head(m); m.Int16(); }, true},
    {"XMBA",
     [](Image& m) {
       m.Raw(2); m.Int32(); m.Int32(); m.Raw(3 * kTitle);
       List(m, [](Image& r) { r.Int32(); r.Int16(); });
     },
     true},
    {"XMBR", [](Image& m) { m.Raw(2 * kTitle); RandomWords(m); }, false},
    {"XMBU",
     [](Image& m) { Head(m); m.Raw(kTitle); m.Int16(); m.Int16(); m.Int32(); m.Int16(); }, true},
    {"XMNU",
     [](Image& m) {
       m.Raw(kTitle); m.Int32();
       List(m, [](Image& r) {
         r.Raw(32); r.Int16(); r.Int16(); r.Int32(); r.Int32(); r.Raw(2); r.Int16();
       });
     },
     true},
    {"XPRF",
     [](Image& m) {
       m.Int32();
       List(m, [](Image& r) { r.Int32(); r.Int16(); r.Int16(); });
     },
     true},
    {"XPRO",
     [](Image& m) {
       m.Raw(kTitle);
       // A negative count is stored in two's complement, -2 as 0xFFFE, and the loop then writes no
       // numbers. Only a reader that takes the count as signed leaves bytes added after it alone.
       const int32_t count = m.Pick(-3, kMaxRecords);
       m.Int16(static_cast<uint16_t>(count));
       for (int32_t i = 0; i < count; ++i) m.Int32();
     },
     true},
    {"XRAD", [](Image& m) { Head(m); m.Raw(kTitle); m.Int16(); }, true},
    {"XTH#", RandomWords, false},
    {"XTHM",
     [](Image& m) {
       m.Raw(kTitle); m.Int16(); m.Int16();
       List(m, [](Image& r) { r.Int32(); r.Int32(); r.Int16(); });
     },
     true},
    {"XTXT", [](Image& m) { Head(m); m.Int16(); m.Int16(); }, true},
    {"char", RandomWords, false},
    {"diac", RandomWords, false},
    {"lowr", RandomWords, false},
    {"lwra", RandomWords, false},
    {"lwrn", RandomWords, false},
    {"sort", RandomWords, false},
    {"uppr", RandomWords, false},
    {"upra", RandomWords, false},
    {"uprn", RandomWords, false},
    {"uset", RandomWords, false},
    {"macu", CharToUnicode, true},
    {"winu", CharToUnicode, true},
    {"umac", UnicodeToChar, true},
    {"uwin", UnicodeToChar, true},
    {"xVER", [](Image& m) { m.Int32(); }, true},
};
// The converter's table asserts the same number of rows, so a new type needs a row and a new
// number in both places.
static_assert(std::size(kTypes) == 49);

// Directions are 8-bit flags in 32 bits: only the low byte counts.
constexpr uint32_t kToStoredDirections[] = {kToStored, 0x100, 0xFF00};
// 0x80 has its lowest bit clear, so testing that bit alone would wrongly take it for storing;
// 0x101 has bits set outside the low byte.
constexpr uint32_t kToNativeDirections[] = {kToNative, 0x80, 0xFF, 0x101};

// Builds random native data for a type, possibly cut short, stores it and compares it with the
// image's own big-endian bytes, then reads it back and expects the native data again.
TEST(SwapRsrcProcTypes, EveryTypeMatchesItsBigEndianImageAndRoundTrips) {
  constexpr int kTrials = 60;
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.type);
    const uint32_t type = Code(c.type);
    // Mixing the type into a fixed seed gives each type its own sequence, the same from run to run
    // and unaffected by the order of the rows.
    std::mt19937 random(0x5EED0000u ^ type);
    for (int trial = 0; trial < kTrials; ++trial) {
      Image image(random);
      c.build(image);
      // Bytes after the layout are not part of it and stay as they are.
      if (c.takesTrailingBytes && image.Pick(0, 2) == 0) image.Raw(image.Pick(1, 9));
      const size_t full = image.Native().size();
      // Full data, or cut anywhere (counts then claim more than is there).
      const size_t size = image.Pick(0, 1) == 0 ? full : static_cast<size_t>(image.Pick(0, full));
      const Bytes native(image.Native().begin(),
                         image.Native().begin() + static_cast<std::ptrdiff_t>(size));
      // Three storing and four reading directions take turns at different lengths, so the 60
      // trials meet each of the 12 pairs five times.
      const uint32_t toStored = kToStoredDirections[trial % std::size(kToStoredDirections)];
      const uint32_t toNative = kToNativeDirections[trial % std::size(kToNativeDirections)];
      SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(size) + " of " +
                   std::to_string(full) + " bytes, directions " + std::to_string(toStored) + "/" +
                   std::to_string(toNative));

      bool known = false;
      const Bytes stored = Swapped(toStored, type, native, &known);
      EXPECT_TRUE(known);
      EXPECT_EQ(stored, image.Stored(size));
      // The way back reverses a count before using it, where storing uses it first, so this tests
      // the other order of the two steps.
      EXPECT_EQ(Swapped(toNative, type, stored), native);
      // Ends the whole test at the first failing trial, the remaining types included, so that the
      // report shows one traced case.
      if (HasFailure()) return;
    }
  }
}

// ---------------------------------------------------------------------------
// The layouts as the readers of these resources document them, by offset.

struct OffsetField {
  size_t offset;
  size_t width;
};

// Describes a resource by absolute offsets where the converter uses a chain of steps. Bytes that
// no entry names are expected to stay as they are.
struct OffsetCase {
  const char* type;
  size_t size;
  size_t countOffset;
  uint16_t count;
  std::vector<OffsetField> fields;  // every converted field but the count
};

// Items of the given width from start, each converting the listed fields.
std::vector<OffsetField> Items(size_t start, size_t itemWidth, uint16_t count,
                               std::vector<OffsetField> inItem) {
  // Start 44, items of 6 and a count of 4 turn the field at 4 in the item into offsets 48, 54, 60
  // and 66.
  std::vector<OffsetField> fields;
  for (size_t i = 0; i < count; ++i)
    for (const OffsetField& field : inItem)
      fields.push_back({start + i * itemWidth + field.offset, field.width});
  return fields;
}

// The first list is taken by value and extended as a copy, so kTemplateHead can be joined without
// being changed.
std::vector<OffsetField> Join(std::vector<OffsetField> a, const std::vector<OffsetField>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<OffsetField> kTemplateHead = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}};

// A step left out or given the wrong width moves the later fields, and these fixed offsets then no
// longer match.
TEST(SwapRsrcProcTypes, ReaderLayoutsAgree) {
  const OffsetCase kCases[] = {
      // The drop-down template: 66-byte items whose leading short converts.
      {"XDRP", 66 + 66 * 3, 64, 3,
       Join(Join(kTemplateHead, {{52, 2}, {54, 2}, {56, 2}, {58, 4}}), Items(66, 66, 3, {{0, 2}}))},
      // Menus: 48-byte entries from 38; the flag bytes at 44 and 45 stay.
      {"XMNU", 38 + 48 * 2, 36, 2,
       Join({{32, 4}}, Items(38, 48, 2, {{32, 2}, {34, 2}, {36, 4}, {40, 4}, {46, 2}}))},
      // Bars: edge and flag bytes stay; items of a type and an id from 44.
      {"XBAR", 44 + 6 * 4, 42, 4, Join({{2, 4}, {6, 4}}, Items(44, 6, 4, {{0, 4}, {4, 2}}))},
      {"XMBA", 108 + 6 * 2, 106, 2, Join({{2, 4}, {6, 4}}, Items(108, 6, 2, {{0, 4}, {4, 2}}))},
      // File-type map: 14-byte entries whose two flag bytes stay.
      {"FMAP", 2 + 14 * 3, 0, 3, Items(2, 14, 3, {{0, 4}, {4, 4}, {8, 4}})},
      {"XPRF", 6 + 8 * 2, 4, 2, Join({{0, 4}}, Items(6, 8, 2, {{0, 4}, {4, 2}, {6, 2}}))},
  };
  std::mt19937 random(0xC0FFEE);
  for (const OffsetCase& c : kCases) {
    SCOPED_TRACE(c.type);
    Bytes native(c.size);
    for (uint8_t& byte : native) byte = static_cast<uint8_t>(random());
    // Overwrites the random bytes at the count, low byte first as native order has it here; a
    // random count would not match the items listed for the case.
    native[c.countOffset] = static_cast<uint8_t>(c.count);
    native[c.countOffset + 1] = static_cast<uint8_t>(c.count >> 8);
    Bytes stored = native;
    // The count is joined in here because the case's field list leaves it out. Reversing each
    // range in place then turns the native bytes into the expected stored ones.
    for (OffsetField field : Join(c.fields, {{c.countOffset, 2}}))
      std::reverse(stored.begin() + static_cast<std::ptrdiff_t>(field.offset),
                   stored.begin() + static_cast<std::ptrdiff_t>(field.offset + field.width));

    EXPECT_EQ(Swapped(kToStored, Code(c.type), native), stored);
    EXPECT_EQ(Swapped(kToNative, Code(c.type), stored), native);
  }
}

// ---------------------------------------------------------------------------
// Edge cases, on hand-written images.

struct ImageCase {
  const char* name;
  const char* type;
  uint32_t direction;
  Bytes before;
  Bytes after;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Fills a 32-byte title field, which conversion must leave alone.
const Bytes kTitleBytes(32, 'T');

TEST(SwapRsrcProcEdges, HandWrittenImages) {
  // The whole expected result is written out, unchanged bytes included. A 4-byte number in 3 bytes
  // of data does not fit, so none of its bytes move, while bytes past a layout's last field keep
  // their order.
  const ImageCase kCases[] = {
      {"XDVE of 3 bytes stays", "XDVE", kToStored, {1, 2, 3}, {1, 2, 3}},
      {"xVER of 3 bytes stays", "xVER", kToNative, {1, 2, 3}, {1, 2, 3}},
      {"XDVE of 4 bytes converts", "XDVE", kToStored, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"xVER converts only its first 4 bytes", "xVER", kToNative, {1, 2, 3, 4, 5, 6},
       {4, 3, 2, 1, 5, 6}},
      // n = -2: the count converts, the numbers after it do not.
      {"XPRO with a negative count, storing", "XPRO", kToStored,
       Concat({kTitleBytes, {0xFE, 0xFF}, {1, 2, 3, 4, 5, 6, 7, 8}}),
       Concat({kTitleBytes, {0xFF, 0xFE}, {1, 2, 3, 4, 5, 6, 7, 8}})},
      {"XPRO with a negative count, reading", "XPRO", kToNative,
       Concat({kTitleBytes, {0xFF, 0xFE}, {1, 2, 3, 4, 5, 6, 7, 8}}),
       Concat({kTitleBytes, {0xFE, 0xFF}, {1, 2, 3, 4, 5, 6, 7, 8}})},
      {"XPRO with a count of 1 converts one number", "XPRO", kToNative,
       Concat({kTitleBytes, {0x00, 0x01}, {1, 2, 3, 4, 5, 6, 7, 8}}),
       Concat({kTitleBytes, {0x01, 0x00}, {4, 3, 2, 1, 5, 6, 7, 8}})},
      // w = 2, two ranges: 5..3 takes no bytes, 1..1 takes two.
      {"umac range with last below first takes no bytes", "umac", kToNative,
       {0x00, 0x02, 0x00, 0x02, 0x00, 0x05, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0xAA, 0xBB, 0xCC},
       {0x02, 0x00, 0x02, 0x00, 0x05, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0xAA, 0xBB, 0xCC}},
      // w = -3 counts as 0: each range is just its two codes.
      {"uwin with a negative width", "uwin", kToNative,
       {0xFF, 0xFD, 0x00, 0x02, 0x00, 0x01, 0x00, 0x09, 0x00, 0x02, 0x00, 0x03, 0xAA},
       {0xFD, 0xFF, 0x02, 0x00, 0x01, 0x00, 0x09, 0x00, 0x02, 0x00, 0x03, 0x00, 0xAA}},
      // k = 3 pads to 4 bytes per entry.
      {"winu with an odd width", "winu", kToStored,
       {0x03, 0x00, 0x02, 0x00, 0x11, 0x22, 1, 2, 3, 4, 0x33, 0x44, 5, 6, 7, 8, 0x55},
       {0x00, 0x03, 0x00, 0x02, 0x22, 0x11, 1, 2, 3, 4, 0x44, 0x33, 5, 6, 7, 8, 0x55}},
      {"words leave an odd last byte", "XDOK", kToStored, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}},
      {"XICO converts every word after its fixed part", "XICO", kToStored,
       Concat({Bytes(20, 0), kTitleBytes, {1, 2}, {3, 4, 5, 6, 7}}),
       Concat({Bytes(20, 0), kTitleBytes, {2, 1}, {4, 3, 6, 5, 7}})},
      // 0x8000 records, unsigned: both records that are there convert.
      {"a count above 0x7FFF is unsigned", "TIPS", kToNative,
       {0x80, 0x00, 0, 1, 0, 2, 0, 3, 0, 4},
       {0x00, 0x80, 1, 0, 2, 0, 3, 0, 4, 0}},
      {"DOCK stays as it is", "DOCK", kToNative, {1, 2, 3, 4}, {1, 2, 3, 4}},
      // A second text length byte of 3, then the rest of the second entry.
      {"XDLN steps over each text", "XDLN", kToNative,
       {0x00, 0x02, 0, 0, 0, 1, 2, 'a', 'b', 0, 0, 0, 2, 3, 'c', 'd', 'e'},
       {0x02, 0x00, 1, 0, 0, 0, 2, 'a', 'b', 2, 0, 0, 0, 3, 'c', 'd', 'e'}},
      // The outer list goes on after the inner one is used up.
      {"XCAT nested lists", "XCAT", kToStored,
       Concat({{0x02, 0x00}, kTitleBytes, {0x01, 0x00}, {1, 2, 3, 4, 5, 6}, kTitleBytes,
               {0x00, 0x00}, {9, 9}}),
       Concat({{0x00, 0x02}, kTitleBytes, {0x00, 0x01}, {4, 3, 2, 1, 6, 5}, kTitleBytes,
               {0x00, 0x00}, {9, 9}})},
  };
  for (const ImageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    bool known = false;
    EXPECT_EQ(Swapped(c.direction, Code(c.type), c.before, &known), c.after);
    EXPECT_TRUE(known);
  }
}

// Here the full table claims far more numbers than the data holds, and the walk must stop at the
// end. The size of 101 adds half a number, which must stay as it is.
TEST(SwapRsrcProcEdges, FullByteTableConvertsOnlyWhatFits) {
  // k = 1 then 256 numbers, of which 100 bytes hold k and 49 numbers.
  for (const size_t size : {size_t{100}, size_t{101}}) {
    SCOPED_TRACE(size);
    Bytes stored(size);
    Bytes native(size);
    // k = 1 is written high byte first in the stored image and low byte first in the native one.
    stored[1] = 1;
    native[0] = 1;
    // Covers whole numbers only: the last starts at 98 for both sizes. One byte of each number
    // follows its position, so a number converted out of place would show.
    for (size_t at = 2; at + 1 < size; at += 2) {
      stored[at] = static_cast<uint8_t>(at);
      stored[at + 1] = 0xC0;
      native[at] = 0xC0;
      native[at + 1] = static_cast<uint8_t>(at);
    }
    if (size % 2 != 0) stored.back() = native.back() = 0x77;
    EXPECT_EQ(Swapped(kToNative, Code("macu"), stored), native);
    EXPECT_EQ(Swapped(kToStored, Code("macu"), native), stored);
  }
}

// A known type is answered with true even when there is nothing to convert. The data behind the
// pointer is real, so a size wrongly taken as positive would show as changed bytes.
TEST(SwapRsrcProcEdges, EmptyOrNegativeSizeTouchesNothing) {
  for (const int32_t size : {0, -1, -400}) {
    SCOPED_TRACE(size);
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(SwapRsrcProc(kToStored, Code("XDOK"), size, data));
    EXPECT_TRUE(SwapRsrcProc(kToNative, Code("XPRF"), size, data));
    EXPECT_THAT(data, ::testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
  }
  // With a size of 0 a null pointer is accepted too.
  EXPECT_TRUE(SwapRsrcProc(kToNative, Code("XDOK"), 0, nullptr));
}

// ---------------------------------------------------------------------------
// Types the procedure does not know go to the installed swapper, the running
// package.

class MockSwapper : public VResourceSwapper {
 public:
  MOCK_METHOD(bool, SwapResource, (uint32_t, uint32_t, int32_t, void*), (override));
};

class SwapRsrcProcPackage : public ::testing::Test {
 protected:
  // The installed swapper is global, while the mocks are locals of the test bodies. Clearing it
  // here keeps a later test from calling a mock that no longer exists.
  void TearDown() override { SetResourceSwapper(nullptr); }

  const uint32_t kUnknown = Code("ABCD");
  uint8_t data_[4] = {1, 2, 3, 4};
};

// Counts on no swapper being installed at the start. The answer must be false and the data
// untouched.
TEST_F(SwapRsrcProcPackage, UnknownTypeWithoutPackageAnswersFalse) {
  EXPECT_FALSE(SwapRsrcProc(kToNative, kUnknown, 4, data_));
  EXPECT_THAT(data_, ::testing::ElementsAre(1, 2, 3, 4));
}

TEST_F(SwapRsrcProcPackage, UnknownTypeGoesToPackageWithTheSameArguments) {
  ::testing::StrictMock<MockSwapper> package;
  // A strict mock fails the test on a call that no expectation matches, so arguments changed on
  // the way would be caught.
  SetResourceSwapper(&package);
  // The direction and size pass as given, not masked or clamped.
  EXPECT_CALL(package, SwapResource(0x1234u, kUnknown, -7, static_cast<void*>(data_)))
      .WillOnce(::testing::Return(true));
  // "xver" differs from the known "xVER" only in case, so this shows that codes are compared
  // exactly. It also shows that the swapper's false is passed on.
  EXPECT_CALL(package, SwapResource(kToStored, Code("xver"), 4, static_cast<void*>(data_)))
      .WillOnce(::testing::Return(false));
  EXPECT_TRUE(SwapRsrcProc(0x1234u, kUnknown, -7, data_));
  EXPECT_FALSE(SwapRsrcProc(kToStored, Code("xver"), 4, data_));
}

// No expectation is set on the strict mock, so a single call to it would fail the test.
TEST_F(SwapRsrcProcPackage, KnownTypesNeverReachPackage) {
  ::testing::StrictMock<MockSwapper> package;
  SetResourceSwapper(&package);
  // "DOCK" has a layout without steps: it counts as known and changes nothing, so the reversed
  // bytes checked at the end come from "xVER" alone.
  EXPECT_TRUE(SwapRsrcProc(kToNative, Code("DOCK"), 4, data_));
  EXPECT_TRUE(SwapRsrcProc(kToNative, Code("xVER"), 4, data_));
  EXPECT_THAT(data_, ::testing::ElementsAre(4, 3, 2, 1));
}

}  // namespace

}  // namespace swap_rsrc_proc_test
