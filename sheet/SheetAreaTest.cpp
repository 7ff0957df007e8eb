/*
 * Checks the sheet area's own state: its mode, defaults, fonts, named cells, restriction settings,
 * routine errors and change flags. Error tests run a check through ErrorOf, which turns a thrown
 * error into its number, and compare that with the number the area remembers. Flag tests look at
 * the area's flag and the document's flag separately, because some operations set both, some only
 * the first and some neither.
 */
#include "sheet/SheetArea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "cells/NamedCell.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"

namespace {

TEST(SheetAreaTest, TheWindowIdentifierOneMakesATaloArea) {
  // Without arguments the area takes the same mode as with window identifier 1.
  EXPECT_TRUE(SheetArea().IsTaloArea());
  EXPECT_TRUE(SheetArea(nullptr, 1).IsTaloArea());
  EXPECT_FALSE(SheetArea(nullptr, 2).IsTaloArea());
  EXPECT_FALSE(SheetArea(nullptr, 0).IsTaloArea());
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
  // Each set gets one value only, so the checks below can tell that the other fields stay unset
  // and that defaults and header do not mix.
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
  // Ids follow the order of addition from 1.
  EXPECT_EQ(area.FontIdByName(courier), 2);
  arial.SetFromWinCString("ARIAL");
  // Another case of a known name finds the first entry; the count of 2 below shows that none was
  // added.
  EXPECT_EQ(area.FontIdByName(arial), 1);
  EXPECT_EQ(area.GetFontTable().Count(), 2);
}

TEST(SheetAreaTest, FindNamedCellLooksInTheAreasTable) {
  SheetArea area;
  VUniStr63 total;
  total.SetFromWinCString("Total");
  // The area takes over the new cell, so it must not be deleted here. Column 3 and row 4 differ so
  // that swapped outputs would fail.
  area.GetNamedCells().InsertAt(new NamedCell(3, 4, total), 1);
  struct Case {
    const char* name;
    bool found;
  };
  // Case is ignored but the whole name must match: \"Tot\" is too short and \"Totals\" too long.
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
  // The two settings are independent, and each call writes both: the second one below clears the
  // first setting while it sets the other.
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

// --- Routine errors ---------------------------------------------------------

// The error a check threw, 0 when it passed.
template <typename Check>
int32_t ErrorOf(Check check) {
  // Only the routine error kind is caught; an exception of another type goes on and fails the
  // test.
  try {
    check();
  } catch (const LumoLanguageErrorKind& error) {
    return error.kind;
  }
  return 0;
}

TEST(SheetAreaRoutineErrorTest, ArgumentsOutsideTheGridAreRefused) {
  // The largest value stands for an open end, which a column or row check accepts even in an area
  // with none, as the case 0, kOpen shows.
  constexpr int32_t kOpen = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t count;
    int32_t value;
    int32_t error;
  };
  const Case cases[] = {
      {5, 1, 0},  {5, 5, 0},  {5, kOpen, 0},  {0, kOpen, 0}, {5, 0, 1},
      {5, -1, 1}, {5, 6, 1},  {0, 1, 1},      {5, std::numeric_limits<int32_t>::min(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", value " << c.value);
    SheetArea area;
    area.SetColumnCount(c.count, false);
    area.SetRowCount(c.count, false);
    // The table holds 0 or 1, so the product is 0 for a pass and 60 for a refused column; rows use
    // 61 in the same way.
    EXPECT_EQ(ErrorOf([&] { area.CheckColumnArgument(c.value); }), c.error * 60);
    EXPECT_EQ(area.LastError(), c.error * 60);
    // Clears the column's error without throwing. Otherwise a 60 would still be there when the row
    // check passes and 0 is expected.
    area.SetErrorAndThrow(0);
    int32_t answered = 0;
    EXPECT_EQ(ErrorOf([&] { answered = area.CheckRowArgument(c.value); }), c.error * 61);
    EXPECT_EQ(area.LastError(), c.error * 61);
    if (c.error == 0) {
      // The row check answers its argument unchanged, an open end included: it is not cut to the
      // row count.
      EXPECT_EQ(answered, c.value);
    }
  }
}

TEST(SheetAreaRoutineErrorTest, ZeroOnlyClearsAndOnlyTaloAreasPassTheModeCheck) {
  SheetArea talo;
  // Any number other than 0 is both remembered and thrown.
  EXPECT_EQ(ErrorOf([&] { talo.SetErrorAndThrow(7); }), 7);
  EXPECT_EQ(talo.LastError(), 7);
  EXPECT_EQ(ErrorOf([&] { talo.SetErrorAndThrow(0); }), 0);
  EXPECT_EQ(talo.LastError(), 0);
  EXPECT_EQ(ErrorOf([&] { talo.RequireTaloMode(); }), 0);

  // Window identifier 2 makes an area that is not in Talo mode, so the mode check refuses it with
  // 16.
  SheetArea lumo(nullptr, 2);
  EXPECT_EQ(ErrorOf([&] { lumo.RequireTaloMode(); }), 16);
  EXPECT_EQ(lumo.LastError(), 16);
}

// --- Changed flag -------------------------------------------------------------

// A sized area, its flags clear.
struct FlagArea {
  FlagArea() {
    // The size matters to the splits below: 100 is less than either extent, and 500 is more than
    // both.
    area.SetSize(300, 200, kRedrawNone);
    area.SetColumnCount(10, false);
    area.SetRowCount(10, false);
  }
  SheetArea area;
};

TEST(SheetAreaChangedFlagTest, ASplitChangesTheDocumentAndRemovingAPaneDoesNot) {
  FlagArea f;
  SheetArea& area = f.area;
  EXPECT_FALSE(area.IsChanged());
  EXPECT_FALSE(area.IsDocumentModified());
  // An assertion, since without a second pane the removal further down would have nothing to
  // remove.
  ASSERT_TRUE(area.SplitRowOrColumn(true, 1, 100, false, false));
  EXPECT_EQ(area.PaneRows(), 2);
  EXPECT_TRUE(area.IsChanged());
  EXPECT_TRUE(area.IsDocumentModified());

  // Both flags were set by the split and must be cleared one by one, or the removal would seem to
  // have set them.
  area.ClearChanged();
  area.SetDocumentModified(false);
  area.RemoveRowOrColumn(true, 1);
  EXPECT_EQ(area.PaneRows(), 1);
  EXPECT_FALSE(area.IsChanged());
  EXPECT_FALSE(area.IsDocumentModified());

  // A split the container refuses changes nothing.
  EXPECT_FALSE(area.SplitRowOrColumn(true, 1, 500, false, false));
  EXPECT_FALSE(area.IsChanged());
  EXPECT_FALSE(area.IsDocumentModified());
}

// The area is marked only when the colour differs from the old one and the caller asks for it; the
// document's flag stays clear in all the cases.
TEST(SheetAreaChangedFlagTest, AGridColourMarksTheAreaOnlyWhenItChangesAndIsAskedTo) {
  struct Case {
    const char* name;
    bool horizontal;
    bool sameColour;
    bool markChanged;
    bool changed;
  };
  const Case cases[] = {
      {"horizontal, new, marked", true, false, true, true},
      {"horizontal, own value, marked", true, true, true, false},
      {"horizontal, new, unmarked", true, false, false, false},
      {"vertical, new, marked", false, false, true, true},
      {"vertical, own value, marked", false, true, true, false},
      {"vertical, new, unmarked", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetArea area;
    const uint32_t old = c.horizontal ? area.GetHorizontalGridColor() : area.GetVerticalGridColor();
    const uint32_t colour = c.sameColour ? old : 0xFF7F7F;
    // Guards the cases with a new colour: if the default were ever this value, they would set
    // nothing new and prove nothing.
    ASSERT_TRUE(c.sameColour || colour != old);
    if (c.horizontal) {
      area.SetHorizontalGridColor(colour, c.markChanged);
    } else {
      area.SetVerticalGridColor(colour, c.markChanged);
    }
    EXPECT_EQ(c.horizontal ? area.GetHorizontalGridColor() : area.GetVerticalGridColor(), colour);
    // Compares the other direction's colour with the old one of this direction, which works only
    // because both start out equal.
    EXPECT_EQ(c.horizontal ? area.GetVerticalGridColor() : area.GetHorizontalGridColor(), old);
    EXPECT_EQ(area.IsChanged(), c.changed);
    EXPECT_FALSE(area.IsDocumentModified());
  }
}

TEST(SheetAreaChangedFlagTest, SetModifiedLeavesTheDocumentModifiedFlag) {
  SheetArea area;
  area.SetModified();
  EXPECT_TRUE(area.IsChanged());
  // The document's flag has to be set by a call of its own.
  EXPECT_FALSE(area.IsDocumentModified());
  area.ClearChanged();
  EXPECT_FALSE(area.IsChanged());
}

/// An area that counts what is asked to redraw it.
class InvalidatedArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  // Counts the request and then passes it on, so the area still behaves as it would without the
  // counter.
  void Invalidate(int32_t mode) override {
    ++invalidated;
    SheetArea::Invalidate(mode);
  }
  int32_t invalidated = 0;
};

TEST(SheetAreaChangedFlagTest, AFullRecalculationRedrawsTheAreaAndAFlushDoesNot) {
  InvalidatedArea area;
  area.Recalculate(false);
  // The count is still 0 here, so the single redraw seen below belongs to the full recalculation
  // alone.
  EXPECT_EQ(area.invalidated, 0);
  area.Recalculate(true);
  EXPECT_EQ(area.invalidated, 1);
}

}  // namespace
