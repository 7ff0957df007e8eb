/*
 * Exercises the typed operations of VStream through two concrete streams: a handle stream collects
 * what is written, and a memory stream supplies hand-written images to read. Most tests walk a
 * table of cases, build a new stream for the case and compare exact bytes, values, the sticky
 * status and, where an operation may refuse to run, the position. Written carries a body of writes
 * from open to close and returns the bytes, while Reading keeps an image alive beneath an open
 * stream. Allocation failures come from hooks outside the test objects, so the fixture resets them
 * around a test. Handles obtained from the memory manager are plain numbers and are disposed of by
 * hand.
 */
#include "foundation/streams/VStream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/StreamTestSupport.h"
#include "platform/win32/GlobalMemory.h"

namespace vstream_test {

namespace {

using Bytes = std::vector<uint8_t>;
using Body = std::function<void(VStream&)>;
using stream_test::HandleBytes;
using stream_test::RecordingWatcher;

// What the body writes through a fresh handle stream with the given byte
// orders; the status after the body goes to *status.
Bytes Written(int16_t first, int16_t second, const Body& body, int32_t* status = nullptr) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  EXPECT_EQ(stream.OpenForWriting(), kStreamOK);
  stream.SetByteOrders(first, second);
  body(stream);
  // Taken before the close, so the caller sees the status the body left and not one that closing
  // may store.
  if (status != nullptr) *status = stream.GetStatus();
  // Passing true makes the handle take exactly what was written, so the copied bytes can be
  // compared whole, with no spare room at the end.
  stream.CloseWriting(true);
  Bytes bytes = HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

// An open memory stream over its own copy of the bytes.
class Reading {
 public:
  Reading(Bytes bytes, int16_t first, int16_t second)
      : bytes_(std::move(bytes)), stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())) {
    stream_.OpenForReading();
    stream_.SetByteOrders(first, second);
  }
  VStream& stream() { return stream_; }

 private:
  // Declared before stream_ because members are built in declaration order: stream_ is given
  // bytes_.data(), which must already point at the moved-in bytes. The vector must not be resized
  // afterwards, or the stream would read through a stale pointer.
  Bytes bytes_;
  VMemoryStream stream_;
};

// A 16-bit value through the lenient forms, so the object's own gate plays
// no part when a test looks at the stream's.
class ShortObject : public VStreamable {
 public:
  int32_t ReadFrom(VStream& stream, int32_t) override {
    // The get form answers 0 after a failure, so a failed read overwrites value with 0; the
    // returned status is what tells that apart from a real 0.
    value = stream.GetShort();
    return stream.GetStatus();
  }
  int32_t WriteTo(VStream& stream, int32_t) override {
    stream << value;
    return stream.GetStatus();
  }
  int16_t value = 0x5A;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 1.0 as a double is 0x3FF0000000000000: sign 0, biased exponent 1023 (0x3FF) and an all-zero
// fraction.
const Bytes kBigEndianOne = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
const Bytes kLittleEndianOne = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
// The 10-byte form has a 15-bit exponent biased by 16383 (0x3FFF) and stores the leading 1 of the
// mantissa, hence 0x80 as the first mantissa byte.
const Bytes kExtendedOne = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
// -2.5 = -1.25 x 2^1: sign and exponent 0xC000, mantissa 1010...
const Bytes kExtendedMinusTwoAndAHalf = {0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0};

// Resets the allocation hooks on both sides of a test, so a failure armed by one test but not used
// up cannot reach the next, and a leftover from elsewhere cannot reach this one.
class VStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  void TearDown() override { w32::hooks::Reset(); }
};

// --- Configuration ------------------------------------------------------------

TEST_F(VStreamTest, StartsClosedInTheMachinesOrder) {
  // The stream is never opened, so it shows the state the constructor leaves, including status
  // 201; no buffer is needed for that.
  VMemoryStream stream(nullptr, 0);
  int16_t first = 0, second = 0;
  stream.GetByteOrders(&first, &second);
  EXPECT_EQ(first, kLittleEndian);
  EXPECT_EQ(second, kLittleEndian);
  stream.GetCharSizes(&first, &second);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  EXPECT_EQ(stream.GetWatcher(), nullptr);
}

TEST_F(VStreamTest, SetByteOrdersMapsTheArguments) {
  // The arguments -1 and -2 are stored as 2 and 1, -3 leaves the starting code, and a code such as
  // 7 is stored unchanged. The swaps column follows the stored codes and is true when exactly one
  // is 2: (0, 2) swaps, while (7, 1) and (2, 2) do not.
  struct Case {
    int16_t first, second;
    int16_t wantFirst, wantSecond;
    bool swaps;
  };
  // Starting from (0, 1) each time, so "keep" is visible.
  const Case kCases[] = {
      {kByteOrderNative, kByteOrderBig, 2, 1, true},
      {kByteOrderBig, kByteOrderNative, 1, 2, true},
      {kByteOrderKeep, kByteOrderKeep, 0, 1, false},
      {kByteOrderKeep, 2, 0, 2, true},
      {7, kByteOrderKeep, 7, 1, false},
      {2, 2, 2, 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.first << "," << c.second);
    VMemoryStream stream(nullptr, 0);
    stream.SetByteOrders(0, 1);
    stream.SetByteOrders(c.first, c.second);
    // -9 is a value that no case expects, so a getter that failed to store its answer would show
    // up.
    int16_t first = -9, second = -9;
    stream.GetByteOrders(&first, &second);
    EXPECT_EQ(first, c.wantFirst);
    EXPECT_EQ(second, c.wantSecond);
    EXPECT_EQ(stream.NeedsSwap(), c.swaps);
  }
}

