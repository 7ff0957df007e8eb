// Picture values from streams: the body of a Mac picture or an enhanced
// metafile, or (setup bit 6) a whole tagged value of any format code, in
// every byte order; its size, its hexadecimal text and its conversion to
// the other format. Then the same bytes as hexadecimal text of a Mac
// picture, ending at their last byte, written back out.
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
// The setup bit that reads a whole tagged value instead of a body.
constexpr uint8_t kTaggedValue = 0x40;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  InitGraphics();
  std::atexit(ReleaseGraphics);
  return 0;
}

// Writes the value's stream form and its hexadecimal text.
void WriteOut(VPictureData& picture) {
  VMemoryHandle written = 0;
  VHandleStream out(&written);
  out.OpenForWriting();
  out.PutValue(picture, true);
  picture.WriteHex(out);
  out.CloseWriting(true);
  gMemoryManager->DisposeHandle(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_picture_value");
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int32_t format = (setup & 1) ? kEmfFormat : kPictFormat;
  const int32_t other = format == kEmfFormat ? kPictFormat : kEmfFormat;
  const std::vector<uint8_t> bytes = input.TakeRest();

  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  in.SetByteOrders(kByteOrders[(setup >> 1) % 3], kLittleEndian);
  std::unique_ptr<VPictureData> picture;
  if (setup & kTaggedValue) {
    std::unique_ptr<VValue> value(in.GetValue());
    if (value != nullptr && value->GetKind() == kPictureKind)
      picture.reset(static_cast<VPictureData*>(value.release()));
  } else {
    picture.reset(NewPictureData(format));
    in.ReadObject(*picture);
  }
  in.CloseReading();
  if (picture != nullptr) {
    picture->Width();
    picture->Height();
    WriteOut(*picture);
    std::unique_ptr<VPictureData> converted(NewPictureData(other));
    converted->SetFromValue(*picture);
    converted->Width();
    WriteOut(*converted);
  }

  VMemoryStream text(bytes.data(), static_cast<int32_t>(bytes.size()));
  text.OpenForReading();
  std::unique_ptr<VPictureData> hex(NewPictureData(kPictFormat));
  hex->ReadHex(text, bytes.empty() ? '\0' : static_cast<char>(bytes.back()));
  text.CloseReading();
  hex->Width();
  WriteOut(*hex);
  return 0;
}
