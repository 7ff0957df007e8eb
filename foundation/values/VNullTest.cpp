/*
 * Checks that nothing turns the null value into anything else, and that its stream form is the
 * kind alone. WriteNull does the stream work for the table of write cases: it writes one null
 * value into a memory handle, then gives back the bytes, WriteTo's answer and the stream's status
 * for comparison with a row. NumberValue is the non-null partner in the assignment and comparison
 * tests.
 */
#include "foundation/values/VNull.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"

namespace vnull_test {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kOtherTag = 0x4E4F4E45;  // 'NONE'

// A 32-bit number that is not null, to compare the null value with.
class NumberValue : public VSingleValue {
 public:
  VValue* Clone() override { return new NumberValue(); }
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kLongKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return 0; }
  // Not zero, so an assignment that took hold would show up where the null value's GetLong is
  // expected to be 0.
  int32_t GetLong(int32_t) override { return 5; }
};

// Writes through a big-endian handle stream; status after the write.
struct Writing {
  Bytes bytes;
  int32_t answer;
  int32_t status;
};

// A presetStatus other than kStreamOK puts the stream into a failed state before the value is
// written.
Writing WriteNull(int32_t tag, int32_t presetStatus = kStreamOK) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  stream.OpenForWriting();
  stream.SetByteOrders(2, 1);
  stream.SetStatus(presetStatus);
  VNull value;
  Writing result;
  result.answer = value.WriteTo(stream, tag);
  // Taken before the status is set back below, or a preset failure would be lost.
  result.status = stream.GetStatus();
  result.bytes.resize(stream.GetLength());
  // Lets the read-back start from a good status even when the case began with a failed stream.
  stream.SetStatus(kStreamOK);
  stream.SetPosition(0);
  int32_t length = static_cast<int32_t>(result.bytes.size());
  if (length > 0) stream.ReadData(result.bytes.data(), &length);
  stream.CloseWriting(true);
  // The stream was given the handle's address, so the handle goes only after the stream is closed.
  gMemoryManager->DisposeHandle(handle);
  return result;
}

TEST(VNull, IsNullFromTheStartAndStaysNull) {
  VNull value;
  EXPECT_TRUE(value.IsNull());
  value.SetNull(false);
  EXPECT_TRUE(value.IsNull());
  value.Clear();
  EXPECT_TRUE(value.IsNull());
  NumberValue number;
  // Both assignment paths are tried, since a scalar kind would take the 5 and drop its null flag
  // on either.
  value.AssignFrom(number);
  value.AssignFromValue(number);
  EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(value.GetKind(), kNullKind);
  EXPECT_FALSE(value.IsData());
  EXPECT_EQ(value.GetLong(), 0);
  EXPECT_EQ(value.GetFlatSize(), 0);
}

TEST(VNull, ComparesWithNothing) {
  VNull value;
  VNull other;
  NumberValue number;
  for (bool exact : {false, true}) {
    SCOPED_TRACE(exact);
    EXPECT_EQ(value.Compare(other, exact), kNotComparable);
    // Even the same object on both sides does not count as equal.
    EXPECT_EQ(value.Compare(value, exact), kNotComparable);
    EXPECT_EQ(value.Compare(number, exact), kNotComparable);
  }
}

TEST(VNull, CloneIsANewNullValue) {
  VNull value;
  std::unique_ptr<VValue> clone(value.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone.get(), &value);
  EXPECT_EQ(clone->GetKind(), kNullKind);
  EXPECT_TRUE(clone->IsNull());
  EXPECT_TRUE(clone->IsOnHeap());
}

TEST(VNull, WritesOnlyItsKindAndOnlyUnderTheValueTag) {
  struct Case {
    const char* name;
    int32_t tag;
    int32_t presetStatus;
    Bytes want;
    int32_t wantAnswer;
  };
  // Kind 0 goes out as one 32-bit number, hence four zero bytes.
  const Case kCases[] = {
      {"tag VVAL", kValueStreamTag, kStreamOK, {0x00, 0x00, 0x00, 0x00}, kStreamOK},
      {"tag 0", 0, kStreamOK, {}, kStreamOK},
      {"another tag", kOtherTag, kStreamOK, {}, kStreamOK},
      {"failed stream", kValueStreamTag, kStreamEndOfData, {}, kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Writing written = WriteNull(c.tag, c.presetStatus);
    EXPECT_EQ(written.bytes, c.want);
    EXPECT_EQ(written.answer, c.wantAnswer);
    EXPECT_EQ(written.status, c.wantAnswer);
  }
}

// A memory stream cannot be written: the null value answers the stream's 205.
TEST(VNull, WriteToAnswersTheStreamStatus) {
  const uint8_t kByte = 0;
  VMemoryStream stream(&kByte, 1);
  stream.OpenForReading();
  VNull value;
  EXPECT_EQ(value.WriteTo(stream, kValueStreamTag), kStreamNotSupported);
}

TEST(VNull, ReadsNothing) {
  // The bytes are there to be taken, so any read would move the position off 0. The stream is not
  // rewound between the two tags.
  const uint8_t kImage[] = {0x00, 0x00, 0x00, 0x03};
  VMemoryStream stream(kImage, sizeof kImage);
  stream.OpenForReading();
  VNull value;
  for (int32_t tag : {0, kValueStreamTag}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(value.ReadFrom(stream, tag), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_TRUE(value.IsNull());
  }
}

}  // namespace

}  // namespace vnull_test
