#include "sheet/TableLink.h"

#include <algorithm>
#include <limits>

#include "sheet/ColumnSource.h"

void TableLink::AddSource(ColumnSource* source) { sources_.push_back(source); }

void TableLink::RemoveSource(ColumnSource* source) {
  auto found = std::find(sources_.begin(), sources_.end(), source);
  if (found == sources_.end()) return;
  sources_.erase(found);
}

ColumnSource* TableLink::GetSource(int32_t index) const {
  if (index < 1 || index > SourceCount()) return nullptr;
  return sources_[static_cast<size_t>(index - 1)];
}

ColumnSource* TableLink::FindSource(int32_t column) const {
  for (ColumnSource* source : sources_) {
    if (source->GetColumn() == column) return source;
  }
  return nullptr;
}

int32_t TableLink::FirstColumn() const {
  int32_t first = std::numeric_limits<int32_t>::max();
  for (ColumnSource* source : sources_) first = std::min(first, source->GetColumn());
  return first;
}

int32_t TableLink::LastColumn() const {
  int32_t last = 0;
  for (ColumnSource* source : sources_) last = std::max(last, source->GetColumn());
  return last;
}
