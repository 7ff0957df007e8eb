#include "services/VEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/geometry/VPoint.h"
#include "foundation/geometry/VShape.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/RandomInRange.h"
#include "platform/tbport/CaretTime.h"
#include "platform/tbport/Devices.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Fonts.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/System.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Com.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Input.h"
#include "platform/win32/Locale.h"
#include "platform/win32/Modules.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/Printers.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Time.h"
#include "platform/win32/Version.h"
#include "platform/win32/Process.h"
#include "platform/win32/Windows.h"
#include "services/VFileItem.h"
#include "services/VEnvironmentHost.h"
#include "services/VEnvironmentKeyEvents.h"

VEnvironment* gEnvironment = nullptr;
PointerList* gFontRecordList = nullptr;

namespace {

constexpr int32_t kLocaleBufferSize = 16;
constexpr uint8_t kBlank = 0x20;
constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'
constexpr int16_t kBooleanTextsList = 9003;
constexpr int32_t kStringListCountSize = 2;

enum BooleanTextItem : int16_t {
  kFalseItem = 1,
  kTrueItem = 2,
};

// Milliseconds to sixtieths of a second.
constexpr uint32_t kTicksPerTenthSecond = 6;
constexpr uint32_t kMillisecondsPerTenthSecond = 100;

// A counted face name of the porting layer, in the Windows character set.
constexpr int32_t kFaceNameBytes = 256;
constexpr int32_t kWindowsCharsetArgument = 1;

// Kept module-wide, as the system kind outlives any one question about it.
int32_t systemKind = 0;

// Every environment alive, oldest first. Tests make environments of their
// own inside the run's, and delete them in any order: the newest one alive
// is the locale, so deleting a test's own hands the locale back to the one
// it stood in for.
std::vector<VEnvironment*>& LiveEnvironments() {
  static std::vector<VEnvironment*> live;
  return live;
}

// Enumeration reports scalable faces with this output precision or more.
constexpr uint8_t kScalablePrecision = 2;
/// The size the system gives PAGESETUPDLGA in its own world.
constexpr w32::DWORD kPageSetupStructSize = 84;

// No click has come yet: the first one, anywhere else, counts as a single.
constexpr int32_t kNoClickPosition = -32000;

constexpr uint32_t kInitialCustomColors[VEnvironment::kCustomColorCount] = {
    w32::RGB(0, 0, 0),       w32::RGB(255, 255, 255), w32::RGB(255, 0, 0),
    w32::RGB(0, 255, 0),     w32::RGB(0, 0, 255),     w32::RGB(255, 255, 0),
    w32::RGB(0, 255, 255),   w32::RGB(255, 0, 255),   w32::RGB(136, 136, 136),
    w32::RGB(136, 0, 0),     w32::RGB(0, 136, 0),     w32::RGB(0, 0, 136),
    w32::RGB(136, 136, 0),   w32::RGB(0, 136, 136),   w32::RGB(136, 0, 136),
    w32::RGB(204, 204, 204),
};

// Windows XP is version 5.1.
constexpr w32::DWORD kXpMajorVersion = 5;
constexpr w32::DWORD kXpMinorVersion = 1;
constexpr w32::DWORD kMajorVersion3 = 3;
constexpr w32::DWORD kMajorVersion4 = 4;
constexpr w32::DWORD kMajorVersion5 = 5;
constexpr w32::DWORD kMinorVersion0 = 0;
constexpr w32::DWORD kMinorVersion1 = 1;

/// Whether the system is XP or later, asked through VerifyVersionInfoA where
/// kernel32 has it: systems before Windows 2000 do not.
bool IsXpOrLater() {
  const w32::HMODULE kernel = w32::GetModuleHandleA("kernel32.dll");
  if (kernel == 0) return false;
  const auto verify = reinterpret_cast<w32::VerifyVersionInfoAProc>(
      w32::GetProcAddress(kernel, "VerifyVersionInfoA"));
  if (!verify) return false;
  w32::OSVERSIONINFOEXA wanted{};
  wanted.dwOSVersionInfoSize = sizeof wanted;
  wanted.dwMajorVersion = kXpMajorVersion;
  wanted.dwMinorVersion = kXpMinorVersion;
  w32::DWORDLONG conditions = 0;
  conditions = w32::VerSetConditionMask(conditions, w32::VER_MAJORVERSION, w32::VER_GREATER_EQUAL);
  conditions = w32::VerSetConditionMask(conditions, w32::VER_MINORVERSION, w32::VER_GREATER_EQUAL);
  return verify(&wanted, w32::VER_MAJORVERSION | w32::VER_MINORVERSION, conditions) != 0;
}

int32_t KindOfWindows95Platform(w32::DWORD major) {
  if (major == kMajorVersion3) return kSystemWindows3;
  if (major == kMajorVersion4) return kSystemWindows95;
  return kSystemUnknown;
}

int32_t KindOfNtPlatform(w32::DWORD major, w32::DWORD minor) {
  if (major == kMajorVersion3) return kSystemNT3;
  if (major == kMajorVersion4) return kSystemNT4;
  if (major == kMajorVersion5 && minor == kMinorVersion0) return kSystemWindows2000;
  if (major == kMajorVersion5 && minor == kMinorVersion1) return kSystemXpOrLater;
  return kSystemUnknown;
}

/// The kind from the system's own version; 0 for a combination the system
/// does not know, which leaves the question to the porting layer.
int32_t DecideSystemKind() {
  if (IsXpOrLater()) return kSystemXpOrLater;
  w32::OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!w32::GetVersionExA(&version)) return kSystemUnknown;
  switch (version.dwPlatformId) {
    case w32::VER_PLATFORM_WIN32s: return kSystemWin32s;
    case w32::VER_PLATFORM_WIN32_WINDOWS: return KindOfWindows95Platform(version.dwMajorVersion);
    case w32::VER_PLATFORM_WIN32_NT:
      return KindOfNtPlatform(version.dwMajorVersion, version.dwMinorVersion);
    default: return kSystemUnknown;
  }
}

