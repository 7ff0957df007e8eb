/*
 * Builds, splits and exports backslash-separated paths held in VString objects. An item is path_
 * plus, once SplitExtension has run with keep set, an extension string it owns; the full path is
 * the two joined again by a dot. The buffer exports assemble that path in a temporary string and
 * hand it over only if it fits whole. The static extractors work on a copied character array and
 * touch no item. The disk state is asked of ReadState while state_ is still kUnchecked, then
 * served from state_.
 */
#include "foundation/files/VFileSystemItem.h"

#include <vector>

namespace {

constexpr char16_t kDot = u'.';
constexpr char16_t kFolderSeparator = u'\\';
constexpr char16_t kOtherSeparator = u'/';
constexpr char16_t kStreamSeparator = u':';

/// The string's characters as UTF-16, 1-based positions kept as indices + 1.
std::vector<char16_t> UniChars(VString& text) {
  std::vector<char16_t> chars(static_cast<size_t>(text.GetLength()));
  for (int32_t i = 1; i <= text.GetLength(); ++i) chars[static_cast<size_t>(i - 1)] = text.GetCharAt(i);
  return chars;
}

// Empties out first, since a count of 0 skips the copy: the name of "C:\a\" must come back empty,
// not as the caller's old text.
void SetFromUni(VString& out, const char16_t* chars, int32_t count) {
  out.SetEmpty(false);
  if (count > 0) out.SetFromUniChars(chars, 0, count);
}

}  // namespace

VFileSystemItem::VFileSystemItem(const char* path) { path_.SetFromWinCString(path); }

VFileSystemItem::VFileSystemItem(const char16_t* path) { path_.SetFromUniCString(path); }

VFileSystemItem::VFileSystemItem(const uint8_t* path) { path_.SetFromMacPascal(path); }

VFileSystemItem::VFileSystemItem(VString& path) {
  path_.SetEmpty(false);
  path_.Append(path);
}

VFileSystemItem::VFileSystemItem(VFileSystemItem& folder, VString& name) {
  path_.SetEmpty(false);
  // Names come from documents and the host's language: one that climbs out
  // of the folder or into a stream must name nothing, not another file.
  if (!IsPlainName(name)) return;
  // No separator is added, so the folder's path must already end in one: "C:\Docs" and "a.txt"
  // would join to "C:\Docsa.txt".
  path_.Append(folder.Path());
  path_.Append(name);
}

VFileSystemItem::~VFileSystemItem() { delete keptExtension_; }

bool VFileSystemItem::IsPlainName(VString& name) {
  const int32_t length = name.GetLength();
  if (length == 0) return false;
  // With one character both tests read the same dot, so "." and ".." are refused while "..x", of
  // length 3, passes.
  if (length <= 2 && name.GetCharAt(1) == kDot && name.GetCharAt(length) == kDot) return false;
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t c = name.GetCharAt(i);
    if (c == kFolderSeparator || c == kOtherSeparator || c == kStreamSeparator) return false;
  }
  return true;
}

VFileSystemItem::State VFileSystemItem::GetState() {
  if (state_ == kUnchecked) state_ = ReadState();
  return static_cast<State>(state_);
}

void VFileSystemItem::GetName(VString& out) { ExtractFileName(path_, out, false, false); }

void VFileSystemItem::GetFullPath(VString& out) {
  out.Assign(path_);
  AppendExtension(out);
}

void VFileSystemItem::AppendExtension(VString& out) {
  // A kept but empty extension adds no dot, so "Report." comes back as "Report" after the split.
  if (!keptExtension_ || keptExtension_->GetLength() == 0) return;
  out.AppendUniChar(kDot);
  out.Append(*keptExtension_);
}

void VFileSystemItem::GetFullPathString(VString& out) {
  if (IsFolder()) {
    out.Assign(path_);
    return;
  }
  GetFullPath(out);
}

