// The text array's content read and written as numbers.

#include <gtest/gtest.h>

#include <typeinfo>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VStringTextTestSupport.h"
#include "foundation/strings/VUniStr.h"

namespace {

using text_test::Put;
using text_test::Text;

TEST(VArrayTextNumbers, TextElementsReadAndWriteAsNumbers) {
  VTextArray array(3);
  // Nothing was stored at element 1, so SetLong has to create the string itself; the typeid check
  // pins its exact class. ASSERT_NE ends the test before a null element would be dereferenced.
  array.SetLong(42, 1);
  ASSERT_NE(array.ElementAt(1), nullptr);
  EXPECT_EQ(typeid(*array.ElementAt(1)), typeid(VUniStr31));
  EXPECT_EQ(Text(*array.ElementAt(1)), u"42");
  EXPECT_EQ(array.GetLong(1), 42);

  VUniStr15 half;
  Put(half, u"2.5");
  array.SetFromString(half, 2);
  EXPECT_DOUBLE_EQ(array.GetReal(2), 2.5);

  // Element 3 lies within the count but was never stored, while index 4 is past it.
  EXPECT_DOUBLE_EQ(array.GetReal(3), 0.0) << "an empty element reads as zero";
  EXPECT_EQ(array.GetLong(4), 0) << "an invalid index reads as zero";
}

}  // namespace
