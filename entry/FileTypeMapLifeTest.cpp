// The file-type map start-up loads from the plug-in's own resource file:
// the types the system itself names reach their extensions, and the flag
// tells the two text types apart.

#include <gtest/gtest.h>

#include <cstdint>

#include "services/VEnvironment.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

namespace file_type_map_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;

constexpr uint32_t Code(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

// Extensions as the map keeps them: a trailing blank made a zero byte.
constexpr uint32_t kTxt = 0x54585400;
constexpr uint32_t kPct = 0x50435400;
constexpr uint32_t kLnk = 0x4C4E4B00;

class FileTypeMapLife : public ::testing::Test {
 protected:
  void SetUp() override { life_test::PrepareToStart(host_); }
  void TearDown() override {
    if (host_.Slot()) host_.Stop(kStop);
  }

  standin::StandInHost host_;
};

TEST_F(FileTypeMapLife, StartUpLoadsTheMapFromThePlugInsResource) {
  ASSERT_TRUE(host_.Start(kStart));
  ASSERT_NE(gEnvironment, nullptr);

  struct Case {
    char type[5];
    uint32_t extension;
    uint32_t alias;
  };
  const Case kCases[] = {
      {"TEXT", kTxt, Code("TEXT")},       {"MTXT", kTxt, Code("TEXT")},
      {"PICT", kPct, Code("PICT")},       {"EMF ", 0x454D4600, Code("EMF ")},
      {"WMF ", 0x574D4600, Code("WMF ")}, {"BMPf", 0x424D5000, Code("BMP ")},
      {"GIFf", 0x47494600, Code("GIF ")}, {"JPEG", 0x4A504700, Code("JPEG")},
      {"TIFF", 0x54494600, Code("TIFF")}, {"PNGf", 0x504E4700, Code("PNGf")},
      {"LNK ", kLnk, Code("LNK ")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    const uint32_t type = Code(c.type);
    EXPECT_EQ(gEnvironment->ExtensionOfType(type), c.extension);
    EXPECT_EQ(gEnvironment->AliasOfType(type), c.alias);
    EXPECT_EQ(gEnvironment->GetTypeFlag(type), type == Code("MTXT"));
  }

  // The first entry with an extension wins, so "TXT" is plain text.
  EXPECT_EQ(gEnvironment->TypeOfExtension(kTxt), Code("TEXT"));
  EXPECT_EQ(gEnvironment->TypeOfExtension(kPct), Code("PICT"));
  EXPECT_EQ(gEnvironment->TypeOfExtension(kLnk), Code("LNK "));
  // 'TEXT' with the flag set finds 'TEXT' first, whose flag differs, and
  // takes the next entry of that alias.
  EXPECT_EQ(gEnvironment->MapTypeCode(Code("TEXT"), true, nullptr), Code("MTXT"));
  EXPECT_EQ(gEnvironment->MapTypeCode(Code("TEXT"), false, nullptr), Code("TEXT"));
  host_.Stop(kStop);
}

}  // namespace

}  // namespace file_type_map_life_test
