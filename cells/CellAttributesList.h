#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"

class SharedAttributes;

/// A cell with the attribute holder of its own, as an undo snapshot keeps
/// it.
struct CellAttributesRecord {
  int32_t column;
  int32_t row;
  SharedAttributes* holder;

  bool operator==(const CellAttributesRecord& other) const = default;
};

/// The attribute holders of cells, recorded for undo. Each record stands for
/// one reference on its holder, taken by whoever appended it; the list
/// neither retains nor releases, so the owner of the list releases once per
/// record before the list goes. A copy shares those references: of a list
/// and its copy only one may release them.
class CellAttributesList : public VValueList<CellAttributesRecord> {
 public:
  /// The same cell and the same holder.
  bool Equal(const CellAttributesRecord& a, const CellAttributesRecord& b) override {
    return a.column == b.column && a.row == b.row && a.holder == b.holder;
  }
};