TEST_F(VStreamTest, SetCharSizesKeepsOnMinusTwo) {
  VMemoryStream stream(nullptr, 0);
  stream.SetCharSizes(2, kCharSizeKeep);
  int16_t first = 0, second = 0;
  stream.GetCharSizes(&first, &second);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

// --- Integers -----------------------------------------------------------------

// Each pair reads a hand-written image and writes the same values back; the
// image is big-endian exactly when one code is 2.
TEST_F(VStreamTest, IntegersAreReversedExactlyWhenOneCodeIsTwo) {
  struct Case {
    int16_t first, second;
    bool reversed;
  };
  const Case kCases[] = {
      {1, 2, true},  {2, 1, true},  {0, 2, true},  {2, 0, true},
      {2, 2, false}, {1, 1, false}, {0, 1, false}, {1, 0, false},
  };
  // 28 bytes: 42 and then -2, each as a short, a long and a long long (2 + 4 + 8 bytes, twice).
  // The value -2 shows that the sign survives the reversal.
  const Bytes kBig = {0x00, 0x2A,                                            // short 42
                      0x00, 0x00, 0x00, 0x2A,                                // long 42
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2A,        // long long 42
                      0xFF, 0xFE,                                            // short -2
                      0xFF, 0xFF, 0xFF, 0xFE,                                // long -2
                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};       // long long -2
  const Bytes kLittle = {0x2A, 0x00,
                         0x2A, 0x00, 0x00, 0x00,
                         0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0xFE, 0xFF,
                         0xFE, 0xFF, 0xFF, 0xFF,
                         0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.first << ", " << c.second << ")");
    // Used for the written side only. The reading side is given the big-endian image in all cases,
    // so an order that does not reverse must yield mirrored numbers.
    const Bytes& image = c.reversed ? kBig : kLittle;
    Reading reading(kBig, c.first, c.second);
    VStream& in = reading.stream();
    if (c.reversed) {
      EXPECT_EQ(in.GetShort(), 42);
      EXPECT_EQ(in.GetLong(), 42);
      EXPECT_EQ(in.GetLongLong(), 42);
      EXPECT_EQ(in.GetShort(), -2);
      EXPECT_EQ(in.GetULong(), 0xFFFFFFFEu);
      EXPECT_EQ(in.GetULongLong(), 0xFFFFFFFFFFFFFFFEull);
    } else {
      // Without reversal the bytes 00 2A are taken in the machine's little-endian order, giving
      // 0x2A00 instead of 42. The longer widths mirror in the same way.
      EXPECT_EQ(in.GetShort(), 0x2A00);
      EXPECT_EQ(in.GetLong(), 0x2A000000);
      EXPECT_EQ(in.GetLongLong(), 0x2A00000000000000);
      // The cast is needed because 0xFEFF is a positive int, while GetShort answers the same 16
      // bits as a negative number.
      EXPECT_EQ(in.GetShort(), static_cast<int16_t>(0xFEFF));
      EXPECT_EQ(in.GetULong(), 0xFEFFFFFFu);
      EXPECT_EQ(in.GetULongLong(), 0xFEFFFFFFFFFFFFFFull);
    }
    EXPECT_EQ(in.GetStatus(), kStreamOK);

    const Bytes out = Written(c.first, c.second, [](VStream& s) {
      s.PutShort(42);
      s.PutLong(42);
      s.PutLongLong(42);
      // The explicit types pick the overload and with it the number of bytes written: 2, 4 and 8.
      s << int16_t{-2} << int32_t{-2} << int64_t{-2};
    });
    EXPECT_EQ(out, image);
  }
}

TEST_F(VStreamTest, ReadFormsOfEveryWidthAndSign) {
  // The values run 1, 1, 2, 2, 4, 4, 8 and 8 bytes, 30 in all. All have the top bit set, so signed
  // and unsigned targets must differ, and those wider than a byte end in 01, so a missing reversal
  // shows as well.
  const Bytes kImage = {0x80, 0x80, 0x80, 0x01, 0x80, 0x01, 0x80, 0x00, 0x00, 0x01,
                        0x80, 0x00, 0x00, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x01};
  Reading reading(kImage, 1, 2);
  VStream& in = reading.stream();
  int8_t signedByte = 0;
  uint8_t byte = 0;
  int16_t shortValue = 0;
  uint16_t ushortValue = 0;
  int32_t longValue = 0;
  uint32_t ulongValue = 0;
  int64_t longLong = 0;
  uint64_t ulongLong = 0;
  EXPECT_EQ(in.ReadByte(&signedByte), kStreamOK);
  EXPECT_EQ(in.ReadByte(&byte), kStreamOK);
  EXPECT_EQ(in.ReadShort(&shortValue), kStreamOK);
  EXPECT_EQ(in.ReadUShort(&ushortValue), kStreamOK);
  EXPECT_EQ(in.ReadLong(&longValue), kStreamOK);
  EXPECT_EQ(in.ReadULong(&ulongValue), kStreamOK);
  EXPECT_EQ(in.ReadLongLong(&longLong), kStreamOK);
  EXPECT_EQ(in.ReadLongLong(&ulongLong), kStreamOK);
  EXPECT_EQ(signedByte, -128);
  EXPECT_EQ(byte, 0x80);
  EXPECT_EQ(shortValue, static_cast<int16_t>(0x8001));
  EXPECT_EQ(ushortValue, 0x8001);
  EXPECT_EQ(longValue, static_cast<int32_t>(0x80000001));
  EXPECT_EQ(ulongValue, 0x80000001u);
  EXPECT_EQ(longLong, static_cast<int64_t>(0x8000000000000001ull));
  EXPECT_EQ(ulongLong, 0x8000000000000001ull);
}

