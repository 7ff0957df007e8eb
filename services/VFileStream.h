#pragma once

#include <cstdint>

#include "foundation/streams/VStream.h"

class VFileItem;

/// The typed stream over a file item. It reads ahead or collects writes in
/// one buffer, so the stream's many small transfers become few large file
/// calls; requests larger than the buffer go straight to the file. It is
/// open for reading or for writing, never both. While it writes it is the
/// item's attached stream, so readers of the same file see its bytes.
///
/// Positions and sizes are 32-bit, as the file calls have them: a write or
/// a position that would pass 0xFFFFFFFF stops the stream (-1).
class VFileStream : public VStream {
 public:
  /// Closed (status 201). The flag is passed to the item when the stream
  /// opens it.
  VFileStream(VFileItem& item, bool openFlag);
  /// Detaches from the item when still writing it, and closes the item
  /// when the stream opened it.
  ~VFileStream() override;

  int32_t OpenForReading() override;
  int32_t OpenForWriting() override;
  int32_t CloseReading() override;
  int32_t CloseWriting(bool setSize) override;
  int32_t WriteData(const void* bytes, int32_t length) override;
  int32_t ReadData(void* buffer, int32_t* length) override;
  int32_t GetLength() override { return static_cast<int32_t>(size_); }
  int32_t GetPosition() override;
  int32_t SetLength(int32_t length) override;
  int32_t SetPosition(int32_t position) override;
  int32_t Skip(int32_t delta) override;
  int32_t FindByte(uint8_t byte) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

  /// Writes out the waiting bytes first; 0 takes no buffer, so every
  /// transfer goes to the file. Answers the status.
  int32_t SetBufferSize(uint32_t capacity);
  /// Writes the waiting bytes to the file. They are dropped even when the
  /// write fails, whose error stays in the status.
  void FlushBuffer();

 private:
  void TakeBuffer();
  void FreeBuffer();
  /// 1 + the offset from the position on of the first place holding the
  /// width bytes, 0 when none.
  int32_t Find(const uint8_t* bytes, uint32_t width);
  /// Reads straight from the file at the position; the position grows only
  /// when all went well.
  int32_t ReadDirect(void* buffer, int32_t* length);
  /// Every case of ReadData and WriteData; those two take the bytes that
  /// fit the buffer without a call.
  int32_t ReadGeneral(void* buffer, int32_t* length);
  int32_t WriteGeneral(const void* bytes, int32_t length);
  int32_t Fail(int32_t status);

  VFileItem* item_;
  bool ownsOpen_ = false;
  bool open_ = false;
  bool writing_ = false;
  bool openFlag_;
  uint32_t position_ = 0;
  uint32_t size_ = 0;
  uint32_t bufferStart_ = 0;
  uint32_t extent_ = 0;
  uint32_t capacity_ = 0;
  uint8_t* buffer_ = nullptr;
};
