// VStream::GetValue over outside bytes: the tagged form of every value kind,
// arrays included, in any byte order and character size. What was read is
// written back, so the writers see every value the readers let through.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VValue.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

// The first byte of an input sets up the stream; the rest is the stream.
constexpr int16_t kByteOrders[] = {kBigEndianExtended, kBigEndian, kLittleEndian};
constexpr int16_t kCharSizes[] = {1, 2};
// A stream of many small values adds nothing the first few do not reach.
constexpr int32_t kMostValues = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_value_stream");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const std::vector<uint8_t> bytes = input.TakeRest();
    VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.OpenForReading();
    in.SetByteOrders(kByteOrders[setup % 3], kLittleEndian);
    in.SetCharSizes(kCharSizes[(setup >> 2) & 1], kCharSizes[(setup >> 3) & 1]);

    VMemoryHandle written = 0;
    VHandleStream out(&written);
    out.OpenForWriting();
    for (int32_t count = 0; count < kMostValues && in.GetStatus() == kStreamOK; ++count) {
      std::unique_ptr<VValue> value(in.GetValue());
      if (!value) break;
      out.PutValue(*value, true);
    }
    out.CloseWriting(true);
    in.CloseReading();
    gMemoryManager->DisposeHandle(written);
  }
  return 0;
}
