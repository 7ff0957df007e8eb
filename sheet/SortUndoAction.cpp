/*
 * Saves a range's cells in a memory handle and swaps them with the present cells on each replay.
 * The action owns the handle; 0 means there is no snapshot.
 */
#include "sheet/SortUndoAction.h"

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VStream.h"
#include "grid/VGridArea.h"
#include "sheet/SheetArea.h"

namespace {

void Dispose(VMemoryHandle handle) {
  if (handle != 0) gMemoryManager->DisposeHandle(handle);
}

}  // namespace

SortUndoAction::SortUndoAction(SheetArea& area, const VCellRange& range)
    : UndoAction(kKind), saved_(Snapshot(area, range)), range_(range) {}

SortUndoAction::~SortUndoAction() { Dispose(saved_); }

VMemoryHandle SortUndoAction::Snapshot(SheetArea& area, const VCellRange& range) {
  VMemoryHandle handle = 0;
  int32_t status = kStreamOK;
  {
    // The inner scope ends the stream before its handle is returned or disposed of.
    VHandleStream stream(&handle);
    status = area.WriteSortSnapshot(stream, range);
  }
  if (status == kStreamOK) return handle;
  Dispose(handle);
  return 0;
}

void SortUndoAction::Exchange(SheetArea& area) {
  if (saved_ == 0) return;
  // Taken before the paste overwrites these cells.
  const VMemoryHandle present = Snapshot(area, range_);
  // The paste is passed no range, so the range is selected first.
  area.Select(range_, VGridArea::kSelectReplace, VGridArea::kAutomatic, VGridArea::kAutomatic,
              true);
  int32_t status = kStreamOK;
  {
    VHandleStream stream(&saved_);
    status = area.PasteSortSnapshot(stream);
  }
  if (status != kStreamOK) {
    Dispose(present);
    return;
  }
  Dispose(saved_);
  saved_ = present;
}