/// What the enumeration callback needs: where the fonts go and which pass
/// it is.
struct FontPass {
  VEnvironment* environment;
  bool printer;
  bool complete;
};

int32_t EnumerateFontFamily(const w32::LOGFONTA* font, const w32::TEXTMETRICA*, w32::DWORD,
                            w32::LPARAM param) {
  auto* pass = reinterpret_cast<FontPass*>(param);
  // EnumFontFamiliesA hands an ENUMLOGFONTA whose first member this is.
  if (!pass->environment->AddFontFamily(*reinterpret_cast<const w32::ENUMLOGFONTA*>(font),
                                        pass->printer))
    pass->complete = false;
  return 1;
}

/// A heap block holding a copy of the record; null when memory ran out.
void* NewFontRecord(const w32::ENUMLOGFONTA& font) {
  void* block = gBlockHeap ? gBlockHeap->Allocate(static_cast<int32_t>(sizeof font), 0) : nullptr;
  if (!block) return nullptr;
  return new (block) w32::ENUMLOGFONTA(font);
}

void DeleteFontRecords() {
  if (!gFontRecordList) return;
  const int32_t count = gFontRecordList->Count();
  for (int32_t index = 1; index <= count; ++index) gBlockHeap->Free(gFontRecordList->GetAt(index));
  gFontRecordList->RemoveAll(true);
  delete gFontRecordList;
  gFontRecordList = nullptr;
}

/// The setting, zero-terminated, in the Windows character set; false when
/// the query fails.
bool QueryLocale(w32::LCTYPE type, uint8_t (&buffer)[kLocaleBufferSize]) {
  return w32::GetLocaleInfoA(w32::LOCALE_USER_DEFAULT, type, buffer, kLocaleBufferSize) > 0;
}

