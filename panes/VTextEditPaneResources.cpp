// Loading a text-edit pane from 'TEXT', 'styl' and help-text resources, and
// saving it back as 'TEXT' and 'styl'.

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/resources/VResourceFile.h"
#include "panes/HelpTextForms.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextEditPanePrivate.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEditStyleImages.h"

namespace {

/// Results of SaveToResource.
enum SaveToResourceResult : int32_t {
  kSaved = 0,
  kSaveNoFile = -1,
  kSaveNoStyles = -2,
  kSaveNoText = -3,
};

/// The style every help text starts from.
constexpr int16_t kHelpTextFont = 1;
constexpr int16_t kHelpTextSize = 9;

/// Makes the record's port current for the life of the object.
class RecordPortScope {
 public:
  explicit RecordPortScope(tbport::ToolboxTextEdit record) : previous_(tbport::GetPort()) {
    if (const tbport::ToolboxTextEditRecord* fields = tbport::Record(record))
      tbport::SetPort(fields->port);
  }
  ~RecordPortScope() { tbport::SetPort(previous_); }
  RecordPortScope(const RecordPortScope&) = delete;
  RecordPortScope& operator=(const RecordPortScope&) = delete;

 private:
  ToolboxPort previous_;
};

/// A resource's data, copied out and released at once, so that nothing of
/// the container is held while the record changes.
std::vector<uint8_t> ResourceBytes(VResourceFile& file, uint32_t type, int16_t id, bool* found) {
  std::vector<uint8_t> bytes;
  const ResHandle resource = file.GetResource(type, id, nullptr);
  *found = resource != kNoResHandle;
  if (!*found) return bytes;
  const int32_t size = file.GetDataSize(resource);
  const void* data = file.LockData(resource);
  if (data && size > 0) {
    const auto* start = static_cast<const uint8_t*>(data);
    bytes.assign(start, start + size);
  }
  file.UnlockData(resource);
  file.ReleaseResourceHandle(resource);
  return bytes;
}

int32_t FittingCount(const std::vector<uint8_t>& bytes, int32_t room) {
  return text_edit_pane::FittingCount(bytes.data(), static_cast<int32_t>(bytes.size()), room);
}

/// The text's bytes of the record.
std::vector<uint8_t> RecordText(tbport::ToolboxTextEdit record) {
  std::vector<uint8_t> bytes;
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields || fields->length <= 0) return bytes;
  const auto length = std::min<int32_t>(fields->length, tbport::GetHandleSize(fields->text));
  const void* data = tbport::HLock(fields->text);
  if (data && length > 0) {
    const auto* start = static_cast<const uint8_t*>(data);
    bytes.assign(start, start + length);
  }
  tbport::HUnlock(fields->text);
  return bytes;
}

/// 'TEXT' id becomes the text, in the style the record has.
void LoadPlainText(tbport::ToolboxTextEdit record, VResourceFile& file, int16_t id) {
  bool found = false;
  const std::vector<uint8_t> text = ResourceBytes(file, kTextResource, id, &found);
  tbport::SetText(record, text.data(), FittingCount(text, text_edit_pane::RoomForReplacement(record)));
}

/// 'TEXT' id inserted with the runs of 'styl' id; plainly without them.
void LoadStyledText(tbport::ToolboxTextEdit record, VResourceFile& file, int16_t id) {
  bool hasScrap = false;
  const std::vector<uint8_t> scrap = ResourceBytes(file, tbport::kStyleScrapType, id, &hasScrap);
  bool found = false;
  const std::vector<uint8_t> text = ResourceBytes(file, kTextResource, id, &found);
  const int32_t count = FittingCount(text, text_edit_pane::RoomForReplacement(record));
  const ToolboxHandle scrapHandle = hasScrap ? tbport::NewHandle(static_cast<int32_t>(scrap.size())) : 0;
  if (!scrapHandle) {
    tbport::SetText(record, text.data(), count);
    return;
  }
  if (!scrap.empty()) {
    std::memcpy(tbport::HLock(scrapHandle), scrap.data(), scrap.size());
    tbport::HUnlock(scrapHandle);
  }
  tbport::StyledInsert(record, text.data(), count, scrapHandle);
  tbport::DisposeHandle(scrapHandle);
}

/// A help text over the help texts' own default style.
void LoadHelpTextResource(tbport::ToolboxTextEdit record, VResourceFile& file, uint32_t type,
                          int16_t id) {
  tbport::ToolboxTextStyle style;
  style.font = kHelpTextFont;
  style.face = tbport::kFaceBold;
  style.size = kHelpTextSize;
  tbport::SetStyle(record, tbport::kStyleAll, style, false);
  tbport::CalText(record);
  bool found = false;
  const std::vector<uint8_t> data = ResourceBytes(file, type, id, &found);
  if (found) LoadHelpText(record, data.data(), static_cast<int32_t>(data.size()));
  tbport::CalText(record);
}

}  // namespace

void VTextEditPane::LoadFromResource(VResourceFile* file, uint32_t type, int16_t id,
                                     int32_t /*flags*/) {
  if (singleStyle_) return;
  if (tbport::Record(record_)) {
    const RecordPortScope port(record_);
    tbport::SetSelect(record_, 0, tbport::kMaxTextEditLength);
    tbport::Delete(record_);
    if (file && type == kTextResource) {
      LoadPlainText(record_, *file, id);
    } else if (file && type == tbport::kStyleScrapType) {
      LoadStyledText(record_, *file, id);
    } else if (file && IsHelpTextType(type)) {
      LoadHelpTextResource(record_, *file, type, id);
    }
  }
  // Whatever came of it, even nothing, the pane counts as changed.
  UpdateImageSize(true);
  modified_ = true;
}

int32_t VTextEditPane::SaveToResource(VResourceFile* file, int16_t id) {
  if (!file) return kSaveNoFile;
  tbport::SetSelect(record_, 0, tbport::kMaxTextEditLength);
  const std::vector<uint8_t> text = RecordText(record_);
  if (text.empty()) return kSaveNoText;
  const ToolboxHandle scrap = tbport::GetStyleScrap(record_);
  if (!scrap) return kSaveNoStyles;
  const int32_t scrapSize = tbport::GetHandleSize(scrap);
  const void* scrapData = tbport::HLock(scrap);
  const int16_t stored = scrapData ? file->AddResource(tbport::kStyleScrapType, id, nullptr,
                                                       scrapData, scrapSize)
                                   : kNoResourceId;
  tbport::HUnlock(scrap);
  tbport::DisposeHandle(scrap);
  if (stored == kNoResourceId) return kSaveNoStyles;
  if (file->AddResource(kTextResource, id, nullptr, text.data(),
                        static_cast<int32_t>(text.size())) == kNoResourceId)
    return kSaveNoText;
  return kSaved;
}
