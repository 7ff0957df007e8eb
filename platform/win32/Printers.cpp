#include "platform/win32/Printers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/TextPrivate.h"

namespace w32 {
namespace {

constexpr const char* kDisplayDriver = "DISPLAY";
constexpr const char* kStandardPrinterName = "Stand-in Printer";
constexpr int32_t kPrinterDpi = 600;
constexpr int32_t kLetterWidthTenthsInch = 85;
constexpr int32_t kLetterHeightTenthsInch = 110;
constexpr int32_t kMarginPixels = kPrinterDpi / 4;
constexpr int32_t kTenthsMmPerTenthInch = 254;  // 25.4 mm an inch

bool SameName(const char* a, const std::string& b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::string given(a);
  return given.size() == b.size() &&
         std::equal(given.begin(), given.end(), b.begin(),
                    [&](char x, char y) { return upper(x) == upper(y); });
}

std::vector<hooks::Printer>& Printers() {
  static std::vector<hooks::Printer> printers{hooks::StandardPrinter()};
  return printers;
}

/// The device name's length and characters.
void LogDevice(gdi::GdiCall& call, const char* device) {
  const auto length = static_cast<int32_t>(device ? std::strlen(device) : 0);
  call.AppendArg(length);
  gdi::LogChars(call, device, length);
}

HDC MakeContext(gdi::GdiCall& call, const char* driver, const char* device) {
  if (call.Injected() || !driver) return call.Answer(HDC());
  std::unique_ptr<gdi::DcObj> context = gdi::NewDeviceContext();
  if (!SameName(driver, kDisplayDriver)) {
    if (!device) return call.Answer(HDC());
    auto it = std::find_if(Printers().begin(), Printers().end(),
                           [&](const hooks::Printer& p) { return SameName(device, p.name); });
    if (it == Printers().end()) return call.Answer(HDC());
    context->deviceCaps = it->caps;
  }
  return call.Answer(HDC(gdi::AddObject(std::move(context))));
}

}  // namespace

HDC CreateDCA(const char* driver, const char* device, const char*, const void*) {
  gdi::GdiCall call("CreateDCA", {});
  LogDevice(call, device);
  return MakeContext(call, driver, device);
}

HDC CreateICA(const char* driver, const char* device, const char*, const void*) {
  gdi::GdiCall call("CreateICA", {});
  LogDevice(call, device);
  return MakeContext(call, driver, device);
}

namespace hooks {

Printer StandardPrinter() {
  Printer printer;
  printer.name = kStandardPrinterName;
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
  caps.horzSizeMm = caps.horzRes * kTenthsMmPerTenthInch / (kPrinterDpi * 10);
  caps.vertSizeMm = caps.vertRes * kTenthsMmPerTenthInch / (kPrinterDpi * 10);
  caps.bitsPixel = 24;
  caps.numColors = -1;
  return printer;
}

void AddPrinter(const Printer& printer) {
  std::lock_guard lock(gdi::Mutex());
  for (Printer& existing : Printers()) {
    if (SameName(printer.name.c_str(), existing.name)) {
      existing = printer;
      return;
    }
  }
  Printers().push_back(printer);
}

void ResetPrinters() {
  std::lock_guard lock(gdi::Mutex());
  Printers() = {StandardPrinter()};
}

}  // namespace hooks
}  // namespace w32
