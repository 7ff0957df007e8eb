#pragma once

// Helpers shared by the tests of the value arrays.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "platform/win32/GlobalMemory.h"

namespace arraytest {

using Bytes = std::vector<uint8_t>;

/// Clears the allocation controls of the global memory stand-in on the way
/// out, whatever the test did.
struct AllocationGuard {
  AllocationGuard() = default;
  AllocationGuard(const AllocationGuard&) = delete;
  AllocationGuard& operator=(const AllocationGuard&) = delete;
  ~AllocationGuard() { w32::hooks::FailAllocations(0); }
};

/// The array holding the values as longs (through SetLong) and nothing
/// else: the count fitted to them.
inline void PutLongs(VValueArray& array, const std::vector<int32_t>& values) {
  array.SetCount(static_cast<int32_t>(values.size()), false);
  int32_t position = 1;
  for (int32_t value : values) array.SetLong(value, position++);
}

/// A new long array holding the values, nothing else set.
inline std::unique_ptr<VLongArray> NewLongs(const std::vector<int32_t>& values) {
  auto array = std::make_unique<VLongArray>();
  PutLongs(*array, values);
  return array;
}

/// The elements 1..count as longs.
inline std::vector<int32_t> Longs(VValue& array) {
  std::vector<int32_t> values;
  const int32_t count = dynamic_cast<VCollection&>(array).Count();
  for (int32_t i = 1; i <= count; ++i) values.push_back(array.GetLong(i));
  return values;
}

/// The storage's bytes.
inline Bytes StorageBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

/// A handle stream open for writing, into data of the byte order given
/// (big-endian unless said otherwise).
class Writer {
 public:
  explicit Writer(int16_t to = kBigEndian) : stream_(&handle_) {
    stream_.OpenForWriting();
    stream_.SetByteOrders(kLittleEndian, to);
  }
  ~Writer() { gMemoryManager->DisposeHandle(handle_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  VStream& stream() { return stream_; }
  Bytes Close() {
    stream_.CloseWriting(true);
    return StorageBytes(handle_);
  }

 private:
  VMemoryHandle handle_ = 0;
  VHandleStream stream_;
};

/// A memory stream open for reading its own copy of the bytes, data of the
/// byte order given (big-endian unless said otherwise).
class Reader {
 public:
  explicit Reader(Bytes bytes, int16_t from = kBigEndian)
      : bytes_(std::move(bytes)), stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())) {
    stream_.OpenForReading();
    stream_.SetByteOrders(from, kLittleEndian);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  VStream& stream() { return stream_; }

 private:
  Bytes bytes_;
  VMemoryStream stream_;
};

/// The bytes a value writes under the tag, in the byte order given.
inline Bytes Written(VValue& value, int32_t tag, int16_t to = kBigEndian) {
  Writer writer(to);
  value.WriteTo(writer.stream(), tag);
  return writer.Close();
}

inline Bytes Be16(int32_t value) {
  const auto bits = static_cast<uint16_t>(value);
  return {static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

inline Bytes Be32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

inline Bytes Le32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

/// Byte images are written as pieces joined together.
inline Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

/// A string that writes down the setters called on it, so that a test sees
/// which one an array renders an element through.
class RecordingText : public VUniStr255 {
 public:
  void SetBoolean(bool value, int32_t) override { Note("SetBoolean(" + std::to_string(value) + ")"); }
  void SetShort(int16_t value, int32_t) override { Note("SetShort(" + std::to_string(value) + ")"); }
  void SetLong(int32_t value, int32_t) override { Note("SetLong(" + std::to_string(value) + ")"); }
  void SetTime(int32_t seconds, int32_t) override { Note("SetTime(" + std::to_string(seconds) + ")"); }
  void SetReal(double value, int32_t) override { Note("SetReal(" + std::to_string(value) + ")"); }
  void SetDate(const VDateRecord& date, int32_t) override {
    Note("SetDate(" + std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
         std::to_string(date.year) + ")");
  }
  void Clear() override { Note("Clear()"); }
  void AssignFrom(VValue& source, int32_t) override {
    Note("AssignFrom(kind " + std::to_string(source.GetKind()) + ")");
  }

  std::vector<std::string> calls;

 private:
  void Note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace arraytest
