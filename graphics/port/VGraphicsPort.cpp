/*
 * Lets a port take over a Windows device context, turn its own coordinates into device ones, and
 * clip and test visibility there. AttachDC saves the context's text alignment, brush, pen, font
 * and colours, and DetachDC puts them back, so each context is used between the two. Origin, zoom
 * and port scale are the shared state behind ToDevice and PlaceInPane, which supply device
 * rectangles to the clipping and visibility calls. Pushes and pops must pair in reverse order,
 * since pairs of values lie on the stacks with y above x. GDI results go through Check, which lets
 * the work continue after a failure.
 */
#include "graphics/port/VGraphicsPort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/VCharWidthCache.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/port/VPortPane.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace {

using port_private::SlotToInt;
using port_private::ToSlot;
using port_private::Truncate;
using port_private::Wrap;

// The two constants make the rectangle GetClipRegion reports for a context without a clip: from
// -32768 to -32768 + 65535 = 32767 on both axes.
constexpr int32_t kNoClipEdge = -32768;
constexpr int32_t kNoClipSize = 65535;
constexpr int16_t kNoPalette = -1;
// This is also the size of the local array in CheckPalette, so the limit there guards the array.
constexpr uint32_t kMaxCopiedPaletteEntries = 256;
constexpr uint32_t kPaletteEntryBytes = 4;
constexpr uint16_t kHandleGranularity = 0;

// The clip stack holds pointers, so a region's handle value travels as one. SlotToRegion takes it
// back to 32 bits.
void* RegionToSlot(w32::HRGN region) { return ToSlot(region.value); }
w32::HRGN SlotToRegion(void* slot) {
  return w32::HRGN(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)));
}

// Both halves 0x12345678: a pattern no standard pattern has, so the first
// pattern set always differs from it.
void FillNoPattern(uint8_t (&pattern)[VGraphicsPort::kPatternBytes]) {
  constexpr uint32_t kHalf = 0x12345678;
  std::memcpy(pattern, &kHalf, sizeof kHalf);
  std::memcpy(pattern + sizeof kHalf, &kHalf, sizeof kHalf);
}

// Asking a region shape for its handle without detaching changes nothing.
w32::HRGN HandleOf(const VRegionShape& region) {
  return const_cast<VRegionShape&>(region).GetHandle(false);
}

}  // namespace

// The patterns are filled here as well as in ResetDrawingDefaults, because AttachDC returns before
// that call when it gets a null context.
VGraphicsPort::VGraphicsPort(w32::HDC dc) {
  FillNoPattern(linePattern_);
  FillNoPattern(paintPattern_);
  SetLookIndex(-1);
  AttachDC(dc);
}

// DetachDC comes before the brushes are deleted, so the context has its own objects selected again
// by the time the port's are destroyed.
VGraphicsPort::~VGraphicsPort() {
  delete fontInfo_;
  fontInfo_ = nullptr;
  DetachDC();
  DeleteSavedClips();
  if (frameBrush_) Check(w32::DeleteObject(frameBrush_) != 0);
  if (backBrush_) Check(w32::DeleteObject(backBrush_) != 0);
}

// The drawing brackets do nothing on this port. IsScaled answers false whatever SetPortScale has
// set; the factor in use is kept in scaled_ and zoomed_.
void VGraphicsPort::BeginDraw(VPortPane*) {}
void VGraphicsPort::EndDrawRegion(VRegionShape*, bool) {}
void VGraphicsPort::EndDrawRect(const VRectShape&, bool) {}
void VGraphicsPort::EndDrawAll(bool) {}
void VGraphicsPort::DropBuffer() {}
bool VGraphicsPort::IsRecording() const { return false; }
bool VGraphicsPort::IsScaled() const { return false; }
int32_t VGraphicsPort::PixelWidth() const { return 0; }
int32_t VGraphicsPort::PixelHeight() const { return 0; }