bool VFileSystemItem::GetFullPathUni(char16_t* buffer, int32_t size) {
  if (size < 1) return false;
  VUniHandleString full;
  GetFullPathString(full);
  // One unit is reserved for the final 0: a path of 18 characters needs a size of 19.
  if (full.GetLength() > size - 1) {
    buffer[0] = 0;
    return false;
  }
  const int32_t count = full.GetUniChars(buffer, size - 1);
  buffer[count] = 0;
  return true;
}

bool VFileSystemItem::GetFullPathCString(char* buffer, int32_t size, int32_t charset) {
  if (size < 1) return false;
  VUniHandleString full;
  GetFullPathString(full);
  // One byte more than fits tells a path that is too long.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const int32_t count = full.GetChars8(bytes.data(), size, charset);
  if (count > size - 1) {
    buffer[0] = 0;
    return false;
  }
  for (int32_t i = 0; i < count; ++i) buffer[i] = static_cast<char>(bytes[static_cast<size_t>(i)]);
  buffer[count] = 0;
  return true;
}

void VFileSystemItem::GetExtension(VString& out) {
  out.SetEmpty(false);
  if (!IsFolder()) AppendExtension(out);
}

void VFileSystemItem::ExtractFileName(VString& path, VString& name, bool strip,
                                      bool ignoreTrailing) {
  const std::vector<char16_t> chars = UniChars(path);
  int32_t end = static_cast<int32_t>(chars.size());
  // Drops one backslash only. "C:\a\b\" has 7 characters, so end becomes 6, the separator is found
  // at index 4 and "b" is left.
  if (ignoreTrailing && end > 0 && chars[static_cast<size_t>(end - 1)] == kFolderSeparator) --end;
  int32_t separator = -1;  // index of the last backslash before end
  for (int32_t i = end - 1; i >= 0; --i) {
    if (chars[static_cast<size_t>(i)] == kFolderSeparator) {
      separator = i;
      break;
    }
  }
  if (separator < 0) {
    SetFromUni(name, chars.data(), end);
    return;
  }
  int32_t nameEnd = end;
  if (strip && separator > 0) {
    // Stops at the separator, so the dot in "C:\x.y\Prefs" does not cut the name.
    for (int32_t i = end - 1; i > separator; --i) {
      if (chars[static_cast<size_t>(i)] == kDot) {
        nameEnd = i;
        break;
      }
    }
  }
  SetFromUni(name, chars.data() + separator + 1, nameEnd - separator - 1);
}

void VFileSystemItem::ExtractFolderPath(VString& path, VString& folder) {
  const std::vector<char16_t> chars = UniChars(path);
  for (int32_t i = static_cast<int32_t>(chars.size()) - 1; i >= 0; --i) {
    if (chars[static_cast<size_t>(i)] == kFolderSeparator) {
      SetFromUni(folder, chars.data(), i);
      return;
    }
  }
  folder.SetEmpty(false);
}

void VFileSystemItem::SplitExtension(bool keep) {
  // A string made by an earlier call is refilled below even when keep is false.
  if (keep && !keptExtension_) keptExtension_ = new VUniHandleString();
  const int32_t length = path_.GetLength();
  int32_t stop = length;
  // Positions are 1-based, so stop reaches 0 when neither character is found; that bound is tested
  // before the character is read.
  while (stop >= 1 && path_.GetCharAt(stop) != kDot && path_.GetCharAt(stop) != kFolderSeparator)
    --stop;
  const bool atDot = stop >= 1 && path_.GetCharAt(stop) == kDot;
  if (keptExtension_) {
    keptExtension_->SetEmpty(false);
    if (atDot) {
      // Must run before path_ is shortened below. For "Report.txt" stop is 7: Keep(8, 3) leaves
      // "txt" here, and Keep(1, 6) leaves "Report" in the path.
      keptExtension_->Append(path_);
      keptExtension_->Keep(stop + 1, length - stop);
    }
  }
  if (atDot) path_.Keep(1, stop - 1);
}
