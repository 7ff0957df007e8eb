/*
 * Builds one window over replaced globals (clock, input timeline, environment, plug-in resource
 * file, help-tip state), lets a test drive it, and puts the globals back at the end. Clicks and
 * keys become framework events handed straight to the root window, while presses and drags go to
 * the input timeline, where a tracker finds them. Results are read back from the window's port,
 * its update region, its message log and the platform hooks. Order matters in teardown: the window
 * goes while the environment, resources and graphics it was made with still exist.
 */
#include "testing/panes/PaneHarness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VOffscreenPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "host/VHelpTipState.h"
#include "panes/VCommandTarget.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextEditPane.h"
#include "panes/menus/MenuModule.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Keyboard.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/TextEdit.h"
#include "platform/win32/AsciiArt.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Imm.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Time.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace pane_testing {

namespace {

// A Pascal string keeps its length in one byte, so a longer name can't be expressed.
constexpr size_t kLongestPath = 255;
// The window's commands and key bindings in the pane fixtures.
constexpr int16_t kWindowCommands = 300;
constexpr int16_t kWindowKeyBindings = 300;
// The keyboard the system names when it translates keys.
constexpr int16_t kKeyboard = 38;
// Serves twice: MacKeyOf tries the codes 0 to 127, and CharacterOf passes framework codes below
// 128 on as characters.
constexpr int32_t kMacKeyCodes = 128;
// The key code sits above the character byte in an event's message: code 5 with character 97 gives
// 0x0561.
constexpr int32_t kMacKeyShift = 8;
// Type takes the bytes from space to tilde; TypeBytes has no such limit.
constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kLastPrintable = 126;

// Opens the fixture file without changing which resource file is current, and returns kNoResFile
// when that fails. The path goes over as a Pascal string, length byte first: "abc" becomes 3, 'a',
// 'b', 'c'. A path over 255 bytes is cut short.
int16_t OpenFixtures() {
  const std::string path = SHEETPACK_PANES_FIXTURES;
  uint8_t name[kLongestPath + 1] = {};
  name[0] = static_cast<uint8_t>(std::min(path.size(), kLongestPath));
  std::memcpy(name + 1, path.data(), name[0]);
  const int16_t current = tbport::CurResFile();
  const int16_t file = tbport::OpenResFile(name);
  // The swap procedure is tied to this one file, so it can be installed only once the file has a
  // reference number.
  if (file != tbport::kNoResFile) tbport::InstallSwapProc(file, SwapRsrcProc);
  tbport::UseResFile(current);
  return file;
}

// The first porting-layer key whose framework code is `key`; -1 for none.
int32_t MacKeyOf(int16_t key) {
  // Several porting-layer keys may share a framework code; the lowest one wins, so the answer is
  // the same on each run.
  for (int32_t mac = 0; mac < kMacKeyCodes; ++mac) {
    if (MacKeyCodeToKeyCode(mac) == key) return mac;
  }
  return -1;
}

// The character byte the layer puts in the event: letters as the layout
// gives them with the shift state, other keys below 128 their own code,
// special keys none.
uint8_t CharacterOf(int16_t key, int32_t mac, uint16_t modifiers) {
  if (key >= kKeyCodeLetterA && key <= kKeyCodeLetterZ) {
    // The shift state travels in the same word as the key code, so both are combined before the
    // layout is asked.
    const uint16_t shift = (modifiers & tbport::kShiftKey) ? tbport::kKeyTranslateShift : 0;
    return tbport::KeyTranslate(kKeyboard, static_cast<uint16_t>(mac | shift));
  }
  return key < kMacKeyCodes ? static_cast<uint8_t>(key) : 0;
}

// Which colour a pixel has, as a character of the art.
std::vector<std::pair<w32::COLORREF, char>> Legend() {
  return {{0x000000, '#'}, {0xFFFFFF, '.'}};
}

// --- Drags between windows ---
constexpr int32_t kBytesPerPixel = 4;

/// The rectangle's pixels (0x00BBGGRR), row by row, copied in one blit: a
/// pixel at a time is too slow for a whole screen.
std::vector<uint32_t> ReadPixels(w32::HDC dc, const w32::RECT& rect) {
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  // An empty or inverted rectangle gives no pixels, and no GDI object is made for it.
  if (width <= 0 || height <= 0) return {};
  const w32::HDC copy = w32::CreateCompatibleDC(w32::HDC());
  const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(w32::HDC(), width, height);
  const w32::HGDIOBJ old = w32::SelectObject(copy, bitmap);
  w32::BitBlt(copy, 0, 0, width, height, dc, rect.left, rect.top, w32::SRCCOPY);
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * kBytesPerPixel);
  w32::GetBitmapBits(bitmap, static_cast<int32_t>(bytes.size()), bytes.data());
  // The bitmap has to leave the context before it can be deleted, hence the order of these three
  // calls.
  w32::SelectObject(copy, old);
  w32::DeleteDC(copy);
  w32::DeleteObject(bitmap);
  std::vector<uint32_t> pixels;
  for (size_t at = 0; at + kBytesPerPixel <= bytes.size(); at += kBytesPerPixel) {
    // The bitmap stores blue, green, red and a spare byte; RGB puts red lowest. Bytes 10 20 30 00
    // (hex) become 0x00102030.
    pixels.push_back(w32::RGB(bytes[at + 2], bytes[at + 1], bytes[at]));
  }
  return pixels;
}

}  // namespace

