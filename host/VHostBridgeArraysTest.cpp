/*
 * Checks the VHostBridge array members against array records built byte by byte, comparing exact
 * bytes after each call. Small builders compose an element image, the fixture puts it in a new
 * handle and keeps a 12-byte record naming that handle, and a test passes the record's address to
 * the bridge. Results are then read back from the record and from the handle, since a call may
 * change either one. The fixture counts live blocks before and after each test, so a handle made
 * in a test has to end up in a kept record or be freed by the bridge. Tests for rows reuse the
 * same records, stored one after another as the elements of a two-dimensional array.
 */
#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"

namespace vhost_bridge_arrays_test {

namespace {

using namespace host_value_test;

// The byte images below are written for the machine's order as it is here.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

// Host kinds, as the host numbers them.
constexpr int kTwoDimensional = 13;
// Bytes per element in the images below: 8 for a real, 2 for a short, 4 for a long, 6 for a date
// (three shorts), 6 for a text (a 2-byte length and a 4-byte handle) and 4 for a picture (a handle
// alone).
constexpr int kReals = 14;
constexpr int kShorts = 15;
constexpr int kLongs = 16;
constexpr int kDates = 17;
constexpr int kTexts = 18;
constexpr int kPictures = 19;
constexpr int kNoArray = 20;
// The handle opens with a 2-byte width, and the texts follow at that width rounded up to an even
// number, each starting with its count byte.
constexpr int kFixedTexts = 21;
// One bit per element, so elements 0 to 7 share the first byte and element 8 opens the second.
constexpr int kBooleans = 22;

// Low byte first. Bits above the sixteenth are dropped: -2 gives FE FF, and 0x12345 gives 45 23,
// the same as 0x2345.
Bytes I16(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// The 64-bit parameter takes both negative numbers and unsigned handles with the top bit set; the
// cast then keeps the low 32 bits, so -1 gives four FF bytes.
Bytes I32(int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// A count byte and the characters, then zeros up to the element's width.
Bytes Counted(const std::string& chars, size_t width) {
  // The buffer first has room for all the characters, so the copy stays in bounds even when they
  // exceed the width; the final resize does the cutting. Counted("abcd", 6) gives 4, a, b, c, d,
  // 0.
  Bytes bytes(std::max(width, chars.size() + 1), 0);
  bytes[0] = static_cast<uint8_t>(chars.size());
  std::copy(chars.begin(), chars.end(), bytes.begin() + 1);
  bytes.resize(width);
  return bytes;
}

// The caller owns the new handle. It must be named by a kept record, directly or through an
// element or row, or the block count at the end of the test comes out too high.
ToolboxHandle NewHandleWith(const Bytes& bytes) {
  const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) {
    auto* data = static_cast<uint8_t*>(tbport::HLock(handle));
    std::copy(bytes.begin(), bytes.end(), data);
    tbport::HUnlock(handle);
  }
  return handle;
}

// Writes in place, so records naming the handle stay valid. Nothing checks the size: bytes must
// not be longer than the handle.
void Overwrite(ToolboxHandle handle, const Bytes& bytes) {
  auto* data = static_cast<uint8_t*>(tbport::HLock(handle));
  std::copy(bytes.begin(), bytes.end(), data);
  tbport::HUnlock(handle);
}

// Assembles four bytes, low byte first, so the offset needs no alignment; in a record the handle
// sits at 6. Each byte is widened before its shift, which keeps the shift by 24 out of signed
// arithmetic. The caller must make sure that offset + 3 is inside bytes.
uint32_t HandleAt(const Bytes& bytes, size_t offset) {
  return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
         uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

// The same four bytes taken as signed, so FF FF FF FF reads as -1.
int32_t I32At(const Bytes& bytes, size_t offset) { return static_cast<int32_t>(HandleAt(bytes, offset)); }

// The host's 12-byte array record: kind, last element at 2, handle at 6,
// current element at 10.
Bytes RecordImage(int kind, int32_t last, ToolboxHandle handle, int16_t current = 0) {
  // The parts add up to 2 + 4 + 4 + 2 = 12 bytes with no padding. A C++ struct with these fields
  // would normally be padded, which is why the record is kept as plain bytes.
  return Cat({{static_cast<uint8_t>(kind), 0}, I32(last), I32(handle), I16(current)});
}

// Holds the record's bytes but does not own the handle they name; the fixture frees that. The
// accessors decode the bytes on each call, so they show what the bridge has just written through
// Get().
struct ArrayRecord {
  Bytes bytes;

  uint8_t* Get() { return bytes.data(); }
  int Kind() const { return bytes[0]; }
  int32_t Last() const { return I32At(bytes, 2); }
  ToolboxHandle Handle() const { return HandleAt(bytes, 6); }
};

// Records built by hand over porting-layer handles; at the end every handle
// they name (elements and rows included) is freed, none may stay locked and
// none may have leaked.
class HostArrays : public ::testing::Test {
 protected:
  // Taken before the test body makes its first handle, so the later comparison covers just this
  // test's blocks.
  void SetUp() override { baseline_ = w32::hooks::LiveBlockCount(); }

  // The handles have to be freed before the count is compared, since the records still own blocks
  // when the test body ends.
  void TearDown() override {
    for (auto& record : records_) Free(*record);
    records_.clear();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), baseline_) << "a handle leaked";
  }

  // Copies elements into a new handle. The returned reference stays valid until TearDown, however
  // many records are made after it.
  ArrayRecord& Make(int kind, int32_t last, const Bytes& elements, int16_t current = 0) {
    return Keep(RecordImage(kind, last, NewHandleWith(elements), current));
  }

  // Handle 0 stands for an array without storage, whatever its last element says; the resize and
  // append tests start from this state.
  ArrayRecord& MakeWithoutHandle(int kind, int32_t last) {
    return Keep(RecordImage(kind, last, 0));
  }

  // A text element (kind 18) whose own handle holds the characters.
  static Bytes TextElement(const std::string& chars) {
    // An empty text has length 0 and handle 0, so setting it later has to allocate a handle.
    if (chars.empty()) return Cat({I16(0), I32(0)});
    const ToolboxHandle handle = NewHandleWith(Bytes(chars.begin(), chars.end()));
    return Cat({I16(static_cast<int32_t>(chars.size())), I32(handle)});
  }

  // Skips the 2-byte length in front of the handle: element 1 has its handle at 6 + 2 = 8. The
  // text's size is taken from the handle, not from the length word.
  static std::string TextInElement(const Bytes& elements, size_t index) {
    const uint32_t handle = HandleAt(elements, 6 * index + 2);
    const Bytes chars = HandleBytes(handle);
    return std::string(chars.begin(), chars.end());
  }

 private:
  // Each record is allocated on its own, so when the vector grows only the pointers move and
  // references handed out earlier stay good.
  ArrayRecord& Keep(Bytes image) {
    records_.push_back(std::make_unique<ArrayRecord>(ArrayRecord{std::move(image)}));
    return *records_.back();
  }

  // Goes by the record as the test left it. Elements beyond its present last one are not visited,
  // so a handle the bridge drops without freeing shows up in the block count. A row is itself a
  // 12-byte record, hence the recursion.
  static void Free(const ArrayRecord& record) {
    const ToolboxHandle handle = record.Handle();
    EXPECT_EQ(w32::GlobalFlags(handle), 0u) << "kind " << record.Kind() << " left locked";
    // Works on a copy of the elements, so the handle need not stay locked while the handles inside
    // it are disposed of.
    const Bytes bytes = handle ? HandleBytes(handle) : Bytes{};
    // Clamps before adding one: a last element of 2 gives 3 elements, while -1 or less gives 0
    // instead of a huge unsigned count.
    const size_t last = static_cast<size_t>(std::max(record.Last(), -1) + 1);
    for (size_t i = 0; i < last; ++i) {
      // An element is read only if it lies wholly inside the handle, because some tests make
      // handles too short on purpose. With 17 bytes and last element 2, element 2 would need 18
      // and is skipped.
      if (record.Kind() == kTexts && 6 * i + 6 <= bytes.size())
        tbport::DisposeHandle(HandleAt(bytes, 6 * i + 2));
      if (record.Kind() == kPictures && 4 * i + 4 <= bytes.size())
        tbport::DisposeHandle(HandleAt(bytes, 4 * i));
      if (record.Kind() == kTwoDimensional && 12 * i + 12 <= bytes.size())
        Free(ArrayRecord{Bytes(bytes.begin() + 12 * i, bytes.begin() + 12 * i + 12)});
    }
    tbport::DisposeHandle(handle);
  }

  // Live blocks when the test began.
  size_t baseline_ = 0;
  // Records in the order they were made, each freed once in TearDown.
  std::vector<std::unique_ptr<ArrayRecord>> records_;
};

// --- Numbers ----------------------------------------------------------------

const Bytes kRealImage = Cat({Bytes(8, 0),
                              {0x00, 0x00, 0x00, 0x00, 0x0C, 0x17, 0xF1, 0x40},    // 70000.75
                              {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}});  // -2.5
// Element 0 is zero, and the other two cover a positive and a negative value.
const Bytes kShortImage = Cat({I16(0), I16(7), I16(-2)});
// The two halves of 0x12345678 differ, so a 16-bit read shows which half it took.
const Bytes kLongImage = Cat({I32(0), I32(0x12345678), I32(-1)});

// Reads each element through all three number getters, whatever the array's own kind, so every
// case states the converted results as well as the plain one.
TEST_F(HostArrays, NumberElementsReadInEachWidth) {
  struct Case {
    const char* name;
    int kind;
    const Bytes& image;
    int32_t index;
    double real;
    int16_t shortValue;
    int32_t longValue;
  };
  // 70000.75 is truncated to 70000 first, and its low 16 bits are then 70000 - 65536 = 4464. In
  // the same way 0x12345678 read as a short leaves 0x5678.
  const Case kCases[] = {
      {"a real, truncated and cut to 16 bits", kReals, kRealImage, 1, 70000.75, 4464, 70000},
      {"a negative real truncated toward zero", kReals, kRealImage, 2, -2.5, -2, -2},
      {"a short", kShorts, kShortImage, 2, -2.0, -2, -2},
      {"a long cut to 16 bits", kLongs, kLongImage, 1, 305419896.0, 0x5678, 0x12345678},
      {"element 0", kLongs, kLongImage, 0, 0.0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrayRecord& array = Make(c.kind, 2, c.image);
    // Exact comparison works here because each of these values has an exact double form.
    EXPECT_EQ(VHostBridge::GetArrayReal(array.Get(), c.index), c.real);
    EXPECT_EQ(VHostBridge::GetArrayShort(array.Get(), c.index), c.shortValue);
    EXPECT_EQ(VHostBridge::GetArrayLong(array.Get(), c.index), c.longValue);
    EXPECT_EQ(HandleBytes(array.Handle()), c.image) << "a getter changed the array";
  }
}

TEST_F(HostArrays, NumberElementsStoreConverted) {
  struct Case {
    const char* name;
    int kind;
    const Bytes& image;
    // Takes the record's address; each lambda fixes the setter, the index and the value.
    std::function<void(uint8_t*)> store;
    Bytes expected;
  };
  const Case kCases[] = {
      {"a real into a short array is truncated", kShorts, kShortImage,
       [](uint8_t* a) { VHostBridge::SetArrayReal(a, 1, 3.9); },
       Cat({I16(0), I16(3), I16(-2)})},
      {"toward zero", kShorts, kShortImage,
       [](uint8_t* a) { VHostBridge::SetArrayReal(a, 1, -3.9); },
       Cat({I16(0), I16(-3), I16(-2)})},
      {"a long into a short array is cut to 16 bits", kShorts, kShortImage,
       [](uint8_t* a) { VHostBridge::SetArrayLong(a, 2, 0x12345); },
       Cat({I16(0), I16(7), I16(0x2345)})},
      {"a real into a long array is truncated", kLongs, kLongImage,
       [](uint8_t* a) { VHostBridge::SetArrayReal(a, 2, -7.99); },
       Cat({I32(0), I32(0x12345678), I32(-7)})},
      {"a short into a long array keeps its sign", kLongs, kLongImage,
       [](uint8_t* a) { VHostBridge::SetArrayShort(a, 1, -2); },
       Cat({I32(0), I32(-2), I32(-1)})},
      {"a short into a real array", kReals, kRealImage,
       [](uint8_t* a) { VHostBridge::SetArrayShort(a, 2, -3); },
       Cat({Bytes(8, 0), {0x00, 0x00, 0x00, 0x00, 0x0C, 0x17, 0xF1, 0x40},
            {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xC0}})},
      {"a long into a real array", kReals, kRealImage,
       [](uint8_t* a) { VHostBridge::SetArrayLong(a, 1, 5); },
       Cat({Bytes(8, 0), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x40},
            {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}})},
      {"numbers leave a date array alone", kDates, Bytes(18, 0x11),
       [](uint8_t* a) {
         // Element 1 of a date array fills bytes 6 to 11, and both setters have to refuse it
         // because of the kind alone, as the index and the handle size are fine.
         VHostBridge::SetArrayReal(a, 1, 1.0);
         VHostBridge::SetArrayLong(a, 1, 1);
       },
       Bytes(18, 0x11)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrayRecord& array = Make(c.kind, 2, c.image);
    c.store(array.Get());
    EXPECT_EQ(HandleBytes(array.Handle()), c.expected);
  }
}

// --- Dates, booleans and texts -------------------------------------------

TEST_F(HostArrays, DatesAreSixByteCopies) {
  // Each element is day, month, year as shorts, so element 1 starts at byte 6.
  ArrayRecord& array = Make(kDates, 2, Cat({I16(0), I16(0), I16(0), I16(24), I16(12), I16(1999),
                                            I16(1), I16(2), I16(2003)}));
  // The nines show that the getter really writes all three fields.
  VDateRecord date{9, 9, 9};
  VHostBridge::GetArrayDate(array.Get(), 1, date);
  EXPECT_EQ(date.day, 24);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.year, 1999);

  VHostBridge::SetArrayDate(array.Get(), 2, VDateRecord{29, 2, 2004});
  EXPECT_EQ(HandleBytes(array.Handle()), Cat({I16(0), I16(0), I16(0), I16(24), I16(12), I16(1999),
                                          I16(29), I16(2), I16(2004)}));

  // Index 3 is one past the last element; the nines would survive if the getter returned without
  // writing.
  date = VDateRecord{9, 9, 9};
  VHostBridge::GetArrayDate(array.Get(), 3, date);
  EXPECT_EQ(date.year, 0) << "the getter clears the date even when it reads nothing";
}

// Element i is bit i % 8 of byte i / 8, so element 9 is bit 1 of the second byte.
TEST_F(HostArrays, BooleansAreBitsFromTheLowOrderBit) {
  // Elements 0, 2, 5 and 9 are set.
  ArrayRecord& array = Make(kBooleans, 9, {0b00100101, 0b00000010});
  for (int32_t i = 0; i <= 9; ++i)
    EXPECT_EQ(VHostBridge::GetArrayBoolean(array.Get(), i), i == 0 || i == 2 || i == 5 || i == 9)
        << "element " << i;

  // Setting element 8 turns the second byte from 10 into 11 in binary, and clearing element 2
  // takes the bit worth 4 out of the first. The other bits must come through unchanged.
  VHostBridge::SetArrayBoolean(array.Get(), 8, true);
  VHostBridge::SetArrayBoolean(array.Get(), 2, false);
  EXPECT_EQ(HandleBytes(array.Handle()), (Bytes{0b00100001, 0b00000011}));
}

TEST_F(HostArrays, TextElementsLiveInTheirOwnHandles) {
  ArrayRecord& array =
      Make(kTexts, 3, Cat({TextElement(""), TextElement("abc"), TextElement(""), TextElement("xy")}));
  VUniStr255 text;
  VHostBridge::GetArrayText(array.Get(), 1, text);
  EXPECT_EQ(Text(text), u"abc");
  // Leaves text in the string first, so that the empty result below has to come from the getter.
  Put(text, u"left over");
  VHostBridge::GetArrayText(array.Get(), 2, text);
  EXPECT_EQ(Text(text), u"") << "an empty element clears the string";

  // Counted before the two stores: element 1 already has a handle and element 2 has none, so
  // together they may add just one block.
  const size_t live = w32::hooks::LiveBlockCount();
  // U+00E9 is 8E in Mac Roman, so the three characters are stored as three bytes.
  Put(text, u"\u00E9t\u00E9");
  VHostBridge::SetArrayText(array.Get(), 1, text);
  VHostBridge::SetArrayText(array.Get(), 2, text);
  Bytes elements = HandleBytes(array.Handle());
  // Element 1 starts at byte 6 with its 2-byte length. The four bytes read here also take in half
  // of the handle, which the mask removes.
  EXPECT_EQ(I32At(elements, 6) & 0xFFFF, 3) << "the length counts the characters";
  EXPECT_EQ(TextInElement(elements, 1), "\x8Et\x8E") << "Mac characters, no terminator";
  EXPECT_EQ(TextInElement(elements, 2), "\x8Et\x8E");
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live + 1) << "element 1's handle is reused";

