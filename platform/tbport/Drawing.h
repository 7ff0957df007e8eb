#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"

// The drawing role of the porting layer: the current port, the device
// context behind a port, and the layer's own objects by code.
namespace tbport {

/// Codes of GetLayerObject.
enum LayerObjectCode : int16_t {
  kLayerPalette = 22,
};

/// A new port drawing into the device context, which stays the caller's.
/// The layer makes one for each window; tests make their own.
ToolboxPort NewPort(w32::HDC dc);
/// Forgets the port; when it was current, no port is current afterwards.
void DisposePort(ToolboxPort port);

/// The current port; 0 when none is.
ToolboxPort GetPort();
/// Makes the port current; 0 makes none current. An unknown port changes
/// nothing.
void SetPort(ToolboxPort port);
/// The device context the port draws into; null for an unknown port.
w32::HDC GetPortDC(ToolboxPort port);

/// The layer's object of the code: for kLayerPalette the palette the layer
/// draws with, null while it has none (the default). Null for other codes.
w32::HGDIOBJ GetLayerObject(int16_t code);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The palette GetLayerObject answers from now on; null for none. The
/// palette stays the caller's.
void SetLayerPalette(w32::HPALETTE palette);
/// No ports, none current, no palette, no port colours.
void ResetDrawing();

}  // namespace hooks
}  // namespace tbport
