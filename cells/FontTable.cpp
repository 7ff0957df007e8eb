/*
 * Gives the document's font names small ids and turns names or system font numbers into them.
 * AddByName searches before it inserts, so a name already present keeps its id, and
 * IdForSystemFont goes through it after asking the environment for a name. The cache holds ids of
 * this table's entries, which is why Clear and CopyFrom empty it.
 */
#include "cells/FontTable.h"

#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "services/VEnvironment.h"

namespace table = document_table;

bool FontTable::GetFont(uint16_t id, VString& name) {
  const std::optional<FontEntry> entry = EntryById(id);
  if (!entry) return false;
  table::GetName(entry->name, FontEntry::kNameRoom, name);
  return true;
}

// The list is ordered by id, not by name, so this walks it from the front and the lowest id wins
// among equal names.
uint16_t FontTable::FindByName(VString& name) {
  const int32_t count = entries_.Count();
  for (int32_t position = 1; position <= count; ++position) {
    const FontEntry entry = entries_.GetAt(position);
    if (table::NameEquals(entry.name, FontEntry::kNameRoom, name)) return entry.id;
  }
  return 0;
}

uint16_t FontTable::AddByName(VString& name) {
  const uint16_t present = FindByName(name);
  if (present != 0) return present;
  FontEntry entry = ZeroItemOf<FontEntry>();
  entry.id = nextId_;
  table::SetName(entry.name, FontEntry::kNameRoom, name);
  // A handle that cannot grow makes no entry and uses no id.
  if (entries_.InsertAt(entry, 0) == 0) return 0;
  ++nextId_;
  return entry.id;
}

uint16_t FontTable::IdForSystemFont(uint16_t number) {
  // The cache compares numbers only, so the 0 given as id plays no part in the search.
  const CachePair key{number, 0};
  const int32_t cached = cache_.IndexOf(key);
  if (cached > 0) return cache_.GetAt(cached).id;
  VUniStr255 name;
  VEnvironment::FontNameFromId(static_cast<int16_t>(number), name);
  const uint16_t id = AddByName(name);
  cache_.InsertAt(CachePair{number, id}, 0);
  return id;
}

std::optional<FontEntry> FontTable::EntryById(uint16_t id) {
  const int32_t position = entries_.PositionOfId(id);
  if (position == 0) return std::nullopt;
  return entries_.GetAt(position);
}

uint16_t FontTable::IdAt(int32_t position) {
  if (position < 1 || position > entries_.Count()) return 0;
  return entries_.GetAt(position).id;
}

// The next id is left alone, so ids of removed fonts are not given out again: after ids 1 to 3,
// the next font added gets 4.
void FontTable::Clear(bool keepElements) {
  entries_.RemoveAll(keepElements);
  cache_.RemoveAll(true);
}

void FontTable::CopyFrom(FontTable& other) {
  if (&other == this) return;
  entries_ = other.entries_;
  nextId_ = other.nextId_;
  cache_.RemoveAll(true);
}

void FontTable::Read(VStream& stream) {
  table::ReadVersion(stream);
  nextId_ = static_cast<uint16_t>(stream.GetShort());
  // An entry takes 126 bytes, 2 for the id and 124 for the 62 name units.
  VCountedRead entries(stream, stream.GetLong(), FontEntry::kStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    FontEntry entry = ZeroItemOf<FontEntry>();
    entry.id = static_cast<uint16_t>(stream.GetShort());
    table::ReadName(stream, entry.name, FontEntry::kNameUnits);
    // An entry the data ends in is dropped here, before the insert; those already read stay.
    if (stream.GetStatus() != kStreamOK) break;
    entries_.InsertAt(entry, 0);
  }
  entries.Finish();
}

void FontTable::Write(VStream& stream) {
  stream.PutShort(table::kVersion);
  stream.PutShort(static_cast<int16_t>(nextId_));
  const int32_t count = entries_.Count();
  stream.PutLong(count);
  for (int32_t position = 1; position <= count; ++position) {
    const FontEntry entry = entries_.GetAt(position);
    stream.PutShort(static_cast<int16_t>(entry.id));
    table::WriteName(stream, entry.name, FontEntry::kNameRoom, FontEntry::kNameUnits);
  }
}

// A newer version leaves by the exception from Read, not through the returned status.
int32_t FontTable::ReadFrom(VStream& stream, int32_t) {
  Read(stream);
  return stream.GetStatus();
}

int32_t FontTable::WriteTo(VStream& stream, int32_t) {
  Write(stream);
  return stream.GetStatus();
}