// Empties every stack and returns to a factor of 1 and origin 0, but keeps the attached context
// and its saved state. Saved clips go through DeleteSavedClips, since merely clearing their stack
// would leak the regions.
void VGraphicsPort::Reset() {
  objectStack_.Clear();
  flagStack_.Clear();
  originStack_.Clear();
  DeleteSavedClips();
  ReleaseOwnedDC();
  penStack_.Clear();
  scaleStack_.Clear();
  originX_ = 0;
  originY_ = 0;
  zoomed_ = 0;
  scaled_ = 0;
  zoomX_ = zoomY_ = 1.0;
  scaleX_ = scaleY_ = 1.0;
  refRatioX_ = refRatioY_ = 1.0;
  widthRemainder_ = 0.0F;
  textAngle_ = 0.0F;
  markFlag_ = 0;
  fontDirty_ = kFontAllDirty;
  linePenDirty_ = paintBrushDirty_ = backBrushDirty_ = 1;
}

// ---------------------------------------------------------------------------
// The device context

void VGraphicsPort::AttachDC(w32::HDC dc) {
  // The former context must get its objects back before the saved values are overwritten with
  // those of the new one.
  DetachDC();
  hdc_ = portDC_ = dc;
  if (!dc) return;
  ResetDrawingDefaults();
  CheckPalette(dc);
  const w32::UINT align = w32::SetTextAlign(dc, w32::TA_BASELINE | w32::TA_UPDATECP);
  // SetTextAlign returns the former setting, or GDI_ERROR on failure; an error value must not be
  // kept as something to restore.
  if (Check(align != w32::GDI_ERROR)) savedTextAlign_ = align;
  // Selecting a stock object returns the one the context had, which is how the original is
  // learned. It also gives the port a known start, with nothing of its own selected.
  savedBrush_ = w32::SelectObject(dc, w32::GetStockObject(w32::BLACK_BRUSH));
  Check(static_cast<bool>(savedBrush_));
  savedPen_ = w32::SelectObject(dc, w32::GetStockObject(w32::BLACK_PEN));
  Check(static_cast<bool>(savedPen_));
  savedFont_ = w32::SelectObject(dc, w32::GetStockObject(w32::SYSTEM_FONT));
  Check(static_cast<bool>(savedFont_));
  savedTextColor_ = w32::GetTextColor(dc);
  Check(savedTextColor_ != w32::CLR_INVALID);
  savedBackColor_ = w32::GetBkColor(dc);
  Check(savedBackColor_ != w32::CLR_INVALID);
  ResetState();
}

void VGraphicsPort::DetachDC() {
  // The saved state belongs to the context given to AttachDC, whatever
  // drawing is redirected to now.
  if (portDC_) RestoreContext(portDC_);
  ClearReferenceDevice();
  ReleaseOwnedDC();
  hdc_ = portDC_ = w32::HDC();
}

void VGraphicsPort::RestoreContext(w32::HDC dc) {
  // Batched drawing is finished first, while the port's objects are still selected.
  Flush();
  const w32::UINT align = w32::SetTextAlign(dc, savedTextAlign_);
  if (Check(align != w32::GDI_ERROR)) savedTextAlign_ = align;
  // What comes out is the port's own pen, brush or font (deleting a stock
  // object does nothing).
  for (w32::HGDIOBJ* saved : {&savedBrush_, &savedPen_, &savedFont_}) {
    // Null means there is nothing to restore, because the select in AttachDC failed or the object
    // went back earlier. Each one is cleared after use, so it cannot be selected twice.
    if (!*saved) continue;
    const w32::HGDIOBJ out = w32::SelectObject(dc, *saved);
    if (Check(static_cast<bool>(out))) Check(w32::DeleteObject(out) != 0);
    *saved = w32::HGDIOBJ();
  }
  const w32::COLORREF text = w32::SetTextColor(dc, savedTextColor_);
  if (Check(text != w32::CLR_INVALID)) savedTextColor_ = text;
  const w32::COLORREF back = w32::SetBkColor(dc, savedBackColor_);
  if (Check(back != w32::CLR_INVALID)) savedBackColor_ = back;
}

void VGraphicsPort::ReleaseOwnedDC() {
  if (!ownedDC_) return;
  // The former palette is selected back before the context is deleted, so the port's palette is no
  // longer in use by it.
  if (ownedDCPalette_) {
    Check(static_cast<bool>(w32::SelectPalette(ownedDC_, ownedDCPalette_, 0)));
    ownedDCPalette_ = w32::HPALETTE();
  }
  Check(w32::DeleteDC(ownedDC_) != 0);
  ownedDC_ = w32::HDC();
}

void VGraphicsPort::Flush() { Check(w32::GdiFlush() != 0); }

