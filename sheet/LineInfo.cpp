#include "sheet/LineInfo.h"

#include "foundation/values/VValue.h"
#include "sheet/ColumnSource.h"

LineInfo::~LineInfo() { delete title_; }

bool LineInfo::IsDisposable() {
  if (title_ != nullptr || documentMark_ != 0) return false;
  return VGridItem::IsDisposable();
}

void LineInfo::SetTitle(VValue* value, bool adopt) {
  VValue* const old = title_;
  title_ = nullptr;
  if (value != nullptr) title_ = adopt ? value : value->Clone();
  // The copy comes first: the value may be the old title itself.
  if (old != title_) delete old;
}

VValue* LineInfo::TakeTitle() {
  VValue* const title = title_;
  title_ = nullptr;
  return title;
}

ColumnInfo::~ColumnInfo() {
  delete linkSource_;
  delete secondSource_;
}

bool ColumnInfo::IsDisposable() {
  if (linkSource_ != nullptr || secondSource_ != nullptr || titleFlag_ != 0) return false;
  return LineInfo::IsDisposable();
}

void ColumnInfo::SetLinkSource(ColumnSource* source, bool deleteOld) {
  if (deleteOld && linkSource_ != source) delete linkSource_;
  linkSource_ = source;
}

ColumnSource* ColumnInfo::TakeLinkSource() {
  ColumnSource* const source = linkSource_;
  linkSource_ = nullptr;
  return source;
}

void ColumnInfo::SetSecondSource(VStreamable* source) {
  if (secondSource_ != source) delete secondSource_;
  secondSource_ = source;
}
