#pragma once

#include <cstdint>
#include <functional>

#include "document/formats/NativeDocumentForm.h"

class DocumentWindow;
class SheetArea;
class VFileItem;
class VString;

namespace document_files {

// The native documents' types are their tags, in either order.
constexpr uint32_t kLumd = native_document::kLumoTag;
constexpr uint32_t kLutd = native_document::kTaloTag;
constexpr uint32_t kDmul = native_document::kLumoTagSwapped;
constexpr uint32_t kDtul = native_document::kTaloTagSwapped;
constexpr uint32_t kLumt = 0x4C554D54;     // 'LUMT'
constexpr uint32_t kLutt = 0x4C555454;     // 'LUTT'
constexpr uint32_t kTalo = 0x54414C4F;     // 'TALO'
constexpr uint32_t kNvss = 0x4E567373;     // 'NVss'
constexpr uint32_t kSsnv = 0x73734E56;     // 'ssNV'
constexpr uint32_t kNvrp = 0x4E565250;     // 'NVRP'
constexpr uint32_t kText = 0x54455854;     // 'TEXT'
constexpr uint32_t kMtxt = 0x4D545854;     // 'MTXT'
constexpr uint32_t kWtxt = 0x57545854;     // 'WTXT'
constexpr uint32_t kSylk = 0x53594C4B;     // 'SYLK'
constexpr uint32_t kHtml = 0x48544D4C;     // 'HTML'
constexpr uint32_t kAnyType = 0x3F3F3F3F;  // '????'
constexpr uint32_t kCreator = 0x4E565350;  // 'NVSP'

/// How a document file is held open between saves.
constexpr int32_t kReadAndWrite = 3;

/// What a reader or writer makes of a type.
enum class Format { kNone, kNative, kTemplate, kLegacy, kHostReport, kText, kSylk, kHtml };

/// The reader of a file of the type (native includes the other byte order's
/// tags).
Format FileReader(uint32_t type);
/// The reader of an open stream of the type: no other-order tags, no
/// templates, no older chunked documents but the Talo edition's.
Format StreamReader(uint32_t type);
/// The writer of the type; kNone writes nothing.
Format Writer(uint32_t type);
/// The native types, documents and templates, that an area adopts on save.
bool IsNativeType(uint32_t type);
bool IsTaloForm(uint32_t type);

/// The area's document window, or null.
DocumentWindow* WindowOf(const SheetArea& area);
/// The file's name on disk, with its extension.
void FileNameOf(VFileItem& file, VString& out);
/// Writes the area by type into the file (kept by the caller); false when
/// the type has no writer or the file was not written whole.
bool WriteFileByType(SheetArea& area, VFileItem& file, uint32_t type, bool option);

/// How writing a file through a temporary one beside it ended.
enum class SaveResult {
  kSaved,
  kNotCreated,   // the temporary file could not be made
  kNotWritten,   // the writer failed, the target could not be deleted, or
                 // something else than a file holds its name; the
                 // temporary file is gone
  kNotReplaced,  // the target was deleted but the new file could not take
                 // its name: the new bytes stay in the temporary file
};

/// Writes into a new file beside the target, of its type and creator, and
/// only once that file was written and closed replaces the target by it.
/// The target must be closed. write answers whether everything was written.
/// keptAt, when given, receives the temporary file's path on kNotReplaced.
SaveResult SaveThroughTemporaryFile(VFileItem& target,
                                    const std::function<bool(VFileItem&)>& write,
                                    VString* keptAt = nullptr);

/// Tells the person that a save failed: that the chosen file could not be
/// written, or, on kNotReplaced, where the document went instead.
void AlertFailedSave(SaveResult result, VFileItem& target, VString& keptAt);

}  // namespace document_files