  // A length beyond the handle's end reads only what the handle holds.
  elements[18] = 200;
  // Byte 18 is the low byte of element 3's length, so the length now claims 200 characters while
  // the handle holds 2. The image was copied after the stores above; writing back an earlier one
  // would lose the handle that element 2 was given.
  Overwrite(array.Handle(), elements);
  VHostBridge::GetArrayText(array.Get(), 3, text);
  EXPECT_EQ(Text(text), u"xy");
}

// The count byte takes one byte of the width, which leaves 79 characters for width 80 and 4 for
// width 5.
TEST_F(HostArrays, FixedWidthTextsAreCutToTheWidthLessOne) {
  struct Case {
    const char* name;
    int16_t width;
    size_t stride;
  };
  // Width 5 is rounded up to a distance of 6, yet the limit on characters still follows from 5.
  const Case kCases[] = {{"width 80", 80, 80}, {"an odd width lays the texts one byte further apart", 5, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes image = Cat({I16(c.width), Counted("", c.stride), Counted("ab", c.stride),
                             Counted("", c.stride)});
    ArrayRecord& array = Make(kFixedTexts, 2, image);
    VUniStr255 text;
    VHostBridge::GetArrayText(array.Get(), 1, text);
    EXPECT_EQ(Text(text), u"ab");

    // 100 characters are too many for both widths. The accented first letter shows that the cut
    // counts converted characters, as it becomes the single byte 8E.
    std::u16string longText(100, u'x');
    longText[0] = u'\u00E9';
    Put(text, longText);
    VHostBridge::SetArrayText(array.Get(), 2, text);
    std::string kept(static_cast<size_t>(c.width - 1), 'x');
    kept[0] = '\x8E';
    // With width 5 the stored text is the count 4, four characters and a zero in the sixth byte.
    // The width word and the neighbouring texts have to stay as they were.
    EXPECT_EQ(HandleBytes(array.Handle()), Cat({I16(c.width), Counted("", c.stride),
                                            Counted("ab", c.stride), Counted(kept, c.stride)}));
  }

  // A count byte past the width reads the width less one, as the readers
  // do, also through the element's value.
  ArrayRecord& lying = Make(kFixedTexts, 2, Cat({I16(5), Counted("", 6), {200, 'a', 'b', 'c', 'd', 'e'},
                                                 Counted("xyz", 6)}));
  // The count says 200, but width 5 allows 4 characters, so the 'e' in the sixth byte is not read.
  VUniStr255 text;
  VHostBridge::GetArrayText(lying.Get(), 1, text);
  EXPECT_EQ(Text(text), u"abcd");
  Value value(VHostBridge::NewValueFromArrayElement(lying.Get(), 1));
  ASSERT_TRUE(value);
  EXPECT_EQ(Text(static_cast<VString&>(*value)), u"abcd");
  // Element 2 starts at 2 + 2 * 6 = 14, so the wrong count in element 1 has no effect on where it
  // is found.
  VHostBridge::GetArrayText(lying.Get(), 2, text);
  EXPECT_EQ(Text(text), u"xyz");
}

// --- Guards -----------------------------------------------------------------

// Every member that touches element index of the record.
const std::vector<std::pair<const char*, std::function<void(uint8_t*, int32_t)>>>& Touches() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. Callers
  // run every entry against arrays of every kind they list, so a member can meet a wrong kind as
  // well as a bad index or a short handle; in each case it has to leave the array alone. The
  // getters form one entry that carries its own expectations.
  static const std::vector<std::pair<const char*, std::function<void(uint8_t*, int32_t)>>> kTouches = {
      {"SetArrayReal", [](uint8_t* a, int32_t i) { VHostBridge::SetArrayReal(a, i, 1.5); }},
      {"SetArrayShort", [](uint8_t* a, int32_t i) { VHostBridge::SetArrayShort(a, i, 3); }},
      {"SetArrayLong", [](uint8_t* a, int32_t i) { VHostBridge::SetArrayLong(a, i, 3); }},
      {"SetArrayDate", [](uint8_t* a, int32_t i) { VHostBridge::SetArrayDate(a, i, {1, 2, 3}); }},
      {"SetArrayBoolean", [](uint8_t* a, int32_t i) { VHostBridge::SetArrayBoolean(a, i, true); }},
      {"SetArrayText",
       [](uint8_t* a, int32_t i) {
         VUniStr255 text;
         Put(text, u"new");
         VHostBridge::SetArrayText(a, i, text);
       }},
      {"getters",
       [](uint8_t* a, int32_t i) {
         // Zero, false or a cleared output is the answer for an element that cannot be read. The
         // date and the text are filled beforehand so that the clearing is visible.
         EXPECT_EQ(VHostBridge::GetArrayReal(a, i), 0.0);
         EXPECT_EQ(VHostBridge::GetArrayShort(a, i), 0);
         EXPECT_EQ(VHostBridge::GetArrayLong(a, i), 0);
         EXPECT_FALSE(VHostBridge::GetArrayBoolean(a, i));
         VDateRecord date{1, 1, 1};
         VHostBridge::GetArrayDate(a, i, date);
         EXPECT_EQ(date.day, 0);
         VUniStr255 text;
         Put(text, u"old");
         VHostBridge::GetArrayText(a, i, text);
         EXPECT_EQ(Text(text), u"");
       }},
  };
  return kTouches;
}

// With last element 2, the indexes -1 and 3 lie just outside, and the two extremes would overflow
// if multiplied by an element size in 32 bits.
TEST_F(HostArrays, IndexesOutsideTheArrayChangeNothing) {
  struct Case {
    const char* name;
    int kind;
    Bytes image;
  };
  // The boolean array has all eight bits set although only elements 0 to 2 exist. Index 3
  // therefore falls inside the handle, and reading it as false shows that the last element sets
  // the limit, not the handle's size.
  const std::vector<Case> kCases = {
      {"reals", kReals, Bytes(24, 0x11)},
      {"shorts", kShorts, Bytes(6, 0x11)},
      {"longs", kLongs, Bytes(12, 0x11)},
      {"dates", kDates, Bytes(18, 0x11)},
      {"booleans", kBooleans, Bytes{0xFF}},
      {"fixed-width texts", kFixedTexts, Cat({I16(4), Bytes(12, 0x01)})},
  };
  for (const Case& c : kCases) {
    for (int32_t index : {-1, 3, INT32_MIN, INT32_MAX}) {
      for (const auto& [name, touch] : Touches()) {
        SCOPED_TRACE(std::string(c.name) + " " + name + " at " + std::to_string(index));
        // A fresh array for each call, so a change made by one member cannot be blamed on the
        // next.
        ArrayRecord& array = Make(c.kind, 2, c.image);
        const Bytes record = array.bytes;
        touch(array.Get(), index);
        EXPECT_EQ(HandleBytes(array.Handle()), c.image);
        EXPECT_EQ(array.bytes, record);
      }
    }
  }
}

// Index 1 is valid and its own bytes may well be there: 23 bytes of reals do hold element 1, at 8
// to 15. The members still refuse, because the handle has to cover everything up to the last
// element.
TEST_F(HostArrays, AHandleShortOfTheLastElementIsLeftAlone) {
  struct Case {
    const char* name;
    int kind;
    Bytes image;  // one byte short of elements 0 to 2, or without a usable width
  };
  // The sizes follow from the width word and the rounded distance. Width 4 needs 2 + 3 * 4 = 14
  // bytes and gets 13 or 12; width 5 needs 2 + 3 * 6 = 20 and gets 19 or 18. Three booleans need
  // one byte and get none.
  const std::vector<Case> kCases = {
      {"reals", kReals, Bytes(23, 0x11)},
      {"longs", kLongs, Bytes(11, 0x11)},
      {"dates", kDates, Bytes(17, 0x11)},
      {"booleans", kBooleans, Bytes{}},
      {"texts", kTexts, Bytes(17, 0x00)},
      {"fixed-width texts", kFixedTexts, Cat({I16(4), Bytes(11, 0x01)})},
      {"fixed-width texts two bytes short", kFixedTexts, Cat({I16(4), Bytes(10, 0x01)})},
      {"an odd fixed width one byte short", kFixedTexts, Cat({I16(5), Bytes(17, 0x01)})},
      {"an odd fixed width two bytes short", kFixedTexts, Cat({I16(5), Bytes(16, 0x01)})},
      {"a fixed width of 0", kFixedTexts, Cat({I16(0), Bytes(12, 0x01)})},
      {"a negative fixed width", kFixedTexts, Cat({I16(-4), Bytes(12, 0x01)})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One array serves all the calls, since none of them may change it.
    ArrayRecord& array = Make(c.kind, 2, c.image);
    const Bytes record = array.bytes;
    for (const auto& [name, touch] : Touches()) {
      SCOPED_TRACE(name);
      touch(array.Get(), 1);
    }
    // Resizing and deleting are held to the same rule, so a short handle is not repaired by
    // growing it.
    VHostBridge::ResizeArray(array.Get(), 5);
    VHostBridge::DeleteArrayElements(array.Get(), 1, 1);
    EXPECT_EQ(HandleBytes(array.Handle()), c.image);
    EXPECT_EQ(array.bytes, record);
  }
}

// --- Resizing ---------------------------------------------------------------

TEST_F(HostArrays, ResizeSizesTheHandleForTheKind) {
  struct Case {
    const char* name;
    int kind;
    int32_t last;
    // Without a handle the bridge has to allocate one of the right size, whatever the old last
    // element says.
    std::optional<Bytes> image;  // none: the record has no handle
    int32_t newLast;
    Bytes expected;
  };
  // Booleans take last / 8 + 1 bytes: 7 gives 1, 8 gives 2 and 16 gives 3. Growing from last
  // element 3 keeps the low four bits, so FF becomes 0F. Fixed-width texts that start without a
  // handle get width 80, and elements 0 to 9 then take 2 + 10 * 80 bytes. The longs' third value
  // lies past the old last element 1, so it has to read as zero once element 2 exists.
  const std::vector<Case> kCases = {
      {"booleans to 9 without a handle", kBooleans, 0, std::nullopt, 9, Bytes(2, 0)},
      {"booleans to 9 clear the bits they gain", kBooleans, 3, Bytes{0xFF}, 9, {0x0F, 0x00}},
      {"booleans to 7 stay in one byte", kBooleans, 3, Bytes{0x05}, 7, {0x05}},
      {"booleans to 8 take a second byte", kBooleans, 3, Bytes{0x05}, 8, {0x05, 0x00}},
      {"booleans to 16 take a third byte", kBooleans, 9, Bytes{0x05, 0x03}, 16, {0x05, 0x03, 0x00}},
      {"fixed-width texts without a handle to 9", kFixedTexts, 0, std::nullopt, 9,
       Cat({I16(80), Bytes(800, 0)})},
      {"fixed-width texts keep their width", kFixedTexts, 1, Cat({I16(5), Counted("", 6), Counted("abcd", 6)}),
       2, Cat({I16(5), Counted("", 6), Counted("abcd", 6), Bytes(6, 0)})},
      {"longs grow zeroed, past junk beyond the last element", kLongs, 1,
       Cat({I32(0), I32(7), I32(0x5A5A5A5A)}), 3, Cat({I32(0), I32(7), I32(0), I32(0)})},
      {"shorts shrink", kShorts, 3, Cat({I16(0), I16(1), I16(2), I16(3)}), 1, Cat({I16(0), I16(1)})},
      {"reals without a handle", kReals, 4, std::nullopt, 1, Bytes(16, 0)},
      {"dates", kDates, 0, Bytes(6, 0), 1, Bytes(12, 0)},
      {"pictures without a handle", kPictures, 0, std::nullopt, 2, Bytes(12, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The current element is 7 in records made with an image and 0 in those without a handle.
    ArrayRecord& array = c.image ? Make(c.kind, c.last, *c.image, 7) : MakeWithoutHandle(c.kind, c.last);
    VHostBridge::ResizeArray(array.Get(), c.newLast);
    ASSERT_NE(array.Handle(), 0u);
    EXPECT_EQ(HandleBytes(array.Handle()), c.expected);
    EXPECT_EQ(array.Last(), c.newLast);
    EXPECT_EQ(VHostBridge::GetArrayCurrent(array.Get()), c.image ? 7 : 0) << "the current element stays";
  }
}

// These kinds are refused both with a handle and without one, and no handle may be allocated for
// them.
TEST_F(HostArrays, ResizeLeavesOtherKindsAndNegativeSizesAlone) {
  for (int kind : {kTwoDimensional, kNoArray, 5, 26, 29}) {
    SCOPED_TRACE(kind);
    // The 24 zero bytes also form two 12-byte rows with handle 0, so at the end the
    // two-dimensional record has no row handles to free.
    ArrayRecord& array = Make(kind, 1, Bytes(24, 0));
    const Bytes record = array.bytes;
    VHostBridge::ResizeArray(array.Get(), 2);
    VHostBridge::DeleteArrayElements(array.Get(), 1, 1);
    EXPECT_EQ(array.bytes, record);
    EXPECT_EQ(HandleBytes(array.Handle()), Bytes(24, 0));

    ArrayRecord& empty = MakeWithoutHandle(kind, 1);
    VHostBridge::ResizeArray(empty.Get(), 2);
    EXPECT_EQ(empty.Handle(), 0u);
    EXPECT_EQ(empty.Last(), 1);
  }
  // A last element of -1 would leave not even element 0, so the call is refused rather than
  // emptying the array.
  ArrayRecord& longs = Make(kLongs, 1, Bytes(8, 0x11));
  VHostBridge::ResizeArray(longs.Get(), -1);
  EXPECT_EQ(longs.Last(), 1);
  EXPECT_EQ(HandleBytes(longs.Handle()), Bytes(8, 0x11));
}

// Going from last element 3 to 1 drops elements 2 and 3, each with a handle of its own.
TEST_F(HostArrays, ShrinkingFreesTheDroppedElementHandles) {
  // These handles belong to no record until Make stores the image in the loop below.
  const Bytes pictures = Cat({I32(0), I32(NewHandleWith({1})), I32(NewHandleWith({2})), I32(NewHandleWith({3}))});
  struct Case {
    const char* name;
    int kind;
    Bytes image;
    size_t elementSize;
  };
  const std::vector<Case> kCases = {
      {"texts", kTexts, Cat({TextElement(""), TextElement("a"), TextElement("b"), TextElement("c")}), 6},
      {"pictures", kPictures, pictures, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrayRecord& array = Make(c.kind, 3, c.image);
    // Counted once the array exists, so the difference of 2 comes from the dropped elements alone;
    // the array's own handle stays live.
    const size_t live = w32::hooks::LiveBlockCount();
    VHostBridge::ResizeArray(array.Get(), 1);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), live - 2);
    EXPECT_EQ(HandleBytes(array.Handle()), Bytes(c.image.begin(), c.image.begin() + 2 * c.elementSize))
        << "the kept elements keep their handles";
  }
}

TEST_F(HostArrays, AppendGrowsByOneAndSetsTheNewLastElement) {
  // Three appends move the last element from 1 to 4, and each value is converted as by the
  // setters: -7 keeps its sign and 8.9 becomes 8.
  ArrayRecord& longs = Make(kLongs, 1, Cat({I32(0), I32(5)}));
  VHostBridge::AppendArrayLong(longs.Get(), 6);
  VHostBridge::AppendArrayShort(longs.Get(), -7);
  VHostBridge::AppendArrayReal(longs.Get(), 8.9);
  EXPECT_EQ(longs.Last(), 4);
  EXPECT_EQ(HandleBytes(longs.Handle()), Cat({I32(0), I32(5), I32(6), I32(-7), I32(8)}));

  VUniStr255 text;
  Put(text, u"first");
  // The last element is 0 and there is no handle, so the append has to create element 0 as an
  // empty text along with element 1, at the width of 80.
  ArrayRecord& fixed = MakeWithoutHandle(kFixedTexts, 0);
  VHostBridge::AppendArrayText(fixed.Get(), text);
  EXPECT_EQ(fixed.Last(), 1);
  EXPECT_EQ(HandleBytes(fixed.Handle()), Cat({I16(80), Counted("", 80), Counted("first", 80)}));

  ArrayRecord& texts = MakeWithoutHandle(kTexts, 0);
  VHostBridge::AppendArrayText(texts.Get(), text);
  EXPECT_EQ(texts.Last(), 1);
  EXPECT_EQ(TextInElement(HandleBytes(texts.Handle()), 1), "first");

  // Appends of the wrong sort leave the array as it was.
  VHostBridge::AppendArrayText(longs.Get(), text);
  // The kind has to be checked before the array grows; otherwise the last element would move even
  // though nothing was stored.
  VHostBridge::AppendArrayLong(texts.Get(), 1);
  EXPECT_EQ(longs.Last(), 4);
  EXPECT_EQ(texts.Last(), 1);
}

// --- Deleting ---------------------------------------------------------------

TEST_F(HostArrays, DeletionIsClippedToTheLastElementAndFreesTextHandles) {
  // Deleting 10 elements from 3 on reaches past the last element 5, so only 3, 4 and 5 go. That
  // leaves last element 2 and the first 3 * 6 = 18 bytes.
  ArrayRecord& array = Make(kTexts, 5, Cat({TextElement(""), TextElement("a"), TextElement("b"),
                                            TextElement("c"), TextElement("d"), TextElement("e")}));
  const Bytes all = HandleBytes(array.Handle());
  const Bytes kept(all.begin(), all.begin() + 18);
  const size_t live = w32::hooks::LiveBlockCount();
  VHostBridge::DeleteArrayElements(array.Get(), 3, 10);
  EXPECT_EQ(array.Last(), 2);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live - 3);
  EXPECT_EQ(HandleBytes(array.Handle()), kept);
}

// The bytes after the deleted range move down by count elements, and the handle shrinks with the
// last element.
TEST_F(HostArrays, DeletionMovesTheFollowingElementsDown) {
  struct Case {
    const char* name;
    int kind;
    int32_t last;
    Bytes image;
    int32_t first;
    int32_t count;
    int32_t newLast;
    Bytes expected;
  };
  // In the longs, elements 2 and 3 go, so 40 and 50 move from places 4 and 5 to 2 and 3. In the
  // texts, width 3 gives a distance of 4, and "d" moves from byte 14 to byte 6, behind the width
  // word. A range starting at -1 is refused as a whole and not clipped, so element 0 stays.
  const std::vector<Case> kCases = {
      {"longs", kLongs, 5, Cat({I32(0), I32(10), I32(20), I32(30), I32(40), I32(50)}), 2, 2, 3,
       Cat({I32(0), I32(10), I32(40), I32(50)})},
      {"fixed-width texts start after the width word", kFixedTexts, 3,
       Cat({I16(3), Counted("", 4), Counted("a", 4), Counted("bc", 4), Counted("d", 4)}), 1, 2, 1,
       Cat({I16(3), Counted("", 4), Counted("d", 4)})},
      {"nothing from beyond the last element", kLongs, 2, Cat({I32(0), I32(1), I32(2)}), 3, 1, 2,
       Cat({I32(0), I32(1), I32(2)})},
      {"nothing for no count", kLongs, 2, Cat({I32(0), I32(1), I32(2)}), 1, 0, 2,
       Cat({I32(0), I32(1), I32(2)})},
      {"nothing from below element 0", kLongs, 2, Cat({I32(0), I32(1), I32(2)}), -1, 2, 2,
       Cat({I32(0), I32(1), I32(2)})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrayRecord& array = Make(c.kind, c.last, c.image);
    VHostBridge::DeleteArrayElements(array.Get(), c.first, c.count);
    EXPECT_EQ(array.Last(), c.newLast);
    EXPECT_EQ(HandleBytes(array.Handle()), c.expected);
  }
}

TEST_F(HostArrays, BooleanDeletionKeepsTheFollowingValues) {
  // Elements 0 to 12: 1 0 1 1 0 0 1 0 | 1 1 0 0 1
  const Bytes image{0b01001101, 0b00010011};
  // The same 13 values as in the image, one per entry, so the expected result can be worked out
  // without any bit shifting.
  const std::vector<bool> values{1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1};
  ArrayRecord& array = Make(kBooleans, 12, image);
  VHostBridge::DeleteArrayElements(array.Get(), 2, 3);

  // Dropping elements 2 to 4 leaves 1 0 0 1 0 1 1 0 0 1. Old element 8 becomes 5, so values have
  // to cross from the second byte into the first.
  std::vector<bool> expected = values;
  expected.erase(expected.begin() + 2, expected.begin() + 5);
  // Stops here on a mismatch, because the loop below relies on ten elements.
  ASSERT_EQ(array.Last(), 9);
  for (int32_t i = 0; i <= 9; ++i)
    EXPECT_EQ(VHostBridge::GetArrayBoolean(array.Get(), i), expected[static_cast<size_t>(i)])
        << "element " << i;
  EXPECT_EQ(tbport::GetHandleSize(array.Handle()), 2);

  // Elements 1 to 4 go, which leaves six values in a single byte. The new element 5 is the old
  // element 9, which was set.
  VHostBridge::DeleteArrayElements(array.Get(), 1, 4);
  EXPECT_EQ(array.Last(), 5);
  EXPECT_EQ(tbport::GetHandleSize(array.Handle()), 1);
  EXPECT_TRUE(VHostBridge::GetArrayBoolean(array.Get(), 5));
}

// --- Size and current element ------------------------------------------------

TEST_F(HostArrays, SizeAndCurrentElementComeFromTheRecord) {
  // With no handle to look into, both answers can only come from the record. The size is the last
  // element's number, 17, and does not count element 0 on top.
  ArrayRecord& array = MakeWithoutHandle(kTwoDimensional, 17);
  // FE FF, low byte first, is -2 as a signed 16-bit number, so the getter has to extend the sign.
  array.bytes[10] = 0xFE;
  array.bytes[11] = 0xFF;
  EXPECT_EQ(VHostBridge::GetArraySize(array.Get()), 17);
  EXPECT_EQ(VHostBridge::GetArrayCurrent(array.Get()), -2);
  // Comparing the full record shows that kind, last element and handle stay as they were.
  VHostBridge::SetArrayCurrent(array.Get(), 0x1234);
  EXPECT_EQ(array.bytes, RecordImage(kTwoDimensional, 17, 0, 0x1234));
}

// --- Two-dimensional rows --------------------------------------------------

class HostArrayRows : public HostArrays {
 protected:
  // Rows 1 and 2 are long arrays [0, 11, 12] and [0, 21, 22]; row 0 names
  // the element kind.
  ArrayRecord& MakeTable(int kind = kTwoDimensional) {
    // Three records of 12 bytes each, so row r starts at 12 * r. Row 0 has no handle of its own.
    const Bytes rows = Cat({RecordImage(kLongs, 0, 0),
                            RecordImage(kLongs, 2, NewHandleWith(Cat({I32(0), I32(11), I32(12)}))),
                            RecordImage(kLongs, 2, NewHandleWith(Cat({I32(0), I32(21), I32(22)})))});
    // A record of another kind over the same rows leaves them to a
    // two-dimensional one, which frees them.
    if (kind != kTwoDimensional) Make(kTwoDimensional, 2, rows);
    // Each record gets its own copy of the row bytes. Teardown follows row handles only for a
    // two-dimensional record, so with another kind the rows are still freed just once.
    return Make(kind, 2, rows);
  }

  // Reads the table afresh on each call, so changes the bridge made to a row's record are seen.
  // The row must exist, as nothing checks the range.
  static Bytes Row(const ArrayRecord& table, int32_t row) {
    const Bytes rows = HandleBytes(table.Handle());
    return Bytes(rows.begin() + 12 * row, rows.begin() + 12 * row + 12);
  }

  // Finds the row's handle at byte 6 of its record each time, which still works if a resize has
  // replaced that handle.
  static Bytes RowElements(const ArrayRecord& table, int32_t row) {
    return HandleBytes(HandleAt(Row(table, row), 6));
  }
};

TEST_F(HostArrayRows, ARowBehavesAsItsOwnArray) {
  ArrayRecord& table = MakeTable();
  // Answered from row 0, whose record carries the kind although it holds no elements.
  EXPECT_EQ(VHostBridge::GetRowElementKind(table.Get()), kLongs);
  EXPECT_EQ(VHostBridge::GetRowSize(table.Get(), 2), 2);
  EXPECT_EQ(VHostBridge::GetRowLong(table.Get(), 1, 2), 12);
  EXPECT_EQ(VHostBridge::GetRowShort(table.Get(), 2, 1), 21);
  EXPECT_EQ(VHostBridge::GetRowReal(table.Get(), 2, 2), 22.0);
  EXPECT_EQ(w32::GlobalFlags(table.Handle()), 0u) << "the row table is unlocked again";

  // The row setters convert like the plain ones, so -5.5 is stored in the long row as -5.
  VHostBridge::SetRowLong(table.Get(), 2, 1, 99);
  VHostBridge::SetRowReal(table.Get(), 2, 2, -5.5);
  EXPECT_EQ(RowElements(table, 2), Cat({I32(0), I32(99), I32(-5)}));
  VHostBridge::SetRowShort(table.Get(), 1, 1, 7);
  EXPECT_EQ(RowElements(table, 1), Cat({I32(0), I32(7), I32(12)}));

  // Both the row's handle and its record inside the table have to change; growing only the handle
  // would leave elements 3 and 4 out of reach.
  VHostBridge::ResizeRow(table.Get(), 1, 4);
  EXPECT_EQ(I32At(Row(table, 1), 2), 4) << "the row record in the table holds the new last element";
  EXPECT_EQ(RowElements(table, 1), Cat({I32(0), I32(7), I32(12), I32(0), I32(0)}));
  EXPECT_EQ(w32::GlobalFlags(table.Handle()), 0u);
}

// Element 0 of a row can be read but not set, whereas the cases before it name no usable row at
// all.
TEST_F(HostArrayRows, RowMembersIgnoreWhatIsNotARowElement) {
  struct Case {
    const char* name;
    int kind;
    int32_t row;
    int32_t index;
  };
  const Case kCases[] = {
      {"a record that is not two-dimensional", kLongs, 1, 1},
      {"row 0", kTwoDimensional, 0, 1},
      {"a row past the last", kTwoDimensional, 3, 1},
      {"a negative row", kTwoDimensional, -1, 1},
      {"element 0 on setters", kTwoDimensional, 1, 0},
  };
  // Runs parallel to kCases and is indexed by n: only the last case names a row that can be read.
  // A new case needs an entry here too.
  const bool kGettersRead[] = {false, false, false, false, true};
  size_t n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrayRecord& table = MakeTable(c.kind);
    const Bytes rows = HandleBytes(table.Handle());
    // Row 1 starts at byte 12 and has its handle 6 bytes further on. Its elements are kept as
    // well, since a wrong store would change them and not the table.
    const Bytes row1 = HandleBytes(HandleAt(rows, 12 + 6));
    VUniStr255 text;
    Put(text, u"x");
    VHostBridge::SetRowReal(table.Get(), c.row, c.index, 1.0);
    VHostBridge::SetRowShort(table.Get(), c.row, c.index, 1);
    VHostBridge::SetRowLong(table.Get(), c.row, c.index, 1);
    VHostBridge::SetRowDate(table.Get(), c.row, c.index, {1, 1, 1});
    VHostBridge::SetRowText(table.Get(), c.row, c.index, text);
    VHostBridge::SetRowBoolean(table.Get(), c.row, c.index, true);
    // Left out for the last case, where row 1 is valid and would really be resized.
    if (c.index != 0) VHostBridge::ResizeRow(table.Get(), c.row, 5);
    EXPECT_EQ(HandleBytes(table.Handle()), rows);
    EXPECT_EQ(HandleBytes(HandleAt(rows, 12 + 6)), row1);
    EXPECT_EQ(w32::GlobalFlags(table.Handle()), 0u);

    // The string still holds "x". The rows are arrays of longs, so even for a row that exists the
    // text getter has to clear it.
    VHostBridge::GetRowText(table.Get(), c.row, c.index, text);
    EXPECT_EQ(Text(text), u"");
    // The increment sits in the condition so that it happens once per case.
    if (!kGettersRead[n++]) {
      EXPECT_EQ(VHostBridge::GetRowSize(table.Get(), c.row), 0);
      EXPECT_EQ(VHostBridge::GetRowLong(table.Get(), c.row, 2), 0);
    }
  }
  // Without rows there is no element kind to report, and the answer is -1.
  ArrayRecord& longs = Make(kLongs, 0, I32(0));
  EXPECT_EQ(VHostBridge::GetRowElementKind(longs.Get()), -1);
}

TEST_F(HostArrayRows, RowsOfDatesTextsAndBooleans) {
  // The rows differ in kind, although row 0 says dates. Each row is handled by the kind in its own
  // record, so a text row and a boolean row work beside a date row.
  const Bytes rows = Cat({RecordImage(kDates, 0, 0),
                          RecordImage(kDates, 1, NewHandleWith(Bytes(12, 0))),
                          RecordImage(kFixedTexts, 1, NewHandleWith(Cat({I16(4), Bytes(8, 0)}))),
                          RecordImage(kBooleans, 3, NewHandleWith({0}))});
  ArrayRecord& table = Make(kTwoDimensional, 3, rows);
  EXPECT_EQ(VHostBridge::GetRowElementKind(table.Get()), kDates);

  VHostBridge::SetRowDate(table.Get(), 1, 1, {3, 4, 2005});
  VDateRecord date;
  VHostBridge::GetRowDate(table.Get(), 1, 1, date);
  EXPECT_EQ(date.year, 2005);

  VUniStr255 text;
  // Width 4 leaves room for three characters, so "abcdef" comes back as "abc".
  Put(text, u"abcdef");
  VHostBridge::SetRowText(table.Get(), 2, 1, text);
  VHostBridge::GetRowText(table.Get(), 2, 1, text);
  EXPECT_EQ(Text(text), u"abc");

  VHostBridge::SetRowBoolean(table.Get(), 3, 3, true);
  // Row 3 starts at 3 * 12 = 36, and its element 3 is the bit worth 8.
  EXPECT_EQ(HandleBytes(HandleAt(HandleBytes(table.Handle()), 36 + 6)), Bytes{0b00001000});
  EXPECT_EQ(w32::GlobalFlags(table.Handle()), 0u);
}

// --- Single values -----------------------------------------------------------

TEST_F(HostArrays, AnElementBecomesASingleValue) {
  struct Case {
    const char* name;
    int kind;
    Bytes image;
    int32_t last;
    VValueKind valueKind;
    std::u16string text;  // for texts
    double number;        // for the others
  };
  // Each case reads element 2, and GetReal returns the number whatever its kind. The boolean image
  // has only bit 2 set, so true comes out as 1.
  const std::vector<Case> kCases = {
      {"real", kReals, kRealImage, 2, kRealKind, u"", -2.5},
      {"short", kShorts, kShortImage, 2, kShortKind, u"", -2},
      {"long", kLongs, kLongImage, 2, kLongKind, u"", -1},
      {"boolean", kBooleans, {0b00000100}, 2, kBooleanKind, u"", 1},
      {"fixed-width text", kFixedTexts, Cat({I16(4), Counted("", 4), Counted("", 4), Counted("xyz", 4)}),
       2, kTextKind, u"xyz", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ArrayRecord& array = Make(c.kind, c.last, c.image);
    Value value(VHostBridge::NewValueFromArrayElement(array.Get(), 2));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetKind(), c.valueKind);
    if (c.valueKind == kTextKind) {
      EXPECT_EQ(Text(static_cast<VString&>(*value)), c.text);
    } else {
      EXPECT_EQ(value->GetReal(), c.number);
    }
  }

  // Element 1 follows the six zero bytes of element 0.
  ArrayRecord& dates = Make(kDates, 1, Cat({Bytes(6, 0), I16(5), I16(6), I16(2007)}));
  Value date(VHostBridge::NewValueFromArrayElement(dates.Get(), 1));
  ASSERT_TRUE(date);
  VDateRecord record;
  date->GetDate(record);
  EXPECT_EQ(date->GetKind(), kDateKind);
  EXPECT_EQ(record.day, 5);
  EXPECT_EQ(record.year, 2007);

  ArrayRecord& texts = Make(kTexts, 1, Cat({TextElement(""), TextElement("hello")}));
  Value text(VHostBridge::NewValueFromArrayElement(texts.Get(), 1));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetKind(), kTextKind);
  EXPECT_EQ(Text(static_cast<VString&>(*text)), u"hello");
  EXPECT_TRUE(static_cast<VString&>(*text).IsHandleBased());

  for (int kind : {kPictures, kTwoDimensional, kNoArray, 5, 9, 26, 29}) {
    SCOPED_TRACE(kind);
    // Twelve zero bytes are enough for element 0 of a picture array or for one row, so the empty
    // result comes from the kind and not from a short handle.
    ArrayRecord& other = Make(kind, 0, Bytes(12, 0));
    EXPECT_FALSE(Value(VHostBridge::NewValueFromArrayElement(other.Get(), 0)));
  }
}

}  // namespace

}  // namespace vhost_bridge_arrays_test
