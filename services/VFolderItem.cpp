#include "services/VFolderItem.h"

#include "foundation/strings/VHandleString.h"
#include "platform/win32/FileSystem.h"

namespace {

constexpr char16_t kFolderSeparator = u'\\';
// The longest path the folder calls take.
constexpr int32_t kLongestFolderPath = 259;

// Result codes of the file layer.
constexpr int32_t kNotSupported = -2;
constexpr int32_t kFolderNotMade = 209;
constexpr int32_t kAlreadyExists = 217;

}  // namespace

VFolderItem::VFolderItem(const char* path) : VFileSystemItem(path) { EndWithSeparator(); }

VFolderItem::VFolderItem(VString& path) : VFileSystemItem(path) { EndWithSeparator(); }

void VFolderItem::EndWithSeparator() {
  const int32_t length = Path().GetLength();
  if (length > 0 && Path().GetCharAt(length) != kFolderSeparator)
    Path().AppendUniChar(kFolderSeparator);
}

bool VFolderItem::SystemPath(char* buffer) {
  // A path cut to fit would name another folder.
  const int32_t length =
      Path().GetChars8(reinterpret_cast<uint8_t*>(buffer), kLongestFolderPath + 1, kWindowsCharset);
  if (length > kLongestFolderPath) return false;
  buffer[length] = 0;
  return true;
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
  // process's current folder is put back afterwards.
  char noted[kLongestFolderPath + 1] = {};
  const w32::DWORD notedLength = w32::GetCurrentDirectoryA(sizeof noted, noted);
  char path[kLongestFolderPath + 2] = {};
  if (SystemPath(path)) w32::SetCurrentDirectoryA(path);
  char current[kLongestFolderPath + 1] = {};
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

int32_t VFolderItem::Create(bool replace) {
  if (Exists()) return replace ? kNotSupported : kAlreadyExists;
  char path[kLongestFolderPath + 2] = {};
  if (!SystemPath(path) || !w32::CreateDirectoryA(path, nullptr)) return kFolderNotMade;
  state_ = kExists;
  return 0;
}
