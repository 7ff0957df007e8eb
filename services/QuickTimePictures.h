#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

class VFileItem;

// QuickTime's memory handles and the picture imports made through them.
// Without QuickTime every handle is 0 and every import answers no picture.

/// A QuickTime memory handle: a 32-bit number, 0 meaning none.
using QuickTimeHandle = uint32_t;

/// Import statuses: success, memory ran out, anything else.
enum QuickTimeImportStatus : int32_t {
  kImportOK = 0,
  kImportOutOfMemory = 100,
  kImportFailed = 600,
};

/// A new handle of the size; 0 when it cannot be had.
QuickTimeHandle NewQuickTimeHandle(int32_t size);
/// True when QuickTime reports no memory error.
bool SetQuickTimeHandleSize(QuickTimeHandle handle, int32_t size);
int32_t QuickTimeHandleSize(QuickTimeHandle handle);
void DisposeQuickTimeHandle(QuickTimeHandle handle);
/// Locks the handle and answers its bytes; null for none.
uint8_t* LockQuickTimeHandle(QuickTimeHandle handle);
void UnlockQuickTimeHandle(QuickTimeHandle handle);
/// A copy; 0 when QuickTime reports a memory error.
QuickTimeHandle DuplicateQuickTimeHandle(QuickTimeHandle handle);
void DisposeQuickTimePicture(QuickTimeHandle picture);

/// A new QuickTime picture (head big-endian) copied from a toolbox picture
/// (head in host order), which is left alone; 0 when it cannot be had.
QuickTimeHandle ToolboxPictureToQuickTime(ToolboxHandle picture);
/// A new toolbox picture (head in host order) copied from a QuickTime
/// picture, which is disposed of in every case; 0 when it cannot be had.
ToolboxHandle QuickTimePictureToToolbox(QuickTimeHandle picture);

/// A toolbox picture of the file's image, the caller's; 0 when QuickTime
/// cannot import it. *status gets 0, 100 or 600.
ToolboxHandle ImportPictureFile(VFileItem& item, int32_t* status);
/// A QuickTime picture of the bytes read as a file of the type, the
/// caller's; 0 when there is none. Below QuickTime 3 the status is left
/// alone; type 0 answers status 0.
QuickTimeHandle ImportPictureData(const void* bytes, int32_t length, uint32_t fileType,
                                  int32_t* status);
