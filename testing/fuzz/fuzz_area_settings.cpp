// An area's settings record in its stream form: the version, five texts and
// two date-and-time stamps. What a record read writes must read back whole
// and write the same bytes again, also after its second stamp is renewed
// and after a reset; a refused version must have been a newer one.
//
// Input: a setup byte (bits 0-1 the byte order), then the stream.
#include <cstddef>
#include <cstdint>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "sheet/AreaSettings.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_area_settings";

/// Reads the record; false when its version is refused.
bool ReadSettings(AreaSettings& settings, VStream& in) {
  try {
    settings.Read(in);
  } catch (const LumoLanguageErrorKind&) {
    return false;
  }
  return true;
}

void CheckRoundTrip(AreaSettings& settings, int16_t order) {
  const fuzzing::Bytes written =
      fuzzing::CellWritten(order, [&](VStream& out) { settings.Write(out); });
  fuzzing::CellReading reading(written, order);
  AreaSettings again;
  const bool read = ReadSettings(again, reading.stream());
  fuzzing::CheckRoundTrip(read && reading.stream().GetStatus() == kStreamOK &&
                              reading.stream().GetPosition() == static_cast<int32_t>(written.size()),
                          kTarget, "a record written does not read back whole");
  fuzzing::CheckRoundTrip(
      fuzzing::CellWritten(order, [&](VStream& out) { again.Write(out); }) == written, kTarget,
      "a record read back writes other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const int16_t order = fuzzing::CellOrderOf(input.TakeByte());
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order);

  AreaSettings settings;
  if (!ReadSettings(settings, reading.stream())) {
    fuzzing::CheckRoundTrip(reading.stream().GetPosition() == 2, kTarget,
                            "a refused version read more than itself");
    return 0;
  }
  CheckRoundTrip(settings, order);
  settings.Touch();
  CheckRoundTrip(settings, order);
  settings.Reset();
  CheckRoundTrip(settings, order);
  return 0;
}
