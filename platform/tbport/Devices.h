#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

// The graphics devices of the porting layer: the screen's main device and
// the current device that drawing goes to. Code that switches devices (an
// offscreen world, a printer) puts the previous one back afterwards.
namespace tbport {

/// A graphics device of the porting layer: a 32-bit number the layer
/// issues, 0 meaning none.
using ToolboxDevice = uint32_t;

/// The screen's device; current until something else is made current.
ToolboxDevice GetMainDevice();
/// The current device.
ToolboxDevice GetGDevice();
/// Makes a known device current; an unknown one (0 included) changes
/// nothing.
void SetGDevice(ToolboxDevice device);

// --- The device list ---
/// Device attributes TestDeviceAttribute answers.
enum DeviceAttribute : int16_t {
  kMainScreenAttribute = 11,  // the main screen
  kScreenActiveAttribute = 15,  // a screen in use
};
/// The first device of the list: the main device, then the further screens
/// (hooks::AddScreen) and the other devices, oldest first.
ToolboxDevice GetDeviceList();
/// The device after the given one in the list; 0 after the last or for an
/// unknown device.
ToolboxDevice GetNextDevice(ToolboxDevice device);
/// Whether the device has the attribute: screens are active unless
/// switched off (hooks::SetScreenActive), the main device is the main
/// screen; other devices and attributes answer false.
bool TestDeviceAttribute(ToolboxDevice device, int16_t attribute);
/// The device's bounds on the desktop: the main device at (0, 0) with the
/// configured screen's size (SM_CXSCREEN by SM_CYSCREEN), a further screen
/// as added, an empty rectangle for any other device.
ToolboxRect GetDeviceBounds(ToolboxDevice device);

// --- Offscreen worlds ---
/// Forgets a further device (hooks::NewDevice); when it was current the
/// main device is current again. The main device and unknown ones stay.
void DisposeGDevice(ToolboxDevice device);

/// Controls of the stand-in, for tests.
namespace hooks {

/// A further device, as an offscreen world or a printer would make.
ToolboxDevice NewDevice();
/// A further screen with the bounds, after the screens before it in the
/// list.
ToolboxDevice AddScreen(const ToolboxRect& bounds);
/// Switches a further screen off (it keeps its place in the list and its
/// bounds but is no active screen) or on again. Other devices stay as they
/// are.
void SetScreenActive(ToolboxDevice screen, bool active);
/// Forgets the further devices and screens and makes the main device
/// current again.
void ResetDevices();

}  // namespace hooks
}  // namespace tbport
