#pragma once

#include <cstdint>
#include <optional>

#include "cells/DocumentTable.h"

class VLongArray;
class VStream;
class VString;
class VTextArray;

/// An input filter: an id and a counted text of up to 60 characters, an
/// entry mask that cell attributes name by the id.
struct IdNameEntry {
  static constexpr int32_t kTextRoom = 60;
  static constexpr int32_t kTextUnits = kTextRoom + 2;
  static constexpr int32_t kStreamSize = 2 + 2 * kTextUnits;

  uint16_t id;
  char16_t text[kTextUnits];
};

/// The document's input filters, sorted by id. Ids come from a counter kept
/// with the table and run from 1 to kLastId: a 16-bit counter that went on
/// would reach -1, which attributes read as "no filter", and then give ids
/// in use again. Texts are found case-blind and literally, so a filter
/// "a@" is only itself.
///
/// Copies duplicate the entries' handle and take the next id.
///
/// Stream form, in the stream's byte order: 16-bit version 1, the 16-bit
/// next id, the 32-bit count, then per entry the 16-bit id and 62 units:
/// the text's length, its characters, zeros.
class IdNameTable {
 public:
  static constexpr uint16_t kLastId = 32767;
  /// Lists show at most this many characters of a text.
  static constexpr int32_t kListedRoom = 40;

  /// Empty; the first text gets id 1.
  IdNameTable() = default;

  int32_t Count() { return entries_.Count(); }
  uint16_t GetNextId() const { return nextId_; }

  /// The id of the text (cut to 60), added with the next id when missing;
  /// 0 when the ids are used up or the table cannot grow.
  uint16_t AddByName(VString& text);
  /// The id of the first entry in id order whose text is the text (cut to
  /// 60); 0 when none.
  uint16_t FindIdByName(VString& text);
  /// The text of the id; false, the text unchanged, when there is none.
  bool LookupName(uint16_t id, VString& text);
  /// The entry with the id, if any, as a copy (entries live in a handle).
  std::optional<IdNameEntry> GetEntry(uint16_t id);
  /// The 1-based position of the entry with the id, 0 when none.
  int32_t IndexOf(uint16_t id);
  /// Inserts a copy at its place by id; answers the count.
  int32_t Insert(const IdNameEntry& entry);
  /// Removes the entry with the id; false when there is none.
  bool RemoveById(uint16_t id);
  /// Both lists get Count elements: the texts, cut to 40, and the ids in
  /// id order.
  void ListInto(VTextArray& texts, VLongArray* ids);

  /// Adds the stored entries to the table. Throws LumoLanguageErrorKind 24
  /// for a newer version before reading anything else. A stored length is
  /// taken within 0..60 and every entry takes its 62 units; a count beyond
  /// the bytes left keeps the whole entries there and ends the stream (200).
  /// The next id read is raised past the largest id in the table, so that
  /// a damaged document never has a new text take an id in use.
  void Read(VStream& stream);
  void Write(VStream& stream);

 private:
  void RaiseNextIdPastEntries();

  document_table::IdOrderedList<IdNameEntry> entries_;
  uint16_t nextId_ = 1;
};
