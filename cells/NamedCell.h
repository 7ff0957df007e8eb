#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VHandleString.h"

class VStream;
class VString;

/// A name given to a cell of an area.
///
/// Stream form, in the stream's byte order: 32-bit column, 32-bit row, then
/// the name in the string's own form (32-bit length; when not empty the
/// charset and the characters with a 0 unit).
class NamedCell : public VStreamable {
 public:
  /// Bytes of the shortest entry a stream can hold: an empty name.
  static constexpr int32_t kSmallestStreamSize = 12;

  /// Copies the name.
  NamedCell(int32_t column, int32_t row, VString& name);
  /// Reads an entry; the caller checks the stream's status, which a name
  /// that cannot be taken ends with kStreamEndOfData.
  explicit NamedCell(VStream& stream);
  NamedCell(const NamedCell&) = delete;
  NamedCell& operator=(const NamedCell&) = delete;
  ~NamedCell() override = default;

  int32_t Write(VStream& stream);

  int32_t Column() const { return column_; }
  int32_t Row() const { return row_; }
  VUniHandleString& Name() { return name_; }
  void SetColumn(int32_t column) { column_ = column; }
  void SetRow(int32_t row) { row_ = row; }

 private:
  int32_t column_ = 0;
  int32_t row_ = 0;
  VUniHandleString name_;
};