// The menu session, a member, is already set up when this body runs, so the menu command table is
// dealt with before the window is made. The clock and the hooks are reset before anything that
// might read them, and the environment and resource file are in place before the window.
PaneHarness::PaneHarness(int16_t look) {
  // The host stand-in, when a test has one, fixed the clock already; the
  // harness starts it at 0 either way.
  w32::hooks::SetTickCount(0);
  installed_ = std::make_unique<standin::ScopedTimeline>(input);
  w32::hooks::ResetIme();
  tbport::hooks::ResetEvents();
  w32::hooks::ResetScreen();
  InitGraphics();
  previousEnvironment_ = gEnvironment;
  environment_ = std::make_unique<VEnvironment>();
  gEnvironment = environment_.get();
  resourceFile_ = OpenFixtures();
  // Missing fixtures fail the test but don't stop the setup: the window is still made, only
  // without commands, and FixtureFile answers null.
  EXPECT_NE(resourceFile_, tbport::kNoResFile) << "the panes fixtures are missing";
  previousResources_ = GetPlugInResourceFile();
  if (resourceFile_ != tbport::kNoResFile) {
    resources_ = std::make_unique<VMacResourceFile>(resourceFile_);
    SetPlugInResourceFile(resources_.get());
  }
  // The order is top, left, bottom, right: with the constants this is {100, 100, 580, 740}.
  const ToolboxRect bounds{kScreenY, kScreenX, static_cast<int16_t>(kScreenY + kClientHeight),
                           static_cast<int16_t>(kScreenX + kClientWidth)};
  window_ = std::make_unique<TestWindowPane>(bounds, look);
  if (resources_) window_->LoadCommands(resources_.get(), kWindowCommands, kWindowKeyBindings);
  StartTips();
}

// Undoes the constructor with the windows first. Each global is pointed back at its previous value
// before the harness's own object is deleted, so it never points at a dead one. The menu session's
// destructor runs after this body, so its check for leftover messages also covers those posted
// while the windows were closing.
PaneHarness::~PaneHarness() {
  addedWindows_.clear();
  // The window is already gone if the test called DropWindow or ForgetWindow; the port check and
  // the image are then skipped.
  if (window_) {
    EXPECT_EQ(window_->PortsOut(), 0) << "a port is still checked out";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
      // Has to come before the window is deleted, because the image is read from its port. A
      // failed test gets one without asking.
      WriteImage(std::string(test->test_suite_name()) + "." + test->name(),
                 ::testing::Test::HasFailure());
    }
  }
  window_.reset();
  EndTips();
  SetPlugInResourceFile(previousResources_);
  resources_.reset();
  if (resourceFile_ != tbport::kNoResFile) tbport::CloseResFile(resourceFile_);
  gEnvironment = previousEnvironment_;
  environment_.reset();
  ReleaseGraphics();
  // Checked after the windows are gone, so that they had their chance to release their contexts,
  // and before ResetIme clears the count.
  EXPECT_EQ(w32::hooks::OpenImeContextCount(), 0) << "an input context was not released";
  w32::hooks::ResetIme();
  tbport::hooks::ResetEvents();
  installed_.reset();
  w32::hooks::ResetClock();
  w32::hooks::ResetScreen();
}

