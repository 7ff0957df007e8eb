/*
 * Checks that formulas which read the same cells relative to their own position share one image in
 * their area's table, and that a cell leaves and rejoins that sharing as it changes. The fixture
 * fills a column with one formula, and the tests then move, edit, remove or copy single cells.
 * Pointer equality, holder counts and table counts show the sharing, while formula texts and
 * numbers show that the neighbours were not disturbed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cells/CompiledFormula.h"
#include "cells/ConstantContent.h"
#include "cells/FormulaImage.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "testing/SheetSession.h"

namespace formula_image_sharing_test {

namespace {

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

std::u16string Units(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

class FormulaImageSharingTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }
  // Compiles before the cell is stored, for the same position it will stand at. The area keeps the
  // content, so the returned pointer is for looking at it while the cell stays in place.
  FormulaContent* Place(SheetArea& area, int32_t column, int32_t row, const std::u16string& text) {
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    EXPECT_TRUE(content->CompileText(area, source, column, row));
    area.SetCell(column, row, content, true);
    return content;
  }
  /// B1..B6 hold =A1+1 .. =A6+1 over A1..A6 = 10..60.
  void FillColumn() {
    for (int32_t row = 1; row <= 6; ++row) {
      Area().SetCell(1, row, new ConstantContent(new VReal(row * 10.0)), true);
      // Adding the row to u'0' yields one digit, so this holds for rows 1 to 9; row 4 gives =A4+1.
      column_[row] = Place(Area(), 2, row, u"=A" + std::u16string(1, u'0' + row) + u"+1");
    }
  }
  // The position matters because the image holds offsets: one image reads =A3+1 at B3 and =A4+1 at
  // B4.
  std::u16string FormulaText(FormulaContent& content, int32_t column, int32_t row) {
    VUniHandleString text;
    content.GetText(text, Area(), column, row);
    return Units(text);
  }
  double Number(FormulaContent& content, SheetArea& area, int32_t column, int32_t row) {
    double value = -1;
    EXPECT_TRUE(content.GetNumber(value, area, column, row));
    return value;
  }

  // Declared before session_, which is constructed with it.
  standin::StandInHost host_;
  SheetSession session_{host_, 10, 10};
  // Indexed by row, so element 0 stays null.
  FormulaContent* column_[7] = {};
};

TEST_F(FormulaImageSharingTest, AFormulaFilledDownAColumnIsOneImage) {
  FillColumn();
  Place(Area(), 3, 1, u"=A1*2");
  EXPECT_EQ(Area().GetFormulaImages().Count(), 2u);
  for (int32_t row = 1; row <= 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(column_[row]->GetImage(), column_[1]->GetImage());
    EXPECT_EQ(column_[row]->GetFastProgram(), column_[1]->GetFastProgram());
    EXPECT_EQ(Number(*column_[row], Area(), 2, row), row * 10.0 + 1);
  }
  EXPECT_EQ(column_[1]->GetImage()->HolderCount(), 6u);
  EXPECT_NE(column_[1]->GetFastProgram(), nullptr);

  // The image leaves the table with its last cell.
  for (int32_t row = 1; row <= 6; ++row) Area().SetCell(2, row, nullptr, true);
  // What remains is the image of =A1*2 in C1.
  EXPECT_EQ(Area().GetFormulaImages().Count(), 1u);
}

TEST_F(FormulaImageSharingTest, ARewrittenCellTakesItsOwnImageAndSharesAgainWhenItMatches) {
  FillColumn();
  // B4 as a column inserted at B leaves it: at C4, reading A4 two columns left.
  column_[4]->ColumnsInserted(Area(), 3, 4, 2, 2);
  EXPECT_NE(column_[4]->GetImage(), column_[1]->GetImage());
  EXPECT_EQ(Area().GetFormulaImages().Count(), 2u);
  // B4 now reads two columns left instead of one, so it gave up its hold and five cells keep the
  // old image.
  EXPECT_EQ(column_[1]->GetImage()->HolderCount(), 5u);
  EXPECT_EQ(FormulaText(*column_[4], 3, 4), u"=A4+1");
  EXPECT_EQ(FormulaText(*column_[3], 2, 3), u"=A3+1");
  EXPECT_EQ(Number(*column_[3], Area(), 2, 3), 31);

  // The column taken out again: one column left once more, and shared.
  column_[4]->ColumnsDeleted(Area(), 2, 4, 2, 2);
  EXPECT_EQ(column_[4]->GetImage(), column_[1]->GetImage());
  EXPECT_EQ(Area().GetFormulaImages().Count(), 1u);
  EXPECT_EQ(FormulaText(*column_[4], 2, 4), u"=A4+1");
}

TEST_F(FormulaImageSharingTest, ChangingOneCellsBlockLeavesTheOthers) {
  FillColumn();
  // The const overload reads without splitting the cell off; column_[1] must still share with four
  // others at the end.
  const std::vector<uint8_t> before = std::as_const(*column_[1]).GetCompiled();
  std::vector<uint8_t>& block = column_[2]->GetCompiled();
  // The block is moved out for the edit and moved back below; in between the cell has no usable
  // formula.
  CompiledFormula formula(std::move(block));
  FormulaRef ref = formula.Ref(2);
  // Columns are offsets from the formula's cell: 2 + 1 is column 3, C.
  ref.column = 1;  // =C2+1 from B2
  formula.SetRef(2, ref);
  block = std::move(formula.Image());

  EXPECT_EQ(std::as_const(*column_[1]).GetCompiled(), before);
  EXPECT_EQ(FormulaText(*column_[2], 2, 2), u"=C2+1");
  EXPECT_EQ(FormulaText(*column_[3], 2, 3), u"=A3+1");
  EXPECT_NE(column_[2]->GetFastProgram(), column_[1]->GetFastProgram());
  EXPECT_EQ(column_[1]->GetImage()->HolderCount(), 5u);
}

TEST_F(FormulaImageSharingTest, ACellCopiedToAnotherAreaOutlivesTheFirst) {
  SheetArea other;
  other.SetColumnCount(10, false);
  other.SetRowCount(10, false);
  other.SetCell(1, 1, new ConstantContent(new VReal(5)), true);
  Place(other, 3, 1, u"=B1+1");
  // Declared outside the block so that the cell survives the area it came from.
  std::unique_ptr<VGridItem> takenOut;
  {
    SheetArea first;
    first.SetColumnCount(10, false);
    first.SetRowCount(10, false);
    FormulaContent* original = Place(first, 2, 1, u"=A1+1");
    auto* copy = static_cast<FormulaContent*>(original->Clone());
    other.SetCell(2, 1, copy, true);
    // Each area finds its own image.
    EXPECT_NE(copy->GetImage(), original->GetImage());
    // The copy at B1 and =B1+1 at C1 both read one column left, so they share one image here.
    EXPECT_EQ(other.GetFormulaImages().Count(), 1u);
    // Passing false hands the old cell back, and the pointer now owns it.
    takenOut.reset(first.SetCell(2, 1, nullptr, false));
  }
  // The first area is gone; its cell taken out still holds its image.
  auto* kept = static_cast<FormulaContent*>(takenOut.get());
  // The image outlives its table and must no longer point to it.
  EXPECT_EQ(kept->GetImage()->Table(), nullptr);
  VUniHandleString text;
  kept->WriteFormulaText(text, 2, 1, 0, 0, false, FormulaContent::FunctionListFor(other));
  EXPECT_EQ(Units(text), u"=A1+1");
  auto* copy = static_cast<FormulaContent*>(other.GetCell(2, 1));
  EXPECT_EQ(Number(*copy, other, 2, 1), 6);
  takenOut.reset();
  EXPECT_EQ(other.GetFormulaImages().Count(), 1u);
}

}  // namespace

}  // namespace formula_image_sharing_test
