#pragma once

#include "foundation/streams/VStream.h"

/// Closes a stream opened for reading on every way out of a scope.
class VReadingClosed {
 public:
  explicit VReadingClosed(VStream& stream) : stream_(stream) {}
  ~VReadingClosed() { stream_.CloseReading(); }
  VReadingClosed(const VReadingClosed&) = delete;
  VReadingClosed& operator=(const VReadingClosed&) = delete;

 private:
  VStream& stream_;
};
