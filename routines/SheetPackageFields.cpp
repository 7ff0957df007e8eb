// The package's field loader and writer: area documents kept in picture and
// blob fields of the host's tables, each behind a preview picture.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "document/DocumentWindow.h"
#include "document/formats/NativeDocumentForm.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VReadingClosed.h"
#include "grid/VCellRange.h"
#include "host/HostFieldKinds.h"
#include "host/VHostBridge.h"
#include "host/VHostFieldStream.h"
#include "platform/tbport/Memory.h"
#include "routines/SheetPackage.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"

namespace {

// The routine errors of the field routines.
enum FieldError : int32_t {
  kStreamNotOpened = 1,
  kFieldNotStored = 19,
  kTableOutside = 76,
  kUndefinedFieldKind = 77,
  kUnusableFieldKind = 78,
  kNoCurrentRecord = 80,
};

using native_document::kTaloTag;
using native_document::kTaloTagSwapped;

// The older chunked document's tag, as read in the stream's order and from
// the other byte order.
constexpr uint32_t kLegacyTag = 0x4E567373;         // 'NVss'
constexpr uint32_t kLegacyTagSwapped = 0x7373564E;  // 'ssVN'

// A preview longer than its 16-bit size word says is looked for again this
// much further on.
constexpr int64_t kPreviewStep = 65536;

// The preview's cells: columns 1 to 8, rows 1 to 4, cut to the area.
constexpr int32_t kPreviewColumns = 8;
constexpr int32_t kPreviewRows = 4;

// The empty picture a field holds when no preview could be made: the 16-bit
// words length 12, an empty frame and the end code.
constexpr int16_t kEmptyPicture[] = {12, 0, 0, 0, 0, 255};

uint32_t Reversed(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

/// Throws the error the field's table, kind or record calls for.
void CheckDocumentField(int16_t table, int16_t field) {
  if (table < 1 || table > VHostBridge::CountTables(false))
    throw LumoLanguageErrorKind{kTableOutside};
  const int32_t kind = VHostBridge::GetFieldKind(table, field, false);
  if (kind == host_field_kind::kUndefined) throw LumoLanguageErrorKind{kUndefinedFieldKind};
  if (kind != host_field_kind::kPicture && kind != host_field_kind::kBlob)
    throw LumoLanguageErrorKind{kUnusableFieldKind};
  if (VHostBridge::Service51(table) < 1) throw LumoLanguageErrorKind{kNoCurrentRecord};
}

/// The preview picture's bytes as the host keeps pictures; writes the empty
/// picture when the area gives none, so that the document still follows
/// a preview.
void WritePreview(SheetArea& area, VStream& stream) {
  const VCellRange range(1, 1, std::min(kPreviewColumns, area.ColumnCount()),
                         std::min(kPreviewRows, area.RowCount()));
  std::unique_ptr<VPictureData> picture(area.RenderRangeToPicture(range));
  int32_t length = 0;
  const ToolboxHandle bytes =
      picture ? VHostBridge::ValueToSizedHandle(*picture, &length, false) : 0;
  const void* data = bytes != 0 && length > 0 ? tbport::HLock(bytes) : nullptr;
  if (data != nullptr) {
    stream.WriteData(data, length);
    tbport::HUnlock(bytes);
  } else {
    for (int16_t word : kEmptyPicture) stream.PutShort(word);
  }
  if (bytes != 0) tbport::DisposeHandle(bytes);
}

}  // namespace

void SheetPackage::LoadAreaFromField(DocumentWindow& window, int16_t table, int16_t field) {
  convertedDocument_ = 0;
  SheetArea* area = window.GetArea();
  if (area == nullptr) return;
  int32_t error = 0;
  try {
    CheckDocumentField(table, field);
    VHostFieldStream stream(table, field, false);
    if (stream.OpenForReading() != 0) throw LumoLanguageErrorKind{kStreamNotOpened};
    const VReadingClosed closed(stream);
    convertedDocument_ = ReadFieldDocument(*area, stream) ? 1 : 0;
  } catch (const LumoLanguageErrorKind& failure) {
    error = failure.kind;
  }
  area->SetModified();
  if (error == 0) return;
  // What was read in part goes: the area is left a new document.
  area->ResetToEmpty();
  area->InitNewDocument();
  window.UpdateCommandStates(true);
  area->SetErrorAndThrow(error);
}

bool SheetPackage::ReadFieldDocument(SheetArea& area, VStream& stream) {
  const int64_t start = std::max(stream.GetPosition(), 0);
  const int64_t size = stream.GetLength();
  int64_t offset = static_cast<uint16_t>(stream.GetShort());
  uint32_t tag = 0;
  uint32_t version = 0;
  for (;;) {
    // The offset only grows, so the walk ends at the field's end.
    if (start + offset >= size) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kOtherEdition};
    const auto at = static_cast<int32_t>(start + offset);
    stream.SetPosition(at);
    tag = stream.GetULong();
    version = stream.GetULong();
    stream.SetPosition(at);
    if (tag == kTaloTagSwapped || tag == kLegacyTagSwapped) {
      stream.SetByteOrders(-2, -3);
      tag = Reversed(tag);
      version = Reversed(version);
    }
    if (!area.IsTaloArea() || tag == kTaloTag || tag == kLegacyTag) break;
    offset += kPreviewStep;
  }
  // An older chunked document is converted by reading it.
  if (tag == kLegacyTag) {
    area.ReadLegacyDocument(stream);
    return true;
  }
  if (tag != kTaloTag) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kUnknownData};
  area.ReadNativeDocument(stream);
  // Only a document that was read asks before it is saved over.
  return version < static_cast<uint32_t>(native_document::kVersion);
}

void SheetPackage::SaveAreaToField(DocumentWindow& window, int16_t table, int16_t field) {
  SheetArea* area = window.GetArea();
  if (area == nullptr) return;
  area->EndEditing(false);
  try {
    CheckDocumentField(table, field);
  } catch (const LumoLanguageErrorKind& failure) {
    area->SetErrorAndThrow(failure.kind);
  }
  // Until it is closed the stream's bytes are its own: a failure frees
  // them and the field keeps what it had.
  VHostFieldStream stream(table, field, false);
  if (stream.OpenForWriting() != 0) area->SetErrorAndThrow(kStreamNotOpened);
  WritePreview(*area, stream);
  area->WriteNativeDocument(stream, true);
  if (stream.CloseWriting(true) != 0) area->SetErrorAndThrow(kFieldNotStored);
}
