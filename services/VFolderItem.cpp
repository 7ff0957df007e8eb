#include "services/VFolderItem.h"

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

VFolderItem::State VFolderItem::GetState() {
  if (state_ != kUnchecked) return state_;
  char path[kLongestFolderPath + 2] = {};
  const w32::DWORD attributes =
      SystemPath(path) ? w32::GetFileAttributesA(path) : w32::INVALID_FILE_ATTRIBUTES;
  if (attributes == w32::INVALID_FILE_ATTRIBUTES)
    state_ = kMissing;
  else if (attributes & w32::FILE_ATTRIBUTE_DIRECTORY)
    state_ = kExists;
  else
    state_ = kOtherKind;
  return state_;
}

bool VFolderItem::Exists() { return GetState() > kOtherKind; }

int32_t VFolderItem::Create(bool replace) {
  if (Exists()) return replace ? kNotSupported : kAlreadyExists;
  char path[kLongestFolderPath + 2] = {};
  if (!SystemPath(path) || !w32::CreateDirectoryA(path, nullptr)) return kFolderNotMade;
  state_ = kExists;
  return 0;
}
