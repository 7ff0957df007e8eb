#include "foundation/resources/VResourceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace {

constexpr int32_t kCountSize = 2;
constexpr int32_t kLongestListItem = 255;
// The count of a list is a 16-bit signed number.
constexpr int32_t kMostListItems = INT16_MAX;
constexpr uint8_t kReferenceMark = ':';
constexpr uint8_t kIndexSeparator = ',';

/// A 16-bit decimal number: an optional sign, then digits up to the first
/// other character. A 16-bit store takes what does not fit.
template <typename CharAt>
int16_t ReadInt16(int32_t count, CharAt charAt) {
  int32_t at = 0;
  bool negative = false;
  if (count > 0 && (charAt(0) == u'-' || charAt(0) == u'+')) {
    negative = charAt(0) == u'-';
    at = 1;
  }
  uint16_t value = 0;
  for (; at < count; ++at) {
    const char16_t c = charAt(at);
    if (c < u'0' || c > u'9') break;
    value = static_cast<uint16_t>(value * 10 + (c - u'0'));
  }
  if (negative) value = static_cast<uint16_t>(0 - value);
  return static_cast<int16_t>(value);
}

int16_t ReadInt16(const uint8_t* chars, int32_t count) {
  return ReadInt16(count, [chars](int32_t i) { return static_cast<char16_t>(chars[i]); });
}

/// The strings of a STR# image one after the other. Every step is bounded by
/// the data: a count larger than the strings that follow it must not lead
/// past the end, and a string cut by the end gives what is there.
class ListReader {
 public:
  ListReader(const uint8_t* data, int32_t size) : data_(data), size_(data ? size : 0) {
    if (size_ >= kCountSize) std::memcpy(&count_, data_, kCountSize);
  }

  /// The next string; false when the count or the data is used up.
  bool Next(const uint8_t** chars, int32_t* length) {
    if (read_ >= count_ || at_ >= size_) return false;
    *chars = data_ + at_ + 1;
    *length = std::min<int32_t>(data_[at_], size_ - at_ - 1);
    at_ += 1 + data_[at_];
    ++read_;
    return true;
  }

 private:
  const uint8_t* data_;
  int32_t size_;
  int16_t count_ = 0;
  int16_t read_ = 0;
  int32_t at_ = kCountSize;
};

/// The image of a string list: the count, then each element as a
/// count-byte Mac text, an empty element as an empty text. It grows an
/// element at a time; 0 when it cannot hold them all, since a list cut
/// short must not take the old one's place.
VMemoryHandle NewListImage(VTextArray& array) {
  const VMemoryHandle image = gMemoryManager->NewHandleClear(kCountSize, 0);
  if (image == 0) return 0;
  VMacStr255 converted;
  int16_t count = 0;
  uint32_t size = kCountSize;
  const int32_t elements = std::min<int32_t>(array.Count(), kMostListItems);
  for (int32_t i = 1; i <= elements; ++i) {
    uint8_t item[kLongestListItem + 1] = {0};
    if (VString* element = array.ElementAt(i)) {
      VString* mac = element;
      if (!element->IsMacCharset()) {
        converted.Assign(*element);
        mac = &converted;
      }
      mac->GetPascal8(item, kLongestListItem, kMacCharset);
    }
    const uint32_t grown = size + 1 + item[0];
    auto* data = gMemoryManager->SetHandleSize(image, grown)
                     ? static_cast<uint8_t*>(gMemoryManager->LockHandle(image))
                     : nullptr;
    if (!data) {
      gMemoryManager->DisposeHandle(image);
      return 0;
    }
    ++count;
    std::memcpy(data, &count, kCountSize);
    std::memcpy(data + size, item, 1 + item[0]);
    gMemoryManager->UnlockHandle(image);
    size = grown;
  }
  return image;
}

/// Appends the strings of a STR# image as new Mac strings of capacity 255;
/// nothing when the array cannot grow.
void AppendListStrings(const uint8_t* data, int32_t size, VTextArray& array) {
  const uint8_t* chars = nullptr;
  int32_t length = 0;
  int32_t present = 0;
  for (ListReader reader(data, size); reader.Next(&chars, &length);) ++present;
  const int32_t first = array.Count() + 1;
  array.SetCount(first - 1 + present, false);
  if (array.Count() != first - 1 + present) return;
  ListReader reader(data, size);
  for (int32_t position = first; reader.Next(&chars, &length); ++position) {
    auto* text = new VMacStr255();
    text->SetFromChars8(chars, 0, length, kMacCharset);
    array.SetOwnedAt(text, position);
  }
}

