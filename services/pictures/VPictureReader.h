#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VStream;
class VPictureData;
class VPictData;
class VEmfData;

/// Walks the data of one picture in a stream without drawing it. The stream
/// stays the caller's: deleting a reader neither closes nor deletes it.
class VPictureReader : public VStreamable {
 public:
  VPictureReader(VStream* stream, bool fileHeader) : stream_(stream), fileHeader_(fileHeader) {}
  VPictureReader(const VPictureReader&) = delete;
  VPictureReader& operator=(const VPictureReader&) = delete;
  ~VPictureReader() override = default;

  /// A new picture value read from the data, or null.
  virtual VPictureData* ReadPicture() = 0;
  virtual VPictData* ReadAsPict() = 0;
  virtual VEmfData* ReadAsEmf() = 0;
  /// 0 or an error code.
  virtual int32_t Open() = 0;
  virtual void Close() = 0;

 protected:
  VStream* stream_;
  /// The data begins with the 512 bytes of a picture file's header.
  bool fileHeader_;
};

/// The reader of a format that cannot be read: it never opens (-2) and
/// reads nothing.
template <int32_t FormatCode>
class VRefusingPictureReader final : public VPictureReader {
 public:
  static constexpr int32_t kFormat = FormatCode;

  using VPictureReader::VPictureReader;
  VPictureData* ReadPicture() override { return nullptr; }
  VPictData* ReadAsPict() override { return nullptr; }
  VEmfData* ReadAsEmf() override { return nullptr; }
  int32_t Open() override { return kNotSupported; }
  void Close() override {}

 private:
  static constexpr int32_t kNotSupported = -2;
};

using VEmfReader = VRefusingPictureReader<2>;
using VWmfReader = VRefusingPictureReader<3>;
using VDxfReader = VRefusingPictureReader<4>;
using VEpsfReader = VRefusingPictureReader<5>;
using VBmpReader = VRefusingPictureReader<100>;
using VGifReader = VRefusingPictureReader<101>;
using VPcxReader = VRefusingPictureReader<102>;
using VJpegReader = VRefusingPictureReader<103>;
using VTiffReader = VRefusingPictureReader<104>;
using VEmptyPictureReader = VRefusingPictureReader<106>;

/// A new, closed reader for the format code, which the caller deletes: the
/// PICT reader for PICT (1) and QuickTime (105) data, a refusing reader for
/// the other known codes, null for any other code.
VPictureReader* NewPictureReader(int32_t formatCode, VStream* stream, bool fileHeader);
