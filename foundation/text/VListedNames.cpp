#include "foundation/text/VListedNames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VMacStr.h"

namespace {

constexpr uint32_t kListedNamesType = 0x58444C4E;  // XDLN
constexpr int16_t kListedNamesId = 128;
constexpr int32_t kCountSize = 2;
constexpr int32_t kKeySize = 4;

/// The list as read from a resource file. The bytes are a copy, so the list
/// outlives whatever the file does with its own handle.
struct LoadedList {
  VResourceFile* from = nullptr;
  std::vector<uint8_t> bytes;
};

LoadedList& TheList() {
  static LoadedList list;
  return list;
}

std::vector<uint8_t> ReadList(VResourceFile& file) {
  std::vector<uint8_t> bytes;
  const ResHandle resource = file.GetResource(kListedNamesType, kListedNamesId, nullptr);
  if (resource == kNoResHandle) return bytes;
  const auto* data = static_cast<const uint8_t*>(file.LockData(resource));
  const int32_t size = file.GetDataSize(resource);
  if (data && size > 0) bytes.assign(data, data + size);
  if (data) file.UnlockData(resource);
  file.ReleaseResourceHandle(resource);
  return bytes;
}

/// The list of the plug-in's resource file, read on first use; null
/// without a resource file.
const std::vector<uint8_t>* ListedNames() {
  VResourceFile* file = GetPlugInResourceFile();
  if (!file) return nullptr;
  LoadedList& list = TheList();
  if (list.from != file) {
    list.bytes = ReadList(*file);
    list.from = file;
  }
  return &list.bytes;
}

/// Walks the entries, each bounded by the data: an entry that does not lie
/// wholly inside it ends the walk, so a corrupt list never leads past its
/// end. Visit answers false to stop.
template <typename Visit>
void ForEachEntry(const std::vector<uint8_t>& bytes, Visit visit) {
  const auto size = static_cast<int32_t>(bytes.size());
  if (size < kCountSize) return;
  int16_t count = 0;
  std::memcpy(&count, bytes.data(), kCountSize);
  int32_t at = kCountSize;
  for (int16_t i = 0; i < count; ++i) {
    if (at + kKeySize + 1 > size) return;
    int32_t key = 0;
    std::memcpy(&key, bytes.data() + at, kKeySize);
    const uint8_t* name = bytes.data() + at + kKeySize;
    if (at + kKeySize + 1 + name[0] > size) return;
    if (!visit(key, name)) return;
    at += kKeySize + 1 + name[0];
  }
}

}  // namespace

bool LookupListedName(int32_t key, VString& name) {
  name.SetEmpty(false);
  const std::vector<uint8_t>* list = ListedNames();
  if (!list) return false;
  ForEachEntry(*list, [&](int32_t entryKey, const uint8_t* entryName) {
    if (entryKey != key) return true;
    name.SetFromChars8(entryName, 1, entryName[0], kMacCharset);
    return false;
  });
  return name.GetLength() > 0;
}

void ListListedNames(VLongArray* keys, VTextArray* names) {
  const std::vector<uint8_t>* list = ListedNames();
  if (!list) return;
  ForEachEntry(*list, [&](int32_t key, const uint8_t* name) {
    if (keys) keys->AppendLong(key, false);
    if (names) {
      auto* text = new VMacStr255();
      text->SetFromChars8(name, 1, name[0], kMacCharset);
      names->AppendOwned(text, false);
    }
    return true;
  });
}
