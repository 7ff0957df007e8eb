#include "cells/RangeAttributeStore.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cells/CellArea.h"
#include "cells/StyleTable.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"

// --- RangeEntryList --------------------------------------------------------

RangeEntry* RangeEntryList::LockEntries() {
  if (count_ == 0 || handle_ == 0) return nullptr;
  return static_cast<RangeEntry*>(gMemoryManager->LockHandle(handle_));
}

void RangeEntryList::UnlockEntries() {
  if (handle_ != 0) gMemoryManager->UnlockHandle(handle_);
}

bool RangeEntryList::Assign(const RangeEntry* entries, int32_t count) {
  const int64_t bytes = int64_t{count} * kWidth;
  if (count < 0 || bytes > INT32_MAX) return false;
  if (handle_ == 0) {
    handle_ = gMemoryManager->NewHandle(static_cast<uint32_t>(bytes), 0);
    if (handle_ == 0) return false;
  } else if (!gMemoryManager->SetHandleSize(handle_, static_cast<uint32_t>(bytes))) {
    return false;
  }
  if (count > 0) {
    void* items = gMemoryManager->LockHandle(handle_);
    std::memcpy(items, static_cast<const void*>(entries), static_cast<size_t>(bytes));
    gMemoryManager->UnlockHandle(handle_);
  }
  count_ = count;
  capacity_ = count;
  return true;
}

bool RangeEntryList::AppendEntries(const RangeEntry* entries, int32_t count) {
  if (count <= 0) return true;
  const int64_t total = int64_t{count_} + count;
  const int64_t bytes = total * kWidth;
  if (bytes > INT32_MAX) return false;
  if (total > capacity_) {
    if (handle_ == 0) {
      handle_ = gMemoryManager->NewHandle(static_cast<uint32_t>(bytes), 0);
      if (handle_ == 0) return false;
    } else if (!gMemoryManager->SetHandleSize(handle_, static_cast<uint32_t>(bytes))) {
      return false;
    }
    capacity_ = static_cast<int32_t>(total);
  }
  auto* items = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_));
  std::memcpy(items + int64_t{count_} * kWidth, static_cast<const void*>(entries),
              static_cast<size_t>(int64_t{count} * kWidth));
  gMemoryManager->UnlockHandle(handle_);
  count_ = static_cast<int32_t>(total);
  return true;
}

// --- Searching -------------------------------------------------------------

namespace {

// A rectangle cut by another leaves at most a part on each of its four
// sides.
constexpr int32_t kMostParts = 4;
constexpr int32_t kNotFound = -1;

// The parts of g outside t, in the order they are stored or visited: left
// and right over g's rows, then above and below over g's columns clipped to
// t. g and t overlap.
int32_t PartsOutside(const CellRect& g, const CellRect& t, CellRect parts[kMostParts]) {
  int32_t count = 0;
  if (g.firstColumn < t.firstColumn) {
    parts[count++] = CellRect(g.firstColumn, g.firstRow, t.firstColumn - 1, g.lastRow);
  }
  if (t.lastColumn < g.lastColumn) {
    parts[count++] = CellRect(t.lastColumn + 1, g.firstRow, g.lastColumn, g.lastRow);
  }
  const int32_t c1 = std::max(g.firstColumn, t.firstColumn);
  const int32_t c2 = std::min(g.lastColumn, t.lastColumn);
  if (g.firstRow < t.firstRow) parts[count++] = CellRect(c1, g.firstRow, c2, t.firstRow - 1);
  if (t.lastRow < g.lastRow) parts[count++] = CellRect(c1, t.lastRow + 1, c2, g.lastRow);
  return count;
}

CellRect Overlap(const CellRect& a, const CellRect& b) {
  CellRect overlap = a;
  overlap.IntersectWith(b);
  return overlap;
}

// Finds the first live rectangle at or after a position that meets a given
// one. Every search of the store wants the first entry in order, and a
// sheet formatted cell by cell holds tens of thousands of them: each node
// of this tree keeps the box around the live rectangles below it, so the
// search skips whole runs of entries far from the rectangle.
class RectFinder {
 public:
  explicit RectFinder(const std::vector<RangeEntry>& entries) {
    Grow(static_cast<int32_t>(entries.size()));
    for (const RangeEntry& entry : entries) Append(entry.rect);
  }

