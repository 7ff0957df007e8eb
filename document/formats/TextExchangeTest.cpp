#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "document/formats/ExchangeTestSupport.h"
#include "document/formats/WindowsTextPrivate.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "formula/FormulaContent.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"

namespace {

constexpr uint32_t kText = 0x54455854;     // 'TEXT'
constexpr uint32_t kMacText = 0x4D545854;  // 'MTXT'
constexpr uint32_t kAnyType = 0x3F3F3F3F;  // '????'

/// A cell as the tests see it: its value's kind and text.
struct Seen {
  int32_t kind = -1;  // -1: no value
  std::u16string text;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  out << "kind " << seen.kind << " \"";
  for (const char16_t unit : seen.text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out << static_cast<char>(unit);
    } else {
      out << "\\u" << std::hex << static_cast<int32_t>(unit) << std::dec;
    }
  }
  return out << "\"";
}

Seen Real(const char16_t* text) { return {kRealKind, text}; }
Seen Words(const char16_t* text) { return {kTextKind, text}; }
const Seen kNothing{};

/// An area of 256 columns and 8190 rows in a Talo window.
class TextExchangeTest : public ::testing::Test {
 protected:
  TextExchangeTest() : session_(host_) {
    // The SYLK reader schedules the window's command states on the clock.
    gEnvironment = &session_.Environment();
    Area().SetColumnCount(256, true);
    Area().SetRowCount(8190, true);
  }

  ~TextExchangeTest() override { gEnvironment = previousEnvironment_; }

  SheetArea& Area() { return session_.Area(); }

  void Import(const std::string& bytes, uint32_t type = kText) {
    VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.OpenForReading();
    Area().ImportText(in, type);
    in.CloseReading();
  }
  Seen At(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    if (!value) return kNothing;
    Seen seen;
    seen.kind = value->GetKind();
    VUniHandleString text;
    value->GetText(text, nullptr);
    for (int32_t i = 1; i <= text.GetLength(); ++i) seen.text.push_back(text.GetCharAt(i));
    return seen;
  }
  void Put(int32_t column, int32_t row, const char* text) {
    auto* value = new VUniHandleString;
    value->SetFromCString8(text, kWindowsCharset);
    Area().SetCellContent(column, row, new ConstantContent(value), false);
  }
  void Put(int32_t column, int32_t row, const std::u16string& units) {
    auto* value = new VUniHandleString;
    value->SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
    Area().SetCellContent(column, row, new ConstantContent(value), false);
  }
  std::string Text(bool outputRangesOnly = false) {
    return exchange_test::Written([&](VStream& out) { Area().WriteText(out, outputRangesOnly); });
  }

  VEnvironment* previousEnvironment_ = gEnvironment;
  standin::StandInHost host_;
  DocumentSession session_;
};

