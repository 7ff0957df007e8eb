#include "cells/BorderStore.h"

#include <algorithm>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "grid/VCellRange.h"
#include "grid/VGridArea.h"

namespace {

// A block cut by another leaves at most a part on each of its four sides.
constexpr int32_t kMostParts = 4;
// A group is the three sides of one direction.
constexpr int32_t kSidesPerGroup = 3;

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

// The boundary after a last column or row; an open end stays open.
int32_t After(int32_t last) { return last == kCellRectOpenEnd ? last : last + 1; }

// Setting the three sides of one direction: first a, inner b, last c over
// the boundaries first .. after (after being last + 1 or the open end);
// make builds the block of boundaries from .. to.
template <typename Make, typename Set>
void SetThreeSides(const BorderSpec& a, const BorderSpec& b, const BorderSpec& c, int32_t first,
                   int32_t last, int32_t after, Make make, Set set) {
  const auto apply = [&set](const BorderSpec& spec, const CellRect& block) {
    if (spec == BorderSpec::Unchanged()) return;
    set(block, spec);
  };
  if (a == b && b == c) {
    apply(a, make(first, after));
  } else if (a == b) {
    apply(a, make(first, last));
    apply(c, make(after, after));
  } else if (b == c) {
    apply(a, make(first, first));
    if (first < after) apply(b, make(first + 1, after));
  } else {
    apply(a, make(first, first));
    if (first < last) apply(b, make(first + 1, last));
    apply(c, make(after, after));
  }
}

std::vector<BorderSegment> Snapshot(BorderSegmentArray& segments) {
  std::vector<BorderSegment> copy;
  copy.reserve(static_cast<size_t>(segments.Count()));
  for (int32_t i = 1; i <= segments.Count(); ++i) copy.push_back(segments.GetAt(i));
  return copy;
}

}  // namespace

BorderStore::~BorderStore() = default;

BorderSpec BorderStore::Lookup(Lines& lines, int32_t column, int32_t row) {
  if (!lines.index) {
    // Filled at once from a copy: the rectangles lie at a fixed stride.
    const std::vector<BorderSegment> all = Snapshot(lines.segments);
    lines.index = std::make_unique<RangeIndex>();
    if (!all.empty() && !lines.index->AppendEntries(&all.front().rect, BorderSegment::kStreamSize,
                                                    1, static_cast<int32_t>(all.size()))) {
      // Without room for an index the segments are searched one by one.
      lines.index.reset();
      for (const BorderSegment& segment : all) {
        if (CellRect(column, row, column, row).Intersects(segment.rect)) return segment.spec;
      }
      return BorderSpec();
    }
  }
  const int32_t position = lines.index->Find(column, row);
  if (position <= 0 || position > lines.segments.Count()) return BorderSpec();
  return lines.segments.GetAt(position).spec;
}

BorderSpec BorderStore::GetHorizontal(int32_t column, int32_t row) {
  return Lookup(horizontal_, column, row);
}

BorderSpec BorderStore::GetVertical(int32_t column, int32_t row) {
  return Lookup(vertical_, column, row);
}

void BorderStore::GetCellBorders(int32_t column, int32_t row, BorderSpec& top, BorderSpec& left) {
  top = GetHorizontal(column, row);
  left = GetVertical(column, row);
}

void BorderStore::Append(Lines& lines, const BorderSegment& segment) {
  lines.segments.Append(segment);
  lines.index.reset();
}

void BorderStore::RemoveAt(Lines& lines, int32_t position) {
  lines.segments.RemoveAt(position, false);
  lines.index.reset();
}

void BorderStore::SetRange(Lines& lines, const CellRect& block, const BorderSpec& spec) {
  if (block.IsEmpty()) return;
  // Segments before the one cut did not meet the block, and the parts
  // appended never do: the search goes on from where it stopped.
  int32_t position = 1;
  while (position <= lines.segments.Count()) {
    const BorderSegment found = lines.segments.GetAt(position);
    if (!found.rect.Intersects(block)) {
      ++position;
      continue;
    }
    RemoveAt(lines, position);
    CellRect parts[kMostParts];
    const int32_t count = PartsOutside(found.rect, block, parts);
    for (int32_t i = 0; i < count; ++i) Append(lines, BorderSegment{found.spec, parts[i]});
  }
  if (spec.kind != BorderSpec::kNoLine) Append(lines, BorderSegment{spec, block});
}