w32::HWND PaneHarness::Hwnd() const { return window_ ? window_->GetHwnd() : w32::HWND(); }

std::vector<LoggedMessage> PaneHarness::MessagesOf(int32_t code) const {
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& message : window_->messages) {
    if (message.code == code) found.push_back(message);
  }
  return found;
}

// Sends the click to the root rather than to the pane, so the tree's own routing decides who gets
// it. The pane only supplies the origin: a click at (5, 6) in a pane whose origin is (20, 30)
// reaches the root as (25, 36).
bool PaneHarness::Click(VPane& pane, int32_t x, int32_t y, ClickOptions options) {
  int32_t ox = 0;
  int32_t oy = 0;
  pane.GetOrigin(&ox, &oy);
  // The event loops arm the tip delay on every click.
  if (gHelpTipState) gHelpTipState->SetDelayNextTip(true);
  const uint32_t now = gEnvironment->ElapsedTicks();
  TestWindowPane& root = *window_;
  // The record carries the position, time, Shift and Ctrl; options.count is used only by the
  // explicit route below.
  if (options.fromRecord) {
    tbport::ToolboxEventRecord record;
    record.SetWhat(tbport::kMouseDownEvent);
    record.SetWhen(now);
    record.SetWhereH(static_cast<int16_t>(ox + x));
    record.SetWhereV(static_cast<int16_t>(oy + y));
    uint16_t modifiers = 0;
    if (options.shift) modifiers |= tbport::kShiftKey;
    if (options.ctrl) modifiers |= tbport::kCommandKey;
    record.SetModifiers(modifiers);
    VEventState event(record);
    return root.HandleClick(event);
  }
  VEventState event(ox + x, oy + y, now, false, false, options.ctrl, false, options.shift,
                    options.count, 0);
  return root.HandleClick(event);
}

// The clock moves before the idling, so panes see the new tick count.
void PaneHarness::Idle(uint32_t ticks) {
  input.AdvanceClock(ticks);
  // Idling may delete the window. The guard notices, and the focus group is then not asked for
  // through a dead pointer.
  const VPaneGuard window(window_.get());
  window_->IdleTree(false);
  if (!window.IsAlive()) return;
  if (VCommandTarget* group = window_->FocusGroup()) group->FocusIdle();
}

// Looks the framework code up backwards to find a key that gives it, then builds the key-down
// event that key would send. A code that no key gives fails the test and counts as not handled.
int32_t PaneHarness::Key(int16_t key, uint16_t modifiers) {
  const int32_t mac = MacKeyOf(key);
  if (mac < 0) {
    ADD_FAILURE() << "no key gives the key code " << key;
    return kKeyNotHandled;
  }
  tbport::ToolboxEventRecord record;
  record.SetWhat(tbport::kKeyDownEvent);
  record.SetWhen(gEnvironment->ElapsedTicks());
  record.SetMessage((mac << kMacKeyShift) | CharacterOf(key, mac, modifiers));
  record.SetModifiers(modifiers);
  // False means there is no complete stroke yet, so the window isn't called; stroke_ keeps its
  // state for the next key.
  if (!stroke_.SetFromKeyEvent(record)) return kKeyNotHandled;
  return window_->TypeKey(stroke_);
}

void PaneHarness::Type(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < kFirstPrintable || byte > kLastPrintable) {
      ADD_FAILURE() << "no key types the byte " << int32_t{byte};
      continue;
    }
    // Key wants the capital's code for a letter, and the modifier decides the case: 'a' is sent as
    // 'A' without shift, 'A' as 'A' with it.
    if (std::islower(byte)) {
      Key(static_cast<int16_t>(std::toupper(byte)), 0);
    } else if (std::isupper(byte)) {
      Key(byte, tbport::kShiftKey);
    } else {
      Key(byte, 0);
    }
  }
}

