/*
 * Exercises a stream that reads and writes a handle of the global memory manager, and checks how
 * the handle's size, lock and bytes follow each step. A typical test opens the stream, transfers a
 * few bytes, closes it, then compares the answers, the handle's size and its contents. Failing
 * allocations and moving blocks are forced through the w32 hooks, which act outside the stream, so
 * a test that makes allocations fail turns them on again before it goes on. Since the stream never
 * disposes of a handle, those its constructor makes are passed to Keep.
 */
#include "foundation/streams/VHandleStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/memory/HandleTestSupportPrivate.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VMemoryStream.h"
#include "platform/win32/GlobalMemory.h"

namespace vhandle_stream_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Stops the stream at the first transfer.
class StopAtOnce : public VStreamWatcher {
 public:
  // The answer ignores the byte count, so the first typed write ends as kStreamAborted before
  // WriteData is reached.
  bool ShouldAbort(int32_t) override { return true; }
};

class VHandleStreamTest : public HandleTest {};

TEST_F(VHandleStreamTest, EmptyHandleGrowsOnWritingAndIsCutOnClosing) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  ASSERT_NE(handle, 0u);  // made for the caller
  Keep(handle);
  // Reading needs a lock from the start, and a handle of size 0 gives none. This refusal is stored
  // as the status, unlike the answers for an open stream or a missing handle.
  EXPECT_EQ(stream.OpenForReading(), kStreamCannotLock);
  EXPECT_EQ(stream.GetStatus(), kStreamCannotLock);
  EXPECT_EQ(stream.GetPosition(), -1);

  // The failed opening left the stream closed, so it can be opened in the other mode; a successful
  // opening replaces the stored status.
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));  // nothing to lock yet
  const Bytes kData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(stream.PutBytes(kData.data(), 10), kStreamOK);
  // The write needs 10 bytes and nothing is allocated, so Grow takes the larger of 10 + 1024 and 0
  // + 0 / 2, which is 1034.
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 10u + 1024u);
  EXPECT_TRUE(gMemoryManager->IsLocked(handle));
  // The length is the end of the data, not the 1034 bytes allocated.
  EXPECT_EQ(stream.GetLength(), 10);
  EXPECT_EQ(stream.GetPosition(), 10);

  // The cut takes the handle from 1034 bytes back to writtenEnd_, 10. The lock has to be released
  // first, because a locked handle is not resized.
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  EXPECT_EQ(Contents(handle), kData);
}

// Closing with set size cuts to the end of what was written, so a saved
// object never carries the tail of what the handle held before.
TEST_F(VHandleStreamTest, ClosingCutsToWhatWasWrittenOnlyWithSetSize) {
  struct Case {
    bool setSize;
    size_t size;
  };
  // Ten bytes are written over a handle of 100: with set size the handle ends at 10, without it
  // the 90 old bytes stay behind the new ones.
  const Case kCases[] = {{true, 10}, {false, 100}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setSize ? "set size" : "keep size");
    VMemoryHandle handle = HandleWith(Bytes(100, 0xEE));
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
    // Opening for writing starts the length at the old size, and writing inside that size does not
    // change it.
    EXPECT_EQ(stream.GetLength(), 100);
    const Bytes kData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    stream.PutBytes(kData.data(), 10);
    EXPECT_EQ(stream.CloseWriting(c.setSize), kStreamOK);
    const Bytes contents = Contents(handle);
    ASSERT_EQ(contents.size(), c.size);
    EXPECT_TRUE(std::equal(kData.begin(), kData.end(), contents.begin()));
    // In the first case nothing follows the ten bytes, and all_of is true for an empty range; in
    // the second it checks 90 bytes.
    EXPECT_TRUE(std::all_of(contents.begin() + 10, contents.end(), [](uint8_t b) { return b == 0xEE; }));
  }
}

