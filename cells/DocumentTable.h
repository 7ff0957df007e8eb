#pragma once

// What the document's id tables share (styles, fonts, display formats):
// entries kept by value in one handle in ascending unsigned id order, and
// names held as counted UTF-16 buffers (unit 0 the length, then the
// characters, the rest unused). Names are stored and looked up cut to their
// room and compared case-blind and literally, so "@" is only itself.

#include <cstdint>

#include "foundation/collections/VSortedValueList.h"

class VStream;
class VString;

namespace document_table {

/// The stream forms' version, the only one there is.
constexpr int16_t kVersion = 1;

/// Entries sorted by their 16-bit id, compared unsigned; an entry with an
/// equal id goes before the one already there.
template <typename Entry>
class IdOrderedList : public VSortedValueList<Entry> {
 public:
  int32_t Compare(const Entry& element, const Entry& item) override {
    return CompareKey(element, item);
  }
  int32_t CompareKey(const Entry& element, const Entry& key) override {
    if (element.id == key.id) return 0;
    return element.id < key.id ? -1 : 1;
  }

  /// Puts the entry in place of the one at the position, keeping its place
  /// (the list's own SetAt would sort it in anew).
  void ReplaceAt(const Entry& entry, int32_t position) {
    VValueList<Entry>::SetAt(entry, position);
  }

  /// The 1-based position of the entry with the id (the first of equal
  /// ones met by the bisection), 0 when none.
  int32_t PositionOfId(uint16_t id) {
    Entry key = ZeroItemOf<Entry>();
    key.id = id;
    return this->IndexOf(key);
  }
};

/// The name cut to room characters, in a buffer of room + 2 units.
void SetName(char16_t* buffer, int32_t room, VString& name);
/// The buffer's name into the string.
void GetName(const char16_t* buffer, int32_t room, VString& name);
/// Whether the buffer holds the name, once the name is cut to the room.
bool NameEquals(const char16_t* buffer, int32_t room, VString& name);
/// The buffer as units units: the length cut to the room, the characters,
/// and 0 for every unused unit.
void WriteName(VStream& stream, const char16_t* buffer, int32_t room, int32_t units);
/// units units into the buffer as they stand.
void ReadName(VStream& stream, char16_t* buffer, int32_t units);

/// Reads the version and throws LumoLanguageErrorKind 24 when it is newer
/// than the one known.
void ReadVersion(VStream& stream);

}  // namespace document_table