void PaneHarness::Update() {
  const w32::HWND hwnd = Hwnd();
  const w32::HRGN region = w32::CreateRectRgn(0, 0, 0, 0);
  w32::GetUpdateRgn(hwnd, region, 0);
  // The shape takes the region over and learns its bounds.
  VRegionShape update(region, true);
  // Nothing is pending, so nothing is drawn. Tests can call this freely without causing extra
  // drawing.
  if (update.IsEmpty()) return;
  VGraphicsPort* port = window_->GetPort();
  ASSERT_NE(port, nullptr) << "the port is out during an update";
  port->SaveClip(false);
  // The clip keeps the drawing inside the pending area, so a pane that forgot to invalidate
  // something shows up as stale pixels. SaveClip and RestoreClip have to stay paired around it.
  port->SetClipRegion(update, false);
  window_->Draw(port);
  port->RestoreClip();
  window_->Flush();
  // Validates just the region taken at the start; whatever the drawing invalidated outside it
  // stays pending for the next call.
  w32::ValidateRgn(hwnd, update.GetHandle(false));
}

std::vector<w32::RECT> PaneHarness::UpdateRects() const {
  return w32::hooks::UpdateRegionRects(Hwnd());
}

w32::HDC PaneHarness::ClientDC() const {
  return window_ ? tbport::GetPortDC(window_->GetMacPort()) : w32::HDC();
}

uint32_t PaneHarness::Pixel(int32_t x, int32_t y) const {
  return w32::GetPixel(ClientDC(), x, y);
}

void PaneHarness::Paint(const w32::RECT& rect, uint32_t color) {
  const w32::HBRUSH brush = w32::CreateSolidBrush(color);
  w32::FillRect(ClientDC(), &rect, brush);
  w32::DeleteObject(brush);
}

// Tests each column from the top and stops at the first differing pixel, so a column is listed
// once and in ascending order. The right and bottom edges are excluded.
std::vector<int32_t> PaneHarness::InkColumns(const w32::RECT& rect, uint32_t background) const {
  std::vector<int32_t> columns;
  for (int32_t x = rect.left; x < rect.right; ++x) {
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      if (Pixel(x, y) == background) continue;
      columns.push_back(x);
      break;
    }
  }
  return columns;
}

std::string PaneHarness::Art(const w32::RECT& rect) const {
  // The newline puts the first row of the art on a line of its own, so the columns line up in the
  // failure message.
  std::string art(1, '\n');
  art += w32::AsciiArt(ClientDC(), rect, Legend());
  art += "\ntimeline:\n";
  art += input.Trace();
  return art;
}

std::string PaneHarness::WriteImage(const std::string& name, bool always) const {
  return w32::WriteTestImage(ClientDC(), name, always);
}

// --- Drags between windows ------------------------------------------------------------

TestWindowPane& PaneHarness::AddWindow(int16_t x, int16_t y, int32_t width, int32_t height,
                                       int16_t look) {
  // Top and left come first: x 10, y 20, width 200 and height 50 give {20, 10, 70, 210}.
  const ToolboxRect bounds{y, x, static_cast<int16_t>(y + height),
                           static_cast<int16_t>(x + width)};
  addedWindows_.push_back(std::make_unique<TestWindowPane>(bounds, look));
  return *addedWindows_.back();
}

void PaneHarness::CloseAddedWindow(TestWindowPane* window) {
  for (auto it = addedWindows_.begin(); it != addedWindows_.end(); ++it) {
    if (it->get() != window) continue;
    // Off the list first: the window's own teardown may call back.
    std::unique_ptr<TestWindowPane> closing = std::move(*it);
    // The erase makes the iterator useless, hence the return right after it; the window is deleted
    // as closing leaves scope. A window that isn't on the list is left alone.
    addedWindows_.erase(it);
    return;
  }
}

w32::POINT PaneHarness::ScreenPoint(const VPane& pane, int32_t x, int32_t y) const {
  int32_t sx = 0;
  int32_t sy = 0;
  pane.GetScreenOrigin(&sx, &sy);
  return {sx + x, sy + y};
}

// The two results use different coordinates: the input state gets the screen point, the returned
// event the pane-local one. Keys held in the state stay as they were.
VEventState PaneHarness::PressAt(const VPane& pane, int32_t x, int32_t y) {
  const w32::POINT where = ScreenPoint(pane, x, y);
  standin::InputState state = input.State();
  state.mouseX = where.x;
  state.mouseY = where.y;
  state.leftButton = true;
  input.SetState(state);
  return VEventState(x, y, gEnvironment->ElapsedTicks(), false, false, false, false, false, 1, 0);
}

