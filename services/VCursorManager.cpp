#include "services/VCursorManager.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "platform/tbport/Cursors.h"
#include "platform/tbport/Memory.h"

VCursorManager* gCursorManager = nullptr;

namespace {

constexpr uint32_t kCursorResourceType = 0x43555253;  // 'CURS'

enum CursorId : int32_t {
  kStartupCursor = -2,
  kLeaveCursor = -1,
  kArrowCursor = 0,
  kFirstStandardCursor = 1,
  kLastStandardCursor = 4,
  kWatchCursor = 4,
};

// The plug-in's own cursors for the grips of a cell picture: its body moves
// it; the others resize it, in pairs of grips that share a cursor.
constexpr int32_t kMoveCursor = 9001;
constexpr int32_t kHandleCursors[] = {
    0,            // no grip
    kMoveCursor,  // 1
    9004, 9004,   // 2, 3
    9003, 9003,   // 4, 5
    9005,         // 6
    9006, 9006,   // 7, 8
    9005,         // 9
};
constexpr int32_t kHandleCount = sizeof(kHandleCursors) / sizeof(kHandleCursors[0]);
// The pair that ToggleGrabCursor swaps.
constexpr int32_t kGrabCursor = 9005;
constexpr int32_t kOtherGrabCursor = 9006;

}  // namespace

VCursorManager::VCursorManager() : cursorId_(kStartupCursor) { ApplyCursor(); }

VCursorManager::~VCursorManager() { ReleaseCursorHandle(); }

void VCursorManager::SetCursor(int32_t id) {
  if (id == cursorId_) return;
  cursorId_ = id;
  if (id != kLeaveCursor) ApplyCursor();
}

void VCursorManager::ShowCursor(bool shown) {
  if (shown) {
    tbport::ShowCursor();
  } else {
    tbport::HideCursor();
  }
}

void VCursorManager::ObscureCursor() { tbport::ObscureCursor(); }

int32_t VCursorManager::CursorForHandle(int32_t handle) {
  if (handle < 0 || handle >= kHandleCount) return kArrowCursor;
  return kHandleCursors[handle];
}

void VCursorManager::ToggleGrabCursor() {
  if (cursorId_ == kGrabCursor) {
    SetCursor(kOtherGrabCursor);
  } else if (cursorId_ == kOtherGrabCursor) {
    SetCursor(kGrabCursor);
  }
}

void VCursorManager::ApplyCursor() {
  ReleaseCursorHandle();
  if (cursorId_ == kStartupCursor) cursorId_ = kWatchCursor;
  // Unsigned, so that negative ids count as resource ids.
  const uint32_t id = static_cast<uint32_t>(cursorId_);
  if (id >= kFirstStandardCursor && id <= kLastStandardCursor) {
    standardCursor_ = tbport::GetCursor(static_cast<int16_t>(id));
  } else if (cursorId_ != kArrowCursor) {
    TakeResourceCursor(static_cast<int16_t>(cursorId_));
  }
  ShowHeldCursor();
}

// A resource too short to hold a cursor counts as missing: the porting layer
// would read past its end.
void VCursorManager::TakeResourceCursor(int16_t id) {
  VResourceFile* file = GetPlugInResourceFile();
  if (!file) return;
  const ResHandle resource = file->GetResource(kCursorResourceType, id, nullptr);
  if (resource == kNoResHandle) return;
  if (file->GetDataSize(resource) < tbport::kCursorDataSize) {
    file->ReleaseResourceHandle(resource);
    return;
  }
  resourceCursor_ = resource;
  cursorFile_ = file;
}

// Without data to show, the arrow.
void VCursorManager::ShowHeldCursor() {
  const uint8_t* data = nullptr;
  if (standardCursor_ != 0) {
    data = static_cast<const uint8_t*>(tbport::HLock(standardCursor_));
  } else if (resourceCursor_ != kNoResHandle) {
    data = static_cast<const uint8_t*>(cursorFile_->LockData(resourceCursor_));
  }
  if (data) {
    tbport::SetCursor(data);
  } else {
    tbport::SetArrowCursor();
  }
  if (standardCursor_ != 0) tbport::HUnlock(standardCursor_);
  if (resourceCursor_ != kNoResHandle) cursorFile_->UnlockData(resourceCursor_);
}

void VCursorManager::ReleaseCursorHandle() {
  if (standardCursor_ != 0) tbport::DisposeHandle(standardCursor_);
  if (resourceCursor_ != kNoResHandle) cursorFile_->ReleaseResourceHandle(resourceCursor_);
  standardCursor_ = 0;
  resourceCursor_ = kNoResHandle;
  cursorFile_ = nullptr;
}
