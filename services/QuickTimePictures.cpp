/*
 * Copies picture bytes between QuickTime's memory handles and the toolbox's, and has QuickTime's
 * graphics importers make pictures from files or bytes. Both crossings copy the whole block and
 * then reverse the head in the copy, because the two sides keep it in opposite byte orders. A file
 * import gets a QuickTime picture first and crosses to the toolbox at the end, while a data import
 * stops at the QuickTime picture. Errors from the import steps are folded into three statuses.
 */
#include "services/QuickTimePictures.h"

#include <cstring>

#include "foundation/strings/VString.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/Memory.h"
#include "services/QuickTimeServices.h"
#include "services/VFileItem.h"
#include "services/pictures/VPictData.h"

namespace {

// The longest path QuickTime is given, with its terminator.
constexpr int32_t kPathBufferSize = 1024;

// QuickTime's errors as the imports report them.
int32_t ImportStatus(int32_t error) {
  if (error == 0) return kImportOK;
  if (error == qt::kMemoryFull) return kImportOutOfMemory;
  return kImportFailed;
}

// The picture of an open importer, which is closed. A failed request
// leaves the status as the earlier steps set it.
QuickTimeHandle TakeImporterPicture(qt::Component importer) {
  QuickTimeHandle picture = 0;
  // An error forces the answer to 0, whatever the call left in the variable.
  if (qt::ImporterPicture(importer, &picture) != 0) picture = 0;
  qt::CloseComponent(importer);
  return picture;
}

}  // namespace

QuickTimeHandle NewQuickTimeHandle(int32_t size) { return qt::NewMemoryHandle(size); }

bool SetQuickTimeHandleSize(QuickTimeHandle handle, int32_t size) {
  qt::SetMemoryHandleSize(handle, size);
  return qt::LastMemoryError() == 0;
}

int32_t QuickTimeHandleSize(QuickTimeHandle handle) { return qt::MemoryHandleSize(handle); }

void DisposeQuickTimeHandle(QuickTimeHandle handle) { qt::DisposeMemoryHandle(handle); }

uint8_t* LockQuickTimeHandle(QuickTimeHandle handle) { return qt::LockMemoryHandle(handle); }

void UnlockQuickTimeHandle(QuickTimeHandle handle) { qt::UnlockMemoryHandle(handle); }

QuickTimeHandle DuplicateQuickTimeHandle(QuickTimeHandle handle) {
  // The variable goes in as the source and comes out as the copy. On an error it may still hold
  // the source's number, so 0 is answered instead of a handle the caller could dispose of twice.
  QuickTimeHandle copy = handle;
  if (qt::DuplicateMemoryHandle(&copy) != 0 || qt::LastMemoryError() != 0) return 0;
  return copy;
}

void DisposeQuickTimePicture(QuickTimeHandle picture) { qt::DisposeMemoryHandle(picture); }

QuickTimeHandle ToolboxPictureToQuickTime(ToolboxHandle picture) {
  const int32_t size = tbport::GetHandleSize(picture);
  if (picture == 0) return 0;
  const QuickTimeHandle copy = NewQuickTimeHandle(size);
  if (copy == 0) return 0;
  // An empty picture succeeds with an empty handle. It returns before the locks, where a null
  // address counts as failure.
  if (size == 0) return copy;
  uint8_t* to = LockQuickTimeHandle(copy);
  const auto* from = static_cast<const uint8_t*>(tbport::HLock(picture));
  if (to != nullptr && from != nullptr) {
    std::memcpy(to, from, static_cast<size_t>(size));
    // Data shorter than the head has none to turn.
    if (size >= kPictHeadSize) ReversePictHead(to);
  }
  if (from != nullptr) tbport::HUnlock(picture);
  UnlockQuickTimeHandle(copy);
  // Both locks are released by now, so a copy that never got its bytes can be disposed of.
  if (to != nullptr && from != nullptr) return copy;
  DisposeQuickTimeHandle(copy);
  return 0;
}

ToolboxHandle QuickTimePictureToToolbox(QuickTimeHandle picture) {
  if (picture == 0) return 0;
  const int32_t size = QuickTimeHandleSize(picture);
  ToolboxHandle copy = tbport::NewHandle(size);
  if (copy != 0 && size > 0) {
    auto* to = static_cast<uint8_t*>(tbport::HLock(copy));
    const uint8_t* from = LockQuickTimeHandle(picture);
    if (to != nullptr && from != nullptr) {
      std::memcpy(to, from, static_cast<size_t>(size));
      if (size >= kPictHeadSize) ReversePictHead(to);
    }
    UnlockQuickTimeHandle(picture);
    tbport::HUnlock(copy);
    if (to == nullptr || from == nullptr) {
      tbport::DisposeHandle(copy);
      copy = 0;
    }
  }
  // The bytes are read from this handle, so it goes only after the copying. Failed and empty
  // copies come through here too.
  DisposeQuickTimePicture(picture);
  return copy;
}

ToolboxHandle ImportPictureFile(VFileItem& item, int32_t* status) {
  char path[kPathBufferSize] = {};
  item.GetFullPathCString(path, sizeof path, kWindowsCharset);
  qt::FileSpec spec;
  int32_t error = qt::PathToFileSpec(path, &spec);
  qt::Component importer = 0;
  // The importer is asked for only when the path converted, so error keeps the code of the first
  // step that failed.
  if (error == 0) error = qt::GraphicsImporterForFile(spec, &importer);
  *status = ImportStatus(error);
  if (error != 0) return 0;
  const QuickTimeHandle picture = TakeImporterPicture(importer);
  // The status is already kImportOK here, so callers must test the handle as well.
  if (picture == 0) return 0;
  const ToolboxHandle toolbox = QuickTimePictureToToolbox(picture);
  if (toolbox == 0) *status = kImportOutOfMemory;
  return toolbox;
}

QuickTimeHandle ImportPictureData(const void* bytes, int32_t length, uint32_t fileType,
                                  int32_t* status) {
  if (QuickTimeVersion() <= kQuickTime3Floor) return 0;
  if (fileType == 0) {
    *status = kImportOK;
    return 0;
  }
  const QuickTimeHandle data = NewQuickTimeHandle(length);
  if (data == 0) {
    *status = kImportOutOfMemory;
    return 0;
  }
  // With no bytes the importer gets an empty handle and the source pointer is not read.
  if (length > 0) {
    std::memcpy(LockQuickTimeHandle(data), bytes, static_cast<size_t>(length));
    UnlockQuickTimeHandle(data);
  }
  qt::Component importer = 0;
  QuickTimeHandle picture = 0;
  int32_t error = qt::OpenDefaultComponent(qt::kGraphicsImporterType, fileType, &importer);
  if (error == 0) {
    error = qt::SetImporterDataHandle(importer, data);
    if (error == 0) error = qt::ImporterPicture(importer, &picture);
    if (error != 0) picture = 0;
    qt::CloseComponent(importer);
  }
  // The importer works from this handle, so it is disposed of only once the importer is closed,
  // and also when none could be opened.
  DisposeQuickTimeHandle(data);
  *status = ImportStatus(error);
  return picture;
}
