/*
 * Keeps one process-wide record, gModule, that the free functions here fill, read and empty.
 * InitGraphics sets it up and ReleaseGraphics clears it, except for the screen resolution, which
 * survives. Colour and font questions go through GetCurrentLook, which asks the host for an index
 * at each call and looks it up in the table; without a look, colours come from a static table and
 * fonts answer false. The palette is only stored here: callers hand it in through the setters.
 */
#include "graphics/port/VGraphicsModule.h"

#include <array>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/looks/VCopLook.h"
#include "graphics/looks/VMacLook.h"
#include "graphics/looks/VWinLook.h"
#include "graphics/port/VGraphicsModuleHooks.h"
#include "graphics/port/VGraphicsPortBitmapsPrivate.h"
#include "graphics/port/VPrinterPorts.h"
#include "host/VHostBridge.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Modules.h"

namespace {

struct GraphicsModule {
  std::array<VLook*, kAppearanceCount> looks{};
  int32_t screenResolutionX = 0;
  int32_t screenResolutionY = 0;
  w32::HMODULE msimg32 = 0;
  w32::TransparentBltProc transparentBlt = nullptr;
  int16_t paletteColorCount = 0;
  VMemoryHandle paletteEntries = 0;
};

GraphicsModule gModule;

// Each entry gets an object of its own, even where two share a class, because DeleteLooks deletes
// entry by entry and a shared pointer would be deleted twice.
void CreateLooks() {
  gModule.looks[kAppearanceMac] = new VMacLook();
  gModule.looks[kAppearanceWindows] = new VWinLook();
  gModule.looks[kAppearanceWindowsSecond] = new VWinLook();
  gModule.looks[kAppearanceCop] = new VCopLook();
  gModule.looks[kAppearanceCopSecond] = new VCopLook();
}

void DeleteLooks() {
  // The loop variable is a reference to the table's pointer, so clearing it empties the entry
  // itself. A second run then deletes only nulls, which does nothing.
  for (VLook*& look : gModule.looks) {
    delete look;
    look = nullptr;
  }
}

// A failed context leaves the resolution as it was.
void ReadScreenResolution() {
  const w32::HDC screen = w32::CreateCompatibleDC(w32::HDC());
  if (!screen) return;
  gModule.screenResolutionX = w32::GetDeviceCaps(screen, w32::LOGPIXELSX);
  gModule.screenResolutionY = w32::GetDeviceCaps(screen, w32::LOGPIXELSY);
  w32::DeleteDC(screen);
}

void LoadTransparentBlt() {
  gModule.msimg32 = w32::LoadLibraryA("msimg32.dll");
  // Start-up goes on without the library; transparentBlt stays null and callers have to check for
  // that.
  if (!gModule.msimg32) return;
  gModule.transparentBlt = reinterpret_cast<w32::TransparentBltProc>(
      w32::GetProcAddress(gModule.msimg32, "TransparentBlt"));
}

void UnloadTransparentBlt() {
  if (gModule.msimg32) w32::FreeLibrary(gModule.msimg32);
  gModule.msimg32 = 0;
  // The pointer leads into the library just freed, so it must not outlive it.
  gModule.transparentBlt = nullptr;
}

void DisposePaletteEntries() {
  if (gModule.paletteEntries) gMemoryManager->DisposeHandle(gModule.paletteEntries);
  gModule.paletteEntries = 0;
}

}  // namespace

void InitGraphics() {
  SetPrinterPortMaker(&GetScaledPrinterPortMaker());
  CreateLooks();
  ReadScreenResolution();
  LoadTransparentBlt();
}

void ReleaseGraphics() {
  // Only this module's own maker is taken out; one that somebody else has set since InitGraphics
  // stays in place.
  if (GetPrinterPortMaker() == &GetScaledPrinterPortMaker()) SetPrinterPortMaker(nullptr);
  DeleteLooks();
  ReleaseGrowBoxIcon();
  // The palette is read once per run: the next start-up reads it afresh
  // rather than keep a count whose entries are gone.
  DisposePaletteEntries();
  gModule.paletteColorCount = 0;
  UnloadTransparentBlt();
}

VLook* GetLook(int32_t index) {
  // An index of 7 or -1 becomes 2, so the array is never read out of bounds.
  if (index < 0 || index >= kAppearanceCount) index = kAppearanceFallback;
  return gModule.looks[index];
}

VLook* GetCurrentLook() { return GetLook(VHostBridge::GetLookIndex()); }

// --- Scroller: looks of a test's own ---

VLook* graphics_hooks::SwapLook(int32_t index, VLook* look) {
  // A null answer is ambiguous: the index was outside the table, or the entry was empty.
  if (index < 0 || index >= kAppearanceCount) return nullptr;
  VLook* previous = gModule.looks[index];
  gModule.looks[index] = look;
  return previous;
}

uint32_t StandardColor(int32_t code) {
  const VLook* look = GetCurrentLook();
  return look ? look->GetColor(code) : VLook::StandardTableColor(code);
}

void SplitRgb(uint32_t color, uint8_t* red, uint8_t* green, uint8_t* blue) {
  *red = w32::GetRValue(color);
  *green = w32::GetGValue(color);
  *blue = w32::GetBValue(color);
}

void SplitStandardColor(int32_t code, uint8_t* red, uint8_t* green, uint8_t* blue) {
  SplitRgb(StandardColor(code), red, green, blue);
}

bool StandardFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
                  uint8_t* italic) {
  const VLook* look = GetCurrentLook();
  return look && look->GetFont(dc, code, name, size, bold, italic);
}

int32_t GetScreenResolutionX() { return gModule.screenResolutionX; }
int32_t GetScreenResolutionY() { return gModule.screenResolutionY; }

w32::TransparentBltProc GetTransparentBlt() { return gModule.transparentBlt; }

int16_t GetPaletteColorCount() { return gModule.paletteColorCount; }
void SetPaletteColorCount(int16_t count) { gModule.paletteColorCount = count; }

VMemoryHandle GetPaletteEntries() { return gModule.paletteEntries; }

void SetPaletteEntries(VMemoryHandle entries) {
  // Without this test, setting the stored handle again would dispose of the block and then keep
  // its dead handle.
  if (entries == gModule.paletteEntries) return;
  DisposePaletteEntries();
  gModule.paletteEntries = entries;
}
