/*
 * Cuts counts and lengths read from resource data down to what the data can hold, and copies a
 * resource's bytes out.
 */
#include "foundation/resources/ResourceData.h"

#include <algorithm>

#include "foundation/resources/VResourceFile.h"

// With 50 bytes, a list at 2 and 8-byte entries, 48 / 8 = 6 fit, so a count of 10 becomes 6.
int32_t ClampEntryCount(int32_t count, int32_t dataSize, int32_t listOffset, int32_t entrySize) {
  if (count <= 0 || entrySize <= 0 || listOffset < 0 || dataSize <= listOffset) return 0;
  const int32_t held = (dataSize - listOffset) / entrySize;
  return std::min(count, held);
}

// One byte of the field is the length itself: in a 64-byte field, 200 becomes 63.
uint8_t ClampLengthByte(uint8_t length, int32_t fieldSize) {
  if (fieldSize <= 1) return 0;
  const int32_t room = std::min<int32_t>(fieldSize - 1, UINT8_MAX);
  return static_cast<uint8_t>(std::min<int32_t>(length, room));
}

bool CopyResourceData(VResourceFile* file, uint32_t type, int16_t id, std::vector<uint8_t>* data) {
  data->clear();
  if (file == nullptr) return false;
  // From here the handle must be released on the way out; an empty resource still answers true,
  // with data left empty.
  const ResHandle resource = file->GetResource(type, id, nullptr);
  if (resource == kNoResHandle) return false;
  const int32_t size = file->GetDataSize(resource);
  if (size > 0) {
    if (const auto* bytes = static_cast<const uint8_t*>(file->LockData(resource))) {
      data->assign(bytes, bytes + size);
      file->UnlockData(resource);
    }
  }
  file->ReleaseResourceHandle(resource);
  return true;
}