// Sets the drawing state for a newly attached context. The colours become kColorNotSet and all
// dirty flags go up, so nothing is taken over from the previous context. The stacks are left
// alone; Reset is what empties them.
void VGraphicsPort::ResetDrawingDefaults() {
  penX_ = penY_ = 0.0;
  textAngle_ = 0.0F;
  paintBrushDirty_ = linePenDirty_ = backBrushDirty_ = 1;
  fontDirty_ = kFontAllDirty;
  markFlag_ = 0;
  lineFlag_ = 0;
  originX_ = originY_ = 0;
  zoomed_ = 0;
  zoomX_ = zoomY_ = 1.0;
  FillNoPattern(linePattern_);
  FillNoPattern(paintPattern_);
  transferMode_ = 0;
  textMode_ = 0;
  backColor_ = paintColor_ = lineColor_ = textColor_ = kColorNotSet;
  bitsBackColor_ = 0xFFFFFF;
  bitsForeColor_ = 0;
  textStyle_ = 0;
  fontSize_ = -1.0;
  refRatioX_ = refRatioY_ = 1.0;
  lineByPlotting_ = 0;
  fontIsTrueType_ = 0;
  fontSizeInPixels_ = 0;
  scaled_ = 0;
  scaleX_ = scaleY_ = 1.0;
  preparedFor_ = 0;
  widthRemainder_ = 0.0F;
}

// Once per module run: the count stays once it is not 0.
void VGraphicsPort::CheckPalette(w32::HDC dc) {
  if (GetPaletteColorCount() != 0) return;
  // Windows reports -1 here for devices with more than 8 bits per pixel, which matches kNoPalette.
  const auto numColors = static_cast<int16_t>(w32::GetDeviceCaps(dc, w32::NUMCOLORS));
  SetPaletteColorCount(numColors);
  if (numColors == kNoPalette) return;
  const w32::HPALETTE palette(tbport::GetLayerObject(tbport::kLayerPalette));
  if (!palette) return;
  // With a null buffer the call only answers how many entries the palette has.
  const w32::UINT entries = w32::GetPaletteEntries(palette, 0, 0, nullptr);
  if (entries == 0) return;
  // The cap keeps the count positive: 40000 entries are stored as 32767, where a plain cast to 16
  // bits would give -25536 and InPaletteMode would answer false.
  SetPaletteColorCount(static_cast<int16_t>(std::min<w32::UINT>(entries, INT16_MAX)));
  // A larger palette keeps its count but gets no copied entries, so a positive count does not
  // promise a block.
  if (entries > kMaxCopiedPaletteEntries) return;
  w32::PALETTEENTRY copied[kMaxCopiedPaletteEntries];
  const w32::UINT got = w32::GetPaletteEntries(palette, 0, entries, copied);
  const VMemoryHandle block =
      gMemoryManager->NewHandleClear(entries * kPaletteEntryBytes, kHandleGranularity);
  auto* bytes = block ? static_cast<uint8_t*>(gMemoryManager->LockHandle(block)) : nullptr;
  // Without memory the count stays set and the entries stay 0; a block that cannot be locked is
  // given back.
  if (!bytes) {
    if (block) gMemoryManager->DisposeHandle(block);
    return;
  }
  // Entry 2, for example, fills bytes 8 to 11. If fewer entries arrive than were announced, the
  // rest stay zero, as the block was allocated cleared.
  for (w32::UINT i = 0; i < got; ++i) {
    bytes[i * kPaletteEntryBytes + 0] = copied[i].peRed;
    bytes[i * kPaletteEntryBytes + 1] = copied[i].peGreen;
    bytes[i * kPaletteEntryBytes + 2] = copied[i].peBlue;
    bytes[i * kPaletteEntryBytes + 3] = copied[i].peFlags;
  }
  gMemoryManager->UnlockHandle(block);
  // Ownership passes to the module here, so the port must not dispose of the block afterwards.
  SetPaletteEntries(block);
}

// Both 0 (not read yet) and -1 (no palette) count as not being in palette mode.
bool VGraphicsPort::InPaletteMode() { return GetPaletteColorCount() > 0; }

// ---------------------------------------------------------------------------
// Look