// --- Reals --------------------------------------------------------------------

TEST_F(VStreamTest, RealsFollowBothCodes) {
  enum Direction { kWrite, kRead };
  struct Case {
    Direction direction;
    // The codes name the two sides in the direction of travel. For a write, first is the form of
    // the caller's double and second that of the stream; for a read, first is the stream's and
    // second the caller's. So (2, 0) writes extended reals and (0, 2) reads them.
    int16_t first, second;
    uint64_t valueBits;  // the caller's double, bit for bit
    Bytes stream;
  };
  const uint64_t kOne = std::bit_cast<uint64_t>(1.0);
  const uint64_t kMinus = std::bit_cast<uint64_t>(-2.5);
  // The caller's side can be big-endian too. Its double then holds a byte-reversed pattern that is
  // a different number to the machine, which is why the cases carry bits and not double values.
  const uint64_t kOneBigEndian = 0x000000000000F03Full;  // 1.0's bytes reversed
  const Case kCases[] = {
      {kWrite, 2, 1, kOne, kBigEndianOne},
      {kWrite, 1, 2, kOne, kBigEndianOne},
      {kWrite, 2, 2, kOne, kLittleEndianOne},
      {kWrite, 2, 0, kOne, kExtendedOne},
      {kWrite, 2, 0, kMinus, kExtendedMinusTwoAndAHalf},
      {kWrite, 1, 0, kOneBigEndian, kExtendedOne},
      {kRead, 0, 2, kOne, kExtendedOne},
      {kRead, 0, 2, kMinus, kExtendedMinusTwoAndAHalf},
      {kRead, 0, 1, kOneBigEndian, kExtendedOne},
      {kRead, 1, 2, kOne, kBigEndianOne},
      {kRead, 2, 1, kOne, kBigEndianOne},
      {kRead, 2, 2, kOne, kLittleEndianOne},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << (c.direction == kWrite ? "write" : "read") << " ("
                                      << c.first << ", " << c.second << ")");
    const double value = std::bit_cast<double>(c.valueBits);
    if (c.direction == kWrite) {
      EXPECT_EQ(Written(c.first, c.second, [&](VStream& s) { s.PutReal(value); }), c.stream);
      EXPECT_EQ(Written(c.first, c.second, [&](VStream& s) { s << value; }), c.stream);
      continue;
    }
    // The image is doubled because GetReal and ReadReal take one real apiece. The final position
    // is then twice the image size: 20 for extended reals, 16 for doubles.
    Reading reading(Concat({c.stream, c.stream}), c.first, c.second);
    VStream& in = reading.stream();
    EXPECT_EQ(std::bit_cast<uint64_t>(in.GetReal()), c.valueBits);
    double read = 0;
    EXPECT_EQ(in.ReadReal(&read), kStreamOK);
    EXPECT_EQ(std::bit_cast<uint64_t>(read), c.valueBits);
    EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(2 * c.stream.size()));
  }
}

