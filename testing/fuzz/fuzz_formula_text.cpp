// Formula text as a person types it, in A1 or in the R1C1 exchange syntax:
// compiled for a cell of a small area, printed back, compiled again, then
// evaluated and shown. Printed text must compile back to the same image,
// and the second image print the same text; Normalized and Unsound name
// where, by the system's own rules, they may differ.
//
// Input: u8 setup, then the text (Mac-set bytes, or UTF-16 big-endian).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaSettings.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

enum Setup : uint8_t {
  kExchange = 0x01,      // the R1C1 exchange syntax
  kUtf16 = 0x02,         // the text is UTF-16, big-endian
  kLumoArea = 0x04,
  kCommaDecimal = 0x08,  // the locale writes "1.234,5"
  kKeepUnderscore = 0x10,  // the area keeps the "_" of "_" names
};

constexpr int32_t kMacCharset = 0;

/// The area's underscore setting for one input, put back after it.
class UnderscoreScope {
 public:
  UnderscoreScope(SheetArea& area, bool keep) : area_(area), kept_(area.KeepsUnderscore()) {
    area_.SetKeepUnderscore(keep);
  }
  ~UnderscoreScope() { area_.SetKeepUnderscore(kept_); }
  UnderscoreScope(const UnderscoreScope&) = delete;
  UnderscoreScope& operator=(const UnderscoreScope&) = delete;

 private:
  SheetArea& area_;
  bool kept_;
};

/// The locale's separators for one input, put back after it.
class Separators {
 public:
  explicit Separators(bool commaDecimal) {
    settings_ = FormulaSettings::GetInstalled();
    if (!settings_) return;
    decimal_ = settings_->decimalSeparator;
    thousands_ = settings_->thousandsSeparator;
    if (!commaDecimal) return;
    settings_->decimalSeparator = u',';
    settings_->thousandsSeparator = u'.';
  }
  ~Separators() {
    if (!settings_) return;
    settings_->decimalSeparator = decimal_;
    settings_->thousandsSeparator = thousands_;
  }
  Separators(const Separators&) = delete;
  Separators& operator=(const Separators&) = delete;

 private:
  FormulaSettings* settings_ = nullptr;
  char16_t decimal_ = u'.';
  char16_t thousands_ = u',';
};

std::u16string Units(VString& text) {
  std::u16string units;
  for (int32_t i = 1; i <= text.GetLength(); ++i) units.push_back(text.GetCharAt(i));
  return units;
}

std::string Printable(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out.push_back(static_cast<char>(unit));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
      out += escape;
    }
  }
  return out;
}

/// The image as the round trip keeps it: numbers are printed to fifteen
/// digits, so their operands are zeroed and compared through their text;
/// in the exchange syntax a reference after an area name is read in A1
/// syntax, where the printed R[r]C[c] is the bracket form of the same cell.
std::vector<uint8_t> Normalized(const std::vector<uint8_t>& image, bool exchange) {
  CompiledFormula formula(image);
  const int32_t count = formula.TokenWordCount();
  int32_t position = 1;
  while (position < count) {
    const uint16_t code = formula.TokenWord(position);
    if (code == kTokenEnd) break;
    const int32_t words = formula.TokenWords(position);
    if (words <= 0) break;
    if (code == kTokenNumber) {
      for (int32_t word = 1; word < words; ++word) {
        const size_t at = CompiledFormula::TokenOffset(position + word);
        formula.Image()[at] = 0;
        formula.Image()[at + 1] = 0;
      }
    }
    if (exchange && (code == kTokenAreaCellReference || code == kTokenAreaRangeReference)) {
      const int32_t first = position + 2 + formula.StringLength(position + 1);
      const int32_t records = code == kTokenAreaRangeReference ? 2 : 1;
      for (int32_t record = 0; record < records; ++record) {
        const int32_t at = first + record * FormulaRef::kWords;
        FormulaRef ref = formula.Ref(at);
        if (ref.columnKind == kColumnBracket) ref.columnKind = kColumnRelative;
        if (ref.rowKind == kRowBracket) ref.rowKind = kRowRelative;
        formula.SetRef(at, ref);
      }
    }
    position += words;
  }
  return formula.Image();
}

/// Where the printer writes what the compiler reads back otherwise, by the
/// system's own rules: a "_" name whose own first character is "_", in an
/// area that drops the "_" it is written with, is printed as it is stored,
/// which reads as the name after that "_"; a reference that names no cell
/// of the sheet is written "#REF!", which does not compile; a date past
/// the last day the 16-bit year holds (a month or day beyond its range
/// rolls into the next year) is read back with its year wrapped.
struct Unsound {
  bool underscoreOfItsOwn = false;
  bool namesNoCell = false;
  bool dateBeyondYears = false;
  /// A number printed in full, which the system's real parser, exact to
  /// about fifteen digits, may read back as a neighbour.
  bool numberInFull = false;
};

bool NamesACell(int64_t number) {
  return number >= 1 && number <= std::numeric_limits<int32_t>::max();
}

/// The column and row a reference of the cell under test names; false
/// when either lies outside the sheet or a row index has no table row.
bool RefNamesACell(const FormulaRef& ref, bool exchange) {
  const int64_t here = fuzzing::FormulaFuzzArea::kColumn;
  const int64_t column = ref.columnKind == kColumnAbsolute ? ref.column : here + ref.column;
  if (!NamesACell(column)) return false;
  if (ref.rowKind == kRowIndex) {
    // The small area has no table link: no row to write in exchange syntax.
    return !exchange && (ref.row == kRowIndexFirst || ref.row == kRowIndexLast);
  }
  const int64_t row = ref.rowKind == kRowAbsolute ? ref.row : fuzzing::FormulaFuzzArea::kRow + ref.row;
  return NamesACell(row);
}

