/*
 * Keeps the list of virtual printers and answers the Win32 calls that find, open and query them or
 * make device contexts for them. Lookups go through FindPrinter, which compares names without
 * regard to ASCII case and finds nothing while the no-printer switch is on. A settings block
 * starts in MakeDevMode, is merged with the caller's fields by DocumentPropertiesA, and is turned
 * into device capabilities by CapsFor when a context is made. Printers, default name, handles and
 * recorded calls share one static state, which the hooks functions use under gdi::Mutex().
 */
#include "platform/win32/Printers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/win32/DevMode.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/PrintersPrivate.h"
#include "platform/win32/TextPrivate.h"

namespace w32 {
namespace {

namespace dm = devmode;

constexpr const char* kDisplayDriver = "DISPLAY";
constexpr const char* kStandardPrinterName = "Stand-in Printer";
constexpr const char* kA4PrinterName = "A4 Printer";
constexpr int32_t kPrinterDpi = 600;
// Tenths of an inch keep 8.5 inches a whole number: 85 * 600 / 10 gives 5100 pixels.
constexpr int32_t kLetterWidthTenthsInch = 85;
constexpr int32_t kLetterHeightTenthsInch = 110;
constexpr int32_t kMarginPixels = kPrinterDpi / 4;
constexpr int32_t kA4MarginPixels = 100;
constexpr int32_t kTenthsMmPerTenthInch = 254;  // 25.4 mm an inch
constexpr int32_t kTenthsMmPerInch = 254;
constexpr uint16_t kSpecVersion = 0x0401;
constexpr uint32_t kDriverFields = 0x0001FF1F;
constexpr uint16_t kA4DriverExtra = 16;

// The papers the stand-in knows, in tenths of a millimetre.
struct Paper {
  int16_t code;
  int32_t width;
  int32_t length;
};
// Code 1 is 215.9 x 279.4 mm. CapsFor falls back on the block's own width and length for a code
// that is not listed here.
constexpr Paper kPapers[] = {{1, 2159, 2794}, {9, 2100, 2970}, {11, 1480, 2100}};

// Folds only a to z, so the result does not depend on the locale. The first name must not be null;
// callers check that before they get here.
bool SameName(const char* a, const std::string& b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::string given(a);
  return given.size() == b.size() &&
         std::equal(given.begin(), given.end(), b.begin(),
                    [&](char x, char y) { return upper(x) == upper(y); });
}

// The default and the open handles are held as names, not pointers, so they survive growth of the
// printers vector and follow a printer that AddPrinter replaces. The none switch only hides the
// list; turning it off brings the same printers back.
struct PrinterState {
  std::vector<hooks::Printer> printers{hooks::StandardPrinter()};
  std::string defaultName = kStandardPrinterName;
  bool none = false;
  std::map<HPRINTER, std::string> handles;
  HPRINTER nextHandle = 0x7E000001;
  std::vector<hooks::DocumentPropertiesCall> calls;
};

PrinterState& State() {
  // Built on first use. StandardPrinter runs while this static is being initialised, so it must
  // not call State() itself.
  static PrinterState state;
  return state;
}

// The pointer leads into the printers vector and is good only until the list changes; code that
// keeps a printer for longer takes a copy, as FindByName does.
const hooks::Printer* FindPrinter(const char* name) {
  if (!name || State().none) return nullptr;
  for (const hooks::Printer& p : State().printers) {
    if (SameName(name, p.name)) return &p;
  }
  return nullptr;
}

/// The device name's length and characters.
void LogDevice(gdi::GdiCall& call, const char* device) {
  const auto length = static_cast<int32_t>(device ? std::strlen(device) : 0);
  call.AppendArg(length);
  gdi::LogChars(call, device, length);
}

// The capabilities of the printer for the paper and orientation of the
// settings block.
hooks::DeviceCaps CapsFor(const hooks::Printer& printer, const uint8_t* block) {
  // Works on a copy, so the printer's own capabilities stay as they were. Without a block they are
  // returned unchanged.
  hooks::DeviceCaps caps = printer.caps;
  if (!block) return caps;
  const uint32_t fields = dm::Get32(block, dm::kFields);
  std::optional<std::pair<int32_t, int32_t>> paper;
  // A known paper code wins over the width and length fields. Code 9 at 600 dpi gives 2100 * 600 /
  // 254 = 4960 by 7015 pixels, rounded down.
  if (fields & dm::DM_PAPERSIZE) {
    const int16_t code = dm::Get16(block, dm::kPaperSize);
    for (const Paper& p : kPapers) {
      if (p.code == code) paper = {p.width, p.length};
    }
  }
  // A custom size counts only when both width and length are flagged; one alone leaves the
  // printer's physical size.
  if (!paper && (fields & dm::DM_PAPERWIDTH) && (fields & dm::DM_PAPERLENGTH)) {
    paper = {dm::Get16(block, dm::kPaperWidth), dm::Get16(block, dm::kPaperLength)};
  }
  if (paper && paper->first > 0 && paper->second > 0) {
    caps.physicalWidth = paper->first * caps.logPixelsX / kTenthsMmPerInch;
    caps.physicalHeight = paper->second * caps.logPixelsY / kTenthsMmPerInch;
  }
  const bool landscape = (fields & dm::DM_ORIENTATION) &&
                         dm::Get16(block, dm::kOrientation) == dm::DMORIENT_LANDSCAPE;
  // The paper is measured upright, so the swap must come after the size is set and before the
  // printable area is worked out. Letter in landscape becomes 6600 x 5100, with a printable area
  // of 6300 x 4800 at offsets of 150.
  if (landscape) {
    std::swap(caps.physicalWidth, caps.physicalHeight);
    std::swap(caps.physicalOffsetX, caps.physicalOffsetY);
  }
  // Worked out again even when the block names neither paper nor orientation, so a printer's own
  // horzRes and vertRes stand only when there is no block.
  caps.horzRes = caps.physicalWidth - 2 * caps.physicalOffsetX;
  caps.vertRes = caps.physicalHeight - 2 * caps.physicalOffsetY;
  return caps;
}

HDC MakeContext(gdi::GdiCall& call, const char* driver, const char* device, const void* devMode,
                bool information) {
  // HDC() is the null handle, the answer for an injected failure, a missing driver name or an
  // unknown printer.
  if (call.Injected() || !driver) return call.Answer(HDC());
  std::unique_ptr<gdi::DcObj> context = gdi::NewDeviceContext();
  context->informationOnly = information;
  // Any driver name but DISPLAY leads to a lookup by device name alone; it is not compared with
  // the printer's driver. For DISPLAY the device and the settings block are ignored.
  if (!SameName(driver, kDisplayDriver)) {
    const hooks::Printer* printer = FindPrinter(device);
    if (!printer) return call.Answer(HDC());
    context->deviceCaps = CapsFor(*printer, static_cast<const uint8_t*>(devMode));
    context->printerPage = !information;
  }
  return call.Answer(HDC(gdi::AddObject(std::move(context))));
}

std::vector<uint8_t> MakeDevMode(const char* device, int16_t paper, int16_t width,
                                 int16_t length, const char* form, uint16_t extra) {
  // Zero-filled, so public fields not set below and the driver's extra bytes read as 0. The extra
  // bytes follow the public part, and kDriverExtra must state their count.
  std::vector<uint8_t> block(dm::kPublicSize + extra, 0);
  uint8_t* b = block.data();
  dm::SetName(b, dm::kDeviceName, device);
  dm::Set16(b, dm::kSpecVersion, kSpecVersion);
  dm::Set16(b, dm::kDriverVersion, 0x0100);
  dm::Set16(b, dm::kSize, dm::kPublicSize);
  dm::Set16(b, dm::kDriverExtra, extra);
  dm::Set32(b, dm::kFields, kDriverFields);
  dm::Set16(b, dm::kOrientation, dm::DMORIENT_PORTRAIT);
  dm::Set16(b, dm::kPaperSize, paper);
  dm::Set16(b, dm::kPaperLength, length);
  dm::Set16(b, dm::kPaperWidth, width);
  dm::Set16(b, dm::kScale, 100);
  dm::Set16(b, dm::kCopies, 1);
  dm::Set16(b, dm::kDefaultSource, 7);
  dm::Set16(b, dm::kPrintQuality, kPrinterDpi);
  dm::Set16(b, dm::kColor, 2);
  dm::Set16(b, dm::kDuplex, 1);
  dm::Set16(b, dm::kYResolution, kPrinterDpi);
  dm::Set16(b, dm::kTTOption, 1);
  dm::Set16(b, dm::kCollate, 0);
  dm::SetName(b, dm::kFormName, form);
  return block;
}

// The fields a driver takes from a caller's block, by their bits.
struct MergedField {
  uint32_t bit;
  uint32_t offset;
  uint32_t size;
};
// The flags word, the size fields and the device name are not listed, so a merge leaves the
// driver's own. An entry's size must match its field's width: the form name is copied as 32 bytes,
// not up to its zero.
constexpr MergedField kMergedFields[] = {
    {dm::DM_ORIENTATION, dm::kOrientation, 2}, {dm::DM_PAPERSIZE, dm::kPaperSize, 2},
    {dm::DM_PAPERLENGTH, dm::kPaperLength, 2}, {dm::DM_PAPERWIDTH, dm::kPaperWidth, 2},
    {dm::DM_SCALE, dm::kScale, 2},             {dm::DM_COPIES, dm::kCopies, 2},
    {dm::DM_DEFAULTSOURCE, dm::kDefaultSource, 2}, {dm::DM_PRINTQUALITY, dm::kPrintQuality, 2},
    {dm::DM_COLOR, dm::kColor, 2},             {dm::DM_DUPLEX, dm::kDuplex, 2},
    {dm::DM_YRESOLUTION, dm::kYResolution, 2}, {dm::DM_TTOPTION, dm::kTTOption, 2},
    {dm::DM_COLLATE, dm::kCollate, 2},         {dm::DM_FORMNAME, dm::kFormName, 32},
    {dm::DM_ICMMETHOD, dm::kICMMethod, 4},     {dm::DM_ICMINTENT, dm::kICMIntent, 4},
    {dm::DM_MEDIATYPE, dm::kMediaType, 4},     {dm::DM_DITHERTYPE, dm::kDitherType, 4},
};

}  // namespace

HDC CreateDCA(const char* driver, const char* device, const char*, const void* devMode) {
  gdi::GdiCall call("CreateDCA", {});
  // Logged before the lookup, so a refused call still shows which device was asked for.
  LogDevice(call, device);
  return MakeContext(call, driver, device, devMode, false);
}

HDC CreateICA(const char* driver, const char* device, const char*, const void* devMode) {
  gdi::GdiCall call("CreateICA", {});
  LogDevice(call, device);
  return MakeContext(call, driver, device, devMode, true);
}

DWORD GetProfileStringA(const char* section, const char* key, const char* defaultText,
                        char* buffer, DWORD size) {
  gdi::GdiCall call("GetProfileStringA", {});
  // Also keeps size - 1 below from wrapping round when size is 0.
  if (!buffer || size == 0) return call.Answer(DWORD{0});
  std::string text = defaultText ? defaultText : "";
  if (section && key && SameName(section, "windows") && SameName(key, "device")) {
    const hooks::Printer* printer = FindPrinter(State().defaultName.c_str());
    text = printer ? printer->name + "," + printer->driver + "," + printer->port : "";
  }
  // A short buffer cuts the text and still ends it with a zero: size 10 copies 9 characters and
  // answers 9.
  const size_t count = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = 0;
  return call.Answer(static_cast<DWORD>(count));
}

BOOL OpenPrinterA(const char* name, HPRINTER* printer, const void*) {
  gdi::GdiCall call("OpenPrinterA", {});
  LogDevice(call, name);
  if (!printer) return call.Answer(BOOL{0});
  *printer = 0;
  const hooks::Printer* found = FindPrinter(name);
  if (call.Injected() || !found) return call.Answer(BOOL{0});
  *printer = State().nextHandle++;
  // Stores the printer's own spelling of the name. DocumentPropertiesA looks it up again on each
  // call, so a handle stops working while no printer is installed.
  State().handles[*printer] = found->name;
  return call.Answer(BOOL{1});
}

BOOL ClosePrinter(HPRINTER printer) {
  gdi::GdiCall call("ClosePrinter", {printer});
  // Erasing tells whether the handle was open, so closing it a second time answers 0.
  return call.Answer(BOOL{State().handles.erase(printer) ? 1 : 0});
}

LONG32 DocumentPropertiesA(HWND owner, HPRINTER printer, const char* device, void* out,
                           const void* in, DWORD mode) {
  gdi::GdiCall call("DocumentPropertiesA", {owner, printer, mode});
  LogDevice(call, device);
  hooks::DocumentPropertiesCall record;
  record.owner = owner;
  record.device = device ? device : "";
  record.mode = mode;
  const auto* input = static_cast<const uint8_t*>(in);
  // Reads the whole public part, so an input block must hold at least kPublicSize bytes. The call
  // is recorded before any check, so refused calls are listed too.
  if (input && (mode & DM_IN_BUFFER)) record.in.assign(input, input + dm::kPublicSize);
  State().calls.push_back(record);

  auto handle = State().handles.find(printer);
  const hooks::Printer* found =
      handle == State().handles.end() ? nullptr : FindPrinter(handle->second.c_str());
  if (call.Injected() || !found || found->devMode.empty()) return call.Answer(LONG32{-1});
  // The size includes the driver's extra bytes: 156 for the standard printer, 172 for the A4 one.
  // Callers need it to size the output buffer, since the whole block is copied there.
  if (mode == 0) return call.Answer(static_cast<LONG32>(found->devMode.size()));
  if (!(mode & DM_OUT_BUFFER) || !out) return call.Answer(kDocumentPropertiesOK);
  // The merge is done in a local copy, so in and out may be the same buffer.
  std::vector<uint8_t> block = found->devMode;
  if (input && (mode & DM_IN_BUFFER)) {
    // A field is taken only if both sides flag it. A caller that flags just the orientation
    // changes those two bytes, and the paper, copies and the rest stay the driver's.
    const uint32_t fields = dm::Get32(input, dm::kFields) & dm::Get32(block.data(), dm::kFields);
    for (const MergedField& f : kMergedFields) {
      if (fields & f.bit) std::memcpy(block.data() + f.offset, input + f.offset, f.size);
    }
  }
  std::memcpy(out, block.data(), block.size());
  return call.Answer(kDocumentPropertiesOK);
}

namespace printers {

std::optional<hooks::Printer> DefaultPrinter() {
  std::lock_guard lock(gdi::Mutex());
  // FindByName locks the same mutex again while it is held here, so the mutex has to be recursive.
  return FindByName(State().defaultName.c_str());
}

std::optional<hooks::Printer> FindByName(const char* name) {
  std::lock_guard lock(gdi::Mutex());
  const hooks::Printer* printer = FindPrinter(name);
  if (!printer) return std::nullopt;
  return *printer;
}

}  // namespace printers

namespace hooks {

Printer StandardPrinter() {
  Printer printer;
  printer.name = kStandardPrinterName;
  printer.devMode = MakeDevMode(kStandardPrinterName, 1, 2159, 2794, "Letter", 0);
  DeviceCaps& caps = printer.caps;
  caps.technology = DT_RASPRINTER;
  caps.logPixelsX = kPrinterDpi;
  caps.logPixelsY = kPrinterDpi;
  caps.physicalWidth = kLetterWidthTenthsInch * kPrinterDpi / 10;
  caps.physicalHeight = kLetterHeightTenthsInch * kPrinterDpi / 10;
  caps.physicalOffsetX = kMarginPixels;
  caps.physicalOffsetY = kMarginPixels;
  caps.horzRes = caps.physicalWidth - 2 * kMarginPixels;
  caps.vertRes = caps.physicalHeight - 2 * kMarginPixels;
  // Whole millimetres, rounded down: 4800 * 254 / 6000 gives 203, and the height 6300 gives 266.
  caps.horzSizeMm = caps.horzRes * kTenthsMmPerTenthInch / (kPrinterDpi * 10);
  caps.vertSizeMm = caps.vertRes * kTenthsMmPerTenthInch / (kPrinterDpi * 10);
  caps.bitsPixel = 24;
  caps.numColors = -1;
  return printer;
}

Printer A4Printer() {
  Printer printer = StandardPrinter();
  printer.name = kA4PrinterName;
  printer.devMode = MakeDevMode(kA4PrinterName, 9, 2100, 2970, "A4", kA4DriverExtra);
  DeviceCaps& caps = printer.caps;
  // The offsets must be set before CapsFor, which takes them off the page: 4960 - 2 * 100 leaves
  // 4760 pixels across. CapsFor does not touch the millimetre sizes, so they are worked out after
  // it.
  caps.physicalOffsetX = kA4MarginPixels;
  caps.physicalOffsetY = kA4MarginPixels;
  caps = CapsFor(printer, printer.devMode.data());
  caps.horzSizeMm = caps.horzRes * kTenthsMmPerTenthInch / (kPrinterDpi * 10);
  caps.vertSizeMm = caps.vertRes * kTenthsMmPerTenthInch / (kPrinterDpi * 10);
  return printer;
}

void AddPrinter(const Printer& printer) {
  std::lock_guard lock(gdi::Mutex());
  for (Printer& existing : State().printers) {
    if (SameName(printer.name.c_str(), existing.name)) {
      // Replaced in place, which keeps names unique. Open handles and the default now lead to the
      // new printer.
      existing = printer;
      return;
    }
  }
  State().printers.push_back(printer);
}

bool SetDefaultPrinter(const std::string& name) {
  std::lock_guard lock(gdi::Mutex());
  for (const Printer& p : State().printers) {
    if (SameName(name.c_str(), p.name)) {
      // Keeps the printer's spelling, not the caller's. An unknown name leaves the earlier default
      // in place.
      State().defaultName = p.name;
      return true;
    }
  }
  return false;
}

void SetNoPrinter(bool none) {
  std::lock_guard lock(gdi::Mutex());
  State().none = none;
}

void ResetPrinters() {
  {
    // The lock covers only this block; the resets below take it for themselves where they need it.
    // Handle numbers start over too, so a handle from before the reset must not be used after it.
    std::lock_guard lock(gdi::Mutex());
    State() = PrinterState{};
  }
  ResetPrintDialogs();
  ResetPrintJobs();
  KeepPrintedPages(false);
  SetPageHandler(nullptr);
}

std::vector<DocumentPropertiesCall> DocumentPropertiesCalls() {
  std::lock_guard lock(gdi::Mutex());
  return State().calls;
}

size_t OpenPrinterCount() {
  std::lock_guard lock(gdi::Mutex());
  return State().handles.size();
}

}  // namespace hooks
}  // namespace w32
