/*
 * Drives the start-up and shut-down that replace and restore a main window's procedure, on windows
 * made through the w32 layer. The fixture makes a window, puts a recording procedure on it, names
 * it in the main-window record and then makes a new environment, so that start-up finds it.
 * Messages sent afterwards land in gDeliveries, which shows the procedure that got them and the
 * arguments they came with. TearDown shuts the module down while the remaining windows still
 * exist, then destroys them and checks that none is left.
 */
#include "windows/MenuBarModule.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/collections/PointerList.h"
#include "platform/tbport/Windows.h"
#include "services/VEnvironment.h"

namespace {

using w32::HWND;
using w32::LPARAM;
using w32::LRESULT;
using w32::UINT;
using w32::WNDPROC;
using w32::WPARAM;

struct Delivery {
  const char* procedure;
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Delivery&, const Delivery&) = default;
};

std::vector<Delivery> gDeliveries;

/// The host's own procedure on its main window.
LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gDeliveries.push_back({"host", window, message, wParam, lParam});
  // The two recording procedures answer differently, 99 here and 11 below, so the result of
  // SendMessageA alone tells which one was reached.
  return 99;
}

/// Somebody else's subclass, put on before start-up.
LRESULT EarlierSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gDeliveries.push_back({"earlier", window, message, wParam, lParam});
  return 11;
}

// Reads the procedure from the window itself, so a test does not depend on what the module saved
// in its own global.
WNDPROC ProcOf(HWND window) {
  return reinterpret_cast<WNDPROC>(w32::GetWindowLongPtrA(window, w32::GWLP_WNDPROC));
}

void PutProc(HWND window, WNDPROC procedure) {
  w32::SetWindowLongPtrA(window, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(procedure));
}

class MenuBarModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { gDeliveries.clear(); }
  // Shut-down comes first because it can only restore a window that still exists. After a test
  // that already shut the module down, this call finds cleared globals and changes nothing.
  void TearDown() override {
    MenuBarModuleTeardown();
    delete gEnvironment;
    gEnvironment = nullptr;
    // The record is a member of the fixture, so its address must be withdrawn before the fixture
    // goes.
    tbport::SetMainWindowRecord(nullptr);
    for (HWND window : windows_) w32::DestroyWindow(window);
    EXPECT_EQ(w32::hooks::LiveWindowCount(), 0u);
  }

  /// A host main window with the host's procedure, announced in the record.
  HWND HostMainWindow(WNDPROC procedure = HostProc) {
    const HWND window = w32::CreateWindowExA(0, "NorvoMain", "Norvo", w32::WS_OVERLAPPEDWINDOW, 0,
                                             0, 800, 600, 0, 0, 0, nullptr);
    PutProc(window, procedure);
    windows_.push_back(window);
    // A second call in one test overwrites the same record, which then names the newer window,
    // while windows_ keeps both for TearDown.
    record_ = tbport::MainWindowRecord{0x400000, window};
    tbport::SetMainWindowRecord(&record_);
    RenewEnvironment();
    return window;
  }

  /// The environment reads the record when it is made.
  static void RenewEnvironment() {
    delete gEnvironment;
    gEnvironment = new VEnvironment();
  }

  // Windows still to be destroyed by TearDown; a test that destroys one itself must take it out.
  std::vector<HWND> windows_;
  tbport::MainWindowRecord record_;
};

TEST_F(MenuBarModuleTest, MessagesToTheMainWindowPassThroughToTheHost) {
  const HWND main = HostMainWindow();
  MenuBarModuleInit();
  EXPECT_EQ(ProcOf(main), &MenuBarWindowProc);
  EXPECT_EQ(gSavedMainWindowProc, &HostProc);

  const UINT kMessages[] = {w32::WM_USER, 0x0111 /* command */, 0x0116 /* init menu */};
  for (UINT message : kMessages) {
    SCOPED_TRACE(message);
    // Emptied for each message, so the comparison below also proves that the message arrived
    // exactly once.
    gDeliveries.clear();
    EXPECT_EQ(w32::SendMessageA(main, message, 0xF060, -5), 99);
    const std::vector<Delivery> expected = {{"host", main, message, 0xF060, -5}};
    EXPECT_EQ(gDeliveries, expected);
  }
}

