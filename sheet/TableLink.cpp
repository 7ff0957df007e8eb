#include "sheet/TableLink.h"

#include <algorithm>
#include <limits>

#include "sheet/ColumnSource.h"

RowBlock::~RowBlock() {
  VFieldListRequest::FreeResults(fieldResults);
  VFieldListRequest::FreeResults(expressionResults);
}

TableLink::TableLink(int32_t firstRow) : request_(0), firstRow_(firstRow), watcher_(*this) {}

TableLink::~TableLink() = default;

int16_t TableLink::GetTable() const { return request_.GetTable(); }

void TableLink::SetTable(int16_t table) {
  if (table == GetTable()) return;
  request_.Reset(table);
  if (table != 0) fieldsChanged_ = 1;
  recount_ = 1;
}

int16_t TableLink::NextExpressionIndex() { return ++expressionCount_; }

void TableLink::AddSource(ColumnSource* source) {
  sources_.push_back(source);
  if (source->IsFieldSource()) fieldsChanged_ = 1;
  recount_ = 1;
}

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

bool TableLink::IsEmpty() const { return sources_.empty() && expressionCount_ == 0; }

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

// Placeholders until the link's host side is written.
void TableLink::Update(SheetArea&) {}
void TableLink::Release(SheetArea&) {}
RowBlock* TableLink::GetRowBlock(SheetArea&, VPane*, int32_t, std::unique_ptr<RowBlock>&) {
  return nullptr;
}
bool TableLink::GetFieldElement(SheetArea&, VPane*, int32_t, int32_t, LinkElement&,
                                std::unique_ptr<RowBlock>&) {
  return false;
}
bool TableLink::GetExpressionElement(SheetArea&, VPane*, int32_t, int32_t, LinkElement&,
                                     std::unique_ptr<RowBlock>&) {
  return false;
}
void TableLink::UpdateCachedElement(int32_t, int32_t, VValue&, bool) {}
void TableLink::ShiftColumns(int32_t, int32_t) {}
void TableLink::RemoveColumns(SheetArea&, int32_t, int32_t, bool) {}
int32_t TableLink::Write(VStream&) { return 0; }
int32_t TableLink::Read(VStream&) { return 0; }

void TableSelectionWatcher::SetTable(SheetArea&, int16_t table) { table_ = table; }
void TableSelectionWatcher::OnHostChange(CellArea&) {}
void TableSelectionWatcher::StartWatching(uint32_t, uint32_t) {}
void TableSelectionWatcher::StopWatching(uint32_t) {}
