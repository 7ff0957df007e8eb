/*
 * Redirects a window port's drawing into a memory bitmap and copies it to the window on request.
 * BeginDraw builds the memory DC, stacks what is needed to undo it and points hdc_ at it, while
 * portDC_ stays the window. EndDraw does the copy for the three public variants, and DropBuffer
 * unwinds without one. The buffer's description lives on the port's shared stacks, so pops must
 * mirror the pushes exactly.
 */
#include "graphics/port/VOffscreenPort.h"

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/port/VPortPane.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Palette.h"
#include "platform/win32/Regions.h"

namespace {

using port_private::ObjectToSlot;
using port_private::SlotToInt;
using port_private::SlotToObject;
using port_private::ToSlot;
using port_private::Wrap;

w32::HRGN SlotToRegion(void* slot) { return w32::HRGN(SlotToObject(slot)); }

void Report(const VGraphicsPort& port, bool ok) {
  if (!ok) port.ReportGdiFailure();
}

}  // namespace

VOffscreenPort::VOffscreenPort(w32::HDC dc) : VGraphicsPort(dc) {}

VOffscreenPort::~VOffscreenPort() { DropBuffer(); }

void VOffscreenPort::Reset() {
  DropBuffer();
  VGraphicsPort::Reset();
}

void VOffscreenPort::MarkObjectsDirty() {
  linePenDirty_ = paintBrushDirty_ = backBrushDirty_ = 1;
  fontDirty_ = kFontAllDirty;
  // The mix mode and colours were set up on the other DC.
  preparedFor_ = kPreparedNothing;
}

void VOffscreenPort::BeginDraw(VPortPane* pane) {
  if (!pane) return;
  int32_t x = 0;
  int32_t y = 0;
  pane->GetOrigin(&x, &y);
  widthRemainder_ = 0.0F;
  // A nested call resets the width remainder and otherwise leaves the active buffer as it is.
  if (IsRedirected()) return;
  Flush();
  const w32::HDC memory = w32::CreateCompatibleDC(portDC_);
  if (!memory) {
    ReportGdiFailure();
    return;
  }
  // Stays null outside palette mode but is pushed all the same, so the number of entries to pop
  // does not depend on the mode.
  w32::HPALETTE displacedPalette;
  if (InPaletteMode()) {
    const w32::HPALETTE palette(w32::GetCurrentObject(portDC_, w32::OBJ_PAL));
    displacedPalette = w32::SelectPalette(memory, palette, 0);
    Report(*this, static_cast<bool>(displacedPalette));
    Report(*this, w32::UnrealizeObject(palette) != 0);
    Report(*this, w32::RealizePalette(memory) != w32::GDI_ERROR);
  }
  Buffer buffer{pane, 0, 0, x, y};
  pane->GetSize(&buffer.width, &buffer.height);
  // Made from the window DC: a new memory DC holds a monochrome bitmap, and one compatible with it
  // would be monochrome too.
  const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(portDC_, buffer.width, buffer.height);
  if (!bitmap) {
    // Nothing of the buffer may stay behind: the palette goes back before
    // the DC goes.
    ReportGdiFailure();
    DeleteBuffer(memory, w32::HGDIOBJ(), displacedPalette);
    return;
  }
  Report(*this, w32::SetTextAlign(memory, w32::TA_BASELINE | w32::TA_UPDATECP) != w32::GDI_ERROR);
  const w32::HGDIOBJ displacedBitmap = w32::SelectObject(memory, bitmap);
  if (!displacedBitmap) {
    ReportGdiFailure();
    Report(*this, w32::DeleteObject(bitmap) != 0);
    DeleteBuffer(memory, w32::HGDIOBJ(), displacedPalette);
    return;
  }
  // From here each failed push takes off the earlier ones before the buffer is deleted, so the
  // object stack is left as it was found and hdc_ still means the window.
  if (!objectStack_.Push(ObjectToSlot(displacedPalette))) {
    DeleteBuffer(memory, displacedBitmap, displacedPalette);
    return;
  }
  if (!objectStack_.Push(ObjectToSlot(displacedBitmap))) {
    objectStack_.Pop();
    DeleteBuffer(memory, displacedBitmap, displacedPalette);
    return;
  }
  if (!PushBuffer(buffer)) {
    objectStack_.Pop();
    objectStack_.Pop();
    DeleteBuffer(memory, displacedBitmap, displacedPalette);
    return;
  }
  // The window's clip is saved before hdc_ changes. The origin move then brings the pane's corner
  // to the bitmap's corner: a pane at (30, 20) gets the move (-30, -20).
  SaveClip(true);
  hdc_ = memory;
  PushOrigin(-x, -y);
  MarkObjectsDirty();
  Report(*this, w32::IntersectClipRect(memory, 0, 0, buffer.width, buffer.height) != w32::ERROR);
}