TEST_F(VHandleStreamTest, ReadsTheHandleAndKeepsOneLockWhileOpen) {
  VMemoryHandle handle = HandleWith({1, 2, 3, 4, 5});
  VHandleStream stream(&handle);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  EXPECT_TRUE(gMemoryManager->IsLocked(handle));
  EXPECT_EQ(stream.GetLength(), 5);
  uint8_t buffer[8] = {};
  int32_t length = 3;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamOK);
  EXPECT_EQ(length, 3);
  // Three of five bytes are gone, so a request for 8 copies min(8, 5 - 3) = 2 and reports the
  // short count together with kStreamEndOfData.
  length = 8;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamEndOfData);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);

  // The close answers the status it found and leaves the stream closed.
  EXPECT_EQ(stream.CloseReading(), kStreamEndOfData);
  // The status found at closing is only returned; the stored one becomes kStreamNotOpen.
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  EXPECT_EQ(stream.OpenForReading(), kStreamOK);  // again from the start
  EXPECT_EQ(stream.GetByte(), 1);
  stream.CloseReading();
}

// Each refusal returns before SetStatus is called, so the stream stays open and usable with status
// 0. The cases share one handle, so each must leave it unlocked and with its bytes.
TEST_F(VHandleStreamTest, OpeningAndClosingRefuseWithoutStoring) {
  VMemoryHandle handle = HandleWith({1, 2, 3});
  struct Case {
    const char* name;
    std::function<int32_t(VHandleStream&)> prepare;  // leaves status 0
    std::function<int32_t(VHandleStream&)> refused;
    int32_t answer;
  };
  const Case kCases[] = {
      {"read twice", [](VHandleStream& s) { return s.OpenForReading(); },
       [](VHandleStream& s) { return s.OpenForReading(); }, kStreamAlreadyOpen},
      {"open for writing while reading", [](VHandleStream& s) { return s.OpenForReading(); },
       [](VHandleStream& s) { return s.OpenForWriting(); }, kStreamAlreadyOpen},
      {"close writing while reading", [](VHandleStream& s) { return s.OpenForReading(); },
       [](VHandleStream& s) { return s.CloseWriting(true); }, kStreamNotWriting},
      {"WriteData while reading", [](VHandleStream& s) { return s.OpenForReading(); },
       [](VHandleStream& s) { return s.WriteData("a", 1); }, kStreamNotWriting},
      {"set length while reading", [](VHandleStream& s) { return s.OpenForReading(); },
       [](VHandleStream& s) { return s.SetLength(1); }, kStreamNotWriting},
      {"close reading while writing", [](VHandleStream& s) { return s.OpenForWriting(); },
       [](VHandleStream& s) { return s.CloseReading(); }, kStreamReadingWhileWriting},
      {"read while writing", [](VHandleStream& s) { return s.OpenForWriting(); },
       [](VHandleStream& s) {
         char c;
         int32_t n = 1;
         return s.ReadData(&c, &n);
       },
       kStreamReadingWhileWriting},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VHandleStream stream(&handle);
    ASSERT_EQ(c.prepare(stream), kStreamOK);
    EXPECT_EQ(c.refused(stream), c.answer);
    EXPECT_EQ(stream.GetStatus(), kStreamOK);
    // Both closes are called because the case may have opened either way: the one that does not
    // fit the mode changes nothing. Passing false matters, since nothing was written and a cut
    // would leave the shared handle with 0 bytes.
    stream.CloseReading();
    stream.CloseWriting(false);
    EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  }
}

// A writer must be able to resize the handle, which a lock held by someone else prevents, so
// opening is refused before anything changes.
TEST_F(VHandleStreamTest, WritingRefusesAHandleLockedElsewhere) {
  VMemoryHandle handle = HandleWith({1, 2, 3});
  VHandleStream stream(&handle);
  gMemoryManager->LockHandle(handle);
  EXPECT_EQ(stream.OpenForWriting(), kStreamLockedElsewhere);
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  // A reader never resizes, so it only adds its own lock to the one already there.
  EXPECT_EQ(stream.OpenForReading(), kStreamOK);  // readers share
  stream.CloseReading();
  // The stream has released exactly its own lock by now; the test's lock is the last one, and
  // without it the handle is free again.
  gMemoryManager->UnlockHandle(handle);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
}

