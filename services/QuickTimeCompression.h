#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Windows.h"
#include "services/QuickTimePictures.h"
#include "services/QuickTimeProgress.h"

class VFileItem;
class VPictureData;

// Compressing pictures and picture files with QuickTime's codecs, asking
// the user for compression settings, turning a picture file into a JPEG
// file, and drawing QuickTime pictures and compressed image data. Without
// QuickTime each answers a failure status or nothing, and files stay as
// they were.

/// Codec qualities.
enum VCodecQuality : int32_t {
  kCodecMinQuality = 0,
  kCodecLowQuality = 256,
  kCodecNormalQuality = 512,
  kCodecHighQuality = 768,
  kCodecMaxQuality = 1023,
  kCodecLosslessQuality = 1024,
};

/// The settings the compressions take, and that QuickTime's compression
/// dialog reads and writes as its spatial settings.
struct VCompressionSettings {
  /// The compressor kind, e.g. 'jpeg'.
  uint32_t codecType = 0;
  /// A compressor component; 0 for any.
  uint32_t compressor = 0;
  int16_t depth = 0;
  int32_t quality = 0;

  /// QuickTime's layout: 14 bytes, every field little-endian.
  static constexpr int32_t kSize = 14;
  void ToBytes(uint8_t* bytes) const;
  static VCompressionSettings FromBytes(const uint8_t* bytes);
  friend bool operator==(const VCompressionSettings&, const VCompressionSettings&) = default;
};

/// A progress routine QuickTime calls during a long operation: message 0
/// opens, 1 updates, 2 closes; the fraction done out of 65536; the text
/// number the caller gave. Not 0 stops the operation.
using VCompressionProgress = QuickTimeProgressProc;

/// The standard level at or below the quality.
int32_t RoundCodecQuality(int32_t quality);
/// True when the user confirmed QuickTime's image-compression dialog, which
/// starts from the settings and, on true, leaves the user's choice there.
bool RequestCompressionSettings(VCompressionSettings& settings);
/// Compresses the source's QuickTime picture into the destination's with
/// the settings' codec type and quality; QuickTime's status.
int32_t CompressPictureValues(VPictureData& source, VPictureData& destination,
                              const VCompressionSettings& settings);
/// Compresses the picture file at the source path into the destination
/// path, or in place when there is none; QuickTime's status.
int32_t CompressPictureFile(const char* source, const char* destination, int16_t depth,
                            int32_t quality, VCompressionProgress progress, int32_t textNumber,
                            uint32_t codecType, uint32_t compressor);
/// The same with QuickTime's short form: quality and codec type only.
int32_t CompressPictureFileSimple(const char* source, const char* destination, int32_t quality,
                                  uint32_t codecType);
/// Compresses the source picture file into the destination (in place when
/// it is the source item). With extractJpeg the JPEG images inside the
/// result are moved to the front of the file, the rest cut off and the
/// file renamed to the extension "jpg". The compression's status, or -43
/// when the extraction failed.
int32_t ConvertPictureFile(VFileItem& source, VFileItem& destination,
                           const VCompressionSettings& settings, bool showProgress,
                           bool extractJpeg);
/// ConvertPictureFile without extraction.
int32_t RecompressPictureFile(VFileItem& source, VFileItem& destination,
                              const VCompressionSettings& settings, bool showProgress);
/// ConvertPictureFile to a JPEG file of the quality.
int32_t ConvertPictureFileToJpeg(VFileItem& source, VFileItem& destination, int32_t quality,
                                 bool showProgress);
/// True when QuickTime's picture-file operation over the 'PICT' file and
/// the picture's native handle answered 0; false for other files.
bool ProcessPictureFile(VFileItem& item, VPictureData& picture, bool showProgress);

/// Draws the QuickTime picture into the rectangle on the porting layer's
/// current port with the port's picture recording set aside meanwhile:
/// the graphics world becomes the QuickTime port of the port's window (none
/// for a port of no window), the picture is drawn, and the graphics world
/// is let go. The drawing's status; -2095 without QuickTime.
int32_t DrawQuickTimePictureUnrecorded(QuickTimeHandle picture, const ToolboxRect& rect);

/// QuickTime's port for the window, made when it has none; 0 without one.
uint32_t AttachQuickTimePort(w32::HWND window);
/// Ends QuickTime's association with the window, when it has one.
void DetachQuickTimePort(w32::HWND window);
/// Draws the QuickTime picture into the rectangle, clipped like the device
/// context; QuickTime's result, 0 when the window has no QuickTime port.
int32_t DrawQuickTimePicture(w32::HWND window, w32::HDC dc, QuickTimeHandle picture,
                             const w32::RECT& rect);
/// Draws the QuickTime picture into the rectangle through a bitmap
/// QuickTime renders it to.
void DrawPictureThroughDib(w32::HDC dc, QuickTimeHandle picture, const w32::RECT& rect);

/// Reads up to count bytes into the buffer; answers how many it gave.
using VCompressedImageReader = int32_t (*)(void* context, void* buffer, int32_t count);
/// The fields of a version 2 picture's header, in host order.
struct VPictHeaderRecord {
  int16_t version = -2;
  int16_t reserved = 0;
  int32_t horizontalResolution = 0x00480000;
  int32_t verticalResolution = 0x00480000;
  int32_t reservedLong = 0;
};
/// Reads a compressed image (a 32-bit big-endian length L, then L bytes)
/// through the reader, wraps it in a picture with the opcode and draws it
/// into the destination. Nothing is drawn for a length the picture cannot
/// take, when memory is short or the reader runs dry; the reader is then
/// left at most L bytes further.
void DrawCompressedImage(void* context, w32::HDC dc, VCompressedImageReader reader,
                         const ToolboxRect& source, const VPictHeaderRecord& header,
                         const w32::RECT& destination, uint16_t opcode);
