#include "document/AreaFieldLink.h"

#include <cstdint>

#include "document/AreaFieldStore.h"
#include "document/DocumentWindow.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostResourceFile.h"
#include "plugin/VPackage.h"
#include "sheet/SheetArea.h"

namespace {

// The routine-error texts, one item per error number; an error without a
// text of its own is told with the one for a field that was not stored.
constexpr int16_t kRoutineErrorTexts = 12269;
constexpr int16_t kFieldNotStored = 19;

/// The resource file the host keeps for the plug-in; null without a bridge.
VHostResourceFile* KeptResourceFile() {
  return gHostBridge != nullptr ? gHostBridge->GetHostResourceFile() : nullptr;
}

}  // namespace

AreaFieldLink::AreaFieldLink(DocumentWindow& view) : view_(&view), kind_(view.GetWindowId()) {}

AreaFieldLink::AreaFieldLink(int32_t kind) : view_(nullptr), kind_(kind) {}

AreaFieldLink::~AreaFieldLink() = default;

void AreaFieldLink::Load() {
  if (view_ == nullptr) return;
  SheetArea* area = view_->GetArea();
  if (area == nullptr) return;
  bool templateStarted = false;
  try {
    area->ResetToEmpty();
    area->ApplyKindDefaults(view_->GetWindowId());
    AreaFieldStore* store = AreaFieldStore::GetRunning();
    if (accepted == 0 || store == nullptr) {
      templateStarted = true;
      area->LoadTemplate();
    } else if (view_->IsTaloMode()) {
      store->LoadAreaFromField(*view_, table, field);
    }
  } catch (const LumoLanguageErrorKind&) {
    if (templateStarted) return;
    // A document that cannot be read gives way to the template, whose own
    // failures are silent.
    try {
      area->LoadTemplate();
    } catch (const LumoLanguageErrorKind&) {
    }
  }
}

void AreaFieldLink::Save() {
  if (view_ == nullptr) return;
  AreaFieldStore* store = AreaFieldStore::GetRunning();
  if (store == nullptr) return;
  try {
    if (store->IsConversionPending() && !ConfirmConversion()) return;
    if (!view_->IsTaloMode()) return;
    store->SaveAreaToField(*view_, table, field);
  } catch (const LumoLanguageErrorKind& error) {
    // The field keeps what it had; the user learns that the sheet was not
    // saved with the record.
    VResourceFile* file = GetPlugInResourceFile();
    if (file == nullptr) return;
    int16_t item = kFieldNotStored;
    if (error.kind > 0 && error.kind <= INT16_MAX) {
      VUniStr255 text;
      text.LoadFromStringList(*file, kRoutineErrorTexts, static_cast<int16_t>(error.kind), nullptr);
      if (text.GetLength() != 0) item = static_cast<int16_t>(error.kind);
    }
    VHostBridge::AlertResourceString(file, kRoutineErrorTexts, item);
  }
}

bool AreaFieldLink::ConfirmConversion() {
  AreaFieldStore* store = AreaFieldStore::GetRunning();
  if (store == nullptr || !store->AsksBeforeConverting()) return true;
  VHostResourceFile* file = KeptResourceFile();
  VPackage* package = VPackage::GetPackage();
  const auto id = static_cast<int16_t>(package != nullptr ? package->GetResourceID() : 0);
  if (file != nullptr) {
    const ResHandle found = file->GetResource(kNoWarningType, id, nullptr);
    if (found != kNoResHandle) {
      store->SetAsksBeforeConverting(false);
      file->ReleaseResourceHandle(found);
      return true;
    }
  }
  bool doNotWarnAgain = false;
  if (!store->RunConversionWarning(doNotWarnAgain)) return false;
  if (!doNotWarnAgain) return true;
  store->SetAsksBeforeConverting(false);
  if (file != nullptr) {
    file->AddResource(kNoWarningType, id, nullptr, nullptr, 0);
    file->Update();
  }
  return true;
}
