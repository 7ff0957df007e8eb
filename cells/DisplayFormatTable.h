#pragma once

#include <cstdint>
#include <optional>

#include "cells/DocumentTable.h"
#include "foundation/memory/VStreamable.h"

class VStream;
class VString;
class VTextArray;

/// A custom display format of the document: an id and a counted format
/// text of up to 40 characters.
struct DisplayFormatEntry {
  static constexpr int32_t kTextRoom = 40;
  static constexpr int32_t kTextUnits = kTextRoom + 2;
  static constexpr int32_t kStreamSize = 2 + 2 * kTextUnits;

  uint16_t id;
  char16_t text[kTextUnits];
};

/// The document's custom format texts. Their ids start at 256, so that the
/// format numbers below stay free for the built-in formats.
class DisplayFormatTable : public VStreamable {
 public:
  /// The id of the first custom format.
  static constexpr uint16_t kFirstId = 256;

  DisplayFormatTable() = default;
  DisplayFormatTable(const DisplayFormatTable&) = delete;
  DisplayFormatTable& operator=(const DisplayFormatTable&) = delete;

  int32_t Count() { return entries_.Count(); }
  uint16_t GetNextId() const { return nextId_; }

  /// The text of the id; false, the text unchanged, when there is none.
  bool GetFormat(uint16_t id, VString& text);
  /// The id of the first format in id order with the text (case-blind, cut
  /// to 40); 0 when none.
  uint16_t FindByText(VString& text);
  /// The format's id, added with the next id when missing.
  uint16_t AddByText(VString& text);
  /// The entry with the id, if any, as a copy (entries live in a handle).
  std::optional<DisplayFormatEntry> EntryById(uint16_t id);
  /// The 1-based position of the id, 0 when none.
  int32_t PositionOfId(uint16_t id) { return entries_.PositionOfId(id); }
  /// The id at a 1-based position, 0 outside 1..Count.
  uint16_t IdAt(int32_t position);
  /// Removes every entry; the next id starts again at kFirstId.
  void Clear();
  /// Removes the entry with the id; false when there is none.
  bool RemoveById(uint16_t id);
  /// The other's entries and next id.
  void CopyFrom(DisplayFormatTable& other);
  /// Empties the list, then appends every text in id order.
  void ExportNames(VTextArray& texts);
  /// The text an entry holds.
  static void EntryText(const DisplayFormatEntry& entry, VString& text);

  /// Version 1, the next id, the count and the entries in id order. Reading
  /// throws LumoLanguageErrorKind 24 for a newer version; a count beyond the
  /// bytes left keeps the whole entries there and ends the stream (200).
  void Read(VStream& stream);
  void Write(VStream& stream);
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

 private:
  document_table::IdOrderedList<DisplayFormatEntry> entries_;
  uint16_t nextId_ = kFirstId;
};
