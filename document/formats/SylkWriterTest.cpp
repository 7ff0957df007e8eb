/*
 * Checks the bytes SheetArea::WriteSylk sends to a stream, from whole exports compared byte for
 * byte down to single cell records. The fixture tests fill an area with known cells, fonts,
 * formats and resource lines, export it into a string, and compare either that string or just its
 * "C" records. Two of them feed the export back through ReadSylk to see what survives the trip.
 * The last test leaves the fixture out and looks at the resources the plug-in really ships,
 * because the writer relies on the shape of that format list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "document/formats/ExchangeTestSupport.h"
#include "document/formats/SylkRecord.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/PlainText.h"
#include "testing/host/StandInHost.h"

namespace sylk_writer_test {

namespace {

using exchange_test::ScopedLocale;
using exchange_test::ScopedResources;
using exchange_test::Visible;
using plain_text::Narrow;

// Must be the id the writer asks for as DisplayFormatter::kBuiltInFormats, and the next one its
// kSylkExportLines; under another id the added resources would not turn up in the export.
constexpr int16_t kBuiltInFormats = 12261;
constexpr int16_t kSylkLines = 12000;

// A new text value from Windows bytes, so "\xE9" is one character. The bytes go in as a C string
// and so end at the first NUL.
VValue* Text(const std::string& bytes) {
  auto* text = new VUniHandleString;
  text->SetFromCString8(bytes.c_str(), kWindowsCharset);
  return text;
}

// For characters no Windows byte can name, such as U+0416, which Text cannot make. The length is
// passed along, so no terminator is needed.
VValue* UniText(const std::u16string& units) {
  auto* text = new VUniHandleString;
  text->SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  return text;
}

VValue* Date(int16_t day, int16_t month, int16_t year) {
  VDateRecord record;
  record.day = day;
  record.month = month;
  record.year = year;
  return new VDate(record);
}

/// An area of the Lumo edition, 256 x 8190, whose only font is Arial and
/// which has no custom formats; the decimal separator is "," and the
/// boolean texts are TRUE and FALSE. The plug-in's resources are the lists
/// a test adds.
class SylkWriterTest : public ::testing::Test {
 protected:
  // The area starts with the defaults of its session, so the font and format tables are emptied
  // first; otherwise their entries would add "P;F" and "P;P" records to the expected bytes.
  SylkWriterTest() : session_(host_, {2, 96}), locale_(u',', "TRUE", "FALSE") {
    // The reader schedules the window's command states on the clock.
    gEnvironment = &session_.Environment();
    Area().SetColumnCount(256, true);
    Area().SetRowCount(8190, true);
    Area().GetFontTable().Clear(false);
    VUniHandleString arial;
    arial.SetFromCString8("Arial", kWindowsCharset);
    Area().GetFontTable().AddByName(arial);
    Area().GetDisplayFormatTable().Clear();
  }

  // Runs before the members are destroyed, so the session already goes down with the earlier
  // environment back in place.
  ~SylkWriterTest() override { gEnvironment = previousEnvironment_; }

  SheetArea& Area() { return session_.Area(); }
  // Stores the value as a constant without entering it as typed text, so Text("12") stays a text
  // and a date keeps its kind. Formulas need EnterCell instead.
  void Put(int32_t column, int32_t row, VValue* value) {
    Area().SetCellContent(column, row, new ConstantContent(value), false);
  }
  std::string Sylk(bool outputRangesOnly = false) {
    return exchange_test::Written([&](VStream& out) { Area().WriteSylk(out, outputRangesOnly); });
  }
  /// The "C" records of the export, each without its line end.
  std::vector<std::string> CellRecords(bool outputRangesOnly = false) {
    // Splitting at CR LF is enough to keep a record whole: the writer turns each line break inside
    // a cell text into a lone LF, so "a\r\nb" stays within one record.
    std::vector<std::string> records;
    const std::string bytes = Sylk(outputRangesOnly);
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find("\r\n", start);
      // A last line without an end runs to the end of the bytes; start then lands past the size
      // and the loop stops.
      if (end == std::string::npos) end = bytes.size();
      const std::string line = bytes.substr(start, end - start);
      // Searching backwards from position 0 can match at the very start only, which makes this a
      // prefix test.
      if (line.rfind("C;", 0) == 0) records.push_back(line);
      start = end + 2;
    }
    return records;
  }

  // Declared before session_, as members are initialized in order of declaration: it has to take
  // the old pointer before the session is built and the constructor body replaces it.
  VEnvironment* previousEnvironment_ = gEnvironment;
  standin::StandInHost host_;
  DocumentSession session_;
  ScopedLocale locale_;
  ScopedResources resources_;
};

// The three cells show when a coordinate is written. The writer's last column and row start at 0,
// so (1,1) gets both; (2,1) changes the column alone and gets X2; (1,2) changes both and gets
// X1;Y2. The SYLK resource is there but empty and adds no bytes.
TEST_F(SylkWriterTest, TheExampleAreaIsItsByteImage) {
  resources_.AddList(kBuiltInFormats, {"0", "0.00"});
  resources_.Add(ScopedResources::kSylkType, kSylkLines, {});
  Put(1, 1, new VReal(3.5));
  Put(2, 1, Text("a;b"));
  Put(1, 2, new VBoolean(1));
  const std::string expected =
      "ID;PLUMO;N;E\r\nP;PGeneral\r\nP;P0\r\nP;P0.00\r\nP;FArial\r\n"
      "C;X1;Y1;K3.5\r\nC;X2;K\"a;;b\"\r\nC;X1;Y2;K\"TRUE\"\r\nE\r\n";
  const std::string written = Sylk();
  EXPECT_EQ(written, expected) << Visible(written);
}

TEST_F(SylkWriterTest, AnAreaWithoutValuesWritesItsHeadAndEnd) {
  resources_.AddList(kBuiltInFormats, {"0", "0.00"});
  // A date has no SYLK form, so the area has cells but nothing to write.
  Put(3, 3, Date(1, 2, 2003));
  EXPECT_EQ(Sylk(), "ID;PLUMO;N;E\r\nP;PGeneral\r\nP;P0\r\nP;P0.00\r\nP;FArial\r\nE\r\n");
  // The range covers the date's cell at (3,3), so the export by ranges meets the date too and must
  // skip it in the same way.
  Area().GetOutputRanges().Append(CellRect(1, 1, 4, 4));
  EXPECT_EQ(Sylk(true), "ID;PLUMO;N;E\r\nP;PGeneral\r\nP;P0\r\nP;P0.00\r\nP;FArial\r\nE\r\n");
}

// Built-in formats, custom formats, the resource's lines and the fonts, in
// that order; only item 17 is quoted apart, at its first two ";".
TEST_F(SylkWriterTest, TheFormatRecordsComeInTheirOrderWithItemSeventeenQuoted) {
  std::vector<std::string> items;
  for (int32_t item = 1; item <= 16; ++item) items.push_back("f" + std::to_string(item));
  // Index 1 is item 2, as the writer counts items from 1. It must still give a bare "P;P" record,
  // or the formats after it would move up by one number.
  items[1] = "";  // an empty item keeps its place
  items.push_back("0;-0;z;w");
  items.push_back("f18");
  resources_.AddList(kBuiltInFormats, items);
  // The first line ends in a CR and the second is open, so both paths to CR LF are taken. The ";"
  // in them is not doubled, since these bytes are ready-made records.
  resources_.Add(ScopedResources::kSylkType, kSylkLines, {'B', ';', 'Y', '1', '\r', 'O', ';', 'M'});
  VUniHandleString custom;
  custom.SetFromCString8("0.0 kg", kWindowsCharset);
  Area().GetDisplayFormatTable().AddByText(custom);
  VUniHandleString courier;
  courier.SetFromCString8("Courier", kWindowsCharset);
  Area().GetFontTable().AddByName(courier);

  std::string expected = "ID;PLUMO;N;E\r\nP;PGeneral\r\n";
  for (int32_t item = 1; item <= 16; ++item) {
    expected += item == 2 ? "P;P\r\n" : "P;Pf" + std::to_string(item) + "\r\n";
  }
  // "0;-0;z;w" has three separators. The first two each close a quoted section and open the next;
  // the third is past the limit of two and stays single inside the last quotes, as "z;w".
  expected += "P;P\"0\";;\"-0\";;\"z;w\"\r\nP;Pf18\r\nP;P0.0 kg\r\n";
  expected += "B;Y1\r\nO;M\r\nP;FArial\r\nP;FCourier\r\nE\r\n";
  const std::string written = Sylk();
  EXPECT_EQ(written, expected) << Visible(written);
}

TEST_F(SylkWriterTest, TheResourceLinesEndInCarriageReturnLineFeed) {
  struct Case {
    const char* name;
    bool present;
    std::vector<uint8_t> data;
    std::string lines;
  };
  const Case cases[] = {
      {"missing", false, {}, ""},
      {"empty", true, {}, ""},
      {"one line ended", true, {'B', '\r'}, "B\r\n"},
      {"last line open", true, {'B', '\r', 'O', ';', 'V', '0'}, "B\r\nO;V0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A set of its own for each case, because the cases put different data under the same type and
    // id.
    ScopedResources resources;
    resources.AddList(kBuiltInFormats, {"0"});
    // Missing and empty take different ways to the same result: without the resource the writer
    // gets no handle, while an empty one is fetched and dropped for its size of 0.
    if (c.present) resources.Add(ScopedResources::kSylkType, kSylkLines, c.data);
    EXPECT_EQ(Sylk(), "ID;PLUMO;N;E\r\nP;PGeneral\r\nP;P0\r\n" + c.lines + "P;FArial\r\nE\r\n");
  }
}

TEST_F(SylkWriterTest, EachValueKindHasItsKField) {
  struct Case {
    const char* name;
    // A function and not a value, so that each value is made only when its case runs.
    std::function<VValue*()> value;
    const char* record;  // null: no record
  };
  // The fixture's separator is ",", so the "." in the reals proves the replacement. Reals stop at
  // 14 significant digits, while integers are written in full. Each ";" is doubled by itself, so
  // "x;y;;z" becomes "x;;y;;;;z"; quotes inside a text stay single.
  const Case cases[] = {
      {"a third", [] { return new VReal(1.0 / 3.0); }, "C;X2;Y3;K0.33333333333333"},
      {"a large real", [] { return new VReal(1e20); }, "C;X2;Y3;K1E+020"},
      {"a negative real", [] { return new VReal(-0.5); }, "C;X2;Y3;K-0.5"},
      {"a small real", [] { return new VReal(1.2345678901235e-05); },
       "C;X2;Y3;K1.2345678901235E-005"},
      {"a whole real", [] { return new VReal(12); }, "C;X2;Y3;K12"},
      {"a 16-bit integer", [] { return new VShort(-32768); }, "C;X2;Y3;K-32768"},
      {"a 32-bit integer", [] { return new VLong(2147483647); }, "C;X2;Y3;K2147483647"},
      {"a 64-bit integer", [] { return new VLongLong(-9000000000LL); }, "C;X2;Y3;K-9000000000"},
      {"true", [] { return new VBoolean(1); }, "C;X2;Y3;K\"TRUE\""},
      {"false", [] { return new VBoolean(0); }, "C;X2;Y3;K\"FALSE\""},
      {"semicolons", [] { return Text("x;y;;z"); }, "C;X2;Y3;K\"x;;y;;;;z\""},
      {"CR LF", [] { return Text("a\r\nb"); }, "C;X2;Y3;K\"a\nb\""},
      {"CR", [] { return Text("a\rb\r"); }, "C;X2;Y3;K\"a\nb\n\""},
      {"LF", [] { return Text("a\nb"); }, "C;X2;Y3;K\"a\nb\""},
      {"quotes", [] { return Text("say \"hi\""); }, "C;X2;Y3;K\"say \"hi\"\""},
      // As stored, not as they come back for entering them again.
      {"a text that reads as a number", [] { return Text("12"); }, "C;X2;Y3;K\"12\""},
      {"a text that reads as true", [] { return Text("TRUE"); }, "C;X2;Y3;K\"TRUE\""},
      {"a text with an apostrophe", [] { return Text("'x"); }, "C;X2;Y3;K\"'x\""},
      {"Windows bytes", [] { return Text("caf\xE9"); }, "C;X2;Y3;K\"caf\xE9\""},
      // One "?" in the place of each character the Windows set lacks.
      {"outside the Windows set", [] { return UniText(u"\u00E9 \u00FC \u0416"); },
       "C;X2;Y3;K\"\xE9 \xFC ?\""},
      {"a date", [] { return Date(24, 12, 2026); }, nullptr},
      {"a time", [] { return new VTime(3600); }, nullptr},
      {"null", [] { return new VNull(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the cell of the case before. Each export also starts with a fresh last column and
    // row, so X2 and Y3 appear in each expected record.
    Area().ResetToEmpty();
    Put(2, 3, c.value());
    const std::vector<std::string> expected =
        c.record ? std::vector<std::string>{c.record} : std::vector<std::string>{};
    EXPECT_EQ(CellRecords(), expected);
  }
}

TEST_F(SylkWriterTest, ACellLeftOutDoesNotMoveTheLastColumnAndRow) {
  Put(1, 1, new VReal(1));
  Put(2, 1, Date(1, 1, 2000));
  Put(3, 1, new VReal(2));
  Put(1, 2, Date(1, 1, 2000));
  Put(3, 2, new VReal(3));
  Put(1, 3, new VNull());
  Put(2, 3, new VReal(4));
  // After (1,1) the date at (2,1) changes nothing, so (3,1) gets X3 alone. The date at (1,2) is
  // skipped as well, which leaves the last column at 3, and (3,2) needs only Y2. Were skipped
  // cells remembered, that record would carry a needless X3.
  const std::vector<std::string> expected = {"C;X1;Y1;K1", "C;X3;K2", "C;Y2;K3", "C;X2;Y3;K4"};
  EXPECT_EQ(CellRecords(), expected);
}

TEST_F(SylkWriterTest, AFormulaIsWrittenAsItsValueAndAnErrorAsNothing) {
  Put(1, 1, new VReal(2));
  ASSERT_TRUE(Area().EnterCell(2, 1, Text("=A1*3")));
  ASSERT_TRUE(Area().EnterCell(3, 1, Text("=1/0")));
  Put(4, 1, new VReal(5));
  // A formula is no constant, so the writer falls back on the cell's value: 2*3 gives K6. The
  // error at (3,1) leaves no record, and the next one names X4 because the last column written is
  // 2.
  const std::vector<std::string> expected = {"C;X1;Y1;K2", "C;X2;K6", "C;X4;K5"};
  EXPECT_EQ(CellRecords(), expected);
}

TEST_F(SylkWriterTest, OutputRangesAreWrittenOnlyWhenAskedAndPresent) {
  Put(1, 1, new VReal(1));
  Put(2, 1, new VReal(2));
  Put(2, 3, new VReal(3));
  Put(5, 5, new VReal(9));
  const std::vector<std::string> whole = {"C;X1;Y1;K1", "C;X2;K2", "C;Y3;K3", "C;X5;Y5;K9"};
  EXPECT_EQ(CellRecords(true), whole) << "asked, but there are none";
  Area().GetOutputRanges().Append(CellRect(1, 1, 2, 1));
  Area().GetOutputRanges().Append(CellRect(2, 3, 2, 3));
  EXPECT_EQ(CellRecords(false), whole) << "present, but not asked for";
  // The last column and row carry over from one range to the next: the second range starts in
  // column 2, where the first one ended, so its record has Y3 but no X. The cell at (5,5) lies in
  // neither range.
  const std::vector<std::string> ranges = {"C;X1;Y1;K1", "C;X2;K2", "C;Y3;K3"};
  EXPECT_EQ(CellRecords(true), ranges);
}

// A custom format or a font name may hold ";": doubled, it stays inside
// its field for every reader, ours included.
TEST_F(SylkWriterTest, FormatAndFontTextsKeepTheirSemicolons) {
  resources_.AddList(kBuiltInFormats, {"0"});
  VUniHandleString format;
  format.SetFromCString8("0;-0", kWindowsCharset);
  Area().GetDisplayFormatTable().AddByText(format);
  VUniHandleString font;
  font.SetFromCString8("Semi;Bold", kWindowsCharset);
  Area().GetFontTable().AddByName(font);
  std::string written = Sylk();
  EXPECT_EQ(written,
            "ID;PLUMO;N;E\r\nP;PGeneral\r\nP;P0\r\nP;P0;;-0\r\nP;FArial\r\nP;FSemi;;Bold\r\nE\r\n")
      << Visible(written);

  // The custom format's record, the fourth, splits into its type and one
  // field.
  size_t start = 0;
  // Three line ends are passed, those of "ID", "P;PGeneral" and "P;P0", which leaves start on the
  // first byte of "P;P0;;-0".
  for (int32_t line = 1; line < 4; ++line) start = written.find("\r\n", start) + 2;
  // This view and the fields split from it point into written, so they must be used before the
  // insert below, which may move the string's bytes.
  const std::string_view record(written.data() + start, written.find("\r\n", start) - start);
  std::vector<std::string_view> fields;
  sylk::SplitFields(record, fields);
  ASSERT_EQ(fields.size(), 2u) << record;
  EXPECT_EQ(sylk::Unescaped(fields[1]), "P0;-0");

  // Read back, the second font of the list is the whole name.
  written.insert(written.size() - 3, "F;SM2;X1;Y1\r\n");
  // The "F" record went in three bytes from the end, just before "E\r\n", so that it is read
  // before the end record. The area is emptied and sized anew to make sure the font comes from the
  // text read.
  Area().ResetToEmpty();
  Area().SetColumnCount(256, true);
  Area().SetRowCount(8190, true);
  VMemoryStream in(written.data(), static_cast<int32_t>(written.size()));
  in.OpenForReading();
  Area().ReadSylk(in, 0, 0, true, false);
  in.CloseReading();
  CellAttributes own;
  Area().GetCellAttributes(own, 1, 1, false);
  VUniHandleString name;
  // own.font is an id in the font table, not a place in the file's list, so the name has to be
  // looked up through the table.
  ASSERT_TRUE(Area().GetFontTable().GetFont(own.font, name));
  EXPECT_EQ(Narrow(name), "Semi;Bold");
}

// The area's own reader takes back what the writer wrote: reals to 14
// digits, texts whole, booleans as their texts (the quotes make them texts).
TEST_F(SylkWriterTest, WhatIsWrittenReadsBackThroughTheAreasOwnReader) {
  // Written with "." whatever the separator; read back where it is ".".
  ScopedLocale point(u'.', "TRUE", "FALSE");
  Put(1, 1, new VReal(1.0 / 3.0));
  Put(2, 1, new VReal(1e20));
  Put(3, 1, new VReal(-0.5));
  Put(4, 1, new VReal(1.2345678901235e-05));
  Put(1, 2, Text("a;b;;c"));
  // The CR LF leaves as one LF, which the reader keeps as data inside the record; it therefore
  // comes back as "line\nbreak" and not as it was put in.
  Put(2, 2, Text("line\r\nbreak"));
  Put(3, 2, new VBoolean(1));
  Put(4, 2, new VShort(-7));
  Put(5, 2, new VLong(100000));
  Put(1, 3, Date(1, 2, 2003));
  Put(2, 3, Text("after"));
  const std::string written = Sylk();

  Area().ResetToEmpty();
  Area().SetColumnCount(256, true);
  Area().SetRowCount(8190, true);
  VMemoryStream in(written.data(), static_cast<int32_t>(written.size()));
  in.OpenForReading();
  Area().ReadSylk(in, 0, 0, true, true);
  in.CloseReading();

  // GetCellValue hands out a new value that the caller must delete, hence the unique_ptr. A
  // missing value fails the expectation but still returns 0, so the remaining checks run.
  const auto real = [&](int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    EXPECT_TRUE(value && value->GetKind() == kRealKind) << column << "," << row;
    return value ? value->GetReal(-1) : 0.0;
  };
  // The text as stored: the cell's value marks one that reads as another
  // kind with an apostrophe.
  const auto text = [&](int32_t column, int32_t row) {
    VGridItem* item = Area().GetCell(column, row);
    auto* constant = dynamic_cast<ConstantContent*>(item ? item->AsContent() : nullptr);
    VValue* value = constant ? constant->GetValue() : nullptr;
    EXPECT_TRUE(value && value->GetKind() == kTextKind) << column << "," << row;
    std::string bytes;
    // Casting a null value gives null, so a missing text ends as an empty string after the failed
    // expectation.
    if (auto* string = dynamic_cast<VString*>(value)) {
      for (int32_t at = 1; at <= string->GetLength(); ++at) {
        // Keeps the low byte of each character, which is enough for the plain ASCII texts compared
        // here.
        bytes.push_back(static_cast<char>(string->GetCharAt(at)));
      }
    }
    return bytes;
  };
  // Equal to 14 significant digits.
  EXPECT_NEAR(real(1, 1), 0.33333333333333, 0.33333333333333 * 1e-14);
  // The tolerance is relative: 1e20 * 1e-14 allows a difference of 1e6, about one unit in the last
  // of the 14 digits.
  EXPECT_NEAR(real(2, 1), 1e20, 1e20 * 1e-14);
  EXPECT_EQ(real(3, 1), -0.5);
  EXPECT_NEAR(real(4, 1), 1.2345678901235e-05, 1.2345678901235e-05 * 1e-14);
  EXPECT_EQ(text(1, 2), "a;b;;c");
  EXPECT_EQ(text(2, 2), "line\nbreak");
  EXPECT_EQ(text(3, 2), "TRUE");
  // Integers come back as reals, since a number in a "K" field does not tell which kind it was
  // written from.
  EXPECT_EQ(real(4, 2), -7);
  EXPECT_EQ(real(5, 2), 100000);
  EXPECT_EQ(Area().GetCell(1, 3), nullptr) << "a date is not written";
  EXPECT_EQ(text(2, 3), "after");
}

// The shipped list may hold ";" in item 17 only, which the export quotes
// apart; anywhere else it would split the format's record.
TEST(SylkWriterShippedTest, OnlyTheSeventeenthBuiltInFormatHoldsSections) {
  // No ScopedResources here: the list and the lines must be the plug-in's own.
  standin::StandInHost host;
  DocumentSession session(host, {2, 96});
  VResourceFile* file = GetPlugInResourceFile();
  ASSERT_NE(file, nullptr);
  VTextArray formats;
  file->GetStringList(kBuiltInFormats, formats);
  ASSERT_GE(formats.Count(), 17);
  for (int32_t item = 1; item <= formats.Count(); ++item) {
    SCOPED_TRACE(item);
    VString* format = formats.ElementAt(item);
    ASSERT_NE(format, nullptr);
    int32_t separators = 0;
    for (int32_t at = 1; at <= format->GetLength(); ++at) separators += format->GetCharAt(at) == u';';
    // Two is also the number of separators the writer quotes, so the three sections of item 17
    // each get their own quotes and no single ";" is left over.
    EXPECT_EQ(separators, item == 17 ? 2 : 0);
  }
  const ResHandle lines = file->GetResource(ScopedResources::kSylkType, kSylkLines, nullptr);
  ASSERT_NE(lines, kNoResHandle) << "the SYLK resource is shipped";
  // The count of records below depends on this as well: the resource's lines stand between the
  // formats and the fonts and would be counted with them.
  EXPECT_EQ(file->GetDataSize(lines), 0) << "and holds no record";
  file->ReleaseResourceHandle(lines);

  // Custom formats are written as "P;P" records too and would raise the count above the built-in
  // list; the font added next supplies the "P;F" record that marks where the formats end.
  session.Area().GetDisplayFormatTable().Clear();
  VUniHandleString arial;
  arial.SetFromCString8("Arial", kWindowsCharset);
  session.Area().GetFontTable().AddByName(arial);
  const std::string written =
      exchange_test::Written([&](VStream& out) { session.Area().WriteSylk(out, false); });
  // 12 is the length of "P;PGeneral\r\n", so the count starts after the General record, which the
  // writer adds itself and which is not in the list.
  const size_t formatsStart = written.find("P;PGeneral\r\n") + 12;
  const size_t fontsStart = written.find("P;F");
  ASSERT_NE(fontsStart, std::string::npos) << exchange_test::Visible(written);
  int32_t records = 0;
  // Steps from one line end to the next and counts one record for each format, an empty one
  // included.
  for (size_t at = formatsStart; at < fontsStart; at = written.find("\r\n", at) + 2) ++records;
  EXPECT_EQ(records, formats.Count()) << exchange_test::Visible(written);
}

}  // namespace

}  // namespace sylk_writer_test
