#pragma once

#include <cstdint>

#include "foundation/streams/VStream.h"

/// A read-only stream over a block of memory the caller owns and keeps alive
/// while the stream is open. Every write answers 205.
class VMemoryStream : public VStream {
 public:
  VMemoryStream(const void* data, int32_t length);
  ~VMemoryStream() override = default;

  int32_t OpenForReading() override;
  int32_t OpenForWriting() override { return kStreamNotSupported; }
  int32_t CloseReading() override;
  int32_t CloseWriting(bool) override { return kStreamNotSupported; }
  int32_t WriteData(const void*, int32_t) override { return kStreamNotSupported; }
  int32_t ReadData(void* buffer, int32_t* length) override;
  int32_t GetLength() override { return length_; }
  int32_t GetPosition() override;
  int32_t SetLength(int32_t) override { return kStreamNotSupported; }
  /// 200 for a position beyond the data; a negative one is refused.
  int32_t SetPosition(int32_t position) override;
  int32_t Skip(int32_t delta) override;
  int32_t FindByte(uint8_t byte) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

 private:
  int32_t Find(const void* pattern, int32_t width);

  bool open_ = false;
  const uint8_t* data_;
  int32_t position_ = 0;
  int32_t length_;
};
