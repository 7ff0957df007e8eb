#include "services/Win32Utilities.h"

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VWinStr.h"
#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Gdi.h"
#include "services/VEnvironment.h"

namespace {

// The face name of a record: a LOGFONTA's lfFaceName, in the Windows
// character set.
constexpr int32_t kFaceNameBytes = w32::LF_FACESIZE;
constexpr int32_t kCaseBlind = 0;

/// The face name's length; a name that fills the field without a 0 ends
/// with the field.
int32_t FaceNameLength(const w32::LOGFONTA& record) {
  int32_t length = 0;
  while (length < kFaceNameBytes && record.lfFaceName[length] != 0) ++length;
  return length;
}

// The colour cube after the stock colours: six levels per component.
constexpr int32_t kCubeLevels = 6;
constexpr int32_t kCubeStep = 51;
constexpr int32_t kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;
// The stand-in's logical palette holds 256 entries, so the stock palette
// gives at most what leaves room for the cube (its 20 as a rule).
constexpr int32_t kLargestPalette = 256;
constexpr int32_t kMostStockEntries = kLargestPalette - kCubeSize;
constexpr int32_t kPaletteCountBytes = 2;

// Virtual keys whose key codes are no run of their own.
struct KeyCode {
  int32_t virtualKey;
  int16_t code;
};

constexpr KeyCode kKeyCodes[] = {
    {3, 156},    // cancel
    {8, 149},    // backspace
    {9, 9},      // tab
    {12, 150},   // clear: as delete
    {13, 13},    // return
    {16, 148},   // shift
    {17, 146},   // control
    {19, 157},   // pause
    {27, 153},   // escape
    {32, 32},    // space
    {33, 140},   // page up
    {34, 141},   // page down
    {35, 139},   // end
    {36, 138},   // home
    {37, 142},   // left
    {38, 144},   // up
    {39, 143},   // right
    {40, 145},   // down
    {42, 155},   // print
    {43, 152},   // execute
    {45, 151},   // insert
    {46, 150},   // delete
    {47, 154},   // help
    {106, 42},   // keypad *
    {107, 43},   // keypad +
    {109, 45},   // keypad -
    {110, 46},   // keypad .
    {111, 47},   // keypad /
    {160, 148},  // left shift
    {161, 148},  // right shift
    {162, 146},  // left control
    {163, 146},  // right control
};

// Runs of virtual keys that map onto a run of key codes.
struct KeyRun {
  int32_t firstKey;
  int32_t lastKey;
  int16_t firstCode;
};

constexpr KeyRun kKeyRuns[] = {
    {48, 57, 48},    // digits
    {65, 90, 65},    // capital letters
    {96, 105, 128},  // keypad digits
    {112, 123, 158}, // F1 to F12
};

}  // namespace

w32::HPALETTE MakeDefaultPalette() {
  const w32::HPALETTE stock = w32::HPALETTE(w32::GetStockObject(w32::DEFAULT_PALETTE));
  uint16_t stockCount = 0;
  w32::GetObjectA(stock, kPaletteCountBytes, &stockCount);
  const int32_t taken = stockCount < kMostStockEntries ? stockCount : kMostStockEntries;

  auto* palette =
      static_cast<w32::LOGPALETTE*>(gMemoryManager->NewPointerClear(sizeof(w32::LOGPALETTE)));
  if (!palette) return w32::HPALETTE();
  palette->palVersion = w32::kPaletteVersion;
  palette->palNumEntries = static_cast<uint16_t>(taken + kCubeSize);
  w32::GetPaletteEntries(stock, 0, static_cast<w32::UINT>(taken), palette->palPalEntry);
  int32_t index = taken;
  for (int32_t red = 0; red < kCubeLevels; ++red) {
    for (int32_t green = 0; green < kCubeLevels; ++green) {
      for (int32_t blue = 0; blue < kCubeLevels; ++blue) {
        w32::PALETTEENTRY& entry = palette->palPalEntry[index++];
        entry.peRed = static_cast<uint8_t>(red * kCubeStep);
        entry.peGreen = static_cast<uint8_t>(green * kCubeStep);
        entry.peBlue = static_cast<uint8_t>(blue * kCubeStep);
        entry.peFlags = 0;
      }
    }
  }
  const w32::HPALETTE made = w32::CreatePalette(palette);
  gMemoryManager->DisposePointer(palette);
  return made;
}

w32::LONG_PTR GetWindowControlId(w32::HWND window) {
  return w32::GetWindowLongPtrA(window, w32::GWLP_ID);
}

w32::LONG_PTR SetWindowControlId(w32::HWND window, w32::LONG_PTR id) {
  return w32::SetWindowLongPtrA(window, w32::GWLP_ID, id);
}

w32::LONG_PTR GetWindowUserData(w32::HWND window) {
  return w32::GetWindowLongPtrA(window, w32::GWLP_USERDATA);
}

w32::LONG_PTR SetWindowUserData(w32::HWND window, w32::LONG_PTR data) {
  return w32::SetWindowLongPtrA(window, w32::GWLP_USERDATA, data);
}

w32::WNDPROC GetWindowProc(w32::HWND window) {
  return reinterpret_cast<w32::WNDPROC>(w32::GetWindowLongPtrA(window, w32::GWLP_WNDPROC));
}

int16_t VirtualKeyToKeyCode(int32_t virtualKey) {
  for (const KeyRun& run : kKeyRuns) {
    if (virtualKey >= run.firstKey && virtualKey <= run.lastKey) {
      return static_cast<int16_t>(run.firstCode + (virtualKey - run.firstKey));
    }
  }
  for (const KeyCode& key : kKeyCodes) {
    if (key.virtualKey == virtualKey) return key.code;
  }
  return 0;
}

w32::WNDPROC SetWindowProc(w32::HWND window, w32::WNDPROC procedure) {
  const w32::LONG_PTR previous = w32::SetWindowLongPtrA(
      window, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(procedure));
  return reinterpret_cast<w32::WNDPROC>(previous);
}

w32::LOGFONTA* FindFontRecord(VString& faceName) {
  if (!gFontRecordList) return nullptr;
  const int32_t count = gFontRecordList->Count();
  for (int32_t index = 1; index <= count; ++index) {
    auto* record = static_cast<w32::LOGFONTA*>(gFontRecordList->GetAt(index));
    if (!record) continue;
    VWinStr63 face;
    face.SetFromChars8(reinterpret_cast<const uint8_t*>(record->lfFaceName), 0,
                       FaceNameLength(*record), kWindowsCharset);
    if (face.Compare(faceName, kCaseBlind) == 0) return record;
  }
  return nullptr;
}
