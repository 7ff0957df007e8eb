// The arrays' elements as text: the number and text formats that GetText
// applies, through the host's routines.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VDateArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/arrays/VTimeArray.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "testing/cross/TextTestFixtures.h"

namespace varray_text_test {

namespace {

using text_test::Put;
using text_test::Text;

// The stand-in host marks a number format with [format] and a text format
// with {format}; dates are written day/month/year.
class VArrayTextTest : public text_test::HostTextTest {
 protected:
  // The base call comes first because it installs the host session and builds a default
  // environment. StartEnvironment then replaces that environment with one that has day-first
  // dates; in the reverse order the base would reset the locale and lose the setting.
  void SetUp() override {
    HostTextTest::SetUp();
    StartEnvironment({{w32::LOCALE_ILDATE, "1"}});
  }
};

/// Makes an array of one element and sets it.
template <typename Array, typename Set>
std::function<VValueArray*()> Holding(Set set) {
  // The setter is captured by value, so the maker can be kept in the case table. Each call builds
  // a new one-element array, which the caller must delete.
  return [set] {
    auto* array = new Array(1);
    set(*array);
    return array;
  };
}

// The cases dereference the returned pointer within the SetFromString call, so the string lives
// just until that call ends.
std::unique_ptr<VString> Abc() {
  auto text = std::make_unique<VUniStr15>();
  Put(*text, u"abc");
  return text;
}

TEST_F(VArrayTextTest, EachKindAppliesItsFormat) {
  struct Case {
    const char* name;
    std::function<VValueArray*()> make;
    int32_t index;
    std::u16string text;
    std::u16string formatted;  // with the format "f"
  };
  // Elements are numbered from 1, so index 2 lies beyond the single element; the 32-bit array then
  // answers 0, and the format is still applied to it. The empty text and the boolean yield no text
  // at all, even with a format.
  const Case kCases[] = {
      {"16-bit", Holding<VIntegerArray>([](auto& a) { a.SetShort(-5, 1); }), 1, u"-5", u"-5[f]"},
      {"32-bit", Holding<VLongArray>([](auto& a) { a.SetLong(42, 1); }), 1, u"42", u"42[f]"},
      {"32-bit invalid index", Holding<VLongArray>([](auto&) {}), 2, u"0", u"0[f]"},
      {"real", Holding<VRealArray>([](auto& a) { a.SetReal(0.1, 1); }), 1, u"0.1", u"0.1[f]"},
      {"time", Holding<VTimeArray>([](auto& a) { a.SetTime(3661, 1); }), 1, u"1:01:01",
       u"1:01:01{f}"},
      {"date", Holding<VDateArray>([](auto& a) { a.SetDate(VDateRecord{29, 2, 2000}, 1); }), 1,
       u"29/2/2000", u"29/2/2000{f}"},
      {"text", Holding<VTextArray>([](auto& a) { a.SetFromString(*Abc(), 1); }), 1, u"abc",
       u"abc{f}"},
      {"empty text element", Holding<VTextArray>([](auto&) {}), 1, u"", u""},
      {"boolean", Holding<VBooleanArray>([](auto& a) { a.SetBoolean(true, 1); }), 1, u"", u""},
  };
  VUniStr15 format;
  Put(format, u"f");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValueArray> array(c.make());
    VUniStr63 text;
    // Old text is put in before both calls so that a GetText that appended, or did nothing for an
    // empty result, would fail.
    Put(text, u"leftover");
    array->GetText(text, nullptr, c.index);
    EXPECT_EQ(Text(text), c.text);
    Put(text, u"leftover");
    array->GetText(text, &format, c.index);
    EXPECT_EQ(Text(text), c.formatted);
  }
}

TEST_F(VArrayTextTest, FormatGivenAsAnotherValueFormatsByItsText) {
  VLongArray array(1);
  array.SetLong(7, 1);
  // The format need not be a string: its value 3 is read as the text "3", which the host puts in
  // brackets after the 7.
  VLong format(3);
  VUniStr63 text;
  array.GetText(text, &format, 1);
  EXPECT_EQ(Text(text), u"7[3]");
}

}  // namespace

}  // namespace varray_text_test