int64_t LastDaySeconds() {
  VDate last(VDateRecord{31, 12, std::numeric_limits<int16_t>::max()});
  return last.ToSeconds();
}

Unsound FindUnsound(const std::vector<uint8_t>& image, CellArea& area, bool exchange) {
  Unsound found;
  const CompiledFormula formula(image);
  const int32_t count = formula.TokenWordCount();
  int32_t position = 1;
  while (position < count) {
    const uint16_t code = formula.TokenWord(position);
    if (code == kTokenEnd) break;
    const int32_t words = formula.TokenWords(position);
    if (words <= 0) break;
    int32_t records = 0;
    int32_t first = position + 1;
    switch (code) {
      case kTokenUnderscoreName: {
        const std::u16string name = formula.String(position + 1);
        if (!area.KeepsUnderscore() && !name.empty() && name.front() == u'_') {
          found.underscoreOfItsOwn = true;
        }
        break;
      }
      case kTokenNumber: {
        const double magnitude = std::fabs(formula.Number(position + 1));
        if (magnitude >= 1e14 || (magnitude != 0 && magnitude < 1e-4)) found.numberInFull = true;
        break;
      }
      case kTokenDate:
        if (formula.Date(position + 1) > LastDaySeconds()) found.dateBeyondYears = true;
        break;
      case kTokenCellReference:
        records = 1;
        break;
      case kTokenRangeReference:
        records = 2;
        break;
      case kTokenAreaCellReference:
      case kTokenAreaRangeReference:
        records = code == kTokenAreaRangeReference ? 2 : 1;
        first = position + 2 + formula.StringLength(position + 1);
        break;
      default:
        break;
    }
    for (int32_t record = 0; record < records; ++record) {
      if (!RefNamesACell(formula.Ref(first + record * FormulaRef::kWords), exchange)) {
        found.namesNoCell = true;
      }
    }
    position += words;
  }
  return found;
}

bool Compile(FormulaContent& content, SheetArea& area, VString& text, bool exchange) {
  const int32_t column = fuzzing::FormulaFuzzArea::kColumn;
  const int32_t row = fuzzing::FormulaFuzzArea::kRow;
  return exchange ? content.CompileExchangeText(area, text, column, row, 0, 0)
                  : content.CompileText(area, text, column, row);
}

std::u16string Printed(FormulaContent& content, SheetArea& area, bool exchange) {
  VUniHandleString text;
  content.WriteAreaFormulaText(text, area, fuzzing::FormulaFuzzArea::kColumn,
                               fuzzing::FormulaFuzzArea::kRow, exchange);
  return Units(text);
}

[[noreturn]] void Mismatch(const char* what, const std::u16string& typed,
                           const std::u16string& printed) {
  std::fprintf(stderr, "fuzz_formula_text: %s\n  typed:   %s\n  printed: %s\n", what,
               Printable(typed).c_str(), Printable(printed).c_str());
  std::abort();
}

/// Printed back and compiled again: the same image, numbers aside, and
/// the same text from it.
void CheckRoundTrip(FormulaContent& first, SheetArea& area, const std::u16string& typed,
                    bool exchange) {
  const Unsound unsound = FindUnsound(first.GetCompiled(), area, exchange);
  if (unsound.underscoreOfItsOwn || unsound.namesNoCell || unsound.dateBeyondYears) return;
  const std::u16string printed = Printed(first, area, exchange);
  VUniHandleString text;
  text.SetFromUniChars(printed.data(), 0, static_cast<int32_t>(printed.size()));
  FormulaContent second;
  if (!Compile(second, area, text, exchange)) {
    Mismatch("the printed text does not compile", typed, printed);
  }
  if (Normalized(first.GetCompiled(), exchange) != Normalized(second.GetCompiled(), exchange)) {
    Mismatch("the printed text compiles to another image", typed, printed);
  }
  if (!unsound.numberInFull && Printed(second, area, exchange) != printed) {
    Mismatch("the second image prints another text", typed, printed);
  }
}

VUniHandleString TypedText(bool utf16, const std::vector<uint8_t>& bytes) {
  VUniHandleString text;
  if (!utf16) {
    text.SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), kMacCharset);
    return text;
  }
  std::vector<char16_t> units(bytes.size() / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  }
  text.SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  fuzzing::FormulaFuzzArea::WarmUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_formula_text");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const bool exchange = (setup & kExchange) != 0;
    const Separators separators((setup & kCommaDecimal) != 0);
    VUniHandleString text = TypedText((setup & kUtf16) != 0, input.TakeRest());
    const std::u16string typed = Units(text);

    fuzzing::FormulaFuzzArea small(!(setup & kLumoArea));
    SheetArea& area = small.Area();
    const UnderscoreScope underscore(area, (setup & kKeepUnderscore) != 0);
    auto* content = new FormulaContent();
    if (Compile(*content, area, text, exchange)) CheckRoundTrip(*content, area, typed, exchange);
    area.SetCell(fuzzing::FormulaFuzzArea::kColumn, fuzzing::FormulaFuzzArea::kRow, content, true);
    small.EvaluateAndShow();
    // What the cell editor shows for it.
    VUniHandleString entry;
    content->GetEntryText(entry, 255, fuzzing::FormulaFuzzArea::kColumn,
                          fuzzing::FormulaFuzzArea::kRow, FormulaContent::FunctionListFor(area));
  }
  return 0;
}
