#pragma once

#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "platform/win32/Metafiles.h"
#include "services/pictures/VPictureRecorder.h"

class VPictureData;
class VPictureShape;

/// A port recording an enhanced metafile of a frame given in device pixels.
/// Closing it yields the metafile, a picture value or a picture shape; a
/// port that is destroyed while still recording throws the recording away.
class VMetafilePort : public VGraphicsPort, public VPictureRecorder {
 public:
  /// Records the frame (left, top, width, height) in the pixels of the
  /// reference DC; null takes the DC of the porting layer's current port.
  VMetafilePort(w32::HDC referenceDC, int32_t left, int32_t top, int32_t width, int32_t height);
  /// A port on an existing DC; it records nothing.
  explicit VMetafilePort(w32::HDC dc);
  /// Deletes a recording that was not closed.
  ~VMetafilePort() override;

  /// Every metafile port counts as recording.
  bool IsRecording() const override { return true; }

  /// Ends the recording: the metafile, now the caller's, and the port is
  /// left without a DC. Null when the port records nothing (any more).
  w32::HENHMETAFILE Close();
  /// Close as a new metafile picture value owning the metafile; null when
  /// there is none.
  VPictureData* CloseToPictureData() override;
  /// CloseToPictureData in a new picture shape; null when there is none.
  VPictureShape* CloseToPictureShape();

 private:
  /// Selects the reference DC's palette into the metafile DC, when it has
  /// one.
  void TakePalette(w32::HDC reference, w32::HDC metafileDC);

  w32::HPALETTE metafilePalette_;
  uint8_t recording_ = 0;
};
