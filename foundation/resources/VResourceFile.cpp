#include "foundation/resources/VResourceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace {

constexpr int32_t kCountSize = 2;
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
  // Every step is bounded by the data: a count larger than the strings that
  // follow it must not lead past the end.
  const int32_t size = GetDataSize(list);
  int16_t count = 0;
  if (size >= kCountSize) std::memcpy(&count, data, kCountSize);
  int32_t at = kCountSize;
  for (int16_t i = 1; i < index && at < size; ++i) at += 1 + data[at];
  if (index <= count && at < size) {
    const int32_t length = std::min<int32_t>(data[at], size - at - 1);
    out.SetFromChars8(data, at + 1, length, kMacCharset);
  }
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
