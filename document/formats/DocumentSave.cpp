#include <memory>
#include <string>

#include "document/DocumentFileServices.h"
#include "document/DocumentWindow.h"
#include "document/formats/DocumentFilesPrivate.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

using namespace document_files;

namespace {

constexpr int16_t kSaveTaloDocumentDialog = 12257;
constexpr int16_t kSaveAsLumoDialog = 12258;
constexpr int16_t kSaveAsTaloDialog = 12259;
constexpr int16_t kSaveAsHtmlDialog = 12260;

constexpr int16_t kCannotCreateText = 44;
constexpr int16_t kDocumentFileTexts = 12256;
constexpr int16_t kNotSavedText = 2;
constexpr int16_t kSavedElsewhereText = 3;
constexpr char16_t kPathPlaceholder = u'$';
// Temporary names tried beside a target before giving up.
constexpr int32_t kTemporaryNames = 99;

}  // namespace

namespace document_files {

SaveResult SaveThroughTemporaryFile(VFileItem& target,
                                    const std::function<bool(VFileItem&)>& write,
                                    VString* keptAt) {
  VUniHandleString full;
  target.GetFullPath(full);
  const int32_t length = full.GetLength();
  const int32_t slash = full.FindChar(u'\\', length, true);
  const int32_t dot = full.FindChar(u'.', length, true);
  // "~n" goes between the name and its extension.
  VUniHandleString stem;
  VUniHandleString extension;
  stem.Assign(full);
  if (dot > slash) {
    extension.Assign(full);
    extension.Keep(dot, length - dot + 1);
    stem.Keep(1, dot - 1);
  }
  std::unique_ptr<VFileItem> temporary;
  for (int32_t number = 1; number <= kTemporaryNames && !temporary; ++number) {
    VUniHandleString path;
    path.Assign(stem);
    const std::string suffix = std::to_string(number);
    path.AppendUniChar(u'~');
    path.AppendCString8(suffix.c_str(), kWindowsCharset);
    path.Append(extension);
    auto candidate = std::make_unique<VFileItem>(path, target.GetFileType(), target.GetCreator());
    if (candidate->Exists()) continue;
    if (candidate->Create(false) != kFileOK) return SaveResult::kNotCreated;
    temporary = std::move(candidate);
  }
  if (!temporary) return SaveResult::kNotCreated;

  const bool written = write(*temporary);
  const bool closed = temporary->Close(true) == kFileOK;
  if (!written || !closed) {
    temporary->Delete();
    return SaveResult::kNotWritten;
  }
  // Until here the old file is whole; a target that cannot go stays so.
  const bool replacing = target.Exists();
  if (replacing && target.Delete() != kFileOK) {
    temporary->Delete();
    return SaveResult::kNotWritten;
  }
  VUniStr255 name;
  FileNameOf(target, name);
  if (temporary->Rename(name) == kFileOK) return SaveResult::kSaved;
  // A folder of that name, say: nothing was replaced, and a file under a
  // name nobody chose would only be found by chance.
  if (!replacing) {
    temporary->Delete();
    return SaveResult::kNotWritten;
  }
  // The old file is gone and this is the only copy on disk.
  if (keptAt != nullptr) temporary->GetFullPath(*keptAt);
  return SaveResult::kNotReplaced;
}

void AlertFailedSave(SaveResult result, VFileItem& target, VString& keptAt) {
  VResourceFile* resources = GetPlugInResourceFile();
  if (resources == nullptr || result == SaveResult::kSaved) return;
  VUniHandleString path;
  if (result == SaveResult::kNotReplaced) {
    path.Assign(keptAt);
  } else {
    target.GetFullPath(path);
  }
  VUniHandleString text;
  text.LoadFromStringList(*resources, kDocumentFileTexts,
                          result == SaveResult::kNotReplaced ? kSavedElsewhereText : kNotSavedText,
                          nullptr);
  if (text.GetLength() == 0) return;
  // Only the first "$": a path may hold one of its own.
  if (const int32_t at = text.FindChar(kPathPlaceholder, 1, false); at > 0)
    text.Replace(path, at, 1);
  VHostBridge::ShowAlert(text);
}

}  // namespace document_files

namespace {

/// A new item for the same file, of the type and creator. Made from the
/// full path: the path alone has lost its extension, and a dot left in the
/// name would be taken for the next one. A new item also forgets what the
/// old one learnt of the disk, which a replacement beside it changed.
std::unique_ptr<VFileItem> ItemFor(VFileItem& file, uint32_t type, uint32_t creator) {
  VUniHandleString full;
  file.GetFullPath(full);
  return std::make_unique<VFileItem>(full, type, creator);
}

}  // namespace

