#include "platform/tbport/Devices.h"

#include <mutex>
#include <set>

#include "platform/core/ReadLocked.h"

namespace tbport {
namespace {

constexpr ToolboxDevice kMainDevice = 1;

struct DeviceState {
  std::mutex mutex;
  std::set<ToolboxDevice> devices{kMainDevice};
  // Numbers are never reused in a run, so a forgotten device stays unknown.
  ToolboxDevice nextDevice = kMainDevice + 1;
  ToolboxDevice current = kMainDevice;
};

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
  if (s.devices.count(device) == 0) return;
  s.current = device;
}

// --- Offscreen worlds ---
void DisposeGDevice(ToolboxDevice device) {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  if (device == kMainDevice || s.devices.erase(device) == 0) return;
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

void ResetDevices() {
  DeviceState& s = State();
  std::lock_guard lock(s.mutex);
  s.devices = {kMainDevice};
  s.current = kMainDevice;
}

}  // namespace hooks
}  // namespace tbport
