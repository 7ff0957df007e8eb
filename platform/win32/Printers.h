#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Windows.h"

// The virtual printer of the GDI stand-in. A printer is a name, a driver and
// a port, the settings block (DEVMODEA, see DevMode.h) its driver starts
// from, and the device capabilities it answers. The stand-in has one
// printer, "Stand-in Printer" (600 dpi, Letter paper with a quarter-inch
// unprintable margin), which is also the default printer; tests may add
// others, choose the default, or have no printer at all.
//
// A printer device context draws into a 1 x 1 monochrome bitmap like a new
// memory device context. Made with a settings block, its capabilities follow
// the block's orientation and paper: the physical page is the paper at the
// printer's resolution and the printable area is inset by the printer's
// physical offsets on each side. A memory device context made compatible
// with it answers its capabilities too.
namespace w32 {

using HPRINTER = uint32_t;
using LONG32 = int32_t;

/// DocumentPropertiesA's modes.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_BUFFER = 8;
/// DocumentPropertiesA's answer when it filled the output.
constexpr LONG32 kDocumentPropertiesOK = 1;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;

/// A device context for the named printer (any driver name; names matched
/// without regard to ASCII case), or for the screen when the driver is
/// "DISPLAY". Null for an unknown device. With a settings block the paper
/// and orientation are read from it. The call log holds the device name
/// (see hooks::LoggedText).
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* devMode);
/// An information context: as CreateDCA, but drawing on it is refused.
HDC CreateICA(const char* driver, const char* device, const char* output, const void* devMode);

/// The "windows" section's "device" entry is "name,driver,port" of the
/// default printer, empty without one; any other entry is the default.
/// Copies at most size - 1 characters and a zero; answers the count.
DWORD GetProfileStringA(const char* section, const char* key, const char* defaultText,
                        char* buffer, DWORD size);
/// A handle for the named printer; FALSE for an unknown one.
BOOL OpenPrinterA(const char* name, HPRINTER* printer, const void* defaults);
BOOL ClosePrinter(HPRINTER printer);
/// Mode 0: the size of the printer's settings block (156 + driver extra).
/// DM_OUT_BUFFER: the printer's defaults into out. With DM_IN_BUFFER too:
/// the defaults, with the fields of `in` that both its dmFields and the
/// driver's name, into out. kDocumentPropertiesOK, or -1 for an unknown
/// printer or an injected failure (hooks::FailCalls("DocumentPropertiesA")).
LONG32 DocumentPropertiesA(HWND owner, HPRINTER printer, const char* device, void* out,
                           const void* in, DWORD mode);

namespace hooks {

struct Printer {
  std::string name;
  DeviceCaps caps;
  std::string driver = "winspool";
  std::string port = "LPT1:";
  /// The 156 public bytes and the driver's own; a printer without one
  /// refuses DocumentPropertiesA's size question.
  std::vector<uint8_t> devMode;
};

/// The stand-in's own printer: 600 dpi, Letter (code 1), 8.5 x 11 inches,
/// printable area inset by 150 pixels on each side.
Printer StandardPrinter();
/// The A4 printer of the print record's tests: "A4 Printer", code 9, 600
/// dpi, offsets of 100 pixels, 16 bytes of driver data.
Printer A4Printer();
/// Adds the printer, or replaces the one of that name.
void AddPrinter(const Printer& printer);
/// The printer GetProfileStringA names; false for an unknown name.
bool SetDefaultPrinter(const std::string& name);
/// With none, no printer is installed: every lookup fails.
void SetNoPrinter(bool none);
/// Only the standard printer again, the default; no open handles, no calls,
/// no dialog scripts, no jobs, no pages kept and no page handler.
void ResetPrinters();

/// One DocumentPropertiesA call as it arrived.
struct DocumentPropertiesCall {
  HWND owner = 0;
  std::string device;
  DWORD mode = 0;
  /// The first 156 bytes of the input, when there was one.
  std::vector<uint8_t> in;
};
std::vector<DocumentPropertiesCall> DocumentPropertiesCalls();
/// Printer handles not yet closed.
size_t OpenPrinterCount();

}  // namespace hooks
}  // namespace w32
