#include "services/pictures/NewPictureData.h"

#include <gtest/gtest.h>

namespace {

// Until the picture classes exist no code makes a value, not even the four
// picture formats, so readers skip pictures instead of misreading them.
TEST(NewPictureDataTest, NoCodeMakesAPictureYet) {
  for (int32_t code : {1, 2, 105, 106, 0, -1, 3}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(NewPictureData(code), nullptr);
  }
}

}  // namespace
