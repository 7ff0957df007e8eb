// The picture kind of the tagged value form read with each of its
// allocations failing, into the picture services' holders.

#include <gtest/gtest.h>

#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/ValueSweepTestSupport.h"
#include "services/pictures/PictureTestSupport.h"

namespace vstream_picture_values_memory_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using value_sweep::Case;
using value_sweep::SweepEach;

const Bytes kPicture = {0x00, 0x00, 0x00, 0x0A};
// Frame (0, 0, 16, 32), version 1 opcode, end.
const Bytes kPict = {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x10, 0x00, 0x20, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};

using VStreamPictureValuesMemory = picture_test::MetafileHolderTest;

TEST_F(VStreamPictureValuesMemory, PicturesReadWholeOrFail) {
  const Case kCases[] = {
      {"PICT", Concat({kPicture, {0, 0, 0, 1}, kPict})},
      {"metafile", Concat({kPicture, {0, 0, 0, 2}, {0x00, 0x00, 0x00, 0x6C}, metafile_})},
  };
  SweepEach(std::begin(kCases), std::end(kCases));
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile), 0u);
}

}  // namespace

}  // namespace vstream_picture_values_memory_test