int32_t VGraphicsPort::SetLookIndex(int32_t index) {
  const int32_t previous = lookIndex_;
  // Values of -2 and below are ignored, while -1 passes on to the mapping below.
  if (index <= -2 || index == lookIndex_) return previous;
  // The port knows just two looks: indexes 0, 3 and 4 lead to 3, and all others, such as 1 or -1,
  // lead to 2. The value returned is therefore the former mapped index, not the one a caller once
  // passed.
  const bool cop = index == kAppearanceMac || index == kAppearanceCop || index == kAppearanceCopSecond;
  const int32_t mapped = cop ? kAppearanceCop : kAppearanceWindowsSecond;
  if (mapped == lookIndex_) return previous;
  lookIndex_ = static_cast<int16_t>(mapped);
  look_ = ::GetLook(mapped);
  return previous;
}

// ---------------------------------------------------------------------------
// Origin, zoom and scale

void VGraphicsPort::PushOrigin(int32_t dx, int32_t dy) {
  // The move is turned into device units before it is stored: with a zoom of 2, a dx of 5 adds 10
  // to the origin. PopOrigin takes off that same 10, even if the factor has changed since.
  if (scaled_) {
    dx = Truncate(dx * zoomX_ * scaleX_);
    dy = Truncate(dy * zoomY_ * scaleY_);
  } else if (zoomed_) {
    dx = Truncate(dx * zoomX_);
    dy = Truncate(dy * zoomY_);
  }
  // A move that cannot be remembered is not made, so PopOrigin cannot undo
  // more than was done.
  if (!originStack_.Push(ToSlot(dx))) return;
  if (!originStack_.Push(ToSlot(dy))) {
    originStack_.Pop();
    return;
  }
  originX_ = Wrap(int64_t{originX_} + dx);
  originY_ = Wrap(int64_t{originY_} + dy);
}

void VGraphicsPort::PopOrigin() {
  // The y move was pushed last and so comes off first.
  originY_ = Wrap(int64_t{originY_} - SlotToInt(originStack_.Pop()));
  originX_ = Wrap(int64_t{originX_} - SlotToInt(originStack_.Pop()));
}

void VGraphicsPort::PushZoom(double fx, double fy) {
  // Either both factors are remembered or neither is applied. They must not be 0, because PopZoom
  // undoes them by division.
  if (!scaleStack_.Push(fx)) return;
  if (!scaleStack_.Push(fy)) {
    scaleStack_.Pop();
    return;
  }
  zoomX_ *= fx;
  zoomY_ *= fy;
  // The origin is in device units and so grows with the zoom: an origin of 30 becomes 60 under a
  // factor of 2.
  originX_ = Truncate(originX_ * fx);
  originY_ = Truncate(originY_ * fy);
  zoomed_ = !(zoomX_ == 1.0 && zoomY_ == 1.0);
  linePenDirty_ = 1;  // its width follows the zoom
}

void VGraphicsPort::PopZoom() {
  // An empty stack would answer 0.0 and the zoom would become infinite.
  if (scaleStack_.IsEmpty()) return;
  zoomY_ /= scaleStack_.Pop();
  zoomX_ /= scaleStack_.Pop();
  zoomed_ = !(zoomX_ == 1.0 && zoomY_ == 1.0);
  linePenDirty_ = 1;
}

void VGraphicsPort::GetZoom(double* x, double* y) const {
  *x = zoomX_;
  *y = zoomY_;
}

// Undoes the device conversion: with an origin of 40, an offscreen offset of 20 and a factor of 2,
// the result is (40 + 20) / 2 = 30.
void VGraphicsPort::GetOriginInPortUnits(int32_t* x, int32_t* y) const {
  int32_t offX = 0;
  int32_t offY = 0;
  GetOffscreenOffset(&offX, &offY);
  *x = Truncate((static_cast<double>(originX_) + offX) / FactorX());
  *y = Truncate((static_cast<double>(originY_) + offY) / FactorY());
}

void VGraphicsPort::SetPortScale(double x, double y) {
  scaleX_ = x;
  scaleY_ = y;
  scaled_ = !(scaleX_ == 1.0 && scaleY_ == 1.0);
  // The pen's width follows the scale, and grey patterns become stock
  // brushes on a scaled port.
  linePenDirty_ = paintBrushDirty_ = 1;
}

