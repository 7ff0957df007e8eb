/*
 * Checks the PICT opcode scanner against pictures built in memory, so that expected offsets and
 * lengths can be counted by hand. The search tests wrap a picture in a Scan, open its reader and
 * compare what FindOpcode and ContainsAnyOpcode answer, along with where the stream is left. The
 * opening tests cover byte orders, who closes the stream, and which format codes give a PICT
 * reader. The last group calls PictOpcodeDataLength directly on short byte runs, without a reader,
 * and checks both the bytes still to skip and the bytes already read. A reader must be opened
 * before it searches, and a second search goes on from where the first one stopped.
 */
#include "services/pictures/VPictReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VMemoryStream.h"
#include "testing/PictBuilder.h"

namespace vpict_reader_test {

namespace {

using pict_test::Be16;
using pict_test::Be32;
using pict_test::Bytes;
using pict_test::Join;
using pict_test::PictBuilder;
using pict_test::StartedPicture;
using stream_test::RecordingWatcher;

constexpr uint16_t kLongComment = 0x00A1;
constexpr uint16_t kEnd = 0x00FF;

// A closed stream over its own copy of the bytes, and a PICT reader on it.
class Scan {
 public:
  // The stream is built over bytes_, not over the parameter, which has been moved from by then.
  explicit Scan(Bytes bytes, bool fileHeader = false)
      : bytes_(std::move(bytes)),
        stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())),
        reader_(&stream_, fileHeader) {}
  // Closing is explicit because deleting a reader does not close its stream. Close does nothing
  // when the test never opened the reader or has closed it already.
  ~Scan() { reader_.Close(); }

  VStream& stream() { return stream_; }
  VPictReader& reader() { return reader_; }

 private:
  // The order of these members matters: they are built in declaration order, the stream points
  // into bytes_ and the reader points at the stream.
  Bytes bytes_;
  VMemoryStream stream_;
  VPictReader reader_;
};

// --- Searching -------------------------------------------------------------

