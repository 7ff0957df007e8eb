// A native document read into an area of either edition, as a file, a
// blob or a host field brings it: from the stream's start, or behind a
// preview picture, found by the field loader's own walk (the picture's
// 16-bit size word in the stream's order, then steps of 65536 until a
// document tag follows, in either byte order). The document's block ends
// are positions in the whole stream, so the document is read where it
// lies. Whatever the bytes, the read ends,
// with a document or an error kind; what was read, written again, must
// read back without an error, and the area empties afterwards.
//
// Input: a setup byte (bit 0 a Lumo area, bit 1 a preview picture first),
// then the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "grid/VCellRange.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/NativeDocumentIO.h"
#include "testing/NativeImage.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_native_document";

using native_test::fuzz_input::kLumoArea;
using native_test::fuzz_input::kPreviewFirst;

/// False when the document was refused or cut; the area keeps what was
/// read. Behind a preview, the field loader's own walk finds the document.
bool ReadInto(SheetArea& area, const std::vector<uint8_t>& bytes, bool behindPreview) {
  if (!behindPreview) return !native_test::ReadDocument(area, bytes).has_value();
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.OpenForReading();
  bool read = true;
  try {
    SheetPackage::ReadFieldDocument(area, stream);
  } catch (const LumoLanguageErrorKind&) {
    read = false;
  }
  stream.CloseReading();
  return read;
}

std::vector<uint8_t> Written(SheetArea& area) {
  return native_test::WrittenDocument(area, area.IsTaloArea());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  fuzzing::FormulaHost();
  // What stays loaded for the process once a document of either edition
  // was read is not charged to an input.
  for (const bool talo : {true, false}) {
    native_test::DocumentImage image;
    image.talo = talo;
    image.cells = native_test::EveryContentKind();
    image.columnTitles = {{2, u"T"}};
    image.selection = {{1, 1, 2, 2}};
    image.currentColumn = 1;
    image.currentRow = 1;
    image.displayedColumns = 256;
    image.displayedRows = 8190;
    SheetArea area(nullptr, talo ? SheetArea::kTaloWindowId : fuzzing::FormulaFuzzArea::kLumoWindowId);
    ReadInto(area, image.Build().Data(), false);
    Written(area);
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const std::vector<uint8_t> bytes = input.TakeRest();
    const int32_t windowId =
        (setup & kLumoArea) ? fuzzing::FormulaFuzzArea::kLumoWindowId : SheetArea::kTaloWindowId;
    SheetArea area(nullptr, windowId);
    const bool whole = ReadInto(area, bytes, (setup & kPreviewFirst) != 0);
    // What was read must hold up to the area's own walks.
    int32_t lastColumn = 0, lastRow = 0;
    area.GetUsedExtent(lastColumn, lastRow, nullptr);
    VCellRange range;
    int32_t ranges = 0;
    while (area.GetSelectionRange(range, ranges + 1)) ++ranges;
    if (whole) {
      SheetArea again(nullptr, windowId);
      fuzzing::CheckRoundTrip(ReadInto(again, Written(area), false), kTarget,
                              "a document read and written again does not read");
    }
    area.ResetToEmpty();
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
