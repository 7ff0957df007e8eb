// A linked column's source record in its stream form: the tag, then the
// version, the column and the fields of its kind (host arrays, host fields
// and host method results). What a record read writes must read back whole and write
// the same bytes again, a clone must write the same bytes, and a refused
// version must have been a newer one.
//
// Input: a setup byte (bits 0-1 the byte order), then the stream.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "sheet/ColumnSource.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_column_source";

/// Reads the tag and its record; false when the version is refused.
bool ReadSource(std::unique_ptr<ColumnSource>& source, VStream& in) {
  try {
    const int32_t tag = in.GetLong();
    source.reset(ColumnSource::ReadRecord(in, tag));
  } catch (const LumoLanguageErrorKind& error) {
    fuzzing::CheckRoundTrip(error.kind == LumoLanguageErrorKind::kVersionTooNew, kTarget,
                            "a record raised another kind than a newer version");
    return false;
  }
  return true;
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

  std::unique_ptr<ColumnSource> source;
  if (!ReadSource(source, reading.stream()) || !source) return 0;
  const fuzzing::Bytes written =
      fuzzing::CellWritten(order, [&](VStream& out) { source->WriteRecord(out); });
  fuzzing::CellReading again(written, order);
  std::unique_ptr<ColumnSource> reread;
  const bool read = ReadSource(reread, again.stream());
  fuzzing::CheckRoundTrip(read && reread && again.stream().GetStatus() == kStreamOK &&
                              again.stream().GetPosition() == static_cast<int32_t>(written.size()),
                          kTarget, "a record written does not read back whole");
  if (reread) {
    fuzzing::CheckRoundTrip(
        fuzzing::CellWritten(order, [&](VStream& out) { reread->WriteRecord(out); }) == written,
        kTarget, "a record read back writes other bytes");
  }
  std::unique_ptr<ColumnSource> clone(source->Clone());
  fuzzing::CheckRoundTrip(
      fuzzing::CellWritten(order, [&](VStream& out) { clone->WriteRecord(out); }) == written,
      kTarget, "a clone writes other bytes");
  return 0;
}
