/*
 * Reads colours out of the table of the DIB section selected into a device context, answering 0
 * where there is no such table.
 */
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  gdi::GdiCall call("GetDIBColorTable", {gdi::LogValue(dc), start, count});
  gdi::DcObj* context = gdi::Resolve<gdi::DcObj>(call, dc.value);
  if (!context || colors == nullptr) return call.Answer(UINT{0});
  const auto* bitmap = gdi::Find<gdi::BitmapObj>(context->state.bitmap.value);
  if (!bitmap || !bitmap->dibSection || bitmap->surface.bitsPerPixel > 8)
    return call.Answer(UINT{0});
  const std::vector<COLORREF>& table = bitmap->surface.colors;
  UINT copied = 0;
  // Stops at whichever ends first: in a table of 16, start 10 and count 16 copy 6 entries, into
  // colors[0] to colors[5].
  for (UINT i = start; i < table.size() && copied < count; ++i, ++copied) {
    RGBQUAD& entry = colors[copied];
    entry.rgbRed = GetRValue(table[i]);
    entry.rgbGreen = GetGValue(table[i]);
    entry.rgbBlue = GetBValue(table[i]);
    entry.rgbReserved = 0;
  }
  return call.Answer(copied);
}

}  // namespace w32
