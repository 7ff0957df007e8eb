#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "platform/core/Timeline.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Windows.h"
#include "testing/host/InterfaceModel.h"
#include "testing/panes/TestWindowPane.h"

class HostSession;
class VEnvironment;
class VHelpTipState;
class VMacResourceFile;
class VResourceFile;
class VPane;
class VTextEditPane;

namespace standin {
class StandInHost;
}

namespace pane_testing {

/// How a scripted click is made.
struct ClickOptions {
  bool shift = false;
  /// The Ctrl key: the event's command flag.
  bool ctrl = false;
  int16_t count = 1;
  /// Through a porting-layer event record instead of the explicit state.
  bool fromRecord = false;
};

/// One test's pane world: a test window (640 x 480 client area at screen
/// (100, 100)), the input timeline, a fresh environment and the test
/// resources, all put back as they were when the harness goes. The clock
/// is fixed at 0 from the start.
class PaneHarness {
 public:
  static constexpr int32_t kClientWidth = 640;
  static constexpr int32_t kClientHeight = 480;
  static constexpr int16_t kScreenX = 100;
  static constexpr int16_t kScreenY = 100;

  explicit PaneHarness(int16_t look = 2);
  /// Also checks that no port is still out.
  ~PaneHarness();
  PaneHarness(const PaneHarness&) = delete;
  PaneHarness& operator=(const PaneHarness&) = delete;

  TestWindowPane& Window() { return *window_; }
  /// The window's logged messages of one code, oldest first.
  std::vector<LoggedMessage> MessagesOf(int32_t code) const;
  w32::HWND Hwnd() const;
  /// Deletes the window now (for tests whose panes delete it).
  void DropWindow() { window_.reset(); }
  /// Forgets the window without deleting it: something else did.
  void ForgetWindow() { (void)window_.release(); }

  /// A click at pane-local (x, y), routed by the root's HandleClick.
  bool Click(VPane& pane, int32_t x, int32_t y, ClickOptions options = {});
  /// Moves the clock `ticks` on, then idles the tree and the focused pane.
  void Idle(uint32_t ticks);
  /// Types the key of a framework key code (a capital, a digit, Tab, ...)
  /// with the porting layer's modifier word (tbport::kCommandKey, ...):
  /// a key-down event with the key's porting-layer code in bits 8-15 and
  /// its character in bits 0-7 becomes a key stroke, which the window
  /// takes as windows do (TestWindowPane::TypeKey). A VKeyAnswer; 1 while
  /// a double-byte character waits for its second byte.
  int32_t Key(int16_t key, uint16_t modifiers = 0);
  /// Types each character: small letters, capitals (with shift), digits
  /// and the few other printable keys.
  void Type(const std::string& text);
  /// The stroke of the last key typed.
  const VKeyStroke& LastStroke() const { return stroke_; }
  /// Draws the tree clipped to the window's update region, then validates it.
  void Update();

  /// The update region's rectangles, window coordinates.
  std::vector<w32::RECT> UpdateRects() const;
  /// 0x00BBGGRR of a window pixel.
  uint32_t Pixel(int32_t x, int32_t y) const;
  /// Fills the client area with one colour, outside any pane drawing.
  void Paint(const w32::RECT& rect, uint32_t color);
  /// The columns of the rectangle holding a pixel other than `background`.
  std::vector<int32_t> InkColumns(const w32::RECT& rect, uint32_t background) const;
  /// The rectangle as text, for failure messages.
  std::string Art(const w32::RECT& rect) const;
  /// A PNG of the window (always when `always`, else when asked for by
  /// SHEETPACK_WRITE_IMAGES); the path written or empty.
  std::string WriteImage(const std::string& name, bool always) const;

  standin::Timeline input;

  // --- Drags between windows ---
  /// Another test window, in front of the others, its client area at
  /// (x, y) on the screen; the harness deletes it at its end.
  TestWindowPane& AddWindow(int16_t x, int16_t y, int32_t width, int32_t height, int16_t look = 2);
  /// Deletes a window AddWindow made, now (a pane may close it mid-drag).
  void CloseAddedWindow(TestWindowPane* window);
  /// The screen point of a pane-local point.
  w32::POINT ScreenPoint(const VPane& pane, int32_t x, int32_t y) const;
  /// A button-down at pane-local (x, y): the mouse goes there with the
  /// button down (no step is taken), and the answer is the event a tracker
  /// starts from, pane-local, at the present tick.
  VEventState PressAt(const VPane& pane, int32_t x, int32_t y);
  /// Queues a drag to pane-local (x, y) of `to` in `steps` steps, then the
  /// release.
  void DragTo(const VPane& to, int32_t x, int32_t y, int32_t steps = 1);
  /// PressAt with the click's Shift and Ctrl held down (they stay down
  /// through the drag that follows, where trackers read them live) and
  /// its click count in the event.
  VEventState PressWith(const VPane& pane, int32_t x, int32_t y, ClickOptions options);
  /// Queues a drag by (dx, dy) from the last press on the pane's point
  /// (x, y), in `steps` steps, then the release.
  void DragBy(const VPane& pane, int32_t x, int32_t y, int32_t dx, int32_t dy,
              int32_t steps = 1);
  /// The screen's pixels (0x00BBGGRR) in a screen rectangle, row by row,
  /// read through a screen device context of their own.
  std::vector<uint32_t> ScreenPixels(const w32::RECT& rect) const;
  /// The same for a test window's client area.
  static std::vector<uint32_t> WindowPixels(const TestWindowPane& window);

