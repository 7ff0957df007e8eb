// Cell references as people type them ("B12"), and column letters alone,
// read into column and row numbers. A reference read must name its column
// by the letters it was typed with: ColumnLetters of the column gives them
// back in upper case.
//
// Input: a setup byte (bits 0-1 the string's storage, bit 4 UTF-16 units,
// bit 5 the Windows character set), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "grid/ColumnLetters.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_cell_reference";

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", kTarget, what);
  __builtin_trap();
}

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

/// The letters the reference starts with name the column read.
void CheckColumn(VString& text, int32_t column) {
  VUniStr255 letters;
  ColumnLetters(letters, column);
  const int32_t count = letters.GetLength();
  Check(count <= text.GetLength(), "the column has more letters than the text");
  for (int32_t i = 1; i <= count; ++i) {
    Check(Upper(text.GetCharAt(i)) == letters.GetCharAt(i), "the column's letters differ from the text's");
  }
  const char16_t next = count < text.GetLength() ? text.GetCharAt(count + 1) : u'0';
  Check(next >= u'0' && next <= u'9', "the column's letters stop before the text's");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const std::vector<uint8_t> bytes = input.TakeRest();

  std::unique_ptr<VString> text = fuzzing::NewStringOfKind(setup);
  if (setup & 0x10) {
    std::vector<char16_t> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    }
    text->SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  } else {
    const int32_t charset = (setup & 0x20) ? 1 : 0;
    text->SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), charset);
  }

  const int32_t number = ColumnNumber(*text);
  Check(number >= 0, "a column number below 0");
  if (number > 0) CheckColumn(*text, number);

  int32_t column = -1;
  int32_t row = -1;
  if (ParseCellReference(*text, column, row)) {
    Check(column >= 0 && row >= 0, "a reference below 0");
    Check(column > 0 || text->GetLength() == 0, "a reference without letters");
    if (column > 0) CheckColumn(*text, column);
  } else {
    Check(column == -1 && row == -1, "a refused reference changed its column or row");
  }
  return 0;
}
