/*
 * Checks the codecs for the style scrap, style record and style table against bytes written by
 * hand, then the byte-order conversion of 'styl' data, in memory and through a resource file. The
 * constants pair each byte image with the values it stands for, and the tests compare encoder and
 * decoder with them separately, so a mistake shared by both directions still shows. Corrupt inputs
 * are copies of those valid images with one value changed, bytes cut off or a shorter text length
 * given. The resource fixture writes the stored form to a temporary file, and its test follows the
 * data through opening, reading and updating.
 */
#include "platform/tbport/TextEditStyleImages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"

namespace tbport {

namespace text_edit_style_images_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Two runs, every field with a value of its own, little-endian.
const Bytes kScrapImage = {
    0x02, 0x00,                                      // count 2
    0x00, 0x00, 0x00, 0x00,                          // start 0
    0x10, 0x00, 0x0D, 0x00, 0x01, 0x00,              // line height 16, ascent 13, font 1
    0x01, 0x00,                                      // face bold, spare 0
    0x0C, 0x00,                                      // size 12
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // black
    0x05, 0x00, 0x00, 0x00,                          // start 5
    0x14, 0x00, 0x11, 0x00, 0x03, 0x00,              // line height 20, ascent 17, font 3
    0x06, 0x04,                                      // face italic + underline, spare 4
    0x12, 0x00,                                      // size 18
    0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A,              // red 0x1234, green 0x5678, blue 0x9ABC
};
// The initializers follow the member order of StyleScrapRun, with spare between face and size. The
// second run's spare of 4 is there so that a codec dropping that byte fails the comparison.
const std::vector<StyleScrapRun> kScrapRuns = {
    {0, 16, 13, 1, 1, 0, 12, {0, 0, 0}},
    {5, 20, 17, 3, 6, 4, 18, {0x1234, 0x5678, 0x9ABC}},
};

// The same scrap as a 'styl' resource stores it: big-endian.
const Bytes kStoredScrap = {
    0x00, 0x02,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x0D, 0x00, 0x01, 0x01, 0x00, 0x00, 0x0C,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x05, 0x00, 0x14, 0x00, 0x11, 0x00, 0x03, 0x06, 0x04, 0x00, 0x12,
    0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,
};

// Three runs over a text of 11 bytes, two styles; handles 0x0A0B0C0D,
// 0x11223344 and 7.
const Bytes kRecordImage = {
    0x03, 0x00,              // run count 3
    0x02, 0x00,              // style count 2
    0x0D, 0x0C, 0x0B, 0x0A,  // style table
    0x44, 0x33, 0x22, 0x11,  // line heights
    0x07, 0x00, 0x00, 0x00,  // null style
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00,  // 0: style 1
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00,  // 5: style 0
    0x06, 0x00, 0x00, 0x00, 0x01, 0x00,  // 6: style 1
    0x0B, 0x00, 0x00, 0x00, 0x00, 0x00,  // closing entry: the length
};
// Equals the start in the closing entry of kRecordImage (0x0B). The scrap tests use it too: their
// last run starts at 5, which is below 11.
constexpr int32_t kRecordTextLength = 11;
// The closing entry is not among the runs, so the encoder has to add it from the text length: 3
// runs give 16 + 4 * 6 = 40 bytes.
const StyleRecordImage kRecord = {2, 0x0A0B0C0D, 0x11223344, 7, {{0, 1}, {5, 0}, {6, 1}}};

const Bytes kTableImage = {
    0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x0D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x0D, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0C, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0x01, 0x80,
};
// The use counts are plain data here and are not tallied from kRecord, whose runs use entry 0 once
// and entry 1 twice. Blue 0x8001 has its top bit set, so it must be handled as unsigned.
const std::vector<StyleTableEntry> kTable = {
    {2, 16, 13, 1, 0, 12, {0, 0, 0}},
    {1, 16, 13, 1, 1, 12, {0xFFFF, 0, 0x8001}},
};

/// The image with a little-endian value written over it at the offset.
Bytes With(Bytes image, size_t offset, int32_t value, int32_t width) {
  // Writes the lowest byte first, so -3 at width 2 becomes FD FF. The offset plus the width must
  // lie within the image, as nothing here checks it.
  for (int32_t i = 0; i < width; ++i)
    image[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  return image;
}

// The conversions work in place, so the data is taken by value and the shared constants stay
// unchanged.
Bytes Converted(Bytes data, bool toNative) {
  if (toNative)
    StyleScrapToNative(data.data(), static_cast<int32_t>(data.size()));
  else
    StyleScrapToStored(data.data(), static_cast<int32_t>(data.size()));
  return data;
}

TEST(TbportStyleImagesTest, ImagesMatchTheirHandWrittenBytesBothWays) {
  EXPECT_EQ(EncodeStyleScrap(kScrapRuns), kScrapImage);
  const auto runs = DecodeStyleScrap(kScrapImage.data(), static_cast<int32_t>(kScrapImage.size()),
                                     kRecordTextLength);
  // Stops the test before the dereference below, which is undefined on an empty optional.
  ASSERT_TRUE(runs);
  EXPECT_EQ(*runs, kScrapRuns);

  EXPECT_EQ(EncodeStyleRecord(kRecord, kRecordTextLength), kRecordImage);
  const auto record = DecodeStyleRecord(
      kRecordImage.data(), static_cast<int32_t>(kRecordImage.size()), kRecordTextLength);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, kRecord);

  EXPECT_EQ(EncodeStyleTable(kTable), kTableImage);
  const auto table = DecodeStyleTable(kTableImage.data(), static_cast<int32_t>(kTableImage.size()), 2);
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, kTable);
}

