#include "services/pictures/NewPictureData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each code with a holder makes an empty one of its format; the QuickTime
// picture has no holder yet, and no other code makes one.
TEST(NewPictureDataTest, EachCodeMakesAnEmptyHolderOfItsFormat) {
  struct Case {
    int32_t code;
    bool made;
  };
  const Case kCases[] = {{1, true},  {2, true},   {106, true}, {105, false},
                         {3, false}, {0, false},  {-1, false}, {100, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<VPictureData> picture(NewPictureData(c.code));
    ASSERT_EQ(picture != nullptr, c.made);
    if (!picture) continue;
    EXPECT_EQ(picture->Format(), c.code);
    EXPECT_FALSE(picture->HasData());
    EXPECT_EQ(picture->GetKind(), kPictureKind);
  }
}

}  // namespace
