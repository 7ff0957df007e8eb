/*
 * Tests the peer_sheets functions on small documents and areas built in memory, so no other
 * spreadsheet program or file on disk is needed. Reader tests wrap a fragment of cells or rows in
 * a complete document, parse it into a PeerSheet and look up single cells by their 1-based
 * (column, row). The refusal tests run tables of damaged input and look for a fragment of the
 * reason. The comparison test feeds two hand-filled sheets to Differences, and the last test fills
 * a live SheetArea through a session and checks the sheets derived from it. Cell counts are
 * asserted beside the lookups because a lookup alone would not notice a surplus cell.
 */
#include "testing/PeerSheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"

namespace {

using peer_sheets::PeerCell;
using peer_sheets::PeerSheet;
using Kind = PeerCell::Kind;

// Puts cells into the first sheet and more directly after that sheet's end tag, which is where a
// test adds a second sheet. The cell inside the XML comment is bait: a reader that does not skip
// comments would deliver a number 9 at column 10, row 10.
std::string Gnumeric(const std::string& cells, const std::string& more = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
  <!-- <gnm:Cell Row="9" Col="9" ValueType="40">9</gnm:Cell> -->
  <gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName></gnm:SheetNameIndex>
  <gnm:Sheets>
    <gnm:Sheet DisplayFormulas="0"><gnm:Name>Sheet1</gnm:Name>
      <gnm:Cells>)" +
         cells + R"(</gnm:Cells>
    </gnm:Sheet>)" +
         more + R"(
  </gnm:Sheets>
</gnm:Workbook>)";
}

// Puts rows into the first table and more after it, still inside the spreadsheet element. The
// repeated table-column element stands before the rows, so its repeat count of 4 must not be taken
// for cells or shift the first row.
std::string FlatOds(const std::string& rows, const std::string& more = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0">
 <office:body><office:spreadsheet>
  <table:table table:name="Sheet1">
   <table:table-column table:number-columns-repeated="4"/>)" +
         rows + R"(
  </table:table>)" +
         more + R"(
 </office:spreadsheet></office:body>
</office:document>)";
}

// Looks up one cell and compares its kind and then the one field that matters for that kind:
// number for kNumber, text for the others. The argument for the unused field is ignored, so
// callers pass 0 or an empty string.
void ExpectCell(const PeerSheet& sheet, int32_t column, int32_t row, Kind kind, double number,
                const std::string& text) {
  SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
  // The fatal assertion below leaves this helper when the cell is absent, so the end iterator is
  // not dereferenced. It does not end the calling test, whose later checks still run.
  const auto found = sheet.find({column, row});
  ASSERT_NE(found, sheet.end());
  EXPECT_EQ(found->second.kind, kind);
  if (kind == Kind::kNumber) {
    // Exact equality, without the tolerance Differences grants: a reader has to convert the digits
    // to the very double the compiler makes of the literal.
    EXPECT_EQ(found->second.number, number);
  } else {
    EXPECT_EQ(found->second.text, text);
  }
}

