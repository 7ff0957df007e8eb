#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/shapes/VPictureShape.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "services/QuickTimeCompression.h"
#include "services/QuickTimeServices.h"
#include "services/pictures/PictureImagesTestSupport.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VQuickTimeData.h"

namespace compress_picture_shapes_test {

namespace {

using picture_images::kBigEndian42;
using picture_images::kHostOrder42;

constexpr uint32_t kJpeg = 0x6A706567;  // 'jpeg'
// The compressor's log gives 512 back as the quality and kJpeg as the codec type, which shows that
// the settings arrive unchanged.
const VCompressionSettings kSettings{kJpeg, 0, 24, 512};

// A PICT picture that counts its deletions.
class CountedPict : public VPictData {
 public:
  // The counter belongs to the test and must outlive the picture, since the destructor writes to
  // it.
  explicit CountedPict(int32_t* deletions)
      : VPictData(kHostOrder42.data(), static_cast<int32_t>(kHostOrder42.size())),
        deletions_(deletions) {}
  ~CountedPict() override { ++*deletions_; }

 private:
  int32_t* deletions_;
};

// The bytes of a QuickTime picture.
std::vector<uint8_t> BytesOf(VPictureData* picture) {
  const auto handle = static_cast<QuickTimeHandle>(picture->NativeHandle());
  const int32_t size = QuickTimeHandleSize(handle);
  const uint8_t* bytes = LockQuickTimeHandle(handle);
  // Copied while the handle is locked, because the pointer holds only until the unlock.
  std::vector<uint8_t> copy(bytes, bytes + size);
  UnlockQuickTimeHandle(handle);
  return copy;
}

class CompressPictureShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u) << "every QuickTime picture is disposed of";
    QuickTimeTeardown();
    Reset();
  }
  static void Reset() {
    qt::hooks::RemoveStandIn();
    tbport::hooks::ResetQuickTimeSupport();
  }
  // QuickTime whose compressor answers the error or the picture.
  static void StartQuickTime(int16_t error) {
    qt::hooks::InstallStandIn({0x04000000, 0, 0});
    QuickTimeInit();
    qt::hooks::CompressorScript compressor;
    compressor.error = error;
    compressor.picture = kCompressed;
    qt::hooks::ScriptCompressor(compressor);
  }
  // What the scripted compressor delivers; finding these bytes in a shape proves that its picture
  // is the compressed one.
  static inline const std::vector<uint8_t> kCompressed = {0, 12, 0, 0, 0,    0,
                                                          0, 2,  0, 3, 0x00, 0xFF};
};

// On failure both shapes keep their pictures and the copies made go.
TEST_F(CompressPictureShapesTest, FailureLeavesBothShapesAsTheyWere) {
  const struct {
    const char* name;
    bool present;
    int32_t status;
  } cases[] = {{"QuickTime absent", false, qt::kQuickTimeMissing},
               {"compressor fails", true, -50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.present) StartQuickTime(-50);
    int32_t deletions = 0;
    {
      auto* sourcePicture = new CountedPict(&deletions);
      auto* destinationPicture = new CountedPict(&deletions);
      VPictureShape source(sourcePicture);
      VPictureShape destination(destinationPicture);
      EXPECT_EQ(CompressPictureShapes(source, destination, kSettings), c.status);
      EXPECT_EQ(source.GetPicture(), sourcePicture);
      EXPECT_EQ(destination.GetPicture(), destinationPicture);
      EXPECT_EQ(deletions, 0);
      // Read while both shapes are alive, so a handle counted here could not be blamed on their
      // cleanup.
      EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u) << "the copies are gone";
    }
    // One deletion for each shape's destructor: the failed call neither freed a picture nor lost
    // one.
    EXPECT_EQ(deletions, 2);
    QuickTimeTeardown();
    Reset();
  }
}

TEST_F(CompressPictureShapesTest, TheDestinationTakesTheCompressedPicture) {
  StartQuickTime(0);
  int32_t deletions = 0;
  auto* sourcePicture = new CountedPict(&deletions);
  VPictureShape source(sourcePicture);
  {
    // The inner block ends this shape's life early, so that the handle count after it can fall to
    // 0 while the source lives on.
    VPictureShape destination(new CountedPict(&deletions));
    const int32_t width = destination.GetWidth();
    EXPECT_EQ(CompressPictureShapes(source, destination, kSettings), 0);
    // Two pictures share the counter; the source's is still held, so only 1 is counted.
    EXPECT_EQ(deletions, 1) << "the destination's old picture, once";
    EXPECT_EQ(source.GetPicture(), sourcePicture);
    ASSERT_EQ(destination.GetPicture()->Format(), kQuickTimeFormat);
    EXPECT_EQ(BytesOf(destination.GetPicture()), kCompressed);
    EXPECT_EQ(destination.GetWidth(), width) << "the shape keeps its rectangle";
    EXPECT_EQ(qt::hooks::LiveHandleCount(), 1u) << "the source's copy is gone";
    const auto compressions = qt::hooks::Compressions();
    ASSERT_EQ(compressions.size(), 1u);
    EXPECT_EQ(compressions[0].quality, 512);
    EXPECT_EQ(compressions[0].codecType, kJpeg);
    EXPECT_NE(compressions[0].sourcePicture, compressions[0].destinationPicture);
  }
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);

  // A QuickTime picture is compressed as it is, without a copy.
  auto* quickTime =
      new VQuickTimeData(kBigEndian42.data(), static_cast<int32_t>(kBigEndian42.size()));
  VPictureShape destination(quickTime);
  EXPECT_EQ(CompressPictureShapes(source, destination, kSettings), 0);
  // The same pointer with new bytes means the picture was compressed in place rather than
  // replaced.
  EXPECT_EQ(destination.GetPicture(), quickTime);
  EXPECT_EQ(BytesOf(quickTime), kCompressed);
  EXPECT_EQ(deletions, 1);
}

// With one shape as source and destination, the old picture is deleted once, one handle stays
// alive and the compressor gets that handle on both sides.
TEST_F(CompressPictureShapesTest, OnePictureInBothShapesIsCopiedOnce) {
  StartQuickTime(0);
  int32_t deletions = 0;
  {
    VPictureShape shape(new CountedPict(&deletions));
    EXPECT_EQ(CompressPictureShapes(shape, shape, kSettings), 0);
    EXPECT_EQ(deletions, 1);
    ASSERT_EQ(shape.GetPicture()->Format(), kQuickTimeFormat);
    EXPECT_EQ(BytesOf(shape.GetPicture()), kCompressed);
    EXPECT_EQ(qt::hooks::LiveHandleCount(), 1u);
    const auto compressions = qt::hooks::Compressions();
    ASSERT_EQ(compressions.size(), 1u);
    EXPECT_EQ(compressions[0].sourcePicture, compressions[0].destinationPicture)
        << "one copy serves both";
  }
  // Still 1 after the shape is gone: its destructor freed the new picture, not the old one again.
  EXPECT_EQ(deletions, 1);
}

}  // namespace

}  // namespace compress_picture_shapes_test
