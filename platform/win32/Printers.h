#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Gdi.h"

// Printer device contexts of the GDI stand-in. A printer is a name and the
// device capabilities it answers (its own resolution, paper and printable
// area), so text measured on it differs from the screen. The stand-in has
// one printer, "Stand-in Printer" (600 dpi, Letter paper with a quarter-inch
// unprintable margin); tests may add others.
//
// A printer device context draws into a 1 x 1 monochrome bitmap like a new
// memory device context: it is for measuring and for the capabilities.
// A memory device context made compatible with it answers its capabilities
// too.
namespace w32 {

/// A device context for the named printer (any driver name; names matched
/// without regard to ASCII case), or for the screen when the driver is
/// "DISPLAY". Null for an unknown device. `devMode` is not read. The call
/// log holds the device name (see hooks::LoggedText).
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* devMode);
/// An information context: the same as CreateDCA here.
HDC CreateICA(const char* driver, const char* device, const char* output, const void* devMode);

namespace hooks {

struct Printer {
  std::string name;
  DeviceCaps caps;
};

/// The stand-in's own printer: 600 dpi, 8.5 x 11 inches, printable area
/// inset by 150 pixels on each side.
Printer StandardPrinter();
/// Adds the printer, or replaces the one of that name.
void AddPrinter(const Printer& printer);
/// Only the standard printer again.
void ResetPrinters();

}  // namespace hooks
}  // namespace w32