TEST_F(VHandleStreamTest, NoHandleWhenNoneCanBeMade) {
  VMemoryHandle handle = 0;
  // The failure must be set up before the stream exists, because the constructor is what makes the
  // missing handle.
  w32::hooks::FailAllocations(1, -1);
  VHandleStream stream(&handle);
  w32::hooks::FailAllocations(0);
  EXPECT_EQ(handle, 0u);
  // The constructor kept 0 as its handle, so both openings refuse even though allocations work
  // again, and neither stores a status.
  EXPECT_EQ(stream.OpenForReading(), kStreamNoHandle);
  EXPECT_EQ(stream.OpenForWriting(), kStreamNoHandle);
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
}

// Positioning past the end is allowed on a handle and refused at once by a
// memory stream; neither takes a position before the data.
TEST_F(VHandleStreamTest, PositionsAgainstBothMemoryStreams) {
  const Bytes kData = {10, 20, 30, 40};
  struct Case {
    const char* name;
    std::function<std::unique_ptr<VStream>()> make;
    int32_t beyondAnswer;
  };
  const Case kCases[] = {
      {"handle",
       [&] {
         // This local variable ends with the lambda. That is fine because the constructor copies
         // the handle's value and does not keep the pointer.
         VMemoryHandle handle = HandleWith(kData);
         return std::unique_ptr<VStream>(new VHandleStream(&handle));
       },
       kStreamOK},
      {"memory",
       [&] { return std::unique_ptr<VStream>(new VMemoryStream(kData.data(), 4)); },
       kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VStream> stream = c.make();
    ASSERT_EQ(stream->OpenForReading(), kStreamOK);
    // Both streams store position 9 although there are 4 bytes; only the memory stream reports the
    // end of data already here.
    EXPECT_EQ(stream->SetPosition(9), c.beyondAnswer);
    uint8_t byte = 0;
    int32_t length = 1;
    // The handle stream finds 9 > 4 while reading; the memory stream refuses earlier, on its
    // stored status. Both answer no bytes.
    EXPECT_EQ(stream->ReadData(&byte, &length), kStreamEndOfData);
    EXPECT_EQ(length, 0);

    // A valid position clears the end-of-data status, or the next read would be refused.
    EXPECT_EQ(stream->SetPosition(0), kStreamOK);
    EXPECT_EQ(stream->GetByte(), 10);

    // GetByte left the position at 1 and a refused position does not move it. GetPosition still
    // answers, since only a status above 200 hides it.
    EXPECT_EQ(stream->SetPosition(-1), kStreamEndOfData);
    EXPECT_EQ(stream->GetPosition(), 1);
    // 1 - 2 gives -1, refused just like a direct SetPosition(-1).
    EXPECT_EQ(stream->Skip(-2), kStreamEndOfData);
    EXPECT_EQ(stream->GetPosition(), 1);
    // 1 + 2 gives 3, the last byte, and clears the end-of-data status left by the refusals.
    EXPECT_EQ(stream->Skip(2), kStreamOK);
    EXPECT_EQ(stream->GetByte(), 40);
    stream->CloseReading();
  }
}

TEST_F(VHandleStreamTest, GapBeforeAWriteIsZeroFilled) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  Keep(handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  stream.SetPosition(6);  // past the end of an empty handle
  // The write ends at 8, so the handle grows to 8 + 1024 bytes and offsets 0 to 5 are zeroed. Both
  // bytes of the value are equal, so byte order cannot affect the result.
  stream.PutShort(0x0101);
  // The data ends at 8 and the next write ends at 13, well inside 1032. No growth happens, so the
  // zeros at 8 to 11 must come from WriteData itself.
  stream.SetPosition(12);  // past the end again, inside the allocation
  stream.PutByte(2);
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_EQ(Contents(handle), (Bytes{0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 2}));
}

TEST_F(VHandleStreamTest, WritingInsideTheOldBytesKeepsThem) {
  VMemoryHandle handle = HandleWith({9, 9, 9, 9, 9, 9});
  VHandleStream stream(&handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  stream.SetPosition(2);
  stream.PutByte(1);
  // One byte written at 2 puts writtenEnd_ at 3: the two bytes before it survive and the three
  // after it are cut off.
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_EQ(Contents(handle), (Bytes{9, 9, 1}));
}

TEST_F(VHandleStreamTest, FailedGrowthKeepsTheEarlierBytesAndTheSize) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  Keep(handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  // This first write grows the handle to 4 + 1024 bytes, the size that must survive the failure
  // below.
  stream.PutLong(0x04030201);
  w32::hooks::FailAllocations(1, -1);
  const Bytes big(2000, 7);
  // The write would end at 2004, past 1028, so Grow asks for 2004 + 1024 and fails. It unlocks
  // before resizing and does not lock again after a failure.
  EXPECT_EQ(stream.PutBytes(big.data(), 2000), kStreamCannotGrow);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  // The stored failure refuses even a write that would fit the present allocation.
  EXPECT_EQ(stream.PutLong(5), kStreamCannotGrow);
  EXPECT_EQ(stream.GetPosition(), -1);
  w32::hooks::FailAllocations(0);

  EXPECT_EQ(stream.CloseWriting(true), kStreamCannotGrow);
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  const Bytes contents = Contents(handle);
  ASSERT_EQ(contents.size(), 4u + 1024u);  // not cut after a failure
  EXPECT_EQ(Bytes(contents.begin(), contents.begin() + 4), (Bytes{1, 2, 3, 4}));
}

TEST_F(VHandleStreamTest, ClosingAfterAnAbortReleasesTheLock) {
  VMemoryHandle handle = HandleWith(Bytes(100, 0xEE));
  VHandleStream stream(&handle);
  StopAtOnce watcher;
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  EXPECT_TRUE(gMemoryManager->IsLocked(handle));
  stream.SetWatcher(&watcher);
  EXPECT_EQ(stream.PutLong(1), kStreamAborted);
  // The status is above 200, so set size is ignored; a cut here would empty the handle, as
  // writtenEnd_ is still 0.
  EXPECT_EQ(stream.CloseWriting(true), kStreamAborted);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 100u);  // untouched
  // The resize succeeds only if the stream's lock is really gone.
  EXPECT_TRUE(gMemoryManager->SetHandleSize(handle, 10));
}

TEST_F(VHandleStreamTest, SetLengthResizesTheHandleUntilTheCut) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  Keep(handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  // Only the allocation grows: the length and the written end stay 0, so closing now would still
  // cut to 0.
  EXPECT_EQ(stream.SetLength(5000), kStreamOK);
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 5000u);
  const Bytes kData = {1, 2, 3, 4, 5, 6, 7, 8};
  stream.PutBytes(kData.data(), 8);
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 5000u);  // no growth needed
  EXPECT_EQ(stream.GetPosition(), 8);

  // Shrinking below what was written loses those bytes for good: the close
  // must not bring them back as undefined ones.
  EXPECT_EQ(stream.SetLength(3), kStreamOK);
  // The length and the written end both drop from 8 to 3, while the position stays at 8.
  EXPECT_EQ(stream.GetLength(), 3);
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_EQ(Contents(handle), (Bytes{1, 2, 3}));
}

