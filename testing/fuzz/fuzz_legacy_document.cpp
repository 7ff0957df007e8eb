// An older chunked document ("NVss", either byte order) read into an area
// of either edition on a screen of 96 or 120 pixels per inch, as a file or
// a host field brings it. Whatever the bytes, the read ends, with a
// document or an error kind; nothing lands outside the 256 x 8,190 grid,
// and the area holds up to its own walks and empties afterwards.
//
// Input: a setup byte (bit 0 a Lumo area, bit 1 a screen of 120 pixels
// per inch), then the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellRange.h"
#include "platform/win32/Gdi.h"
#include "sheet/SheetArea.h"
#include "testing/LegacyImage.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_legacy_document";

enum Setup : uint8_t {
  kLumoArea = 0x01,
  kHighResolution = 0x02,
};

constexpr int32_t kColumns = 256;
constexpr int32_t kRows = 8190;

/// The screen's resolution as graphics read it at start-up, changed only
/// when an input asks for the other one.
void UseResolution(int32_t pixelsPerInch) {
  if (GetScreenResolutionX() == pixelsPerInch) return;
  w32::hooks::DeviceCaps caps;
  caps.logPixelsX = pixelsPerInch;
  caps.logPixelsY = pixelsPerInch;
  w32::hooks::SetDeviceCaps(caps);
  InitGraphics();
  ReleaseGraphics();
}

void ReadInto(SheetArea& area, const std::vector<uint8_t>& bytes) {
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.OpenForReading();
  try {
    area.ReadLegacyDocument(stream);
  } catch (const LumoLanguageErrorKind&) {
  }
  stream.CloseReading();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  fuzzing::FormulaHost();
  // What stays loaded for the process once a document was read at either
  // resolution is not charged to an input.
  for (const int32_t pixelsPerInch : {120, 96}) {
    UseResolution(pixelsPerInch);
    for (const int32_t windowId : {SheetArea::kTaloWindowId, fuzzing::FormulaFuzzArea::kLumoWindowId}) {
      // Every chunk kind: the first print record made in a process reads
      // the printer's defaults, which stay, and so on.
      const legacy_test::Document document = legacy_test::EveryChunk(15);
      SheetArea area(nullptr, windowId);
      ReadInto(area, document.Build(true));
      area.ResetToEmpty();
    }
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  UseResolution((setup & kHighResolution) ? 120 : 96);
  const fuzzing::LeakGuard guard(kTarget);
  {
    const std::vector<uint8_t> bytes = input.TakeRest();
    const int32_t windowId =
        (setup & kLumoArea) ? fuzzing::FormulaFuzzArea::kLumoWindowId : SheetArea::kTaloWindowId;
    SheetArea area(nullptr, windowId);
    ReadInto(area, bytes);
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    if (area.GetContentExtent(lastColumn, lastRow, nullptr)) {
      fuzzing::CheckRoundTrip(lastColumn <= kColumns && lastRow <= kRows, kTarget,
                              "something lies outside the grid");
    }
    VCellRange range;
    for (int32_t i = 1; area.GetSelectionRange(range, i); ++i) {
      fuzzing::CheckRoundTrip(range.firstColumn >= 1 && range.firstRow >= 1, kTarget,
                              "a selected range starts outside the grid");
    }
    area.ResetToEmpty();
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
