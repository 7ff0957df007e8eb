/*
 * Moves font and style names between strings, fixed-size counted buffers and a stream. Storing a
 * name and comparing one both cut it to the room first, so an overlong name still matches the
 * entry it was stored as. Reading takes the units unchecked, so the functions that use a buffer
 * cap its length unit themselves.
 */
#include "cells/DocumentTable.h"

#include <algorithm>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace document_table {
namespace {

// A font name has room for 60, the longest of the tables.
using CutName = VUniStr63;

/// The name as the table would store it.
void Cut(VString& name, int32_t room, CutName& cut) {
  cut.Assign(name);
  if (cut.GetLength() > room) cut.Keep(1, room);
}

// The length unit may have come from a stream: with room 60, a unit of 200 counts as 60, so no
// read runs past the name.
int32_t StoredLength(const char16_t* buffer, int32_t room) {
  return std::min<int32_t>(buffer[0], room);
}

}  // namespace

void SetName(char16_t* buffer, int32_t room, VString& name) {
  CutName cut;
  Cut(name, room, cut);
  // Clearing all room + 2 units first leaves nothing of a longer earlier name behind the new one.
  std::fill(buffer, buffer + room + 2, u'\0');
  buffer[0] = static_cast<char16_t>(cut.GetUniChars(buffer + 1, room));
}

void GetName(const char16_t* buffer, int32_t room, VString& name) {
  name.SetFromUniChars(buffer + 1, 0, StoredLength(buffer, room));
}

bool NameEquals(const char16_t* buffer, int32_t room, VString& name) {
  CutName cut;
  Cut(name, room, cut);
  CutName stored;
  GetName(buffer, room, stored);
  return stored.Compare(cut, kCompareLiteral) == 0;
}

void WriteName(VStream& stream, const char16_t* buffer, int32_t room, int32_t units) {
  const int32_t length = StoredLength(buffer, room);
  stream.PutShort(static_cast<int16_t>(length));
  for (int32_t i = 1; i < units; ++i) {
    stream.PutShort(i <= length ? static_cast<int16_t>(buffer[i]) : int16_t{0});
  }
}

void ReadName(VStream& stream, char16_t* buffer, int32_t units) {
  for (int32_t i = 0; i < units; ++i) buffer[i] = static_cast<char16_t>(stream.GetShort());
}

void ReadVersion(VStream& stream) {
  if (stream.GetShort() > kVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
}

}  // namespace document_table
