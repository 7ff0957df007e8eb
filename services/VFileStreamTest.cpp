/*
 * Runs file streams against real files in a host folder mapped as drive M:, and checks the bytes
 * on disk, the returned statuses and the logged file calls. The log shows when data moved, which
 * tells buffered transfers from direct ones. Hooks inject read errors and a full disk. Streams and
 * items are locals of a test, so TearDown can check that no handle is left open.
 */
#include "services/VFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "services/FileItemTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"

namespace vfile_stream_test {

namespace {

namespace fs = std::filesystem;
using ByteList = std::vector<uint8_t>;
using w32::hooks::FileFunction;

// Byte i holds i modulo 256, so a value read back tells which offset it came from.
ByteList Counting(size_t count) {
  ByteList bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

/// The byte counts of the calls of the function since the log was cleared.
std::vector<uint32_t> Transfers(const char* function) {
  std::vector<uint32_t> counts;
  for (const w32::hooks::FileCall& call : w32::hooks::FileCalls())
    if (call.function == function) counts.push_back(call.bytes);
  return counts;
}

std::vector<uint32_t> Writes() { return Transfers("WriteFile"); }

class VFileStreamTest : public MappedFolderTest {
 protected:
  VFileStreamTest() : MappedFolderTest("SheetPackStream") {}

  // The injected failures are shared state and would reach the next test if they were not cleared
  // here.
  void TearDown() override {
    w32::hooks::FailFileCall(FileFunction::kReadFile, 0, 0);
    w32::hooks::SetDiskFullAfter(std::nullopt);
    MappedFolderTest::TearDown();
    EXPECT_EQ(w32::hooks::OpenFileCount(), 0u) << "a handle was left open";
  }
};

// Ten bytes are held from 0, then three replace those at 2 to 4. The position ends at 5, but the
// held extent stays 10, so closing makes a single write of 10 bytes.
TEST_F(VFileStreamTest, SmallWritesMeetInTheBuffer) {
  PutBytes("Out.bin", {});
  VFileItem item("M:\\Out.bin", 0, 0);
  VFileStream stream(item, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  // Clearing the log after the open leaves just the calls made by the transfers.
  w32::hooks::ClearFileCalls();
  const ByteList first = Counting(10);
  EXPECT_EQ(stream.WriteData(first.data(), 10), kStreamOK);
  EXPECT_EQ(stream.SetPosition(2), kStreamOK);
  const uint8_t patch[] = {0xAA, 0xBB, 0xCC};
  EXPECT_EQ(stream.WriteData(patch, 3), kStreamOK);
  EXPECT_EQ(stream.GetPosition(), 5);
  EXPECT_EQ(stream.GetLength(), 10);
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_EQ(Bytes("Out.bin"), (ByteList{0, 1, 0xAA, 0xBB, 0xCC, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Writes(), std::vector<uint32_t>{10});
  EXPECT_EQ(item.GetState(), VFileSystemItem::kExists) << "the stream closed what it opened";
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
}

TEST_F(VFileStreamTest, LargeWritesAndFarPositionsGoStraightToTheFile) {
  PutBytes("Big.bin", {});
  VFileItem item("M:\\Big.bin", 0, 0);
  VFileStream stream(item, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  w32::hooks::ClearFileCalls();
  const ByteList head = Counting(10);
  const ByteList body(70000, 0x5A);
  EXPECT_EQ(stream.WriteData(head.data(), 10), kStreamOK);
  EXPECT_EQ(stream.WriteData(body.data(), 70000), kStreamOK);
  // The held 10 bytes must reach the file before the 70000, which are too many for the default
  // buffer of 65536 and are written from the caller's memory.
  EXPECT_EQ(Writes(), (std::vector<uint32_t>{10, 70000}));
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  ByteList expected = head;
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(Bytes("Big.bin"), expected);

  PutBytes("Far.bin", Counting(100));
  VFileItem far("M:\\Far.bin", 0, 0);
  VFileStream extender(far, false);
  ASSERT_EQ(extender.OpenForWriting(), kStreamOK);
  EXPECT_EQ(extender.GetLength(), 100);
  // Moving a writer past the end lengthens the file from 100 to 200000 bytes without any write.
  EXPECT_EQ(extender.SetPosition(200000), kStreamOK);
  EXPECT_EQ(fs::file_size(root_ / "Far.bin"), 200000u) << "at once, before any close";
  EXPECT_EQ(extender.GetLength(), 200000);
  EXPECT_EQ(extender.CloseWriting(true), kStreamOK);
}

TEST_F(VFileStreamTest, ReadingStopsAtTheEndAndAtErrors) {
  PutBytes("In.bin", Counting(150));
  VFileItem item("M:\\In.bin", 0, 0);
  VFileStream stream(item, false);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  EXPECT_EQ(stream.GetLength(), 150);
  // The buffer was cut to the file's 150 bytes. A read from 90 finds 60 of them, the last being
  // offset 149, and leaves the position at 150.
  EXPECT_EQ(stream.SetPosition(90), kStreamOK);
  ByteList buffer(100);
  int32_t length = 100;
  EXPECT_EQ(stream.ReadData(buffer.data(), &length), kStreamEndOfData);
  EXPECT_EQ(length, 60);
  EXPECT_EQ(buffer[59], 149);
  EXPECT_EQ(stream.GetPosition(), 150);
  // Going back clears the end-of-data status, which would otherwise refuse the next read.
  EXPECT_EQ(stream.SetPosition(0), kStreamOK);
  length = 4;
  EXPECT_EQ(stream.ReadData(buffer.data(), &length), kStreamOK);
  EXPECT_EQ(buffer[3], 3);
  // 150 would still be accepted; 151 is the first position past the end. The close then answers
  // with the item's result, not with this status.
  EXPECT_EQ(stream.SetPosition(151), kStreamEndOfData);
  EXPECT_EQ(stream.CloseReading(), kStreamOK);

  VFileStream failing(item, false);
  // On a closed stream the capacity is merely stored for the next open, and the answer is the
  // unchanged closed status.
  ASSERT_EQ(failing.SetBufferSize(16), kStreamNotOpen);
  ASSERT_EQ(failing.OpenForReading(), kStreamOK);
  w32::hooks::FailFileCall(FileFunction::kReadFile, 1, w32::ERROR_ACCESS_DENIED);
  length = 4;
  EXPECT_EQ(failing.ReadData(buffer.data(), &length), kFileFailed);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(failing.GetStatus(), kFileFailed);
  // A stream in error gives no position until a move clears the error.
  EXPECT_EQ(failing.GetPosition(), -1);
  EXPECT_EQ(failing.SetPosition(0), kStreamOK) << "an error below 200 does not block moving";
  EXPECT_EQ(failing.CloseReading(), kStreamOK);

  PutBytes("Empty.bin", {});
  VFileItem empty("M:\\Empty.bin", 0, 0);
  VFileStream nothing(empty, false);
  // An empty file leaves the reader without a buffer, which is no error; the read goes to the file
  // and comes back with no bytes.
  ASSERT_EQ(nothing.OpenForReading(), kStreamOK);
  length = 1;
  EXPECT_EQ(nothing.ReadData(buffer.data(), &length), kStreamEndOfData);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(nothing.CloseReading(), kStreamOK) << "the close of the file it opened";
}

// The reader has an empty buffer of its own, so the five bytes can reach it only if its read makes
// the writer flush. Both streams share one item, which is how they find each other.
TEST_F(VFileStreamTest, AReaderSeesWhatAWriterStillHolds) {
  PutBytes("Shared.bin", {});
  VFileItem item("M:\\Shared.bin", 0, 0);
  ASSERT_EQ(item.Open(3), kFileOK);  // both streams use it as it is
  VFileStream writer(item, false);
  ASSERT_EQ(writer.OpenForWriting(), kStreamOK);
  const ByteList bytes = {1, 2, 3, 4, 5};
  ASSERT_EQ(writer.WriteData(bytes.data(), 5), kStreamOK);
  EXPECT_TRUE(Bytes("Shared.bin").empty()) << "still in the buffer";
  EXPECT_EQ(item.GetSize(), 5) << "the writer's size";

  VFileStream reader(item, false);
  ASSERT_EQ(reader.OpenForReading(), kStreamOK);
  ByteList buffer(5);
  int32_t length = 5;
  EXPECT_EQ(reader.ReadData(buffer.data(), &length), kStreamOK);
  EXPECT_EQ(buffer, bytes);
  EXPECT_EQ(reader.CloseReading(), kStreamOK);

  VFileStream second(item, false);
  // One item takes one writing stream at a time.
  EXPECT_EQ(second.OpenForWriting(), kStreamAlreadyOpen);
  EXPECT_EQ(writer.CloseWriting(true), kStreamOK);
  // The streams found the item open, so their closing leaves it open and the test closes it
  // itself.
  EXPECT_EQ(item.GetState(), VFileSystemItem::kOpenForReadingAndWriting);
  EXPECT_EQ(item.Close(true), kFileOK);
  EXPECT_EQ(Bytes("Shared.bin"), bytes);

  VFileItem reading("M:\\Shared.bin", 0, 0);
  ASSERT_EQ(reading.Open(1), kFileOK);
  VFileStream refused(reading, false);
  // An item opened for reading alone is not reopened for writing.
  EXPECT_EQ(refused.OpenForWriting(), kFileNotWritable);
  EXPECT_EQ(reading.Close(true), kFileOK);
}

// A reader that filled its buffer before a writer came reads through the
// file while the writer holds it, never the bytes it kept.
TEST_F(VFileStreamTest, AReaderTakesNoKeptBytesWhileAWriterHoldsTheFile) {
  PutBytes("Both.bin", Counting(8));
  VFileItem item("M:\\Both.bin", 0, 0);
  ASSERT_EQ(item.Open(3), kFileOK);
  VFileStream reader(item, false);
  ASSERT_EQ(reader.OpenForReading(), kStreamOK);
  uint8_t first = 0xFF;
  int32_t length = 1;
  // One byte is asked for, but the refill takes the whole file, as the capacity was cut to 8.
  ASSERT_EQ(reader.ReadData(&first, &length), kStreamOK);
  EXPECT_EQ(first, 0) << "all eight bytes are in the reader's buffer now";

  VFileStream writer(item, false);
  ASSERT_EQ(writer.OpenForWriting(), kStreamOK);
  const ByteList patch = {0xA1, 0xA2, 0xA3};
  ASSERT_EQ(writer.WriteData(patch.data(), 3), kStreamOK);
  ByteList buffer(2);
  length = 2;
  EXPECT_EQ(reader.ReadData(buffer.data(), &length), kStreamOK);
  // The reader stands at 1. Its kept bytes there are 1 and 2, so getting 0xA2 and 0xA3 proves that
  // it went past its buffer to the flushed file.
  EXPECT_EQ(buffer, (ByteList{0xA2, 0xA3}));
  EXPECT_EQ(writer.CloseWriting(true), kStreamOK);
  EXPECT_EQ(reader.CloseReading(), kStreamOK);
  EXPECT_EQ(item.Close(true), kFileOK);
}

TEST_F(VFileStreamTest, SearchesLeaveThePositionAndTheStatus) {
  ByteList bytes(3000, 0);
  bytes[2500] = 0x7E;
  // On a little-endian machine 0x41424344 lies in memory as 44 43 42 41, which is the run at 100.
  // The run at 200 has the opposite order and would give 201 if the search swapped bytes.
  bytes[100] = 0x44;
  bytes[101] = 0x43;
  bytes[102] = 0x42;
  bytes[103] = 0x41;
  bytes[200] = 0x41;
  bytes[201] = 0x42;
  bytes[202] = 0x43;
  bytes[203] = 0x44;
  PutBytes("Find.bin", bytes);
  VFileItem item("M:\\Find.bin", 0, 0);
  // Nothing is read through the stream in this loop, so its buffer stays empty and the searches
  // use their own window, whatever the capacity.
  for (uint32_t capacity : {0u, 512u, 65536u}) {
    SCOPED_TRACE(capacity);
    VFileStream stream(item, false);
    stream.SetBufferSize(capacity);
    ASSERT_EQ(stream.OpenForReading(), kStreamOK);
    EXPECT_EQ(stream.FindByte(0x7E), 2501);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.FindLong(0x41424344), 101);
    // The bytes 42 41 begin at offset 102, inside the longer value.
    EXPECT_EQ(stream.FindShort(0x4142), 103);
    EXPECT_EQ(stream.SetPosition(2600), kStreamOK);
    EXPECT_EQ(stream.FindByte(0x7E), 0);
    EXPECT_EQ(stream.GetPosition(), 2600);
    EXPECT_EQ(stream.GetStatus(), kStreamOK);
    EXPECT_EQ(stream.SetPosition(2500), kStreamOK);
    EXPECT_EQ(stream.FindByte(0x7E), 2501);
    // Just two zero bytes remain from 2998, so four zeros cannot match there although the file is
    // full of them.
    EXPECT_EQ(stream.SetPosition(2998), kStreamOK);
    EXPECT_EQ(stream.FindLong(0), 0) << "the value must lie within the data";
    EXPECT_EQ(stream.CloseReading(), kStreamOK);
  }
}

// A value in the file's very last bytes, searched from the start and from
// where it begins: through a buffer that holds the whole file (no file
// read), through the search's own window, and through both in turn.
TEST_F(VFileStreamTest, SearchesFindAValueInTheLastBytes) {
  constexpr int32_t kSize = 3000;
  ByteList bytes(kSize, 0);
  const ByteList kTail = {0x44, 0x43, 0x42, 0x41};
  std::copy(kTail.begin(), kTail.end(), bytes.end() - 4);
  PutBytes("Tail.bin", bytes);
  VFileItem item("M:\\Tail.bin", 0, 0);

  struct Path {
    const char* name;
    uint32_t capacity;
    bool readsNothing;
  };
  // Opening turns the capacity 0 into the default, so the second path avoids the buffer because
  // nothing is read before its search. With 512 bytes held, a four-byte search from 0 leaves the
  // buffer at offset 509, where it would need 513 bytes.
  const Path kPaths[] = {
      {"buffer holding the file", 65536, true},
      {"window without a buffer", 0, false},
      {"buffer, then window", 512, false},
  };
  struct Search {
    const char* name;
    int32_t width;
    std::function<int32_t(VFileStream&)> find;
  };
  const Search kSearches[] = {
      {"byte", 1, [](VFileStream& s) { return s.FindByte(0x41); }},
      {"short", 2, [](VFileStream& s) { return s.FindShort(0x4142); }},
      {"long", 4, [](VFileStream& s) { return s.FindLong(0x41424344); }},
  };
  for (const Path& path : kPaths) {
    for (const Search& search : kSearches) {
      // The tail is laid out so that each value ends with the file: the byte at 2999, the short at
      // 2998, the long at 2996.
      const int32_t last = kSize - search.width;
      for (int32_t start : {0, last}) {
        SCOPED_TRACE(std::string(path.name) + ", " + search.name + " from " +
                     std::to_string(start));
        VFileStream stream(item, false);
        stream.SetBufferSize(path.capacity);
        ASSERT_EQ(stream.OpenForReading(), kStreamOK);
        if (path.capacity != 0) {
          EXPECT_EQ(stream.GetByte(), 0);  // fills the buffer
        }
        // The read that filled the buffer moved the position to 1, so the start is set afterwards.
        ASSERT_EQ(stream.SetPosition(start), kStreamOK);
        // Drops the filling read from the log; what remains belongs to the search.
        w32::hooks::ClearFileCalls();
        EXPECT_EQ(search.find(stream), last + 1);
        if (path.readsNothing) {
          EXPECT_EQ(Transfers("ReadFile").size(), 0u);
        }
        EXPECT_EQ(stream.GetPosition(), start);
        EXPECT_EQ(stream.CloseReading(), kStreamOK);
      }
    }
  }
}

// The write itself succeeds because ten bytes fit the buffer. The disk takes only five, which
// shows at the flush in CloseWriting, and that error is returned even though the item is closed as
// usual.
TEST_F(VFileStreamTest, AFullDiskAtTheLastFlushIsReported) {
  PutBytes("Full.bin", {});
  VFileItem item("M:\\Full.bin", 0, 0);
  VFileStream stream(item, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  w32::hooks::SetDiskFullAfter(5);
  const ByteList bytes = Counting(10);
  EXPECT_EQ(stream.WriteData(bytes.data(), 10), kStreamOK);
  EXPECT_EQ(stream.CloseWriting(true), kFileDiskFull);
  EXPECT_EQ(item.GetState(), VFileSystemItem::kExists);
}

TEST_F(VFileStreamTest, NothingPassesTheLast32BitPosition) {
  PutBytes("Edge.bin", {});
  VFileItem item("M:\\Edge.bin", 0, 0);
  VFileStream stream(item, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  // The target would be -1, so the stream stops with an error; closing reports that error but
  // still closes the item, which lets the next stream open it.
  EXPECT_EQ(stream.Skip(-1), kFileFailed);
  EXPECT_EQ(stream.CloseWriting(true), kFileFailed);

  VFileStream last(item, false);
  ASSERT_EQ(last.OpenForWriting(), kStreamOK);
  last.SetPosition(-1);  // 0xFFFFFFFF, which the file cannot be made as long as
  const uint8_t byte = 1;
  // One byte from 0xFFFFFFFF would end at 0x100000000, past the last position, so it is refused
  // before any file call.
  EXPECT_EQ(last.WriteData(&byte, 1), kFileFailed);
  EXPECT_EQ(last.GetStatus(), kFileFailed);
  // The failed move left the stream's size at 0, and this is the length the close gives the file.
  last.CloseWriting(true);
  EXPECT_EQ(fs::file_size(root_ / "Edge.bin"), 0u);
}

}  // namespace

}  // namespace vfile_stream_test
