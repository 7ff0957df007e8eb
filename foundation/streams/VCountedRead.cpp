/*
 * Works out the cap once, in the constructor; Finish only reports a cut afterwards.
 */
#include "foundation/streams/VCountedRead.h"

VCountedRead::VCountedRead(VStream& stream, int32_t count, int32_t smallestEntrySize)
    : stream_(stream) {
  if (count <= 0) return;
  const int32_t left = stream.GetLength() - stream.GetPosition();
  // Ten bytes left and a size of 4 give room 2.
  const int32_t room = left <= 0 || smallestEntrySize <= 0 ? 0 : left / smallestEntrySize;
  count_ = count;
  if (count > room) {
    count_ = room;
    cut_ = true;
  }
}

void VCountedRead::Finish() {
  if (cut_ && stream_.GetStatus() == kStreamOK) stream_.SetStatus(kStreamEndOfData);
}
