// The seeds of the formula and key-filter targets. Formula images come from
// the compiler, typed formulas are the texts the printer writes back from
// them, in both syntaxes. Older formulas and what is typed into filtered
// panes have no writer in the system: those follow the documented layouts,
// and typed cell entries are the texts a person types.
#include "testing/fuzz/CorpusFormula.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "platform/tbport/Scrap.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/FormulaFuzzArea.h"

namespace fuzzing {
namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path gFolder;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const std::filesystem::path folder = gFolder / target;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes MacBytes(VString& text) {
  Bytes bytes(static_cast<size_t>(text.GetLength()) * 2);
  bytes.resize(static_cast<size_t>(
      text.GetChars8(bytes.data(), static_cast<int32_t>(bytes.size()), kMacCharset)));
  return bytes;
}

Bytes Utf16Bytes(VString& text) {
  Bytes bytes;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const char16_t unit = text.GetCharAt(i);
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
  }
  return bytes;
}

// --- Formulas -----------------------------------------------------------------

// What the formula targets read first (their Setup enums).
constexpr uint8_t kImageForeignOrder = 0x01;
constexpr uint8_t kImageUnresolved = 0x02;
constexpr uint8_t kImageLumoArea = 0x08;
constexpr uint8_t kTextExchange = 0x01;
constexpr uint8_t kTextUtf16 = 0x02;
constexpr uint8_t kTextLumoArea = 0x04;
constexpr uint8_t kTextCommaDecimal = 0x08;
// Band changes of the image target: insert a column at 1, delete rows 4-5.
constexpr uint8_t kNoBand = 0x00;
constexpr uint8_t kInsertColumnAt1 = 0x80;
constexpr uint8_t kDeleteRows4To5 = 0x80 | (3 << 5) | (3 << 2) | 1;

// One formula of each kind of token and of the functions and operators
// that read differently, in the Mac set; they read the cells of the small
// area.
constexpr const char* kFormulas[] = {
    "=1+2*3",
    "=-2^-1",
    "=(A1+B2)/A2",
    "=$A$1*A$2-$B1",
    "=SUM(A1:B2;5)",
    "=IF(A1>1;\"big\";'small')",
    "=AND(TRUE;A5;NOT(FALSE))",
    "=Q1.A1+Q1.rate*Q1.B2",
    "=SUM(Q1.A1:B2)",
    "=total*2",
    "=here",
    "=D1",
    "=!12/15/2026!+1",
    "=?10:30:00?",
    "=\"a\"&A3&TEXT(A1;\"0.00\")",
    "=[Orders]Total*vRate",
    "=<>Count+1",
    "=\xA9" "Double(2;\"x\")",
    "=\xA9" "Length(\"ab\")+\xA9" "Position",
    "=_x",
    "=unknown1+1",
    "=PI*2",
    "=A{1}+B{N}",
    "=LOOKUP(2;A1:A2;B1:B2)",
    "=MAX(A1:A2)\\2",
    "=7\xD6" "2",
    "=5%",
    "=1<>2",
    "=ROUND(3.14159;2)+LEN(A3)",
    "=DATEADD(A4;1;2;3)",
    "=MID(\"abcdef\";2;3)",
    "=ISEMPTY(B3)",
    "=EVALUATE(\"1+1\")",
    "=REF(\"A1\")",
    "=COLUMNNAME(2)&ROWNAME(3)",
    "=PAYMENT(0.05;10;1000)",
    "=NOW-TIME",
    "=100000000000000000000",
    "=0.00000015",
    "::1+1",
};

// Signs the Mac set has no byte for here, typed as UTF-16.
constexpr const char16_t* kUnicodeFormulas[] = {
    u"=~(1\u22602)|(A1\u22643)|(A2\u22651)",
    u"=\u202010:30:00\u2020",
    u"=\u00AB[Orders]Total\u00BB*2",
};

