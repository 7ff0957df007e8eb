#pragma once

#include <optional>

#include "platform/win32/Printers.h"

// What the print dialogs and jobs of the stand-in share with its printers.
namespace w32::printers {

/// The default printer as it stands; none without a printer.
std::optional<hooks::Printer> DefaultPrinter();
/// The printer of that name; none when it is unknown or there is none.
std::optional<hooks::Printer> FindByName(const char* name);

}  // namespace w32::printers
