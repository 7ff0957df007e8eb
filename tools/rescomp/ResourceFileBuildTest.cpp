// Checks the plug-in's resource file that the build compiled from resources/.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "SheetPackResourceIds.h"
#include "platform/tbport/ResourceFileFormat.h"

namespace {

using tbport::format::ResourceFileImage;
using tbport::format::ResourceRecord;

constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'

TEST(RescompBuild, ResourceFileHoldsTheBooleanTexts) {
  static_assert(kStrBooleanTexts == 9003);
  std::ifstream stream(SHEETPACK_RESOURCE_FILE, std::ios::binary);
  ASSERT_TRUE(stream) << SHEETPACK_RESOURCE_FILE;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                   std::istreambuf_iterator<char>()};
  ResourceFileImage image;
  std::string error;
  ASSERT_TRUE(tbport::format::DecodeResourceFile(bytes, &image, &error)) << error;

  const ResourceRecord* texts = nullptr;
  for (const ResourceRecord& record : image.resources) {
    if (record.type == kStringListType && record.id == kStrBooleanTexts) texts = &record;
  }
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->data, (std::vector<uint8_t>{0x00, 0x02, 5, 'F', 'a', 'l', 's', 'e', 4, 'T',
                                               'r', 'u', 'e'}));
}

}  // namespace