  void Append(const CellRect& rect) {
    if (count_ == capacity_) Grow(count_ + 1);
    const int32_t position = count_++;
    rects_.push_back(rect);
    boxes_.push_back(Box::Of(rect));
    Update(position);
  }

  void Remove(int32_t position) {
    boxes_[static_cast<size_t>(position)] = Box();
    Update(position);
  }

  // The first live position in start .. end - 1 whose rectangle meets rect.
  int32_t FirstMeeting(const CellRect& rect, int32_t start, int32_t end) const {
    if (rect.IsEmpty() || start >= end) return kNotFound;
    return Search(kRoot, 0, capacity_ - 1, rect, start, end - 1);
  }

 private:
  static constexpr int32_t kRoot = 1;

  struct Box {
    static Box Of(const CellRect& r) {
      return Box{r.firstColumn, r.firstRow, r.lastColumn, r.lastRow, !r.IsEmpty()};
    }
    void Take(const Box& other) {
      if (!other.live) return;
      if (!live) {
        *this = other;
        return;
      }
      c1 = std::min(c1, other.c1);
      r1 = std::min(r1, other.r1);
      c2 = std::max(c2, other.c2);
      r2 = std::max(r2, other.r2);
    }
    bool Meets(const CellRect& r) const {
      return live && c1 <= r.lastColumn && r.firstColumn <= c2 && r1 <= r.lastRow &&
             r.firstRow <= r2;
    }
    int32_t c1 = 0;
    int32_t r1 = 0;
    int32_t c2 = 0;
    int32_t r2 = 0;
    bool live = false;
  };

  void Grow(int32_t needed) {
    int32_t capacity = 1;
    while (capacity < needed) capacity *= 2;
    if (capacity <= capacity_) return;
    capacity_ = capacity;
    nodes_.assign(static_cast<size_t>(2 * capacity_), Box());
    for (int32_t i = 0; i < count_; ++i) nodes_[Leaf(i)] = boxes_[static_cast<size_t>(i)];
    for (int32_t node = capacity_ - 1; node >= kRoot; --node) Recompute(node);
  }

  size_t Leaf(int32_t position) const { return static_cast<size_t>(capacity_ + position); }

  void Recompute(int32_t node) {
    Box box = nodes_[static_cast<size_t>(2 * node)];
    box.Take(nodes_[static_cast<size_t>(2 * node + 1)]);
    nodes_[static_cast<size_t>(node)] = box;
  }

  void Update(int32_t position) {
    size_t node = Leaf(position);
    nodes_[node] = boxes_[static_cast<size_t>(position)];
    for (node /= 2; node >= kRoot; node /= 2) Recompute(static_cast<int32_t>(node));
  }

  // Depth-first, left before right: the first hit is the first in order.
  // Deep only by the tree's height.
  int32_t Search(int32_t node, int32_t low, int32_t high, const CellRect& rect, int32_t start,
                 int32_t last) const {
    if (high < start || low > last || !nodes_[static_cast<size_t>(node)].Meets(rect)) {
      return kNotFound;
    }
    if (low == high) return rects_[static_cast<size_t>(low)].Intersects(rect) ? low : kNotFound;
    const int32_t middle = low + (high - low) / 2;
    const int32_t found = Search(2 * node, low, middle, rect, start, last);
    if (found != kNotFound) return found;
    return Search(2 * node + 1, middle + 1, high, rect, start, last);
  }

