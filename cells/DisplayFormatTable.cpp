/*
 * Keeps format texts under numeric ids and moves them to and from a stream. A lookup by id finds a
 * position in the id-ordered list and copies the entry there, while a lookup by text walks the
 * list from position 1. The entries and the next id belong together, so clearing, copying and
 * reading set both.
 */
#include "cells/DisplayFormatTable.h"

#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"

namespace table = document_table;

bool DisplayFormatTable::GetFormat(uint16_t id, VString& text) {
  const std::optional<DisplayFormatEntry> entry = EntryById(id);
  if (!entry) return false;
  EntryText(*entry, text);
  return true;
}

uint16_t DisplayFormatTable::FindByText(VString& text) {
  const int32_t count = entries_.Count();
  for (int32_t position = 1; position <= count; ++position) {
    const DisplayFormatEntry entry = entries_.GetAt(position);
    if (table::NameEquals(entry.text, DisplayFormatEntry::kTextRoom, text)) return entry.id;
  }
  return 0;
}

// On an empty table "0.00" gets 256 and the next id becomes 257; adding "0.00" again returns 256
// and leaves 257 as it was.
uint16_t DisplayFormatTable::AddByText(VString& text) {
  const uint16_t present = FindByText(text);
  if (present != 0) return present;
  DisplayFormatEntry entry = ZeroItemOf<DisplayFormatEntry>();
  entry.id = nextId_;
  table::SetName(entry.text, DisplayFormatEntry::kTextRoom, text);
  // A handle that cannot grow makes no entry and uses no id.
  if (entries_.InsertAt(entry, 0) == 0) return 0;
  ++nextId_;
  return entry.id;
}

std::optional<DisplayFormatEntry> DisplayFormatTable::EntryById(uint16_t id) {
  const int32_t position = entries_.PositionOfId(id);
  if (position == 0) return std::nullopt;
  return entries_.GetAt(position);
}

uint16_t DisplayFormatTable::IdAt(int32_t position) {
  if (position < 1 || position > entries_.Count()) return 0;
  return entries_.GetAt(position).id;
}

void DisplayFormatTable::ExportNames(VTextArray& texts) {
  texts.SetCount(0, true);
  const int32_t count = entries_.Count();
  for (int32_t position = 1; position <= count; ++position) {
    // Each text is a new heap object handed over to the list; nothing here deletes it.
    auto* text = new VUniStr40();
    EntryText(entries_.GetAt(position), *text);
    texts.AppendOwned(text, false);
  }
}

void DisplayFormatTable::EntryText(const DisplayFormatEntry& entry, VString& text) {
  table::GetName(entry.text, DisplayFormatEntry::kTextRoom, text);
}

void DisplayFormatTable::Read(VStream& stream) {
  table::ReadVersion(stream);
  nextId_ = static_cast<uint16_t>(stream.GetShort());
  VCountedRead entries(stream, stream.GetLong(), DisplayFormatEntry::kStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    DisplayFormatEntry entry = ZeroItemOf<DisplayFormatEntry>();
    entry.id = static_cast<uint16_t>(stream.GetShort());
    table::ReadName(stream, entry.text, DisplayFormatEntry::kTextUnits);
    // Checked before the insert, so an entry cut off by the end of the stream is not kept.
    if (stream.GetStatus() != kStreamOK) break;
    // The list places the entry by its id, so entries may come from the stream in any order.
    entries_.InsertAt(entry, 0);
  }
  entries.Finish();
}

void DisplayFormatTable::Write(VStream& stream) {
  stream.PutShort(table::kVersion);
  stream.PutShort(static_cast<int16_t>(nextId_));
  const int32_t count = entries_.Count();
  stream.PutLong(count);
  for (int32_t position = 1; position <= count; ++position) {
    const DisplayFormatEntry entry = entries_.GetAt(position);
    // The cast keeps the bits: 0x8001 goes out as -32767 and Read casts it back to 0x8001.
    stream.PutShort(static_cast<int16_t>(entry.id));
    table::WriteName(stream, entry.text, DisplayFormatEntry::kTextRoom,
                     DisplayFormatEntry::kTextUnits);
  }
}

// The tag plays no part. A version that is too new leaves as an exception, not as the returned
// status.
int32_t DisplayFormatTable::ReadFrom(VStream& stream, int32_t) {
  Read(stream);
  return stream.GetStatus();
}

int32_t DisplayFormatTable::WriteTo(VStream& stream, int32_t) {
  Write(stream);
  return stream.GetStatus();
}

void DisplayFormatTable::Clear() {
  entries_.RemoveAll(false);
  nextId_ = kFirstId;
}

// The next id stays as it is, so a removed id is not given out again: with 256 and 257 present,
// removing 257 and adding a new text gives 258.
bool DisplayFormatTable::RemoveById(uint16_t id) {
  const int32_t position = entries_.PositionOfId(id);
  if (position == 0) return false;
  entries_.RemoveAt(position, false);
  return true;
}

void DisplayFormatTable::CopyFrom(DisplayFormatTable& other) {
  if (&other == this) return;
  entries_ = other.entries_;
  nextId_ = other.nextId_;
}