/// The first character of a zero-terminated Windows text; 0 when it has no
/// UTF-16 counterpart.
char16_t FirstWinCharacter(const uint8_t* text) {
  if (!gTextEncoding) return text[0] < 0x80 ? text[0] : 0;
  const uint8_t* source = text;
  // Room for a surrogate pair, should the code page produce one.
  char16_t converted[2] = {0, 0};
  char16_t* destination = converted;
  gTextEncoding->WinToUnicodeStep(source, destination);
  return destination == converted ? 0 : converted[0];
}

/// A separator keeps its value when the setting is missing, empty or does
/// not convert: a separator of 0 would end the texts built with it.
void ReadSeparator(w32::LCTYPE type, char16_t& separator) {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(type, buffer)) return;
  const char16_t first = FirstWinCharacter(buffer);
  if (first != 0) separator = first;
}

void ReadDateOrder(int32_t& order) {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(w32::LOCALE_ILDATE, buffer)) return;
  switch (buffer[0]) {
    case '0': order = kMonthDayYear; break;
    case '1': order = kDayMonthYear; break;
    case '2': order = kYearMonthDay; break;
    default: break;
  }
}

// The locale counts from "0" Monday to "6" Sunday; we count from Sunday.
// Anything else (empty, a letter, "7") would index day tables out of range:
// it gives Sunday.
int32_t ReadFirstDayOfWeek() {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(w32::LOCALE_IFIRSTDAYOFWEEK, buffer)) return 0;
  const uint8_t first = buffer[0];
  if (first >= '0' && first <= '5') return first - '0' + 1;
  return 0;
}

/// A blank, unless the text is empty or already begins with one, then the
/// text.
void ReadSuffix(w32::LCTYPE type, VUniStr8& suffix) {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(type, buffer)) return;
  if (buffer[0] == 0) {
    suffix.Clear();
    return;
  }
  uint8_t text[kLocaleBufferSize + 1];
  int32_t count = 0;
  if (buffer[0] != kBlank) text[count++] = kBlank;
  for (int32_t i = 0; i < kLocaleBufferSize && buffer[i] != 0; ++i) text[count++] = buffer[i];
  suffix.SetFromChars8(text, 0, count, kWindowsCharset);
}

/// Sets text to the item (1-based) of the STR# data: a count, then
/// length-prefixed Mac texts. False when the item is not inside the data.
bool ReadListItem(const uint8_t* data, int32_t size, int16_t item, VString& text) {
  if (size < kStringListCountSize) return false;
  int16_t count = 0;
  std::memcpy(&count, data, sizeof count);
  if (item < 1 || item > count) return false;
  int32_t offset = kStringListCountSize;
  for (int16_t index = 1; index < item; ++index) {
    if (offset >= size) return false;
    offset += 1 + data[offset];
  }
  if (offset >= size || offset + 1 + data[offset] > size) return false;
  text.SetFromChars8(data, offset + 1, data[offset], kMacCharset);
  return true;
}

}  // namespace

VEnvironment::VEnvironment() {
  amSuffix_.SetFromUniChars(u" AM", 0, 3);
  pmSuffix_.SetFromUniChars(u" PM", 0, 3);
  lastClickH_ = kNoClickPosition;
  lastClickV_ = kNoClickPosition;
  lastClickTime_ = ElapsedTicks();
  clickCount_ = 0;
  LoadLocaleSettings();
  // Decided afresh by each environment; 0 leaves it to the porting layer.
  systemKind = DecideSystemKind();
  lastFolderIdList_ = nullptr;
  mainWindowRecord_ = tbport::GetSystemObject(tbport::kMainWindowRecordCode);
  std::copy(std::begin(kInitialCustomColors), std::end(kInitialCustomColors), customColors_);
  // The answer does not matter: S_FALSE, COM already running, still counts.
  w32::CoInitialize(nullptr);
  LiveEnvironments().push_back(this);
  SetLocale(this);
}

