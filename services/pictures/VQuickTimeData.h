#pragma once

#include <cstdint>

#include "services/QuickTimePictures.h"
#include "services/pictures/VPictureData.h"

/// A PICT picture in a QuickTime memory handle (format 105), every field of
/// it big-endian, the head included. Without QuickTime it never holds one.
class VQuickTimeData : public VPictureData {
 public:
  /// No picture.
  VQuickTimeData() = default;
  /// Over an existing QuickTime handle; when owned, the holder disposes of it.
  VQuickTimeData(QuickTimeHandle handle, bool owned) : handle_(handle), owned_(owned) {}
  /// SetBytes.
  VQuickTimeData(const void* bytes, int32_t length) { SetBytes(bytes, length); }
  /// SetFromValue.
  explicit VQuickTimeData(VPictureData& source) { SetFromValue(source); }
  /// Its own duplicate of the other's handle, owned.
  VQuickTimeData(const VQuickTimeData& other);
  VQuickTimeData& operator=(const VQuickTimeData&) = delete;
  /// Releases the picture.
  ~VQuickTimeData() override;

  VValue* Clone() override { return new VQuickTimeData(*this); }
  /// Under "VVAL" the kind and format, then the size and the handle's bytes.
  int32_t WriteTo(VStream& stream, int32_t tag) override;
  /// -2: not supported. The body is passed over all the same, so that what
  /// follows it is read from its place.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;

  int32_t Format() override { return kQuickTimeFormat; }
  bool HasData() override { return handle_ != 0; }
  /// The frame's size from the big-endian head; 0 for a negative extent.
  void GetSize(int32_t* width, int32_t* height) override;
  uint32_t NativeHandle() override { return handle_; }
  uint32_t DetachHandle() override;
  void SetHandle(uint32_t handle, bool owned) override;
  void SetBytes(const void* bytes, int32_t length) override;
  /// A copy of a PICT or QuickTime picture, or of an enhanced metafile
  /// recorded as a PICT; owned.
  void SetFromValue(VPictureData& source) override;
  int32_t NativeDataSize() override;

  bool IsOwned() const { return owned_; }

  /// True when a LongComment of kind 100 carries the host's mark 'NV05'.
  bool IsMadeByHost();
  /// True when the picture holds QuickTime image data (0x8200 or 0x8201).
  bool HasQuickTimeData();

 private:
  template <typename ScanFn>
  bool Scan(ScanFn scan);
  void Release();

  QuickTimeHandle handle_ = 0;
  bool owned_ = false;
};
