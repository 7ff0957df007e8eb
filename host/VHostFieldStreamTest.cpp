#include "host/VHostFieldStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/VHostBridgeTestSupport.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_field_stream_test {

namespace {

using namespace host_value_test;
using host_bridge_test::Selectors;
using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 2;
// Field numbers as they are sent to the host together with kTable. The long field is of a kind
// that the stream refuses to read, and the two empty text fields must behave alike whether or not
// the empty value sits in a handle.
enum TestField : int16_t {
  kLongField = 1,
  kTextField = 2,
  kPictureField = 3,
  kBlobField = 4,
  kEmptyTextField = 5,
  kEmptyTextInHandleField = 6,  // empty, in a handle of size 0
};

// Selectors and block offsets as the host publishes them.
constexpr int32_t kFieldInfo = -12;
constexpr int32_t kReadField = -17;
constexpr int32_t kWriteField = -18;
// The length is a signed 16-bit number directly in front of the 32-bit handle. A length above
// 32767 does not fit there, and -1 takes its place.
constexpr int32_t kLengthAt = 392;
constexpr int32_t kHandleAt = 394;

// An empty vector gives a blob without bytes, which the large document test uses to empty the
// field before each round.
HostValue Blob(std::vector<uint8_t> bytes) {
  HostValue value;
  value.kind = HostKind::kBlob;
  value.bytes = std::move(bytes);
  return value;
}

// Expects kStreamOK, so count must not exceed what is left from the position: a shorter read
// answers kStreamEndOfData. ReadData takes the wanted count in length and puts the copied count
// back, and the vector is cut to that.
std::vector<uint8_t> ReadAll(VHostFieldStream& stream, int32_t count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  int32_t length = count;
  EXPECT_EQ(stream.ReadData(bytes.data(), &length), kStreamOK);
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

// What the host saw when the stream stored a field: the length at 392 and
// the size of the handle at 394.
struct Store {
  // Signed as in the block; -1 says that the whole handle is the data.
  int16_t length = 0;
  // May be larger than length: an untrimmed handle with one byte of data has 1025.
  int32_t handleSize = 0;
  // Kept to show that the table holds this very handle after the store and not a copy.
  uint32_t handle = 0;
};

// A document object of a newer version than this reader knows: the
// document readers throw the language error (24) after reading the version.
class NewerVersionReader : public VStreamable {
 public:
  // The version is the first short, low byte first: the bytes 2, 0 give 2, which is above 1, so
  // the throw comes before the rest of the data is read.
  int32_t ReadFrom(VStream& stream, int32_t) override {
    if (stream.GetShort() > kKnownVersion) throw int32_t{kNewerVersion};
    return stream.GetStatus();
  }

 private:
  static constexpr int16_t kKnownVersion = 1;
  static constexpr int32_t kNewerVersion = 24;
};

class VHostFieldStreamTest : public HostValueTest {
 protected:
  // Fields are declared before they get values, and the bridge starts last, when the table is
  // complete. The two empty text fields are given no value here.
  void SetUp() override {
    auto& tables = host_.Tables();
    tables.AddField(kTable, kLongField, HostKind::kLong);
    tables.AddField(kTable, kTextField, HostKind::kText);
    tables.AddField(kTable, kPictureField, HostKind::kFieldPicture);
    tables.AddField(kTable, kBlobField, HostKind::kBlob);
    tables.AddField(kTable, kEmptyTextField, HostKind::kText);
    tables.AddField(kTable, kEmptyTextInHandleField, HostKind::kText);
    tables.KeepEmptyInHandle(kTable, kEmptyTextInHandleField);
    tables.SetField(kTable, kLongField, HostValue::Long(12));
    tables.SetField(kTable, kTextField, HostValue::Text("0123456789"));
    tables.SetField(kTable, kPictureField, HostValue::Picture({1, 2, 3, 4, 5, 6}));
    tables.SetField(kTable, kBlobField, Blob({9, 8, 7}));
    StartBridge();
  }

  // Records each store and lets the host's table take it as usual.
  void WatchStores() {
    host_.Override(kWriteField, [this](standin::BlockView block) {
      const uint32_t handle = block.U32(kHandleAt);
      stores_.push_back({block.I16(kLengthAt), tbport::GetHandleSize(handle), handle});
      // The override stands in for the host's own answer, so without this call the field would
      // keep its old value. It comes after the recording because the table takes the handle over
      // here.
      host_.Tables().Answer(kWriteField, block);
    });
  }

  // Stays empty unless WatchStores was called. Tests that loop clear it in each round, so that
  // index 0 is the store of that round.
  std::vector<Store> stores_;
};

// The expected calls show how far opening gets. The long field and the unknown field 99 stop after
// one kFieldInfo; the others are asked about twice and then read. Empty text goes all the way and
// still answers kFieldStreamNotFetched, the same code as a field that was refused.
TEST_F(VHostFieldStreamTest, OpeningForReadingFetchesOnlyTextPictureAndBlobFields) {
  struct Case {
    int16_t field;
    int32_t status;
    std::vector<int32_t> calls;
  };
  const Case kCases[] = {
      {kLongField, kFieldStreamNotFetched, {kFieldInfo}},
      {kEmptyTextField, kFieldStreamNotFetched, {kFieldInfo, kFieldInfo, kReadField}},
      {kEmptyTextInHandleField, kFieldStreamNotFetched, {kFieldInfo, kFieldInfo, kReadField}},
      {kTextField, kStreamOK, {kFieldInfo, kFieldInfo, kReadField}},
      {kPictureField, kStreamOK, {kFieldInfo, kFieldInfo, kReadField}},
      {kBlobField, kStreamOK, {kFieldInfo, kFieldInfo, kReadField}},
      {99, kFieldStreamNotFetched, {kFieldInfo}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field);
    host_.ClearCalls();
    VHostFieldStream stream(kTable, c.field, true);
    EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
    EXPECT_EQ(stream.OpenForReading(), c.status);
    EXPECT_EQ(stream.GetStatus(), c.status);
    EXPECT_EQ(Selectors(host_), c.calls);
    // The last call is kFieldInfo for a field refused early and kReadField for the rest; both name
    // the table and the field in the same places.
    EXPECT_EQ(host_.LastCall().fields.at0, kTable);
    EXPECT_EQ(host_.LastCall().fields.at2, c.field);
    EXPECT_EQ(host_.LastCall().fields.at284, 911);
    if (c.status != kStreamOK) {
      // A stream that did not open has no position and answers -1, and there is no content to
      // compare.
      EXPECT_EQ(stream.GetPosition(), -1);
      continue;
    }
    const HostValue field = host_.Tables().Field(kTable, c.field);
    // Text is held as a string, pictures and blobs as bytes. Bringing them to one vector lets the
    // same comparison serve all three kinds.
    const std::vector<uint8_t> stored =
        field.kind == HostKind::kText ? std::vector<uint8_t>(field.text.begin(), field.text.end())
                                      : field.bytes;
    EXPECT_EQ(stream.GetLength(), static_cast<int32_t>(stored.size()));
    EXPECT_EQ(stream.GetPosition(), 0);
    // Opening again is refused in either mode without disturbing the open stream: the whole field
    // can still be read from position 0 afterwards.
    EXPECT_EQ(stream.OpenForReading(), kStreamAlreadyOpen);
    EXPECT_EQ(stream.OpenForWriting(), kStreamAlreadyOpen);
    EXPECT_EQ(ReadAll(stream, stream.GetLength()), stored);
    EXPECT_EQ(stream.CloseReading(), kStreamOK);
    EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  }
}

TEST_F(VHostFieldStreamTest, EachOperationOfTheOtherModeAnswersItsCode) {
  VHostFieldStream reading(kTable, kTextField, false);
  ASSERT_EQ(reading.OpenForReading(), kStreamOK);
  const uint8_t byte = 1;
  // Each of these three refusals has to leave the field alone, which the ten digits confirm at the
  // end.
  EXPECT_EQ(reading.WriteData(&byte, 1), kFieldStreamNotWriting);
  EXPECT_EQ(reading.CloseWriting(true), kFieldStreamNotWriting);
  EXPECT_EQ(reading.SetLength(4), kFieldStreamCannotResize);
  EXPECT_EQ(host_.Tables().Field(kTable, kTextField).text, "0123456789");

  VHostFieldStream writing(kTable, kTextField, false);
  ASSERT_EQ(writing.OpenForWriting(), kStreamOK);
  uint8_t buffer[4] = {};
  int32_t length = 4;
  // A refused read also sets the count to 0, so a caller that looks only at length takes nothing
  // from the buffer.
  EXPECT_EQ(writing.ReadData(buffer, &length), kFieldStreamReadingWhileWriting);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(writing.CloseReading(), kFieldStreamReadingWhileWriting);

  // For a stream that was never opened, the missing open counts before the mode: the answer is
  // kStreamNotOpen and not one of the mode codes.
  VHostFieldStream closed(kTable, kTextField, false);
  EXPECT_EQ(closed.CloseReading(), kStreamNotOpen);
  EXPECT_EQ(closed.CloseWriting(true), kStreamNotOpen);
  EXPECT_EQ(closed.ReadData(buffer, &length), kStreamNotOpen);
}

// The field holds ten bytes, so a request for 10 from position 6 copies 4 and leaves the position
// at 10. The end stays in the status until a new position is set.
TEST_F(VHostFieldStreamTest, AShortReadCopiesWhatRemainsAndEndsTheData) {
  VHostFieldStream stream(kTable, kTextField, false);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  ASSERT_EQ(stream.SetPosition(6), kStreamOK);
  char buffer[10] = {};
  int32_t length = 10;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamEndOfData);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(stream.GetStatus(), kStreamEndOfData);
  EXPECT_EQ(stream.GetPosition(), 10);

  // Past the end nothing is copied; a position clears the end again.
  ASSERT_EQ(stream.SetPosition(12), kStreamOK);
  length = 3;
  EXPECT_EQ(stream.ReadData(buffer, &length), kStreamEndOfData);
  EXPECT_EQ(length, 0);
  // A negative position is refused and does not move the stream: it is still at 12, so Skip(2)
  // lands on 14.
  EXPECT_EQ(stream.SetPosition(-1), kStreamEndOfData);
  EXPECT_EQ(stream.Skip(2), kStreamOK);
  EXPECT_EQ(stream.GetPosition(), 14);
  ASSERT_EQ(stream.SetPosition(0), kStreamOK);
  // Shorts are read low byte first: '0' is 0x30 and '1' is 0x31, which gives 0x3130.
  EXPECT_EQ(stream.GetShort(), static_cast<int16_t>('0' | ('1' << 8)));
}

// Answers count from the start of the data even when the search begins further on, and one is
// added so that 0 can mean not found. The position only sets where the search begins.
TEST_F(VHostFieldStreamTest, SearchesAnswerTheOffsetPlusOneFromThePosition) {
  host_.Tables().SetField(kTable, kBlobField, Blob({0x10, 0x22, 0x33, 0x44, 0x55, 0x22, 0x33}));
  VHostFieldStream stream(kTable, kBlobField, false);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  int16_t pair = 0;
  // Copying the bytes in stored order gives a number with the same memory layout as the data,
  // whatever the byte order of the machine.
  std::memcpy(&pair, "\x22\x33", 2);
  int32_t quad = 0;
  std::memcpy(&quad, "\x33\x44\x55\x22", 4);
  EXPECT_EQ(stream.FindByte(0x10), 1);
  EXPECT_EQ(stream.FindByte(0x22), 2);
  EXPECT_EQ(stream.FindShort(pair), 2);
  EXPECT_EQ(stream.FindLong(quad), 3);
  EXPECT_EQ(stream.FindByte(0x77), 0);

  ASSERT_EQ(stream.SetPosition(2), kStreamOK);
  // From position 2 the 0x22 at offset 1 is passed over and the one at offset 5 answers 6. The
  // four-byte pattern begins at offset 2 itself and still answers 3.
  EXPECT_EQ(stream.FindByte(0x22), 6);
  EXPECT_EQ(stream.FindShort(pair), 6);
  EXPECT_EQ(stream.FindLong(quad), 3);
  EXPECT_EQ(stream.FindByte(0x10), 0);
  EXPECT_EQ(stream.GetPosition(), 2) << "a search does not move";
  // Offset 4 leaves only 0x55, 0x22 and 0x33, so a four-byte pattern no longer fits into the seven
  // bytes.
  ASSERT_EQ(stream.SetPosition(4), kStreamOK);
  EXPECT_EQ(stream.FindLong(quad), 0) << "fewer than four bytes match from here";
}

// The first byte makes the handle 1025 bytes large, one of data and 1024 of room.
// CloseWriting(true) trims it to the data; CloseWriting(false) hands over the spare room too, and
// the length of 1 tells the host what counts.
TEST_F(VHostFieldStreamTest, OneWrittenByteGrowsTheHandleByAKilobyteAndStoresAlone) {
  WatchStores();
  for (bool setSize : {false, true}) {
    SCOPED_TRACE(setSize);
    stores_.clear();
    const size_t before = LiveHandles();
    {
      // The stream is deleted inside this block, so the handle count taken later also shows that
      // its destructor leaves the stored handle to the host.
      VHostFieldStream stream(kTable, kBlobField, false);
      ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
      EXPECT_EQ(stream.PutByte(0x41), kStreamOK);
      EXPECT_EQ(stream.GetLength(), 1);
      EXPECT_EQ(stream.CloseWriting(setSize), kStreamOK);
      EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
      EXPECT_EQ(stream.GetPosition(), -1);
    }
    ASSERT_EQ(stores_.size(), 1u);
    EXPECT_EQ(stores_[0].length, 1);
    EXPECT_EQ(stores_[0].handleSize, setSize ? 1 : 1025);
    EXPECT_EQ(host_.LastCall().fields.at0, kTable);
    EXPECT_EQ(host_.LastCall().fields.at2, kBlobField);
    // The host owns the handle now: the stream let it go, and the field's
    // former handle went with the store.
    EXPECT_EQ(host_.Tables().FieldHandle(kTable, kBlobField), stores_[0].handle);
    EXPECT_EQ(host_.Tables().Field(kTable, kBlobField).bytes, std::vector<uint8_t>{0x41});
    EXPECT_EQ(LiveHandles(), before);
  }
}

TEST_F(VHostFieldStreamTest, AFailedStoreFreesTheWrittenHandle) {
  const uint32_t kept = host_.Tables().FieldHandle(kTable, kTextField);
  const size_t before = LiveHandles();
  // A refused store leaves the written handle with the stream, so closing has to free it. The
  // count rises by one at opening, before any byte is written, and is back before the stream is
  // deleted.
  host_.FailSelector(kWriteField, 3);
  VHostFieldStream stream(kTable, kTextField, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  EXPECT_EQ(LiveHandles(), before + 1);
  ASSERT_EQ(stream.PutBytes("new", 3), kStreamOK);
  EXPECT_EQ(stream.CloseWriting(true), kFieldStreamNotStored);
  EXPECT_EQ(stream.GetStatus(), kStreamNotOpen);
  EXPECT_EQ(LiveHandles(), before);
  EXPECT_EQ(host_.Tables().FieldHandle(kTable, kTextField), kept);
  EXPECT_EQ(host_.Tables().Field(kTable, kTextField).text, "0123456789");

  // A field that is no longer of a streamed kind is not stored either.
  host_.FailSelector(kWriteField, 0);
  VHostFieldStream wrongKind(kTable, kLongField, false);
  // Opening for writing does not refuse a long field. The kind matters at closing, which asks for
  // kFieldInfo and stops there without sending kWriteField; the calls are cleared in between to
  // show just that.
  ASSERT_EQ(wrongKind.OpenForWriting(), kStreamOK);
  ASSERT_EQ(wrongKind.PutBytes("new", 3), kStreamOK);
  host_.ClearCalls();
  EXPECT_EQ(wrongKind.CloseWriting(true), kFieldStreamNotStored);
  EXPECT_EQ(Selectors(host_), std::vector<int32_t>{kFieldInfo});
  EXPECT_EQ(LiveHandles(), before);
}

// Written bytes reach the host only through CloseWriting. A stream that goes out of scope before
// that drops them and frees its handle, while the field keeps its ten digits.
TEST_F(VHostFieldStreamTest, AStreamDeletedWhileWritingFreesOnlyItsOwnHandle) {
  const size_t before = LiveHandles();
  {
    VHostFieldStream stream(kTable, kTextField, false);
    ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
    ASSERT_EQ(stream.PutBytes("unsaved", 7), kStreamOK);
  }
  EXPECT_EQ(LiveHandles(), before);
  EXPECT_EQ(host_.Tables().Field(kTable, kTextField).text, "0123456789");
}

// The exception leaves through ReadObject, and the stream's destructor runs while the stack
// unwinds. It has to unlock the handle without freeing it, because after reading the handle still
// belongs to the host's table.
TEST_F(VHostFieldStreamTest, AReaderThatThrowsLeavesTheHostsFieldDataIntact) {
  // Version 2 of a document the reader knows up to version 1.
  host_.Tables().SetField(kTable, kBlobField, Blob({2, 0, 'r', 'e', 's', 't'}));
  const uint32_t handle = host_.Tables().FieldHandle(kTable, kBlobField);
  const size_t before = LiveHandles();
  bool thrown = false;
  try {
    VHostFieldStream stream(kTable, kBlobField, false);
    ASSERT_EQ(stream.OpenForReading(), kStreamOK);
    NewerVersionReader reader;
    stream.ReadObject(reader);
  } catch (int32_t error) {
    // Another number would leave thrown false, so the test passes only with the reader's own
    // error.
    thrown = error == 24;
  }
  ASSERT_TRUE(thrown);
  EXPECT_EQ(LiveHandles(), before);
  EXPECT_EQ(host_.Tables().FieldHandle(kTable, kBlobField), handle);
  EXPECT_EQ(w32::GlobalFlags(handle), 0u) << "the stream left the host's handle locked";
  EXPECT_EQ(host_.Tables().Field(kTable, kBlobField).bytes,
            (std::vector<uint8_t>{2, 0, 'r', 'e', 's', 't'}));

  // A fresh stream on the same field must open and deliver all six bytes, including the two that
  // the failed reader had consumed.
  VHostFieldStream again(kTable, kBlobField, false);
  ASSERT_EQ(again.OpenForReading(), kStreamOK);
  EXPECT_EQ(ReadAll(again, 6), (std::vector<uint8_t>{2, 0, 'r', 'e', 's', 't'}));
}

// A length of 40000 does not fit the signed 16-bit number, so -1 is sent and the host goes by the
// size of the handle. The handle must then match the data exactly, even with setSize false, since
// spare room would count as part of the document.
TEST_F(VHostFieldStreamTest, ADocumentOver32767BytesTravelsAsTheWholeHandle) {
  WatchStores();
  std::vector<uint8_t> document(40000);
  // The pattern repeats every 251 bytes, which does not divide 1000, so a block of 1000 bytes that
  // was lost, doubled or swapped would show in the comparison.
  for (size_t i = 0; i < document.size(); ++i) document[i] = static_cast<uint8_t>(i * 7 % 251);
  for (bool setSize : {true, false}) {
    SCOPED_TRACE(setSize);
    stores_.clear();
    // Empties the field, so that the second round cannot pass on what the first one stored.
    host_.Tables().SetField(kTable, kBlobField, Blob({}));
    {
      VHostFieldStream stream(kTable, kBlobField, false);
      ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
      for (size_t at = 0; at < document.size(); at += 1000)
        ASSERT_EQ(stream.PutBytes(document.data() + at, 1000), kStreamOK);
      EXPECT_EQ(stream.CloseWriting(setSize), kStreamOK);
    }
    ASSERT_EQ(stores_.size(), 1u);
    EXPECT_EQ(stores_[0].length, -1);
    EXPECT_EQ(stores_[0].handleSize, 40000) << "the whole handle is the document";
    EXPECT_EQ(host_.Tables().Field(kTable, kBlobField).bytes, document);

    VHostFieldStream reading(kTable, kBlobField, false);
    ASSERT_EQ(reading.OpenForReading(), kStreamOK);
    EXPECT_EQ(host_.LastCall().selector, kReadField);
    // The answer is raw bytes, low byte first: 0xFF and 0xFF give 0xFFFF, which is -1 as an
    // int16_t.
    EXPECT_EQ(static_cast<int16_t>(host_.LastCall().answered[kLengthAt] |
                                   host_.LastCall().answered[kLengthAt + 1] << 8),
              -1);
    EXPECT_EQ(reading.GetLength(), 40000);
    EXPECT_EQ(ReadAll(reading, 40000), document);
  }
}

// A byte at position 0 and another at position 5 make a length of 6. Offsets 1 to 4 were never
// written but are stored with the rest, so they have to be cleared when the stream passes over
// them.
TEST_F(VHostFieldStreamTest, BytesBeforeAWriteBeyondTheEndAreZero) {
  WatchStores();
  VHostFieldStream stream(kTable, kBlobField, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  ASSERT_EQ(stream.PutByte('a'), kStreamOK);
  ASSERT_EQ(stream.SetPosition(5), kStreamOK);
  ASSERT_EQ(stream.PutByte('x'), kStreamOK);
  EXPECT_EQ(stream.GetLength(), 6);
  ASSERT_EQ(stream.CloseWriting(true), kStreamOK);
  EXPECT_EQ(host_.Tables().Field(kTable, kBlobField).bytes,
            (std::vector<uint8_t>{'a', 0, 0, 0, 0, 'x'}));
}

// SetLength(4) cuts ten bytes to four and the handle with them. Closing with false does not trim,
// so the size of 4 in the store comes from SetLength.
TEST_F(VHostFieldStreamTest, ResizingWhileWritingSetsTheCapacityAndCutsTheData) {
  WatchStores();
  VHostFieldStream stream(kTable, kTextField, false);
  ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
  ASSERT_EQ(stream.PutBytes("abcdefghij", 10), kStreamOK);
  EXPECT_EQ(stream.SetLength(4), kStreamOK);
  EXPECT_EQ(stream.GetLength(), 4);
  ASSERT_EQ(stream.CloseWriting(false), kStreamOK);
  ASSERT_EQ(stores_.size(), 1u);
  EXPECT_EQ(stores_[0].length, 4);
  EXPECT_EQ(stores_[0].handleSize, 4);
  EXPECT_EQ(host_.Tables().Field(kTable, kTextField).text, "abcd");
}

TEST_F(VHostFieldStreamTest, AHandleThatCannotGrowStopsTheStreamUntilItIsDeleted) {
  const size_t before = LiveHandles();
  {
    VHostFieldStream stream(kTable, kTextField, false);
    ASSERT_EQ(stream.OpenForWriting(), kStreamOK);
    // The handle made at opening exists already, so the one failing allocation hits the growth
    // that PutByte needs.
    w32::hooks::FailAllocations(1);
    EXPECT_EQ(stream.PutByte(1), kStreamCannotGrow);
    w32::hooks::Reset();
    EXPECT_EQ(stream.GetStatus(), kStreamCannotGrow);
    EXPECT_EQ(stream.GetPosition(), -1);
    host_.ClearCalls();
    // The failure stays in the stream after allocations work again: closing repeats the code and
    // makes no host call, so nothing half-written is stored. The handle is gone once the stream is
    // deleted.
    EXPECT_EQ(stream.CloseWriting(true), kStreamCannotGrow);
    EXPECT_TRUE(host_.Calls().empty());
  }
  EXPECT_EQ(LiveHandles(), before);
}

}  // namespace

}  // namespace vhost_field_stream_test
