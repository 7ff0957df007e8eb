/*
 * Feeds hand-built byte images to GetValue, PutValue and operator>> and checks the value made, the
 * stream's status and its position. A tagged value is a four-byte kind followed by that kind's
 * data, in the stream's byte order. Many read tests also write the value back through a fresh
 * Writing and compare the bytes, so a wrong bit on either path shows. Null answers, status codes
 * and return codes are separate signals, and the tests fix which of them reports each outcome.
 * Values that come back are owned by the caller, so each test puts them in a unique_ptr at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"

namespace vstream_values_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using stream_test::HandleBytes;
using stream_test::Reading;
using stream_test::RecordingWatcher;
using stream_test::Writing;

// A value of a kind with no stream form: the root's WriteTo answers -2 and
// writes nothing. It remembers the tag it was asked to write with.
class FormlessValue : public VSingleValue {
 public:
  // The clone starts with fresh counters; it does not carry over writes or lastTag.
  VValue* Clone() override { return new FormlessValue(); }
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kBlobKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return kNotComparable; }
  int32_t WriteTo(VStream& stream, int32_t tag) override {
    // Counted before the root is called, so that a test can tell a value that refused from one
    // that was never asked.
    ++writes;
    lastTag = tag;
    return VSingleValue::WriteTo(stream, tag);
  }
  int32_t writes = 0;
  // Stays -1 until the first WriteTo.
  int32_t lastTag = -1;
};

// Kind 0 as a four-byte number. A null value has no data, so this is also its whole image.
const Bytes kNullImage = {0x00, 0x00, 0x00, 0x00};

// --- GetValue ---------------------------------------------------------------

TEST(VStreamValuesGet, KindsWithoutAValueAreConsumedAndAnswerNull) {
  struct Case {
    const char* name;
    Bytes image;
    // 4 when only the kind was taken, 8 when the picture format after it was read as well.
    int32_t wantPosition;
  };
  // Eight bytes that follow the kind. A reader that took any of them as data would end beyond the
  // wanted position.
  const Bytes kData = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02};
  // The kind is a signed 32-bit number: 0x68 is 104, 0x03E8 is 1000 and four 0xFF bytes are -1.
  const Case kCases[] = {
      {"wide integer 4", Concat({{0x00, 0x00, 0x00, 0x04}, kData}), 4},
      {"blob 9", Concat({{0x00, 0x00, 0x00, 0x09}, kData}), 4},
      {"fixed decimal 11", Concat({{0x00, 0x00, 0x00, 0x0B}, kData}), 4},
      {"13", Concat({{0x00, 0x00, 0x00, 0x0D}, kData}), 4},
      {"real array 104", Concat({{0x00, 0x00, 0x00, 0x68}, kData}), 4},
      {"picture array 109", Concat({{0x00, 0x00, 0x00, 0x6D}, kData}), 4},
      {"cell reference 1000", Concat({{0x00, 0x00, 0x03, 0xE8}, kData}), 4},
      {"-1", Concat({{0xFF, 0xFF, 0xFF, 0xFF}, kData}), 4},
      // The picture format code follows the kind; format 3 has no holder.
      {"picture 10 of format 3",
       Concat({{0x00, 0x00, 0x00, 0x0A}, {0x00, 0x00, 0x00, 0x03}, kData}), 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(in.GetPosition(), c.wantPosition);
    // A kind that makes no value is not a stream failure, so a caller has to look at the pointer
    // as well as the status.
    EXPECT_EQ(in.GetStatus(), kStreamOK);
  }
}

// Each scalar kind from its hand-written tagged image, and back to the same
// bytes. Reals are written in the stream's real format.
TEST(VStreamValuesGet, ScalarsRoundTripTheirTaggedImage) {
  struct Case {
    const char* name;
    // Chooses the byte order and also the width of reals: 8 bytes under kBigEndian, 10 under
    // kBigEndianExtended.
    int16_t order;
    Bytes image;
    VValueKind kind;
    // A double holds 53 significant bits, while 0x0102030405060708 spans 54 from its highest set
    // bit to its lowest, so the 64-bit cases compare rounded numbers here.
    double number;  // what GetReal answers (a date answers 0); the written
                    // image checks every bit
  };
  // Worked values: 3661 is 0x0E4D and the year 2004 is 0x07D4. As a double, 1.5 has exponent 0x3FF
  // and the top fraction bit set, giving 3F F8. In extended form -2 is the sign bit with exponent
  // 0x4000, giving C0 00, then a mantissa of 80 and zeros.
  const Case kCases[] = {
      {"boolean true", kBigEndian, {0x00, 0x00, 0x00, 0x01, 0x00, 0x01}, kBooleanKind, 1},
      {"boolean false", kBigEndian, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00}, kBooleanKind, 0},
      {"16-bit -2", kBigEndian, {0x00, 0x00, 0x00, 0x02, 0xFF, 0xFE}, kShortKind, -2},
      {"32-bit", kBigEndian, {0x00, 0x00, 0x00, 0x03, 0x12, 0x34, 0x56, 0x78}, kLongKind, 0x12345678},
      {"real 1.5, doubles", kBigEndian,
       {0x00, 0x00, 0x00, 0x05, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kRealKind, 1.5},
      {"real -2, doubles", kBigEndian,
       {0x00, 0x00, 0x00, 0x05, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kRealKind, -2},
      // Sign and exponent 0x3FFF, then the 64-bit mantissa with its leading 1.
      {"real 1.5, extended", kBigEndianExtended,
       {0x00, 0x00, 0x00, 0x05, 0x3F, 0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kRealKind, 1.5},
      {"real -2, extended", kBigEndianExtended,
       {0x00, 0x00, 0x00, 0x05, 0xC0, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kRealKind, -2},
      {"real 1.5, little-endian", kLittleEndian,
       {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}, kRealKind, 1.5},
      {"time 3661", kBigEndian, {0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x0E, 0x4D}, kTimeKind, 3661},
      {"time -1", kBigEndian, {0x00, 0x00, 0x00, 0x06, 0xFF, 0xFF, 0xFF, 0xFF}, kTimeKind, -1},
      // Year, month, day.
      {"date 5 March 2004", kBigEndian, {0x00, 0x00, 0x00, 0x07, 0x07, 0xD4, 0x00, 0x03, 0x00, 0x05}, kDateKind, 0},
      {"64-bit", kBigEndian, {0x00, 0x00, 0x00, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       kLongLongKind, static_cast<double>(0x0102030405060708)},
      {"64-bit -2", kBigEndian, {0x00, 0x00, 0x00, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
       kLongLongKind, -2},
      {"64-bit, little-endian", kLittleEndian,
       {0x0C, 0x00, 0x00, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}, kLongLongKind,
       static_cast<double>(0x0102030405060708)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image, c.order);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    // Fatal, because the checks below dereference the value.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    // Position at the end of the image means that all the data was taken, and no more.
    EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(c.image.size()));
    EXPECT_EQ(value->GetKind(), c.kind);
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(value->GetReal(), c.number);

    // The writer has to use the order the image was read in, or the little-endian and extended
    // images could not come back the same.
    Writing writing(c.order);
    EXPECT_EQ(writing.stream().PutValue(*value, true), kStreamOK);
    EXPECT_EQ(writing.Close(), c.image);
  }
}

TEST(VStreamValuesGet, DateReadsAsStoredWithoutNormalising) {
  // 31 February 2001: the stream form stores the fields as they are.
  Reading reading({0x00, 0x00, 0x00, 0x07, 0x07, 0xD1, 0x00, 0x02, 0x00, 0x1F});
  std::unique_ptr<VValue> value(reading.stream().GetValue());
  ASSERT_NE(value, nullptr);
  VDateRecord date;
  value->GetDate(date);
  // Normalising would have turned this into 3 March 2001, as February 2001 has 28 days.
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.year, 2001);
}

// Any non-zero number reads as true, and is written back as 1.
TEST(VStreamValuesGet, BooleanReadsAnyNonZeroAsOne) {
  Reading reading({0x00, 0x00, 0x00, 0x01, 0x00, 0x05});
  std::unique_ptr<VValue> value(reading.stream().GetValue());
  ASSERT_NE(value, nullptr);
  // The stored 5 is already reduced to 1 in the value, so the write below has no 5 left to put
  // out.
  EXPECT_EQ(value->GetLong(), 1);
  Writing writing;
  writing.stream().PutValue(*value, true);
  EXPECT_EQ(writing.Close(), (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x01}));
}

// A scalar whose data is cut short is still made and answered; the stream
// tells the failure.
TEST(VStreamValuesGet, ScalarCutShortIsAnsweredWithTheFailure) {
  // The long has two of its four bytes, the date has its year but no month or day, and the real
  // has three of its eight bytes.
  const Bytes kImages[] = {
      {0x00, 0x00, 0x00, 0x03, 0x12, 0x34},
      {0x00, 0x00, 0x00, 0x07, 0x07, 0xD4},
      {0x00, 0x00, 0x00, 0x05, 0x3F, 0xF8, 0x00},
  };
  for (const Bytes& image : kImages) {
    // Byte 3 is the low byte of the big-endian kind. It labels the case here and serves as the
    // expected kind below.
    SCOPED_TRACE(image[3]);
    Reading reading(image);
    std::unique_ptr<VValue> value(reading.stream().GetValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), image[3]);
    EXPECT_EQ(reading.stream().GetStatus(), kStreamEndOfData);
  }
}

// Without the kind only the data is written.
TEST(VStreamValuesPut, ScalarsWithoutTheKindWriteTheirDataOnly) {
  Writing writing;
  // The record lists day, month, year, while the stream holds year, month, day.
  VDate date(VDateRecord{5, 3, 2004});
  VBoolean boolean(1);
  EXPECT_EQ(writing.stream().PutValue(date, false), kStreamOK);
  EXPECT_EQ(writing.stream().PutValue(boolean, false), kStreamOK);
  // Six bytes of date run straight into two of boolean with nothing between them, so a reader of
  // untagged data must already know the types and their order.
  EXPECT_EQ(writing.Close(), (Bytes{0x07, 0xD4, 0x00, 0x03, 0x00, 0x05, 0x00, 0x01}));
}

TEST(VStreamValuesGet, NullKindReadsAsTheNullValueAndNothingMore) {
  // The long after the null is there to be read next; it comes back as 3 only if the null took
  // exactly its four bytes.
  Reading reading(Concat({kNullImage, {0x00, 0x00, 0x00, 0x03}}));
  VStream& in = reading.stream();
  std::unique_ptr<VValue> value(in.GetValue());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetKind(), kNullKind);
  EXPECT_TRUE(value->IsNull());
  EXPECT_EQ(in.GetPosition(), 4);
  EXPECT_EQ(in.GetLong(), 3);
}

TEST(VStreamValuesGet, AFailedOrStoppedStreamAnswersNull) {
  struct Case {
    const char* name;
    Bytes image;
    // Put on the stream before the read, to stand for an earlier failure.
    int32_t presetStatus;
    int32_t stopAt;  // the watcher's question that stops, 0 for none
    int32_t wantStatus;
    // -1 is what GetPosition answers on a stream that is not open or was aborted. After an end of
    // data it still tells how far the reading got.
    int32_t wantPosition;
  };
  // The watcher is asked once before the kind and again while the kind is read, so stopping at
  // question 1 or 2 covers both places. A kind cut short uses up its three bytes before the read
  // fails.
  const Case kCases[] = {
      {"end of data before", kNullImage, kStreamEndOfData, 0, kStreamEndOfData, 0},
      {"not open", kNullImage, kStreamNotOpen, 0, kStreamNotOpen, -1},
      {"stopped before the kind", kNullImage, kStreamOK, 1, kStreamAborted, -1},
      {"stopped reading the kind", kNullImage, kStreamOK, 2, kStreamAborted, -1},
      {"kind cut short", {0x00, 0x00, 0x00}, kStreamOK, 0, kStreamEndOfData, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    RecordingWatcher watcher(c.stopAt);
    // Attached only for the stopping cases; the others run with no watcher at all.
    if (c.stopAt != 0) in.SetWatcher(&watcher);
    if (c.presetStatus != kStreamOK) in.SetStatus(c.presetStatus);
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(in.GetStatus(), c.wantStatus);
    EXPECT_EQ(in.GetPosition(), c.wantPosition);
    if (c.stopAt != 0) {
      // The question is recorded even when it is the very one that stops the stream.
      EXPECT_EQ(watcher.asked.front(), 4);
    }
  }
}

// The text abc in each storage kind: kind 8, the storage kind, the length 3,
// the character set, then the characters and a 0 unit.
TEST(VStreamValuesGet, TextRoundTripsInEveryStorageKind) {
  // Each block starts at the character set: 2 for UTF-16, 0 for Mac, 1 for Windows. The final 0 is
  // as wide as a character, so the same three letters take 12 bytes in UTF-16 and 8 in the others.
  const Bytes kUnicode = {0x00, 0x00, 0x00, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00};
  const Bytes kMac = {0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00};
  const Bytes kWindows = {0x00, 0x00, 0x00, 0x01, 0x61, 0x62, 0x63, 0x00};
  struct Case {
    VStringStorageKind storage;
    Bytes charsetAndCharacters;
  };
  // Fixed and handle storage of one family share a block, so their images differ in the storage
  // kind alone.
  const Case kCases[] = {
      {kUniFixedStorage, kUnicode}, {kUniHandleStorage, kUnicode}, {kMacFixedStorage, kMac},
      {kMacHandleStorage, kMac},    {kWinFixedStorage, kWindows},  {kWinHandleStorage, kWindows},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.storage);
    // The storage kind goes into the low byte of its four-byte field. The image is 24 bytes for
    // UTF-16 and 20 for the 8-bit sets.
    const Bytes image = Concat({{0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, static_cast<uint8_t>(c.storage)},
                                {0x00, 0x00, 0x00, 0x03},
                                c.charsetAndCharacters});
    Reading reading(image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(image.size()));
    // Has to hold before the cast below, which does no checking of its own.
    ASSERT_EQ(value->GetKind(), kTextKind);
    auto& text = static_cast<VString&>(*value);
    EXPECT_EQ(text.GetStorageKind(), c.storage);
    EXPECT_FALSE(text.IsNull());
    ASSERT_EQ(text.GetLength(), 3);
    // Characters are counted from 1, so 3 is the last one here.
    EXPECT_EQ(text.GetCharAt(1), u'a');
    EXPECT_EQ(text.GetCharAt(3), u'c');

    Writing writing;
    EXPECT_EQ(writing.stream().PutValue(text, true), kStreamOK);
    EXPECT_EQ(writing.Close(), image);
  }
}

// A made value is the caller's whatever its own reading answered: -3 for the
// empty text, 200 for one cut short.
TEST(VStreamValuesGet, TextIsAnsweredWhateverItsReadingAnswered) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t wantStatus;
    // -1 leaves out the length check and the writing back, since the content of a text cut short
    // is not fixed by this test.
    int32_t wantLength;
  };
  // The empty text ends right after its zero length, with no character set and no terminator. The
  // other image promises three characters and has two.
  const Case kCases[] = {
      {"empty", {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, kStreamOK, 0},
      {"cut short",
       {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x61, 0x62},
       kStreamEndOfData,
       -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    // Starts null so that a value made but not stored would show. Even the text cut short has to
    // reach the caller, who is the one to free it.
    VValue* read = nullptr;
    in >> read;
    std::unique_ptr<VValue> value(read);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), kTextKind);
    EXPECT_EQ(in.GetStatus(), c.wantStatus);
    if (c.wantLength >= 0) {
      EXPECT_EQ(static_cast<VString&>(*value).GetLength(), c.wantLength);
      EXPECT_FALSE(value->IsNull());
      Writing writing;
      EXPECT_EQ(writing.stream().PutValue(*value, true), kStreamOK);
      // Writing the empty text also leaves out the character set and terminator, or the twelve
      // bytes would not match.
      EXPECT_EQ(writing.Close(), c.image);
    }
  }
}

// A text longer than the room of the string its storage kind makes is
// stepped over, by the width of the set it was stored in: the string stays
// empty, the stream unfailed, and the value after it reads.
TEST(VStreamValuesGet, TextBeyondTheRoomIsSkippedAndTheNextValueReads) {
  // The longest text a fixed string takes here; 256 is the first length that is stepped over.
  constexpr int32_t kRoom = 255;
  struct Case {
    const char* name;
    VStringStorageKind storage;
    // The set the characters are stored in, which need not be that of the string the storage kind
    // makes.
    VStringCharset stored;
    int32_t length;
  };
  // The mixed cases show which width counts. A UTF-16 string given 256 Mac characters must step
  // over 257 bytes with the terminator; going by its own width would take 514 and swallow the next
  // value. In the reverse case 257 would stop halfway through the text.
  const Case kCases[] = {
      {"UTF-16 at the room", kUniFixedStorage, kUnicodeCharset, kRoom},
      {"UTF-16 one over", kUniFixedStorage, kUnicodeCharset, kRoom + 1},
      {"UTF-16 well over", kUniFixedStorage, kUnicodeCharset, 1000},
      {"UTF-16 string, Mac text one over", kUniFixedStorage, kMacCharset, kRoom + 1},
      {"Mac at the room", kMacFixedStorage, kMacCharset, kRoom},
      {"Mac one over", kMacFixedStorage, kMacCharset, kRoom + 1},
      {"Mac well over", kMacFixedStorage, kMacCharset, 1000},
      {"Mac string, UTF-16 text one over", kMacFixedStorage, kUnicodeCharset, kRoom + 1},
  };
  // A tagged long placed straight after the text, which reads properly only if the skip ended on
  // the exact byte.
  const Bytes kNextValue = {0x00, 0x00, 0x00, 0x03, 0x12, 0x34, 0x56, 0x78};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const bool wide = c.stored == kUnicodeCharset;
    Bytes characters;
    for (int32_t i = 0; i < c.length; ++i) {
      // The stream is big-endian, so the zero high byte of a UTF-16 letter comes first.
      if (wide) characters.push_back(0x00);
      characters.push_back(static_cast<uint8_t>('a' + i % 26));
    }
    // Adds one terminating 0 of the stored width: two bytes for UTF-16, one for Mac.
    characters.resize(characters.size() + (wide ? 2 : 1), 0x00);
    const auto length = static_cast<uint32_t>(c.length);
    // Two bytes are enough for the lengths used: 256 becomes 01 00 and 1000 becomes 03 E8.
    const Bytes image = Concat({{0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, static_cast<uint8_t>(c.storage)},
                                {0x00, 0x00, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)},
                                {0x00, 0x00, 0x00, static_cast<uint8_t>(c.stored)},
                                characters,
                                kNextValue});
    Reading reading(image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->GetKind(), kTextKind);
    auto& text = static_cast<VString&>(*value);
    EXPECT_EQ(text.GetStorageKind(), c.storage);
    EXPECT_FALSE(text.IsNull());
    if (c.length <= kRoom) {
      EXPECT_EQ(text.GetLength(), c.length);
      // The letters repeat every 26, so character 255 has index 254, and 254 % 26 is 20, the
      // letter u.
      EXPECT_EQ(text.GetCharAt(c.length), u'a' + (c.length - 1) % 26);
    } else {
      EXPECT_EQ(text.GetLength(), 0);
    }
    // A text with no room for it is not a failure. Only the empty string tells that the characters
    // were left out.
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(image.size() - kNextValue.size()));

    std::unique_ptr<VValue> next(in.GetValue());
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    // Not fatal, with a continue below, so that one bad case does not hide the results of those
    // after it.
    EXPECT_NE(next, nullptr);
    if (!next) continue;
    EXPECT_EQ(next->GetKind(), kLongKind);
    EXPECT_EQ(next->GetLong(), 0x12345678);
  }
}

TEST(VStreamValuesGet, TextOfAnUnknownStorageKindAnswersNull) {
  for (uint8_t storage : {0x00, 0x07, 0xFF}) {
    SCOPED_TRACE(storage);
    Reading reading({0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, storage, 0x00, 0x00, 0x00, 0x00});
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value, nullptr);
    // The kind and the storage kind are consumed, four bytes each. The length after them is left
    // unread.
    EXPECT_EQ(in.GetPosition(), 8);
    // As with an unknown kind, the null pointer is the only sign; the status stays good.
    EXPECT_EQ(in.GetStatus(), kStreamOK);
  }
}

// --- PutValue ---------------------------------------------------------------

TEST(VStreamValuesPut, NullValueWritesItsKindOnlyWithTheKind) {
  for (bool withKind : {true, false}) {
    SCOPED_TRACE(withKind);
    Writing writing;
    VNull value;
    EXPECT_EQ(writing.stream().PutValue(value, withKind), kStreamOK);
    // Without its kind a null leaves no trace in the stream, so the reader has to know by other
    // means that one was written.
    EXPECT_EQ(writing.Close(), withKind ? kNullImage : Bytes{});
  }
}

// A kind without a stream form writes nothing, not even its kind: the writer
// must hear of it rather than leave a record that reads as garbage.
TEST(VStreamValuesPut, ValueWithoutAStreamFormAnswersItsOwnCode) {
  for (bool withKind : {true, false}) {
    SCOPED_TRACE(withKind);
    Writing writing;
    VStream& out = writing.stream();
    // Gives the stream earlier content, so that stray bytes or a rollback that went too far would
    // show in the length and the image.
    out.PutLong(0x11223344);
    FormlessValue value;
    // The code comes back as the answer only. The status stays good, so a caller that checks just
    // the status would miss it.
    EXPECT_EQ(out.PutValue(value, withKind), -2);
    // PutValue passes the wish for a kind on as the tag: kValueStreamTag with it, 0 without.
    EXPECT_EQ(value.lastTag, withKind ? kValueStreamTag : 0);
    EXPECT_EQ(out.GetStatus(), kStreamOK);
    EXPECT_EQ(out.GetLength(), 4);
    EXPECT_EQ(writing.Close(), (Bytes{0x11, 0x22, 0x33, 0x44}));
  }
}

TEST(VStreamValuesPut, ProceedsOnlyOnAGoodStream) {
  // The -1 is there because a negative status must stop the write too, not just the stream's named
  // failures.
  const int32_t kStatuses[] = {kStreamEndOfData, kStreamCannotGrow, -1};
  for (int32_t status : kStatuses) {
    SCOPED_TRACE(status);
    Writing writing;
    VStream& out = writing.stream();
    out.SetStatus(status);
    FormlessValue value;
    EXPECT_EQ(out.PutValue(value, true), status);
    // The value was not asked at all; the answer is the status the stream already had.
    EXPECT_EQ(value.writes, 0);
    EXPECT_EQ(out.GetStatus(), status);
    EXPECT_EQ(out.GetLength(), 0);
  }
}

// The value wrote and the stream refused: its failure is the answer.
TEST(VStreamValuesPut, AnswersAFailureOfTheStream) {
  // A reading stream refuses writes, which makes it a simple way to get a failure from the stream
  // itself.
  Reading reading(kNullImage);
  VNull value;
  // The null needs its kind written here. Without the kind it would write nothing and could not
  // meet the refusal.
  EXPECT_EQ(reading.stream().PutValue(value, true), kStreamNotSupported);
  EXPECT_EQ(reading.stream().GetStatus(), kStreamNotSupported);
}

// --- Extraction ---------------------------------------------------------------

TEST(VStreamValuesExtraction, StoresTheAnswerUnlessTheStreamFailed) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t presetStatus;
    // kUnchanged keeps the old pointer, kNull replaces it with a null pointer, and kNullValue
    // stores a new value object of the null kind.
    enum { kUnchanged, kNull, kNullValue } want;
  };
  // A kind that makes nothing still overwrites the target, because the stream did not fail. When
  // the kind itself cannot be read, the target is left alone.
  const Case kCases[] = {
      {"null kind", kNullImage, kStreamOK, Case::kNullValue},
      {"a kind that makes nothing", {0x00, 0x00, 0x00, 0x04}, kStreamOK, Case::kNull},
      {"kind cut short", {0x00, 0x00}, kStreamOK, Case::kUnchanged},
      {"failed before", kNullImage, kStreamEndOfData, Case::kUnchanged},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    if (c.presetStatus != kStreamOK) in.SetStatus(c.presetStatus);
    // A recognisable address that lets an untouched target be told from one that was set to null.
    VNull sentinel;
    VValue* target = &sentinel;
    in >> target;
    // The sentinel lives on the stack and must not be deleted, so only another pointer is owned.
    // Taking it before the switch frees the value even when the fatal check returns early.
    std::unique_ptr<VValue> owned(target == &sentinel ? nullptr : target);
    switch (c.want) {
      case Case::kUnchanged: EXPECT_EQ(target, &sentinel); break;
      case Case::kNull: EXPECT_EQ(target, nullptr); break;
      case Case::kNullValue:
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->GetKind(), kNullKind);
        break;
    }
  }
}

}  // namespace

}  // namespace vstream_values_test