VEnvironment::~VEnvironment() {
  SetLastFolderIdList(nullptr);
  std::vector<VEnvironment*>& live = LiveEnvironments();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (GetLocale() == this) SetLocale(live.empty() ? nullptr : live.back());
  DeleteFontRecords();
  w32::CoUninitialize();
}

bool VEnvironment::LoadFileTypeMap() {
  VResourceFile* file = GetPlugInResourceFile();
  if (!file) return true;
  return fileTypes_.Load(*file);
}

bool VEnvironment::LoadFontsAndPrinter() {
  // A list without storage could never take a name.
  bool complete = allFonts_.GetStorage() != 0 && scalableFonts_.GetStorage() != 0;
  const w32::HWND top = w32::GetTopWindow(0);
  const w32::HDC screen = w32::GetDC(top);
  if (screen) {
    FontPass pass{this, false, true};
    w32::EnumFontFamiliesA(screen, nullptr, EnumerateFontFamily,
                           reinterpret_cast<w32::LPARAM>(&pass));
    w32::ReleaseDC(top, screen);
    complete = complete && pass.complete;
  }
  complete = EnumeratePrinterFonts() && complete;
  SortFontNames();
  return complete;
}

bool VEnvironment::EnumeratePrinterFonts() {
  w32::PAGESETUPDLGA setup{};
  setup.lStructSize = kPageSetupStructSize;
  setup.Flags = w32::PSD_RETURNDEFAULT;
  bool complete = true;
  if (w32::PageSetupDlgA(&setup)) {
    void* devMode = setup.hDevMode ? w32::GlobalLock(setup.hDevMode) : nullptr;
    auto* devNames = static_cast<const uint8_t*>(
        setup.hDevNames ? w32::GlobalLock(setup.hDevNames) : nullptr);
    if (devMode && devNames) {
      // DEVNAMES starts with the offsets of the driver, device and port names.
      auto name = [devNames](int index) {
        uint16_t offset = 0;
        std::memcpy(&offset, devNames + 2 * index, sizeof offset);
        return reinterpret_cast<const char*>(devNames + offset);
      };
      const w32::HDC printer = w32::CreateICA(name(0), name(1), name(2), devMode);
      if (printer) {
        FontPass pass{this, true, true};
        w32::EnumFontFamiliesA(printer, nullptr, EnumerateFontFamily,
                               reinterpret_cast<w32::LPARAM>(&pass));
        w32::DeleteDC(printer);
        complete = pass.complete;
      }
    }
    if (devMode) w32::GlobalUnlock(setup.hDevMode);
    if (devNames) w32::GlobalUnlock(setup.hDevNames);
  } else if (w32::CommDlgExtendedError() == w32::CDERR_MEMALLOCFAILURE) {
    // A printer is there but its fonts could not be listed.
    complete = false;
  }
  // A call that failed half-way may still have handed over a block.
  if (setup.hDevMode) w32::GlobalFree(setup.hDevMode);
  if (setup.hDevNames) w32::GlobalFree(setup.hDevNames);
  return complete;
}

bool VEnvironment::AddFontFamily(const w32::ENUMLOGFONTA& font, bool printerPass) {
  const char* face = font.elfLogFont.lfFaceName;
  VUniStr63 name;
  const char* end = std::find(face, face + sizeof font.elfLogFont.lfFaceName, '\0');
  name.SetFromChars8(reinterpret_cast<const uint8_t*>(face), 0, static_cast<int32_t>(end - face),
                     kWindowsCharset);
  if (printerPass && allFonts_.Find(name, 1, true, kFindEqual) > 0) return true;
  if (!gFontRecordList) gFontRecordList = new PointerList();
  // Without memory for the record the face still gets its names: the
  // graphics port adds a plain record for a face it does not find.
  if (void* record = NewFontRecord(font)) gFontRecordList->Append(record);
  // An append that finds no room drops the string; only the count tells.
  bool added = true;
  if (font.elfLogFont.lfOutPrecision >= kScalablePrecision) {
    auto* scalable = new VUniStr63();
    scalable->Assign(name);
    const int32_t before = scalableFonts_.Count();
    scalableFonts_.AppendOwned(scalable, false);
    added = scalableFonts_.Count() == before + 1;
  }
  auto* listed = new VUniStr63();
  listed->Assign(name);
  const int32_t before = allFonts_.Count();
  allFonts_.AppendOwned(listed, false);
  return added && allFonts_.Count() == before + 1;
}

