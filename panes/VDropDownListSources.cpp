// The choices of a drop-down list, made from the source its template names.

#include <algorithm>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VControlTemplate.h"
#include "panes/VDropDownList.h"
#include "services/VEnvironment.h"

namespace {

constexpr int32_t kFourCharCount = 4;
constexpr uint8_t kPadByte = ' ';

int32_t ItemTextOffset(int32_t index) {
  return kDropItemsOffset + (index - 1) * kDropItemSize + kDropItemTextOffset;
}

/// The items the data holds whole: the stored count, but no more than fit
/// after the fixed part.
int32_t CountItems(const VControlTemplate& source) {
  const int32_t room = std::max(source.GetSize() - kDropItemsOffset, 0) / kDropItemSize;
  return std::clamp<int32_t>(source.ReadI16(kDropCountOffset), 0, room);
}

/// The item's length byte, cut to the field.
int32_t ItemTextLength(const VControlTemplate& source, int32_t index) {
  return std::min<int32_t>(source.ReadByte(ItemTextOffset(index)), kDropItemTextFieldSize - 1);
}

/// The item's text as stored, without resolving a reference.
void ReadItemText(const VControlTemplate& source, int32_t index, VString& text) {
  const int32_t offset = ItemTextOffset(index);
  const int32_t length = ItemTextLength(source, index);
  uint8_t bytes[kDropItemTextFieldSize] = {};
  for (int32_t i = 0; i < length; ++i) bytes[i] = source.ReadByte(offset + 1 + i);
  const int32_t charset =
      source.GetFile() != nullptr ? source.GetFile()->GetCharset() : kMacCharset;
  text.SetFromChars8(bytes, 0, length, charset);
}

/// Item 1's first four bytes as a resource type; a shorter text is padded
/// with spaces, as short type codes are written.
uint32_t ReadItemType(const VControlTemplate& source) {
  const int32_t offset = ItemTextOffset(1);
  const int32_t length = ItemTextLength(source, 1);
  uint32_t type = 0;
  for (int32_t i = 0; i < kFourCharCount; ++i) {
    const uint8_t byte = i < length ? source.ReadByte(offset + 1 + i) : kPadByte;
    type = type << 8 | byte;
  }
  return type;
}

/// Each item's text, as stored, read into a new array of numbers.
template <typename NumberArray>
VValueArray* NewNumbers(const VControlTemplate& source, int32_t count) {
  auto* numbers = new NumberArray(count);
  for (int32_t i = 1; i <= count; ++i) {
    VMacStr63 text;
    ReadItemText(source, i, text);
    numbers->SetFromString(text, i);
  }
  return numbers;
}

VValueArray* NewTexts(const VControlTemplate& source, int32_t count) {
  auto* texts = new VTextArray(count);
  for (int32_t i = 1; i <= count; ++i) {
    VUniStr255 text;
    source.ReadTitle(text, ItemTextOffset(i), kDropItemTextFieldSize);
    texts->SetFromString(text, i);
  }
  return texts;
}

/// Item 1 names the list by its id, or by its name when it reads as 0.
VValueArray* NewStringList(const VControlTemplate& source, int32_t count) {
  VResourceFile* file = source.GetFile();
  if (count < 1 || file == nullptr) return nullptr;
  VMacStr63 text;
  ReadItemText(source, 1, text);
  const int32_t id = text.GetLong();
  if (id == 0) return file->NewStringListByName(text);
  if (id < INT16_MIN || id > INT16_MAX) return nullptr;
  return file->NewStringList(static_cast<int16_t>(id));
}

VValueArray* NewResourceNames(const VControlTemplate& source, int32_t count) {
  VResourceFile* file = source.GetFile();
  if (count < 1 || file == nullptr) return nullptr;
  return file->GetResourceNames(ReadItemType(source));
}

}  // namespace

VValueArray* VDropDownList::BuildChoices(const VControlTemplate& source, bool* shared) {
  *shared = false;
  const int32_t count = CountItems(source);
  switch (source.ReadU32(kDropSourceOffset)) {
    case kDropDownReals: return NewNumbers<VRealArray>(source, count);
    case kDropDownLongs: return NewNumbers<VLongArray>(source, count);
    case kDropDownTexts: return NewTexts(source, count);
    case kDropDownStringList: return NewStringList(source, count);
    case kDropDownResourceNames: return NewResourceNames(source, count);
    case kDropDownScalableFonts:
      if (gEnvironment == nullptr) return nullptr;
      *shared = true;
      return &gEnvironment->GetFontNames(false);
    case kDropDownFonts:
      if (gEnvironment == nullptr) return nullptr;
      *shared = true;
      fontList_ = true;
      return &gEnvironment->GetFontNames(true);
    default: return nullptr;
  }
}
