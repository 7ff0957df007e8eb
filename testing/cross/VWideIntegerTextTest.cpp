// Wide integers and fixed decimals as text through a number format.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VFixedDecimal.h"
#include "foundation/values/VWideInteger.h"
#include "testing/cross/TextTestFixtures.h"

namespace vwide_integer_text_test {

namespace {

using text_test::Put;
using text_test::Text;

// The stand-in host marks a number format with [format].
using VWideIntegerTextTest = text_test::HostTextTest;

TEST_F(VWideIntegerTextTest, DigitsThenTheNumberFormat) {
  struct Case {
    const char* name;
    // A factory lets one table hold different classes, and lets the fixed decimal be set in a
    // second step after construction.
    std::function<VValue*()> make;
    std::u16string text;
    std::u16string formatted;  // with the format "#"
  };
  // 2^40 does not fit in 32 bits, so the 1 is made 64 bits wide before it is shifted. The fixed
  // decimal prints its scaled integer without a decimal point: 3 is held as 3 * 10000 and gives
  // 30000.
  const Case kCases[] = {
      {"16 bytes -1", [] { return new VWideInteger16(-1); }, u"-1", u"-1[#]"},
      {"16 bytes 0", [] { return new VWideInteger16(0); }, u"0", u"0[#]"},
      {"12 bytes 2^40", [] { return new VWideInteger12(int64_t{1} << 40); }, u"1099511627776",
       u"1099511627776[#]"},
      {"fixed decimal 3 (scaled)",
       [] {
         auto* value = new VFixedDecimal();
         value->SetLong(3, -1);
         return value;
       },
       u"30000", u"30000[#]"},
  };
  VUniStr15 format;
  Put(format, u"#");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    VUniStr63 text;
    value->GetText(text, nullptr, -1);
    EXPECT_EQ(Text(text), c.text);
    // Writes into the string that already holds the plain digits, so the expected text also shows
    // that GetText replaces the content and does not append to it.
    value->GetText(text, &format, -1);
    EXPECT_EQ(Text(text), c.formatted);
  }
}

TEST_F(VWideIntegerTextTest, EmptyFormatLeavesTheDigits) {
  VWideInteger16 value(-170);
  // A format that is present but empty must act like no format at all: the digits come out without
  // a pair of empty brackets.
  VUniStr15 empty;
  VUniStr63 text;
  value.GetText(text, &empty, -1);
  EXPECT_EQ(Text(text), u"-170");
}

}  // namespace

}  // namespace vwide_integer_text_test
