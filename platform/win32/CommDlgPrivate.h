#pragma once

#include "platform/win32/Windows.h"

namespace w32 {

/// What CommDlgExtendedError answers, shared by the file and the print
/// dialogs: why the last common dialog call failed, 0 after a cancel or a
/// success.
DWORD& CommDlgError();

}  // namespace w32
