#pragma once

#include <cstdint>

#include "foundation/streams/VStream.h"

/// Bounds a count read from a stream by the entries its remaining bytes can
/// hold, so that a damaged count neither spins nor allocates for entries the
/// stream cannot have. A negative count reads as 0. A count above what the
/// bytes can hold is a cut record: the whole entries the bytes hold are read
/// and kept, and Finish ends the stream with kStreamEndOfData.
///
///   VCountedRead entries(stream, stream.GetLong(), kSmallestEntry);
///   for (int32_t i = 0; entries.More(i); ++i) { ...read one entry... }
///   entries.Finish();
class VCountedRead {
 public:
  VCountedRead(VStream& stream, int32_t count, int32_t smallestEntrySize);

  /// The entries worth trying: at most the count, at most what the bytes hold.
  int32_t Count() const { return count_; }
  /// The stored count promised more entries than the bytes can hold.
  bool IsCut() const { return cut_; }
  /// Another entry may be read: fewer than Count read, and the stream is well.
  bool More(int32_t entriesRead) const {
    return entriesRead < count_ && stream_.GetStatus() == kStreamOK;
  }
  /// A cut record leaves the stream at its end, unless it has failed already.
  void Finish();

 private:
  VStream& stream_;
  int32_t count_ = 0;
  bool cut_ = false;
};
