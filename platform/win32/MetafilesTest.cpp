/*
 * Checks the enhanced metafile calls on bytes: what goes in, what comes back, what is refused and
 * how copies live apart. Each test starts from the fixture's 108-byte metafile, an 88-byte header
 * record and a 20-byte end record, and alters only copies of it. The tests delete the metafiles
 * they make, since the fixture's teardown expects no live GDI object.
 */
#include "platform/win32/Metafiles.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/MetafileTestSupport.h"

namespace w32 {

namespace metafiles_test {
namespace {

using Bytes = std::vector<uint8_t>;

void Poke32(Bytes& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class MetafilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A refused call that still left an object in the table would fail here, not only a test that
    // forgot to delete.
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    // Refused handles are counted process-wide: leave none for the next test.
    hooks::ResetGdi();
  }
  const Bytes whole_ = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
};

TEST_F(MetafilesTest, BitsRoundTripAndTheHeaderReadsBack) {
  const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(whole_.size()), whole_.data());
  ASSERT_TRUE(metafile);
  EXPECT_EQ(GetObjectType(metafile), OBJ_ENHMETAFILE);
  EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), 108u);
  Bytes copy(108);
  EXPECT_EQ(GetEnhMetaFileBits(metafile, 108, copy.data()), 108u);
  EXPECT_EQ(copy, whole_);
  // A short buffer gets the first bytes, and the answer is the count copied, not the full size.
  Bytes part(10);
  EXPECT_EQ(GetEnhMetaFileBits(metafile, 10, part.data()), 10u);
  EXPECT_EQ(part, Bytes(whole_.begin(), whole_.begin() + 10));

  ENHMETAHEADER header;
  EXPECT_EQ(GetEnhMetaFileHeader(metafile, 0, nullptr), sizeof(header));
  EXPECT_EQ(GetEnhMetaFileHeader(metafile, sizeof(header) - 1, &header), 0u);
  ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof(header), &header), sizeof(header));
  EXPECT_EQ(header.iType, EMR_HEADER);
  EXPECT_EQ(header.nSize, 88u);
  EXPECT_EQ(header.rclBounds, (RECT{0, 0, 99, 49}));
  EXPECT_EQ(header.rclFrame, (RECT{0, 0, 2500, 1250}));
  EXPECT_EQ(header.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(header.nBytes, 108u);
  EXPECT_EQ(header.nRecords, 2u);
  EXPECT_EQ(header.nHandles, 1);
  EXPECT_EQ(header.szlDevice, (SIZE{1280, 960}));
  EXPECT_EQ(header.szlMillimeters, (SIZE{320, 240}));
  EXPECT_EQ(DeleteEnhMetaFile(metafile), 1);
}

// Only a whole metafile is taken: anything a player could not walk safely
// is refused.
TEST_F(MetafilesTest, SetEnhMetaFileBitsRefusesWhatIsNotAWholeMetafile) {
  struct Case {
    const char* name;
    size_t at;  // where a 32-bit word is changed; SIZE_MAX for none
    uint32_t value;
    size_t size;
  };
  // Offset 4 is the header record's size and 48 its nBytes; 88 is the end record's type and 92 its
  // size. For that last word, 18 is long enough but no multiple of 4, 4 is a multiple but below 8,
  // and 24 would reach 112 in a metafile of 108.
  const Case kCases[] = {
      {"shorter than a header", SIZE_MAX, 0, 87},
      {"cut before its end record", SIZE_MAX, 0, 100},
      {"not a header record", 0, 2, 108},
      {"no signature", 40, 0x464D4521, 108},
      {"header record too short", 4, 84, 108},
      {"more bytes claimed than given", 48, 112, 108},
      {"record size not a multiple of four", 92, 18, 108},
      {"record size below eight", 92, 4, 108},
      {"records overrun the whole", 92, 24, 108},
      {"does not end with the end record", 88, 9, 108},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = whole_;
    if (c.at != SIZE_MAX) Poke32(bytes, c.at, c.value);
    EXPECT_FALSE(SetEnhMetaFileBits(static_cast<UINT>(c.size), bytes.data()));
  }
  EXPECT_FALSE(SetEnhMetaFileBits(108, nullptr));
  // Bytes after the claimed whole are not part of the metafile.
  Bytes longer = whole_;
  // The 12 added bytes form no valid record, so a walk that went on past nBytes would refuse the
  // metafile.
  longer.resize(120, 0xEE);
  const HENHMETAFILE metafile = SetEnhMetaFileBits(120, longer.data());
  ASSERT_TRUE(metafile);
  EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), 108u);
  DeleteEnhMetaFile(metafile);
}

TEST_F(MetafilesTest, CopiesAreIndependentAndDeletingTwiceFails) {
  const HENHMETAFILE original = SetEnhMetaFileBits(static_cast<UINT>(whole_.size()), whole_.data());
  const HENHMETAFILE copy = CopyEnhMetaFileA(original, nullptr);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, original);
  EXPECT_FALSE(CopyEnhMetaFileA(original, "C:\\picture.emf"));
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::EnhMetaFile), 2u);
  EXPECT_EQ(DeleteEnhMetaFile(original), 1);
  EXPECT_EQ(DeleteEnhMetaFile(original), 0);
  Bytes bytes(108);
  EXPECT_EQ(GetEnhMetaFileBits(copy, 108, bytes.data()), 108u);
  EXPECT_EQ(bytes, whole_);
  // The buffer still holds the bytes read from the copy, so the answer of 0 is what shows that the
  // stale handle gave nothing.
  EXPECT_EQ(GetEnhMetaFileBits(original, 108, bytes.data()), 0u);
  EXPECT_EQ(DeleteEnhMetaFile(copy), 1);
}

}  // namespace

}  // namespace metafiles_test
}  // namespace w32
