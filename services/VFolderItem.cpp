#include "services/VFolderItem.h"

#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VWinStr.h"
#include "platform/tbport/Files.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Finds.h"
#include "services/FileAccess.h"
#include "services/VEnvironment.h"
#include "services/VFileResult.h"

namespace {

constexpr char16_t kFolderSeparator = u'\\';
// The longest path the folder and search calls take.
constexpr int32_t kLongestFolderPath = 259;
// The current folder is read into this many bytes.
constexpr int32_t kCurrentFolderBuffer = 260;
// The porting layer's path call takes at most this many bytes.
constexpr int32_t kLongestSpecPath = 1023;
constexpr const char* kEveryEntry = "*.*";
// A name the porting layer resolves inside the folder, so the numbers it
// answers are the folder's own.
constexpr char kNameInside = 'a';
// An extension code holds at most this many characters.
constexpr int32_t kExtensionCharacters = 4;

enum ListKind : int32_t { kNoFolders = 1, kNoFiles = 2 };

/// The string's text in the Windows set; false when it is longer than
/// longest bytes.
bool WindowsBytes(VString& text, int32_t longest, std::string& out) {
  std::vector<uint8_t> bytes(static_cast<size_t>(longest) + 1);
  const int32_t count = text.GetChars8(bytes.data(), longest + 1, kWindowsCharset);
  if (count > longest) return false;
  out.assign(bytes.begin(), bytes.begin() + count);
  return true;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/// The code of the up to four characters after the name's last dot, as the
/// file-type map keeps extensions; 0 without a dot.
uint32_t ExtensionCode(const char* name) {
  const char* dot = nullptr;
  for (const char* c = name; *c; ++c)
    if (*c == '.') dot = c;
  if (!dot) return 0;
  uint32_t code = 0;
  const char* c = dot + 1;
  for (int32_t i = 0; i < kExtensionCharacters; ++i) {
    code <<= 8;
    if (*c) code |= static_cast<uint8_t>(*c++);
  }
  if (gEnvironment) gEnvironment->NormalizeExtension(&code);
  return code;
}

bool Lists(VLongArray& types, uint32_t type) {
  for (int32_t i = 1; i <= types.Count(); ++i)
    if (static_cast<uint32_t>(types.GetLong(i)) == type) return true;
  return false;
}

}  // namespace

VFolderItem::VFolderItem() : VFileSystemItem("") {}

VFolderItem::VFolderItem(const char* path) : VFileSystemItem(path) { EndWithSeparator(); }

VFolderItem::VFolderItem(const char16_t* path) : VFileSystemItem(path) { EndWithSeparator(); }

VFolderItem::VFolderItem(const uint8_t* path) : VFileSystemItem(path) { EndWithSeparator(); }

VFolderItem::VFolderItem(VString& path) : VFileSystemItem(path) { EndWithSeparator(); }

VFolderItem::~VFolderItem() { delete savedFolder_; }

void VFolderItem::EndWithSeparator() {
  const int32_t length = Path().GetLength();
  if (length > 0 && Path().GetCharAt(length) != kFolderSeparator)
    Path().AppendUniChar(kFolderSeparator);
}

void VFolderItem::ForgetSavedFolder() {
  delete savedFolder_;
  savedFolder_ = nullptr;
}

bool VFolderItem::SystemPath(char* buffer) {
  // A path cut to fit would name another folder.
  const int32_t length =
      Path().GetChars8(reinterpret_cast<uint8_t*>(buffer), kLongestFolderPath + 1, kWindowsCharset);
  if (length > kLongestFolderPath) return false;
  buffer[length] = 0;
  return true;
}

bool VFolderItem::SearchPattern(std::string& pattern) {
  if (!WindowsBytes(Path(), kLongestFolderPath, pattern)) return false;
  pattern += kEveryEntry;
  return pattern.size() <= static_cast<size_t>(kLongestFolderPath);
}

VFolderItem::State VFolderItem::ReadState() {
  char path[kLongestFolderPath + 2] = {};
  const w32::DWORD attributes =
      SystemPath(path) ? w32::GetFileAttributesA(path) : w32::INVALID_FILE_ATTRIBUTES;
  if (attributes == w32::INVALID_FILE_ATTRIBUTES) return kMissing;
  return (attributes & w32::FILE_ATTRIBUTE_DIRECTORY) ? kExists : kOtherKind;
}

void VFolderItem::GetFullPath(VString& out) {
  out.SetEmpty(false);
  // The system resolves the path when the folder is made current; the
  // process's current folder is put back afterwards. A folder that can't
  // be made current has no full path: reading back would give another one.
  char noted[kCurrentFolderBuffer] = {};
  const w32::DWORD notedLength = w32::GetCurrentDirectoryA(sizeof noted, noted);
  char path[kLongestFolderPath + 2] = {};
  if (!SystemPath(path) || !w32::SetCurrentDirectoryA(path)) return;
  char current[kCurrentFolderBuffer] = {};
  const w32::DWORD length = w32::GetCurrentDirectoryA(sizeof current, current);
  if (length != 0 && length < sizeof current) out.SetFromWinCString(current);
  if (notedLength != 0 && notedLength < sizeof noted) w32::SetCurrentDirectoryA(noted);
}

void VFolderItem::GetName(VString& out) { ExtractFileName(Path(), out, false, true); }

VFolderItem* VFolderItem::GetParentFolder() {
  // The scan starts before the folder's own trailing backslash.
  int32_t separator = Path().GetLength() - 1;
  while (separator >= 1 && Path().GetCharAt(separator) != kFolderSeparator) --separator;
  if (separator < 1) return new VFolderItem(Path());
  VUniHandleString parent;
  parent.Assign(Path());
  parent.Keep(1, separator - 1);
  return new VFolderItem(parent);
}

int32_t VFolderItem::MakeAccessible() { return MakeItemAccessible(*this); }

void VFolderItem::SetPath(VString& path) {
  Path().SetEmpty(false);
  Path().Append(path);
  EndWithSeparator();
  ForgetSavedFolder();
}

VFolderItem* VFolderItem::GetSubfolder(VString& name) {
  // A name that climbs out or names a stream must name nothing, as for the
  // file items made from a folder and a name.
  if (!IsPlainName(name)) return new VFolderItem();
  VUniHandleString path;
  path.Assign(Path());
  path.Append(name);
  return new VFolderItem(path);
}

int32_t VFolderItem::Create(bool replace) {
  if (Exists()) {
    if (!replace) return kFileExists;
    const int32_t deleted = Delete();
    if (deleted != kFileOK) return deleted;
  }
  char path[kLongestFolderPath + 2] = {};
  if (!SystemPath(path) || !w32::CreateDirectoryA(path, nullptr)) return kFileFolderNotMade;
  state_ = kExists;
  return kFileOK;
}

int32_t VFolderItem::Delete() {
  if (!Exists()) return kFileMissing;
  if (!IsEmpty()) return kFileFolderNotEmpty;
  char path[kLongestFolderPath + 2] = {};
  if (!SystemPath(path) || !w32::RemoveDirectoryA(path)) return kFileNotDeleted;
  state_ = kMissing;
  return kFileOK;
}

bool VFolderItem::IsEmpty() {
  std::string pattern;
  if (!SearchPattern(pattern)) return false;
  w32::WIN32_FIND_DATAA data;
  const w32::HANDLE search = w32::FindFirstFileA(pattern.c_str(), &data);
  if (search == w32::INVALID_HANDLE_VALUE) return false;
  // Only "." and ".." may come, and then the end.
  bool empty = IsDotOrDotDot(data.cFileName) && w32::FindNextFileA(search, &data) &&
               IsDotOrDotDot(data.cFileName);
  empty = empty && !w32::FindNextFileA(search, &data) &&
          w32::GetLastError() == w32::ERROR_NO_MORE_FILES;
  w32::FindClose(search);
  return empty;
}

VTextArray* VFolderItem::ListContents(VLongArray* types, int32_t kind) {
  if (!Exists()) return nullptr;
  std::string pattern;
  if (!SearchPattern(pattern)) return nullptr;
  w32::WIN32_FIND_DATAA data;
  const w32::HANDLE search = w32::FindFirstFileA(pattern.c_str(), &data);
  if (search == w32::INVALID_HANDLE_VALUE) return nullptr;
  auto* names = new VTextArray();
  do {
    if (data.cFileName[0] == '.') continue;
    bool taken = false;
    if (data.dwFileAttributes & w32::FILE_ATTRIBUTE_DIRECTORY) {
      taken = kind != kNoFolders;
    } else if (kind != kNoFiles) {
      const uint32_t code = ExtensionCode(data.cFileName);
      taken = !types || Lists(*types, gEnvironment ? gEnvironment->TypeOfExtension(code) : 0);
    }
    if (!taken) continue;
    auto* name = new VWinStr255();
    name->SetFromWinCString(data.cFileName);
    names->AppendOwned(name, false);
  } while (w32::FindNextFileA(search, &data));
  w32::FindClose(search);
  return names;
}

int32_t VFolderItem::MakeCurrent() {
  char path[kLongestFolderPath + 2] = {};
  if (!Exists() || !SystemPath(path)) return kFileFailed;
  return w32::SetCurrentDirectoryA(path) ? kFileOK : kFileFailed;
}

int32_t VFolderItem::SetFromCurrentFolder() {
  char current[kCurrentFolderBuffer] = {};
  const w32::DWORD length = w32::GetCurrentDirectoryA(sizeof current, current);
  if (length == 0 || length >= sizeof current) return kFileFailed;
  VUniHandleString path;
  path.SetFromWinCString(current);
  SetPath(path);
  return kFileOK;
}

int32_t VFolderItem::PushCurrentFolder() {
  if (!Exists()) return kFileFailed;
  auto* saved = new VFolderItem();
  saved->SetFromCurrentFolder();
  // One folder is kept: a second push replaces the first.
  ForgetSavedFolder();
  savedFolder_ = saved;
  char path[kLongestFolderPath + 2] = {};
  if (SystemPath(path)) w32::SetCurrentDirectoryA(path);
  return kFileOK;
}

int32_t VFolderItem::PopCurrentFolder() {
  if (!savedFolder_) return kFileFailed;
  char path[kLongestFolderPath + 2] = {};
  if (savedFolder_->SystemPath(path)) w32::SetCurrentDirectoryA(path);
  return kFileOK;
}

int32_t VFolderItem::GetFolderReference(int32_t& folderNumber, int16_t& volume) {
  folderNumber = 0;
  volume = 0;
  std::string path;
  if (!WindowsBytes(Path(), kLongestSpecPath - 1, path)) return kFileNoFolderReference;
  path += kNameInside;
  tbport::FileSpec spec;
  tbport::PathToFileSpec(path.c_str(), &spec);
  folderNumber = spec.parID;
  volume = spec.vRefNum;
  return folderNumber == 0 ? kFileNoFolderReference : kFileOK;
}