VFileItem* SheetArea::RunDocumentSaveDialog(int16_t id, uint32_t type) {
  VUniStr255 name;
  if (DocumentWindow* window = WindowOf(*this)) window->DocumentName(name);
  VFileItem proposed(name, type, kCreator);
  VFileItem* chosen = nullptr;
  if (gEnvironment != nullptr) {
    if (VResourceFile* resources = GetPlugInResourceFile())
      chosen = gEnvironment->RunSaveDialog(&proposed, *resources, id, nullptr);
  }
  std::unique_ptr<VFileItem> file;
  if (chosen != nullptr) {
    // The dialog's item knows the type chosen; ours carry our creator.
    file = ItemFor(*chosen, chosen->GetFileType(), kCreator);
    delete chosen;
  }
  if (IsRoutineRunning()) {
    VUniHandleString path;
    if (file) file->GetFullPath(path);
    VHostBridge::SetDocumentVariable(path);
    VHostBridge::SetSuccessVariable(file != nullptr);
  }
  return file.release();
}

namespace {

/// An item for the file as it now is on disk.
std::unique_ptr<VFileItem> FreshItem(VFileItem& file) {
  return ItemFor(file, file.GetFileType(), file.GetCreator());
}

}  // namespace

void SheetArea::AdoptSavedFile(std::unique_ptr<VFileItem> saved) {
  std::unique_ptr<VFileItem> file = FreshItem(*saved);
  saved.reset();
  file->Open(kReadAndWrite);
  if (DocumentWindow* window = WindowOf(*this)) {
    VUniStr255 name;
    FileNameOf(*file, name);
    window->SetTitle(name);
  }
  documentFile_ = std::move(file);
  SetDocumentModified(false);
}

void SheetArea::ReopenDocumentFile() {
  if (documentFile_) documentFile_->Open(kReadAndWrite);
}

bool SheetArea::SaveDocumentAs(bool html, bool asTemplate) {
  int16_t dialog = kSaveAsHtmlDialog;
  uint32_t type = kHtml;
  if (!html && IsTaloArea()) {
    dialog = kSaveAsTaloDialog;
    type = asTemplate ? kLutt : kLutd;
  } else if (!html) {
    dialog = kSaveAsLumoDialog;
    type = asTemplate ? kLumt : kLumd;
  }
  std::unique_ptr<VFileItem> file(RunDocumentSaveDialog(dialog, type));
  if (!file) return false;
  const uint32_t chosenType = file->GetFileType();
  if (Writer(chosenType) == Format::kNone) return false;

  // The chosen file may be the document file itself.
  if (documentFile_) documentFile_->Close(false);
  const bool native = IsNativeType(chosenType);
  if (native) EndEditing(false);
  VUniHandleString keptAt;
  const SaveResult result = SaveThroughTemporaryFile(
      *file, [&](VFileItem& into) { return WriteFileByType(*this, into, chosenType, html); },
      &keptAt);
  if (result == SaveResult::kNotCreated) {
    VHostBridge::AlertResourceString(GetPlugInResourceFile(), kPackageTexts, kCannotCreateText);
  } else {
    AlertFailedSave(result, *file, keptAt);
  }
  if (result != SaveResult::kSaved) {
    ReopenDocumentFile();
    return false;
  }
  if (native) {
    documentFile_.reset();
    AdoptSavedFile(std::move(file));
  } else {
    ReopenDocumentFile();
  }
  return true;
}

bool SheetArea::SaveDocument() {
  std::unique_ptr<VFileItem> chosen;
  if (!documentFile_) {
    if (!IsTaloArea()) return SaveDocumentAs(false, false);
    chosen.reset(RunDocumentSaveDialog(kSaveTaloDocumentDialog, kLutd));
    if (!chosen) return false;
    chosen = ItemFor(*chosen, kLutd, kCreator);
  }
  VFileItem& target = chosen ? *chosen : *documentFile_;
  target.Close(false);
  VUniHandleString keptAt;
  const SaveResult result = SaveThroughTemporaryFile(
      target, [&](VFileItem& into) { return ExportByType(into, 0); }, &keptAt);
  AlertFailedSave(result, target, keptAt);
  if (result != SaveResult::kSaved) {
    ReopenDocumentFile();
    return false;
  }
  if (chosen) {
    AdoptSavedFile(std::move(chosen));
  } else {
    documentFile_ = FreshItem(*documentFile_);
    ReopenDocumentFile();
    SetDocumentModified(false);
  }
  return true;
}

bool SheetArea::CloseDocument(int32_t windowKind) {
  EndEditing(true);
  if (IsDocumentModified()) {
    const int16_t answer = AskSaveChanges(1);
    if (answer == 0 && !SaveDocument()) return false;
    if (answer == 1) return false;
  }
  if (documentFile_) {
    documentFile_->Close(false);
    documentFile_.reset();
  }
  ResetToEmpty();
  ApplyKindDefaults(windowKind);
  ShowCellNameBox(true);
  if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(false);
  return true;
}

int16_t SheetArea::AskSaveChanges(int16_t mode) {
  if (!AsksBeforeClosing()) return 2;
  DocumentFileServices* services = DocumentFileServices::GetRunning();
  // Without the package's dialog nothing is discarded unasked.
  if (services == nullptr) return 1;
  VUniStr255 title;
  if (DocumentWindow* window = WindowOf(*this)) window->GetTitle(title);
  bool accepted = false;
  const int16_t answer = services->AskDirtyDocument(title, mode != 0, IsTaloArea(), accepted);
  VHostBridge::SetSuccessVariable(accepted);
  return answer;
}
