#include "services/VFileItem.h"

#include "foundation/strings/VHandleString.h"
#include "platform/win32/FileSystem.h"
#include "services/VEnvironment.h"
#include "services/VFolderItem.h"

namespace {

constexpr uint32_t kUnknownType = 0x3F3F3F3F;  // '????'
// The longest full path the access step hands the system.
constexpr int32_t kLongestSecurityPath = 999;
// What MakeAccessible answers when the access could not be set.
constexpr int32_t kNotAccessible = -1;

/// Every user of the machine, allowed to read and write and nothing more:
/// not to change the access itself, as a list-less descriptor would allow.
bool GrantEveryoneReadWrite(const char* path) {
  w32::PSID everyone = nullptr;
  if (!w32::AllocateAndInitializeSid(&w32::SECURITY_WORLD_SID_AUTHORITY, 1, w32::SECURITY_WORLD_RID,
                                     0, 0, 0, 0, 0, 0, 0, &everyone))
    return false;
  w32::ACL list;
  w32::SECURITY_DESCRIPTOR descriptor;
  const bool set =
      w32::InitializeAcl(&list, sizeof list, w32::ACL_REVISION) &&
      w32::AddAccessAllowedAce(&list, w32::ACL_REVISION, w32::GENERIC_READ | w32::GENERIC_WRITE,
                               everyone) &&
      w32::InitializeSecurityDescriptor(&descriptor, w32::SECURITY_DESCRIPTOR_REVISION) &&
      w32::SetSecurityDescriptorDacl(&descriptor, 1, &list, 0) &&
      w32::SetFileSecurityA(path, w32::DACL_SECURITY_INFORMATION, &descriptor);
  w32::FreeSid(everyone);
  return set;
}

}  // namespace

VFileItem::VFileItem(VString& path, uint32_t type, uint32_t creator) : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(const char* path, uint32_t type, uint32_t creator) : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(const char16_t* path, uint32_t type, uint32_t creator)
    : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(const uint8_t* path, uint32_t type, uint32_t creator)
    : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(VFolderItem& folder, VString& name, uint32_t type, uint32_t creator)
    : VFileSystemItem(folder, name) {
  Initialise(type, creator);
}

void VFileItem::Initialise(uint32_t type, uint32_t creator) {
  type_ = type;
  creator_ = creator;
  // The extension is the file-type map's business, and the map is the
  // environment's.
  if (!gEnvironment) return;
  SplitExtension(IsTypeUnknown());
  if (type != 0) return;
  creator_ = 0;
  VUniHandleString full;
  GetFullPath(full);
  type_ = gEnvironment->TypeOfExtension(gEnvironment->ExtensionOfName(full));
}

bool VFileItem::IsTypeUnknown() { return type_ == 0 || type_ == kUnknownType; }

void VFileItem::AppendExtension(VString& out) {
  if (KeptExtension()) {
    VFileSystemItem::AppendExtension(out);
    return;
  }
  if (!gEnvironment) return;
  const uint32_t code = gEnvironment->ExtensionOfType(type_);
  if (code == 0) return;
  // Three-letter codes are kept with a trailing zero.
  out.AppendUniChar(u'.');
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const uint8_t character = static_cast<uint8_t>(code >> shift);
    if (character == 0) break;
    out.AppendChar8(character, 1);
  }
}

VFolderItem* VFileItem::GetParentFolder() {
  const int32_t length = Path().GetLength();
  if (length == 0) return nullptr;
  int32_t separator = length;
  while (separator >= 1 && Path().GetCharAt(separator) != u'\\') --separator;
  // A path without a backslash is its own folder.
  if (separator < 1) return new VFolderItem(Path());
  VUniHandleString folder;
  folder.Assign(Path());
  folder.Keep(1, separator - 1);
  return new VFolderItem(folder);
}

int32_t VFileItem::MakeAccessible() {
  VUniHandleString full;
  GetFullPath(full);
  // A path cut to fit would name another file.
  char path[kLongestSecurityPath + 2] = {};
  const int32_t length =
      full.GetChars8(reinterpret_cast<uint8_t*>(path), kLongestSecurityPath + 1, kWindowsCharset);
  if (length > kLongestSecurityPath) return kNotAccessible;
  path[length] = 0;
  return GrantEveryoneReadWrite(path) ? 0 : kNotAccessible;
}