TEST_F(MenuBarModuleTest, TeardownPutsBackTheExactPreviousProcedure) {
  const HWND main = HostMainWindow(EarlierSubclassProc);
  MenuBarModuleInit();
  EXPECT_EQ(gSavedMainWindowProc, &EarlierSubclassProc);
  MenuBarModuleTeardown();
  EXPECT_EQ(ProcOf(main), &EarlierSubclassProc);
  EXPECT_EQ(gSavedMainWindowProc, nullptr);
  EXPECT_EQ(w32::SendMessageA(main, w32::WM_USER, 1, 2), 11);
  EXPECT_EQ(gDeliveries.size(), 1u);
}

TEST_F(MenuBarModuleTest, ASecondStartUpDoesNotChainTheProcedureToItself) {
  const HWND main = HostMainWindow();
  MenuBarModuleInit();
  // This call must return early. If it went on, it would save MenuBarWindowProc as the procedure
  // to call next, and the message sent below would call itself without end.
  MenuBarModuleInit();
  EXPECT_EQ(gSavedMainWindowProc, &HostProc);
  EXPECT_EQ(w32::SendMessageA(main, w32::WM_USER, 0, 0), 99);
  MenuBarModuleTeardown();
  EXPECT_EQ(ProcOf(main), &HostProc);
}

TEST_F(MenuBarModuleTest, TeardownRestoresTheWindowSubclassedAtStartUp) {
  const HWND first = HostMainWindow();
  MenuBarModuleInit();
  // The environment is renewed here too, so a fresh lookup at shut-down would find the second
  // window. The first is restored only because start-up kept its handle.
  const HWND second = HostMainWindow(EarlierSubclassProc);  // the record now names another window
  MenuBarModuleTeardown();
  EXPECT_EQ(ProcOf(first), &HostProc);
  EXPECT_EQ(ProcOf(second), &EarlierSubclassProc);
}

// In the first two cases start-up finds no window and saves nothing. In the third it does subclass
// one, which is destroyed before shut-down, so shut-down must skip the restore and still clear the
// saved procedure.
TEST_F(MenuBarModuleTest, WithoutAMainWindowTheHooksDoNothing) {
  struct Case {
    const char* name;
    bool destroyBeforeTeardown;
    bool record;
  };
  const Case kCases[] = {
      {"no record", false, false},
      {"a record naming no window", false, true},
      {"the main window gone before shut-down", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    tbport::SetMainWindowRecord(nullptr);
    record_ = tbport::MainWindowRecord{0x400000, 0};
    if (c.record) tbport::SetMainWindowRecord(&record_);
    RenewEnvironment();
    // Replaces the empty record and the environment made just above, so this case starts with a
    // real window.
    if (c.destroyBeforeTeardown) HostMainWindow();
    MenuBarModuleInit();
    if (c.destroyBeforeTeardown) {
      w32::DestroyWindow(windows_.back());
      windows_.pop_back();
    } else {
      EXPECT_EQ(gSavedMainWindowProc, nullptr);
    }
    MenuBarModuleTeardown();
    EXPECT_EQ(gSavedMainWindowProc, nullptr);
    EXPECT_EQ(w32::hooks::LiveWindowCount(), 0u);
  }
}

TEST_F(MenuBarModuleTest, WithoutARecordTheForegroundWindowsTopLevelWindowIsSubclassed) {
  const HWND main = w32::CreateWindowExA(0, "NorvoMain", "Norvo", w32::WS_OVERLAPPEDWINDOW, 0, 0,
                                         800, 600, 0, 0, 0, nullptr);
  PutProc(main, HostProc);
  windows_.push_back(main);
  const HWND child = w32::CreateWindowExA(0, "Pane", "", w32::WS_CHILD, 0, 0, 10, 10, main, 0, 0,
                                          nullptr);
  // The child has the foreground, yet its parent is expected to be subclassed. The child is not in
  // windows_, since destroying the parent destroys it as well.
  w32::SetForegroundWindow(child);
  RenewEnvironment();
  MenuBarModuleInit();
  EXPECT_EQ(ProcOf(main), &MenuBarWindowProc);
  MenuBarModuleTeardown();
  EXPECT_EQ(ProcOf(main), &HostProc);
}

TEST_F(MenuBarModuleTest, TeardownFreesTheListOfBarsButNotTheBars) {
  int32_t bar = 0;  // on the stack: deleting it would be caught
  // No start-up ran here: the list is freed even when no window was subclassed.
  gMenuBars = new PointerList();
  gMenuBars->Append(&bar);
  MenuBarModuleTeardown();
  EXPECT_EQ(gMenuBars, nullptr);
}

}  // namespace
