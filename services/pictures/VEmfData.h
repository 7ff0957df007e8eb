#pragma once

#include <cstdint>

#include "platform/win32/Metafiles.h"
#include "services/pictures/VPictureData.h"

/// An enhanced-metafile picture (format 2). Its stream form carries the
/// metafile's bytes.
class VEmfData : public VPictureData {
 public:
  /// No picture.
  VEmfData() = default;
  /// Over an existing metafile; when owned, the holder deletes it.
  VEmfData(w32::HENHMETAFILE metafile, bool owned);
  /// A conversion of another picture value (SetFromValue); the graphics
  /// port draws PICT pictures through one.
  explicit VEmfData(VPictureData& source);
  /// SetBytes.
  VEmfData(const void* bytes, int32_t length);
  /// LoadFile: no picture.
  explicit VEmfData(VFileItem& item);
  /// Its own copy of the other's metafile, owned.
  VEmfData(const VEmfData& other);
  VEmfData& operator=(const VEmfData&) = delete;
  /// Releases the picture.
  ~VEmfData() override;

  /// A new holder with its own copy of the metafile, owned.
  VValue* Clone() override;
  /// Under "VVAL" the kind and format, then the size and the metafile's
  /// bytes; size 0 without a metafile. 100 when no buffer can be had.
  int32_t WriteTo(VStream& stream, int32_t tag) override;
  /// Releases the picture, then holds a metafile made from the bytes read,
  /// owned. A buffer that cannot be had skips the bytes and answers 100.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;

  int32_t Format() override { return kEmfFormat; }
  bool HasData() override { return static_cast<bool>(metafile_); }
  /// The frame's size in screen pixels, rounded up; 0 and 0 without a
  /// metafile or its header.
  void GetSize(int32_t* width, int32_t* height) override;
  uint32_t NativeHandle() override { return metafile_.value; }
  uint32_t DetachHandle() override;
  void SetHandle(uint32_t handle, bool owned) override;
  /// A metafile of the bytes, owned; none when they are not a metafile.
  void SetBytes(const void* bytes, int32_t length) override;
  /// A copy of another metafile, or the metafile of a PICT picture (the
  /// host's conversion, or the porting layer's without a host); empty for
  /// other formats and when the conversion fails.
  void SetFromValue(VPictureData& source) override;
  /// Releases: no picture file is read as a metafile.
  void LoadFile(VFileItem& item) override;
  /// The metafile's bytes.
  void WriteHex(VStream& stream) override;
  int32_t NativeDataSize() override;

  /// The metafile as the bytes of a Windows metafile, in hexadecimal text;
  /// nothing without a metafile.
  void WriteWmfHex(VStream& stream);
  /// Releases, then holds the metafile made of Windows-metafile bits sized
  /// by the extents (hundredths of a millimetre), owned.
  void SetFromWmfBits(const void* bits, int32_t size, int32_t xExtent, int32_t yExtent);

  w32::HENHMETAFILE GetMetafile() const { return metafile_; }
  bool IsOwned() const { return owned_; }

 private:
  void Release();

  w32::HENHMETAFILE metafile_;
  bool owned_ = false;
};
