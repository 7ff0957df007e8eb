#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/GdiObjectsPrivate.h"
#include "platform/win32/Metafiles.h"

// The object behind a metafile handle, for the stand-in's own files.
namespace w32::gdi {

struct MetafileObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::EnhMetaFile;
  MetafileObj() : GdiObject(kKind) {}
  /// The whole metafile in the EMF layout, little-endian.
  std::vector<uint8_t> bytes;
};

/// True when the bytes are a whole metafile: a header record of at least
/// the fixed header's size with the signature, records of sizes that are
/// multiples of 4 (at least 8) tiling exactly the header's nBytes, the last
/// one EMR_EOF.
bool IsWholeMetafile(const uint8_t* bytes, size_t size);
/// A handle for a metafile of the bytes, which must be whole; null when the
/// table is full.
HENHMETAFILE AddMetafile(std::vector<uint8_t> bytes);

}  // namespace w32::gdi
