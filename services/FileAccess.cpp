#include "services/FileAccess.h"

#include "foundation/files/VFileSystemItem.h"
#include "foundation/strings/VString.h"
#include "platform/tbport/Files.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Version.h"

namespace {

// The longest full path the access step hands the system.
constexpr int32_t kLongestSecurityPath = 999;
// What is answered when the access could not be set.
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

int32_t MakeItemAccessible(VFileSystemItem& item) {
  // Access lists matter only where the system keeps them: a minor version
  // of 0, or what the porting layer says of the others.
  const uint32_t minor = (w32::GetVersion() >> 8) & 0xFF;
  if (minor != 0 && tbport::FileSecurityQuery() == 0) return 0;
  char path[kLongestSecurityPath + 1];
  if (!item.GetFullPathCString(path, sizeof path, kWindowsCharset)) return kNotAccessible;
  return GrantEveryoneReadWrite(path) ? 0 : kNotAccessible;
}
