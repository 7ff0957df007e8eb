#pragma once

#include <cstdint>

#include "foundation/streams/VStream.h"
#include "platform/tbport/ToolboxTypes.h"

/// Status codes of the field stream beside those every stream shares (0,
/// 200 end of data, 201 not open, 202 already open, 203 cannot grow).
enum VHostFieldStreamStatus : int32_t {
  /// Writing or closing for writing a stream not open for writing.
  kFieldStreamNotWriting = 205,
  /// Reading or closing for reading a stream open for writing.
  kFieldStreamReadingWhileWriting = 206,
  /// Resizing a stream not open for writing.
  kFieldStreamCannotResize = 207,
  kFieldStreamNotFetched = 208,
  kFieldStreamNotStored = 212,
};

/// A stream over the contents of one text, picture or blob field of the
/// current record of a host table. Opening for reading fetches the field's
/// data (-12, -17): that handle stays the host's and is only locked while
/// the stream reads it. Opening for writing starts a handle of the stream's
/// own, which closing hands to the host as the field's new contents (-12,
/// -18). All failures are status codes.
class VHostFieldStream : public VStream {
 public:
  /// Not open (201); numbering asks for the host's alternative numbers.
  VHostFieldStream(int16_t table, int16_t field, bool numbering);
  /// Frees a handle the stream made for writing and still holds; a fetched
  /// handle is only unlocked.
  ~VHostFieldStream() override;

  int32_t OpenForReading() override;
  int32_t OpenForWriting() override;
  /// The status before closing; the host's handle is let go when that is
  /// 200 or less.
  int32_t CloseReading() override;
  /// Hands the written bytes to the host; with setSize the handle is cut to
  /// them first. 212 when the host does not take them (they are freed).
  int32_t CloseWriting(bool setSize) override;
  int32_t WriteData(const void* bytes, int32_t length) override;
  int32_t ReadData(void* buffer, int32_t* length) override;
  int32_t GetLength() override { return length_; }
  /// -1 without a handle or with a status above 200.
  int32_t GetPosition() override;
  /// Resizes the handle while writing.
  int32_t SetLength(int32_t length) override;
  /// Any position from 0 on while the status is 200 or less.
  int32_t SetPosition(int32_t position) override;
  int32_t Skip(int32_t delta) override;
  int32_t FindByte(uint8_t byte) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

  /// Lets go of any handle, then selector -17 for a text, picture or blob
  /// field (-12 asks which): true when the host answers a handle and a
  /// length; the handle then becomes the stream's data (not locked yet).
  bool FetchField();
  /// Selector -18 with the stream's handle and length (-1 above 32767: the
  /// whole handle), for a text, picture or blob field (-12 asks which):
  /// true when the host took the handle.
  bool StoreField();

 private:
  bool IsStreamableField() const;
  /// Unlocks the handle and forgets it; the stream's own is freed first.
  void DropHandle();
  void Lock();
  void Unlock();
  int32_t Find(const void* pattern, int32_t width);

  ToolboxHandle handle_ = 0;
  // Set while the handle is locked; null for an empty handle.
  uint8_t* data_ = nullptr;
  int32_t position_ = 0;
  int32_t length_ = 0;
  int32_t capacity_ = 0;
  int16_t table_ = 0;
  int16_t field_ = 0;
  bool numbering_ = false;
  // Set while open for writing: only then is the handle the stream's own.
  bool writing_ = false;
};
