// A drag record as the document window hands it to its area when a drag
// enters: any bytes. A record shorter than its layout changes nothing; a
// whole one gives the area its type, description and values, and either
// the drag state of the other open area it names, which then takes the
// description, or the record's own source with the feedback rectangle
// reset.
//
// Input: u8 reference, then the record's bytes. The reference puts a token
// of this run into the record's source area field (when the record is long
// enough): 0 leaves the bytes, 1 the other Talo window, 2 the area's own
// window, 3 a window of identifier 2, 4 a window that is gone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/streams/ByteOrder.h"
#include "graphics/shapes/VRectShape.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetDragRecord.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

struct Windows {
  std::unique_ptr<DocumentWindow> target;
  std::unique_ptr<DocumentWindow> other;
  std::unique_ptr<DocumentWindow> lumo;
  uint32_t gone = 0;
};

/// Made once for the process while the package runs: two Talo windows and
/// one of identifier 2, each with its area, and the token of one deleted.
/// They go at exit, before the package and the environment.
Windows& TheWindows() {
  static Windows windows = [] {
    fuzzing::FormulaHost();
    Windows made;
    made.target = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId);
    made.target->InitWithoutArea();
    made.other = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId);
    made.other->InitWithoutArea();
    made.lumo = std::make_unique<DocumentWindow>(fuzzing::FormulaFuzzArea::kLumoWindowId);
    made.lumo->InitWithoutArea();
    DocumentWindow gone(SheetArea::kTaloWindowId);
    gone.InitWithoutArea();
    made.gone = gone.GetInstanceToken();
    return made;
  }();
  return windows;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_drag_record: %s\n", what);
  std::abort();
}

bool SameRect(const VRectShape& a, const VRectShape& b) { return a.Equals(b); }

/// The other area's drag, as it would have taken one itself.
void PrepareOther(SheetArea& other) {
  std::vector<uint8_t> record(SheetDragRecord::kSize, 0);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kType, 4);
  std::memcpy(record.data() + SheetDragRecord::kDescription, "other", 5);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kFirstValue, 101);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kSecondValue, 102);
  StoreNative<uint32_t>(record.data() + SheetDragRecord::kSourceWindow, 103);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kStartX, 104);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kStartY, 105);
  other.TakeDragSource(record.data(), record.size());
  other.ShowDropFeedback(SheetArea::kDropOnCell, SheetArea::kDropPhaseStart,
                         VRectShape(80, 20, 80, 20), 2, 2);
}

void Check(SheetArea& area, SheetArea& other, const std::vector<uint8_t>& bytes) {
  const SheetDragState before = area.GetDragState();
  const bool taken = area.TakeDragSource(bytes.data(), bytes.size());
  const SheetDragState& after = area.GetDragState();
  if (bytes.size() < static_cast<size_t>(SheetDragRecord::kSize)) {
    if (taken) Fail("a short record was taken");
    if (std::memcmp(&before.description, &after.description, sizeof before.description) != 0 ||
        before.dragType != after.dragType || before.values[0] != after.values[0] ||
        before.sourceArea != after.sourceArea || !SameRect(before.lastRect, after.lastRect)) {
      Fail("a short record changed the drag state");
    }
    return;
  }
  if (!taken) Fail("a whole record was refused");
  const SheetDragRecord record(bytes.data(), bytes.size());
  if (after.dragType != record.GetType()) Fail("the type was not taken");
  if (std::memcmp(after.description, record.GetDescription(), sizeof after.description) != 0)
    Fail("the description was not taken");
  const SheetDragState& theirs = other.GetDragState();
  const bool fromOther = record.GetSourceArea() == TheWindows().other->GetInstanceToken();
  if (fromOther) {
    if (after.values[0] != theirs.values[0] || after.sourceWindow != theirs.sourceWindow ||
        after.startX != theirs.startX || after.lastMode != theirs.lastMode ||
        !SameRect(after.lastRect, theirs.lastRect)) {
      Fail("the other area's drag did not come over");
    }
    if (std::memcmp(theirs.description, after.description, sizeof after.description) != 0)
      Fail("the other area did not get the description");
    return;
  }
  if (after.values[0] != record.GetFirstValue() || after.values[1] != record.GetSecondValue() ||
      after.sourceArea != record.GetSourceArea() ||
      after.sourceWindow != record.GetSourceWindow() || after.startX != record.GetStartX() ||
      after.startY != record.GetStartY() || !SameRect(after.lastRect, VRectShape())) {
    Fail("the record's own source was not taken");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  // A window without a host area keeps the port (and its pens) it draws
  // feedback into from its first drag: make them now, before any input
  // counts.
  for (const std::unique_ptr<DocumentWindow>* window :
       {&TheWindows().target, &TheWindows().other, &TheWindows().lumo}) {
    PrepareOther(*(*window)->GetArea());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_drag_record");
  fuzzing::InputCursor input(data, size);
  const uint8_t reference = input.TakeByte();
  std::vector<uint8_t> bytes = input.TakeRest();
  Windows& windows = TheWindows();
  if (bytes.size() >= static_cast<size_t>(SheetDragRecord::kSize)) {
    const uint32_t tokens[] = {0, windows.other->GetInstanceToken(),
                               windows.target->GetInstanceToken(),
                               windows.lumo->GetInstanceToken(), windows.gone};
    const uint32_t token = tokens[reference % (sizeof tokens / sizeof tokens[0])];
    if (token != 0) StoreNative<uint32_t>(bytes.data() + SheetDragRecord::kSourceArea, token);
  }
  SheetArea& other = *windows.other->GetArea();
  PrepareOther(other);
  Check(*windows.target->GetArea(), other, bytes);
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