void VGraphicsPort::PushMarkFlag(uint8_t value) {
  // If the old value cannot be stored, the flag keeps it.
  if (!flagStack_.Push(markFlag_)) return;
  markFlag_ = value;
}

void VGraphicsPort::PopMarkFlag() { markFlag_ = flagStack_.Pop(); }

int32_t VGraphicsPort::ToDeviceX(int32_t x) const {
  // Without a factor the sum is done in 64-bit integers, so extreme coordinates cannot overflow
  // before Wrap brings them back to 32 bits.
  if (!HasFactor()) return Wrap(int64_t{originX_} + x);
  return Truncate(originX_ + x * FactorX());
}

int32_t VGraphicsPort::ToDeviceY(int32_t y) const {
  if (!HasFactor()) return Wrap(int64_t{originY_} + y);
  return Truncate(originY_ + y * FactorY());
}

// The far edges are built from the finished left and top plus the size, not converted on their
// own. With origin 10, factor 2, left 3 and width 4, left is 16 and right is 16 + 8 = 24.
VGraphicsPort::DeviceRect VGraphicsPort::ToDevice(const VRectShape& rect) const {
  DeviceRect r;
  r.left = ToDeviceX(rect.GetLeft());
  r.top = ToDeviceY(rect.GetTop());
  if (!HasFactor()) {
    r.right = Wrap(int64_t{r.left} + rect.GetWidth());
    r.bottom = Wrap(int64_t{r.top} + rect.GetHeight());
    return r;
  }
  r.right = Truncate(r.left + rect.GetWidth() * FactorX());
  r.bottom = Truncate(r.top + rect.GetHeight() * FactorY());
  return r;
}

void VGraphicsPort::GetOffscreenOffset(int32_t* x, int32_t* y) const {
  *x = 0;
  *y = 0;
  if (!IsRedirected()) return;
  // Read the top two entries and put them back: the stack has no peek.
  auto& stack = const_cast<VPointerStack&>(objectStack_);
  if (stack.IsEmpty()) return;
  void* top = stack.Pop();
  // A lone entry is no pair: it goes back and the offset stays 0, 0.
  if (stack.IsEmpty()) {
    stack.Push(top);
    return;
  }
  void* below = stack.Pop();
  // The pair goes back in its old order, with x below and y on top; otherwise the next reader
  // would swap the axes.
  stack.Push(below);
  stack.Push(top);
  *x = SlotToInt(below);
  *y = SlotToInt(top);
}

// ---------------------------------------------------------------------------
// Clipping

void VGraphicsPort::SaveClip(bool hide) {
  // GetClipRgn copies into an existing region, so an empty one is made first. It answers 1 for a
  // clip, 0 for none and -1 for an error; the last two are both saved as none.
  const w32::HRGN saved = w32::CreateRectRgn(0, 0, 0, 0);
  Check(static_cast<bool>(saved));
  const int32_t got = w32::GetClipRgn(hdc_, saved);
  Check(got >= 0);
  const bool hadClip = got == 1;
  if (hide && hadClip) {
    w32::RECT box;
    Check(w32::GetRgnBox(saved, &box) != w32::ERROR);
    Check(w32::ExcludeClipRect(hdc_, box.left, box.top, box.right, box.bottom) != w32::ERROR);
  } else if (hide && saved) {
    // Without a clip region there is no box to exclude: an empty clip hides
    // everything, as hiding means.
    Check(w32::SelectClipRgn(hdc_, saved) != w32::ERROR);
  }
  // A context without a clip region is saved as none.
  const w32::HRGN pushed = hadClip ? saved : w32::HRGN();
  if (saved && !hadClip) Check(w32::DeleteObject(saved) != 0);
  // If the stack cannot take the region, nobody else holds it, so it is deleted here.
  if (!clipStack_.Push(RegionToSlot(pushed)) && pushed) Check(w32::DeleteObject(pushed) != 0);
}

void VGraphicsPort::RestoreClip() {
  // A null entry stands for a context that had no clip, and selecting null removes the present
  // one. GDI selects a copy, so the region can be deleted right after.
  const w32::HRGN region = SlotToRegion(clipStack_.Pop());
  Check(w32::SelectClipRgn(hdc_, region) != w32::ERROR);
  if (region) Check(w32::DeleteObject(region) != 0);
}

