#pragma once

#include <cstdint>

// The colour icon ('cicn') is one of the layer's own standard types: the
// layer converts it between the file's big-endian order and the machine's
// order itself, as it does the count of a string list, before the file's
// swap procedure sees it. After loading, every field of the pixel map, the
// two bit maps, the icon data reference and the colour table (header and
// entries) is in the machine's order; the mask, black-and-white and pixel
// bytes are left as they are. The 4-byte address fields are only turned
// round, never interpreted.
//
// Layout: pixel map record @0 (50 bytes), mask bit map @50 (14), black-and-
// white bit map @64 (14), icon data reference @78 (4), mask bits @82 (mask
// row bytes x height), black-and-white bits (likewise), colour table (8
// bytes of header, then 8 per entry, entries = size field + 1), pixel data.
//
// The conversion stops at the end of the data: a field that does not fit
// whole, or that lies after a count that is negative or points past the end,
// is left alone. Counts are read in the machine's order (after converting on
// load, before converting on store), so the two directions undo each other
// on any data, whole or not. Whether an icon is whole is the reader's
// question.
namespace tbport {

/// 'cicn'.
constexpr uint32_t kColorIconType = 0x6369636E;

/// Stored (big-endian) to the machine's order, in place.
void ColorIconToNative(uint8_t* data, int32_t size);
/// The machine's order to stored (big-endian), in place.
void ColorIconToStored(uint8_t* data, int32_t size);

}  // namespace tbport
