/*
 * Puts a rectangle list into a stream and takes it back, leaving each entry's layout to CellRect.
 */
#include "cells/CellRectList.h"

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"

void CellRectList::Write(VStream& stream) {
  stream.PutShort(kStreamVersion);
  stream.PutLong(Count());
  for (int32_t i = 1; i <= Count(); ++i) GetAt(i).Write(stream);
}

void CellRectList::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  // Compared unsigned, so 0x8000 counts as newer rather than negative.
  if (static_cast<uint16_t>(version) > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  VCountedRead entries(stream, stream.GetLong(), kCellRectStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    const CellRect rect(stream);
    // A rectangle cut short by the stream's end never reaches the list.
    if (stream.GetStatus() != kStreamOK) break;
    Append(rect);
  }
  entries.Finish();
}