TEST(TbportStyleImagesTest, EmptyImagesAreValidWhereTheyMeanNothing) {
  // A count of 0 is valid for a scrap, whereas a style record without a run is refused.
  const Bytes noRuns = {0x00, 0x00};
  const auto scrap = DecodeStyleScrap(noRuns.data(), 2, 0);
  ASSERT_TRUE(scrap);
  EXPECT_TRUE(scrap->empty());
  EXPECT_EQ(EncodeStyleScrap({}), noRuns);

  // A start must normally lie below the text length, which a run at 0 in a text of length 0 cannot
  // do. The decoder has to make an exception for this one run.
  const StyleRecordImage empty = {1, 0, 0, 0, {{0, 0}}};
  const Bytes image = EncodeStyleRecord(empty, 0);
  const auto back = DecodeStyleRecord(image.data(), static_cast<int32_t>(image.size()), 0);
  ASSERT_TRUE(back) << "an empty text keeps its one run at 0";
  EXPECT_EQ(*back, empty);

  // With a count of 0 no byte is needed, so a null pointer of size 0 must be accepted.
  const auto table = DecodeStyleTable(nullptr, 0, 0);
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->empty());
}

TEST(TbportStyleImagesTest, CorruptStyleRecordsAreRefused) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t textLength;
  };
  // The offsets follow from the layout: runs begin at 16, 22 and 28 and the closing entry at 34,
  // with each style index 4 bytes into its entry. Offset 26 is thus the second run's index and 28
  // the third run's start. A run count of 4 would need 16 + 5 * 6 = 46 bytes where only 40 exist.
  const Case kCases[] = {
      {"no run", With(kRecordImage, 0, 0, 2), kRecordTextLength},
      {"negative run count", With(kRecordImage, 0, -3, 2), kRecordTextLength},
      {"run count beyond the handle", With(kRecordImage, 0, 4, 2), kRecordTextLength},
      {"closing entry cut off", Bytes(kRecordImage.begin(), kRecordImage.end() - 1),
       kRecordTextLength},
      {"header cut off", Bytes(kRecordImage.begin(), kRecordImage.begin() + 15), kRecordTextLength},
      {"no style", With(kRecordImage, 2, 0, 2), kRecordTextLength},
      {"index beyond the table", With(kRecordImage, 26, 2, 2), kRecordTextLength},
      {"negative index", With(kRecordImage, 26, -1, 2), kRecordTextLength},
      {"first run after 0", With(kRecordImage, 16, 1, 4), kRecordTextLength},
      {"descending runs", With(kRecordImage, 28, 4, 4), kRecordTextLength},
      {"two runs at one start", With(kRecordImage, 28, 5, 4), kRecordTextLength},
      {"run at the length", kRecordImage, 6},
      {"run beyond the length", kRecordImage, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Exactly sized, so that the sanitizer sees any read past the data.
    EXPECT_FALSE(DecodeStyleRecord(c.image.data(), static_cast<int32_t>(c.image.size()),
                                   c.textLength));
  }
}

