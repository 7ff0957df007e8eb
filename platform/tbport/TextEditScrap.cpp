// Cut, copy and paste of text-edit records through the layer's scrap: the
// selection's bytes as 'TEXT' and, from styled records, its style scrap as
// 'styl'.
#include <algorithm>
#include <cstring>

#include "platform/tbport/Memory.h"
#include "platform/tbport/Scrap.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

std::vector<uint8_t> SelectedBytes(const TextEditNative& te) {
  const std::vector<uint8_t> text = TextBytes(te);
  const auto length = static_cast<int32_t>(text.size());
  const int32_t start = std::clamp<int32_t>(te.fields.selStart, 0, length);
  const int32_t end = std::clamp<int32_t>(te.fields.selEnd, start, length);
  return {text.begin() + start, text.begin() + end};
}

/// The handle's bytes put into the scrap as the type.
void PutHandle(uint32_t type, ToolboxHandle h) {
  const int32_t size = GetHandleSize(h);
  if (size <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const void* data = HLock(h);
  if (data) std::memcpy(bytes.data(), data, bytes.size());
  HUnlock(h);
  if (data) PutScrap(type, bytes.data(), bytes.size());
}

/// Inserts the scrap's text, with its style scrap when `scrap` is set.
bool PasteText(ToolboxTextEdit record, ToolboxHandle scrap) {
  const std::optional<std::vector<uint8_t>> text = GetScrap(kScrapText);
  if (!text) return false;
  const auto count = static_cast<int32_t>(text->size());
  if (scrap) return StyledInsert(record, text->data(), count, scrap);
  return Insert(record, text->data(), count);
}

}  // namespace

void Cut(ToolboxTextEdit record) {
  if (!NativeOf(record)) return;
  Copy(record);
  Delete(record);
}

void Copy(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  if (!te) return;
  const std::vector<uint8_t> bytes = SelectedBytes(*te);
  ZeroScrap();
  PutScrap(kScrapText, bytes.data(), bytes.size());
  if (!te->styled) return;
  const ToolboxHandle scrap = GetStyleScrap(record);
  PutHandle(kScrapStyle, scrap);
  DisposeHandle(scrap);
}

bool Paste(ToolboxTextEdit record) {
  if (!NativeOf(record)) return false;
  return PasteText(record, 0);
}

bool StyledPaste(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  if (!te) return false;
  const std::optional<std::vector<uint8_t>> styles = GetScrap(kScrapStyle);
  if (!te->styled || !styles) return PasteText(record, 0);
  const ToolboxHandle scrap = NewHandle(static_cast<int32_t>(styles->size()));
  if (!scrap) return PasteText(record, 0);
  if (!styles->empty()) {
    void* data = HLock(scrap);
    if (data) std::memcpy(data, styles->data(), styles->size());
    HUnlock(scrap);
  }
  const bool pasted = PasteText(record, scrap);
  DisposeHandle(scrap);
  return pasted;
}

}  // namespace tbport
