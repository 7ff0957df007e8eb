/*
 * Keeps a record's portable print settings and a Windows DEVMODE in step, and runs the dialogs and
 * print jobs on them. The flag platformCurrent_ decides who leads: when set, Synchronize copies
 * the DEVMODE into the record, otherwise it writes the record into the DEVMODE and has the driver
 * check it. A stored chunk that was read whole and a confirmed dialog both end in PlatformChanged,
 * after which the record follows the printer. A job runs from OpenPrinterPort through NextPage to
 * EndDocument and holds one printer use all that time.
 */
#include "services/VWinPrintRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "platform/win32/DevMode.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MapModes.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"
#include "services/VEnvironment.h"
#include "services/VPrinterHost.h"
#include "services/VPrinterPortMaker.h"

namespace {

namespace dm = w32::devmode;

constexpr const char* kSpooler = "winspool";
// The scale is a percentage: a length in the record is the physical one times 100 / scale, so A4's
// 21000 becomes 42000 at 50.
constexpr int16_t kFullScale = 100;
// An inch is 25.4 mm; dots * 2540 / dpi gives the record's hundredths of a millimetre.
constexpr int32_t kHundredthsMmPerInch = 2540;
// A DEVMODE holds paper lengths in tenths of a millimetre, the record in hundredths.
constexpr int32_t kHundredthsPerTenth = 10;
// The structure sizes of the 32-bit API. The dialogs check lStructSize and fail on another value,
// so these are fixed numbers and not sizeof.
constexpr uint32_t kPageSetupSize = 84;
constexpr uint32_t kPrintDialogSize = 66;
constexpr int32_t kDocInfoSize = 20;
constexpr int32_t kDocNameBuffer = 256;
constexpr int32_t kDocNameMost = 250;
constexpr uint16_t kFirstPage = 1;

// The stored DEVMODE fields a printer takes when both sides name them.
struct MergedField {
  uint32_t bit;
  uint32_t offset;
  uint32_t size;
};
// MergeStored copies exactly these members. Each size must match the member's width in the
// structure, since the copy is a plain memcpy at the same offset on both sides.
constexpr MergedField kMergedFields[] = {
    {dm::DM_ORIENTATION, dm::kOrientation, 2},
    {dm::DM_PAPERSIZE, dm::kPaperSize, 2},
    {dm::DM_PAPERLENGTH, dm::kPaperLength, 2},
    {dm::DM_PAPERWIDTH, dm::kPaperWidth, 2},
    {dm::DM_SCALE, dm::kScale, 2},
    {dm::DM_COPIES, dm::kCopies, 2},
    {dm::DM_DEFAULTSOURCE, dm::kDefaultSource, 2},
    {dm::DM_PRINTQUALITY, dm::kPrintQuality, 2},
    {dm::DM_COLOR, dm::kColor, 2},
    {dm::DM_DUPLEX, dm::kDuplex, 2},
    {dm::DM_YRESOLUTION, dm::kYResolution, 2},
    {dm::DM_TTOPTION, dm::kTTOption, 2},
    {dm::DM_COLLATE, dm::kCollate, 2},
    {dm::DM_FORMNAME, dm::kFormName, dm::kNameSize},
    {dm::DM_ICMMETHOD, dm::kICMMethod, 4},
    {dm::DM_ICMINTENT, dm::kICMIntent, 4},
    {dm::DM_MEDIATYPE, dm::kMediaType, 4},
    {dm::DM_DITHERTYPE, dm::kDitherType, 4},
};

// A version-1 writer put some sizes in the other byte order.
uint32_t Unreversed(uint32_t value) {
  // A plausible size lies below 16 MiB and has a zero top byte, so it passes unchanged. 0x9C000000
  // has its top byte set and turns into 0x9C, which is 156.
  if ((value >> 24) == 0) return value;
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

// The DEVMODE's scale: every length is divided by it, so none below 1.
int16_t ScaleOf(const uint8_t* block) {
  // Without the DM_SCALE bit the member has no meaning, and zero or a negative value could not
  // serve as a divisor; each of these cases reads as 100.
  if (!(dm::Get32(block, dm::kFields) & dm::DM_SCALE)) return kFullScale;
  const int16_t scale = dm::Get16(block, dm::kScale);
  return scale > 0 ? scale : kFullScale;
}

// The 8-bit text up to the delimiter, at most kNameLength characters.
const char* CopyField(const char* from, char delimiter, char* to) {
  int32_t count = 0;
  // Characters past the limit are dropped but still walked over, so the returned pointer starts
  // the next field even after an overlong one. With delimiter 0 it would point behind the
  // terminator, which is why CurrentDevice ignores it.
  while (*from && *from != delimiter) {
    if (count < VWinPrintRecord::kNameLength) to[count++] = *from;
    ++from;
  }
  to[count] = 0;
  return *from == delimiter ? from + 1 : from;
}

// Locks a global block for the scope.
class Locked {
 public:
  // A null block or a failed lock leaves get() null, which callers test before use. The destructor
  // then unlocks nothing, so lock and unlock counts stay balanced.
  explicit Locked(w32::HGLOBAL block)
      : block_(block), bytes_(block ? static_cast<uint8_t*>(w32::GlobalLock(block)) : nullptr) {}
  ~Locked() {
    if (bytes_) w32::GlobalUnlock(block_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  uint8_t* get() const { return bytes_; }

 private:
  w32::HGLOBAL block_;
  uint8_t* bytes_;
};

// Printer dots per screen pixel, the screen's taken from a memory context.
void ScaleFactors(w32::HDC printer, double* sx, double* sy) {
  // A memory context made from a null context matches the screen, so no window is needed.
  const w32::HDC screen = w32::CreateCompatibleDC(w32::HDC());
  const int32_t screenX = w32::GetDeviceCaps(screen, w32::LOGPIXELSX);
  const int32_t screenY = w32::GetDeviceCaps(screen, w32::LOGPIXELSY);
  w32::DeleteDC(screen);
  // The factor keeps the caller's initial 1 when the screen reports no resolution. A 600 dpi
  // printer against a 96 dpi screen gives 6.25.
  if (screenX > 0) *sx = static_cast<double>(w32::GetDeviceCaps(printer, w32::LOGPIXELSX)) / screenX;
  if (screenY > 0) *sy = static_cast<double>(w32::GetDeviceCaps(printer, w32::LOGPIXELSY)) / screenY;
}

// The port's origin shift that puts drawing at the paper's corner.
int32_t OriginShift(w32::HDC printer, int32_t offsetIndex, double scale) {
  // The device's origin is the corner of the printable area, so the shift is negative: 100 dots at
  // a factor of 6.25 give -16.
  return static_cast<int32_t>(-w32::GetDeviceCaps(printer, offsetIndex) / scale);
}

}  // namespace

// During construction the virtual call reaches this class's Reset, not that of a derived class.
VWinPrintRecord::VWinPrintRecord() { Reset(); }

// Delegating first binds the default printer, so a stored DEVMODE finds one to be merged into.
VWinPrintRecord::VWinPrintRecord(VStream* stream) : VWinPrintRecord() { Read(stream, 0); }

VWinPrintRecord::~VWinPrintRecord() {
  // EndDocument needs the printer context, so it comes before the deletion. DeletePrinterDC then
  // covers a context that the print dialog returned and no job used up.
  if (printing_) EndDocument();
  DeletePrinterDC();
  FreePlatformBlocks();
  DropInfoDC();
}

void VWinPrintRecord::FreePlatformBlocks() {
  if (devMode_) w32::GlobalFree(devMode_);
  if (devNames_) w32::GlobalFree(devNames_);
  // Zeroed handles make a second call harmless and tell the other methods that there is no
  // DEVMODE.
  devMode_ = devNames_ = 0;
}

void VWinPrintRecord::DeletePrinterDC() {
  if (printerDC_) w32::DeleteDC(printerDC_);
  printerDC_ = w32::HDC();
}

void VWinPrintRecord::DropInfoDC() {
  if (!infoDC_) return;
  // Whatever font a port left selected goes back to its port, which
  // deletes it.
  w32::SelectObject(infoDC_, w32::GetStockObject(w32::SYSTEM_FONT));
  w32::DeleteDC(infoDC_);
  infoDC_ = w32::HDC();
}

w32::HDC VWinPrintRecord::GetInfoDC() {
  // An existing context is handed out again until DropInfoDC. Synchronize and Reset drop it
  // because the DEVMODE it was made from may have changed.
  if (infoDC_ || !devMode_) return infoDC_;
  const Locked devMode(devMode_);
  if (!devMode.get()) return infoDC_;
  infoDC_ = w32::CreateDCA(driverName_, deviceName_, nullptr, devMode.get());
  if (infoDC_) w32::SelectObject(infoDC_, w32::GetStockObject(w32::SYSTEM_FONT));
  return infoDC_;
}

bool VWinPrintRecord::SetInfoDCUser(VGraphicsPort* port) {
  const bool changed = port != infoDCUser_;
  infoDCUser_ = port;
  return changed;
}

// --- The default printer ----------------------------------------------------

void VWinPrintRecord::Reset() {
  FreePlatformBlocks();
  DropInfoDC();
  // Cleared before GetDefaultPrinter, which sets it again only when it obtains a DEVMODE.
  platformCurrent_ = false;
  infoDCUser_ = nullptr;
  GetDefaultPrinter(nullptr, nullptr);
  VPrintRecord::Reset();
}

void VWinPrintRecord::GetDefaultPrinter(char* device, char* driver) {
  char entry[kNameLength + 1] = {};
  w32::GetProfileStringA("windows", "device", "", entry, kNameLength);
  char foundDevice[kNameLength + 1] = {};
  char foundDriver[kNameLength + 1] = {};
  // The entry reads device, driver, port, separated by commas; the inner call takes the device and
  // hands on the position of the driver.
  CopyField(CopyField(entry, ',', foundDevice), ',', foundDriver);
  if (device) std::strcpy(device, foundDevice);
  if (driver) std::strcpy(driver, foundDriver);
  // With no default printer the members keep their former names and no DEVMODE is fetched, though
  // the caller's buffers have already received empty texts.
  if (!foundDevice[0]) return;
  std::strcpy(deviceName_, foundDevice);
  std::strcpy(driverName_, foundDriver);

  w32::HPRINTER printer = 0;
  if (!w32::OpenPrinterA(deviceName_, &printer, nullptr)) return;
  // Asked with mode 0 and no buffers, the driver answers the bytes it needs, its private data
  // after the public structure included. The block must have that size and not just kDevModeSize.
  const w32::LONG32 size =
      w32::DocumentPropertiesA(0, printer, deviceName_, nullptr, nullptr, 0);
  if (size > 0) {
    const w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE | w32::GMEM_ZEROINIT,
                                                static_cast<w32::SIZE_T>(size));
    w32::LONG32 answer = -1;
    if (block) {
      // The lock ends with this scope, before the block is either kept or freed.
      const Locked bytes(block);
      answer = w32::DocumentPropertiesA(0, printer, deviceName_, bytes.get(), nullptr,
                                        w32::DM_OUT_BUFFER);
    }
    if (answer == w32::kDocumentPropertiesOK) {
      // The handle is stored over whatever was there, so devMode_ must be 0 on entry; Reset frees
      // the old block first.
      devMode_ = block;
      platformCurrent_ = true;
    } else if (block) {
      w32::GlobalFree(block);
    }
  }
  w32::ClosePrinter(printer);
}

void VWinPrintRecord::MergeDevMode() {
  // LeadPrinter and ReadWindowsChunk call this inside a printer use of their own, so uses nest and
  // each begin needs its end.
  if (!devMode_ || !BeginPrinterUse(false)) return;
  {
    const Locked bytes(devMode_);
    if (bytes.get()) {
      // The name in the DEVMODE fills a fixed field that may lack a terminator; the extra zero
      // byte supplies it.
      char name[dm::kNameSize + 1] = {};
      std::memcpy(name, bytes.get() + dm::kDeviceName, dm::kNameSize);
      w32::HPRINTER printer = 0;
      if (w32::OpenPrinterA(name, &printer, nullptr)) {
        // The driver's complaints change nothing here.
        w32::DocumentPropertiesA(OwnerWindow(0), printer, name, bytes.get(), bytes.get(),
                                 w32::DM_IN_BUFFER | w32::DM_OUT_BUFFER);
        w32::ClosePrinter(printer);
      }
    }
  }
  EndPrinterUse();
}

// --- Synchronising ------------------------------------------------------------

void VWinPrintRecord::Synchronize() {
  if (devMode_) {
    // Exactly one side is copied per call. Running the wrong direction would overwrite the newer
    // settings with the older ones.
    if (platformCurrent_) {
      FollowPrinter();
    } else {
      LeadPrinter();
    }
  }
  DropInfoDC();
  VPrintRecord::Synchronize();
}

void VWinPrintRecord::CurrentDevice(char* device) {
  // The default device is the answer for each early return below, so a missing or malformed
  // DEVNAMES is not an error.
  std::strcpy(device, deviceName_);
  if (!devNames_) return;
  const Locked names(devNames_);
  const w32::SIZE_T size = w32::GlobalSize(devNames_);
  // Four 16-bit words open a DEVNAMES, hence at least 8 bytes. The second word, low byte first, is
  // the offset of the device name.
  if (!names.get() || size < 8) return;
  const uint32_t offset = names.get()[2] | (names.get()[3] << 8);
  if (offset >= size) return;
  const char* text = reinterpret_cast<const char*>(names.get() + offset);
  const size_t length = strnlen(text, size - offset);
  // No terminator inside the block means the name would run past its end, so it is not used.
  if (length == size - offset) return;
  CopyField(text, 0, device);
}

void VWinPrintRecord::PaperSizeFromDevMode(const uint8_t* block) {
  const int16_t code = dm::Get16(block, dm::kPaperSize);
  int32_t width = 0;
  int32_t height = 0;
  PaperSizeFromCode(code, &width, &height);
  // Listed codes have a portrait size that is turned for landscape. Another code takes the
  // DEVMODE's own lengths unturned: 2000 tenths become 20000, and 40000 at a scale of 50. The
  // record's landscape and scale must be set before the call.
  if (code >= 1 && code <= 68) {
    if (u_.landscape) std::swap(width, height);
  } else {
    // The custom size as the record writes it, whatever the orientation.
    width = dm::Get16(block, dm::kPaperWidth) * kHundredthsPerTenth;
    height = dm::Get16(block, dm::kPaperLength) * kHundredthsPerTenth;
  }
  if (u_.scale != kFullScale) {
    const double factor = static_cast<double>(kFullScale) / u_.scale;
    width = Scaled(width, factor);
    height = Scaled(height, factor);
  }
  u_.paperWidth = width;
  u_.paperHeight = height;
}

void VWinPrintRecord::FollowPrinter() {
  char device[kNameLength + 1] = {};
  CurrentDevice(device);
  const Locked block(devMode_);
  if (!block.get()) return;
  const uint8_t* b = block.get();
  // Copies are taken before the context is made, so they follow the DEVMODE even when the printer
  // cannot be opened and the rest of the record stays as it was.
  copies_ = dm::Get16(b, dm::kCopies);
  const w32::HDC ic = w32::CreateICA(kSpooler, device, nullptr, b);
  if (!ic) return;
  // Orientation and scale go first because PaperSizeFromDevMode reads both from the record.
  u_.landscape = dm::Get16(b, dm::kOrientation) == dm::DMORIENT_LANDSCAPE ? 1 : 0;
  u_.paperCode = dm::Get16(b, dm::kPaperSize);
  u_.scale = ScaleOf(b);
  PaperSizeFromDevMode(b);
  u_.horizontalResolution = static_cast<int16_t>(w32::GetDeviceCaps(ic, w32::LOGPIXELSX));
  u_.verticalResolution = static_cast<int16_t>(w32::GetDeviceCaps(ic, w32::LOGPIXELSY));
  const int32_t hres = u_.horizontalResolution;
  const int32_t vres = u_.verticalResolution;
  // Both resolutions are divisors below. With 600 dpi an offset of 100 dots gives 100 * 2540 / 600
  // = 423, the fraction cut off.
  if (hres > 0 && vres > 0) {
    const int32_t printableWidth = w32::GetDeviceCaps(ic, w32::HORZRES) * kHundredthsMmPerInch / hres;
    const int32_t printableHeight =
        w32::GetDeviceCaps(ic, w32::VERTRES) * kHundredthsMmPerInch / vres;
    u_.unprintableLeft = w32::GetDeviceCaps(ic, w32::PHYSICALOFFSETX) * kHundredthsMmPerInch / hres;
    u_.unprintableTop = w32::GetDeviceCaps(ic, w32::PHYSICALOFFSETY) * kHundredthsMmPerInch / vres;
    u_.unprintableRight = u_.paperWidth - u_.unprintableLeft - printableWidth;
    u_.unprintableBottom = u_.paperHeight - u_.unprintableTop - printableHeight;
  }
  const int16_t source = dm::Get16(b, dm::kDefaultSource);
  // A source of 0 names no tray, so the earlier choice is kept.
  if (source != 0) defaultSource_ = source;
  w32::DeleteDC(ic);
}

void VWinPrintRecord::PutCustomPaper(uint8_t* b) {
  // The driver regards only members whose bit is set, so both bits are added to the mask. A caller
  // that replaces the mask must do so before calling this.
  dm::Set32(b, dm::kFields, dm::Get32(b, dm::kFields) | dm::DM_PAPERLENGTH | dm::DM_PAPERWIDTH);
  int32_t width = 0;
  int32_t height = 0;
  GetPhysicalPaperSize(&width, &height);
  // Physical size, not the record's: a width of 20000 at a scale of 50 is 10000 on paper and is
  // stored as 1000 tenths.
  dm::Set16(b, dm::kPaperWidth, width / kHundredthsPerTenth);
  dm::Set16(b, dm::kPaperLength, height / kHundredthsPerTenth);
}

void VWinPrintRecord::LeadPrinter() {
  if (!BeginPrinterUse(true)) return;
  {
    const Locked block(devMode_);
    if (uint8_t* b = block.get()) {
      const uint32_t fields = dm::Get32(b, dm::kFields);
      // Only members the DEVMODE already names are written. The record counts landscape as 0 or 1,
      // the DEVMODE portrait as 1 and landscape as 2.
      if (fields & dm::DM_ORIENTATION) dm::Set16(b, dm::kOrientation, u_.landscape + 1);
      if (fields & dm::DM_SCALE) dm::Set16(b, dm::kScale, u_.scale);
      if (fields & dm::DM_PAPERSIZE) {
        dm::Set16(b, dm::kPaperSize, u_.paperCode);
        if (u_.paperCode == 0) PutCustomPaper(b);
      }
    }
  }
  // The lock above has ended by now; MergeDevMode takes its own and lets the driver correct what
  // was written.
  MergeDevMode();
  EndPrinterUse();
}

void VWinPrintRecord::PlatformChanged() {
  // Set before the call, so that Synchronize reads from the DEVMODE instead of writing over it.
  platformCurrent_ = true;
  Synchronize();
}

// --- Orientation and scale -----------------------------------------------------

void VWinPrintRecord::SetLandscape(bool landscape) {
  if (landscape == IsLandscape()) return;
  // The flag must change before PaperSizeFromDevMode, which turns the paper by it. Without a
  // DEVMODE only the flag changes and the size stays.
  u_.landscape = landscape ? 1 : 0;
  if (!devMode_) return;
  const Locked block(devMode_);
  if (!block.get()) return;
  dm::Set16(block.get(), dm::kOrientation, u_.landscape + 1);
  PaperSizeFromDevMode(block.get());
}

void VWinPrintRecord::SetScale(int16_t scale) {
  // The scale is a divisor, so zero and negative values are ignored.
  if (scale <= 0 || scale == u_.scale) return;
  if (devMode_) {
    const Locked block(devMode_);
    if (block.get()) dm::Set16(block.get(), dm::kScale, scale);
  }
  VPrintRecord::SetScale(scale);
}

// --- The 'WPRI' chunk -----------------------------------------------------------

int32_t VWinPrintRecord::WriteChunks(VStream* stream) {
  const int32_t status = VPrintRecord::WriteChunks(stream);
  if (status != 0 || !devMode_) return status;
  stream->PutLong(static_cast<int32_t>(kWindowsTag));
  // Only the public part is stored; private driver data behind it in the block is left out.
  stream->PutLong(kDevModeSize);
  const Locked block(devMode_);
  if (block.get()) {
    // The structure as it lies in memory, whatever the stream's order.
    stream->PutBytes(block.get(), kDevModeSize);
  } else {
    // The size is already written, so the 156 bytes must be passed over even without content, or a
    // reader would lose its place.
    stream->Skip(kDevModeSize);
  }
  return stream->GetStatus();
}

int32_t VWinPrintRecord::ReadChunk(VStream* stream, uint32_t tag, int32_t version, int32_t flag) {
  if (!stream) return kPrintRecordNoStream;
  if (tag != kWindowsTag) return VPrintRecord::ReadChunk(stream, tag, version, flag);
  return ReadWindowsChunk(stream, version);
}

int32_t VWinPrintRecord::ReadWindowsChunk(VStream* stream, int32_t version) {
  int32_t size = stream->GetLong();
  // Version 1 carries a second size after the first, and that one counts. The private data has a
  // size of its own, read at the end.
  if (version == 1) size = static_cast<int32_t>(Unreversed(stream->GetULong()));
  if (stream->GetStatus() != 0) return stream->GetStatus();
  // Checked before allocating, so a damaged size can neither ask for a huge block nor move the
  // stream past its end.
  if (!ChunkSizeFits(stream, size)) return kStreamEndOfData;
  // Too short for a DEVMODE: the bytes are skipped to keep the stream in step, and the record
  // returns to the default printer.
  if (size < kDevModeSize) {
    stream->Skip(size);
    Reset();
  } else {
    std::vector<uint8_t> stored;
    const w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE, static_cast<w32::SIZE_T>(size));
    if (!block) {
      stream->Skip(size);
    } else {
      {
        const Locked bytes(block);
        int32_t length = size;
        stream->ReadBytes(bytes.get(), &length);
        // Only the public 156 bytes are kept, and only after a complete read. An empty vector
        // afterwards means there is nothing to merge.
        if (stream->GetStatus() == 0) stored.assign(bytes.get(), bytes.get() + kDevModeSize);
      }
      w32::GlobalFree(block);
    }
    if (!stored.empty()) {
      // The stored settings go into the present printer's block rather than replacing it, because
      // its private data belongs to that driver. MergeDevMode then lets the driver settle the
      // mixture.
      if (devMode_ && BeginPrinterUse(true)) {
        MergeStored(stored.data());
        MergeDevMode();
        EndPrinterUse();
      }
      PlatformChanged();
    }
  }
  if (version == 1 && stream->GetStatus() == 0) {
    const int32_t extra = static_cast<int32_t>(Unreversed(stream->GetULong()));
    if (stream->GetStatus() != 0) return stream->GetStatus();
    if (!ChunkSizeFits(stream, extra)) return kStreamEndOfData;
    stream->Skip(extra);
  }
  return stream->GetStatus();
}

void VWinPrintRecord::MergeStored(const uint8_t* stored) {
  const Locked block(devMode_);
  uint8_t* b = block.get();
  if (!b) return;
  // A member is taken only if the stored DEVMODE set it and the present printer supports it. If
  // the stored mask lacks DM_COPIES, its copies are ignored and the printer's stay.
  const uint32_t both = dm::Get32(stored, dm::kFields) & dm::Get32(b, dm::kFields);
  for (const MergedField& field : kMergedFields) {
    if (both & field.bit) std::memcpy(b + field.offset, stored + field.offset, field.size);
  }
}

// --- Dialogs ------------------------------------------------------------------

uint32_t VWinPrintRecord::OwnerWindow(uint32_t ownerWindow) const {
  if (ownerWindow) return ownerWindow;
  return gEnvironment ? gEnvironment->GetMainWindow() : 0;
}

bool VWinPrintRecord::PageSetupDialog(uint32_t ownerWindow) {
  // The printing test comes first, so a refusal never leaves a printer use begun without an end.
  if (printing_ || !BeginPrinterUse(true)) return false;
  w32::PAGESETUPDLGA setup;
  setup.lStructSize = kPageSetupSize;
  setup.hwndOwner = OwnerWindow(ownerWindow);
  setup.hDevMode = devMode_;
  setup.hDevNames = devNames_;
  setup.Flags = w32::PSD_MARGINS | w32::PSD_INHUNDREDTHSOFMILLIMETERS;
  bool confirmed = false;
  bool shown = false;
  {
    // The block is filled and unlocked before the dialog opens, since the dialog may reallocate
    // it. A failed lock leaves shown false and no dialog appears.
    const Locked block(devMode_);
    if (uint8_t* b = block.get()) {
      // This replaces the whole mask, so it has to precede PutCustomPaper, which adds its two bits
      // to it.
      dm::Set32(b, dm::kFields,
                dm::DM_ORIENTATION | dm::DM_PAPERSIZE | dm::DM_SCALE | dm::DM_DEFAULTSOURCE);
      dm::Set16(b, dm::kPaperSize, u_.paperCode);
      dm::Set16(b, dm::kScale, u_.scale);
      dm::Set16(b, dm::kOrientation, u_.landscape ? dm::DMORIENT_LANDSCAPE : dm::DMORIENT_PORTRAIT);
      if (u_.paperCode == 0) PutCustomPaper(b);
      int32_t width = 0;
      int32_t height = 0;
      GetPhysicalPaperSize(&width, &height);
      // Dialogs work on real paper, so sizes and margins are handed over with the scale taken out.
      setup.ptPaperSize = {width, height};
      int32_t left = 0, top = 0, right = 0, bottom = 0;
      GetPhysicalMargins(&left, &top, &right, &bottom);
      setup.rtMargin = {left, top, right, bottom};
      shown = true;
    }
  }
  if (shown) {
    confirmed = w32::PageSetupDlgA(&setup) != 0;
    // The dialog may have replaced the blocks and freed the old ones.
    devMode_ = setup.hDevMode;
    devNames_ = setup.hDevNames;
  }
  if (confirmed) {
    // Must come first: it reads the new scale and unprintable margins, which the lines below use,
    // and sets a paper size that they replace with the dialog's.
    PlatformChanged();
    const double s = static_cast<double>(kFullScale) / u_.scale;
    u_.paperWidth = Scaled(setup.ptPaperSize.x, s);
    u_.paperHeight = Scaled(setup.ptPaperSize.y, s);
    // Dialog lengths return to the record's scale and never fall inside the unprintable edge. At a
    // scale of 50 a left margin of 100 becomes 200 and is raised to 423 if that is the edge.
    u_.marginLeft = std::max(Scaled(setup.rtMargin.left, s), u_.unprintableLeft);
    u_.marginTop = std::max(Scaled(setup.rtMargin.top, s), u_.unprintableTop);
    u_.marginRight = std::max(Scaled(setup.rtMargin.right, s), u_.unprintableRight);
    u_.marginBottom = std::max(Scaled(setup.rtMargin.bottom, s), u_.unprintableBottom);
  }
  EndPrinterUse();
  return confirmed;
}

bool VWinPrintRecord::PrintDialog(uint32_t ownerWindow) {
  if (printing_ || !BeginPrinterUse(true)) return false;
  w32::PRINTDLGA print;
  print.lStructSize = kPrintDialogSize;
  print.hwndOwner = OwnerWindow(ownerWindow);
  print.hDevMode = devMode_;
  print.hDevNames = devNames_;
  print.nFromPage = static_cast<uint16_t>(fromPage_);
  print.nToPage = static_cast<uint16_t>(toPage_);
  print.nMinPage = kFirstPage;
  print.nMaxPage = static_cast<uint16_t>(maxPage_);
  print.nCopies = static_cast<uint16_t>(copies_);
  // PD_RETURNDC asks for a printer context with the answer, which a later job prints through.
  print.Flags = w32::PD_NOSELECTION | w32::PD_RETURNDC | w32::PD_USEDEVMODECOPIESANDCOLLATE;
  bool confirmed = false;
  bool shown = false;
  {
    const Locked block(devMode_);
    if (uint8_t* b = block.get()) {
      dm::Set32(b, dm::kFields,
                dm::DM_ORIENTATION | dm::DM_PAPERSIZE | dm::DM_SCALE | dm::DM_COPIES |
                    dm::DM_DEFAULTSOURCE);
      dm::Set16(b, dm::kCopies, copies_);
      dm::Set16(b, dm::kPaperSize, u_.paperCode);
      if (u_.paperCode == 0) PutCustomPaper(b);
      dm::Set16(b, dm::kOrientation, u_.landscape + 1);
      dm::Set16(b, dm::kScale, u_.scale);
      if (defaultSource_ != 0) dm::Set16(b, dm::kDefaultSource, defaultSource_);
      shown = true;
    }
  }
  if (shown) {
    if (VPrinterHost* host = GetPrinterHost()) host->BeforePrintDialog();
    confirmed = w32::PrintDlgA(&print) != 0;
    // Taken back after a cancel too, because the dialog may have exchanged the blocks either way.
    devMode_ = print.hDevMode;
    devNames_ = print.hDevNames;
  }
  if (confirmed) {
    // The number of copies comes back through the DEVMODE here, the page range through the dialog
    // structure below.
    PlatformChanged();
    fromPage_ = print.nFromPage;
    toPage_ = print.nToPage;
    // The record owns the returned context. The former one is deleted first, unless the dialog
    // gave the same handle back.
    if (print.hDC && print.hDC != printerDC_) {
      DeletePrinterDC();
      printerDC_ = print.hDC;
    }
  }
  EndPrinterUse();
  return confirmed;
}

// --- Printing -------------------------------------------------------------------

VGraphicsPort* VWinPrintRecord::OpenPrinterPort(VString* docName) {
  VPrinterPortMaker* maker = GetPrinterPortMaker();
  // The use begun here stays open for the whole job and ends in EndDocument; each failure below
  // must end it itself.
  if (printing_ || !maker || !BeginPrinterUse(true)) return nullptr;
  // A context from the print dialog is preferred; one is created only when there is none.
  if (!printerDC_ && devMode_) {
    const Locked block(devMode_);
    printerDC_ = w32::CreateDCA(driverName_, deviceName_, nullptr, block.get());
  }
  if (!printerDC_) {
    EndPrinterUse();
    return nullptr;
  }
  char name[kDocNameBuffer] = {};
  if (docName) {
    docName->GetChars8(reinterpret_cast<uint8_t*>(name), kDocNameMost, kWindowsCharset);
  }
  // Ends the name whatever GetChars8 left behind the text.
  name[kDocNameMost] = 0;
  const w32::DOCINFOA info{kDocInfoSize, name, nullptr, nullptr, 0};
  const bool started = w32::StartDocA(printerDC_, &info) > 0 && w32::StartPage(printerDC_) > 0;
  if (!started) {
    // The context goes too, so the next attempt makes a new one from the DEVMODE.
    DeletePrinterDC();
    EndPrinterUse();
    return nullptr;
  }
  w32::SetMapMode(printerDC_, w32::MM_TEXT);
  w32::SetViewportOrgEx(printerDC_, 0, 0, nullptr);
  double sx = 1;
  double sy = 1;
  ScaleFactors(printerDC_, &sx, &sy);
  printing_ = true;
  // Pages 3 to 5 make a count of 3. currentPage_ counts from 1 within the job and is not the
  // document's page number.
  pageCount_ = toPage_ - fromPage_ + 1;
  currentPage_ = 1;
  printerPort_ = maker->MakePort(printerDC_, sx, sy,
                                 OriginShift(printerDC_, w32::PHYSICALOFFSETX, sx),
                                 OriginShift(printerDC_, w32::PHYSICALOFFSETY, sy));
  return printerPort_;
}

bool VWinPrintRecord::NextPage() {
  VPrinterPortMaker* maker = GetPrinterPortMaker();
  if (!printing_ || useDepth_ <= 0 || !printerDC_ || !printerPort_ || !maker) return false;
  // The port gives up the context before the page ends and gets it back only when another page has
  // begun.
  maker->LetGo(printerPort_);
  const bool ended = w32::EndPage(printerDC_) > 0;
  ++currentPage_;
  // After the last page nothing more is started: with three pages the third call raises
  // currentPage_ to 4 and answers whether the page ended.
  if (!ended || currentPage_ > pageCount_) return ended;
  if (w32::StartPage(printerDC_) <= 0) return false;
  w32::SetMapMode(printerDC_, w32::MM_TEXT);
  w32::SetViewportOrgEx(printerDC_, 0, 0, nullptr);
  double sx = 1;
  double sy = 1;
  ScaleFactors(printerDC_, &sx, &sy);
  maker->TakeBack(printerPort_, printerDC_, sx, sy,
                  OriginShift(printerDC_, w32::PHYSICALOFFSETX, sx),
                  OriginShift(printerDC_, w32::PHYSICALOFFSETY, sy));
  return true;
}

void VWinPrintRecord::EndDocument() {
  VPrinterPortMaker* maker = GetPrinterPortMaker();
  if (!printing_ || useDepth_ <= 0 || !printerDC_ || !printerPort_) return;
  // When NextPage has gone past the last page no page is open, and currentPage_ exceeds
  // pageCount_; otherwise the open page is ended here.
  if (pageCount_ >= currentPage_) w32::EndPage(printerDC_);
  pageCount_ = currentPage_ = 0;
  printing_ = false;
  w32::EndDoc(printerDC_);
  // The port was made on the printer context, so it goes before the context is deleted.
  if (maker) maker->DeletePort(printerPort_);
  printerPort_ = nullptr;
  DeletePrinterDC();
  // Balances the use that OpenPrinterPort began.
  EndPrinterUse();
}