TEST(TbportStyleImagesTest, CorruptScrapsAndTablesAreRefused) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t textLength;
  };
  // The image has 2 + 2 * 20 = 42 bytes, so a count of 3 would need 62. Offset 2 is the first
  // run's start; setting it to 6 puts it after the second run's 5.
  const Case kCases[] = {
      {"count beyond the data", With(kScrapImage, 0, 3, 2), kRecordTextLength},
      {"negative count", With(kScrapImage, 0, -1, 2), kRecordTextLength},
      {"last run cut off", Bytes(kScrapImage.begin(), kScrapImage.end() - 1), kRecordTextLength},
      {"count cut off", Bytes(kScrapImage.begin(), kScrapImage.begin() + 1), kRecordTextLength},
      {"descending runs", With(kScrapImage, 2, 6, 4), kRecordTextLength},
      {"negative start", With(kScrapImage, 2, -1, 4), kRecordTextLength},
      {"run at the length", kScrapImage, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(
        DecodeStyleScrap(c.image.data(), static_cast<int32_t>(c.image.size()), c.textLength));
  }
  const Bytes cut(kTableImage.begin(), kTableImage.end() - 1);
  // Two entries need 40 bytes and the cut image has 39, while a single entry needs only 20.
  EXPECT_FALSE(DecodeStyleTable(cut.data(), static_cast<int32_t>(cut.size()), 2));
  EXPECT_FALSE(DecodeStyleTable(kTableImage.data(), static_cast<int32_t>(kTableImage.size()), -1));
  EXPECT_TRUE(DecodeStyleTable(cut.data(), static_cast<int32_t>(cut.size()), 1))
      << "entries past the count are not read";
}

TEST(TbportStyleImagesTest, HandleReferencesAreWrittenInPlace) {
  Bytes image = kRecordImage;
  ASSERT_TRUE(WriteStyleRecordHandles(image.data(), static_cast<int32_t>(image.size()), 1, 2, 3));
  const auto back = DecodeStyleRecord(image.data(), static_cast<int32_t>(image.size()),
                                      kRecordTextLength);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->styleTable, 1u);
  EXPECT_EQ(back->lineHeights, 2u);
  EXPECT_EQ(back->nullStyle, 3u);
  EXPECT_EQ(back->runs, kRecord.runs);
  // One byte short of the 16-byte header, so the null-style reference at offset 12 does not fit
  // whole.
  Bytes shortImage(15);
  EXPECT_FALSE(WriteStyleRecordHandles(shortImage.data(), 15, 1, 2, 3));
}

