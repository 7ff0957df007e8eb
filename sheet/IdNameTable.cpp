/*
 * Keeps texts under 16-bit ids, in memory and in a stream. Adding a text first searches for it,
 * and only a missing one takes an id from the counter. The entries stay sorted by id, which makes
 * a text search answer the lowest matching id and lets the last entry give the largest id after a
 * read. Reading adds to whatever the table holds and then corrects the counter, so that ids remain
 * unique for later additions.
 */
#include "sheet/IdNameTable.h"

#include <algorithm>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"

namespace table = document_table;

uint16_t IdNameTable::AddByName(VString& text) {
  // The search comes before the check of the counter, so a text already present keeps its id even
  // when no ids are left.
  const uint16_t present = FindIdByName(text);
  if (present != 0) return present;
  // A counter read from a stream can be 0 or above 32767, and neither gives an id.
  if (nextId_ < 1 || nextId_ > kLastId) return 0;
  IdNameEntry entry = ZeroItemOf<IdNameEntry>();
  entry.id = nextId_;
  table::SetName(entry.text, IdNameEntry::kTextRoom, text);
  // A handle that cannot grow makes no entry and uses no id.
  if (entries_.InsertAt(entry, 0) == 0) return 0;
  ++nextId_;
  return entry.id;
}

uint16_t IdNameTable::FindIdByName(VString& text) {
  const int32_t count = entries_.Count();
  for (int32_t position = 1; position <= count; ++position) {
    const IdNameEntry entry = entries_.GetAt(position);
    if (table::NameEquals(entry.text, IdNameEntry::kTextRoom, text)) return entry.id;
  }
  return 0;
}

bool IdNameTable::LookupName(uint16_t id, VString& text) {
  const std::optional<IdNameEntry> entry = GetEntry(id);
  if (!entry) return false;
  table::GetName(entry->text, IdNameEntry::kTextRoom, text);
  return true;
}

std::optional<IdNameEntry> IdNameTable::GetEntry(uint16_t id) {
  const int32_t position = IndexOf(id);
  if (position == 0) return std::nullopt;
  return entries_.GetAt(position);
}

int32_t IdNameTable::IndexOf(uint16_t id) { return entries_.PositionOfId(id); }

int32_t IdNameTable::Insert(const IdNameEntry& entry) {
  entries_.InsertAt(entry, 0);
  return entries_.Count();
}

bool IdNameTable::RemoveById(uint16_t id) {
  const int32_t position = IndexOf(id);
  if (position == 0) return false;
  entries_.RemoveAt(position, false);
  return true;
}

void IdNameTable::ListInto(VTextArray& texts, VLongArray* ids) {
  const int32_t count = entries_.Count();
  texts.SetCount(count, true);
  if (ids) ids->SetCount(count, true);
  VUniStr40 text;
  static_assert(VUniStr40::kCapacity == kListedRoom);
  // The 40-character string does the cutting when GetName fills it.
  for (int32_t position = 1; position <= count; ++position) {
    const IdNameEntry entry = entries_.GetAt(position);
    table::GetName(entry.text, IdNameEntry::kTextRoom, text);
    texts.SetFromString(text, position);
    if (ids) ids->SetLong(entry.id, position);
  }
}

void IdNameTable::Read(VStream& stream) {
  table::ReadVersion(stream);
  nextId_ = static_cast<uint16_t>(stream.GetShort());
  // The entry size of 126 bytes lets the reader hold the stored count against the bytes left.
  VCountedRead entries(stream, stream.GetLong(), IdNameEntry::kStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    IdNameEntry entry = ZeroItemOf<IdNameEntry>();
    entry.id = static_cast<uint16_t>(stream.GetShort());
    table::ReadName(stream, entry.text, IdNameEntry::kTextUnits);
    // Checked before the insert, so an entry cut off by the end of the data is dropped.
    if (stream.GetStatus() != kStreamOK) break;
    // Read as signed: 0xFFFF is -1 and becomes 0, while 200 becomes 60. Later uses of the text
    // rely on this range.
    const auto stored = static_cast<int16_t>(entry.text[0]);
    entry.text[0] = static_cast<char16_t>(std::clamp<int16_t>(stored, 0, IdNameEntry::kTextRoom));
    entries_.InsertAt(entry, 0);
  }
  entries.Finish();
  RaiseNextIdPastEntries();
}

void IdNameTable::RaiseNextIdPastEntries() {
  const int32_t count = entries_.Count();
  if (count == 0) return;
  // Entries stand in id order: the last holds the largest id.
  const uint16_t largest = entries_.GetAt(count).id;
  if (nextId_ > largest) return;
  // With 5 as the largest id and 2 stored, the next id becomes 6. With 32767 it becomes 32768,
  // which AddByName refuses.
  nextId_ = static_cast<uint16_t>(largest >= kLastId ? kLastId + 1 : largest + 1);
}

void IdNameTable::Write(VStream& stream) {
  stream.PutShort(table::kVersion);
  // A counter of 32768 turns negative here, but the cast in Read restores it.
  stream.PutShort(static_cast<int16_t>(nextId_));
  const int32_t count = entries_.Count();
  stream.PutLong(count);
  for (int32_t position = 1; position <= count; ++position) {
    const IdNameEntry entry = entries_.GetAt(position);
    stream.PutShort(static_cast<int16_t>(entry.id));
    table::WriteName(stream, entry.text, IdNameEntry::kTextRoom, IdNameEntry::kTextUnits);
  }
}
