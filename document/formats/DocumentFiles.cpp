/*
 * Maps four-byte document types to formats, and uses that mapping to load files or streams into a
 * sheet area and to write the area out. Opening a file empties the area, settles the type from the
 * caller, the file or its first bytes, and runs the matching reader. A native file may then stay
 * attached to the area as its document file. Writing picks its format from a separate table, so
 * HTML can be written but has no reader here.
 */
#include <exception>
#include <memory>

#include "document/DocumentWindow.h"
#include "document/formats/DocumentFilesPrivate.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFileStream.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace document_files {

// Types named here are accepted from files only; any other falls through to the stream table, so a
// type added there is readable from files too.
Format FileReader(uint32_t type) {
  switch (type) {
    case kDmul:
    case kDtul:
      return Format::kNative;
    case kLumt:
    case kLutt:
      return Format::kTemplate;
    case kNvss:
    case kSsnv:
      return Format::kLegacy;
    default:
      return StreamReader(type);
  }
}

Format StreamReader(uint32_t type) {
  switch (type) {
    case kLumd:
    case kLutd:
      return Format::kNative;
    case kTalo:
      return Format::kLegacy;
    case kNvrp:
      return Format::kHostReport;
    case kText:
    case kMtxt:
    case kWtxt:
      return Format::kText;
    case kSylk:
      return Format::kSylk;
    default:
      return Format::kNone;
  }
}

// Template types are written as native but read back as kTemplate, which keeps an opened template
// from becoming the area's document file.
Format Writer(uint32_t type) {
  switch (type) {
    case kLumd:
    case kLutd:
    case kLumt:
    case kLutt:
      return Format::kNative;
    case kText:
      return Format::kText;
    case kSylk:
      return Format::kSylk;
    case kHtml:
      return Format::kHtml;
    default:
      return Format::kNone;
  }
}

bool IsNativeType(uint32_t type) { return Writer(type) == Format::kNative; }

bool IsTaloForm(uint32_t type) { return type == kLutd || type == kLutt; }

// Null when the area has no window or its window is of another class.
DocumentWindow* WindowOf(const SheetArea& area) {
  return dynamic_cast<DocumentWindow*>(SheetWindow::Of(area));
}

void FileNameOf(VFileItem& file, VString& out) {
  VUniStr255 full;
  file.GetFullPath(full);
  VFileSystemItem::ExtractFileName(full, out, false, false);
}

}  // namespace document_files

using namespace document_files;

namespace {

constexpr uint32_t kLegacyBufferSize = 4096;

/// The first four bytes as a little-endian long, whatever the stream's
/// order; 0 when there are fewer.
uint32_t FirstLongLittleEndian(VStream& stream) {
  uint8_t bytes[4] = {};
  int32_t length = 4;
  if (stream.ReadData(bytes, &length) != 0 || length != 4) return 0;
  // Each byte is widened before its shift, so a high bit in the last one cannot overflow a signed
  // int. Bytes 01 02 03 04 give 0x04030201.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

/// Runs the reader of the format over the stream; the caller's type goes
/// to the text import.
void ReadFormat(SheetArea& area, VStream& stream, Format format, uint32_t callerType) {
  switch (format) {
    case Format::kNative:
    case Format::kTemplate:
      area.ReadNativeDocument(stream);
      break;
    case Format::kLegacy:
      if (auto* file = dynamic_cast<VFileStream*>(&stream)) file->SetBufferSize(kLegacyBufferSize);
      area.ReadLegacyDocument(stream);
      break;
    case Format::kHostReport:
      area.ImportHostReport(stream);
      break;
    case Format::kText:
      area.ImportText(stream, callerType);
      break;
    case Format::kSylk:
      area.ReadSylk(stream, 0, 0, true, true);
      break;
    default:
      break;
  }
}

}  // namespace

void SheetArea::OpenDocumentByType(VFileItem* file, uint32_t type, bool keepFile) {
  // Owns the file from here on, so every throw below also frees it.
  std::unique_ptr<VFileItem> item(file);
  if (documentFile_) {
    documentFile_->Close(false);
    documentFile_.reset();
  }
  // Comes before any check, so a failed open leaves the previous document gone.
  ResetToEmpty();
  if (!item) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kCannotRead};
  bool adopt = false;
  {
    // The stream closes what it opened however the read ends.
    VFileStream stream(*item, false);
    if (stream.OpenForReading() != kFileOK) {
      throw LumoLanguageErrorKind{LumoLanguageErrorKind::kCannotRead};
    }
    try {
      uint32_t fileType = type;
      // For these three types the file's own type decides; any other nonzero type overrides it.
      if (type == kAnyType || type == kLumd || type == kLutd) fileType = item->GetFileType();
      if (fileType == 0) {
        fileType = FirstLongLittleEndian(stream);
        // Rewinds so that the reader sees the four bytes just examined.
        stream.SetPosition(0);
      }
      const Format format = FileReader(fileType);
      if (format == Format::kNone) {
        throw LumoLanguageErrorKind{LumoLanguageErrorKind::kCannotOpenType};
      }
      ReadFormat(*this, stream, format, type);
      adopt = format == Format::kNative && !keepFile;
    } catch (const std::exception&) {
      throw LumoLanguageErrorKind{LumoLanguageErrorKind::kCannotRead};
    }
  }
  // The reading stream is already closed here, before the file is opened again for reading and
  // writing.
  if (adopt) {
    SetDocumentModified(false);
    item->Open(kReadAndWrite);
    documentFile_ = std::move(item);
  }
  UpdateFormulaBar();
  if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(false);
}

// Neither empties the area first nor reports an unknown type: with kNone nothing is read.
void SheetArea::OpenStreamByType(VStream& stream, uint32_t type) {
  ReadFormat(*this, stream, StreamReader(type), type);
}

bool document_files::WriteFileByType(SheetArea& area, VFileItem& file, uint32_t type,
                                     bool option) {
  const Format format = Writer(type);
  // Refused before the file is opened for writing.
  if (format == Format::kNone) return false;
  VFileStream stream(file, false);
  if (stream.OpenForWriting() != kFileOK) return false;
  switch (format) {
    case Format::kNative:
      area.WriteNativeDocument(stream, IsTaloForm(type));
      break;
    case Format::kText:
      area.WriteText(stream, option);
      break;
    case Format::kSylk:
      area.WriteSylk(stream, option);
      break;
    // Only kHtml gets here, since kNone has already returned.
    default:
      area.WriteHtml(stream, option);
      break;
  }
  const bool written = stream.GetStatus() == 0;
  // CloseWriting stands first so that it runs even after a failed write; success needs both.
  return stream.CloseWriting(true) == kFileOK && written;
}

bool SheetArea::ExportByType(VFileItem& file, uint32_t type) {
  return WriteFileByType(*this, file, type != 0 ? type : file.GetFileType(), false);
}
