/*
 * Checks the two opcode scans of VPictData, one for the host's mark and one for QuickTime data.
 * Tables of built pictures go in through SetBytes, which copies them into an owned handle; a scan
 * then locks that handle and searches its opcodes through a reader. The last test covers holders
 * with nothing to scan.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "services/pictures/VPictData.h"
#include "testing/PictBuilder.h"

namespace vpict_data_scans_test {

namespace {

using pict_test::Be16;
using pict_test::Be32;
using pict_test::Bytes;
using pict_test::StartedPicture;

const Bytes kMark = {'N', 'V', '0', '5'};

TEST(VPictDataScansTest, IsMadeByHostFindsTheHostsComment) {
  struct Case {
    const char* name;
    Bytes picture;  // host order, as the holder keeps it
    bool made;
  };
  // In the 5-byte 'NV04' comment four bytes are read as the mark and 5 - 4 = 1 is skipped before
  // the search goes on. With 2 bytes no mark is read, or 'NV' would join the raw '05' behind it
  // and match.
  const Case cases[] = {
      {"the mark", StartedPicture().LongComment(100, kMark).End().HostOrder(), true},
      {"another kind", StartedPicture().LongComment(101, kMark).End().HostOrder(), false},
      {"another mark, then the mark",
       StartedPicture().LongComment(100, {'N', 'V', '0', '4', 1}).LongComment(100, kMark)
           .End().HostOrder(),
       true},
      {"behind an odd comment",
       StartedPicture().LongComment(200, {1, 2, 3}).LongComment(100, kMark).End().HostOrder(),
       true},
      {"with more data", StartedPicture().LongComment(100, {'N', 'V', '0', '5', 9, 9}).End()
           .HostOrder(),
       true},
      // Too short for the mark: the bytes after it are not part of it.
      {"a comment of 2 bytes",
       StartedPicture().LongComment(100, {'N', 'V'}).Raw({'0', '5'}).End().HostOrder(), false},
      {"no comment", StartedPicture().End().HostOrder(), false},
      {"the mark behind a bitmap",
       StartedPicture().Op(0x0090).LongComment(100, kMark).End().HostOrder(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VPictData picture;
    picture.SetBytes(c.picture.data(), static_cast<int32_t>(c.picture.size()));
    // An empty holder also answers false, so without this check the negative cases could pass
    // unscanned.
    ASSERT_TRUE(picture.HasData());
    EXPECT_EQ(picture.IsMadeByHost(), c.made);
    // Scanning leaves the picture as it was.
    EXPECT_EQ(picture.Width(), 200);
  }
}

// One search looks for both opcodes, so the cases try each of them and one that follows a comment.
TEST(VPictDataScansTest, HasQuickTimeDataFindsEitherOpcode) {
  struct Case {
    const char* name;
    Bytes picture;
    bool found;
  };
  const Case cases[] = {
      {"uncompressed",
       StartedPicture().Op(0x8201, Be32(4)).Raw(Bytes(4, 7)).End().HostOrder(), true},
      {"compressed", StartedPicture().Op(0x8200).End().HostOrder(), true},
      {"behind a comment",
       StartedPicture().LongComment(100, kMark).Op(0x8201, Be32(0)).End().HostOrder(), true},
      {"without", StartedPicture().LongComment(100, kMark).End().HostOrder(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VPictData picture;
    picture.SetBytes(c.picture.data(), static_cast<int32_t>(c.picture.size()));
    ASSERT_TRUE(picture.HasData());
    EXPECT_EQ(picture.HasQuickTimeData(), c.found);
  }
}

TEST(VPictDataScansTest, NothingToScanFindsNothing) {
  VPictData empty;
  EXPECT_FALSE(empty.IsMadeByHost());
  EXPECT_FALSE(empty.HasQuickTimeData());

  // An adopted handle too short for a head: no opcode is read outside it.
  const Bytes shortData = {0x00, 0xA1, 0x00, 0x64};
  const VMemoryHandle handle = gMemoryManager->NewHandleFromData(shortData.data(), 4);
  ASSERT_NE(handle, 0u);
  {
    // SetHandle refuses 4 bytes against a head of 10, so the holder stays empty and both scans
    // stop at handle 0.
    VPictData adopted(handle, false);
    EXPECT_FALSE(adopted.IsMadeByHost());
    EXPECT_FALSE(adopted.HasQuickTimeData());
  }
  // Refused while not owned, the handle is still allocated; with true, SetHandle would already
  // have disposed of it.
  gMemoryManager->DisposeHandle(handle);
}

}  // namespace

}  // namespace vpict_data_scans_test