void BorderStore::SetHorizontalRange(const CellRect& block, const BorderSpec& spec) {
  SetRange(horizontal_, block, spec);
}

void BorderStore::SetVerticalRange(const CellRect& block, const BorderSpec& spec) {
  SetRange(vertical_, block, spec);
}

void BorderStore::SetRectBorder(const CellRect& cells, const BorderSet& sides) {
  if (cells.IsEmpty()) return;
  const int32_t c1 = cells.firstColumn;
  const int32_t c2 = cells.lastColumn;
  const int32_t r1 = cells.firstRow;
  const int32_t r2 = cells.lastRow;
  SetThreeSides(
      sides.left, sides.innerVertical, sides.right, c1, c2, After(c2),
      [&](int32_t from, int32_t to) { return CellRect(from, r1, to, r2); },
      [this](const CellRect& block, const BorderSpec& spec) { SetVerticalRange(block, spec); });
  SetThreeSides(
      sides.top, sides.innerHorizontal, sides.bottom, r1, r2, After(r2),
      [&](int32_t from, int32_t to) { return CellRect(c1, from, c2, to); },
      [this](const CellRect& block, const BorderSpec& spec) { SetHorizontalRange(block, spec); });
}

void BorderStore::AddHorizontal(const BorderSegment& segment) { Append(horizontal_, segment); }
void BorderStore::AddVertical(const BorderSegment& segment) { Append(vertical_, segment); }
void BorderStore::RemoveHorizontalAt(int32_t position) { RemoveAt(horizontal_, position); }
void BorderStore::RemoveVerticalAt(int32_t position) { RemoveAt(vertical_, position); }

void BorderStore::Clear() {
  horizontal_.segments.RemoveAll(false);
  vertical_.segments.RemoveAll(false);
  horizontal_.index.reset();
  vertical_.index.reset();
}

void BorderStore::CopyFrom(const BorderStore& other) {
  if (this == &other) return;
  horizontal_.segments = other.horizontal_.segments;
  vertical_.segments = other.vertical_.segments;
  horizontal_.index.reset();
  vertical_.index.reset();
}

void BorderStore::RemoveEmpty(Lines& lines) {
  for (int32_t i = lines.segments.Count(); i >= 1; --i) {
    if (lines.segments.GetAt(i).rect.IsEmpty()) lines.segments.RemoveAt(i, false);
  }
  lines.index.reset();
}

namespace {

// Applies shift to every segment of the array except those keep names.
template <typename Shift, typename Keep>
void ShiftEach(BorderSegmentArray& segments, Shift shift, Keep keep) {
  for (int32_t i = 1; i <= segments.Count(); ++i) {
    BorderSegment segment = segments.GetAt(i);
    if (keep(segment)) continue;
    shift(segment);
    segments.SetAt(segment, i);
  }
}

bool KeepNone(const BorderSegment&) { return false; }

}  // namespace

void BorderStore::InsertColumns(int32_t position, int32_t count) {
  const auto shift = [&](BorderSegment& s) { s.InsertColumns(position, count); };
  ShiftEach(horizontal_.segments, shift, KeepNone);
  // A line on the boundary itself only stays left of the new columns.
  ShiftEach(vertical_.segments, shift, [&](const BorderSegment& s) {
    return s.rect.firstColumn == position && s.rect.lastColumn == position;
  });
  horizontal_.index.reset();
  vertical_.index.reset();
}

void BorderStore::InsertRows(int32_t position, int32_t count) {
  const auto shift = [&](BorderSegment& s) { s.InsertRows(position, count); };
  ShiftEach(horizontal_.segments, shift,
            [&](const BorderSegment& s) { return s.rect.lastRow == position; });
  ShiftEach(vertical_.segments, shift, KeepNone);
  horizontal_.index.reset();
  vertical_.index.reset();
}