  std::vector<Box> nodes_;   // 1-based; the leaves from capacity_ on
  std::vector<Box> boxes_;   // by position; a removed one is not live
  std::vector<CellRect> rects_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

std::vector<RangeEntry> Snapshot(RangeAttributeStore& store) {
  std::vector<RangeEntry> copy;
  const int32_t count = store.Count();
  RangeEntry* first = store.LockEntries();
  if (first == nullptr) return copy;
  copy.assign(first, first + count);
  store.UnlockEntries();
  return copy;
}

// The entries while Apply or ClearFields cuts them. Taking an entry out
// only marks it, so the entries keep their positions and every change costs
// a step of the search tree; the store gets the survivors, in order, once
// at the end.
class Workspace {
 public:
  explicit Workspace(RangeAttributeStore& store)
      : entries_(Snapshot(store)), live_(entries_.size(), true), finder_(entries_) {}

  int32_t Size() const { return static_cast<int32_t>(entries_.size()); }
  bool Changed() const { return changed_; }

  int32_t FirstMeeting(const CellRect& rect, int32_t start, int32_t end) const {
    return finder_.FirstMeeting(rect, start, end);
  }
  int32_t FirstMeeting(const CellRect& rect) const { return FirstMeeting(rect, 0, Size()); }

  RangeEntry Take(int32_t position) {
    live_[static_cast<size_t>(position)] = false;
    finder_.Remove(position);
    changed_ = true;
    return entries_[static_cast<size_t>(position)];
  }

  void Add(const CellRect& rect, const CellAttributes& attributes) {
    entries_.push_back(RangeEntry{rect, attributes});
    live_.push_back(true);
    finder_.Append(rect);
    changed_ = true;
  }

  std::vector<RangeEntry> Survivors() const {
    std::vector<RangeEntry> kept;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (live_[i]) kept.push_back(entries_[i]);
    }
    return kept;
  }

 private:
  std::vector<RangeEntry> entries_;
  std::vector<bool> live_;
  RectFinder finder_;
  bool changed_ = false;
};

}  // namespace

// --- RangeAttributeStore ---------------------------------------------------

RangeAttributeStore::~RangeAttributeStore() = default;

RangeEntry* RangeAttributeStore::Lookup(int32_t column, int32_t row) {
  const CellRect cell(column, row, column, row);
  if (index_) {
    const int32_t id = index_->Find(column, row);
    if (id <= 0 || id > Count()) return nullptr;
    RangeEntry* first = LockEntries();
    return first == nullptr ? nullptr : first + (id - 1);
  }
  RangeEntry* first = LockEntries();
  if (first == nullptr) return nullptr;
  for (int32_t i = 0; i < Count(); ++i) {
    if (first[i].rect.Intersects(cell)) return first + i;
  }
  UnlockEntries();
  return nullptr;
}

void RangeAttributeStore::BuildIndex() {
  if (index_) return;
  index_ = std::make_unique<RangeIndex>();
  RangeEntry* first = LockEntries();
  if (first == nullptr) return;
  const bool built = index_->AppendEntries(first, static_cast<int32_t>(sizeof(RangeEntry)), 1,
                                           Count());
  UnlockEntries();
  // Without room for an index the lookups search the entries one by one.
  if (!built) index_.reset();
}

void RangeAttributeStore::Apply(const CellAttributes& reference, const CellRect& rect,
                                const CellAttributes& attributes) {
  if (rect.IsEmpty()) return;
  Workspace space(*this);
  std::vector<RangeEntry> work{RangeEntry{rect, attributes}};
  while (!work.empty()) {
    RangeEntry piece = work.back();
    work.pop_back();
    // Pieces put back below can meet the parts of entries cut for another
    // piece, so every search starts at the first entry.
    const int32_t found = space.FirstMeeting(piece.rect);
    if (found == kNotFound) {
      if (!piece.attributes.Matches(reference)) space.Add(piece.rect, piece.attributes);
      continue;
    }
    const RangeEntry old = space.Take(found);
    CellRect parts[kMostParts];
    int32_t count = PartsOutside(old.rect, piece.rect, parts);
    for (int32_t i = 0; i < count; ++i) space.Add(parts[i], old.attributes);

    const CellRect overlap = Overlap(old.rect, piece.rect);
    CellAttributes merged = old.attributes;
    if (piece.attributes.style != CellAttributes::kUnsetWord && owner_ != nullptr) {
      // A style replaces what it meets; one the sheet does not know is dropped.
      if (owner_->GetStyleTable().FindById(piece.attributes.style)) {
        merged.SetUnset();
      } else {
        piece.attributes.style = CellAttributes::kUnsetWord;
      }
    }
    merged.Overwrite(piece.attributes);
    if (merged.Matches(piece.attributes)) {
      // The old entry added nothing: the whole piece merges on.
      work.push_back(piece);
      continue;
    }
    count = PartsOutside(piece.rect, overlap, parts);
    for (int32_t i = 0; i < count; ++i) work.push_back(RangeEntry{parts[i], piece.attributes});
    if (!merged.Matches(reference)) space.Add(overlap, merged);
  }
  if (!space.Changed()) return;
  const std::vector<RangeEntry> kept = space.Survivors();
  if (entries_.Assign(kept.data(), static_cast<int32_t>(kept.size()))) DropIndex();
}