TEST(PeerSheetsGnumeric, ReadsEveryKindOfCellOfTheFirstSheet) {
  const std::string xml = Gnumeric(R"(
        <gnm:Cell Row="0" Col="0" ValueType="40">0.33333333333332999999</gnm:Cell>
        <gnm:Cell Row="0" Col="2" ValueType="30">-12</gnm:Cell>
        <gnm:Cell Row="1" Col="1" ValueType="60">say &quot;hi&quot; &amp; &#233;t&#xE9; &lt;&gt;</gnm:Cell>
        <gnm:Cell Row="2" Col="0" ValueType="20">TRUE</gnm:Cell>
        <gnm:Cell Row="2" Col="1" ValueType="50">#DIV/0!</gnm:Cell>
        <gnm:Cell Row="2" Col="2">=A1+B1</gnm:Cell>
        <gnm:Cell Row="3" Col="2" ExprID="1"/>
        <gnm:Cell Row="4" Col="0" ValueType="10"></gnm:Cell>
        <gnm:Cell Row="65535" Col="255" ValueType="60"> a  b </gnm:Cell>)",
                                   R"(
    <gnm:Sheet><gnm:Cells><gnm:Cell Row="0" Col="5" ValueType="40">7</gnm:Cell></gnm:Cells></gnm:Sheet>)");
  PeerSheet sheet;
  std::string error;
  ASSERT_TRUE(peer_sheets::ReadGnumericXml(xml, sheet, error)) << error;
  // Nine cells stand in the first sheet and the one with ValueType 10 is dropped, leaving 8. The
  // commented-out cell or the second sheet's cell at column 6, row 1 would raise the count.
  EXPECT_EQ(sheet.size(), 8u);
  ExpectCell(sheet, 1, 1, Kind::kNumber, 0.33333333333332999999, "");
  ExpectCell(sheet, 3, 1, Kind::kNumber, -12, "");
  ExpectCell(sheet, 2, 2, Kind::kText, 0, "say \"hi\" & \xC3\xA9t\xC3\xA9 <>");
  ExpectCell(sheet, 1, 3, Kind::kBoolean, 0, "TRUE");
  ExpectCell(sheet, 2, 3, Kind::kError, 0, "#DIV/0!");
  ExpectCell(sheet, 3, 3, Kind::kFormula, 0, "=A1+B1");
  // A cell with just an ExprID has neither ValueType nor content; it still counts as a formula,
  // with empty text, instead of being dropped as empty.
  ExpectCell(sheet, 3, 4, Kind::kFormula, 0, "");
  // Row 65535 and Col 255 count from 0 and so become row 65536 and column 256. The blanks around
  // and inside the text must survive.
  ExpectCell(sheet, 256, 65536, Kind::kText, 0, " a  b ");
  EXPECT_EQ(sheet.count({1, 5}), 0u) << "an empty cell";
}

