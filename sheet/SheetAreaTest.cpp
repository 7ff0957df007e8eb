#include "sheet/SheetArea.h"

#include <gtest/gtest.h>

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

}  // namespace
