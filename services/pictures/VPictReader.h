#pragma once

#include <cstdint>

#include "services/pictures/VPictureReader.h"

/// Scans the opcodes of a version 2 PICT picture: big-endian, each opcode
/// at an even offset from the start of the data, the first right after the
/// 10-byte head (and after the 512-byte file header when there is one).
///
/// Lengths come from outside data: a length that is negative or reaches
/// past the end of the stream ends a search, so a damaged picture never
/// makes a scan skip backwards or run on.
class VPictReader final : public VPictureReader {
 public:
  using VPictureReader::VPictureReader;
  ~VPictReader() override = default;

  VPictureData* ReadPicture() override { return nullptr; }
  VPictData* ReadAsPict() override { return nullptr; }
  VEmfData* ReadAsEmf() override { return nullptr; }
  /// Opens the stream with big-endian data; 202 when the reader is open.
  int32_t Open() override;
  void Close() override;

  /// The offset of the next occurrence of the opcode, from where the stream
  /// stands (from the first opcode when it stands at 0), or -1. The stream
  /// is left just after the opcode word: pass over its data before
  /// searching again. 0x00FF, the end, can be found.
  int32_t FindOpcode(uint16_t opcode);
  /// True when one of the opcodes occurs, scanning from the first opcode.
  bool ContainsAnyOpcode(const uint16_t* opcodes, int32_t count);

  bool IsOpen() const { return openMarker_ != kClosed; }

 private:
  static constexpr int32_t kClosed = -1;

  int32_t FirstOpcodeOffset() const;
  /// Reads the next opcode, at an even offset; false at a read error.
  bool ReadOpcode(uint16_t* opcode);
  /// Passes over the opcode's data; false when the scan must end there.
  bool PassOverData(uint16_t opcode);

  int32_t openMarker_ = kClosed;
};

/// The number of data bytes of the opcode still to be skipped, the stream
/// standing just after the opcode word; -1 for an opcode without a listed
/// length or at a read error. The function may read part or all of the data
/// itself (the comment kind, a text's fixed part, a pixel pattern).
int32_t PictOpcodeDataLength(VStream& stream, uint16_t opcode);