TEST(PeerSheetsGnumeric, RefusesWhatItCannotRead) {
  struct Case {
    const char* what;
    std::string xml;
    const char* reason;
  };
  // The last three cases bypass the Gnumeric wrapper because the surrounding document itself is
  // what is broken. Empty input is reported the same way as a workbook without a sheet.
  const Case cases[] = {
      {"no Row", Gnumeric(R"(<gnm:Cell Col="0" ValueType="40">1</gnm:Cell>)"), "Row and Col"},
      {"a bad number", Gnumeric(R"(<gnm:Cell Row="0" Col="0" ValueType="40">1x</gnm:Cell>)"),
       "the number \"1x\""},
      {"an unknown type", Gnumeric(R"(<gnm:Cell Row="0" Col="0" ValueType="99">1</gnm:Cell>)"),
       "ValueType 99"},
      {"an unknown entity", Gnumeric(R"(<gnm:Cell Row="0" Col="0" ValueType="60">&x;</gnm:Cell>)"),
       "unknown entity"},
      {"a cut tag", "<gnm:Workbook><gnm:Sheet><gnm:Cell Row=\"0\"", "unended tag"},
      {"no sheet", "<gnm:Workbook></gnm:Workbook>", "no gnm:Sheet"},
      {"not a workbook", "", "no gnm:Sheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sheet and error for each case, so that a reason left by the previous one cannot
    // satisfy the check.
    PeerSheet sheet;
    std::string error;
    EXPECT_FALSE(peer_sheets::ReadGnumericXml(c.xml, sheet, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Row numbers follow from the repeats: the first row is 1, three blank rows take 2 to 4, the next
// is 5, the pair repeated twice is 6 and 7, and the last filled row is 8. The 1048560 blank rows
// of 1024 cells after it must add nothing to the sheet.
TEST(PeerSheetsFlatOds, ExpandsRepeatsAndReadsEveryKindOfCell) {
  const std::string xml = FlatOds(R"(
   <table:table-row table:style-name="ro1">
    <table:table-cell office:value-type="float" office:value="1E+020" calcext:value-type="float"><text:p>1E+020</text:p></table:table-cell>
    <table:table-cell table:number-columns-repeated="2"/>
    <table:table-cell office:value-type="string"><text:p>a;b</text:p></table:table-cell>
   </table:table-row>
   <table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="4"/></table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string" table:number-columns-repeated="2"><text:p>x<text:s text:c="2"/>y<text:s/>z</text:p></table:table-cell>
    <table:covered-table-cell/>
    <table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>
   </table:table-row>
   <table:table-row table:number-rows-repeated="2">
    <table:table-cell/>
    <table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50%</text:p></table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>one<text:line-break/>two</text:p><text:p>three<text:tab/>&amp;</text:p></table:table-cell>
    <table:table-cell table:formula="of:=[.A1]" office:value-type="string" office:string-value="shown"><text:p>ignored</text:p></table:table-cell>
    <table:table-cell office:value-type="date" office:date-value="2026-12-14"><text:p>14.12.26</text:p></table:table-cell>
    <table:table-cell office:value-type="void"/>
   </table:table-row>
   <table:table-row table:number-rows-repeated="1048560"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)",
                                 R"(
  <table:table table:name="Sheet2"><table:table-row><table:table-cell office:value-type="float" office:value="9"/></table:table-row></table:table>)");
  PeerSheet sheet;
  std::string error;
  ASSERT_TRUE(peer_sheets::ReadFlatOds(xml, sheet, error)) << error;
  // Two cells in row 1, three in row 5, one each in rows 6 and 7 and three in row 8 make 10;
  // blank, covered and void cells are not stored.
  EXPECT_EQ(sheet.size(), 10u);
  ExpectCell(sheet, 1, 1, Kind::kNumber, 1e20, "");
  ExpectCell(sheet, 4, 1, Kind::kText, 0, "a;b");
  ExpectCell(sheet, 1, 5, Kind::kText, 0, "x  y z");
  ExpectCell(sheet, 2, 5, Kind::kText, 0, "x  y z");
  // The repeated text fills columns 1 and 2 and the covered cell takes column 3 without being
  // stored, which puts the boolean in column 4.
  ExpectCell(sheet, 4, 5, Kind::kBoolean, 0, "TRUE");
  ExpectCell(sheet, 2, 6, Kind::kNumber, 0.5, "");
  ExpectCell(sheet, 2, 7, Kind::kNumber, 0.5, "");
  // A line-break element and a paragraph boundary both become a line feed, so the two paragraphs
  // yield three lines.
  ExpectCell(sheet, 1, 8, Kind::kText, 0, "one\ntwo\nthree\t&");
  // The string-value attribute wins over the paragraph, and a formula that comes with its value is
  // read as that value, not as kFormula.
  ExpectCell(sheet, 2, 8, Kind::kText, 0, "shown");
  ExpectCell(sheet, 3, 8, Kind::kDate, 0, "2026-12-14");
}

TEST(PeerSheetsFlatOds, RefusesWhatItCannotRead) {
  struct Case {
    const char* what;
    std::string xml;
    const char* reason;
  };
  // The repeated row is refused because its cell holds something: a million copies would each have
  // to be stored, whereas the even longer run of blank rows in the test above is accepted.
  const Case cases[] = {
      {"a float without its value",
       FlatOds(R"(<table:table-row><table:table-cell office:value-type="float"/></table:table-row>)"),
       "without a number"},
      {"an unknown type",
       FlatOds(R"(<table:table-row><table:table-cell office:value-type="odd"/></table:table-row>)"),
       "value-type odd"},
      {"a filled cell repeated past reason",
       FlatOds(R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"),
       "repeated cells"},
      {"no table", "<office:document><office:body/></office:document>", "no table:table"},
      {"a table that does not end", "<table:table><table:table-row>", "does not end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerSheet sheet;
    std::string error;
    EXPECT_FALSE(peer_sheets::ReadFlatOds(c.xml, sheet, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The pairs lie on both sides of the relative limit of 1e-13. One third against 0.33333333333333
// is off by about 1e-14 and agrees; 0.5 against 0.5000000000001 is off by 2e-13 and is listed.
// Text "1" and number 1 differ by kind although they look alike.
TEST(PeerSheetsDifferences, AgreeToFourteenDigitsAndListEveryOtherCell) {
  PeerSheet ours;
  ours[{1, 1}] = PeerCell::Number(1.0 / 3.0);
  ours[{2, 1}] = PeerCell::Number(1e20);
  ours[{3, 1}] = PeerCell::Number(0.5);
  ours[{1, 2}] = PeerCell::Text("a;b");
  ours[{2, 2}] = PeerCell::Text("1");
  ours[{27, 3}] = PeerCell::Text("ours only");
  PeerSheet theirs;
  theirs[{1, 1}] = PeerCell::Number(0.33333333333333);
  theirs[{2, 1}] = PeerCell::Number(100000000000000000000.0);
  theirs[{3, 1}] = PeerCell::Number(0.5000000000001);
  theirs[{1, 2}] = PeerCell::Text("a;b");
  theirs[{2, 2}] = PeerCell::Number(1);
  theirs[{1, 4}] = PeerCell::Text("theirs only");

  const std::vector<std::string> lines = peer_sheets::Differences(ours, theirs, "P", "f.x");
  // The lines come in row order, with cells present on one side reported as "no cell" on the
  // other. Column 27 checks the step from Z to AA in the cell's name.
  const std::vector<std::string> expected = {
      "P f.x C1 (column 3, row 1): ours number 0.5, P number 0.50000000000010003",
      "P f.x B2 (column 2, row 2): ours text \"1\", P number 1",
      "P f.x AA3 (column 27, row 3): ours text \"ours only\", P no cell",
      "P f.x A4 (column 1, row 4): ours no cell, P text \"theirs only\"",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(peer_sheets::Differences(ours, ours, "P", "f.x").empty());
}

TEST(PeerSheetsExpectations, FollowTheAreasValuesAndDisplayTexts) {
  standin::StandInHost host;
  DocumentSession session(host);
  SheetArea& area = session.Area();
  area.InitNewDocument();
  const auto place = [&](int32_t column, int32_t row, VValue* value) {
    area.SetCellContent(column, row, new ConstantContent(value), false);
  };
  auto* text = new VUniHandleString();
  // The text breaks with CR and LF together: cutting must stop before the CR, and the uncut form
  // must keep both characters.
  text->SetFromUniCString(u"\u00E9\r\nnext");
  place(1, 1, text);
  place(2, 1, new VBoolean(false));
  place(3, 1, new VShort(7));
  place(1, 2, new VDate(VDateRecord{1, 2, 2026}));
  place(2, 2, new VReal(2.5));

  peer_sheets::Expectation cut;
  cut.cutTextsAtLineBreak = true;
  const PeerSheet values = peer_sheets::ExpectedValues(area, cut);
  // Five cells were placed; the date has no form here and is left out.
  EXPECT_EQ(values.size(), 4u) << "no cell for the date";
  ExpectCell(values, 1, 1, Kind::kText, 0, "\xC3\xA9");
  ASSERT_EQ(values.count({2, 1}), 1u);
  EXPECT_EQ(values.at({2, 1}).kind, Kind::kText);
  // The boolean's text depends on the locale, so it is checked for being present, not for its
  // wording.
  EXPECT_FALSE(values.at({2, 1}).text.empty());
  ExpectCell(values, 3, 1, Kind::kNumber, 7, "");
  ExpectCell(values, 2, 2, Kind::kNumber, 2.5, "");

  peer_sheets::Expectation whole;
  whole.booleansAsText = false;
  const PeerSheet uncut = peer_sheets::ExpectedValues(area, whole);
  ExpectCell(uncut, 1, 1, Kind::kText, 0, "\xC3\xA9\r\nnext");
  // With booleansAsText off the cell keeps its own kind and the fixed word FALSE, so the wording
  // can be checked here.
  ExpectCell(uncut, 2, 1, Kind::kBoolean, 0, "FALSE");

  const PeerSheet shown = peer_sheets::ExpectedDisplayTexts(area);
  ExpectCell(shown, 2, 2, Kind::kNumber, 2.5, "");
  ExpectCell(shown, 3, 1, Kind::kNumber, 7, "");
}

}  // namespace
