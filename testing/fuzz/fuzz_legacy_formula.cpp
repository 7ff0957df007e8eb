// A formula of the older document format, as the converter takes it: its
// length byte, then the postfix program of code bytes and operands, with
// integers in either order. The text it makes is compiled for a cell of a
// small area, which then evaluates and shows it.
//
// Input: u8 setup, then the formula (its length byte first); the formula's
// bytes are all the caller has, so a read past them shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "formula/FormulaContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

enum Setup : uint8_t {
  kSwaps = 0x01,  // the stream that held it was of the other byte order
  kLumoArea = 0x02,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  fuzzing::FormulaFuzzArea::WarmUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_legacy_formula");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const std::vector<uint8_t> rest = input.TakeRest();
    // An exact copy: the vector's spare room would hide a read past the end.
    const std::unique_ptr<uint8_t[]> formula(new uint8_t[rest.size()]);
    std::copy(rest.begin(), rest.end(), formula.get());

    fuzzing::FormulaFuzzArea small(!(setup & kLumoArea));
    SheetArea& area = small.Area();
    auto* content = new FormulaContent();
    try {
      content->SetFromLegacyFormula(area, formula.get(), rest.size(), (setup & kSwaps) != 0,
                                    fuzzing::FormulaFuzzArea::kColumn,
                                    fuzzing::FormulaFuzzArea::kRow);
    } catch (const LumoLanguageErrorKind&) {
      delete content;
      return 0;
    }
    area.SetCell(fuzzing::FormulaFuzzArea::kColumn, fuzzing::FormulaFuzzArea::kRow, content, true);
    small.EvaluateAndShow();
    VUniHandleString text;
    content->WriteAreaFormulaText(text, area, fuzzing::FormulaFuzzArea::kColumn,
                                  fuzzing::FormulaFuzzArea::kRow, true);
  }
  return 0;
}
