#pragma once

class VPictureData;

/// Anything that records drawing and ends its recording as picture data:
/// the metafile port. The host bridge converts such recordings for the host
/// from a floor below the ports, knowing no more of them than this.
class VPictureRecorder {
 public:
  VPictureRecorder() = default;
  VPictureRecorder(const VPictureRecorder&) = delete;
  VPictureRecorder& operator=(const VPictureRecorder&) = delete;
  virtual ~VPictureRecorder() = default;

  /// Ends the recording as a new picture value owning what was recorded
  /// (the caller's); null when there is none.
  virtual VPictureData* CloseToPictureData() = 0;
};