void VGraphicsPort::DeleteSavedClips() {
  while (!clipStack_.IsEmpty()) {
    const w32::HRGN region = SlotToRegion(clipStack_.Pop());
    if (region) Check(w32::DeleteObject(region) != 0);
  }
}

// Places a rectangle of a pane, or the whole pane when rect is null, in device coordinates. It
// starts from the pane's origin rather than the port's. With pane origin 100, left 30, scroll
// position 10 and offscreen offset 50, left becomes 100 + 20 - 50 = 70.
VGraphicsPort::DeviceRect VGraphicsPort::PlaceInPane(const VPortPane& pane,
                                                     const VRectShape* rect) const {
  int32_t ox = 0;
  int32_t oy = 0;
  pane.GetOrigin(&ox, &oy);
  int32_t offX = 0;
  int32_t offY = 0;
  GetOffscreenOffset(&offX, &offY);
  int64_t x = 0;
  int64_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (rect) {
    x = rect->GetLeft();
    y = rect->GetTop();
    width = rect->GetWidth();
    height = rect->GetHeight();
    // Scrolling applies to content only; the pane's own frame, the case without a rectangle, does
    // not move with it.
    if (pane.IsScrollingPane()) {
      int32_t h = 0;
      int32_t v = 0;
      pane.GetScrollPosition(&h, &v);
      x -= h;
      y -= v;
    }
  } else {
    pane.GetSize(&width, &height);
  }
  DeviceRect r;
  if (!HasFactor()) {
    r.left = Wrap(ox + x - offX);
    r.top = Wrap(oy + y - offY);
    r.right = Wrap(int64_t{r.left} + width);
    r.bottom = Wrap(int64_t{r.top} + height);
    return r;
  }
  // The offset is already in device units and is subtracted after the factor: the example above
  // gives 120 * 2 - 50 = 190 under a factor of 2.
  r.left = Truncate(static_cast<double>(ox + x) * FactorX() - offX);
  r.top = Truncate(static_cast<double>(oy + y) * FactorY() - offY);
  r.right = Truncate(r.left + width * FactorX());
  r.bottom = Truncate(r.top + height * FactorY());
  return r;
}

void VGraphicsPort::ApplyClipRect(const DeviceRect& r, bool intersect) {
  if (intersect) {
    Check(w32::IntersectClipRect(hdc_, r.left, r.top, r.right, r.bottom) != w32::ERROR);
    return;
  }
  const w32::HRGN region = w32::CreateRectRgn(r.left, r.top, r.right, r.bottom);
  // Going on with a null region would remove the clip altogether, so a failed creation leaves the
  // old clip in force.
  if (!Check(static_cast<bool>(region))) return;
  Check(w32::SelectClipRgn(hdc_, region) != w32::ERROR);
  Check(w32::DeleteObject(region) != 0);
}

// Intersecting can only narrow the present clip; otherwise the region replaces it. GDI works with
// a copy, so the handle remains the caller's.
void VGraphicsPort::ApplyClipRegion(w32::HRGN region, bool intersect) {
  const int32_t kind = intersect ? w32::ExtSelectClipRgn(hdc_, region, w32::RGN_AND)
                                 : w32::SelectClipRgn(hdc_, region);
  Check(kind != w32::ERROR);
}

void VGraphicsPort::ClipToPane(const VPortPane& pane, const VRectShape* rect, bool intersect) {
  ApplyClipRect(PlaceInPane(pane, rect), intersect);
}

void VGraphicsPort::ClipToPaneRegion(const VPortPane& pane, VRegionShape* region, bool intersect) {
  const VRectShape box(*region);
  const DeviceRect placed = PlaceInPane(pane, &box);
  if (HasFactor()) {
    // Moved, not resized: a region keeps its own size.
    VRegionShape copy(*region);
    copy.SetOrigin(placed.left, placed.top);
    ApplyClipRegion(copy.GetHandle(false), intersect);
    return;
  }
  // The caller's own region is moved for the call and moved back afterwards, which avoids a copy.
  // Its first position was kept in box before the move.
  region->SetOrigin(placed.left, placed.top);
  ApplyClipRegion(region->GetHandle(false), intersect);
  region->SetOrigin(box.GetLeft(), box.GetTop());
}

void VGraphicsPort::SetClipRect(const VRectShape& rect, bool intersect) {
  ApplyClipRect(ToDevice(rect), intersect);
}