TEST_F(TextExchangeTest, LinesAreRowsAndTabsSeparateColumns) {
  struct Expect {
    int32_t column;
    int32_t row;
    Seen seen;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Expect> cells;
  };
  const Case cases[] = {
      {"CR LF between lines", "1\t2\r\nx",
       {{1, 1, Real(u"1")}, {2, 1, Real(u"2")}, {1, 2, Words(u"x")}, {1, 3, kNothing}}},
      {"an empty last cell", "a\t\r\n", {{1, 1, Words(u"a")}, {2, 1, kNothing}}},
      {"empty lines count", "\r\n\r\nz", {{1, 1, kNothing}, {1, 2, kNothing}, {1, 3, Words(u"z")}}},
      {"a bare LF is data", "a\nb\tc", {{1, 1, Words(u"a\nb")}, {2, 1, Words(u"c")}, {1, 2, kNothing}}},
      {"CR alone ends a line", "a\rb\r\rc\r",
       {{1, 1, Words(u"a")}, {1, 2, Words(u"b")}, {1, 3, kNothing}, {1, 4, Words(u"c")}}},
      {"empty cells count", "\t\tq", {{1, 1, kNothing}, {2, 1, kNothing}, {3, 1, Words(u"q")}}},
      {"quotes are kept", "\"q\"", {{1, 1, Words(u"\"q\"")}}},
      {"no formulas", "=A1", {{1, 1, Words(u"=A1")}}},
      {"integers become reals", "12\t-3", {{1, 1, Real(u"12")}, {2, 1, Real(u"-3")}}},
      {"a number with a fraction", "2.5", {{1, 1, Real(u"2.5")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area().ResetToEmpty();
    Area().SetColumnCount(256, true);
    Area().SetRowCount(8190, true);
    Import(c.bytes);
    for (const Expect& e : c.cells) EXPECT_EQ(At(e.column, e.row), e.seen) << e.column << "," << e.row;
  }
}

TEST_F(TextExchangeTest, TheImportMarksTheDocumentChangedAndTheAreaForRedrawing) {
  Area().SetDocumentModified(false);
  Area().ClearChanged();
  Import("x");
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_TRUE(Area().IsChanged());
}

TEST_F(TextExchangeTest, TheTypePicksTheCharacterSet) {
  Import("\x8E", kMacText);
  EXPECT_EQ(At(1, 1), Words(u"\u00E9"));
  Import("\x8E", kText);
  EXPECT_EQ(At(1, 1), Words(u"\u017D"));
  Import("\x8E", kAnyType);
  EXPECT_EQ(At(1, 1), Words(u"\u017D")) << "any other type reads Windows text";
}

TEST_F(TextExchangeTest, AnyTypeReadsTextStartingWithIdAsSylk) {
  Import("ID;PX\r\nC;X1;Y1;K5\r\nE", kAnyType);
  EXPECT_EQ(At(1, 1), Real(u"5"));
  EXPECT_EQ(At(2, 1), kNothing) << "nothing is read as text";
  Import("ID;PX\tC;X1;Y1;K5", kText);
  EXPECT_EQ(At(1, 1), Words(u"ID;PX"));
  EXPECT_EQ(At(2, 1), Words(u"C;X1;Y1;K5"));
}

TEST_F(TextExchangeTest, ShortTextOfAnyTypeIsText) {
  Import("ID", kAnyType);
  EXPECT_EQ(At(1, 1), Words(u"ID"));
  Import("ID;", kText);
  EXPECT_EQ(At(1, 1), Words(u"ID;")) << "only the type that may be anything looks for SYLK";
}

TEST_F(TextExchangeTest, CellsPastTheGridCountButAreNotStored) {
  std::string line;
  for (int32_t column = 1; column <= 300; ++column) line += std::to_string(column) + "\t";
  Import(line + "\r\nnext");
  EXPECT_EQ(At(256, 1), Real(u"256"));
  EXPECT_EQ(Area().GetCell(257, 1), nullptr);
  EXPECT_EQ(Area().GetCell(300, 1), nullptr);
  EXPECT_EQ(At(1, 2), Words(u"next"));
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  Area().GetUsedExtent(lastColumn, lastRow, nullptr);
  EXPECT_EQ(lastColumn, 256);

  // The Talo layout has 8190 rows.
  std::string lines;
  for (int32_t row = 1; row <= 8192; ++row) lines += "r\r\n";
  Import(lines);
  EXPECT_EQ(At(1, 8190), Words(u"r"));
  EXPECT_EQ(Area().GetCell(1, 8191), nullptr);
}

TEST_F(TextExchangeTest, ALongCellIsReadWhole) {
  const std::string longText(5000, 'w');
  Import("a\t" + longText + "\tb");
  const Seen seen = At(2, 1);
  EXPECT_EQ(seen.text.size(), longText.size());
  EXPECT_EQ(At(3, 1), Words(u"b"));
}

TEST_F(TextExchangeTest, TheWriterPutsATabAfterEveryCellAndCrLfAfterEveryRow) {
  EXPECT_EQ(Text(), "") << "no used cell writes nothing";
  EXPECT_EQ(Text(true), "");
  Put(1, 1, "x");
  EXPECT_EQ(Text(), "x\t\r\n");
  Put(2, 2, "y");
  EXPECT_EQ(Text(), "x\t\t\r\n\ty\t\r\n");
  Put(2, 2, "caf\xE9");
  EXPECT_EQ(Text(), "x\t\t\r\n\tcaf\xE9\t\r\n");
  // Outside the Windows set: one "?" in the character's place.
  Put(2, 2, u"\u00E9 \u00FC \u0416");
  EXPECT_EQ(Text(), "x\t\t\r\n\t\xE9 \xFC ?\t\r\n");
}

// The writers skip the character tables for ASCII texts: the bytes must be
// the tables' own, for every character and for texts that mix them, and
// "?" for each unit the tables have no byte for.
TEST(WindowsTextTest, TextsGoOutAsTheWindowsTablesWriteThem) {
  const auto tables = [](const std::u16string& units) {
    std::string bytes;
    for (const char16_t unit : units) {
      VUniHandleString one;
      one.SetFromUniChars(&unit, 0, 1);
      uint8_t byte = 0;
      bytes.push_back(one.GetChars8(&byte, 1, kWindowsCharset) == 1 ? static_cast<char>(byte)
                                                                     : '?');
    }
    return bytes;
  };
  std::vector<std::u16string> texts;
  for (char16_t unit = 1; unit < 0x100; ++unit) texts.push_back({u'a', unit, u'z'});
  texts.push_back(u"\u20AC 1,5");
  texts.push_back(u"\u0416");
  texts.push_back(u"plain 1.25E+020\t\r\n");
  for (const std::u16string& units : texts) {
    VUniHandleString text;
    text.SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
    std::string bytes = "before";
    windows_text::Append(text, bytes);
    EXPECT_EQ(bytes, "before" + tables(units)) << "unit " << static_cast<int32_t>(units[1]);
  }
}

// A character outside the set takes one "?" per unit, in its place: the
// cell keeps its length and shows that something was lost.
TEST(WindowsTextTest, CharactersOutsideTheSetBecomeQuestionMarks) {
  const struct {
    const char* name;
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {"mixed", u"\u00E9 \u00FC \u0416", "\xE9 \xFC ?"},
      {"first and last", u"\u0416a\u4E2D", "?a?"},
      {"a pair", u"x\U0001F600y", "x??y"},
      {"a Windows byte outside Latin-1", u"\u20AC\u2014", "\x80\x97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VUniHandleString text;
    text.SetFromUniChars(c.units.data(), 0, static_cast<int32_t>(c.units.size()));
    std::string bytes = "<";
    windows_text::Append(text, bytes);
    EXPECT_EQ(bytes, "<" + c.bytes);
  }
}

// Numbers take a shorter way to their text; every cell must still go out
// as the area shows it, under the formats too.
TEST_F(TextExchangeTest, EveryCellGoesOutAsItsDisplayText) {
  VUniHandleString longFormat;
  longFormat.SetFromCString8((std::string(200, 'x') + "0.00").c_str(), kWindowsCharset);
  VUniHandleString twoPlaces;
  twoPlaces.SetFromCString8("0.00", kWindowsCharset);
  const uint16_t formats[] = {0, Area().FindDisplayFormat(twoPlaces),
                              Area().FindDisplayFormat(longFormat)};
  const double reals[] = {0, -0.5, 1.0 / 3, 1e20, -1.2345678901235e-05, 123456789012.0, 1e300};
  int32_t row = 1;
  for (const uint16_t format : formats) {
    int32_t column = 1;
    for (const double real : reals) {
      Area().SetCellContent(column++, row, new ConstantContent(new VReal(real)), false);
    }
    auto* formula = new FormulaContent();
    VUniHandleString source;
    source.SetFromCString8("=A1/3", kWindowsCharset);
    formula->CompileText(Area(), source, column, row);
    Area().SetCellContent(column++, row, formula, false);
    Put(column++, row, "text");
    CellAttributes attributes;
    attributes.numericFormat = format;
    Area().ApplyAttributesToRect(CellRect(1, row, column - 1, row), attributes);
    ++row;
  }
  std::string expected;
  for (int32_t r = 1; r < row; ++r) {
    for (int32_t c = 1; c <= 9; ++c) {
      VUniHandleString shown;
      Area().CellDisplayText(shown, c, r);
      std::string bytes;
      windows_text::Append(shown, bytes);
      expected += bytes + "\t";
    }
    expected += "\r\n";
  }
  EXPECT_EQ(Text(), expected);
}

TEST_F(TextExchangeTest, OutputRangesAreWrittenOneAfterTheOther) {
  Put(1, 1, "a");
  Put(2, 1, "b");
  Put(2, 3, "c");
  Put(4, 4, "d");
  const std::string whole = "a\tb\t\t\t\r\n\t\t\t\t\r\n\tc\t\t\t\r\n\t\t\td\t\r\n";
  EXPECT_EQ(Text(true), whole) << "asked, but there are none";
  Area().GetOutputRanges().Append(CellRect(1, 1, 2, 1));
  Area().GetOutputRanges().Append(CellRect(2, 3, 2, 3));
  EXPECT_EQ(Text(false), whole) << "present, but not asked for";
  EXPECT_EQ(Text(true), "a\tb\t\r\nc\t\r\n");
}

TEST_F(TextExchangeTest, WrittenTextReadsBack) {
  Put(1, 1, "a");
  Area().SetCellContent(3, 1, new ConstantContent(new VReal(2.5)), false);
  Put(2, 2, "caf\xE9");
  const std::string written = Text();
  Area().ResetToEmpty();
  Area().SetColumnCount(256, true);
  Area().SetRowCount(8190, true);
  Import(written);
  EXPECT_EQ(At(1, 1), Words(u"a"));
  EXPECT_EQ(At(2, 1), kNothing);
  EXPECT_EQ(At(3, 1), Real(u"2.5"));
  EXPECT_EQ(At(2, 2), Words(u"caf\u00E9"));
  EXPECT_EQ(At(4, 1), kNothing);
  EXPECT_EQ(At(1, 3), kNothing);
}

}  // namespace
