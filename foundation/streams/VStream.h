#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

class VValue;

/// Status codes of a stream. Codes up to kStreamEndOfData are recoverable
/// (positioning clears them); anything above stops the stream until it is
/// closed.
enum VStreamStatus : int32_t {
  kStreamOK = 0,
  kStreamOutOfMemory = 100,
  kStreamCannotLock = 103,
  kStreamEndOfData = 200,
  kStreamNotOpen = 201,
  kStreamAlreadyOpen = 202,
  kStreamCannotGrow = 203,
  kStreamLockedElsewhere = 204,
  kStreamNotSupported = 205,
  kStreamReadingWhileWriting = 206,
  kStreamNotWriting = 207,
  kStreamNoHandle = 208,
  kStreamAborted = 218,
};

/// The form of values on either side of a stream.
enum VByteOrder : int16_t {
  kBigEndianExtended = 0,  // big-endian integers, 10-byte extended reals
  kBigEndian = 1,          // big-endian integers and doubles
  kLittleEndian = 2,       // the machine's own order
};

/// Arguments of VStream::SetByteOrders that stand for a code.
enum VByteOrderArgument : int16_t {
  kByteOrderNative = -1,  // kLittleEndian
  kByteOrderBig = -2,     // kBigEndian
  kByteOrderKeep = -3,
};

/// Argument of VStream::SetCharSizes that keeps the current size.
constexpr int16_t kCharSizeKeep = -2;

/// Asked before every typed transfer; answering true stops the stream (218).
class VStreamWatcher : public VStreamable {
 public:
  virtual bool ShouldAbort(int32_t bytes) = 0;
};

/// Names a memory handle for the stream operators: VMemoryHandle is a plain
/// 32-bit number, and without the wrapper it would travel as an integer.
struct VStreamHandleOperand {
  VMemoryHandle* handle;
};

inline VStreamHandleOperand AsHandle(VMemoryHandle& handle) { return {&handle}; }

/// The abstract binary stream. Subclasses implement the raw primitives; the
/// typed operations convert between the two byte orders and keep a sticky
/// status, so a sequence of transfers is checked once at its end.
class VStream : public VStreamable {
 public:
  VStream() = default;
  VStream(const VStream&) = delete;
  VStream& operator=(const VStream&) = delete;
  ~VStream() override = default;

  // --- Primitives ---------------------------------------------------------
  /// Position 0 and status 0 on success.
  virtual int32_t OpenForReading() = 0;
  virtual int32_t OpenForWriting() = 0;
  /// Ends reading; the status becomes 201.
  virtual int32_t CloseReading() = 0;
  /// Ends writing; with setSize the target takes what was written.
  virtual int32_t CloseWriting(bool setSize) = 0;
  /// Writes at the position and advances.
  virtual int32_t WriteData(const void* bytes, int32_t length) = 0;
  /// Reads up to *length bytes; *length becomes what was read (200 when
  /// fewer were there).
  virtual int32_t ReadData(void* buffer, int32_t* length) = 0;
  virtual int32_t GetLength() = 0;
  /// -1 when the stream is closed or stopped.
  virtual int32_t GetPosition() = 0;
  virtual int32_t SetLength(int32_t length) = 0;
  virtual int32_t SetPosition(int32_t position) = 0;
  virtual int32_t Skip(int32_t delta) = 0;
  /// 1-based offset from the start of the data of the first match at or
  /// after the position; 0 when none or the status is not 0. The position
  /// stays.
  virtual int32_t FindByte(uint8_t byte) = 0;
  /// As FindByte, comparing the value's two raw bytes.
  virtual int32_t FindShort(int16_t value) = 0;
  /// As FindByte, comparing the value's four raw bytes.
  virtual int32_t FindLong(int32_t value) = 0;

