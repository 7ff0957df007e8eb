#include "formula/FormulaText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "formula/FormulaCharMap.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaSettings.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "host/HostFormatters.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace formula_text_test {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(string.GetCharAt(position));
  return text;
}

// --- Hand-built images ----------------------------------------------------------

// Token words as the layout gives them, written out little-endian behind T
// and P; the program is the end word alone, which the writer never reads.
std::vector<uint8_t> ImageOf(const std::vector<uint16_t>& tokens) {
  std::vector<uint8_t> image;
  auto put = [&image](uint16_t word) {
    image.push_back(static_cast<uint8_t>(word & 0xFF));
    image.push_back(static_cast<uint8_t>(word >> 8));
  };
  put(static_cast<uint16_t>(tokens.size()));
  put(1);
  for (uint16_t word : tokens) put(word);
  put(0xFC18);  // -1000
  return image;
}

void Add(std::vector<uint16_t>& words, std::initializer_list<uint16_t> more) {
  words.insert(words.end(), more);
}

void AddString(std::vector<uint16_t>& words, const std::u16string& text) {
  words.push_back(static_cast<uint16_t>(text.size()));
  for (char16_t unit : text) words.push_back(unit);
}

// A FormulaRef's five words: column and row low word first, then the kind
// bytes (column kind in the low byte).
void AddRef(std::vector<uint16_t>& words, int32_t column, int32_t row, uint8_t columnKind,
            uint8_t rowKind) {
  const auto c = static_cast<uint32_t>(column);
  const auto r = static_cast<uint32_t>(row);
  Add(words, {static_cast<uint16_t>(c & 0xFFFF), static_cast<uint16_t>(c >> 16),
              static_cast<uint16_t>(r & 0xFFFF), static_cast<uint16_t>(r >> 16),
              static_cast<uint16_t>(columnKind | (rowKind << 8))});
}

void AddNumber(std::vector<uint16_t>& words, uint64_t bits) {
  for (int shift = 0; shift < 64; shift += 16) words.push_back(static_cast<uint16_t>(bits >> shift));
}