TEST_F(VHandleStreamTest, SetLengthFailureStopsTheStream) {
  VMemoryHandle handle = HandleWith({1, 2, 3});
  VHandleStream stream(&handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  w32::hooks::FailAllocations(1, -1);
  // SetLength gives up its lock before resizing and stores the failure, so the write below is
  // refused and closing does not cut.
  EXPECT_EQ(stream.SetLength(100000), kStreamCannotGrow);
  w32::hooks::FailAllocations(0);
  EXPECT_EQ(stream.PutByte(1), kStreamCannotGrow);
  EXPECT_EQ(stream.CloseWriting(true), kStreamCannotGrow);
  EXPECT_FALSE(gMemoryManager->IsLocked(handle));
  EXPECT_EQ(Contents(handle), (Bytes{1, 2, 3}));
}

TEST_F(VHandleStreamTest, ManyWritesSurviveABlockThatMovesOnEveryResize) {
  // With a block that moves, a data pointer kept from before a resize would be stale; Grow must
  // lock the handle again to get the new address.
  w32::hooks::SetMoveOnEveryResize(true);
  VMemoryHandle handle = 0;
  VHandleStream out(&handle);
  Keep(handle);
  ASSERT_EQ(out.OpenForWriting(), kStreamOK);
  constexpr int32_t kCount = 3000;  // about a dozen growths
  for (int32_t i = 0; i < kCount; ++i) out.PutLong(i * 7919);
  ASSERT_EQ(out.CloseWriting(true), kStreamOK);
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), uint32_t{kCount} * 4);

  VHandleStream in(&handle);
  ASSERT_EQ(in.OpenForReading(), kStreamOK);
  for (int32_t i = 0; i < kCount; ++i) {
    if (in.GetLong() != i * 7919) {
      ADD_FAILURE() << "value " << i;
      break;
    }
  }
  EXPECT_EQ(in.CloseReading(), kStreamOK);
}

