#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"

// Enhanced metafiles of the GDI stand-in. A metafile is kept as its bytes in
// the public EMF layout: records of a 32-bit type and a 32-bit size (a
// multiple of 4, at least 8), the header record first, the end-of-file
// record last. Its handle is a number of the GDI object table, counted by
// hooks::LiveObjectCount like every GDI object.
namespace w32 {

using HENHMETAFILE = GdiHandle<GdiKind::EnhMetaFile>;

/// GetObjectType of a metafile.
constexpr uint32_t OBJ_ENHMETAFILE = 13;

// Record types.
constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EMR_EOF = 14;

/// " EMF" as the header's signature word.
constexpr uint32_t ENHMETA_SIGNATURE = 0x464D4520;

/// The header record as GetEnhMetaFileHeader hands it out: an in-memory
/// structure; the stored record is read field by field at its offsets.
struct ENHMETAHEADER {
  DWORD iType = EMR_HEADER;
  DWORD nSize = 0;
  /// Inclusive bounds of what was drawn, in device pixels.
  RECT rclBounds;
  /// The picture's frame in hundredths of a millimetre.
  RECT rclFrame;
  DWORD dSignature = ENHMETA_SIGNATURE;
  DWORD nVersion = 0;
  /// The whole metafile's size.
  DWORD nBytes = 0;
  DWORD nRecords = 0;
  uint16_t nHandles = 0;
  uint16_t sReserved = 0;
  /// UTF-16 units of the description, and its offset in the header record.
  DWORD nDescription = 0;
  DWORD offDescription = 0;
  DWORD nPalEntries = 0;
  /// The reference device in pixels and in millimetres.
  SIZE szlDevice;
  SIZE szlMillimeters;
};

/// The stored size of the header record's fixed part: a header record is
/// never shorter.
constexpr DWORD kEnhMetaHeaderSize = 88;

/// A metafile holding a copy of the bytes; null unless
/// they are a whole metafile: a header record with the signature, records
/// that tile exactly its nBytes, ending with EMR_EOF.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const uint8_t* bytes);
/// Copies the metafile's bytes, at most `size` of them, and answers how
/// many; without `out`, the metafile's size. 0 for an unknown handle.
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, uint8_t* out);
/// The header record's fields; answers sizeof(ENHMETAHEADER), also
/// without `out`. 0 for an unknown handle or a `size` too small for them.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* out);
/// A new metafile with the same bytes. Only memory copies are made here: a
/// file name gives null.
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, const char* fileName);
/// FALSE for an unknown handle.
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);

// --- Recording and playback ---
// A metafile device context records the drawing calls made on it (lines,
// shapes, regions, text, blits, the objects selected, colours, modes,
// clipping and origins) as records of the public layout, in its logical
// coordinates. It has no bitmap: nothing is drawn, and its visible area is
// the whole coordinate space until it is clipped. Playback re-issues the
// calls on the target through the map from the frame (in the reference
// device's pixels, to the nearest pixel) onto the target rectangle.
//
// The stand-in's own rules:
// - A clip is recorded as the whole clip region that results (an
//   EMR_EXTSELECTCLIPRGN with RGN_COPY), whichever call made it.
// - FillRect, InvertRect and PatBlt become EMR_BITBLT without a source.
// - A blit's source goes into its record as a 32-bit DIB of its colours; a
//   monochrome device bitmap as 1-bit black and white, played back as a
//   monochrome bitmap so that the target's text and background colours
//   apply. Source pixels outside the source's bitmap are recorded white (the
//   key colour for TransparentBlt).
// - DrawTextExA, which has no record of its own, goes into a comment record
//   of the stand-in's ("DrTx") and is laid out again on the target.
// - BitBlt, StretchBlt and PatBlt are recorded whatever they answer on the
//   recording context (it has no bitmap to copy into).

/// A device context recording a new metafile in memory. `reference` gives
/// the device (null: the screen); `frame` is the picture's frame in
/// hundredths of a millimetre (null: the bounds of what is drawn);
/// `description` is the application's name, a NUL, the picture's name and
/// two NULs (or null). A file name is not supported: null.
HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame,
                       const char* description);
/// Ends the recording and deletes the device context; the metafile, or null
/// for a device context that does not record.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
/// Draws the metafile into `rect` (logical coordinates of `dc`). The target
/// starts from a new device context's pens, brush, font, colours and modes,
/// clipped by its own clip region, and gets all of its state back after.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);

// --- Windows metafiles ---
// The old standard metafile: an 18-byte header of 16-bit words (type 1,
// header size 9 words, version 0x0300, total size in words (32-bit), no
// objects, largest record in words (32-bit), 0), then records of a 32-bit
// size in words and a 16-bit function, the last one 03 00 00 00 00 00.
// Nothing here plays them: the stand-in only converts and keeps their bytes.

using HMETAFILE = GdiHandle<GdiKind::MetaFile>;

/// The size of a standard metafile's header.
constexpr UINT kMetaHeaderSize = 18;
// Record functions.
constexpr uint16_t META_SETWINDOWORG = 0x020B;
constexpr uint16_t META_SETWINDOWEXT = 0x020C;

/// How SetWinMetaFileBits is to size the enhanced metafile it makes.
struct METAFILEPICT {
  int32_t mm = 0;
  /// The picture's size in hundredths of a millimetre for MM_ANISOTROPIC.
  int32_t xExt = 0;
  int32_t yExt = 0;
  HMETAFILE hMF;
};

/// The enhanced metafile as a minimal standard metafile: its header, the
/// window origin and the window extent of the frame (in the frame's
/// hundredths of a millimetre, truncated to 16 bits) and the end record. At
/// most `size` bytes are copied; without `out` the size is answered. 0 for
/// an unknown handle. The mapping mode and reference context are not used.
UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, uint8_t* out, int32_t mapMode,
                        HDC reference);
/// A new enhanced metafile with no drawing whose frame is (0, 0, xExt,
/// yExt) of the METAFILEPICT; null unless the bytes begin with a standard
/// metafile's header and a METAFILEPICT with positive extents is given.
HENHMETAFILE SetWinMetaFileBits(UINT size, const uint8_t* bytes, HDC reference,
                                const METAFILEPICT* picture);
/// A metafile holding a copy of the bytes; null unless they hold a whole
/// standard metafile (its header and as many words as it declares).
HMETAFILE SetMetaFileBitsEx(UINT size, const uint8_t* bytes);
/// Copies the metafile's bytes, at most `size` of them, and answers how
/// many; without `out`, the metafile's size. 0 for an unknown handle.
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* out);
/// FALSE for an unknown handle.
BOOL DeleteMetaFile(HMETAFILE metafile);

}  // namespace w32
