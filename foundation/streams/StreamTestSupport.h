#pragma once

// Byte images for the stream tests: joined from parts, read back from a
// handle, written and read through open streams; a watcher that records.
// Included by tests only.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/memory/HandleTestSupportPrivate.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"

namespace stream_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using ::HandleBytes;

/// Records every question the stream asks and stops it at the nth (1 = the
/// first; 0 never).
class RecordingWatcher : public VStreamWatcher {
 public:
  explicit RecordingWatcher(int32_t stopAt = 0) : stopAt_(stopAt) {}
  bool ShouldAbort(int32_t bytes) override {
    asked.push_back(bytes);
    return static_cast<int32_t>(asked.size()) == stopAt_;
  }
  std::vector<int32_t> asked;

 private:
  int32_t stopAt_;
};

/// A handle stream open for writing over a handle of its own, big-endian
/// unless told otherwise.
class Writing {
 public:
  explicit Writing(int16_t to = kBigEndian) : stream_(&handle_) {
    stream_.OpenForWriting();
    stream_.SetByteOrders(kLittleEndian, to);
  }
  ~Writing() { gMemoryManager->DisposeHandle(handle_); }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
  VStream& stream() { return stream_; }
  Bytes Close() {
    stream_.CloseWriting(true);
    return HandleBytes(handle_);
  }

 private:
  VMemoryHandle handle_ = 0;
  VHandleStream stream_;
};

/// An open memory stream over its own copy of the bytes, big-endian unless
/// told otherwise.
class Reading {
 public:
  explicit Reading(Bytes bytes, int16_t from = kBigEndian)
      : bytes_(std::move(bytes)), stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())) {
    stream_.OpenForReading();
    stream_.SetByteOrders(from, kLittleEndian);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  VStream& stream() { return stream_; }

 private:
  Bytes bytes_;
  VMemoryStream stream_;
};

}  // namespace stream_test
