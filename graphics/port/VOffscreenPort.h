#pragma once

#include "graphics/port/VGraphicsPort.h"

/// A window port that double-buffers a pane: from BeginDraw to the final end
/// of drawing everything lands in a memory bitmap the size of the pane, which
/// then reaches the window in one copy, whole or through a rectangle or a
/// region.
///
/// While buffering, drawing goes to the buffer's memory DC and these lie on
/// the port's stacks: on the object stack the palette and bitmap displaced
/// from the memory DC, the pane, its width and height and its window x and y
/// (y on top); on the clip stack the window's clip from before; on the
/// origin stack the move (-x, -y). Whatever the caller pushes while
/// buffering must be popped before the final end of drawing.
class VOffscreenPort : public VGraphicsPort {
 public:
  explicit VOffscreenPort(w32::HDC dc);
  /// Drops an active buffer without copying it.
  ~VOffscreenPort() override;

  /// Starts buffering the pane; nothing happens while a buffer is active.
  /// When the memory DC or the bitmap cannot be made, drawing goes on
  /// straight into the window.
  void BeginDraw(VPortPane* pane) override;
  /// Copies the buffer through the region (in the pane's window placement);
  /// with keep the buffer stays. After the final copy the window's clip is
  /// the former clip within the region.
  void EndDrawRegion(VRegionShape* region, bool keep) override;
  /// Copies the rectangle of the buffer; with keep the buffer stays.
  void EndDrawRect(const VRectShape& rect, bool keep) override;
  /// Copies the whole buffer; with keep the buffer stays.
  void EndDrawAll(bool keep) override;
  /// Drops an active buffer, then resets the port.
  void Reset() override;
  /// Releases an active buffer without copying it.
  void DropBuffer() override;

 private:
  /// What BeginDraw leaves on the object stack.
  struct Buffer {
    VPortPane* pane = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
  };

  void EndDraw(VRegionShape* region, const VRectShape* rect, bool keep);
  Buffer PopBuffer();
  bool PushBuffer(const Buffer& buffer);
  /// Puts the stock brush, pen and font into the memory DC, deleting the
  /// port's own, and marks them to be made again.
  void SelectStockObjects();
  /// Gives the memory DC its bitmap and palette back and deletes it with the
  /// buffer.
  void DeleteBuffer(w32::HDC memory, w32::HGDIOBJ bitmap, w32::HGDIOBJ palette);
  /// The window's clip after a copy: the saved one, within the moved region
  /// when there is one.
  void SelectWindowClip(w32::HRGN saved, VRegionShape* region, int32_t dx, int32_t dy);
  void MarkObjectsDirty();
};