// Only the position takes the factor; the region keeps its size. The work is done on a copy, as
// the caller's region is const.
void VGraphicsPort::SetClipRegionScaled(const VRegionShape& region, bool intersect) {
  VRegionShape copy(region);
  int32_t left = copy.GetLeft();
  int32_t top = copy.GetTop();
  if (HasFactor()) {
    left = Truncate(left * FactorX());
    top = Truncate(top * FactorY());
  }
  copy.SetOrigin(Wrap(int64_t{left} + originX_), Wrap(int64_t{top} + originY_));
  ApplyClipRegion(copy.GetHandle(false), intersect);
}

// The rectangle is taken as device coordinates, so origin, zoom and scale do not apply.
void VGraphicsPort::SetClipRectDevice(const VRectShape& rect, bool intersect) {
  ApplyClipRect({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()}, intersect);
}

void VGraphicsPort::SetClipRegion(const VRegionShape& region, bool intersect) {
  ApplyClipRegion(HandleOf(region), intersect);
}

// Always replaces the clip, and returns GDI's region kind so that the caller can tell an empty
// result or an error.
int32_t VGraphicsPort::SelectClipRegionDevice(const VRegionShape& region) {
  const int32_t kind = w32::SelectClipRgn(hdc_, HandleOf(region));
  Check(kind != w32::ERROR);
  return kind;
}

void VGraphicsPort::GetClipRegion(VRegionShape* region) const {
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  if (!Check(static_cast<bool>(clip))) return;
  const int32_t got = w32::GetClipRgn(hdc_, clip);
  Check(got >= 0);
  // No clip and a failed query both end in the widest rectangle, so the caller receives a region
  // to work with rather than an empty one.
  if (got != 1) {
    Check(w32::SetRectRgn(clip, kNoClipEdge, kNoClipEdge, kNoClipEdge + kNoClipSize,
                          kNoClipEdge + kNoClipSize) != 0);
  }
  region->SetHandle(clip, false);  // copies and refreshes the bounds
  Check(w32::DeleteObject(clip) != 0);
}

// ---------------------------------------------------------------------------
// Visibility

bool VGraphicsPort::DeviceRectVisible(const DeviceRect& r) const {
  const w32::RECT rect{r.left, r.top, r.right, r.bottom};
  return w32::RectVisible(hdc_, &rect) != 0;
}

bool VGraphicsPort::IsRectVisible(const VRectShape& rect) const {
  return DeviceRectVisible(ToDevice(rect));
}

bool VGraphicsPort::IsDeviceRectVisible(const VRectShape& rect) const {
  return DeviceRectVisible({rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()});
}

// Tests the pane's full area, since a null rectangle makes PlaceInPane use its size.
bool VGraphicsPort::IsPaneVisible(const VPortPane& pane) const {
  return DeviceRectVisible(PlaceInPane(pane, nullptr));
}

bool VGraphicsPort::RegionIntersectsClip(const VRegionShape& region) const {
  const w32::HRGN work = w32::CreateRectRgn(0, 0, 0, 0);
  if (!Check(static_cast<bool>(work))) return false;
  const int32_t got = w32::GetClipRgn(hdc_, work);
  Check(got >= 0);
  // With a clip, the overlap of the two is computed; without one the region is merely copied, so
  // that the result kind tells whether it is empty. The region must be in device coordinates, like
  // the clip.
  const int32_t kind = got == 1 ? w32::CombineRgn(work, work, HandleOf(region), w32::RGN_AND)
                                : w32::CombineRgn(work, HandleOf(region), w32::HRGN(), w32::RGN_COPY);
  Check(kind != w32::ERROR);
  Check(w32::DeleteObject(work) != 0);
  // An error counts as no overlap, so a caller that skips unseen areas would skip this one too.
  return kind != w32::ERROR && kind != w32::NULLREGION;
}

// ---------------------------------------------------------------------------
// Failures

void VGraphicsPort::ReportGdiFailure() const {
  [[maybe_unused]] const w32::DWORD error = w32::GetLastError();
}

// Hands the condition back unchanged, so a call can be checked and used as a test in one
// expression. A failure is neither thrown nor stored; callers that depend on success must look at
// the result.
bool VGraphicsPort::Check(bool ok) const {
  if (!ok) ReportGdiFailure();
  return ok;
}
