// The stream form of a control bound to a host variable ("LUCC", then the
// kind the document reader picks the constructor by, then the body the kind
// reads). Each control read is sized, written back and read again; what it
// wrote must read, up to its end, as a control that writes the same bytes.
// Outside an area a control watches nothing, so no host is needed.
//
// Input: a setup byte (the byte order, as the cell targets take it; bit 2
// one-byte characters), then records one after another.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cells/BoundCellControl.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_bound_control";

enum Setup : uint8_t {
  kOneByteCharacters = 0x04,
};

constexpr size_t kMostControls = 8;
constexpr int32_t kWidth = 80;
constexpr int32_t kHeight = 20;

/// The control of the record at the stream's position; null for another
/// tag, a kind without a constructor, a refused version or a stream that
/// ended.
std::unique_ptr<BoundCellControl> ReadControl(VStream& in) {
  const uint32_t tag = in.GetULong();
  const int32_t kind = in.GetLong();
  if (in.GetStatus() != kStreamOK || tag != BoundCellControl::kTag) return nullptr;
  try {
    return std::unique_ptr<BoundCellControl>(BoundCellControl::NewOfKind(kind, nullptr, in));
  } catch (const LumoLanguageErrorKind&) {
    return nullptr;
  }
}

fuzzing::Bytes Written(BoundCellControl& control, int16_t order, int16_t charSize) {
  return fuzzing::CellWritten(
      order, [&](VStream& out) { control.Write(out); }, charSize);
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
  const int16_t charSize = (setup & kOneByteCharacters) ? 1 : 2;
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order, charSize);
  VStream& in = reading.stream();

  for (size_t count = 0; count < kMostControls && in.GetStatus() == kStreamOK; ++count) {
    std::unique_ptr<BoundCellControl> control = ReadControl(in);
    if (!control) break;
    control->SetSize(kWidth, kHeight, 0);
    control->FindCommand(control->GetCommandObject().GetId());
    const bool whole = in.GetStatus() == kStreamOK;

    const fuzzing::Bytes written = Written(*control, order, charSize);
    fuzzing::CellReading again(written, order, charSize);
    std::unique_ptr<BoundCellControl> reread = ReadControl(again.stream());
    fuzzing::CheckRoundTrip(reread != nullptr, kTarget, "a control written does not read back");
    fuzzing::CheckRoundTrip(again.stream().GetPosition() == static_cast<int32_t>(written.size()),
                            kTarget, "a control written does not read back to its end");
    // A cut record may have stopped inside a text; a whole one is kept.
    if (whole) {
      fuzzing::CheckRoundTrip(Written(*reread, order, charSize) == written, kTarget,
                              "a control read back writes other bytes");
    }
    control->Close();
    reread->Close();
  }
  return 0;
}
