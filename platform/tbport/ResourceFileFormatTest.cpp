/*
 * Checks the resource file codec against a file written out byte by byte, and against itself.
 * SmallFile and SmallImage give the same three resources as bytes and as records; one test
 * compares them in both directions, and the malformed cases patch or shorten those bytes. Round
 * trips add shapes the small file lacks, and the limit cases hold images that must be refused. The
 * malformed cases address SmallFile by fixed offsets, so a change to its layout has to be carried
 * over to them.
 */
#include "platform/tbport/ResourceFileFormat.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace tbport::format {
namespace {

constexpr uint32_t kStrList = 0x53545223;  // STR#
constexpr uint32_t kText = 0x54455854;     // TEXT

// Takes ints so that hex values, character literals and computed values mix in one list; each is
// cut to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Three resources of two types, written by hand from the layout: data at
// 256, the map after it, types in the order of their first resource.
std::vector<uint8_t> SmallFile() {
  // The data is 9 + 7 + 4 = 20 bytes, which puts the map at 256 + 20 = 276. Its 89 bytes are 82
  // before the names, 5 for "Main" and 2 for "X".
  std::vector<uint8_t> f = Bytes({
      0x00, 0x00, 0x01, 0x00,  // data at 256
      0x00, 0x00, 0x01, 0x14,  // map at 276
      0x00, 0x00, 0x00, 0x14,  // data length 20
      0x00, 0x00, 0x00, 0x59,  // map length 89
  });
  f.resize(256, 0);
  // References are grouped by type, so their data offsets run 0, 16, 9 in the map, and a decoder
  // that kept map order would return the wrong sequence. The id -1 is stored as 0xFFFF; the same
  // value in the name field of TEXT 200 means it has no name.
  const std::vector<uint8_t> rest = Bytes({
      // data area
      0x00, 0x00, 0x00, 0x05, 0x00, 0x01, 0x02, 'h', 'i',  // +0: STR# 128
      0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c',              // +9: TEXT 200
      0x00, 0x00, 0x00, 0x00,                             // +16: STR# -1, empty
      // map: header copy, next map, file ref, attributes, type list 28, names 82
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x14,
      0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x59,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x1C, 0x00, 0x52,
      // type list: 2 types
      0x00, 0x01,
      'S', 'T', 'R', '#', 0x00, 0x01, 0x00, 0x12,  // 2 refs at +18
      'T', 'E', 'X', 'T', 0x00, 0x00, 0x00, 0x2A,  // 1 ref at +42
      // references: id, name offset, attributes, data offset, handle slot
      0x00, 0x80, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0xFF, 0xFF, 0x00, 0x05, 0x08, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,
      0x00, 0xC8, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00,
      // names
      0x04, 'M', 'a', 'i', 'n', 0x01, 'X',
  });
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

// The records stand in the order of their data, which is the order decoding must give back.
ResourceFileImage SmallImage() {
  ResourceFileImage image;
  image.fileAttributes = 0x0004;
  image.resources = {
      {kStrList, 128, "Main", 0x20, Bytes({0x00, 0x01, 0x02, 'h', 'i'})},
      {kText, 200, std::nullopt, 0x00, Bytes({'a', 'b', 'c'})},
      {kStrList, -1, "X", 0x08, {}},
  };
  return image;
}

void ExpectSameImage(const ResourceFileImage& actual, const ResourceFileImage& expected) {
  EXPECT_EQ(actual.fileAttributes, expected.fileAttributes);
  // Stops before the loop could index past a shorter `actual`. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(actual.resources.size(), expected.resources.size());
  for (size_t i = 0; i < expected.resources.size(); ++i) {
    SCOPED_TRACE(i);
    const ResourceRecord& a = actual.resources[i];
    const ResourceRecord& e = expected.resources[i];
    EXPECT_EQ(a.type, e.type);
    EXPECT_EQ(a.id, e.id);
    // Compares the optionals themselves, so a missing name and an empty one count as different.
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(a.attributes, e.attributes);
    EXPECT_EQ(a.data, e.data);
  }
}

TEST(TbportResourceFileFormat, DecodesAndEncodesAHandWrittenFile) {
  ResourceFileImage decoded;
  std::string error;
  ASSERT_TRUE(DecodeResourceFile(SmallFile(), &decoded, &error)) << error;
  ExpectSameImage(decoded, SmallImage());
  // Comparing whole files also pins bytes that decoding does not look at, such as the reserved
  // area, the header copy and the handle slots.
  EXPECT_EQ(EncodeResourceFile(SmallImage()), SmallFile());
}

TEST(TbportResourceFileFormat, EmptyFileHasNoTypes) {
  // Without data the map starts right at 256, and its 30 bytes are the 28-byte map header and the
  // type count.
  std::vector<uint8_t> expected = Bytes({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 30});
  expected.resize(256, 0);
  const std::vector<uint8_t> map = Bytes({
      0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 30,  // header copy
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0x1E,          // names at 30
      0xFF, 0xFF,                                       // no types
  });
  expected.insert(expected.end(), map.begin(), map.end());
  EXPECT_EQ(EncodeResourceFile(ResourceFileImage{}), expected);
  // Starts out with three resources, so an empty result shows that decoding replaces what the
  // image held.
  ResourceFileImage decoded = SmallImage();
  ASSERT_TRUE(DecodeResourceFile(expected, &decoded, nullptr));
  EXPECT_TRUE(decoded.resources.empty());
}

TEST(TbportResourceFileFormat, EncodeThenDecodeGivesTheSameImage) {
  ResourceFileImage interleaved;
  interleaved.fileAttributes = 0xFFFF;
  // Types recur after others, so map order and image order differ. The ids include both ends of
  // the 16-bit range, and one name has the full 255 bytes.
  interleaved.resources = {
      {kText, 1, "", 0xFF, Bytes({1})},  // an empty name is not "no name"
      {kStrList, -32768, std::nullopt, 0, {}},
      {kText, 32767, std::string(255, 'n'), 0x40, std::vector<uint8_t>(1000, 0xAB)},
      {0x00000000, 0, "zero type", 0, Bytes({0, 0})},
      {kStrList, 5, std::nullopt, 2, Bytes({9, 9, 9})},
  };
  ResourceFileImage manyTypes;
  // i % 70 spreads 300 resources over 70 types: the first 20 types get five members and the other
  // 50 get four.
  for (int i = 0; i < 300; ++i)
    manyTypes.resources.push_back({0x41414100u + static_cast<uint32_t>(i % 70),
                                   static_cast<int16_t>(i), std::nullopt, 0,
                                   Bytes({i & 0xFF})});
  const ResourceFileImage kImages[] = {ResourceFileImage{}, SmallImage(), interleaved, manyTypes};
  for (const ResourceFileImage& image : kImages) {
    SCOPED_TRACE(image.resources.size());
    ResourceFileImage decoded;
    std::string error;
    ASSERT_TRUE(DecodeResourceFile(EncodeResourceFile(image), &decoded, &error)) << error;
    ExpectSameImage(decoded, image);
  }
}

TEST(TbportResourceFileFormat, EncodeRefusesWhatTheLayoutCannotHold) {
  ResourceFileImage longName;
  longName.resources = {{kText, 1, std::string(256, 'x'), 0, {}}};

  // 300 names of 255 bytes push the last name offsets past 16 bits.
  ResourceFileImage manyNames;
  // A name takes 256 bytes with its length byte, so the one at index 256 would start at 65536. The
  // map before the names is only 3638 bytes, so the name check is the one that refuses.
  for (int i = 0; i < 300; ++i)
    manyNames.resources.push_back({kText, static_cast<int16_t>(i), std::string(255, 'n'), 0, {}});

  ResourceFileImage manyReferences;
  // One type with 5500 references needs 28 + 2 + 8 + 66000 = 66038 bytes before the names, over
  // the 65535 a 16-bit offset reaches.
  for (int i = 0; i < 5500; ++i)
    manyReferences.resources.push_back({kText, static_cast<int16_t>(i), std::nullopt, 0, {}});

  // The data of the second resource starts past the 24-bit offsets.
  ResourceFileImage farData;
  // With its length word the first resource takes 0x1000004 bytes, and that is where the second
  // would start.
  farData.resources = {{kText, 1, std::nullopt, 0, std::vector<uint8_t>(0x1000000, 0)},
                       {kText, 2, std::nullopt, 0, {}}};

  struct Case {
    const char* what;
    // A reference, so the 16 MB image is not copied into the table; the images must outlive the
    // cases.
    const ResourceFileImage& image;
  };
  const Case kCases[] = {
      {"name of 256 bytes", longName},
      {"name list beyond 64 KB", manyNames},
      {"reference lists beyond 64 KB", manyReferences},
      {"data beyond 16 MB", farData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(CheckResourceFileLimits(c.image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(EncodeResourceFile(c.image).empty());
  }
  // The large resource alone starts at offset 0, and only starts are limited to 24 bits.
  farData.resources.pop_back();
  EXPECT_TRUE(CheckResourceFileLimits(farData, nullptr)) << "the last data may start below 16 MB";
}

TEST(TbportResourceFileFormat, RefusesMalformedFiles) {
  struct Case {
    const char* what;
    size_t offset;  // where to write the bytes in the small file
    std::vector<uint8_t> bytes;
    const char* reason;
    // Optional because 0 is itself a size under test; unset keeps the full length.
    std::optional<size_t> truncateTo = std::nullopt;
  };
  constexpr size_t kMap = 276;
  constexpr size_t kTypeList = kMap + 28;
  // Past the 2-byte count and two 8-byte type entries. The 12-byte references follow as STR# 128,
  // STR# -1, TEXT 200, so kRefs + 24 + 5 is the data offset of TEXT 200 and kRefs + 12 + 2 the
  // name offset of STR# -1.
  constexpr size_t kRefs = kTypeList + 18;
  const char* const kPastData = "resource data past the end of the data area";
  const char* const kPastMapRefs = "more references than the map holds";
  const char* const kPastMapName = "name past the end of the map";
  const char* const kPastFileMap = "map past the end of the file";
  // The patches overshoot a bound of the 365-byte file or of an area in it. A map offset of 0x190
  // ends the map at 400 + 89 = 489; a name length of 0x30 at map offset 87 ends the name at 136,
  // past the map's 89 bytes.
  const Case kCases[] = {
      {"truncated header", 0, {}, "truncated header", 10},
      {"empty file", 0, {}, "truncated header", 0},
      {"map offset past the end", 4, Bytes({0, 0, 0x01, 0x90}), kPastFileMap},
      {"map length past the end", 12, Bytes({0, 0, 1, 0}), kPastFileMap},
      {"data length past the end", 8, Bytes({0, 0, 0x10, 0}),
       "data area past the end of the file"},
      {"map shorter than its header", 12, Bytes({0, 0, 0, 10}), "map too short"},
      {"type list offset past the map", kMap + 24, Bytes({0xFF, 0xF0}),
       "type list past the end of the map"},
      {"more types than the map holds", kTypeList, Bytes({0x00, 0xFF}),
       "more types than the map holds"},
      {"more references than the map holds", kTypeList + 2 + 8 + 4, Bytes({0x00, 0xFF}),
       kPastMapRefs},
      {"reference list offset past the map", kTypeList + 2 + 6, Bytes({0xFF, 0x00}), kPastMapRefs},
      {"data offset past the data area", kRefs + 24 + 5, Bytes({0x00, 0x01, 0x00}), kPastData},
      {"data length past the data area", 256 + 16, Bytes({0, 0, 0, 0x10}), kPastData},
      {"data length of 4 GB", 256, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), kPastData},
      {"name offset past the map", kRefs + 12 + 2, Bytes({0x01, 0x00}), kPastMapName},
      {"name length past the map", kMap + 82 + 5, Bytes({0x30}), kPastMapName},
      {"name list offset past the map", kMap + 26, Bytes({0xFF, 0x00}), kPastMapName},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = SmallFile();
    // Overwrites in place and does not grow the file, so a patch must lie within the small file;
    // shortening comes afterwards.
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
    if (c.truncateTo) file.resize(*c.truncateTo);
    ResourceFileImage image = SmallImage();
    // Differs from the 0x0004 in the file, so a decoder that stored the attributes before
    // finishing its checks would be caught.
    image.fileAttributes = 0x1234;
    std::string error;
    EXPECT_FALSE(DecodeResourceFile(file, &image, &error));
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(image.fileAttributes, 0x1234) << "a refused file must leave the image alone";
  }
}

// The map sits at the end, so every shortened file loses part of it; the
// sanitizers watch that no check reads past the bytes.
TEST(TbportResourceFileFormat, EveryTruncationIsRefusedAndNoCorruptionReadsOutOfBounds) {
  const std::vector<uint8_t> good = SmallFile();
  for (size_t size = 0; size < good.size(); ++size) {
    std::vector<uint8_t> file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    ResourceFileImage image;
    EXPECT_FALSE(DecodeResourceFile(file, &image, nullptr)) << size;
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // Puts a low, a middle and the highest value into each byte in turn, so counts, offsets and
    // lengths are both shrunk and blown up.
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      std::vector<uint8_t> file = good;
      file[at] = value;
      ResourceFileImage image;
      std::string error;
      // The result is not checked, because some changes still leave a well-formed file, for
      // example one inside a resource's bytes or the reserved area.
      DecodeResourceFile(file, &image, &error);
    }
  }
}

}  // namespace
}  // namespace tbport::format
