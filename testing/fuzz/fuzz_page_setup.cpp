// An area's page setup in its stream form: margins, print flags, titles,
// print ranges, attributes and the six header and footer parts. What a read
// takes must write bytes that read back to the same bytes; a refused version
// must have been a newer one; the parts it keeps expand without end.
//
// Input: a setup byte (its value modulo 3 picks the byte order), then the
// stream.
#include <cstddef>
#include <cstdint>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "sheet/PageSetup.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_page_setup";

/// Reads the record; false when a version is refused.
bool ReadSetup(PageSetup& setup, VStream& in) {
  try {
    setup.Read(in);
  } catch (const LumoLanguageErrorKind& error) {
    fuzzing::CheckRoundTrip(error.kind == LumoLanguageErrorKind::kVersionTooNew, kTarget,
                            "a read failed with another error than a newer version");
    return false;
  }
  return true;
}

void CheckRoundTrip(const PageSetup& setup, int16_t order) {
  const fuzzing::Bytes written = fuzzing::CellWritten(order, [&](VStream& out) { setup.Write(out); });
  fuzzing::CellReading reading(written, order);
  PageSetup again;
  const bool read = ReadSetup(again, reading.stream());
  fuzzing::CheckRoundTrip(read && reading.stream().GetStatus() == kStreamOK &&
                              reading.stream().GetPosition() == static_cast<int32_t>(written.size()),
                          kTarget, "a record written does not read back whole");
  fuzzing::CheckRoundTrip(
      fuzzing::CellWritten(order, [&](VStream& out) { again.Write(out); }) == written, kTarget,
      "a record read back writes other bytes");
}

// A name ending in "#" makes the search look at what follows each insertion.
void ExpandEveryPart(const PageSetup& setup) {
  VUniHandleString name;
  name.SetFromWinCString("a#");
  VDate date(VDateRecord{14, 12, 2026});
  VTime time(36000);
  for (int32_t i = 0; i < PageSetup::kPartCount; ++i) {
    VUniHandleString text;
    setup.PartText(static_cast<PageSetup::Part>(i), text, name, 3, PageSetup::kUncountedPages, date,
                   time);
  }
  setup.NeedsPageCount();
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

  PageSetup setup;
  if (!ReadSetup(setup, reading.stream())) return 0;
  ExpandEveryPart(setup);
  CheckRoundTrip(setup, order);
  PageSetup copy;
  copy.CopyFrom(setup);
  CheckRoundTrip(copy, order);
  return 0;
}
