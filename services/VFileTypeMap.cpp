#include "services/VFileTypeMap.h"

#include <cstring>
#include <string>

#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"

namespace {

constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'
constexpr int32_t kCodeBytes = 4;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kDot = 0x2E;

// An 'FMAP' resource: a 16-bit count, then 14-byte entries.
constexpr int32_t kCountSize = 2;
constexpr int32_t kEntrySize = 14;
constexpr int32_t kTypeOffset = 0;
constexpr int32_t kAliasOffset = 4;
constexpr int32_t kExtensionOffset = 8;
constexpr int32_t kFlagsOffset = 12;
constexpr uint8_t kFlagBit = 0x80;

// The dot of an extension is sought among the last six characters but the
// very last: from position length - 5 to length - 1.
constexpr int32_t kDotSearchStart = 5;
constexpr int32_t kLongestExtension = 4;

// Invented types: the character 8, then decimal digits.
constexpr uint8_t kInventedMark = 8;
// More tries than a map ever holds types; past them the first is taken.
constexpr int32_t kInventionTries = 32768;

/// The four bytes of a code, first character first.
void Split(uint32_t code, uint8_t (&bytes)[kCodeBytes]) {
  for (int32_t i = 0; i < kCodeBytes; ++i)
    bytes[i] = static_cast<uint8_t>(code >> (8 * (kCodeBytes - 1 - i)));
}

uint32_t Join(const uint8_t (&bytes)[kCodeBytes]) {
  uint32_t code = 0;
  for (uint8_t byte : bytes) code = code << 8 | byte;
  return code;
}

// The resource comes to us already turned to this machine's order by the
// swap procedure.
int16_t NativeInt16At(const uint8_t* data, int32_t offset) {
  int16_t value = 0;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

uint32_t NativeUInt32At(const uint8_t* data, int32_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsUpperLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

/// A Mac character upper-cased through the current language's tables;
/// ASCII alone without them.
uint8_t UpperMacChar(uint8_t c) {
  if (!gTextEncoding) return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
  char16_t code = gTextEncoding->MacCharToUnicode(c);
  if (code == 0) return c;
  gTextEncoding->ToUpperChar(code, false);
  const char16_t* source = &code;
  // Room for the longest character a table may give.
  uint8_t converted[kCodeBytes] = {};
  uint8_t* destination = converted;
  gTextEncoding->UnicodeToMacStep(source, destination);
  return destination == converted + 1 ? converted[0] : c;
}

}  // namespace

bool VFileTypeMap::Load(VResourceFile& file) {
  // Arrays without storage could never take an entry.
  bool complete = types_.GetStorage() != 0 && aliases_.GetStorage() != 0 &&
                  extensions_.GetStorage() != 0 && flags_.GetStorage() != 0;
  // The file's own maps only: the files opened before it (the host's) may
  // hold maps of their own.
  const bool alone = file.IsThisFileOnly();
  file.SetThisFileOnly(true);
  const int16_t count = file.CountResources(kResourceType);
  for (int16_t index = 1; index <= count; ++index) {
    const ResHandle resource = file.GetIndexedResource(kResourceType, index, nullptr);
    // Counted but not found: the porting layer ran out of memory.
    if (resource == kNoResHandle) {
      complete = false;
      continue;
    }
    const int32_t size = file.GetDataSize(resource);
    if (const auto* data = static_cast<const uint8_t*>(file.LockData(resource))) {
      if (!AppendResourceEntries(data, size)) complete = false;
      file.UnlockData(resource);
    }
    file.ReleaseResourceHandle(resource);
  }
  file.SetThisFileOnly(alone);
  return complete;
}

// The count is the resource's claim: only entries that lie wholly inside
// the data are read.
bool VFileTypeMap::AppendResourceEntries(const uint8_t* data, int32_t size) {
  if (size < kCountSize) return true;
  const int32_t count = NativeInt16At(data, 0);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t offset = kCountSize + kEntrySize * i;
    if (offset + kEntrySize > size) return true;
    uint32_t extension = NativeUInt32At(data, offset + kExtensionOffset);
    NormalizeExtension(&extension);
    const bool flag = (data[offset + kFlagsOffset] & kFlagBit) != 0;
    if (Append(NativeUInt32At(data, offset + kTypeOffset),
               NativeUInt32At(data, offset + kAliasOffset), extension, flag) == 0)
      return false;
  }
  return true;
}

uint32_t VFileTypeMap::ExtensionOfType(uint32_t type) {
  if (type == kUnknownType) return type;
  const int32_t index = IndexOf(types_, type);
  return index > 0 ? CodeAt(extensions_, index) : 0;
}

uint32_t VFileTypeMap::TypeOfExtension(uint32_t extension) {
  if (extension == kUnknownType) return extension;
  const int32_t index = IndexOf(extensions_, extension);
  return index > 0 ? CodeAt(types_, index) : 0;
}

uint32_t VFileTypeMap::AliasOfType(uint32_t type) {
  if (type == kUnknownType) return type;
  const int32_t index = IndexOf(types_, type);
  return index > 0 ? CodeAt(aliases_, index) : 0;
}

uint32_t VFileTypeMap::MapTypeCode(uint32_t code, bool flag, VString* name) {
  if (code == kUnknownType) return code;
  if (name && code == kTextType) {
    const uint32_t extension = ExtensionOfName(*name);
    const int32_t index = extension != 0 ? IndexOf(extensions_, extension) : 0;
    if (index == 0 || flags_.GetBoolean(index) != flag) return kTextType;
    return CodeAt(types_, index);
  }
  int32_t index = IndexOf(aliases_, code);
  // A second entry for the code is taken whatever its flag.
  if (index > 0 && flags_.GetBoolean(index) != flag) index = IndexOf(aliases_, code, index + 1);
  return index > 0 ? CodeAt(types_, index) : 0;
}

bool VFileTypeMap::IsKnownType(uint32_t type) { return IndexOf(types_, type) > 0; }

bool VFileTypeMap::GetTypeFlag(uint32_t type) {
  if (type == kUnknownType) return false;
  const int32_t index = IndexOf(types_, type);
  return index > 0 && flags_.GetBoolean(index);
}

int32_t VFileTypeMap::AddFileType(uint32_t type, uint32_t extension, uint32_t alias) {
  if (const int32_t index = IndexOf(types_, type)) return index;
  return Append(type, alias, extension, false);
}

uint32_t VFileTypeMap::AddTypeForAlias(uint32_t alias) {
  const uint32_t type = InventType();
  return Append(type, alias, type, false) > 0 ? type : 0;
}

uint32_t VFileTypeMap::AddTypeForExtension(uint32_t extension) {
  NormalizeExtension(&extension);
  const uint32_t type = InventType();
  return Append(type, type, extension, false) > 0 ? type : 0;
}

void VFileTypeMap::RemoveFileType(uint32_t type) {
  const int32_t index = IndexOf(types_, type);
  if (index == 0) return;
  types_.DeleteElements(index, 1);
  aliases_.DeleteElements(index, 1);
  extensions_.DeleteElements(index, 1);
  flags_.DeleteElements(index, 1);
}

uint32_t VFileTypeMap::ExtensionOfName(VString& name) {
  const int32_t length = name.GetLength();
  // GetCharAt reads 0 outside the name, so short names need no care.
  int32_t dot = 0;
  for (int32_t position = length - kDotSearchStart; position <= length - 1; ++position) {
    if (name.GetCharAt(position) == kDot) {
      dot = position;
      break;
    }
  }
  if (dot == 0) return 0;
  uint8_t bytes[kCodeBytes] = {};
  for (int32_t i = 0; i < kLongestExtension && dot + 1 + i <= length; ++i)
    bytes[i] = static_cast<uint8_t>(name.GetCharAt(dot + 1 + i));
  uint32_t code = Join(bytes);
  NormalizeExtension(&code);
  return code;
}

void VFileTypeMap::NormalizeExtension(uint32_t* code) {
  uint8_t bytes[kCodeBytes];
  Split(*code, bytes);
  for (int32_t i = kCodeBytes - 1; i >= 0 && bytes[i] == kBlank; --i) bytes[i] = 0;
  if (bytes[0] == kDot) {
    for (int32_t i = 0; i < kCodeBytes - 1; ++i) bytes[i] = bytes[i + 1];
    bytes[kCodeBytes - 1] = 0;
  }
  bool marked = false;
  for (uint8_t c : bytes) {
    if (c == 0) break;
    if (IsDigit(c) || IsUpperLetter(c)) continue;
    marked = true;
    break;
  }
  if (marked)
    for (uint8_t& c : bytes) c = UpperMacChar(c);
  *code = Join(bytes);
}

int32_t VFileTypeMap::IndexOf(VLongArray& array, uint32_t code, int32_t from) {
  if (from > array.Count()) return 0;
  const int32_t index = array.Find(static_cast<int32_t>(code), from, true, kFindEqual);
  return index > 0 ? index : 0;
}

uint32_t VFileTypeMap::CodeAt(VLongArray& array, int32_t index) {
  return static_cast<uint32_t>(array.GetLong(index));
}

int32_t VFileTypeMap::Append(uint32_t type, uint32_t alias, uint32_t extension, bool flag) {
  const int32_t count = types_.Count();
  const int32_t index = count + 1;
  const bool added = types_.AppendLong(static_cast<int32_t>(type), false) == index &&
                     aliases_.AppendLong(static_cast<int32_t>(alias), false) == index &&
                     extensions_.AppendLong(static_cast<int32_t>(extension), false) == index &&
                     flags_.AppendBoolean(flag, false) == index;
  if (added) return index;
  // Entry i of each array belongs to one type: none may run ahead.
  types_.SetCount(count, false);
  aliases_.SetCount(count, false);
  extensions_.SetCount(count, false);
  flags_.SetCount(count, false);
  return 0;
}

// The count alone would give a type the map already has once an entry other
// than the last was removed; the next free number is taken instead.
uint32_t VFileTypeMap::InventType() {
  uint32_t first = 0;
  for (int32_t attempt = 0; attempt < kInventionTries; ++attempt) {
    const auto number = static_cast<int16_t>(types_.Count() + 1 + attempt);
    const std::string digits = std::to_string(number);
    uint8_t bytes[kCodeBytes] = {kInventedMark};
    for (size_t i = 0; i < digits.size() && i + 1 < kCodeBytes; ++i)
      bytes[i + 1] = static_cast<uint8_t>(digits[i]);
    const uint32_t type = Join(bytes);
    if (attempt == 0) first = type;
    if (!IsKnownType(type)) return type;
  }
  return first;
}
