// Picture values from streams: the stream form of a Mac picture or an
// enhanced metafile, its size, and its conversion to the other format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "graphics/port/VGraphicsModule.h"
#include "services/pictures/NewPictureData.h"
#include "services/pictures/VPictureData.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr int16_t kByteOrders[] = {kBigEndianExtended, kBigEndian, kLittleEndian};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  InitGraphics();
  std::atexit(ReleaseGraphics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_picture_value");
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int32_t format = (setup & 1) ? kEmfFormat : kPictFormat;
  const int32_t other = format == kEmfFormat ? kPictFormat : kEmfFormat;
  const std::vector<uint8_t> bytes = input.TakeRest();

  std::unique_ptr<VPictureData> picture(NewPictureData(format));
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  in.SetByteOrders(kByteOrders[(setup >> 1) % 3], kLittleEndian);
  in.ReadObject(*picture);
  in.CloseReading();
  picture->Width();
  picture->Height();

  std::unique_ptr<VPictureData> converted(NewPictureData(other));
  converted->SetFromValue(*picture);
  converted->Width();

  VMemoryHandle written = 0;
  VHandleStream out(&written);
  out.OpenForWriting();
  out.PutValue(*converted, true);
  out.CloseWriting(true);
  gMemoryManager->DisposeHandle(written);
  return 0;
}
