#pragma once

#include <cstdint>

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

// --- Offscreen worlds ---
/// Forgets a further device (hooks::NewDevice); when it was current the
/// main device is current again. The main device and unknown ones stay.
void DisposeGDevice(ToolboxDevice device);

/// Controls of the stand-in, for tests.
namespace hooks {

/// A further device, as an offscreen world or a printer would make.
ToolboxDevice NewDevice();
/// Forgets the further devices and makes the main device current again.
void ResetDevices();

}  // namespace hooks
}  // namespace tbport
