#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

// Regions of the GDI stand-in and the clipping of device contexts.
//
// Region data (GetRegionData, ExtCreateRegion) is GDI's exchanged layout,
// little-endian, read and written byte by byte:
//   0   4  dwSize: 32, the header's size
//   4   4  iType: 1 (rectangles)
//   8   4  nCount: the number of rectangles
//   12  4  nRgnSize: nCount x 16
//   16  16 rcBound: left, top, right, bottom
//   32     nCount rectangles of left, top, right, bottom, each an int32,
//          band by band from the top, each band's from the left.
namespace w32 {

// Region kinds answered by the region and clipping calls.
constexpr int32_t ERROR = 0;
constexpr int32_t NULLREGION = 1;
constexpr int32_t SIMPLEREGION = 2;
constexpr int32_t COMPLEXREGION = 3;

// CombineRgn and ExtSelectClipRgn modes.
constexpr int32_t RGN_AND = 1;
constexpr int32_t RGN_OR = 2;
constexpr int32_t RGN_XOR = 3;
constexpr int32_t RGN_DIFF = 4;
constexpr int32_t RGN_COPY = 5;

// CreatePolygonRgn fill modes.
constexpr int32_t ALTERNATE = 1;
constexpr int32_t WINDING = 2;

constexpr DWORD RDH_RECTANGLES = 1;
constexpr DWORD kRegionDataHeaderSize = 32;
constexpr DWORD kRegionDataRectSize = 16;

struct XFORM {
  float eM11 = 1;
  float eM12 = 0;
  float eM21 = 0;
  float eM22 = 1;
  float eDx = 0;
  float eDy = 0;
};

/// Edges put in order; empty when it has no area.
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
/// The ellipse inscribed in the rectangle: the pixels whose centres lie
/// inside it. Null (ERROR_INVALID_PARAMETER) when wider or taller than 32767.
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
/// The rectangle with each corner rounded by an ellipse of the corner size
/// (cut to the rectangle's size). Null when wider or taller than 32767.
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t cornerWidth, int32_t cornerHeight);
/// The closed polygon by ALTERNATE or WINDING: the pixels whose centres lie
/// inside it. Null (ERROR_INVALID_PARAMETER) for fewer than 3 points, another
/// mode, or a coordinate beyond 0x07FFFFFF.
/// Logged with the count, the mode and then each point's x and y.
HRGN CreatePolygonRgn(const POINT* points, int32_t count, int32_t mode);
BOOL SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom);
/// Sets `destination` to the two sources combined (RGN_COPY takes the first
/// alone, the second may be null); any of the three may be the same region.
int32_t CombineRgn(HRGN destination, HRGN source1, HRGN source2, int32_t mode);
int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy);
/// The bounding box, zeros for an empty region.
int32_t GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int32_t x, int32_t y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
/// Without a buffer: the bytes needed. With one: `bytes` when they suffice
/// and the data is written, 0 otherwise.
DWORD GetRegionData(HRGN region, DWORD bytes, void* data);
/// A region from region data. Refuses (null, ERROR_INVALID_PARAMETER) a
/// header that is not the 32-byte rectangle header, a count that does not
/// fit in `bytes`, a rectangle with reversed edges, and a transform other
/// than none or the identity. Rectangles may come in any order and overlap.
HRGN ExtCreateRegion(const XFORM* transform, DWORD bytes, const void* data);

/// Replaces the clip region with a copy of `region` (device coordinates);
/// null removes it.
int32_t SelectClipRgn(HDC dc, HRGN region);
/// Combines the clip region with `region` by `mode`. Without a clip region
/// RGN_AND takes `region` alone and the other modes start from the whole
/// surface. Null with RGN_COPY removes the clip region; null with other modes
/// is an error.
int32_t ExtSelectClipRgn(HDC dc, HRGN region, int32_t mode);
/// 1 and a copy of the clip region in `region`, 0 when there is none (the
/// region is left alone), -1 on error.
int32_t GetClipRgn(HDC dc, HRGN region);
/// In logical coordinates. Without a clip region, the rectangle alone.
int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
/// In logical coordinates. Without a clip region, the surface less the
/// rectangle.
int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
/// The bounding box of where drawing lands, in logical coordinates.
int32_t GetClipBox(HDC dc, RECT* box);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int32_t x, int32_t y);

}  // namespace w32
