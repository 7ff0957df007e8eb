// Texts typed by people: the string's own number, date, time, boolean,
// hexadecimal and four-character readings, the value a typed text stands
// for, and every scalar kind's SetFromString (wide integers and fixed
// decimals included). The first byte picks the string's storage and the
// decimal separator; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/NewValueOfKind.h"
#include "foundation/values/VValue.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr VValueKind kScalarKinds[] = {
    kBooleanKind, kShortKind, kLongKind,         kWideIntegerKind, kRealKind,
    kTimeKind,    kDateKind,  kFixedDecimalKind, kLongLongKind,
};
constexpr char16_t kSeparators[] = {u'.', u',', u' ', u'\''};

void Read(VString& text, char16_t separator) {
  text.GetBoolean();
  text.GetShort();
  text.GetLong();
  text.GetLongLong();
  text.GetTime();
  text.GetReal();
  text.GetRealWithSeparator(separator);
  VDateRecord date;
  text.GetDate(date);
  text.GetHex();
  text.GetFourCharCode();
  std::unique_ptr<VValue> typed(text.ToValue(true));
  for (const VValueKind kind : kScalarKinds) {
    std::unique_ptr<VValue> value(NewValueOfKind(kind));
    if (value) value->SetFromString(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_text_values");
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const char16_t separator = kSeparators[(setup >> 2) % 4];
  const bool utf16 = (setup & 0x10) != 0;
  const std::vector<uint8_t> bytes = input.TakeRest();

  std::unique_ptr<VString> text = fuzzing::NewStringOfKind(setup);
  if (utf16) {
    std::vector<char16_t> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    }
    text->SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  } else {
    const int32_t charset = (setup & 0x20) ? 1 : 0;
    text->SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), charset);
  }
  Read(*text, separator);
  return 0;
}