void VEnvironment::SortFontNames() {
  allFonts_.Sort(false);
  scalableFonts_.Sort(false);
}

uint32_t VEnvironment::GetApplicationInstance() const {
  return mainWindowRecord_ ? mainWindowRecord_->instance : 0;
}

uint32_t VEnvironment::GetMainWindow() const {
  if (mainWindowRecord_) return mainWindowRecord_->window;
  w32::HWND window = w32::GetForegroundWindow();
  while (window != 0) {
    const w32::HWND parent = w32::GetParent(window);
    if (parent == 0) break;
    window = parent;
  }
  return window;
}

void VEnvironment::GetMainWindowRect(VShape& rect) const {
  const w32::HWND window = GetMainWindow();
  w32::POINT origin{0, 0};
  w32::RECT client{};
  if (!w32::ClientToScreen(window, &origin) || !w32::GetClientRect(window, &client)) {
    origin = {0, 0};
    client = {};
  }
  rect.SetOrigin(origin.x, origin.y);
  rect.SetSize(client.right, client.bottom);
}

bool VEnvironment::GetScreenRect(VShape& rect) const {
  rect.SetOrigin(0, 0);
  rect.SetSize(w32::GetSystemMetrics(w32::SM_CXSCREEN) - 1,
               w32::GetSystemMetrics(w32::SM_CYSCREEN) - 1);
  return true;
}

int32_t VEnvironment::GetScreenWidth() { return w32::GetSystemMetrics(w32::SM_CXSCREEN) - 1; }

int32_t VEnvironment::GetScreenHeight() { return w32::GetSystemMetrics(w32::SM_CYSCREEN) - 1; }

namespace {

// Room left between a fitted window's frame and the main window's edges.
constexpr int32_t kFitMargin = 5;

// The area the device's bounds share with the rectangle; 0 when apart.
int64_t SharedArea(const ToolboxRect& bounds, const VShape& rect) {
  const int64_t left = std::max<int64_t>(bounds.left, rect.GetLeft());
  const int64_t top = std::max<int64_t>(bounds.top, rect.GetTop());
  const int64_t right = std::min<int64_t>(bounds.right, int64_t{rect.GetLeft()} + rect.GetWidth());
  const int64_t bottom =
      std::min<int64_t>(bounds.bottom, int64_t{rect.GetTop()} + rect.GetHeight());
  if (right <= left || bottom <= top) return 0;
  return (right - left) * (bottom - top);
}

bool IsActiveScreen(tbport::ToolboxDevice device) {
  return tbport::TestDeviceAttribute(device, tbport::kScreenActiveAttribute);
}

}  // namespace

// The menu bar moves the window down but is not taken off its height.
void VEnvironment::GetWindowFitRect(int32_t insetLeft, int32_t insetTop, int32_t insetRight,
                                    int32_t insetBottom, VShape& rect) const {
  VShape main;
  GetMainWindowRect(main);
  const int32_t menuBar = GetMenuBarHeight();
  rect.SetOrigin(insetLeft + kFitMargin, menuBar + insetTop + kFitMargin);
  rect.SetSize(main.GetWidth() - insetLeft - insetRight - 2 * kFitMargin,
               main.GetHeight() - insetTop - insetBottom - 2 * kFitMargin);
}

