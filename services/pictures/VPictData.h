#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "services/pictures/VPictureData.h"

/// The size of a PICT picture's head: the 16-bit picture size, then the
/// frame's top, left, bottom and right.
constexpr int32_t kPictHeadSize = 10;

/// A PICT version 2 picture (format 1) in a memory handle of the global
/// memory manager. The handle holds the picture as the porting layer keeps
/// it: the 10-byte head in host order, the opcodes big-endian. Its stream
/// form carries the head big-endian.
///
/// Data shorter than the head is no picture: setting such bytes leaves the
/// holder empty, and an adopted handle that short answers the size 0.
class VPictData : public VPictureData {
 public:
  /// No picture.
  VPictData() = default;
  /// Over an existing handle (SetHandle); when owned, the holder disposes
  /// of it.
  VPictData(VMemoryHandle handle, bool owned);
  /// SetBytes.
  VPictData(const void* bytes, int32_t length);
  /// SetFromValue.
  explicit VPictData(VPictureData& source);
  /// LoadFile.
  explicit VPictData(VFileItem& item);
  /// Its own copy of the other's handle, owned; no conversion.
  VPictData(const VPictData& other);
  VPictData& operator=(const VPictData&) = delete;
  /// Releases the picture.
  ~VPictData() override;

  /// A new holder with its own copy of the handle, owned; no conversion.
  VValue* Clone() override;
  /// Under "VVAL" the kind and format, then the size and the data with its
  /// head big-endian; size 0 without a picture. Answers the stream's status.
  int32_t WriteTo(VStream& stream, int32_t tag) override;
  /// The generic body, then the head turned back to host order. Bytes that
  /// find no memory are skipped and the answer is 100.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;

  int32_t Format() override { return kPictFormat; }
  bool HasData() override { return handle_ != 0; }
  /// The frame's size, read from the host-order head.
  void GetSize(int32_t* width, int32_t* height) override;
  uint32_t NativeHandle() override { return handle_; }
  /// The handle; the holder then has no picture, nor its conversion.
  uint32_t DetachHandle() override;
  /// A handle shorter than the head leaves the holder empty (and is freed
  /// when owned).
  void SetHandle(uint32_t handle, bool owned) override;
  void SetBytes(const void* bytes, int32_t length) override;
  /// A copy of another PICT picture's handle, or an enhanced metafile
  /// recorded as a PICT, owned. Other formats leave the holder empty.
  void SetFromValue(VPictureData& source) override;
  /// QuickTime's import of the file; its status is recorded, and without a
  /// picture the error 600.
  void LoadFile(VFileItem& item) override;
  /// The picture with its head big-endian.
  void WriteHex(VStream& stream) override;
  /// Bytes from pairs of upper-case digits up to the terminator or any
  /// other character; the head is turned to host order. Fewer bytes than
  /// the head leave the holder empty.
  void ReadHex(VStream& stream, char terminator) override;

  /// Releases, then QuickTime's import of the bytes as a file of the
  /// format's type; the status is recorded (600 when the format has no type
  /// or nothing was made).
  void LoadData(const void* bytes, int32_t length, int32_t format);

  bool IsOwned() const { return owned_; }

  // scans
  /// True when a LongComment of kind 100 carries the host's mark 'NV05'.
  bool IsMadeByHost();
  /// True when the picture holds QuickTime image data (0x8200 or 0x8201).
  bool HasQuickTimeData();
  // end of scans

 private:
  void Release();

  VMemoryHandle handle_ = 0;
  bool owned_ = false;
};

/// Reverses the five 16-bit words of a PICT head in place: host order to
/// big-endian and back.
void ReversePictHead(uint8_t* head);
/// The frame's width and height from a host-order head; 0 for an extent
/// that is negative.
void PictFrameSize(const uint8_t* head, int32_t* width, int32_t* height);

// scans
/// The scans over PICT bytes in either head order (only the opcodes after
/// the head are read); false for fewer bytes than the head.
bool PictIsMadeByHost(const void* data, int32_t size);
bool PictHasQuickTimeData(const void* data, int32_t size);
// end of scans
