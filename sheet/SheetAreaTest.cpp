#include "sheet/SheetArea.h"

#include <gtest/gtest.h>

#include "cells/NamedCell.h"
#include "foundation/strings/VUniStr.h"

namespace {

TEST(SheetAreaTest, TheWindowIdentifierOneMakesATaloArea) {
  EXPECT_TRUE(SheetArea().IsTaloArea());
  EXPECT_TRUE(SheetArea(1).IsTaloArea());
  EXPECT_FALSE(SheetArea(2).IsTaloArea());
  EXPECT_FALSE(SheetArea(0).IsTaloArea());
}

TEST(SheetAreaTest, ANewAreaHasUnsetDefaultsAndEmptyTables) {
  SheetArea area;
  EXPECT_TRUE(area.GetDefaultAttributes().IsAllUnset());
  EXPECT_TRUE(area.GetHeaderAttributes().IsAllUnset());
  EXPECT_EQ(area.GetStyleTable().Count(), 0);
  EXPECT_EQ(area.GetFontTable().Count(), 0);
  EXPECT_EQ(area.GetDisplayFormatTable().Count(), 0);
  EXPECT_EQ(area.GetZoom(), 1.0);

  CellAttributes defaults;
  defaults.size = 10;
  CellAttributes heading;
  heading.font = 3;
  area.SetDefaultAttributes(defaults);
  area.SetHeaderAttributes(heading);
  EXPECT_EQ(area.GetDefaultAttributes().size, 10);
  EXPECT_EQ(area.GetDefaultAttributes().font, CellAttributes::kUnsetWord);
  EXPECT_EQ(area.GetHeaderAttributes().font, 3);
  EXPECT_EQ(area.GetHeaderAttributes().size, CellAttributes::kUnsetSize);
}

TEST(SheetAreaTest, FontIdByNameAddsAMissingFont) {
  SheetArea area;
  VUniStr63 arial;
  arial.SetFromWinCString("Arial");
  VUniStr63 courier;
  courier.SetFromWinCString("courier");
  EXPECT_EQ(area.FontIdByName(arial), 1);
  EXPECT_EQ(area.FontIdByName(courier), 2);
  arial.SetFromWinCString("ARIAL");
  EXPECT_EQ(area.FontIdByName(arial), 1);
  EXPECT_EQ(area.GetFontTable().Count(), 2);
}

TEST(SheetAreaTest, FindNamedCellLooksInTheAreasTable) {
  SheetArea area;
  VUniStr63 total;
  total.SetFromWinCString("Total");
  area.GetNamedCells().InsertAt(new NamedCell(3, 4, total), 1);
  struct Case {
    const char* name;
    bool found;
  };
  const Case kCases[] = {{"Total", true}, {"TOTAL", true}, {"Tot", false}, {"Totals", false}};
  for (const Case& c : kCases) {
    VUniStr63 name;
    name.SetFromWinCString(c.name);
    int32_t column = 0;
    int32_t row = 0;
    EXPECT_EQ(area.FindNamedCell(name, &column, &row), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(column, 3);
      EXPECT_EQ(row, 4);
    }
  }
  // The area deletes its entries when it goes: the sanitizers see a leak
  // otherwise.
}

TEST(SheetAreaTest, RestrictionBytesAndTheUnderscoreSetting) {
  SheetArea area;
  EXPECT_FALSE(area.IsRestricted());
  EXPECT_FALSE(area.IsRestrictedCompanion());
  EXPECT_FALSE(area.KeepsUnderscore());
  area.SetRestricted(true, false);
  EXPECT_TRUE(area.IsRestricted());
  EXPECT_FALSE(area.IsRestrictedCompanion());
  area.SetRestricted(false, true);
  EXPECT_FALSE(area.IsRestricted());
  EXPECT_TRUE(area.IsRestrictedCompanion());
  area.SetKeepUnderscore(true);
  EXPECT_TRUE(area.KeepsUnderscore());
  area.SetKeepUnderscore(false);
  EXPECT_FALSE(area.KeepsUnderscore());
}

}  // namespace