uint32_t VEnvironment::GetDeviceForRect(const VShape& rect) const {
  tbport::ToolboxDevice best = tbport::GetMainDevice();
  int64_t bestArea = 0;
  for (tbport::ToolboxDevice device = tbport::GetDeviceList(); device != 0;
       device = tbport::GetNextDevice(device)) {
    if (!IsActiveScreen(device)) continue;
    const int64_t area = SharedArea(tbport::GetDeviceBounds(device), rect);
    if (area > bestArea) {
      best = device;
      bestArea = area;
    }
  }
  return best;
}

uint32_t VEnvironment::GetDeviceAtPoint(const VPoint& point) const {
  int32_t h = 0;
  int32_t v = 0;
  point.Get(&h, &v);
  for (tbport::ToolboxDevice device = tbport::GetDeviceList(); device != 0;
       device = tbport::GetNextDevice(device)) {
    if (!IsActiveScreen(device)) continue;
    const ToolboxRect bounds = tbport::GetDeviceBounds(device);
    if (h >= bounds.left && h < bounds.right && v >= bounds.top && v < bounds.bottom)
      return device;
  }
  return 0;
}

void VEnvironment::ShowAlertString(VResourceFile* file, int16_t listId, int16_t index) {
  if (!file) return;
  VUniStr255 text;
  text.LoadFromStringList(*file, listId, index, nullptr);
  if (text.GetLength() == 0) return;
  ShowAlert(text);
}

void VEnvironment::ShowAlert(VString& text) {
  if (VEnvironmentHost* host = GetEnvironmentHost()) host->ShowAlert(text);
}

int32_t VEnvironment::GetSystemKind() {
  // The layer writes its answer straight into the kind; a failed query
  // leaves it unknown, to be asked again.
  if (systemKind == 0) tbport::Gestalt(tbport::gestaltSystemVersion, &systemKind);
  return systemKind;
}

int32_t VEnvironment::RandomInRange(int32_t low, int32_t high) {
  return ::RandomInRange(low, high);
}

void VEnvironment::FontNameFromId(int16_t number, VString& name) {
  uint8_t face[kFaceNameBytes] = {};
  tbport::GetFontName(number, face);
  name.SetFromPascal8(face, kWindowsCharsetArgument);
}

// The product wraps after 8.3 days of uptime and the ticks start again from
// a small value; the stand-in clocks start at 0, so runs never meet it.
uint32_t VEnvironment::ElapsedTicks() {
  const uint32_t milliseconds = w32::GetTickCount();
  return milliseconds * kTicksPerTenthSecond / kMillisecondsPerTenthSecond;
}

// --- Mouse, keys and clicks ---

namespace {

// Key state answers: the top bit says the key is down.
constexpr int16_t kKeyDownBit = static_cast<int16_t>(0x8000);
// Clicks further apart than this, on either axis, start a new count.
constexpr int32_t kClickSlop = 3;

bool KeyIsDown(int32_t virtualKey) {
  return (w32::GetAsyncKeyState(virtualKey) & kKeyDownBit) != 0;
}

}  // namespace

void VEnvironment::GetMousePosition(int32_t& horizontal, int32_t& vertical) const {
  w32::POINT point;
  w32::GetCursorPos(&point);
  horizontal = point.x;
  vertical = point.y;
}

bool VEnvironment::IsMouseButtonDown() const {
  // Any bit counts, so a press since the last query would too.
  const bool left = w32::GetAsyncKeyState(w32::VK_LBUTTON) != 0;
  const bool right = w32::GetAsyncKeyState(w32::VK_RBUTTON) != 0;
  return left || right;
}

bool VEnvironment::IsLeftButtonDown() const {
  return w32::GetAsyncKeyState(w32::VK_LBUTTON) != 0;
}

bool VEnvironment::IsRightButtonDown() const {
  return w32::GetAsyncKeyState(w32::VK_RBUTTON) != 0;
}

namespace {

// Ranges of virtual keys, first and last.
struct KeyRange {
  uint8_t first;
  uint8_t last;
};

constexpr KeyRange kAnyKeys[] = {
    {3, 3},   {8, 9},   {12, 13},  {16, 20},   {27, 27},
    {32, 57}, {65, 93}, {96, 135}, {144, 145}, {160, 165},
};
// Without Shift, Control, Alt, Caps Lock, Num Lock, the Windows keys and
// the application key.
constexpr KeyRange kAnyKeysButModifiers[] = {
    {3, 3}, {8, 9}, {12, 13}, {19, 19}, {27, 27}, {32, 57}, {65, 90}, {96, 135}, {145, 145},
};

constexpr int32_t kKeyStateCount = 256;
constexpr uint8_t kKeyStateDown = 0x80;

template <size_t N>
bool AnyDown(const uint8_t (&state)[kKeyStateCount], const KeyRange (&ranges)[N]) {
  for (const KeyRange& range : ranges) {
    for (int32_t key = range.first; key <= range.last; ++key) {
      if ((state[key] & kKeyStateDown) != 0) return true;
    }
  }
  return false;
}

}  // namespace

bool VEnvironment::IsAnyKeyDown(bool ignoreModifiers) const {
  uint8_t state[kKeyStateCount] = {};
  w32::GetKeyboardState(state);
  return ignoreModifiers ? AnyDown(state, kAnyKeysButModifiers) : AnyDown(state, kAnyKeys);
}

namespace {

// Event masks: a bit per event kind.
constexpr int32_t kKeyDownMask = 1 << tbport::kKeyDownEvent;
constexpr int32_t kKeyDownAndAutoKeyMask = kKeyDownMask | 1 << tbport::kAutoKeyEvent;
// Command, Shift, Caps Lock, Option and Control in an event's modifiers.
constexpr uint16_t kModifierKeysMask = 0x1F00;

}  // namespace

VKeyStroke* VEnvironment::GetKeyEvent(bool ignoreModifiers) {
  VEnvironmentKeyEvents* events = GetEnvironmentKeyEvents();
  if (!events) return nullptr;
  tbport::ToolboxEventRecord event;
  if (!events->EventAvailable(kKeyDownMask, event) || event.Message() == 0) return nullptr;
  if (ignoreModifiers && (event.Modifiers() & kModifierKeysMask) != 0) return nullptr;
  if (!events->GetNextEvent(kKeyDownAndAutoKeyMask, event)) return nullptr;
  return events->NewKeyStroke(event);
}

bool VEnvironment::IsShiftDown() const { return KeyIsDown(w32::VK_SHIFT); }

bool VEnvironment::IsControlDown() const { return KeyIsDown(w32::VK_CONTROL); }

bool VEnvironment::IsAltDown() const { return KeyIsDown(w32::VK_MENU); }

uint32_t VEnvironment::GetDoubleClickInterval() const { return tbport::GetDblTime(); }

int32_t VEnvironment::CountClicks(bool mouseUp, int32_t horizontal, int32_t vertical,
                                  uint32_t when) {
  if (mouseUp) return 0;
  const bool near = std::abs(int64_t{horizontal} - lastClickH_) < kClickSlop &&
                    std::abs(int64_t{vertical} - lastClickV_) < kClickSlop;
  // Unsigned, so a clock that wrapped between the clicks still measures.
  const bool soon = when - lastClickTime_ < GetDoubleClickInterval();
  clickCount_ = near && soon ? clickCount_ + 1 : 0;
  lastClickH_ = horizontal;
  lastClickV_ = vertical;
  lastClickTime_ = when;
  return clickCount_ + 1;
}

// --- end of mouse, keys and clicks ---

void VEnvironment::GetLocalDateTime(VDateTimeRecord& record) { ReadMachineClock(record); }

void VEnvironment::GetBooleanText(VString& text, bool value) {
  if (falseText_.GetLength() == 0) LoadBooleanTexts();
  text.Assign(value ? trueText_ : falseText_);
}