// The same in the exchange syntax, where references are R1C1.
constexpr const char* kExchangeFormulas[] = {
    "=R1C1+R[-1]C[-1]",
    "=SUM(R1C1:R2C1,1.5)",
    "=IF(R1C1>0,1,2)",
    "=Q1.R1C1*2",
};

/// The compiled formula of the cell under test; empty when it does not
/// compile.
Bytes Compiled(SheetArea& area, VString& source, bool exchange) {
  FormulaContent content;
  const bool done =
      exchange ? content.CompileExchangeText(area, source, FormulaFuzzArea::kColumn,
                                             FormulaFuzzArea::kRow, 0, 0)
               : content.CompileText(area, source, FormulaFuzzArea::kColumn, FormulaFuzzArea::kRow);
  if (!done) {
    // Areas that are not Talo areas read built-in functions in the
    // exchange syntax only.
    if (area.IsTaloArea()) {
      Bytes bytes = MacBytes(source);
      bytes.push_back(0);
      std::fprintf(stderr, "the seed formula %s does not compile (%d)\n",
                   reinterpret_cast<const char*>(bytes.data()), content.GetErrorCode());
    }
    return {};
  }
  return content.GetCompiled();
}

/// What the printer writes for the image; empty without one.
VUniHandleString Printed(SheetArea& area, const Bytes& image, bool exchange) {
  FormulaContent content;
  content.GetCompiled() = image;
  VUniHandleString text;
  content.WriteAreaFormulaText(text, area, FormulaFuzzArea::kColumn, FormulaFuzzArea::kRow,
                               exchange);
  return text;
}

void FormulaSeeds() {
  int32_t number = 0;
  auto seed = [&number](VString& text, bool exchange) {
    ++number;
    for (const bool talo : {true, false}) {
      FormulaFuzzArea small(talo);
      SheetArea& area = small.Area();
      const Bytes image = Compiled(area, text, exchange);
      if (image.empty()) continue;
      const std::string name = std::to_string(number) + (talo ? "" : "_lumo");
      const uint8_t area_bit = talo ? 0 : kImageLumoArea;
      Write("fuzz_formula_image", "formula" + name, Join({{area_bit, kNoBand}, image}));
      Bytes foreign = image;
      SwapFormulaImage(foreign.data(), foreign.size(), FormulaImageOrder::kToForeign);
      Write("fuzz_formula_image", "formula" + name + "_foreign",
            Join({{static_cast<uint8_t>(area_bit | kImageForeignOrder), kNoBand}, foreign}));

      // What a person would type to get it: the text printed from it.
      VUniHandleString printed = Printed(area, image, exchange);
      const uint8_t setup = (exchange ? kTextExchange : 0) | (talo ? 0 : kTextLumoArea);
      Write("fuzz_formula_text", "text" + name, Join({{setup}, MacBytes(printed)}));
      if (!talo) continue;
      // Both again: every band change, unresolved names, UTF-16 text.
      Write("fuzz_formula_image", "formula" + name + "_columns",
            Join({{0, kInsertColumnAt1}, image}));
      Write("fuzz_formula_image", "formula" + name + "_rows", Join({{0, kDeleteRows4To5}, image}));
      Write("fuzz_formula_image", "formula" + name + "_unresolved",
            Join({{kImageUnresolved, kNoBand}, image}));
      Write("fuzz_formula_text", "text" + name + "_utf16",
            Join({{static_cast<uint8_t>(setup | kTextUtf16)}, Utf16Bytes(printed)}));
    }
  };
  for (const char* text : kFormulas) {
    VUniHandleString source;
    source.SetFromMacCString(text);
    seed(source, false);
  }
  for (const char16_t* text : kUnicodeFormulas) {
    VUniHandleString source;
    source.AppendUniCString(text);
    seed(source, false);
  }
  for (const char* text : kExchangeFormulas) {
    VUniHandleString source;
    source.SetFromMacCString(text);
    seed(source, true);
  }

  // Typed with the locale's comma for decimals.
  Write("fuzz_formula_text", "comma_decimal",
        Join({{kTextCommaDecimal}, {'=', '1', '.', '0', '0', '0', ',', '5', '*', 'A', '1'}}));
}