TEST(VPictReaderTest, FindOpcodeAnswersTheOffsetOfTheFirstOccurrence) {
  // A 10-byte head, the version opcode with 2 data bytes (10 to 14), the header opcode with 24 (14
  // to 40) and the end opcode (40 to 42) make 42 bytes.
  const PictBuilder minimal = StartedPicture().End();
  ASSERT_EQ(minimal.BigEndian().size(), 42u);
  // Bitmap data has no listed length: a scan cannot pass over it.
  const PictBuilder bitmapFirst = StartedPicture().Op(0x0090).LongComment(100, {1, 2}).End();
  struct Case {
    const char* name;
    Bytes bytes;
    bool fileHeader;
    uint16_t opcode;
    // The offset of the opcode word itself, counted from the start of the stream, or -1 when the
    // scan ends without it.
    int32_t offset;
  };
  // A file header moves the offsets by 512, so 14 becomes 526. The value 0x02FF does stand in the
  // picture at 12, but as the data of the version opcode at 10, so a scan that passes over data
  // must not report it.
  const Case cases[] = {
      {"no comment", minimal.BigEndian(), false, kLongComment, -1},
      {"header opcode", minimal.BigEndian(), false, 0x0C00, 14},
      {"behind a file header", minimal.FileForm(), true, 0x0C00, 526},
      {"the end itself", minimal.BigEndian(), false, kEnd, 40},
      {"the version's data", minimal.BigEndian(), false, 0x02FF, -1},
      {"past a bitmap opcode", bitmapFirst.BigEndian(), false, kLongComment, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stream and reader for each case: Open leaves the stream at 0, which makes FindOpcode
    // begin at the first opcode.
    Scan scan(c.bytes, c.fileHeader);
    ASSERT_EQ(scan.reader().Open(), 0);
    const int32_t offset = scan.reader().FindOpcode(c.opcode);
    EXPECT_EQ(offset, c.offset);
    // The stream is left just after the opcode word.
    if (c.offset >= 0) {
      EXPECT_EQ(scan.stream().GetPosition(), c.offset + 2);
    }
  }
}

TEST(VPictReaderTest, FindOpcodeGoesOnFromWhereTheStreamStands) {
  // The first comment's five data bytes are followed by a pad byte.
  const Bytes picture = StartedPicture()
                            .LongComment(100, {'a', 'b', 'c', 'd', 'e'})
                            .LongComment(200, {'x', 'y'})
                            .End()
                            .BigEndian();
  // The first comment's opcode is at 40, its kind at 42, its length at 44 and its data from 46 to
  // 51. The pad byte at 51 puts the next opcode at 52.
  Scan scan(picture);
  ASSERT_EQ(scan.reader().Open(), 0);
  VStream& stream = scan.stream();

  // The search stops right behind the opcode word, so the kind and the length can be read straight
  // from the stream, in the big-endian order that Open has set.
  ASSERT_EQ(scan.reader().FindOpcode(kLongComment), 40);
  EXPECT_EQ(stream.GetShort(), 100);
  EXPECT_EQ(stream.GetShort(), 5);
  uint8_t data[5] = {};
  int32_t length = 5;
  stream.ReadBytes(data, &length);
  EXPECT_EQ(std::string(data, data + 5), "abcde");

  // The stream stands at 51, an odd offset. ReadOpcode skips one byte to reach 52; without that it
  // would read the pad byte as half of an opcode.
  ASSERT_EQ(scan.reader().FindOpcode(kLongComment), 52);
  EXPECT_EQ(stream.GetShort(), 200);
  EXPECT_EQ(stream.GetShort(), 2);
  EXPECT_EQ(stream.GetShort(), 'x' << 8 | 'y');

  // The second comment has been read to its end at 60, where the end opcode stands. The search
  // stops there and does not wrap round to the earlier comments.
  EXPECT_EQ(scan.reader().FindOpcode(kLongComment), -1);
}

// Both searches are refused before the first Open and FindOpcode again after Close, since the open
// marker decides and not the picture's content.
TEST(VPictReaderTest, AClosedReaderFindsNothing) {
  Scan scan(StartedPicture().End().BigEndian());
  EXPECT_EQ(scan.reader().FindOpcode(0x0C00), -1);
  const uint16_t opcodes[] = {0x0C00};
  EXPECT_FALSE(scan.reader().ContainsAnyOpcode(opcodes, 1));
  ASSERT_EQ(scan.reader().Open(), 0);
  scan.reader().Close();
  EXPECT_EQ(scan.reader().FindOpcode(0x0C00), -1);
}

// A damaged length must end the search: read signed or let through, each
// of these would skip backwards (or not at all) and scan the same bytes
// again for ever. The watcher stops a runaway scan so the case fails
// instead of hanging.
TEST(VPictReaderTest, DamagedLengthsEndTheSearch) {
  // Only the part behind the head is used, so the trailer begins with a comment opcode. Placed
  // after the damage, it gives a scan that wrongly carries on something to find, which turns the
  // expected -1 into a failure.
  const Bytes comment = PictBuilder(0, 0, 1, 1).LongComment(7, {1, 2}).End().BigEndian();
  const Bytes trailer(comment.begin() + PictBuilder::kHeadSize, comment.end());
  // A pixel pattern of 4 unpacked row bytes whose bounds run upwards.
  const Bytes upsideDownPattern = Join({
      Be16(1), Bytes(8, 0),                                  // type, one-bit pattern
      Be32(0), Be16(4), Be16(10), Be16(0), Be16(0), Be16(8),  // base, row bytes, bounds
      Be16(0), Be16(0), Be32(0), Be32(0x00480000), Be32(0x00480000),
      Be16(0), Be16(8), Be16(1), Be16(8), Be32(0), Be32(0), Be32(0),
      Be32(0), Be16(0), Be16(0),  // colour table: seed, flags, size 0
      Bytes(8, 0),                // its one entry
  });
  struct Case {
    const char* name;
    Bytes opcodes;
    int32_t offset;  // of the comment after the damage
  };
  // Read signed, 0xFFFE is -2, and less the size word it gives -4: exactly back to the clip
  // opcode, for ever. A QuickTime length of -6 does the same across its 2-byte opcode and 4-byte
  // length. Sizes 0 and 1 come out as -2 and -1 once the size word is taken off, and 0x1000 is a
  // valid length that reaches beyond these short streams.
  const Case cases[] = {
      {"clip size 0xFFFE", Join({Be16(0x0001), Be16(0xFFFE)}), -1},
      {"clip size 0", Join({Be16(0x0001), Be16(0)}), -1},
      {"polygon size 1", Join({Be16(0x0070), Be16(1), Bytes(2, 0)}), -1},
      {"QuickTime length -6", Join({Be16(0x8201), Be32(0xFFFFFFFA)}), -1},
      {"past the end", Join({Be16(0x8201), Be32(0x1000)}), -1},
      // Rows counted downwards hold no bytes: the comment is found.
      {"pattern rows upwards", Join({Be16(0x0012), upsideDownPattern}),
       40 + 2 + static_cast<int32_t>(upsideDownPattern.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The started picture without its end opcode is 40 bytes long, so the damaged opcode stands at
    // 40.
    Scan scan(Join({StartedPicture().BigEndian(), c.opcodes, trailer}));
    ASSERT_EQ(scan.reader().Open(), 0);
    constexpr int32_t kRunaway = 10000;
    RecordingWatcher watcher(kRunaway);
    scan.stream().SetWatcher(&watcher);
    // For the upside-down pattern the comment is expected at 40 + 2 + 76 = 118, behind the
    // pattern's opcode word and its 76 bytes.
    EXPECT_EQ(scan.reader().FindOpcode(kLongComment), c.offset);
    EXPECT_LT(watcher.asked.size(), static_cast<size_t>(kRunaway));
    scan.stream().SetPosition(0);
    const uint16_t wanted[] = {kLongComment};
    EXPECT_EQ(scan.reader().ContainsAnyOpcode(wanted, 1), c.offset >= 0);
    // The watcher's list is not cleared between the two scans, so the limit for both together is
    // twice that for one.
    EXPECT_LT(watcher.asked.size(), static_cast<size_t>(2 * kRunaway));
    // The watcher is destroyed before the scan, whose destructor still uses the stream, so the
    // stream must let go of it first.
    scan.stream().SetWatcher(nullptr);
  }
}

TEST(VPictReaderTest, ContainsAnyOpcodeScansTheWholePicture) {
  const uint16_t quickTime[] = {0x8200, 0x8201};
  const uint16_t end[] = {kEnd};
  const Bytes withData = StartedPicture().Op(0x8201, Be32(4)).Raw(Bytes(4, 9)).End().BigEndian();
  const Bytes bitmapFirst =
      StartedPicture().Op(0x0090).Op(0x8201, Be32(4)).Raw(Bytes(4, 9)).End().BigEndian();
  // 0x8200 has no listed length, yet it can be found: an opcode is compared with the wanted ones
  // before its data is passed over.
  const Bytes compressed = StartedPicture().Op(0x8200).End().BigEndian();
  const Bytes without = StartedPicture().LongComment(100, {1}).End().BigEndian();
  struct Case {
    const char* name;
    Bytes bytes;
    const uint16_t* opcodes;
    int32_t count;
    bool found;
  };
  // The end opcode is also compared before it stops the scan, so it is found when listed. The
  // bitmap opcode is neither wanted nor passable, so the QuickTime opcode behind it stays out of
  // reach.
  const Case cases[] = {
      {"uncompressed data", withData, quickTime, 2, true},
      {"behind a bitmap", bitmapFirst, quickTime, 2, false},
      {"compressed data", compressed, quickTime, 2, true},
      {"neither", without, quickTime, 2, false},
      {"the end when listed", without, end, 1, true},
      {"an empty list", withData, quickTime, 0, false},
      {"no list", withData, nullptr, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scan scan(c.bytes);
    ASSERT_EQ(scan.reader().Open(), 0);
    EXPECT_EQ(scan.reader().ContainsAnyOpcode(c.opcodes, c.count), c.found);
  }
}

// The picture does hold the opcode, so the answer comes from the count of 0 alone. The call
// returns before it moves the stream, which still stands at 0 where Open left it.
TEST(VPictReaderTest, ContainsAnyOpcodeWithNothingToLookForReadsNothing) {
  Scan scan(StartedPicture().Op(0x8201, Be32(0)).End().BigEndian());
  ASSERT_EQ(scan.reader().Open(), 0);
  RecordingWatcher watcher;
  scan.stream().SetWatcher(&watcher);
  const uint16_t quickTime[] = {0x8201};
  EXPECT_FALSE(scan.reader().ContainsAnyOpcode(quickTime, 0));
  EXPECT_TRUE(watcher.asked.empty());
  EXPECT_EQ(scan.stream().GetPosition(), 0);
  scan.stream().SetWatcher(nullptr);
}

TEST(VPictReaderTest, ContainsAnyOpcodeStartsOverInBigEndian) {
  Scan scan(StartedPicture().Op(0x8201, Be32(0)).End().BigEndian());
  ASSERT_EQ(scan.reader().Open(), 0);
  // Past the wanted opcode, and reading the wrong way round.
  ASSERT_EQ(scan.reader().FindOpcode(kEnd), 46);
  // Read in little-endian order the opcode 0x8201 would come out as 0x0182. ContainsAnyOpcode
  // therefore has to set the byte order again as well as go back to the first opcode.
  scan.stream().SetByteOrders(kLittleEndian, kLittleEndian);
  const uint16_t quickTime[] = {0x8201};
  EXPECT_TRUE(scan.reader().ContainsAnyOpcode(quickTime, 1));
}

// --- Opening ---------------------------------------------------------------

TEST(VPictReaderTest, OpenReadsBigEndianDataAndKeepsTheHostCode) {
  Scan scan(StartedPicture().End().BigEndian());
  // Both orders differ from what Open might set, so the checks below show that the data order is
  // replaced and the host order is kept.
  scan.stream().SetByteOrders(kLittleEndian, kBigEndianExtended);
  EXPECT_EQ(scan.reader().Open(), 0);
  int16_t data = -9;
  int16_t host = -9;
  scan.stream().GetByteOrders(&data, &host);
  EXPECT_EQ(data, kBigEndian);
  EXPECT_EQ(host, kBigEndianExtended);
  EXPECT_EQ(scan.reader().Open(), kStreamAlreadyOpen);

  scan.reader().Close();
  EXPECT_EQ(scan.stream().GetPosition(), -1);
  // The stream is opened behind the reader's back. Open then passes on the stream's error and
  // leaves its own marker closed.
  scan.stream().OpenForReading();
  // The stream's own answer when something else opened it.
  EXPECT_EQ(scan.reader().Open(), kStreamAlreadyOpen);
  EXPECT_FALSE(scan.reader().IsOpen());
  // The reader does not count as open, so its Close would return without touching the stream; the
  // stream has to be closed directly.
  scan.stream().CloseReading();
}

TEST(VPictReaderTest, DeletingAReaderLeavesTheStreamOpen) {
  const Bytes bytes = StartedPicture().End().BigEndian();
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  VPictureReader* reader = NewPictureReader(1, &stream, false);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->Open(), 0);
  delete reader;
  // A position of 0 rather than -1 shows that the stream is still open after the reader is gone,
  // so closing it is left to the code that owns it.
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(stream.CloseReading(), 0);
}

TEST(VPictReaderTest, NewPictureReaderByFormatCode) {
  const Bytes bytes = StartedPicture().End().BigEndian();
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  struct Case {
    int32_t format;
    bool made;
    bool pict;
  };
  // Codes 1 and 105 give a PICT reader, the other known codes a reader that refuses to open, and
  // unknown codes give null.
  const Case cases[] = {
      {1, true, true},    {105, true, true},  {2, true, false},   {3, true, false},
      {4, true, false},   {5, true, false},   {100, true, false}, {101, true, false},
      {102, true, false}, {103, true, false}, {104, true, false}, {106, true, false},
      {0, false, false},  {6, false, false},  {107, false, false}, {108, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::unique_ptr<VPictureReader> reader(NewPictureReader(c.format, &stream, false));
    ASSERT_EQ(reader != nullptr, c.made);
    if (!reader) continue;
    EXPECT_EQ(dynamic_cast<VPictReader*>(reader.get()) != nullptr, c.pict);
    EXPECT_EQ(reader->ReadPicture(), nullptr);
    EXPECT_EQ(reader->ReadAsPict(), nullptr);
    EXPECT_EQ(reader->ReadAsEmf(), nullptr);
    // The stream is shared by all cases, so PICT readers, which could open it, are left out of the
    // checks below.
    if (c.pict) continue;
    // The other formats cannot be read: the stream is never opened.
    EXPECT_EQ(reader->Open(), -2);
    EXPECT_EQ(stream.GetPosition(), -1);
    reader->Close();
  }
}

// --- Data lengths ----------------------------------------------------------

// A pixel pattern's data after its type: the one-bit pattern, a pixel map
// with the row bytes and rows, an empty colour table (one entry), then the
// pixel data.
Bytes PixelPattern(uint16_t rowBytes, int16_t rows, const Bytes& pixels) {
  // The fixed part is 76 bytes: 10 for type and pattern, 50 for the pixel map and 16 for the
  // colour table with its one entry. Top is 0, so bottom equals the row count; a negative count
  // goes through the cast and is read back as signed.
  return Join({
      Be16(1), Bytes(8, 0xAA),                                                 // type, pattern
      Be32(0), Be16(rowBytes), Be16(0), Be16(0), Be16(static_cast<uint16_t>(rows)), Be16(8),
      Be16(0), Be16(0), Be32(0), Be32(0x00480000), Be32(0x00480000),           // version .. res
      Be16(0), Be16(8), Be16(1), Be16(8), Be32(0), Be32(0), Be32(0),           // pixels .. table
      Be32(0), Be16(0), Be16(0), Bytes(8, 0),                                  // colour table
      pixels,
  });
}

TEST(VPictReaderTest, OpcodeDataLengths) {
  struct Case {
    const char* name;
    uint16_t opcode;
    Bytes data;       // what follows the opcode word
    int32_t length;   // the answer
    int32_t consumed; // what the function read itself
  };
  // Each packed row is a count and that many bytes. With one-byte counts the three rows take 4 + 1
  // + 3 = 8 bytes; with 16-bit counts the two wide rows take 4 + 2 = 6.
  const Bytes packedRows = Join({{3, 1, 2, 3}, {0}, {2, 9, 9}});
  const Bytes wideRows = Join({Be16(2), {1, 2}, Be16(0)});
  // The counts are read unsigned, so 201 stays 201 and 0x9000 stays positive. Many cases hold no
  // data behind the length: the function does not compare it with the stream's end, which is left
  // to PassOverData. Row bytes of 8 are the smallest that count as packed, and 0x8000 | 300 loses
  // its top bit and, being over 250, takes 16-bit counts. Four rows with data for three fail at
  // the fourth count.
  const Case cases[] = {
      {"DHText", 0x0029, {5, 201}, 201, 2},
      {"long text", 0x0028, {0, 1, 0, 2, 7}, 7, 5},
      {"DVHText", 0x002B, {1, 2, 3}, 3, 3},
      {"font name", 0x002C, {0, 9, 0, 3, 6}, 6, 5},
      {"dither pattern", 0x0012, Be16(2), 14, 2},
      {"clip region", 0x0001, Be16(10), 8, 2},
      {"clip region 0xFFFE", 0x0001, Be16(0xFFFE), 0xFFFC, 2},
      {"frame polygon", 0x0070, Be16(0x8000), 0x7FFE, 2},
      {"long comment", 0x00A1, Join({Be16(100), Be16(0x9000)}), 0x9000, 4},
      {"short comment", 0x00A0, {}, 2, 0},
      {"QuickTime data", 0x8201, Be32(4), 4, 4},
      {"huge QuickTime data", 0x8201, Be32(0x80000000), -1, 4},
      {"line", 0x0020, {}, 8, 0},
      {"version", 0x0011, {}, 2, 0},
      {"bitmap", 0x0090, {}, -1, 0},
      {"compressed QuickTime", 0x8200, {}, -1, 0},
      {"end", 0x00FF, {}, -1, 0},
      {"clip without its size", 0x0001, {0}, -1, 0},
      {"unpacked pattern", 0x0013, PixelPattern(4, 3, {}), 12, 76},
      {"unpacked pattern, rows upwards", 0x0013, PixelPattern(4, -3, {}), 0, 76},
      {"packed pattern", 0x0014, PixelPattern(8, 3, packedRows), 0, 76 + 8},
      {"packed wide rows", 0x0014, PixelPattern(0x8000 | 300, 2, wideRows), 0, 76 + 6},
      {"packed rows cut short", 0x0014, PixelPattern(8, 4, packedRows), -1, 76 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stream_test::Reading reading(c.data);
    EXPECT_EQ(PictOpcodeDataLength(reading.stream(), c.opcode), c.length);
    // After a failure the position is not checked, as a read may have stopped part way; callers
    // end the scan there.
    if (c.length >= 0) {
      EXPECT_EQ(reading.stream().GetPosition(), c.consumed);
    }
  }
}

// The fixed answers at the edges of each listed range, and the unlisted
// opcodes next to them.
TEST(VPictReaderTest, FixedLengthsAtTheEdgesOfTheirRanges) {
  struct Case {
    uint16_t opcode;
    int32_t length;
  };
  // The -1 entries lie in the gaps, such as 0x0065 and 0x0066 between the ranges that end at
  // 0x0064 and start at 0x0067. A range widened by one opcode would show up here.
  const Case cases[] = {
      {0x0000, 0},   {0x0002, 8},   {0x0003, 2},   {0x0004, 2},   {0x0005, 2},
      {0x0006, 4},   {0x0007, 4},   {0x0008, 2},   {0x0009, 8},   {0x000A, 8},
      {0x000B, 4},   {0x000C, 4},   {0x000D, 2},   {0x000E, 4},   {0x000F, 4},
      {0x0010, 8},   {0x0015, 2},   {0x0016, 2},   {0x0017, 0},   {0x0019, 0},
      {0x001A, 6},   {0x001B, 6},   {0x001C, 0},   {0x001D, 6},   {0x001E, 0},
      {0x001F, 6},   {0x0021, 4},   {0x0022, 6},   {0x0023, 2},   {0x002D, 10},
      {0x002E, 8},   {0x0030, 8},   {0x0037, 8},   {0x0038, 0},   {0x003F, 0},
      {0x0040, 8},   {0x0047, 8},   {0x0048, 0},   {0x004F, 0},   {0x0050, 8},
      {0x0057, 8},   {0x0058, 0},   {0x005F, 0},   {0x0060, 12},  {0x0064, 12},
      {0x0065, -1},  {0x0066, -1},  {0x0067, 12},  {0x0068, 4},   {0x006F, 4},
      {0x0078, 0},   {0x007F, 0},   {0x0088, 0},   {0x008F, 0},   {0x0091, -1},
      {0x0098, -1},  {0x009B, -1},  {0x00A3, -1},  {0x00AE, -1},  {0x00B0, -1},
      {0x00CE, -1},  {0x00CF, 0},   {0x00D1, -1},  {0x00FD, -1},  {0x0100, 2},
      {0x0101, -1},  {0x01FE, -1},  {0x01FF, 2},   {0x0200, 4},   {0x0201, -1},
      {0x02FE, -1},  {0x02FF, 2},   {0x0300, -1},  {0x0AFF, -1},  {0x0B00, 0},
      {0x0B01, -1},  {0x0BFE, -1},  {0x0BFF, 22},  {0x0C00, 24},  {0x0C01, 24},
      {0x0C02, -1},  {0x7EFF, -1},  {0x7F00, 254}, {0x7F01, -1},  {0x7FFE, -1},
      {0x7FFF, 254}, {0x8000, 0},   {0x8001, -1},  {0x80FE, -1},  {0x80FF, 0},
      {0x8101, -1},  {0x8202, -1},  {0xFFFE, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode);
    stream_test::Reading reading(Bytes(8, 0));
    EXPECT_EQ(PictOpcodeDataLength(reading.stream(), c.opcode), c.length);
    // Fixed and unlisted opcodes are answered from the table alone. The eight bytes are there so
    // that a rule that wrongly read a length would move the position.
    EXPECT_EQ(reading.stream().GetPosition(), 0);
  }
}

// The opcodes whose length is in their data: 16-bit lengths, sizes that
// count their own word, 32-bit lengths.
TEST(VPictReaderTest, LengthsReadFromTheDataAtTheEdgesOfTheirRanges) {
  struct Case {
    uint16_t opcode;
    int32_t length;
  };
  // The same four bytes serve all the rules: 0x1234 as a 16-bit length, 0x1234 - 2 = 0x1232 where
  // the size counts its own word, and 0x12345678 as a 32-bit length. The wrong rule for an opcode
  // therefore gives a different number.
  const Case cases[] = {
      {0x0001, 0x1232}, {0x0070, 0x1232}, {0x0077, 0x1232}, {0x0080, 0x1232},
      {0x0087, 0x1232}, {0x0024, 0x1234}, {0x0027, 0x1234}, {0x002F, 0x1234},
      {0x0092, 0x1234}, {0x0097, 0x1234}, {0x009C, 0x1234}, {0x009F, 0x1234},
      {0x00A2, 0x1234}, {0x00AF, 0x1234}, {0x00D0, 0x12345678}, {0x00FE, 0x12345678},
      {0x8100, 0x12345678}, {0x8201, 0x12345678}, {0xFFFF, 0x12345678},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode);
    stream_test::Reading reading(Join({Be16(0x1234), Be16(0x5678)}));
    EXPECT_EQ(PictOpcodeDataLength(reading.stream(), c.opcode), c.length);
  }
}

}  // namespace

}  // namespace vpict_reader_test
