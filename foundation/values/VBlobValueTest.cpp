/*
 * Tests the blob through its public calls: copying, cloning, the empty forms, failed allocation,
 * release of the handle, and the operations it declines, such as comparison and streaming.
 * Contents are mostly read through BytesOf, which pairs its Lock with an Unlock and so can be used
 * repeatedly on one blob. The allocation hooks are shared by all the tests, so the fixture resets
 * them after each one.
 */
#include "foundation/values/VBlobValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/ValueTestSupportPrivate.h"
#include "platform/win32/GlobalMemory.h"

namespace vblob_value_test {

namespace {

using valuetest::Bytes;
using valuetest::Reader;
using valuetest::Writer;

const uint8_t kTenBytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The blob's bytes, locked and unlocked again; empty when Lock answers null.
Bytes BytesOf(VBlobValue& blob) {
  // A null answer returns without an Unlock, as there is nothing to copy or release.
  const auto* bytes = static_cast<const uint8_t*>(blob.Lock());
  if (bytes == nullptr) return {};
  Bytes copy(bytes, bytes + blob.GetLength());
  blob.Unlock();
  return copy;
}

class VBlobValueTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early, so simulated memory failures never reach the
  // next test.
  void TearDown() override { w32::hooks::FailAllocations(0); }
};

TEST_F(VBlobValueTest, KeepsItsOwnCopyOfTheBytes) {
  uint8_t source[10];
  std::memcpy(source, kTenBytes, sizeof source);
  VBlobValue blob(source, 10);
  // Had the blob kept the pointer instead of copying, its first byte would now read 99.
  source[0] = 99;
  EXPECT_EQ(blob.GetLength(), 10);
  EXPECT_EQ(BytesOf(blob), Bytes(kTenBytes, kTenBytes + 10));
  EXPECT_FALSE(blob.IsNull());
}

TEST_F(VBlobValueTest, CloneIsAnIndependentCopy) {
  // Held by pointer so that the original can be destroyed before the clone.
  auto original = std::make_unique<VBlobValue>(kTenBytes, 10);
  std::unique_ptr<VValue> clone(original->Clone());
  auto* copy = dynamic_cast<VBlobValue*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLength(), 10);

  // Both blobs are locked at the same time, so different addresses prove separate blocks; the 42
  // written to one must then not show in the other.
  void* originalBytes = original->Lock();
  void* copyBytes = copy->Lock();
  EXPECT_NE(originalBytes, copyBytes);
  static_cast<uint8_t*>(originalBytes)[0] = 42;
  original->Unlock();
  copy->Unlock();
  EXPECT_EQ(BytesOf(*copy), Bytes(kTenBytes, kTenBytes + 10));

  // The copy outlives the original.
  original.reset();
  EXPECT_EQ(BytesOf(*copy), Bytes(kTenBytes, kTenBytes + 10));
}

TEST_F(VBlobValueTest, EmptyBlobsCloneToEmptyBlobs) {
  struct Case {
    const char* name;
    std::unique_ptr<VBlobValue> blob;
  };
  // Four ways to a length of 0; all must look alike from outside, although the first has no handle
  // and the others have an empty one.
  Case cases[] = {
      {"no handle", std::make_unique<VBlobValue>()},
      // A handle of no bytes locks to null; its clone must not copy from it.
      {"empty handle", std::make_unique<VBlobValue>(kTenBytes, 0)},
      {"no bytes", std::make_unique<VBlobValue>(nullptr, 10)},
      {"negative length", std::make_unique<VBlobValue>(kTenBytes, -4)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.blob->GetLength(), 0);
    EXPECT_EQ(c.blob->Lock(), nullptr);
    // Unlock has to be harmless even after a Lock that gave null.
    c.blob->Unlock();
    std::unique_ptr<VValue> clone(c.blob->Clone());
    auto* copy = dynamic_cast<VBlobValue*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLength(), 0);
    EXPECT_EQ(copy->Lock(), nullptr);
  }
}

