/*
 * Checks that a picture shape takes its picture's size, deletes the picture with itself, and ends
 * up empty when no picture can be made. The same sample picture, 200 x 100, is fed in as raw bytes
 * and as a resource in a memory set, so the expected sizes match across the tests.
 */
#include "graphics/shapes/VPictureShape.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VWinStr.h"
#include "services/pictures/PictureImagesTestSupport.h"
#include "services/pictures/VEmptyPictureData.h"
#include "services/pictures/VPictData.h"

namespace {

// Adds one to the caller's counter when destroyed, which makes ownership visible: a count of 0
// would mean a leak, 2 a double deletion. The counter has to outlive the picture.
class CountedPicture : public VEmptyPictureData {
 public:
  explicit CountedPicture(int32_t* deletions) : deletions_(deletions) {}
  ~CountedPicture() override { ++*deletions_; }

 private:
  int32_t* deletions_;
};

TEST(VPictureShapeTest, TakesThePicturesSizeAndOwnsIt) {
  // Frame (top 5, left 1, bottom 45, right 61): 60 x 40.
  const std::vector<uint8_t> pict = {0, 0, 5, 0, 1, 0, 45, 0, 61, 0,
                                     0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
  // From here on the shape owns this object, so the test never deletes it; the pointer is kept
  // just to compare.
  auto* picture = new VPictData();
  picture->SetBytes(pict.data(), static_cast<int32_t>(pict.size()));
  VPictureShape shape(picture);
  EXPECT_EQ(shape.GetPicture(), picture);
  EXPECT_EQ(shape.GetLeft(), 0);
  EXPECT_EQ(shape.GetTop(), 0);
  EXPECT_EQ(shape.GetWidth(), 60);
  EXPECT_EQ(shape.GetHeight(), 40);
  EXPECT_EQ(shape.GetPlacement(), kPlaceNatural);
  EXPECT_EQ(shape.GetTransferMode(), 0);

  int32_t deletions = 0;
  { VPictureShape owner(new CountedPicture(&deletions)); }
  EXPECT_EQ(deletions, 1);

  VPictureShape none(nullptr);
  EXPECT_EQ(none.GetPicture(), nullptr);
  EXPECT_TRUE(none.IsEmpty());
}

// Bytes make the holder of their format; a format without one, no picture.
TEST(VPictureShapeTest, FromBytesOfAFormat) {
  const auto& pict = picture_images::kHostOrder42;
  struct Case {
    const char* name;
    int32_t format;
    bool wantPicture;
    int32_t wantWidth;
    int32_t wantHeight;
  };
  // The bytes are the same in each row; the format number alone decides whether a picture is made.
  // Without one the shape keeps size 0 x 0.
  const Case kCases[] = {
      {"PICT", 1, true, 200, 100},
      {"Windows metafile: no holder", 3, false, 0, 0},
      {"unknown", 77, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPictureShape shape(pict.data(), static_cast<int32_t>(pict.size()), c.format);
    EXPECT_EQ(shape.GetPicture() != nullptr, c.wantPicture);
    if (shape.GetPicture() != nullptr) {
      EXPECT_EQ(shape.GetPicture()->Format(), c.format);
    }
    EXPECT_EQ(shape.GetWidth(), c.wantWidth);
    EXPECT_EQ(shape.GetHeight(), c.wantHeight);
    EXPECT_EQ(shape.GetPlacement(), kPlaceNatural);
  }
}

// A 'PICT' resource by name, else by id; a missing one leaves no picture.
TEST(VPictureShapeTest, FromAPictResource) {
  constexpr uint32_t kPict = 0x50494354;
  const auto& pict = picture_images::kHostOrder42;
  // The handle is made outside the inner block and disposed of after it, so the resource set
  // working on it is destroyed first.
  const VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet file(image, true);
    VWinStr255 name;
    name.SetFromWinCString("Logo");
    // The resource gets both a name and an id, so either can find it; the call returns the id it
    // was stored under.
    ASSERT_EQ(file.AddResource(kPict, 128, &name, pict.data(), static_cast<int32_t>(pict.size())),
              128);
    struct Case {
      const char* name;
      int16_t id;
      const char* resourceName;
      bool wantPicture;
    };
    // "Logo" is found although id 0 does not exist, and "Banner" fails although id 128 does: a
    // given name is used alone, with no second try by id.
    const Case kCases[] = {
        {"by name", 0, "Logo", true},
        {"by id", 128, nullptr, true},
        {"a name that is not there", 128, "Banner", false},
        {"an id that is not there", 129, nullptr, false},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      VPictureShape shape(file, c.id, c.resourceName);
      // An assertion and not an expectation, because the native handle is read through this
      // pointer further down.
      ASSERT_EQ(shape.GetPicture() != nullptr, c.wantPicture);
      EXPECT_EQ(shape.GetWidth(), c.wantPicture ? 200 : 0);
      EXPECT_EQ(shape.GetHeight(), c.wantPicture ? 100 : 0);
      if (c.wantPicture) {
        EXPECT_NE(shape.GetPicture()->NativeHandle(), 0u);
      }
    }
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace
