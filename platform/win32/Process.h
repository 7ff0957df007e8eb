#pragma once

#include <string>

#include "platform/win32/Modules.h"

// The process role of the Win32 kernel.
namespace w32 {

/// The process's command line as the system received it, zero-terminated,
/// in the Windows character set. Valid until the stand-in's command line is
/// set again.
const char* GetCommandLineA();

/// The path of the process's program for module 0 (C:\Host\Host.exe until
/// set), in the Windows character set: the number of characters written
/// without the zero; a buffer too small takes what fits and its zero, and
/// the answer is the size with ERROR_INSUFFICIENT_BUFFER. Other modules
/// answer 0 with ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The command line answered from now on.
void SetCommandLine(const std::string& commandLine);
/// The program path GetModuleFileNameA answers from now on.
void SetModuleFileName(const std::string& path);
/// While on, GetModuleFileNameA fails with ERROR_ACCESS_DENIED.
void FailGetModuleFileName(bool fail);
/// Back to the host program's path alone, quoted, and the module path of
/// the host.
void ResetProcess();

}  // namespace hooks
}  // namespace w32
