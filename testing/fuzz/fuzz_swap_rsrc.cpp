// SwapRsrcProc in both directions over outside resource data, for every type
// of known layout. A layout walk is its own inverse: converting stored data
// for reading and back for storing gives the stored bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/resources/SwapRsrcProc.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

enum Direction : uint32_t { kToStore = 0, kFromStore = 1 };

struct KnownType {
  char code[5];
  bool inverts;  // a pure layout walk, its own inverse
};

// "DOCK" holds a resource set, which converts its own contents; the
// character tables convert by their first byte.
constexpr KnownType kTypes[] = {
    {"NSAM", true}, {"BLFI", true}, {"DOCK", false}, {"FGET", true}, {"FMAP", true},
    {"FPUT", true}, {"TIPS", true}, {"XBAR", true},  {"XBUT", true}, {"XCAT", true},
    {"XCCH", true}, {"XCHK", true}, {"XCOM", true},  {"XDLC", true}, {"XDLN", true},
    {"XDOK", true}, {"XDRE", true}, {"XDRP", true},  {"XDVE", true}, {"XEDT", true},
    {"XIC#", true}, {"XICO", true}, {"XKEY", true},  {"XKLI", true}, {"XMBA", true},
    {"XMBR", true}, {"XMBU", true}, {"XMNU", true},  {"XPRF", true}, {"XPRO", true},
    {"XRAD", true}, {"XTH#", true}, {"XTHM", true},  {"XTXT", true}, {"char", true},
    {"diac", true}, {"lowr", true}, {"lwra", true},  {"lwrn", true}, {"sort", true},
    {"uppr", true}, {"upra", true}, {"uprn", true},  {"uset", true}, {"macu", false},
    {"winu", false}, {"umac", false}, {"uwin", false}, {"xVER", true},
};
constexpr size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

uint32_t CodeOf(const char* text) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_swap_rsrc");
  fuzzing::InputCursor input(data, size);
  const KnownType& known = kTypes[input.TakeByte() % kTypeCount];
  const uint32_t first = (input.TakeByte() & 1) ? kFromStore : kToStore;
  const uint32_t second = first == kFromStore ? kToStore : kFromStore;
  const std::vector<uint8_t> original = input.TakeRest();
  const uint32_t type = CodeOf(known.code);

  // Exactly the resource's bytes, so the sanitizer sees any reach past them.
  const size_t length = original.size();
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(length == 0 ? 1 : length));
  if (length > 0) std::memcpy(bytes, original.data(), length);
  SwapRsrcProc(first, type, static_cast<int32_t>(length), bytes);
  SwapRsrcProc(second, type, static_cast<int32_t>(length), bytes);
  if (known.inverts && length > 0 && std::memcmp(bytes, original.data(), length) != 0) {
    __builtin_trap();
  }
  std::free(bytes);
  return 0;
}
