#pragma once

#include <cstdint>
#include <optional>

#include "cells/CellAttributes.h"
#include "cells/DocumentTable.h"
#include "foundation/memory/VStreamable.h"

class VLongArray;
class VStream;
class VString;
class VTextArray;

/// A named style: an id, a counted name of up to 40 characters and a full
/// attribute record.
struct StyleEntry {
  static constexpr int32_t kNameRoom = 40;
  static constexpr int32_t kNameUnits = kNameRoom + 2;
  /// The stream form: id, name units, attributes without version.
  static constexpr int32_t kStreamSize = 2 + 2 * kNameUnits + CellAttributes::kStreamSize;

  uint16_t id;
  char16_t name[kNameUnits];
  CellAttributes attributes;
};

/// The named styles of an area, sorted by id. Ids come from a counter kept
/// with the table, so an id is never given twice in the table's life.
class StyleTable : public VStreamable {
 public:
  /// FindByName's answer when no style has the name.
  static constexpr uint16_t kNoStyle = 0xFFFF;

  /// Empty; the first style gets id 1.
  StyleTable() = default;

  int32_t Count() { return entries_.Count(); }
  uint16_t GetNextId() const { return nextId_; }

  /// The entry with the id, if any. Entries live in a relocatable handle,
  /// so they are answered as copies.
  std::optional<StyleEntry> FindById(uint16_t id);
  /// False, out unchanged, when there is no such style.
  bool GetAttributes(uint16_t id, CellAttributes& out);
  /// Nothing when there is no such style.
  void SetAttributes(uint16_t id, const CellAttributes& attributes);
  /// The string stays as it is when there is no such style.
  void GetName(uint16_t id, VString& name);
  /// The id of the first style in id order whose name is the name
  /// (case-blind, cut to 40); kNoStyle when none.
  uint16_t FindByName(VString& name);
  /// The id of the style with this name, or of a new all-unset style with
  /// the next id.
  uint16_t AddByName(VString& name);
  void RemoveById(uint16_t id);
  /// Both lists get Count elements: the names (and ids) in id order.
  void ExportNames(VTextArray& names, VLongArray* ids);
  /// Removes every entry.
  void Clear(bool keepElements);

  /// Version 1, the next id, the count and the entries in id order. Reading
  /// throws LumoLanguageErrorKind 24 for a newer version; a count beyond the
  /// bytes left keeps the whole entries there and ends the stream (200).
  void Read(VStream& stream);
  void Write(VStream& stream);
  /// Read and Write as the stream's object form; the stream's status.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

 private:
  document_table::IdOrderedList<StyleEntry> entries_;
  uint16_t nextId_ = 1;
};