void BorderStore::DeleteColumns(int32_t position, int32_t count) {
  // Of the column boundaries across the band the first survives.
  const int32_t boundary = position == kCellRectOpenEnd ? position : position + 1;
  ShiftEach(horizontal_.segments, [&](BorderSegment& s) { s.DeleteColumns(position, count); },
            KeepNone);
  ShiftEach(vertical_.segments, [&](BorderSegment& s) { s.DeleteColumns(boundary, count); },
            KeepNone);
  RemoveEmpty(horizontal_);
  RemoveEmpty(vertical_);
}

void BorderStore::DeleteRows(int32_t position, int32_t count) {
  const int32_t boundary = position == kCellRectOpenEnd ? position : position + 1;
  ShiftEach(horizontal_.segments, [&](BorderSegment& s) { s.DeleteRows(boundary, count); },
            KeepNone);
  ShiftEach(vertical_.segments, [&](BorderSegment& s) { s.DeleteRows(position, count); },
            KeepNone);
  RemoveEmpty(horizontal_);
  RemoveEmpty(vertical_);
}

namespace {

enum Group : int32_t { kVerticalGroup = 0, kHorizontalGroup = 1, kNoGroup = 2 };
constexpr int32_t kGroupCount = 2;

// The summary of a selection: the two groups' sides and whether each has
// had its first contribution.
class Summary {
 public:
  Summary(BorderSet& sides, bool first) : sides_(sides), seen_{!first, !first} {}

  void Contribute(Group group, const BorderSpec& spec) {
    BorderSpec* three[kSidesPerGroup];
    Sides(group, three);
    if (!seen_[group]) {
      seen_[group] = true;
      for (BorderSpec* side : three) *side = spec;
      return;
    }
    if (spec.kind == BorderSpec::kNone) return;
    for (BorderSpec* side : three) {
      if (side->kind != spec.kind) *side = BorderSpec();
    }
  }

  // Nothing more can change the group: every side is already kind 255.
  bool Settled(Group group) {
    if (group == kNoGroup || !seen_[group]) return false;
    BorderSpec* three[kSidesPerGroup];
    Sides(group, three);
    return std::all_of(three, three + kSidesPerGroup,
                       [](const BorderSpec* s) { return s->kind == BorderSpec::kNone; });
  }

  bool AllSettled() { return Settled(kVerticalGroup) && Settled(kHorizontalGroup); }

 private:
  void Sides(Group group, BorderSpec* three[kSidesPerGroup]) {
    if (group == kVerticalGroup) {
      three[0] = &sides_.left;
      three[1] = &sides_.innerVertical;
      three[2] = &sides_.right;
      return;
    }
    three[0] = &sides_.top;
    three[1] = &sides_.innerHorizontal;
    three[2] = &sides_.bottom;
  }

  BorderSet& sides_;
  bool seen_[kGroupCount];
};

// One step of the walk. The walk visits what the procedure as first
// written visits by recursion (a rectangle: its vertical pass, then its
// horizontal pass; a pass: the parts of the rectangle outside the first
// segment met, each summarised whole, then that segment), but on a stack
// of its own, since a sheet bordered cell by cell would recurse once per
// segment. Segments before a start position are known not to meet the
// rectangle.
struct Step {
  enum Kind : int32_t { kSummarise, kPass, kContribute };
  Kind kind;
  Group group;  // the pass, the contribution, or the pass a part came from
  CellRect rect;
  int32_t start[kGroupCount];  // by group: where its search may begin, 0-based
  BorderSpec spec;
};

}  // namespace