  // --- Configuration ------------------------------------------------------
  /// -1 means 2, -2 means 1, -3 keeps; anything else is stored as it is.
  void SetByteOrders(int16_t first, int16_t second);
  void GetByteOrders(int16_t* first, int16_t* second) const;
  /// True when integers are reversed: exactly one code is 2.
  bool NeedsSwap() const;
  /// -2 keeps a size.
  void SetCharSizes(int16_t first, int16_t second);
  void GetCharSizes(int16_t* first, int16_t* second) const;
  void SetWatcher(VStreamWatcher* watcher) { watcher_ = watcher; }
  VStreamWatcher* GetWatcher() const { return watcher_; }
  int32_t GetStatus() const { return status_; }
  void SetStatus(int32_t status) { status_ = static_cast<int16_t>(status); }

  // --- Single values ------------------------------------------------------
  // Get forms answer 0 after a failure; read forms store only what arrived.
  uint8_t GetByte();
  int16_t GetShort();
  int32_t GetLong();
  uint32_t GetULong();
  int64_t GetLongLong();
  uint64_t GetULongLong();
  double GetReal();
  /// A new handle holding the bytes of the handle form, or 0.
  VMemoryHandle GetHandle();

  int32_t ReadByte(int8_t* value);
  int32_t ReadByte(uint8_t* value);
  int32_t ReadShort(int16_t* value);
  int32_t ReadUShort(uint16_t* value);
  int32_t ReadLong(int32_t* value);
  int32_t ReadULong(uint32_t* value);
  int32_t ReadLongLong(int64_t* value);
  int32_t ReadLongLong(uint64_t* value);
  int32_t ReadReal(double* value);
  int32_t ReadHandle(VMemoryHandle* handle);

  int32_t PutByte(uint8_t value);
  int32_t PutShort(int16_t value);
  int32_t PutLong(int32_t value);
  int32_t PutLongLong(int64_t value);
  int32_t PutReal(double value);
  /// Writes the handle form: the 32-bit size, then the bytes.
  int32_t PutHandle(VMemoryHandle handle);

  // Extraction leaves the target alone after a failure, except the 32-bit
  // forms, which store the get form's answer.
  void operator>>(int8_t& value);
  void operator>>(uint8_t& value);
  void operator>>(int16_t& value);
  void operator>>(uint16_t& value);
  void operator>>(int32_t& value);
  void operator>>(uint32_t& value);
  void operator>>(int64_t& value);
  void operator>>(uint64_t& value);
  void operator>>(double& value);
  void operator>>(VStreamHandleOperand target);

  VStream& operator<<(int8_t value);
  VStream& operator<<(uint8_t value);
  VStream& operator<<(int16_t value);
  VStream& operator<<(uint16_t value);
  VStream& operator<<(int32_t value);
  VStream& operator<<(uint32_t value);
  VStream& operator<<(int64_t value);
  VStream& operator<<(uint64_t value);
  VStream& operator<<(double value);
  VStream& operator<<(VStreamHandleOperand source);
  /// Writes the object's own form (WriteTo with tag 0).
  VStream& operator<<(VStreamable& object);

  /// Reads the object's own form (ReadFrom with tag 0); answers the status.
  int32_t ReadObject(VStreamable& object);

  // --- Values -------------------------------------------------------------
  /// A new value read from the tagged form (kind, then data), or null for a
  /// kind that makes none, whose kind is consumed and data left unread. A
  /// value that was made is answered whatever the status: the caller owns it
  /// and checks the status, which is 100 when the value had no memory for
  /// its data.
  VValue* GetValue();
  /// Writes the value, its kind first when withKind. Answers the value's own
  /// answer when it is not 0 (-2: a kind without a stream form, which wrote
  /// nothing and left the status alone), else the status.
  int32_t PutValue(VValue& value, bool withKind);
  /// Stores GetValue's answer; a stream that fails before a value is made
  /// leaves the target alone.
  void operator>>(VValue*& value);

  /// A byte, or a 16-bit unit when both character sizes are 2; 205 without
  /// moving anything when the sizes differ.
  int32_t ReadChar(char16_t* value);
  int32_t PutChar(char16_t value);

