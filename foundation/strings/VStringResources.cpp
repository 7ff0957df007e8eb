// Strings loaded from and saved to STR#, "STR " and "TEXT" resources.

#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"

namespace {

// The count of a "STR " is a single byte, so 255 is the largest length it can state.
constexpr int32_t kLongestStr = 255;
// A double-byte code page gives at most two bytes per character.
constexpr int32_t kMostBytesPerChar = 2;

/// The resource's bytes, built before anything in the container changes.
class ResourceImage {
 public:
  ResourceImage() = default;
  ResourceImage(const ResourceImage&) = delete;
  ResourceImage& operator=(const ResourceImage&) = delete;
  // The image owns its block. Copying is deleted so that two images never dispose the same
  // pointer.
  ~ResourceImage() {
    if (bytes_) gMemoryManager->DisposePointer(bytes_);
  }

  /// The text in the Mac set, no count and no terminator. The size follows
  /// what the conversion wrote, so characters it drops leave no junk.
  bool BuildText(VString& text) {
    // The product is formed in 64 bits and checked before it is narrowed. A UTF-16 text of
    // 0x40000000 characters asks for 0x80000000 bytes, which would wrap in 32 bits but is refused
    // here.
    const int64_t room = int64_t{text.GetLength()} * (text.IsMacCharset() ? 1 : kMostBytesPerChar);
    if (room > INT32_MAX || !Allocate(static_cast<int32_t>(room))) return false;
    size_ = text.GetChars8(bytes_, static_cast<int32_t>(room), kMacCharset);
    return true;
  }

  /// A count byte and at most 255 characters in the Mac set.
  bool BuildStr(VString& text) {
    if (!Allocate(kLongestStr + 1)) return false;
    const int32_t count = text.GetChars8(bytes_ + 1, kLongestStr, kMacCharset);
    // The cast loses nothing because the conversion was given room for 255 bytes at most.
    bytes_[0] = static_cast<uint8_t>(count);
    size_ = count + 1;
    return true;
  }

  const uint8_t* Bytes() const { return bytes_; }
  int32_t Size() const { return size_; }

 private:
  bool Allocate(int32_t size) {
    // An empty text still asks for one byte, so a null pointer means only that the allocation
    // failed.
    bytes_ = static_cast<uint8_t*>(
        gMemoryManager->NewPointer(static_cast<uint32_t>(size > 0 ? size : 1)));
    return bytes_ != nullptr;
  }

  uint8_t* bytes_ = nullptr;
  int32_t size_ = 0;
};

/// Puts the image in place of an existing resource's data.
int16_t Overwrite(VResourceFile& file, ResHandle resource, int16_t id, const ResourceImage& image) {
  // Resizing comes first, since the lock has to cover the new size. A refused resize returns
  // before a byte is copied.
  if (!file.SetDataSize(resource, image.Size())) return kNoResourceId;
  if (image.Size() > 0) {
    void* data = file.LockData(resource);
    if (!data) return kNoResourceId;
    std::memcpy(data, image.Bytes(), static_cast<size_t>(image.Size()));
  }
  file.WriteResource(resource);
  if (image.Size() > 0) file.UnlockData(resource);
  return id;
}

// A name takes precedence over the id passed in. An unknown name turns the id into kNoResourceId,
// which skips the search and adds a new resource; an id that is not found is added under that same
// id.
int16_t Save(VResourceFile& file, uint32_t type, int16_t id, VString* name,
             const ResourceImage& image) {
  if (name) id = file.IdFromName(type, *name);
  if (id != kNoResourceId) {
    const ResHandle existing = file.GetResource(type, id, nullptr);
    if (existing != kNoResHandle) return Overwrite(file, existing, id, image);
  }
  return file.AddResource(type, id, name, image.Bytes(), image.Size());
}

}  // namespace

void VString::LoadFromStringList(VResourceFile& file, int16_t listId, int16_t index,
                                 VString* name) {
  // The string is emptied and made not null before the lookup, so each early return below leaves
  // an empty, non-null string.
  SetEmpty(false);
  SetNull(false);
  if (name) listId = file.IdFromName(kStringListResource, *name);
  if (listId == kNoResourceId) return;
  file.GetIndexedString(*this, listId, index);
}

void VString::LoadFromStrResource(VResourceFile& file, int16_t id, VString* name) {
  SetEmpty(false);
  SetNull(false);
  if (name) id = file.IdFromName(kStringResource, *name);
  if (id == kNoResourceId) return;
  // Index 0 selects the "STR " resource with this id instead of an item of a list.
  file.GetIndexedString(*this, id, 0);
}

void VString::AppendFromStringList(VResourceFile& file, int16_t listId, int16_t index,
                                   VString* name) {
  // Loading clears its target, so the text goes into a temporary first. If nothing is found, an
  // empty string is appended and the present text stays.
  VUniStr255 text;
  text.LoadFromStringList(file, listId, index, name);
  Append(text);
}

void VString::AppendFromStrResource(VResourceFile& file, int16_t id, VString* name) {
  VUniStr255 text;
  text.LoadFromStrResource(file, id, name);
  Append(text);
}

void VString::LoadFromTextResource(VResourceFile& file, int16_t id, VString* name) {
  SetEmpty(false);
  SetNull(false);
  if (name) id = file.IdFromName(kTextResource, *name);
  if (id == kNoResourceId) return;
  const ResHandle resource = file.GetResource(kTextResource, id, nullptr);
  if (resource == kNoResHandle) return;
  const auto* data = static_cast<const uint8_t*>(file.LockData(resource));
  if (!data) return;
  // The characters must be taken while the resource is locked, hence before UnlockData.
  SetFromChars8(data, 0, file.GetDataSize(resource), kMacCharset);
  file.UnlockData(resource);
}

int16_t VString::SaveToTextResource(VResourceFile& file, int16_t id, VString* name) {
  ResourceImage image;
  if (!image.BuildText(*this)) return kNoResourceId;
  return Save(file, kTextResource, id, name, image);
}

int16_t VString::SaveToStrResource(VResourceFile& file, int16_t id, VString* name) {
  ResourceImage image;
  if (!image.BuildStr(*this)) return kNoResourceId;
  return Save(file, kStringResource, id, name, image);
}

// Single list items are not written: the call leaves the container alone and answers as a failed
// save does.
int16_t VString::SaveToStringList(VResourceFile&, int16_t, int16_t, VString*) {
  return kNoResourceId;
}
