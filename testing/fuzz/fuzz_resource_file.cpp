// The porting layer's decoder of whole resource files, as read from disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"
#include "testing/fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  tbport::format::ResourceFileImage image;
  std::string error;
  if (!tbport::format::DecodeResourceFile(bytes, &image, &error)) return 0;
  // What decodes must encode again, unless it is past the writer's limits.
  if (!tbport::format::CheckResourceFileLimits(image, &error)) return 0;
  tbport::format::ResourceFileImage again;
  if (!tbport::format::DecodeResourceFile(tbport::format::EncodeResourceFile(image), &again,
                                          &error)) {
    __builtin_trap();
  }
  return 0;
}
