#include "services/pictures/VEmfData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/MetafileTestSupport.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VPictData.h"
#include "testing/EmfBuilder.h"

namespace vemf_data_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using stream_test::Reading;
using stream_test::Writing;

w32::HENHMETAFILE MakeMetafile(const Bytes& bytes) {
  return w32::SetEnhMetaFileBits(static_cast<w32::UINT>(bytes.size()), bytes.data());
}

size_t LiveMetafiles() { return w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile); }

class VEmfDataTest : public picture_test::MetafileHolderTest {
 protected:
  void TearDown() override {
    MetafileHolderTest::TearDown();
    w32::hooks::Reset();
  }
};

// The frame in hundredths of a millimetre gives screen pixels, rounded up.
TEST_F(VEmfDataTest, SizeComesFromTheFrameInScreenPixels) {
  struct Case {
    metafile_test::Frame frame;
    int32_t width, height;
  };
  const Case kCases[] = {
      {{0, 0, 2500, 1250}, 100, 50},
      {{0, 0, 2501, 1251}, 101, 51},
      {{100, 200, 125, 225}, 1, 1},
      {{0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width);
    VEmfData picture(MakeMetafile(metafile_test::MinimalMetafile(c.frame)), true);
    int32_t width = -1, height = -1;
    picture.GetSize(&width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // A screen without a physical size gives no size rather than a division
  // by zero.
  w32::hooks::DeviceCaps unsized;
  unsized.horzSizeMm = 0;
  unsized.vertSizeMm = 0;
  w32::hooks::SetDeviceCaps(unsized);
  VEmfData none(MakeMetafile(metafile_), true);
  int32_t width = -1, height = -1;
  none.GetSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  none.SetBytes(nullptr, 0);
  width = -1;
  height = -1;
  none.GetSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_FALSE(none.HasData());
}

// Only the frame counts: not the records drawn, nor the bounds, nor where
// the frame starts.
TEST_F(VEmfDataTest, SizeIsTheFramesWhateverTheRecords) {
  const emf_test::Bytes comment = {4, 0, 0, 0, 'N', 'V', '0', '5'};
  struct Case {
    const char* name;
    emf_test::Bytes bits;
    int32_t width, height;
  };
  const Case kCases[] = {
      {"header only", emf_test::EmfBuilder(0, 0, 2500, 1250).End().Build(), 100, 50},
      {"a comment record",
       emf_test::EmfBuilder(0, 0, 2500, 1250).Record(70, comment).End().Build(), 100, 50},
      {"a larger bounds",
       emf_test::EmfBuilder(0, 0, 2500, 1250).Bounds(0, 0, 400, 300).End().Build(), 100, 50},
      {"right 2501", emf_test::EmfBuilder(0, 0, 2501, 1250).End().Build(), 101, 50},
      {"moved", emf_test::EmfBuilder(100, 200, 2600, 1450).End().Build(), 100, 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VEmfData picture;
    picture.SetBytes(c.bits.data(), static_cast<int32_t>(c.bits.size()));
    ASSERT_TRUE(picture.HasData());
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
    EXPECT_EQ(picture.NativeDataSize(), static_cast<int32_t>(c.bits.size()));
  }
}

TEST_F(VEmfDataTest, OnlyAnOwnedMetafileIsDeletedWithItsHolder) {
  const w32::HENHMETAFILE kept = MakeMetafile(metafile_);
  { VEmfData borrowed(kept, false); }
  EXPECT_EQ(LiveMetafiles(), 1u);
  { VEmfData owning(kept, true); }
  EXPECT_EQ(LiveMetafiles(), 0u);

  VEmfData picture(MakeMetafile(metafile_), true);
  const uint32_t detached = picture.DetachHandle();
  EXPECT_FALSE(picture.HasData());
  EXPECT_FALSE(picture.IsOwned());
  EXPECT_EQ(LiveMetafiles(), 1u);
  EXPECT_EQ(w32::DeleteEnhMetaFile(w32::HENHMETAFILE(detached)), 1);
}

// Copies and conversions are metafiles of their own.
TEST_F(VEmfDataTest, ClonesAndConversionsHoldTheirOwnMetafile) {
  VEmfData original(MakeMetafile(metafile_), true);
  std::unique_ptr<VValue> clone(original.Clone());
  auto* copy = static_cast<VEmfData*>(clone.get());
  EXPECT_TRUE(copy->IsOwned());
  EXPECT_NE(copy->NativeHandle(), original.NativeHandle());
  EXPECT_EQ(copy->Width(), 100);

  VEmfData converted(static_cast<VPictureData&>(original));
  EXPECT_TRUE(converted.HasData());
  EXPECT_NE(converted.NativeHandle(), original.NativeHandle());
  EXPECT_EQ(LiveMetafiles(), 3u);

  VEmfData empty;
  VEmfData fromEmpty(static_cast<VPictureData&>(empty));
  EXPECT_FALSE(fromEmpty.HasData());
}

// A PICT picture is drawn into a metafile by the porting layer, which
// reads it as the holder keeps it (head in host order); one it cannot read
// gives an empty holder.
TEST_F(VEmfDataTest, APictPictureConvertsThroughThePortingLayer) {
  struct Case {
    const char* name;
    Bytes pict;
    bool converted;
  };
  const Case kCases[] = {
      {"frame 12 x 10", {0, 0, 0, 0, 0, 0, 10, 0, 12, 0, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF},
       true},
      {"unknown opcode", {0, 0, 0, 0, 0, 0, 10, 0, 12, 0, 0x00, 0x11, 0x02, 0xFF, 0x7E, 0x7E},
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPictData source;
    source.SetBytes(c.pict.data(), static_cast<int32_t>(c.pict.size()));
    VEmfData converted(source);
    ASSERT_EQ(converted.HasData(), c.converted);
    EXPECT_EQ(converted.IsOwned(), c.converted);
    if (!c.converted) continue;
    EXPECT_EQ(converted.Width(), 12);
    EXPECT_EQ(converted.Height(), 10);
  }
}

// The stream form is the size and the metafile's bytes; reading replaces
// whatever the holder had, and a size of 0 leaves it empty.
TEST_F(VEmfDataTest, StreamFormCarriesTheMetafileBytes) {
  VEmfData picture(MakeMetafile(metafile_), true);
  Writing writing;
  EXPECT_EQ(picture.WriteTo(writing.stream(), kValueStreamTag), kStreamOK);
  const Bytes written = writing.Close();
  EXPECT_EQ(written, Concat({{0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 108}, metafile_}));

  struct Case {
    const char* name;
    Bytes body;
    bool wantPicture;
  };
  const Case kCases[] = {
      {"bytes", Bytes(written.begin() + 8, written.end()), true},
      {"size 0", {0, 0, 0, 0}, false},
      {"not a metafile", {0, 0, 0, 4, 1, 2, 3, 4}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VEmfData read(MakeMetafile(metafile_), true);
    Reading reading(c.body);
    VStream& in = reading.stream();
    EXPECT_EQ(read.ReadFrom(in, 0), kStreamOK);
    EXPECT_EQ(read.HasData(), c.wantPicture);
    EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(c.body.size()));
    if (c.wantPicture) {
      EXPECT_EQ(read.Width(), 100);
    }
  }
  EXPECT_EQ(LiveMetafiles(), 1u);
}

// Without memory for the bytes the size goes out as 0, so that a reader
// stays in step, and the writer hears of it; a reader without memory skips
// the bytes it cannot hold.
TEST_F(VEmfDataTest, WithoutABufferTheStreamStaysInStep) {
  VEmfData picture(MakeMetafile(metafile_), true);
  Writing writing;
  writing.stream().PutLong(0);  // grows the handle before memory runs out
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(picture.WriteTo(writing.stream(), 0), kMemOutOfMemory);
  w32::hooks::Reset();
  const Bytes written = writing.Close();
  EXPECT_EQ(written, Bytes({0, 0, 0, 0, 0, 0, 0, 0}));

  Reading reading(Concat({{0, 0, 0, 108}, metafile_, {0xAB}}));
  VStream& in = reading.stream();
  VEmfData read;
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(read.ReadFrom(in, 0), kMemOutOfMemory);
  w32::hooks::Reset();
  EXPECT_FALSE(read.HasData());
  EXPECT_EQ(in.GetByte(), 0xAB);
}

}  // namespace

}  // namespace vemf_data_test
