/*
 * Turns a format code into a new reader over the caller's stream. PICT and QuickTime codes share
 * one reader class; the other listed codes get a refusing reader, so their callers learn of the
 * refusal from Open and not from a null pointer.
 */
#include "services/pictures/VPictureReader.h"

#include "services/pictures/VPictReader.h"
#include "services/pictures/VPictureData.h"

VPictureReader* NewPictureReader(int32_t formatCode, VStream* stream, bool fileHeader) {
  switch (formatCode) {
    case kPictFormat:
    case kQuickTimeFormat:
      // QuickTime's picture data is a PICT too, big-endian throughout.
      return new VPictReader(stream, fileHeader);
    // The labels come from the reader types, so two types given the same code would fail to
    // compile here.
    case VEmfReader::kFormat:
      return new VEmfReader(stream, fileHeader);
    case VWmfReader::kFormat:
      return new VWmfReader(stream, fileHeader);
    case VDxfReader::kFormat:
      return new VDxfReader(stream, fileHeader);
    case VEpsfReader::kFormat:
      return new VEpsfReader(stream, fileHeader);
    case VBmpReader::kFormat:
      return new VBmpReader(stream, fileHeader);
    case VGifReader::kFormat:
      return new VGifReader(stream, fileHeader);
    case VPcxReader::kFormat:
      return new VPcxReader(stream, fileHeader);
    case VJpegReader::kFormat:
      return new VJpegReader(stream, fileHeader);
    case VTiffReader::kFormat:
      return new VTiffReader(stream, fileHeader);
    case VEmptyPictureReader::kFormat:
      return new VEmptyPictureReader(stream, fileHeader);
    // Callers must test for null before opening.
    default:
      return nullptr;
  }
}
