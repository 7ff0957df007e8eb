#pragma once

// What the native document's writer and its block writers share: the stream
// with its placeholders and back-patching, checked against the stream's
// status. The streams refuse to grow past the largest 32-bit position, so
// a document's long offsets always hold.

#include <cstdint>

#include "foundation/collections/VSparseArray.h"
#include "grid/VGridColumn.h"
#include "grid/VGridRow.h"

class SheetArea;
class VStream;

namespace native_document {

/// The stream a document goes into. Counts, sizes and end offsets go out
/// as placeholder longs and are filled in once known; the stream must
/// reposition. Once the stream fails nothing more is written or patched,
/// and its status stays as the failure left it.
class DocumentOut {
 public:
  explicit DocumentOut(VStream& stream) : stream_(stream) {}
  DocumentOut(const DocumentOut&) = delete;
  DocumentOut& operator=(const DocumentOut&) = delete;

  VStream& Stream() { return stream_; }
  /// The stream has not failed (a stream refuses to grow past the
  /// largest 32-bit position with 203).
  bool Good();
  /// The stream's position; -1 once it failed.
  int64_t Position();
  /// Writes a long 0 to be patched; answers its position (-1 on failure).
  int64_t Placeholder();
  /// Writes the value over the placeholder at the position and returns to
  /// where the stream stood.
  void Patch(int64_t at, int64_t value);
  /// The placeholder takes the number of bytes from itself to here.
  void PatchSizeFrom(int64_t at);
  /// The placeholder takes the position here: an absolute end offset.
  void PatchEndHere(int64_t at);

 private:
  VStream& stream_;
};

/// The line's own item of a row store's or a column store's element.
inline VGridItem* LineItemOf(VStreamable* found, bool rows) {
  return rows ? static_cast<VGridRow*>(found)->rowItem
              : static_cast<VGridColumn*>(found)->columnItem;
}

/// The tagged blocks, in the order "VSPI", "HSPI", "COLB", "ROWB", "PRFS".
void WriteBlocks(SheetArea& area, DocumentOut& out);

}  // namespace native_document
