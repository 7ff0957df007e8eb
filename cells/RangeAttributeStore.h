#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/RangeIndex.h"
#include "foundation/collections/VValueList.h"
#include "foundation/memory/VStreamable.h"

class CellArea;
class VStream;

/// The attributes given to every cell of one rectangle.
struct RangeEntry {
  /// Bytes of one entry in a stream: the rectangle, then the attributes
  /// without their version.
  static constexpr int32_t kStreamSize = kCellRectStreamSize + CellAttributes::kStreamSize;

  CellRect rect;  // first, so a range index reads the entries in place
  CellAttributes attributes;
};

static_assert(std::is_trivially_copyable_v<RangeEntry>, "entries are kept by value");

/// The entries by value in one handle, 1-based, with direct access for the
/// area's searches and for filling an index.
class RangeEntryList : public VValueList<RangeEntry> {
 public:
  /// The first entry, locked; null when there is none. Unlock afterwards.
  RangeEntry* LockEntries();
  void UnlockEntries();
  /// The list becomes exactly these entries; false, the list as it was,
  /// when there is no room.
  bool Assign(const RangeEntry* entries, int32_t count);
  /// Appends the entries, growing once; false, the list as it was, when
  /// there is no room.
  bool AppendEntries(const RangeEntry* entries, int32_t count);
};

/// The attributes of rectangles of cells, kept as rectangles that never
/// overlap, in the order they were stored. That order shows: every search
/// takes the first entry it meets, and new pieces go to the end. Finding
/// the entry of one cell goes through an index built on demand and thrown
/// away on every change of the entries.
///
/// Stream form, in the stream's byte order: 16-bit version 1, 32-bit count,
/// then each entry's rectangle (four 32-bit coordinates) and its attributes
/// without version.
class RangeAttributeStore : public VStreamable {
 public:
  enum : int16_t { kStreamVersion = 1 };

  /// owner: the area whose style table Apply consults, or null.
  explicit RangeAttributeStore(CellArea* owner = nullptr) : owner_(owner) {}
  RangeAttributeStore(const RangeAttributeStore&) = delete;
  RangeAttributeStore& operator=(const RangeAttributeStore&) = delete;
  ~RangeAttributeStore() override;

  CellArea* GetOwner() const { return owner_; }

  /// The entry holding the cell: through the index when one is built, else
  /// the first in order. An entry answered stays locked until the caller
  /// calls UnlockEntries; null leaves nothing locked.
  RangeEntry* Lookup(int32_t column, int32_t row);
  /// Builds the index when there is none; later calls do nothing.
  void BuildIndex();
  bool HasIndex() const { return index_ != nullptr; }

  /// Merges the attributes into the rectangle's cells: the entries met are
  /// cut, and every piece that keeps something beyond the reference is
  /// stored. A style the owner knows replaces every field of what it meets.
  void Apply(const CellAttributes& reference, const CellRect& rect,
             const CellAttributes& attributes);
  /// Unsets the fields the mask names (CellAttributes::ClearMask) in every
  /// entry's part inside the rectangle; a part left matching the reference
  /// is dropped.
  void ClearFields(const CellAttributes& reference, const CellRect& rect, uint16_t mask);
  /// Hands the rectangle piece by piece to area.CollectCellAttributes: for
  /// each entry met, first the parts of the rectangle beside it (left,
  /// right, above, below), then its own part with its attributes; with
  /// withDefaults, what no entry covers with the area's defaults. Answers
  /// true as soon as a piece asks to stop. A store without entries hands
  /// the whole rectangle without attributes and answers false.
  bool Query(CellArea& area, const CellRect& rect, CellAttributes& accumulated, bool& first,
             bool withDefaults);

  /// Follow the grid: count columns or rows inserted or deleted at
  /// position. Deletions drop the entries left empty.
  void InsertColumns(int32_t position, int32_t count);
  void InsertRows(int32_t position, int32_t count);
  void DeleteColumns(int32_t position, int32_t count);
  void DeleteRows(int32_t position, int32_t count);

  int32_t Count() { return entries_.Count(); }
  /// The first entry, locked; null when there is none. Unlock afterwards.
  RangeEntry* LockEntries() { return entries_.LockEntries(); }
  void UnlockEntries() { entries_.UnlockEntries(); }
  /// The entry at the 1-based position, as a copy.
  RangeEntry GetAt(int32_t position) { return entries_.GetAt(position); }
  void RemoveAt(int32_t position);
  void Append(const RangeEntry& entry);
  void Clear();
  /// The entries become a copy of the other store's; unchanged when there
  /// is no room for the copy.
  void CopyFrom(const RangeAttributeStore& other);

  /// Appends every entry read. A version newer than 1 throws
  /// LumoLanguageErrorKind 24 before anything changes; a count the bytes
  /// left cannot hold keeps the whole entries there are and ends the stream
  /// with kStreamEndOfData.
  void Read(VStream& stream);
  void Write(VStream& stream);

 private:
  void DropIndex() { index_.reset(); }
  /// Removes the entries whose rectangle is empty.
  void RemoveEmpty();

  RangeEntryList entries_;
  std::unique_ptr<RangeIndex> index_;
  CellArea* owner_;  // not owned
};
