/*
 * Checks that the root's handle and buffer transfers carry bytes and statuses through unchanged.
 * Sample supplies ReadFrom and WriteTo with a known 14-byte form, and the tests run it through
 * SaveToHandle, LoadFromHandle and LoadFromBuffer, then compare bytes, values and locks. The
 * failure tests make opening, reading or writing go wrong and expect that status back, with the
 * handle unlocked after a failed transfer.
 */
#include "foundation/memory/VStreamable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/HandleTestSupportPrivate.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "platform/win32/GlobalMemory.h"

namespace vstreamable_io_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A short, a long and a real, big-endian when asked to be.
class Sample : public VStreamable {
 public:
  explicit Sample(bool bigEndian) : bigEndian_(bigEndian) {}

  int32_t ReadFrom(VStream& stream, int32_t tag) override {
    // The pair is the reverse of WriteTo's: here the outside bytes are big-endian and the values
    // native. It is set before the first get so that it covers all three fields.
    if (bigEndian_) stream.SetByteOrders(kByteOrderBig, kByteOrderNative);
    lastTag = tag;
    shortValue = stream.GetShort();
    longValue = stream.GetLong();
    real = stream.GetReal();
    return stream.GetStatus();
  }

  int32_t WriteTo(VStream& stream, int32_t tag) override {
    if (bigEndian_) stream.SetByteOrders(kByteOrderNative, kByteOrderBig);
    lastTag = tag;
    stream << shortValue << longValue << real;
    return stream.GetStatus();
  }

  int16_t shortValue = 0;
  int32_t longValue = 0;
  double real = 0;
  // No test passes -1 as a tag, so it marks an object whose ReadFrom and WriteTo never ran.
  int32_t lastTag = -1;

 private:
  bool bigEndian_;
};

// Reads a long and claims success whatever happened.
class Careless : public VStreamable {
 public:
  int32_t ReadFrom(VStream& stream, int32_t) override {
    // The value is dropped and the status left unasked, so only CloseReading can report a failure.
    stream.GetLong();
    return kStreamOK;
  }
};