void RangeAttributeStore::ClearFields(const CellAttributes& reference, const CellRect& rect,
                                      uint16_t mask) {
  if (rect.IsEmpty()) return;
  Workspace space(*this);
  // The clearing as first written recurses into the parts of the rectangle
  // beside each entry met and stores that entry's cleared part when they
  // are done; this stack does the same in the same order without recursing
  // once per entry.
  struct Step {
    bool store;  // store the cleared part, else clear the rectangle
    CellRect rect;
    // Entries before it are known not to meet rect. What is added later
    // may: the parts of an entry cut for one piece can lie in another.
    int32_t start;
    CellAttributes attributes;
  };
  std::vector<Step> work{Step{false, rect, 0, CellAttributes()}};
  while (!work.empty()) {
    const Step step = work.back();
    work.pop_back();
    if (step.store) {
      if (!step.attributes.Matches(reference)) space.Add(step.rect, step.attributes);
      continue;
    }
    const int32_t found = space.FirstMeeting(step.rect, step.start, space.Size());
    if (found == kNotFound) continue;
    const RangeEntry old = space.Take(found);
    CellRect parts[kMostParts];
    int32_t count = PartsOutside(old.rect, step.rect, parts);
    for (int32_t i = 0; i < count; ++i) space.Add(parts[i], old.attributes);

    CellAttributes cleared = old.attributes;
    cleared.ClearByMask(mask);
    work.push_back(Step{true, Overlap(old.rect, step.rect), 0, cleared});
    count = PartsOutside(step.rect, old.rect, parts);
    for (int32_t i = count - 1; i >= 0; --i) {
      work.push_back(Step{false, parts[i], found + 1, CellAttributes()});
    }
  }
  if (!space.Changed()) return;
  const std::vector<RangeEntry> kept = space.Survivors();
  if (entries_.Assign(kept.data(), static_cast<int32_t>(kept.size()))) DropIndex();
}

bool RangeAttributeStore::Query(CellArea& area, const CellRect& rect,
                                CellAttributes& accumulated, bool& first, bool withDefaults) {
  if (rect.IsEmpty()) return false;
  if (Count() == 0) {
    area.CollectCellAttributes(rect, nullptr, accumulated, first, withDefaults);
    return false;
  }
  // The entries are copied: the pieces are handed out by address while the
  // area works on them.
  const std::vector<RangeEntry> entries = Snapshot(*this);
  const RectFinder finder(entries);
  const int32_t end = static_cast<int32_t>(entries.size());
  // The query as first written recurses into the parts of the rectangle
  // beside each entry met before handing out the entry's own part; this
  // stack visits them in the same order without recursing once per entry.
  struct Step {
    bool piece;  // hand the rectangle out with the attributes, else query it
    CellRect rect;
    int32_t start;  // entries before it are known not to meet rect
    const CellAttributes* attributes;
  };
  std::vector<Step> work{Step{false, rect, 0, nullptr}};
  while (!work.empty()) {
    const Step step = work.back();
    work.pop_back();
    if (step.piece) {
      if (area.CollectCellAttributes(step.rect, step.attributes, accumulated, first,
                                     withDefaults)) {
        return true;
      }
      continue;
    }
    const int32_t found = finder.FirstMeeting(step.rect, step.start, end);
    if (found == kNotFound) {
      if (withDefaults && area.CollectCellAttributes(step.rect, &area.GetDefaultAttributes(),
                                                     accumulated, first, false)) {
        return true;
      }
      continue;
    }
    const RangeEntry& entry = entries[static_cast<size_t>(found)];
    work.push_back(Step{true, Overlap(step.rect, entry.rect), 0, &entry.attributes});
    CellRect parts[kMostParts];
    const int32_t count = PartsOutside(step.rect, entry.rect, parts);
    for (int32_t i = count - 1; i >= 0; --i) {
      work.push_back(Step{false, parts[i], found + 1, nullptr});
    }
  }
  return false;
}