  // --- Arrays and raw bytes -----------------------------------------------
  /// *length becomes what was read; 0 after a failure or an abort.
  int32_t ReadBytes(void* buffer, int32_t* length);
  /// As ReadBytes, but an abort leaves *length alone.
  int32_t ReadBlock(void* buffer, int32_t* length);
  int32_t PutBytes(const void* bytes, int32_t length);
  int32_t PutBlock(const void* bytes, int32_t length);
  /// *count becomes the whole values read; a short read still converts them.
  int32_t ReadShorts(int16_t* values, int32_t* count);
  int32_t ReadUniChars(char16_t* values, int32_t* count);
  int32_t ReadLongs(int32_t* values, int32_t* count);
  /// *count becomes the whole values read; converted only when all arrived.
  int32_t ReadReals(double* values, int32_t* count);
  int32_t PutShorts(const int16_t* values, int32_t count);
  int32_t PutLongs(const int32_t* values, int32_t count);
  int32_t PutReals(const double* values, int32_t count);
  /// Fills handles one after another while the status stays 0; *count
  /// becomes the number filled.
  int32_t ReadHandles(VMemoryHandle* handles, int32_t* count);

  // --- Text ---------------------------------------------------------------
  /// Two upper-case hexadecimal digits per byte, high half first.
  int32_t PutHex(const void* bytes, int32_t length);
  /// The string's bytes without the terminating zero; no gate, no watcher.
  int32_t PutCString(const char* text);

 protected:
  /// The search of every stream over one contiguous buffer: the 1-based
  /// offset of the first match wholly inside [position, length), or 0 (also
  /// when the status is not 0).
  int32_t FindInBuffer(const uint8_t* data, int32_t position, int32_t length,
                       const void* pattern, int32_t width) const;
  /// The read of every stream over one contiguous buffer of length bytes:
  /// up to wanted bytes from *position into buffer, advancing *position;
  /// *length becomes the count. A short read (or a position past the end)
  /// stores and answers 200.
  int32_t ReadFromBuffer(const uint8_t* data, int32_t length, int32_t* position, void* buffer,
                         int32_t wanted, int32_t* count);
  /// The positioning of a stream over one buffer: a stopped stream (above
  /// 200) answers its status; a target before the data stores and answers
  /// 200; any other becomes *position, status 0.
  int32_t SetBufferPosition(int32_t* position, int32_t target);
  /// Skip as SetPosition(position + delta), the sum kept within 32 bits.
  int32_t SkipFrom(int32_t position, int32_t delta);

 private:
  // Which status lets a typed transfer run.
  enum class Gate { kNotPositive, kZero };

  bool Passes(Gate gate) const;
  /// Asks the watcher; true (stopped) stores 218.
  bool Aborted(int32_t bytes);
  /// The common steps for one integer: gate, watcher, transfer, reversal.
  /// True when the value arrived.
  bool ReadInteger(Gate gate, void* value, int32_t width);
  int32_t WriteInteger(Gate gate, const void* value, int32_t width);
  bool ReadRealValue(Gate gate, double* value);
  int32_t WriteRealValue(Gate gate, double value);
  template <typename T>
  T GetInteger();
  template <typename T>
  int32_t ReadIntegerInto(Gate gate, T* target);
  int32_t ReadIntegers(void* values, int32_t* count, int32_t width);
  int32_t WriteIntegers(const void* values, int32_t count, int32_t width);
  int32_t ReadRaw(void* buffer, int32_t* length, bool clearOnAbort);
  int32_t WriteRaw(const void* bytes, int32_t length);
  VMemoryHandle ReadHandleForm(Gate gate);
  int32_t WriteHandleForm(Gate gate, VMemoryHandle handle);
  int16_t RealWidthOf(int16_t code) const;

  int16_t firstOrder_ = kLittleEndian;
  int16_t secondOrder_ = kLittleEndian;
  int16_t firstCharSize_ = 1;
  int16_t secondCharSize_ = 1;
  int16_t status_ = kStreamNotOpen;
  VStreamWatcher* watcher_ = nullptr;
};
