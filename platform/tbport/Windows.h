#pragma once

#include <cstdint>

#include "platform/win32/Modules.h"
#include "platform/win32/Windows.h"

// The porting layer's query for system objects by code. The only object the
// system asks for is the host application's main-window record.
namespace tbport {

/// The code of the host application's main-window record.
constexpr int16_t kMainWindowRecordCode = 158;

/// The host application's instance and main window.
struct MainWindowRecord {
  w32::HINSTANCE instance = 0;
  w32::HWND window = 0;
};

/// For kMainWindowRecordCode the record the host set (null while none is);
/// null for every other code.
const MainWindowRecord* GetSystemObject(int16_t code);

/// Set by the host, which owns the record and its main window; null
/// withdraws it.
void SetMainWindowRecord(const MainWindowRecord* record);

}  // namespace tbport