void PaneHarness::DragTo(const VPane& to, int32_t x, int32_t y, int32_t steps) {
  // The target is worked out now, when the drag is queued, so a pane that moves during the drag
  // doesn't shift it.
  const w32::POINT where = ScreenPoint(to, x, y);
  input.MoveTo(where.x, where.y, steps).Release();
}

VEventState PaneHarness::PressWith(const VPane& pane, int32_t x, int32_t y,
                                   ClickOptions options) {
  // The event PressAt returns is dropped, since it has no modifiers; the call is for the mouse
  // position and button. The keys are then added to that same state.
  PressAt(pane, x, y);
  standin::InputState state = input.State();
  state.shift = options.shift;
  state.control = options.ctrl;
  input.SetState(state);
  return VEventState(x, y, gEnvironment->ElapsedTicks(), false, false, options.ctrl, false,
                     options.shift, options.count, 0);
}

void PaneHarness::DragBy(const VPane& pane, int32_t x, int32_t y, int32_t dx, int32_t dy,
                         int32_t steps) {
  DragTo(pane, x + dx, y + dy, steps);
}

// The clip is lifted only between SaveDC and RestoreDC, so a tracker that holds the context finds
// its clip unchanged.
std::vector<uint32_t> PaneHarness::ScreenPixels(const w32::RECT& rect) const {
  // The one screen context may be out with a tracker's clip on it.
  const w32::HDC screen = w32::GetDC(0);
  const int32_t saved = w32::SaveDC(screen);
  w32::SelectClipRgn(screen, w32::HRGN());
  std::vector<uint32_t> pixels = ReadPixels(screen, rect);
  w32::RestoreDC(screen, saved);
  w32::ReleaseDC(0, screen);
  return pixels;
}

std::vector<uint32_t> PaneHarness::WindowPixels(const TestWindowPane& window) {
  int32_t width = 0;
  int32_t height = 0;
  window.GetSize(&width, &height);
  return ReadPixels(tbport::GetPortDC(window.GetMacPort()), {0, 0, width, height});
}

// --- Controls: help tips ---------------------------------------------------------------

void PaneHarness::StartTips() {
  previousTipState_ = gHelpTipState;
  tipState_ = std::make_unique<VHelpTipState>();
  gHelpTipState = tipState_.get();
}

void PaneHarness::EndTips() {
  // The bridge goes before the host it calls.
  hostSession_.reset();
  host_.reset();
  gHelpTipState = previousTipState_;
  tipState_.reset();
}

// Later calls return the same host, so references to it hold until the harness goes. The host is
// made first because the bridge is built on it.
standin::StandInHost& PaneHarness::Host() {
  if (!host_) {
    host_ = std::make_unique<standin::StandInHost>();
    // The bridge takes the current file for the plug-in's; the tests' own
    // stay the package's.
    VResourceFile* const resources = GetPlugInResourceFile();
    hostSession_ = std::make_unique<HostSession>(*host_);
    SetPlugInResourceFile(resources);
  }
  return *host_;
}

const std::vector<standin::InterfaceModel::HelpTip>& PaneHarness::HelpTips() const {
  // The caller gets a reference, so the empty answer needs an object that outlives the call.
  static const std::vector<standin::InterfaceModel::HelpTip> kNone;
  if (!host_) return kNone;
  return host_->Interface().HelpTips();
}

// --- Menus ---
PaneHarness::MenuSession::MenuSession() {
  // Remembers whether the table was made here, also when MenuModuleInit answers false but left a
  // table behind. Someone else's table is not torn down at the end.
  if (gMenuCommandTable == nullptr) madeTable_ = MenuModuleInit() || gMenuCommandTable != nullptr;
  w32::hooks::ResetMenus();
  w32::hooks::ResetMessageQueue();
}

PaneHarness::MenuSession::~MenuSession() {
  EXPECT_EQ(w32::hooks::QueuedMessageCount(), 0u) << "a posted message was never taken";
  w32::hooks::ResetMenus();
  w32::hooks::ResetMessageQueue();
  if (madeTable_) MenuModuleTeardown();
}