uint64_t BitsOf(double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The names of the build's lists, by id.
std::vector<std::u16string> ShippedItems() {
  return {u"IF(;;)", u"AND(;)", u"OR(;)", u"TRUE", u"FALSE", u"NOT()", u"ISEMPTY()", u"TEXT(;)",
          u"MID(;;)", u"LEN()", u"NOW", u"DATEADD(;;;)", u"TIME", u"MIN()", u"MAX()",
          u"AVERAGE()", u"SUM()", u"COUNT()", u"VARP()", u"STDEVP()", u"RAND", u"ABS()",
          u"ROUND(;)", u"SQRT()", u"LN()", u"EXP()", u"PI", u"SIN()", u"COS()", u"TAN()",
          u"ASIN()", u"ACOS()", u"ATAN()", u"WINDOW", u"TYPE()", u"LOOKUP(;;)", u"MATCHTEXT(;)",
          u"COLUMNNAME()", u"ROWNAME()", u"REF()", u"RANGE(;)", u"EVALUATE()", u"PVANNUITY(;;)",
          u"PVAMOUNT(;;)", u"FVANNUITY(;;)", u"FVAMOUNT(;;)", u"NPERLOAN(;;)", u"NPERGROWTH(;;)",
          u"RATEANNUITY(;;)", u"RATEGROWTH(;;)", u"PAYMENT(;;)"};
}

// A list in another language, so that a test sees which list a name came
// from: every item gets a "X" in front of its name.
std::vector<std::u16string> ForeignItems() {
  std::vector<std::u16string> items = ShippedItems();
  for (auto& item : items) item.insert(0, u"X");
  return items;
}

/// Puts a table in place of a package one for the test and restores it.
template <typename T>
class Installed {
 public:
  Installed(T*& slot, std::unique_ptr<T> table) : slot_(slot), former_(slot), table_(std::move(table)) {
    slot_ = table_.get();
  }
  ~Installed() { slot_ = former_; }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
  T& Get() { return *table_; }

 private:
  T*& slot_;
  T* former_;
  std::unique_ptr<T> table_;
};

// The stand-in host and a package, whose lists the tests replace with
// their own.
class FormulaTextTest : public ::testing::Test {
 protected:
  FormulaTextTest() {
    host_.SetNameByNumber(39, "<>");
    host_.SetNameByNumber(15, "::");
    session_ = std::make_unique<SheetSession>(host_, 100, 100);
    talo_ = std::make_unique<Installed<FormulaFunctionList>>(
        gTaloFunctionList, std::make_unique<FormulaFunctionList>(ShippedItems()));
  }
  ~FormulaTextTest() override {
    ReleaseHostFormatters();
    talo_.reset();
    session_.reset();
  }

  FormulaFunctionList& Talo() { return talo_->Get(); }

  std::u16string Write(const std::vector<uint16_t>& tokens, bool exchange, int32_t column = 3,
                       int32_t row = 3, const FormulaFunctionList* list = nullptr,
                       int32_t tableFirst = 0, int32_t tableLast = 0) {
    const CompiledFormula formula(ImageOf(tokens));
    VUniHandleString out;
    WriteCompiledFormulaText(out, formula, column, row, tableFirst, tableLast, exchange,
                             list ? *list : Talo());
    return Text(out);
  }

  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  // The package's own list is put back before the package goes.
  std::unique_ptr<Installed<FormulaFunctionList>> talo_;
};

// --- References -------------------------------------------------------------------

struct ReferenceCase {
  const char* what;
  int32_t column;
  int32_t row;
  uint8_t columnKind;
  uint8_t rowKind;
  std::u16string a1;
  std::u16string exchange;
};

// Seen from the formula cell C3; the table link holds rows 5 to 40.
const ReferenceCase kReferenceCases[] = {
    {"relative", -2, -2, 2, 2, u"A1", u"R[-2]C[-2]"},
    {"relative at the cell", 0, 0, 2, 2, u"C3", u"R[0]C[0]"},
    {"absolute", 1, 1, 1, 1, u"$A$1", u"R1C1"},
    {"absolute wide column", 703, 12, 1, 2, u"$AAA15", u"R[12]C703"},
    {"bracket forms", -1, 2, 3, 3, u"C[-1]R[2]", u"R[2]C[-1]"},
    {"first table row", 1, 1, 2, 4, u"D{1}", u"R5C[1]"},
    {"last table row", 3, 78, 1, 4, u"$C{N}", u"R40C3"},
    {"deleted absolute column", 1, 1, 4, 1, u"#REF!", u"#REF!"},
    {"deleted relative column", 1, 1, 5, 1, u"#REF!", u"#REF!"},
    {"deleted bracket column", 1, 1, 6, 1, u"#REF!", u"#REF!"},
    {"column kind 0", 1, 1, 0, 1, u"#REF!", u"#REF!"},
    {"deleted absolute row", 1, 1, 1, 5, u"#REF!", u"#REF!"},
    {"deleted relative row", 1, 1, 1, 6, u"#REF!", u"#REF!"},
    {"deleted bracket row", 1, 1, 1, 7, u"#REF!", u"#REF!"},
    {"deleted row index", 1, 1, 1, 8, u"#REF!", u"#REF!"},
    {"row kind 0", 1, 1, 1, 0, u"#REF!", u"#REF!"},
    {"column before the sheet", -3, 0, 2, 2, u"#REF!", u"#REF!"},
    {"row before the sheet", 0, -3, 2, 2, u"#REF!", u"#REF!"},
    {"column past the sheet", kMax - 2, 0, 2, 2, u"#REF!", u"#REF!"},
    {"row past the sheet", 0, kMax - 2, 2, 2, u"#REF!", u"#REF!"},
    {"last column and row", kMax - 3, kMax - 3, 2, 2, u"FXSHRXW2147483647",
     u"R[2147483644]C[2147483644]"},
    {"bracket offset out of the sheet", std::numeric_limits<int32_t>::min(), 0, 3, 3, u"#REF!",
     u"#REF!"},
    {"absolute column 0", 0, 1, 1, 1, u"#REF!", u"#REF!"},
    {"absolute row 0", 1, 0, 1, 1, u"#REF!", u"#REF!"},
    {"row index of no table row", 1, 7, 1, 4, u"#REF!", u"#REF!"},
};

TEST_F(FormulaTextTest, ReferencesInBothSyntaxes) {
  for (const ReferenceCase& c : kReferenceCases) {
    SCOPED_TRACE(c.what);
    FormulaRef reference;
    reference.column = c.column;
    reference.row = c.row;
    reference.columnKind = c.columnKind;
    reference.rowKind = c.rowKind;
    VUniHandleString a1;
    WriteFormulaReference(a1, reference, 3, 3, 5, 40, false);
    EXPECT_EQ(Text(a1), c.a1);
    VUniHandleString exchange;
    WriteFormulaReference(exchange, reference, 3, 3, 5, 40, true);
    EXPECT_EQ(Text(exchange), c.exchange);
  }
}

// An R[row] in brackets would read back as an offset from the formula
// cell, so a table row is written as the absolute row; without a table link
// there is no row to write.
TEST_F(FormulaTextTest, RowIndexInExchangeSyntaxNeedsATableLink) {
  FormulaRef reference;
  reference.column = 1;
  reference.row = kRowIndexLast;
  reference.columnKind = kColumnAbsolute;
  reference.rowKind = kRowIndex;
  VUniHandleString linked;
  WriteFormulaReference(linked, reference, 9, 9, 2, 17, true);
  EXPECT_EQ(Text(linked), u"R17C1");
  VUniHandleString unlinked;
  WriteFormulaReference(unlinked, reference, 9, 9, 0, 0, true);
  EXPECT_EQ(Text(unlinked), u"#REF!");
}

// --- Whole formulas ---------------------------------------------------------------

// =A1+B2 entered in C3, byte for byte as documents carry it.
const std::vector<uint8_t> kA1PlusB2 = {
    0x0F, 0x00, 0x05, 0x00, 0x01, 0x00, 0x07, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF,
    0xFF, 0x02, 0x02, 0x08, 0x02, 0x07, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0x02, 0x02, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0xFD, 0xFF, 0x07, 0x00, 0x18, 0xFC};
const std::vector<uint8_t> kPi = {0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x03,
                                  0x00, 0x00, 0x01, 0x00, 0x18, 0xFC};

TEST_F(FormulaTextTest, HandWrittenImagesInBothSyntaxes) {
  struct Case {
    const std::vector<uint8_t>* image;
    std::u16string a1;
    std::u16string exchange;
  };
  const Case cases[] = {
      {&kA1PlusB2, u"=A1+B2", u"=R[-2]C[-2]+R[-1]C[-1]"},
      {&kPi, u"=PI", u"=PI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a1.begin(), c.a1.end()));
    const CompiledFormula formula(*c.image);
    VUniHandleString a1;
    EXPECT_TRUE(WriteCompiledFormulaText(a1, formula, 3, 3, 0, 0, false, Talo()));
    EXPECT_EQ(Text(a1), c.a1);
    VUniHandleString exchange;
    EXPECT_TRUE(WriteCompiledFormulaText(exchange, formula, 3, 3, 0, 0, true, Talo()));
    EXPECT_EQ(Text(exchange), c.exchange);
  }
}

TEST_F(FormulaTextTest, AbsoluteAndRelativeInExchangeSyntax) {
  std::vector<uint16_t> tokens = {1, 1031};
  AddRef(tokens, 1, 1, 1, 1);
  tokens.push_back(520);
  Add(tokens, {1031});
  AddRef(tokens, -1, -1, 2, 2);
  tokens.push_back(0);
  EXPECT_EQ(Write(tokens, false), u"=$A$1+B2");
  EXPECT_EQ(Write(tokens, true), u"=R1C1+R[-1]C[-1]");
}

TEST_F(FormulaTextTest, DeletedReferenceLeavesTheRestOfTheText) {
  std::vector<uint16_t> tokens = {1, 1032};
  AddRef(tokens, 1, 1, 1, 1);
  AddRef(tokens, 2, 2, 5, 2);  // its column was deleted
  Add(tokens, {524, 772});
  AddNumber(tokens, BitsOf(2.0));
  tokens.push_back(0);
  EXPECT_EQ(Write(tokens, false), u"=$A$1:#REF!*2");
}

TEST_F(FormulaTextTest, OperatorsAndPunctuation) {
  const std::vector<uint16_t> tokens = {1,   257, 514, 515, 516, 517, 518, 519, 520, 521, 522,
                                        523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 256,
                                        258, 0};
  EXPECT_EQ(Write(tokens, false), u"=(=\u2260><>=<=+-|^*/\u00F7\\&%~+-;)");
  EXPECT_EQ(Write(tokens, true), u"=(=\u2260><>=<=+-|^*/\u00F7\\&%~+-,)");
}

TEST_F(FormulaTextTest, FormulaKindTwoStartsWithTheHostsPrefix) {
  std::vector<uint16_t> tokens = {2, 772};
  AddNumber(tokens, BitsOf(1.0));
  tokens.push_back(0);
  EXPECT_EQ(Write(tokens, false), u"::1");
}

// --- Literals ---------------------------------------------------------------------

TEST_F(FormulaTextTest, TextLiteralsAreQuotedSoThatTheyReadBack) {
  struct Case {
    std::u16string text;
    std::u16string written;
  };
  const Case cases[] = {
      {u"x", u"=\"x\""},
      {u"", u"=\"\""},
      {u"it's", u"=\"it's\""},
      {u"say \"hi\"", u"='say \"hi\"'"},
      // Neither quote can hold this one; it is written as the lexer would
      // need it least wrong, between double quotes.
      {u"a'b\"c", u"=\"a'b\"c\""},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> tokens = {1, 771};
    AddString(tokens, c.text);
    tokens.push_back(0);
    EXPECT_EQ(Write(tokens, false), c.written);
  }
}

// A1 syntax uses the environment's separator; exchange files are read in
// any locale, so they always use ".".
TEST_F(FormulaTextTest, NumbersUseTheLocaleOnlyInA1Syntax) {
  char16_t& decimal = FormulaSettings::GetInstalled()->decimalSeparator;
  const char16_t former = decimal;
  decimal = u',';
  std::vector<uint16_t> tokens = {1, 772};
  AddNumber(tokens, BitsOf(1.5));
  Add(tokens, {520, 772});
  AddNumber(tokens, BitsOf(12.0));
  // Magnitudes the general form would write with an exponent.
  Add(tokens, {520, 772});
  AddNumber(tokens, BitsOf(1e20));
  Add(tokens, {520, 772});
  AddNumber(tokens, BitsOf(1.5e-7));
  tokens.push_back(0);
  const std::u16string a1 = Write(tokens, false);
  const std::u16string exchange = Write(tokens, true);
  decimal = former;
  EXPECT_EQ(a1, u"=1,5+12+100000000000000000000+0,00000015");
  EXPECT_EQ(exchange, u"=1.5+12+100000000000000000000+0.00000015");
}

TEST_F(FormulaTextTest, DateAndTimeLiteralsInTheirFormats) {
  host_.SetDateFormatter([](int16_t day, int16_t month, int16_t year, int32_t format) {
    return std::to_string(format) + ":" + std::to_string(day) + "." + std::to_string(month) +
           "." + std::to_string(year);
  });
  host_.SetTimeFormatter([](int32_t seconds, int32_t format) {
    return std::to_string(format) + ":" + std::to_string(seconds);
  });
  struct Case {
    VDateRecord date;
    std::u16string written;
  };
  // The stored seconds count the leap day of the year itself, so 31
  // December of a leap year reads back as 1 January of the next year.
  const Case cases[] = {
      {{14, 3, 2001}, u"=!7:14.3.2001!+\u20201:3723\u2020"},
      {{31, 12, 2004}, u"=!7:1.1.2005!+\u20201:3723\u2020"},
  };
  for (const Case& c : cases) {
    VDate date(c.date);
    std::vector<uint16_t> tokens = {1, 773};
    AddNumber(tokens, static_cast<uint64_t>(date.ToSeconds()));
    Add(tokens, {520, 774, 3723, 0, 0});
    EXPECT_EQ(Write(tokens, false), c.written);
  }
}

// --- Names and calls ----------------------------------------------------------------

TEST_F(FormulaTextTest, NamesAndHostItems) {
  host_.Language().AddName(standin::LanguageModel::NameList::kCommands, 12, "Beep");
  std::vector<uint16_t> tokens = {1, 1024};
  AddString(tokens, u"ab_c");
  Add(tokens, {520, 1030});
  AddString(tokens, u"Total");
  Add(tokens, {520, 1027});
  AddString(tokens, u"Qty");
  Add(tokens, {520, 1026});
  AddString(tokens, u"Shared");
  Add(tokens, {520, 1036});
  AddString(tokens, u"_x");
  Add(tokens, {520, 1036});
  AddString(tokens, u"y");  // from an area that drops the "_"
  Add(tokens, {520, 1025});
  AddString(tokens, u"Proc");
  Add(tokens, {520, 1029});
  AddString(tokens, u"Bare");
  Add(tokens, {520, 1535 + 12, 520, 1033});
  AddString(tokens, u"Q1");
  AddString(tokens, u"Sales");
  Add(tokens, {520, 1034});
  AddString(tokens, u"Q1");
  AddRef(tokens, 2, 3, 1, 1);
  Add(tokens, {520, 1035});
  AddString(tokens, u"Q1");
  AddRef(tokens, -1, 0, 2, 2);
  AddRef(tokens, 0, 1, 2, 2);
  tokens.push_back(0);
  EXPECT_EQ(Write(tokens, false),
            u"=ab_c+Total+Qty+<>Shared+_x+_y+\u00A9Proc+\u00A9Bare+\u00A9Beep+Q1.Sales+Q1.$B$3+"
            u"Q1.B3:C4");
  // Only the Talo list marks bare host calls and commands.
  FormulaFunctionList lumo(ShippedItems());
  EXPECT_EQ(Write(tokens, false, 3, 3, &lumo),
            u"=ab_c+Total+Qty+<>Shared+_x+_y+\u00A9Proc+Bare+Beep+Q1.Sales+Q1.$B$3+Q1.B3:C4");
}

TEST_F(FormulaTextTest, FunctionNamesByList) {
  FormulaFunctionList foreign(ForeignItems());
  // SUM(A1:A2;LEN("x");TRUE;PI) in C3.
  std::vector<uint16_t> tokens = {1, 1296, 257, 1032};
  AddRef(tokens, -2, -2, 2, 2);
  AddRef(tokens, -2, -1, 2, 2);
  Add(tokens, {256, 1289, 257, 771});
  AddString(tokens, u"x");
  Add(tokens, {258, 256, 768, 256, 770, 258, 0});
  EXPECT_EQ(Write(tokens, false), u"=SUM(A1:A2;LEN(\"x\");TRUE;PI)");
  EXPECT_EQ(Write(tokens, false, 3, 3, &foreign), u"=XSUM(A1:A2;XLEN(\"x\");XTRUE;XPI)");
  // English names where an id has one, the list's item for the others.
  EXPECT_EQ(Write(tokens, true, 3, 3, &foreign),
            u"=SUM(R[-2]C[-2]:R[-1]C[-2],XLEN(\"x\"),XTRUE,XPI)");
}

TEST_F(FormulaTextTest, HostFieldsByTheirShownNames) {
  host_.Tables().AddTable(1, "Clients");
  host_.Tables().AddField(1, 2, standin::HostKind::kString, "Name");
  // A decoy: the stored numbers the shown ones would name if they were
  // asked for as stored.
  host_.Tables().AddTable(5, "Orders");
  host_.Tables().AddField(5, 7, standin::HostKind::kString, "Total");
  // Stored table 1, field 2 is shown as table 5, field 7.
  host_.Tables().SetNumberingActive(true);
  host_.Tables().MapTable(1, 5);
  host_.Tables().MapField(1, 2, 7);
  const std::vector<uint16_t> known = {1, 1028, 1, 2, 0};
  EXPECT_EQ(Write(known, false), u"=[Clients]Name");
  const std::vector<uint16_t> unknown = {1, 1028, 9, 9, 520, 1028, 1, 2, 0};
  EXPECT_EQ(Write(unknown, false), u"=[??]??+[Clients]Name");
}

// --- The character map --------------------------------------------------------------

// With "," typed for ";" the writer gives the user back the ",".
TEST_F(FormulaTextTest, CharacterMapIsReadBackwards) {
  std::vector<uint16_t> tokens = {1, 1296, 257, 772};
  AddNumber(tokens, BitsOf(1.0));
  Add(tokens, {256, 772});
  AddNumber(tokens, BitsOf(2.0));
  Add(tokens, {258, 520, 1031});
  AddRef(tokens, 1, kRowIndexFirst, 1, 4);
  tokens.push_back(0);
  {
    Installed<FormulaCharMap> map(gFormulaCharMap, std::make_unique<FormulaCharMap>(u",", u";"));
    EXPECT_EQ(Write(tokens, false), u"=SUM(1,2)+$A{1}");
  }
  {
    // Every classified character and the A1 reference characters map; the
    // digits of a number do not.
    Installed<FormulaCharMap> map(gFormulaCharMap,
                                  std::make_unique<FormulaCharMap>(u"#@78X", u"${1N="));
    EXPECT_EQ(Write(tokens, false), u"XSUM(1;2)+#A@7}");
  }
  {
    Installed<FormulaCharMap> map(gFormulaCharMap, std::make_unique<FormulaCharMap>());
    EXPECT_EQ(Write(tokens, false), u"=SUM(1;2)+$A{1}");
  }
}

// --- Damaged images -----------------------------------------------------------------

TEST_F(FormulaTextTest, ImagesThatCannotBeWalkedGiveNoText) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  std::vector<uint8_t> unknownCode = ImageOf({1, 772, 0});  // number without its words
  std::vector<uint8_t> longString = ImageOf({1, 771, 40, 'x', 0});
  std::vector<uint8_t> noEnd = ImageOf({1, 520});
  std::vector<uint8_t> badKind = ImageOf({3, 0});
  std::vector<uint8_t> badCode = ImageOf({1, 600, 0});
  std::vector<uint8_t> shortImage = ImageOf({1, 520, 0});
  shortImage.pop_back();
  const Case cases[] = {
      {"operand past the list", unknownCode},
      {"counted string past the list", longString},
      {"no 0 word", noEnd},
      {"formula kind 3", badKind},
      {"unknown code", badCode},
      {"size disagrees with T and P", shortImage},
      {"no header", {0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CompiledFormula formula(c.image);
    VUniHandleString out;
    out.SetFromUniChars(u"old", 0, 3);
    EXPECT_FALSE(WriteCompiledFormulaText(out, formula, 3, 3, 0, 0, false, Talo()));
    EXPECT_EQ(out.GetLength(), 0);
  }
}

}  // namespace

}  // namespace formula_text_test
