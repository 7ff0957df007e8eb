/*
 * Checks a compiled resource file from the outside: it decodes the file named by
 * SHEETPACK_RESOURCE_FILE, finds one picture by type and id, and compares the start and end of its
 * data with fixed values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "platform/tbport/ResourceFileFormat.h"

namespace {

using tbport::format::ResourceFileImage;
using tbport::format::ResourceRecord;

constexpr uint32_t kPictType = 0x50494354;  // 'PICT'

// Reads a big-endian word; the caller must make sure that at + 1 is inside the data.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The compression dialog's picture is whole: its size word is its size,
// a version 2 picture of 32 x 32 that ends with the end opcode.
TEST(RescompBuild, TheCompressionSampleIsAWholePicture) {
  // Stops the build if the generated id moves away from 9000.
  static_assert(kPictCompressionSample == 9000);
  std::ifstream stream(SHEETPACK_RESOURCE_FILE, std::ios::binary);
  ASSERT_TRUE(stream) << SHEETPACK_RESOURCE_FILE;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                   std::istreambuf_iterator<char>()};
  ResourceFileImage image;
  std::string error;
  ASSERT_TRUE(tbport::format::DecodeResourceFile(bytes, &image, &error)) << error;
  const ResourceRecord* picture = nullptr;
  for (const ResourceRecord& record : image.resources) {
    if (record.type == kPictType && record.id == kPictCompressionSample) picture = &record;
  }
  ASSERT_NE(picture, nullptr);
  const std::vector<uint8_t>& data = picture->data;
  // An assertion, not an expectation, because the checks below read bytes 0 to 15 and would run
  // past shorter data.
  ASSERT_GE(data.size(), 16u);
  EXPECT_EQ(Word(data, 0), data.size());
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 2, data.begin() + 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 32, 0, 32, 0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00}));
  EXPECT_EQ(Word(data, data.size() - 2), 0x00FF);
}

}  // namespace