TEST_F(VStreamTest, RealArraysConvertEveryElement) {
  const double kValues[] = {1.0, -2.5};
  const Bytes kExtended = Concat({kExtendedOne, kExtendedMinusTwoAndAHalf});
  EXPECT_EQ(Written(2, 0, [&](VStream& s) { EXPECT_EQ(s.PutReals(kValues, 2), kStreamOK); }),
            kExtended);
  // -2.5 as a double is 0xC004000000000000: the sign bit, biased exponent 1024 and a fraction of
  // .25, which gives the bytes C0 04 and six zeros.
  EXPECT_EQ(Written(2, 1, [&](VStream& s) { s.PutReals(kValues, 2); }),
            Concat({kBigEndianOne, {0xC0, 0x04, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(kValues[0], 1.0);  // converted in a copy

  struct Case {
    int16_t first, second;
    Bytes image;
  };
  const Case kCases[] = {
      {0, 2, kExtended},
      {1, 2, Concat({kBigEndianOne, {0xC0, 0x04, 0, 0, 0, 0, 0, 0}})},
      {2, 2, Concat({kLittleEndianOne, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.first << ", " << c.second << ")");
    Reading reading(c.image, c.first, c.second);
    // The machine's order is the second code in all three cases, so the array must come out as
    // plain doubles whichever form the image has.
    double values[2] = {};
    int32_t count = 2;
    EXPECT_EQ(reading.stream().ReadReals(values, &count), kStreamOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], -2.5);
  }
}

TEST_F(VStreamTest, RealArraysAnswerOutOfMemoryWithoutATemporaryBlock) {
  const double kValues[] = {1.0, -2.5};
  int32_t status = 0;
  const Bytes out = Written(2, 0, [&](VStream& s) {
    // Armed inside the body, after Written has opened the stream, so the failure falls on the
    // temporary block of PutReals and not on anything the opening allocates.
    w32::hooks::FailAllocations(1);
    s.PutReals(kValues, 2);
  }, &status);
  EXPECT_EQ(status, kStreamOutOfMemory);
  EXPECT_TRUE(out.empty());

  Reading reading(Concat({kExtendedOne, kExtendedOne}), 0, 2);
  double values[2] = {};
  int32_t count = 2;
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(reading.stream().ReadReals(values, &count), kStreamOutOfMemory);
  // The failure comes before any transfer: no value is counted and the position stays at 0, so the
  // data has not been consumed.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(reading.stream().GetPosition(), 0);
}

// --- Integer arrays -------------------------------------------------------------

TEST_F(VStreamTest, IntegerArraysReverseACopyOfTheCallersValues) {
  // The write uses (2, 1) and the read below (1, 2): the two sides swap roles, and both pairs
  // reverse. The originals are checked after the write because a reversal done in place would
  // change the caller's array.
  const int16_t kShorts[] = {1, -2};
  const int32_t kLongs[] = {0x01020304};
  const Bytes out = Written(2, 1, [&](VStream& s) {
    EXPECT_EQ(s.PutShorts(kShorts, 2), kStreamOK);
    EXPECT_EQ(s.PutLongs(kLongs, 1), kStreamOK);
  });
  EXPECT_EQ(out, (Bytes{0x00, 0x01, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(kShorts[0], 1);
  EXPECT_EQ(kLongs[0], 0x01020304);

  Reading reading(out, 1, 2);
  int16_t shorts[2] = {};
  int32_t longs[1] = {};
  int32_t count = 2;
  EXPECT_EQ(reading.stream().ReadShorts(shorts, &count), kStreamOK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(shorts[1], -2);
  // count is both the request and the answer, so it must be set again before the next array read.
  count = 1;
  EXPECT_EQ(reading.stream().ReadLongs(longs, &count), kStreamOK);
  EXPECT_EQ(longs[0], 0x01020304);
}

TEST_F(VStreamTest, ShortReadOfAnArrayKeepsTheWholeValuesReversed) {
  // Seven bytes stand where five 16-bit units, or ten bytes, are asked for. Three whole units
  // arrive and are reversed, so count becomes 7 / 2 = 3. What the odd last byte does to values[3]
  // is left unchecked.
  Reading reading({0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00}, 1, 2);
  char16_t values[5] = {9, 9, 9, 9, 9};
  int32_t count = 5;
  EXPECT_EQ(reading.stream().ReadUniChars(values, &count), kStreamEndOfData);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(reading.stream().GetStatus(), kStreamEndOfData);
}

TEST_F(VStreamTest, IntegerArrayPutAnswersOutOfMemoryWithoutACopy) {
  const int32_t kLongs[] = {1, 2};
  int32_t status = 0;
  // The orders (2, 1) call for a reversal, which PutLongs does in a copy; that copy is the
  // allocation made to fail. Nothing may be written in its place, least of all unreversed values.
  const Bytes out = Written(2, 1, [&](VStream& s) {
    w32::hooks::FailAllocations(1);
    s.PutLongs(kLongs, 2);
  }, &status);
  EXPECT_EQ(status, kStreamOutOfMemory);
  EXPECT_TRUE(out.empty());
}

// --- Status -------------------------------------------------------------------

TEST_F(VStreamTest, ReadPastTheEndAnswersZeroAndSticks) {
  Reading reading({0x01, 0x02, 0x03}, 2, 2);
  VStream& in = reading.stream();
  // Four bytes are wanted and three are there, so the answer is 0 and not a partly filled value.
  // The status stays at 200 and stops the reads that follow.
  EXPECT_EQ(in.GetLong(), 0);
  EXPECT_EQ(in.GetStatus(), kStreamEndOfData);
  EXPECT_EQ(in.GetByte(), 0);
  EXPECT_EQ(in.GetReal(), 0.0);

  // The 32-bit extraction forms store the get form's 0; the others leave
  // their target alone.
  int32_t longValue = 7;
  // 7 differs from the 0 of a failed get form, so a target left alone can be told from one that
  // was overwritten.
  uint32_t ulongValue = 7;
  int16_t shortValue = 7;
  int64_t longLong = 7;
  double real = 7;
  uint8_t byte = 7;
  in >> longValue;
  in >> ulongValue;
  in >> shortValue;
  in >> longLong;
  in >> real;
  in >> byte;
  EXPECT_EQ(longValue, 0);
  EXPECT_EQ(ulongValue, 0u);
  EXPECT_EQ(shortValue, 7);
  EXPECT_EQ(longLong, 7);
  EXPECT_EQ(real, 7.0);
  EXPECT_EQ(byte, 7);

  int16_t readShort = 7;
  EXPECT_EQ(in.ReadShort(&readShort), kStreamEndOfData);
  EXPECT_EQ(readShort, 7);
}

TEST_F(VStreamTest, AWriteAfterAFailureDoesNothing) {
  int32_t status = 0;
  const Bytes out = Written(2, 2, [](VStream& s) {
    s.PutByte(1);
    // Stands in for an earlier failure. The writes after it must answer or keep this same status
    // and add no bytes, so only the first byte is left in the output.
    s.SetStatus(kStreamEndOfData);
    EXPECT_EQ(s.PutLong(5), kStreamEndOfData);
    s << int32_t{5} << 2.0;
    EXPECT_EQ(s.PutBytes("ab", 2), kStreamEndOfData);
  }, &status);
  EXPECT_EQ(status, kStreamEndOfData);
  EXPECT_EQ(out, Bytes{1});
}

// Forms that run while the status is 0 or negative, against those that need
// exactly 0. A negative status is what a caller may leave behind.
TEST_F(VStreamTest, NegativeStatusGatesOnlyTheStrictForms) {
  struct Case {
    const char* name;
    Body operation;
    bool runs;
  };
  ShortObject object;
  const Case kCases[] = {
      {"GetLong", [](VStream& s) { s.GetLong(); }, true},
      {"GetReal", [](VStream& s) { s.GetReal(); }, true},
      {"extract short", [](VStream& s) { int16_t v; s >> v; }, true},
      {"extract long", [](VStream& s) { int32_t v; s >> v; }, true},
      {"extract handle", [](VStream& s) {
         VMemoryHandle h = 0;
         s >> AsHandle(h);
         gMemoryManager->DisposeHandle(h);
       }, true},
      {"ReadObject", [&](VStream& s) { s.ReadObject(object); }, true},
      {"ReadReals", [](VStream& s) { double v[1]; int32_t n = 1; s.ReadReals(v, &n); }, true},
      {"ReadLong", [](VStream& s) { int32_t v; s.ReadLong(&v); }, false},
      {"ReadShorts", [](VStream& s) { int16_t v[1]; int32_t n = 1; s.ReadShorts(v, &n); }, false},
      {"ReadBytes", [](VStream& s) { char v[1]; int32_t n = 1; s.ReadBytes(v, &n); }, false},
      {"GetHandle", [](VStream& s) { gMemoryManager->DisposeHandle(s.GetHandle()); }, false},
      {"ReadChar", [](VStream& s) { char16_t c; s.ReadChar(&c); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One image serves all the forms: its first four bytes make a handle length of 2, followed by
    // the bytes 0x41 and 0x42. The longest form takes 8 of the 12 bytes, so no form that runs can
    // end with 200.
    Reading reading({0x02, 0, 0, 0, 0x41, 0x42, 0, 0, 0, 0, 0, 0}, 2, 2);
    // Set after the constructor has opened the stream, since opening stores 0.
    reading.stream().SetStatus(-1);
    c.operation(reading.stream());
    // A position above 0 proves that the form went ahead. One that ran also ends with status 0 in
    // place of the -1, while a refused form leaves both as they were.
    EXPECT_EQ(reading.stream().GetPosition() > 0, c.runs);
    EXPECT_EQ(reading.stream().GetStatus(), c.runs ? kStreamOK : -1);
  }

  struct WriteCase {
    const char* name;
    Body operation;
    bool runs;
  };
  const WriteCase kWrites[] = {
      {"insert short", [](VStream& s) { s << int16_t{1}; }, true},
      {"insert real", [](VStream& s) { s << 1.0; }, true},
      {"insert object", [&](VStream& s) { s << object; }, true},
      {"insert byte", [](VStream& s) { s << uint8_t{1}; }, false},
      {"PutShort", [](VStream& s) { s.PutShort(1); }, false},
      {"PutShorts", [](VStream& s) { const int16_t v[1] = {1}; s.PutShorts(v, 1); }, false},
  };
  // The handle stream's own WriteData refuses any status but 0, so the
  // watcher shows whether the typed form went ahead.
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.name);
    RecordingWatcher watcher;
    Written(2, 2, [&](VStream& s) {
      s.SetWatcher(&watcher);
      s.SetStatus(-1);
      c.operation(s);
    });
    EXPECT_EQ(!watcher.asked.empty(), c.runs);
  }
}

// --- Abort watcher ------------------------------------------------------------

TEST_F(VStreamTest, WatcherIsAskedWithTheBytesAboutToMove) {
  struct Case {
    const char* name;
    int16_t second;
    Body operation;
    // The byte counts of the watcher's questions, in order. Counts are of bytes on the stream, not
    // in the caller's memory: two extended reals ask for 20, three bytes as hexadecimal for 6.
    // PutHandle asks for the whole form (4 + 6) and then for its 4-byte length; the handle's bytes
    // bring no further question. PutCString does not ask.
    std::vector<int32_t> asked;
  };
  // The PutHandle case refers to this handle by reference, so it must live until the loop is done;
  // it is disposed of at the end of the test.
  const VMemoryHandle kSixBytes = gMemoryManager->NewHandleFromData("abcdef", 6);
  const Case kCases[] = {
      {"PutByte", 2, [](VStream& s) { s.PutByte(1); }, {1}},
      {"PutShort", 2, [](VStream& s) { s.PutShort(1); }, {2}},
      {"insert long", 2, [](VStream& s) { s << int32_t{1}; }, {4}},
      {"PutLongLong", 2, [](VStream& s) { s.PutLongLong(1); }, {8}},
      {"PutReal double", 2, [](VStream& s) { s.PutReal(1.0); }, {8}},
      {"PutReal extended", 0, [](VStream& s) { s.PutReal(1.0); }, {10}},
      {"PutShorts", 2, [](VStream& s) { const int16_t v[3] = {}; s.PutShorts(v, 3); }, {6}},
      {"PutLongs", 2, [](VStream& s) { const int32_t v[3] = {}; s.PutLongs(v, 3); }, {12}},
      {"PutReals extended", 0, [](VStream& s) { const double v[2] = {}; s.PutReals(v, 2); }, {20}},
      {"PutBytes", 2, [](VStream& s) { s.PutBytes("abcde", 5); }, {5}},
      {"PutHex", 2, [](VStream& s) { s.PutHex("abc", 3); }, {6}},
      {"PutHandle", 2, [&](VStream& s) { s.PutHandle(kSixBytes); }, {10, 4}},
      {"PutCString", 2, [](VStream& s) { s.PutCString("abc"); }, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingWatcher watcher;
    Written(2, c.second, [&](VStream& s) {
      s.SetWatcher(&watcher);
      c.operation(s);
    });
    EXPECT_EQ(watcher.asked, c.asked);
  }

  RecordingWatcher watcher;
  Reading reading({6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 1, 0, 2, 0}, 2, 2);
  reading.stream().SetWatcher(&watcher);
  const VMemoryHandle read = reading.stream().GetHandle();
  int16_t shorts[2];
  int32_t count = 2;
  reading.stream().ReadShorts(shorts, &count);
  // Reading a handle asks in the opposite order to writing one: 4 for the length, and 10 for the
  // whole form only once the length is known. The last 4 is the two shorts.
  EXPECT_EQ(watcher.asked, (std::vector<int32_t>{4, 10, 4}));
  gMemoryManager->DisposeHandle(read);
  gMemoryManager->DisposeHandle(kSixBytes);
}

TEST_F(VStreamTest, AbortStopsEveryTypedOperationUntilClosed) {
  Reading reading(Bytes(64, 0x11), 2, 2);
  VStream& in = reading.stream();
  RecordingWatcher watcher(2);  // lets the first transfer through
  in.SetWatcher(&watcher);
  EXPECT_EQ(in.GetShort(), 0x1111);
  EXPECT_EQ(in.GetLong(), 0);
  EXPECT_EQ(in.GetStatus(), kStreamAborted);
  // A stopped stream has no position to answer, so -1 stands for it here.
  EXPECT_EQ(in.GetPosition(), -1);

  int32_t longValue = 7;
  int16_t shortValue = 7;
  char buffer[4];
  int32_t length = 4;
  double reals[2];
  int32_t count = 2;
  in >> shortValue;
  in >> longValue;
  EXPECT_EQ(in.ReadBytes(buffer, &length), kStreamAborted);
  EXPECT_EQ(in.ReadReals(reals, &count), kStreamAborted);
  EXPECT_EQ(in.GetHandle(), 0u);
  // Positioning clears codes up to 200 only. An abort is 218, so SetPosition answers it and the
  // stream stays stopped.
  EXPECT_EQ(in.SetPosition(0), kStreamAborted);
  EXPECT_EQ(shortValue, 7);
  EXPECT_EQ(longValue, 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(count, 0);
  // The status is checked before the watcher is asked, so the refused calls above add no questions
  // to the two already recorded.
  EXPECT_EQ(watcher.asked.size(), 2u);  // nothing else reached the watcher

  // A handle stream comes back to life once closed and opened again.
  VMemoryHandle handle = 0;
  VHandleStream out(&handle);
  RecordingWatcher stopFirst(1);
  out.OpenForWriting();
  out.SetWatcher(&stopFirst);
  EXPECT_EQ(out.PutLong(1), kStreamAborted);
  EXPECT_EQ(out.PutLong(2), kStreamAborted);
  EXPECT_EQ(out.CloseWriting(true), kStreamAborted);
  EXPECT_EQ(out.OpenForWriting(), kStreamOK);
  // The first put used up the abort of stopFirst and the second was refused by the status alone,
  // so after closing and opening again this one goes through.
  EXPECT_EQ(out.PutLong(3), kStreamOK);
  out.CloseWriting(true);
  gMemoryManager->DisposeHandle(handle);
}

TEST_F(VStreamTest, ReadBlockKeepsTheLengthOnAbortReadBytesClearsIt) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop run both functions, which share a signature and differ
    // only in what an abort does to the length.
    int32_t (VStream::*read)(void*, int32_t*);
    int32_t lengthAfterAbort;
  };
  const Case kCases[] = {{"ReadBytes", &VStream::ReadBytes, 0}, {"ReadBlock", &VStream::ReadBlock, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading({1, 2, 3}, 2, 2);
    RecordingWatcher watcher(1);
    reading.stream().SetWatcher(&watcher);
    char buffer[3];
    int32_t length = 3;
    EXPECT_EQ((reading.stream().*c.read)(buffer, &length), kStreamAborted);
    EXPECT_EQ(length, c.lengthAfterAbort);
    // The first call may have cleared the length, so it is set again. This time the sticky status
    // refuses the read before the watcher is reached, and both forms answer 0.
    length = 3;
    EXPECT_EQ((reading.stream().*c.read)(buffer, &length), kStreamAborted);
    EXPECT_EQ(length, 0);  // a failed stream moves nothing
  }
}

// --- Handles ------------------------------------------------------------------

TEST_F(VStreamTest, HandleFormIsTheLengthThenTheBytes) {
  const VMemoryHandle source = gMemoryManager->NewHandleFromData("abc", 3);
  const VMemoryHandle empty = gMemoryManager->NewEmptyHandle();
  // AsHandle takes a reference to a handle that is not const, so the const source cannot be
  // passed. This copy names the same block and must not be disposed of separately.
  VMemoryHandle operand = source;
  const Bytes out = Written(2, 1, [&](VStream& s) {
    EXPECT_EQ(s.PutHandle(source), kStreamOK);
    s << AsHandle(operand);
    s.PutHandle(empty);
  });
  const Bytes kImage = {0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0};
  EXPECT_EQ(out, kImage);

  Reading reading(kImage, 1, 2);
  VMemoryHandle handles[4] = {};
  int32_t count = 4;
  // Four handles are asked for where the image holds three. The fourth read starts while the
  // status is still 0, so it is counted although it fails.
  EXPECT_EQ(reading.stream().ReadHandles(handles, &count), kStreamEndOfData);
  EXPECT_EQ(count, 4);  // the last one is the failed read
  EXPECT_EQ(HandleBytes(handles[0]), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(HandleBytes(handles[1]), (Bytes{'a', 'b', 'c'}));
  // A length of 0 still makes a real handle, of size 0. Only the failed read leaves 0 as the
  // handle, so the two outcomes can be told apart.
  EXPECT_NE(handles[2], 0u);
  EXPECT_EQ(gMemoryManager->GetHandleSize(handles[2]), 0u);
  EXPECT_EQ(handles[3], 0u);
  for (VMemoryHandle h : {handles[0], handles[1], handles[2], source, empty}) gMemoryManager->DisposeHandle(h);
}

TEST_F(VStreamTest, HandleLengthBeyondTheDataIsRefusedWithoutAllocating) {
  struct Case {
    const char* name;
    Bytes image;
  };
  // Six bytes follow the length in the three images. The lengths are 0x7FFFFFF0, -2 and 7, so the
  // check must hold for a huge value, a negative one and the first value past the limit.
  const Case kCases[] = {
      {"huge", {0x7F, 0xFF, 0xFF, 0xF0, 1, 2, 3, 4, 5, 6}},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6}},
      {"one too many", {0, 0, 0, 7, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image, 1, 2);
    // Counted after the image has been set up, so an unchanged number means that GetHandle refused
    // the length before trying to allocate.
    const uint64_t attempts = w32::hooks::AllocationAttempts();
    EXPECT_EQ(reading.stream().GetHandle(), 0u);
    EXPECT_EQ(reading.stream().GetStatus(), kStreamEndOfData);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
  }
  // The limit itself: a length of 6 with exactly 6 bytes left must be accepted.
  Reading exact({0, 0, 0, 6, 1, 2, 3, 4, 5, 6}, 1, 2);
  VMemoryHandle handle = 0;
  EXPECT_EQ(exact.stream().ReadHandle(&handle), kStreamOK);
  EXPECT_EQ(HandleBytes(handle), (Bytes{1, 2, 3, 4, 5, 6}));
  gMemoryManager->DisposeHandle(handle);
}

// --- Characters and objects ---------------------------------------------------------

TEST_F(VStreamTest, CharactersMoveOnlyWhenTheSizesAgree) {
  struct Case {
    int16_t first, second;
    int32_t answer;
    Bytes written;
    char16_t read;
  };
  const Case kCases[] = {
      {2, 2, kStreamOK, {0x41, 0x20}, 0x2041},
      {1, 1, kStreamOK, {0x41}, 0x41},
      {1, 2, kStreamNotSupported, {}, u'?'},
      {2, 1, kStreamNotSupported, {}, u'?'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.first << "/" << c.second);
    // Starts at -1 so that the check for 0 below shows that Written really stored a status.
    int32_t status = -1;
    const Bytes out = Written(2, 2, [&](VStream& s) {
      s.SetCharSizes(c.first, c.second);
      // 0x2041 goes out as 41 20 with 16-bit characters and as its low byte 41 with single bytes.
      // With unequal sizes the answer is 205, but the stream's own status stays 0, so later
      // transfers are not stopped.
      EXPECT_EQ(s.PutChar(u'\u2041'), c.answer);
    }, &status);
    EXPECT_EQ(out, c.written);
    EXPECT_EQ(status, kStreamOK);

    Reading reading({0x41, 0x20}, 2, 2);
    reading.stream().SetCharSizes(c.first, c.second);
    char16_t read = u'?';
    EXPECT_EQ(reading.stream().ReadChar(&read), c.answer);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(reading.stream().GetStatus(), kStreamOK);
  }
}

TEST_F(VStreamTest, ObjectsUseTheirOwnForm) {
  ShortObject object;
  object.value = 0x1233;
  const Bytes out = Written(2, 1, [&](VStream& s) { s << object; });
  EXPECT_EQ(out, (Bytes{0x12, 0x33}));
  // The bytes 44 00 in the machine's order make 0x0044, which replaces the 0x1233 still held from
  // the write.
  Reading reading({0x44, 0x00}, 2, 2);
  EXPECT_EQ(reading.stream().ReadObject(object), kStreamOK);
  EXPECT_EQ(object.value, 0x44);
}

// --- Text and search ------------------------------------------------------------

TEST_F(VStreamTest, PutHexWritesUpperCaseDigitsHighHalfFirst) {
  // The bytes cover a high half of 0, which must still give a digit, and halves above 9, which
  // must give upper-case letters.
  const uint8_t kBytes[] = {0x0A, 0xFF, 0x00, 0x9B};
  const Bytes out = Written(2, 2, [&](VStream& s) { EXPECT_EQ(s.PutHex(kBytes, 4), kStreamOK); });
  EXPECT_EQ(std::string(out.begin(), out.end()), "0AFF009B");
}

// A handle stream that counts the transfers it is asked for.
class CountingStream : public VHandleStream {
 public:
  explicit CountingStream(VMemoryHandle* handle) : VHandleStream(handle) {}
  // PutHex reaches the raw primitive through this virtual call, so counting here measures
  // transfers and not digits.
  int32_t WriteData(const void* bytes, int32_t length) override {
    ++writes;
    return VHandleStream::WriteData(bytes, length);
  }
  int32_t writes = 0;
};

// A picture's text runs to megabytes: its digits go out in blocks, not one
// transfer per digit, and read the same across the blocks' seams.
TEST_F(VStreamTest, PutHexWritesLongTextInBlocks) {
  // 5001 bytes make 10002 digits. With at most 10 writes allowed, a transfer must carry about a
  // thousand digits on average. The odd length also leaves a partial last block for any block of
  // an even number of bytes.
  constexpr int32_t kLength = 5001;
  Bytes source(kLength);
  std::string expected;
  for (int32_t i = 0; i < kLength; ++i) {
    // 37 is odd, so the low byte runs through all 256 values before it repeats, and all digit
    // pairs occur.
    source[i] = static_cast<uint8_t>(i * 37 + 11);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    expected += kDigits[source[i] >> 4];
    expected += kDigits[source[i] & 0x0F];
  }
  VMemoryHandle handle = 0;
  CountingStream stream(&handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  EXPECT_EQ(stream.PutHex(source.data(), kLength), kStreamOK);
  EXPECT_LE(stream.writes, 10);
  stream.CloseWriting(true);
  const Bytes out = HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST_F(VStreamTest, PutCStringWritesWithoutTheTerminator) {
  const Bytes out = Written(2, 2, [](VStream& s) {
    EXPECT_EQ(s.PutCString("Norvo"), kStreamOK);
    // An empty string writes nothing. The '!' must follow "Norvo" directly, so a terminator
    // written by either call would show between them.
    s.PutCString("");
    s.PutByte('!');
  });
  EXPECT_EQ(std::string(out.begin(), out.end()), "Norvo!");
}

TEST_F(VStreamTest, FindSearchesRawBytesFromThePosition) {
  const Bytes kData = {0x11, 0x22, 0x33, 0x44, 0x55, 0x22, 0x33, 0x44, 0x55, 0x66};
  Reading reading(kData, 1, 2);  // byte orders play no part
  VStream& in = reading.stream();
  int32_t odd = 0;
  // Copying raw bytes out of the data gives a pattern in memory order, which is what the search
  // compares. A number written as a literal would tie the test to one byte order.
  std::memcpy(&odd, &kData[1], 4);  // 22 33 44 55 at offset 1
  int16_t pair = 0;
  std::memcpy(&pair, &kData[8], 2);
  EXPECT_EQ(in.FindLong(odd), 2);
  EXPECT_EQ(in.FindShort(pair), 9);
  EXPECT_EQ(in.FindByte(0x66), 10);
  EXPECT_EQ(in.FindByte(0x77), 0);
  EXPECT_EQ(in.GetPosition(), 0);

  // From position 2 the match at offset 1 is behind, so the search finds the one at offset 5 and
  // answers 6.
  in.Skip(2);
  EXPECT_EQ(in.FindLong(odd), 6);  // offsets stay counted from the start
  in.Skip(6);
  EXPECT_EQ(in.FindLong(odd), 0);  // only two bytes left
  EXPECT_EQ(in.GetPosition(), 8);

  // The byte at position 8 is 0x55 and would be found as 9; the answer of 0 comes from the status
  // alone.
  in.SetStatus(kStreamEndOfData);
  EXPECT_EQ(in.FindByte(0x55), 0);
}

}  // namespace

}  // namespace vstream_test