/// Confines a container's lookups to itself for a while.
class ThisFileOnly {
 public:
  explicit ThisFileOnly(VResourceFile& file) : file_(file), saved_(file.IsThisFileOnly()) {
    file_.SetThisFileOnly(true);
  }
  ThisFileOnly(const ThisFileOnly&) = delete;
  ThisFileOnly& operator=(const ThisFileOnly&) = delete;
  ~ThisFileOnly() { file_.SetThisFileOnly(saved_); }

 private:
  VResourceFile& file_;
  bool saved_;
};

}  // namespace

int16_t VResourceFile::AddResourceFromHandle(VMemoryHandle& handle, uint32_t type, int16_t id,
                                             VString* name) {
  const VMemoryHandle data = handle;
  handle = 0;
  if (data == 0) return kNoResourceId;
  const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(data));
  void* bytes = gMemoryManager->LockHandle(data);
  const int16_t added = AddResource(type, id, name, bytes, size);
  if (bytes) gMemoryManager->UnlockHandle(data);
  gMemoryManager->DisposeHandle(data);
  return added;
}

VResourceSwapProc VResourceFile::SetSwapProc(VResourceSwapProc proc) {
  const VResourceSwapProc previous = swapProc_;
  swapProc_ = proc;
  return previous;
}

// --- String services ---------------------------------------------------------

void VResourceFile::GetIndexedString(VString& out, int16_t listId, int16_t index) {
  out.SetEmpty(false);
  if (index <= 0) {
    ReadStrResource(out, listId);
    return;
  }
  // A missing list is not looked for again until another id is asked for.
  if (listId != cachedListId_) {
    ReleaseCachedList();
    cachedListId_ = listId;
    cachedList_ = GetResource(kStringListResource, listId, nullptr);
  }
  if (cachedList_ == kNoResHandle) return;
  ReadListString(out, cachedList_, index);
}

void VResourceFile::ReadListString(VString& out, ResHandle list, int16_t index) {
  const auto* data = static_cast<const uint8_t*>(LockData(list));
  if (!data) return;
  ListReader reader(data, GetDataSize(list));
  const uint8_t* chars = nullptr;
  int32_t length = 0;
  bool found = true;
  for (int32_t i = 1; i <= index && found; ++i) found = reader.Next(&chars, &length);
  if (found) out.SetFromChars8(chars, 0, length, kMacCharset);
  UnlockData(list);
}

void VResourceFile::ReadStrResource(VString& out, int16_t id) {
  const ResHandle resource = GetResource(kStringResource, id, nullptr);
  if (resource == kNoResHandle) return;
  if (const auto* data = static_cast<const uint8_t*>(LockData(resource))) {
    const int32_t size = GetDataSize(resource);
    if (size > 0) out.SetFromChars8(data, 1, std::min<int32_t>(data[0], size - 1), kMacCharset);
    UnlockData(resource);
  }
  ReleaseResourceHandle(resource);
}

void VResourceFile::GetIndexedStringByName(VString& out, VString& listName, int16_t index) {
  const uint32_t type = index > 0 ? kStringListResource : kStringResource;
  const int16_t id = IdFromName(type, listName);
  if (id == kNoResourceId) {
    out.SetEmpty(false);
    return;
  }
  GetIndexedString(out, id, index > 0 ? index : 0);
}

void VResourceFile::ResolveStringReference(VString& out, const uint8_t* text) {
  if (!text) {
    out.SetEmpty(false);
    return;
  }
  const int32_t length = text[0];
  const uint8_t* chars = text + 1;
  if (length == 0 || chars[0] != kReferenceMark) {
    out.SetFromChars8(chars, 0, length, GetCharset());
    return;
  }
  const uint8_t* end = chars + length;
  const uint8_t* comma = std::find(chars + 1, end, kIndexSeparator);
  const int16_t listId = ReadInt16(chars + 1, static_cast<int32_t>(comma - chars - 1));
  const int16_t index =
      comma == end ? 0 : ReadInt16(comma + 1, static_cast<int32_t>(end - comma - 1));
  GetIndexedString(out, listId, index);
}

// --- String lists ------------------------------------------------------------

void VResourceFile::GetStringList(int16_t listId, VTextArray& array) {
  array.SetCount(0, false);
  AppendStringList(listId, array);
}

