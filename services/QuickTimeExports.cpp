#include "services/QuickTimeExports.h"

#include <cstring>

#include "foundation/collections/PointerList.h"
#include "platform/quicktime/QuickTime.h"
#include "services/QuickTimePictures.h"
#include "services/QuickTimeServices.h"
#include "services/VFileItem.h"

namespace {

// QuickTime is given paths of at most 255 characters.
constexpr int32_t kPathBufferSize = 256;
// Chosen files come back through a wider buffer.
constexpr int32_t kChosenPathSize = 1024;
// A PICT file's header, put in front of a picture to make it a file.
constexpr int32_t kPictFileHeaderSize = 512;
// What we answer when QuickTime's memory has no room for the picture.
constexpr int32_t kNoMemory = -108;

constexpr uint32_t kPictType = 0x50494354;         // 'PICT'
constexpr uint32_t kUnknownType = 0x3F3F3F3F;      // '????'
constexpr uint32_t kImageFileType = 0x71746966;    // 'qtif'
constexpr uint32_t kExportAtom = 0x6578706F;       // 'expo'
constexpr uint32_t kFileTypeAtom = 0x66747970;     // 'ftyp'
constexpr uint32_t kExtensionAtom = 0x65787420;    // 'ext '
constexpr uint32_t kDescriptionAtom = 0x64657363;  // 'desc'
constexpr uint32_t kImporterCreator = 0x6F676C65;  // 'ogle'
// Components whose flag bit 0 is set are left out of the list.
constexpr uint32_t kListedFlagsMask = 1;

// The length-prefixed string in a QuickTime handle; nothing past its size.
void SetFromPascalHandle(VString& text, QuickTimeHandle handle) {
  const int32_t size = QuickTimeHandleSize(handle);
  const uint8_t* bytes = LockQuickTimeHandle(handle);
  if (bytes != nullptr && size > 0 && bytes[0] < size) text.SetFromMacPascal(bytes);
  UnlockQuickTimeHandle(handle);
}

// The four bytes of an atom's data as a code, big-endian like the atom.
uint32_t AtomCode(qt::AtomContainer list, qt::Atom parent, uint32_t type) {
  uint8_t bytes[4] = {};
  int32_t copied = 0;
  const qt::Atom atom = qt::FindChildByIndex(list, parent, type, 1);
  if (atom == 0 || qt::CopyAtomData(list, atom, 4, bytes, &copied) != 0 || copied != 4) return 0;
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

void ListComponents(uint32_t componentType, PointerList& list) {
  qt::ComponentDescription looking;
  looking.type = componentType;
  looking.flagsMask = kListedFlagsMask;
  for (qt::Component found = qt::FindNextComponent(0, looking); found != 0;
       found = qt::FindNextComponent(found, looking)) {
    auto* format = new VPictureExportFormat;
    const QuickTimeHandle name = NewQuickTimeHandle(1);
    const QuickTimeHandle info = NewQuickTimeHandle(1);
    qt::ComponentDescription description;
    if (qt::GetComponentInfo(found, &description, name, info) == 0) {
      format->componentType = description.type;
      format->componentSubtype = description.subtype;
      SetFromPascalHandle(format->name, name);
      SetFromPascalHandle(format->information, info);
      qt::Component exporter = 0;
      if (qt::OpenComponent(found, &exporter) == 0) {
        qt::ExporterDefaultFileTypeAndCreator(exporter, &format->fileType, &format->creator);
        qt::ExporterDefaultExtension(exporter, &format->extension);
        qt::CloseComponent(exporter);
      }
    }
    DisposeQuickTimeHandle(name);
    DisposeQuickTimeHandle(info);
    list.Append(format);
  }
}

void ListImporterExports(PointerList& list) {
  qt::Component importer = 0;
  if (qt::OpenDefaultComponent(qt::kGraphicsImporterType, kPictType, &importer) != 0) return;
  qt::AtomContainer types = 0;
  if (qt::ImporterExportImageTypeList(importer, &types) == 0) {
    const int16_t count = qt::CountChildrenOfType(types, 0, kExportAtom);
    for (int16_t index = 1; index <= count; ++index) {
      const qt::Atom atom = qt::FindChildByIndex(types, 0, kExportAtom, index);
      auto* format = new VPictureExportFormat;
      format->componentType = qt::kGraphicsImporterType;
      format->fileType = AtomCode(types, atom, kFileTypeAtom);
      format->componentSubtype = format->fileType;
      format->creator = kImporterCreator;
      format->extension = AtomCode(types, atom, kExtensionAtom);
      // A length byte holds at most 255.
      uint8_t description[256] = {};
      int32_t copied = 0;
      const qt::Atom text = qt::FindChildByIndex(types, atom, kDescriptionAtom, 1);
      if (text != 0 && qt::CopyAtomData(types, text, 255, description + 1, &copied) == 0) {
        description[0] = static_cast<uint8_t>(copied);
        format->name.SetFromMacPascal(description);
      }
      list.Append(format);
    }
    qt::DisposeAtomContainer(types);
  }
  qt::CloseComponent(importer);
}

// Exports through the subtype's exporter into the path's file.
int32_t ExportToPath(const char* path, QuickTimeHandle picture, uint32_t subtype,
                     bool askSettings) {
  qt::FileSpec spec;
  int32_t status = qt::PathToFileSpec(path, &spec);
  if (status != 0) return status;
  qt::Component exporter = 0;
  status = qt::OpenDefaultComponent(qt::kGraphicsExporterType, subtype, &exporter);
  if (status != 0) return status;
  if (askSettings) status = qt::ExporterSettingsDialog(exporter);
  if (status == 0) status = qt::SetExporterInputPicture(exporter, picture);
  if (status == 0) status = qt::SetExporterOutputFile(exporter, spec);
  if (status == 0) status = qt::DoExport(exporter);
  qt::CloseComponent(exporter);
  return status;
}

// Lets the user pick the file and format; the path picked into path.
int32_t ExportWithDialog(QuickTimeHandle picture, char* path) {
  qt::Component importer = 0;
  int32_t status = qt::OpenDefaultComponent(qt::kGraphicsImporterType, kPictType, &importer);
  if (status != 0) return status;
  // The importer reads a PICT file: the picture behind a zero header.
  const int32_t size = QuickTimeHandleSize(picture);
  if (!SetQuickTimeHandleSize(picture, size + kPictFileHeaderSize)) {
    status = kNoMemory;
  } else {
    uint8_t* bytes = LockQuickTimeHandle(picture);
    std::memmove(bytes + kPictFileHeaderSize, bytes, static_cast<size_t>(size));
    std::memset(bytes, 0, kPictFileHeaderSize);
    UnlockQuickTimeHandle(picture);
    status = qt::SetImporterDataHandle(importer, picture);
    qt::FileSpec chosen;
    if (status == 0) status = qt::ImporterExportImageDialog(importer, &chosen);
    if (status == 0) status = qt::FileSpecToPath(chosen, path, kPathBufferSize);
  }
  qt::CloseComponent(importer);
  return status;
}

}  // namespace

int32_t ExportPictureFile(VFileItem& destination, ToolboxHandle picture, uint32_t subtype,
                          bool askSettings, bool askFile, VFileItem** chosen) {
  char path[kPathBufferSize] = {};
  if (!askFile) destination.GetFullPathCString(path, sizeof path, kWindowsCharset);
  const QuickTimeHandle quickTime = ToolboxPictureToQuickTime(picture);
  if (quickTime == 0) return kNoMemory;
  const int32_t status = askFile ? ExportWithDialog(quickTime, path)
                                 : ExportToPath(path, quickTime, subtype, askSettings);
  DisposeQuickTimePicture(quickTime);
  // Only a confirmed dialog names a file.
  if (askFile && chosen != nullptr && status == 0) *chosen = new VFileItem(path, kUnknownType, 0);
  return status;
}

VFileItem* ChooseQuickTimeImageFile() {
  const uint32_t types[] = {kImageFileType};
  qt::FileSpec spec;
  if (!qt::StandardOpenWithPreview(types, 1, &spec)) return nullptr;
  char path[kChosenPathSize] = {};
  if (qt::FileSpecToPath(spec, path, sizeof path) != 0 || path[0] == '\0') return nullptr;
  return new VFileItem(path, kUnknownType, 0);
}

PointerList* ListPictureExportFormats(uint32_t componentType) {
  auto* list = new PointerList;
  const int32_t version = QuickTimeVersion();
  if (version > kQuickTime4Floor) {
    ListComponents(componentType, *list);
  } else if (version > kQuickTime3Floor) {
    ListImporterExports(*list);
  }
  return list;
}