// --- Older formulas -----------------------------------------------------------

constexpr uint8_t kLegacySwaps = 0x01;
constexpr uint8_t kLegacyLumoArea = 0x02;

Bytes Legacy(const Bytes& body) { return Join({{static_cast<uint8_t>(body.size())}, body}); }

Bytes Small(uint8_t value) { return {'B', value}; }

void LegacySeeds() {
  // A1, A3 and B1 relative to C3, their words swapped as documents hold them.
  const Bytes a1{0xFF, 0xFE, 0xFF, 0xFE};
  const Bytes a3{0x80, 0x00, 0xFF, 0xFE};
  const Bytes b1{0xFF, 0xFE, 0xFF, 0xFF};
  const Bytes absolute{0x00, 0x01, 0x00, 0x01};
  struct Seed {
    const char* name;
    Bytes body;
  };
  const Seed kSeeds[] = {
      {"sum_times", Join({Small(1), Small(2), {'+'}, Small(3), {'*'}})},
      {"minus_power", Join({Small(2), {208}, Small(2), {'^'}})},
      {"divisions", Join({Small(8), Small(4), {'/'}, Small(2), {'/'}})},
      {"integer_division", Join({Small(7), Small(2), {214}})},
      {"percent", Join({Small(50), {'%'}, Small(2), {'*'}})},
      {"comparisons", Join({Small(1), Small(2), {'<'}, Small(3), Small(4), {'<'}, {'='}})},
      {"not_equal", Join({Small(1), Small(2), {173}, {194}})},
      {"skip", Join({Small(4), {'i'}, {'!', 0x33}, {208}})},
      {"reference", Join({{'c'}, a1})},
      {"absolute", Join({{'c'}, absolute})},
      {"extended", {'n', 0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {"text", {'s', 2, 'a', 'b'}},
      {"text_quote", {'z', 3, 'a', '"', 'b'}},
      {"name", {'C', 3, 'a', 'b', 'c'}},
      {"interprocess", {'C', 6, 198, 'C', 'o', 'u', 'n', 't'}},
      {"date", {'d', 0x00, 0x01, 0x51, 0x80, 0x00, 0x00, 0x00, 0x00}},
      {"time", {'t', 0x00, 0x02, 0xB1, 0x4C, 0x00, 0x00, 0x00, 0x00}},
      {"sum_range", Join({{'S'}, a1, a3})},
      {"average_ranges", Join({{129, 2}, a1, a3, b1, b1})},
      {"deviation", Join({{182, 1}, a1, a3})},
      {"lookup", Join({{'L'}, b1, a1, a3, a1, a3})},
      {"round", Join({Small(2), Small(1), {'r'}})},
      {"dateadd", Join({{'c'}, a1, Small(1), Small(2), Small(3), {196}})},
      {"window", {'.'}},
      {"sqrt", Join({Small(1), Small(4), {195}, {'+'}})},
      {"host_call", Join({Small(1), Small(2), {169, 6, 'D', 'o', 'u', 'b', 'l', 'e', 2}})},
      {"host_field", {'F', 0x00, 0x03, 0x00, 0x07, 'B', 2, '*'}},
  };
  for (const Seed& seed : kSeeds) {
    const Bytes formula = Legacy(seed.body);
    Write("fuzz_legacy_formula", seed.name, Join({{kLegacySwaps}, formula}));
  }
  // Unswapped words, and a Lumo area.
  Write("fuzz_legacy_formula", "reference_unswapped", Join({{0}, Legacy({'c', 0xFF, 0xFF, 0x00, 0x80})}));
  Write("fuzz_legacy_formula", "host_call_lumo",
        Join({{kLegacySwaps | kLegacyLumoArea}, Legacy({169, 4, 'P', 'r', 'o', 'c', 0})}));
}

// --- Key filters ----------------------------------------------------------------

constexpr uint8_t kFilterDoubleByte = 0x01;
constexpr uint8_t kFilterTextField = 0x02;
constexpr uint8_t kFilterShift = 2;
enum SeedFilter : uint8_t {
  kSeedMask = 0,
  kSeedCharRange = 3,
  kSeedSignedInteger = 4,
  kSeedInteger = 5,
  kSeedSignedNumber = 6,
  kSeedNumber = 7,
};
// Steps below 0x20: keys of the target's table, Shift, selection, click.
constexpr uint8_t kLeft = 0x00;
constexpr uint8_t kRight = 0x01;
constexpr uint8_t kBackspace = 0x04;
constexpr uint8_t kForwardDelete = 0x05;
constexpr uint8_t kShift = 0x10;
constexpr uint8_t kSelect = 0x0F;
constexpr uint8_t kClick = 0x1F;

Bytes Counted(const std::string& text) {
  Bytes bytes{static_cast<uint8_t>(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

Bytes Steps(const std::string& typed, const Bytes& keys) {
  Bytes bytes(typed.begin(), typed.end());
  bytes.insert(bytes.end(), keys.begin(), keys.end());
  return bytes;
}

void KeyFilterSeeds() {
  struct Seed {
    const char* name;
    uint8_t kind;
    Bytes filter;  // the mask, counted, or the character range
    std::string value;
    Bytes steps;
  };
  // "a", HIRAGANA A and "b" in code page 932.
  const std::string kanaText = "a\x82\xA0" "b";
  const Seed kSeeds[] = {
      {"phone", kSeedMask, Counted("(###) ###-####"), "12345",
       Steps("678", {kLeft, kLeft, kBackspace, kForwardDelete, kSelect, 3, 6, '9', kClick, 8})},
      {"date", kSeedMask, Counted("!*&9##/##/####"), "", Steps("12312026", {kLeft, kShift | kRight})},
      {"classes", kSeedMask, Counted("&A@@-&a##-~\"a-f;x\"###"), "AB1",
       Steps("Zq9xyfx", {kRight, kRight, kBackspace})},
      {"plain", kSeedMask, Counted(""), "text", Steps("more", {kLeft, kForwardDelete})},
      {"range", kSeedCharRange, {0, 'a', 0, 'm'}, "", Steps("abcxyz", {kBackspace})},
      {"signed_integer", kSeedSignedInteger, {}, "-12", Steps("-3,456", {kLeft})},
      {"integer", kSeedInteger, {}, "", Steps("1,000", {kBackspace})},
      {"signed_number", kSeedSignedNumber, {}, "", Steps("-1.5", {kShift | kLeft, '7'})},
      {"number", kSeedNumber, {}, "3.", Steps("25", {kForwardDelete})},
  };
  for (const Seed& seed : kSeeds) {
    for (const bool field : {false, true}) {
      const uint8_t setup = static_cast<uint8_t>((seed.kind << kFilterShift) | (field ? kFilterTextField : 0));
      const std::string name = std::string(seed.name) + (field ? "_field" : "_pane");
      Write("fuzz_key_filters", name,
            Join({{setup}, seed.filter, Counted(seed.value), seed.steps}));
    }
  }
  // Double-byte text: a character waits for its trail byte; the keys step
  // over it and delete it.
  for (const bool field : {false, true}) {
    const uint8_t setup = kFilterDoubleByte | (field ? kFilterTextField : 0);
    const std::string name = std::string("kana") + (field ? "_field" : "_pane");
    Write("fuzz_key_filters", name + "_plain",
          Join({{setup}, Counted(""), Counted(kanaText),
                Steps("\x82\xA0x", {kSelect, 1, 1, kForwardDelete, kShift | kRight, kLeft, kBackspace})}));
    Write("fuzz_key_filters", name + "_mask",
          Join({{setup}, Counted("(###)\x82\xA0###"), Counted("12"),
                Steps("\x82\xA0" "3", {kLeft, kBackspace, kClick, 5})}));
  }
}

// --- Typed cell entries ---------------------------------------------------------

constexpr uint8_t kEntryLumoArea = 0x01;
constexpr uint8_t kEntryManualRecalculation = 0x02;
constexpr uint8_t kEntryFilledArea = 0x08;

/// What a person types into cells has no writer: a number, a quoted text, a
/// formula and one that does not compile, then rows of cells split by tabs
/// and returns, also over cells that hold numbers.
void CellEntrySeeds() {
  struct Seed {
    const char* name;
    uint8_t setup;
    const char16_t* typed;
  };
  const Seed seeds[] = {
      {"number", 0, u"12"},
      {"quoted_text", 0, u"\"abc\""},
      {"formula", 0, u"=A1*2"},
      {"broken_formula", 0, u"=1+"},
      {"row_of_cells", 0, u"1\t'123\t=A1+B1\r\"abc\"\t=1+\t"},
      {"manual_recalculation", kEntryManualRecalculation, u"1\t=A1*2\r3"},
      {"lumo_area", kEntryLumoArea, u"2.5\t=A1/0"},
      {"over_numbers", kEntryFilledArea, u"=1+\t\t=A1*2\r=B1+"},
  };
  for (const Seed& seed : seeds) {
    VUniHandleString text;
    text.AppendUniCString(seed.typed);
    Write("fuzz_cell_entry", seed.name, Join({{seed.setup}, Utf16Bytes(text)}));
  }
}

// --- Pasted text -----------------------------------------------------------------

constexpr uint8_t kPasteLumoArea = 0x01;
constexpr uint8_t kPasteLockedCell = 0x02;
constexpr uint8_t kPasteFilledArea = 0x08;

/// The text Copy puts on the clipboard, from cells a person typed: numbers,
/// a formula, texts and an empty cell, pasted at the first cell, inside the
/// grid, over a locked cell and past the last column.
void TextPasteSeeds() {
  struct Seed {
    const char* name;
    uint8_t setup;
    uint8_t column;
    uint8_t row;
    const char* typed[4];  // (1, 1), (2, 1), (1, 2), (2, 2)
  };
  const Seed seeds[] = {
      {"numbers", 0, 0, 0, {"1", "2", "3", "4"}},
      {"formula_and_text", 0, 1, 1, {"=A1*2", "\"abc\"", "x", ""}},
      {"over_locked_cell", kPasteLockedCell, 1, 1, {"5", "6", "7", "8"}},
      {"past_last_column", kPasteFilledArea, 3, 2, {"9", "=1+", "10", "11"}},
      {"lumo_area", kPasteLumoArea, 0, 2, {"2.5", "=A1/0", "", "z"}},
  };
  constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'
  FormulaHost();
  for (const Seed& seed : seeds) {
    SheetArea area(nullptr, SheetArea::kTaloWindowId);
    area.SetColumnCount(4, false);
    area.SetRowCount(4, false);
    for (int32_t i = 0; i < 4; ++i) {
      area.EnterCell(1 + i % 2, 1 + i / 2, new VUniHandleString(FormulaFuzzArea::Text(seed.typed[i])));
    }
    area.Select(VCellRange(1, 1, 2, 2), VGridArea::kSelectReplace, 1, 1, false);
    area.CopyToClipboard(true, false);
    const std::optional<Bytes> text = tbport::GetScrap(kTextType);
    Write("fuzz_text_paste", seed.name,
          Join({{seed.setup, seed.column, seed.row}, text ? *text : Bytes{}}));
  }
  tbport::ZeroScrap();
  FormulaHost().ClearCalls();
}

}  // namespace

void WriteFormulaSeeds(const std::filesystem::path& root) {
  gFolder = root;
  FormulaSeeds();
  LegacySeeds();
  KeyFilterSeeds();
  CellEntrySeeds();
  TextPasteSeeds();
}

}  // namespace fuzzing
