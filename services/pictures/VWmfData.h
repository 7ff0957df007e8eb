#pragma once

#include <cstdint>

#include "platform/win32/Metafiles.h"
#include "services/pictures/VPictureData.h"

/// A Windows metafile (format 3), only ever made from a PICT picture
/// through the host. It has no stream form of its own: it writes the size 0
/// and drops what it reads, and no holder reads format 3 back. It is never
/// copied: Clone answers null.
class VWmfData : public VPictureData {
 public:
  /// The host's Windows metafile of a PICT picture that has data; no
  /// picture for anything else.
  explicit VWmfData(VPictureData& source);
  VWmfData(const VWmfData&) = delete;
  VWmfData& operator=(const VWmfData&) = delete;
  /// Deletes the metafile.
  ~VWmfData() override;

  /// Null: a Windows metafile is not copied.
  VValue* Clone() override { return nullptr; }

  int32_t Format() override { return kWmfFormat; }
  /// Always true.
  bool HasData() override { return true; }
  int32_t Width() override { return 0; }
  int32_t Height() override { return 0; }
  /// Leaves both outputs as they were.
  void GetSize(int32_t*, int32_t*) override {}
  /// 0, so that the stream body is empty.
  uint32_t NativeHandle() override { return 0; }
  uint32_t DetachHandle() override { return 0; }
  void SetHandle(uint32_t, bool) override {}
  void SetBytes(const void*, int32_t) override {}
  void SetFromValue(VPictureData&) override {}
  /// The metafile's bytes.
  void WriteHex(VStream& stream) override;

  w32::HMETAFILE GetMetafile() const { return metafile_; }

 private:
  w32::HMETAFILE metafile_;
};