  // --- Menus ---
  /// What the user does with every popup from now on: choose an item by
  /// native id, by position or by text, or nothing (the default).
  void ChooseMenuItem(w32::hooks::MenuChoice choice);
  /// A chooser that sees each popup's record before it answers.
  void SetMenuChooser(w32::hooks::MenuChooser chooser);
  /// The popups shown since the harness was made, oldest first.
  const std::vector<w32::hooks::PopupRecord>& Popups() const;
  /// The last popup; null when none was shown. Valid until the next one.
  const w32::hooks::PopupRecord* LastPopup() const;

 private:
  /// The window's client context: what the window shows.
  w32::HDC ClientDC() const;

  std::unique_ptr<standin::ScopedTimeline> installed_;
  VEnvironment* previousEnvironment_ = nullptr;
  std::unique_ptr<VEnvironment> environment_;
  VResourceFile* previousResources_ = nullptr;
  std::unique_ptr<VMacResourceFile> resources_;
  int16_t resourceFile_ = -1;
  std::unique_ptr<TestWindowPane> window_;
  // Kept from key to key, as a window's buffer is, for double-byte input.
  VKeyStroke stroke_;

  // --- Drags between windows ---
  std::vector<std::unique_ptr<TestWindowPane>> addedWindows_;

  // --- Controls: help tips ---
 public:
  /// A stand-in host behind the host bridge for the rest of the test, made
  /// on first use. Ask for it before the clock moves (the host starts its
  /// clock at 0), and not in a test that has a host of its own.
  standin::StandInHost& Host();
  /// The help tips (-305) the host was asked to show, oldest first: the
  /// text, the control's rectangle in window coordinates and where it
  /// points. None before Host.
  const std::vector<standin::InterfaceModel::HelpTip>& HelpTips() const;
  /// The harness's help-tip state, gHelpTipState while the harness lives.
  /// Click sets its delay flag, as the event loops do on every click.
  VHelpTipState& TipState() { return *tipState_; }

 private:
  void StartTips();
  void EndTips();
  VHelpTipState* previousTipState_ = nullptr;
  std::unique_ptr<VHelpTipState> tipState_;
  std::unique_ptr<standin::StandInHost> host_;
  std::unique_ptr<HostSession> hostSession_;

  // --- Menus ---
  /// Makes the menu command table when nobody has (and frees it at the
  /// end), and leaves no chooser, popup record or queued message behind.
  class MenuSession {
   public:
    MenuSession();
    ~MenuSession();
    MenuSession(const MenuSession&) = delete;
    MenuSession& operator=(const MenuSession&) = delete;

   private:
    bool madeTable_ = false;
  };
  MenuSession menus_;

  // --- Text panes ---
 public:
  /// Types each byte as a key event of its own, as windows deliver text:
  /// any Mac byte, and each half of a double-byte character. The answer of
  /// the last stroke the window took.
  int32_t TypeBytes(const std::string& bytes);
  /// The record's selection, set directly (no focus or drawing needed).
  static void Select(VTextEditPane& pane, int32_t start, int32_t end);
  /// The record as tbport::hooks::DumpTextEdit writes it.
  static std::string TextDump(const VTextEditPane& pane);
  /// The record's text as bytes.
  static std::string TextOf(const VTextEditPane& pane);
  /// The window columns holding ink on a line (from 1) of the pane's text,
  /// inside the view.
  std::vector<int32_t> LineInkColumns(const VTextEditPane& pane, int32_t line,
                                      uint32_t background) const;

  // --- Sheets ---
 public:
  /// The pane fixtures' file (null when it did not open), for loading
  /// further command lists into the window.
  VResourceFile* FixtureFile() const;

  // --- Popup lists: the host's main window ---
 public:
  /// Host, with the host's main window sized to a client area of width x
  /// height, and a new environment that knows that window (the harness's
  /// own was made before the host set up its main-window record).
  standin::StandInHost& HostWithMainWindow(int32_t clientWidth, int32_t clientHeight);
};

}  // namespace pane_testing
