#include "graphics/shapes/VPictureShape.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/pictures/VEmptyPictureData.h"
#include "services/pictures/VPictData.h"

namespace {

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

}  // namespace
