/*
 * Keeps the known graphics devices, which of them are screens, and the one that is current, all in
 * one state shared by the whole process. Each function takes the state's mutex for its own step,
 * and none calls another locking function while holding it. New devices get rising numbers, which
 * also fix their order in the list. Disposing of a device removes it from every set and, if it was
 * current, falls back to the main device, so the current device is always a known one.
 */
#include "platform/tbport/Devices.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/ReadLocked.h"
#include "platform/win32/SystemMetrics.h"

namespace tbport {
namespace {

constexpr ToolboxDevice kMainDevice = 1;

struct DeviceState {
  std::mutex mutex;
  std::set<ToolboxDevice> devices{kMainDevice};
  // The further screens and their bounds; they come first after the main
  // device in the list, as a system lists its screens before other devices.
  std::map<ToolboxDevice, ToolboxRect> screens;
  // Further screens switched off.
  std::set<ToolboxDevice> inactive;
  // Numbers are never reused in a run, so a forgotten device stays unknown.
  ToolboxDevice nextDevice = kMainDevice + 1;
  ToolboxDevice current = kMainDevice;
};

// Built on the first call, which the language makes safe between threads.
DeviceState& State() {
  static DeviceState state;
  return state;
}

}  // namespace

ToolboxDevice GetMainDevice() { return kMainDevice; }

ToolboxDevice GetGDevice() { return standin::ReadLocked(State(), &DeviceState::current); }

void SetGDevice(ToolboxDevice device) {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  // The check and the change share one lock, so a device disposed of meanwhile cannot become
  // current.
  if (s.devices.count(device) == 0) return;
  s.current = device;
}

// --- The device list ---

namespace {

// The list order: the main device, the further screens, the rest, each
// oldest first.
std::vector<ToolboxDevice> DeviceList(const DeviceState& s) {
  std::vector<ToolboxDevice> list{kMainDevice};
  // Both containers iterate by rising number, which is oldest first. With devices 1, 2 and 3,
  // where 3 is a screen, the list is 1, 3, 2.
  for (const auto& [device, bounds] : s.screens) list.push_back(device);
  for (ToolboxDevice device : s.devices) {
    if (device != kMainDevice && s.screens.count(device) == 0) list.push_back(device);
  }
  return list;
}

}  // namespace

ToolboxDevice GetDeviceList() { return kMainDevice; }

// The list is rebuilt on each call, so a walk must ask for the successor before it disposes of a
// device; afterwards the answer is 0.
ToolboxDevice GetNextDevice(ToolboxDevice device) {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  const std::vector<ToolboxDevice> list = DeviceList(s);
  const auto found = std::find(list.begin(), list.end(), device);
  if (found == list.end() || found + 1 == list.end()) return 0;
  return *(found + 1);
}

bool TestDeviceAttribute(ToolboxDevice device, int16_t attribute) {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  const bool screen = device == kMainDevice || s.screens.count(device) != 0;
  // An unknown device is not in the inactive set either, so the screen test is what keeps it from
  // counting as active.
  if (attribute == kScreenActiveAttribute) return screen && s.inactive.count(device) == 0;
  if (attribute == kMainScreenAttribute) return device == kMainDevice;
  return false;
}

ToolboxRect GetDeviceBounds(ToolboxDevice device) {
  if (device == kMainDevice) {
    ToolboxRect bounds;
    bounds.right = static_cast<int16_t>(w32::GetSystemMetrics(w32::SM_CXSCREEN));
    bounds.bottom = static_cast<int16_t>(w32::GetSystemMetrics(w32::SM_CYSCREEN));
    return bounds;
  }
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  const auto found = s.screens.find(device);
  return found == s.screens.end() ? ToolboxRect{} : found->second;
}

// --- Offscreen worlds ---
void DisposeGDevice(ToolboxDevice device) {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  // The main device is refused before the erase can run; erasing an unknown number removes nothing
  // and ends here too.
  if (device == kMainDevice || s.devices.erase(device) == 0) return;
  s.screens.erase(device);
  s.inactive.erase(device);
  if (s.current == device) s.current = kMainDevice;
}

namespace hooks {

ToolboxDevice NewDevice() {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  const ToolboxDevice device = s.nextDevice++;
  s.devices.insert(device);
  return device;
}

ToolboxDevice AddScreen(const ToolboxRect& bounds) {
  // NewDevice locks the same mutex, which is not recursive, so it has to return before the lock
  // below is taken.
  const ToolboxDevice device = NewDevice();
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  s.screens[device] = bounds;
  return device;
}

void SetScreenActive(ToolboxDevice screen, bool active) {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.screens.count(screen) == 0) return;
  if (active) {
    s.inactive.erase(screen);
  } else {
    s.inactive.insert(screen);
  }
}

// The next number is left as it is; starting it over would make numbers from before the reset
// valid again.
void ResetDevices() {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  s.devices = {kMainDevice};
  s.screens.clear();
  s.inactive.clear();
  s.current = kMainDevice;
}

}  // namespace hooks
}  // namespace tbport