// Pushes all five entries or none: when the third push fails, the two already made are popped
// again.
bool VOffscreenPort::PushBuffer(const Buffer& buffer) {
  void* const entries[] = {buffer.pane, ToSlot(buffer.width), ToSlot(buffer.height),
                           ToSlot(buffer.x), ToSlot(buffer.y)};
  int32_t pushed = 0;
  for (void* entry : entries) {
    if (!objectStack_.Push(entry)) break;
    ++pushed;
  }
  if (pushed == static_cast<int32_t>(std::size(entries))) return true;
  while (pushed-- > 0) objectStack_.Pop();
  return false;
}

VOffscreenPort::Buffer VOffscreenPort::PopBuffer() {
  Buffer buffer;
  buffer.y = SlotToInt(objectStack_.Pop());
  buffer.x = SlotToInt(objectStack_.Pop());
  buffer.height = SlotToInt(objectStack_.Pop());
  buffer.width = SlotToInt(objectStack_.Pop());
  buffer.pane = static_cast<VPortPane*>(objectStack_.Pop());
  return buffer;
}

void VOffscreenPort::SelectStockObjects() {
  for (const int32_t stock : {w32::WHITE_BRUSH, w32::BLACK_PEN, w32::DEFAULT_GUI_FONT}) {
    // Selecting the stock object releases the port's own from the DC, since GDI does not delete a
    // pen or brush that is still selected. Callers must run this while hdc_ is the memory DC.
    const w32::HGDIOBJ out = w32::SelectObject(hdc_, w32::GetStockObject(stock));
    Report(*this, static_cast<bool>(out));
    // The port's own object; a stock one is left alone by DeleteObject.
    if (out) Report(*this, w32::DeleteObject(out) != 0);
  }
  MarkObjectsDirty();
}

void VOffscreenPort::DeleteBuffer(w32::HDC memory, w32::HGDIOBJ bitmap, w32::HGDIOBJ palette) {
  if (palette) Report(*this, static_cast<bool>(w32::SelectPalette(memory, w32::HPALETTE(palette), 0)));
  if (bitmap) {
    // A bitmap cannot be deleted while selected, so the DC's former bitmap goes in and the buffer
    // comes out as the return value. A null handle skips its step, for a buffer that was never
    // selected or a palette already given back.
    const w32::HGDIOBJ buffer = w32::SelectObject(memory, bitmap);
    Report(*this, static_cast<bool>(buffer));
    if (buffer) Report(*this, w32::DeleteObject(buffer) != 0);
  }
  Report(*this, w32::DeleteDC(memory) != 0);
}

void VOffscreenPort::SelectWindowClip(w32::HRGN saved, VRegionShape* region, int32_t dx,
                                      int32_t dy) {
  if (!region) {
    Report(*this, w32::SelectClipRgn(portDC_, saved) != w32::ERROR);
    return;
  }
  // Works on a copy, so the caller's region is not moved. When there is no saved clip, the moved
  // region alone applies.
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  if (!clip) {
    ReportGdiFailure();
    return;
  }
  Report(*this, w32::CombineRgn(clip, region->GetHandle(false), w32::HRGN(), w32::RGN_COPY) !=
                    w32::ERROR);
  Report(*this, w32::OffsetRgn(clip, dx, dy) != w32::ERROR);
  if (saved) Report(*this, w32::CombineRgn(clip, clip, saved, w32::RGN_AND) != w32::ERROR);
  Report(*this, w32::SelectClipRgn(portDC_, clip) != w32::ERROR);
  Report(*this, w32::DeleteObject(clip) != 0);
}

