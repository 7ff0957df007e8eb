#include "foundation/files/VFileSystemItem.h"

namespace {

constexpr char16_t kDot = u'.';
constexpr char16_t kFolderSeparator = u'\\';

}  // namespace

VFileSystemItem::VFileSystemItem(const char* path) { path_.SetFromWinCString(path); }

VFileSystemItem::VFileSystemItem(VString& path) {
  path_.SetEmpty(false);
  path_.Append(path);
}

VFileSystemItem::~VFileSystemItem() { delete keptExtension_; }

void VFileSystemItem::PathWithExtension(VString& out) {
  out.Assign(path_);
  if (!keptExtension_ || keptExtension_->GetLength() == 0) return;
  out.AppendUniChar(kDot);
  out.Append(*keptExtension_);
}

void VFileSystemItem::SplitExtension(bool keep) {
  if (keep && !keptExtension_) keptExtension_ = new VUniHandleString();
  const int32_t length = path_.GetLength();
  int32_t stop = length;
  while (stop >= 1 && path_.GetCharAt(stop) != kDot && path_.GetCharAt(stop) != kFolderSeparator)
    --stop;
  const bool atDot = stop >= 1 && path_.GetCharAt(stop) == kDot;
  if (keptExtension_) {
    keptExtension_->SetEmpty(false);
    if (atDot) {
      keptExtension_->Append(path_);
      keptExtension_->Keep(stop + 1, length - stop);
    }
  }
  if (atDot) path_.Keep(1, stop - 1);
}
