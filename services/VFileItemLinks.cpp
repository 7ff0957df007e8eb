// The shell links of a file item: recognised by their extension, followed
// through the shell's link object and made with it. COM runs already: the
// environment starts it for the host's thread.
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ShellLinks.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFolderItem.h"

namespace {

/// The extension LNK as the file-type map keeps it: three characters and a
/// zero byte.
constexpr uint32_t kLinkExtension = 0x4C4E4B00;
constexpr const char16_t* kLinkExtensionText = u"LNK";
// A chain of links is followed this far; one that goes on, or comes back
// to a link already followed, leads nowhere.
constexpr int32_t kMostLinksFollowed = 16;
// The longest path the system's calls take, with its zero.
constexpr int32_t kSystemPathUnits = 260;
// The longest full path handed on in the Windows set.
constexpr int32_t kLongestPath = 2047;

/// The 8-bit path in UTF-16 through the system's code page, with its zero;
/// false when it does not fit room units.
bool WidePath(const std::string& path, int32_t room, std::u16string& wide) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(path.c_str());
  const int32_t count = static_cast<int32_t>(path.size()) + 1;
  wide.assign(static_cast<size_t>(room), u'\0');
  const int32_t units =
      w32::MultiByteToWideChar(w32::CP_ACP, 0, bytes, count, wide.data(), room);
  if (units == 0) return false;
  wide.resize(static_cast<size_t>(units));
  return true;
}

/// A shell link object and its file interface, released together.
class LinkObject {
 public:
  LinkObject() {
    void* object = nullptr;
    if (!w32::SUCCEEDED(w32::CoCreateInstance(w32::CLSID_ShellLink, nullptr,
                                               w32::CLSCTX_INPROC_SERVER, w32::IID_IShellLinkA,
                                               &object)))
      return;
    link_ = static_cast<w32::IShellLinkA*>(object);
    if (w32::SUCCEEDED(link_->QueryInterface(w32::IID_IPersistFile, &object)))
      file_ = static_cast<w32::IPersistFile*>(object);
  }
  ~LinkObject() {
    if (file_) file_->Release();
    if (link_) link_->Release();
  }
  LinkObject(const LinkObject&) = delete;
  LinkObject& operator=(const LinkObject&) = delete;

  bool IsReady() const { return link_ && file_; }
  w32::IShellLinkA& Link() { return *link_; }
  w32::IPersistFile& File() { return *file_; }

  /// Loads the file as a link and gives its target and whether that is a
  /// folder; false when the file is no link or a step fails.
  bool Follow(const std::string& path, std::string& target, bool& folder) {
    std::u16string wide;
    if (!WidePath(path, static_cast<int32_t>(path.size()) + 1, wide)) return false;
    if (!w32::SUCCEEDED(file_->Load(wide.c_str(), w32::STGM_READ))) return false;
    if (!w32::SUCCEEDED(link_->Resolve(0, w32::SLR_ANY_MATCH | w32::SLR_NO_UI))) return false;
    char found[kSystemPathUnits] = {};
    w32::WIN32_FIND_DATAA data;
    if (!w32::SUCCEEDED(link_->GetPath(found, kSystemPathUnits, &data, w32::SLGP_UNCPRIORITY)))
      return false;
    target = found;
    folder = (data.dwFileAttributes & w32::FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
  }

 private:
  w32::IShellLinkA* link_ = nullptr;
  w32::IPersistFile* file_ = nullptr;
};

}  // namespace

bool VFileItem::IsShellLink() {
  if (GetState() < kExists) return false;
  if (VUniHandleString* kept = KeptExtension()) {
    VUniStr8 link;
    link.SetFromUniCString(kLinkExtensionText);
    return kept->Compare(link, 0) == 0;
  }
  return gEnvironment && gEnvironment->ExtensionOfType(type_) == kLinkExtension;
}

VFileSystemItem* VFileItem::ResolveShellLink() {
  if (GetState() < kExists) return nullptr;
  char full[kLongestPath + 1];
  if (!GetFullPathCString(full, sizeof full, kWindowsCharset)) return nullptr;
  LinkObject object;
  if (!object.IsReady()) return nullptr;
  std::string path = full;
  bool folder = false;
  for (int32_t followed = 0;; ++followed) {
    std::string target;
    bool targetIsFolder = false;
    if (!object.Follow(path, target, targetIsFolder)) break;
    if (followed == kMostLinksFollowed) return nullptr;
    if (!target.empty()) path = target;
    folder = targetIsFolder;
    if (folder) break;
  }
  if (folder) return new VFolderItem(path.c_str());
  auto* item = new VFileItem(path.c_str(), 0, 0);
  if (item->Exists()) return item;
  delete item;
  return nullptr;
}

int32_t VFileItem::CreateShellLink(VFileSystemItem& target) {
  if (state_ >= kExists) return kFileExists;
  char targetPath[kLongestPath + 1];
  char linkPath[kLongestPath + 1];
  if (!target.GetFullPathCString(targetPath, sizeof targetPath, kWindowsCharset) ||
      !GetFullPathCString(linkPath, sizeof linkPath, kWindowsCharset))
    return kFileFailed;
  // A path cut to fit would save the link under another name.
  std::u16string wide;
  if (!WidePath(linkPath, kSystemPathUnits, wide)) return kFileFailed;
  LinkObject object;
  if (!object.IsReady()) return kFileFailed;
  if (!w32::SUCCEEDED(object.Link().SetPath(targetPath)) ||
      !w32::SUCCEEDED(object.Link().SetDescription("")))
    return kFileFailed;
  return w32::SUCCEEDED(object.File().Save(wide.c_str(), 1)) ? kFileOK : kFileFailed;
}