void VOffscreenPort::EndDraw(VRegionShape* region, const VRectShape* rect, bool keep) {
  widthRemainder_ = 0.0F;
  if (!IsRedirected()) return;
  Flush();
  if (!keep) SelectStockObjects();
  const Buffer buffer = PopBuffer();
  int32_t sx = 0;
  int32_t sy = 0;
  if (buffer.pane && buffer.pane->IsScrollingPane()) buffer.pane->GetScrollPosition(&sx, &sy);
  w32::HGDIOBJ displacedBitmap;
  w32::HGDIOBJ displacedPalette;
  // With keep the description goes back at once, and the displaced bitmap and palette beneath it
  // are not touched.
  if (keep) {
    PushBuffer(buffer);
  } else {
    displacedBitmap = SlotToObject(objectStack_.Pop());
    displacedPalette = SlotToObject(objectStack_.Pop());
  }
  const w32::HDC memory = hdc_;
  hdc_ = portDC_;
  preparedFor_ = kPreparedNothing;
  const w32::HRGN saved = SlotToRegion(clipStack_.Pop());
  SelectWindowClip(saved, region, Wrap(int64_t{buffer.x} + originX_ - sx),
                   Wrap(int64_t{buffer.y} + originY_ - sy));
  if (!keep) {
    if (saved) Report(*this, w32::DeleteObject(saved) != 0);
  } else if (!clipStack_.Push(ToSlot(saved.value)) && saved) {
    Report(*this, w32::DeleteObject(saved) != 0);
  }
  const VRectShape* source = rect;
  const VRectShape regionBox = region ? VRectShape(*region) : VRectShape();
  if (!source && region) source = &regionBox;
  int32_t a = 0;
  int32_t b = 0;
  int32_t width = buffer.width;
  int32_t height = buffer.height;
  // Moves the rectangle, or else the region's box, into buffer coordinates. With originX_ at -30,
  // a left of 40 and a scroll of 5, a is 5; a buffer.x of 30 then makes the window column 35. With
  // neither, the whole buffer is copied from (0, 0).
  if (source) {
    a = Wrap(int64_t{originX_} + source->GetLeft() - sx);
    b = Wrap(int64_t{originY_} + source->GetTop() - sy);
    width = source->GetWidth();
    height = source->GetHeight();
  }
  Report(*this, w32::BitBlt(portDC_, Wrap(int64_t{a} + buffer.x), Wrap(int64_t{b} + buffer.y),
                            width, height, memory, a, b, w32::SRCCOPY) != 0);
  if (keep) {
    hdc_ = memory;
    preparedFor_ = kPreparedNothing;
    return;
  }
  DeleteBuffer(memory, displacedBitmap, displacedPalette);
  // The origin move is undone only now because the clip offset and the source position above are
  // computed with it.
  PopOrigin();
}

void VOffscreenPort::EndDrawRegion(VRegionShape* region, bool keep) {
  EndDraw(region, nullptr, keep);
}

void VOffscreenPort::EndDrawRect(const VRectShape& rect, bool keep) {
  EndDraw(nullptr, &rect, keep);
}

void VOffscreenPort::EndDrawAll(bool keep) { EndDraw(nullptr, nullptr, keep); }

void VOffscreenPort::DropBuffer() {
  widthRemainder_ = 0.0F;
  if (!IsRedirected()) return;
  PopBuffer();
  const w32::HGDIOBJ displacedBitmap = SlotToObject(objectStack_.Pop());
  const w32::HGDIOBJ displacedPalette = SlotToObject(objectStack_.Pop());
  const w32::HDC memory = hdc_;
  if (displacedPalette) {
    Report(*this,
           static_cast<bool>(w32::SelectPalette(memory, w32::HPALETTE(displacedPalette), 0)));
  }
  SelectStockObjects();
  DeleteBuffer(memory, displacedBitmap, w32::HGDIOBJ());
  PopOrigin();
  hdc_ = portDC_;
  // Runs once hdc_ is the window's again, since the saved clip belongs to that DC.
  RestoreClip();
}
