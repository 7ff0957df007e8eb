#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/NamedCell.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "testing/SheetSession.h"

namespace formula_long_name_test {

namespace {

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// The lexer keeps a short name in a fixed string for its lookups: a name
// longer than that string is looked up whole, not by its first characters.
TEST(FormulaLongNameTest, NamesPastAFixedStringAreLookedUpWhole) {
  standin::StandInHost host;
  SheetSession session(host, 8, 8);
  const std::u16string head(255, u'N');
  const std::u16string longName = head + u"Q";
  VUniHandleString headText = Text(head);
  session.GetArea().GetNamedCells().InsertAt(new NamedCell(5, 5, headText), 0);
  struct Case {
    std::u16string name;
    std::vector<int32_t> selectors;  // the host is asked only when no cell has the name
  };
  const Case cases[] = {
      {head, {}},
      {longName, {-19}},
      {longName + std::u16string(100, u'R'), {-19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    host.ClearCalls();
    FormulaContent content;
    VUniHandleString source = Text(u"=" + c.name);
    ASSERT_TRUE(content.CompileText(session.GetArea(), source, 2, 2)) << content.GetErrorCode();
    const CompiledFormula formula(content.GetCompiled());
    EXPECT_EQ(formula.TokenWord(1), kTokenNamedCell);
    EXPECT_EQ(formula.String(2), c.name);
    std::vector<int32_t> selectors;
    for (const auto& call : host.Calls()) selectors.push_back(call.selector);
    EXPECT_EQ(selectors, c.selectors);
  }
}

}  // namespace

}  // namespace formula_long_name_test
