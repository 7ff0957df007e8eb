#include <gtest/gtest.h>

#include <string>

#include "formula/FormulaCharMap.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VUniStr.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

// The formula tables as the package loads them when it is built and frees
// them when it goes.

namespace formula_tables_test {

namespace {

std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// The argument count an item shows: 0 for a plain name, else one more than
// its ";" signs. Older documents' converter reads it so.
int32_t ShownArity(const std::string& item) {
  if (item.find('(') == std::string::npos) return 0;
  int32_t count = 1;
  for (char c : item) count += c == ';' ? 1 : 0;
  return count;
}

// The count an item must show: the fixed one, the full one for 8, 9 and 12,
// one for 38 and 39, the smallest for the others.
int32_t ExpectedArity(int16_t id) {
  const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(id);
  switch (id) {
    case kFunctionText:
    case kFunctionMid:
    case kFunctionDateAdd:
      return bounds.maximum;
    case kFunctionColumnName:
    case kFunctionRowName:
      return 1;
    default:
      return bounds.minimum;
  }
}

class FormulaTablesTest : public ::testing::Test {
 protected:
  standin::StandInHost host_;
};

TEST_F(FormulaTablesTest, ThePackageLoadsBothListsAndAnEmptyMapAndFreesThem) {
  {
    SheetSession session(host_, 10, 10);
    ASSERT_NE(gTaloFunctionList, nullptr);
    ASSERT_NE(gLumoFunctionList, nullptr);
    ASSERT_NE(gFormulaCharMap, nullptr);
    for (const FormulaFunctionList* list : {gTaloFunctionList, gLumoFunctionList}) {
      ASSERT_EQ(list->Count(), kLastFunctionId);
      for (int16_t id = kFirstFunctionId; id <= kLastFunctionId; ++id) {
        VUniStr255 item;
        ASSERT_TRUE(list->GetItem(id, item));
        VUniStr255 name;
        ASSERT_TRUE(list->GetName(id, name));
        EXPECT_EQ(ShownArity(Narrow(item)), ExpectedArity(id)) << Narrow(item);
        // Every name finds its own id back through the sorted copy.
        EXPECT_EQ(FindFunctionIdInList(*list, name), id) << Narrow(name);
        // The twenty fixed names are the items' names too.
        VUniStr31 english;
        if (FindEnglishFunctionName(id, english)) {
          EXPECT_EQ(Narrow(english), Narrow(name));
        }
      }
    }
    for (char16_t c : {u',', u';', u'A', u'\u00AB'}) {
      EXPECT_EQ(gFormulaCharMap->Translate(c), c);
      EXPECT_EQ(gFormulaCharMap->Untranslate(c), c);
    }
  }
  EXPECT_EQ(gTaloFunctionList, nullptr);
  EXPECT_EQ(gLumoFunctionList, nullptr);
  EXPECT_EQ(gFormulaCharMap, nullptr);
}

}  // namespace

}  // namespace formula_tables_test