void PaneHarness::ChooseMenuItem(w32::hooks::MenuChoice choice) {
  // The choice is copied into the chooser, so it goes on answering for each later popup until
  // another chooser replaces it.
  w32::hooks::SetMenuChooser([choice](const w32::hooks::PopupRecord&) { return choice; });
}

void PaneHarness::SetMenuChooser(w32::hooks::MenuChooser chooser) {
  w32::hooks::SetMenuChooser(std::move(chooser));
}

const std::vector<w32::hooks::PopupRecord>& PaneHarness::Popups() const {
  return w32::hooks::Popups();
}

const w32::hooks::PopupRecord* PaneHarness::LastPopup() const {
  const auto& popups = w32::hooks::Popups();
  return popups.empty() ? nullptr : &popups.back();
}

// --- Text panes ---

int32_t PaneHarness::TypeBytes(const std::string& bytes) {
  int32_t answer = kKeyNotHandled;
  for (const char c : bytes) {
    tbport::ToolboxEventRecord record;
    record.SetWhat(tbport::kKeyDownEvent);
    record.SetWhen(gEnvironment->ElapsedTicks());
    // Without the cast a byte such as 0x83 could be sign-extended and spill into the key code
    // bits.
    record.SetMessage(static_cast<uint8_t>(c));
    record.SetModifiers(0);
    // The first half of a double-byte character completes no stroke; stroke_ holds it until the
    // next byte comes.
    if (!stroke_.SetFromKeyEvent(record)) continue;
    answer = window_->TypeKey(stroke_);
  }
  return answer;
}

void PaneHarness::Select(VTextEditPane& pane, int32_t start, int32_t end) {
  tbport::SetSelect(pane.GetRecord(), start, end);
}

std::string PaneHarness::TextDump(const VTextEditPane& pane) {
  return tbport::hooks::DumpTextEdit(pane.GetRecord());
}

// The text lives in a movable handle, so it is locked while the bytes are copied. A missing record
// or an empty text gives an empty string.
std::string PaneHarness::TextOf(const VTextEditPane& pane) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(pane.GetRecord());
  if (!fields || fields->length <= 0) return {};
  const auto* bytes = static_cast<const char*>(tbport::HLock(fields->text));
  std::string text(bytes, static_cast<size_t>(fields->length));
  tbport::HUnlock(fields->text);
  return text;
}

std::vector<int32_t> PaneHarness::LineInkColumns(const VTextEditPane& pane, int32_t line,
                                                 uint32_t background) const {
  const tbport::ToolboxTextEdit record = pane.GetRecord();
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields) return {};
  const int32_t above = line > 1 ? tbport::GetHeight(record, line - 1, 1) : 0;
  const int32_t top = fields->destRect.top + above;
  const int32_t bottom = top + tbport::GetHeight(record, line, line);
  // Cut to the view; a line scrolled right out of it leaves an empty rectangle and so no columns.
  const w32::RECT rect{fields->viewRect.left, std::max<int32_t>(top, fields->viewRect.top),
                       fields->viewRect.right, std::min<int32_t>(bottom, fields->viewRect.bottom)};
  return InkColumns(rect, background);
}

// --- Popup lists: the host's main window ---
standin::StandInHost& PaneHarness::HostWithMainWindow(int32_t clientWidth, int32_t clientHeight) {
  standin::StandInHost& host = Host();
  const w32::HWND main = host.MainWindow();
  // Starts as the wanted client area and grows to the outer frame. Its left and top can turn
  // negative, so the size below is taken as differences.
  w32::RECT frame{0, 0, clientWidth, clientHeight};
  w32::AdjustWindowRectEx(&frame, w32::WS_OVERLAPPEDWINDOW, 0, 0);
  w32::MoveWindow(main, 0, 0, frame.right - frame.left, frame.bottom - frame.top, 0);
  // The environment reads the record when it is made.
  environment_ = std::make_unique<VEnvironment>();
  gEnvironment = environment_.get();
  return host;
}

// --- Sheets ---

VResourceFile* PaneHarness::FixtureFile() const { return resources_.get(); }

}  // namespace pane_testing
