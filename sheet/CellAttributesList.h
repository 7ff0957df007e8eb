#pragma once

#include <cstdint>
#include <vector>

class SharedAttributes;

/// Cells' own attribute holders as an area captured them, one reference
/// held on each until the list lets them go.
class CellAttributesList {
 public:
  struct Entry {
    int32_t column;
    int32_t row;
    SharedAttributes* holder;  // one reference held
  };

  CellAttributesList() = default;
  CellAttributesList(const CellAttributesList&) = delete;
  CellAttributesList& operator=(const CellAttributesList&) = delete;
  /// Releases every holder.
  ~CellAttributesList();

  /// Takes a reference on the holder.
  void Append(int32_t column, int32_t row, SharedAttributes* holder);
  /// Releases every holder and empties the list.
  void Clear();
  void Swap(CellAttributesList& other) { entries_.swap(other.entries_); }

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
