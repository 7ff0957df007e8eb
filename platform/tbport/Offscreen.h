#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbport/Devices.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"

/// An offscreen drawing world of the porting layer: a 32-bit number the
/// layer issues, 0 meaning none.
using ToolboxOffscreenWorld = uint32_t;

// The offscreen role of the porting layer: worlds that code draws into
// before copying the result to the screen.
//
// A world owns a 32-bit top-down pixel surface of the GDI stand-in (a DIB
// section selected into a memory device context of its own), a port over
// that context and a device. The port's coordinates are the world's bounds:
// the bounds' top-left is the surface's pixel (0, 0). A new world is white,
// and its port draws black on white.
namespace tbport {

/// A new world covering the bounds; 0 for empty bounds or when the GDI
/// stand-in refuses the surface.
ToolboxOffscreenWorld NewOffscreenWorld(const ToolboxRect& bounds);
/// Ends the world and gives its surface, context, port and device back;
/// unknown numbers (0 included) are ignored. When the world's port or device
/// is current, the main device and no port are current afterwards.
void DisposeOffscreenWorld(ToolboxOffscreenWorld world);

/// The world's bounds; zeros for an unknown world.
ToolboxRect GetWorldBounds(ToolboxOffscreenWorld world);
/// The surface's width and height in pixels; 0 for an unknown world. Code
/// that reuses a world asks these before drawing something larger.
int16_t GetWorldWidth(ToolboxOffscreenWorld world);
int16_t GetWorldHeight(ToolboxOffscreenWorld world);
/// The world's port, device and device context; 0 or null for an unknown
/// world. The context stays the world's: never delete it.
ToolboxPort GetWorldPort(ToolboxOffscreenWorld world);
ToolboxDevice GetWorldDevice(ToolboxOffscreenWorld world);
w32::HDC GetWorldDC(ToolboxOffscreenWorld world);

/// The current port and device.
void GetGWorld(ToolboxPort* port, ToolboxDevice* device);
/// Makes the port and the device current (each as SetPort and SetGDevice
/// take it), as a pair saved with GetGWorld is put back.
void SetGWorld(ToolboxPort port, ToolboxDevice device);
/// Makes the world's port and device current; an unknown world changes
/// nothing.
void SetGWorld(ToolboxOffscreenWorld world);

/// Fills the world with its port's background colour, inside the port's
/// clip (the whole world unless it was clipped).
void EraseWorld(ToolboxOffscreenWorld world);

/// Makes a world current for a scope and puts the previous port and device
/// back at its end.
class WorldScope {
 public:
  explicit WorldScope(ToolboxOffscreenWorld world);
  ~WorldScope();
  WorldScope(const WorldScope&) = delete;
  WorldScope& operator=(const WorldScope&) = delete;

 private:
  ToolboxPort savedPort_ = 0;
  ToolboxDevice savedDevice_ = 0;
};

/// Controls of the stand-in, for tests.
namespace hooks {

/// Worlds made and not yet disposed of.
size_t LiveOffscreenWorldCount();
/// Disposes of every world; numbers are not reused.
void ResetOffscreen();

}  // namespace hooks
}  // namespace tbport