// Each resize may copy the whole block: a long run of small writes must
// resize the handle a few dozen times, not once per few kilobytes. Closing
// still leaves exactly what was written.
TEST_F(VHandleStreamTest, TwentyMegabytesOfSmallWritesResizeTheHandleAFewDozenTimes) {
  // Allocation sizes run 5120, 9216, 13824 and then grow by half each time, so 20971520 bytes take
  // 22 growths plus the cut at closing. With only the fixed 1024 bytes of room, each of the 5120
  // writes would resize.
  constexpr int32_t kTotal = 20 * 1024 * 1024;
  constexpr int32_t kPiece = 4096;
  constexpr uint64_t kMostResizes = 30;
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  Keep(handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  Bytes piece(kPiece);
  // Counting starts after the handle is made and opened, so only the growths and the final cut
  // fall under the limit.
  const uint64_t before = w32::hooks::AllocationAttempts();
  for (int32_t written = 0; written < kTotal; written += kPiece) {
    // Each piece carries its number modulo 256 in its first byte, which lets the last one be
    // recognised after all the moves.
    piece.front() = static_cast<uint8_t>(written / kPiece);
    ASSERT_EQ(stream.PutBytes(piece.data(), kPiece), kStreamOK);
    // Stops at once rather than copying megabytes thousands of times.
    ASSERT_LE(w32::hooks::AllocationAttempts() - before, kMostResizes)
        << "after " << written + kPiece << " bytes";
  }
  ASSERT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_LE(w32::hooks::AllocationAttempts() - before, kMostResizes);
  ASSERT_EQ(gMemoryManager->GetHandleSize(handle), uint32_t{kTotal});
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  // There are 5120 pieces, so the last is number 5119, stored as 255.
  EXPECT_EQ(bytes[kTotal - kPiece], static_cast<uint8_t>(kTotal / kPiece - 1));
  gMemoryManager->UnlockHandle(handle);
}

TEST_F(VHandleStreamTest, FindSearchesWhatWasWritten) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  Keep(handle);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  // The stream is open, but data_ is null until the first write, and the search answers 0 for
  // that.
  EXPECT_EQ(stream.FindByte(0), 0);  // nothing locked yet
  stream.PutBytes("abcabc", 6);
  stream.SetPosition(1);
  // Answers count from 1 at the start of the data, leaving 0 for not found: from position 1 the
  // next 'a' is at offset 3, answered as 4.
  EXPECT_EQ(stream.FindByte('a'), 4);
  EXPECT_EQ(stream.GetPosition(), 1);
  stream.CloseWriting(true);
  EXPECT_EQ(stream.FindByte('a'), 0);  // closed
}

}  // namespace

}  // namespace vhandle_stream_test
