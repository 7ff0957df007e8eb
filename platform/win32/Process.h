#pragma once

#include <string>

// The process role of the Win32 kernel.
namespace w32 {

/// The process's command line as the system received it, zero-terminated,
/// in the Windows character set. Valid until the stand-in's command line is
/// set again.
const char* GetCommandLineA();

/// Controls of the stand-in, for tests.
namespace hooks {

/// The command line answered from now on.
void SetCommandLine(const std::string& commandLine);
/// Back to the host program's path alone, quoted.
void ResetProcess();

}  // namespace hooks
}  // namespace w32