void RangeAttributeStore::InsertColumns(int32_t position, int32_t count) {
  RangeEntry* first = LockEntries();
  if (first != nullptr) {
    for (int32_t i = 0; i < Count(); ++i) first[i].rect.InsertColumns(position, count);
    UnlockEntries();
  }
  DropIndex();
}

void RangeAttributeStore::InsertRows(int32_t position, int32_t count) {
  RangeEntry* first = LockEntries();
  if (first != nullptr) {
    for (int32_t i = 0; i < Count(); ++i) first[i].rect.InsertRows(position, count);
    UnlockEntries();
  }
  DropIndex();
}

void RangeAttributeStore::DeleteColumns(int32_t position, int32_t count) {
  RangeEntry* first = LockEntries();
  if (first != nullptr) {
    for (int32_t i = 0; i < Count(); ++i) first[i].rect.DeleteColumns(position, count);
    UnlockEntries();
  }
  RemoveEmpty();
}

void RangeAttributeStore::DeleteRows(int32_t position, int32_t count) {
  RangeEntry* first = LockEntries();
  if (first != nullptr) {
    for (int32_t i = 0; i < Count(); ++i) first[i].rect.DeleteRows(position, count);
    UnlockEntries();
  }
  RemoveEmpty();
}

void RangeAttributeStore::RemoveEmpty() {
  std::vector<RangeEntry> kept = Snapshot(*this);
  std::erase_if(kept, [](const RangeEntry& entry) { return entry.rect.IsEmpty(); });
  // Shrinking always finds room.
  entries_.Assign(kept.data(), static_cast<int32_t>(kept.size()));
  DropIndex();
}

void RangeAttributeStore::RemoveAt(int32_t position) {
  if (position < 1 || position > Count()) return;
  entries_.RemoveAt(position, false);
  DropIndex();
}

void RangeAttributeStore::Append(const RangeEntry& entry) {
  entries_.Append(entry);
  DropIndex();
}

void RangeAttributeStore::Clear() {
  entries_.RemoveAll(false);
  DropIndex();
}

void RangeAttributeStore::CopyFrom(const RangeAttributeStore& other) {
  if (this == &other) return;
  entries_ = other.entries_;
  DropIndex();
}

void RangeAttributeStore::Write(VStream& stream) {
  stream.PutShort(kStreamVersion);
  stream.PutLong(Count());
  for (int32_t i = 1; i <= Count(); ++i) {
    const RangeEntry entry = entries_.GetAt(i);
    entry.rect.Write(stream);
    entry.attributes.Write(stream, false);
  }
}

void RangeAttributeStore::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (version > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  VCountedRead counted(stream, stream.GetLong(), RangeEntry::kStreamSize);
  // Appended at once: a sheet formatted cell by cell holds tens of
  // thousands of entries, and growing by a few at a time would copy them
  // over and over.
  std::vector<RangeEntry> read;
  read.reserve(static_cast<size_t>(counted.Count()));
  for (int32_t i = 0; counted.More(i); ++i) {
    RangeEntry entry;
    entry.rect.Read(stream);
    entry.attributes.Read(stream, false);
    if (stream.GetStatus() != kStreamOK) break;
    read.push_back(entry);
  }
  counted.Finish();
  if (read.empty()) return;
  entries_.AppendEntries(read.data(), static_cast<int32_t>(read.size()));
  DropIndex();
}