bool BorderStore::GetRangeBorders(const CellRect& cells, BorderSet& sides, bool& first) {
  const std::vector<BorderSegment> segments[kGroupCount] = {Snapshot(vertical_.segments),
                                                  Snapshot(horizontal_.segments)};
  Summary summary(sides, first);
  first = false;
  std::vector<Step> work;
  work.push_back(Step{Step::kSummarise, kNoGroup, cells, {0, 0}, BorderSpec()});
  while (!work.empty()) {
    if (summary.AllSettled()) return true;
    const Step step = work.back();
    work.pop_back();
    switch (step.kind) {
      case Step::kSummarise:
        // A pass stops taking parts once its group is settled.
        if (summary.Settled(step.group)) break;
        work.push_back(Step{Step::kPass, kHorizontalGroup, step.rect,
                            {step.start[0], step.start[1]}, BorderSpec()});
        work.push_back(Step{Step::kPass, kVerticalGroup, step.rect,
                            {step.start[0], step.start[1]}, BorderSpec()});
        break;
      case Step::kPass: {
        if (summary.Settled(step.group)) break;
        const std::vector<BorderSegment>& list = segments[step.group];
        int32_t found = step.start[step.group];
        const int32_t count = static_cast<int32_t>(list.size());
        while (found < count && !list[static_cast<size_t>(found)].rect.Intersects(step.rect)) {
          ++found;
        }
        if (found == count) {
          BorderSpec noLine;
          noLine.SetNoLine();
          summary.Contribute(step.group, noLine);
          break;
        }
        const BorderSegment& segment = list[static_cast<size_t>(found)];
        work.push_back(Step{Step::kContribute, step.group, segment.rect, {0, 0}, segment.spec});
        CellRect parts[kMostParts];
        const int32_t partCount = PartsOutside(step.rect, segment.rect, parts);
        for (int32_t i = partCount - 1; i >= 0; --i) {
          Step part{Step::kSummarise, step.group, parts[i], {step.start[0], step.start[1]},
                    BorderSpec()};
          part.start[step.group] = found + 1;
          work.push_back(part);
        }
        break;
      }
      case Step::kContribute:
        summary.Contribute(step.group, step.spec);
        break;
    }
  }
  return summary.AllSettled();
}

void BorderStore::GetUsedExtent(const VGridArea& area, int32_t& lastColumn, int32_t& lastRow,
                                const VCellRange* range) {
  const CellRect within = range != nullptr ? CellRect(range->firstColumn, range->firstRow,
                                                      range->lastColumn, range->lastRow)
                                           : CellRect(1, 1, area.ColumnCount(), area.RowCount());
  for (Lines* lines : {&horizontal_, &vertical_}) {
    for (int32_t i = 1; i <= lines->segments.Count(); ++i) {
      const BorderSegment segment = lines->segments.GetAt(i);
      if (segment.spec.kind == BorderSpec::kNoLine || !segment.rect.Intersects(within)) continue;
      // One short of the range's end, as the extent has always been taken,
      // but an extent already past that stays.
      lastColumn = std::max(lastColumn, static_cast<int32_t>(std::min<int64_t>(
                                            segment.rect.lastColumn, int64_t{within.lastColumn} - 1)));
      lastRow = std::max(lastRow, static_cast<int32_t>(std::min<int64_t>(
                                      segment.rect.lastRow, int64_t{within.lastRow} - 1)));
    }
  }
}

void BorderStore::Write(VStream& stream) {
  stream.PutShort(kStreamVersion);
  for (Lines* lines : {&horizontal_, &vertical_}) {
    stream.PutLong(lines->segments.Count());
    for (int32_t i = 1; i <= lines->segments.Count(); ++i) lines->segments.GetAt(i).Write(stream);
  }
}

void BorderStore::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (version > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  for (Lines* lines : {&horizontal_, &vertical_}) {
    if (stream.GetStatus() != kStreamOK) return;
    VCountedRead entries(stream, stream.GetLong(), BorderSegment::kStreamSize);
    for (int32_t i = 0; entries.More(i); ++i) {
      BorderSegment segment;
      segment.Read(stream);
      if (stream.GetStatus() != kStreamOK) break;
      SetRange(*lines, segment.rect, segment.spec);
    }
    entries.Finish();
  }
}
