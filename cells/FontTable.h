#pragma once

#include <cstdint>
#include <optional>

#include "cells/DocumentTable.h"
#include "foundation/memory/VStreamable.h"

class VStream;
class VString;

/// A font of the document: an id and a counted name of up to 60 characters.
struct FontEntry {
  static constexpr int32_t kNameRoom = 60;
  static constexpr int32_t kNameUnits = kNameRoom + 2;
  static constexpr int32_t kStreamSize = 2 + 2 * kNameUnits;

  uint16_t id;
  char16_t name[kNameUnits];
};

/// The font names a document uses, each with an id from 1 up that
/// attributes store in place of the name. System font numbers of legacy
/// documents become ids through a cache filled on demand.
class FontTable : public VStreamable {
 public:
  FontTable() = default;
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;

  int32_t Count() { return entries_.Count(); }
  uint16_t GetNextId() const { return nextId_; }

  /// The name of the id; false, the name unchanged, when there is none.
  bool GetFont(uint16_t id, VString& name);
  /// The id of the first font in id order with the name (case-blind, cut
  /// to 60); 0 when none.
  uint16_t FindByName(VString& name);
  /// The font's id, added with the next id when missing.
  uint16_t AddByName(VString& name);
  /// The id of a system font number, asking the environment for its name
  /// only the first time.
  uint16_t IdForSystemFont(uint16_t number);
  /// The entry with the id, if any, as a copy (entries live in a handle).
  std::optional<FontEntry> EntryById(uint16_t id);
  /// The id at a 1-based position, 0 outside 1..Count.
  uint16_t IdAt(int32_t position);
  /// Removes every entry and empties the cache.
  void Clear(bool keepElements);
  /// The other's entries and next id. This table's cache is emptied: its
  /// numbers named the old entries' ids.
  void CopyFrom(FontTable& other);

  /// Version 1, the next id, the count and the entries in id order. Reading
  /// throws LumoLanguageErrorKind 24 for a newer version; a count beyond the
  /// bytes left keeps the whole entries there and ends the stream (200).
  void Read(VStream& stream);
  void Write(VStream& stream);
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

 private:
  /// A system font number and the id it was given; not stored.
  struct CachePair {
    uint16_t number;
    uint16_t id;
  };
  class NumberCache : public VSortedValueList<CachePair> {
   public:
    int32_t Compare(const CachePair& element, const CachePair& item) override {
      return CompareKey(element, item);
    }
    int32_t CompareKey(const CachePair& element, const CachePair& key) override {
      if (element.number == key.number) return 0;
      return element.number < key.number ? -1 : 1;
    }
  };

  document_table::IdOrderedList<FontEntry> entries_;
  NumberCache cache_;
  uint16_t nextId_ = 1;
};
