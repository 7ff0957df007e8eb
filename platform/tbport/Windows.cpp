#include "platform/tbport/Windows.h"

#include <atomic>

namespace tbport {
namespace {

std::atomic<const MainWindowRecord*> gMainWindowRecord{nullptr};

}  // namespace

const MainWindowRecord* GetSystemObject(int16_t code) {
  if (code != kMainWindowRecordCode) return nullptr;
  return gMainWindowRecord.load();
}

void SetMainWindowRecord(const MainWindowRecord* record) { gMainWindowRecord.store(record); }

ToolboxWindow NewWindow(const ToolboxRect&, const std::string&, bool, int16_t, int32_t) { return 0; }
void DisposeWindow(ToolboxWindow) {}
w32::HWND GetWindowHwnd(ToolboxWindow) { return 0; }
ToolboxWindow GetHwndWindow(w32::HWND) { return 0; }
ToolboxRect GetPortRect(ToolboxPort) { return {}; }
void MoveWindow(ToolboxWindow, int16_t, int16_t, bool) {}
void SizeWindow(ToolboxWindow, int16_t, int16_t, bool) {}
void ShowWindow(ToolboxWindow) {}
void HideWindow(ToolboxWindow) {}
bool IsWindowVisible(ToolboxWindow) { return false; }
void BringToFront(ToolboxWindow) {}
ToolboxWindow FrontWindow() { return 0; }
void SetWTitle(ToolboxWindow, const std::string&) {}
std::string GetWTitle(ToolboxWindow) { return {}; }
void SetWRefCon(ToolboxWindow, int32_t) {}
int32_t GetWRefCon(ToolboxWindow) { return 0; }

namespace hooks {
size_t LiveToolboxWindowCount() { return 0; }
}  // namespace hooks

}  // namespace tbport
