#include <exception>
#include <span>

#include "document/DocumentFileServices.h"
#include "document/DocumentWindow.h"
#include "document/formats/DocumentFilesPrivate.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFileStream.h"
#include "services/VFolderItem.h"
#include "sheet/SheetArea.h"

using namespace document_files;

namespace {

constexpr int16_t kHostTemplateTexts = 12256;
constexpr int16_t kHostTemplateText = 1;
constexpr int16_t kReplaceTemplateText = 29;
constexpr int16_t kTemplateNotWrittenText = 43;

/// The host keeps a folder of templates for each host, under the folder it
/// names, when its template flag is set.
bool HostTemplateFlag() {
  return gHostBridge != nullptr && gHostBridge->GetFlag(VHostBridge::kFlagD);
}

void TemplateName(const SheetArea& area, VString& out) {
  if (DocumentWindow* window = WindowOf(area)) {
    window->DocumentName(out);
  } else {
    out.SetFromUniCString(u"Lumo_");
  }
}

void AppendSeparator(VString& path) {
  if (path.GetLength() > 0 && path.GetCharAt(path.GetLength()) != u'\\') path.AppendUniChar(u'\\');
}

/// Makes the folder of the path unless it exists; false when it cannot be.
bool MakeFolder(VString& path) {
  VFolderItem folder(path);
  return folder.Exists() || folder.Create(false) == kFileOK;
}

/// A new empty memory handle; 0 when there is no memory manager.
VMemoryHandle NewEmptyHandle() {
  return gMemoryManager != nullptr ? gMemoryManager->NewEmptyHandle() : VMemoryHandle{};
}

void DisposeHandle(VMemoryHandle handle) {
  if (handle && gMemoryManager != nullptr) gMemoryManager->DisposeHandle(handle);
}

/// Where templates of the document live on disk; the folders are made
/// when asked and missing. False when the host names no folder.
bool TemplatePath(VString& name, bool makeFolders, VString& out) {
  out.Clear();
  if (HostTemplateFlag()) {
    VHostBridge::GetHostPath427(out);
    // Without the host's folder the path would lead wherever the process
    // happens to run.
    if (out.GetLength() == 0) return false;
    AppendSeparator(out);
    out.AppendCString8("LumoTemplates", kWindowsCharset);
    if (makeFolders) MakeFolder(out);
    out.AppendUniChar(u'\\');
    out.Append(gHostBridge->GetFirstHostText());
    if (makeFolders) MakeFolder(out);
    out.AppendUniChar(u'\\');
  } else {
    VHostBridge::GetHostPath(out);
    if (out.GetLength() == 0) return false;
  }
  out.Append(name);
  return true;
}

/// Reads a template into the area; every failure is swallowed.
void ReadTemplate(SheetArea& area, VStream& stream, uint32_t type) {
  if (stream.OpenForReading() != 0) return;
  try {
    area.OpenStreamByType(stream, type);
  } catch (const LumoLanguageErrorKind&) {
    // A template read as far as it goes.
  } catch (const std::exception&) {
  }
  stream.CloseReading();
}

}  // namespace

void SheetArea::LoadTemplate() {
  const bool talo = IsTaloArea();
  VUniStr255 name;
  TemplateName(*this, name);
  DocumentFileServices* services = DocumentFileServices::GetRunning();
  if (HostTemplateFlag() && services != nullptr && services->LoadsTemplatesThroughHost()) {
    VMemoryHandle handle = NewEmptyHandle();
    if (handle) {
      bool found = false;
      for (uint32_t type : {talo ? kLutd : kLumd, kTalo}) {
        if (!VHostBridge::FetchDocument(handle, name, type)) continue;
        VHandleStream stream(&handle);
        ReadTemplate(*this, stream, type);
        found = true;
        break;
      }
      DisposeHandle(handle);
      if (found) return;
    }
  }

  VUniHandleString path;
  if (!TemplatePath(name, false, path)) return;
  // A file's type is its extension's: the name of the type "LUTD" is the
  // name with the document extension (".TAD"), "TALO" the older one (".TAS").
  const uint32_t kTaloTypes[] = {kLutd, kTalo};
  const uint32_t kLumoTypes[] = {kLumd};
  const std::span<const uint32_t> types = talo ? std::span<const uint32_t>(kTaloTypes)
                                               : std::span<const uint32_t>(kLumoTypes);
  for (uint32_t type : types) {
    VFileItem file(path, type, 0);
    if (!file.Exists()) continue;
    VFileStream stream(file, false);
    ReadTemplate(*this, stream, type);
    return;
  }
}

void SheetArea::SaveTemplate() {
  const bool talo = IsTaloArea();
  const uint32_t type = talo ? kLutd : kLumd;
  VUniStr255 name;
  TemplateName(*this, name);
  VResourceFile* resources = GetPlugInResourceFile();
  DocumentFileServices* services = DocumentFileServices::GetRunning();
  if (HostTemplateFlag() && services != nullptr && services->SavesTemplatesThroughHost()) {
    if (VHostBridge::HasDocument(name) &&
        !VHostBridge::ConfirmResourceString(resources, kHostTemplateTexts, kHostTemplateText))
      return;
    EndEditing(false);
    VMemoryHandle handle{};
    bool stored = false;
    {
      VHandleStream stream(&handle);
      if (stream.OpenForWriting() == 0) {
        WriteNativeDocument(stream, talo);
        const bool written = stream.GetStatus() == 0;
        stored = stream.CloseWriting(true) == 0 && written;
      }
    }
    if (stored) stored = VHostBridge::StoreDocument(handle, name, type, kCreator);
    if (!stored) VHostBridge::AlertResourceString(resources, kHostTemplateTexts, kHostTemplateText);
    DisposeHandle(handle);
    return;
  }

  VUniHandleString path;
  if (!TemplatePath(name, true, path)) {
    VHostBridge::AlertResourceString(resources, kPackageTexts, kTemplateNotWrittenText);
    return;
  }
  VFileItem file(path, type, kCreator);
  if (file.Exists() &&
      !VHostBridge::ConfirmResourceString(resources, kPackageTexts, kReplaceTemplateText))
    return;
  EndEditing(false);
  // The old template stays whole until the new one is written.
  VUniHandleString keptAt;
  const SaveResult result = SaveThroughTemporaryFile(
      file, [&](VFileItem& into) { return WriteFileByType(*this, into, type, false); }, &keptAt);
  if (result == SaveResult::kNotReplaced) {
    AlertFailedSave(result, file, keptAt);
  } else if (result != SaveResult::kSaved) {
    VHostBridge::AlertResourceString(resources, kPackageTexts, kTemplateNotWrittenText);
  }
}