namespace {

constexpr int32_t kNameBufferSize = 32;
constexpr int32_t kDaysPerWeek = 7;
constexpr int32_t kMonthsPerYear = 12;
constexpr int32_t kSunday = 0;

// The locale's answer, from the Windows set; empty when it has none.
void ReadName(w32::LCTYPE type, VString& name) {
  uint8_t buffer[kNameBufferSize];
  name.Clear();
  if (w32::GetLocaleInfoA(w32::LOCALE_USER_DEFAULT, type, buffer, kNameBufferSize) <= 0) return;
  name.SetFromCString8(reinterpret_cast<const char*>(buffer), kWindowsCharset);
}

}  // namespace

// The locale numbers its days from Monday, so Sunday is its seventh.
void VEnvironment::GetDayName(int32_t day, bool abbreviated, VString& name) {
  name.Clear();
  if (day < kSunday || day >= kDaysPerWeek) return;
  const int32_t localeDay = day == kSunday ? kDaysPerWeek : day;
  const w32::LCTYPE first = abbreviated ? w32::LOCALE_SABBREVDAYNAME1 : w32::LOCALE_SDAYNAME1;
  ReadName(first + static_cast<w32::LCTYPE>(localeDay - 1), name);
}

void VEnvironment::GetMonthName(int16_t month, bool abbreviated, VString& name) {
  name.Clear();
  if (month < 1 || month > kMonthsPerYear) return;
  const w32::LCTYPE first =
      abbreviated ? w32::LOCALE_SABBREVMONTHNAME1 : w32::LOCALE_SMONTHNAME1;
  ReadName(first + static_cast<w32::LCTYPE>(month - 1), name);
}

void VEnvironment::LoadLocaleSettings() {
  ReadSeparator(w32::LOCALE_SDECIMAL, decimalSeparator_);
  ReadSeparator(w32::LOCALE_STHOUSAND, groupingSeparator_);
  ReadSeparator(w32::LOCALE_SDATE, dateSeparator_);
  ReadSeparator(w32::LOCALE_STIME, timeSeparator_);
  ReadDateOrder(dateOrder_);
  ReadSuffix(w32::LOCALE_S1159, amSuffix_);
  ReadSuffix(w32::LOCALE_S2359, pmSuffix_);
  firstDayOfWeek_ = ReadFirstDayOfWeek();
}

// Read through the porting layer from the open resource files, the
// plug-in's being current; the block stays with the resource manager.
bool VEnvironment::LoadBooleanTexts() {
  const ToolboxHandle list = tbport::GetResource(kStringListType, kBooleanTextsList);
  if (list == 0) return false;
  const int32_t size = tbport::GetHandleSize(list);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(list));
  if (!data) return false;
  const bool loaded = ReadListItem(data, size, kFalseItem, falseText_) &&
                      ReadListItem(data, size, kTrueItem, trueText_);
  tbport::HUnlock(list);
  return loaded;
}

// --- Font numbers and the caret interval ---

// The name goes to the layer in the character set FontNameFromId reads it
// in, so every name the layer gives out finds its number again.
int16_t VEnvironment::FontIdFromName(VString& name) {
  uint8_t face[kFaceNameBytes] = {};
  name.GetPascal8(face, kFaceNameBytes - 1, kWindowsCharsetArgument);
  return tbport::GetFontNumber(
      std::string_view(reinterpret_cast<const char*>(face + 1), face[0]));
}

uint32_t VEnvironment::GetBlinkInterval() const { return tbport::GetCaretTime(); }

// --- Menu bar ---------------------------------------------------------------------

int32_t VEnvironment::GetMenuBarHeight() const { return w32::GetSystemMetrics(w32::SM_CYMENU); }

VFileItem* VEnvironment::GetApplicationFile() {
  // The system's paths of old: 260 characters with the zero.
  constexpr w32::DWORD kModulePathSize = 260;
  char path[kModulePathSize] = {};
  const w32::DWORD length = w32::GetModuleFileNameA(0, path, kModulePathSize);
  if (length == 0 || length >= kModulePathSize) return nullptr;
  return new VFileItem(path, 0, 0);
}
