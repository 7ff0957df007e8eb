// Formula text as a person types it, in A1 or in the R1C1 exchange syntax:
// compiled for a cell of a small area, printed back, compiled again, then
// evaluated and shown. Printed text must compile back to the same image,
// and the second image print the same text; Normalized and
// HasUnderscoreOfItsOwn name where the image may differ.
//
// Input: u8 setup, then the text (Mac-set bytes, or UTF-16 big-endian).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaSettings.h"
#include "foundation/strings/VHandleString.h"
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

/// A "_" name whose own first character is "_", in an area that drops the
/// "_" it is written with: the stored name is printed as it is, which the
/// compiler then reads as the name after that "_".
bool HasUnderscoreOfItsOwn(const std::vector<uint8_t>& image, CellArea& area) {
  if (area.KeepsUnderscore()) return false;
  const CompiledFormula formula(image);
  const int32_t count = formula.TokenWordCount();
  int32_t position = 1;
  while (position < count) {
    const uint16_t code = formula.TokenWord(position);
    if (code == kTokenEnd) break;
    const int32_t words = formula.TokenWords(position);
    if (words <= 0) break;
    if (code == kTokenUnderscoreName) {
      const std::u16string name = formula.String(position + 1);
      if (!name.empty() && name.front() == u'_') return true;
    }
    position += words;
  }
  return false;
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
  if (HasUnderscoreOfItsOwn(first.GetCompiled(), area)) return;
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
  if (Printed(second, area, exchange) != printed) {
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
