/*
 * Compiles one small formula twice, stores the same result through KeepResult in one copy and
 * SetCachedResult in the other, and requires both to behave alike. Each case compares the kind,
 * the number, a new value and the bytes written. Only then does it ask for the cached object
 * itself, because that request may change how the result is held. Taking the result out comes
 * last, since it leaves the formula without one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/FormulaContent.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "testing/SheetSession.h"

namespace formula_cached_result_test {

namespace {

using stream_test::Bytes;
using stream_test::Writing;

/// A result kept through KeepResult answers, writes and hands out what the
/// same value kept as it is does, whether it is kept inline or not.
class FormulaCachedResultTest : public ::testing::Test {
 protected:
  // Each call compiles a content of its own, so the two sides of a comparison share no cached
  // result.
  std::unique_ptr<FormulaContent> Compiled() {
    auto content = std::make_unique<FormulaContent>();
    VUniHandleString text;
    const std::u16string source = u"=1+1";
    text.SetFromUniChars(source.data(), 0, static_cast<int32_t>(source.size()));
    EXPECT_TRUE(content->CompileText(session_.GetArea(), text, 2, 2));
    return content;
  }
  /// A value's stream form: its kind, null flag and every byte it holds.
  static Bytes Form(VValue& value) {
    Writing writing;
    writing.stream().PutValue(value, true);
    return writing.Close();
  }
  static Bytes Written(FormulaContent& content) {
    Writing writing;
    content.WriteContent(writing.stream());
    return writing.Close();
  }

  standin::StandInHost host_;
  SheetSession session_{host_, 5, 5};
};

TEST_F(FormulaCachedResultTest, AKeptResultAnswersAsTheValueKeptAsItIs) {
  struct Case {
    const char* what;
    std::function<VValue*()> make;
  };
  // Makers rather than values: each content takes over the object it is given, so a case needs two
  // equal ones.
  const std::vector<Case> cases = {
      {"a real", [] { return new VReal(2.5); }},
      {"true", [] { return new VBoolean(1); }},
      {"false", [] { return new VBoolean(0); }},
      {"a boolean byte other than 1", [] { return new VBoolean(7); }},
      {"a short", [] { return new VShort(-3); }},
      {"a real marked null", [] {
         auto* real = new VReal(4);
         real->SetNull(true);
         return real;
       }},
      {"a boolean marked null", [] {
         auto* boolean = new VBoolean(1);
         boolean->SetNull(true);
         return boolean;
       }},
      {"a text", [] {
         auto* text = new VUniHandleString();
         const char16_t units[] = u"ab";
         text->SetFromUniChars(units, 0, 2);
         return text;
       }},
  };
  SheetArea& area = session_.GetArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FormulaContent> kept = Compiled();
    std::unique_ptr<FormulaContent> boxed = Compiled();
    kept->KeepResult(c.make());
    boxed->SetCachedResult(c.make());

    EXPECT_EQ(kept->GetValueKind(area, 2, 2), boxed->GetValueKind(area, 2, 2));
    // Both start at -1, so a number left unset on one side only shows up as a difference in the
    // comparison below, and two unset ones agree.
    double keptNumber = -1;
    double boxedNumber = -1;
    EXPECT_EQ(kept->GetNumber(keptNumber, area, 2, 2), boxed->GetNumber(boxedNumber, area, 2, 2));
    EXPECT_EQ(keptNumber, boxedNumber);
    // NewValue hands the caller an object to delete, separate from the result that stays in the
    // content.
    std::unique_ptr<VValue> keptValue(kept->NewValue(area, 2, 2));
    std::unique_ptr<VValue> boxedValue(boxed->NewValue(area, 2, 2));
    ASSERT_TRUE(keptValue && boxedValue);
    EXPECT_EQ(keptValue->GetKind(), boxedValue->GetKind());
    EXPECT_EQ(keptValue->IsNull(), boxedValue->IsNull());
    EXPECT_EQ(Form(*keptValue), Form(*boxedValue));
    EXPECT_EQ(Written(*kept), Written(*boxed));

    // Handed out, the value is the one kept from then on.
    VValue* first = kept->GetCachedResult();
    // The pointer must be stable: a second call returns the same object, and the record written
    // afterwards still equals that of the other content.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(kept->GetCachedResult(), first);
    EXPECT_EQ(Form(*first), Form(*boxed->GetCachedResult()));
    EXPECT_EQ(Written(*kept), Written(*boxed));
    // TakeResult passes on ownership of the object handed out before, so the test deletes it and
    // the content must no longer count it as its result.
    std::unique_ptr<VValue> taken(kept->TakeResult());
    EXPECT_EQ(taken.get(), first);
    EXPECT_FALSE(kept->HasCachedResult());
  }
}

}  // namespace

}  // namespace formula_cached_result_test
