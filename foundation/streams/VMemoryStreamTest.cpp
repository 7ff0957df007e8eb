/*
 * Checks a read-only stream over a caller's block: refused writes, short reads at the end, closing
 * in each state and stopping by a watcher. The tests need no memory manager, only a small constant
 * array or a null block. Several of them set the status by hand after opening, because opening
 * resets it.
 */
#include "foundation/streams/VMemoryStream.h"

#include <gtest/gtest.h>

#include <functional>

namespace vmemory_stream_test {

namespace {

const uint8_t kData[] = {1, 2, 3, 4, 5};

class StopAtOnce : public VStreamWatcher {
 public:
  bool ShouldAbort(int32_t) override { return true; }
};

TEST(VMemoryStreamTest, EveryWriteIsRefusedAndTheStatusStays) {
  struct Case {
    const char* name;
    std::function<int32_t(VMemoryStream&)> operation;
  };
  const Case kCases[] = {
      {"OpenForWriting", [](VMemoryStream& s) { return s.OpenForWriting(); }},
      {"WriteData", [](VMemoryStream& s) { return s.WriteData("a", 1); }},
      {"SetLength", [](VMemoryStream& s) { return s.SetLength(2); }},
      {"CloseWriting", [](VMemoryStream& s) { return s.CloseWriting(true); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both a good stream and one at its end are tried, since a refusal must replace neither
    // status.
    for (int32_t status : {int32_t{kStreamOK}, int32_t{kStreamEndOfData}}) {
      VMemoryStream stream(kData, 5);
      stream.OpenForReading();
      stream.SetStatus(status);
      EXPECT_EQ(c.operation(stream), kStreamNotSupported);
      EXPECT_EQ(stream.GetStatus(), status);
      EXPECT_EQ(stream.GetLength(), 5);
    }
  }
}

// WriteData alone only answers the refusal, but PutLong stores that answer as the status, so the
// following GetLong is stopped and gives 0.
TEST(VMemoryStreamTest, TypedWritesStopTheStream) {
  VMemoryStream stream(kData, 5);
  stream.OpenForReading();
  EXPECT_EQ(stream.PutLong(1), kStreamNotSupported);
  EXPECT_EQ(stream.GetLong(), 0);
}

TEST(VMemoryStreamTest, ReadsTheCallersBlock) {
  VMemoryStream stream(kData, 5);
  EXPECT_EQ(stream.GetByte(), 0);  // not open yet
  EXPECT_EQ(stream.GetPosition(), -1);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  EXPECT_EQ(stream.OpenForReading(), kStreamAlreadyOpen);
  uint8_t buffer[8] = {};
  int32_t length = 2;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamOK);
  EXPECT_EQ(buffer[1], 2);
  // Two of five bytes are taken, so 3 of the 8 requested arrive, together with the end-of-data
  // status.
  length = 8;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamEndOfData);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(buffer[2], 5);
  // The stored end of data refuses this read before any copying, and the count is still set to 0.
  length = 1;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamEndOfData);
  EXPECT_EQ(length, 0);
}

// Closing an open stream always closes it, so that it can be opened again;
// it answers 0, or the status a stopped stream stopped with.
TEST(VMemoryStreamTest, CloseReadingClosesAnOpenStreamWhateverItsStatus) {
  struct Case {
    const char* name;
    const void* data;
    bool open;
    int32_t status;
    int32_t answer;
    int32_t statusAfter;
  };
  const Case kCases[] = {
      {"open", kData, true, kStreamOK, kStreamOK, kStreamNotOpen},
      {"after end of data", kData, true, kStreamEndOfData, kStreamOK, kStreamNotOpen},
      {"stopped", kData, true, kStreamAborted, kStreamAborted, kStreamNotOpen},
      {"not open", kData, false, kStreamNotOpen, kStreamNotOpen, kStreamNotOpen},
      {"no block", nullptr, true, kStreamOK, kStreamOK, kStreamNotOpen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VMemoryStream stream(c.data, 5);
    if (c.open) stream.OpenForReading();
    // This has to follow the opening, which would set the status back to 0.
    stream.SetStatus(c.status);
    EXPECT_EQ(stream.CloseReading(), c.answer);
    EXPECT_EQ(stream.GetStatus(), c.statusAfter);
    // Reopening works after each kind of close and starts at position 0 with a clear status.
    EXPECT_EQ(stream.OpenForReading(), kStreamOK);
    EXPECT_EQ(stream.GetPosition(), 0);
  }
}

TEST(VMemoryStreamTest, WithoutABlockThereIsNothingToRead) {
  // The length of 100 is ignored because the block is null; the constructor stores 0.
  VMemoryStream stream(nullptr, 100);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  EXPECT_EQ(stream.GetLength(), 0);
  EXPECT_EQ(stream.GetByte(), 0);
  EXPECT_EQ(stream.GetStatus(), kStreamEndOfData);
}

TEST(VMemoryStreamTest, AbortKeepsTheStreamStopped) {
  VMemoryStream stream(kData, 5);
  StopAtOnce watcher;
  stream.OpenForReading();
  // The watcher is asked before the read, so GetShort gives 0 without consuming anything.
  stream.SetWatcher(&watcher);
  EXPECT_EQ(stream.GetShort(), 0);
  EXPECT_EQ(stream.GetStatus(), kStreamAborted);
  // A new position clears only the end of data. An abort lies above 200 and lasts until the stream
  // is closed and opened again.
  EXPECT_EQ(stream.SetPosition(0), kStreamAborted);
  EXPECT_EQ(stream.GetPosition(), -1);
}

}  // namespace

}  // namespace vmemory_stream_test
