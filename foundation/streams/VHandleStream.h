#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/streams/VStream.h"

/// A stream over the bytes of a memory handle of the global memory manager.
/// It grows the handle as it writes and keeps it locked (one lock) while
/// open. The handle belongs to the caller; the stream never disposes of it.
class VHandleStream : public VStream {
 public:
  /// When *handle is 0, a new empty handle is made and stored into it.
  explicit VHandleStream(VMemoryHandle* handle);
  ~VHandleStream() override = default;

  int32_t OpenForReading() override;
  int32_t OpenForWriting() override;
  int32_t CloseReading() override;
  /// With setSize the handle is cut to the end of what was written.
  int32_t CloseWriting(bool setSize) override;
  int32_t WriteData(const void* bytes, int32_t length) override;
  int32_t ReadData(void* buffer, int32_t* length) override;
  int32_t GetLength() override { return length_; }
  int32_t GetPosition() override;
  /// Resizes the handle; the stream's position stays.
  int32_t SetLength(int32_t length) override;
  /// Any position from 0 on; a read past the length then answers 200.
  int32_t SetPosition(int32_t position) override;
  int32_t Skip(int32_t delta) override;
  int32_t FindByte(uint8_t byte) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

 private:
  /// Makes room for position + needed bytes; answers the status.
  int32_t Grow(int64_t needed);
  bool Relock();
  void Unlock();
  void Clear();
  int32_t Find(const void* pattern, int32_t width);

  bool open_ = false;
  bool writing_ = false;
  VMemoryHandle handle_ = 0;
  // Set while the stream holds its one lock on the handle; an empty handle
  // opened for writing is not locked until the first write grows it.
  uint8_t* data_ = nullptr;
  int32_t position_ = 0;
  // The data's end; when writing, the larger of the size at opening and the
  // furthest byte written.
  int32_t length_ = 0;
  // The end of what was written since opening: closing with set size cuts
  // the handle here.
  int32_t writtenEnd_ = 0;
  int32_t allocated_ = 0;
};
