/*
 * Copies one control template out of a resource file and answers its fields from that copy. The
 * constructor settles the outcome once: read_ is set before the lookup and loaded_ after the copy,
 * so a return between the two leaves a missing template that holds no data. The readers check
 * their range through Holds, so callers may read without asking for the outcome first.
 */
#include "panes/VControlTemplate.h"

#include <algorithm>
#include <cstring>

#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VString.h"
#include "panes/VPane.h"

namespace {

constexpr int32_t kLengthByte = 1;
constexpr int32_t kLongestPascal = 255;
constexpr int16_t kNoTemplate = 0;

}  // namespace

VControlTemplate::VControlTemplate(VResourceFile* file, uint32_t type, int16_t id,
                                   int32_t fixedSize) {
  if (file == nullptr || id == kNoTemplate) return;
  read_ = true;
  file_ = file;
  const ResHandle resource = file->GetResource(type, id, nullptr);
  if (resource == kNoResHandle) return;
  const int32_t size = file->GetDataSize(resource);
  // With a fixed part of 24, a 22-byte resource counts as missing; a fixedSize below 20 still
  // demands the whole head.
  if (size < std::max<int32_t>(fixedSize, kTemplateHeadSize)) return;
  const auto* data = static_cast<const uint8_t*>(file->LockData(resource));
  if (data == nullptr) return;
  data_.assign(data, data + size);
  file->UnlockData(resource);
  loaded_ = true;
}

int32_t VControlTemplate::CommandFor(int32_t creatorCommand) const {
  return creatorCommand != 0 ? creatorCommand : GetCommand();
}

bool VControlTemplate::Holds(int32_t offset, int32_t size) const {
  // The sum is taken in 64 bits, so a huge offset cannot wrap and pass. With 24 bytes held, a
  // 2-byte field at 22 fits and one at 23 does not.
  return offset >= 0 && size >= 0 && int64_t{offset} + size <= GetSize();
}

int16_t VControlTemplate::ReadI16(int32_t offset) const {
  if (!Holds(offset, sizeof(int16_t))) return 0;
  return static_cast<int16_t>(ReadLE16(data_.data(), static_cast<size_t>(offset)));
}

int32_t VControlTemplate::ReadI32(int32_t offset) const {
  return static_cast<int32_t>(ReadU32(offset));
}

uint32_t VControlTemplate::ReadU32(int32_t offset) const {
  if (!Holds(offset, sizeof(uint32_t))) return 0;
  return ReadLE32(data_.data(), static_cast<size_t>(offset));
}

uint8_t VControlTemplate::ReadByte(int32_t offset) const {
  if (!Holds(offset, 1)) return 0;
  return data_[static_cast<size_t>(offset)];
}

void VControlTemplate::ReadTitle(VString& title, int32_t offset, int32_t fieldSize) const {
  if (!Holds(offset, kLengthByte) || fieldSize < kLengthByte) {
    const uint8_t empty[kLengthByte] = {0};
    title.SetFromMacPascal(empty);
    return;
  }
  // The length byte is trusted no further than its field and the data.
  const int32_t room = std::min(fieldSize, GetSize() - offset) - kLengthByte;
  // The guard above keeps room at 0 or more. A length byte of 200 in a 32-byte field with 10 bytes
  // left gives 9.
  const int32_t length = std::min<int32_t>({ReadByte(offset), room, kLongestPascal});
  uint8_t text[kLongestPascal + kLengthByte] = {};
  text[0] = static_cast<uint8_t>(length);
  std::memcpy(text + kLengthByte, data_.data() + offset + kLengthByte,
              static_cast<size_t>(length));
  // Data is held only after a load, which needs a file, so file_ is not null here.
  file_->ResolveStringReference(title, text);
}

void VControlTemplate::Place(VPane& pane, int32_t width, int32_t height) const {
  if (!read_) return;
  pane.MoveTo(GetX(), GetY(), kRedrawNone);
  pane.SetSize(width, height, kRedrawNone);
}