void VResourceFile::AppendStringList(int16_t listId, VTextArray& array) {
  // Whichever list is cached, the cache goes: the list read here is given
  // up at the end, and it may be the cached one.
  ReleaseCachedList();
  const ResHandle list = GetResource(kStringListResource, listId, nullptr);
  if (list == kNoResHandle) return;
  if (const auto* data = static_cast<const uint8_t*>(LockData(list))) {
    AppendListStrings(data, GetDataSize(list), array);
    UnlockData(list);
  }
  ReleaseResourceHandle(list);
}

VTextArray* VResourceFile::NewStringList(int16_t listId) {
  auto* array = new VTextArray();
  AppendStringList(listId, *array);
  if (array->Count() > 0) return array;
  delete array;
  return nullptr;
}

void VResourceFile::GetStringListByName(VString& listName, VTextArray& array) {
  const int16_t id = IdFromName(kStringListResource, listName);
  if (id == kNoResourceId) {
    array.SetCount(0, false);
    return;
  }
  GetStringList(id, array);
}

VTextArray* VResourceFile::NewStringListByName(VString& listName) {
  const int16_t id = IdFromName(kStringListResource, listName);
  return id == kNoResourceId ? nullptr : NewStringList(id);
}

int16_t VResourceFile::WriteStringList(VTextArray& array, int16_t id, VString* name,
                                       uint32_t type) {
  if (!IsOpen()) return kNoResourceId;
  // The whole image first: nothing is touched until there is something to
  // put in the old list's place.
  const VMemoryHandle image = NewListImage(array);
  if (image == 0) return kNoResourceId;
  ResourcesChanging(type);
  const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(image));
  int16_t stored = kNoResourceId;
  if (const void* data = gMemoryManager->LockHandle(image)) {
    stored = StoreReplacing(type, id, name, data, size);
    gMemoryManager->UnlockHandle(image);
  }
  gMemoryManager->DisposeHandle(image);
  return stored;
}

int16_t VResourceFile::StoreReplacing(uint32_t type, int16_t id, VString* name, const void* data,
                                      int32_t length) {
  if (id != kNoResourceId) {
    // Only a resource of this container is replaced, never one of another
    // open file that a wider lookup would find.
    ThisFileOnly confined(*this);
    if (HasResource(type, id))
      return ReplaceInPlace(type, id, name, data, length) ? id : kNoResourceId;
  }
  return AddResource(type, id, name, data, length);
}

bool VResourceFile::ReplaceInPlace(uint32_t type, int16_t id, VString* name, const void* data,
                                   int32_t length) {
  const ResHandle existing = GetResource(type, id, nullptr);
  if (existing == kNoResHandle) return false;
  bool replaced = SetDataSize(existing, length);
  if (replaced) {
    void* bytes = LockData(existing);
    replaced = bytes != nullptr;
    if (bytes) {
      if (length > 0) std::memcpy(bytes, data, static_cast<size_t>(length));
      UnlockData(existing);
    }
  }
  if (replaced) {
    VUniStr255 noName;
    SetResourceInfo(type, id, name ? *name : noName);
    WriteResource(existing);
  }
  ReleaseResourceHandle(existing);
  return replaced;
}

// --- Shared by the implementations -------------------------------------------

int16_t VResourceFile::IdFromNumericName(uint32_t type, VString& name) {
  const int16_t number =
      ReadInt16(name.GetLength(), [&name](int32_t i) { return name.GetCharAt(i + 1); });
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", number);
  VUniStr15 written;
  written.SetFromWinCString(digits);
  // The name is the first string, so a wildcard at its end stays a character.
  if (gTextEncoding && gTextEncoding->CompareStrings(&name, &written, 0) == 0) return number;
  return IdFromName(type, name);
}

void VResourceFile::ResourcesChanging(uint32_t type) {
  if (type == kStringListResource) ReleaseCachedList();
}

void VResourceFile::HandleChanging(ResHandle resource) {
  if (resource != kNoResHandle && resource == cachedList_) ForgetCachedList();
}

void VResourceFile::ForgetCachedList() {
  cachedList_ = kNoResHandle;
  cachedListId_ = kNoResourceId;
}

void VResourceFile::ReleaseCachedList() {
  const ResHandle list = cachedList_;
  ForgetCachedList();
  if (list != kNoResHandle) ReleaseResourceHandle(list);
}
