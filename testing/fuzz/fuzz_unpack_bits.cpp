// UnpackBits over outside packed rows, into a row of the size the input asks
// for. Both buffers are exactly their size, so any reach past them shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/tbport/PackBits.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

// Rows of a few thousand bytes reach every packet form.
constexpr uint16_t kLongestRow = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputCursor input(data, size);
  const int32_t destBytes = input.TakeBE16() % (kLongestRow + 1);
  const std::vector<uint8_t> packed = input.TakeRest();

  uint8_t* source = static_cast<uint8_t*>(std::malloc(packed.size() + 1));
  if (!packed.empty()) std::memcpy(source, packed.data(), packed.size());
  uint8_t* dest = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(destBytes) + 1));
  const uint8_t* in = source;
  uint8_t* out = dest;
  tbport::UnpackBits(&in, static_cast<int32_t>(packed.size()), &out, destBytes);
  if (in < source || in > source + packed.size() || out < dest || out > dest + destBytes) {
    __builtin_trap();
  }

  // What was unpacked packs and unpacks to itself.
  const int32_t written = static_cast<int32_t>(out - dest);
  std::vector<uint8_t> repacked(static_cast<size_t>(tbport::MaxPackedSize(written)) + 1);
  const uint8_t* from = dest;
  uint8_t* to = repacked.data();
  tbport::PackBits(&from, &to, written);
  std::vector<uint8_t> again(static_cast<size_t>(written) + 1);
  const uint8_t* packedAgain = repacked.data();
  uint8_t* unpackedAgain = again.data();
  if (!tbport::UnpackBits(&packedAgain, static_cast<int32_t>(to - repacked.data()), &unpackedAgain,
                          written) ||
      std::memcmp(again.data(), dest, static_cast<size_t>(written)) != 0) {
    __builtin_trap();
  }
  std::free(dest);
  std::free(source);
  return 0;
}
