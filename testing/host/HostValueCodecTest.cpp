/*
 * Checks that host values encode to, and decode from, the byte layout the host uses in its
 * records. Expected images are spelled out by hand and compared with each direction separately, so
 * a mistake shared by encoder and decoder still shows. Small helpers build handles and
 * little-endian words, and a zeroed 260-byte buffer stands for a record without owning the handles
 * put in it. The fixture compares the number of live memory blocks before and after a test, so a
 * test must release the records that hold handles before it ends.
 */
#include "testing/host/HostValueCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"

namespace standin {

namespace host_value_codec_test {
namespace {

// Word puts the low byte first on any machine, while WordAt copies native bytes; the two agree
// only where the low byte comes first.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

// Record images below are written byte by byte from the host's layout, in
// this machine's (little-endian) order.

uint32_t HandleWith(const Bytes& bytes) {
  // Empty input still allocates a handle, of size 0; only the copy is skipped. The caller owns the
  // result and usually gives it to a record for ReleaseRecord to free.
  const uint32_t handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) {
    std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
    tbport::HUnlock(handle);
  }
  return handle;
}

// Copies the contents and leaves the handle alive. Handle 0 and a handle of size 0 both give an
// empty result, so a test that must tell them apart checks the handle itself.
Bytes HandleBytes(uint32_t handle) {
  if (handle == 0) return {};
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
  Bytes bytes(data, data + tbport::GetHandleSize(handle));
  tbport::HUnlock(handle);
  return bytes;
}

// Lowest byte first: 70000 is 0x00011170 and gives 0x70, 0x11, 0x01, 0x00.
Bytes Word(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Parts follow each other without padding, so a field's offset is the summed length of the parts
// before it.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Has no destructor that frees handles: call ReleaseRecord on Data() before it goes out of scope,
// or TearDown counts the leftover blocks.
struct Record {
  std::array<uint8_t, kValueRecordSize> bytes{};

  // A shorter image leaves the remaining bytes zero; an image must not be longer than 260 bytes.
  explicit Record(const Bytes& image = {}) { std::copy(image.begin(), image.end(), bytes.begin()); }
  uint8_t* Data() { return bytes.data(); }
  // Goes through memcpy because handles lie at offsets such as 2 and 6, which are not aligned for
  // a direct 32-bit load.
  uint32_t WordAt(int32_t offset) const {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  Bytes Image(size_t count) const { return Bytes(bytes.begin(), bytes.begin() + count); }
};

// An array record: kind, last element, data handle, current element.
Bytes ArrayImage(HostKind kind, int32_t last, uint32_t handle, int16_t current) {
  // The parts take 2 + 4 + 4 + 2 = 12 bytes, which puts the fields at 0, 2, 6 and 10. The kind's
  // high byte can be a constant 0 because every kind is below 256.
  return Join({{static_cast<uint8_t>(kind), 0},
               Word(static_cast<uint32_t>(last)),
               Word(handle),
               {static_cast<uint8_t>(current), static_cast<uint8_t>(current >> 8)}});
}

class HostValueCodec : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "a handle was left behind";
  }
  // Taken while gtest constructs the fixture, which it does afresh for each test, so blocks left
  // by an earlier test are part of the baseline.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
};

TEST_F(HostValueCodec, SingleValuesHaveTheHostsBytes) {
  struct Case {
    const char* name;
    HostValue value;
    Bytes image;
  };
  // No factory makes this kind. It differs from kString only in the kind byte, 24 or 0x18.
  HostValue pascal = HostValue::String("abc");
  pascal.kind = HostKind::kPascalString;
  // Multi-byte numbers are stored low byte first: 2024 is 0x07E8, 3661 is 0x0E4D, and 1.5 is the
  // double 0x3FF8000000000000. The short -2 carries its sign through all 32 bits. The empty text
  // has handle 0, so no case here needs releasing.
  const Case kCases[] = {
      {"string", HostValue::String("abc"), {0x00, 0, 0x03, 0, 0x03, 'a', 'b', 'c'}},
      {"Pascal string", pascal, {0x18, 0, 0x03, 0, 0x03, 'a', 'b', 'c'}},
      {"real", HostValue::Real(1.5), {0x01, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"date", HostValue::Date(31, 12, 2024), {0x04, 0, 0x1F, 0, 0x0C, 0, 0xE8, 0x07}},
      {"undefined", HostValue::Undefined(), {0x05}},
      {"true", HostValue::Boolean(true), {0x06, 0, 0x01, 0, 0, 0}},
      {"short -2", HostValue::Short(-2), {0x08, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"long", HostValue::Long(-2), {0x09, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"time", HostValue::Time(3661), {0x0B, 0, 0x4D, 0x0E, 0, 0}},
      {"empty text", HostValue::Text(""), {0x02}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record encoded;
    // The filler shows that EncodeRecord clears all 260 bytes: one left over behind the payload
    // would differ from the zeros in expected.
    encoded.bytes.fill(0xEE);
    EncodeRecord(c.value, encoded.Data());
    Bytes expected = c.image;
    expected.resize(kValueRecordSize, 0);
    EXPECT_EQ(encoded.Image(kValueRecordSize), expected);
    Record image(c.image);
    EXPECT_EQ(DecodeRecord(image.Data()), c.value);
  }
}

TEST_F(HostValueCodec, AStringRecordHolds255CharactersAtMost) {
  Record record;
  EncodeRecord(HostValue::String(std::string(300, 's')), record.Data());
  // Length and count byte are both taken after the cut from 300 to 255. The characters start at 5,
  // so the last one fills byte 259, the end of the record.
  EXPECT_EQ(record.Image(5), Bytes({0x00, 0, 0xFF, 0, 0xFF}));
  EXPECT_EQ(DecodeRecord(record.Data()).text, std::string(255, 's'));
}

TEST_F(HostValueCodec, HandleKindsKeepTheirDataInHandles) {
  struct Case {
    const char* name;
    HostValue value;
    Bytes fixed;  // the record's bytes without the handle
    int32_t handleAt;
    Bytes data;
  };
  // A variable reference has no length field, so its handle directly follows the kind, at 2.
  const Bytes reference(38, 0x11);
  const Case kCases[] = {
      {"text", HostValue::Text("hello"), {0x02, 0, 0x05, 0}, 4, {'h', 'e', 'l', 'l', 'o'}},
      {"picture", HostValue::Picture({1, 2, 3}), {0x0A, 0, 0x03, 0, 0, 0}, 6, {1, 2, 3}},
      {"blob", HostValue::Blob({9, 8}), {0x1E, 0, 0x02, 0, 0, 0}, 6, {9, 8}},
      {"reference", HostValue::Reference(reference), {0x17, 0}, 2, reference},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record record;
    EncodeRecord(c.value, record.Data());
    const uint32_t handle = record.WordAt(c.handleAt);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(HandleBytes(handle), c.data);
    EXPECT_EQ(record.Image(c.fixed.size()), c.fixed);

    // This record needs a handle of its own: sharing the encoded record's would free the same
    // block twice below.
    Record image(c.fixed);
    const uint32_t own = HandleWith(c.data);
    std::memcpy(image.Data() + c.handleAt, &own, sizeof own);
    EXPECT_EQ(DecodeRecord(image.Data()), c.value);

    ReleaseRecord(record.Data());
    ReleaseRecord(image.Data());
    EXPECT_EQ(record.WordAt(c.handleAt), 0u);
  }
}

TEST_F(HostValueCodec, LengthsNeverReachPastAHandle) {
  const uint32_t text = HandleWith({'a', 'b'});
  // The record claims 50 characters but its handle has 2, and decoding takes the smaller number.
  Record record(Join({{0x02, 0, 50, 0}, Word(text)}));
  EXPECT_EQ(DecodeRecord(record.Data()).text, "ab");
  ReleaseRecord(record.Data());
  // Releasing clears the length along with the handle and keeps the kind.
  EXPECT_EQ(record.Image(8), Bytes({0x02, 0, 0, 0, 0, 0, 0, 0}));
  ReleaseRecord(record.Data());  // nothing left to free
}

TEST_F(HostValueCodec, NumberArraysHoldElementZeroAndTheUserElements) {
  struct Case {
    const char* name;
    HostValue value;
    Bytes data;
  };
  HostValue reals = HostValue::Reals({1.5});
  // A current element other than 0 makes bytes 10 and 11 of the record count in the comparison.
  reals.current = 1;
  // Element 0 leads the data, so one real takes 16 bytes and two shorts take 6. Nine user booleans
  // need 10 bits, hence two bytes.
  const Case kCases[] = {
      {"reals", reals, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"shorts", HostValue::Shorts({-2, 3}), {0, 0, 0xFE, 0xFF, 0x03, 0}},
      {"longs", HostValue::Longs({70000}), {0, 0, 0, 0, 0x70, 0x11, 0x01, 0}},
      {"dates",
       HostValue::Dates({{31, 12, 2024}}),
       {0, 0, 0, 0, 0, 0, 0x1F, 0, 0x0C, 0, 0xE8, 0x07}},
      // Element i at bit i mod 8 of byte i div 8: elements 1, 8 and 9 set.
      {"booleans",
       HostValue::Booleans({true, false, false, false, false, false, false, true, true}),
       {0x02, 0x03}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record record;
    EncodeRecord(c.value, record.Data());
    const uint32_t handle = record.WordAt(kRecordArrayHandle);
    // The handle's value can't be known beforehand, so it is read back into the expected image and
    // its contents are checked separately.
    EXPECT_EQ(record.Image(kArrayRecordSize),
              ArrayImage(c.value.kind, c.value.Last(), handle, c.value.current));
    EXPECT_EQ(HandleBytes(handle), c.data);

    Record image(ArrayImage(c.value.kind, c.value.Last(), HandleWith(c.data), c.value.current));
    EXPECT_EQ(DecodeRecord(image.Data()), c.value);
    ReleaseRecord(record.Data());
    ReleaseRecord(image.Data());
  }
}

TEST_F(HostValueCodec, FixedWidthTextsLieTheWidthRoundedUpToEvenApart) {
  // Width 5: elements 6 bytes apart, at most 4 characters each.
  const Bytes data = Join(
      {{0x05, 0}, {0, 0, 0, 0, 0, 0}, {0x03, 'a', 'b', 'c', 0, 0}, {0x04, 'w', 'x', 'y', 'z', 0}});
  // The width is stored once in front, so the count byte of element i is at 2 + 6 * i and three
  // elements take 20 bytes.
  const HostValue value = HostValue::FixedTexts(5, {"abc", "wxyz"});
  Record record;
  EncodeRecord(value, record.Data());
  EXPECT_EQ(HandleBytes(record.WordAt(kRecordArrayHandle)), data);

  Record image(ArrayImage(HostKind::kFixedTextArray, 2, HandleWith(data), 0));
  EXPECT_EQ(DecodeRecord(image.Data()), value);

  // A count byte beyond the width less one reads as that many.
  Bytes longer = data;
  // Skips the width word and element 0, landing on the count byte of "abc".
  longer[2 + 6] = 5;
  Record cut(ArrayImage(HostKind::kFixedTextArray, 2, HandleWith(longer), 0));
  // The count 5 is cut to 4, which takes in the zero after 'c'; the explicit length keeps that
  // zero in the expected string.
  EXPECT_EQ(DecodeRecord(cut.Data()).texts[1], std::string("abc\0", 4));

  // A handle shorter than the last element gives what it holds.
  Record shorter(ArrayImage(HostKind::kFixedTextArray, 9, HandleWith(data), 0));
  // Last element 9 claims ten entries, but 20 bytes have room for (20 - 2) / 6 = 3.
  EXPECT_EQ(DecodeRecord(shorter.Data()).texts.size(), 3u);

  for (Record* r : {&record, &image, &cut, &shorter}) ReleaseRecord(r->Data());
}

TEST_F(HostValueCodec, TextAndPictureArraysOwnAHandlePerElement) {
  Record texts;
  EncodeRecord(HostValue::Texts({"ab", "", "c"}), texts.Data());
  const Bytes slots = HandleBytes(texts.WordAt(kRecordArrayHandle));
  ASSERT_EQ(slots.size(), 4u * 6);
  uint32_t first = 0;
  // Element 1 starts at 6, and its handle follows the 2-byte length.
  std::memcpy(&first, slots.data() + 6 + 2, sizeof first);
  EXPECT_EQ(Bytes(slots.begin(), slots.begin() + 8), Bytes({0, 0, 0, 0, 0, 0, 0x02, 0}));
  EXPECT_EQ(HandleBytes(first), Bytes({'a', 'b'}));
  EXPECT_EQ(Bytes(slots.begin() + 12, slots.begin() + 18), Bytes(6, 0)) << "no handle for empty";
  // One block for the array and one each for "ab" and "c".
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_ + 3);

  Record pictures;
  EncodeRecord(HostValue::Pictures({{5, 5}, {}}), pictures.Data());
  // Two more: the picture array and its single picture that has data.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_ + 5);
  EXPECT_EQ(DecodeRecord(pictures.Data()), HostValue::Pictures({{5, 5}, {}}));

  ReleaseRecord(texts.Data());
  ReleaseRecord(pictures.Data());
  // Releasing also sets the last element from 3 back to 0.
  EXPECT_EQ(texts.Image(kArrayRecordSize), ArrayImage(HostKind::kTextArray, 0, 0, 0));
  ReleaseRecord(texts.Data());
}

TEST_F(HostValueCodec, TwoDimensionalArraysAreRowsOf12ByteRecords) {
  // Rows may differ in kind; row 0 takes the kind of row 1, here longs.
  HostValue table = HostValue::Rows({HostValue::Longs({7}), HostValue::Texts({"r2"})});
  Record record;
  EncodeRecord(table, record.Data());
  const Bytes rows = HandleBytes(record.WordAt(kRecordArrayHandle));
  ASSERT_EQ(rows.size(), 3u * kArrayRecordSize);
  EXPECT_EQ(rows[0], static_cast<uint8_t>(HostKind::kLongArray));
  EXPECT_EQ(rows[12], static_cast<uint8_t>(HostKind::kLongArray));
  EXPECT_EQ(rows[24], static_cast<uint8_t>(HostKind::kTextArray));
  EXPECT_EQ(rows[0 + kRecordArrayHandle], 0) << "row 0 has no elements";
  EXPECT_EQ(DecodeRecord(record.Data()), table);
  // The table, the two rows' handles and the text.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_ + 4);
  // One call has to free all four blocks, from the text inside row 2 up to the table, or
  // TearDown's count would differ.
  ReleaseRecord(record.Data());
  EXPECT_EQ(record.WordAt(kRecordArrayHandle), 0u);
}

TEST_F(HostValueCodec, RecordHandlesNamesOnlyTheTopLevel) {
  Record texts;
  EncodeRecord(HostValue::Texts({"a", "b"}), texts.Data());
  // The elements "a" and "b" have handles too, yet only the array's own is listed.
  EXPECT_EQ(RecordHandles(texts.Data()), std::vector<uint32_t>{texts.WordAt(kRecordArrayHandle)});
  Record text;
  EncodeRecord(HostValue::Text("t"), text.Data());
  EXPECT_EQ(RecordHandles(text.Data()), std::vector<uint32_t>{text.WordAt(kRecordTextHandle)});
  Record number;
  EncodeRecord(HostValue::Long(1), number.Data());
  // A long keeps its number at 2, where a variable reference has its handle, so the kind must
  // decide what counts as one.
  EXPECT_TRUE(RecordHandles(number.Data()).empty());
  ReleaseRecord(texts.Data());
  ReleaseRecord(text.Data());
}

}  // namespace

}  // namespace host_value_codec_test
}  // namespace standin
