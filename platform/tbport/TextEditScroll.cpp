/*
 * Moves a record's text inside its fixed view rectangle. Scroll shifts the destination and
 * selection rectangles, moves the pixels and redraws the uncovered bands. PinScroll and SelView
 * work out a distance from the current layout and hand it to Scroll, the first limiting a
 * requested move and the second bringing the selection into view.
 */
#include <algorithm>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

void Offset(ToolboxRect& r, int16_t dh, int16_t dv) {
  r.left = static_cast<int16_t>(r.left + dh);
  r.right = static_cast<int16_t>(r.right + dh);
  r.top = static_cast<int16_t>(r.top + dv);
  r.bottom = static_cast<int16_t>(r.bottom + dv);
}

/// The bottom of the text, with the line after a trailing CR.
int32_t TextBottom(const TextEditNative& te) {
  int32_t bottom = te.fields.destRect.top + te.lineTops.back();
  if (te.endsWithReturn) bottom += te.tailHeight;
  return bottom;
}

}  // namespace

void Scroll(ToolboxTextEdit record, int16_t dh, int16_t dv) {
  TextEditNative* te = NativeOf(record);
  if (!te || (dh == 0 && dv == 0)) return;
  EnsureLaidOut(*te);
  ToolboxTextEditRecord& f = te->fields;
  Offset(f.destRect, dh, dv);
  Offset(f.selRect, dh, dv);
  const ToolboxRect view = f.viewRect;
  // The rectangles have moved by now, so a record whose port has no DC still scrolls; just the
  // drawing is skipped.
  if (!GetPortDC(f.port)) return;
  {
    const PortScope scope(f.port);
    ScrollRect(view, dh, dv, w32::HRGN());
  }
  // What the move uncovered: a band across the view for each direction.
  if (dv != 0) {
    ToolboxRect band = view;
    // A move down uncovers the top of the view, a move up the bottom. For a view from 0 to 100, dv
    // 30 redraws 0 to 30 and dv -30 redraws 70 to 100; larger moves are capped at the whole view.
    if (dv > 0)
      band.bottom = static_cast<int16_t>(std::min<int32_t>(view.bottom, view.top + dv));
    else
      band.top = static_cast<int16_t>(std::max<int32_t>(view.top, view.bottom + dv));
    RedrawArea(*te, band);
  }
  if (dh != 0) {
    ToolboxRect band = view;
    if (dh > 0)
      band.right = static_cast<int16_t>(std::min<int32_t>(view.right, view.left + dh));
    else
      band.left = static_cast<int16_t>(std::max<int32_t>(view.left, view.right + dh));
    RedrawArea(*te, band);
  }
}

void PinScroll(ToolboxTextEdit record, int16_t dh, int16_t dv) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  EnsureLaidOut(*te);
  const ToolboxTextEditRecord& f = te->fields;
  int32_t v = dv;
  // Down moves stop when the text's top reaches the view's top: with tops at -20 and 10, a request
  // of 50 becomes 30.
  if (v > 0) v = std::min(v, std::max(0, f.viewRect.top - f.destRect.top));
  // Up moves stop when the text's bottom meets the view's bottom. Text that already ends above it
  // gives a limit of 0, so it does not move.
  if (v < 0) v = std::max(v, std::min(0, f.viewRect.bottom - TextBottom(*te)));
  int32_t h = dh;
  if (h > 0) h = std::min(h, std::max(0, f.viewRect.left - f.destRect.left));
  if (h < 0) h = std::max(h, std::min(0, f.viewRect.right - f.destRect.right));
  Scroll(record, static_cast<int16_t>(h), static_cast<int16_t>(v));
}

void SetAutoView(ToolboxTextEdit record, bool on) {
  TextEditNative* te = NativeOf(record);
  if (te) te->autoView = on;
}

void SelView(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (!te || !te->autoView) return;
  EnsureLaidOut(*te);
  const ToolboxTextEditRecord& f = te->fields;
  const int32_t firstLine = LineOfOffset(*te, f.selStart);
  const int32_t lastLine = LineOfOffset(*te, f.selEnd);
  const int32_t top = LineTop(*te, firstLine);
  const int32_t bottom = LineTop(*te, lastLine) + LineHeightOf(*te, lastLine);
  int32_t dv = 0;
  // With a view from 0 to 100, lines from 120 to 140 give dv -40.
  if (bottom > f.viewRect.bottom) dv = f.viewRect.bottom - bottom;
  // A selection taller than the view shows its start.
  if (top + dv < f.viewRect.top) dv = f.viewRect.top - top;
  const int32_t x = CaretX(*te, f.selStart);
  int32_t dh = 0;
  if (x < f.viewRect.left) dh = f.viewRect.left - x;
  // The right edge lies outside the view, so the caret is brought to the last column inside it.
  if (x >= f.viewRect.right) dh = f.viewRect.right - 1 - x;
  Scroll(record, static_cast<int16_t>(dh), static_cast<int16_t>(dv));
}

}  // namespace tbport