TEST_F(VBlobValueTest, NoHandleMeansLengthZero) {
  // Handle allocations fail from here until the call with 0, so this blob asks for 10 bytes and
  // must report 0.
  w32::hooks::FailAllocations(1, -1);
  VBlobValue blob(kTenBytes, 10);
  EXPECT_EQ(blob.GetLength(), 0);
  EXPECT_EQ(blob.Lock(), nullptr);
  blob.Unlock();

  // A clone made while memory runs out is empty in the same way.
  w32::hooks::FailAllocations(0);
  // Made while allocation works again, so that only its clone meets the failure.
  VBlobValue full(kTenBytes, 10);
  w32::hooks::FailAllocations(1, -1);
  std::unique_ptr<VValue> clone(full.Clone());
  auto* copy = dynamic_cast<VBlobValue*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLength(), 0);
  EXPECT_EQ(copy->Lock(), nullptr);
  w32::hooks::FailAllocations(0);
  // The failed clone must leave the source unlocked and its ten bytes intact.
  EXPECT_EQ(BytesOf(full), Bytes(kTenBytes, kTenBytes + 10));
}

TEST_F(VBlobValueTest, DeletingGivesTheHandleBackEvenWhileLocked) {
  // Counted relative to this point, because other blocks may already be live.
  const size_t before = w32::hooks::LiveBlockCount();
  auto blob = std::make_unique<VBlobValue>(kTenBytes, 10);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before + 1);
  // Deliberately left without an Unlock: the destructor has to release a block that is still
  // locked.
  ASSERT_NE(blob->Lock(), nullptr);
  blob.reset();
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before);
}

TEST_F(VBlobValueTest, ComparesWithNothing) {
  VBlobValue blob(kTenBytes, 10);
  VBlobValue same(kTenBytes, 10);
  // The number equals the blob's length, so a comparison that fell back on the length would be
  // noticed.
  VLong number(10);
  EXPECT_EQ(blob.Compare(same, true), kNotComparable);
  EXPECT_EQ(blob.Compare(blob, false), kNotComparable);
  EXPECT_EQ(blob.Compare(number, false), kNotComparable);
  EXPECT_EQ(blob.GetKind(), kBlobKind);
  EXPECT_FALSE(blob.IsData());
  // It has no number and takes none.
  blob.SetLong(5);
  EXPECT_EQ(blob.GetLong(), 0);
  EXPECT_EQ(blob.GetLength(), 10);
}

TEST_F(VBlobValueTest, FlatFormIsEmpty) {
  VBlobValue blob(kTenBytes, 10);
  // The 0xEE filler shows any byte written, and getting the same pointer back means that the flat
  // form took up no room.
  uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(blob.GetFlatSize(), 0);
  EXPECT_EQ(blob.WriteToBuffer(buffer), buffer);
  EXPECT_EQ(Bytes(buffer, buffer + 4), Bytes(4, 0xEE));
  EXPECT_EQ(blob.ReadFromBuffer(buffer), buffer);
  EXPECT_EQ(BytesOf(blob), Bytes(kTenBytes, kTenBytes + 10));
}

TEST_F(VBlobValueTest, HasNoStreamForm) {
  VBlobValue blob(kTenBytes, 10);
  Writer writer;
  // Four bytes go in first; the final check for exactly these shows that the refused writes added
  // nothing, not even a kind tag.
  writer.stream().PutLong(0x0A0B0C0D);
  EXPECT_EQ(blob.WriteTo(writer.stream(), kValueStreamTag), -2);
  EXPECT_EQ(writer.stream().PutValue(blob, true), -2);
  // The refusal comes only as the return value of -2; the stream itself stays usable.
  EXPECT_EQ(writer.stream().GetStatus(), kStreamOK);
  EXPECT_EQ(writer.Close(), (Bytes{0x0A, 0x0B, 0x0C, 0x0D}));

  // The input holds 9, the blob's own kind number, and the position must stay 0: the read is
  // refused before any byte is consumed.
  Reader reader(Bytes{0x00, 0x00, 0x00, 0x09});
  EXPECT_EQ(blob.ReadFrom(reader.stream(), 0), -2);
  EXPECT_EQ(reader.stream().GetPosition(), 0);
}

}  // namespace

}  // namespace vblob_value_test
