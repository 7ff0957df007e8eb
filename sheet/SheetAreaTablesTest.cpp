/*
 * Checks the area's display format, font and id name tables, its table setters and its check of
 * cell arguments. The fixture holds an area of 5 columns and 7 rows with both change flags clear,
 * so a test can tell which calls set them. Texts and Ids turn the filled arrays into vectors that
 * compare in one step. The setter test builds a fresh area for each table and runs a pair of
 * functions on it, one to set and one to check.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/SheetArea.h"

namespace sheet_area_tables_test {

namespace {

using cell_tables_test::Text;

// The length is taken from the view, so the text needs no terminator.
VUniStr255 Str(std::u16string_view text) {
  VUniStr255 string;
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return string;
}

/// An area with flags clear, as after a save.
class SheetAreaTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area_.SetColumnCount(5, false);
    area_.SetRowCount(7, false);
    // Cleared last, so that nothing the sizing does to the flags reaches a test.
    ClearFlags();
  }
  void ClearFlags() {
    area_.ClearChanged();
    area_.SetDocumentModified(false);
  }
  bool Flagged() { return area_.IsChanged() && area_.IsDocumentModified(); }
  // This is not the opposite of Flagged: with just one of the two flags set, both answer false, so
  // a half-made mark fails either check.
  bool Clear() { return !area_.IsChanged() && !area_.IsDocumentModified(); }

  SheetArea area_;
};

std::vector<std::u16string> Texts(VTextArray& texts) {
  std::vector<std::u16string> out;
  // Positions in the arrays run from 1 to Count, both ends included.
  for (int32_t i = 1; i <= texts.Count(); ++i) out.push_back(Text(*texts.ElementAt(i)));
  return out;
}

std::vector<int32_t> Ids(VLongArray& ids) {
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= ids.Count(); ++i) out.push_back(ids.GetLong(i));
  return out;
}

TEST_F(SheetAreaTablesTest, DisplayFormatsAreAddedFrom256AndFoundByText) {
  VUniStr255 percent = Str(u"0.0%");
  EXPECT_EQ(area_.FindDisplayFormatByText(percent), 0) << "nothing is added by a search";
  const uint16_t id = area_.FindDisplayFormat(percent);
  EXPECT_GE(id, 256);
  EXPECT_EQ(area_.FindDisplayFormatByText(percent), id);
  // FindDisplayFormat adds a text it does not know, so a second call must find the entry the first
  // one made and answer its id.
  EXPECT_EQ(area_.FindDisplayFormat(percent), id) << "a known text is not added twice";
  VUniStr255 other = Str(u"#,##0");
  const uint16_t second = area_.FindDisplayFormat(other);
  EXPECT_EQ(second, id + 1);

  VUniStr255 text = Str(u"kept");
  EXPECT_TRUE(area_.GetDisplayFormat(id, text));
  EXPECT_EQ(Text(text), u"0.0%");
  // Refilled so that the failing lookup has something to leave alone; the \"0.0%\" from the call
  // before would not show as plainly that nothing was written.
  text = Str(u"kept");
  EXPECT_FALSE(area_.GetDisplayFormat(7, text));
  EXPECT_EQ(Text(text), u"kept") << "a missing id leaves the text";
  EXPECT_FALSE(area_.GetDisplayFormatText(7, text));
  EXPECT_EQ(Text(text), u"") << "this one empties it first";
  EXPECT_TRUE(area_.GetDisplayFormatText(second, text));
  EXPECT_EQ(Text(text), u"#,##0");

  VTextArray texts;
  VLongArray ids;
  // Starts longer than the result: the listing must cut the five elements down to two, not just
  // fill the first ones.
  texts.SetCount(5, true);
  area_.ListDisplayFormats(texts, &ids);
  EXPECT_EQ(Texts(texts), (std::vector<std::u16string>{u"0.0%", u"#,##0"}));
  EXPECT_EQ(Ids(ids), (std::vector<int32_t>{id, second}));
  // Passing null for the ids is allowed and lists the texts alone.
  VTextArray alone;
  area_.ListDisplayFormats(alone, nullptr);
  EXPECT_EQ(alone.Count(), 2);
}

TEST_F(SheetAreaTablesTest, DeletingAFormatMarksTheDocumentOnlyWhenOneGoes) {
  VUniStr255 percent = Str(u"0.0%");
  const uint16_t id = area_.FindDisplayFormat(percent);
  // The addition above is not what this test is about, so the flags start clear again before the
  // deletions.
  ClearFlags();
  // The table holds a single format, so the id after it belongs to none. The sum is an int and is
  // cast back to the id's type.
  area_.DeleteDisplayFormat(static_cast<uint16_t>(id + 1));
  EXPECT_TRUE(Clear()) << "an unknown id changes nothing";
  EXPECT_EQ(area_.FindDisplayFormatByText(percent), id);
  area_.DeleteDisplayFormat(id);
  EXPECT_TRUE(Flagged());
  EXPECT_EQ(area_.FindDisplayFormatByText(percent), 0);
}

TEST_F(SheetAreaTablesTest, FontsAreFoundWithoutCaseAndListed) {
  VUniStr255 arial = Str(u"Arial");
  VUniStr255 unknown = Str(u"No Such Face");
  const uint16_t arialId = area_.FontIdByName(arial);
  const uint16_t unknownId = area_.FontIdByName(unknown);
  // Differs from the stored \"Arial\" only in case, and must find the same entry.
  VUniStr255 lower = Str(u"ARIAL");
  EXPECT_EQ(area_.FindFontByName(lower), arialId);
  VUniStr255 missing = Str(u"Courier");
  // FindFontByName answers 0 for a missing name and adds nothing, which the listing below
  // confirms: Courier is not in it.
  EXPECT_EQ(area_.FindFontByName(missing), 0);

  VUniStr255 name = Str(u"kept");
  // A value no successful lookup here is expected to give, so a write by the failing call would
  // show.
  int16_t number = -5;
  EXPECT_FALSE(area_.GetFont(99, name, number));
  EXPECT_EQ(Text(name), u"kept");
  EXPECT_EQ(number, -5);
  EXPECT_TRUE(area_.GetFont(arialId, name, number));
  EXPECT_EQ(Text(name), u"Arial");
  EXPECT_NE(number, 0) << "a face the system has";
  EXPECT_TRUE(area_.GetFont(unknownId, name, number));
  // The lookup still succeeds, since the name is in the table; only the system's number for it is
  // 0.
  EXPECT_EQ(number, 0) << "a name that is no face";

  EXPECT_FALSE(area_.GetFontName(99, name));
  // GetFontName empties the name before it looks, where GetFont above left \"kept\" in place.
  EXPECT_EQ(Text(name), u"");
  EXPECT_TRUE(area_.GetFontName(unknownId, name));
  EXPECT_EQ(Text(name), u"No Such Face");

  // Exactly as long as the font table has room for, which is the edge case for the buffer that the
  // listing goes through.
  const std::u16string longest(FontEntry::kNameRoom, u'w');
  VUniStr255 longName = Str(longest);
  const uint16_t longId = area_.FontIdByName(longName);
  VTextArray names;
  VLongArray ids;
  area_.ListFonts(names, &ids);
  EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Arial", u"No Such Face", longest}))
      << "a name of the whole room is listed whole";
  EXPECT_EQ(Ids(ids), (std::vector<int32_t>{arialId, unknownId, longId}));
  // Three fonts were added since SetUp, and neither flag was set by it.
  EXPECT_TRUE(Clear()) << "lookups and additions leave the flags";
}

TEST_F(SheetAreaTablesTest, IdNamesAreAddedFoundAndRemoved) {
  VUniStr255 mask = Str(u"###-##");
  VUniStr255 other = Str(u"@@");
  const uint16_t id = area_.AddIdName(mask);
  EXPECT_EQ(id, 1);
  // Adding a known text answers its first id, so the next new text gets 2 and not 3.
  EXPECT_EQ(area_.AddIdName(mask), id);
  EXPECT_EQ(area_.AddIdName(other), 2);
  EXPECT_EQ(area_.FindIdName(other), 2);
  VUniStr255 text;
  EXPECT_TRUE(area_.LookupIdName(id, text));
  EXPECT_EQ(Text(text), u"###-##");

  // Ids 1 and 2 are the only ones given so far.
  area_.RemoveIdName(9);
  VTextArray names;
  VLongArray ids;
  area_.ListIdNames(names, &ids);
  EXPECT_EQ(Ids(ids), (std::vector<int32_t>{1, 2})) << "a missing id removes nothing";
  area_.RemoveIdName(id);
  EXPECT_FALSE(area_.LookupIdName(id, text));
  EXPECT_EQ(area_.FindIdName(mask), 0);
  // The arrays still hold two elements from the listing before, so this also checks that they
  // shrink to one.
  area_.ListIdNames(names, &ids);
  EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"@@"}));
  // Ids 1 and 2 have been given, and removing 1 does not free it. A cell that still carried the
  // old id would otherwise take on the new text.
  EXPECT_EQ(area_.AddIdName(mask), 3) << "the removed id is not given again";
}

// Each setter makes the area's table a copy of its own, next id included,
// that later changes of the given table do not reach, and marks the
// document.
TEST_F(SheetAreaTablesTest, TableSettersCopyAndMarkTheDocument) {
  // The set function fills a table, hands it over and then changes its own copy; the check
  // function sees only the area.
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> set;
    std::function<void(SheetArea&)> check;
  };
  const Case kCases[] = {
      {"styles",
       [](SheetArea& area) {
         StyleTable table;
         VUniStr255 name = Str(u"Heading");
         table.AddByName(name);
         area.SetStyleTable(table);
         VUniStr255 later = Str(u"Later");
         // Added after the copy was made: if the area shared the table, \"Later\" would be listed
         // and the next id would be 3.
         table.AddByName(later);
       },
       [](SheetArea& area) {
         VTextArray names;
         VLongArray ids;
         area.ExportStyleNames(names, &ids);
         EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Heading"}));
         EXPECT_EQ(area.GetStyleTable().GetNextId(), 2);
       }},
      {"display formats",
       [](SheetArea& area) {
         DisplayFormatTable table;
         VUniStr255 text = Str(u"0.00");
         table.AddByText(text);
         table.AddByText(text = Str(u"gone"));
         // The first two texts got 256 and 257. Removing the last one leaves a gap that only a
         // copied next id can show: counting on from the remaining entry would give 257 again, not
         // 258.
         table.RemoveById(257);
         area.SetDisplayFormatTable(table);
         table.AddByText(text = Str(u"later"));
       },
       [](SheetArea& area) {
         VTextArray texts;
         area.ListDisplayFormats(texts, nullptr);
         EXPECT_EQ(Texts(texts), (std::vector<std::u16string>{u"0.00"}));
         VUniStr255 next = Str(u"next");
         EXPECT_EQ(area.FindDisplayFormat(next), 258) << "the next id came along";
       }},
      {"fonts",
       [](SheetArea& area) {
         FontTable table;
         VUniStr255 name = Str(u"Arial");
         table.AddByName(name);
         area.SetFontTable(table);
         table.AddByName(name = Str(u"later"));
       },
       [](SheetArea& area) {
         VTextArray names;
         area.ListFonts(names, nullptr);
         EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Arial"}));
       }},
      {"id names",
       [](SheetArea& area) {
         IdNameTable table;
         VUniStr255 text = Str(u"##");
         table.AddByName(text);
         area.SetIdNameTable(table);
         table.AddByName(text = Str(u"later"));
       },
       [](SheetArea& area) {
         VTextArray names;
         area.ListIdNames(names, nullptr);
         EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"##"}));
         // One name was added before the copy, so the next id is 2; the later addition would have
         // made it 3.
         EXPECT_EQ(area.GetIdNames().GetNextId(), 2);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new area for each case, so that the flags set by one setter cannot make the next one pass.
    SheetArea area;
    c.set(area);
    EXPECT_TRUE(area.IsChanged());
    EXPECT_TRUE(area.IsDocumentModified());
    c.check(area);
  }
}

TEST_F(SheetAreaTablesTest, CellArgumentsMustNameACellOfTheSheet) {
  struct Case {
    int32_t column;
    int32_t row;
    int32_t error;  // 0: passes
  };
  // With 5 columns and 7 rows, 5, 7 is the last cell and passes, while 6, 1 and 1, 8 are one step
  // outside. 0, 0 is wrong twice and reports the column, 60. INT_MAX is refused here, though the
  // separate column and row checks let it through.
  const Case kCases[] = {
      {0, 5, 60},        {6, 1, 60},       {INT_MAX, 1, 60}, {3, INT_MAX, 61}, {3, 0, 61},
      {1, 8, 61},        {0, 0, 60},       {5, 7, 0},        {1, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    // Stays 0 when nothing is thrown, which is what the passing cases expect.
    int32_t thrown = 0;
    try {
      area_.CheckCellArgument(c.column, c.row);
    } catch (const LumoLanguageErrorKind& error) {
      thrown = error.kind;
    }
    EXPECT_EQ(thrown, c.error);
    // A passing check does not clear the last error, so after the 60 of the case 0, 0 the area
    // still holds it and there is nothing to compare.
    if (c.error != 0) {
      EXPECT_EQ(area_.LastError(), c.error);
    }
  }
}

}  // namespace

}  // namespace sheet_area_tables_test
