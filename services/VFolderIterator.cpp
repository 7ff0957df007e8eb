#include "services/VFolderIterator.h"

#include <string>

#include "foundation/arrays/VLongArray.h"
#include "platform/win32/Finds.h"
#include "services/FileDialogs.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"

namespace {

constexpr uint32_t kEveryType = 0x3F3F3F3F;  // '????'
constexpr const char16_t* kLongPathPrefix = u"\\\\?\\";
constexpr char16_t kEveryEntry = u'*';

bool IsNtFamily(int32_t kind) {
  return kind == kSystemNT3 || kind == kSystemNT4 || kind == kSystemWindows2000 ||
         kind == kSystemXpOrLater;
}

std::u16string UniText(VString& text) {
  std::u16string out(static_cast<size_t>(text.GetLength()), u'\0');
  out.resize(static_cast<size_t>(text.GetUniChars(out.data(), text.GetLength())));
  return out;
}

std::string WindowsText(VString& text) {
  std::string out(static_cast<size_t>(text.GetLength()), '\0');
  out.resize(static_cast<size_t>(
      text.GetChars8(reinterpret_cast<uint8_t*>(out.data()), text.GetLength(), kWindowsCharset)));
  return out;
}

}  // namespace

VFolderIterator::VFolderIterator(int32_t flags)
    : resolveLinks_((flags & kResolveLinks) != 0),
      includeHidden_((flags & kHidden) != 0),
      includeFolders_((flags & kFolders) != 0),
      includeFiles_((flags & kFiles) != 0) {}

VFolderIterator::~VFolderIterator() { delete filter_; }

VFileSystemItem* VFolderIterator::Last() {
  VFileSystemItem* last = IsDone() ? First() : Current();
  while (VFileSystemItem* next = Next()) {
    delete last;
    last = next;
  }
  return last;
}

void VFolderIterator::SetFilter(VFileTypeFilter* filter) {
  delete filter_;
  filter_ = filter;
}

bool VFolderIterator::Accepts(VFileSystemItem& item) {
  if (!filter_ || filter_->GetTypes().Count() == 0) return true;
  auto* file = dynamic_cast<VFileItem*>(&item);
  const uint32_t type = file ? file->GetFileType() : 0;
  VLongArray& types = filter_->GetTypes();
  for (int32_t i = 1; i <= types.Count(); ++i) {
    const uint32_t listed = static_cast<uint32_t>(types.GetLong(i));
    if (listed == kEveryType || listed == type) return true;
  }
  return false;
}

VWin32FolderIterator::VWin32FolderIterator(VFolderItem& folder, int32_t flags, uint32_t type)
    : VFolderIterator(flags), search_(w32::INVALID_HANDLE_VALUE) {
  if (type != 0) filter_ = new VFileTypeFilter("", type, 0);
  folderPath_.Assign(folder.Path());
  wide_ = IsNtFamily(VEnvironment::GetSystemKind());
  pattern_.SetEmpty(false);
  if (wide_) pattern_.SetFromUniCString(kLongPathPrefix);
  pattern_.Append(folderPath_);
  pattern_.AppendUniChar(kEveryEntry);
}

VWin32FolderIterator::~VWin32FolderIterator() { CloseSearch(); }

void VWin32FolderIterator::CloseSearch() {
  if (search_ == w32::INVALID_HANDLE_VALUE) return;
  w32::FindClose(search_);
  search_ = w32::INVALID_HANDLE_VALUE;
}

bool VWin32FolderIterator::StartSearch(VString& name, uint32_t& attributes) {
  if (wide_) {
    w32::WIN32_FIND_DATAW data;
    search_ = w32::FindFirstFileW(UniText(pattern_).c_str(), &data);
    if (search_ == w32::INVALID_HANDLE_VALUE) return false;
    name.SetFromUniCString(data.cFileName);
    attributes = data.dwFileAttributes;
    return true;
  }
  w32::WIN32_FIND_DATAA data;
  search_ = w32::FindFirstFileA(WindowsText(pattern_).c_str(), &data);
  if (search_ == w32::INVALID_HANDLE_VALUE) return false;
  name.SetFromWinCString(data.cFileName);
  attributes = data.dwFileAttributes;
  return true;
}

bool VWin32FolderIterator::NextEntry(VString& name, uint32_t& attributes) {
  if (wide_) {
    w32::WIN32_FIND_DATAW data;
    if (!w32::FindNextFileW(search_, &data)) return false;
    name.SetFromUniCString(data.cFileName);
    attributes = data.dwFileAttributes;
    return true;
  }
  w32::WIN32_FIND_DATAA data;
  if (!w32::FindNextFileA(search_, &data)) return false;
  name.SetFromWinCString(data.cFileName);
  attributes = data.dwFileAttributes;
  return true;
}

VFileSystemItem* VWin32FolderIterator::Next() {
  if (position_ < kStarting) return nullptr;
  VUniHandleString name;
  uint32_t attributes = 0;
  bool found = false;
  if (position_ == kRunning && search_ != w32::INVALID_HANDLE_VALUE) {
    found = NextEntry(name, attributes);
  } else {
    CloseSearch();
    found = StartSearch(name, attributes);
    position_ = kRunning;
  }
  VFileSystemItem* item = nullptr;
  while (found && !(item = MakeItem(name, attributes))) found = NextEntry(name, attributes);
  if (!item) {
    position_ = kEnded;
    return nullptr;
  }
  ++count_;
  return item;
}

VFileSystemItem* VWin32FolderIterator::MakeItem(VString& name, uint32_t attributes) {
  if (name.GetCharAt(1) == u'.') return nullptr;
  if ((attributes & w32::FILE_ATTRIBUTE_HIDDEN) && !includeHidden_) return nullptr;
  const bool folder = (attributes & w32::FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder ? !includeFolders_ : !includeFiles_) return nullptr;
  currentPath_.Assign(folderPath_);
  currentPath_.Append(name);
  lastWasFolder_ = folder;
  if (folder) return new VFolderItem(currentPath_);
  VFileSystemItem* item = new VFileItem(currentPath_, 0, 0);
  if (resolveLinks_ && static_cast<VFileItem*>(item)->IsShellLink()) {
    VFileSystemItem* resolved = static_cast<VFileItem*>(item)->ResolveShellLink();
    delete item;
    // A link that leads nowhere is no entry.
    if (!resolved) return nullptr;
    item = resolved;
  }
  if (Accepts(*item)) return item;
  delete item;
  return nullptr;
}

VFileSystemItem* VWin32FolderIterator::Current() {
  if (position_ < kRunning) return nullptr;
  if (lastWasFolder_) return new VFolderItem(currentPath_);
  return new VFileItem(currentPath_, 0, 0);
}

int32_t VWin32FolderIterator::Rewind() {
  if (position_ == kRunning) {
    position_ = kStarting;
    count_ = 0;
  }
  return 0;
}

VFileSystemItem* VWin32FolderIterator::First() {
  position_ = kStarting;
  count_ = 0;
  return Next();
}

int32_t VWin32FolderIterator::Count() { return position_ >= kRunning ? count_ : 0; }

bool VWin32FolderIterator::IsDone() { return position_ < kStarting; }