// 7 as a short, 123456 (0x0001E240) as a long and 1.0 as a double starting 3F F0: 2 + 4 + 8 = 14
// bytes, with no padding between them.
const Bytes kBigEndianImage = {0x00, 0x07, 0x00, 0x01, 0xE2, 0x40,
                               0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
// The same values with the bytes of each field reversed. Sample sets no byte orders for this form,
// so it rests on the stream's default.
const Bytes kLittleEndianImage = {0x07, 0x00, 0x40, 0xE2, 0x01, 0x00,
                                  0, 0, 0, 0, 0, 0, 0xF0, 0x3F};

class VStreamableIOTest : public HandleTest {
 protected:
  static Sample Filled(bool bigEndian) {
    Sample sample(bigEndian);
    sample.shortValue = 7;
    sample.longValue = 123456;
    sample.real = 1.0;
    return sample;
  }
};

TEST_F(VStreamableIOTest, RoundTripInEitherByteOrder) {
  struct Case {
    const char* name;
    bool bigEndian;
    const Bytes& image;
  };
  const Case kCases[] = {{"big-endian", true, kBigEndianImage},
                         {"little-endian", false, kLittleEndianImage}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sample saved = Filled(c.bigEndian);
    VMemoryHandle handle = 0;
    EXPECT_EQ(saved.SaveToHandle(&handle, 5), kStreamOK);
    ASSERT_NE(handle, 0u);  // made and handed back
    Keep(handle);
    EXPECT_EQ(saved.lastTag, 5);
    EXPECT_FALSE(gMemoryManager->IsLocked(handle));
    EXPECT_EQ(Contents(handle), c.image);

    Sample fromHandle(c.bigEndian);
    EXPECT_EQ(fromHandle.LoadFromHandle(handle, 6), kStreamOK);
    EXPECT_FALSE(gMemoryManager->IsLocked(handle));
    EXPECT_EQ(fromHandle.lastTag, 6);
    EXPECT_EQ(fromHandle.shortValue, 7);
    EXPECT_EQ(fromHandle.longValue, 123456);
    EXPECT_EQ(fromHandle.real, 1.0);

    Sample fromBuffer(c.bigEndian);
    EXPECT_EQ(fromBuffer.LoadFromBuffer(c.image.data(), 14, 0), kStreamOK);
    EXPECT_EQ(fromBuffer.shortValue, 7);
    EXPECT_EQ(fromBuffer.longValue, 123456);
    EXPECT_EQ(fromBuffer.real, 1.0);
  }
}

TEST_F(VStreamableIOTest, SavingIntoABiggerHandleCutsIt) {
  VMemoryHandle handle = HandleWith(Bytes(100, 0xEE));
  const VMemoryHandle before = handle;
  // Sample fills 14 of the 100 bytes; CloseWriting(true) drops the other 86 while the handle's
  // value stays the same.
  EXPECT_EQ(Filled(true).SaveToHandle(&handle, 0), kStreamOK);
  EXPECT_EQ(handle, before);
  EXPECT_EQ(Contents(handle), kBigEndianImage);
}

TEST_F(VStreamableIOTest, LoadingFromNoHandleMakesNone) {
  // The attempt count also catches a block made and freed again, which the live count alone would
  // miss.
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  const size_t blocks = w32::hooks::LiveBlockCount();
  Sample sample(false);
  EXPECT_EQ(sample.LoadFromHandle(0, 0), kStreamCannotLock);
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
  EXPECT_EQ(sample.lastTag, -1);  // never read
}

TEST_F(VStreamableIOTest, OpeningFailureIsTheAnswer) {
  Sample sample(false);
  const VMemoryHandle empty = Keep(gMemoryManager->NewEmptyHandle());
  EXPECT_EQ(sample.LoadFromHandle(empty, 0), kStreamCannotLock);

  // A handle that is already locked is refused at opening, before WriteTo runs, so its three bytes
  // survive.
  VMemoryHandle locked = HandleWith({1, 2, 3});
  gMemoryManager->LockHandle(locked);
  EXPECT_EQ(sample.SaveToHandle(&locked, 0), kStreamLockedElsewhere);
  gMemoryManager->UnlockHandle(locked);
  EXPECT_EQ(Contents(locked), (Bytes{1, 2, 3}));
  EXPECT_EQ(sample.lastTag, -1);
}

TEST_F(VStreamableIOTest, ShortDataAnswersEndOfData) {
  // Ten bytes hold the short and the long (6) but only 4 of the real's 8, so the third get runs
  // out.
  const Bytes kShort(kBigEndianImage.begin(), kBigEndianImage.begin() + 10);
  VMemoryHandle handle = HandleWith(kShort);
  Sample sample(true);
  EXPECT_EQ(sample.LoadFromHandle(handle, 0), kStreamEndOfData);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  EXPECT_EQ(sample.LoadFromBuffer(kShort.data(), 10, 0), kStreamEndOfData);

  // The close tells what the object kept quiet about.
  Careless careless;
  // Two bytes cannot fill a long; ReadFrom still answers kStreamOK, so Combine passes on the
  // close's status.
  EXPECT_EQ(careless.LoadFromHandle(HandleWith({1, 2}), 0), kStreamEndOfData);
}

TEST_F(VStreamableIOTest, WriterFailuresAreTheAnswer) {
  // The root has no stream form: the handle is made, and cut to nothing.
  VStreamable plain;
  VMemoryHandle handle = 0;
  EXPECT_EQ(plain.SaveToHandle(&handle, 0), -2);
  ASSERT_NE(handle, 0u);
  Keep(handle);
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 0u);

  VMemoryHandle full = HandleWith({1, 2, 3});
  // Three bytes cannot take Sample's 14, so the handle has to grow while allocations fail.
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(Filled(false).SaveToHandle(&full, 0), kStreamCannotGrow);
  w32::hooks::FailAllocations(0);
  EXPECT_FALSE(gMemoryManager->IsLocked(full));
}

}  // namespace

}  // namespace vstreamable_io_test
