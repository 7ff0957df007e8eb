#pragma once

#include <cstdint>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VLongArray.h"

class VResourceFile;
class VString;

/// The environment's map from classic four-character file types to alias
/// codes, Windows extensions and a flag: one entry per type in four parallel
/// 1-based arrays. Entries are never merged, so a type may occur twice; every
/// lookup takes the first match. The unknown type '????' passes through the
/// lookups unchanged. An extension is kept as a four-character code,
/// normalised: upper case, no leading dot, trailing blanks made zero bytes.
class VFileTypeMap {
 public:
  /// '????': a file of no particular type.
  static constexpr uint32_t kUnknownType = 0x3F3F3F3F;
  /// The resources the map is loaded from.
  static constexpr uint32_t kResourceType = 0x464D4150;  // 'FMAP'

  VFileTypeMap() = default;
  VFileTypeMap(const VFileTypeMap&) = delete;
  VFileTypeMap& operator=(const VFileTypeMap&) = delete;

  /// Appends the entries of every 'FMAP' resource of the file, in the order
  /// the file lists them; false when memory ran out for one of them.
  bool Load(VResourceFile& file);

  int32_t Count() { return types_.Count(); }

  /// The type's extension code; 0 for an unknown type.
  uint32_t ExtensionOfType(uint32_t type);
  /// The type of the first entry with the extension; 0 when none has it.
  uint32_t TypeOfExtension(uint32_t extension);
  /// The type's alias code; 0 for an unknown type.
  uint32_t AliasOfType(uint32_t type);
  /// The type a code stands for: for 'TEXT' with a name, by the name's
  /// extension among the entries of the same flag ('TEXT' when none); for
  /// any other code, by the alias codes. 0 when none.
  uint32_t MapTypeCode(uint32_t code, bool flag, VString* name);
  bool IsKnownType(uint32_t type);
  /// False for '????' and for an unknown type.
  bool GetTypeFlag(uint32_t type);
  /// Adds an entry with flag false unless the type is known. The entry's
  /// index, or 0 when memory ran out.
  int32_t AddFileType(uint32_t type, uint32_t extension, uint32_t alias);
  /// Adds an entry with an invented type for the alias code; answers the
  /// type, or 0 when memory ran out.
  uint32_t AddTypeForAlias(uint32_t alias);
  /// Adds an entry with an invented type for the extension, normalised;
  /// answers the type, or 0 when memory ran out.
  uint32_t AddTypeForExtension(uint32_t extension);
  /// Removes the type's first entry; nothing for an unknown type.
  void RemoveFileType(uint32_t type);

  /// The extension of a file name (at most four characters after a dot
  /// among its last six), normalised; 0 when it has none.
  static uint32_t ExtensionOfName(VString& name);
  /// Normalises an extension code in place.
  static void NormalizeExtension(uint32_t* code);

 private:
  /// The first index from `from` whose element is the code; 0 when none.
  static int32_t IndexOf(VLongArray& array, uint32_t code, int32_t from = 1);
  static uint32_t CodeAt(VLongArray& array, int32_t index);
  /// Appends to all four arrays, or to none; the new index, 0 on failure.
  int32_t Append(uint32_t type, uint32_t alias, uint32_t extension, bool flag);
  /// Appends the entries of one resource's data, in this machine's order;
  /// false when an entry found no room.
  bool AppendResourceEntries(const uint8_t* data, int32_t size);
  /// The character 8 and the digits of the entry count plus one.
  uint32_t InventType();

  VLongArray types_;
  VLongArray aliases_;
  VLongArray extensions_;
  VBooleanArray flags_;
};