TEST(TbportStyleImagesTest, StoredScrapsTurnToTheHostsOrderAndBack) {
  EXPECT_EQ(Converted(kStoredScrap, true), kScrapImage);
  EXPECT_EQ(Converted(kScrapImage, false), kStoredScrap);

  // A run is turned only whole and only within the count.
  const auto spliced = [](const Bytes& head, const Bytes& tail, size_t at) {
    // Takes the first `at` bytes from head and the rest from tail; both must hold at least `at`
    // bytes.
    Bytes out(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), tail.begin() + static_cast<std::ptrdiff_t>(at), tail.end());
    return out;
  };
  const Bytes cut(kStoredScrap.begin(), kStoredScrap.end() - 1);
  // With writes little-endian, so 0x0300 lands as 00 03, which is a big-endian count of 3.
  const Bytes threeStored = With(kStoredScrap, 0, 0x0300, 2);
  // FF FF reads as -1 in either byte order, so the whole image is expected back unchanged.
  const Bytes negativeStored = With(kStoredScrap, 0, 0xFFFF, 2);
  struct Case {
    const char* name;
    Bytes stored;
    Bytes native;
  };
  // The splice at 22 is the count's 2 bytes plus one run of 20: the first run is turned, and the
  // 19 bytes left of the second stay in stored order. With a count of 3 over two whole runs, both
  // runs are turned.
  const Case kCases[] = {
      {"empty", {}, {}},
      {"count cut", {0x00}, {0x00}},
      {"second run cut", cut, spliced(kScrapImage, cut, 22)},
      {"count beyond the data", threeStored, With(kScrapImage, 0, 3, 2)},
      {"negative count", negativeStored, negativeStored},
      {"no run", {0x00, 0x00, 0xAA}, {0x00, 0x00, 0xAA}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The way back starts from the native bytes and must settle on the same runs, even where the
    // count and the data disagree; otherwise some bytes would be turned only once.
    const Bytes native = Converted(c.stored, true);
    EXPECT_EQ(native, c.native);
    EXPECT_EQ(Converted(native, false), c.stored);
  }
}

/// A resource file holding a 'styl' written by hand, big-endian.
class TbportStyleResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in the buffer itself, so the pattern has to be a
    // writable string, and it holds the folder's real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "SheetPackStyl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "Texts.rsr").string();
    format::ResourceFileImage image;
    image.resources.push_back({kStyleScrapType, 128, std::string(), 0, kStoredScrap});
    const Bytes bytes = format::EncodeResourceFile(image);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the test opens it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // OpenResFile is given a Pascal string: one length byte, then the characters. The path must
    // therefore fit in 255 bytes.
    pascalPath_.push_back(static_cast<uint8_t>(path_.size()));
    pascalPath_.insert(pascalPath_.end(), path_.begin(), path_.end());
  }
  void TearDown() override {
    hooks::Reset();
    // The overload taking an error code reports a failed removal there instead of throwing out of
    // the teardown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  Bytes StoredData() {
    std::ifstream in(path_, std::ios::binary);
    // Stream-buffer iterators deliver every byte, whitespace included. The braces keep the line
    // from being parsed as a function declaration.
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    format::ResourceFileImage image;
    std::string error;
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // After a failed decode the test goes on, and an image without resources yields empty bytes.
    EXPECT_TRUE(format::DecodeResourceFile(bytes, &image, &error)) << error;
    return image.resources.empty() ? Bytes() : image.resources[0].data;
  }

  // Copies the block while it is locked, so the result stays usable after later calls that may
  // move or change the handle's data.
  static Bytes Data(ToolboxHandle h) {
    Bytes out(static_cast<size_t>(GetHandleSize(h)));
    std::memcpy(out.data(), HLock(h), out.size());
    HUnlock(h);
    return out;
  }

  fs::path folder_;
  std::string path_;
  Bytes pascalPath_;
};

TEST_F(TbportStyleResourceTest, ReadsAsTheSameRunsAndWritesTheSameBytes) {
  const int16_t file = OpenResFile(pascalPath_.data());
  ASSERT_NE(file, kNoResFile);
  const ToolboxHandle styl = GetResource(kStyleScrapType, 128);
  ASSERT_NE(styl, 0u);
  const Bytes native = Data(styl);
  const auto runs = DecodeStyleScrap(native.data(), static_cast<int32_t>(native.size()),
                                     kRecordTextLength);
  ASSERT_TRUE(runs);
  EXPECT_EQ(*runs, kScrapRuns);

  // UpdateResFile writes only resources marked as changed, so this call has to come first.
  ChangedResource(styl);
  UpdateResFile(file);
  ASSERT_EQ(ResError(), noErr);
  EXPECT_EQ(StoredData(), kStoredScrap) << "written back big-endian";
  // Compares with the copy taken before the update: turning the data to big-endian for the file
  // must not leave the loaded handle in stored order.
  EXPECT_EQ(Data(styl), native) << "the data in memory stays as it was";
  CloseResFile(file);
}

}  // namespace

}  // namespace text_edit_style_images_test
}  // namespace tbport
