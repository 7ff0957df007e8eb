/*
 * Keeps named styles in a list sorted by id and moves them to and from a stream. Lookups by id go
 * through the list's PositionOfId, while lookups by name walk the entries from position 1. Entries
 * are handled as copies, so a change has to be put back with ReplaceAt. The id counter is stored
 * beside the list and moves on only when AddByName has really inserted an entry.
 */
#include "cells/StyleTable.h"

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"

namespace table = document_table;

std::optional<StyleEntry> StyleTable::FindById(uint16_t id) {
  // Positions start at 1, which leaves 0 free to mean that the id is absent.
  const int32_t position = entries_.PositionOfId(id);
  if (position == 0) return std::nullopt;
  return entries_.GetAt(position);
}

bool StyleTable::GetAttributes(uint16_t id, CellAttributes& out) {
  const std::optional<StyleEntry> entry = FindById(id);
  if (!entry) return false;
  out = entry->attributes;
  return true;
}

void StyleTable::SetAttributes(uint16_t id, const CellAttributes& attributes) {
  const int32_t position = entries_.PositionOfId(id);
  if (position == 0) return;
  // Editing the copy alone would change nothing in the table; the ReplaceAt below stores it at the
  // same position, and the id, which decides the order, stays the same.
  StyleEntry entry = entries_.GetAt(position);
  entry.attributes = attributes;
  entries_.ReplaceAt(entry, position);
}

void StyleTable::GetName(uint16_t id, VString& name) {
  const std::optional<StyleEntry> entry = FindById(id);
  if (entry) table::GetName(entry->name, StyleEntry::kNameRoom, name);
}

uint16_t StyleTable::FindByName(VString& name) {
  const int32_t count = entries_.Count();
  for (int32_t position = 1; position <= count; ++position) {
    const StyleEntry entry = entries_.GetAt(position);
    if (table::NameEquals(entry.name, StyleEntry::kNameRoom, name)) return entry.id;
  }
  return kNoStyle;
}

uint16_t StyleTable::AddByName(VString& name) {
  // Looking first keeps names unique among added styles, compared without case and cut to the name
  // room.
  const uint16_t present = FindByName(name);
  if (present != kNoStyle) return present;
  StyleEntry entry = ZeroItemOf<StyleEntry>();
  entry.id = nextId_;
  table::SetName(entry.name, StyleEntry::kNameRoom, name);
  entry.attributes = CellAttributes();
  // A handle that cannot grow makes no entry and uses no id.
  if (entries_.InsertAt(entry, 0) == 0) return kNoStyle;
  ++nextId_;
  return entry.id;
}

void StyleTable::RemoveById(uint16_t id) {
  const int32_t position = entries_.PositionOfId(id);
  if (position > 0) entries_.RemoveAt(position, false);
}

void StyleTable::ExportNames(VTextArray& names, VLongArray* ids) {
  const int32_t count = entries_.Count();
  names.SetCount(count, true);
  if (ids) ids->SetCount(count, true);
  VUniStr40 name;
  for (int32_t position = 1; position <= count; ++position) {
    const StyleEntry entry = entries_.GetAt(position);
    table::GetName(entry.name, StyleEntry::kNameRoom, name);
    names.SetFromString(name, position);
    if (ids) ids->SetLong(entry.id, position);
  }
}

// nextId_ is left alone, so ids used before clearing are not handed out again.
void StyleTable::Clear(bool keepElements) { entries_.RemoveAll(keepElements); }

void StyleTable::Read(VStream& stream) {
  table::ReadVersion(stream);
  nextId_ = static_cast<uint16_t>(stream.GetShort());
  // An entry takes 2 + 2 * 42 + 62 = 148 bytes in the stream, the size used to tell how many whole
  // entries the remaining bytes can hold.
  VCountedRead entries(stream, stream.GetLong(), StyleEntry::kStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    StyleEntry entry = ZeroItemOf<StyleEntry>();
    entry.id = static_cast<uint16_t>(stream.GetShort());
    table::ReadName(stream, entry.name, StyleEntry::kNameUnits);
    entry.attributes = CellAttributes();
    entry.attributes.Read(stream, false);
    // An entry whose reading failed is dropped before it can enter the list.
    if (stream.GetStatus() != kStreamOK) break;
    // The list places the entry by its id, so the stream need not be sorted.
    entries_.InsertAt(entry, 0);
  }
  entries.Finish();
}

void StyleTable::Write(VStream& stream) {
  stream.PutShort(table::kVersion);
  // The casts keep the 16 bits: id 0x8001 goes out as -32767 and Read's cast turns it back into
  // 0x8001.
  stream.PutShort(static_cast<int16_t>(nextId_));
  const int32_t count = entries_.Count();
  stream.PutLong(count);
  for (int32_t position = 1; position <= count; ++position) {
    const StyleEntry entry = entries_.GetAt(position);
    stream.PutShort(static_cast<int16_t>(entry.id));
    table::WriteName(stream, entry.name, StyleEntry::kNameRoom, StyleEntry::kNameUnits);
    entry.attributes.Write(stream, false);
  }
}

int32_t StyleTable::ReadFrom(VStream& stream, int32_t) {
  Read(stream);
  return stream.GetStatus();
}

int32_t StyleTable::WriteTo(VStream& stream, int32_t) {
  Write(stream);
  return stream.GetStatus();
}
