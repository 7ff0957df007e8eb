// A table link's record: the version, the first row, the row count, the
// table, the count and the sources' records. A count the bytes cannot hold
// ends the read at once; a refused version or tag throws. A link read
// whole writes what reads back whole and writes the same bytes again; the
// sources it read are taken over, or freed with the link.
//
// Input: a setup byte (bits 0-1 the byte order, bit 2 the sources taken
// before the link goes), then the stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "sheet/ColumnSource.h"
#include "sheet/TableLink.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_table_link";

constexpr uint8_t kTakeSources = 0x04;

/// Reads the link; false when a version or a tag is refused.
bool ReadLink(TableLink& link, VStream& in) {
  try {
    link.Read(in);
  } catch (const LumoLanguageErrorKind&) {
    return false;
  }
  return true;
}

void CheckRoundTrip(TableLink& link, int16_t order) {
  const fuzzing::Bytes written = fuzzing::CellWritten(order, [&](VStream& out) { link.Write(out); });
  fuzzing::CellReading reading(written, order);
  TableLink again(0);
  const bool read = ReadLink(again, reading.stream());
  fuzzing::CheckRoundTrip(read && reading.stream().GetStatus() == kStreamOK &&
                              reading.stream().GetPosition() == static_cast<int32_t>(written.size()),
                          kTarget, "a record written does not read back whole");
  fuzzing::CheckRoundTrip(again.GetFirstRow() == link.GetFirstRow() &&
                              again.GetRowCount() == link.GetRowCount() &&
                              again.GetTable() == link.GetTable() &&
                              again.SourceCount() == link.SourceCount(),
                          kTarget, "a record read back holds other fields");
  fuzzing::CheckRoundTrip(
      fuzzing::CellWritten(order, [&](VStream& out) { again.Write(out); }) == written, kTarget,
      "a record read back writes other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int16_t order = fuzzing::CellOrderOf(setup);
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order);

  TableLink link(1);
  const bool read = ReadLink(link, reading.stream());
  if (read && reading.stream().GetStatus() == kStreamOK) CheckRoundTrip(link, order);
  if ((setup & kTakeSources) != 0) {
    const int32_t count = link.SourceCount();
    std::vector<std::unique_ptr<ColumnSource>> taken = link.TakeSources();
    fuzzing::CheckRoundTrip(static_cast<int32_t>(taken.size()) == count && link.SourceCount() == 0,
                            kTarget, "the sources read are not all taken");
  }
  return 0;
}
